// Text output and measuring: extents, alignment, escapement, background mode, ROP2,
// aliased glyphs, zoom, and the music font's geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Afxgdi.h"
#include "Font.h"
#include "Gdi.h"
#include "Host.h"
#include "LeakCheck.h"
#include "PlatformFixture.h"
#include "RecordingDC.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

class TextTest : public PlatformTest {};

HFONT MakeFont(const char* face, LONG height, LONG escapement = 0) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfEscapement = escapement;
    lf.lfOrientation = escapement;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

struct Image {
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    COLORREF at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool operator==(const Image& o) const = default;
};

Image Read(HDC dc) {
    Image img;
    EXPECT_TRUE(platform::ReadPixels(dc, img.width, img.height, img.pixels));
    return img;
}

// Bounding box of every pixel that differs from the background (right/bottom exclusive).
RECT InkBox(const Image& img, COLORREF background = kWhite) {
    RECT r{img.width, img.height, 0, 0};
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.at(x, y) != background) {
                r.left = std::min<LONG>(r.left, x);
                r.top = std::min<LONG>(r.top, y);
                r.right = std::max<LONG>(r.right, x + 1);
                r.bottom = std::max<LONG>(r.bottom, y + 1);
            }
    return r;
}

// A white 96-dpi raster DC with the font selected, transparent background.
HDC Canvas(HFONT font, int w = 320, int h = 200) {
    HDC dc = platform::CreateRasterDC(w, h, 96);
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    return dc;
}

SIZE Extent(HDC dc, const std::string& s) {
    SIZE size{-1, -1};
    EXPECT_TRUE(GetTextExtentPoint32A(dc, s.data(), static_cast<int>(s.size()), &size));
    return size;
}

}  // namespace

TEST_F(TextTest, ExtentIsTheSumOfTheCharactersAndTheCellHeight) {
    for (LONG height : {-11, -13, -24, -64, 20}) {
        SCOPED_TRACE(height);
        HFONT font = MakeFont("DejaVu Sans", height);
        HDC dc = Canvas(font);
        TEXTMETRICA tm{};
        ASSERT_TRUE(GetTextMetricsA(dc, &tm));
        for (const std::string s : {"Kestrune", "Ég.", "iiiiWWWW", "A\x80\xE9z"}) {
            const SIZE whole = Extent(dc, s);
            LONG sum = 0;
            for (char c : s) sum += Extent(dc, std::string(1, c)).cx;
            EXPECT_EQ(whole.cx, sum) << s;
            EXPECT_EQ(whole.cy, tm.tmHeight) << s;
        }
        EXPECT_EQ(Extent(dc, ".").cy, Extent(dc, "Ég").cy);
        EXPECT_EQ(Extent(dc, "").cx, 0);
        DeleteDC(dc);
        DeleteObject(font);
    }
}

