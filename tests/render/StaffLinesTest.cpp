// Staff lines, bar lines, time signatures, dashed lines and the rectangle fill, as the
// recording DC sees them (s = 8, staff height 32, origin 0).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "RenderFixture.h"

namespace {

using platform::RecordedOp;

class StaffLinesTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        Score(3);
        Open();
    }
    // x ranges of the rectangles drawn, in order.
    std::vector<std::pair<LONG, LONG>> Strokes() const {
        std::vector<std::pair<LONG, LONG>> out;
        for (const auto* c : rec->Of(RecordedOp::Rectangle)) out.emplace_back(c->points[0].x, c->points[1].x);
        return out;
    }
    std::vector<POINT> Lines() const {
        std::vector<POINT> out;
        for (const auto* c : rec->Of(RecordedOp::Line)) out.insert(out.end(), c->points.begin(), c->points.end());
        return out;
    }
};

TEST_F(StaffLinesTest, AFiveLineStaffEndsExactlyAtItsRightEdge) {
    ASSERT_EQ(View().Draw5Line(10, 333, 50, 0, 1, 16, 100, 5), 1);
    const auto glyphs = Glyphs(code5Line);
    ASSERT_GE(glyphs.size(), 2u);
    const LONG step = View().GetTextExtent(static_cast<char>(code5Line)).cx - 1;
    for (size_t i = 0; i + 1 < glyphs.size(); ++i) {
        EXPECT_EQ(glyphs[i]->points[0].x, 10 + static_cast<LONG>(i) * step);
        EXPECT_EQ(glyphs[i]->points[0].y, 50);
    }
    // The run from the left stops where one more step would reach the right edge.
    EXPECT_GE(glyphs[glyphs.size() - 2]->points[0].x + 2 * step, 333);
    EXPECT_EQ(glyphs.back()->points[0].x, 333 - step - 1);
}

// Every x of the staff is inked by one glyph copy, apart from the one-pixel joins: a
// copy drawn over another inks the anti-aliased edges of its lines twice on a vector
// page, and the staff shows a darker piece there. Nothing is inked outside the run.
TEST_F(StaffLinesTest, TheGlyphCopiesCoverTheStaffOnceFromLeftToRight) {
    const LONG width = View().GetTextExtent(static_cast<char>(code5Line)).cx;
    const LONG step = width - 1;
    for (const LONG right : std::vector<LONG>{333, 10 + 3 * step + 1, 10 + width / 2, 10 + step}) {
        SCOPED_TRACE(right);
        rec->Clear();
        View().Draw5Line(10, right, 50, 0, 1, 16, 100, 5);
        std::vector<std::pair<LONG, LONG>> inked;
        for (const auto* g : Glyphs(code5Line)) {
            LONG from = g->points[0].x, to = from + width;
            if (g->points.size() == 3) {  // clipped to its rectangle
                EXPECT_LE(g->points[1].y, 50 - 32);
                EXPECT_GE(g->points[2].y, 50);
                from = std::max(from, g->points[1].x);
                to = std::min(to, g->points[2].x);
            }
            inked.emplace_back(from, to);
        }
        ASSERT_FALSE(inked.empty());
        EXPECT_EQ(inked.front().first, 10);
        for (size_t i = 1; i < inked.size(); ++i) {
            EXPECT_GE(inked[i].first, inked[i - 1].second - 1) << "copy " << i << " overlaps the one before";
            EXPECT_LE(inked[i].first, inked[i - 1].second) << "a gap before copy " << i;
        }
        EXPECT_EQ(inked.back().second, right);
    }
}

