#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Font.h"
#include "GdiTestSupport.h"

namespace {

using namespace gditest;

class Drawing : public RasterTest {};

TEST_F(Drawing, OnePixelLinesLeaveOutTheirLastPixel) {
    struct Case { int x0, y0, x1, y1; std::vector<POINT> set; POINT notSet; };
    const Case cases[] = {
        {0, 0, 10, 0, {{0, 0}, {5, 0}, {9, 0}}, {10, 0}},
        {10, 5, 0, 5, {{10, 5}, {1, 5}}, {0, 5}},
        {3, 0, 3, 10, {{3, 0}, {3, 9}}, {3, 10}},
        {0, 0, 6, 6, {{0, 0}, {3, 3}, {5, 5}}, {6, 6}},
    };
    for (const Case& c : cases) {
        HDC dc = Raster(16, 16);
        ::MoveToEx(dc, c.x0, c.y0, nullptr);
        ASSERT_TRUE(::LineTo(dc, c.x1, c.y1));
        for (POINT p : c.set) EXPECT_EQ(::GetPixel(dc, p.x, p.y), kBlack) << p.x << "," << p.y;
        EXPECT_EQ(::GetPixel(dc, c.notSet.x, c.notSet.y), kWhite) << c.x1 << "," << c.y1;
        POINT cp{};
        ::GetCurrentPositionEx(dc, &cp);
        EXPECT_EQ(cp.x, c.x1);
        EXPECT_EQ(cp.y, c.y1);
    }
    // Horizontal line: exactly ten pixels.
    HDC dc = Raster(16, 3);
    ::MoveToEx(dc, 0, 1, nullptr);
    ::LineTo(dc, 10, 1);
    EXPECT_EQ(Count(dc, kBlack, 0, 0, 16, 3), 10);
}

TEST_F(Drawing, RectangleOutlinesItsBoxRightAndBottomExclusive) {
    HDC dc = Raster(14, 14);
    HBRUSH red = Own(::CreateSolidBrush(kRed));
    ::SelectObject(dc, red);
    ASSERT_TRUE(::Rectangle(dc, 0, 0, 10, 10));
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(::GetPixel(dc, i, 0), kBlack) << i;
        EXPECT_EQ(::GetPixel(dc, i, 9), kBlack) << i;
        EXPECT_EQ(::GetPixel(dc, 0, i), kBlack) << i;
        EXPECT_EQ(::GetPixel(dc, 9, i), kBlack) << i;
        EXPECT_EQ(::GetPixel(dc, 10, i), kWhite) << i;
        EXPECT_EQ(::GetPixel(dc, i, 10), kWhite) << i;
    }
    // The interior 8 x 8 is the brush, and nothing else is.
    EXPECT_EQ(Count(dc, kRed, 0, 0, 14, 14), 64);
    EXPECT_EQ(Count(dc, kBlack, 0, 0, 14, 14), 36);

    // Without a pen the filled area is the same interior plus the top/left outline.
    HDC bare = Raster(14, 14);
    ::SelectObject(bare, ::GetStockObject(NULL_PEN));
    ::SelectObject(bare, red);
    ::Rectangle(bare, 0, 0, 10, 10);
    EXPECT_EQ(Count(bare, kRed, 0, 0, 14, 14), 81) << Picture(bare, 0, 0, 14, 14);
}

TEST_F(Drawing, EllipseStaysInsideItsBox) {
    HDC dc = Raster(30, 30);
    ::SelectObject(dc, ::GetStockObject(BLACK_BRUSH));
    ASSERT_TRUE(::Ellipse(dc, 5, 5, 25, 15));
    // Pixels only in [5, 24] x [5, 14], touching all four sides.
    EXPECT_EQ(Count(dc, kBlack, 0, 0, 30, 5) + Count(dc, kBlack, 0, 15, 30, 30), 0);
    EXPECT_EQ(Count(dc, kBlack, 0, 0, 5, 30) + Count(dc, kBlack, 25, 0, 30, 30), 0);
    EXPECT_GT(Count(dc, kBlack, 5, 5, 25, 6), 0);
    EXPECT_GT(Count(dc, kBlack, 5, 14, 25, 15), 0);
    EXPECT_GT(Count(dc, kBlack, 5, 5, 6, 15), 0);
    EXPECT_GT(Count(dc, kBlack, 24, 5, 25, 15), 0);
    EXPECT_EQ(::GetPixel(dc, 15, 10), kBlack);  // filled centre
}

