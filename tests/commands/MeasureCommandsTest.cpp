#include <vector>

#include "DocFixture.h"
#include "SymbolBuilders.h"
#include "model/SelRect.h"
#include "model/StreamRecords.h"

namespace {

class MeasureCommandsTest : public DocTest {
protected:
    std::vector<int> Firsts(int page) {
        std::vector<int> v;
        for (short b = 0; b < Page(page)->GetBlockNum(); ++b) v.push_back(Line(page, b)->m_nFirstMeas);
        return v;
    }
    std::vector<LONG> StaffLengths() {
        std::vector<LONG> v;
        for (short s = 0; s < Score()->GetStaffNum(); ++s) v.push_back(Score()->GetStaff(s)->GetMeasNum());
        return v;
    }
    tagSelRect* Select(short kind, CQNPage* page, CQNBlock* block, CQNStaff* staff, CQNMeas* meas,
                       RECT r = RECT{0, 0, 0, 0}) {
        auto* e = new tagSelRect;
        e->m_nKind = kind;
        e->m_pPage = page;
        e->m_pBlock = block;
        e->m_pStaff = staff;
        e->m_pMeas = meas;
        e->m_rect = r;
        doc->m_arrSelRect.Add(e);
        return e;
    }
    // The page rectangle of a shown measure.
    static RECT OnPage(CQNBlock* b, CQNMeas* m) {
        RECT r = m->m_rcMeas;
        OffsetRect(&r, b->m_rcBlock.left, b->m_rcBlock.top);
        return r;
    }
};

TEST_F(MeasureCommandsTest, TheLimitIs32000Measures) {
    ASSERT_EQ(doc->CreateDocument(1, 1, 1, 4, 4), 1);
    ASSERT_EQ(Score()->GetStaff(0)->AddMeas(31999, nullptr, 255), 1);
    ASSERT_EQ(doc->GetMeasCount(0, 0), 32000);
    EXPECT_EQ(doc->InsertMeasEnble(0), -1);
    EXPECT_EQ(doc->InsertMeasEnble(1), 0);
    ASSERT_EQ(Score()->GetStaff(0)->RemoveMeas(0, 10), 10);
    EXPECT_EQ(doc->InsertMeasEnble(10), -1);
    EXPECT_EQ(doc->InsertMeasEnble(11), 10);

    struct Case {
        short staves, measures, result;
    } const cases[] = {{100, 320, -1}, {100, 321, 32000}, {1, 32000, -1}, {1, 32001, 32000}, {200, 200, 32000}};
    for (const Case& c : cases)
        EXPECT_EQ(doc->CreateNewScoreEnable(c.staves, c.measures), c.result) << c.staves << " x " << c.measures;
}

TEST_F(MeasureCommandsTest, DeletingTrimsTheLastLinesAndDropsEmptyPages) {
    doc->m_FileInfo.m_nBlockPerPage = 3;
    ASSERT_EQ(doc->CreateDocument(2, 10, 1, 4, 4), 1);  // page 0: 0, 3, 6; page 1: 9
    ASSERT_EQ(doc->GetPageNum(), 2);
    ASSERT_EQ(doc->JumpToMeas(8), 1);  // the caret on the line that is trimmed
    EXPECT_EQ(doc->IsUndoEnableMeasDel(2, 3, 0), 0);

    // A selected measure that goes takes its selection entry along; one that stays keeps it.
    Select(SELRECT_MEAS, Page(1), Line(1, 0), nullptr, Meas(0, 9));
    tagSelRect* kept = Select(SELRECT_MEAS, Page(0), Line(0, 0), nullptr, Meas(0, 0));
    EXPECT_EQ(doc->DeleteMeasure(2, 3, 0), 2);
    ASSERT_EQ(doc->m_arrSelRect.GetSize(), 1);
    EXPECT_EQ(doc->m_arrSelRect.GetAt(0), kept);
    EXPECT_EQ(StaffLengths(), (std::vector<LONG>{8, 8}));
    EXPECT_EQ(Firsts(0), (std::vector<int>{0, 3, 6}));
    EXPECT_EQ(Counts(0), (std::vector<int>{3, 3, 2}));
    EXPECT_EQ(Xs(Line(0, 2)).size(), 3u);
    EXPECT_EQ(doc->GetPageNum(), 1);
    EXPECT_EQ(Score()->GetStaff(0)->GetMeas(7)->m_byEndBar, 3);
    // The caret stands on the measure before the range: number 2, index 1.
    EXPECT_EQ(doc->m_nCurPage, 0);
    EXPECT_EQ(doc->m_pCurPage, Page(0));
    EXPECT_EQ(doc->GetCurrentMeasNum(), 1);
    EXPECT_EQ(doc->m_pCurMeas, Meas(doc->m_nCurStaff, 1));
    EXPECT_EQ(doc->m_bModified, 1);
}

TEST_F(MeasureCommandsTest, APageWithPageSymbolsStaysWhenItLosesItsLines) {
    doc->m_FileInfo.m_nBlockPerPage = 3;
    ASSERT_EQ(doc->CreateDocument(1, 10, 1, 4, 4), 1);
    CQNMsg* text = NewSymbol(QNMSG_RICHTEXT, 10, 10);
    ASSERT_NE(doc->AddMsg(Page(1), text, 0, 0), nullptr);
    delete text;
    EXPECT_EQ(doc->DeleteMeasure(9, 9, 0), 1);
    ASSERT_EQ(doc->GetPageNum(), 2);
    EXPECT_EQ(Page(1)->GetBlockNum(), 0);
}

TEST_F(MeasureCommandsTest, DeletingFromTheFirstMeasureKeepsAValidCaret) {
    ASSERT_EQ(doc->CreateDocument(1, 10, 1, 4, 4), 1);
    ASSERT_EQ(doc->JumpToMeas(10), 1);  // last line, its only measure
    // A range longer than the staff is cut to it: everything from 2 on.
    EXPECT_EQ(doc->DeleteMeasure(2, 50, 0), 8);
    EXPECT_EQ(StaffLengths(), (std::vector<LONG>{2}));
    EXPECT_EQ(Counts(0), (std::vector<int>{2}));
    EXPECT_EQ(doc->DeleteMeasure(0, 0, 0), 1);
    ASSERT_NE(doc->m_pCurBlock, nullptr);
    EXPECT_EQ(doc->m_pCurBlock, Line(0, 0));
    EXPECT_EQ(doc->m_pCurMeas, Meas(0, 0));
    EXPECT_EQ(doc->GetCurrentMeasNum(), 0);
}

TEST_F(MeasureCommandsTest, DeletingEveryMeasureLeavesNoPageAndNoCaret) {
    ASSERT_EQ(doc->CreateDocument(2, 10, 1, 4, 4), 1);
    ASSERT_EQ(doc->JumpToMeas(10), 1);
    EXPECT_EQ(doc->DeleteMeasure(0, 9, 0), 10);
    EXPECT_EQ(StaffLengths(), (std::vector<LONG>{0, 0}));
    EXPECT_EQ(doc->GetPageNum(), 0);
    EXPECT_EQ(doc->m_pCurPage, nullptr);
    EXPECT_EQ(doc->m_pCurBlock, nullptr);
    EXPECT_EQ(doc->m_pCurMeas, nullptr);
    EXPECT_EQ(doc->GetCurrentMeasNum(), -1);
    EXPECT_EQ(doc->GetSelMeasCount(), -1);

    // Measures inserted into the emptied score are laid out on a new page.
    unsigned char both[2] = {1, 1};
    ASSERT_EQ(doc->InsertMeasures(0, 3, 0, 2, both, 0), 1);
    EXPECT_EQ(StaffLengths(), (std::vector<LONG>{3, 3}));
    ASSERT_EQ(doc->GetPageNum(), 1);
    EXPECT_EQ(Firsts(0), (std::vector<int>{0}));
    EXPECT_EQ(Counts(0), (std::vector<int>{3}));
    EXPECT_NE(doc->m_pCurMeas, nullptr);
}

TEST_F(MeasureCommandsTest, InsertedMeasuresKeepTheStavesEquallyLong) {
    ASSERT_EQ(doc->CreateDocument(2, 10, 1, 4, 4), 1);
    Meas(0, 2)->m_nTempo = 77;
    Meas(1, 2)->m_nTempo = 88;
    unsigned char onlyFirst[2] = {1, 0};
    EXPECT_EQ(doc->InsertMeasures(2, 2, 0, 1, onlyFirst, 0), 0);  // wrong staff count
    EXPECT_EQ(StaffLengths(), (std::vector<LONG>{10, 10}));

    // Before measure 2 on staff 0 only: staff 1 gets its two at the end.
    ASSERT_EQ(doc->InsertMeasures(2, 2, 0, 2, onlyFirst, 0), 1);
    EXPECT_EQ(StaffLengths(), (std::vector<LONG>{12, 12}));
    EXPECT_EQ(Meas(0, 4)->m_nTempo, 77);
    EXPECT_EQ(Meas(1, 2)->m_nTempo, 88);
    EXPECT_EQ(Meas(1, 11)->m_byEndBar, 3);
    EXPECT_EQ(Meas(1, 9)->m_byEndBar, 16);
    EXPECT_EQ(Counts(0), (std::vector<int>{3, 3, 3, 3}));
    EXPECT_EQ(doc->GetCurrentMeasNum(), 0);  // number 2 - 2 + 1

    // After the last measure: appended everywhere, flagged or not; laid out; the caret
    // after it.
    ASSERT_EQ(doc->InsertMeasures(11, 3, 1, 2, onlyFirst, 0), 1);
    EXPECT_EQ(StaffLengths(), (std::vector<LONG>{15, 15}));
    EXPECT_EQ(Counts(0), (std::vector<int>{3, 3, 3, 3, 3}));
    EXPECT_EQ(doc->GetCurrentMeasNum(), 11);
    EXPECT_EQ(doc->m_bModified, 1);
}

TEST_F(MeasureCommandsTest, DeletingOnOneStaffKeepsItsLength) {
    ASSERT_EQ(doc->CreateDocument(2, 6, 1, 4, 4), 1);
    AddSymbol(Meas(1, 1), QNMSG_NOTE, 10);
    Meas(0, 3)->m_byEndBar = 4;  // a double bar on the first staff
    EXPECT_EQ(doc->DeleteMeasOnStaff(1, 1, 2, 0), 0);  // no staff 2
    EXPECT_EQ(doc->DeleteMeasOnStaff(1, 1, 0, 1), 0);  // no system 1
    EXPECT_EQ(doc->DeleteMeasOnStaff(7, 7, 1, 0), 0);  // past the end
    ASSERT_EQ(doc->DeleteMeasOnStaff(1, 1, 1, -1), 1);
    EXPECT_EQ(StaffLengths(), (std::vector<LONG>{6, 6}));
    EXPECT_EQ(Meas(1, 1)->GetMsgNum(), 0);
    // The bar lines follow the other staves' column by column.
    EXPECT_EQ(Meas(1, 2)->m_byEndBar, 16);
    EXPECT_EQ(Meas(1, 3)->m_byEndBar, 4);
    EXPECT_EQ(Meas(1, 5)->m_byEndBar, 3);

    // A range past the end gives back only what it took.
    ASSERT_EQ(doc->DeleteMeasOnStaff(4, 40, 1, 0), 1);
    EXPECT_EQ(StaffLengths(), (std::vector<LONG>{6, 6}));
}

TEST_F(MeasureCommandsTest, DeletingOnTheOnlyStaffIsAPlainDeletion) {
    ASSERT_EQ(doc->CreateDocument(1, 6, 1, 4, 4), 1);
    ASSERT_EQ(doc->DeleteMeasOnStaff(0, 1, 0, 0), 1);
    EXPECT_EQ(doc->GetMeasCount(0, 0), 4);
    EXPECT_EQ(Counts(0), (std::vector<int>{3, 1}));
    EXPECT_EQ(doc->DeleteMeasOnStaff(9, 9, 0, 0), 0);
}

TEST_F(MeasureCommandsTest, SelectionCountsAndRanges) {
    ASSERT_EQ(doc->CreateDocument(2, 6, 1, 4, 4), 1);
    CQNBlock* b0 = Line(0, 0);
    CQNBlock* b1 = Line(0, 1);
    int first = 7, last = 7;
    EXPECT_EQ(doc->GetSelMeasCount(), -1);
    EXPECT_EQ(doc->GetSelMeasNumRange(first, last), -1);
    EXPECT_EQ(first, 7);

    // Single measures: no count, but a range.
    Select(SELRECT_MEAS, Page(0), b1, nullptr, Meas(1, 4));
    EXPECT_EQ(doc->GetSelMeasCount(), -1);
    EXPECT_EQ(doc->GetSelMeasNumRange(first, last), 0);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(last, 4);
    doc->RemoveAllSelRect(1, 0);

    // An area over two staves and three measures of the first line.
    RECT area;
    const RECT from = OnPage(b0, Meas(0, 0));
    const RECT to = OnPage(b0, Meas(1, 2));
    UnionRect(&area, &from, &to);
    Select(SELRECT_AREA, Page(0), nullptr, nullptr, nullptr, area);
    EXPECT_EQ(doc->GetSelMeasCount(), 6);
    EXPECT_EQ(doc->GetSelMeasNumRange(first, last), 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 2);
    doc->RemoveAllSelRect(1, 0);

    // A staff within the second line counts the line's measures.
    Select(SELRECT_BLOCK_STAFF, Page(0), b1, Score()->GetStaff(1), nullptr);
    EXPECT_EQ(doc->GetSelMeasCount(), 3);
    EXPECT_EQ(doc->GetSelMeasNumRange(first, last), 0);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 5);
    // A whole staff: all its measures.
    Select(SELRECT_STAFF, nullptr, nullptr, Score()->GetStaff(1), nullptr);
    EXPECT_EQ(doc->GetSelMeasCount(), 6);
    EXPECT_EQ(doc->GetSelMeasNumRange(first, last), 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 5);
}

