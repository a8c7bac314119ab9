// The structure report: the host inserts and deletes measures, staves and pages on a
// score as a user would through the menu commands, prints the pages, lines and staves
// after every step, and draws the first page before and after side by side.
#include "StructureDemo.h"
#include "PagePicture.h"
#include "PagesDemo.h"
#include "Written.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Afxgdi.h"
#include "Gdi.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "render/ScoreView.h"

namespace {

constexpr WORD kWhole = 1;

// A whole note of voice 1 at the start of a measure, half line spacings above the
// bottom line, through the document's note entry.
void EnterWhole(CQNDoc& doc, short staff, LONG meas, int step) {
    CQNMsg proto;
    proto.m_byKind = QNMSG_NOTE;
    proto.m_byVoice = 1;
    proto.m_wLengthCode = kWhole;
    proto.m_nX = 0;
    proto.m_nY = static_cast<short>(-step * doc.m_nLineSpace / 2);
    doc.InsertNewNoteMsg(staff, meas, &proto, 0, 1, 1, 0, nullptr, 0);
}

// Pages, their lines as measure numbers (1-based, as a musician counts), and the
// staves by name.
void PrintStructure(CQNDoc& doc, const char* step, int result) {
    std::printf("  %-44s -> %3d: %d measures;", step, result, doc.GetMeasCount(0, 0));
    for (short p = 0; p < doc.GetPageNum(); ++p) {
        CQNPage* page = doc.GetPage(p);
        std::printf(" p%d[", p + 1);
        for (short b = 0; b < page->GetBlockNum(); ++b) {
            const CQNBlock* line = page->GetBlock(b);
            const int first = static_cast<WORD>(line->m_nFirstMeas) + 1;
            std::printf("%s%d-%d", b ? " " : "", first, first + line->m_nMeasCount - 1);
        }
        std::printf("]");
    }
    std::printf("; staves:");
    for (int s = 0; s < doc.GetStavesCount(0); ++s) {
        const CString name = doc.GetStaffName(s, 0);
        std::printf(" %s", name.GetLength() ? static_cast<const char*>(name) : "(unnamed)");
    }
    std::printf("\n");
}


}  // namespace

void WriteStructureDemo(const std::string& outDir) {
    auto doc = NewTwoStaffScore(8, "structure", 4, 2);
    if (!doc) return;
    IndentFirstLines(*doc);  // room for the staff names
    if (!doc->GetStaff(0, 0)->SetStaffNameToMsg("Violin", "", "", "", 0, 0))
        std::printf("  a staff name could not be stored\n");
    if (!doc->GetStaff(1, 0)->SetStaffNameToMsg("Cello", "", "", "", 0, 0))
        std::printf("  a staff name could not be stored\n");
    doc->MakeAllPageStaffName();
    // A rising line of whole notes, one per measure, so that every measure can be
    // followed through the edits.
    for (LONG m = 0; m < 8; ++m) {
        EnterWhole(*doc, 0, m, static_cast<int>(m));
        EnterWhole(*doc, 1, m, static_cast<int>(8 - m));
    }
    EmptyScreenPass(*doc);
    const SIZE before = FirstPageExtent(*doc);
    HDC first = DrawPageRaster(*doc, *doc->GetPage(0), before.cx, before.cy);

    std::printf("structure: the score after each command (lines as measure numbers, page by page)\n");
    PrintStructure(*doc, "start", 1);
    unsigned char allStaves[3] = {1, 1, 1};
    int r = doc->InsertMeasures(7, 4, 1, 2, allStaves, 1);
    PrintStructure(*doc, "4 measures after measure 8 (undoable)", r);
    r = doc->InsertStaves(0, 1, 0, 0, 1002, 0, 0);
    if (!doc->GetStaff(0, 0)->SetStaffNameToMsg("Flute", "", "", "", 0, 0))
        std::printf("  a staff name could not be stored\n");
    doc->MakeAllPageStaffName();
    PrintStructure(*doc, "a staff above the first (undoable)", r);
    r = doc->DeleteMeasure(2, 3, 0);
    PrintStructure(*doc, "measures 3-4 deleted", r);
    r = doc->InsertPage(0, 1, 1);
    PrintStructure(*doc, "a page after page 1, laid out like it", r);
    r = doc->MoveStaff(0, 1, 0);
    PrintStructure(*doc, "flute and violin swapped", r);
    r = doc->DeletePages(2, 2);
    PrintStructure(*doc, "page 3 deleted with its measures", r);
    r = doc->DeleteMeasOnStaff(0, 0, 2, 0);
    // The cello's later measures move up one; an empty measure keeps its length.
    PrintStructure(*doc, "cello measure 1 deleted, an empty one added", r);
    // Three staves need more room: the host sets three measures a line and re-flows the
    // pages full; the new lines get the staff names back, and the first lines their indent.
    doc->SetAllBlockMeasCount(3);
    doc->UpdatePage(1);
    IndentFirstLinesAgain(*doc);
    doc->MakeAllPageStaffName();
    PrintStructure(*doc, "re-flowed: 3 measures a line, 2 lines a page", 0);
    std::printf("  measure limit: %d more fit (-1: all of 100); a 100 x 400 score: %d\n", doc->InsertMeasEnble(100),
                doc->CreateNewScoreEnable(100, 400));

    EmptyScreenPass(*doc);
    const SIZE after = FirstPageExtent(*doc);
    const int height = static_cast<int>(std::max(before.cy, after.cy));
    HDC second = DrawPageRaster(*doc, *doc->GetPage(0), after.cx, height);
    const std::string path = outDir + "/structure.png";
    if (first && second &&
        WriteSideBySide(first, before, second, SIZE{after.cx, height}, path, "structure"))
        Wrote(path, "page 1 before (left) and after (right) the structure commands: a flute staff, measures "
                    "inserted and deleted, pages inserted and deleted, staves swapped, the score re-flowed");
    else if (!first || !second)
        std::printf("structure: no surface for the pictures\n");
    for (HDC h : {first, second})
        if (h) ::DeleteDC(h);
}