TEST_F(Drawing, NotXorPenDrawnTwiceRestoresEveryPixel) {
    HDC dc = Raster(60, 40);
    // A background with several colours, so an inverting ROP has something to invert.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) ::SetPixelV(dc, x, y, RGB(x * 4, y * 6, (x + y) * 2));
    const std::vector<COLORREF> before = Pixels(dc);

    HPEN dotted = Own(::CreatePen(PS_DOT, 0, kBlue));
    HPEN wide = Own(::CreatePen(PS_SOLID, 5, kRed));
    HBRUSH brush = Own(::CreateSolidBrush(kGreen));
    const POINT band[] = {{5, 5}, {50, 8}, {45, 30}, {8, 25}};
    const POINT curve[] = {{2, 35}, {20, 0}, {40, 40}, {58, 5}};
    auto figures = [&] {
        ::SetROP2(dc, R2_NOTXORPEN);
        ::SelectObject(dc, dotted);
        ::SelectObject(dc, brush);
        ::SetBkMode(dc, OPAQUE);
        ::Polygon(dc, band, 4);  // fill and outline overlap at the border
        ::Ellipse(dc, 20, 10, 50, 35);
        ::SelectObject(dc, wide);
        ::MoveToEx(dc, 0, 20, nullptr);
        ::LineTo(dc, 59, 22);
        ::PolyBezier(dc, curve, 4);
        ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
        ::SelectObject(dc, ::GetStockObject(WHITE_BRUSH));
    };
    figures();
    EXPECT_NE(Pixels(dc), before);
    figures();
    EXPECT_EQ(Pixels(dc), before);
}

TEST_F(Drawing, Rop2CodesCombinePenAndDestination) {
    // One pixel per code, pen 0x0F33CC over destination 0x3355AA... in COLORREF terms.
    const COLORREF pen = RGB(0xCC, 0x33, 0x0F), dest = RGB(0xAA, 0x55, 0x33);
    struct Case { int rop; COLORREF expected; };
    const Case cases[] = {
        {R2_BLACK, 0}, {R2_WHITE, 0xFFFFFF}, {R2_COPYPEN, pen}, {R2_NOTCOPYPEN, ~pen & 0xFFFFFF},
        {R2_NOP, dest}, {R2_NOT, ~dest & 0xFFFFFF}, {R2_XORPEN, pen ^ dest},
        {R2_NOTXORPEN, ~(pen ^ dest) & 0xFFFFFF}, {R2_MASKPEN, pen & dest}, {R2_MERGEPEN, pen | dest},
        {R2_MASKPENNOT, pen & ~dest & 0xFFFFFF}, {R2_MERGENOTPEN, (~pen | dest) & 0xFFFFFF},
    };
    HPEN p = Own(::CreatePen(PS_SOLID, 0, pen));
    for (const Case& c : cases) {
        HDC dc = Raster(4, 1);
        ::SetPixelV(dc, 0, 0, dest);
        ::SelectObject(dc, p);
        ::SetROP2(dc, c.rop);
        ::MoveToEx(dc, 0, 0, nullptr);
        ::LineTo(dc, 1, 0);
        EXPECT_EQ(::GetPixel(dc, 0, 0), c.expected) << "R2 code " << c.rop;
    }
}

