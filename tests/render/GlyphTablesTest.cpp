#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Font.h"
#include "Gdi.h"
#include "Host.h"
#include "render/GlyphTables.h"
#include "render/ScoreView.h"

namespace {

std::vector<int> Parse(const char* text, int base) {
    std::vector<int> out;
    std::istringstream in(text);
    std::string token;
    while (in >> token) out.push_back(static_cast<int>(std::stol(token, nullptr, base)));
    return out;
}
std::vector<int> Hex(const char* text) { return Parse(text, 16); }
std::vector<int> Dec(const char* text) { return Parse(text, 10); }

// A table's entries as declared: the array's own size decides how many.
template <class T, size_t N>
std::vector<int> Entries(const T (&table)[N]) {
    std::vector<int> out;
    for (const T& v : table) out.push_back(static_cast<int>(v));
    return out;
}
template <class T, size_t N, size_t M>
std::vector<int> Entries(const T (&table)[N][M]) {
    std::vector<int> out;
    for (const auto& row : table)
        for (const T& v : row) out.push_back(static_cast<int>(v));
    return out;
}
template <size_t N, class F>
std::vector<int> Field(const STMARK (&table)[N], F STMARK::*field) {
    std::vector<int> out;
    for (const STMARK& m : table) out.push_back(static_cast<int>(m.*field));
    return out;
}

struct Row {
    const char* name;
    std::vector<int> actual;
    std::vector<int> expected;
    bool codes = true;  // the entries are music-font codes (not positions or offsets)
};

// Every exported table with what it must hold.
std::vector<Row> Rows() {
    const std::vector<int> singles = {
        code5Line,      codeOneLine,         codeLongRestBar, codeParenthLeft,   codeParenthRight,
        codeUpBar,      codeDownBar,         codeUpShortBar,  codeUpLongBar,     codeUpShortBarRight,
        codeShortLine,  codeDot,             codeDblDot,      codeRestSlash,     codeTupletDoubleDot,
        codeMinus,      codeRoll,            codeFlowerMark,  codeCesura,        codeBreath,
        codeCircleUp,   codeCircleDown,      codeBigCircleDown, codeMeasRepeat,  codeMeasOneRepeat};
    return {
        {"single glyphs", singles, Hex("3D 3C 2D 28 29 CC CE CF CD 72 CA A7 CB DA 7E 2C 7B 6C 6A 6D 2F 2E 27 8F 90")},
        {"codeStdHead", Entries(codeStdHead), Hex("D6 D7 D8 D9 D9 D9 D9 D9 D9")},
        {"codeBoxHead", Entries(codeBoxHead), Hex("E5 E4 E4 E4 E4 E4 E4 E4 E4")},
        {"codeCrossHead", Entries(codeCrossHead), Hex("DB DB DB DD DD DD DD DD DD")},
        {"codeSlashHead", Entries(codeSlashHead), Hex("DC DC DC DC DC DC DC DC DC")},
        {"codeDrumHead", Entries(codeDrumHead),
         Hex("DB DC DD DE DF E0 E1 E2 E3 E4 E5 E6 E7 E8 E9 EA EB EC ED 4C 21")},
        {"codeCustomHead", Entries(codeCustomHead), Hex("DB E0 E1 E2 E3 E4 E5 E6 E7 E8 E9 EA EB EC ED 21")},
        {"codeUpTail", Entries(codeUpTail), Hex("00 00 00 00 BF C0 C1 C2 C3")},
        {"codeDownTail", Entries(codeDownTail), Hex("00 00 00 00 C5 C6 C7 C8 C9")},
        {"codeRest", Entries(codeRest), Hex("B3 B4 B5 B6 B7 B8 B9 BA BB")},
        {"codeGraceAdd", Entries(codeGraceAdd), Hex("BD BE")},
        {"codeAcci", Entries(codeAcci), Hex("00 A9 AA AB AC AD")},
        {"chordAcci", Entries(chordAcci), Hex("00 A9 AA AB")},
        {"chordRoot", Entries(chordRoot), Hex("43 44 45 46 47 41 42 20")},
        {"codeNote", Entries(codeNote), Hex("D6 D7 C4 89 92 93 94 95 96 EE")},
        {"codeTuplet", Entries(codeTuplet), Hex("7F 80 81 82 83 84 85 86 87 88")},
        {"codeTime", Entries(codeTime), Hex("30 3B 3A 2B")},
        {"codeTrill", Entries(codeTrill), Hex("7A 77")},
        {"codeCoda", Entries(codeCoda), Hex("00 FF 8E 8B 4D 00 00 00")},
        {"codeSmallDigit", Entries(codeSmallDigit), Hex("D0 D1 D2 D3 D4 D5 00 00")},
        {"codeBracket", Entries(codeBracket), Hex("3F 46 47  3E CB CB")},
        {"codeBrace", Entries(codeBrace), Hex("49 48")},
        {"codeBarLine", Entries(codeBarLine), Hex("00 3E 40 41 42 00 43  00 3E 44 45 42 00 43")},
        {"codePedal", Entries(codePedal), Hex("00 8C 8D 6B")},
        {"codeSlid", Entries(codeSlid), Hex("66 67 68 69")},
        {"codeBoard", Entries(codeBoard), Hex("98 97")},
        {"codeFr", Entries(codeFr), Hex("00 00 A1 A2 A3 A4 A5 A6")},
        {"codeArc", Entries(codeArc), Hex("00 9C 9D 9E 9F A0 00 00")},
        {"codeOX", Entries(codeOX), Hex("99 9A 9B")},
        {"CodeDyn", Entries(CodeDyn), Hex("00 F0 F1 F2 F3 F4 F5 F6 F7 F9 FA FB FC FD FE FF")},
        {"ClefTB glyphs", Field(ClefTB, &STMARK::byCode), Hex("00 26 24 25 25 26 26 24 23 26")},
        {"ClefTB second glyphs", Field(ClefTB, &STMARK::bySecondCode), Hex("00 00 00 00 00 87 87 87 00 00")},
        {"ClefTB x offsets", Field(ClefTB, &STMARK::nOffsetX), Dec("0 0 0 0 0 8 6 6 0 0"), false},
        {"ClefTB y offsets", Field(ClefTB, &STMARK::nOffsetY), Dec("0 0 0 0 -8 -46 23 0 0 0"), false},
        {"MarkTB glyphs", Field(MarkTB, &STMARK::byCode),
         Hex("00  5D 5E 5F 60 61 62 56 57 58 59 5C 65 55 4E 2B 2C 5A 5B 51 52 50 4F 54 53 73 75 74 76 63 64 "
             "7D 7C 77 79 78 68 70 6F 71 7A  D0 D1 D2 D3 D4 D5  4B  4A  A9 AA AB")},
        {"MarkTB second glyphs", Field(MarkTB, &STMARK::bySecondCode), std::vector<int>(52, 0)},
        {"MarkTB x offsets", Field(MarkTB, &STMARK::nOffsetX), std::vector<int>(52, 0), false},
        {"MarkTB y offsets", Field(MarkTB, &STMARK::nOffsetY), std::vector<int>(52, 0), false},
        {"nKeyPos sharps", Entries(nKeyPos[0]),
         Dec("-8 -5 -9 -6 -3 -7 -4  -6 -3 -7 -4 -1 -5 -2  -7 -4 -8 -5 -2 -6 -3  -2 -6 -3 -7 -4 -8 -5 "
             "-8 -5 -9 -6 -3 -7 -4  -8 -5 -9 -6 -3 -7 -4  -6 -3 -7 -4 -1 -5 -2  -8 -5 -9 -6 -3 -7 -4"), false},
        {"nKeyPos flats", Entries(nKeyPos[1]),
         Dec("-4 -7 -3 -6 -2 -5 -1  -2 -5 -1 -4 0 -3 1  -3 -6 -2 -5 -1 -4 0  -5 -8 -4 -7 -3 -6 -2 "
             "-4 -7 -3 -6 -2 -5 -1  -4 -7 -3 -6 -2 -5 -1  -2 -5 -1 -4 0 -3 1  -4 -7 -3 -6 -2 -5 -1"), false},
        {"nTuplRest", Entries(nTuplRest), Dec("8 4 4 8 12 16 20 24 28 32"), false},
    };
}

}  // namespace

