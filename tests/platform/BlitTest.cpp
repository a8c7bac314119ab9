#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>
#include <vector>

#include "GdiTestSupport.h"

namespace {

using namespace gditest;

constexpr DWORD kInvertWhereBlack = 0x00990066;  // NOT(source XOR destination)
constexpr DWORD kGlyphThroughBrush = 0x00A90189;  // NOT(destination XOR (pattern OR source))

class Blit : public RasterTest {
protected:
    // A colour memory DC of w x h compatible with `model`, with its bitmap owned.
    HDC ColourMemory(HDC model, int w, int h) {
        HDC mem = Keep(::CreateCompatibleDC(model));
        ::SelectObject(mem, Own(::CreateCompatibleBitmap(model, w, h)));
        return mem;
    }
    static void Paint(HDC dc, int w, int h, COLORREF (*colour)(int, int)) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ::SetPixelV(dc, x, y, colour(x, y));
    }
};

TEST_F(Blit, Rop3TruthTablesOnSinglePixels) {
    const COLORREF D = RGB(0x12, 0x34, 0x56), S = RGB(0xF0, 0x0F, 0x33), P = RGB(0x81, 0x42, 0x24);
    struct Case { DWORD rop; COLORREF expected; };
    const Case cases[] = {
        {SRCCOPY, S},
        {kInvertWhereBlack, ~(S ^ D) & 0xFFFFFF},
        {kGlyphThroughBrush, ~(D ^ (P | S)) & 0xFFFFFF},
        {SRCINVERT, S ^ D},
        {SRCAND, S & D},
        {SRCPAINT, S | D},
        {NOTSRCCOPY, ~S & 0xFFFFFF},
        {MERGECOPY, P & S},
        {PATCOPY, P},
        {PATINVERT, P ^ D},
        {DSTINVERT, ~D & 0xFFFFFF},
        {BLACKNESS, 0},
        {WHITENESS, 0xFFFFFF},
    };
    HDC src = Raster(1, 1);
    ::SetPixelV(src, 0, 0, S);
    HBRUSH brush = Own(::CreateSolidBrush(P));
    for (const Case& c : cases) {
        HDC dst = Raster(1, 1);
        ::SetPixelV(dst, 0, 0, D);
        ::SelectObject(dst, brush);
        ASSERT_TRUE(::BitBlt(dst, 0, 0, 1, 1, src, 0, 0, c.rop)) << std::hex << c.rop;
        EXPECT_EQ(::GetPixel(dst, 0, 0), c.expected) << std::hex << c.rop;
    }
}

TEST_F(Blit, InvertingCopyTwiceRestoresTheDestination) {
    // An off-screen sprite at 200 % zoom, shaped like an area of the target, copied to
    // the target twice: show, then hide.
    HDC screen = Raster(120, 80);
    Paint(screen, 120, 80, [](int x, int y) { return RGB(x * 2, y * 3, 200 - x); });
    ::SetMapMode(screen, MM_ANISOTROPIC);
    ::SetWindowExtEx(screen, 100, 100, nullptr);
    ::SetViewportExtEx(screen, 200, 200, nullptr);
    const std::vector<COLORREF> before = Pixels(screen);

    const RECT area{10, 5, 40, 30};  // logical
    HDC sprite = ColourMemory(screen, (area.right - area.left) * 2, (area.bottom - area.top) * 2);
    ::SetMapMode(sprite, MM_ANISOTROPIC);
    ::SetWindowExtEx(sprite, 100, 100, nullptr);
    ::SetViewportExtEx(sprite, 200, 200, nullptr);
    ::SetViewportOrgEx(sprite, -area.left * 2, -area.top * 2, nullptr);
    HBRUSH white = Own(::CreateSolidBrush(kWhite));
    ::FillRect(sprite, &area, white);
    ::SelectObject(sprite, ::GetStockObject(BLACK_BRUSH));
    ::Ellipse(sprite, 15, 10, 35, 25);

    const int w = area.right - area.left, h = area.bottom - area.top;
    ASSERT_TRUE(::BitBlt(screen, area.left, area.top, w, h, sprite, area.left, area.top, kInvertWhereBlack));
    const std::vector<COLORREF> shown = Pixels(screen);
    EXPECT_NE(shown, before);
    // White sprite pixels leave the screen alone; black ones invert it.
    EXPECT_EQ(::GetPixel(screen, 11, 6), before[12 * 120 + 22]);
    EXPECT_EQ(platform::ReadPixel(screen, 50, 35), ~before[35 * 120 + 50] & 0xFFFFFF);
    ::BitBlt(screen, area.left, area.top, w, h, sprite, area.left, area.top, kInvertWhereBlack);
    EXPECT_EQ(Pixels(screen), before);
}