TEST_F(Drawing, WidePensScaleWithTheMappingAndWidthZeroStaysOnePixel) {
    HDC dc = Raster(80, 60);
    ::SetMapMode(dc, MM_ANISOTROPIC);
    ::SetWindowExtEx(dc, 1, 1, nullptr);
    ::SetViewportExtEx(dc, 4, 4, nullptr);
    HPEN wide = Own(::CreatePen(PS_SOLID, 2, kBlack));
    ::SelectObject(dc, wide);
    ::MoveToEx(dc, 2, 5, nullptr);  // device (8, 20) .. (64, 20)
    ::LineTo(dc, 16, 5);
    // Eight device pixels thick, centred on device row 20.
    EXPECT_EQ(Count(dc, kBlack, 30, 0, 31, 60), 8);
    EXPECT_EQ(platform::ReadPixel(dc, 30, 16), kBlack);
    EXPECT_EQ(platform::ReadPixel(dc, 30, 23), kBlack);
    // Round caps reach past the end point by half the width.
    EXPECT_EQ(platform::ReadPixel(dc, 66, 20), kBlack);
    EXPECT_EQ(platform::ReadPixel(dc, 70, 20), kWhite);
    EXPECT_EQ(::GetPixel(dc, 10, 5), kBlack);  // GetPixel takes logical coordinates

    HDC thin = Raster(80, 60);
    ::SetMapMode(thin, MM_ANISOTROPIC);
    ::SetViewportExtEx(thin, 4, 4, nullptr);
    HPEN cosmetic = Own(::CreatePen(PS_SOLID, 0, kBlack));
    ::SelectObject(thin, cosmetic);
    ::MoveToEx(thin, 2, 5, nullptr);
    ::LineTo(thin, 16, 5);
    EXPECT_EQ(Count(thin, kBlack, 30, 0, 31, 60), 1);
}

TEST_F(Drawing, DottedPenLeavesGapsThatOpaqueModeFills) {
    HPEN dot = Own(::CreatePen(PS_DOT, 0, kBlack));
    for (int mode : {TRANSPARENT, OPAQUE}) {
        HDC dc = Raster(40, 3);
        ::SelectObject(dc, dot);
        ::SetBkMode(dc, mode);
        ::SetBkColor(dc, kRed);
        ::MoveToEx(dc, 0, 1, nullptr);
        ::LineTo(dc, 40, 1);
        const int ink = Count(dc, kBlack, 0, 1, 40, 2);
        EXPECT_GT(ink, 10);
        EXPECT_LT(ink, 30);
        EXPECT_EQ(Count(dc, kRed, 0, 1, 40, 2), mode == OPAQUE ? 40 - ink : 0);
    }
}

TEST_F(Drawing, GeometricPenWithRoundZeroDashesDrawsDots) {
    HDC dc = Raster(100, 20);
    const LOGBRUSH lb{BS_SOLID, kBlack, 0};
    const DWORD style[] = {0, 20};  // "on" of length zero: a round dot every 20 units
    HPEN pen = Own(::ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_ROUND | PS_JOIN_ROUND, 6, &lb, 2, style));
    ASSERT_NE(pen, nullptr);
    ::SelectObject(dc, pen);
    ::MoveToEx(dc, 10, 10, nullptr);
    ::LineTo(dc, 90, 10);
    // Dots at x = 10, 30, 50, 70 (and the end at 90), white between them.
    for (int x : {10, 30, 50, 70}) EXPECT_EQ(::GetPixel(dc, x, 10), kBlack) << x;
    for (int x : {20, 40, 60, 80}) EXPECT_EQ(::GetPixel(dc, x, 10), kWhite) << x;
    EXPECT_EQ(::GetPixel(dc, 30, 12), kBlack);  // round: the dot has height

    // Refused: a user style without entries, a cosmetic pen wider than one pixel.
    EXPECT_EQ(::ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE, 6, &lb, 0, nullptr), nullptr);
    EXPECT_EQ(::ExtCreatePen(PS_COSMETIC | PS_SOLID, 3, &lb, 0, nullptr), nullptr);
}

