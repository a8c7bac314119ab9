#include "BeamsDemo.h"
#include "PagePicture.h"
#include "Written.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Gdi.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/SelRect.h"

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

CQNMsg* Enter(CQNDoc& doc, const Entry& e, BYTE kind = QNMSG_NOTE) {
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
    return doc.InsertNewNoteMsg(e.staff, e.measure, &proto, 0, 1, 1, 0, nullptr, 0);
}

// Frames the symbols of a staff of a measure between x1 and x2 (1/256), as dragging a
// frame over them on the measure's page would (the caret makes that page current).
void SelectSpan(CQNDoc& doc, LONG measure, short x1, short x2, short staff = 0) {
    CQNMeas* meas = doc.GetStaff(staff, 0)->GetMeas(measure);
    CQNBlock* line = doc.GetBlockByMeas(meas);
    if (!meas || !line) return;
    doc.JumpToMeas(static_cast<int>(measure + 1));
    const LONG left = line->m_rcBlock.left + line->MeasX(static_cast<int>(measure - line->m_nFirstMeas));
    const LONG top = line->m_rcBlock.top + line->StaffY(staff);
    RECT rc{left + meas->MeasXToAbsX(x1) - 2, top - 8 * doc.m_nLineSpace, left + meas->MeasXToAbsX(x2) + 2,
            top + 4 * doc.m_nLineSpace};
    doc.RemoveAllSelRect(1, 0);
    doc.AddSelRect(SELRECT_AREA, &rc, nullptr, nullptr, nullptr);
}

// A grace beam of sixteenths before a note, made as a host makes it: each note entered
// left of it and turned into a grace note by the grace command (the voice is full, so
// it goes in without the fit check and takes no time once it is a grace note), then
// the notes framed together and beamed by the beam command.
void GraceBeam(CQNDoc& doc, LONG measure, const CQNMsg& before, std::initializer_list<short> steps) {
    constexpr short kApart = 24;  // 1/256 of the measure
    std::vector<short> xs;
    short x = static_cast<short>(before.m_nX - kApart * static_cast<short>(steps.size()));
    for (short step : steps) {
        CQNMsg proto;
        proto.m_byKind = QNMSG_NOTE;
        proto.m_byVoice = 1;
        proto.m_wLengthCode = 5;
        proto.m_nX = x;
        proto.m_nY = static_cast<short>(-step * (doc.m_nLineSpace / 2));
        if (CQNMsg* note = doc.InsertNewNoteMsg(0, measure, &proto, 0, 0, 0, 0, nullptr, 0)) {
            SelectSpan(doc, measure, note->m_nX, note->m_nX);
            doc.ChangeToGrace(1);
            xs.push_back(note->m_nX);
        }
        x = static_cast<short>(x + kApart);
    }
    if (xs.size() > 1) {
        SelectSpan(doc, measure, xs.front(), xs.back());
        doc.BindByBeamGroup(1, 1);
    }
    doc.RemoveAllSelRect(1, 0);
}

}  // namespace

void WriteBeamsPicture(const std::string& outDir) {
    // Two measures a line: each column has room for its shortest notes.
    // Three lines of two staves are what a page holds: the rest go on page 2.
    auto doc = NewTwoStaffScore(kMeasures, "beams", 2, 3);
    if (!doc) return;
    const auto enter = [&](const Entry& e) { return Enter(*doc, e); };
    CQNCtrlTool& settings = doc->m_CtrlTool;
    CQNStaff* lower = doc->GetStaff(1, 0);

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
    Enter(*doc, {1, 1, 2, 0, 4}, QNMSG_REST);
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

    // Every column spaced by the time its notes take, as the host's spacing command
    // does it; beams span their members again.
    doc->SetNoteSpace(0, 0, kMeasures - 1, 0, 0, 1);
    // The quarters slurred as a host slurs them, to be made a free slur on the measure
    // once drawing has laid the slur out.
    CQNMsg* noteSlur = nullptr;
    if (slurFrom && slurTo && doc->BindNoteBySlur(slurFrom, slurTo, v[2], v[1], v[0], 0) == 1)
        ForEachMsg(slurFrom, [&](CQNMsg* p) { if (p->m_byKind == QNMSG_SLUR) noteSlur = p; });
    // The host has drawn the pages before it takes a click or a frame: the drawing
    // gives the measures their widths, which entry and selection at a place read.
    for (short p = 0; p < doc->GetPageNum(); ++p)
        if (HDC drawn = DrawFirstPageRaster(*doc, *doc->GetPage(p), 100, "beams")) ::DeleteDC(drawn);
    if (graceBefore) GraceBeam(*doc, 6, *graceBefore, {7, 6});
    // The bass's last two eighths framed and sent to the staff above by the host's
    // cross-staff command, so that the beam crosses the staves; it is laid out again
    // over its notes where they are shown now, its stems down from the treble to the
    // bass's notes.
    std::vector<short> eighths;
    CQNMsg* crossBeam = nullptr;
    ForEachMsg(lower->GetMeas(4), [&](CQNMsg* p) {
        if (p->m_byKind != QNMSG_BEAM) return;
        crossBeam = p;
        for (short i = 0; i < p->GetMsgNum(); ++i)
            if (const CQNMsg* note = p->GetMsg(i)) eighths.push_back(note->m_nX);
    });
    if (crossBeam && eighths.size() == 4) {
        SelectSpan(*doc, 4, eighths[2], eighths[3], 1);
        doc->SetMsgUpStaffView(1);
        doc->RemoveAllSelRect(1, 0);
        crossBeam->ChangeNoteDirection(kStemsDown, 0);
    }
    // The slur over the quarters, laid out by the drawing, becomes a free slur of the
    // measure, thin; the note slur goes.
    if (noteSlur && doc->MakeGraphSlurFromNoteSlur(noteSlur)) doc->DeleteMsg(noteSlur, 0);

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