TEST_F(StaffLinesTest, TablatureOneLineAndDashedStaves) {
    // Six tab lines at 150 %: MulDiv(8, 150, 100) = 12 apart, the lowest at y.
    View().Draw5Line(0, 100, 200, 0, 5, 16, 150, 6);
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 12u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(lines[2 * i].y, 200 - 60 + 12 * i);
        EXPECT_EQ(lines[2 * i].x, 0);
        EXPECT_EQ(lines[2 * i + 1].x, 100);
    }
    // One dashed line two spaces up: dashes 4 long, gaps 2; a line shorter than a dash
    // is one piece.
    rec->Clear();
    View().Draw5Line(0, 15, 200, 0, 4, 16, 100, 5);
    lines = Lines();
    const std::vector<LONG> xs{0, 4, 6, 10, 12, 15};
    ASSERT_EQ(lines.size(), xs.size());
    for (size_t i = 0; i < xs.size(); ++i) {
        EXPECT_EQ(lines[i].x, xs[i]);
        EXPECT_EQ(lines[i].y, 184);
    }
    rec->Clear();
    View().Draw5Line(0, 3, 200, 0, 4, 16, 100, 5);
    ASSERT_EQ(Lines().size(), 2u);
    // The one-line staff is the one-line glyph, two spaces up.
    rec->Clear();
    View().Draw5Line(0, 100, 200, 0, 3, 16, 100, 5);
    ASSERT_FALSE(Glyphs(codeOneLine).empty());
    EXPECT_EQ(Glyphs(codeOneLine)[0]->points[0].y, 184);
}

TEST_F(StaffLinesTest, BarTypesDrawTheirStrokesAndDots) {
    using Strokes_ = std::vector<std::pair<LONG, LONG>>;
    struct Case {
        BYTE start, end;
        Strokes_ strokes;  // start strokes (x0 = 100), then end strokes (x1 = 300)
        int dots;
    };
    // thin = 1, half (thick) = 4.
    const Case cases[] = {
        {1, 0, {{99, 100}}, 0},
        {16, 16, {{99, 100}, {299, 300}}, 0},
        {2, 0, {{103, 104}, {96, 100}}, 2},
        {3, 0, {{103, 104}, {96, 100}}, 0},
        {4, 0, {{100, 101}, {104, 105}}, 0},
        {0, 2, {{292, 293}, {296, 300}}, 2},
        {0, 3, {{292, 293}, {296, 300}}, 0},
        {0, 4, {{295, 296}, {299, 300}}, 0},
        {5, 1, {{299, 300}}, 0},
        {2, 2, {{103, 104}, {96, 100}, {292, 293}, {296, 300}}, 4},
    };
    CQNMeas& m = *Meas(0, 0);
    m.m_nMeasX = 100;
    m.m_nStaffY = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.start) << "/" << int(c.end));
        rec->Clear();
        m.m_byStartBar = c.start;
        m.m_byEndBar = c.end;
        EXPECT_EQ(View().DrawBarLine(m, 100, 300, 1), 0);
        EXPECT_EQ(Strokes(), c.strokes);
        for (const auto* r : rec->Of(RecordedOp::Rectangle)) {
            EXPECT_EQ(r->points[0].y, 168);
            EXPECT_EQ(r->points[1].y, 200);
        }
        const auto dots = Glyphs(codeDot);
        ASSERT_EQ(static_cast<int>(dots.size()), c.dots);
        for (size_t i = 0; i < dots.size(); ++i) EXPECT_EQ(dots[i]->points[0].y, i % 2 ? 168 + 20 : 168 + 12);
    }
    // Without the start flag only the end is drawn.
    rec->Clear();
    m.m_byStartBar = 2;
    m.m_byEndBar = 1;
    View().DrawBarLine(m, 100, 300, 0);
    EXPECT_EQ(Strokes(), (Strokes_{{299, 300}}));
}

TEST_F(StaffLinesTest, AJoinedBarLineRunsUpToTheBarLineTop) {
    CQNMeas& m = *Meas(0, 0);
    m.m_nMeasX = 100;
    m.m_nStaffY = 200;
    m.m_byEndBar = 1;
    View().m_lBarTop = 50;
    View().DrawBarLine(m, 100, 300, 0);
    const auto rects = rec->Of(RecordedOp::Rectangle);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[1]->points[0].y, 50);
    View().m_lBarTop = -1;
}

TEST_F(StaffLinesTest, ARectangleIsAtLeastOneUnitWide) {
    View().DrawRectangle(5, 0, 5, 100);
    View().DrawRectangle(9, 100, 7, 0);
    const auto rects = rec->Of(RecordedOp::Rectangle);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0]->points[0].x, 5);
    EXPECT_EQ(rects[0]->points[1].x, 6);
    EXPECT_EQ(rects[0]->points[1].y, 100);
    EXPECT_EQ(rects[1]->points[0].x, 7);
    EXPECT_EQ(rects[1]->points[0].y, 0);
}

