#include "File.h"
#include "DocFixture.h"

namespace {

// A line of three measures of 100 without staves, placed by hand.
CQNBlock* HandLine(CQNPage& page, LONG top, int lastStaffY) {
    CQNBlock* b = page.AddBlock(nullptr, 0, 3, POINT{1, top}, 0);
    b->m_arrMeasX.SetSize(4);
    for (int i = 0; i < 4; ++i) b->m_arrMeasX[i] = static_cast<WORD>(100 * i);
    b->m_arrStaffY.Add(static_cast<WORD>(lastStaffY));
    b->m_rcBlock.bottom = top + 20;
    return b;
}

}  // namespace

TEST_F(DocTest, NewLinesGoBelowTheLastOne) {
    CQNPage page;
    page.m_pDoc = doc.get();
    page.Create(&doc->m_FileInfo);
    EXPECT_EQ(R(page.m_rcPage), (std::vector<LONG>{50, 60, 651, 2060}));
    CQNBlock* first = page.AddBlock(nullptr, 0, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_rcBlock.left, 1);
    EXPECT_EQ(first->m_rcBlock.top, 100);  // the page setup's first-line top
    EXPECT_EQ(first->m_nPlanMeasCount, 3);

    first->m_rcBlock.top = 100;
    first->m_arrStaffY.Add(60);
    CQNBlock* below = page.AddBlock(nullptr, 1, 1);
    EXPECT_EQ(below->m_rcBlock.top, 201);  // 100 + 60 + 4 x 10, and one more

    page.RemoveBlock(1);
    auto* moved = new CQNBlock;
    moved->m_rcBlock = RECT{5, 900, 305, 950};
    EXPECT_EQ(page.AddBlock(moved, 0), 2);
    EXPECT_EQ(R(moved->m_rcBlock), (std::vector<LONG>{5, 200, 305, 250}));
    EXPECT_EQ(moved->m_pPage, &page);
    auto* kept = new CQNBlock;
    kept->m_rcBlock = RECT{5, 900, 305, 950};
    EXPECT_EQ(page.AddBlock(kept, 1), 3);
    EXPECT_EQ(kept->m_rcBlock.top, 900);
    EXPECT_EQ(page.AddBlock(nullptr, 0), 3);
}

TEST_F(DocTest, LinesAreLookedUpByIndexWithinRange) {
    ASSERT_EQ(doc->CreateDocument(2, 6, 1, 4, 4), 1);
    CQNPage* p = Page(0);
    EXPECT_EQ(p->GetBlockNum(), 2);
    EXPECT_EQ(p->GetBlock(p->GetBlockNum()), nullptr);
    EXPECT_EQ(p->GetBlock(-1), nullptr);
    EXPECT_EQ(p->RemoveBlock(2), -1);
    EXPECT_EQ(p->RemoveBlock(0), 1);
    EXPECT_EQ(p->GetBlock(0)->m_nFirstMeas, 3);
}

TEST_F(DocTest, MarginsTakeTheirWidthFromTheMeasures) {
    struct Case {
        int d;
        std::vector<int> widths;
    } cases[] = {
        {10, {97, 97, 96}}, {2, {99, 99, 100}}, {-2, {101, 101, 100}}, {0, {100, 100, 100}}, {-10, {103, 103, 104}},
    };
    for (const Case& c : cases) {
        for (bool bLeft : {true, false}) {
            CQNPage page;
            page.m_pDoc = doc.get();
            page.Create(&doc->m_FileInfo);
            CQNBlock* b = HandLine(page, 100, 40);
            if (bLeft)
                page.SetLeftMargin(static_cast<short>(page.m_rcPage.left + c.d));
            else
                page.SetRightMargin(static_cast<short>(page.m_rcPage.right - c.d));
            const std::vector<int> x = Xs(b);
            SCOPED_TRACE(testing::Message() << "d " << c.d << (bLeft ? " left" : " right"));
            EXPECT_EQ((std::vector<int>{x[1] - x[0], x[2] - x[1], x[3] - x[2]}), c.widths);
            EXPECT_EQ(x[0], 0);
            EXPECT_EQ(bLeft ? page.m_rcPage.left : page.m_rcPage.right, bLeft ? 50 + c.d : 651 - c.d);
        }
    }
    CQNPage page;
    page.m_pDoc = doc.get();
    page.Create(&doc->m_FileInfo);
    HandLine(page, 100, 40);
    page.SetMargin(10, 900, 60, 640);
    EXPECT_EQ(R(page.m_rcPage), (std::vector<LONG>{60, 10, 640, 900}));
}

