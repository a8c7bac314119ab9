// Tidying chords and beams: a chord holds notes only, and a beam starts with a note or
// a chord.
#include "model/QNMeas.h"
#include "model/QNMsg.h"

void CQNMsg::UpdateChord() {
    if (m_byKind == QNMSG_CHORD) {
        if (GetMsgNum() == 0) return;
        const CQNMsg* pFirst = GetMsg(0);
        const WORD wFirstCode = pFirst ? pFirst->m_wLengthCode : m_wLengthCode;
        ForEachMsgAt(this, [this](CQNMsg* pChild, short i) {
            if (pChild->m_byKind != QNMSG_REST) return MsgWalk::Next;
            // Nothing else refers to a rest inside a chord: it goes with its entry
            // (deleted when the chord owns it) rather than being left unowned.
            RemoveMsgAt(i);
            return MsgWalk::Removed;
        });
        if (GetMsgNum() > 0) return;
        // Nothing but rests: the chord stands for a rest of its first member's length.
        m_byKind = QNMSG_REST;
        m_wLengthCode = wFirstCode;
        m_nY = 0;
        MakeMsgCtrlPoint();
    } else if (m_byKind == QNMSG_BEAM) {
        ForEachMsg(this, [](CQNMsg* pChild) {
            if (pChild->m_byKind == QNMSG_CHORD) pChild->UpdateChord();
        });
        auto* pMeas = m_pParent && m_pParent->m_byObjectType == QNOBJ_MEAS ? static_cast<CQNMeas*>(m_pParent) : nullptr;
        ForEachMsgAt(this, [this, pMeas](CQNMsg* pChild, short i) {
            if (pChild->m_byKind == QNMSG_NOTE || pChild->m_byKind == QNMSG_CHORD) return MsgWalk::Stop;
            if (pChild->m_byKind != QNMSG_REST || !pMeas) return MsgWalk::Next;
            // Leading rests are handed back to the measure.
            RemoveAt(i);
            pMeas->AddMsg(pChild, 1);
            return MsgWalk::Removed;
        });
    }
}
