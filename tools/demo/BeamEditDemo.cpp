// The beam-editing picture. Lines 1 and 2 hold four measures as note entry beamed them;
// lines 3 and 4 the same four after the host's edits: measure 5 re-beamed as one group of eight,
// measure 6 with the secondary beams of its first group broken around two selected
// sixteenths, measure 7 un-beamed, and measure 8 with two eighths deleted at the caret
// and a quarter entered in their place.
#include "BeamEditDemo.h"
#include "PagePicture.h"
#include "PagesDemo.h"
#include "Written.h"

#include <cstdio>
#include <memory>
#include <string>

#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/SelRect.h"

namespace {

constexpr WORD kQuarter = 3;
constexpr WORD kEighth = 4;
constexpr WORD kSixteenth = 5;

struct Note {
    int tick;
    WORD code;
    int step;  // half line spacings above the bottom line
};

// A note of voice 1 through the document's entry, beamed as entry beams.
CQNMsg* Enter(CQNDoc& doc, LONG meas, const Note& n) {
    CQNMeas* m = doc.GetMeasure(meas, 0, 0);
    CQNMsg proto;
    proto.m_byKind = QNMSG_NOTE;
    proto.m_byVoice = 1;
    proto.m_wLengthCode = n.code;
    proto.m_nX = static_cast<short>(n.tick * 256 / m->WholeCount);
    proto.m_nY = static_cast<short>(-n.step * doc.m_nLineSpace / 2);
    return doc.InsertNewNoteMsg(0, meas, &proto, 0, 1, 1, 0, nullptr, 0);
}

// The top-level symbols of voice 1 in a measure, a beam as [n] with its member count.
void PrintMeasure(CQNDoc& doc, LONG meas, const char* what) {
    std::printf("  %-52s m%ld:", what, static_cast<long>(meas) + 1);
    ForEachMsg(doc.GetMeasure(meas, 0, 0), [](CQNMsg* p) {
        if (p->m_byKind == QNMSG_BEAM)
            std::printf(" [%d]", p->GetMsgNum());
        else if (p->m_byKind == QNMSG_NOTE)
            std::printf(" n");
        else if (p->m_byKind == QNMSG_REST)
            std::printf(" r");
    });
    std::printf("\n");
}

// The line that shows a measure.
CQNBlock* LineOf(CQNDoc& doc, LONG meas) {
    for (short p = 0; p < doc.GetPageNum(); ++p) {
        CQNPage* page = doc.GetPage(p);
        for (short b = 0; page && b < page->GetBlockNum(); ++b) {
            CQNBlock* line = page->GetBlock(b);
            const LONG first = static_cast<WORD>(line->m_nFirstMeas);
            if (meas >= first && meas < first + line->m_nMeasCount) return line;
        }
    }
    return nullptr;
}

// A click on a measure selects it.
void SelectMeasure(CQNDoc& doc, LONG meas) {
    doc.RemoveAllSelRect(1, 0);
    CQNBlock* line = LineOf(doc, meas);
    if (!line) return;
    CQNMeas* m = doc.GetMeasure(meas, 0, 0);
    RECT rc = m->m_rcMeas;
    doc.AddSelRect(SELRECT_MEAS, &rc, m, line->GetStaff(0), line);
}

// A drag over the heads of members a to b of the first beam of a measure selects them.
void SelectMembers(CQNDoc& doc, LONG meas, short a, short b) {
    doc.RemoveAllSelRect(1, 0);
    CQNBlock* line = LineOf(doc, meas);
    CQNMeas* m = doc.GetMeasure(meas, 0, 0);
    CQNMsg* beam = FindMsg(m, [](const CQNMsg* p) { return p->m_byKind == QNMSG_BEAM; });
    if (!line || !beam || !beam->GetMsg(a) || !beam->GetMsg(b)) return;
    const int col = static_cast<int>(meas - line->m_nFirstMeas);
    const LONG x0 = line->m_rcBlock.left + line->MeasX(col);
    const LONG y0 = line->m_rcBlock.top + line->StaffY(0);
    RECT rc{x0 + m->MeasXToAbsX(beam->GetMsg(a)->m_nX) - 2, y0 - 8 * doc.m_nLineSpace,
            x0 + m->MeasXToAbsX(beam->GetMsg(b)->m_nX) + 2, y0 + 4 * doc.m_nLineSpace};
    doc.AddSelRect(SELRECT_AREA, &rc, nullptr, nullptr, nullptr);
}

}  // namespace

