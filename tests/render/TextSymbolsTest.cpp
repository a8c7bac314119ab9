// Lyric syllables and text boxes as the view draws them: the lyric line, the point
// under the last head, size, colour by voice filter, the handle box, damaged records;
// a text box's handle sized to its text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderFixture.h"
#include "model/FontDatas.h"
#include "render/DrawAdapters.h"

namespace {

using platform::RecordedOp;

std::vector<BYTE> LyricBlock(const std::string& text, WORD font, WORD style, DWORD points, COLORREF colour,
                             DWORD length) {
    std::vector<BYTE> b(tagLYRICSUNIT::kSize);
    tagLYRICSUNIT{font, style, points, colour, length}.ToBytes(b.data());
    b.insert(b.end(), text.begin(), text.end());
    return b;
}

class TextSymbolsTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        Score(3);
        Open();
        font = static_cast<WORD>(doc->m_FontDatas.GetFontNumber("DejaVu Sans"));
        // Lines 0 and 2 placed, line 1 not.
        const BYTE lines[] = {30, 0, 0x00, 0x80, 50, 0};
        EXPECT_GT(Meas(0, 0)->SetHead(sizeof lines, lines), 0);
        View().m_pCurMeas = Meas(0, 0);
        View().m_lMeasOrgY = 200;
        View().QNSetOrgXY(10, 0);
        note.m_byKind = 1;
        note.m_byVoice = 1;
        lyric.m_byKind = 25;
        lyric.m_nX = 20;
        lyric.m_pParent = &note;
        lyric.m_byParentType = QNOBJ_MSG;
        lyric.m_arrCtrlPoint.Add(new CQNCtrlPoint(RECT{1, 2, 3, 4}));
        lyric.m_byCtrlPointNum = 1;
        SetLyric("la", 12, RGB(0, 120, 0));
    }
    void TearDown() override {
        g_nLastHeadWidth = 0;
        RenderTest::TearDown();
    }
    void SetLyric(const std::string& text, DWORD points, COLORREF colour, DWORD length = 0xFFFFFFFF) {
        const auto b = LyricBlock(text, font, 0, points, colour, length == 0xFFFFFFFF ? text.size() : length);
        EXPECT_GT(lyric.SetHead(static_cast<short>(b.size()), b.data()), 0);
    }
    std::vector<const platform::RecordedCall*> Draw() {
        rec->Clear();
        EXPECT_EQ(View().DrawTextMsg(lyric), 1);
        return rec->Of(RecordedOp::Text);
    }
    WORD font = 0;
    CQNMsg note;
    CQNMsg lyric;
};

TEST_F(TextSymbolsTest, ALyricHangsFromItsLineCentredUnderTheLastHead) {
    g_nLastHeadWidth = 11;
    lyric.m_nY = 2;
    const UINT align = dc.GetTextAlign();
    const auto texts = Draw();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "la");
    EXPECT_EQ(texts[0]->points[0].x, 10 + 20 + 5);
    EXPECT_EQ(texts[0]->points[0].y, 200 + 50);
    EXPECT_EQ(texts[0]->state.textAlign, static_cast<UINT>(TA_CENTER | TA_TOP));
    EXPECT_EQ(texts[0]->state.fontHeight, -16);
    EXPECT_EQ(texts[0]->state.textColour, RGB(0, 120, 0));
    // Offsets keep the point; the drawn box and handle 0 the text's box.
    EXPECT_EQ(lyric.m_nCx, 35);
    EXPECT_EQ(lyric.m_nCy, 250);
    EXPECT_EQ(CRect(lyric.m_arrCtrlPoint[0]->m_rect), CRect(-8, 0, 8, 13));
    EXPECT_EQ(lyric.m_nAcciGap, -8);
    EXPECT_EQ(lyric.m_nMarkGap, 13);
    EXPECT_EQ(dc.GetTextAlign(), align);
}

TEST_F(TextSymbolsTest, LinesTheMeasureDoesNotPlaceDrawNothing) {
    for (short line : {short(1), short(3), short(-1), short(200)}) {
        lyric.m_nY = line;
        lyric.m_nCx = 77;
        EXPECT_TRUE(Draw().empty()) << line;
        EXPECT_EQ(lyric.m_nCx, 77);
    }
    Meas(0, 0)->ClearHead();
    lyric.m_nY = 0;
    EXPECT_TRUE(Draw().empty());
}

