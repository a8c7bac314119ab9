// Measures per line and lines per page.
#include "DocFixture.h"
#include "model/SelRect.h"

class ReflowTest : public DocTest {
protected:
    std::vector<int> Firsts(int page) {
        std::vector<int> v;
        for (short b = 0; b < Page(page)->GetBlockNum(); ++b) v.push_back(Line(page, b)->m_nFirstMeas);
        return v;
    }
};

TEST_F(ReflowTest, EveryLineGetsTheNewCountAndWhatIsLeftOverGoes) {
    doc->m_FileInfo.m_nBlockPerPage = 3;
    ASSERT_EQ(doc->CreateDocument(1, 10, 1, 4, 4), 1);  // page 0: 3, 3, 3; page 1: 1
    ASSERT_EQ(doc->GetPageNum(), 2);
    doc->m_nCurPage = 1;
    doc->m_nCurMeas = 2;

    EXPECT_EQ(doc->SetAllBlockMeasCount(0), 0);  // would never use the measures up
    EXPECT_EQ(doc->SetAllBlockMeasCount(-3), 0);
    EXPECT_EQ(doc->GetPageNum(), 2);
    EXPECT_EQ(Counts(0), (std::vector<int>{3, 3, 3}));
    EXPECT_EQ(doc->m_FileInfo.m_nMeasPerBlock, 3);

    ASSERT_EQ(doc->SetAllBlockMeasCount(4), 1);
    EXPECT_EQ(doc->m_FileInfo.m_nMeasPerBlock, 4);
    ASSERT_EQ(doc->GetPageNum(), 1);  // its only line had nothing left to show
    EXPECT_EQ(Counts(0), (std::vector<int>{4, 4, 2}));
    EXPECT_EQ(Firsts(0), (std::vector<int>{0, 4, 8}));
    EXPECT_EQ(Line(0, 2)->m_nPlanMeasCount, 2);
    EXPECT_EQ(doc->m_pCurPage, Page(0));
    EXPECT_EQ(doc->m_pCurMeas, Meas(0, static_cast<short>(Line(0, doc->m_nCurBlock)->m_nFirstMeas + doc->m_nCurMeas)));

    // Back to 3: the last line is topped up and the rest laid out after it.
    ASSERT_EQ(doc->SetAllBlockMeasCount(3), 1);
    EXPECT_EQ(Counts(0), (std::vector<int>{3, 3, 3}));
    ASSERT_EQ(doc->GetPageNum(), 2);
    EXPECT_EQ(Counts(1), (std::vector<int>{1}));
    EXPECT_EQ(Firsts(1), (std::vector<int>{9}));

    // More measures a line than the score holds: one line.
    ASSERT_EQ(doc->SetAllBlockMeasCount(30), 1);
    EXPECT_EQ(doc->GetPageNum(), 1);
    EXPECT_EQ(Counts(0), (std::vector<int>{10}));
}

