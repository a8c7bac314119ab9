#include "PagePicture.h"
#include "MusicApart.h"
#include "PagesDemo.h"
#include "StreamRoundTrip.h"
#include "Written.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Afxgdi.h"
#include "Gdi.h"
#include "RecordingDC.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/SelRect.h"
#include "render/ScoreView.h"

namespace {
constexpr int kDpi = 96;
constexpr int kSideGap = 24;  // between two pictures side by side
// Staff split: share the notes out by voice, and the bass clef.
constexpr int kSplitByVoice = 1;
constexpr unsigned char kClefBass = 2;
}  // namespace

std::unique_ptr<CQNDoc> NewTwoStaffScore(int nMeasures, const char* pszLabel, short nMeasPerLine, int nLinesPerPage,
                                         bool bGrandStaff) {
    auto doc = std::make_unique<CQNDoc>();
    CQNCtrlTool& settings = doc->m_CtrlTool;
    doc->SetScoreFontSize(9);
    doc->SetSymbolSize();
    doc->m_FileInfo.SetLogicPageInfo(POINT{settings.m_sizePaper.cx, settings.m_sizePaper.cy}, settings.m_rcMargin,
                                     200, 0, 10, 8, POINT{settings.m_lDpiX, settings.m_lDpiY});
    doc->m_FileInfo.m_nMeasPerBlock = nMeasPerLine;
    if (!doc->CreateDocument(bGrandStaff ? 1 : 2, nMeasures, 1, 4, 4) || !doc->SetAllPageBlockCount(nLinesPerPage) ||
        doc->GetPageNum() < 1) {
        std::printf("%s: the score could not be created\n", pszLabel);
        return nullptr;
    }
    // A piano's grand staff is the one staff split into two hands: the bass staff
    // comes below, joined to the treble by a brace and by bar lines through the gap.
    if (bGrandStaff) doc->SplitStaff(0, kSplitByVoice, 0, kClefBass, 0, 1, 0, nullptr);
    CQNStaff* lower = doc->GetStaff(1, 0);
    if (!lower) {
        std::printf("%s: the score could not be created\n", pszLabel);
        return nullptr;
    }
    // The bass clef at the head of the lower staff, as the clef tool puts it there.
    doc->UpdateClefType(lower->GetMeas(0), kClefBass, 0);
    return doc;
}

void IndentFirstLines(CQNDoc& doc, short nIndent) {
    const CQNCtrlTool& settings = doc.m_CtrlTool;
    const CQNFileInfo& fi = doc.m_FileInfo;
    // The first-line top as it stands, back in 0.1 mm (the smallest value that converts
    // to it again).
    const LONG dpi = settings.m_lDpiX > 0 ? settings.m_lDpiX : 1;
    LONG top = fi.m_nFirstBlockTop * 254 / dpi;
    while (top * dpi / 254 < fi.m_nFirstBlockTop) ++top;
    doc.ChangePageInfo(POINT{settings.m_sizePaper.cx, settings.m_sizePaper.cy}, settings.m_rcMargin, static_cast<short>(top), nIndent,
                       POINT{settings.m_lDpiX, settings.m_lDpiY});
}

void IndentFirstLinesAgain(CQNDoc& doc) {
    for (short p = 0; p < doc.GetPageNum(); ++p)
        if (CQNPage* page = doc.GetPage(p))
            if (CQNBlock* first = page->GetBlock(0))
                if (first->m_rcBlock.left + first->MeasX(0) < doc.m_FileInfo.m_nLeftIndent)
                    first->UpdateStaffLeftIndent(doc.m_FileInfo.m_nLeftIndent, 0);
}

void DrawCheckedPage(CScoreView& view, CQNPage& page, const CRect& update, int nPageIndex) {
    if (view.m_pDoc) CheckSavesAlike(*view.m_pDoc);
    CDC* pDC = view.m_pDC;
    const HDC hdc = pDC ? pDC->GetSafeHdc() : nullptr;
    const platform::Recording* record = hdc ? platform::StartRecording(hdc) : nullptr;
    view.QNDrawPage(page, update, nPageIndex);
    if (record) {
        for (const std::string& overlap : MusicOverlaps(*record))
            Found("music overlaps on page " + std::to_string(nPageIndex + 1) +
                  (view.m_nZoomPercent != 100 ? " at " + std::to_string(view.m_nZoomPercent) + " %" : "") + ": " +
                  overlap);
        platform::StopRecording(hdc);
    }
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    if (!pDC || !platform::ReadPixels(pDC->GetSafeHdc(), width, height, pixels)) return;
    // The printable area in device pixels, through the view's zoom; its outline (the
    // dotted page border, a view pixel wide) is inside.
    // The page as the pass drew it: a pass at another resolution than the screen's draws
    // a copy of the document brought there, which the view is bound to while it lasts.
    CQNPage* drawn = view.m_pDoc ? view.m_pDoc->GetPage(static_cast<short>(nPageIndex)) : nullptr;
    RECT frame = (drawn ? *drawn : page).m_rcPage;
    pDC->LPtoDP(&frame);
    SIZE pen{1, 1};
    pDC->LPtoDP(&pen);
    InflateRect(&frame, std::max<LONG>(1, pen.cx), std::max<LONG>(1, pen.cy));
    const COLORREF paper = view.m_pCtrlTool ? view.m_pCtrlTool->m_crPaper : RGB(255, 255, 255);
    long outside = 0;
    POINT first{0, 0};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (x >= frame.left && x <= frame.right && y >= frame.top && y <= frame.bottom) continue;
            const COLORREF c = pixels[static_cast<size_t>(y) * width + x];
            if (c == paper || c == RGB(255, 255, 255)) continue;
            if (outside++ == 0) first = POINT{x, y};
        }
    }
    if (outside > 0)
        Found("ink outside the printable area on page " + std::to_string(nPageIndex + 1) + ": " +
              std::to_string(outside) + " px, the first at (" + std::to_string(first.x) + ", " +
              std::to_string(first.y) + "), the area (" + std::to_string(frame.left) + ", " +
              std::to_string(frame.top) + ")-(" + std::to_string(frame.right) + ", " + std::to_string(frame.bottom) +
              ")");
}

