#include <cstring>

#include "EditFixture.h"
#include "model/SelRect.h"

namespace {

std::vector<short> Kinds(CQNDoc& doc) {
    std::vector<short> kinds;
    for (int i = 0; i < doc.m_arrSelRect.GetSize(); ++i) kinds.push_back(doc.m_arrSelRect.GetAt(i)->m_nKind);
    return kinds;
}

}  // namespace

TEST_F(EditTest, WiderSelectionEntriesCoverNarrowerOnes) {
    RECT r{0, 0, 10, 10};
    CQNStaff* staff0 = Score()->GetStaff(0);
    doc->AddSelRect(SELRECT_MEAS, &r, Meas(0, 1), nullptr, Line(0, 0));
    doc->AddSelRect(SELRECT_MEAS, &r, Meas(0, 1), nullptr, Line(0, 0));
    EXPECT_EQ(Kinds(*doc), (std::vector<short>{2}));
    EXPECT_EQ(doc->m_arrSelRect.GetAt(0)->m_pPage, Page(0));
    EXPECT_EQ(doc->m_bHasSelection, 1);
    // Two measures of staff 0 in two lines and one of staff 1 give way to a staff of
    // one line: the kind-2 entries of its staff go, in any line.
    doc->AddSelRect(SELRECT_MEAS, &r, Meas(0, 4), nullptr, Line(0, 1));
    doc->AddSelRect(SELRECT_MEAS, &r, Meas(1, 4), nullptr, Line(0, 1));
    doc->AddSelRect(SELRECT_BLOCK_STAFF, &r, Meas(0, 0), staff0, Line(0, 0));
    EXPECT_EQ(Kinds(*doc), (std::vector<short>{2, 3}));
    EXPECT_EQ(doc->m_arrSelRect.GetAt(0)->m_pMeas, Meas(1, 4));
    // Covered: a measure of that staff in that line, the same staff of the line.
    doc->AddSelRect(SELRECT_MEAS, &r, Meas(0, 2), nullptr, Line(0, 0));
    doc->AddSelRect(SELRECT_BLOCK_STAFF, &r, Meas(0, 0), staff0, Line(0, 0));
    EXPECT_EQ(Kinds(*doc), (std::vector<short>{2, 3}));
    // The whole staff replaces the staff's entries of every kind and then covers all.
    doc->AddSelRect(SELRECT_STAFF, nullptr, Meas(0, 0), staff0, nullptr);
    EXPECT_EQ(Kinds(*doc), (std::vector<short>{2, 4}));
    doc->AddSelRect(SELRECT_MEAS, &r, Meas(0, 5), nullptr, Line(0, 1));
    doc->AddSelRect(SELRECT_BLOCK_STAFF, &r, Meas(0, 3), staff0, Line(0, 1));
    doc->AddSelRect(SELRECT_STAFF, nullptr, Meas(0, 0), staff0, nullptr);
    EXPECT_EQ(Kinds(*doc), (std::vector<short>{2, 4}));
    EXPECT_TRUE(IsRectEmpty(&doc->m_arrSelRect.GetAt(1)->m_rect));

    doc->RemoveAllSelRect(0, 1);  // kept
    EXPECT_EQ(Kinds(*doc).size(), 2u);
    doc->m_bSelectAllPages = 1;
    doc->RemoveAllSelRect(0, 0);
    EXPECT_EQ(doc->IsSelected(), 0);
    EXPECT_EQ(doc->m_bHasSelection, 0);
    EXPECT_EQ(doc->m_bSelectAllPages, 1);
    doc->RemoveAllSelRect(1, 0);
    EXPECT_EQ(doc->m_bSelectAllPages, 0);
}

