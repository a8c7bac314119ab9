#include "DocFixture.h"

TEST_F(DocTest, RelayoutPlacesMeasuresAndBuildsHandles) {
    CQNBlock* b = ExampleLine();
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(Meas(0, j)->m_rcMeas.top, 0) << j;
        EXPECT_EQ(Meas(0, j)->m_rcMeas.bottom, 43) << j;
        EXPECT_EQ(Meas(1, j)->m_rcMeas.top, 97) << j;
        EXPECT_EQ(Meas(1, j)->m_rcMeas.bottom, 143) << j;
        EXPECT_EQ(Meas(1, j)->m_nMeasX, Xs(b)[j]);
        EXPECT_EQ(Meas(1, j)->m_nStaffY, 140);
    }
    EXPECT_EQ(R(Meas(0, 1)->m_rcMeas), (std::vector<LONG>{226, 0, 412, 43}));
    ASSERT_EQ(b->m_arrBarCtrl.GetSize(), 3);
    const struct {
        LONG x;
        short kind;
    } bars[] = {{226, 11}, {412, 11}, {600, 3}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(R(b->m_arrBarCtrl[k]->m_rect), (std::vector<LONG>{bars[k].x - 3, -3, bars[k].x + 3, 3})) << k;
        EXPECT_EQ(b->m_arrBarCtrl[k]->m_nKind, bars[k].kind) << k;
    }
    ASSERT_EQ(b->m_arrStaffCtrl.GetSize(), 2);
    EXPECT_EQ(R(b->m_arrStaffCtrl[0]->m_rect), (std::vector<LONG>{-2, 0, 2, 40}));
    EXPECT_EQ(R(b->m_arrStaffCtrl[1]->m_rect), (std::vector<LONG>{-2, 100, 2, 140}));
    EXPECT_EQ(b->m_arrStaffCtrl[1]->m_nKind, 6);
    EXPECT_EQ(b->m_rcBlock.right, b->m_rcBlock.left + 600);
}

TEST_F(DocTest, RelayoutClampsEndingsAndZeroesMeasuresWithoutRoom) {
    CQNBlock* b = ExampleLine();
    Meas(0, 1)->m_byEndingPos = 2;
    Meas(0, 1)->m_dwKey = 500;
    Meas(0, 2)->m_byEndingPos = 3;
    Meas(0, 2)->m_dwKey = 500;
    Meas(1, 2)->m_nWidth = 99;
    Meas(1, 2)->m_nContentX = 188;  // as wide as the measure
    b->UpdateMeasXY(1, 0, 1);
    EXPECT_EQ(Meas(0, 1)->m_dwKey, 176u);  // 186 - 10
    EXPECT_EQ(Meas(0, 2)->m_dwKey, 500u);
    EXPECT_EQ(Meas(1, 2)->m_nWidth, 0);
}

TEST_F(DocTest, PercussionStaffHandlesSitTwoSpacesLower) {
    CQNBlock* b = ExampleLine();
    Score()->GetStaff(1)->m_byLineType = 3;
    b->UpdateMeasXY(1, 0, 1);
    EXPECT_EQ(R(b->m_arrStaffCtrl[1]->m_rect), (std::vector<LONG>{-2, 120, 2, 160}));
}

TEST_F(DocTest, HandlesAreHitOnEveryStaff) {
    CQNBlock* b = ExampleLine();
    short staff = 7;
    EXPECT_EQ(b->GetCtrlPointedMeas(POINT{412, 100}, &staff), 1);
    EXPECT_EQ(staff, 1);
    EXPECT_EQ(b->GetCtrlPointedMeas(POINT{226, 0}, &staff), 0);
    EXPECT_EQ(staff, 0);
    EXPECT_EQ(b->GetCtrlPointedMeas(POINT{300, 50}, &staff), -1);
    EXPECT_EQ(staff, -1);
    EXPECT_EQ(b->GetCtrlPointedMeas(POINT{600, 100}, nullptr), 2);
    EXPECT_EQ(b->GetCtrlPointedStaff(POINT{0, 120}), 1);
    EXPECT_EQ(b->GetCtrlPointedStaff(POINT{0, 140}), -1);  // bottom edge is outside

    // A staff drawn at 75 % is 10 shorter at its top.
    EXPECT_EQ(b->GetCtrlPointedStaff(POINT{0, 5}), 0);
    Score()->GetStaff(0)->m_nValue = 75;
    EXPECT_EQ(b->GetCtrlPointedStaff(POINT{0, 5}), -1);
    EXPECT_EQ(b->GetCtrlPointedStaff(POINT{0, 10}), 0);

    short bar = -5;
    const POINT onPage{b->m_rcBlock.left + 412, b->m_rcBlock.top + 100};
    EXPECT_EQ(Page(0)->GetCtrlPointedMeas(onPage, &bar, &staff), b);
    EXPECT_EQ(bar, 1);
    EXPECT_EQ(Page(0)->GetCtrlPointedStaff(POINT{b->m_rcBlock.left, b->m_rcBlock.top + 120}, &staff), b);
    EXPECT_EQ(staff, 1);
}

