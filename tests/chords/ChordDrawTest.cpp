// Drawing of chord symbols on a recording context with fixed metrics: font sizes, the
// places of root, suffix, tension stack and bass, the name's rectangle and the handles.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PlatformFixture.h"
#include "RecordingDC.h"
#include "chords/ChordSymbol.h"
#include "model/QNCtrlPoint.h"
#include "model/SharedHelpers.h"
#include "platform.h"

namespace {

using platform::RecordedCall;
using platform::RecordedOp;

class ChordDrawTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        ASSERT_TRUE(dc.Attach(platform::CreateRecordingDC(96)));
        chord.m_nX = 7;
        chord.m_nY = 10;
    }
    void TearDown() override {
        ::DeleteDC(dc.Detach());
        PlatformTest::TearDown();
    }
    void Suffix(const char* name) { chord.m_Surfix.SetRealName(name); }
    std::vector<RecordedCall> Texts() {
        std::vector<RecordedCall> out;
        for (const RecordedCall* c : platform::RecordingOf(dc.m_hDC)->Of(RecordedOp::Text)) out.push_back(*c);
        return out;
    }
    const RecordedCall* Find(const std::vector<RecordedCall>& calls, const std::string& text) {
        for (const RecordedCall& c : calls)
            if (c.text == text) return &c;
        return nullptr;
    }
    CRect Frame(short zoom = 100) {
        platform::RecordingOf(dc.m_hDC)->Clear();
        return chord.DrawFrame(&dc, nullptr, zoom, 100, 200);
    }
    // The height of a text in a bold "Times New Roman" of that many tenths.
    int Height(const char* text, short tenths) {
        LOGFONTA lf{};
        GetDefaultLogFont(lf, tenths, "Times New Roman", 8, &dc);
        CFont f;
        f.CreateFontIndirect(&lf);
        CFont* pOld = dc.SelectObject(&f);
        const int h = dc.GetTextExtent(text, static_cast<int>(strlen(text))).cy;
        dc.SelectObject(pOld);
        return h;
    }

    CDC dc;
    CChordSymbol chord;
};

TEST_F(ChordDrawTest, ZoomScalesFontsAndTheYOffsetOnly) {
    Suffix("m7");
    const int live = platform::LiveGdiObjectCount();
    Frame(100);
    EXPECT_EQ(platform::LiveGdiObjectCount(), live);  // every font made is deleted
    const auto at100 = Texts();
    Frame(200);
    const auto at200 = Texts();
    const RecordedCall* r100 = Find(at100, "C");
    const RecordedCall* r200 = Find(at200, "C");
    ASSERT_TRUE(r100 && r200);
    EXPECT_EQ(r100->points[0].x, 107);  // x offset not scaled
    EXPECT_EQ(r200->points[0].x, 107);
    EXPECT_EQ(r100->points[0].y, 210);
    EXPECT_EQ(r200->points[0].y, 220);
    EXPECT_EQ(r100->state.fontHeight, -16);  // 12 pt bold at 96 dpi
    EXPECT_EQ(r200->state.fontHeight, -32);
    EXPECT_GE(r100->state.fontWeight, 700);
    LOGFONTA suffix200{};
    GetDefaultLogFont(suffix200, 200, "Times New Roman", 8, &dc);  // 10 pt doubled
    EXPECT_EQ(Find(at200, "m")->state.fontHeight, suffix200.lfHeight);
    // The '7' of the base text drops by a fifth of its height.
    EXPECT_GT(Find(at100, "7")->points[0].y, Find(at100, "m")->points[0].y);
}

TEST_F(ChordDrawTest, ALogFontGivesTheSizesFaceAndStyle) {
    // 15 pt italic: root 150 tenths, accidental 150 x 8/10 x 3/2 = 180, suffix and
    // tension accidental 120, digits 96, brackets 156 (bold, their own face).
    LOGFONTA settings{};
    settings.lfHeight = 15;
    settings.lfItalic = 1;
    settings.lfWeight = 400;
    std::strcpy(settings.lfFaceName, "DejaVu Serif");
    Suffix("7~(b9)");
    chord.m_nBass = 16;
    platform::FontCreationLog log;
    chord.DrawFrame(&dc, &settings, 100, 0, 0);
    const auto& fonts = log.Fonts();
    ASSERT_GE(fonts.size(), 6u);
    const int tenths[6] = {150, 180, 120, 120, 96, 156};
    for (int i = 0; i < 6; ++i) {
        LOGFONTA want{};
        GetDefaultLogFont(want, static_cast<short>(tenths[i]), "x", 0, &dc);
        EXPECT_EQ(fonts[static_cast<size_t>(i)].lfHeight, want.lfHeight) << i;
    }
    EXPECT_STREQ(fonts[0].lfFaceName, "DejaVu Serif");
    EXPECT_TRUE(fonts[0].lfItalic);
    EXPECT_LT(fonts[0].lfWeight, 700);
    EXPECT_STREQ(fonts[5].lfFaceName, "ZelkovaA");
    EXPECT_FALSE(fonts[5].lfItalic);
    EXPECT_GE(fonts[5].lfWeight, 700);
}

