#include <cstring>

#include "EditFixture.h"
#include "model/SelRect.h"

TEST_F(PagedEditTest, JumpingToAMeasureNumber) {
    const int count = Score()->GetMeasNum();
    ASSERT_EQ(count, 12);
    for (int n : {0, count + 1, -3}) {
        EXPECT_EQ(doc->JumpToMeas(n), -1) << n;
        ExpectConsistent();
    }
    // A staff index past the line's and a measure offset past it are repaired.
    doc->m_nCurStaff = 7;
    doc->m_nCurMeas = 9;
    EXPECT_EQ(doc->JumpToMeas(count + 1), -1);
    EXPECT_EQ(doc->m_nCurStaff, 1);
    EXPECT_EQ(doc->m_nCurMeas, 2);
    ExpectConsistent();

    doc->AddSelRect(SELRECT_AREA, nullptr, nullptr, nullptr, nullptr);
    doc->m_nCurStaff = 1;
    EXPECT_EQ(doc->JumpToMeas(5), 1);  // line 1 of page 0
    EXPECT_EQ(Place(), (std::vector<int>{0, 1, 1, 5, 0}));
    ExpectConsistent();
    EXPECT_EQ(doc->IsSelected(), 1);
    const POINT caret = doc->m_ptCaret;
    EXPECT_EQ(caret.x, Page(0)->m_rcPage.left + Line(0, 1)->m_rcBlock.left + Line(0, 1)->MeasX(1) + 10);
    EXPECT_EQ(caret.y, Page(0)->m_rcPage.top + Line(0, 1)->m_rcBlock.top + Line(0, 1)->StaffY(1));

    EXPECT_EQ(doc->JumpToMeas(8), 2);  // page 1
    EXPECT_EQ(Place(), (std::vector<int>{1, 0, 1, 8, 0}));
    ExpectConsistent();
    EXPECT_EQ(doc->IsSelected(), 0);
    EXPECT_EQ(doc->m_bHasSelection, 0);
}

TEST_F(PagedEditTest, JumpingToAPageClampsAndKeepsTheSelection) {
    doc->AddSelRect(SELRECT_AREA, nullptr, nullptr, nullptr, nullptr);
    doc->m_nCurStaff = 1;
    doc->JumpToPage(1000);
    EXPECT_EQ(Place(), (std::vector<int>{1, 0, 1, 7, 0}));
    ExpectConsistent();
    doc->JumpToPage(-5);
    EXPECT_EQ(Place(), (std::vector<int>{0, 0, 1, 1, 0}));
    ExpectConsistent();
    EXPECT_EQ(doc->IsSelected(), 1);
    EXPECT_EQ(doc->m_bHasSelection, 1);
}

TEST_F(PagedEditTest, StepsUpAndDownCrossLinesAndPages) {
    ASSERT_EQ(doc->JumpToMeas(7), 2);  // first line of page 1, staff 0
    EXPECT_EQ(doc->OneStep(1), 2);
    EXPECT_EQ(Place(), (std::vector<int>{0, 1, 0, 4, 0}));  // last line of page 0, its first measure
    ExpectConsistent();
    EXPECT_EQ(doc->OneStep(2), 1);  // staff 1 of the same line
    EXPECT_EQ(Place(), (std::vector<int>{0, 1, 1, 4, 0}));
    EXPECT_EQ(doc->OneStep(2), 2);  // on to page 1
    EXPECT_EQ(Place(), (std::vector<int>{1, 0, 0, 7, 0}));
    ASSERT_EQ(doc->JumpToMeas(1), 2);
    EXPECT_EQ(doc->OneStep(1), -1);  // top of the score
    EXPECT_EQ(Place(), (std::vector<int>{0, 0, 0, 1, 0}));
    EXPECT_EQ(doc->OneStep(9), -1);
}

