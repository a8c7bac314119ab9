#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Afxgdi.h"
#include "Controls.h"
#include "Font.h"
#include "Gdi.h"
#include "Host.h"
#include "PlatformFixture.h"
#include "User.h"
#include "model/SharedHelpers.h"

namespace {

class SharedHelpersTest : public PlatformTest {};

// ---- memory strings ------------------------------------------------------------------------

TEST_F(SharedHelpersTest, MemoryStringWrittenAndReadBack) {
    std::vector<BYTE> buf(32, 0xAA);
    DWORD offset = 10;
    DWORD capacity = 32;
    ASSERT_EQ(WriteCStringToMem(buf.data(), &offset, &capacity, CString("abc")), 1);
    EXPECT_EQ(offset, 15u);
    EXPECT_EQ(std::vector<BYTE>(buf.begin() + 10, buf.begin() + 15), (std::vector<BYTE>{3, 0, 'a', 'b', 'c'}));
    EXPECT_EQ(buf[15], 0xAA);
    ASSERT_EQ(WriteCStringToMem(buf.data(), &offset, nullptr, CString()), 1);
    EXPECT_EQ(offset, 17u);
    EXPECT_EQ(buf[15], 0);
    EXPECT_EQ(buf[16], 0);

    DWORD at = 10;
    DWORD end = 17;
    CString s;
    ASSERT_EQ(ReadCStringFromMem(buf.data(), &at, &end, s), 1);
    EXPECT_STREQ(s, "abc");
    EXPECT_EQ(at, 15u);
    ASSERT_EQ(ReadCStringFromMem(buf.data(), &at, &end, s), 1);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(at, 17u);
    EXPECT_EQ(ReadCStringFromMem(buf.data(), &at, &end, s), 0);  // nothing left
    EXPECT_EQ(at, 17u);

    // The text ends at a zero byte inside it; the offset passes the stored length.
    const BYTE zero[] = {3, 0, 'm', 0, 'x'};
    at = 0;
    end = sizeof zero;
    ASSERT_EQ(ReadCStringFromMem(const_cast<BYTE*>(zero), &at, &end, s), 1);
    EXPECT_EQ(s.GetLength(), 1);
    EXPECT_STREQ(s, "m");
    EXPECT_EQ(at, 5u);
}

TEST_F(SharedHelpersTest, MemoryStringThatDoesNotFitIsNotWritten) {
    std::vector<BYTE> buf(14, 0xAA);
    DWORD offset = 10;
    DWORD capacity = 14;
    EXPECT_EQ(WriteCStringToMem(buf.data(), &offset, &capacity, CString("abc")), 0);
    EXPECT_EQ(offset, 10u);
    EXPECT_EQ(buf[10], 0xAA);
    EXPECT_EQ(WriteCStringToMem(nullptr, &offset, &capacity, CString("abc")), 0);
}

TEST_F(SharedHelpersTest, LongOrTruncatedMemoryStringsStayInBounds) {
    // A stored length of 200: the string keeps 98 bytes, the offset passes all 200.
    std::vector<BYTE> buf(2 + 200);
    buf[0] = 200;
    for (int i = 0; i < 200; ++i) buf[2 + i] = static_cast<BYTE>('a' + i % 26);
    DWORD at = 0;
    DWORD end = static_cast<DWORD>(buf.size());
    CString s("old");
    ASSERT_EQ(ReadCStringFromMem(buf.data(), &at, &end, s), 1);
    EXPECT_EQ(s.GetLength(), kMaxMemString);
    EXPECT_EQ(s.str(), std::string(reinterpret_cast<const char*>(&buf[2]), 98));
    EXPECT_EQ(at, 202u);

    // The same length with only 50 bytes behind it, or a length word cut in half.
    for (const DWORD shortEnd : {DWORD{52}, DWORD{1}}) {
        at = 0;
        s = "old";
        DWORD e = shortEnd;
        EXPECT_EQ(ReadCStringFromMem(buf.data(), &at, &e, s), 0);
        EXPECT_EQ(at, 0u);
        EXPECT_STREQ(s, "old");
    }
}

// ---- characters -------------------------------------------------------------------------------

TEST_F(SharedHelpersTest, BaseThirtySixDigits) {
    const struct {
        char c;
        int value;
    } digits[] = {{'0', 0}, {'9', 9}, {'A', 10}, {'a', 10}, {'Z', 35}, {'z', 35}, {'-', 255}, {' ', 255}, {'[', 255}};
    for (const auto& d : digits) EXPECT_EQ(AsciiToBYTE(d.c), d.value) << d.c;
    const struct {
        int value;
        char c;
    } back[] = {{0, '0'}, {9, '9'}, {10, 'A'}, {35, 'Z'}, {36, '*'}, {255, '*'}};
    for (const auto& b : back) EXPECT_EQ(BYTEToAscii(static_cast<BYTE>(b.value)), b.c) << b.value;
}

TEST_F(SharedHelpersTest, ChordAccidentalsAndLetterCase) {
    EXPECT_EQ(static_cast<BYTE>(AsciiToAcci('#')), 169);
    EXPECT_EQ(static_cast<BYTE>(AsciiToAcci('b')), 170);
    EXPECT_EQ(static_cast<BYTE>(AsciiToAcci('$')), 171);
    EXPECT_EQ(AsciiToAcci('B'), 'B');
    EXPECT_EQ(AsciiToAcci('m'), 'm');
    EXPECT_EQ(IsUpperCase('A'), 1);
    EXPECT_EQ(IsUpperCase('a'), 0);
    EXPECT_EQ(IsLowerCase('z'), 1);
    EXPECT_EQ(IsLowerCase('#'), 0);
}

// ---- file names ----------------------------------------------------------------------------------

TEST_F(SharedHelpersTest, QncExtension) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"song.old.txt", "song.qnc"}, {"song", "song.qnc"}, {".cfg", ""}, {"", ""}, {"a.", "a.qnc"}};
    for (const auto& c : cases) {
        CString path(c.in);
        AddQncExtentionToFileName(path);
        EXPECT_STREQ(path, c.out) << c.in;
    }
}

