// Moving the caret to a page or a measure number, and the parts of the selection list
// that the structure commands lean on: emptying it and asking whether a staff is
// selected.
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/SelRect.h"

CPoint CQNDoc::GetCaretXY() {
    if (!m_pCurPage || !m_pCurBlock || GetPageNum() == 0 || m_nCurPage >= GetPageNum()) return CPoint(0, 0);
    if (m_nCurPage < 0) m_nCurPage = 0;
    if (m_pCurPage->GetBlockNum() == 0) return CPoint(0, 0);
    const bool bOssia = m_pCurBlock->m_byBlockKind == QNBLOCK_OSSIA;
    auto& lines = bOssia ? m_pCurPage->m_arrOssiaBlock : m_pCurPage->m_arrBlock;
    if (lines.GetSize() == 0) return CPoint(0, 0);
    if (m_nCurBlock >= lines.GetSize()) m_nCurBlock = static_cast<short>(lines.GetSize() - 1);
    if (m_nCurBlock < 0) m_nCurBlock = 0;
    m_pCurBlock = lines.GetAt(m_nCurBlock);
    if (m_pCurBlock->GetStaffNum() == 0) return CPoint(0, 0);
    if (m_nCurStaff >= m_pCurBlock->GetStaffNum()) m_nCurStaff = static_cast<short>(m_pCurBlock->GetStaffNum() - 1);
    if (m_nCurStaff < 0) m_nCurStaff = 0;
    m_pCurStaff = m_pCurBlock->GetStaff(m_nCurStaff);
    if (m_nCurMeas >= m_pCurBlock->m_nMeasCount) m_nCurMeas = static_cast<short>(m_pCurBlock->m_nMeasCount - 1);
    if (m_nCurMeas < 0) m_nCurMeas = 0;
    m_pCurMeas = m_pCurStaff ? m_pCurStaff->GetMeas(m_pCurBlock->m_nFirstMeas + m_nCurMeas) : nullptr;
    m_nCaretMeasNo = static_cast<short>(m_pCurBlock->m_nFirstMeas + m_nCurMeas + 1);

    LONG x = m_pCurPage->m_rcPage.left + m_pCurBlock->m_rcBlock.left;
    LONG y = m_pCurPage->m_rcPage.top + m_pCurBlock->m_rcBlock.top;
    if (m_nCurMeas < m_pCurBlock->m_arrMeasX.GetSize()) x += m_pCurBlock->MeasX(m_nCurMeas);
    if (m_nCurStaff < m_pCurBlock->m_arrStaffY.GetSize()) y += m_pCurBlock->StaffY(m_nCurStaff);
    if (!m_pCurMeas) return CPoint(x, y);
    x += m_pCurMeas->m_nContentX;
    if (m_nCaretX > 256) m_nCaretX = 254;
    if (m_nCaretX < 0) m_nCaretX = 0;
    x += static_cast<short>((m_nCaretX * m_pCurMeas->m_nWidth) >> 8);
    return CPoint(x, y);
}

void CQNDoc::JumpToPage(int nPage) {
    if (GetPageNum() == 0) {
        RemoveAllSelRect(0, 1);
        return;
    }
    if (nPage > GetPageNum() - 1) nPage = GetPageNum() - 1;
    if (nPage <= 0) nPage = 0;
    m_nCurPage = static_cast<short>(nPage);
    m_pCurPage = GetPage(m_nCurPage);
    if (m_pCurPage->GetBlockNum() > 0) {
        m_pCurBlock = m_pCurPage->GetBlock(0);
        m_nCurBlock = 0;
        m_nCurMeas = 0;
        m_nCaretMeasNo = static_cast<short>(m_pCurBlock->m_nFirstMeas + 1);
        if (m_nCurStaff >= 0 && m_nCurStaff < m_pCurBlock->GetStaffNum()) {
            m_pCurStaff = m_pCurBlock->GetStaff(m_nCurStaff);
            m_pCurMeas = m_pCurStaff->GetMeas(m_pCurBlock->m_nFirstMeas);
        } else {
            m_nCurStaff = 0;
            m_pCurStaff = m_pCurBlock->GetStaffNum() > 0 ? m_pCurBlock->GetStaff(0) : nullptr;
        }
        m_nCaretX = 0;
        m_ptCaret = GetCaretXY();
    }
    RemoveAllSelRect(0, 1);
}

