#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Afxgdi.h"
#include "Kernel.h"
#include "PlatformFixture.h"
#include "RecordingDC.h"
#include "TempFolder.h"
#include "WriteBuffer.h"
#include "chords/FretBoard.h"
#include "platform.h"
#include "render/GlyphTables.h"

namespace {

CFretInfo Pattern(std::vector<signed char> frets, short baseFret = 0) {
    CFretInfo f;
    for (size_t i = 0; i < frets.size(); ++i) f.m_byFret[i] = frets[i];
    f.m_nBaseFret = baseFret;
    return f;
}

std::string Value(const std::string& profile, const char* section, const char* key) {
    char buf[64] = {};
    GetPrivateProfileStringA(section, key, "<none>", buf, sizeof buf, profile.c_str());
    return buf;
}

TEST(FretInfo, LineFormRoundTripAndEdgeCharacters) {
    CFretInfo empty;
    CString line;
    EXPECT_EQ(empty.FretInfoToLineString(line), 0);
    EXPECT_STREQ(line, "000000,00000000,0");

    CFretInfo f = Pattern({-1, 3, 2, 0, 1, 0}, 12);
    f.m_byBarre[0][0] = 5;
    f.m_byBarre[0][1] = 0;
    EXPECT_EQ(f.FretInfoToLineString(line), 1);
    EXPECT_STREQ(line, "154232,50000000,C");
    CFretInfo back;
    EXPECT_EQ(back.LineStringToFretInfo(line), 1);
    CString again;
    back.FretInfoToLineString(again);
    EXPECT_STREQ(again, line);

    f.m_nBaseFret = 36;  // beyond one base-36 digit
    f.FretInfoToLineString(line);
    EXPECT_EQ(line[line.GetLength() - 1], '*');
    EXPECT_EQ(back.LineStringToFretInfo(line), 1);
    EXPECT_EQ(back.m_nBaseFret, 255);
}

TEST(FretInfo, PartialLinesSetWhatTheyReach) {
    CFretInfo f = Pattern({2, 2, 2, 2, 2, 2}, 3);
    EXPECT_EQ(f.LineStringToFretInfo("11"), 0);  // two strings muted, the rest kept
    EXPECT_EQ(f.m_byFret[0], -1);
    EXPECT_EQ(f.m_byFret[2], 2);
    EXPECT_EQ(f.LineStringToFretInfo("222222,"), 0);
    EXPECT_EQ(f.LineStringToFretInfo("222222,053,"), 0);  // one whole barre pair read
    EXPECT_EQ(f.m_byBarre[0][0], 0);
    EXPECT_EQ(f.m_byBarre[0][1], 5);
    EXPECT_EQ(f.m_nBaseFret, 3);
}

TEST(FretInfo, EmptinessAndStringKeys) {
    EXPECT_EQ(Pattern({-1, -1, -1, -1, -1, -1}).IsFretEmpty(), 1);
    EXPECT_EQ(Pattern({-1, -1, -1, -1, -1, 0}).IsFretEmpty(), 0);
    CFretInfo barre;
    barre.m_byBarre[3][0] = 1;
    EXPECT_EQ(barre.IsFretEmpty(), 0);

    CFretInfo f = Pattern({3, 5, 0, -1, -2, 1}, 2);
    EXPECT_EQ(f.GetMidiKeyOfString(0), 9);
    EXPECT_EQ(f.GetMidiKeyOfString(1), -1);
    EXPECT_EQ(f.GetMidiKeyOfString(2), 14);
    EXPECT_EQ(f.GetMidiKeyOfString(3), -1);
    EXPECT_EQ(f.GetMidiKeyOfString(6), -1);
}

TEST(FretInfo, RecordLayoutAndTruncation) {
    CFretInfo f = Pattern({-1, 3, 2, 0, 1, 0}, 0x0102);
    f.m_byBarre[1][0] = 4;
    f.m_byBarre[1][1] = 1;
    BufferOwner b;
    ASSERT_EQ(f.WriteToMem(b.p, &b.used, &b.cap), 1);
    EXPECT_EQ(b.Bytes(), (std::vector<BYTE>{0x02, 0x01, 0xFF, 3, 2, 0, 1, 0, 0, 0, 4, 1, 0, 0, 0, 0}));
    EXPECT_GT(b.cap, b.used + 300);

    for (DWORD end = 0; end < 16; ++end) {
        std::vector<BYTE> cut(b.p, b.p + end);
        CFretInfo back;
        DWORD pos = 0;
        EXPECT_EQ(back.ReadFromMem(cut.data(), &pos, &end), 0);
        EXPECT_EQ(pos, 0u);
    }
    CFretInfo back;
    DWORD pos = 0, end = b.used;
    ASSERT_EQ(back.ReadFromMem(b.p, &pos, &end), 1);
    EXPECT_EQ(pos, 16u);
    BufferOwner again;
    ASSERT_EQ(back.WriteToMem(again.p, &again.used, &again.cap), 1);
    EXPECT_EQ(again.Bytes(), b.Bytes());
}

class FretProfileTest : public TempFolderTest {};

TEST_F(FretProfileTest, SectionsKeysAndRemoval) {
    const std::string profile = Path("fret.ini");
    const CFretInfo f = Pattern({-1, 3, 2, 0, 1, 0});
    struct Case {
        short root, bass;
        const char* suffix;
        const char* section;
        const char* key;
    } cases[] = {
        {2, 0, "m7", "~0m7", "C#"},           // Db spelled as its sharp
        {0, 1, "m7", "~0m7", "C"},            // a bass equal to the root is not named
        {0, 5, "m7", "~0m7", "C/D#"},
        {0, 0, " (Major) ", "~0(major)", "C"},
        {0, 0, "M7", "~8M7", "C"},
        {0, 0, "sUS4", "~6sUS4", "C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suffix);
        CFretInfo w = f;
        CString suffix(c.suffix);
        ASSERT_EQ(w.WriteInfoToProfile(c.root, c.bass, suffix, profile.c_str()), 1);
        EXPECT_EQ(Value(profile, c.section, c.key), "154232,00000000,0");
        CFretInfo r;
        EXPECT_EQ(r.ReadInfoFromProfile(c.root, c.bass, suffix, profile.c_str()), 1);
        EXPECT_EQ(r.m_byFret[1], 3);
    }

    // A muted-only pattern removes the key, and reading it back finds nothing.
    CFretInfo muted = Pattern({-1, -1, -1, -1, -1, -1});
    CString m7("m7");
    ASSERT_EQ(muted.WriteInfoToProfile(0, 5, m7, profile.c_str()), 1);
    EXPECT_EQ(Value(profile, "~0m7", "C/D#"), "<none>");
    CFretInfo r = f;
    EXPECT_EQ(r.ReadInfoFromProfile(0, 5, m7, profile.c_str()), 0);
    EXPECT_EQ(r.IsFretEmpty(), 1);

    // Blank suffixes are refused both ways.
    CString blanks("  ");
    CFretInfo w = f;
    EXPECT_EQ(w.WriteInfoToProfile(0, 0, blanks, profile.c_str()), 0);
    EXPECT_EQ(w.ReadInfoFromProfile(0, 0, blanks, profile.c_str()), 0);
}

TEST(FretBoardSymbol, BuildsAndCopies) {
    CFretBoard fb(180, "Other");
    EXPECT_EQ(fb.m_byKind, QNMSG_FRETBOARD);
    EXPECT_EQ(fb.m_nPointSize, 180);
    EXPECT_STREQ(fb.m_szFace, "Other");
    fb.m_FretInfo.m_byFret[0] = 2;
    fb.m_nX = 5;
    fb.m_dwColor = 0x123456;
    CFretBoard copy;
    copy = fb;
    EXPECT_EQ(copy.m_nPointSize, 180);
    EXPECT_STREQ(copy.m_szFace, "Other");
    EXPECT_EQ(copy.m_FretInfo.m_byFret[0], 2);
    EXPECT_EQ(copy.m_nX, 5);
    EXPECT_EQ(copy.m_dwColor, 0x123456u);
}

// ---- drawing -------------------------------------------------------------------------------

// A fret board drawn on a recording DC of 96 dpi; the glyphs are measured with the
// layer's fake metrics.
class FretBoardDrawTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        hdc = platform::CreateRecordingDC(96);
        ASSERT_NE(hdc, nullptr);
        dc.Attach(hdc);
    }
    void TearDown() override {
        dc.Detach();
        ::DeleteDC(hdc);
        PlatformTest::TearDown();
    }
    std::vector<const platform::RecordedCall*> Texts() const {
        return platform::RecordingOf(hdc)->Of(platform::RecordedOp::Text);
    }
    // The grid height: the width of the grid glyph at the glyph font's pixel size.
    static LONG GridHeight(short pointSize, short zoom) {
        const double em = MulDiv(MulDiv(pointSize, zoom, 100), 96, 720);
        return platform::FakeAdvance("ZelkovaA", codeBoard[0], em);
    }
    static std::string Glyph(unsigned char code) { return std::string(1, static_cast<char>(code)); }

