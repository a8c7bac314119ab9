// Drawing a line finishes its layout: draw x and y, content start and width of every
// measure, the courtesy column, the opening bar line and the per-staff size.
#include <gtest/gtest.h>

#include <algorithm>

#include "RenderFixture.h"

namespace {

using platform::RecordedOp;

class ViewBlockTest : public RenderTest {
protected:
    static LONG Width(const CQNBlock& b) { return b.m_rcBlock.right - b.m_rcBlock.left; }
    // Rectangles whose left edge is x, as drawn.
    int RectanglesAt(LONG x) const {
        int n = 0;
        for (const auto* c : rec->Of(RecordedOp::Rectangle)) n += c->points[0].x == x;
        return n;
    }
};

TEST_F(ViewBlockTest, DrawingWritesEveryMeasuresDrawXAndContentArea) {
    Score(3);
    CQNBlock* b = Line(0, 0);
    for (int s = 0; s < 2; ++s) Meas(s, 2)->m_byEndBar = 2;  // end repeat: 2 spaces less room
    Open();
    ASSERT_EQ(View().QNDrawBlock(*b), 1);

    const std::vector<int> X = Xs(b);
    const std::vector<int> Y = Ys(b);
    const LONG w = Width(*b);
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        // Column 0: no head, an ending lead of MulDiv(4, 8, 4) = 8; later columns a head
        // gap of MulDiv(7, 8, 4) = 14.
        const int gap[3] = {8, 14, 14};
        const LONG right[3] = {X[1], X[2], w};
        for (int j = 0; j < 3; ++j) {
            const CQNMeas* m = Meas(s, j);
            EXPECT_EQ(m->m_nMeasX, X[j] + gap[j]);
            EXPECT_EQ(m->m_nStaffY, Y[s]);
            EXPECT_EQ(m->m_nContentX, gap[j]);
            EXPECT_EQ(m->m_rcMeas.right, right[j]);
            EXPECT_EQ(m->m_nWidth, right[j] - (X[j] + gap[j]) - (j == 2 ? 16 : 0));
        }
    }
}

TEST_F(ViewBlockTest, ARefusedLineDrawsNothingAndThePassStateComesBack) {
    Score(3);
    CQNBlock* b = Line(0, 0);
    Open();
    View().QNSetOrgXY(5, 7);
    dc.SetTextColor(RGB(1, 2, 3));

    const short nFirst = b->m_nMeasCount;
    b->m_nMeasCount = 0;
    EXPECT_EQ(View().QNDrawBlock(*b), -1);
    EXPECT_TRUE(rec->calls.empty());
    b->m_nMeasCount = nFirst;

    CQNBlock empty;
    EXPECT_EQ(View().QNDrawBlock(empty), -1);

    ASSERT_EQ(View().QNDrawBlock(*b), 1);
    LONG x = 0, y = 0;
    View().QNGetOrgXY(x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 7);
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3));
    EXPECT_EQ(doc->m_CtrlTool.m_wKeyGap, 4);
    EXPECT_EQ(doc->m_CtrlTool.m_wSetting9, 4);
    EXPECT_EQ(View().m_nLineSpace, 8);
}

TEST_F(ViewBlockTest, OnlyLinesOfSeveralStavesOrTheSettingGetAnOpeningBarLine) {
    struct Case {
        int staves;
        LONG setting;
        bool bar;
    };
    for (const Case c : {Case{1, 0, false}, Case{1, 1, true}, Case{2, 0, true}}) {
        SCOPED_TRACE(c.staves * 10 + c.setting);
        TearDown();
        SetUp();
        ASSERT_EQ(doc->CreateDocument(static_cast<short>(c.staves), 3, 1, 4, 4), 1);
        doc->m_CtrlTool.m_lSetting18 = c.setting;
        CQNBlock* b = Line(0, 0);
        Open();
        ASSERT_EQ(View().QNDrawBlock(*b), 1);
        // The opening bar is one pixel wide, left of the line's first x; it runs from
        // the last staff's bottom line to the first staff's top line.
        const LONG x0 = b->m_rcBlock.left + Xs(b)[0];
        EXPECT_EQ(RectanglesAt(x0 - 1) > 0, c.bar);
        if (c.bar) {
            const auto* r = rec->Of(RecordedOp::Rectangle)[0];
            EXPECT_EQ(r->points[1].x - r->points[0].x, 1);
        }
    }
}

// A piano's grand staff split from one staff joins its bar lines: every bar line of
// the bass staff also runs up through the gap into the treble's, which two staves
// without that group do not do.
TEST_F(ViewBlockTest, AGrandStaffSplitFromOneStaffDrawsItsBarLinesThroughTheGap) {
    for (const bool split : {true, false}) {
        SCOPED_TRACE(split);
        TearDown();
        SetUp();
        if (split) {
            ASSERT_EQ(doc->CreateDocument(1, 3, 1, 4, 4), 1);
            doc->SplitStaff(0, 1, 0, 2, 0, 1, 0, nullptr);
        } else {
            ASSERT_EQ(doc->CreateDocument(2, 3, 1, 4, 4), 1);
        }
        CQNBlock* b = Line(0, 0);
        ASSERT_EQ(b->GetStaffNum(), 2);
        Open();
        ASSERT_EQ(View().QNDrawBlock(*b), 1);
        const std::vector<int> Y = Ys(b);
        const LONG upperBottom = b->m_rcBlock.top + Y[0], lowerTop = b->m_rcBlock.top + Y[1] - 32;
        const LONG x0 = b->m_rcBlock.left + Xs(b)[0];
        // The measures' end bars (the opening bar line left of the line always joins).
        int joined = 0;
        for (const auto* r : rec->Of(RecordedOp::Rectangle)) {
            const LONG top = std::min(r->points[0].y, r->points[1].y);
            const LONG bottom = std::max(r->points[0].y, r->points[1].y);
            if (r->points[0].x > x0 && top < upperBottom && bottom >= lowerTop) ++joined;
        }
        // Two bar lines and both strokes of the final bar.
        EXPECT_EQ(joined, split ? 4 : 0);
    }
}

