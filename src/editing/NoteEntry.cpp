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

// This form inserts the symbol as it stands: it does not yet join a chord or beam at
// the same x, beam automatically, nor move the caret on to the next measure when the
// voice is full; those come with the measure's own note insertion and the caret moves.
// A note takes its MIDI key from where it was put, and the measure decides again which
// accidentals its notes show.
CQNMsg* CQNDoc::InsertNewNoteMsg(short nStaff, LONG nMeas, CQNMsg* pProto, short, int, int, int, int* pCaretResult,
                                 int) {
    if (!pProto) return nullptr;
    CQNMeas* pMeas = EntryMeas(*this, nStaff, nMeas);
    if (!pMeas) return nullptr;
    pProto->m_pSystem = pMeas->m_pSystem;
    pProto->m_pParent = pMeas;
    pProto->m_byParentType = QNOBJ_MEAS;
    pProto->CalcPlayTime();
    if ((pProto->m_byKind == QNMSG_NOTE || pProto->m_byKind == QNMSG_CHORD) && pProto->m_lNoteHeight == 0) pProto->m_lNoteHeight = m_nFontSize;
    CQNMsg* pNew = pMeas->InsertNewMsg(*pProto);
    if (!pNew) return nullptr;
    pMeas->UpdateStartTime(pNew->m_byVoice, 1, 0, 0);
    pNew->MakeMsgCtrlPoint();
    if (pNew->m_byKind == QNMSG_NOTE) {
        pNew->MakeMidiMsgFromY(1);
        pMeas->UpdateNoteKeySignature(0, 0, 1, 0);
    }
    if (pMeas->WholeCount > 0)
        m_nCaretX = static_cast<short>(pNew->m_nStartTime * 256 / pMeas->WholeCount +
                                       pNew->GetPlayTime() * 256 / pMeas->WholeCount);
    if (pCaretResult) *pCaretResult = 0;
    m_bModified = 1;
    return pNew;
}
