// Indents, alignment, measure widths and the lyric point of lines.
#include "DocFixture.h"
#include "HostEntry.h"

class LineGeometryTest : public DocTest {
protected:
    std::vector<int> Widths(const CQNBlock* b) {
        std::vector<int> w;
        for (int i = 1; i < b->m_arrMeasX.GetSize(); ++i) w.push_back(b->MeasX(i) - b->MeasX(i - 1));
        return w;
    }
};

TEST_F(LineGeometryTest, IndentsByPageParityAndEvenSpreads) {
    doc->m_FileInfo.m_nBlockPerPage = 1;
    ASSERT_EQ(doc->CreateDocument(1, 15, 1, 4, 4), 1);  // five pages of one line
    ASSERT_EQ(doc->GetPageNum(), 5);
    std::vector<LONG> lefts;
    for (int p = 0; p < 5; ++p) lefts.push_back(Line(p, 0)->m_rcBlock.left);
    doc->m_bModified = 0;
    doc->UpdateStaffLeftIndent(1, 30);
    EXPECT_EQ(doc->m_bModified, 1);
    for (int p = 0; p < 5; ++p) EXPECT_EQ(Line(p, 0)->m_rcBlock.left, lefts[p] + (p % 2 == 0 ? 30 : 0)) << p;
    doc->UpdateStaffLeftIndent(2, 10);
    EXPECT_EQ(Line(1, 0)->m_rcBlock.left, lefts[1] + 10);
    EXPECT_EQ(Line(2, 0)->m_rcBlock.left, lefts[2] + 30);
    doc->m_nCurPage = 4;
    doc->UpdateStaffLeftIndent(-1, 5);
    EXPECT_EQ(Line(4, 0)->m_rcBlock.left, lefts[4] + 35);
    EXPECT_EQ(Line(3, 0)->m_rcBlock.left, lefts[3] + 10);

    // Indent 0 spreads the measures evenly over the same width, the head kept.
    // The head is the one a drawing gives the line's first measure (its clef).
    CQNBlock* b = Line(3, 0);
    b->SetMeasWidth(0, 300);
    host::DrawOnce(*doc, doc->m_CtrlTool.m_lDpiX);
    const int head = Meas(0, 9)->m_nContentX;
    EXPECT_GT(head, 20);
    const LONG width = b->m_rcBlock.right - b->m_rcBlock.left;
    b->UpdateStaffLeftIndent(0, 0);
    EXPECT_EQ(b->m_rcBlock.right - b->m_rcBlock.left, width);
    const int step = (width - head) / 3;
    EXPECT_EQ(Xs(b), (std::vector<int>{0, head + step, head + 2 * step, static_cast<int>(width)}));

    // A line without measures takes the indent without dividing by nothing.
    CQNBlock* empty = Line(0, 0);
    empty->m_nMeasCount = 0;
    empty->UpdateStaffLeftIndent(20, 0);
    empty->m_nMeasCount = 3;
}

TEST_F(LineGeometryTest, MeasureWidthsMoveTheLineEnd) {
    doc->m_FileInfo.m_nMeasPerBlock = 4;
    ASSERT_EQ(doc->CreateDocument(1, 10, 1, 4, 4), 1);  // 0..3, 4..7, 8..9
    CQNBlock* b = Line(0, 1);
    ASSERT_EQ(b->m_nFirstMeas, 4);
    const std::vector<int> before = Widths(b);
    const LONG end = b->MeasX(4);
    doc->m_bModified = 0;
    doc->SetMeasWidth(100, 5, 6);
    EXPECT_EQ(doc->m_bModified, 1);
    EXPECT_EQ(Widths(b), (std::vector<int>{before[0], 100, 100, before[3]}));
    EXPECT_EQ(b->MeasX(4), end + (100 - before[1]) + (100 - before[2]));
    EXPECT_EQ(doc->GetMeasWidth(5), 100);
    EXPECT_EQ(doc->GetMeasWidth(10), 0);
    EXPECT_EQ(Widths(Line(0, 0)).size(), 4u);

    // A left shift rescales the measures in proportion to the new width.
    b->ShiftToRight(b->m_rcBlock.left + 100);
    const LONG W = b->m_rcBlock.right - b->m_rcBlock.left;
    EXPECT_EQ(b->MeasX(0), 0);
    EXPECT_EQ(b->MeasX(4), W);
    EXPECT_EQ(b->MeasX(2) - b->MeasX(1), MulDiv(W, 100, end + 200 - before[1] - before[2]));
}