TEST_F(MeasureCommandsTest, TheMeasuresOfAnOssiaLine) {
    ASSERT_EQ(doc->CreateDocument(1, 6, 1, 4, 4), 1);
    auto* staff = new CQNStaff;
    staff->Initialize(Score(), QNOBJ_OSSIA);
    staff->m_pParent = Score();
    ASSERT_EQ(staff->Create(6, 1, 4, 4), 1);
    Score()->m_arrOssiaStaff.Add(staff);
    auto* ossia = new CQNBlock;
    ossia->m_pPage = Page(0);
    ossia->m_pSystem = Score();
    ossia->m_byBlockKind = QNBLOCK_OSSIA;
    ossia->m_nFirstMeas = 3;
    ossia->m_nMeasCount = 2;
    ossia->m_arrStaff.Add(staff);
    ossia->m_arrStaffY.Add(40);
    Page(0)->m_arrOssiaBlock.Add(ossia);
    int first = -5, last = -5;
    EXPECT_EQ(doc->GetSelMeasNumRangeInOssia(first, last), -1);
    EXPECT_EQ(doc->GetMeasCountInOssia(), -1);
    Select(SELRECT_BLOCK_STAFF, Page(0), ossia, staff, nullptr);
    EXPECT_EQ(doc->GetMeasCountInOssia(), 6);
    EXPECT_EQ(doc->GetSelMeasNumRangeInOssia(first, last), 0);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 4);
    // The score's own lines are not ossia lines.
    EXPECT_EQ(doc->GetSelMeasNumRange(first, last), -1);
}

