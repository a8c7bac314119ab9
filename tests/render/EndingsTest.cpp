// Volta brackets, one measure's piece at a time, on the recording DC (s = 8; the
// staff's bottom line at y = 100, so its top line is at 68).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "RenderFixture.h"
#include "model/QNCtrlPoint.h"
#include "model/QNStaff.h"

namespace {

using platform::RecordedOp;

class EndingsTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        ASSERT_EQ(doc->CreateDocument(2, 6, 1, 4, 4), 1);
        Open();
        View().m_pCtrlTool->m_lfFont3.lfHeight = 10;
        std::strcpy(View().m_pCtrlTool->m_lfFont3.lfFaceName, "Serif");
        for (int i = 0; i < 6; ++i) {
            CQNMeas* m = Meas(0, i);
            m->m_rcMeas = RECT{100 * i, 0, 100 * i + 100, 40};
            m->m_byEndBar = 1;
            m->m_nContentX = 0;
        }
        View().m_lMeasOrgX = 0;
    }
    // Draws measure i's piece as the measure drawing would, at its left edge, the staff's
    // endings settled first as a pass's opening settles them.
    void Draw(int i, CQNMeas* prev, bool bLast = false) {
        std::optional<TEXTMETRICA> metrics;
        View().SettleEndings(*Meas(0, i)->GetParentStaff(), metrics);
        View().m_pCurMeas = Meas(0, i);
        View().m_pPrevMeas = prev;
        View().m_bLastMeasOfLine = bLast ? 1 : 0;
        View().QNSetOrgXY(100 * i, 100);
        rec->Clear();
        EXPECT_EQ(View().DrawEndings(-1), 1);
    }
    std::vector<std::pair<POINT, POINT>> Lines() const {
        std::vector<std::pair<POINT, POINT>> out;
        for (const auto* c : rec->Of(RecordedOp::Line)) out.emplace_back(c->points[0], c->points[1]);
        return out;
    }
    void Ending(int first, int last, const char* text = "1.") {
        for (int i = first; i <= last; ++i) Meas(0, i)->m_byEndingPos = i == first ? (first == last ? 4 : 1) : i == last ? 2 : 3;
        std::strcpy(Meas(0, first)->m_szEndingText, text);
    }
};

TEST_F(EndingsTest, AFirstEndingHooksInItsFirstAndLastMeasures) {
    Ending(2, 3);
    Meas(0, 3)->m_dwKey = 6;  // end inset
    Draw(2, Meas(0, 1));
    CQNMeas& start = *Meas(0, 2);
    ASSERT_TRUE(start.m_nValue & 2);
    const LONG h = (start.m_byEndingHeight * 8) >> 2, hook = start.m_lValue, yTop = 68;
    EXPECT_GT(h, hook);
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].first.x, 200);
    EXPECT_EQ(lines[0].first.y, yTop - hook);
    EXPECT_EQ(lines[0].second.y, yTop - h);
    EXPECT_EQ(lines[1].second.x, 300);
    ASSERT_EQ(start.m_arrCtrlPoint.GetSize(), 3);
    EXPECT_EQ(start.m_arrCtrlPoint[0]->m_rect.left, 0 - 3);
    EXPECT_EQ(start.m_arrCtrlPoint[0]->m_rect.top, -h - 3);
    // The text in the ending colour.
    const auto texts = rec->Of(RecordedOp::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "1.");
    EXPECT_EQ(texts[0]->points[0].x, 200 + start.m_nEndingTextX);
    // The end measure took the start's geometry and closes one end inset early.
    EXPECT_EQ(Meas(0, 3)->m_byEndingHeight, start.m_byEndingHeight);
    Draw(3, Meas(0, 2));
    lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].first.x, 300);
    EXPECT_EQ(lines[0].second.x, 400 - 6);
    EXPECT_EQ(lines[1].first.x, 394);
    EXPECT_EQ(lines[1].second.y, yTop - hook);
    ASSERT_EQ(Meas(0, 3)->m_arrCtrlPoint.GetSize(), 1);
    EXPECT_EQ(Meas(0, 3)->m_arrCtrlPoint[0]->m_nKind, 10);
}

TEST_F(EndingsTest, ASecondEndingAfterASingleBarStartsHalfASpaceLater) {
    Ending(1, 2);
    Ending(3, 3, "2.");
    for (BYTE bar : {1, 16, 4}) {
        SCOPED_TRACE(int(bar));
        Meas(0, 2)->m_byEndBar = bar;
        Draw(3, Meas(0, 2));
        const auto lines = Lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0].first.x, 300 + (bar == 4 ? 0 : 4));
    }
}

