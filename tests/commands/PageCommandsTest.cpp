#include <functional>
#include <vector>

#include "DocFixture.h"
#include "EditHooks.h"

namespace {

class PageCommandsTest : public DocTest {
protected:
    // The first measure of every line, page by page.
    std::vector<std::vector<int>> Numbers() {
        std::vector<std::vector<int>> v;
        for (short p = 0; p < doc->GetPageNum(); ++p) {
            v.emplace_back();
            for (short b = 0; b < Page(p)->GetBlockNum(); ++b) v.back().push_back(Line(p, b)->m_nFirstMeas);
        }
        return v;
    }
    std::vector<int> LineCounts() {
        std::vector<int> v;
        for (short p = 0; p < doc->GetPageNum(); ++p) v.push_back(Page(p)->GetBlockNum());
        return v;
    }
    void ExpectEqualStaves(LONG n) {
        for (short s = 0; s < Score()->GetStaffNum(); ++s) EXPECT_EQ(Score()->GetStaff(s)->GetMeasNum(), n) << s;
    }
};

TEST_F(PageCommandsTest, DeletingPagesTakesTheirMeasuresButNeverTheFirstPage) {
    ASSERT_EQ(doc->CreateDocument(2, 45, 1, 4, 4), 1);  // 3 pages of 5 lines of 3
    ASSERT_EQ(doc->GetPageNum(), 3);
    EXPECT_EQ(doc->IsUndoEnablePageDel(0, 2), 0);
    EXPECT_EQ(doc->DeletePages(3, 4), -1);
    EXPECT_EQ(doc->GetPageNum(), 3);

    // The middle page: its 15 measures go, the last page's lines follow on.
    Meas(0, 30)->m_nTempo = 66;
    EXPECT_EQ(doc->DeletePages(1, 1), 0);
    ASSERT_EQ(doc->GetPageNum(), 2);
    ExpectEqualStaves(30);
    EXPECT_EQ(Numbers()[1], (std::vector<int>{15, 18, 21, 24, 27}));
    EXPECT_EQ(Meas(0, 15)->m_nTempo, 66);

    // Every page (given backwards): the first one stays.
    ASSERT_EQ(doc->JumpToMeas(30), 1);  // the deletion left the caret on page 1
    EXPECT_EQ(doc->DeletePages(1, 0), 0);
    EXPECT_EQ(doc->GetPageNum(), 1);
    ExpectEqualStaves(15);
    EXPECT_EQ(doc->m_pCurPage, Page(0));
    EXPECT_EQ(doc->m_pCurBlock, Line(0, 0));
    EXPECT_EQ(doc->m_pCurMeas, Meas(doc->m_nCurStaff, 0));
}

TEST_F(PageCommandsTest, DeletingAllOfThreePagesKeepsPageZero) {
    ASSERT_EQ(doc->CreateDocument(1, 45, 1, 4, 4), 1);
    EXPECT_EQ(doc->DeletePages(0, 2), 1);
    EXPECT_EQ(doc->GetPageNum(), 1);
    EXPECT_EQ(doc->GetMeasCount(0, 0), 15);
    // The only page is never deleted.
    EXPECT_EQ(doc->DeletePages(0, 0), -1);
    EXPECT_EQ(doc->GetPageNum(), 1);
    EXPECT_EQ(doc->GetMeasCount(0, 0), 15);
}

TEST_F(PageCommandsTest, WhetherPagesFitTheMeasureLimit) {
    ASSERT_EQ(doc->CreateDocument(1, 15, 1, 4, 4), 1);  // one page: 5 lines of 3
    EXPECT_EQ(doc->InsertPageEnable(0, 1000, 2), -1);     // empty pages always fit
    ASSERT_EQ(Score()->GetStaff(0)->AddMeas(31990 - 15, nullptr, 255), 1);
    EXPECT_EQ(doc->InsertPageEnable(0, 1, 0), 0);  // room for 10, a page needs 15
    ASSERT_EQ(Score()->GetStaff(0)->RemoveMeas(0, 30), 30);
    EXPECT_EQ(doc->InsertPageEnable(0, 1, 0), -1);
    EXPECT_EQ(doc->InsertPageEnable(0, 3, 0), 2);  // room for 40
    EXPECT_EQ(doc->InsertPageEnable(7, 3, 1), 2);  // the last page with lines serves

    // A page whose lines hold no measures fits no count of pages, without dividing by 0.
    for (short b = 0; b < Page(0)->GetBlockNum(); ++b) Line(0, b)->m_nMeasCount = 0;
    ASSERT_EQ(Score()->GetStaff(0)->AddMeas(42, nullptr, 255), 1);  // 32002 measures
    EXPECT_EQ(doc->InsertPageEnable(0, 1, 0), 0);
}

// Short of memory at any one allocation, a page insert gives every staff its measures or
// none: the staves never differ in length, and a done insert added one page's measures.
TEST_F(PageCommandsTest, APageInsertShortOfMemoryLeavesNoStaffLonger) {
    int failures = 0;
    for (long k = 0;; ++k) {
        ASSERT_LT(k, 2000);
        DocTest::SetUp();
        ASSERT_EQ(doc->CreateDocument(2, 30, 1, 4, 4), 1);  // 2 pages of 5 lines of 3
        alloc_hook::FailOneChecked(k);
        const int r = doc->InsertPage(0, 1, 1);
        alloc_hook::Disarm();
        const bool tried = alloc_hook::Refused() > 0;
        const LONG n = Score()->GetStaff(0)->GetMeasNum();
        EXPECT_EQ(Score()->GetStaff(1)->GetMeasNum(), n) << "allocation " << k;
        if (r == 1) {
            EXPECT_EQ(n, 45) << "allocation " << k;
        } else {
            ++failures;
        }
        if (!tried) break;
    }
    EXPECT_GT(failures, 0);
}

TEST_F(PageCommandsTest, PagesInsertedLikeTheirTemplate) {
    ASSERT_EQ(doc->CreateDocument(2, 30, 1, 4, 4), 1);  // 2 pages of 5 lines
    Meas(1, 15)->m_nTempo = 55;
    EXPECT_EQ(doc->InsertPage(2, 1, 0), 0);
    EXPECT_EQ(doc->InsertPage(-1, 1, 0), 0);

    // Two pages before page 1: 30 new measures where page 1 began.
    ASSERT_EQ(doc->InsertPage(1, 2, 0), 1);
    ASSERT_EQ(doc->GetPageNum(), 4);
    ExpectEqualStaves(60);
    EXPECT_EQ(Numbers(), (std::vector<std::vector<int>>{{0, 3, 6, 9, 12},
                                                        {15, 18, 21, 24, 27},
                                                        {30, 33, 36, 39, 42},
                                                        {45, 48, 51, 54, 57}}));
    EXPECT_EQ(Meas(1, 45)->m_nTempo, 55);
    EXPECT_EQ(Line(1, 0)->GetStaffNum(), 2);
    EXPECT_EQ(Line(1, 0)->m_pPage, Page(1));
    EXPECT_EQ(Xs(Line(1, 1)).size(), 4u);

    // After the last page: appended, measures at the end.
    ASSERT_EQ(doc->InsertPage(3, 1, 1), 1);
    EXPECT_EQ(doc->GetPageNum(), 5);
    ExpectEqualStaves(75);
    EXPECT_EQ(Numbers()[4], (std::vector<int>{60, 63, 66, 69, 72}));
    EXPECT_EQ(doc->m_bModified, 1);
}

TEST_F(PageCommandsTest, EmptyPagesAndPagesWithoutATemplate) {
    ASSERT_EQ(doc->CreateDocument(1, 6, 1, 4, 4), 1);
    // A title page in front: no lines, no measures, the caret on it.
    ASSERT_EQ(doc->InsertPage(0, 1, 2), 1);
    ASSERT_EQ(doc->GetPageNum(), 2);
    EXPECT_EQ(Page(0)->GetBlockNum(), 0);
    EXPECT_EQ(doc->GetMeasCount(0, 0), 6);
    EXPECT_EQ(doc->m_nCurPage, 0);
    EXPECT_EQ(doc->GetFirstPageIndex(1), 1);

    // Before the title page nothing has lines to copy: a page-setup page of 15 measures.
    ASSERT_EQ(doc->InsertPage(0, 1, 0), 1);
    ASSERT_EQ(doc->GetPageNum(), 3);
    EXPECT_EQ(doc->GetMeasCount(0, 0), 21);
    EXPECT_EQ(Numbers(), (std::vector<std::vector<int>>{{0, 3, 6, 9, 12}, {}, {15, 18}}));
}

TEST_F(PageCommandsTest, ReflowingGivesEveryPageTheFirstPagesLineCount) {
    doc->m_FileInfo.m_nBlockPerPage = 2;
    ASSERT_EQ(doc->CreateDocument(1, 30, 1, 4, 4), 1);  // 5 pages of 2 lines of 3
    doc->m_FileInfo.m_nBlockPerPage = 5;
    doc->m_FileInfo.m_nMeasPerBlock = 2;
    ASSERT_EQ(doc->JumpToMeas(30), 2);
    doc->UpdatePage(0);
    EXPECT_EQ(LineCounts(), (std::vector<int>{2, 2, 2, 2, 2, 5}));
    EXPECT_EQ(Counts(5), (std::vector<int>{2, 2, 2, 2, 2}));
    EXPECT_EQ(Numbers()[5].front(), 20);
    EXPECT_EQ(doc->m_nCurPage, 0);
    EXPECT_EQ(doc->m_pCurBlock, Line(0, 0));
    EXPECT_EQ(doc->m_pCurMeas, Meas(0, 0));
    EXPECT_EQ(doc->m_nCaretMeasNo, 1);

    doc->UpdatePage(1);
    EXPECT_EQ(LineCounts(), (std::vector<int>{5, 5, 5}));
    EXPECT_EQ(Numbers()[2].back(), 28);
}

TEST_F(PageCommandsTest, TheCurrentPage) {
    EXPECT_EQ(doc->GetCurrentPage(), nullptr);
    EXPECT_EQ(doc->GetCurrentPageNum(), -1);
    ASSERT_EQ(doc->CreateDocument(1, 30, 1, 4, 4), 1);
    EXPECT_EQ(doc->GetCurrentPage(), Page(0));
    doc->m_nCurPage = 7;
    EXPECT_EQ(doc->GetCurrentPage(), nullptr);
    EXPECT_EQ(doc->GetCurrentPageNum(), 1);
    EXPECT_EQ(doc->m_pCurPage, Page(1));
}

}  // namespace