TEST_F(ChordDrawTest, TheTopOfTheNameFollowsItsHighestPart) {
    const int H = Height("C", 120);
    for (const char* base : {"", "m", "m7", "dim"}) {
        Suffix(base);
        EXPECT_EQ(Frame().top, -H) << base;
    }
    Suffix("7~sus4");
    EXPECT_LT(Frame().top, -H);  // the raised text reaches higher
}

TEST_F(ChordDrawTest, ThreeTensionsStackInTallPlainBrackets) {
    Suffix("7~(b9)");
    CRect one = Frame();
    auto calls = Texts();
    const RecordedCall* open1 = Find(calls, "(");
    ASSERT_TRUE(open1);
    EXPECT_EQ(open1->state.fontHeight, -17);  // 13 pt
    EXPECT_GE(open1->state.fontWeight, 700);
    const LONG openY1 = open1->points[0].y;

    Suffix("7~(b9,#11,13)");
    CRect three = Frame();
    calls = Texts();
    const RecordedCall* open3 = Find(calls, "(");
    ASSERT_TRUE(open3);
    EXPECT_EQ(open3->state.fontHeight, -52);  // three times 13 pt
    EXPECT_LT(open3->state.fontWeight, 700);
    const int B = Height("7", 100);
    EXPECT_EQ(openY1 - open3->points[0].y, B / 5);  // lifted
    const RecordedCall* d9 = Find(calls, "9");
    const RecordedCall* d11 = Find(calls, "11");
    const RecordedCall* d13 = Find(calls, "13");
    ASSERT_TRUE(d9 && d11 && d13);
    const LONG step = MulDiv(Height("9", 80), 8, 10);
    EXPECT_EQ(d9->points[0].y - d11->points[0].y, step);
    EXPECT_EQ(d11->points[0].y - d13->points[0].y, step);
    EXPECT_EQ(d11->points[0].x, d9->points[0].x);  // one column after the accidentals
    EXPECT_LT(three.top, one.top);
    EXPECT_EQ(Find(calls, ")")->points[0].y, open3->points[0].y);
}

TEST_F(ChordDrawTest, SlashBassOnlyWithABass) {
    chord.m_nBass = 0;
    Frame();
    auto calls = Texts();
    for (const RecordedCall& c : calls) EXPECT_EQ(c.text.find('/'), std::string::npos);

    chord.m_nRoot = 0;
    chord.m_nBass = 16;  // Bb
    const CRect withBass = Frame();
    calls = Texts();
    const RecordedCall* slash = Find(calls, "/B");
    ASSERT_TRUE(slash);
    EXPECT_EQ(slash->points[0].y, 210);
    const RecordedCall& flat = calls.back();
    EXPECT_EQ(flat.text, std::string(1, AsciiToAcci('b')));
    EXPECT_EQ(flat.points[0].y, 210 - Height("C", 120) / 2);
    EXPECT_GT(flat.points[0].x, slash->points[0].x);
    EXPECT_GT(withBass.right, flat.points[0].x - 107);
}

TEST_F(ChordDrawTest, DrawSetsTheHandlesAndRecordsTheOrigin) {
    chord.m_bShowName = 0;
    chord.m_bShowFret = 0;
    const CRect none = chord.Draw(&dc, nullptr, 100, 40, 50);
    EXPECT_TRUE(none.IsRectEmpty());
    ASSERT_EQ(chord.m_arrCtrlPoint.GetSize(), 3);
    EXPECT_EQ(chord.m_nAcciGap, 40);  // x at record offset 14
    EXPECT_EQ(chord.m_nStemDraw, 50);  // y at record offset 12

    // Outside any system the rhythm name is always shown, its handle moved by its offset.
    chord.m_bShowName = 1;
    chord.m_pRhythm = new CRhythm;
    chord.m_pRhythm->m_RtmInfo.strName = "Bossa";
    chord.m_pRhythm->m_nX = 3;
    chord.m_pRhythm->m_nY = 30;
    platform::RecordingOf(dc.m_hDC)->Clear();
    const CRect all = chord.Draw(&dc, nullptr, 100, 40, 50);
    EXPECT_TRUE(Find(Texts(), "Bossa"));
    const CRect name = chord.m_arrCtrlPoint[0]->m_rect;
    const CRect rhythm = chord.m_arrCtrlPoint[2]->m_rect;
    EXPECT_FALSE(name.IsRectEmpty());
    EXPECT_EQ(rhythm.left, 3);
    EXPECT_EQ(rhythm.top, 30);
    EXPECT_EQ(all.bottom, rhythm.bottom);
    EXPECT_TRUE(CRect(chord.m_arrCtrlPoint[1]->m_rect).IsRectEmpty());
}

}  // namespace
