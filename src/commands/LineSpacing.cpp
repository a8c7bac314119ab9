// Vertical spacing of lines: the gap between the staves of a line and the gap between
// the lines of a page, both kept in line spacings in the page setup.
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"

void CQNBlock::StaffSpaceOrder(short nGapPixels) {
    const int ls = LineSpace();
    const int n = GetStaffNum();
    m_arrStaffY.SetSize(n);
    int y = 0;
    for (int i = 0; i < n; ++i) {
        const CQNStaff* pStaff = m_arrStaff.GetAt(i);
        const int lines = pStaff ? pStaff->m_byLines : 5;
        y = i == 0 ? ls * (lines - 1) : y + nGapPixels + ls * (lines - 1);
        m_arrStaffY[i] = static_cast<WORD>(y);
    }
    UpdateMeasXY(1, 0, 1);
}

void CQNBlock::StaffOrder() {
    const int ls = LineSpace();
    const int G = StaffGap();
    m_arrStaffY.RemoveAll();
    int y = 0;
    for (int i = 0; i < GetStaffNum(); ++i) {
        const CQNStaff* pStaff = m_arrStaff.GetAt(i);
        const int lines = pStaff ? pStaff->m_byLines : 5;
        y = i == 0 ? ls * (lines - 1) : y + ls * (G + lines - 1);
        m_arrStaffY.Add(static_cast<WORD>(y));
    }
    UpdateMeasXY(1, 1, 1);
}

void CQNBlock::OrderSpace() { StaffOrder(); }

void CQNDoc::UpdateStaffSpace(short nGap) {
    m_FileInfo.m_nStaffGap = nGap;
    const short nGapPixels = static_cast<short>(nGap * m_nLineSpace);
    for (int p = 0; p < m_arrPage.GetSize(); ++p) {
        CQNPage* pPage = m_arrPage.GetAt(p);
        if (!pPage) continue;
        // No undo step of its own: an earlier pending one would undo part of this.
        if (pPage->GetBlockNum() > 0) DropObjectBackups();
        // A line that grows pushes the lines below it down by as much.
        LONG shift = 0;
        for (short i = 0; i < pPage->GetBlockNum(); ++i) {
            CQNBlock* pBlock = pPage->GetBlock(i);
            if (!pBlock) continue;
            const LONG bottom = pBlock->m_rcBlock.bottom;
            pBlock->StaffSpaceOrder(nGapPixels);
            const LONG grown = pBlock->m_rcBlock.bottom - bottom;
            OffsetRect(&pBlock->m_rcBlock, 0, shift);
            shift += grown;
        }
    }
}

void CQNDoc::UpdateBlockSpace(short nGap) {
    m_FileInfo.m_nBlockGap = nGap;
    for (int p = 0; p < m_arrPage.GetSize(); ++p) {
        CQNPage* pPage = m_arrPage.GetAt(p);
        if (!pPage) continue;
        if (pPage->GetBlockNum() > 1) DropObjectBackups();  // as above
        for (short i = 1; i < pPage->GetBlockNum(); ++i) {
            const CQNBlock* pPrev = pPage->GetBlock(static_cast<short>(i - 1));
            CQNBlock* pBlock = pPage->GetBlock(i);
            if (!pPrev || !pBlock) continue;
            const short nLast = pPrev->m_arrStaffY.GetSize() > 0
                                    ? static_cast<short>(pPrev->m_arrStaffY[pPrev->m_arrStaffY.GetSize() - 1])
                                    : 0;
            const short top = static_cast<short>(pPrev->m_rcBlock.top + nLast + nGap * m_nLineSpace);
            OffsetRect(&pBlock->m_rcBlock, 0, top - pBlock->m_rcBlock.top);
        }
    }
}

void CQNDoc::UpdateScoreSpace(short nStaffGap, short nLineGap) {
    UpdateStaffSpace(nStaffGap);
    UpdateBlockSpace(nLineGap);
    m_bModified = 1;
}

int CQNPage::OrderBlockSpace() {
    if (!Backup()) return 0;
    if (!m_pDoc) return 1;
    const CQNDoc& doc = *m_pDoc;
    LONG top = doc.m_FileInfo.m_nFirstBlockTop;
    for (short b = 0; b < GetBlockNum(); ++b) {
        CQNBlock* pLine = GetBlock(b);
        if (b > 0) {
            const CQNBlock* pPrev = GetBlock(static_cast<short>(b - 1));
            top = static_cast<short>(pPrev->m_rcBlock.top + pPrev->LastStaffY()) +
                  static_cast<LONG>(doc.m_FileInfo.m_nBlockGap) * doc.m_nLineSpace;
        }
        // The whole rectangle moves, so that it never turns inside out before the
        // next layout.
        OffsetRect(&pLine->m_rcBlock, 0, top - pLine->m_rcBlock.top);
    }
    return 1;
}