TEST_F(SharedHelpersTest, AnalyzeFileNameSplitsFolderAndName) {
    const struct {
        const char* in;
        const char* folder;
        const char* name;
    } cases[] = {{"D:\\a\\b.qnc", "D:\\a\\", "b.qnc"},
                 {"b.qnc", "", "b.qnc"},
                 {"D:\\a\\", "D:\\a\\", ""},
                 {"/home/u/s.qnc", "/home/u/", "s.qnc"}};
    for (const auto& c : cases) {
        CString path(c.in);
        EXPECT_STREQ(AnalyzeFileName(path), c.folder) << c.in;
        EXPECT_STREQ(path, c.name) << c.in;
    }
}

TEST_F(SharedHelpersTest, RelativeFileName) {
    const struct {
        const char* path;
        const char* folder;
        int result;
        const char* rest;
    } cases[] = {
        {"D:\\Music\\x\\y.qnc", "d:\\music", 1, "x\\y.qnc"},
        {"D:\\Music\\x\\y.qnc", "D:\\MUSIC\\", 1, "x\\y.qnc"},
        {"D:\\Music\\x\\y.qnc", "E:\\", 0, ""},
        {"D:\\Music\\", "D:\\Music", 0, ""},  // not longer than the folder
        {"D:\\Music\\x.qnc", "", 0, ""},
        {"", "D:\\", 0, ""},
        {"/home/u/Music/x.qnc", "/home/u/music", 1, "x.qnc"},
    };
    for (const auto& c : cases) {
        CString path(c.path);
        EXPECT_EQ(GetRelativeFileName(path, CString(c.folder)), c.result) << c.path << " in " << c.folder;
        EXPECT_STREQ(path, c.rest) << c.path << " in " << c.folder;
    }
}

