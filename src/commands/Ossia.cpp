// Whether an ossia line is selected: the commands that act on "the selected staves"
// act on an ossia line's staves instead when one is.
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNPage.h"
#include "model/SelRect.h"

namespace {

// Whether a selection entry selects a staff shown in the line.
bool SelectsStaffOf(const tagSelRect& sel, CQNPage* pPage, CQNBlock* pBlock) {
    if (sel.m_pPage && sel.m_pPage != pPage && sel.m_nKind != SELRECT_STAFF) return false;
    switch (sel.m_nKind) {
        case SELRECT_AREA: {
            RECT r = sel.m_rect;
            return pBlock->IsStaffSelected(nullptr, &r) != 0;
        }
        case SELRECT_MEAS:
        case SELRECT_BLOCK_STAFF:
            return sel.m_pBlock == pBlock;
        case SELRECT_STAFF:
            for (short s = 0; s < pBlock->GetStaffNum(); ++s)
                if (pBlock->GetStaff(s) == sel.m_pStaff) return true;
            return false;
        default:
            return false;
    }
}

}  // namespace

CQNBlock* CQNPage::IsOssiaSelected() {
    if (m_pDoc) {
        for (int b = 0; b < m_arrOssiaBlock.GetSize(); ++b) {
            CQNBlock* pBlock = m_arrOssiaBlock.GetAt(b);
            if (!pBlock) continue;
            for (int e = 0; e < m_pDoc->m_arrSelRect.GetSize(); ++e) {
                const tagSelRect* pSel = m_pDoc->m_arrSelRect.GetAt(e);
                if (pSel && SelectsStaffOf(*pSel, this, pBlock)) return pBlock;
            }
        }
        CQNBlock* pCur = m_pDoc->m_pCurBlock;
        if (pCur && pCur->m_byBlockKind == QNBLOCK_OSSIA) return pCur;
    }
    return nullptr;
}

int CQNDoc::IsOssiaSelected() {
    if (m_pCurBlock && m_pCurBlock->m_byBlockKind == QNBLOCK_OSSIA) return 1;
    CQNPage* pPage = GetPage(m_nCurPage);
    return pPage && pPage->IsOssiaSelected() ? 1 : 0;
}
