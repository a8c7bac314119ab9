#include "DocFixture.h"
#include "model/SelRect.h"

namespace {

TEST_F(DocTest, CaretJumpsToMeasuresAndPages) {
    doc->m_FileInfo.m_nBlockPerPage = 2;
    ASSERT_EQ(doc->CreateDocument(2, 12, 1, 4, 4), 1);  // 2 pages of 2 lines of 3
    doc->m_arrSelRect.Add(new tagSelRect{SELRECT_STAFF, nullptr, nullptr, Score()->GetStaff(1), nullptr, {}});
    doc->m_nCurStaff = 1;

    // A measure on the same page keeps the selection.
    EXPECT_EQ(doc->JumpToMeas(5), 1);
    EXPECT_EQ(doc->m_pCurBlock, Line(0, 1));
    EXPECT_EQ(doc->m_pCurMeas, Meas(1, 4));
    EXPECT_EQ(doc->m_nCurMeas, 1);
    EXPECT_EQ(doc->GetCurrentMeasNum(), 4);
    EXPECT_EQ(doc->m_arrSelRect.GetSize(), 1);
    // Out of range: refused, the caret stays where it was.
    for (int n : {0, 13}) {
        EXPECT_EQ(doc->JumpToMeas(n), -1);
        EXPECT_EQ(doc->m_pCurMeas, Meas(1, 4));
    }
    // Pages clamp and keep the selection.
    doc->JumpToPage(1000);
    EXPECT_EQ(doc->m_nCurPage, 1);
    EXPECT_EQ(doc->m_pCurBlock, Line(1, 0));
    EXPECT_EQ(doc->m_pCurMeas, Meas(1, 6));
    EXPECT_EQ(doc->m_arrSelRect.GetSize(), 1);
    doc->JumpToPage(-5);
    EXPECT_EQ(doc->m_nCurPage, 0);
    EXPECT_EQ(doc->m_bHasSelection, 1);
    // A measure on another page empties it.
    EXPECT_EQ(doc->JumpToMeas(12), 2);
    EXPECT_EQ(doc->m_pCurMeas, Meas(1, 11));
    EXPECT_EQ(doc->m_arrSelRect.GetSize(), 0);
    EXPECT_EQ(doc->m_bHasSelection, 0);
    // The caret point: the page's and line's origin, the bar line and the staff.
    const CPoint pt = doc->GetCaretXY();
    CQNBlock* line = Line(1, 1);
    EXPECT_EQ(pt.x, Page(1)->m_rcPage.left + line->m_rcBlock.left + line->MeasX(2) + Meas(1, 11)->m_nContentX);
    EXPECT_EQ(pt.y, Page(1)->m_rcPage.top + line->m_rcBlock.top + line->StaffY(1));
}

}  // namespace
