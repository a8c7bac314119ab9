#include <cstring>
#include <vector>

#include "DocFixture.h"
#include "SymbolBuilders.h"
#include "model/SelRect.h"
#include "notation/DrumKit.h"

namespace {

class StaffCommandsTest : public DocTest {
protected:
    CQNStaff* Staff(int i) { return Score()->GetStaff(static_cast<short>(i)); }
    std::vector<CQNStaff*> Shown(CQNBlock* b) {
        std::vector<CQNStaff*> v;
        for (short s = 0; s < b->GetStaffNum(); ++s) v.push_back(b->GetStaff(s));
        return v;
    }
    tagSelRect* Select(short kind, CQNPage* page, CQNBlock* block, CQNStaff* staff, RECT r = RECT{0, 0, 0, 0}) {
        auto* e = new tagSelRect;
        e->m_nKind = kind;
        e->m_pPage = page;
        e->m_pBlock = block;
        e->m_pStaff = staff;
        e->m_rect = r;
        doc->m_arrSelRect.Add(e);
        doc->m_bHasSelection = 1;
        return e;
    }
};

TEST_F(StaffCommandsTest, ABracePairReachesEveryLineAndTheLinesBelowMoveDown) {
    ASSERT_EQ(doc->CreateDocument(2, 9, 1, 4, 4), 1);  // three lines of 3
    std::vector<LONG> tops;
    for (short b = 0; b < 3; ++b) tops.push_back(Line(0, b)->m_rcBlock.top);
    const int growth = 200;  // two staves, each 4 spacings high with a gap of 6
    std::strcpy(Staff(1)->m_szName, "Bass");
    doc->MakeAllPageStaffName();
    CQNStaff* bass = Staff(1);

    ASSERT_EQ(doc->InsertStaves(1, 1, 0, 0, 1001, 0, 0), 1);
    ASSERT_EQ(Score()->GetStaffNum(), 4);
    EXPECT_EQ(Staff(1)->m_byClef, 1);
    EXPECT_EQ(Staff(2)->m_byClef, 2);
    EXPECT_EQ(Staff(3), bass);
    for (short b = 0; b < 3; ++b) {
        CQNBlock* line = Line(0, b);
        EXPECT_EQ(Shown(line), (std::vector<CQNStaff*>{Staff(0), Staff(1), Staff(2), Staff(3)}));
        EXPECT_EQ(Ys(line), (std::vector<int>{40, 140, 240, 340}));
        EXPECT_EQ(line->m_rcBlock.top, tops[static_cast<size_t>(b)] + b * growth) << b;
    }
    // The name point stays with its staff.
    CQNBlock* first = Line(0, 0);
    ASSERT_EQ(first->m_arrStaffNamePt.GetSize(), 4);
    EXPECT_EQ(first->m_arrStaffNamePt[1], nullptr);
    EXPECT_NE(first->m_arrStaffNamePt[3], nullptr);
    EXPECT_EQ(first->GetStaffIndex(bass), 3);
    EXPECT_EQ(bass->GetIndexInSystem(), 3);
}

TEST_F(StaffCommandsTest, DeletingStavesClosesEveryLineUp) {
    ASSERT_EQ(doc->CreateDocument(3, 6, 1, 4, 4), 1);
    const LONG top = Line(0, 1)->m_rcBlock.top;
    CQNStaff* last = Staff(2);
    EXPECT_EQ(doc->IsUndoEnableStaffDel(0, 0, 0), 0);
    EXPECT_EQ(doc->DeleteStaves(0, 0, 1), -1);  // no system 1
    ASSERT_EQ(doc->DeleteStaves(1, 1, 0), 1);
    EXPECT_EQ(Score()->GetStaffNum(), 2);
    for (short b = 0; b < 2; ++b) {
        EXPECT_EQ(Shown(Line(0, b)), (std::vector<CQNStaff*>{Staff(0), last}));
        EXPECT_EQ(Ys(Line(0, b)), (std::vector<int>{40, 140}));
    }
    EXPECT_EQ(Line(0, 1)->m_rcBlock.top, top - 100);
    EXPECT_EQ(doc->m_bModified, 1);
}

TEST_F(StaffCommandsTest, DeletingEveryStaffLeavesNoCaret) {
    ASSERT_EQ(doc->CreateDocument(2, 6, 1, 4, 4), 1);
    ASSERT_EQ(doc->JumpToMeas(4), 1);
    Select(SELRECT_STAFF, nullptr, nullptr, Staff(1));
    ASSERT_EQ(doc->GetSelStavesCount(0), 1);
    EXPECT_EQ(doc->GetSelStaffNum(0), 1);

    EXPECT_EQ(doc->DeleteStaves(-5, 9, 0), 2);
    EXPECT_EQ(Score()->GetStaffNum(), 0);
    EXPECT_EQ(Page(0)->GetBlockNum(), 0);
    EXPECT_EQ(doc->m_nCurPage, -1);
    EXPECT_EQ(doc->m_nCurBlock, -1);
    EXPECT_EQ(doc->m_nCurStaff, -1);
    EXPECT_EQ(doc->m_nCurMeas, -1);
    EXPECT_EQ(doc->m_pCurBlock, nullptr);
    EXPECT_EQ(doc->m_pCurStaff, nullptr);
    EXPECT_EQ(doc->m_pCurMeas, nullptr);
    // Nothing is left that names the deleted staves.
    EXPECT_EQ(doc->m_arrSelRect.GetSize(), 0);
    EXPECT_EQ(doc->GetSelStaffNum(0), -1);
}

TEST_F(StaffCommandsTest, SwappingStavesMovesTheirNamesAndPositions) {
    ASSERT_EQ(doc->CreateDocument(3, 3, 1, 4, 4), 1);
    CQNStaff* a = Staff(0);
    CQNStaff* c = Staff(2);
    std::strcpy(a->m_szName, "Flute");
    doc->MakeAllPageStaffName();
    CQNBlock* b = Line(0, 0);
    const RECT lowRect = c->GetMeas(1)->m_rcMeas;
    POINT* flutePoint = b->m_arrStaffNamePt[0];

    EXPECT_EQ(doc->MoveStaff(0, 3, 0), 0);
    EXPECT_EQ(doc->MoveStaff(-1, 1, 0), 0);
    ASSERT_EQ(doc->MoveStaff(0, 2, 0), 1);
    EXPECT_EQ(Staff(0), c);
    EXPECT_EQ(Staff(2), a);
    EXPECT_EQ(Shown(b), (std::vector<CQNStaff*>{c, Staff(1), a}));
    EXPECT_EQ(Ys(b), (std::vector<int>{40, 140, 240}));
    EXPECT_EQ(b->m_arrStaffNamePt[2], flutePoint);
    EXPECT_EQ(b->m_arrStaffNamePt[0], nullptr);
    EXPECT_EQ(R(a->GetMeas(1)->m_rcMeas), R(lowRect));
}

// A line that shows one of the two staves keeps it where it was, and its measures keep
// their rectangles: only the lines that show both swap positions, and the measures there
// take the rectangles of their new positions.
TEST_F(StaffCommandsTest, SwappingStavesMovesRectanglesOnlyWhereBothAreShown) {
    ASSERT_EQ(doc->CreateDocument(2, 6, 1, 4, 4), 1);  // two lines of 3
    ASSERT_EQ(doc->SetAllPageBlockCount(1), 1);         // a line a page
    ASSERT_EQ(doc->GetPageNum(), 2);
    CQNStaff* high = Staff(0);
    CQNStaff* low = Staff(1);
    doc->JumpToPage(0);
    Select(SELRECT_STAFF, nullptr, nullptr, low);
    doc->StaffHide(0, 0, nullptr);  // the low staff hidden on page 0
    ASSERT_EQ(Shown(Line(0, 0)), (std::vector<CQNStaff*>{high}));
    ASSERT_EQ(Shown(Line(1, 0)), (std::vector<CQNStaff*>{high, low}));
    auto rects = [](CQNStaff* s) {
        std::vector<std::vector<LONG>> v;
        for (LONG m = 0; m < s->GetMeasNum(); ++m) {
            const RECT r = s->GetMeas(m)->m_rcMeas;
            v.push_back({r.left, r.top, r.right, r.bottom});
        }
        return v;
    };
    const auto highBefore = rects(high), lowBefore = rects(low);
    ASSERT_NE(highBefore[4], lowBefore[4]);

    ASSERT_EQ(doc->MoveStaff(0, 1, 0), 1);
    EXPECT_EQ(Shown(Line(0, 0)), (std::vector<CQNStaff*>{high}));
    EXPECT_EQ(Shown(Line(1, 0)), (std::vector<CQNStaff*>{low, high}));
    const auto highAfter = rects(high), lowAfter = rects(low);
    for (size_t m = 0; m < 6; ++m) {
        SCOPED_TRACE(m);
        const bool swapped = m >= 3;
        EXPECT_EQ(highAfter[m], swapped ? lowBefore[m] : highBefore[m]);
        EXPECT_EQ(lowAfter[m], swapped ? highBefore[m] : lowBefore[m]);
    }
}

TEST_F(StaffCommandsTest, StaffQueries) {
    ASSERT_EQ(doc->CreateDocument(2, 6, 1, 4, 4), 1);
    std::strcpy(Staff(1)->m_szName, "Cello");
    struct Name {
        int staff;
        const char* name;
    } const names[] = {{-1, ""}, {0, ""}, {1, "Cello"}, {2, ""}};
    for (const Name& n : names) EXPECT_STREQ(static_cast<const char*>(doc->GetStaffName(n.staff, 0)), n.name);
    // A full 32-character name has no terminator in its field.
    std::memset(Staff(0)->m_szName, 'x', sizeof Staff(0)->m_szName);
    EXPECT_EQ(doc->GetStaffName(0, 0).GetLength(), 32);

    EXPECT_EQ(doc->GetStavesCount(0), 2);
    EXPECT_EQ(doc->GetCurrentStaffNum(), 0);
    doc->m_nCurStaff = 1;
    ASSERT_EQ(doc->JumpToMeas(2), 1);
    EXPECT_EQ(doc->GetCurrentStaffNum(), 1);

    // The selected staves: none, then the second staff within both lines.
    int first = 5, last = 5;
    EXPECT_EQ(doc->GetSelStavesCount(0), -1);
    EXPECT_EQ(doc->GetSelStaffNumRange(first, last), -1);
    EXPECT_EQ(first, -1);
    Select(SELRECT_BLOCK_STAFF, Page(0), Line(0, 1), Staff(1));
    EXPECT_EQ(doc->GetSelStavesCount(0), 1);
    EXPECT_EQ(doc->GetSelStavesCount(3), -1);
    EXPECT_EQ(doc->GetSelStaffNum(0), 1);
    EXPECT_EQ(doc->GetSelStaffNum(1), -1);
    EXPECT_EQ(doc->GetSelStaffNum(-1), -1);
    EXPECT_EQ(doc->GetStaffSelStatus(1, 0), 1);
    EXPECT_EQ(doc->GetStaffSelStatus(0, 0), 0);
    EXPECT_EQ(doc->GetStaffSelStatus(2, 0), 0);
    EXPECT_EQ(doc->GetSelStaffNumRange(first, last), 0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 1);

    // Staves by address, and their positions.
    CQNStaff value;
    std::strcpy(value.m_szName, "Viola");
    EXPECT_EQ(doc->SetStaff(2, value, 0), 0);
    EXPECT_EQ(doc->SetStaff(0, value, 1), 0);
    EXPECT_EQ(doc->GetStaff(-1, 0), nullptr);
    EXPECT_EQ(Line(0, 0)->GetStaffIndex(&value), -1);
    EXPECT_EQ(value.GetIndexInSystem(), -1);
}

TEST_F(StaffCommandsTest, AStaffGivenAValueKeepsItsMeasuresAndTheirSymbols) {
    ASSERT_EQ(doc->CreateDocument(2, 3, 1, 4, 4), 1);
    CQNStaff* s = Staff(1);
    CQNMeas* second = s->GetMeas(1);
    ASSERT_NE(AddSymbol(second, QNMSG_NOTE, 40), nullptr);
    CQNStaff value;
    value = *s;
    std::strcpy(value.m_szName, "Viola");
    value.m_byBracket[0] = 2;
    value.GetMeas(2)->m_byEndBar = 3;
    ASSERT_EQ(doc->SetStaff(1, value, 0), 1);
    EXPECT_STREQ(s->m_szName, "Viola");
    EXPECT_EQ(s->m_byBracket[0], 2);
    EXPECT_EQ(s->m_pSystem, Score());
    ASSERT_EQ(s->GetMeasNum(), 3);
    EXPECT_EQ(s->GetMeas(1), second);
    EXPECT_EQ(second->GetMsgNum(), 1);
    EXPECT_EQ(second->m_pParent, s);
    EXPECT_EQ(s->GetMeas(2)->m_byEndBar, 3);
    // A value of no measures gives its settings only.
    CQNStaff bare;
    std::strcpy(bare.m_szName, "Alto");
    ASSERT_EQ(doc->SetStaff(1, bare, 0), 1);
    EXPECT_STREQ(s->m_szName, "Alto");
    EXPECT_EQ(s->GetMeasNum(), 3);
    EXPECT_EQ(s->m_pSystem, Score());
}

TEST_F(StaffCommandsTest, RetypingAStaff) {
    ASSERT_EQ(doc->CreateDocument(2, 3, 1, 4, 4), 1);
    CQNStaff* s = Staff(1);
    doc->ChangeStaffType(1, 1004, 0, 0, 0);
    EXPECT_EQ(s->m_byLineType, 2);
    EXPECT_EQ(s->m_byClef, 8);
    EXPECT_EQ(s->m_wHeadLen, DrumKitHead::kSize);
    EXPECT_EQ(s->m_byChannel[0], 9);
    for (LONG j = 0; j < 3; ++j) EXPECT_EQ(s->GetMeas(j)->m_byClef, 8);

    // Back to an ordinary staff: the drum-kit head goes.
    doc->ChangeStaffType(1, 1002, 2, 0, 0);
    EXPECT_EQ(s->m_byLineType, 1);
    EXPECT_EQ(s->m_wHeadLen, 0);
    EXPECT_EQ(s->m_pHead, nullptr);
    EXPECT_EQ(s->GetMeas(0)->m_byClef, 2);

    doc->ChangeStaffType(1, 1006, 0, 6, 80);
    EXPECT_EQ(s->m_byLineType, 5);
    EXPECT_EQ(s->m_byLines, 6);
    EXPECT_EQ(s->m_nValue, 80);
    doc->ChangeStaffType(1, 1003, 1, 0, 0);
    EXPECT_EQ(s->m_byLineType, 4);
    EXPECT_EQ(s->m_byLines, 5);
    EXPECT_EQ(s->m_nValue, 100);
    EXPECT_EQ(s->m_byChannel[7], 9);
    doc->ChangeStaffType(5, 1002, 1, 0, 0);  // no such staff: nothing
}

}  // namespace