// Every exported table, value by value, against the font contract's listing.
TEST(GlyphTables, EveryTableHoldsTheListedCodes) {
    for (const Row& row : Rows()) EXPECT_EQ(row.actual, row.expected) << row.name;
}

// Metronome marks draw "()" as two characters read from the left parenthesis on.
TEST(GlyphTables, TheParenthesesStandNextToEachOther) {
    EXPECT_EQ(&codeParenthLeft, &codeParenth[0]);
    EXPECT_EQ(&codeParenthRight, &codeParenth[1]);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&codeParenthLeft), 2), "()");
}

#ifdef KESTRUNE_MUSIC_FONT_PATH

namespace {

// The music font at an em of 32 pixels on a white 160 x 200 canvas, baseline at y 120.
class MusicFontTest : public ::testing::Test {
protected:
    static constexpr int kEm = 32, kX = 60, kBaseline = 120;
    void SetUp() override {
        platform::ResetPlatformState();
        const std::string path = KESTRUNE_MUSIC_FONT_PATH;
        platform::Settings().fontFolders = {path.substr(0, path.find_last_of('/'))};
        ASSERT_EQ(AddFontResourceA(kMusicFontFile), 1);
        LOGFONTA lf{};
        lf.lfHeight = -kEm;
        std::strcpy(lf.lfFaceName, kMusicFontFace);
        font = CreateFontIndirectA(&lf);
        ASSERT_NE(font, nullptr);
        // The glyphs must be the music font's, not a substitute face's.
        HDC dc = platform::CreateRasterDC(8, 8, 96);
        HGDIOBJ old = SelectObject(dc, font);
        char face[LF_FACESIZE] = {};
        GetTextFaceA(dc, LF_FACESIZE, face);
        SelectObject(dc, old);
        DeleteDC(dc);
        ASSERT_STREQ(face, kMusicFontFace);
    }
    void TearDown() override {
        DeleteObject(font);
        RemoveFontResourceA(kMusicFontFile);
        platform::ResetPlatformState();
    }
    // The inked pixels (x, y relative to the drawing point) of one code drawn alone.
    std::vector<POINT> Ink(int code) const {
        HDC dc = platform::CreateRasterDC(160, 200, 96);
        HGDIOBJ old = SelectObject(dc, font);
        SetTextAlign(dc, TA_LEFT | TA_BASELINE);
        const char c = static_cast<char>(code);
        TextOutA(dc, kX, kBaseline, &c, 1);
        int w = 0, h = 0;
        std::vector<COLORREF> px;
        platform::ReadPixels(dc, w, h, px);
        SelectObject(dc, old);
        DeleteDC(dc);
        std::vector<POINT> ink;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (px[static_cast<size_t>(y * w + x)] != RGB(255, 255, 255)) ink.push_back(POINT{x - kX, y - kBaseline});
        return ink;
    }
    HFONT font = nullptr;
};

}  // namespace

