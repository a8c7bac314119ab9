// Putting prepared symbols into measures: a plain copy, and a note or rest by staff
// and measure index with the caret moved behind it.
#include <new>

#include "model/ErrorHandling.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"

CQNMsg* CQNMeas::InsertNewMsg(CQNMsg& prototype) {
    if (IsRestCompMeas(nullptr)) return nullptr;
    auto* pCopy = new (std::nothrow) CQNMsg;
    if (!pCopy) {
        ShowErrorMessage(1);
        return nullptr;
    }
    *pCopy = prototype;
    pCopy->m_dwKey = 0;  // a fresh key: the prototype's may name another symbol
    // A copy the measure does not take (no system, a full child list) would belong to
    // nobody: it is dropped rather than handed back as if inserted.
    if (AddMsg(pCopy, 1) != 1) {
        delete pCopy;
        return nullptr;
    }
    return pCopy;
}

namespace {

// Measure nMeas of staff nStaff of the score system, null when there is none or it
// holds a multi-measure rest.
CQNMeas* EntryMeas(CQNDoc& doc, short nStaff, LONG nMeas) {
    CQNSystem* pSystem = doc.m_arrSystem.GetSize() > 0 ? doc.m_arrSystem.GetAt(0) : nullptr;
    if (!pSystem || nStaff < 0 || nStaff >= pSystem->GetStaffNum()) return nullptr;
    CQNStaff* pStaff = pSystem->GetStaff(nStaff);
    CQNMeas* pMeas = pStaff ? pStaff->GetMeas(nMeas) : nullptr;
    if (!pMeas || pMeas->IsRestCompMeas(nullptr)) return nullptr;
    return pMeas;
}

}  // namespace

CQNMsg* CQNDoc::InsertNewMsg(short nStaff, LONG nMeas, CQNMsg* pProto) {
    if (!pProto) return nullptr;
    CQNMeas* pMeas = EntryMeas(*this, nStaff, nMeas);
    if (!pMeas) return nullptr;
    pProto->m_pSystem = pMeas->m_pSystem;
    pProto->m_pParent = pMeas;
    return pMeas->InsertNewMsg(*pProto);
}

// The measure decides whether the symbol stands alone, joins the chord or beam at its
// place or is refused; it re-times, re-places and beams the voice. The caret then moves
// behind the symbol.
CQNMsg* CQNDoc::InsertNewNoteMsg(short nStaff, LONG nMeas, CQNMsg* pProto, short nTuplet, int bAutoBeam, int bRespace,
                                 int, int* pCaretResult, int) {
    if (!pProto) return nullptr;
    CQNMeas* pMeas = EntryMeas(*this, nStaff, nMeas);
    if (!pMeas) return nullptr;
    pProto->m_pSystem = pMeas->m_pSystem;
    pProto->m_pParent = pMeas;
    pProto->m_byParentType = QNOBJ_MEAS;
    CQNMsg* pNew = pMeas->InsertNewNoteMsg(*pProto, nTuplet, bRespace, bAutoBeam, 0, 0, 0);
    if (!pNew) return nullptr;
    if (m_CtrlTool.m_byMarkNewNotes && pNew->m_byKind == QNMSG_NOTE) pNew->m_wFlags |= QNFLAG_MARKED_NEW;
    pNew->MakeMsgCtrlPoint();
    if (pMeas->WholeCount > 0)
        m_nCaretX = static_cast<short>(pNew->m_nStartTime * 256 / pMeas->WholeCount +
                                       pNew->GetPlayTime() * 256 / pMeas->WholeCount);
    if (pCaretResult) *pCaretResult = 0;
    m_bModified = 1;
    return pNew;
}