TEST_F(SharedHelpersTest, StringInBracket) {
    const struct {
        const char* text;
        int result;
        const char* bracket;
        const char* rest;
    } cases[] = {{"Dm(add9)", 1, "(add9)", "Dm"},
                 {"C7(b9)sus", 1, "(b9)", "C7sus"},
                 {"a)b(c)", 0, "keep", "a)b(c)"},
                 {"C(b5", 0, "keep", "C(b5"},
                 {"abc", 0, "keep", "abc"}};
    for (const auto& c : cases) {
        CString bracket("keep");
        CString text(c.text);
        EXPECT_EQ(GetStringInBracket(bracket, text), c.result) << c.text;
        EXPECT_STREQ(bracket, c.bracket) << c.text;
        EXPECT_STREQ(text, c.rest) << c.text;
    }
}

TEST_F(SharedHelpersTest, FirstMatchingCharacter) {
    const struct {
        const char* text;
        const char* set;
        int from;
        char found;
        int pos;
    } cases[] = {{"F#m7", "#b", 0, '#', 1}, {"F#m7", "#b", 1, '#', 1}, {"F#m7", "#b", 2, 0, 2},
                 {"Fbm", "#b", 0, 'b', 1},  {"F#m7", "#b", -1, 0, -1}, {"F#m7", "#b", 4, 0, 4},
                 {"F#m7", "", 0, 0, 0},     {"", "#", 0, 0, 0}};
    for (const auto& c : cases) {
        int pos = c.from;
        EXPECT_EQ(FindFirstMatchChar(c.text, c.set, pos), c.found) << c.text << " from " << c.from;
        EXPECT_EQ(pos, c.pos) << c.text << " from " << c.from;
    }
}

// ---- fonts ------------------------------------------------------------------------------------------

TEST_F(SharedHelpersTest, DefaultLogFontFromSizeAndStyle) {
    LOGFONTA lf;
    ASSERT_EQ(GetDefaultLogFont(lf, 120, "Liberation Sans", 8 | 1, nullptr), 1);
    EXPECT_EQ(lf.lfHeight, -16);  // 12 pt at the screen's 96 dpi
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfStrikeOut, 0);
    EXPECT_EQ(lf.lfUnderline, 0);
    EXPECT_EQ(lf.lfCharSet, 1);
    EXPECT_EQ(lf.lfOutPrecision, 2);
    EXPECT_EQ(lf.lfPitchAndFamily, 16);
    EXPECT_STREQ(lf.lfFaceName, "Liberation Sans");

    GetDefaultLogFont(lf, -120, "Sans", 2 | 4, nullptr);
    EXPECT_EQ(lf.lfHeight, -16);
    EXPECT_EQ(lf.lfWeight, 300);
    EXPECT_EQ(lf.lfItalic, 0);
    EXPECT_EQ(lf.lfStrikeOut, 1);
    EXPECT_EQ(lf.lfUnderline, 1);

    CDC dc;
    ASSERT_TRUE(dc.Attach(platform::CreateRasterDC(8, 8, 300)));
    GetDefaultLogFont(lf, 120, "Sans", 0, &dc);
    EXPECT_EQ(lf.lfHeight, -50);  // 12 pt at 300 dpi
}

TEST_F(SharedHelpersTest, LogFontCallbackStopsAtTheMusicFace) {
    LOGFONTA target{};
    target.lfHeight = 33;
    LOGFONTA other{};
    std::strcpy(other.lfFaceName, "ZelkovaAB");
    EXPECT_EQ(GetLogFont(&other, nullptr, TRUETYPE_FONTTYPE, reinterpret_cast<LPARAM>(&target)), 1);
    EXPECT_EQ(target.lfHeight, 33);
    LOGFONTA music{};
    std::strcpy(music.lfFaceName, "ZelkovaA");
    music.lfHeight = 16;
    music.lfCharSet = SYMBOL_CHARSET;
    EXPECT_EQ(GetLogFont(&music, nullptr, TRUETYPE_FONTTYPE, reinterpret_cast<LPARAM>(&target)), 0);
    EXPECT_EQ(target.lfHeight, 16);
    EXPECT_EQ(target.lfCharSet, SYMBOL_CHARSET);
    EXPECT_STREQ(target.lfFaceName, "ZelkovaA");
}