TEST_F(MusicFontTest, EveryCodeATableNamesDrawsAGlyph) {
    std::set<int> codes;
    for (const Row& row : Rows())
        if (row.codes) codes.insert(row.actual.begin(), row.actual.end());
    codes.erase(0);     // "none"
    codes.erase(0x20);  // the blank after a chord root
    for (int code : codes) EXPECT_FALSE(Ink(code).empty()) << std::hex << "0x" << code;
    EXPECT_TRUE(Ink(0).empty());  // an entry of 0 shows nothing
}

// Text output measures a glyph before it draws it (the off-screen path draws nothing
// for an empty extent), so every glyph with ink needs an advance.
TEST_F(MusicFontTest, EveryInkedCodeATableNamesHasAnAdvance) {
    std::set<int> codes;
    for (const Row& row : Rows())
        if (row.codes) codes.insert(row.actual.begin(), row.actual.end());
    codes.erase(0);
    HDC dc = platform::CreateRasterDC(8, 8, 96);
    HGDIOBJ old = SelectObject(dc, font);
    for (int code : codes) {
        if (Ink(code).empty()) continue;
        const char c = static_cast<char>(code);
        SIZE size{0, 0};
        ASSERT_TRUE(GetTextExtentPoint32A(dc, &c, 1, &size));
        EXPECT_GT(size.cx, 0) << std::hex << "0x" << code;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
}

TEST_F(MusicFontTest, TheStaffGlyphIsOneEmHighWithLinesEveryQuarter) {
    std::set<int> lines;
    for (const POINT& p : Ink(code5Line)) {
        const int above = -p.y;
        const int line = (above + kEm / 8) / (kEm / 4);
        EXPECT_LE(std::abs(above - line * kEm / 4), 1) << "row " << p.y;
        lines.insert(line);
    }
    EXPECT_EQ(lines, (std::set<int>{0, 1, 2, 3, 4}));  // rows 0 and -32 and the three between
}

#endif  // KESTRUNE_MUSIC_FONT_PATH