TEST_F(Blit, GlyphRopKeepsDestinationUnderWhiteAndPaintsBrushUnderBlack) {
    HDC src = Raster(2, 1);
    ::SetPixelV(src, 0, 0, kWhite);
    ::SetPixelV(src, 1, 0, kBlack);
    HBRUSH ink = Own(::CreateSolidBrush(kBlue));
    struct Case { COLORREF dest; COLORREF underWhite, underBlack; };
    const Case cases[] = {
        {kWhite, kWhite, kBlue},
        {kBlack, kBlack, ~kBlue & 0xFFFFFF},
        {kGreen, kGreen, ~(kGreen ^ kBlue) & 0xFFFFFF},
    };
    for (const Case& c : cases) {
        HDC dst = Raster(2, 1);
        ::SetPixelV(dst, 0, 0, c.dest);
        ::SetPixelV(dst, 1, 0, c.dest);
        ::SelectObject(dst, ink);
        ::BitBlt(dst, 0, 0, 2, 1, src, 0, 0, kGlyphThroughBrush);
        EXPECT_EQ(::GetPixel(dst, 0, 0), c.underWhite) << std::hex << c.dest;
        EXPECT_EQ(::GetPixel(dst, 1, 0), c.underBlack) << std::hex << c.dest;
    }
}

TEST_F(Blit, MonochromeAndColourConvertThroughTheDcColours) {
    // Mono -> colour: 0 bits take the destination's text colour, 1 bits its bk colour.
    HDC mono = Keep(::CreateCompatibleDC(nullptr));
    ::SelectObject(mono, Own(::CreateBitmap(2, 1, 1, 1, nullptr)));
    ::SetPixelV(mono, 1, 0, kWhite);
    HDC colour = Raster(2, 1);
    ::SetTextColor(colour, kRed);
    ::SetBkColor(colour, kGreen);
    ::BitBlt(colour, 0, 0, 2, 1, mono, 0, 0, SRCCOPY);
    EXPECT_EQ(::GetPixel(colour, 0, 0), kRed);
    EXPECT_EQ(::GetPixel(colour, 1, 0), kGreen);

    // Colour -> mono: the source's bk colour becomes white, everything else black.
    HDC src = Raster(3, 1);
    ::SetPixelV(src, 0, 0, kBlue);
    ::SetPixelV(src, 1, 0, kWhite);
    ::SetPixelV(src, 2, 0, RGB(250, 250, 250));
    ::SetBkColor(src, kBlue);
    HDC target = Keep(::CreateCompatibleDC(nullptr));
    ::SelectObject(target, Own(::CreateBitmap(3, 1, 1, 1, nullptr)));
    ::BitBlt(target, 0, 0, 3, 1, src, 0, 0, SRCCOPY);
    EXPECT_EQ(::GetPixel(target, 0, 0), kWhite);
    EXPECT_EQ(::GetPixel(target, 1, 0), kBlack);
    EXPECT_EQ(::GetPixel(target, 2, 0), kBlack);
}