TEST_F(DocTest, InnerBarLinesStayBetweenTheirNeighbours) {
    CQNBlock* b = ExampleLine();
    Meas(0, 1)->m_nContentX = 30;
    const struct {
        LONG x;
        int result;
    } cases[] = {{100, 1}, {31, 1}, {30, 0}, {20, 0}, {411, 1}, {412, 0}, {500, 0}};
    for (const auto& c : cases) {
        b->m_arrMeasX[1] = 226;
        doc->m_bModified = 0;
        EXPECT_EQ(b->SetMeasPos(1, POINT{c.x, 0}, 0), c.result) << c.x;
        EXPECT_EQ(Xs(b)[1], c.result ? c.x : 226) << c.x;
        EXPECT_EQ(doc->m_bModified, c.result) << c.x;
    }
    EXPECT_EQ(b->SetMeasPos(4, POINT{100, 0}, 0), 0);
    EXPECT_EQ(b->SetMeasPos(-2, POINT{100, 0}, 0), 0);
}

TEST_F(DocTest, TheRightEndStretchesTheLineUpToThePageEdge) {
    CQNBlock* b = ExampleLine();
    EXPECT_EQ(b->SetMeasPos(-1, POINT{300, 0}, 0), 1);
    EXPECT_EQ(Xs(b), (std::vector<int>{0, 113, 206, 300}));
    EXPECT_EQ(b->m_rcBlock.right, b->m_rcBlock.left + 300);
    // Past the page's right edge the line ends exactly there.
    EXPECT_EQ(b->SetMeasPos(3, POINT{5000, 0}, 0), 1);
    EXPECT_EQ(Xs(b)[3], 600);
    EXPECT_EQ(b->SetMeasPos(3, POINT{-10, 0}, 0), 1);  // nothing to do
    EXPECT_EQ(Xs(b)[3], 600);
}

TEST_F(DocTest, TheLeftEdgeKeepsTheRightEndOnTheSheet) {
    CQNBlock* b = ExampleLine();
    EXPECT_EQ(b->SetMeasPos(0, POINT{30, 0}, 0), 1);
    EXPECT_EQ(b->m_rcBlock.left, 31);
    EXPECT_EQ(b->m_rcBlock.right, 601);
    EXPECT_EQ(Xs(b), (std::vector<int>{0, 215, 391, 570}));
    EXPECT_EQ(b->SetMeasPos(0, POINT{-50, 0}, 0), 1);  // no further than the page's left edge
    EXPECT_EQ(b->m_rcBlock.left, 0);
    EXPECT_EQ(Xs(b).back(), 601);
    EXPECT_EQ(b->SetMeasPos(0, POINT{700, 0}, 0), 0);
    EXPECT_EQ(b->m_rcBlock.left, 0);

    // A line without width has no proportions to keep: refused, nothing changed.
    b->m_rcBlock.left = 30;
    b->m_rcBlock.right = 30;
    const std::vector<int> before = Xs(b);
    EXPECT_EQ(b->SetMeasPos(0, POINT{-5, 0}, 0), 0);
    EXPECT_EQ(Xs(b), before);
    EXPECT_EQ(b->m_rcBlock.left, 30);
}

