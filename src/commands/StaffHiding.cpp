// Hiding staves in chosen lines and showing them again. A hidden staff keeps its
// measures and symbols in the system; only the lines' staff lists, offsets and name
// points change, and the lines below on the page move by the height a line lost or
// gained (the change of its last staff offset).
#include <cstdlib>
#include <new>
#include <vector>

#include "model/ErrorHandling.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/SelRect.h"

namespace {

// Whether a selection entry lies on the line's page (or on no page in particular).
bool OnLinePage(const tagSelRect* pSel, const CQNBlock* pLine) { return !pSel->m_pPage || pSel->m_pPage == pLine->m_pPage; }

// Moves every line of the page after line b vertically by d.
void MoveLinesBelow(CQNPage* pPage, short b, LONG d) {
    for (short k = static_cast<short>(b + 1); k < pPage->GetBlockNum(); ++k)
        OffsetRect(&pPage->GetBlock(k)->m_rcBlock, 0, d);
}

}  // namespace

int CQNBlock::IsStaffSelected(CQNStaff* pStaff) {
    const CQNDoc* pDoc = GetDoc();
    if (!pDoc) return 0;
    if (!pStaff) {
        for (short i = 0; i < GetStaffNum(); ++i)
            if (IsStaffSelected(GetStaff(i))) return 1;
        return 0;
    }
    if (GetStaffIndex(pStaff) < 0) return 0;
    for (int i = 0; i < pDoc->m_arrSelRect.GetSize(); ++i) {
        tagSelRect* pSel = pDoc->m_arrSelRect.GetAt(i);
        if (!OnLinePage(pSel, this)) continue;
        switch (pSel->m_nKind) {
            case SELRECT_AREA:
                if (IsStaffSelected(pStaff, &pSel->m_rect)) return 1;
                break;
            case SELRECT_BLOCK_STAFF:
                if (pSel->m_pBlock == this && pSel->m_pStaff == pStaff) return 1;
                break;
            case SELRECT_STAFF:
                if (pSel->m_pStaff == pStaff) return 1;
                break;
            default: break;
        }
    }
    return 0;
}

int CQNBlock::IsStaffVisible() {
    const CQNDoc* pDoc = GetDoc();
    if (!pDoc || !m_pSystem) return 0;
    for (short s = 0; s < GetStaffNum(); ++s) {
        CQNStaff* pStaff = GetStaff(s);
        for (int i = 0; i < pDoc->m_arrSelRect.GetSize(); ++i) {
            tagSelRect* pSel = pDoc->m_arrSelRect.GetAt(i);
            if (!OnLinePage(pSel, this)) continue;
            const bool bHit = (pSel->m_nKind == SELRECT_AREA && IsStaffSelected(pStaff, &pSel->m_rect)) ||
                              (pSel->m_nKind == SELRECT_BLOCK_STAFF && pSel->m_pBlock == this) ||
                              (pSel->m_nKind == SELRECT_STAFF && pSel->m_pStaff == pStaff);
            if (bHit) return GetStaffNum() != m_pSystem->GetStaffNum() ? 1 : 0;
        }
    }
    return 0;
}

int CQNDoc::IsStaffVisible() {
    const CQNSystem* pSystem = MainSystem();
    if (!pSystem) return 0;
    if (m_arrSelRect.GetSize() == 0)
        return m_pCurBlock && m_pCurBlock->GetStaffNum() != pSystem->GetStaffNum() ? 1 : 0;
    for (short p = 0; p < GetPageNum(); ++p) {
        CQNPage* pPage = GetPage(p);
        for (short b = 0; b < pPage->GetBlockNum(); ++b) {
            CQNBlock* pLine = pPage->GetBlock(b);
            for (int i = 0; i < m_arrSelRect.GetSize(); ++i) {
                tagSelRect* pSel = m_arrSelRect.GetAt(i);
                if (pSel->m_pPage && pSel->m_pPage != pPage) continue;
                const bool bHit = (pSel->m_nKind == SELRECT_AREA && pLine->IsStaffSelected(nullptr, &pSel->m_rect)) ||
                                  (pSel->m_nKind == SELRECT_BLOCK_STAFF && pSel->m_pBlock == pLine) ||
                                  pSel->m_nKind == SELRECT_STAFF;
                if (bHit) return pLine->GetStaffNum() != pSystem->GetStaffNum() ? 1 : 0;
            }
        }
    }
    return 0;
}