TEST_F(Blit, BlitsClipToBothSurfaces) {
    HDC src = Raster(4, 4);
    ::PatBlt(src, 0, 0, 4, 4, BLACKNESS);
    HDC dst = Raster(6, 6);
    // Partly outside the destination and reading partly outside the source.
    EXPECT_TRUE(::BitBlt(dst, 4, 4, 10, 10, src, 2, 2, SRCCOPY));
    EXPECT_EQ(Count(dst, kBlack, 0, 0, 6, 6), 4);
    EXPECT_TRUE(::BitBlt(dst, -100, -100, 50, 50, src, 0, 0, SRCCOPY));
    // A source without pixels cannot be read, one that is not a DC neither.
    HDC screen = Keep(::GetDC(nullptr));
    EXPECT_FALSE(::BitBlt(dst, 0, 0, 2, 2, screen, 0, 0, SRCCOPY));
    EXPECT_FALSE(::BitBlt(dst, 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
    // ...but an operation without a source needs none.
    EXPECT_TRUE(::BitBlt(dst, 0, 0, 1, 1, nullptr, 0, 0, WHITENESS));
    EXPECT_FALSE(::PatBlt(dst, 0, 0, 1, 1, SRCCOPY));
}

TEST_F(Blit, PixelsOutsideOrWithoutASurfaceAreInvalid) {
    HDC dc = Raster(5, 5);
    EXPECT_EQ(::SetPixel(dc, 2, 2, kRed), kRed);
    EXPECT_EQ(::GetPixel(dc, 2, 2), kRed);
    for (POINT p : {POINT{-1, 0}, POINT{0, -1}, POINT{5, 0}, POINT{0, 5}}) {
        EXPECT_EQ(::GetPixel(dc, p.x, p.y), CLR_INVALID) << p.x << "," << p.y;
        EXPECT_EQ(::SetPixel(dc, p.x, p.y, kRed), CLR_INVALID);
    }
    HDC screen = Keep(::GetDC(nullptr));
    EXPECT_EQ(::GetPixel(screen, 0, 0), CLR_INVALID);
    EXPECT_EQ(::GetPixel(nullptr, 0, 0), CLR_INVALID);
    // An empty bitmap has no pixels either.
    HDC mem = Keep(::CreateCompatibleDC(dc));
    ::SelectObject(mem, Own(::CreateCompatibleBitmap(dc, 0, 0)));
    EXPECT_EQ(::GetPixel(mem, 0, 0), CLR_INVALID);
    EXPECT_TRUE(::BitBlt(dc, 0, 0, 0, 0, mem, 0, 0, kInvertWhereBlack));
}

TEST_F(Blit, WritesAndReadsBackAPng) {
    HDC dc = Raster(8, 4);
    ::SetPixelV(dc, 3, 2, kRed);
    const std::string path = ::testing::TempDir() + "gdi-blit.png";
    ASSERT_TRUE(platform::WritePng(dc, path));
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), 8);
    const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(png) +
                                                        2 * cairo_image_surface_get_stride(png));
    EXPECT_EQ(row[3] & 0xFFFFFF, 0xFF0000u);  // cairo's order: red in the high byte
    cairo_surface_destroy(png);
    std::remove(path.c_str());
    HDC screen = Keep(::GetDC(nullptr));
    EXPECT_FALSE(platform::WritePng(screen, path));
    EXPECT_FALSE(platform::WritePng(dc, ::testing::TempDir() + "no-such-folder/gdi-blit.png"));
}

// The file takes the smallest form that holds the pixels: indexed with the fewest bits
// for the number of colours, RGB beyond 256 colours. Whatever the form, a PNG reader
// gets every pixel back, rows of a width that does not fill their last byte included.
TEST_F(Blit, PngHoldsEveryPixelInTheSmallestForm) {
    struct Case {
        int colours;
        int depth, colourType;  // as the file's header gives them
    } const cases[] = {{1, 1, 3}, {2, 1, 3}, {3, 2, 3}, {5, 4, 3}, {17, 8, 3}, {256, 8, 3}, {257, 8, 2}, {700, 8, 2}};
    constexpr int kWidth = 37, kHeight = 19;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colours);
        HDC dc = Raster(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const int k = (x * 7 + y * 11) % c.colours;
                ::SetPixelV(dc, x, y, RGB(k % 256, (k * 37) % 256, k / 256 * 100 + 10));
            }
        const std::string path = ::testing::TempDir() + "gdi-blit-forms.png";
        ASSERT_TRUE(platform::WritePng(dc, path));
        FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        unsigned char head[26] = {};
        EXPECT_EQ(std::fread(head, 1, sizeof head, f), sizeof head);
        std::fclose(f);
        EXPECT_EQ(head[24], c.depth);
        EXPECT_EQ(head[25], c.colourType);
        cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
        ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
        ASSERT_EQ(cairo_image_surface_get_width(png), kWidth);
        ASSERT_EQ(cairo_image_surface_get_height(png), kHeight);
        int w = 0, h = 0;
        std::vector<COLORREF> pixels;
        ASSERT_TRUE(platform::ReadPixels(dc, w, h, pixels));
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(png) +
                                                                y * cairo_image_surface_get_stride(png));
            for (int x = 0; x < kWidth; ++x) {
                const COLORREF want = pixels[static_cast<size_t>(y * w + x)];
                const uint32_t rgb = (GetRValue(want) << 16) | (GetGValue(want) << 8) | GetBValue(want);
                wrong += (row[x] & 0xFFFFFF) != rgb;
            }
        }
        EXPECT_EQ(wrong, 0);
        cairo_surface_destroy(png);
        std::remove(path.c_str());
    }
}

}  // namespace
