// How far a measure's notes reach, and the grown measure rectangle that selection
// tests and repaints use.
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"

void CQNMsg::GetTopBottom(int& nTop, int& nBottom, int bSkipBeamEnds) {
    auto count = [&nTop, &nBottom](int y) {
        if (y < nTop) nTop = y;
        if (y > nBottom) nBottom = y;
    };
    switch (m_byKind) {
        case QNMSG_NOTE: {
            int y = m_nY;
            // The stem reaches further out only on the side the head already lies;
            // a head on the bottom line counts as below.
            const bool bBelow = m_nY >= 0;
            if ((bBelow && m_lNoteHeight > 0) || (!bBelow && m_lNoteHeight < 0)) y += m_lNoteHeight;
            count(y);
            break;
        }
        case QNMSG_BEAM:
            if (!bSkipBeamEnds) {
                count(m_nY);
                count(m_nCy);
            }
            break;
        case QNMSG_CHORD:
            break;
        default:
            return;
    }
    ForEachMsg(this, [&](CQNMsg* pChild) { pChild->GetTopBottom(nTop, nBottom, 1); });
}

CRect CQNMeas::GetRealMeasRect(int bSkipBeamEnds) {
    int nTop = 0;
    int nBottom = 0;
    ForEachMsg(this, [&](CQNMsg* pMsg) { pMsg->GetTopBottom(nTop, nBottom, bSkipBeamEnds); });
    CRect r(m_rcMeas);
    if (m_nStaffY + nBottom > r.bottom) r.bottom = m_nStaffY + nBottom;
    const CQNStaff* pStaff = GetParentStaff();
    const int p = pStaff ? pStaff->m_nValue : 100;
    r.top -= MulDiv(r.Height(), p, 100);
    r.bottom += MulDiv(r.Height(), p, 100);
    r.left -= r.Width() >> 1;
    r.right += r.Width() >> 1;
    return r;
}
