// One-pixel outlines of curved figures: as thick on their right and bottom sides as
// on their left and top, and arcs running counter-clockwise between their rays.
#include <gtest/gtest.h>

#include <cstdlib>

#include "GdiTestSupport.h"

namespace {

using namespace gditest;

class CurveOutline : public RasterTest {
protected:
    // A white raster with the default black one-pixel pen and no brush.
    HDC Surface(int w, int h) {
        HDC dc = Raster(w, h);
        ::PatBlt(dc, 0, 0, w, h, WHITENESS);
        ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
        return dc;
    }
    // Device pixels, whatever the mapping.
    static bool Ink(HDC dc, int x, int y) { return platform::ReadPixel(dc, x, y) == kBlack; }
};

TEST_F(CurveOutline, ClosedCurvesAreMirrorSymmetricInTheirBox) {
    // The outline runs through [left, right - 1] x [top, bottom - 1]: for the box 4..37
    // that is 4..36, centred on 20.
    struct Case {
        const char* name;
        bool (*draw)(HDC);
    } const cases[] = {
        {"ellipse", [](HDC dc) { return ::Ellipse(dc, 4, 4, 37, 37) != FALSE; }},
        {"rounded rectangle", [](HDC dc) { return ::RoundRect(dc, 4, 4, 37, 37, 16, 16) != FALSE; }},
        {"arc, whole", [](HDC dc) { return ::Arc(dc, 4, 4, 37, 37, 36, 20, 36, 20) != FALSE; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HDC dc = Surface(41, 41);
        ASSERT_TRUE(c.draw(dc));
        // Each row's and each column's outermost ink lies symmetric about the centre
        // (a pixel of play where the curve passes a pixel corner).
        int rows = 0;
        for (int i = 0; i < 41; ++i) {
            int lo = -1, hi = -1, top = -1, bottom = -1;
            for (int j = 0; j < 41; ++j) {
                if (Ink(dc, j, i)) (lo < 0 ? lo : hi) = j, hi = j;
                if (Ink(dc, i, j)) (top < 0 ? top : bottom) = j, bottom = j;
            }
            if (lo < 0) continue;
            ++rows;
            EXPECT_LE(std::abs(lo + hi - 40), 1) << "row " << i;
            EXPECT_LE(std::abs(top + bottom - 40), 1) << "column " << i;
        }
        EXPECT_EQ(rows, 33);
        // The sides lie on the box's outline columns and rows.
        EXPECT_TRUE(Ink(dc, 4, 20));
        EXPECT_TRUE(Ink(dc, 36, 20));
        EXPECT_TRUE(Ink(dc, 20, 4));
        EXPECT_TRUE(Ink(dc, 20, 36));
        EXPECT_FALSE(Ink(dc, 35, 20));
        EXPECT_FALSE(Ink(dc, 20, 35));
    }
}

TEST_F(CurveOutline, ArcsRunCounterClockwiseFromStartToEnd) {
    // From the top ray to the left ray: the top-left quarter only; swapped, the other
    // three.
    HDC dc = Surface(41, 41);
    ASSERT_TRUE(::Arc(dc, 4, 4, 37, 37, 20, 0, 0, 20));
    EXPECT_GT(Count(dc, kBlack, 0, 0, 21, 21), 10);
    EXPECT_EQ(Count(dc, kBlack, 22, 0, 41, 41), 0);
    EXPECT_EQ(Count(dc, kBlack, 0, 22, 41, 41), 0);

    HDC other = Surface(41, 41);
    ASSERT_TRUE(::Arc(other, 4, 4, 37, 37, 0, 20, 20, 0));
    EXPECT_EQ(Count(other, kBlack, 5, 5, 19, 19), 0);
    EXPECT_GT(Count(other, kBlack, 22, 0, 41, 41), 20);
    EXPECT_GT(Count(other, kBlack, 0, 22, 41, 41), 20);

    // A box without width or height draws nothing and fails.
    HDC flat = Surface(41, 41);
    EXPECT_FALSE(::Arc(flat, 4, 20, 37, 20, 0, 20, 40, 20));
    EXPECT_FALSE(::Arc(flat, 20, 4, 20, 37, 20, 0, 20, 40));
    EXPECT_EQ(Count(flat, kBlack, 0, 0, 41, 41), 0);
}

TEST_F(CurveOutline, ArcsOnAQuarterPixelGridKeepTheirSubPixelRows) {
    // Four arcs a quarter pixel apart make a stroke two pixels high at the top, as
    // curves drawn on a finer logical grid do.
    HDC dc = Surface(60, 40);
    ::SetMapMode(dc, MM_ANISOTROPIC);
    ::SetWindowExtEx(dc, 4, 4, nullptr);
    ::SetViewportExtEx(dc, 1, 1, nullptr);
    for (int i = 1; i <= 4; ++i) ::Arc(dc, 40, 80 - i, 200, 160 + i, 120, 80 - i, 40, 120);
    int top = 40, bottom = -1;
    for (int y = 0; y < 40; ++y)
        if (Ink(dc, 24, y)) top = std::min(top, y), bottom = std::max(bottom, y);
    EXPECT_EQ(top, 19);
    EXPECT_EQ(bottom, 20);
}

}  // namespace
