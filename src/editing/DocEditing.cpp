// The clef command of the document: a clef change runs through the measures of a staff.
#include "User.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"

namespace {

bool HoldsClefSymbol(CQNMeas* pMeas) {
    return FindMsg(pMeas, [](const CQNMsg* pMsg) { return pMsg->m_byKind == QNMSG_CLEF; }) != nullptr;
}

}  // namespace

int CQNDoc::UpdateClefType(CQNMeas* pMeas, short nClef, int nX) {
    if (!pMeas) return 0;
    CQNStaff* pStaff = pMeas->GetParentStaff();
    if (!pStaff) return 0;
    const short nIndex = pStaff->GetMeasIndex(pMeas);
    if (nIndex < 0) return 0;
    const bool bStaffHeader = nIndex == 0 && nX <= pMeas->m_nContentX;
    if (!bStaffHeader && (pStaff->m_byLineType == 2 || pStaff->m_byLineType == 3 || pStaff->m_byLineType == 5)) {
        MessageBeep(0x00FFFFFF);
        return 0;
    }
    // The head of the first measure includes x equal to the content start: a new
    // measure, not yet drawn, has no head width, and x 0 must still reach the staff.
    if (bStaffHeader && nClef != 8 && nClef != 9) {
        if (pStaff->m_byClef == 8) {
            pStaff->m_byLineType = 1;
            for (BYTE& c : pStaff->m_byChannel) c = 0;
        }
        pStaff->m_byClef = static_cast<BYTE>(nClef);
    }
    m_bModified = 1;

    LONG nStart = nIndex;
    const bool bFirstOfLine = m_pCurBlock && m_pCurBlock->m_nFirstMeas == nIndex;
    if (nX > pMeas->m_nContentX || !bFirstOfLine) {
        auto clefAfter = [pMeas, nX](const CQNMsg* pMsg) {
            return pMsg->m_byKind == QNMSG_CLEF && pMeas->GetRealPosX(pMsg) > nX;
        };
        if (FindMsg(pMeas, clefAfter)) return 1;
        if (nX > pMeas->m_nContentX) nStart = nIndex + 1;
    }
    CQNMeas* pStartMeas = pStaff->GetMeas(nStart);
    if (!pStartMeas) return 1;
    const BYTE byOld = pStartMeas->m_byClef;
    if (nClef != byOld && nStart == 0 && nClef == 8)
        for (BYTE& c : pStaff->m_byChannel) c = 9;  // the percussion channel
    for (LONG j = nStart; j < pStaff->GetMeasNum(); ++j) {
        CQNMeas* m = pStaff->GetMeas(j);
        if (!m || m->m_byClef != byOld) break;
        m->m_byClef = static_cast<BYTE>(nClef);
        if (pStaff->m_byLineType != 1) {
            if (CQNMeas* pUp = m->GetUpMeas()) pUp->DeleteAllUpDownMsg(0, 1);
            if (CQNMeas* pDown = m->GetDownMeas()) pDown->DeleteAllUpDownMsg(1, 0);
        }
        // The notes keep their pitches and move to where the new clef writes them.
        m->SetParamFromMidiKey();
        if (HoldsClefSymbol(m)) break;
    }
    return 1;
}
