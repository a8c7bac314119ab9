// Re-flowing the laid-out lines over the pages: a number of lines to every page.
#include <vector>

#include "model/ErrorHandling.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"

int CQNDoc::SetAllPageBlockCount(short n) {
    // A page must take at least one line, or the lines left over would ask for new
    // pages without end.
    if (n < 1) return 0;
    m_FileInfo.m_nBlockPerPage = n;

    std::vector<CQNBlock*> lines;
    for (int p = 0; p < m_arrPage.GetSize(); ++p) {
        CQNPage* pPage = m_arrPage.GetAt(p);
        for (int b = 0; b < pPage->m_arrBlock.GetSize(); ++b)
            if (CQNBlock* pBlock = pPage->m_arrBlock.GetAt(b)) lines.push_back(pBlock);
        pPage->m_arrBlock.RemoveAll();
    }
    const POINT first = lines.empty() ? POINT{0, 0} : POINT{lines[0]->m_rcBlock.left, lines[0]->m_rcBlock.top};

    size_t next = 0;
    auto fill = [&](CQNPage* pPage) {
        for (short k = 0; k < n && next < lines.size(); ++k) pPage->AddBlock(lines[next++], 0);
    };
    for (int p = 0; p < m_arrPage.GetSize();) {
        CQNPage* pPage = m_arrPage.GetAt(p);
        if (next < lines.size()) {
            const bool bFirst = next == 0;
            fill(pPage);
            if (bFirst) {
                CQNBlock* pTop = pPage->GetBlock(0);
                const LONG dy = first.y - pTop->m_rcBlock.top;
                if (dy != 0) pTop->SetStaffPos(0, POINT{0, dy}, 0);
            }
            ++p;
            continue;
        }
        // Out of lines: the page goes.
        delete pPage;
        m_arrPage.RemoveAt(p);
    }
    while (next < lines.size()) {
        CQNPage* pPage = NewPage();
        if (!pPage) {
            // NewPage has reported it; the lines not placed would belong to nobody.
            for (; next < lines.size(); ++next) delete lines[next];
            return 0;
        }
        fill(pPage);
    }

    // The caret stays within what is left.
    if (m_nCurPage >= GetPageNum()) m_nCurPage = static_cast<short>(GetPageNum() - 1);
    if (m_nCurPage < 0) m_nCurPage = 0;
    m_pCurPage = GetPage(m_nCurPage);
    m_pCurBlock = nullptr;
    if (m_pCurPage) {
        if (m_nCurBlock >= m_pCurPage->GetBlockNum()) m_nCurBlock = static_cast<short>(m_pCurPage->GetBlockNum() - 1);
        if (m_nCurBlock < 0) m_nCurBlock = 0;
        m_pCurBlock = m_pCurPage->GetBlock(m_nCurBlock);
    }
    m_pCurStaff = nullptr;
    m_pCurMeas = nullptr;
    if (m_pCurBlock) {
        if (m_nCurStaff >= m_pCurBlock->GetStaffNum()) m_nCurStaff = static_cast<short>(m_pCurBlock->GetStaffNum() - 1);
        if (m_nCurStaff < 0) m_nCurStaff = 0;
        if (m_nCurMeas >= m_pCurBlock->m_nMeasCount) m_nCurMeas = 0;
        m_pCurStaff = m_pCurBlock->GetStaffNum() > 0 ? m_pCurBlock->GetStaff(m_nCurStaff) : nullptr;
        m_pCurMeas = m_pCurStaff ? m_pCurStaff->GetMeas(m_pCurBlock->m_nFirstMeas + m_nCurMeas) : nullptr;
    }
    m_bModified = 1;
    return 1;
}

short CQNDoc::GetFirstPageIndex(int bWithBlocks) {
    if (bWithBlocks != 1) return 0;
    for (int p = 0; p < m_arrPage.GetSize(); ++p) {
        const CQNPage* pPage = m_arrPage.GetAt(p);
        if (pPage && pPage->GetBlockNum() > 0) return static_cast<short>(p);
    }
    return 0;
}
