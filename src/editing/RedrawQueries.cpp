// What an edit leaves for the host's repaint (the invalid rectangle), and the small
// document queries the host and the renderer ask: the page's drawn size, re-created
// lines, the memory footprint, measures whose voices do not fill them, the time
// signature of a measure, and a symbol's start time.
#include <algorithm>
#include <cstring>
#include <vector>

#include "model/FileInfo.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "notation/TimeModel.h"

void CQNDoc::GetReDrawRect() {
    CQNBlock* pBlock = m_pCurBlock;
    if (!pBlock) return;
    const CQNPage* pPage = m_nCurPage >= 0 && m_nCurPage < m_arrPage.GetSize() ? m_arrPage.GetAt(m_nCurPage) : nullptr;
    if (!pPage) pPage = pBlock->m_pPage;
    RECT r = pBlock->m_rcBlock;
    if (pBlock->m_byBlockKind != QNBLOCK_OSSIA && pPage) {
        // From the line above to the line below (the page's top and bottom at the ends).
        int b = -1;
        for (int i = 0; i < pPage->m_arrBlock.GetSize() && b < 0; ++i)
            if (pPage->m_arrBlock.GetAt(i) == pBlock) b = i;
        if (b >= 0) {
            r.top = b > 0 ? pPage->m_arrBlock.GetAt(b - 1)->m_rcBlock.bottom : 0;
            if (b + 1 < pPage->m_arrBlock.GetSize()) {
                r.bottom = pPage->m_arrBlock.GetAt(b + 1)->m_rcBlock.top;
            } else {
                const LONG nPageHeight = pPage->m_rcPage.bottom - pPage->m_rcPage.top;
                const RECT& rb = pBlock->m_rcBlock;
                r.bottom = rb.bottom < nPageHeight ? nPageHeight : rb.bottom + (rb.bottom - rb.top);
            }
        }
        // From the staff above to the staff below: staff offsets are bottom lines.
        CQNMeas* pMeas = m_pCurMeas;
        CQNStaff* pStaff = pMeas ? pMeas->GetParentStaff() : nullptr;
        int j = -1;
        for (int i = 0; pStaff && i < pBlock->GetStaffNum() && j < 0; ++i)
            if (pBlock->GetStaff(static_cast<short>(i)) == pStaff) j = i;
        const int nStaves = std::min<int>(pBlock->GetStaffNum(), pBlock->m_arrStaffY.GetSize());
        if (j > 0 && j < nStaves) {
            r.top = pBlock->m_rcBlock.top + pBlock->StaffY(j - 1);
            if (j + 1 < nStaves) r.bottom = pBlock->m_rcBlock.top + pBlock->StaffY(j + 1);
        } else if (j == 0 && nStaves > 1) {
            r.bottom = pBlock->m_rcBlock.top + pBlock->StaffY(1);
        }
        // The measure's column.
        if (j >= 0) {
            const int m = pStaff->GetMeasIndex(pMeas) - pBlock->m_nFirstMeas;
            if (m >= 0 && m + 1 < pBlock->m_arrMeasX.GetSize()) {
                r.left = pBlock->m_rcBlock.left + pBlock->MeasX(m);
                r.right = pBlock->m_rcBlock.left + pBlock->MeasX(m + 1);
            }
        }
    }
    if (pPage) OffsetRect(&r, pPage->m_rcPage.left, pPage->m_rcPage.top);
    r.left -= 2 * m_nLineSpace;
    r.right += 2 * m_nLineSpace;
    m_rcInvalid = r;
    m_bInvalid = 1;
}

void CQNDoc::GetInvalidateRect(RECT* pRect) {
    if (pRect) *pRect = m_rcInvalid;
}

CSize CQNDoc::GetScreenSize() {
    RECT r{0, 0, m_FileInfo.m_lPrintWidth, m_FileInfo.m_lPrintHeight};
    if (const CQNPage* pPage = m_nCurPage >= 0 && m_nCurPage < m_arrPage.GetSize() ? m_arrPage.GetAt(m_nCurPage) : nullptr) {
        for (const auto* pList : {&pPage->m_arrBlock, &pPage->m_arrOssiaBlock}) {
            for (int i = 0; i < pList->GetSize(); ++i) {
                RECT rb = pList->GetAt(i)->m_rcBlock;
                OffsetRect(&rb, pPage->m_rcPage.left, pPage->m_rcPage.top);
                UnionRect(&r, &r, &rb);
            }
        }
    }
    r.right += m_FileInfo.m_nLeftMargin + m_FileInfo.m_nRightMargin;
    r.bottom += m_FileInfo.m_nTopMargin + m_FileInfo.m_nBottomMargin;
    return CSize(r.right - r.left, r.bottom - r.top);
}

