// Horizontal geometry of lines: the left indent by page parity, moving a line's left
// edge, re-aligning a page's lines, the width of single measures, and the page point
// of a lyric line.
#include <algorithm>
#include <vector>

#include "model/ErrorHandling.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"

void CQNDoc::UpdateStaffLeftIndent(int nPages, int nIndent) {
    // No undo step of its own: undoing a pending page step would give one page its old
    // indent back.
    DropObjectBackups();
    for (short p = 0; p < GetPageNum(); ++p) {
        const bool bChosen = nPages == 0 || (nPages == 1 && p % 2 == 0) || (nPages == 2 && p % 2 == 1) ||
                             (nPages == -1 && p == m_nCurPage);
        if (!bChosen) continue;
        CQNPage* pPage = GetPage(p);
        // No undo step of its own: an earlier pending one would undo part of the indent.
        if (pPage->GetBlockNum() > 0) DropObjectBackups();
        pPage->UpdateStaffLeftIndent(nIndent);
    }
    m_bModified = 1;
}

void CQNPage::UpdateStaffLeftIndent(int nIndent) {
    for (short b = 0; b < GetBlockNum(); ++b) GetBlock(b)->UpdateStaffLeftIndent(nIndent, 0);
}

void CQNBlock::ShiftToRight(int nLeft) {
    const int n = m_nMeasCount;
    if (n <= 0 || m_arrMeasX.GetSize() < n + 1) return;
    std::vector<LONG> old(static_cast<size_t>(n) + 1);
    for (int k = 0; k <= n; ++k) old[k] = MeasX(k);
    const LONG total = old[n] - old[0];
    m_rcBlock.left = nLeft;
    const LONG W = m_rcBlock.right - m_rcBlock.left;
    m_arrMeasX[0] = 0;
    for (int k = 1; k < n; ++k) {
        // A line whose measures had no width between them gets equal shares.
        const LONG w = total > 0 ? MulDiv(W, old[k] - old[k - 1], total) : W / n;
        m_arrMeasX[k] = static_cast<WORD>(MeasX(k - 1) + w);
    }
    m_arrMeasX[n] = static_cast<WORD>(W);
    UpdateMeasXY(1, 0, 1);
}

void CQNDoc::UpdateIndent(short nTop, short nIndent) {
    m_FileInfo.m_nFirstBlockTop = nTop;
    m_FileInfo.m_nLeftIndent = nIndent;
}

int CQNPage::BlockCenterFit(short nMode) {
    CQNDoc* pDoc = m_pDoc;
    if (!pDoc) return 0;
    pDoc->ResetBackup();
    // Every line is backed up before the first one changes: a line that cannot be
    // (memory) leaves the page as it is.
    if (nMode == 0 || nMode == 2 || nMode == 3)
        for (short b = 0; b < GetBlockNum(); ++b)
            if (!GetBlock(b)->ObjectBackup()) return 0;
    switch (nMode) {
        case 0:
            for (short b = 0; b < GetBlockNum(); ++b) {
                CQNBlock* pLine = GetBlock(b);
                OffsetRect(&pLine->m_rcBlock, 1 - pLine->m_rcBlock.left, 0);
            }
            break;
        case 1: return OrderBlockSpace();
        case 2: {
            const short gap = static_cast<short>(pDoc->m_FileInfo.m_nStaffGap * pDoc->m_nLineSpace);
            for (short b = 0; b < GetBlockNum(); ++b) GetBlock(b)->StaffSpaceOrder(gap);
            break;
        }
        case 3:
            for (short b = 0; b < GetBlockNum(); ++b) GetBlock(b)->InitMeasPos();
            break;
        default: break;
    }
    return 1;
}

int CQNDoc::ScoreOrderPage(short nMode, short nPage) {
    CQNPage* pPage = nPage >= 0 ? GetPage(nPage) : nullptr;
    if (!pPage || !MainSystem()) return 0;
    if (!IsEnoughMemory(pPage->GetPageMemSize())) return 0;
    if (!pPage->BlockCenterFit(nMode)) return 0;
    m_bModified = 1;
    return 1;
}

int CQNDoc::ScoreOrder(short nMode) { return ScoreOrderPage(nMode, m_nCurPage); }

void CQNBlock::SetMeasWidth(short nPos, short nWidth) {
    if (nPos < 0 || nPos >= m_nMeasCount || m_arrMeasX.GetSize() < m_nMeasCount + 1) return;
    const int d = nWidth - (MeasX(nPos + 1) - MeasX(nPos));
    for (int k = nPos + 1; k <= m_nMeasCount; ++k) m_arrMeasX[k] = static_cast<WORD>(MeasX(k) + d);
    UpdateMeasXY(1, 0, 1);
}

void CQNDoc::SetMeasWidth(short nWidth, short nFirst, short nLast) {
    if (!IsEnoughMemory(1000000)) return;
    // A step of its own; every line that changes is backed up before the first one does.
    ResetBackup();
    for (int pass = 0; pass < 2; ++pass) {
        for (short p = 0; p < GetPageNum(); ++p) {
            CQNPage* pPage = GetPage(p);
            for (short b = 0; b < pPage->GetBlockNum(); ++b) {
                CQNBlock* pLine = pPage->GetBlock(b);
                for (short j = 0; j < pLine->m_nMeasCount; ++j) {
                    const LONG m = static_cast<WORD>(pLine->m_nFirstMeas) + j;
                    if (m < nFirst || m > nLast) continue;
                    if (pass == 1) {
                        pLine->SetMeasWidth(j, nWidth);
                    } else if (!pLine->ObjectBackup()) {
                        return;
                    } else {
                        break;
                    }
                }
            }
        }
    }
    m_bModified = 1;
}

short CQNDoc::GetMeasWidth(short nMeas) {
    const CQNMeas* pMeas = GetMeasure(nMeas, 0, 0);
    return pMeas ? static_cast<short>(pMeas->m_rcMeas.right - pMeas->m_rcMeas.left) : 0;
}

POINT CQNDoc::GetRealRectOfLyrics(CQNMsg* pMsg, short x, short nLine) {
    POINT pt{x, 0};
    CQNMeas* pMeas = pMsg && pMsg->m_pParent && pMsg->m_byParentType == QNOBJ_MEAS
                         ? static_cast<CQNMeas*>(pMsg->m_pParent)
                         : nullptr;
    if (!pMeas || !m_pCurBlock || !m_pCurPage) return pt;
    pt.x += pMeas->MeasXToAbsX(pMsg->m_nX) + pMeas->m_nMeasX + m_pCurBlock->m_rcBlock.left + m_pCurPage->m_rcPage.left;
    // The lyric lines' heights are 16-bit entries of the current measure's head block;
    // a line the head does not hold counts 0.
    short nLineY = 0;
    BYTE* pHead = nullptr;
    const short nLen = m_pCurMeas ? m_pCurMeas->GetHead(pHead) : 0;
    if (pHead && nLine >= 0 && nLine < 8 && 2 * (nLine + 1) <= nLen)
        nLineY = static_cast<short>(pHead[2 * nLine] | pHead[2 * nLine + 1] << 8);
    pt.y = nLineY + pMeas->m_nStaffY + m_pCurBlock->m_rcBlock.top + m_pCurPage->m_rcPage.top;
    return pt;
}
