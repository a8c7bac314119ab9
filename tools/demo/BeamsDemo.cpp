#include "BeamsDemo.h"
#include "PagePicture.h"
#include "Written.h"

#include <cstdio>
#include <memory>

#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"

namespace {

constexpr int kMeasures = 8;
constexpr WORD kTriplet = (2 << 8) | 3;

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

CQNMsg* Enter(CQNDoc& doc, const Entry& e) {
    CQNMeas* meas = doc.GetStaff(e.staff, 0)->GetMeas(e.measure);
    CQNMsg proto;
    proto.m_byKind = QNMSG_NOTE;
    proto.m_byVoice = 1;
    proto.m_wLengthCode = e.code;
    proto.m_byDots = e.dots;
    proto.m_nValue = static_cast<short>(e.ratio);
    proto.m_lValue = static_cast<LONG>(e.style) << 16;
    proto.m_nX = static_cast<short>(e.tick * 256 / meas->WholeCount);
    proto.m_nY = static_cast<short>(-e.step * (doc.m_nLineSpace / 2));
    return doc.InsertNewNoteMsg(e.staff, e.measure, &proto, 0, 1, 1, 0, nullptr, 0);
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
    auto doc = NewTwoStaffScore(kMeasures, "beams");
    if (!doc) return;
    CQNCtrlTool& settings = doc->m_CtrlTool;
    CQNStaff* lower = doc->GetStaff(1, 0);
    const short s = doc->m_nLineSpace;

    // Measure 1: an eighth pair rising, sixteenths with a secondary break before the
    // third, a dotted eighth and sixteenth (a stub), an eighth and two sixteenths.
    const Entry m1[] = {{0, 0, 4, 0, 2},      {0, 0, 4, 120, 5},  {0, 0, 5, 240, 6},  {0, 0, 5, 300, 5},
                        {0, 0, 5, 360, 4},    {0, 0, 5, 420, 3},  {0, 0, 4, 480, 4, 1}, {0, 0, 5, 660, 6},
                        {0, 0, 4, 720, 7},    {0, 0, 5, 840, 6},  {0, 0, 5, 900, 5}};
    CQNMsg* breakNote = nullptr;
    for (const Entry& e : m1) {
        CQNMsg* n = Enter(*doc, e);
        if (e.tick == 360) breakNote = n;
    }
    if (breakNote) breakNote->MakeSubBeam(1);

    // Measure 2: eighths falling steeply, and quarters under a slur above and over a
    // slur below.
    const Entry m2[] = {{0, 1, 4, 0, 11}, {0, 1, 4, 120, 8}, {0, 1, 4, 240, 5}, {0, 1, 4, 360, 2}};
    for (const Entry& e : m2) Enter(*doc, e);
    CQNMsg* a = Enter(*doc, {0, 1, 3, 480, 3});
    CQNMsg* b = Enter(*doc, {0, 1, 3, 720, 5});
    CQNMsg* c = Enter(*doc, {1, 1, 3, 480, 7});
    CQNMsg* d = Enter(*doc, {1, 1, 3, 720, 4});
    const SHORT* v = settings.m_wTieSlur;  // rise, inset, arch
    if (a && b) doc->BindNoteBySlur(a, b, v[2], v[1], v[0], 0);
    if (c && d) doc->BindNoteBySlur(c, d, v[2], v[1], v[0], 0);

    // Measure 3: triplets drawn as a bracket, as arcs, as a bracket with a gap for the
    // number and as arcs with a gap.
    for (WORD style = 0; style < 4; ++style)
        for (int k = 0; k < 3; ++k)
            Enter(*doc, {0, 2, 4, 240 * style + 80 * k, static_cast<short>(3 + k + (style & 1) * 5), 0, kTriplet, style});
    // Measure 4: the number alone, a ratio, nothing shown; a half note tied over the
    // line break.
    for (int k = 0; k < 3; ++k) Enter(*doc, {0, 3, 4, 80 * k, static_cast<short>(8 - k), 0, kTriplet, 4});
    for (int k = 0; k < 3; ++k) Enter(*doc, {0, 3, 4, 240 + 80 * k, static_cast<short>(2 + k), 0, kTriplet, 0x102});
    CQNMsg* tieFrom = Enter(*doc, {0, 3, 2, 480, 6});
    CQNMsg* tieTo = Enter(*doc, {0, 4, 3, 0, 6});
    if (tieFrom && tieTo) doc->BindNoteByTie(tieFrom, tieTo, v[2], v[1], v[0], 1, 0, 0);

    // Measure 5: a tie within the measure, below; then eighths of the bass voice taken
    // onto the treble staff under one beam across the staves.
    CQNMsg* t1 = Enter(*doc, {0, 4, 3, 240, 1});
    CQNMsg* t2 = Enter(*doc, {0, 4, 3, 480, 1});
    if (t1 && t2) doc->BindNoteByTie(t1, t2, v[2], v[1], v[0], 1, 0, 2);
    for (int k = 0; k < 4; ++k) Enter(*doc, {1, 4, 4, 120 * k, static_cast<short>(8 + 2 * k)});
    ForEachMsg(lower->GetMeas(4), [&](CQNMsg* p) {
        if (p->m_byKind != QNMSG_BEAM) return;
        for (short i = 2; i < p->GetMsgNum(); ++i) {
            if (CQNMsg* note = p->GetMsg(i)) {
                note->m_wFlags |= QNFLAG_ON_STAFF_ABOVE;
                note->SetPosByUpDownStaff(1, 0);
            }
        }
    });

    // Measure 6: a free slur, thin, over quarters; measure 7: a grace beam before a
    // half note; measure 8: 32nds, then sixteenths with stems down.
    for (int k = 0; k < 4; ++k) Enter(*doc, {0, 5, 3, 240 * k, static_cast<short>(4 + k)});
    FreeSlur(doc->GetStaff(0, 0)->GetMeas(5), 40, static_cast<short>(-6 * s), 150, static_cast<short>(2 * s), 1);
    Enter(*doc, {0, 6, 2, 0, 5});
    Enter(*doc, {0, 6, 2, 480, 4});
    GraceBeam(doc->GetStaff(0, 0)->GetMeas(6), 128, {7, 6}, s);
    for (int k = 0; k < 8; ++k) Enter(*doc, {0, 7, 6, 30 * k, static_cast<short>(6 + k % 4)});
    for (int k = 0; k < 4; ++k) Enter(*doc, {0, 7, 5, 240 + 60 * k, static_cast<short>(11 - k)});
    Enter(*doc, {0, 7, 2, 480, 9});

    // Brackets are laid out again when drawn, from the stems as the beams draw them.
    for (int st = 0; st < 2; ++st)
        for (int i = 0; i < kMeasures; ++i) ForEachMsg(doc->GetStaff(st, 0)->GetMeas(i), [](CQNMsg* p) { p->TupletPosOrderOfNote(); });

    const std::string path = outDir + "/beams.png";
    if (WriteFirstPagePicture(*doc, path, 200, "beams"))
        Wrote(path, "beamed eighths to 32nds with a stub and a secondary break, sloped beams, a beam across the "
                    "staves, a grace beam, ties in a measure and over the line break, slurs above and below, a "
                    "free slur, and triplets as bracket, arcs, gapped bracket, gapped arcs, number, ratio (96 dpi, "
                    "zoom 200 %)");
}