void CQNPage::UpdateBlockPos() {
    // The lines are made anew and the old ones go: a pending step of single objects that
    // names them would put back freed lines.
    if (m_pDoc && m_arrBlock.GetSize() > 0) m_pDoc->DropObjectBackups();
    std::vector<CQNBlock*> old;
    for (int i = 0; i < m_arrBlock.GetSize(); ++i) old.push_back(m_arrBlock.GetAt(i));
    m_arrBlock.RemoveAll();
    for (CQNBlock* pOld : old) {
        CQNBlock* pNew = AddBlock(pOld->m_pSystem, pOld->m_nFirstMeas, pOld->m_nMeasCount);
        if (!pNew) {
            // No memory for the new line: the old one stays, below the previous.
            AddBlock(pOld, 0);
            continue;
        }
        // The document's current line is the new one, not a deleted one.
        if (m_pDoc && m_pDoc->m_pCurBlock == pOld) m_pDoc->m_pCurBlock = pNew;
        delete pOld;
    }
    UpdateMeasXY();
}

void CQNDoc::GetMemorySize(DWORD& nTotal) {
    nTotal += static_cast<DWORD>(sizeof(CQNDoc) + sizeof(void*) * (m_arrSystem.GetSize() + m_arrPage.GetSize()));
    for (int i = 0; i < m_arrPage.GetSize(); ++i) m_arrPage.GetAt(i)->GetMemorySize(nTotal);
    if (m_arrSystem.GetSize() > 0) m_arrSystem.GetAt(0)->GetMemorySize(nTotal);
}

int CQNDoc::FindError(int& nStaff, int& nMeas, int nFirst, int nLast) {
    const int nPrevStaff = nStaff, nPrevMeas = nMeas;
    const int nCount = GetMeasCount(-1, 0);
    if (nFirst < 0) nFirst = 0;
    if (nLast < 0 || nLast >= nCount) nLast = nCount - 1;
    const int nStaves = GetStavesCount(-1);
    const LONG nTimeBase = m_arrSystem.GetSize() > 0 && m_arrSystem.GetAt(0)->TimeBase > 0 ? m_arrSystem.GetAt(0)->TimeBase
                                                                                             : kDefaultTimeBase;
    for (int m = std::max(nFirst, nPrevMeas); m <= nLast; ++m) {
        for (int s = m == nPrevMeas ? nPrevStaff + 1 : 0; s < nStaves; ++s) {
            CQNStaff* pStaff = GetStaff(s, 0);
            CQNMeas* pMeas = pStaff ? pStaff->GetMeas(m) : nullptr;
            if (!pMeas) continue;
            // A signature given as text has the length its text sums to; one whose
            // numbers give no length is not judged.
            LONG nExpected = 0;
            if (pMeas->m_nNumerator < 0 || pMeas->m_byTimeSigKind == 3)
                nExpected = pMeas->WholeCount;
            else if (pMeas->m_nDenominator > 0 && pMeas->m_nNumerator > 0)
                nExpected = nTimeBase * 4 * pMeas->m_nNumerator / pMeas->m_nDenominator;
            if (nExpected <= 0) continue;
            const LONG nFilled = pMeas->GetCurWholeCount();
            if (nFilled == 0 || nFilled == nExpected) continue;
            nStaff = s;
            nMeas = m;
            return nFilled < nExpected ? -1 : -2;
        }
    }
    nStaff = -1;
    nMeas = -1;
    return 0;
}

int CQNDoc::GetMeasPak(LONG nMeas, short& nNumerator, short& nDenominator) {
    const CQNMeas* pMeas = GetMeasure(nMeas, 0, 0);
    if (!pMeas) return 0;
    nNumerator = pMeas->m_nNumerator;
    nDenominator = pMeas->m_nDenominator;
    return nNumerator > 0 && nDenominator > 0 ? 1 : 0;
}

int CQNDoc::GetMeasPak(LONG nMeas, CString& strText, CString&) {
    const CQNMeas* pMeas = GetMeasure(nMeas, 0, 0);
    if (!pMeas) return 0;
    strText = CString(pMeas->TimeSigText, static_cast<int>(strnlen(pMeas->TimeSigText, sizeof pMeas->TimeSigText)));
    return 1;
}

void CQNMsg::SetStartTime(short nTicks) { m_nStartTime = nTicks; }
