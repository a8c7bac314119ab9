// Bringing the caret and the selection list back inside what exists after a structure
// command has taken pages, lines, staves or measures away.
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/SelRect.h"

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
    auto hasMeas = [](const CQNBlock* pBlock, const CQNMeas* pMeas) {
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