TEST_F(DocTest, DraggingAStaffMovesItAndTheLinesBelow) {
    ExampleLine(6);
    CQNBlock* b = Line(0, 0);
    const LONG below = Line(0, 1)->m_rcBlock.top;
    EXPECT_EQ(b->SetStaffPos(1, POINT{0, 60}, 0), 1);
    EXPECT_EQ(Ys(b), (std::vector<int>{40, 100}));
    EXPECT_EQ(Line(0, 1)->m_rcBlock.top, below - 40);
    EXPECT_EQ(Meas(1, 0)->m_nStaffY, 100);
    EXPECT_EQ(doc->m_bModified, 1);
    // Not above the bottom line of the staff before it.
    EXPECT_EQ(b->SetStaffPos(1, POINT{0, 20}, 0), 1);
    EXPECT_EQ(Ys(b), (std::vector<int>{40, 80}));
    EXPECT_EQ(Line(0, 1)->m_rcBlock.top, below - 60);
    // Staff 0 moves the whole line.
    const LONG top = b->m_rcBlock.top;
    EXPECT_EQ(b->SetStaffPos(0, POINT{0, 25}, 0), 1);
    EXPECT_EQ(b->m_rcBlock.top, top + 25);
    EXPECT_EQ(Line(0, 1)->m_rcBlock.top, below - 35);
    EXPECT_EQ(b->SetStaffPos(2, POINT{0, 25}, 0), 0);
}

TEST_F(DocTest, MovingAStaffByADelta) {
    ExampleLine(6);
    CQNBlock* b = Line(0, 0);
    const LONG below = Line(0, 1)->m_rcBlock.top;
    EXPECT_EQ(b->SetStaffPosByDelta(0, 30, 0), 0);
    EXPECT_EQ(Ys(b), (std::vector<int>{40, 140}));
    EXPECT_EQ(b->SetStaffPosByDelta(1, -100, 0), 0);  // onto the staff above
    EXPECT_EQ(b->SetStaffPosByDelta(1, 25, 0), 1);
    EXPECT_EQ(Ys(b), (std::vector<int>{40, 160}));
    EXPECT_EQ(Line(0, 1)->m_rcBlock.top, below + 20);
    EXPECT_EQ(b->SetStaffPosByDelta(2, 10, 0), 0);
}

TEST_F(DocTest, AStaffDragIsCarriedOnToTheFollowingLines) {
    ExampleLine(18);  // two pages: five lines and one
    ASSERT_EQ(doc->GetPageNum(), 2);
    doc->m_nCurPage = 1;  // the drag starts on an earlier page: the line is still found
    EXPECT_EQ(doc->SetStaffPosByDelta(1, POINT{0, 110}, Line(0, 1), 0), 1);
    for (int p = 0; p < 2; ++p)
        for (short i = p == 0 ? 1 : 0; i < Page(p)->GetBlockNum(); ++i)
            EXPECT_EQ(Ys(Line(p, i)), (std::vector<int>{40, 150})) << p << "/" << i;
    EXPECT_EQ(Ys(Line(0, 0)), (std::vector<int>{40, 140}));
}

TEST_F(DocTest, ARightEndDragAlignsTheFollowingLines) {
    ExampleLine(9);
    EXPECT_EQ(doc->SetMeasPosByDelta(POINT{500, 0}, Line(0, 0), 0), 1);
    for (short i = 0; i < 3; ++i)
        EXPECT_EQ(Line(0, i)->m_rcBlock.left + Xs(Line(0, i)).back(), Line(0, 0)->m_rcBlock.left + 500) << i;
}

TEST_F(DocTest, RelayoutGivesEveryLineTheHeightOfItsStaves) {
    ASSERT_EQ(doc->CreateDocument(2, 8, 1, 4, 4), 1);
    CQNBlock* line = Line(0, 0);
    ASSERT_EQ(Ys(line), (std::vector<int>{40, 140}));
    EXPECT_EQ(line->m_rcBlock.top, 100);
    EXPECT_EQ(line->m_rcBlock.bottom, 240);
    POINT in{};
    EXPECT_EQ(Page(0)->GetBlockFromPoint(POINT{51, 120}, &in), line);
    EXPECT_EQ(in.x, 50);
    EXPECT_EQ(in.y, 20);
    EXPECT_EQ(Page(0)->GetBlockFromPoint(POINT{51, 240}, &in), nullptr);  // bottom edge excluded
    line->m_byBlockKind = QNBLOCK_OSSIA;  // an ossia line reaches four spaces further
    line->UpdateMeasXY(1, 0, 0);
    EXPECT_EQ(line->m_rcBlock.bottom, 280);
}
