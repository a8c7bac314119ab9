#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Afxgdi.h"
#include "detail/DeviceContext.h"
#include "Font.h"
#include "GdiTestSupport.h"
#include "PdfRaster.h"
#include "Window.h"

namespace {

using namespace gditest;

class DeviceContext : public RasterTest {};

TEST_F(DeviceContext, NewDcHasThePlatformDefaults) {
    HDC dc = Raster(4, 4);
    EXPECT_EQ(::GetMapMode(dc), MM_TEXT);
    EXPECT_EQ(::GetBkMode(dc), OPAQUE);
    EXPECT_EQ(::GetBkColor(dc), kWhite);
    EXPECT_EQ(::GetTextColor(dc), kBlack);
    EXPECT_EQ(::GetROP2(dc), R2_COPYPEN);
    EXPECT_EQ(::GetTextAlign(dc), TA_LEFT | TA_TOP);
    EXPECT_EQ(::GetCurrentObject(dc, OBJ_PEN), ::GetStockObject(BLACK_PEN));
    EXPECT_EQ(::GetCurrentObject(dc, OBJ_BRUSH), ::GetStockObject(WHITE_BRUSH));
    // Setters answer the previous value.
    EXPECT_EQ(::SetROP2(dc, R2_NOTXORPEN), R2_COPYPEN);
    EXPECT_EQ(::SetBkMode(dc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(::SetTextColor(dc, kRed), kBlack);
    EXPECT_EQ(::SetTextAlign(dc, TA_BASELINE | TA_CENTER), TA_LEFT | TA_TOP);
    EXPECT_EQ(::GetTextAlign(dc), 30u);
}

TEST_F(DeviceContext, TextModeIgnoresExtentsAndZeroExtentsAreRefused) {
    HDC dc = Raster(4, 4);
    SIZE old{0, 0};
    ASSERT_TRUE(::SetWindowExtEx(dc, 4, 4, &old));
    EXPECT_EQ(old.cx, 1);
    EXPECT_EQ(old.cy, 1);
    SIZE now{0, 0};
    ::GetWindowExtEx(dc, &now);
    EXPECT_EQ(now.cx, 1);
    ::SetViewportExtEx(dc, 7, 7, nullptr);
    ::GetViewportExtEx(dc, &now);
    EXPECT_EQ(now.cx, 1);

    EXPECT_EQ(::SetMapMode(dc, MM_ANISOTROPIC), MM_TEXT);
    ::SetWindowExtEx(dc, 100, 100, nullptr);
    ::SetViewportExtEx(dc, 200, 300, nullptr);
    EXPECT_FALSE(::SetWindowExtEx(dc, 0, 5, nullptr));
    EXPECT_FALSE(::SetViewportExtEx(dc, 5, 0, nullptr));
    ::GetViewportExtEx(dc, &now);
    EXPECT_EQ(now.cx, 200);
    EXPECT_EQ(now.cy, 300);
    // Back to MM_TEXT: extents reset, so a later anisotropic mode starts at 1:1.
    EXPECT_EQ(::SetMapMode(dc, MM_TEXT), MM_ANISOTROPIC);
    ::SetMapMode(dc, MM_ANISOTROPIC);
    ::GetWindowExtEx(dc, &now);
    EXPECT_EQ(now.cx, 1);
    POINT p{10, 10};
    ::LPtoDP(dc, &p, 1);
    EXPECT_EQ(p.x, 10);
}

TEST_F(DeviceContext, AnisotropicMappingKeepsSubPixelPositions) {
    HDC dc = Raster(8, 8);
    ::SetMapMode(dc, MM_ANISOTROPIC);
    ::SetWindowExtEx(dc, 4, 4, nullptr);
    ::SetViewportExtEx(dc, 1, 1, nullptr);
    {
        auto* internal = platform::DeviceContext::FromHandle(dc);
        ASSERT_NE(internal, nullptr);
        platform::DrawingContext cr(*internal, platform::DrawingContext::Space::Logical);
        double x = 2, y = 6;
        cairo_user_to_device(cr.get(), &x, &y);
        EXPECT_DOUBLE_EQ(x, 0.5);
        EXPECT_DOUBLE_EQ(y, 1.5);
    }
    // Vertical one-pixel lines at logical 2, 3 (device 0.5, 0.75) land in pixel 0,
    // at logical 4 (device 1.0) in pixel 1: the fraction decides, not a rounding.
    for (int lx : {2, 3}) {
        ::MoveToEx(dc, lx, 0, nullptr);
        ::LineTo(dc, lx, 32);
    }
    EXPECT_EQ(Count(dc, kBlack, 0, 0, 1, 8), 8);
    EXPECT_EQ(Count(dc, kBlack, 1, 0, 8, 8), 0);
    ::MoveToEx(dc, 4, 0, nullptr);
    ::LineTo(dc, 4, 32);
    EXPECT_EQ(Count(dc, kBlack, 1, 0, 2, 8), 8);

    // A filled box from device 4.5 to 6.5 covers the pixels whose centres it holds.
    ::SelectObject(dc, ::GetStockObject(NULL_PEN));
    ::SelectObject(dc, ::GetStockObject(BLACK_BRUSH));
    const POINT box[] = {{18, 0}, {26, 0}, {26, 32}, {18, 32}};
    ::Polygon(dc, box, 4);
    EXPECT_EQ(Count(dc, kBlack, 4, 0, 6, 8), 16);
    EXPECT_EQ(Count(dc, kBlack, 6, 0, 8, 8), 0);
    // Integer conversions round.
    POINT p{6, 2};
    ::LPtoDP(dc, &p, 1);
    EXPECT_EQ(p.x, 2);  // 1.5 rounds away from zero
    EXPECT_EQ(p.y, 1);  // 0.5 as well
}

TEST_F(DeviceContext, MemoryDcStartsWithAOnePixelMonochromeBitmap) {
    HDC mem = Keep(::CreateCompatibleDC(nullptr));
    BITMAP bm{};
    ASSERT_EQ(::GetObject(::GetCurrentObject(mem, OBJ_BITMAP), sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmHeight, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_EQ(::GetPixel(mem, 0, 0), kWhite);
    // A black line through the pixel, drawn from outside, leaves it black.
    ::MoveToEx(mem, -5, 0, nullptr);
    ::LineTo(mem, 5, 0);
    EXPECT_EQ(::GetPixel(mem, 0, 0), kBlack);
    EXPECT_EQ(::GetPixel(mem, 1, 0), CLR_INVALID);
    EXPECT_EQ(::GetPixel(mem, 0, -1), CLR_INVALID);
    // Compatible bitmaps follow the surface: mono here, colour for a colour DC.
    HBITMAP monoBmp = Own(::CreateCompatibleBitmap(mem, 3, 3));
    ::GetObject(monoBmp, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    HBITMAP colourBmp = Own(::CreateCompatibleBitmap(Raster(2, 2), 3, 3));
    ::GetObject(colourBmp, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 24);
    // Deleting the default bitmap does nothing; the DC still draws on it.
    EXPECT_TRUE(::DeleteObject(::GetCurrentObject(mem, OBJ_BITMAP)));
    EXPECT_EQ(::GetPixel(mem, 0, 0), kBlack);
}

TEST_F(DeviceContext, MemoryDcTakesTheResolutionOfItsModel) {
    HDC printerLike = Raster(10, 10, 300);
    HDC fromPrinter = Keep(::CreateCompatibleDC(printerLike));
    EXPECT_EQ(::GetDeviceCaps(fromPrinter, LOGPIXELSY), 300);
    HDC fromScreen = Keep(::CreateCompatibleDC(nullptr));
    EXPECT_EQ(::GetDeviceCaps(fromScreen, LOGPIXELSX), 96);
    platform::SetDisplayDpi(120, 120);
    HDC screen = Keep(::GetDC(nullptr));
    EXPECT_EQ(::GetDeviceCaps(screen, LOGPIXELSY), 120);
    HDC info = Keep(::CreateICA("DISPLAY", nullptr, nullptr, nullptr));
    EXPECT_EQ(::GetDeviceCaps(info, LOGPIXELSX), 120);
    EXPECT_EQ(::CreateDCA("WINSPOOL", nullptr, nullptr, nullptr), nullptr);
}

TEST_F(DeviceContext, SelectedObjectsLiveUntilDeselected) {
    HDC dc = Raster(6, 2);
    HPEN red = ::CreatePen(PS_SOLID, 0, kRed);
    HGDIOBJ old = ::SelectObject(dc, red);
    EXPECT_EQ(old, ::GetStockObject(BLACK_PEN));
    EXPECT_TRUE(::DeleteObject(red));   // still selected: stays usable
    EXPECT_FALSE(::DeleteObject(red));  // but only deleted once
    ::MoveToEx(dc, 0, 0, nullptr);
    ::LineTo(dc, 3, 0);
    EXPECT_EQ(::GetPixel(dc, 1, 0), kRed);
    EXPECT_EQ(::SelectObject(dc, old), red);
    EXPECT_EQ(::GetObjectType(red), 0u);  // gone now
    EXPECT_EQ(::SelectObject(dc, red), nullptr);

    // Stock objects cannot be deleted.
    EXPECT_TRUE(::DeleteObject(::GetStockObject(BLACK_BRUSH)));
    LOGBRUSH lb{};
    EXPECT_EQ(::GetObject(::GetStockObject(BLACK_BRUSH), sizeof lb, &lb), static_cast<int>(sizeof lb));
    EXPECT_EQ(lb.lbColor, kBlack);
    EXPECT_EQ(::GetStockObject(NULL_BRUSH), ::GetStockObject(HOLLOW_BRUSH));

    // A bitmap is in one DC at a time, and only memory DCs take one.
    HBITMAP bmp = Own(::CreateBitmap(2, 2, 1, 1, nullptr));
    HDC a = Keep(::CreateCompatibleDC(nullptr));
    HDC b = Keep(::CreateCompatibleDC(nullptr));
    EXPECT_NE(::SelectObject(a, bmp), nullptr);
    EXPECT_EQ(::SelectObject(b, bmp), nullptr);
    EXPECT_EQ(::SelectObject(dc, bmp), nullptr);
}

TEST_F(DeviceContext, SaveAndRestoreBringBackStateAndObjects) {
    HDC dc = Raster(4, 4);
    HPEN pen = ::CreatePen(PS_SOLID, 0, kRed);
    const int level = ::SaveDC(dc);
    EXPECT_EQ(level, 1);
    ::SelectObject(dc, pen);
    ::SetMapMode(dc, MM_ANISOTROPIC);
    ::SetViewportExtEx(dc, 3, 3, nullptr);
    ::SetTextColor(dc, kBlue);
    ::SaveDC(dc);
    ::SetBkMode(dc, TRANSPARENT);
    ASSERT_TRUE(::RestoreDC(dc, -1));
    EXPECT_EQ(::GetBkMode(dc), OPAQUE);
    EXPECT_EQ(::GetTextColor(dc), kBlue);
    ASSERT_TRUE(::RestoreDC(dc, level));
    EXPECT_EQ(::GetMapMode(dc), MM_TEXT);
    EXPECT_EQ(::GetTextColor(dc), kBlack);
    EXPECT_EQ(::GetCurrentObject(dc, OBJ_PEN), ::GetStockObject(BLACK_PEN));
    EXPECT_FALSE(::RestoreDC(dc, 1));  // nothing saved any more
    EXPECT_TRUE(::DeleteObject(pen));
    EXPECT_EQ(::GetObjectType(pen), 0u);
}

TEST_F(DeviceContext, MissingHandlesFailHarmlessly) {
    EXPECT_EQ(::SetMapMode(nullptr, MM_ANISOTROPIC), 0);
    EXPECT_FALSE(::LineTo(nullptr, 1, 1));
    EXPECT_FALSE(::Rectangle(nullptr, 0, 0, 1, 1));
    EXPECT_EQ(::SelectObject(nullptr, ::GetStockObject(BLACK_PEN)), nullptr);
    EXPECT_EQ(::GetDeviceCaps(nullptr, LOGPIXELSY), 0);
    EXPECT_FALSE(::DeleteDC(nullptr));
    EXPECT_FALSE(::DeleteObject(nullptr));
    EXPECT_EQ(::CreateCompatibleBitmap(nullptr, 2, 2), nullptr);
    HDC dc = Raster(2, 2);
    ::DeleteDC(dc);  // stale handle from here on (TearDown's DeleteDC then fails quietly)
    EXPECT_EQ(::GetBkMode(dc), 0);
    EXPECT_EQ(::GetPixel(dc, 0, 0), CLR_INVALID);

    CDC unbound;
    CPen pen(PS_SOLID, 0, kRed);
    EXPECT_EQ(unbound.GetDeviceCaps(LOGPIXELSY), 0);
    EXPECT_FALSE(unbound.LineTo(3, 3));
    EXPECT_EQ(unbound.GetPixel(0, 0), CLR_INVALID);
    EXPECT_EQ(unbound.SelectObject(&pen), nullptr);
    EXPECT_EQ(unbound.SetMapMode(MM_TEXT), 0);
    unbound.FillSolidRect(0, 0, 2, 2, kRed);
    EXPECT_EQ(unbound.GetSafeHdc(), nullptr);
}

TEST_F(DeviceContext, WrappersReturnThePreviousObjectAsAWrapper) {
    CDC dc;
    ASSERT_TRUE(dc.Attach(Raster(10, 10)));
    CPen red(PS_SOLID, 0, kRed), blue(PS_SOLID, 0, kBlue);
    CPen* stock = dc.SelectObject(&red);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->m_hObject, ::GetStockObject(BLACK_PEN));
    EXPECT_EQ(CGdiObject::FromHandle(::GetStockObject(BLACK_PEN)), stock);  // one wrapper per handle
    EXPECT_EQ(dc.SelectObject(&blue), &red);  // the owning wrapper, not a copy
    EXPECT_EQ(dc.SelectObject(stock), &blue);
    EXPECT_EQ(CDC::FromHandle(dc.m_hDC), &dc);

    // A pen whose wrapper goes while it is selected keeps drawing until deselected.
    auto* scoped = new CPen(PS_SOLID, 0, kRed);
    CPen* before = dc.SelectObject(scoped);
    delete scoped;
    dc.MoveTo(0, 0);
    dc.LineTo(3, 0);
    EXPECT_EQ(dc.GetPixel(1, 0), kRed);
    EXPECT_EQ(dc.SelectObject(before), nullptr);  // the orphan is freed on the way out
    EXPECT_EQ(dc.GetCurrentPen(), stock);

    // FillSolidRect paints right/bottom exclusive, ignores ROP2, and leaves the bk colour.
    dc.SetROP2(R2_NOT);
    dc.FillSolidRect(2, 2, 3, 4, kGreen);
    EXPECT_EQ(dc.GetBkColor(), kGreen);
    EXPECT_EQ(Count(dc.m_hDC, kGreen, 0, 0, 10, 10), 12);
    EXPECT_EQ(dc.GetPixel(4, 5), kGreen);
    EXPECT_EQ(dc.GetPixel(5, 5), kWhite);
    EXPECT_EQ(dc.GetPixel(4, 6), kWhite);
    dc.Detach();  // the fixture deletes the handle
}

TEST_F(DeviceContext, OutputAndAttributeHandlesBothReceiveSelections) {
    HDC out = Raster(4, 4);
    HDC attrib = Keep(::CreateICA("DISPLAY", nullptr, nullptr, nullptr));
    CDC dc;
    dc.m_hDC = out;
    dc.m_hAttribDC = attrib;
    CBrush brush(kRed);
    dc.SelectObject(&brush);
    EXPECT_EQ(::GetCurrentObject(out, OBJ_BRUSH), brush.m_hObject);
    EXPECT_EQ(::GetCurrentObject(attrib, OBJ_BRUSH), brush.m_hObject);
    EXPECT_EQ(dc.SetMapMode(MM_ANISOTROPIC), MM_TEXT);
    EXPECT_EQ(::GetMapMode(out), MM_ANISOTROPIC);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 96);
    dc.SelectStockObject(WHITE_BRUSH);
    dc.m_hDC = dc.m_hAttribDC = nullptr;
}

TEST_F(DeviceContext, WindowDcsDrawOnTheSurfaceTheHostGave) {
    CWnd wnd;
    ASSERT_NE(wnd.m_hWnd, nullptr);
    {
        CClientDC measuring(&wnd);
        EXPECT_EQ(measuring.GetPixel(0, 0), CLR_INVALID);
        EXPECT_EQ(measuring.GetDeviceCaps(LOGPIXELSX), 96);
    }
    ASSERT_TRUE(platform::SetWindowSurface(wnd.m_hWnd, 20, 10));
    {
        CClientDC dc(&wnd);
        EXPECT_EQ(dc.GetPixel(0, 0), kWhite);
        dc.MoveTo(0, 5);
        dc.LineTo(20, 5);
    }
    CDC* pDC = wnd.GetDC();
    ASSERT_NE(pDC, nullptr);
    EXPECT_EQ(pDC->GetPixel(7, 5), kBlack);
    EXPECT_EQ(wnd.ReleaseDC(pDC), 1);
    EXPECT_NE(platform::WindowSurface(wnd.m_hWnd), nullptr);
}

// ---- vector surfaces ----------------------------------------------------------------------

// The page count of a PDF, from pdfinfo when it is installed, else from the page objects.
int PdfPages(const std::string& path) {
    if (FILE* p = ::popen(("pdfinfo '" + path + "' 2>/dev/null").c_str(), "r")) {
        char line[256];
        int pages = -1;
        while (std::fgets(line, sizeof line, p)) std::sscanf(line, "Pages: %d", &pages);
        ::pclose(p);
        if (pages >= 0) return pages;
    }
    const std::string pdf = ReadFileBytes(path);
    int pages = 0;
    for (size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
        pages += pdf.compare(at, 12, "/Type /Pages") != 0;
    return pages;
}

TEST_F(DeviceContext, PdfPrinterWritesEveryPageAndSkipsPixelWork) {
    const std::string path = ::testing::TempDir() + "gdi-printer.pdf";
    HDC dc = platform::CreateVectorDC(path, platform::VectorFormat::Pdf, platform::kA4WidthPt,
                                      platform::kA4HeightPt, 300);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(::GetDeviceCaps(dc, LOGPIXELSY), 300);
    EXPECT_EQ(::GetDeviceCaps(dc, HORZRES), 2480);  // 210 mm at 300 dpi
    EXPECT_EQ(::GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    DOCINFOA info{};
    info.cbSize = sizeof info;
    info.lpszDocName = "test";
    ASSERT_GT(::StartDocA(dc, &info), 0);
    for (int page = 0; page < 3; ++page) {
        ASSERT_GT(::StartPage(dc), 0);
        ::Rectangle(dc, 300, 300, 2180, 3200);
        ::SetROP2(dc, R2_NOTXORPEN);  // drawn as a plain copy
        ::Ellipse(dc, 400, 400, 900, 900);
        // Pixel work is skipped without harm.
        EXPECT_EQ(::GetPixel(dc, 500, 500), CLR_INVALID);
        EXPECT_FALSE(::FloodFill(dc, 600, 600, kBlack));
        HDC sprite = Raster(10, 10);
        EXPECT_TRUE(::BitBlt(dc, 0, 0, 10, 10, sprite, 0, 0, 0x00990066));
        EXPECT_TRUE(::BitBlt(dc, 0, 0, 10, 10, sprite, 0, 0, SRCCOPY));
        ASSERT_GT(::EndPage(dc), 0);
    }
    ASSERT_GT(::EndDoc(dc), 0);
    EXPECT_EQ(::StartPage(dc), SP_ERROR);
    ::DeleteDC(dc);
    EXPECT_EQ(ReadFileBytes(path).rfind("%PDF-", 0), 0u);
    EXPECT_EQ(PdfPages(path), 3);
    std::remove(path.c_str());

    EXPECT_EQ(platform::CreateVectorDC("/nonexistent-dir/x.pdf", platform::VectorFormat::Pdf, 100, 100, 300), nullptr);
    EXPECT_EQ(platform::CreateVectorDC(path, platform::VectorFormat::Pdf, 0, 100, 300), nullptr);
}

int DarkPixels(const std::vector<std::string>& rows, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1 && y < static_cast<int>(rows.size()); ++y)
        for (int x = x0; x < x1 && x < static_cast<int>(rows[static_cast<size_t>(y)].size()); ++x)
            n += static_cast<unsigned char>(rows[static_cast<size_t>(y)][static_cast<size_t>(x)]) < 128;
    return n;
}

// Glyphs on a printed page are drawn together, but never over something of another
// colour drawn after them, nor under something drawn before them.
TEST_F(DeviceContext, PdfTextKeepsItsPlaceAmongOtherColours) {
    const std::string path = ::testing::TempDir() + "gdi-printer-text.pdf";
    HDC dc = platform::CreateVectorDC(path, platform::VectorFormat::Pdf, 240, 80, 72);
    ASSERT_NE(dc, nullptr);
    ::StartDocA(dc, nullptr);
    ::StartPage(dc);
    LOGFONTA lf{};
    lf.lfHeight = -40;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "DejaVu Sans");
    HFONT font = ::CreateFontIndirectA(&lf);
    ::SelectObject(dc, font);
    ::SetBkMode(dc, TRANSPARENT);
    HBRUSH white = ::CreateSolidBrush(kWhite);
    HBRUSH black = ::CreateSolidBrush(kBlack);
    ::TextOutA(dc, 10, 10, "M", 1);  // hidden by the white box drawn after it
    const RECT cover{0, 0, 70, 70};
    ::FillRect(dc, &cover, white);
    const RECT under{80, 0, 150, 70};
    ::FillRect(dc, &under, black);
    ::SetTextColor(dc, kWhite);
    ::TextOutA(dc, 90, 10, "M", 1);  // white on the black box drawn before it
    ::SetTextColor(dc, kBlack);
    ::TextOutA(dc, 170, 10, "M", 1);  // on the paper
    ::EndPage(dc);
    ::EndDoc(dc);
    ::DeleteDC(dc);
    ::DeleteObject(font);
    ::DeleteObject(white);
    ::DeleteObject(black);
    int width = 0;
    const std::vector<std::string> rows = RenderedRows(path, width);
    std::remove(path.c_str());
    if (rows.empty()) GTEST_SKIP() << "pdftoppm is not installed";
    EXPECT_EQ(DarkPixels(rows, 0, 0, 70, 70), 0);
    EXPECT_LT(DarkPixels(rows, 80, 0, 150, 70), 70 * 70 - 100);  // the white glyph shows
    EXPECT_GT(DarkPixels(rows, 160, 0, 240, 70), 100);
}

// A printed page draws its shapes of one colour together, in few paths. Each still
// covers what it covers alone: two squares overlapping, one drawn each way round, cover
// their overlap, and so do two overlapping L shapes filled by the alternate rule; a star
// drawn by that rule keeps its hollow centre; and what is held is drawn before anything
// of another colour.
TEST_F(DeviceContext, PdfPolygonsDrawnTogetherCoverWhatEachCovers) {
    const std::string path = ::testing::TempDir() + "gdi-printer-shapes.pdf";
    HDC dc = platform::CreateVectorDC(path, platform::VectorFormat::Pdf, 400, 80, 72);
    ASSERT_NE(dc, nullptr);
    ::StartDocA(dc, nullptr);
    ::StartPage(dc);
    HBRUSH white = ::CreateSolidBrush(kWhite);
    HPEN whitePen = ::CreatePen(PS_SOLID, 1, kWhite);
    ::SelectObject(dc, ::GetStockObject(BLACK_BRUSH));
    const POINT clockwise[] = {{10, 10}, {50, 10}, {50, 50}, {10, 50}};
    const POINT anticlockwise[] = {{30, 30}, {30, 70}, {70, 70}, {70, 30}};
    ::Polygon(dc, clockwise, 4);
    ::Polygon(dc, anticlockwise, 4);
    const POINT star[] = {{120, 5}, {140, 75}, {85, 30}, {155, 30}, {100, 75}};  // a point of five
    ::Polygon(dc, star, 5);
    const POINT upperL[] = {{330, 10}, {370, 10}, {370, 20}, {340, 20}, {340, 50}, {330, 50}};
    const POINT lowerL[] = {{335, 30}, {345, 30}, {345, 60}, {390, 60}, {390, 70}, {335, 70}};
    ::Polygon(dc, upperL, 6);
    ::Polygon(dc, lowerL, 6);
    const POINT hidden[] = {{170, 10}, {230, 15}, {230, 50}, {170, 45}};
    ::Polygon(dc, hidden, 4);
    const RECT cover{165, 5, 235, 55};
    ::FillRect(dc, &cover, white);  // after the black shape: hides it
    const RECT under{245, 5, 315, 75};
    ::FillRect(dc, &under, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    ::SelectObject(dc, white);
    ::SelectObject(dc, whitePen);
    const POINT onTop[] = {{260, 20}, {300, 20}, {300, 60}, {260, 60}};
    ::Polygon(dc, onTop, 4);  // white on the black box drawn before it
    ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
    ::SelectObject(dc, ::GetStockObject(BLACK_BRUSH));
    ::EndPage(dc);
    ::EndDoc(dc);
    ::DeleteDC(dc);
    ::DeleteObject(white);
    ::DeleteObject(whitePen);
    int width = 0;
    const std::vector<std::string> rows = RenderedRows(path, width);
    std::remove(path.c_str());
    if (rows.empty()) GTEST_SKIP() << "pdftoppm is not installed";
    EXPECT_EQ(DarkPixels(rows, 32, 32, 48, 48), 16 * 16);  // the overlap
    EXPECT_EQ(DarkPixels(rows, 12, 12, 28, 28), 16 * 16);
    EXPECT_EQ(DarkPixels(rows, 52, 52, 68, 68), 16 * 16);
    EXPECT_EQ(DarkPixels(rows, 336, 32, 339, 48), 3 * 16);  // the L shapes' overlap
    EXPECT_EQ(DarkPixels(rows, 115, 38, 125, 46), 0);          // the star's centre
    EXPECT_GT(DarkPixels(rows, 115, 10, 125, 25), 60);  // its top point
    EXPECT_EQ(DarkPixels(rows, 165, 5, 235, 55), 0);
    EXPECT_EQ(DarkPixels(rows, 263, 23, 297, 57), 0);
    EXPECT_EQ(DarkPixels(rows, 248, 8, 258, 72), 10 * 64);
}

// On a page finer than a point, pens keep their width and dash lengths in device
// pixels: a geometric dashed pen 8 pixels wide at 300 dpi prints 8 pixels thick, in
// dashes of 144 pixels with gaps of 48.
TEST_F(DeviceContext, PdfPenWidthAndDashesFollowTheResolution) {
    const std::string path = ::testing::TempDir() + "gdi-printer-pen.pdf";
    HDC dc = platform::CreateVectorDC(path, platform::VectorFormat::Pdf, 240, 72, 300);  // 1000 x 300 px
    ASSERT_NE(dc, nullptr);
    ::StartDocA(dc, nullptr);
    ::StartPage(dc);
    const LOGBRUSH ink{BS_SOLID, kBlack, 0};
    HPEN dashed = ::ExtCreatePen(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, 8, &ink, 0, nullptr);
    HGDIOBJ old = ::SelectObject(dc, dashed);
    ::MoveToEx(dc, 0, 100, nullptr);
    ::LineTo(dc, 1000, 100);
    ::SelectObject(dc, old);
    ::EndPage(dc);
    ::EndDoc(dc);
    ::DeleteDC(dc);
    ::DeleteObject(dashed);
    int width = 0;
    const std::vector<std::string> rows = RenderedRows(path, width, 300);
    std::remove(path.c_str());
    if (rows.empty()) GTEST_SKIP() << "pdftoppm is not installed";
    ASSERT_EQ(width, 1000);
    EXPECT_EQ(DarkPixels(rows, 50, 90, 51, 110), 8);  // thickness
    // Dashes along the middle of the line: 0-144, 192-336, ..., 960-1000.
    const std::string& row = rows[100];
    std::vector<std::pair<int, int>> dashes;
    for (int x = 0; x < width; ++x) {
        const bool dark = static_cast<unsigned char>(row[static_cast<size_t>(x)]) < 128;
        if (dark && (dashes.empty() || dashes.back().second != x)) dashes.push_back({x, x + 1});
        else if (dark) dashes.back().second = x + 1;
    }
    ASSERT_EQ(dashes.size(), 6u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(dashes[i].first, static_cast<int>(i) * 192) << i;
        EXPECT_EQ(dashes[i].second, static_cast<int>(i) * 192 + 144) << i;
    }
}

TEST_F(DeviceContext, SvgPrinterWritesOneFilePerPage) {
    const std::string path = ::testing::TempDir() + "gdi-printer.svg";
    const std::string second = ::testing::TempDir() + "gdi-printer-2.svg";
    HDC dc = platform::CreateVectorDC(path, platform::VectorFormat::Svg, 200, 100, 72);
    ASSERT_NE(dc, nullptr);
    ::StartDocA(dc, nullptr);
    ::Rectangle(dc, 10, 10, 50, 50);
    ::EndPage(dc);
    ::Ellipse(dc, 10, 10, 50, 50);
    ::EndPage(dc);
    ::DeleteDC(dc);  // ends the document; no third page was drawn
    EXPECT_NE(ReadFileBytes(path).find("<svg"), std::string::npos);
    EXPECT_NE(ReadFileBytes(second).find("<svg"), std::string::npos);
    EXPECT_EQ(std::fopen((::testing::TempDir() + "gdi-printer-3.svg").c_str(), "rb"), nullptr);
    std::remove(path.c_str());
    std::remove(second.c_str());
}

}  // namespace