TEST_F(StaffLinesTest, DashedLinesRunFromTheUpperEndOnAFinerGrid) {
    View().DrawThickDash(10, 10, 10, 10, 0, 1);
    EXPECT_TRUE(rec->calls.empty());

    const CSize we = dc.GetWindowExt();
    const int mapMode = dc.GetMapMode();
    // Either order gives the same dashes from the upper end; on screen every
    // coordinate is four times finer (dash 16, gap 8).
    for (const auto& ends : {std::pair<POINT, POINT>{{10, 20}, {10, 40}}, {{10, 40}, {10, 20}}}) {
        rec->Clear();
        View().DrawThickDash(ends.first.x, ends.first.y, ends.second.x, ends.second.y, 0, 1);
        const auto lines = Lines();
        const std::vector<LONG> ys{80, 96, 104, 120, 128, 144, 152, 160};
        ASSERT_EQ(lines.size(), ys.size());
        for (size_t i = 0; i < ys.size(); ++i) EXPECT_EQ(lines[i].y, ys[i]);
        EXPECT_EQ(rec->Of(RecordedOp::Line)[0]->state.windowExt.cx, we.cx * 4);
    }
    EXPECT_EQ(dc.GetWindowExt(), we);
    EXPECT_EQ(dc.GetMapMode(), mapMode);

    // Far down a stack of pages the finer grid still holds the coordinates.
    rec->Clear();
    View().DrawThickDash(0, 20000, 12, 20000, 0, 1);
    const auto lines = Lines();
    ASSERT_FALSE(lines.empty());
    const std::vector<LONG> xs{0, 16, 24, 40};
    ASSERT_EQ(lines.size(), xs.size());
    for (size_t i = 0; i < xs.size(); ++i) {
        EXPECT_EQ(lines[i].x, xs[i]);
        EXPECT_EQ(lines[i].y, 80000);
    }
}

TEST_F(StaffLinesTest, TimeSignaturesAreCentredOnTheirWidestPart) {
    CQNMeas& m = *Meas(0, 0);
    m.m_nMeasX = 0;
    View().QNSetOrgXY(100, 200);
    const LONG lead = 8;  // MulDiv(4, 8 x 100, 400)
    struct Case {
        BYTE kind;
        short num, den;
        const char* text;
        std::string top, bottom;
    };
    const Case cases[] = {
        {0, 12, 8, "", "12", "8"},
        {3, 7, 8, "3+2+2", "3+2+2", "8"},
    };
    for (const Case& c : cases) {
        rec->Clear();
        m.m_byTimeSigKind = c.kind;
        m.m_nNumerator = c.num;
        m.m_nDenominator = c.den;
        std::strcpy(m.TimeSigText, c.text);
        const LONG w = std::max(View().GetTextExtent(c.top.c_str(), static_cast<int>(c.top.size())).cx,
                                View().GetTextExtent(c.bottom.c_str(), static_cast<int>(c.bottom.size())).cx);
        EXPECT_EQ(View().DrawTimeSig(m), lead + w);
        const auto texts = rec->Of(RecordedOp::Text);
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0]->text, c.bottom);
        EXPECT_EQ(texts[1]->text, c.top);
        const LONG x = 100 + lead + MulDiv(w, 100, 200);
        EXPECT_EQ(texts[0]->points[0].x, x);
        EXPECT_EQ(texts[0]->points[0].y, 200);
        EXPECT_EQ(texts[1]->points[0].x, x);
        EXPECT_EQ(texts[1]->points[0].y, 184);
        EXPECT_EQ(texts[0]->state.textAlign, static_cast<UINT>(TA_CENTER | TA_BASELINE));
    }
    rec->Clear();
    m.m_byTimeSigKind = 4;
    EXPECT_EQ(View().DrawTimeSig(m), 0);
    EXPECT_TRUE(rec->calls.empty());
    EXPECT_EQ(dc.GetTextAlign(), static_cast<UINT>(TA_BASELINE | TA_LEFT));
}

}  // namespace
