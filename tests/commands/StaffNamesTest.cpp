// Staff names on every page: the first line of each page with lines gets the name
// points of its named staves; later lines and unnamed staves get none.
#include <gtest/gtest.h>

#include "DocFixture.h"

namespace {

class StaffNamesTest : public DocTest {};

TEST_F(StaffNamesTest, EveryPagesFirstLineGetsPointsForItsNamedStaves) {
    // 12 measures, three a line and two lines a page: two pages, then a page without
    // lines at the end.
    ASSERT_EQ(doc->CreateDocument(2, 12, 1, 4, 4), 1);
    ASSERT_EQ(doc->SetAllPageBlockCount(2), 1);
    ASSERT_EQ(doc->GetPageNum(), 2);
    doc->m_arrPage.Add(new CQNPage);
    doc->GetPage(2)->m_pDoc = doc.get();
    EXPECT_EQ(Score()->GetStaff(0)->SetStaffNameToMsg("Flute", "", "", "", 0, 0), 1);
    // A point the user moved on page 0 keeps its place.
    Line(0, 0)->SetStaffNamePoint();
    Line(0, 0)->m_arrStaffNamePt.GetAt(0)->x = -40;
    doc->m_bModified = 0;

    doc->MakeAllPageStaffName();

    EXPECT_EQ(doc->m_bModified, 1);
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        CQNBlock* first = Line(p, 0);
        ASSERT_EQ(first->m_arrStaffNamePt.GetSize(), 2);
        ASSERT_NE(first->m_arrStaffNamePt.GetAt(0), nullptr);
        EXPECT_EQ(first->m_arrStaffNamePt.GetAt(0)->x, p == 0 ? -40 : -doc->m_nLineSpace);
        EXPECT_EQ(first->m_arrStaffNamePt.GetAt(0)->y, -2 * doc->m_nLineSpace);
        EXPECT_EQ(first->m_arrStaffNamePt.GetAt(1), nullptr);  // the unnamed staff
        EXPECT_EQ(Line(p, 1)->m_arrStaffNamePt.GetSize(), 0);   // only the first line
    }
    EXPECT_EQ(Page(2)->GetBlockNum(), 0);
}

}  // namespace
