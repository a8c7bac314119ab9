#include <cstring>

#include "DocFixture.h"

namespace {

class StaffNamePointsTest : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        doc->m_FileInfo.m_nBlockPerPage = 2;
        ASSERT_EQ(doc->CreateDocument(2, 12, 1, 4, 4), 1);  // 2 pages of 2 lines
        std::strcpy(Score()->GetStaff(1)->m_szName, "Bass");
        doc->m_bModified = 0;
    }
    static void HoldAlt(bool down) { platform::DefaultHost().keyStates[VK_MENU] = down ? SHORT(0x8000) : SHORT(0); }
};

TEST_F(StaffNamePointsTest, OnlyTheFirstLineOfEachPageCarriesNames) {
    doc->MakeAllPageStaffName();
    EXPECT_EQ(doc->m_bModified, 1);
    for (int p = 0; p < 2; ++p) {
        CQNBlock* first = Line(p, 0);
        ASSERT_EQ(first->m_arrStaffNamePt.GetSize(), 2);
        EXPECT_EQ(first->m_arrStaffNamePt[0], nullptr);
        ASSERT_NE(first->m_arrStaffNamePt[1], nullptr);
        EXPECT_EQ(first->m_arrStaffNamePt[1]->x, -10);  // (-line spacing, -2 line spacings)
        EXPECT_EQ(first->m_arrStaffNamePt[1]->y, -20);
        EXPECT_EQ(R(first->m_arrStaffNameCtrl[1]->m_rect), (std::vector<LONG>{-3, -3, 3, 3}));
        EXPECT_EQ(Line(p, 1)->m_arrStaffNamePt.GetSize(), 0);
    }
    // A dragged point stays; a name given again gets a fresh point.
    Line(0, 0)->m_arrStaffNamePt[1]->x = -70;
    doc->MakeAllPageStaffName();
    EXPECT_EQ(Line(0, 0)->m_arrStaffNamePt[1]->x, -70);
    Score()->GetStaff(1)->m_szName[0] = '\0';
    doc->MakeAllPageStaffName();
    EXPECT_EQ(Line(0, 0)->m_arrStaffNamePt[1], nullptr);
    EXPECT_EQ(Line(0, 0)->m_arrStaffNameCtrl[1], nullptr);
    std::strcpy(Score()->GetStaff(1)->m_szName, "Cello");
    doc->MakeAllPageStaffName();
    ASSERT_NE(Line(0, 0)->m_arrStaffNamePt[1], nullptr);
    EXPECT_EQ(Line(0, 0)->m_arrStaffNamePt[1]->x, -10);
}

TEST_F(StaffNamePointsTest, NamesAreGrabbedOnlyWithAlt) {
    doc->MakeAllPageStaffName();
    Line(1, 0)->m_arrStaffNameCtrl[1]->m_rect = RECT{100, 200, 140, 220};
    short index = 9;
    doc->m_nCurPage = 1;
    HoldAlt(false);
    EXPECT_EQ(doc->GetCtrlStaffName(POINT{110, 210}, &index), nullptr);
    EXPECT_EQ(index, 9);
    HoldAlt(true);
    EXPECT_EQ(doc->GetCtrlStaffName(POINT{110, 210}, &index), Line(1, 0));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(doc->m_pCurPage, Page(1));
    EXPECT_EQ(doc->GetCtrlStaffName(POINT{10, 10}, &index), nullptr);
    EXPECT_EQ(index, -1);
    // A page without lines has no names to grab.
    Page(1)->RemoveBlock(1);
    Page(1)->RemoveBlock(0);
    EXPECT_EQ(Page(1)->GetCtrlStaffName(POINT{110, 210}, &index), nullptr);
}

TEST_F(StaffNamePointsTest, StavesDeletedFromALineTakeTheirNames) {
    doc->MakeAllPageStaffName();
    ASSERT_EQ(doc->DeleteStaves(0, 0, 0), 1);
    CQNBlock* first = Line(0, 0);
    ASSERT_EQ(first->m_arrStaffNamePt.GetSize(), 1);
    EXPECT_NE(first->m_arrStaffNamePt[0], nullptr);
    EXPECT_EQ(first->m_arrStaffNameCtrl.GetSize(), 1);
    EXPECT_EQ(first->m_arrChordPos.GetSize(), 1);
}

}  // namespace