TEST_F(TextTest, AlignmentMovesTheRunByItsExtentAscentAndDescent) {
    HFONT font = MakeFont("DejaVu Sans", -24);
    const std::string text = "Ég tra|";
    const int x = 160, y = 100;
    HDC probe = Canvas(font);
    const SIZE ext = Extent(probe, text);
    TEXTMETRICA tm{};
    GetTextMetricsA(probe, &tm);
    DeleteDC(probe);

    struct Case {
        UINT align;
        int dx, dy;  // where TA_LEFT | TA_BASELINE draws the same run
    };
    const Case cases[] = {
        {TA_RIGHT | TA_BASELINE, -ext.cx, 0},
        {TA_CENTER | TA_BASELINE, -(ext.cx / 2), 0},
        {TA_LEFT | TA_TOP, 0, tm.tmAscent},
        {TA_RIGHT | TA_BOTTOM, -ext.cx, -tm.tmDescent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        HDC aligned = Canvas(font), reference = Canvas(font);
        SetTextAlign(aligned, c.align);
        SetTextAlign(reference, TA_LEFT | TA_BASELINE);
        ASSERT_TRUE(TextOutA(aligned, x, y, text.data(), static_cast<int>(text.size())));
        ASSERT_TRUE(TextOutA(reference, x + c.dx, y + c.dy, text.data(), static_cast<int>(text.size())));
        const Image a = Read(aligned);
        EXPECT_LT(InkBox(a).left, InkBox(a).right);
        EXPECT_TRUE(a == Read(reference));
        DeleteDC(aligned);
        DeleteDC(reference);
    }
    DeleteObject(font);
}

TEST_F(TextTest, TextIsCopiedWhateverTheRop2) {
    HFONT font = MakeFont("DejaVu Sans", -30);
    auto draw = [&](int rop2) {
        HDC dc = Canvas(font, 200, 60);
        PatBlt(dc, 0, 0, 200, 60, BLACKNESS);
        SetROP2(dc, rop2);
        SetTextColor(dc, RGB(255, 0, 0));
        TextOutA(dc, 5, 5, "Rop", 3);
        Image img = Read(dc);
        DeleteDC(dc);
        return img;
    };
    const Image copied = draw(R2_COPYPEN);
    EXPECT_TRUE(std::count(copied.pixels.begin(), copied.pixels.end(), RGB(255, 0, 0)) > 20);
    EXPECT_TRUE(draw(R2_NOTXORPEN) == copied);
    EXPECT_TRUE(draw(R2_XORPEN) == copied);
    DeleteObject(font);
}

TEST_F(TextTest, EscapementRotatesTheRunAndItsAlignmentCounterClockwise) {
    HFONT upward = MakeFont("DejaVu Sans", -20, 900);
    const std::string text = "HHHHHHHH";
    const int x = 100, y = 150;
    HDC dc = Canvas(upward, 200, 200);
    const SIZE ext = Extent(dc, text);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SetTextAlign(dc, TA_LEFT | TA_BASELINE);
    TextOutA(dc, x, y, text.data(), static_cast<int>(text.size()));
    const RECT up = InkBox(Read(dc));
    // The run climbs from the reference point; the letters' tops point left.
    EXPECT_LE(up.bottom, y + 1);
    EXPECT_LE(up.top, y - ext.cx + ext.cx / 8);
    EXPECT_GE(up.left, x - tm.tmAscent - 1);
    EXPECT_LE(up.right, x + 1);
    EXPECT_GT(up.bottom - up.top, 3 * (up.right - up.left));
    DeleteDC(dc);

    // Right alignment along the rotated baseline: the run ends at the reference point.
    dc = Canvas(upward, 200, 300);
    SetTextAlign(dc, TA_RIGHT | TA_BASELINE);
    TextOutA(dc, x, y, text.data(), static_cast<int>(text.size()));
    const RECT down = InkBox(Read(dc));
    EXPECT_GE(down.top, y - 1);
    EXPECT_GE(down.bottom, y + ext.cx - ext.cx / 8);
    DeleteDC(dc);
    DeleteObject(upward);
}

TEST_F(TextTest, OpaqueModeFillsExactlyTheCellBox) {
    HFONT font = MakeFont("DejaVu Sans", -20);
    const COLORREF green = RGB(0, 200, 0);
    for (int mode : {OPAQUE, TRANSPARENT}) {
        SCOPED_TRACE(mode);
        HDC dc = Canvas(font, 200, 60);
        SetBkMode(dc, mode);
        SetBkColor(dc, green);
        SetTextAlign(dc, TA_LEFT | TA_TOP);
        const SIZE ext = Extent(dc, "Og");
        TextOutA(dc, 10, 10, "Og", 2);
        const Image img = Read(dc);
        int greens = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const COLORREF c = img.at(x, y);
                const bool inside = x >= 10 && x < 10 + ext.cx && y >= 10 && y < 10 + ext.cy;
                if (c == green) ++greens;
                if (!inside) {
                    EXPECT_EQ(c, kWhite) << x << "," << y;
                }
                if (inside && mode == OPAQUE) {
                    EXPECT_TRUE(c == green || c == kBlack) << x << "," << y;
                }
            }
        if (mode == OPAQUE) EXPECT_GT(greens, ext.cx * ext.cy / 2);
        else EXPECT_EQ(greens, 0);
        DeleteDC(dc);
    }
    DeleteObject(font);
}