// The courtesy column: W = sp + (a + s) x count (+ the old count with cancelling
// naturals) + k, the last measures end W before the line's end.
TEST_F(ViewBlockTest, AKeyChangeOnTheNextLineEndsTheLineWithACourtesyColumn) {
    struct Case {
        BYTE cancel;
        BYTE oldCount, newCount;
        int widthIn;  // (a + s) units in the key room
    };
    const Case cases[] = {
        {0, 0, 2, 2},  // two new sharps
        {1, 3, 1, 4},  // cancelling naturals always: the old three, then one
        {2, 2, 0, 2},  // naturals only when the new key has none
        {2, 3, 1, 1},  // ... so none here
        {0, 3, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.cancel) << " " << int(c.oldCount) << "->" << int(c.newCount));
        TearDown();
        SetUp();
        Score(6);
        doc->m_CtrlTool.m_bySetting38 = c.cancel;
        for (int s = 0; s < 2; ++s) {
            for (int j = 0; j < 6; ++j) {
                CQNMeas* m = Meas(s, j);
                m->m_byKeyKind = 1;
                m->m_byKeyCount = j < 3 ? c.oldCount : c.newCount;
            }
            Meas(s, 3)->m_byViewAttr = static_cast<BYTE>((Meas(s, 3)->m_byViewAttr | 0x02) & ~0x20);
        }
        CQNBlock* b = Line(0, 0);
        Open();
        const LONG a = View().GetTextExtent(static_cast<char>(codeAcci[1])).cx;
        ASSERT_GT(a, 0);
        ASSERT_EQ(View().QNDrawBlock(*b), 1);
        const LONG W = 8 + (a + 2) * c.widthIn + 8;
        for (int s = 0; s < 2; ++s) {
            EXPECT_EQ(Meas(s, 2)->m_rcMeas.right, Width(*b) - W);
            EXPECT_EQ(Meas(s, 2)->m_nWidth, Width(*b) - W - Meas(s, 2)->m_nMeasX);
        }
    }
}

TEST_F(ViewBlockTest, ATimeChangeMakesACourtesyColumnOnlyWhenCourtesyTimesAreOn) {
    for (BYTE on : {BYTE{0}, BYTE{1}}) {
        SCOPED_TRACE(int(on));
        TearDown();
        SetUp();
        Score(6);
        doc->m_CtrlTool.m_bySetting39 = on;
        for (int s = 0; s < 2; ++s) Meas(s, 3)->m_nNumerator = 3;
        CQNBlock* b = Line(0, 0);
        Open();
        const LONG digits = std::max(View().GetTextExtent("4", 1).cx, View().GetTextExtent("3", 1).cx);
        ASSERT_EQ(View().QNDrawBlock(*b), 1);
        // Without key room the time signature's lead is half a line spacing.
        const LONG expected = on ? Width(*b) - (8 + digits + 4) : Width(*b);
        EXPECT_EQ(Meas(0, 2)->m_rcMeas.right, expected);
    }
}

TEST_F(ViewBlockTest, AStaffAt75PercentIsDrawnWithItsOwnFontAndSpacing) {
    Score(3);
    doc->GetStaff(1, 0)->m_nValue = 75;
    CQNBlock* b = Line(0, 0);
    Open();
    platform::FontCreationLog fonts;
    ASSERT_EQ(View().QNDrawBlock(*b), 1);
    bool scaled = false;
    for (const LOGFONTA& lf : fonts.Fonts())
        scaled |= std::strcmp(lf.lfFaceName, kMusicFontFace) == 0 && std::abs(lf.lfHeight) == 24;
    EXPECT_TRUE(scaled) << "a music font as high as the 24 px staff";
    EXPECT_EQ(View().m_nLineSpace, 8);
    EXPECT_EQ(View().m_nStaffHeight, 32);
}

TEST_F(ViewBlockTest, StaffLinesTakeTheColourOfTheirStaffsIndex) {
    Score(3);
    doc->m_CtrlTool.m_lTable[0] = RGB(200, 0, 0);
    doc->m_CtrlTool.m_lTable[1] = RGB(0, 200, 0);
    CQNBlock* b = Line(0, 0);
    Open();
    ASSERT_EQ(View().QNDrawBlock(*b), 1);
    std::vector<COLORREF> colours;
    for (const auto* c : Glyphs(code5Line)) colours.push_back(c->state.textColour);
    ASSERT_FALSE(colours.empty());
    EXPECT_EQ(colours.front(), RGB(200, 0, 0));
    EXPECT_EQ(colours.back(), RGB(0, 200, 0));
}

TEST_F(ViewBlockTest, StavesPastTheColourTableAreDrawnBlack) {
    ASSERT_EQ(doc->CreateDocument(66, 1, 1, 4, 4), 1);
    for (LONG& c : doc->m_CtrlTool.m_lTable) c = RGB(200, 0, 0);
    CQNBlock* b = Line(0, 0);
    ASSERT_EQ(b->GetStaffNum(), 66);
    Open();
    ASSERT_EQ(View().QNDrawBlock(*b), 1);
    const auto glyphs = Glyphs(code5Line);
    ASSERT_FALSE(glyphs.empty());
    EXPECT_EQ(glyphs.front()->state.textColour, RGB(200, 0, 0));
    EXPECT_EQ(glyphs.back()->state.textColour, RGB(0, 0, 0));
}

}  // namespace