TEST_F(PagedEditTest, StepsLeftAndRightFollowSymbolsAndMeasures) {
    // Measure 5 holds a quarter at x 64 only; measure 4 a quarter at 0 and one at 128.
    AddShownSymbol(Meas(0, 4), QNMSG_NOTE, 64, 0, 3, 1);
    AddShownSymbol(Meas(0, 3), QNMSG_NOTE, 0, 0, 3, 1);
    AddShownSymbol(Meas(0, 3), QNMSG_NOTE, 128, 0, 3, 1);
    ASSERT_EQ(doc->JumpToMeas(5), 1);
    doc->m_nCaretX = 64;
    EXPECT_EQ(doc->OneStep(3), 0);  // a beat to the left: the stretch is empty
    EXPECT_EQ(doc->m_nCaretX, 0);
    EXPECT_EQ(doc->OneStep(3), 1);
    EXPECT_EQ(doc->m_nCaretMeasNo, 4);
    EXPECT_EQ(doc->m_nCaretX, 128);  // the last symbol position of measure 4
    ExpectConsistent();

    ASSERT_EQ(doc->JumpToMeas(12), 2);
    doc->m_nCaretX = 250;
    EXPECT_EQ(doc->OneStep(4), -1);  // the end of the score
    EXPECT_EQ(doc->m_nCaretMeasNo, 12);
    doc->m_nCaretX = 200;
    EXPECT_EQ(doc->OneStep(4), -1);
    ASSERT_EQ(doc->JumpToMeas(3), 2);
    doc->m_nCaretX = 250;
    EXPECT_EQ(doc->OneStep(4), 1);  // into the next line
    EXPECT_EQ(Place(), (std::vector<int>{0, 1, 0, 4, 0}));
}

TEST_F(PagedEditTest, TheCaretPointStaysInsideTheMeasure) {
    ASSERT_EQ(doc->JumpToMeas(2), 1);
    CQNMeas* m = doc->m_pCurMeas;
    const POINT left = doc->GetCaretXY();
    doc->m_nCaretX = 300;
    EXPECT_EQ(doc->GetCaretXY().x, left.x + ((254 * m->m_nWidth) >> 8));
    EXPECT_EQ(doc->m_nCaretX, 254);
    doc->m_nCaretX = -4;
    EXPECT_EQ(doc->GetCaretXY().x, left.x);
    EXPECT_EQ(doc->m_nCaretX, 0);

    Score()->GetStaff(0)->m_nValue = 75;
    doc->m_nLineSpace = 8;
    int height = 0;
    EXPECT_EQ(doc->GetCaretPos(height).y, left.y);
    EXPECT_EQ(height, 24);
    Score()->GetStaff(0)->m_byLineType = 5;
    Score()->GetStaff(0)->m_byLines = 6;
    doc->GetCaretPos(height);
    EXPECT_EQ(height, 30);  // five spaces at 75 %
}

TEST_F(PagedEditTest, BeatsAndTicksUnderTheCaret) {
    struct Case {
        short numerator, x;
        int beat;
    };
    for (const Case& c : {Case{3, 170, 3}, Case{3, 255, 3}, Case{3, 84, 1}, Case{4, 100, 2}, Case{4, 0, 1},
                          Case{0, 100, 0}, Case{300, 100, 0}}) {
        doc->m_pCurMeas->m_nNumerator = c.numerator;
        doc->m_nCaretX = c.x;
        EXPECT_EQ(doc->GetCusorPak(0), c.beat) << c.numerator << "/" << c.x;
    }
    // An additive signature counts its terms.
    doc->m_pCurMeas->m_nNumerator = -1;
    std::strcpy(doc->m_pCurMeas->TimeSigText, "3+2");
    doc->m_nCaretX = 255;
    EXPECT_EQ(doc->GetCusorPak(0), 5);

    doc->m_pCurMeas->m_nNumerator = 4;
    doc->m_pCurMeas->WholeCount = 960;
    doc->m_nCaretX = 100;
    EXPECT_EQ(doc->GetCusorTicks(0), 135);
    doc->m_nCaretX = 0;
    EXPECT_EQ(doc->GetCusorTicks(0), 0);
    // No measure under the mouse: no beat and no tick (not one beat's length).
    EXPECT_EQ(doc->GetCusorPak(1), 0);
    EXPECT_EQ(doc->GetCusorTicks(1), 0);
    doc->m_pCurMeas->m_nNumerator = 0;
    doc->m_nCaretX = 100;
    EXPECT_EQ(doc->GetCusorTicks(0), 0);
}