TEST_F(TextTest, GlyphsAreAliasedOnColourAndMonochromeSurfaces) {
    HFONT font = MakeFont("DejaVu Serif", -27);
    // Colour: only the text colour and the background, no blended edge pixels.
    HDC colour = Canvas(font, 200, 60);
    SetTextColor(colour, RGB(10, 20, 200));
    TextOutA(colour, 3, 5, "Sow&g", 5);
    const Image c = Read(colour);
    EXPECT_EQ(std::set<COLORREF>(c.pixels.begin(), c.pixels.end()), (std::set<COLORREF>{kWhite, RGB(10, 20, 200)}));
    DeleteDC(colour);

    // Monochrome bitmap in a memory DC: every pixel exactly black or white.
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateBitmap(200, 60, 1, 1, nullptr);
    HGDIOBJ oldBmp = SelectObject(mem, bmp);
    HGDIOBJ oldFont = SelectObject(mem, font);
    PatBlt(mem, 0, 0, 200, 60, WHITENESS);
    SetTextColor(mem, RGB(40, 40, 40));
    SetBkMode(mem, TRANSPARENT);
    TextOutA(mem, 3, 5, "Sow&g", 5);
    int black = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x) {
            const COLORREF p = GetPixel(mem, x, y);
            EXPECT_TRUE(p == kBlack || p == kWhite) << x << "," << y;
            black += p == kBlack;
        }
    EXPECT_GT(black, 50);
    SelectObject(mem, oldFont);
    SelectObject(mem, oldBmp);
    DeleteDC(mem);
    DeleteObject(bmp);
    DeleteObject(font);
}

TEST_F(TextTest, ZoomScalesTheInkButNotTheLogicalExtent) {
    HFONT font = MakeFont("DejaVu Sans", -20);
    const std::string text = "Zoomed";
    HDC plain = Canvas(font, 400, 200);
    const SIZE at100 = Extent(plain, text);
    TextOutA(plain, 10, 60, text.data(), static_cast<int>(text.size()));
    const RECT ink100 = InkBox(Read(plain));

    HDC zoomed = Canvas(font, 400, 200);
    SetMapMode(zoomed, MM_ANISOTROPIC);
    SetWindowExtEx(zoomed, 100, 100, nullptr);
    SetViewportExtEx(zoomed, 200, 200, nullptr);
    const SIZE at200 = Extent(zoomed, text);
    EXPECT_LE(std::abs(at200.cx - at100.cx), static_cast<LONG>(text.size()) / 2 + 1);
    EXPECT_LE(std::abs(at200.cy - at100.cy), 1);
    TextOutA(zoomed, 10, 60, text.data(), static_cast<int>(text.size()));
    const RECT ink200 = InkBox(Read(zoomed));
    EXPECT_NEAR(ink200.bottom - ink200.top, 2 * (ink100.bottom - ink100.top), 2);
    EXPECT_NEAR(ink200.right - ink200.left, 2 * (ink100.right - ink100.left), 3);
    EXPECT_EQ(ink200.bottom, 2 * ink100.bottom);  // the baseline point scales with the mapping

    // Measured at 100 x 100 extents, as the renderer does, the zoom does not show at all.
    SetWindowExtEx(zoomed, 100, 100, nullptr);
    SetViewportExtEx(zoomed, 100, 100, nullptr);
    const SIZE again = Extent(zoomed, text);
    EXPECT_EQ(again.cx, at100.cx);
    EXPECT_EQ(again.cy, at100.cy);
    DeleteDC(plain);
    DeleteDC(zoomed);
    DeleteObject(font);
}

