// Braces, brackets, the staff-group queries and measure numbers, on the recording DC
// (s = 8, staff height 32, origin 0).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderFixture.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNStaff.h"

namespace {

using platform::RecordedOp;

class ConnectorsTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        Score(3);
        Open();
        b = Line(0, 0);
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(b->GetStaffNum(), 2);
    }
    void Groups(BYTE s0, BYTE e0, BYTE m0, BYTE s1, BYTE e1, BYTE m1) {
        CQNStaff* a = b->GetStaff(0);
        CQNStaff* c = b->GetStaff(1);
        a->m_byBracket[0] = s0, a->m_byBracket[1] = e0, a->m_byBracket[2] = m0;
        c->m_byBracket[0] = s1, c->m_byBracket[1] = e1, c->m_byBracket[2] = m1;
    }
    LONG Y(int k) const { return static_cast<WORD>(b->StaffY(k)); }
    LONG Width(BYTE code) { return View().GetTextExtent(static_cast<char>(code)).cx; }
    std::vector<const platform::RecordedCall*> Beziers() const { return rec->Of(RecordedOp::Bezier); }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto* c : rec->Of(RecordedOp::Text)) out.push_back(c->text);
        return out;
    }

    CQNBlock* b = nullptr;
};

TEST_F(ConnectorsTest, AGrandStaffBraceSpansBothStavesHalfASpaceLeft) {
    Groups(4, 0, 0, 0, 4, 0);
    EXPECT_EQ(View().DrawConnect(*b), 1);
    const auto bz = Beziers();
    ASSERT_EQ(bz.size(), 4u);  // two halves, each filled and outlined
    EXPECT_TRUE(bz[0]->inPath);
    EXPECT_FALSE(bz[1]->inPath);
    const LONG a = b->MeasX(0) - 4, top = Y(0) - 32, bottom = Y(1), H = bottom - top;
    const auto k = [&](int n) { return static_cast<LONG>(n * H / 163); };
    const LONG delta = k(46) - k(32), L = a - k(32) - delta;
    const auto& up = bz[0]->points;
    ASSERT_EQ(up.size(), 7u);
    EXPECT_EQ(up[0].x, a);
    EXPECT_EQ(up[0].y, top);
    EXPECT_EQ(up[1].x, L + k(17));  // outer controls first
    EXPECT_EQ(up[1].y, top + k(19));
    EXPECT_EQ(up[2].x, L + k(62));
    EXPECT_EQ(up[2].y, top + k(54));
    EXPECT_EQ(up[3].x, a - delta);
    EXPECT_EQ(up[3].y, (top + bottom) >> 1);
    EXPECT_EQ(up[4].x, L + k(58));
    EXPECT_EQ(up[5].x, L + k(11));
    const auto& low = bz[2]->points;
    ASSERT_EQ(low.size(), 7u);
    EXPECT_EQ(low[3].x, a);
    EXPECT_EQ(low[3].y, bottom);
    // The lower half mirrors the upper one about the middle.
    EXPECT_EQ(low[1].x, up[2].x);
    EXPECT_EQ(low[1].y, bottom - (up[2].y - top));
    EXPECT_EQ(View().GetDispXByBrace(*b), 4);
}

TEST_F(ConnectorsTest, ABracketAroundABracePushesTheBraceOut) {
    Groups(4 | 2, 0, 0, 0, 4 | 2, 0);
    View().DrawConnect(*b);
    const LONG bracketRoom = Width(codeBracket[0][0]) + 4;
    const auto bz = Beziers();
    ASSERT_EQ(bz.size(), 4u);
    EXPECT_EQ(bz[0]->points[0].x, b->MeasX(0) - 4 - bracketRoom);
    const auto texts = rec->Of(RecordedOp::Text);
    ASSERT_FALSE(texts.empty());
    for (const auto* t : texts) EXPECT_EQ(t->points[0].x, b->MeasX(0) - bracketRoom);
    // The end glyphs sit at the top and bottom of the group.
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(static_cast<BYTE>(texts[texts.size() - 2]->text[0]), codeBracket[0][1]);
    EXPECT_EQ(texts[texts.size() - 2]->points[0].y, Y(0) - 32);
    EXPECT_EQ(static_cast<BYTE>(texts.back()->text[0]), codeBracket[0][2]);
    EXPECT_EQ(texts.back()->points[0].y, Y(1));
    EXPECT_EQ(View().GetDispXByBrace(*b), 4 + bracketRoom);
}

TEST_F(ConnectorsTest, AGroupContinuedFromAnEarlierLineStartsAtTheFirstStaff) {
    Groups(0, 0, 2, 0, 2, 0);
    View().DrawConnect(*b);
    const auto texts = rec->Of(RecordedOp::Text);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[texts.size() - 2]->points[0].y, Y(0) - 32);
    // No group at all: nothing drawn, no room.
    rec->Clear();
    Groups(1, 0, 0, 0, 1, 0);
    EXPECT_EQ(View().DrawConnect(*b), 1);
    EXPECT_TRUE(rec->calls.empty());
    EXPECT_EQ(View().GetDispXByBrace(*b), 0);
}

TEST_F(ConnectorsTest, OneLineStavesAreJoinedAtTheirMiddleLine) {
    Groups(2, 0, 0, 0, 2, 0);
    b->GetStaff(1)->m_byLineType = 3;
    View().DrawConnect(*b);
    auto texts = rec->Of(RecordedOp::Text);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts.back()->points[0].y, Y(1) - 16);
    EXPECT_EQ(texts[texts.size() - 2]->points[0].y, Y(0) - 32);
    // A group of one staff spans that staff's full height.
    rec->Clear();
    b->GetStaff(1)->m_byLineType = 1;
    Groups(4, 4, 0, 0, 0, 0);
    View().DrawConnect(*b);
    const auto bz = Beziers();
    ASSERT_EQ(bz.size(), 4u);
    EXPECT_EQ(bz[0]->points[0].y, Y(0) - 32);
    EXPECT_EQ(bz[2]->points[3].y, Y(0));
}