void WriteBeamEditDemo(const std::string& outDir) {
    // Three lines of two staves are what a page holds: measures 7-8 go onto the second
    // page, and the picture shows both pages.
    auto doc = NewTwoStaffScore(8, "beam-edit", 2, 3);
    if (!doc) return;
    // An ascending and falling scale of eighths; two groups of sixteenths and two
    // quarters; the scale again; two quarters and four eighths.
    const Note passage[4][8] = {
        {{0, kEighth, 0}, {120, kEighth, 1}, {240, kEighth, 2}, {360, kEighth, 3},
         {480, kEighth, 4}, {600, kEighth, 3}, {720, kEighth, 2}, {840, kEighth, 1}},
        {{0, kSixteenth, 4}, {60, kSixteenth, 5}, {120, kSixteenth, 6}, {180, kSixteenth, 5},
         {240, kSixteenth, 4}, {300, kSixteenth, 3}, {360, kSixteenth, 2}, {420, kSixteenth, 3}},
        {{0, kEighth, 2}, {120, kEighth, 4}, {240, kEighth, 6}, {360, kEighth, 4},
         {480, kEighth, 5}, {600, kEighth, 3}, {720, kEighth, 1}, {840, kEighth, 3}},
        {{0, kQuarter, 0}, {240, kQuarter, 2}, {480, kEighth, 4}, {600, kEighth, 5},
         {720, kEighth, 6}, {840, kEighth, 7}, {-1, 0, 0}, {-1, 0, 0}},
    };
    for (LONG copy = 0; copy < 2; ++copy)
        for (LONG m = 0; m < 4; ++m) {
            for (const Note& n : passage[m])
                if (n.tick >= 0) Enter(*doc, copy * 4 + m, n);
            if (m == 1) {
                Enter(*doc, copy * 4 + m, {480, kQuarter, 4});
                Enter(*doc, copy * 4 + m, {720, kQuarter, 2});
            }
        }
    // The host spaces the entered notes by their lengths and fits the lines; its repaint
    // lays the measures out and gives the notes their handles.
    doc->SetNoteSpace(0, 0, 7, 1, 0, 1);
    if (!RepaintFirstPage(*doc, "beam-edit")) return;
    if (!doc->GetPage(0)->GetBlock(2) || !doc->GetPage(1) || !doc->GetPage(1)->GetBlock(0)) {
        std::printf("beam-edit: the edited lines are not on the first two pages\n");
        return;
    }
    // The second page's repaint, for the measures edited there.
    if (HDC second = DrawFirstPageRaster(*doc, *doc->GetPage(1), 100, "beam-edit"))
        ::DeleteDC(second);
    else
        return;

    std::printf("beam-edit: beams over selections and deleting at the caret\n");
    PrintMeasure(*doc, 4, "as entered");
    SelectMeasure(*doc, 4);
    doc->BindByBeamGroup(1, 0);  // the selection holds the entry's beams: they go
    PrintMeasure(*doc, 4, "measure selected, beams dissolved");
    doc->BindByBeamGroup(1, 0);
    PrintMeasure(*doc, 4, "selected again, beamed as one group");

    PrintMeasure(*doc, 5, "as entered");
    SelectMembers(*doc, 5, 1, 2);
    doc->MakeSubBeam(1);
    PrintMeasure(*doc, 5, "sixteenths 2-3 selected, secondary beams broken");

    SelectMeasure(*doc, 6);
    doc->DisAssembleBeam(1);
    PrintMeasure(*doc, 6, "measure selected, un-beamed");
    doc->RemoveAllSelRect(1, 0);

    // The caret steps right to the second eighth of measure 8; the delete key takes it,
    // and again the eighth that moved into its place.
    PrintMeasure(*doc, 7, "as entered");
    doc->JumpToMeas(8);
    for (int i = 0; i < 3; ++i) doc->OneStep(4);
    for (int i = 0; i < 2; ++i) {
        const int r = doc->DeleteMsgOnCaret(1, 0, 0, 0);
        const RECT& rc = doc->m_rcInvalid;
        std::printf("  delete at caret x %d: %d, repaint (%ld, %ld)-(%ld, %ld)\n", doc->m_nCaretX, r,
                    static_cast<long>(rc.left), static_cast<long>(rc.top), static_cast<long>(rc.right),
                    static_cast<long>(rc.bottom));
        PrintMeasure(*doc, 7, "after the delete key");
    }
    Enter(*doc, 7, {720, kQuarter, 7});
    PrintMeasure(*doc, 7, "a quarter entered at the end");
    // The edited measures spaced again, as the host does after editing.
    doc->SetNoteSpace(0, 4, 7, 1, 0, 1);
    ReportDurationErrors(*doc, "beam-edit");

    const std::string path = outDir + "/beam-edit.png";
    if (WriteTwoPagesPicture(*doc, path, 150, "beam-edit"))
        Wrote(path, "two pages side by side, measures 1-4 beamed as entered; 5-8 edited: eight eighths re-beamed as one group, a sixteenth "
                    "group's secondary beams broken around two selected notes, a measure un-beamed, two "
                    "eighths deleted at the caret and a quarter entered");
}
