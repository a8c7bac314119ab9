#include "BeamsDemo.h"
#include "PagePicture.h"
#include "Written.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"

namespace {

constexpr int kMeasures = 8;
constexpr WORD kTriplet = (2 << 8) | 3;
// The stem-direction mode that puts every stem of a beam down.
constexpr int kStemsDown = 2;

struct Entry {
    short staff;
    LONG measure;
    WORD code;
    int tick;
    short step;         // half line spacings above the bottom line
    BYTE dots = 0;
    WORD ratio = 0;     // tuplet ratio
    WORD style = 0;     // tuplet style word
};

// A note the demo entered and the tick it stands at in its measure.
struct Placed {
    CQNMsg* note;
    LONG measure;
    int tick;
};

CQNMsg* Enter(CQNDoc& doc, const Entry& e, std::vector<Placed>& placed, BYTE kind = QNMSG_NOTE) {
    CQNMeas* meas = doc.GetStaff(e.staff, 0)->GetMeas(e.measure);
    CQNMsg proto;
    proto.m_byKind = kind;
    proto.m_byVoice = 1;
    proto.m_wLengthCode = e.code;
    proto.m_byDots = e.dots;
    proto.m_nValue = static_cast<short>(e.ratio);
    proto.m_lValue = static_cast<LONG>(e.style) << 16;
    proto.m_nX = static_cast<short>(e.tick * 256 / meas->WholeCount);
    proto.m_nY = static_cast<short>(-e.step * (doc.m_nLineSpace / 2));
    CQNMsg* note = doc.InsertNewNoteMsg(e.staff, e.measure, &proto, 0, 1, 1, 0, nullptr, 0);
    if (note) placed.push_back({note, e.measure, e.tick});
    return note;
}

// Spaces each measure column as an engraver would: every time slot of either staff
// takes room that starts at 1.5 line spacings for a 32nd and grows by half a line
// spacing with each doubling of the time to the next slot, so short notes keep their
// heads apart and long ones do not hog the line. Beams span their new members.
void PlaceNotes(CQNDoc& doc, std::vector<Placed>& placed) {
    for (LONG m = 0; m < kMeasures; ++m) {
        std::vector<int> ticks;
        for (const Placed& p : placed)
            if (p.measure == m) ticks.push_back(p.tick);
        std::sort(ticks.begin(), ticks.end());
        ticks.erase(std::unique(ticks.begin(), ticks.end()), ticks.end());
        if (ticks.empty()) continue;
        const int nEnd = doc.GetStaff(0, 0)->GetMeas(m)->WholeCount;
        std::vector<double> at(ticks.size());
        double total = 0;
        for (size_t i = 0; i < ticks.size(); ++i) {
            at[i] = total;
            const int d = (i + 1 < ticks.size() ? ticks[i + 1] : nEnd) - ticks[i];
            total += 3 + std::log2(std::max(d, 30) / 30.0);
        }
        for (Placed& p : placed) {
            if (p.measure != m) continue;
            const size_t i = static_cast<size_t>(std::lower_bound(ticks.begin(), ticks.end(), p.tick) - ticks.begin());
            p.note->m_nX = static_cast<short>(std::lround(256 * at[i] / total));
        }
    }
    for (short st = 0; st < 2; ++st)
        for (LONG m = 0; m < kMeasures; ++m)
            ForEachMsg(doc.GetStaff(st, 0)->GetMeas(m), [](CQNMsg* beam) {
                if (beam->m_byKind != QNMSG_BEAM || beam->GetMsgNum() == 0) return;
                beam->m_nX = beam->GetMsg(0)->m_nX;
                beam->m_nCx = beam->GetMsg(static_cast<short>(beam->GetMsgNum() - 1))->m_nX;
            });
}

// A beam of grace sixteenths before the note at x in a measure, built as note entry
// leaves one: the beam in the measure, its notes members of it.
void GraceBeam(CQNMeas* meas, short x, std::initializer_list<short> steps, short s) {
    auto* beam = new CQNMsg;
    beam->m_byKind = QNMSG_BEAM;
    beam->m_byVoice = 1;
    beam->m_wFlags = QNFLAG_GRACE;
    meas->AddMsg(beam, 1);
    short i = 0;
    for (short step : steps) {
        auto* note = new CQNMsg;
        note->m_byKind = QNMSG_NOTE;
        note->m_byVoice = 1;
        note->m_nHeadType = 1;
        note->m_wLengthCode = 5;
        note->m_wFlags = QNFLAG_GRACE;
        note->m_wSize = 10;
        note->m_nX = static_cast<short>(x - 24 * (static_cast<short>(steps.size()) - i));
        note->m_nY = static_cast<short>(-step * s / 2);
        note->m_lNoteHeight = -3 * s;
        beam->AddMsg(note, 1, 0);
        note->m_pParent = meas;
        note->m_byParentType = QNOBJ_MEAS;
        ++i;
    }
    beam->m_nX = static_cast<short>(x - 24 * static_cast<short>(steps.size()));
    beam->m_nY = static_cast<short>(-(*steps.begin()) * s / 2 - 3 * s);
    beam->m_nCy = static_cast<short>(-(*(steps.end() - 1)) * s / 2 - 3 * s);
}

// A free slur in a measure from x (1/256) at staff height y, w wide, its apex h above.
void FreeSlur(CQNMeas* meas, short x, short y, short w, short h, short thickness) {
    auto* slur = new CQNMsg;
    slur->m_byKind = QNMSG_FREESLUR;
    slur->m_byVoice = 1;
    slur->m_nX = x;
    slur->m_nY = y;
    slur->m_nCx = w;
    slur->m_nCy = 0;
    slur->m_nValue = static_cast<short>(w / 2);
    slur->m_lValue = -h;
    slur->m_wLengthCode = static_cast<WORD>(thickness);
    meas->AddMsg(slur, 1);
}

}  // namespace