TEST_F(ConnectorsTest, GroupEndsAndMembership) {
    struct Case {
        BYTE s0, e0, m0, s1, e1, m1;
        int end0, end1, inside1;
    };
    const Case cases[] = {
        {4, 0, 0, 0, 4, 0, 0, 1, 1},  // grand staff
        {4, 4, 0, 0, 0, 0, 1, 1, 0},  // a group of one staff
        {4, 0, 0, 4, 4, 0, 1, 1, 0},  // the next staff starts its own
        {4, 0, 0, 0, 0, 4, 0, 1, 1},  // continued through the middle byte
        {0, 0, 4, 0, 4, 0, 0, 1, 1},  // begun on an earlier line
        {0, 0, 0, 0, 0, 0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.s0) << int(c.e0) << int(c.m0) << int(c.s1) << int(c.e1)
                                        << int(c.m1));
        Groups(c.s0, c.e0, c.m0, c.s1, c.e1, c.m1);
        EXPECT_EQ(CQNDoc::IsConnectStaffEnd(*b, 0, 4), c.end0);
        EXPECT_EQ(CQNDoc::IsConnectStaffEnd(*b, 1, 4), c.end1);
        EXPECT_EQ(View().IsConnectStaff(*b, 0, 4), c.end0);
        EXPECT_EQ(CQNDoc::IsConnectStaff(*b, 1, 4), c.inside1);
        EXPECT_EQ(CQNDoc::IsConnectStaff(*b, 0, 4), 0);
    }
}

class MeasNumTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        ASSERT_EQ(doc->CreateDocument(2, 20, 1, 4, 4), 1);
        Open();
        auto& t = *View().m_pCtrlTool;
        t.m_dwMeasNumPlace = 0x00010001;
        t.m_lMeasNumOffset = 5;
        t.m_lMeasNumStep = -1;
        t.m_dwMeasNumStyle = 0;
        t.m_lfFont5.lfHeight = 10;
        std::strcpy(t.m_lfFont5.lfFaceName, "Serif");
        for (int i = 0; i < 20; ++i) Meas(0, i)->m_rcMeas = RECT{10 * i, 0, 10 * i + 10, 40};
    }
    // The numbers drawn for a line over measures first .. first + count - 1.
    std::vector<std::string> Numbers(int first, int count) {
        CQNBlock* b = Line(0, 0);
        b->m_nFirstMeas = static_cast<short>(first);
        b->m_nMeasCount = static_cast<short>(count);
        rec->Clear();
        EXPECT_EQ(View().DrawMeasNum(*b), 1);
        std::vector<std::string> out;
        for (const auto* c : rec->Of(RecordedOp::Text)) out.push_back(c->text);
        return out;
    }
    using V = std::vector<std::string>;
};

TEST_F(MeasNumTest, LineStartsPickupsRestsAndIntervals) {
    EXPECT_EQ(Numbers(0, 3), V{"1"});
    EXPECT_EQ(Numbers(3, 3), V{"4"});
    // A four-bar multi-measure rest in measure 1 counts four.
    CQNMsg* rest = new CQNMsg(Meas(0, 1), POINT{0, 0}, QNMSG_LONGREST, 0, 0, 1, 0, 0, 0, 0);
    rest->m_nValue = 4;
    Meas(0, 1)->AddMsg(rest, 1);
    EXPECT_EQ(Numbers(3, 3), V{"7"});
    rest->m_nValue = 1;  // a rest of one bar counts as the bar itself
    EXPECT_EQ(Numbers(3, 3), V{"4"});
    // Pickup: the first is not numbered, the second shows 1.
    View().m_pCtrlTool->m_dwMeasNumStyle = 2;
    EXPECT_EQ(Numbers(0, 3), V{"1"});
    EXPECT_EQ(rec->Of(RecordedOp::Text)[0]->points[0].x, 10);
    // Every five, style 0.
    View().m_pCtrlTool->m_dwMeasNumStyle = 0;
    View().m_pCtrlTool->m_lMeasNumStep = 5;
    EXPECT_EQ(Numbers(0, 16), (V{"1", "5", "10", "15"}));
    // From 0, every five.
    View().m_pCtrlTool->m_dwMeasNumStyle = 4;
    EXPECT_EQ(Numbers(0, 11), (V{"0", "5", "10"}));
}

TEST_F(MeasNumTest, FramedBelowTouchesTheDistanceLineAndOssiaLinesHaveNone) {
    auto& t = *View().m_pCtrlTool;
    t.m_dwMeasNumPlace = 0x00020001;
    t.m_dwMeasNumStyle = 8;
    CQNBlock* b = Line(0, 0);
    Numbers(0, 3);
    const auto frames = rec->Of(RecordedOp::Rectangle);
    ASSERT_EQ(frames.size(), 1u);
    const LONG y0 = static_cast<WORD>(b->StaffY(1)) + 8 * 5 / 4;
    EXPECT_EQ(frames[0]->points[0].y, y0);
    EXPECT_EQ(frames[0]->points[0].x, 0);  // against the measure's left edge
    EXPECT_EQ(frames[0]->state.brushStyle, static_cast<UINT>(BS_NULL));
    b->m_byBlockKind = QNBLOCK_OSSIA;
    rec->Clear();
    EXPECT_EQ(View().DrawMeasNum(*b), 0);
    EXPECT_TRUE(rec->calls.empty());
}

}  // namespace
