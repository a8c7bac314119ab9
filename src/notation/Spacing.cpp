// Placing notes, rests and chords at the x their start time gives.
//
// x is kept in 1/256 of the measure's content width, so a symbol that starts at tick t
// of a measure of L ticks sits at t x 256 / L: proportional spacing, which the
// renderer widens where heads and marks need room.
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNSystem.h"

namespace {

// The whole rest's length code: it stands alone in a measure, left of the middle.
constexpr WORD kWholeRestCode = 1;

CQNMeas* ParentMeas(const CQNMsg& msg) {
    if (!msg.m_pParent || msg.m_pParent->m_byObjectType != QNOBJ_MEAS) return nullptr;
    return static_cast<CQNMeas*>(msg.m_pParent);
}

short LineSpaceOf(const CQNMsg& msg) {
    const CQNSystem* pSystem = msg.m_pSystem;
    if (!pSystem || !CQNSystem::IsLive(pSystem) || !pSystem->m_pDoc) return 0;
    return pSystem->m_pDoc->m_nLineSpace;
}

}  // namespace

void CQNMsg::NoteSpaceOrder() {
    const bool bGrace = (m_wFlags & QNFLAG_GRACE) != 0;
    if ((m_byKind == QNMSG_NOTE || m_byKind == QNMSG_CHORD) && bGrace) return;
    CQNMeas* pMeas = ParentMeas(*this);
    // A measure without length gives no place; the symbol keeps its x.
    if (pMeas && pMeas->WholeCount > 0) {
        const short nByTime = static_cast<short>(MulDiv(m_nStartTime, 256, pMeas->WholeCount));
        if (m_byKind == QNMSG_NOTE || m_byKind == QNMSG_CHORD) {
            m_nX = nByTime;
        } else if (m_byKind == QNMSG_REST) {
            if ((m_wLengthCode & 0xFF) == kWholeRestCode)
                m_nX = pMeas->AbsXToMeasX(static_cast<short>(pMeas->MeasXToAbsX(128) - LineSpaceOf(*this)));
            else
                m_nX = nByTime;
        }
    }
    CQNMsg* pFirst = nullptr;
    CQNMsg* pLast = nullptr;
    ForEachMsg(this, [&pFirst, &pLast](CQNMsg* pChild) {
        if (pChild->m_byKind != QNMSG_NOTE && pChild->m_byKind != QNMSG_REST && pChild->m_byKind != QNMSG_CHORD)
            return;
        pChild->NoteSpaceOrder();
        if (!pFirst) pFirst = pChild;
        pLast = pChild;
    });
    if (m_byKind == QNMSG_BEAM && !bGrace && pFirst) {
        m_nX = pFirst->m_nX;
        m_nCx = pLast->m_nX;
    }
}

void CQNMeas::NoteSpaceOrder(unsigned char byVoice, int nMode, int bKeepOffset) {
    UpdateStartTime(byVoice, nMode, 0, bKeepOffset);
    ForEachMsg(this, [byVoice](CQNMsg* pMsg) {
        if (byVoice == 0 || pMsg->m_byVoice == byVoice) pMsg->NoteSpaceOrder();
    });
}