TEST_F(SharedHelpersTest, MusicFaceCompletesTheLogFont) {
    LOGFONTA lf;
    GetDefaultLogFont(lf, 200, "NotInstalled", 0, nullptr);
    lf.lfWidth = 5;
    ZelkovaLogFontProc(lf, nullptr);
    EXPECT_STREQ(lf.lfFaceName, "NotInstalled");  // no music face known: only the width changes
    EXPECT_EQ(lf.lfWidth, 0);
#ifdef KESTRUNE_MUSIC_FONT_PATH
    ASSERT_GT(AddFontResourceA(KESTRUNE_MUSIC_FONT_PATH), 0);
    const LONG height = lf.lfHeight;
    EXPECT_EQ(ZelkovaLogFontProc(lf, nullptr), 1);
    EXPECT_STREQ(lf.lfFaceName, "ZelkovaA");
    EXPECT_EQ(lf.lfHeight, height);
    EXPECT_EQ(lf.lfWidth, 0);
    RemoveFontResourceA(KESTRUNE_MUSIC_FONT_PATH);
#endif
}

TEST_F(SharedHelpersTest, SelectFontWritesBackOnlyOnOk) {
    short size = 100;
    char face[LF_FACESIZE] = "Serif";
    short style = 1;
    EXPECT_EQ(SelectFont(size, face, style), 0);  // the default host cancels
    EXPECT_EQ(size, 100);
    EXPECT_STREQ(face, "Serif");
    EXPECT_EQ(style, 1);

    LOGFONTA chosen{};
    std::strcpy(chosen.lfFaceName, "Liberation Sans");
    chosen.lfWeight = FW_BOLD;
    chosen.lfUnderline = 1;
    platform::DefaultHost().fontChoice = std::make_pair(chosen, 140);
    EXPECT_EQ(SelectFont(size, face, style), 1);
    EXPECT_EQ(size, 140);
    EXPECT_STREQ(face, "Liberation Sans");
    EXPECT_EQ(style, 4 | 8);
}

TEST_F(SharedHelpersTest, SelectFontObjectReachesBothDevices) {
    HDC out = platform::CreateRasterDC(16, 16, 96);
    HDC attrib = platform::CreateRasterDC(16, 16, 96);
    CDC dc;
    dc.m_hDC = out;
    dc.m_hAttribDC = attrib;
    const HFONT outBefore = static_cast<HFONT>(GetCurrentObject(out, OBJ_FONT));
    const HFONT attribBefore = static_cast<HFONT>(GetCurrentObject(attrib, OBJ_FONT));
    LOGFONTA lf;
    GetDefaultLogFont(lf, 100, "Sans", 0, nullptr);
    HFONT font = CreateFontIndirectA(&lf);

    HFONT oldAttrib = nullptr;
    EXPECT_EQ(SelectFontObject(&dc, font, oldAttrib), outBefore);
    EXPECT_EQ(oldAttrib, attribBefore);
    EXPECT_EQ(GetCurrentObject(out, OBJ_FONT), font);
    EXPECT_EQ(GetCurrentObject(attrib, OBJ_FONT), font);

    dc.m_hAttribDC = out;  // one device: nothing reported for the attribute side
    EXPECT_EQ(SelectFontObject(&dc, outBefore, oldAttrib), font);
    EXPECT_EQ(oldAttrib, nullptr);
    EXPECT_EQ(SelectFontObject(&dc, outBefore), outBefore);

    SelectObject(attrib, attribBefore);
    dc.m_hDC = dc.m_hAttribDC = nullptr;
    DeleteObject(font);
    DeleteDC(out);
    DeleteDC(attrib);
}