TEST_F(Drawing, ArcTurnsCounterClockwiseOnScreen) {
    // Circle of radius 20 around (20, 20); start on the ray to the right (0 degrees),
    // end on the ray upwards (90 degrees).
    HDC dc = Raster(41, 41);
    ASSERT_TRUE(::Arc(dc, 0, 0, 41, 41, 40, 20, 20, 0));
    const int upperRight = Count(dc, kBlack, 22, 0, 41, 19);
    EXPECT_GT(upperRight, 20);
    EXPECT_EQ(Count(dc, kBlack, 0, 0, 41, 41) - Count(dc, kBlack, 19, 0, 41, 22), 0) << Picture(dc, 0, 0, 41, 41);

    // Swapping start and end gives the other three quarters.
    HDC rest = Raster(41, 41);
    ::Arc(rest, 0, 0, 41, 41, 20, 0, 40, 20);
    EXPECT_EQ(Count(rest, kBlack, 22, 0, 41, 19), 0);
    EXPECT_GT(Count(rest, kBlack, 0, 22, 19, 41), 20);

    // Equal rays: the whole ellipse.
    HDC whole = Raster(41, 41);
    ::Arc(whole, 0, 0, 41, 41, 40, 20, 40, 20);
    for (auto [x0, y0, x1, y1] : {std::array{0, 0, 19, 19}, {22, 0, 41, 19}, {0, 22, 19, 41}, {22, 22, 41, 41}})
        EXPECT_GT(Count(whole, kBlack, x0, y0, x1, y1), 15);

    // A box without width or height is refused.
    EXPECT_FALSE(::Arc(whole, 5, 5, 5, 30, 0, 0, 1, 1));
    EXPECT_FALSE(::Arc(whole, 5, 5, 30, 5, 0, 0, 1, 1));
}

TEST_F(Drawing, FloodFillStopsAtTheBorderColour) {
    HDC dc = Raster(30, 30);
    ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(dc, 5, 5, 20, 20);  // black outline [5, 19]
    HBRUSH red = Own(::CreateSolidBrush(kRed));
    ::SelectObject(dc, red);
    ASSERT_TRUE(::FloodFill(dc, 10, 10, kBlack));
    EXPECT_EQ(Count(dc, kRed, 0, 0, 30, 30), 13 * 13);
    EXPECT_EQ(Count(dc, kRed, 6, 6, 19, 19), 13 * 13);
    EXPECT_EQ(::GetPixel(dc, 5, 10), kBlack);
    EXPECT_EQ(::GetPixel(dc, 25, 25), kWhite);
    // Seeding on the border or outside the surface does nothing.
    EXPECT_FALSE(::FloodFill(dc, 5, 5, kBlack));
    EXPECT_FALSE(::FloodFill(dc, 30, 10, kBlack));
    // The surface variant fills the area of one colour.
    ::SelectObject(dc, ::GetStockObject(BLACK_BRUSH));
    ASSERT_TRUE(::ExtFloodFill(dc, 0, 0, kWhite, FLOODFILLSURFACE));
    EXPECT_EQ(Count(dc, kWhite, 0, 0, 30, 30), 0);
    EXPECT_EQ(Count(dc, kRed, 0, 0, 30, 30), 13 * 13);
}

