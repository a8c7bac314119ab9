// Measure-level commands: the tempo of the current column, standard and user-made key
// signatures over a range of a staff, the bar lines at both ends of a range, and the
// removal of user-made key signatures. They address measures by index; the key and bar
// commands honour an ossia line selected on the current page. Only the bar command takes
// an undo step, which joins the pending one; the others take none, and once they change
// the score an earlier pending step goes.
#include <algorithm>
#include <utility>
#include <vector>

#include "model/ErrorHandling.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"

namespace {

// The ossia line selected on the current page, null when none.
CQNBlock* SelectedOssiaLine(CQNDoc& doc) {
    CQNPage* pPage = doc.GetCurrentPage();
    return pPage ? pPage->IsOssiaSelected() : nullptr;
}

}  // namespace

// The selected ossia line's first staff, else staff nStaff of the system (negative: the
// current one), which with flag 0x08 must be selected; a bad system or staff index is
// refused.
CQNStaff* CQNDoc::KeyCommandStaff(int nStaff, unsigned long dwFlags, int nSystem) {
    CQNBlock* pOssia = SelectedOssiaLine(*this);
    if (nSystem < 0) nSystem = m_nCurSystem;
    if (nSystem < 0 || nSystem >= m_arrSystem.GetSize()) return nullptr;
    if (pOssia) return pOssia->GetStaffNum() > 0 ? pOssia->GetStaff(0) : nullptr;
    CQNSystem* pSystem = m_arrSystem.GetAt(nSystem);
    if (!pSystem || nStaff < 0 || nStaff >= pSystem->GetStaffNum()) return nullptr;
    if ((dwFlags & 0x08) && !IsStaffSelected(static_cast<short>(nStaff))) return nullptr;
    return pSystem->GetStaff(static_cast<short>(nStaff));
}

void CQNDoc::ChangeTempo(int nTempo, int) {
    if (m_pCurBlock && m_pCurBlock->m_byBlockKind == QNBLOCK_NORMAL && m_pCurMeas) {
        const CQNStaff* pStaff = m_pCurMeas->GetParentStaff();
        const int nIndex = pStaff ? pStaff->GetMeasIndex(m_pCurMeas) : -1;
        for (int s = 0; nIndex >= 0 && s < GetStavesCount(-1); ++s)
            if (CQNMeas* pMeas = GetMeasure(nIndex, s, 0)) pMeas->m_nTempo = static_cast<short>(nTempo);
        if (nIndex >= 0) DropObjectBackups();
    }
    m_bModified = 1;
}

void CQNDoc::ChangeKeySignature(int nFirst, int nLast, int nStaff, BYTE byKind, int nCount, unsigned long dwFlags,
                                int nSystem) {
    CQNStaff* pStaff = KeyCommandStaff(nStaff, dwFlags, nSystem);
    if (!pStaff) return;
    DropObjectBackups();
    pStaff->ChangeKeySignature(nFirst, nLast, byKind, nCount, dwFlags);
    m_bModified = 1;
}

int CQNDoc::ChangeCustomKeySign(int nFirst, int nLast, int nStaff, CQNMsg& keySign, unsigned long dwFlags,
                                int nSystem) {
    CQNStaff* pStaff = KeyCommandStaff(nStaff, dwFlags, nSystem);
    if (!pStaff) return 0;
    DropObjectBackups();
    // Part of the range may have changed before memory ran out: modified either way.
    const int nResult = pStaff->ChangeCustomKeySign(nFirst, nLast, &keySign, dwFlags);
    m_bModified = 1;
    return nResult ? 1 : 0;
}

int CQNDoc::SetMeasBarType(int nFirst, int nLast, int nStartBar, int nEndBar, int nSystem) {
    if (!IsEnoughMemory(1000000)) return 0;
    if (nLast < nFirst) std::swap(nFirst, nLast);
    // The first and last measure of each staff the command reaches.
    std::vector<std::pair<CQNMeas*, CQNMeas*>> ends;
    if (CQNBlock* pOssia = SelectedOssiaLine(*this)) {
        for (short s = 0; s < pOssia->GetStaffNum(); ++s)
            if (const CQNStaff* pStaff = pOssia->GetStaff(s))
                ends.emplace_back(pStaff->GetMeas(nFirst), pStaff->GetMeas(nLast));
    } else {
        for (int s = 0; s < GetStavesCount(-1); ++s)
            ends.emplace_back(GetMeasure(nFirst, s, nSystem), GetMeasure(nLast, s, nSystem));
    }
    // The backups join the pending undo step; all are taken before any bar changes, so
    // that a backup that cannot be made leaves every bar as it was.
    for (const auto& [pFirst, pLast] : ends) {
        if (nStartBar != -1 && pFirst && !pFirst->ObjectBackup()) return 0;
        if (nEndBar != -1 && pLast && !pLast->ObjectBackup()) return 0;
    }
    for (const auto& [pFirst, pLast] : ends) {
        if (nStartBar != -1 && pFirst) pFirst->m_byStartBar = static_cast<BYTE>(nStartBar);
        if (nEndBar != -1 && pLast) pLast->m_byEndBar = static_cast<BYTE>(nEndBar);
    }
    m_bModified = 1;
    return 1;
}

void CQNDoc::ResetKeySign(int nStaff, int nFirst, int nLast, unsigned long) {
    CQNStaff* pStaff = m_pCurSystem && nStaff >= 0 && nStaff < m_pCurSystem->GetStaffNum()
                           ? m_pCurSystem->GetStaff(static_cast<short>(nStaff))
                           : nullptr;
    bool bRemoved = false;
    for (int i = std::max(nFirst, 0); pStaff && i <= nLast && i < pStaff->GetMeasNum(); ++i) {
        CQNMeas* pMeas = pStaff->GetMeas(i);
        if (!pMeas) continue;
        // The symbols go with their entries: nothing else refers to them.
        ForEachMsgAt(pMeas, [pMeas, &bRemoved](CQNMsg* p, short k) {
            if (p->m_byKind != QNMSG_KEYSIGN) return MsgWalk::Next;
            pMeas->RemoveMsgAt(k);
            bRemoved = true;
            return MsgWalk::Removed;
        });
    }
    if (bRemoved) DropObjectBackups();
    m_bModified = 1;
}