short CQNDoc::JumpToMeas(int nNumber) {
    CQNSystem* pScore = m_arrSystem.GetSize() > 0 ? m_arrSystem.GetAt(0) : nullptr;
    if (!pScore || nNumber < 1 || nNumber > pScore->GetMeasNum()) {
        // Out of range: only bring the indices back inside what exists.
        if (GetPageNum() == 0) return -1;
        if (m_nCurPage >= GetPageNum()) m_nCurPage = static_cast<short>(GetPageNum() - 1);
        if (m_nCurPage < 0) m_nCurPage = 0;
        m_pCurPage = GetPage(m_nCurPage);
        if (m_pCurPage->GetBlockNum() == 0) return -1;
        if (m_nCurBlock >= m_pCurPage->GetBlockNum()) m_nCurBlock = static_cast<short>(m_pCurPage->GetBlockNum() - 1);
        if (m_nCurBlock < 0) m_nCurBlock = 0;
        m_pCurBlock = m_pCurPage->GetBlock(m_nCurBlock);
        if (m_nCurMeas + 1 >= m_pCurBlock->m_nMeasCount) {
            m_nCurMeas = static_cast<short>(m_pCurBlock->m_nMeasCount > 0 ? m_pCurBlock->m_nMeasCount - 1 : 0);
            if (m_nCurStaff >= m_pCurBlock->GetStaffNum())
                m_nCurStaff = static_cast<short>(m_pCurBlock->GetStaffNum() - 1);
            m_pCurStaff = m_nCurStaff >= 0 && m_pCurBlock->GetStaffNum() > 0 ? m_pCurBlock->GetStaff(m_nCurStaff)
                                                                             : nullptr;
            m_pCurMeas = m_pCurStaff ? m_pCurStaff->GetMeas(m_pCurBlock->m_nFirstMeas + m_nCurMeas) : nullptr;
        }
        return -1;
    }
    for (short p = 0; p < GetPageNum(); ++p) {
        CQNPage* pPage = GetPage(p);
        for (short b = 0; b < pPage->GetBlockNum(); ++b) {
            CQNBlock* pBlock = pPage->GetBlock(b);
            const int first = static_cast<WORD>(pBlock->m_nFirstMeas);
            if (!(first < nNumber && nNumber <= first + pBlock->m_nMeasCount) || pBlock->GetStaffNum() == 0) continue;
            m_pCurBlock = pBlock;
            m_nCurBlock = b;
            m_pCurPage = pPage;
            m_nCaretMeasNo = static_cast<short>(nNumber);
            if (m_nCurStaff < 0 || m_nCurStaff >= pBlock->GetStaffNum()) m_nCurStaff = 0;
            m_pCurStaff = pBlock->GetStaff(m_nCurStaff);
            m_pCurMeas = m_pCurStaff->GetMeas(nNumber - 1);
            m_nCurMeas = static_cast<short>(nNumber - (first + 1));
            m_nCaretX = 0;
            m_ptCaret = GetCaretXY();
            if (p == m_nCurPage) return 1;
            m_nCurPage = p;
            RemoveAllSelRect(1, 0);
            return 2;
        }
    }
    return -1;
}

void CQNDoc::RemoveAllSelRect(int bClearAll, int bKeepList) {
    if (!bKeepList) {
        for (int i = 0; i < m_arrSelRect.GetSize(); ++i) delete m_arrSelRect.GetAt(i);
        m_arrSelRect.RemoveAll();
    }
    if (bClearAll) m_bSelectAllPages = 0;
    m_bHasSelection = m_arrSelRect.GetSize() > 0 ? 1 : 0;
}

int CQNDoc::IsStaffSelected(short nStaff) {
    if (nStaff == -1) return 0;
    CQNStaff* pStaff = GetStaff(nStaff, 0);
    for (int i = 0; i < m_arrSelRect.GetSize(); ++i) {
        tagSelRect* pSel = m_arrSelRect.GetAt(i);
        if (pSel->m_nKind == SELRECT_AREA) {
            if (!pStaff || !pSel->m_pPage) continue;
            for (short b = 0; b < pSel->m_pPage->GetBlockNum(); ++b)
                if (pSel->m_pPage->GetBlock(b)->IsStaffSelected(pStaff, &pSel->m_rect)) return 1;
        } else if (pSel->m_nKind == SELRECT_BLOCK_STAFF || pSel->m_nKind == SELRECT_STAFF) {
            if (pStaff && pSel->m_pStaff == pStaff) return 1;
        }
    }
    return 0;
}