TEST_F(Drawing, FillPathFillsAClosedBezierAndStrokesNothing) {
    HDC dc = Raster(60, 60);
    HPEN blue = Own(::CreatePen(PS_SOLID, 3, kBlue));
    HBRUSH red = Own(::CreateSolidBrush(kRed));
    ::SelectObject(dc, blue);
    ::SelectObject(dc, red);
    const POINT drop[] = {{30, 5}, {60, 40}, {50, 55}, {30, 55}, {10, 55}, {0, 40}, {30, 5}};
    ASSERT_TRUE(::BeginPath(dc));
    ::PolyBezier(dc, drop, 7);
    EXPECT_EQ(Count(dc, kRed, 0, 0, 60, 60), 0);  // recorded only
    ASSERT_TRUE(::EndPath(dc));
    ASSERT_TRUE(::FillPath(dc));
    EXPECT_EQ(::GetPixel(dc, 30, 40), kRed);
    EXPECT_EQ(::GetPixel(dc, 3, 3), kWhite);
    EXPECT_EQ(Count(dc, kBlue, 0, 0, 60, 60), 0);
    EXPECT_FALSE(::FillPath(dc));  // the path was used up

    // An open figure is closed by the fill; lines and moves go into the path.
    HDC open = Raster(40, 40);
    ::SelectObject(open, red);
    ::BeginPath(open);
    ::MoveToEx(open, 5, 5, nullptr);
    ::LineTo(open, 35, 5);
    ::LineTo(open, 35, 35);
    ::EndPath(open);
    ::FillPath(open);
    EXPECT_EQ(::GetPixel(open, 30, 10), kRed);   // inside the triangle
    EXPECT_EQ(::GetPixel(open, 10, 30), kWhite);  // beyond the diagonal
    EXPECT_EQ(Count(open, kBlack, 0, 0, 40, 40), 0);
}

TEST_F(Drawing, StrokePathAndPolyDrawFollowTheirFigures) {
    HDC dc = Raster(40, 40);
    const POINT pts[] = {{5, 5}, {30, 5}, {30, 30}, {5, 30}};
    const BYTE types[] = {PT_MOVETO, PT_LINETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE};
    ASSERT_TRUE(::PolyDraw(dc, pts, types, 4));
    EXPECT_EQ(::GetPixel(dc, 5, 20), kBlack);  // the closing side
    EXPECT_EQ(Count(dc, kBlack, 0, 0, 40, 40), 100);
    const BYTE broken[] = {PT_MOVETO, PT_BEZIERTO, PT_BEZIERTO, PT_LINETO};
    EXPECT_FALSE(::PolyDraw(dc, pts, broken, 4));

    HDC path = Raster(40, 40);
    ::BeginPath(path);
    ::Rectangle(path, 5, 5, 31, 31);
    ::EndPath(path);
    ASSERT_TRUE(::StrokePath(path));
    EXPECT_EQ(Pixels(path), Pixels(dc));
}

TEST_F(Drawing, MonochromeSurfacesHoldOnlyBlackAndWhite) {
    HDC mem = Keep(::CreateCompatibleDC(nullptr));
    HBITMAP bmp = Own(::CreateCompatibleBitmap(mem, 8, 1));
    ::SelectObject(mem, bmp);
    ::PatBlt(mem, 0, 0, 8, 1, WHITENESS);
    HPEN yellow = Own(::CreatePen(PS_SOLID, 0, RGB(255, 255, 0)));
    HPEN red = Own(::CreatePen(PS_SOLID, 0, kRed));
    ::SelectObject(mem, red);
    ::MoveToEx(mem, 0, 0, nullptr);
    ::LineTo(mem, 4, 0);
    ::SelectObject(mem, yellow);
    ::LineTo(mem, 8, 0);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(::GetPixel(mem, x, 0), x < 4 ? kBlack : kWhite) << x;
}

TEST_F(Drawing, WideOutlinesFarFromAOnePixelBitmapLeaveItWhite) {
    // The hit test of lines and shapes draws into a 1x1 bitmap at the test point: an
    // outline that passes far away must not blacken it, one through it must.
    HDC mem = Keep(::CreateCompatibleDC(nullptr));
    ::SelectObject(mem, ::GetStockObject(NULL_BRUSH));
    for (int width : {1, 2, 5, 12}) {
        HPEN pen = Own(::CreatePen(PS_SOLID, width, kBlack));
        ::SelectObject(mem, pen);
        ::SetPixel(mem, 0, 0, kWhite);
        ::Rectangle(mem, -100, -30, 100, 30);
        ::Ellipse(mem, -100, -30, 100, 30);
        EXPECT_EQ(::GetPixel(mem, 0, 0), kWhite) << width;
        ::Rectangle(mem, -100, 0, 100, 30);
        EXPECT_EQ(::GetPixel(mem, 0, 0), kBlack) << width;
        ::SelectObject(mem, ::GetStockObject(BLACK_PEN));
    }
}