TEST_F(LineGeometryTest, PageAlignmentModes) {
    ASSERT_EQ(doc->CreateDocument(2, 9, 1, 4, 4), 1);  // three lines of two staves
    for (short b = 0; b < 3; ++b) OffsetRect(&Line(0, b)->m_rcBlock, 17 * (b + 1), 9);
    EXPECT_EQ(doc->ScoreOrderPage(0, 1), 0);
    EXPECT_EQ(doc->ScoreOrderPage(0, -1), 0);
    ASSERT_EQ(doc->ScoreOrder(0), 1);
    for (short b = 0; b < 3; ++b) EXPECT_EQ(Line(0, b)->m_rcBlock.left, 1);

    ASSERT_EQ(doc->ScoreOrderPage(1, 0), 1);
    EXPECT_EQ(Line(0, 0)->m_rcBlock.top, 100);
    EXPECT_EQ(Line(0, 1)->m_rcBlock.top, 100 + 140 + 40);
    EXPECT_EQ(Line(0, 2)->m_rcBlock.top, 280 + 140 + 40);

    doc->m_FileInfo.m_nStaffGap = 2;
    ASSERT_EQ(doc->ScoreOrder(2), 1);
    EXPECT_EQ(Ys(Line(0, 1)), (std::vector<int>{40, 100}));
    Line(0, 2)->StaffOrder();
    EXPECT_EQ(Ys(Line(0, 2)), (std::vector<int>{40, 100}));

    // Even shares, the first measure's head (clef and time signature, as drawn) on top.
    Line(0, 0)->SetMeasWidth(0, 100);
    host::DrawOnce(*doc, doc->m_CtrlTool.m_lDpiX);
    const int head = Meas(0, 0)->m_nContentX;
    EXPECT_GT(head, 20);
    ASSERT_EQ(doc->ScoreOrder(3), 1);
    const std::vector<int> w = Widths(Line(0, 0));
    EXPECT_EQ(w[0], w[1] + head);  // the last takes what the division left over
    EXPECT_LE(w[2] - w[1], 2);
    EXPECT_EQ(doc->ScoreOrder(9), 1);  // other modes change nothing

    // Both gaps at once: the first line of the page stays.
    doc->UpdateScoreSpace(6, 5);
    EXPECT_EQ(Line(0, 0)->m_rcBlock.top, 100);
    EXPECT_EQ(Ys(Line(0, 0)), (std::vector<int>{40, 140}));
    EXPECT_EQ(Line(0, 1)->m_rcBlock.top, 100 + 140 + 50);
    doc->UpdateIndent(120, 15);
    EXPECT_EQ(doc->m_FileInfo.m_nFirstBlockTop, 120);
    EXPECT_EQ(doc->m_FileInfo.m_nLeftIndent, 15);
    EXPECT_EQ(Line(0, 0)->m_rcBlock.top, 100);
}

TEST_F(LineGeometryTest, LyricPointReadsOnlyTheLinesTheHeadHolds) {
    ASSERT_EQ(doc->CreateDocument(1, 3, 1, 4, 4), 1);
    ASSERT_EQ(doc->Open(), 1);
    CQNMeas* m = Meas(0, 1);
    CQNMsg note;
    note.m_byKind = QNMSG_NOTE;
    note.m_nX = 0;
    CQNMsg* added = doc->AddMsg(m, &note, 1, 0);
    ASSERT_NE(added, nullptr);
    const BYTE head[4] = {7, 0, 0xF6, 0xFF};  // line 0 at 7, line 1 at -10
    ASSERT_EQ(doc->m_pCurMeas->SetHead(4, head), 4);
    const CQNBlock* b = doc->m_pCurBlock;
    const LONG x = 5 + m->MeasXToAbsX(0) + m->m_nMeasX + b->m_rcBlock.left + doc->m_pCurPage->m_rcPage.left;
    const LONG y0 = m->m_nStaffY + b->m_rcBlock.top + doc->m_pCurPage->m_rcPage.top;
    struct Case {
        short line;
        LONG dy;
    };
    for (const Case c : {Case{0, 7}, Case{1, -10}, Case{2, 0}, Case{8, 0}, Case{-1, 0}}) {
        const POINT pt = doc->GetRealRectOfLyrics(added, 5, c.line);
        EXPECT_EQ(pt.x, x) << c.line;
        EXPECT_EQ(pt.y, y0 + c.dy) << c.line;
    }
}