TEST_F(ReflowTest, TheCaretLineGivesItsMeasuresToTheLinesAfterIt) {
    ASSERT_EQ(doc->CreateDocument(1, 11, 1, 4, 4), 1);  // 3, 3, 3, 2
    Line(0, 3)->m_nPlanMeasCount = 3;
    doc->m_nCurBlock = 1;
    doc->m_nCurMeas = 2;
    EXPECT_EQ(doc->GetMeasCountOnCurrentBlock(), 3);

    EXPECT_EQ(doc->SetSelBlockMeasCount(0), 0);
    ASSERT_EQ(doc->SetSelBlockMeasCount(1), 1);
    // The later lines start 2 earlier; the last grows back to 3 and the measure left
    // over starts a line of its own.
    EXPECT_EQ(Counts(0), (std::vector<int>{3, 1, 3, 3, 1}));
    EXPECT_EQ(Firsts(0), (std::vector<int>{0, 3, 4, 7, 10}));
    EXPECT_EQ(doc->m_FileInfo.m_nMeasPerBlock, 3);  // the page setup keeps its count
    EXPECT_EQ(doc->m_nCurMeas, 0);                  // past the line's one measure
    EXPECT_EQ(doc->GetMeasCountOnCurrentBlock(), 1);
    EXPECT_EQ(doc->GetBlockCountOnCurrentPage(), 5);

    // The addressed form, and addresses that name no line.
    ASSERT_EQ(doc->SetAnyBlockMeasCount(0, 4, 2), 1);
    EXPECT_EQ(Counts(0), (std::vector<int>{3, 1, 3, 3, 1}));  // only one measure left for it
    ASSERT_EQ(doc->SetAnyBlockMeasCount(0, 0, 5), 1);
    EXPECT_EQ(Counts(0), (std::vector<int>{5, 1, 3, 2}));
    EXPECT_EQ(Firsts(0), (std::vector<int>{0, 5, 6, 9}));
    for (auto [page, line, n] : {std::tuple{1, 0, 2}, {-1, 0, 2}, {0, 4, 2}, {0, -1, 2}, {0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << page << "/" << line << "/" << n);
        EXPECT_EQ(doc->SetAnyBlockMeasCount(static_cast<short>(page), static_cast<short>(line), static_cast<short>(n)), 0);
        EXPECT_EQ(Counts(0), (std::vector<int>{5, 1, 3, 2}));
    }
}

TEST_F(ReflowTest, LinesPerPageKeepTheFirstLineWhereItWas) {
    ASSERT_EQ(doc->CreateDocument(1, 16, 1, 4, 4), 1);  // page 0: 5 lines, page 1: 1
    Line(0, 0)->SetStaffPos(0, POINT{0, 30}, 0);
    const LONG top = Line(0, 0)->m_rcBlock.top;
    CQNBlock* fourth = Line(0, 3);
    EXPECT_EQ(doc->SetAllPageBlockCount(0), 0);
    EXPECT_EQ(doc->SetSelPageBlockCount(0), 0);

    ASSERT_EQ(doc->SetAllPageBlockCount(3), 1);
    ASSERT_EQ(doc->GetPageNum(), 2);
    EXPECT_EQ(Counts(0), (std::vector<int>{3, 3, 3}));
    EXPECT_EQ(Counts(1), (std::vector<int>{3, 3, 1}));
    EXPECT_EQ(Line(1, 0), fourth);
    EXPECT_EQ(Line(0, 0)->m_rcBlock.top, top);
    EXPECT_EQ(Line(1, 0)->m_rcBlock.top, doc->m_FileInfo.m_nFirstBlockTop);

    // The current page takes every line: the emptied page stays while it carries a
    // page-level symbol; the every-page form deletes it.
    CQNMsg title;
    ASSERT_NE(doc->AddMsg(Page(1), &title, 0, 0), nullptr);
    doc->m_nCurPage = 0;
    ASSERT_EQ(doc->SetSelPageBlockCount(6), 1);
    EXPECT_EQ(doc->m_FileInfo.m_nBlockPerPage, 3);
    ASSERT_EQ(doc->GetPageNum(), 2);
    EXPECT_EQ(Page(0)->GetBlockNum(), 6);
    EXPECT_EQ(Page(1)->GetBlockNum(), 0);
    EXPECT_EQ(Line(0, 0)->m_rcBlock.top, top);
    ASSERT_EQ(doc->SetAllPageBlockCount(6), 1);
    EXPECT_EQ(doc->GetPageNum(), 1);

    // Without the symbol the current page's form deletes it too.
    ASSERT_EQ(doc->SetAllPageBlockCount(4), 1);
    ASSERT_EQ(doc->GetPageNum(), 2);
    doc->m_nCurPage = 1;
    doc->m_nCurBlock = 1;
    ASSERT_EQ(doc->SetSelPageBlockCount(1), 1);  // page 1 keeps one, the other moves on
    ASSERT_EQ(doc->GetPageNum(), 3);
    EXPECT_EQ(Page(1)->GetBlockNum(), 1);
    EXPECT_EQ(Page(2)->GetBlockNum(), 1);
    EXPECT_EQ(doc->m_nCurBlock, 0);
}

TEST_F(ReflowTest, TheSelectedLinesCount) {
    ASSERT_EQ(doc->CreateDocument(2, 7, 1, 4, 4), 1);  // 3, 3, 1
    EXPECT_EQ(doc->GetMeasCountOnSelBlock(), 3);        // nothing selected: the page setup
    doc->m_FileInfo.m_nMeasPerBlock = 4;
    EXPECT_EQ(doc->GetMeasCountOnSelBlock(), 4);
    auto* sel = new tagSelRect;
    sel->m_nKind = SELRECT_BLOCK_STAFF;
    sel->m_pPage = Page(0);
    sel->m_pBlock = Line(0, 2);
    sel->m_pStaff = Score()->GetStaff(1);
    doc->m_arrSelRect.Add(sel);
    EXPECT_EQ(doc->GetMeasCountOnSelBlock(), 1);
    sel->m_nKind = SELRECT_AREA;
    sel->m_rect = Line(0, 1)->m_rcBlock;
    EXPECT_EQ(doc->GetMeasCountOnSelBlock(), 3);
    sel->m_pPage = Page(0) + 1;  // another page: nothing there
    EXPECT_EQ(doc->GetMeasCountOnSelBlock(), 4);
}