TEST_F(Drawing, ThinGeometricPensStillDrawAnUnbrokenLine) {
    // A geometric pen thinner than a device pixel (width 0, or a thin pen on the
    // quarter-pixel grid) draws a line one pixel wide, never a broken one or none.
    for (DWORD width : {0u, 1u, 2u, 3u}) {
        HDC dc = Raster(120, 120);
        ::PatBlt(dc, 0, 0, 120, 120, WHITENESS);
        ::SetMapMode(dc, MM_ANISOTROPIC);
        ::SetWindowExtEx(dc, 4, 4, nullptr);
        ::SetViewportExtEx(dc, 1, 1, nullptr);
        LOGBRUSH lb{BS_SOLID, kBlack, 0};
        HPEN pen = Own(::ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND, width, &lb, 0, nullptr));
        ::SelectObject(dc, pen);
        ::MoveToEx(dc, 40, 40, nullptr);
        ::LineTo(dc, 440, 240);  // device (10, 10) to (110, 60)
        for (int x = 11; x < 109; ++x) EXPECT_GT(Count(dc, kBlack, x, 0, x + 1, 120), 0) << width << " at x " << x;
        ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
    }
}

TEST_F(Drawing, DashedWidePensReachAOnePixelBitmapAsALargeSurface) {
    // The hit test draws into a 1x1 bitmap placed at the point: each of its answers
    // must be the pixel the same drawing gives on a large surface.
    LOGBRUSH lb{BS_SOLID, kBlack, 0};
    const DWORD dashes[] = {26, 16};
    HPEN pen = Own(::ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_ROUND, 8, &lb, 2, dashes));
    const POINT poly[] = {{10, 10}, {120, 90}, {20, 110}};
    HDC big = Raster(140, 140);
    ::PatBlt(big, 0, 0, 140, 140, WHITENESS);
    ::SelectObject(big, pen);
    ::SelectObject(big, ::GetStockObject(NULL_BRUSH));
    ::Polygon(big, poly, 3);
    ::SelectObject(big, ::GetStockObject(BLACK_PEN));
    HDC mem = Keep(::CreateCompatibleDC(nullptr));
    ::SelectObject(mem, ::GetStockObject(NULL_BRUSH));
    int differ = 0;
    for (int y = 40; y < 65; ++y) {
        for (int x = 50; x < 75; ++x) {
            ::SetPixel(mem, 0, 0, kWhite);
            ::SetViewportOrgEx(mem, -x, -y, nullptr);
            ::SelectObject(mem, pen);
            ::Polygon(mem, poly, 3);
            ::SelectObject(mem, ::GetStockObject(BLACK_PEN));
            ::SetViewportOrgEx(mem, 0, 0, nullptr);
            differ += (::GetPixel(mem, 0, 0) == kBlack) != (::GetPixel(big, x, y) == kBlack);
        }
    }
    EXPECT_EQ(differ, 0);
}

