// Dragging a note or rest sideways in its measure: the whole measure column (every
// staff of the line) is re-spaced around the new x so it keeps a common layout.
#include "model/ErrorHandling.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/StreamRecords.h"
#include "notation/PitchContext.h"

namespace {

// Kinds that take part in the column's layout.
bool MovesWithColumn(BYTE kind) {
    return kind == QNMSG_NOTE || kind == QNMSG_REST || kind == QNMSG_BEAM || kind == QNMSG_CHORD;
}

// x right of the dragged one, stretched into the room right of the new x.
short RightOf(short x, short nOldX, short nNewX) {
    if (nOldX == 256) return x;
    return static_cast<short>(nNewX + MulDiv(256 - nNewX, x - nOldX, 256 - nOldX));
}

}  // namespace

void CQNMsg::ChangeX(short nOldX, short nNewX, int bByTime, short nTime) {
    if (m_byKind == QNMSG_BEAM || m_byKind == QNMSG_CHORD) {
        CQNMsg* pFirst = nullptr;
        CQNMsg* pLast = nullptr;
        ForEachMsgAt(this, [&](CQNMsg* pChild, short) {
            if (MovesWithColumn(pChild->m_byKind)) {
                pChild->ChangeX(nOldX, nNewX, bByTime, nTime);
                if (!pFirst) pFirst = pChild;
                pLast = pChild;
            }
            return MsgWalk::Next;
        });
        if (pFirst) {
            m_nX = pFirst->m_nX;
            m_nCx = pLast->m_nX;
        }
        return;
    }
    if (m_byKind != QNMSG_NOTE && m_byKind != QNMSG_REST) return;
    if (bByTime) {
        const short s = m_nStartTime;
        if (s == nTime)
            m_nX = nNewX;
        else if (s < nTime)
            m_nX = nOldX ? static_cast<short>(MulDiv(nNewX, m_nX, nOldX)) : m_nX;
        else
            m_nX = RightOf(m_nX, nOldX, nNewX);
    } else {
        if (m_nX == nOldX)
            m_nX = nNewX;
        else if (m_nX > nOldX)
            m_nX = RightOf(m_nX, nOldX, nNewX);
    }
}

void CQNMeas::ChangeX(short nOldX, short nNewX, int bByTime, short nTime) {
    ForEachMsgAt(this, [&](CQNMsg* pMsg, short) {
        if (MovesWithColumn(pMsg->m_byKind)) pMsg->ChangeX(nOldX, nNewX, bByTime, nTime);
        return MsgWalk::Next;
    });
}

void CQNDoc::ChangeXByTime(CQNMsg* pMsg, short nNewX, int bByTime) {
    if (!pMsg || (pMsg->m_byKind != QNMSG_NOTE && pMsg->m_byKind != QNMSG_REST) || nNewX <= 0) return;
    if (!IsEnoughMemory(1000000)) return;
    const short nOldX = pMsg->m_nX;
    const short nTime = pMsg->GetStartTime();
    m_bModified = 1;
    ResetBackup();

    CQNBlock* pBlock = m_pCurBlock;
    CQNMeas* pMeas = pitch::ParentMeas(*pMsg);
    if (!pBlock || !pMeas) return;
    for (short i = 0; i < pBlock->m_nMeasCount; ++i) {
        for (short s = 0; s < pBlock->GetStaffNum(); ++s) {
            CQNStaff* pStaff = pBlock->GetStaff(s);
            const LONG nIndex = pBlock->m_nFirstMeas + i;
            if (!pStaff || pStaff->GetMeas(nIndex) != pMeas) continue;
            // The column: every staff of an ossia line, else every staff of the system,
            // each backed up before the first moves.
            std::vector<CQNMeas*> column;
            auto add = [&](CQNStaff* pColumnStaff) {
                if (CQNMeas* pColumn = pColumnStaff ? pColumnStaff->GetMeas(nIndex) : nullptr) column.push_back(pColumn);
            };
            if (pBlock->m_byBlockKind == QNBLOCK_OSSIA) {
                for (short k = 0; k < pBlock->GetStaffNum(); ++k) add(pBlock->GetStaff(k));
            } else if (CQNSystem* pSystem = pStaff->m_pSystem) {
                for (short k = 0; k < pSystem->GetStaffNum(); ++k) add(pSystem->m_arrStaff.GetAt(k));
            }
            for (CQNMeas* pColumn : column)
                if (!pColumn->ObjectBackup()) return;
            for (CQNMeas* pColumn : column) {
                pColumn->ChangeX(nOldX, nNewX, bByTime, nTime);
                // A symbol moved past another changes the time order.
                SettleMeasAsRead(*pColumn);
            }
            return;
        }
    }
}