TEST_F(TextTest, UnderlineAndStrikeOutSpanTheRun) {
    LOGFONTA lf{};
    lf.lfHeight = -40;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::strcpy(lf.lfFaceName, "DejaVu Sans");
    const int y = 60;
    auto fullRows = [&](BYTE underline, BYTE strike) {
        lf.lfUnderline = underline;
        lf.lfStrikeOut = strike;
        HFONT font = CreateFontIndirectA(&lf);
        HDC dc = Canvas(font, 300, 100);
        SetTextAlign(dc, TA_LEFT | TA_BASELINE);
        const SIZE ext = Extent(dc, "a i");
        TextOutA(dc, 10, y, "a i", 3);
        const Image img = Read(dc);
        std::vector<int> rows;  // rows inked across the whole advance
        for (int row = 0; row < img.height; ++row) {
            bool full = true;
            for (int x = 10; x < 10 + ext.cx && full; ++x) full = img.at(x, row) == kBlack;
            if (full) rows.push_back(row);
        }
        DeleteDC(dc);
        DeleteObject(font);
        return rows;
    };
    EXPECT_TRUE(fullRows(0, 0).empty());
    const std::vector<int> under = fullRows(1, 0);
    ASSERT_FALSE(under.empty());
    for (int row : under) EXPECT_GT(row, y);
    const std::vector<int> struck = fullRows(0, 1);
    ASSERT_FALSE(struck.empty());
    for (int row : struck) EXPECT_LT(row, y - 5);
}

TEST_F(TextTest, ExtTextOutAndDrawTextPlaceTextWhereAsked) {
    HFONT font = MakeFont("DejaVu Sans", -20);
    HDC dc = Canvas(font, 300, 120);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);

    // Explicit advances: "II" with 40 logical units between the two letters.
    const INT dx[] = {40, 40};
    ASSERT_TRUE(ExtTextOutA(dc, 10, 10, 0, nullptr, "II", 2, dx));
    const Image spaced = Read(dc);
    std::vector<int> columns;
    for (int x = 0; x < spaced.width; ++x)
        if (spaced.at(x, 10 + tm.tmAscent - 2) != kWhite) columns.push_back(x);
    ASSERT_FALSE(columns.empty());
    EXPECT_GE(columns.back() - columns.front(), 39);
    EXPECT_LE(columns.back() - columns.front(), 40 + 4);

    // ETO_OPAQUE fills the rectangle with the background colour even in transparent mode.
    SetBkColor(dc, RGB(0, 0, 255));
    const RECT box{200, 10, 260, 40};
    ASSERT_TRUE(ExtTextOutA(dc, 205, 12, ETO_OPAQUE, &box, "", 0, nullptr));
    EXPECT_EQ(GetPixel(dc, 200, 10), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 259, 39), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 260, 40), kWhite);

    // DrawText measures lines (word-wrapped to the box) without drawing.
    RECT calc{0, 0, 90, 0};
    const std::string words = "one two three four";
    EXPECT_EQ(DrawTextA(dc, words.c_str(), -1, &calc, DT_CALCRECT | DT_WORDBREAK), calc.bottom);
    EXPECT_EQ(calc.bottom % tm.tmHeight, 0);
    EXPECT_GE(calc.bottom / tm.tmHeight, 2);
    EXPECT_LE(calc.right, 90);
    RECT line{0, 0, 0, 0};
    DrawTextA(dc, "one two", -1, &line, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(line.right, Extent(dc, "one two").cx);
    EXPECT_EQ(line.bottom, tm.tmHeight);
    DeleteDC(dc);
    DeleteObject(font);
}