void WriteBeamsPicture(const std::string& outDir) {
    // Two measures a line: each column has room for its shortest notes.
    // Three lines of two staves are what a page holds: the rest go on page 2.
    auto doc = NewTwoStaffScore(kMeasures, "beams", 2, 3);
    if (!doc) return;
    std::vector<Placed> placed;
    const auto enter = [&](const Entry& e) { return Enter(*doc, e, placed); };
    CQNCtrlTool& settings = doc->m_CtrlTool;
    CQNStaff* lower = doc->GetStaff(1, 0);
    const short s = doc->m_nLineSpace;

    // Measure 1: an eighth pair rising, sixteenths with a secondary break before the
    // third, a dotted eighth and sixteenth (a stub), an eighth and two sixteenths.
    const Entry m1[] = {{0, 0, 4, 0, 2},      {0, 0, 4, 120, 5},  {0, 0, 5, 240, 6},  {0, 0, 5, 300, 5},
                        {0, 0, 5, 360, 4},    {0, 0, 5, 420, 3},  {0, 0, 4, 480, 4, 1}, {0, 0, 5, 660, 6},
                        {0, 0, 4, 720, 7},    {0, 0, 5, 840, 6},  {0, 0, 5, 900, 5}};
    CQNMsg* breakNote = nullptr;
    CQNMsg* afterDot = nullptr;
    for (const Entry& e : m1) {
        CQNMsg* n = enter(e);
        if (e.tick == 360) breakNote = n;
        if (e.tick == 660) afterDot = n;
    }
    if (breakNote) breakNote->MakeSubBeam(1);
    // The sixteenth after the dotted eighth points its partial beam back at it.
    if (afterDot) afterDot->SetTail(1);

    // Measure 2: eighths falling steeply, and quarters under a slur above and over a
    // slur below.
    const Entry m2[] = {{0, 1, 4, 0, 11}, {0, 1, 4, 120, 8}, {0, 1, 4, 240, 5}, {0, 1, 4, 360, 2}};
    for (const Entry& e : m2) enter(e);
    // A slur goes over heads whose first stem points down, under them otherwise.
    CQNMsg* a = enter({0, 1, 3, 480, 5});
    CQNMsg* b = enter({0, 1, 3, 720, 7});
    // A voice's events follow one another: the bass quarters stand on beats 3 and 4
    // behind the rest that says so.
    Enter(*doc, {1, 1, 2, 0, 4}, placed, QNMSG_REST);
    CQNMsg* c = enter({1, 1, 3, 480, 2});
    CQNMsg* d = enter({1, 1, 3, 720, 1});
    const SHORT* v = settings.m_wTieSlur;  // rise, inset, arch
    if (a && b) doc->BindNoteBySlur(a, b, v[2], v[1], v[0], 0);
    if (c && d) doc->BindNoteBySlur(c, d, v[2], v[1], v[0], 0);

    // Measure 3: triplets drawn as a bracket, as arcs, as a bracket with a gap for the
    // number and as arcs with a gap.
    for (WORD style = 0; style < 4; ++style)
        for (int k = 0; k < 3; ++k)
            enter({0, 2, 4, 240 * style + 80 * k, static_cast<short>(3 + k + (style & 1) * 5), 0, kTriplet, style});
    // Measure 4: the number alone, a ratio, nothing shown; a half note tied over the
    // line break.
    for (int k = 0; k < 3; ++k) enter({0, 3, 4, 80 * k, static_cast<short>(8 - k), 0, kTriplet, 4});
    for (int k = 0; k < 3; ++k) enter({0, 3, 4, 240 + 80 * k, static_cast<short>(2 + k), 0, kTriplet, 0x102});
    CQNMsg* tieFrom = enter({0, 3, 2, 480, 6});
    CQNMsg* tieTo = enter({0, 4, 2, 0, 6});
    if (tieFrom && tieTo) doc->BindNoteByTie(tieFrom, tieTo, v[2], v[1], v[0], 1, 0, 0);

    // Measure 5: eighths of the bass voice taken onto the treble staff under one beam
    // across the staves while the treble holds its tied half note, then a tie within
    // the measure, below, and the bass's half note.
    CQNMsg* t1 = enter({0, 4, 3, 480, 1});
    CQNMsg* t2 = enter({0, 4, 3, 720, 1});
    if (t1 && t2) doc->BindNoteByTie(t1, t2, v[2], v[1], v[0], 1, 0, 2);
    for (int k = 0; k < 4; ++k) enter({1, 4, 4, 120 * k, static_cast<short>(8 + 2 * k)});
    enter({1, 4, 2, 480, 4});
    CQNMeas* crossMeas = lower->GetMeas(4);
    ForEachMsg(crossMeas, [&](CQNMsg* p) {
        if (p->m_byKind != QNMSG_BEAM) return;
        for (short i = 2; i < p->GetMsgNum(); ++i) {
            if (CQNMsg* note = p->GetMsg(i)) {
                note->m_wFlags |= QNFLAG_ON_STAFF_ABOVE;
                crossMeas->AddUpDownMsgArray(note);
                note->SetPosByUpDownStaff(1, 0);
            }
        }
        // The beam is laid out again over its notes where they are shown now, its
        // stems down from the treble to the bass's notes.
        p->ChangeNoteDirection(kStemsDown, 0);
    });

    // Measure 6: a free slur, thin, over quarters; measure 7: a grace beam before a
    // half note; measure 8: 32nds, then sixteenths with stems down.
    CQNMsg* slurFrom = nullptr;
    CQNMsg* slurTo = nullptr;
    for (int k = 0; k < 4; ++k) {
        CQNMsg* n = enter({0, 5, 3, 240 * k, static_cast<short>(4 + k)});
        (k == 0 ? slurFrom : slurTo) = n;
    }
    enter({0, 6, 2, 0, 5});
    CQNMsg* graceBefore = enter({0, 6, 2, 480, 4});
    for (int k = 0; k < 8; ++k) enter({0, 7, 6, 30 * k, static_cast<short>(6 + k % 4)});
    for (int k = 0; k < 4; ++k) enter({0, 7, 5, 240 + 60 * k, static_cast<short>(11 - k)});
    enter({0, 7, 2, 480, 9});

    PlaceNotes(*doc, placed);
    // The free slur spans the quarters from the first head to the last (the content
    // width is only known once drawn: the measure's frame stands in for it).
    CQNMeas* slurMeas = doc->GetStaff(0, 0)->GetMeas(5);
    if (slurFrom && slurTo) {
        const LONG frame = slurMeas->m_rcMeas.right - slurMeas->m_rcMeas.left;
        const short w = static_cast<short>(MulDiv(slurTo->m_nX - slurFrom->m_nX, frame, 256) + s);
        FreeSlur(slurMeas, slurFrom->m_nX, static_cast<short>(-6 * s), w, static_cast<short>(2 * s), 1);
    }
    if (graceBefore) GraceBeam(doc->GetStaff(0, 0)->GetMeas(6), graceBefore->m_nX, {7, 6}, s);

    // Brackets are laid out again when drawn, from the stems as the beams draw them.
    for (int st = 0; st < 2; ++st)
        for (int i = 0; i < kMeasures; ++i) ForEachMsg(doc->GetStaff(st, 0)->GetMeas(i), [](CQNMsg* p) { p->TupletPosOrderOfNote(); });

    ReportDurationErrors(*doc, "beams");
    const std::string path = outDir + "/beams.png";
    if (WriteTwoPagesPicture(*doc, path, 200, "beams"))
        Wrote(path, "beamed eighths to 32nds with a stub and a secondary break, sloped beams, a beam across the "
                    "staves, a grace beam, ties in a measure and over the line break, slurs above and below, a "
                    "free slur, and triplets as bracket, arcs, gapped bracket, gapped arcs, number, ratio (96 dpi, "
                    "zoom 200 %)");
}