TEST_F(EndingsTest, TheEndStopsShortOfTheBarWhenAnotherEndingFollows) {
    Ending(1, 2);
    Ending(3, 3, "2.");
    struct Case {
        BYTE bar;
        bool last;
        LONG shrink;
    };
    for (const Case& c : {Case{2, false, 8}, Case{3, false, 4}, Case{4, false, 4}, Case{1, false, 0},
                          Case{2, true, 0}}) {
        SCOPED_TRACE(int(c.bar));
        Meas(0, 2)->m_byEndBar = c.bar;
        Draw(2, Meas(0, 1), c.last);
        const auto lines = Lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0].second.x, 300 - c.shrink);
    }
}

TEST_F(EndingsTest, AContinuedEndingStartsAfterTheLineHead) {
    Ending(0, 2);
    for (short content : {40, 10}) {
        Meas(0, 1)->m_nContentX = content;
        Draw(1, nullptr);
        const auto lines = Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].first.x, 100 + std::max(0, content - 16));
    }
}

TEST_F(EndingsTest, StylesDecideTheClosingHookAndDashes) {
    Ending(1, 1);
    for (BYTE style : {0, 1, 2, 3}) {
        SCOPED_TRACE(int(style));
        Meas(0, 1)->m_byEndingStyle = style;
        Draw(1, Meas(0, 0));
        const auto lines = Lines();
        // Dashes are drawn on a finer grid: a closing hook is a vertical piece at the
        // rightmost x drawn.
        LONG maxX = 0;
        for (const auto& l : lines) maxX = std::max({maxX, l.first.x, l.second.x});
        bool closing = false;
        for (const auto& l : lines)
            if (l.first.x == l.second.x && l.first.x == maxX && l.first.y != l.second.y) closing = true;
        if (style <= 1) {
            // Solid: the hook, the line, and for style 0 the closing hook.
            EXPECT_EQ(lines.size(), style == 0 ? 3u : 2u);
        } else {
            EXPECT_GT(lines.size(), 3u);  // dashes
        }
        EXPECT_EQ(closing, style == 0 || style == 2);
    }
}

TEST_F(EndingsTest, GeometryIsFixedOnceAndSurvivesAFontChange) {
    Ending(1, 1);
    Draw(1, Meas(0, 0));
    const BYTE height = Meas(0, 1)->m_byEndingHeight;
    ASSERT_EQ(Meas(0, 1)->m_arrCtrlPoint.GetSize(), 4);
    Meas(0, 1)->DeleteAllCtrlPoints();
    View().m_pCtrlTool->m_lfFont3.lfHeight = 40;
    Draw(1, Meas(0, 0));
    EXPECT_EQ(Meas(0, 1)->m_byEndingHeight, height);
    Meas(0, 1)->m_nValue = 0;
    Meas(0, 1)->DeleteAllCtrlPoints();
    Draw(1, Meas(0, 0));
    EXPECT_GT(Meas(0, 1)->m_byEndingHeight, height);
}

// A measure keeps its handles through a change of its ending's position (a command
// makes an end or a start a single-measure ending): the next drawing makes those of the
// new position, and sets the geometry an end never set, as it does for a score read back.
TEST_F(EndingsTest, AMeasureWhoseEndingMovedTakesTheHandlesOfItsNewPlace) {
    struct Case {
        int first, last;  // the ending first drawn
        int measure;      // the measure whose position then changes
        BYTE pos;         // its new position
        int handles;      // the handles its next drawing leaves
    };
    const Case cases[] = {
        {2, 3, 3, 4, 4},  // an end made a single-measure ending
        {2, 3, 2, 4, 4},  // a start made a single-measure ending
        {2, 2, 2, 1, 3},  // a single-measure ending made a start
        {2, 2, 2, 2, 1},  // a single-measure ending made an end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.measure * 10 + c.pos);
        for (int i = 0; i < 6; ++i) {
            Meas(0, i)->DeleteEnding();
            Meas(0, i)->m_byEndingHeight = 0;
        }
        Ending(c.first, c.last);
        for (int i = c.first; i <= c.last; ++i) Draw(i, Meas(0, i - 1));
        CQNMeas& m = *Meas(0, c.measure);
        m.m_byEndingPos = c.pos;
        Draw(c.measure, Meas(0, c.measure - 1));
        EXPECT_EQ(m.m_arrCtrlPoint.GetSize(), c.handles);
        if (c.pos == 4 || c.pos == 1) {
            EXPECT_TRUE(m.m_nValue & 2);
            EXPECT_GT(m.m_byEndingHeight, 0);
        }
    }
}

}  // namespace
