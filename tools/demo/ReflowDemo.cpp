// The re-flow picture: the host re-flows a score as its user would through the page
// setup commands, re-aligns the lines, hides the middle staff on every page and shows
// it again line by line on page 1, and draws page 1 after each step into one picture.
#include "ReflowDemo.h"
#include "EvenMeasures.h"
#include "PagePicture.h"
#include "PagesDemo.h"
#include "Written.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Afxgdi.h"
#include "Gdi.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "render/ScoreView.h"

namespace {

constexpr int kDpi = 96;
constexpr int kZoom = 60;  // percent
constexpr int kColumns = 3;
constexpr int kGap = 16;
constexpr WORD kHalf = 2;

// Page 1 at the zoom, the printable area outlined; null without a surface.
HDC DrawPage(CQNDoc& doc, SIZE panel) {
    EmptyScreenPass(doc);
    HDC raster = DrawPageRaster(doc, *doc.GetPage(0), panel.cx, panel.cy, kZoom);
    if (!raster) return nullptr;
    CDC dc;
    dc.Attach(raster);
    const RECT& area = doc.GetPage(0)->m_rcPage;
    CPen pen(PS_SOLID, 1, RGB(120, 160, 220));
    CPen* old = dc.SelectObject(&pen);
    const int l = MulDiv(area.left, kZoom, 100), t = MulDiv(area.top, kZoom, 100);
    const int r = MulDiv(area.right, kZoom, 100), b = MulDiv(area.bottom, kZoom, 100);
    dc.MoveTo(l, t);
    dc.LineTo(r, t);
    dc.LineTo(r, b);
    dc.LineTo(l, b);
    dc.LineTo(l, t);
    dc.SelectObject(old);
    dc.Detach();
    return raster;
}

// The lines of every page as measure numbers and staff counts; a line that leaves the
// printable area is named.
void PrintLines(CQNDoc& doc, const char* step) {
    std::printf("  %-34s", step);
    for (short p = 0; p < doc.GetPageNum(); ++p) {
        CQNPage* page = doc.GetPage(p);
        const LONG width = page->m_rcPage.right - page->m_rcPage.left;
        const LONG height = page->m_rcPage.bottom - page->m_rcPage.top;
        std::printf(" p%d[", p + 1);
        for (short b = 0; b < page->GetBlockNum(); ++b) {
            const CQNBlock* line = page->GetBlock(b);
            const int first = static_cast<WORD>(line->m_nFirstMeas) + 1;
            std::printf("%s%d-%d/%d", b ? " " : "", first, first + line->m_nMeasCount - 1, line->GetStaffNum());
            if (line->m_rcBlock.left < 0 || line->m_rcBlock.right > width || line->m_rcBlock.bottom > height)
                std::printf("(outside!)");
        }
        std::printf("]");
    }
    std::printf("\n");
}

}  // namespace