TEST_F(TextSymbolsTest, SizeZeroIsThirteenPointsAndAFilterOnAnotherVoiceGreysTheSyllable) {
    SetLyric("la", 0, RGB(0, 120, 0));
    struct Case {
        SHORT filter;
        COLORREF colour;
    };
    doc->m_CtrlTool.m_crVoice[0] = RGB(128, 128, 128);
    for (const Case c : {Case{0, RGB(0, 120, 0)}, Case{1, RGB(0, 120, 0)}, Case{2, RGB(128, 128, 128)}}) {
        doc->m_CtrlTool.m_wCurVoice = c.filter;
        const auto texts = Draw();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->state.fontHeight, -MulDiv(13, 96, 72));
        EXPECT_EQ(texts[0]->state.textColour, c.colour) << c.filter;
    }
}

TEST_F(TextSymbolsTest, AnOddWidthGivesABoxOnePixelNarrower) {
    // At 72 dpi a 62-point character is 31 pixels wide under the fake metrics.
    HDC h72 = platform::CreateRecordingDC(72);
    CDC dc72;
    ASSERT_TRUE(dc72.Attach(h72));
    SetLyric("m", 62, 0);
    CQNLyricMsg adapter;
    adapter = lyric;
    CRect rc(40, 60, 40, 60);
    const CSize size = adapter.DrawMsg(&dc72, &rc, &doc->m_CtrlTool, &doc->m_FontDatas, 100, 0);
    EXPECT_EQ(CRect(adapter.m_arrCtrlPoint[0]->m_rect), CRect(-15, 0, 15, 50));
    EXPECT_EQ(size, CSize(30, 50));
    dc72.Detach();
    ::DeleteDC(h72);
}

TEST_F(TextSymbolsTest, ShortOrOverlongRecordsAreClampedToTheBlock) {
    lyric.m_nY = 0;
    // The length says 200; only the two bytes there are drawn.
    SetLyric("ab", 12, 0, 200);
    auto texts = Draw();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "ab");
    // Only the low byte of the length counts.
    SetLyric("abc", 12, 0, 0x102);
    texts = Draw();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "ab");
    // A block shorter than the record draws nothing.
    const BYTE shortBlock[10] = {};
    EXPECT_GT(lyric.SetHead(sizeof shortBlock, shortBlock), 0);
    EXPECT_TRUE(Draw().empty());
}

TEST_F(TextSymbolsTest, ATextBoxSizesItsHandleToTheText) {
    CQNMsg box;
    box.m_byKind = 6;
    box.m_nX = 30;
    box.m_nY = 40;
    box.m_nCx = 200;
    box.m_nCy = 100;
    box.m_nHeadType = 0x0100;  // no frame, text at the corner
    box.m_arrCtrlPoint.Add(new CQNCtrlPoint(RECT{0, 0, 5, 5}));
    box.m_byCtrlPointNum = 1;
    // Without text: 1, nothing drawn, the handle as it was.
    rec->Clear();
    EXPECT_EQ(View().QNDrawMsg(box, 0), 1);
    EXPECT_TRUE(rec->calls.empty());
    EXPECT_EQ(View().DrawMultiText(box), 1);
    EXPECT_EQ(CRect(box.m_arrCtrlPoint[0]->m_rect), CRect(0, 0, 5, 5));

    const BYTE text[] = {2, static_cast<BYTE>(font), 0, 4, 12, 0, 6, 4, 0, 'a', 'b', 'c', 'd', 10};
    EXPECT_GT(box.SetHead(sizeof text, text), 0);
    rec->Clear();
    EXPECT_EQ(View().DrawMultiText(box), 0);
    const auto texts = rec->Of(RecordedOp::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->points[0].x, 10 + 30);
    EXPECT_EQ(texts[0]->points[0].y, 40 + 16);
    const RECT r = box.m_arrCtrlPoint[0]->m_rect;
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    // The text's own size: a box whose frame lies outside has no inset to add.
    EXPECT_EQ(r.right, 32);
    EXPECT_EQ(r.bottom, 16 + 3);
}

}  // namespace
