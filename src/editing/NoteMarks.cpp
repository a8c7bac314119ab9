// Note marks and the head measures their placement and the curves read.
#include "model/QNDoc.h"
#include "model/QNMsg.h"

int CQNDoc::GetHeadWidth(int nLengthCode) {
    switch (nLengthCode) {
        case 0: return MulDiv(m_nStaffHeight, 614, 1000);
        case 1: return MulDiv(m_nStaffHeight, 412, 1000);
        default: return MulDiv(m_nStaffHeight, 300, 1000);
    }
}

int CQNDoc::GetHeadWidth(CQNMsg* pMsg) {
    if (!pMsg || pMsg->m_byKind != QNMSG_NOTE) return m_nLineSpace;
    return GetHeadWidth(pMsg->m_wLengthCode & 0xFF);
}