    HDC hdc = nullptr;
    CDC dc;
};

TEST_F(FretBoardDrawTest, GridAndLabelFollowTheBaseFret) {
    const LONG h = GridHeight(240, 100);
    const LONG w = MulDiv(h, 105, 100);
    struct Case {
        short base;
        unsigned char grid;
        const char* label;  // null: none
    } cases[] = {{0, codeBoard[1], nullptr}, {4, codeBoard[0], "5fr."}, {12, codeBoard[0], "13fr."},
                 {13, codeBoard[0], nullptr}, {255, codeBoard[0], nullptr}, {-3, codeBoard[1], nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        platform::RecordingOf(hdc)->Clear();
        CFretBoard fb;
        fb.m_FretInfo.m_nBaseFret = c.base;
        const CRect rc = fb.DrawFrame(&dc, 100, 50, 200);
        const auto texts = Texts();
        ASSERT_EQ(texts.size(), c.label ? 2u : 1u);
        EXPECT_EQ(texts[0]->text, Glyph(c.grid));
        EXPECT_EQ(texts[0]->points[0].x, 50);
        EXPECT_EQ(texts[0]->points[0].y, 200 + h / 4 + h);
        EXPECT_EQ(texts[0]->state.textAlign, static_cast<UINT>(TA_LEFT | TA_BASELINE));
        LONG width = w;
        if (c.label) {
            EXPECT_EQ(texts[1]->text, c.label);
            EXPECT_EQ(texts[1]->points[0].x, 50 + w);
            EXPECT_EQ(texts[1]->points[0].y, 200 + h / 4 + h / 4);
            EXPECT_EQ(texts[1]->state.fontFace, "Times New Roman");
            EXPECT_EQ(texts[1]->state.fontHeight, -MulDiv(60, 96, 720)) << "a quarter of the glyphs' size";
            for (const char* ch = c.label; *ch; ++ch)
                width += platform::FakeAdvance("Times New Roman", static_cast<BYTE>(*ch), MulDiv(60, 96, 720));
        }
        EXPECT_EQ(rc.left, 0);
        EXPECT_EQ(rc.top, 0);
        EXPECT_EQ(rc.right, width);
        EXPECT_EQ(rc.bottom, h + h / 3);
    }
}

TEST_F(FretBoardDrawTest, MarksDotsAndBarresStandOnTheirRowsAndStrings) {
    CFretBoard fb;
    const signed char frets[6] = {-2, -1, 0, 1, 4, 5};
    for (int i = 0; i < 6; ++i) fb.m_FretInfo.m_byFret[i] = frets[i];
    const BYTE barres[4][2] = {{5, 0}, {2, 2}, {1, 7}, {3, 4}};  // arc 5; none; too wide; arc 1
    std::memcpy(fb.m_FretInfo.m_byBarre, barres, sizeof barres);
    fb.DrawFrame(&dc, 100, 0, 0);

    const LONG h = GridHeight(240, 100);
    const LONG w = MulDiv(h, 105, 100);
    const LONG y0 = h / 4;
    auto x = [&](int string) { return MulDiv(w, string, 6); };
    struct Want {
        unsigned char code;
        LONG x, y;
    };
    const std::vector<Want> want = {
        {codeBoard[1], 0, y0 + h},
        {codeArc[5], x(0), y0 + h + (h / 4) / 6},                    // barre 0 on row 4
        {codeArc[1], x(3), y0 + MulDiv(h, 7, 4) + (h / 4) / 6},      // barre 3 on row 7
        {codeOX[0], x(1), y0 + h},                                   // muted
        {codeOX[1], x(2), y0 + h},                                   // open
        {codeOX[2], x(3), y0 + MulDiv(h, 1, 4)},                     // fret 1
        {codeOX[2], x(4), y0 + h},                                   // fret 4
    };
    const auto texts = Texts();
    ASSERT_EQ(texts.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(texts[i]->text, Glyph(want[i].code));
        EXPECT_EQ(texts[i]->points[0].x, want[i].x);
        EXPECT_EQ(texts[i]->points[0].y, want[i].y);
        EXPECT_EQ(texts[i]->state.fontWeight, FW_BOLD);
    }
}

TEST_F(FretBoardDrawTest, ZoomScalesGlyphsAndYOffsetButNotX) {
    CFretBoard fb(200);
    fb.m_nX = 30;
    fb.m_nY = -40;
    for (const short zoom : {100, 50}) {
        SCOPED_TRACE(zoom);
        platform::RecordingOf(hdc)->Clear();
        const CRect rc = fb.DrawFrame(&dc, zoom, 10, 300);
        const LONG h = GridHeight(200, zoom);
        const auto texts = Texts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->state.fontHeight, -MulDiv(MulDiv(200, zoom, 100), 96, 720));
        EXPECT_EQ(texts[0]->points[0].x, 10 + 30);
        EXPECT_EQ(texts[0]->points[0].y, 300 + MulDiv(-40, zoom, 100) + h / 4 + h);
        EXPECT_EQ(rc.bottom, h + h / 3);
    }
}

