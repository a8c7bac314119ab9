// The editing test host's document. Editing takes page points, so the page origin is
// not (0, 0) and page and view coordinates cannot be confused; the middle staff is drawn
// at 50 %, so staff-relative and drawn y cannot be confused either.
//
// Page 0, origin (50, 60), line spacing 10: two lines of three staves (bottom lines at
// 40, 140 and 240 below the line's top; staff 1 at 50 %), three measures a line at x 0,
// 200, 400, 600 of lines whose rectangles are (1, 100, 601, 340) and (1, 381, 601, 621).
// Each measure's content starts 30 (first of a line: the head) or 10 after its bar line
// and ends 10 before the next. An ossia line shows ossia measure 1 over the second
// column of line 0.
#pragma once

#include "DocFixture.h"
#include "EditHooks.h"
#include "SymbolBuilders.h"
#include "model/SelRect.h"

// Content start and width of the measures a line shows, as drawing would set them: the
// content starts 30 (first of the line: the head) or 10 after the bar line and ends 10
// before the next.
inline void LayOutLineContent(CQNBlock* line) {
    for (short s = 0; s < line->GetStaffNum(); ++s) {
        for (int j = 0; j < line->m_nMeasCount; ++j) {
            CQNMeas* m = line->GetStaff(s)->GetMeas(line->m_nFirstMeas + j);
            if (!m) break;
            m->m_nContentX = static_cast<short>(j == 0 ? 30 : 10);
            m->m_nWidth = static_cast<short>(line->MeasX(j + 1) - line->MeasX(j) - m->m_nContentX - 10);
        }
    }
}

class EditTest : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        ASSERT_EQ(doc->CreateDocument(3, 6, 1, 4, 4), 1);
        Score()->GetStaff(1)->m_nValue = 50;
        for (int b = 0; b < Page(0)->GetBlockNum(); ++b) SpreadEvenly(Line(0, b));
        doc->UpdateMeasXY(-1);
        for (int b = 0; b < Page(0)->GetBlockNum(); ++b) LayOutContent(Line(0, b));
        MakeOssiaLine();
        doc->m_bModified = 0;
    }

    static void LayOutContent(CQNBlock* line) { LayOutLineContent(line); }

    void MakeOssiaLine() {
        ossiaStaff = new CQNStaff;
        ossiaStaff->Initialize(Score(), QNOBJ_OSSIA);
        ossiaStaff->m_byParentType = QNOBJ_SYSTEM;
        ossiaStaff->m_pParent = Score();
        ASSERT_EQ(ossiaStaff->Create(6, 1, 4, 4), 1);
        Score()->m_arrOssiaStaff.Add(ossiaStaff);
        ossiaLine = new CQNBlock;
        ossiaLine->m_pPage = Page(0);
        ossiaLine->m_pSystem = Score();
        ossiaLine->m_byBlockKind = QNBLOCK_OSSIA;
        ossiaLine->m_nFirstMeas = 1;
        ossiaLine->m_nMeasCount = 1;
        ossiaLine->m_arrStaff.Add(ossiaStaff);
        ossiaLine->m_arrStaffY.Add(40);
        ossiaLine->m_arrMeasX.Add(0);
        ossiaLine->m_arrMeasX.Add(200);
        Page(0)->m_arrOssiaBlock.Add(ossiaLine);
        ossiaLine->UpdateMeasXY(1, 0, 1);
        ossiaLine->m_rcBlock = RECT{201, 30, 401, 85};
        LayOutContent(ossiaLine);
    }

    // A second page, without lines: only page-level symbols live there.
    CQNPage* AddEmptyPage() {
        auto* page = new CQNPage;
        page->Create(&doc->m_FileInfo);
        EXPECT_EQ(doc->AddPage(page), 1);
        doc->m_bModified = 0;
        return page;
    }

    CQNPage* page0() { return Page(0); }
    POINT Origin() { return POINT{Page(0)->m_rcPage.left, Page(0)->m_rcPage.top}; }

    // The page point of a place in a shown measure: x in 1/256 of its content width, y
    // from the staff's bottom line at full size (drawn at the staff's percent).
    POINT At(CQNBlock* line, int staff, int col, short x, short y) {
        CQNMeas* m = line->GetStaff(static_cast<short>(staff))->GetMeas(line->m_nFirstMeas + col);
        const int percent = line->GetStaff(static_cast<short>(staff))->m_nValue;
        return POINT{line->m_rcBlock.left + line->MeasX(col) + m->MeasXToAbsX(x),
                     line->m_rcBlock.top + line->StaffY(staff) + MulDiv(y, percent, 100)};
    }

    // A note or rest put into a measure, chord or beam with its handles, as placed.
    static CQNMsg* Put(CQNObject* holder, BYTE kind, short x, short y = 0, WORD code = 3, BYTE voice = 1) {
        return AddShownSymbol(holder, kind, x, y, code, voice);
    }

    // Selects a measure of the score as a host does.
    void SelectMeasure(int staff, int meas) {
        RECT all{0, 0, 2000, 2000};
        CQNMeas* m = Meas(staff, meas);
        doc->AddSelRect(SELRECT_MEAS, &all, m, nullptr, doc->GetBlockByMeas(m));
    }

    CQNStaff* ossiaStaff = nullptr;
    CQNBlock* ossiaLine = nullptr;
};

// Two pages of two lines, each line two staves of three 4/4 measures (12 measures),
// laid out as EditTest's lines are; the caret on page 0.
class PagedEditTest : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        doc->m_FileInfo.m_nBlockPerPage = 2;
        ASSERT_EQ(doc->CreateDocument(2, 12, 1, 4, 4), 1);
        ASSERT_EQ(doc->GetPageNum(), 2);
        for (int p = 0; p < doc->GetPageNum(); ++p)
            for (int b = 0; b < Page(p)->GetBlockNum(); ++b) SpreadEvenly(Line(p, b));
        doc->UpdateMeasXY(-1);
        for (int p = 0; p < doc->GetPageNum(); ++p)
            for (int b = 0; b < Page(p)->GetBlockNum(); ++b) LayOutLineContent(Line(p, b));
        doc->Open();
        ASSERT_EQ(doc->JumpToMeas(1), 1);
        doc->m_bModified = 0;
    }

    // The caret's place: page, line, staff index, measure number and x.
    std::vector<int> Place() {
        return {doc->m_nCurPage, doc->m_nCurBlock, doc->m_nCurStaff, doc->m_nCaretMeasNo, doc->m_nCaretX};
    }
    // Whether the current pointers agree with the indices.
    void ExpectConsistent() {
        ASSERT_NE(doc->m_pCurPage, nullptr);
        EXPECT_EQ(doc->m_pCurPage, Page(doc->m_nCurPage));
        EXPECT_EQ(doc->m_pCurBlock, Line(doc->m_nCurPage, doc->m_nCurBlock));
        ASSERT_NE(doc->m_pCurBlock, nullptr);
        EXPECT_EQ(doc->m_pCurStaff, doc->m_pCurBlock->GetStaff(doc->m_nCurStaff));
        EXPECT_EQ(doc->m_pCurMeas, doc->m_pCurStaff->GetMeas(doc->m_pCurBlock->m_nFirstMeas + doc->m_nCurMeas));
    }
};