void CheckPrintedPage(CQNDoc& doc, CQNPage& page, int nPageIndex, int nDpi) {
    // The document keeps the screen's places: the paper at the print's resolution.
    SIZE paper = PaperPixels(doc);
    paper = SIZE{MulDiv(paper.cx, nDpi, doc.m_CtrlTool.m_lDpiX), MulDiv(paper.cy, nDpi, doc.m_CtrlTool.m_lDpiY)};
    HDC raster = platform::CreateRasterDC(paper.cx, paper.cy, nDpi);
    if (!raster) return;
    CDC dc;
    dc.Attach(raster);
    if (doc.m_View.QNOpen(&dc, &doc, 1) == 1) {
        doc.m_View.QNSetOrgXY(0, 0);
        DrawCheckedPage(doc.m_View, page, CRect(0, 0, paper.cx, paper.cy), nPageIndex);
        doc.m_View.QNClose();
    }
    dc.Detach();
    ::DeleteDC(raster);
}

HDC DrawPageRaster(CQNDoc& doc, CQNPage& page, int width, int height, int nZoomPercent) {
    HDC raster = platform::CreateRasterDC(width, height, kDpi);
    if (!raster) return nullptr;
    CDC dc;
    dc.Attach(raster);
    if (doc.m_View.QNOpen(&dc, &doc, 0) == 1) {
        if (nZoomPercent != 100) doc.m_View.QNSetExpandTimes(static_cast<short>(nZoomPercent), static_cast<short>(nZoomPercent));
        doc.m_View.QNSetOrgXY(0, 0);
        short index = 0;
        while (index < doc.GetPageNum() && doc.GetPage(index) != &page) ++index;
        DrawCheckedPage(doc.m_View, page, CRect(0, 0, width, height), index);
        doc.m_View.QNClose();
    }
    dc.Detach();
    return raster;
}

namespace {

// The raster a page's picture takes at a zoom: down to a little below its last line.
SIZE PageRasterSize(const CQNPage& page, int nZoomPercent) {
    LONG bottom = 0, right = 0;
    for (short b = 0; b < page.GetBlockNum(); ++b) {
        bottom = std::max<LONG>(bottom, page.GetBlock(b)->m_rcBlock.bottom);
        right = std::max<LONG>(right, page.GetBlock(b)->m_rcBlock.right);
    }
    return SIZE{MulDiv(right + page.m_rcPage.left + 60, nZoomPercent, 100),
                MulDiv(bottom + page.m_rcPage.top + 60, nZoomPercent, 100)};
}

}  // namespace

HDC DrawFirstPageRaster(CQNDoc& doc, CQNPage& page, int nZoomPercent, const char* pszLabel) {
    EmptyScreenPass(doc);
    const SIZE size = PageRasterSize(page, nZoomPercent);
    const LONG width = size.cx, height = size.cy;
    HDC raster = DrawPageRaster(doc, page, width, height, nZoomPercent);
    if (!raster)
        std::printf("%s: no %ld x %ld px surface\n", pszLabel, static_cast<long>(width), static_cast<long>(height));
    return raster;
}

bool WriteFirstPagePicture(CQNDoc& doc, const std::string& path, int nZoomPercent, const char* pszLabel) {
    CQNPage* page = doc.GetPage(0);
    if (!page) return false;
    HDC raster = DrawFirstPageRaster(doc, *page, nZoomPercent, pszLabel);
    if (!raster) return false;
    const bool written = platform::WritePng(raster, path);
    if (!written) std::printf("%s: cannot write %s\n", pszLabel, path.c_str());
    ::DeleteDC(raster);
    return written;
}