// Neither takes an undo step of its own: once a line hides or shows a staff, an earlier
// pending step would put back lines in places they no longer hold.
void CQNDoc::StaffHide(int nSystem, int nMode, unsigned char* pFlags) {
    if (nSystem < 0 || nSystem >= m_arrSystem.GetSize()) return;
    CQNSystem* pSystem = m_arrSystem.GetAt(nSystem);
    if (nMode == 1) {
        if (!pFlags) return;
        // Every flagged staff goes, also one flagged after an unflagged one: the array
        // has a byte per staff.
        std::vector<CQNStaff*> hidden;
        for (short i = 0; i < pSystem->GetStaffNum(); ++i)
            if (pFlags[i] == 1) hidden.push_back(pSystem->GetStaff(i));
        for (CQNStaff* pStaff : hidden) {
            for (short p = 0; p < GetPageNum(); ++p) {
                CQNPage* pPage = GetPage(p);
                LONG shift = 0;
                for (short b = 0; b < pPage->GetBlockNum(); ++b) {
                    CQNBlock* pLine = pPage->GetBlock(b);
                    OffsetRect(&pLine->m_rcBlock, 0, shift);
                    // The last staff of a line stays, as in the other modes.
                    if (pLine->m_pSystem != pSystem || pLine->GetStaffNum() <= 1) continue;
                    const short before = pLine->LastStaffY();
                    if (!pLine->DeleteStaff(pStaff)) continue;
                    DropObjectBackups();  // see above
                    shift -= std::abs(before - pLine->LastStaffY());
                }
                pPage->UpdateMeasXY();
            }
        }
    } else {
        CQNPage* pPage = GetPage(m_nCurPage);
        if (!pPage || m_nCurPage < 0) return;
        std::vector<LONG> change;
        try {
            change.assign(static_cast<size_t>(pPage->GetBlockNum()), 0);
        } catch (const std::bad_alloc&) {
            ShowErrorMessage(1);
            return;
        }
        const bool bSelection = m_arrSelRect.GetSize() > 0;
        for (short b = 0; b < pPage->GetBlockNum(); ++b) {
            CQNBlock* pLine = pPage->GetBlock(b);
            if (pLine->GetStaffNum() <= 1) continue;
            const short before = pLine->LastStaffY();
            const short nShown = pLine->GetStaffNum();
            if (!bSelection) {
                if (pLine != m_pCurBlock) continue;
                pLine->DeleteStaff(m_pCurStaff);
            } else {
                for (short s = 0; s < pLine->GetStaffNum() && pLine->GetStaffNum() > 1;) {
                    if (pLine->IsStaffSelected(pLine->GetStaff(s))) pLine->DeleteStaff(pLine->GetStaff(s));
                    else ++s;
                }
            }
            if (pLine->GetStaffNum() != nShown) DropObjectBackups();  // see above
            change[b] = -std::abs(before - pLine->LastStaffY());
        }
        for (short b = 0; b < pPage->GetBlockNum(); ++b)
            if (change[b] != 0) MoveLinesBelow(pPage, b, change[b]);
        pPage->UpdateMeasXY();
    }
    RepairCaret();
    m_bModified = 1;
}

void CQNDoc::StaffVisible(int nSystem, int, unsigned char*) {
    if (nSystem < 0 || nSystem >= m_arrSystem.GetSize()) return;
    const CQNSystem* pSystem = m_arrSystem.GetAt(nSystem);
    CQNPage* pPage = m_nCurPage >= 0 ? GetPage(m_nCurPage) : nullptr;
    if (!pPage) return;
    const LONG gap = static_cast<LONG>(m_FileInfo.m_nBlockGap) * m_nLineSpace;
    std::vector<LONG> change(static_cast<size_t>(pPage->GetBlockNum()), 0);
    for (short b = 0; b < pPage->GetBlockNum(); ++b) {
        CQNBlock* pLine = pPage->GetBlock(b);
        if (pLine->GetStaffNum() == pSystem->GetStaffNum()) continue;
        // A line the selection touches, and the caret's line in any case.
        const bool bTreated =
            (m_arrSelRect.GetSize() > 0 && pLine->IsStaffSelected(nullptr) != 0) || pLine == m_pCurBlock;
        if (!bTreated || !pLine->m_pSystem) continue;
        const short before = pLine->LastStaffY();
        const CQNSystem* pOwn = pLine->m_pSystem;
        for (short j = 0; j < pOwn->GetStaffNum(); ++j) {
            CQNStaff* pStaff = pOwn->GetStaff(j);
            if (pLine->GetStaffIndex(pStaff) >= 0) continue;
            CWordArray& y = pLine->m_arrStaffY;
            if (j >= y.GetSize()) {
                y.Add(static_cast<WORD>(pLine->LastStaffY() + gap));
                pLine->m_arrStaff.Add(pStaff);
            } else {
                // The shown staff takes the place of the one now at j, which moves
                // down with the staves below it.
                const WORD at = y[j];
                for (int k = j; k < y.GetSize(); ++k) y[k] = static_cast<WORD>(static_cast<short>(y[k]) + gap);
                y.InsertAt(j, at);
                pLine->m_arrStaff.InsertAt(j, pStaff);
                if (j <= pLine->m_arrStaffNamePt.GetSize() && pLine->m_arrStaffNamePt.GetSize() > 0)
                    pLine->m_arrStaffNamePt.InsertAt(j, static_cast<POINT*>(nullptr));
                if (j <= pLine->m_arrStaffNameCtrl.GetSize() && pLine->m_arrStaffNameCtrl.GetSize() > 0)
                    pLine->m_arrStaffNameCtrl.InsertAt(j, static_cast<CQNCtrlPoint*>(nullptr));
            }
            DropObjectBackups();  // see above
            auto* pPos = new (std::nothrow) tagCHORDPOS{m_nLineSpace, pStaff};
            if (!pPos) {
                ShowErrorMessage(1);
                break;
            }
            pLine->m_arrChordPos.Add(pPos);
        }
        // Only a line that carries name points gets them refreshed; the others keep
        // drawing no names.
        if (pLine->m_arrStaffNamePt.GetSize() > 0) pLine->SetStaffNamePoint();
        change[b] = std::abs(pLine->LastStaffY() - before);
    }
    for (short b = 0; b < pPage->GetBlockNum(); ++b)
        if (change[b] != 0) MoveLinesBelow(pPage, b, change[b]);
    pPage->UpdateMeasXY();
    RepairCaret();
    m_bModified = 1;
}
