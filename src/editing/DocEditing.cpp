// Editing services of the document used by the model: load progress, the line of a
// measure, page-level symbols, the clef command and symbol removal.
#include <new>

#include "model/ErrorHandling.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"

void CQNDoc::SetLoadPosInfo(int nValue) {
    if (!m_hProgressWnd) return;
    nValue = nValue < 0 ? 0 : (nValue > 100 ? 100 : nValue);
    SendMessageA(m_hProgressWnd, WM_QN_LOADPROGRESS, static_cast<WPARAM>(nValue), 0);
}

CQNBlock* CQNDoc::GetBlockByMeas(CQNMeas* pMeas) {
    if (!pMeas) return nullptr;
    const CQNStaff* pStaff = pMeas->GetParentStaff();
    if (!pStaff) return nullptr;
    const short nIndex = pStaff->GetMeasIndex(pMeas);
    if (nIndex < 0) return nullptr;
    for (int p = 0; p < m_arrPage.GetSize(); ++p) {
        const CQNPage* pPage = m_arrPage.GetAt(p);
        for (int b = 0; b < pPage->m_arrBlock.GetSize(); ++b) {
            CQNBlock* pBlock = pPage->m_arrBlock.GetAt(b);
            if (pBlock->m_nFirstMeas <= nIndex && nIndex < pBlock->m_nFirstMeas + pBlock->m_nMeasCount) return pBlock;
        }
    }
    return nullptr;
}

CQNMsg* CQNDoc::AddMsg(CQNPage* pPage, CQNMsg* pMsg, int, int bBackup) {
    (void)bBackup;
    if (!pPage || !pMsg) return nullptr;
    auto* pCopy = new (std::nothrow) CQNMsg;
    if (!pCopy) {
        ShowErrorMessage(1);
        return nullptr;
    }
    // The copy alone becomes the page's: the symbol given may belong to another
    // document (part extraction copies from the score) and stays as it was.
    *pCopy = *pMsg;
    pCopy->m_byParentType = QNOBJ_PAGE;
    pCopy->m_pPage = pPage;
    pCopy->m_pParent = nullptr;
    pCopy->m_pSystem = nullptr;
    pCopy->MakeMsgCtrlPoint();
    pPage->AddMsg(pCopy);
    m_bModified = 1;
    return pCopy;
}

namespace {

bool HoldsClefSymbol(CQNMeas* pMeas) {
    for (short i = 0; i < pMeas->GetMsgNum(); ++i) {
        CQNMsg* pMsg = pMeas->GetMsg(i);
        if (!pMsg) {
            --i;  // the stale entry was dropped; the next one moved into its place
            continue;
        }
        if (pMsg->m_byKind == QNMSG_CLEF) return true;
    }
    return false;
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
        for (short i = 0; i < pMeas->GetMsgNum(); ++i) {
            CQNMsg* pMsg = pMeas->GetMsg(i);
            if (!pMsg) {
                --i;
                continue;
            }
            if (pMsg->m_byKind == QNMSG_CLEF && pMeas->GetRealPosX(pMsg) > nX) return 1;
        }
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
        if (HoldsClefSymbol(m)) break;
    }
    return 1;
}

int CQNDoc::DeleteMsg(CQNMsg* pMsg, int) {
    if (!pMsg) return 0;
    m_bModified = 1;
    // A page-level symbol: out of its page's list and deleted.
    if (pMsg->m_byParentType == QNOBJ_PAGE || (pMsg->m_pPage && pMsg->m_pPage != DocumentSymbolPage())) {
        for (int p = 0; p < m_arrPage.GetSize(); ++p) {
            CQNPage* pPage = m_arrPage.GetAt(p);
            for (short i = 0; i < pPage->GetMsgNum(); ++i) {
                if (pPage->GetMsg(i) != pMsg) continue;
                pPage->RemoveMsg(i);
                return 1;
            }
        }
        return 0;
    }
    // Symbols that others hold on to (notes and rests with their ties and tuplets,
    // ties, slurs, tuplet brackets, chords and beams) need their repairs; they are
    // not removed here.
    switch (pMsg->m_byKind) {
        case QNMSG_NOTE:
        case QNMSG_REST:
        case QNMSG_TIE:
        case QNMSG_SLUR:
        case QNMSG_TUPLET:
        case QNMSG_BEAM:
        case QNMSG_CHORD:
            return 0;
        default:
            break;
    }
    // Any other symbol: its owning entry in its parent deletes it.
    CQNObject* pParent = pMsg->m_pParent;
    if (!pParent) return 0;
    for (short i = 0; i < pParent->GetMsgNum(); ++i) {
        const tagMSGENTRY* pEntry = pParent->m_arrMsgEntry.GetAt(i);
        if (!pEntry || pEntry->dwKey != pMsg->m_dwKey || !pEntry->byOwned) continue;
        pParent->RemoveMsgAt(i);
        return 1;
    }
    return 0;
}