TEST_F(PagedEditTest, TheMouseCursorRecord) {
    CQNBlock* line = Line(0, 1);
    CQNMeas* m = Meas(1, 4);
    const POINT at{line->m_rcBlock.left + line->MeasX(1) + m->MeasXToAbsX(128),
                   line->m_rcBlock.top + line->StaffY(1) + 7};
    const std::vector<int> caret = Place();
    doc->SetCusorInfo(at);
    EXPECT_EQ(doc->m_CursorInfo.pMeas, m);
    EXPECT_EQ(doc->m_CursorInfo.pBlock, line);
    EXPECT_EQ(doc->m_CursorInfo.nStaff, 1);
    EXPECT_EQ(doc->m_CursorInfo.nMeas, 1);
    EXPECT_EQ(doc->m_CursorInfo.nX, 128);
    EXPECT_EQ(doc->m_CursorInfo.nY, 5);  // to the nearest half line spacing
    EXPECT_EQ(Place(), caret);
    EXPECT_EQ(doc->GetCusorPak(1), 3);

    // A staff so small that half a line spacing is no pixel still snaps.
    Score()->GetStaff(1)->m_nValue = 5;
    doc->SetCusorInfo(at);
    EXPECT_EQ(doc->m_CursorInfo.nY, 7);
}

TEST_F(PagedEditTest, BeatPositionsForPlayback) {
    CQNMeas* m = Meas(1, 1);
    CQNMsg* n = AddShownSymbol(m, QNMSG_NOTE, 90, 0, 3, 1);
    n->m_nSecondTime = 480;  // beat 2 (0-based) of 960 ticks
    EXPECT_EQ(doc->GetBeatCaretPos(2, 4, 1), 90);
    EXPECT_EQ(doc->GetBeatCaretPos(1, 4, 1), 64);  // nothing there: the beat's share
    EXPECT_EQ(doc->GetBeatCaretPos(1, 0, 1), 0);

    CPoint pt;
    const int height = doc->GetPlayCaretPos(1, 4, 2, pt);
    EXPECT_EQ(doc->m_nCaretMeasNo, 2);
    EXPECT_EQ(doc->m_nCaretX, 90);
    EXPECT_EQ(doc->m_nCurStaff, 1);
    EXPECT_EQ(pt.y, Page(0)->m_rcPage.top + Line(0, 0)->m_rcBlock.top + Line(0, 0)->StaffY(1));
    EXPECT_GT(height, 0);
}

TEST_F(PagedEditTest, SmallQueries) {
    EXPECT_EQ(SetNoteMarkRightPos(6), 6);
    EXPECT_EQ(g_nNoteMarkRightPos, 6);
    EXPECT_EQ(doc->LPtoDP_YA(12), 15);  // 12 eighths of 10 pixels
    EXPECT_EQ(doc->GetCusorMeas(), doc->m_pCurMeas);
    doc->m_nCaretX = 77;
    EXPECT_EQ(doc->GetCaretOnMeas(), 77);
}

TEST_F(EditTest, NoVerticalStepInAnOssiaLine) {
    doc->m_nCurPage = 0;
    doc->GetPointedMeas(POINT{300, 57}, nullptr, 1, nullptr);
    ASSERT_EQ(doc->m_pCurBlock, ossiaLine);
    const short measNo = doc->m_nCaretMeasNo;
    for (int code : {1, 2}) {
        EXPECT_EQ(doc->OneStep(code), -2);
        EXPECT_EQ(doc->m_pCurBlock, ossiaLine);
        EXPECT_EQ(doc->m_nCaretMeasNo, measNo);
    }
    // Right past the ossia staff's last measure: refused before the caret moves.
    for (LONG j = ossiaStaff->GetMeasNum() - 1; j >= measNo; --j) ossiaStaff->RemoveMeas(j, 1);
    doc->m_nCaretX = 255;
    EXPECT_EQ(doc->OneStep(4), -2);
    EXPECT_EQ(doc->m_nCaretMeasNo, measNo);
}

TEST_F(EditTest, TheCaretFollowsAClick) {
    doc->m_nCurPage = 0;
    doc->m_bSelectAllPages = 1;
    doc->SetEditStatus(At(Line(0, 1), 2, 2, 100, 0));
    EXPECT_EQ(doc->m_bSelectAllPages, 0);
    EXPECT_EQ(doc->m_pCurMeas, Meas(2, 5));
    EXPECT_EQ(doc->m_nCaretMeasNo, 6);
    EXPECT_EQ(doc->m_nCaretX, 100);
    // Left of the content (the head): 0.
    POINT head = At(Line(0, 1), 2, 0, 0, 0);
    head.x -= 20;
    doc->SetEditStatus(head);
    EXPECT_EQ(doc->m_nCaretX, 0);
}
