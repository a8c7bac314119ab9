// Placing notes, rests, chords and beams from their start times.
#include <cstdlib>

#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/StreamRecords.h"

void CQNMsg::UpdatePos(int bFromTime) {
    if (!IsRhythmicKind(m_byKind)) return;
    const CQNDoc* pDoc = DocOfSystem(m_pSystem);
    const int s = pDoc ? pDoc->m_nLineSpace : 0;
    const int h = s / 2;
    CQNMeas* pMeas = m_pParent && m_pParent->m_byObjectType == QNOBJ_MEAS ? static_cast<CQNMeas*>(m_pParent) : nullptr;
    if (bFromTime && pMeas && pMeas->WholeCount > 0) m_nX = static_cast<short>(MulDiv(m_nStartTime, 256, pMeas->WholeCount));
    if (m_byKind == QNMSG_REST) {
        int bRefresh = 0;
        if (bFromTime && pMeas) {
            bRefresh = pMeas->ResetGetNextMsg(1, 0, 0) > 0;
            if (m_wLengthCode <= 1 && pMeas->GetMsgNum() == 1 && pMeas->GetMsg(0) == this) m_nX = 128;
        }
        UpdateRestPosY(bRefresh);
        return;
    }
    if (h > 0) m_nY = static_cast<short>(m_nY / h * h);
    const CQNStaff* pStaff = pMeas ? pMeas->GetParentStaff() : nullptr;
    if (pStaff && pStaff->m_byLineType == 4) m_nY = static_cast<short>(-2 * s);
    if (m_byKind == QNMSG_NOTE) {
        ChangeNoteDirection(3, 0);
    } else if (m_byKind == QNMSG_BEAM) {
        BeamDirection(bFromTime, 1, 1, 1);
    } else if (m_byKind == QNMSG_CHORD && GetMsgNum() >= 2) {
        ForEachMsg(this, [bFromTime](CQNMsg* p) { p->UpdatePos(bFromTime); });
        const CQNMsg* pFirst = GetMsg(0);
        const CQNMsg* pLast = GetMsg(static_cast<short>(GetMsgNum() - 1));
        if (pFirst && pLast) {
            const LONG stem = pDoc ? pDoc->m_nFontSize : 0;
            if (std::abs(pFirst->m_nY + 4 * h) > std::abs(pLast->m_nY + 4 * h)) {
                m_lNoteHeight = -stem;
                m_nY = pFirst->m_nY;
            } else {
                m_lNoteHeight = stem;
                m_nY = pLast->m_nY;
            }
        }
        ChangeNoteDirection(3, 0);
        ChordDotOrder();
        ChordKeyOrder();
    }
}

void CQNMeas::UpdatePos(unsigned char byVoice, short nMode, int bFromTime, short nFromX) {
    ForEachMsg(this, [&](CQNMsg* p) {
        if (byVoice != 0 && p->m_byVoice != byVoice) return;
        bool bPlace = false;
        if (p->m_byKind == QNMSG_NOTE || p->m_byKind == QNMSG_REST || p->m_byKind == QNMSG_CHORD)
            bPlace = p->m_nX >= nFromX;
        else if (p->m_byKind == QNMSG_BEAM)
            bPlace = p->m_nX >= nFromX || p->m_nCx >= nFromX;
        if (!bPlace) return;
        p->UpdatePos(bFromTime);
        p->ChangeNoteDirection(nMode, 0);
        if (bFromTime) p->NoteSpaceOrder();
    });
}
