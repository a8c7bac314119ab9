// Grabbing a staff name by its handle while Alt is held, and refreshing the name points
// of every page's first line, where the names are drawn.
#include "User.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNPage.h"

CQNBlock* CQNPage::GetCtrlStaffName(POINT pt, short* pIndex) {
    CQNBlock* pFirst = GetBlock(0);
    if (!pFirst) return nullptr;
    const short i = pFirst->GetStaffNameIndex(pt);
    if (i < 0) return nullptr;
    if (pIndex) *pIndex = i;
    return pFirst;
}

CQNBlock* CQNDoc::GetCtrlStaffName(POINT pt, short* pIndex) {
    // Names are dragged only with Alt held; a plain click goes to the music.
    if (GetKeyState(VK_MENU) == 0 || GetPageNum() == 0) return nullptr;
    m_pCurPage = GetPage(m_nCurPage);
    if (!m_pCurPage) return nullptr;
    if (pIndex) *pIndex = -1;
    return m_pCurPage->GetCtrlStaffName(pt, pIndex);
}

void CQNDoc::MakeAllPageStaffName() {
    for (short p = 0; p < GetPageNum(); ++p)
        if (CQNBlock* pFirst = GetPage(p)->GetBlock(0)) pFirst->SetStaffNamePoint();
    m_bModified = 1;
}