void CQNDoc::RepairCaret() {
    if (GetPageNum() == 0) {
        m_pCurPage = nullptr;
        m_pCurBlock = nullptr;
        m_pCurStaff = nullptr;
        m_pCurMeas = nullptr;
        return;
    }
    if (m_nCurPage >= GetPageNum()) m_nCurPage = static_cast<short>(GetPageNum() - 1);
    if (m_nCurPage < 0) m_nCurPage = 0;
    CQNPage* pPage = GetPage(m_nCurPage);
    // An ossia line of this page stays current; otherwise the caret is on a normal line.
    // The current line may be gone: it is only compared, never read, until found.
    const bool bOssia = m_pCurBlock && m_nCurBlock >= 0 && m_nCurBlock < pPage->m_arrOssiaBlock.GetSize() &&
                        pPage->m_arrOssiaBlock.GetAt(m_nCurBlock) == m_pCurBlock;
    m_pCurPage = pPage;
    if (!bOssia) {
        if (pPage->GetBlockNum() == 0) {
            m_pCurBlock = nullptr;
            m_pCurStaff = nullptr;
            m_pCurMeas = nullptr;
            return;
        }
        if (m_nCurBlock >= pPage->GetBlockNum()) m_nCurBlock = static_cast<short>(pPage->GetBlockNum() - 1);
        if (m_nCurBlock < 0) m_nCurBlock = 0;
        m_pCurBlock = pPage->GetBlock(m_nCurBlock);
    }
    if (m_pCurBlock->GetStaffNum() == 0) {
        m_pCurStaff = nullptr;
        m_pCurMeas = nullptr;
        return;
    }
    if (m_nCurStaff >= m_pCurBlock->GetStaffNum()) m_nCurStaff = static_cast<short>(m_pCurBlock->GetStaffNum() - 1);
    if (m_nCurStaff < 0) m_nCurStaff = 0;
    if (m_nCurMeas >= m_pCurBlock->m_nMeasCount) m_nCurMeas = static_cast<short>(m_pCurBlock->m_nMeasCount - 1);
    if (m_nCurMeas < 0) m_nCurMeas = 0;
    m_pCurStaff = m_pCurBlock->GetStaff(m_nCurStaff);
    m_pCurMeas = m_pCurStaff->GetMeas(static_cast<WORD>(m_pCurBlock->m_nFirstMeas) + m_nCurMeas);
}

void CQNDoc::PruneSelection() {
    auto hasPage = [this](const CQNPage* pPage) {
        for (short p = 0; p < GetPageNum(); ++p)
            if (GetPage(p) == pPage) return true;
        return false;
    };
    auto hasLine = [](const CQNPage* pPage, const CQNBlock* pBlock) {
        for (int b = 0; b < pPage->m_arrBlock.GetSize(); ++b)
            if (pPage->m_arrBlock.GetAt(b) == pBlock) return true;
        for (int b = 0; b < pPage->m_arrOssiaBlock.GetSize(); ++b)
            if (pPage->m_arrOssiaBlock.GetAt(b) == pBlock) return true;
        return false;
    };
    auto hasStaff = [this](const CQNStaff* pStaff) {
        for (int i = 0; i < m_arrSystem.GetSize(); ++i) {
            const CQNSystem* pSystem = m_arrSystem.GetAt(i);
            for (short s = 0; s < pSystem->GetStaffNum(); ++s)
                if (pSystem->GetStaff(s) == pStaff) return true;
            for (int s = 0; s < pSystem->m_arrOssiaStaff.GetSize(); ++s)
                if (pSystem->m_arrOssiaStaff.GetAt(s) == pStaff) return true;
        }
        return false;
    };
    auto hasMeas = [this](const CQNBlock* pBlock, const CQNMeas* pMeas) {
        for (short s = 0; s < pBlock->GetStaffNum(); ++s) {
            const CQNStaff* pStaff = pBlock->GetStaff(s);
            for (int j = 0; j < pBlock->m_nMeasCount; ++j)
                if (pStaff->GetMeas(static_cast<WORD>(pBlock->m_nFirstMeas) + j) == pMeas) return true;
        }
        return false;
    };
    for (int i = 0; i < m_arrSelRect.GetSize(); ++i) {
        const tagSelRect* pSel = m_arrSelRect.GetAt(i);
        bool bLive = !pSel->m_pPage || hasPage(pSel->m_pPage);
        if (bLive && pSel->m_pBlock) bLive = pSel->m_pPage && hasLine(pSel->m_pPage, pSel->m_pBlock);
        if (bLive && pSel->m_pStaff) bLive = hasStaff(pSel->m_pStaff);
        if (bLive && pSel->m_pMeas) bLive = pSel->m_pBlock && hasMeas(pSel->m_pBlock, pSel->m_pMeas);
        if (bLive) continue;
        delete pSel;
        m_arrSelRect.RemoveAt(i--);
    }
    m_bHasSelection = m_arrSelRect.GetSize() > 0 ? 1 : 0;
}