void WriteReflowDemo(const std::string& outDir) {
    auto doc = NewTwoStaffScore(12, "reflow", 4, 2);
    if (!doc) return;
    IndentFirstLines(*doc);  // room for the staff names
    if (!doc->InsertStaves(0, 1, 0, 0, 1002, 0, 0)) return;  // a third staff on top
    const char* names[3] = {"Flute", "Violin", "Cello"};
    for (short s = 0; s < 3; ++s)
        if (!doc->GetStaff(s, 0)->SetStaffNameToMsg(names[s], "", "", "", 0, 0))
            std::printf("  a staff name could not be stored\n");
    doc->MakeAllPageStaffName();
    // Two half notes a measure on every staff, a slow scale that shows where each
    // measure went.
    for (short s = 0; s < 3; ++s) {
        for (LONG m = 0; m < 12; ++m) {
            for (int h = 0; h < 2; ++h) {
                CQNMsg proto;
                proto.m_byKind = QNMSG_NOTE;
                proto.m_byVoice = 1;
                proto.m_wLengthCode = kHalf;
                proto.m_nX = static_cast<short>(h * 128);
                proto.m_nY = static_cast<short>(-((m * 2 + h) % 9 - s) * doc->m_nLineSpace / 2);
                doc->InsertNewNoteMsg(s, m, &proto, 0, 1, 1, 0, nullptr, 0);
            }
        }
    }
    // The measures have their widths once the score has been shown.
    EmptyScreenPass(*doc);

    std::printf("reflow: page by page the lines as measures/staves after each step\n");
    const SIZE paper = PaperPixels(*doc);
    const SIZE panel{MulDiv(paper.cx, kZoom, 100), MulDiv(paper.cy, kZoom, 100)};
    std::vector<HDC> panels;
    const char* steps[] = {"2 measures a line",           "4 measures a line", "6, even pages indented",
                           "lines aligned and re-spaced", "violin hidden",     "violin shown on page 1"};
    for (int step = 0; step < 6; ++step) {
        switch (step) {
            case 0: doc->SetAllBlockMeasCount(2); break;
            case 1: doc->SetAllBlockMeasCount(4); break;
            case 2:
                doc->SetAllBlockMeasCount(6);
                doc->UpdateStaffLeftIndent(1, 40);
                break;
            case 3: {
                doc->ScoreOrderPage(0, 0);
                doc->ScoreOrderPage(1, 0);
                IndentFirstLinesAgain(*doc);
                // Aligning moves each line to the left edge with the width it had, so
                // the indented lines now end short of the margin: the host drags the
                // first line's end to the margin, the lines below follow it, and the
                // bar lines are set so that every measure's notes get the same room.
                CQNPage* page = doc->GetPage(0);
                CQNBlock* first = page->GetBlock(0);
                doc->SetMeasPosByDelta(POINT{page->m_rcPage.right - page->m_rcPage.left - first->m_rcBlock.left, 0},
                                       first, 0);
                EvenFirstPageLines(*doc, "reflow");
                break;
            }
            case 4: {
                unsigned char violin[3] = {0, 1, 0};
                doc->StaffHide(0, 1, violin);
                break;
            }
            case 5:
                // Without a selection the command shows the caret's line: the caret
                // visits each line of page 1.
                for (short b = 0; b < doc->GetPage(0)->GetBlockNum(); ++b) {
                    doc->JumpToMeas(static_cast<WORD>(doc->GetPage(0)->GetBlock(b)->m_nFirstMeas) + 1);
                    doc->StaffVisible(0, 0, nullptr);
                }
                IndentFirstLinesAgain(*doc);
                break;
        }
        doc->MakeAllPageStaffName();
        PrintLines(*doc, steps[step]);
        panels.push_back(DrawPage(*doc, panel));
    }

    const int rows = (static_cast<int>(panels.size()) + kColumns - 1) / kColumns;
    const int width = kColumns * panel.cx + (kColumns - 1) * kGap;
    const int height = rows * panel.cy + (rows - 1) * kGap;
    HDC all = platform::CreateRasterDC(width, height, kDpi);
    const bool drawn = all && std::all_of(panels.begin(), panels.end(), [](HDC h) { return h != nullptr; });
    const std::string path = outDir + "/reflow.png";
    if (drawn) {
        CDC dc;
        dc.Attach(all);
        dc.FillSolidRect(0, 0, width, height, RGB(200, 200, 200));
        dc.Detach();
        for (size_t i = 0; i < panels.size(); ++i)
            BitBlt(all, static_cast<int>(i % kColumns) * (panel.cx + kGap), static_cast<int>(i / kColumns) * (panel.cy + kGap),
                   panel.cx, panel.cy, panels[i], 0, 0, SRCCOPY);
        if (platform::WritePng(all, path))
            Wrote(path, "page 1 at 2, 4 and 6 measures a line (even pages indented), the lines aligned, the violin "
                        "hidden everywhere and shown again on page 1; the printable area outlined");
        else
            std::printf("reflow: cannot write %s\n", path.c_str());
    } else {
        std::printf("reflow: no surface for the pictures\n");
    }
    for (HDC h : panels)
        if (h) ::DeleteDC(h);
    if (all) ::DeleteDC(all);
}
