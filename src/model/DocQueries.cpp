// Structure queries of the document: staves, measures, the chord-symbol line of a
// staff in a line, and the rebuilding of every symbol's handles.
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"

int CQNDoc::GetStavesCount(int) {
    const CQNSystem* pSystem = m_arrSystem.GetSize() > 0 ? m_arrSystem.GetAt(0) : nullptr;
    return pSystem ? pSystem->GetStaffNum() : 0;
}

CQNStaff* CQNDoc::GetStaff(int nStaff, int nSystem) {
    if (nStaff < 0 || nSystem < 0 || nSystem >= m_arrSystem.GetSize()) return nullptr;
    const CQNSystem* pSystem = m_arrSystem.GetAt(nSystem);
    if (!pSystem || nStaff >= pSystem->GetStaffNum()) return nullptr;
    return pSystem->GetStaff(static_cast<short>(nStaff));
}

CQNMeas* CQNDoc::GetMeasure(int nMeas, int nStaff, int nSystem) {
    CQNStaff* pStaff = GetStaff(nStaff, nSystem);
    if (!pStaff || nMeas < 0 || nMeas >= pStaff->GetMeasNum()) return nullptr;
    return pStaff->GetMeas(nMeas);
}

int CQNDoc::GetMeasCount(int nSystem, int bRestAsMeasures) {
    if (nSystem < 0) nSystem = m_nCurSystem;
    if (nSystem < 0 || nSystem >= m_arrSystem.GetSize()) return -1;
    const CQNSystem* pSystem = m_arrSystem.GetAt(nSystem);
    const CQNStaff* pStaff = pSystem ? pSystem->GetStaff(0) : nullptr;
    if (!pStaff) return 0;
    if (!bRestAsMeasures) return pStaff->GetMeasNum();
    int n = 0;
    for (LONG i = 0; i < pStaff->GetMeasNum(); ++i) {
        CQNMeas* pMeas = pStaff->GetMeas(i);
        const WORD nRest = pMeas ? pMeas->IsRestCompMeas(nullptr) : 0;
        n += nRest > 0 ? nRest : 1;
    }
    return n;
}

int CQNDoc::GetChordPos(CQNBlock* pBlock, CQNMeas* pMeas) {
    if (!pBlock || !pMeas || pBlock->m_arrChordPos.GetSize() == 0) return -1;
    const CQNStaff* pStaff = pMeas->GetParentStaff();
    for (int i = 0; i < pBlock->m_arrChordPos.GetSize(); ++i) {
        const tagCHORDPOS* pPos = pBlock->m_arrChordPos.GetAt(i);
        if (!pPos || pPos->pStaff != pStaff) continue;
        return -MulDiv(4 * m_nLineSpace, pStaff->m_nValue, 100) - pPos->nChordPos;
    }
    return -1;
}

void CQNDoc::UpdateMsgCtrlRect() {
    CQNSystem* pSystem = m_arrSystem.GetSize() > 0 ? m_arrSystem.GetAt(0) : nullptr;
    if (!pSystem) return;
    for (int k = 1; k < pSystem->m_arrMsgMap.GetSize(); ++k)
        if (CQNMsg* pMsg = pSystem->GetMsgFromMap(static_cast<DWORD>(k))) pMsg->MakeMsgCtrlPoint();
}