TEST_F(EditTest, AnAreaPutsTheCaretAtItsCorner) {
    doc->m_nCurPage = 0;
    doc->m_pCurPage = Page(0);
    const POINT corner = At(Line(0, 1), 0, 1, 64, 0);
    RECT r{corner.x, corner.y, corner.x + 40, corner.y + 40};
    doc->AddSelRect(SELRECT_AREA, &r, nullptr, nullptr, nullptr);
    ASSERT_EQ(Kinds(*doc), (std::vector<short>{1}));
    EXPECT_EQ(doc->m_arrSelRect.GetAt(0)->m_pPage, Page(0));
    EXPECT_EQ(doc->m_pCurMeas, Meas(0, 4));
    EXPECT_EQ(doc->m_nCaretX, 64);
}

TEST_F(EditTest, OutOfMemoryAddsNoEntry) {
    RECT r{0, 0, 10, 10};
    alloc_hook::FailCheckedAfter(0);
    doc->AddSelRect(SELRECT_MEAS, &r, Meas(0, 1), nullptr, Line(0, 0));
    alloc_hook::Disarm();
    EXPECT_EQ(doc->IsSelected(), 0);
    EXPECT_EQ(doc->m_bHasSelection, 0);
    EXPECT_EQ(OutOfMemoryMessages(), 1);
}

TEST_F(EditTest, TellingWhetherTheSelectionChanged) {
    RECT r{0, 0, 10, 10};
    doc->AddSelRect(SELRECT_MEAS, &r, Meas(0, 1), nullptr, Line(0, 0));
    EXPECT_EQ(doc->IsSelChanged(), 0);  // the first call only looks
    EXPECT_EQ(doc->IsSelChanged(), 0);
    doc->AddSelRect(SELRECT_MEAS, &r, Meas(1, 1), nullptr, Line(0, 0));
    EXPECT_EQ(doc->IsSelChanged(), 1);
    EXPECT_EQ(doc->IsSelChanged(), 0);
    // Emptied, then refilled with one entry: both are changes, also the refill that
    // finds the snapshot empty.
    doc->RemoveAllSelRect(1, 0);
    EXPECT_EQ(doc->IsSelChanged(), 1);
    doc->AddSelRect(SELRECT_MEAS, &r, Meas(2, 1), nullptr, Line(0, 0));
    EXPECT_EQ(doc->IsSelChanged(), 1);
    EXPECT_EQ(doc->IsSelChanged(), 0);
    // The same count, one pixel of an area different.
    doc->RemoveAllSelRect(1, 0);
    doc->m_pCurPage = Page(0);
    RECT area = r;
    doc->AddSelRect(SELRECT_AREA, &area, nullptr, nullptr, nullptr);
    EXPECT_EQ(doc->IsSelChanged(), 1);
    doc->m_arrSelRect.GetAt(0)->m_rect.bottom += 1;
    EXPECT_EQ(doc->IsSelChanged(), 1);
    EXPECT_EQ(doc->IsSelChanged(), 0);
}

TEST_F(EditTest, WhichStavesAreSelected) {
    RECT r{0, 0, 10, 10};
    EXPECT_EQ(doc->IsStaffSelected(-1), 0);
    doc->AddSelRect(SELRECT_MEAS, &r, Meas(1, 1), nullptr, Line(0, 0));
    EXPECT_EQ(doc->IsStaffSelected(1), 0);  // a measure is not its staff
    doc->AddSelRect(SELRECT_BLOCK_STAFF, &r, Meas(2, 0), Score()->GetStaff(2), Line(0, 0));
    EXPECT_EQ(doc->IsStaffSelected(2), 1);
    EXPECT_EQ(doc->IsStaffSelected(0), 0);
    EXPECT_EQ(doc->IsStaffSelected(9), 0);
    // An area around all of staff 0's measures in line 0.
    doc->m_pCurPage = Page(0);
    CQNBlock* line = Line(0, 0);
    RECT area{line->m_rcBlock.left - 1, line->m_rcBlock.top - 1, line->m_rcBlock.right + 1,
              line->m_rcBlock.top + line->StaffY(0) + 4};
    doc->AddSelRect(SELRECT_AREA, &area, nullptr, nullptr, nullptr);
    EXPECT_EQ(doc->IsStaffSelected(0), 1);
}