TEST_F(TextTest, ADrawingDcThatRecordsDrawsAndMeasuresAsBeforeAndNotesEachGlyphsInk) {
    struct Case {
        UINT align;
        int zoom;  // viewport units a window unit
    };
    for (const Case c : {Case{TA_LEFT | TA_BASELINE, 1}, Case{TA_CENTER | TA_TOP, 1}, Case{TA_RIGHT | TA_BOTTOM, 2}}) {
        SCOPED_TRACE(c.align * 10 + c.zoom);
        HFONT font = MakeFont("DejaVu Sans", -24);
        HDC plain = Canvas(font, 240, 160), recorded = Canvas(font, 240, 160);
        platform::Recording* rec = platform::StartRecording(recorded);
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(platform::StartRecording(recorded), nullptr);  // records already
        for (HDC dc : {plain, recorded}) {
            SetMapMode(dc, MM_ANISOTROPIC);
            SetWindowExtEx(dc, 1, 1, nullptr);
            SetViewportExtEx(dc, c.zoom, c.zoom, nullptr);
            SetTextAlign(dc, c.align);
        }
        EXPECT_EQ(Extent(recorded, "Wg").cx, Extent(plain, "Wg").cx);
        ASSERT_TRUE(TextOutA(plain, 50, 40, "Wg", 2));
        ASSERT_TRUE(TextOutA(recorded, 50, 40, "Wg", 2));
        const Image image = Read(recorded);
        EXPECT_TRUE(image == Read(plain));

        ASSERT_EQ(rec->calls.size(), 1u);
        const std::vector<platform::RecordedGlyph>& glyphs = rec->calls[0].glyphs;
        ASSERT_EQ(glyphs.size(), 2u);
        EXPECT_EQ(glyphs[0].code, 'W');
        EXPECT_EQ(glyphs[1].code, 'g');
        EXPECT_LT(glyphs[0].box.left, glyphs[1].box.left);
        // The glyphs' runs cover exactly the pixels drawn, each inside its glyph's box.
        std::vector<COLORREF> covered(image.pixels.size(), kWhite);
        for (const platform::RecordedGlyph& g : glyphs) {
            ASSERT_FALSE(g.runs.empty());
            for (const platform::InkRun& r : g.runs) {
                EXPECT_TRUE(r.y >= g.box.top && r.y < g.box.bottom && r.x0 >= g.box.left && r.x1 <= g.box.right);
                for (int x = r.x0; x < r.x1; ++x) covered[static_cast<size_t>(r.y) * image.width + x] = kBlack;
            }
        }
        EXPECT_TRUE(covered == image.pixels);

        platform::StopRecording(recorded);
        EXPECT_EQ(platform::RecordingOf(recorded), nullptr);
        DeleteDC(plain);
        DeleteDC(recorded);
        DeleteObject(font);
    }
    // A recording DC keeps its own recording, which notes no ink: it has no surface.
    HDC measuring = platform::CreateRecordingDC(96);
    EXPECT_EQ(platform::StartRecording(measuring), nullptr);
    platform::StopRecording(measuring);
    ASSERT_NE(platform::RecordingOf(measuring), nullptr);
    HFONT font = MakeFont("DejaVu Sans", -24);
    SelectObject(measuring, font);
    ASSERT_TRUE(TextOutA(measuring, 10, 10, "W", 1));
    ASSERT_EQ(platform::RecordingOf(measuring)->calls.size(), 1u);
    EXPECT_TRUE(platform::RecordingOf(measuring)->calls[0].glyphs.empty());
    DeleteDC(measuring);
    DeleteObject(font);
    EXPECT_EQ(platform::StartRecording(nullptr), nullptr);
}

TEST_F(TextTest, DcsWithoutASurfaceOrHandleFailHarmlessly) {
    HFONT font = MakeFont("DejaVu Sans", -12);
    HDC screen = GetDC(nullptr);
    SelectObject(screen, font);
    EXPECT_TRUE(TextOutA(screen, 0, 0, "measure only", 12));
    EXPECT_GT(Extent(screen, "abc").cx, 0);
    EXPECT_FALSE(TextOutA(screen, 0, 0, nullptr, 3));
    EXPECT_FALSE(GetTextExtentPoint32A(screen, "abc", -1, nullptr));
    ReleaseDC(nullptr, screen);
    EXPECT_FALSE(TextOutA(nullptr, 0, 0, "x", 1));
    TEXTMETRICA tm{};
    EXPECT_FALSE(GetTextMetricsA(nullptr, &tm));

    CDC none;
    EXPECT_FALSE(none.TextOut(0, 0, "x", 1));
    EXPECT_EQ(none.GetTextExtent("abc", 3).cx, 0);
    EXPECT_FALSE(none.GetTextMetrics(&tm));
    DeleteObject(font);
}

