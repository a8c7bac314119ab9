// Grabbing a staff name by its handle while Alt is held, and refreshing the name points
// of every page's first line, where the names are drawn.
#include <vector>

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

namespace {

// Which name slots of a line hold a point: what a save of the line keeps of its names.
std::vector<bool> NameSlots(const CQNBlock& line) {
    std::vector<bool> slots;
    for (int i = 0; i < line.m_arrStaffNamePt.GetSize(); ++i) slots.push_back(line.m_arrStaffNamePt.GetAt(i) != nullptr);
    return slots;
}

}  // namespace

void CQNDoc::MakeAllPageStaffName() {
    bool bChanged = false;
    for (short p = 0; p < GetPageNum(); ++p) {
        CQNBlock* pFirst = GetPage(p)->GetBlock(0);
        if (!pFirst) continue;
        const std::vector<bool> before = NameSlots(*pFirst);
        pFirst->SetStaffNamePoint();
        bChanged = bChanged || NameSlots(*pFirst) != before;
    }
    // A layout pass without a step of its own: a pending step of single objects would
    // put lines back without the points given or with the points taken.
    if (bChanged) DropObjectBackups();
    m_bModified = 1;
}