TEST_F(MeasureCommandsTest, MeasureQueriesAndAddresses) {
    EXPECT_EQ(doc->GetMeasCount(0, 0), -1);
    EXPECT_EQ(doc->GetCurrentMeasNum(), -1);
    ASSERT_EQ(doc->CreateDocument(2, 6, 1, 4, 4), 1);
    EXPECT_EQ(doc->GetMeasCountInOssia(), -1);
    ASSERT_EQ(doc->JumpToMeas(5), 1);
    EXPECT_EQ(doc->GetCurrentMeasNum(), 4);

    CQNMeas value;
    value.m_nTempo = 99;
    struct Address {
        int meas, staff, system;
    } const bad[] = {{-1, 0, 0}, {6, 0, 0}, {0, -1, 0}, {0, 2, 0}, {0, 0, -1}, {0, 0, 1}};
    for (const Address& a : bad) {
        EXPECT_EQ(doc->GetMeasure(a.meas, a.staff, a.system), nullptr);
        EXPECT_EQ(doc->SetMeasure(a.meas, value, a.staff, a.system), 0);
    }
    EXPECT_EQ(doc->SetMeasure(5, value, 1, 0), 1);
    EXPECT_EQ(doc->GetMeasure(5, 1, 0)->m_nTempo, 99);
}