TEST_F(SharedHelpersTest, DrawTextOutDrawsOnTheOutputDevice) {
    CDC dc;
    ASSERT_TRUE(dc.Attach(platform::CreateRasterDC(80, 40, 96)));
    LOGFONTA lf;
    GetDefaultLogFont(lf, 200, "Liberation Sans", 0, &dc);
    HFONT font = CreateFontIndirectA(&lf);
    HFONT old = SelectFontObject(&dc, font);
    SetTextAlign(dc.m_hDC, TA_TOP | TA_LEFT);
    EXPECT_NE(MyDrawTextOut(&dc, 2, 2, CString("Hg")), 0);
    EXPECT_NE(MyDrawTextOut(&dc, 40, 2, "Hgxx", 2), 0);
    int w = 0, h = 0;
    std::vector<COLORREF> pixels;
    ASSERT_TRUE(platform::ReadPixels(dc.m_hDC, w, h, pixels));
    const auto inked = [&](int x0, int x1) {
        for (int y = 0; y < h; ++y)
            for (int x = x0; x < x1; ++x)
                if (pixels[static_cast<size_t>(y * w + x)] != 0xFFFFFF) return true;
        return false;
    };
    EXPECT_TRUE(inked(0, 38));
    EXPECT_TRUE(inked(40, 80));
    SelectFontObject(&dc, old);
    DeleteObject(font);
    EXPECT_EQ(MyDrawTextOut(nullptr, 0, 0, CString("x")), 0);
}

// ---- lists and windows ---------------------------------------------------------------------------------

TEST_F(SharedHelpersTest, CaseSensitiveSearchesInListAndComboBoxes) {
    CListBox list;
    CComboBox combo;
    for (const char* item : {"abc", "ABC", "abc", "abcd"}) {
        list.AddString(item);
        combo.AddString(item);
    }
    const struct {
        int start;
        const char* text;
        int found;
    } cases[] = {{-1, "ABC", 1}, {-7, "abc", 0}, {0, "abc", 2}, {2, "abc", -1}, {-1, "ab", -1}, {-1, "abcd", 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(FindStringWithCase(&list, c.start, c.text), c.found) << c.text << " after " << c.start;
        EXPECT_EQ(FindStringWithCase(&combo, c.start, c.text), c.found) << c.text << " after " << c.start;
    }
    EXPECT_EQ(SelectStringWithCase(&list, -1, "ABC"), 1);
    EXPECT_EQ(list.GetCurSel(), 1);
    EXPECT_EQ(SelectStringWithCase(&list, -1, "none"), -1);
    EXPECT_EQ(list.GetCurSel(), 1);

    EXPECT_EQ(SelectStringExact(&list, 0, "ABC"), 1);  // the box's own search ignores case
    EXPECT_EQ(SelectStringExact(&list, 1, "ABC"), 2);
    EXPECT_EQ(list.GetCurSel(), 2);
    EXPECT_EQ(SelectStringExact(&list, -1, "none"), -1);
    EXPECT_EQ(list.GetCurSel(), 2);
    EXPECT_EQ(FindStringWithCase(static_cast<CListBox*>(nullptr), -1, "abc"), -1);
}

TEST_F(SharedHelpersTest, PointInControl) {
    CWnd parent;
    CWnd control;
    parent.MoveWindow(100, 100, 300, 300);
    control.MoveWindow(150, 160, 100, 40);  // screen (150,160)-(250,200)
    POINT inside{60, 70};                    // screen (160,170)
    EXPECT_EQ(IsPtInControl(&parent, &control, &inside), 1);
    EXPECT_EQ(inside.x, 10);
    EXPECT_EQ(inside.y, 10);
    POINT edge{150, 100};  // screen (250,200): just outside
    EXPECT_EQ(IsPtInControl(&parent, &control, &edge), 0);
    EXPECT_EQ(edge.x, 150);
    EXPECT_EQ(edge.y, 100);
    POINT any{60, 70};
    EXPECT_EQ(IsPtInControl(nullptr, &control, &any), 0);
}

}  // namespace