TEST_F(Drawing, AWidePenDrawsWholeAfterADashedOne) {
    // Figures are measured on a context shared by the calls: the dashes of one pen must
    // not cut the next pen's line short.
    LOGBRUSH lb{BS_SOLID, kBlack, 0};
    const DWORD dashes[] = {2, 300};
    HPEN dashed = Own(::ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 6, &lb, 2, dashes));
    HPEN solid = Own(::ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 6, &lb, 0, nullptr));
    HDC dc = Raster(160, 100);
    ::PatBlt(dc, 0, 0, 160, 100, WHITENESS);
    ::SelectObject(dc, dashed);
    ::MoveToEx(dc, 10, 20, nullptr);
    ::LineTo(dc, 150, 20);
    EXPECT_EQ(Count(dc, kBlack, 100, 0, 160, 40), 0);
    ::SelectObject(dc, solid);
    ::MoveToEx(dc, 10, 60, nullptr);
    ::LineTo(dc, 150, 60);
    ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
    for (int x = 11; x < 149; ++x) EXPECT_GT(Count(dc, kBlack, x, 50, x + 1, 70), 0) << "at x " << x;
}

TEST_F(Drawing, AbsurdMappingsMeasureTextWithoutOverflow) {
    HDC dc = Raster(50, 50);
    ::SetMapMode(dc, MM_ANISOTROPIC);
    ::SetWindowExtEx(dc, 1, 1, nullptr);
    ::SetViewportExtEx(dc, 2000000000, 2000000000, nullptr);
    LOGFONTA lf{};
    lf.lfHeight = -100;
    HFONT font = Own(::CreateFontIndirectA(&lf));
    ::SelectObject(dc, font);
    TEXTMETRICA tm{};
    ::GetTextMetricsA(dc, &tm);
    EXPECT_GE(tm.tmHeight, 0);
    ::TextOutA(dc, 0, 0, "A", 1);  // draws or refuses; the sanitizer watches for overflow
    ::SelectObject(dc, ::GetStockObject(SYSTEM_FONT));
}

TEST_F(Drawing, OnePixelLinesAreTheSameOnAnySurface) {
    // An off-screen bitmap over part of the screen must get the screen's pixels, and
    // the dots of a dotted pen, whatever it cuts off of a long line.
    for (UINT style : {PS_SOLID, PS_DOT}) {
        HPEN pen = Own(::CreatePen(static_cast<int>(style), 0, kBlack));
        HDC big = Raster(200, 60);
        ::PatBlt(big, 0, 0, 200, 60, WHITENESS);
        ::SetBkMode(big, TRANSPARENT);
        ::SelectObject(big, pen);
        ::MoveToEx(big, -500, 0, nullptr);
        ::LineTo(big, 700, 61);
        ::SelectObject(big, ::GetStockObject(BLACK_PEN));
        for (int left : {0, 95, 103, 180}) {
            HDC small = Raster(20, 20);
            ::PatBlt(small, 0, 0, 20, 20, WHITENESS);
            ::SetBkMode(small, TRANSPARENT);
            ::SetViewportOrgEx(small, -left, -20, nullptr);
            ::SelectObject(small, pen);
            ::MoveToEx(small, -500, 0, nullptr);
            ::LineTo(small, 700, 61);
            ::SelectObject(small, ::GetStockObject(BLACK_PEN));
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x)
                    EXPECT_EQ(::GetPixel(small, left + x, 20 + y) == kBlack, ::GetPixel(big, left + x, 20 + y) == kBlack)
                        << style << " at " << left + x << "," << 20 + y;
        }
    }
}

TEST_F(Drawing, OddUserStylesRepeatWithOnAndOffSwapped) {
    HDC dc = Raster(40, 3);
    ::PatBlt(dc, 0, 0, 40, 3, WHITENESS);
    ::SetBkMode(dc, TRANSPARENT);
    LOGBRUSH lb{BS_SOLID, kBlack, 0};
    const DWORD style[] = {6, 0, 6};
    HPEN pen = Own(::ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &lb, 3, style));
    ::SelectObject(dc, pen);
    ::MoveToEx(dc, 0, 1, nullptr);
    ::LineTo(dc, 36, 1);
    ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
    // 6 on, 0 off, 6 on, then swapped: 6 off, 0 on, 6 off.
    EXPECT_EQ(Picture(dc, 0, 1, 36, 2), "############............############\n");
}

}  // namespace