// A measure given the value of another in another signature is timed by it, as a read of
// the saved score times it (a grace note at a quarter of the width starts a quarter of
// 5/4 in), and keeps its own place in the line.
TEST_F(MeasureCommandsTest, AMeasureSetToAnotherSignatureIsTimedByIt) {
    ASSERT_EQ(doc->CreateDocument(1, 2, 1, 4, 4), 1);
    CQNMeas* meas = doc->GetMeasure(0, 0, 0);
    CQNMsg* grace = AddSymbol(meas, QNMSG_NOTE, 64, 0, 3);
    grace->m_wFlags |= QNFLAG_GRACE;
    SettleMeasAsRead(*meas);
    ASSERT_EQ(grace->m_nStartTime, 240);
    CQNMeas place;
    place = *meas;
    CQNMeas value;
    value = *doc->GetMeasure(1, 0, 0);
    ASSERT_NE(value.m_nMeasX, meas->m_nMeasX);
    value.m_nNumerator = 5;
    value.CalcWholeCount();
    ASSERT_EQ(doc->SetMeasure(0, value, 0, 0), 1);
    EXPECT_EQ(grace->m_nStartTime, 300);
    EXPECT_EQ(meas->m_nNumerator, 5);
    // It keeps its own place in the line: the value's measure lies elsewhere.
    EXPECT_EQ(meas->m_nMeasX, place.m_nMeasX);
    EXPECT_EQ(meas->m_nStaffY, place.m_nStaffY);
    EXPECT_EQ(meas->m_nWidth, place.m_nWidth);
    EXPECT_EQ(R(meas->m_rcMeas), R(place.m_rcMeas));
}

}  // namespace
