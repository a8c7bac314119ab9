// A document with line spacing 10 and a page setup whose lines are 600 wide: staff
// gap 6, line gap 4, first line at 100, 3 measures a line and 5 lines a page.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PlatformFixture.h"
#include "model/QNBlock.h"
#include "model/QNCtrlPoint.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"

class DocTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        doc = std::make_unique<CQNDoc>();
        doc->SetScoreFontSize(10);  // 28 pt -> staff height 40, line spacing 10
        CQNFileInfo& fi = doc->m_FileInfo;
        fi.m_nStaffGap = 6;
        fi.m_nBlockGap = 4;
        fi.m_nFirstBlockTop = 100;
        fi.m_nLeftMargin = 50;
        fi.m_nTopMargin = 60;
        fi.m_lPrintWidth = 601;  // a line starts at x 1, so it is 600 wide
        fi.m_lPrintHeight = 2000;
        fi.m_nMeasPerBlock = 3;
        fi.m_nBlockPerPage = 5;
    }
    void TearDown() override {
        doc.reset();
        PlatformTest::TearDown();
    }

    CQNSystem* Score() { return doc->m_arrSystem.GetAt(0); }
    CQNPage* Page(int i) { return doc->GetPage(static_cast<short>(i)); }
    CQNBlock* Line(int page, int line) { return Page(page)->GetBlock(static_cast<short>(line)); }
    CQNMeas* Meas(int staff, int meas) { return Score()->GetMeas(static_cast<short>(staff), static_cast<short>(meas)); }

    // Measure counts of the lines of a page.
    std::vector<int> Counts(int page) {
        std::vector<int> counts;
        for (short b = 0; b < Page(page)->GetBlockNum(); ++b) counts.push_back(Page(page)->GetBlock(b)->m_nMeasCount);
        return counts;
    }
    static std::vector<int> Xs(const CQNBlock* b) {
        std::vector<int> xs;
        for (int i = 0; i < b->m_arrMeasX.GetSize(); ++i) xs.push_back(static_cast<short>(b->m_arrMeasX[i]));
        return xs;
    }
    static std::vector<int> Ys(const CQNBlock* b) {
        std::vector<int> ys;
        for (int i = 0; i < b->m_arrStaffY.GetSize(); ++i) ys.push_back(static_cast<short>(b->m_arrStaffY[i]));
        return ys;
    }
    static std::vector<LONG> R(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

    // Shares a line's width evenly among its measures from its first bar line, with no
    // head on top of the first measure's share: the geometry hand-made points assume.
    static void SpreadEvenly(CQNBlock* b) {
        const int n = b->m_nMeasCount;
        if (n <= 0 || b->m_arrMeasX.GetSize() < n + 1) return;
        const int x0 = b->MeasX(0);
        const int W = b->m_rcBlock.right - b->m_rcBlock.left;
        for (int j = 1; j < n; ++j) b->m_arrMeasX[j] = static_cast<WORD>(x0 + j * ((W - x0) / n));
        b->m_arrMeasX[n] = static_cast<WORD>(W);
        b->UpdateMeasXY(1, 0, 1);
    }

    // One line of two five-line staves and three measures at x 0, 226, 412, 600 (the
    // first measure's head is 40 wide).
    CQNBlock* ExampleLine(LONG nMeasures = 3) {
        EXPECT_EQ(doc->CreateDocument(2, nMeasures, 1, 4, 4), 1);
        CQNBlock* b = Line(0, 0);
        Meas(0, 0)->m_nContentX = 40;
        // Spreading measures the line's real head; the example's bar lines are set.
        const int xs[] = {0, 226, 412, 600};
        for (int j = 0; j <= 3 && j < b->m_arrMeasX.GetSize(); ++j) b->m_arrMeasX[j] = static_cast<WORD>(xs[j]);
        b->UpdateMeasXY(1, 0, 1);
        return b;
    }

    std::unique_ptr<CQNDoc> doc;
};