TEST_F(DocTest, MovingALineMovesItByTheDeltaOnly) {
    ASSERT_EQ(doc->CreateDocument(2, 9, 1, 4, 4), 1);
    CQNPage* p = Page(0);
    std::vector<LONG> tops;
    for (short i = 0; i < 3; ++i) tops.push_back(p->GetBlock(i)->m_rcBlock.top);
    EXPECT_EQ(p->MoveBlock(p->GetBlock(1), 0, POINT{0, 15}), 1);
    EXPECT_EQ(p->GetBlock(0)->m_rcBlock.top, tops[0]);
    EXPECT_EQ(p->GetBlock(1)->m_rcBlock.top, tops[1] + 15);
    EXPECT_EQ(p->GetBlock(2)->m_rcBlock.top, tops[2] + 15);
    const LONG left = p->GetBlock(1)->m_rcBlock.left;
    EXPECT_EQ(p->MoveBlock(p->GetBlock(1), 0, POINT{7, 0}), 1);
    EXPECT_EQ(p->GetBlock(1)->m_rcBlock.left, left + 7);
    CQNBlock stranger;
    EXPECT_EQ(p->MoveBlock(&stranger, 0, POINT{0, 15}), 0);
}

TEST_F(DocTest, PageSymbolsAreTestedByVoice) {
    ASSERT_EQ(doc->CreateDocument(1, 1, 1, 4, 4), 1);
    CQNPage* p = Page(0);
    CQNMsg text;
    text.m_byKind = QNMSG_TITLE;
    text.m_nX = 100;
    text.m_nY = 100;
    text.m_nCx = 40;
    text.m_nCy = 20;
    text.m_byVoice = 1;
    CQNMsg* a = doc->AddMsg(p, &text, 0, 0);
    text.m_nX = 300;
    text.m_byVoice = 2;
    CQNMsg* b = doc->AddMsg(p, &text, 0, 0);
    ASSERT_TRUE(a && b);
    ASSERT_GT(b->m_arrCtrlPoint.GetSize(), 0);
    const RECT h = b->m_arrCtrlPoint[0]->m_rect;
    const POINT onB{300 + (h.left + h.right) / 2, 100 + (h.top + h.bottom) / 2};
    EXPECT_EQ(p->GetCtrlPointedMsg(onB, 0, POINT{0, 0}), b);
    EXPECT_EQ(p->GetCtrlPointedMsg(onB, 2, POINT{0, 0}), b);
    EXPECT_EQ(p->GetCtrlPointedMsg(onB, 1, POINT{0, 0}), nullptr);
    EXPECT_EQ(p->GetCtrlPointedMsg(POINT{-500, -500}, 0, POINT{0, 0}), nullptr);
}

TEST_F(DocTest, PageSymbolsAreNotCountedInThePageEstimate) {
    ASSERT_EQ(doc->CreateDocument(2, 6, 1, 4, 4), 1);
    DWORD before = 0;
    Page(0)->GetMemorySize(before);
    CQNMsg text;
    text.m_byKind = QNMSG_TITLE;
    for (int i = 0; i < 5; ++i) EXPECT_NE(doc->AddMsg(Page(0), &text, 0, 0), nullptr);
    DWORD after = 0;
    Page(0)->GetMemorySize(after);
    EXPECT_EQ(after, before);
    DWORD lines = 0;
    Line(0, 0)->GetMemorySize(lines);
    Line(0, 1)->GetMemorySize(lines);
    EXPECT_EQ(before, sizeof(CQNPage) + 8 + lines);
}

TEST_F(DocTest, TheOldPageRecordCarriesItsLines) {
    ASSERT_EQ(doc->CreateDocument(2, 6, 1, 4, 4), 1);
    CMemFile file;
    ASSERT_EQ(Page(0)->Save(&file), 24);
    file.SeekToBegin();
    CQNPage copy;
    copy.m_pDoc = doc.get();
    ASSERT_EQ(copy.Load(&file), 24);
    ASSERT_EQ(copy.GetBlockNum(), 2);
    EXPECT_EQ(copy.GetBlock(1)->m_nFirstMeas, 3);
    EXPECT_EQ(Xs(copy.GetBlock(1)), Xs(Line(0, 1)));
    EXPECT_EQ(copy.GetBlock(1)->m_pPage, &copy);

    CMemFile cut;
    BYTE head[24] = {200, 0};  // 200 lines promised, none there
    cut.Write(head, sizeof head);
    cut.SeekToBegin();
    CQNPage broken;
    broken.m_pDoc = doc.get();
    EXPECT_EQ(broken.Load(&cut), -1);
    EXPECT_EQ(broken.GetBlockNum(), 0);
    CMemFile empty;
    EXPECT_EQ(broken.Load(&empty), -1);
}