TEST_F(FretBoardDrawTest, DrawUsesTheBoardsColourAndRestoresTheDevice) {
    CFretBoard fb;
    fb.m_dwColor = RGB(200, 0, 0);
    fb.m_FretInfo.m_byFret[0] = 0;
    dc.SetTextColor(RGB(0, 0, 255));
    dc.SetBkMode(OPAQUE);
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    CFont font;
    font.CreatePointFont(100, "DejaVu Sans", &dc);
    CFont* pOld = dc.SelectObject(&font);
    const int objects = platform::LiveGdiObjectCount();

    const CRect rc = fb.Draw(&dc, 100, 0, 0);
    ASSERT_FALSE(Texts().empty());
    for (const auto* t : Texts()) {
        EXPECT_EQ(t->state.textColour, RGB(200, 0, 0));
        EXPECT_EQ(t->state.bkMode, TRANSPARENT);
    }
    EXPECT_EQ(rc, fb.DrawFrame(&dc, 100, 0, 0));
    EXPECT_EQ(platform::LiveGdiObjectCount(), objects) << "both fonts are deleted";
    EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(dc.GetTextAlign(), static_cast<UINT>(TA_CENTER | TA_TOP));
    EXPECT_EQ(dc.GetCurrentFont(), &font);
    dc.SelectObject(pOld);
}

TEST(FretBoardSymbol, ReadingAlwaysGivesTheMusicFace) {
    CFretBoard fb(180, "Other");
    fb.m_FretInfo.m_nBaseFret = 3;
    BufferOwner b;
    ASSERT_EQ(fb.WriteToMem(b.p, &b.used, &b.cap), 1);
    CFretBoard back(240, "Elsewhere");
    DWORD pos = 0, end = b.used;
    ASSERT_EQ(back.ReadFromMem(b.p, &pos, &end), 1);
    EXPECT_EQ(pos, end);
    EXPECT_STREQ(back.m_szFace, "ZelkovaA");
    EXPECT_EQ(back.m_nPointSize, 180);
    EXPECT_EQ(back.m_FretInfo.m_nBaseFret, 3);
    EXPECT_EQ(back.m_byKind, QNMSG_FRETBOARD);
}

}  // namespace