// A font as large as a font gets (its em clamped to 16384 units) zoomed past the largest
// size FreeType takes, 65535 pixels per em on a raster surface or points on a printed
// page, is not drawn: a refused size made cairo lose part of the scaled font it was
// making (on the drawing thread, which then ended) and left the face failing at every
// size not drawn before. Through the kept context (transparent), the general road
// (opaque) and a page printed at a resolution below 72 dpi, where a pixel is more than
// a point; the zooms leave the device em below that limit, once at it exactly.
TEST_F(TextTest, TextZoomedPastTheLargestFontSizeIsNotDrawnAndLeavesNothingBehind) {
    const struct {
        const char* name;
        int dpi;  // 0: a raster surface
        int zoomNum, zoomDen;
        int bkMode;
        LONG after;  // a size of the face not drawn before
    } cases[] = {
        {"kept context at 400 %", 0, 4, 1, TRANSPARENT, -31},
        {"opaque run at 400 %", 0, 4, 1, OPAQUE, -32},
        {"kept context at exactly 65535 pixels per em", 0, 65535, 16384, TRANSPARENT, -33},
        {"printed page at 36 dpi, 300 %", 36, 3, 1, TRANSPARENT, -34},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = ::testing::TempDir() + "text-largest-size.pdf";
        std::thread drawing([&] {
            HFONT huge = MakeFont("DejaVu Sans", -100000);
            HDC dc = c.dpi ? platform::CreateVectorDC(path, platform::VectorFormat::Pdf, 200, 200, c.dpi)
                           : platform::CreateRasterDC(64, 64, 96);
            ASSERT_NE(dc, nullptr);
            if (c.dpi) {
                StartDocA(dc, nullptr);
                StartPage(dc);
            }
            SelectObject(dc, huge);
            SetBkMode(dc, c.bkMode);
            SetMapMode(dc, MM_ANISOTROPIC);
            SetWindowExtEx(dc, c.zoomDen, c.zoomDen, nullptr);
            SetViewportExtEx(dc, c.zoomNum, c.zoomNum, nullptr);
            EXPECT_TRUE(TextOutA(dc, 0, -2000, "Ab", 2));
            if (c.dpi) {
                EndPage(dc);
                EndDoc(dc);
            }
            DeleteDC(dc);
            DeleteObject(huge);
        });
        drawing.join();
        std::remove(path.c_str());
        EXPECT_EQ(LeaksNow(), 0);

        HFONT font = MakeFont("DejaVu Sans", c.after);
        HDC dc = Canvas(font, 80, 60);
        TextOutA(dc, 4, 4, "Ab", 2);
        const RECT ink = InkBox(Read(dc));
        EXPECT_LT(ink.left, ink.right) << "the face draws no more";
        DeleteDC(dc);
        DeleteObject(font);
    }
}

TEST_F(TextTest, CdcMeasuresOnTheAttributeDcAndDrawsOnTheOutputDc) {
    HFONT big = MakeFont("DejaVu Sans", -40), small = MakeFont("DejaVu Sans", -10);
    HDC out = Canvas(big, 200, 80);
    HDC attrib = Canvas(small, 10, 10);
    CDC dc;
    dc.m_hDC = out;
    dc.m_hAttribDC = attrib;
    EXPECT_EQ(dc.GetTextExtent(CString("Wide")).cy, Extent(attrib, "Wide").cy);
    EXPECT_EQ(dc.GetOutputTextExtent(CString("Wide")).cy, Extent(out, "Wide").cy);
    CString face;
    EXPECT_GT(dc.GetTextFace(face), 0);
    EXPECT_EQ(face, CString("DejaVu Sans"));
    EXPECT_TRUE(dc.TextOut(5, 50, CString("Wide")));
    EXPECT_GT(InkBox(Read(out)).bottom - InkBox(Read(out)).top, 20);
    dc.m_hDC = dc.m_hAttribDC = nullptr;
    DeleteDC(out);
    DeleteDC(attrib);
    DeleteObject(big);
    DeleteObject(small);
}

#ifdef KESTRUNE_MUSIC_FONT_PATH

namespace {

class MusicTextTest : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        std::string path = KESTRUNE_MUSIC_FONT_PATH;
        platform::Settings().fontFolders = {path.substr(0, path.find_last_of('/'))};
        ASSERT_EQ(AddFontResourceA("ZelkovaA.ttf"), 1);
        font = MakeFont("ZelkovaA", -64);
        dc = Canvas(font, 300, 200);
        SetTextAlign(dc, TA_LEFT | TA_BASELINE);
    }
    void TearDown() override {
        DeleteDC(dc);
        DeleteObject(font);
        RemoveFontResourceA("ZelkovaA.ttf");
        TextTest::TearDown();
    }
    // Rows of one column that hold ink.
    std::vector<int> InkRows(int x) const {
        const Image img = Read(dc);
        std::vector<int> rows;
        for (int y = 0; y < img.height; ++y)
            if (img.at(x, y) != kWhite) rows.push_back(y);
        return rows;
    }
    SIZE GlyphExtent(BYTE code) const { return Extent(dc, std::string(1, static_cast<char>(code))); }
    void Draw(int x, int y, BYTE code) const {
        const char c = static_cast<char>(code);
        ASSERT_TRUE(TextOutA(dc, x, y, &c, 1));
    }

    HFONT font = nullptr;
    HDC dc = nullptr;
};

}  // namespace