TEST_F(PageCommandsTest, PagesWithoutLinesKeepAPageForTheMeasures) {
    // Pages that hold no line (as a damaged or hand-made score may have them): a
    // command that re-flows or deletes pages finds none to fill, yet a score with
    // measures keeps a page.
    struct Case {
        const char* what;
        std::function<void(CQNDoc&)> command;
    };
    const Case cases[] = {
        {"lines of every page set", [](CQNDoc& d) { EXPECT_EQ(d.SetAllPageBlockCount(2), 1); }},
        {"lines of the current page set", [](CQNDoc& d) { EXPECT_EQ(d.SetSelPageBlockCount(2), 1); }},
        {"multi-measure rest expanded", [](CQNDoc& d) { d.UnCompressRestMeas(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc = std::make_unique<CQNDoc>();
        doc->SetScoreFontSize(10);
        ASSERT_EQ(doc->CreateDocument(1, 17, 1, 4, 4), 1);  // two pages
        doc->CompressRest(1, 2, 50, LOGFONTA{});
        for (short p = 0; p < doc->GetPageNum(); ++p)
            while (Page(p)->GetBlockNum() > 0) Page(p)->RemoveBlock(0);
        doc->m_nCurPage = 0;
        c.command(*doc);
        EXPECT_GE(doc->GetPageNum(), 1);
    }
}