bool WriteTwoPagesPicture(CQNDoc& doc, const std::string& path, int nZoomPercent, const char* pszLabel) {
    if (doc.GetPageNum() < 2) return WriteFirstPagePicture(doc, path, nZoomPercent, pszLabel);
    // Both as tall as the taller, so that the shorter still shows as a page.
    EmptyScreenPass(doc);
    SIZE size = PageRasterSize(*doc.GetPage(0), nZoomPercent);
    size.cy = std::max(size.cy, PageRasterSize(*doc.GetPage(1), nZoomPercent).cy);
    HDC rasters[2] = {nullptr, nullptr};
    for (short p = 0; p < 2; ++p) rasters[p] = DrawPageRaster(doc, *doc.GetPage(p), size.cx, size.cy, nZoomPercent);
    if (!rasters[0] || !rasters[1])
        std::printf("%s: no %ld x %ld px surface\n", pszLabel, static_cast<long>(size.cx), static_cast<long>(size.cy));
    const bool written = rasters[0] && rasters[1] && WriteSideBySide(rasters[0], size, rasters[1], size, path, pszLabel);
    for (HDC h : rasters)
        if (h) ::DeleteDC(h);
    return written;
}

SIZE FirstPageExtent(CQNDoc& doc) {
    CQNPage* page = doc.GetPage(0);
    LONG bottom = 0, right = 0;
    for (short b = 0; page && b < page->GetBlockNum(); ++b) {
        bottom = std::max<LONG>(bottom, page->GetBlock(b)->m_rcBlock.bottom);
        right = std::max<LONG>(right, page->GetBlock(b)->m_rcBlock.right);
    }
    const POINT origin = page ? POINT{page->m_rcPage.left, page->m_rcPage.top} : POINT{0, 0};
    return SIZE{right + origin.x + 40, bottom + origin.y + 60};
}

bool WriteSideBySide(HDC left, SIZE leftSize, HDC right, SIZE rightSize, const std::string& path,
                     const char* pszLabel) {
    const LONG width = leftSize.cx + kSideGap + rightSize.cx;
    const LONG height = std::max(leftSize.cy, rightSize.cy);
    HDC both = platform::CreateRasterDC(width, height, kDpi);
    if (!both) {
        std::printf("%s: no surface for the pictures\n", pszLabel);
        return false;
    }
    CDC dc;
    dc.Attach(both);
    dc.FillSolidRect(0, 0, width, height, RGB(200, 200, 200));
    dc.Detach();
    BitBlt(both, 0, 0, leftSize.cx, leftSize.cy, left, 0, 0, SRCCOPY);
    BitBlt(both, leftSize.cx + kSideGap, 0, rightSize.cx, rightSize.cy, right, 0, 0, SRCCOPY);
    const bool written = platform::WritePng(both, path);
    if (!written) std::printf("%s: cannot write %s\n", pszLabel, path.c_str());
    ::DeleteDC(both);
    return written;
}

bool RepaintFirstPage(CQNDoc& doc, const char* pszLabel) {
    CQNPage* page = doc.GetPage(0);
    HDC raster = page ? DrawFirstPageRaster(doc, *page, 100, pszLabel) : nullptr;
    if (!raster) return false;
    ::DeleteDC(raster);
    return true;
}

void SelectMeasures(CQNDoc& doc, short staff, std::initializer_list<int> measures) {
    doc.RemoveAllSelRect(1, 0);
    for (const int m : measures) {
        CQNMeas* meas = doc.GetMeasure(m, staff, 0);
        CQNBlock* line = meas ? doc.GetBlockByMeas(meas) : nullptr;
        if (!line) continue;
        RECT rc = meas->m_rcMeas;
        doc.AddSelRect(SELRECT_MEAS, &rc, meas, line->GetStaff(staff), line);
    }
}

bool NotePoint(CQNDoc& doc, const CQNMsg* note, POINT& pt) {
    auto* meas = note && note->m_byParentType == QNOBJ_MEAS ? static_cast<CQNMeas*>(note->m_pParent) : nullptr;
    CQNBlock* line = meas ? doc.GetBlockByMeas(meas) : nullptr;
    CQNStaff* staff = meas ? meas->GetParentStaff() : nullptr;
    if (!line || !staff) return false;
    short s = 0;
    while (s < line->GetStaffNum() && line->GetStaff(s) != staff) ++s;
    if (s == line->GetStaffNum()) return false;
    pt.x = line->m_rcBlock.left + line->MeasX(staff->GetMeasIndex(meas) - line->m_nFirstMeas) +
           meas->GetRealPosX(note);
    pt.y = line->m_rcBlock.top + line->StaffY(s) + note->m_nY;
    return true;
}

void SelectNote(CQNDoc& doc, CQNMsg* note) {
    doc.RemoveAllSelRect(1, 0);
    POINT pt{};
    if (!NotePoint(doc, note, pt)) return;
    RECT rc{pt.x - 8, pt.y - 8, pt.x + 8, pt.y + 8};
    doc.AddSelRect(SELRECT_AREA, &rc, nullptr, nullptr, nullptr);
}

int ReportDurationErrors(CQNDoc& doc, const char* pszLabel) {
    int staff = -1, meas = -1, found = 0;
    for (int r = doc.FindError(staff, meas, 0, -1); r != 0; r = doc.FindError(staff, meas, 0, -1)) {
        std::printf("%s: measure %d of staff %d does not fill its time signature (%s)\n", pszLabel, meas + 1, staff + 1,
                    r == -1 ? "too short" : "too long");
        ++found;
    }
    return found;
}