TEST_F(MusicTextTest, FiveLineStaffCoversTheStaffFromItsBottomLine) {
    const int y = 150;
    Draw(20, y, 0x3D);
    const std::vector<int> rows = InkRows(60);
    ASSERT_FALSE(rows.empty());
    // Every inked row belongs to one of the lines at 0, 16, 32, 48, 64 px above the baseline.
    std::set<int> linesHit;
    for (int row : rows) {
        const int above = y - row;
        const int line = (above + 8) / 16;
        EXPECT_LE(std::abs(above - 16 * line), 1) << "row " << row;
        linesHit.insert(line);
    }
    EXPECT_EQ(linesHit, (std::set<int>{0, 1, 2, 3, 4}));
}

TEST_F(MusicTextTest, HeadsShareOneAdvanceAndAStemPieceIs56Pixels) {
    EXPECT_EQ(GlyphExtent(0xD8).cx, GlyphExtent(0xD9).cx);
    EXPECT_GT(GlyphExtent(0xD9).cx, 0);
    EXPECT_EQ(GlyphExtent(0x00).cx, 0);  // code 0 measures nothing

    const int y = 150;
    Draw(100, y, 0xCC);  // up-stem piece at the head's right edge
    const RECT stem = InkBox(Read(dc));
    EXPECT_NEAR(stem.bottom - stem.top, 56, 1);
    EXPECT_NEAR(stem.bottom, y, 1);
    EXPECT_NEAR(stem.right, 100 + GlyphExtent(0xCC).cx, 1);
}

TEST_F(MusicTextTest, RightAlignedHeadEndsItsInkAtTheReferencePoint) {
    SetTextAlign(dc, TA_RIGHT | TA_BASELINE);
    Draw(150, 100, 0xD9);
    const RECT head = InkBox(Read(dc));
    EXPECT_NEAR(head.right, 150, 1);
    EXPECT_NEAR(head.left, 150 - GlyphExtent(0xD9).cx, 1);
    // A music glyph, not a fallback letter: the black head is centred on the baseline.
    EXPECT_NEAR((head.top + head.bottom) / 2.0, 100, 1.5);
}

TEST_F(MusicTextTest, SyntheticBoldThickensAndRotationTurnsMusicGlyphs) {
    LOGFONTA lf{};
    ASSERT_EQ(GetObjectA(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
    auto inkOf = [&](LONG weight, LONG escapement) {
        lf.lfWeight = weight;
        lf.lfEscapement = escapement;
        HFONT f = CreateFontIndirectA(&lf);
        HDC canvas = Canvas(f, 200, 200);
        SetTextAlign(canvas, TA_LEFT | TA_BASELINE);
        TextOutA(canvas, 100, 100, "\xCC", 1);  // stem piece: 2 x 56 px upright
        const Image img = Read(canvas);
        DeleteDC(canvas);
        DeleteObject(f);
        return std::make_pair(InkBox(img), std::count(img.pixels.begin(), img.pixels.end(), kBlack));
    };
    const auto [plainBox, plainInk] = inkOf(FW_NORMAL, 0);
    const auto [boldBox, boldInk] = inkOf(FW_HEAVY, 0);
    EXPECT_GT(boldInk, plainInk);
    const auto [turnedBox, turnedInk] = inkOf(FW_NORMAL, -900);  // a quarter turn clockwise
    EXPECT_NEAR(turnedBox.right - turnedBox.left, plainBox.bottom - plainBox.top, 1);
    EXPECT_NEAR(turnedBox.bottom - turnedBox.top, plainBox.right - plainBox.left, 1);
}

#endif  // KESTRUNE_MUSIC_FONT_PATH
