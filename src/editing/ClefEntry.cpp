// Clef entry: a clef change runs through the measures of a staff up to the next clef
// change, and every note keeps its pitch and moves on the staff.
#include "editing/ClefEntry.h"

#include <algorithm>

#include "User.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "model/StreamRecords.h"
#include "notation/PitchContext.h"

namespace {

// A walk bound past every staff's last measure.
constexpr LONG kStaffEnd = 0x7FFFFFFF;

bool HoldsClefSymbol(CQNMeas* pMeas) {
    return FindMsg(pMeas, [](const CQNMsg* pMsg) { return pMsg->m_byKind == QNMSG_CLEF; }) != nullptr;
}

bool ClefSymbolRightOf(CQNMeas* pMeas, int nX, const CQNMsg* pExcept = nullptr) {
    return FindMsg(pMeas, [pMeas, nX, pExcept](const CQNMsg* pMsg) {
        return pMsg != pExcept && pMsg->m_byKind == QNMSG_CLEF && pMeas->GetRealPosX(pMsg) > nX;
    }) != nullptr;
}

// A measure whose notes a clef placed anew, timed as a read times it, and so are the
// measures above and below whose notes it shows (cross-staff): the clef placed those
// notes anew too, and notes at one x may then pass each other in the time order.
void SettleWithShownNotes(CQNMeas& m) {
    SettleMeasAsRead(m);
    if (CQNMeas* pUp = m.GetUpMeas(); pUp && pUp->DownMsgArray.GetSize() > 0) SettleMeasAsRead(*pUp);
    if (CQNMeas* pDown = m.GetDownMeas(); pDown && pDown->UpMsgArray.GetSize() > 0) SettleMeasAsRead(*pDown);
}

// The measure clefs from a measure on that start with old take the new clef, up to and
// including the first measure holding a clef symbol; off ordinary staves the measures
// above and below give up their cross-staff notes. The notes keep their keys. A measure
// given the clef it has, whose notes all sound their keys where they stand, has nothing
// to follow and is left exactly as it is (spacing gives each measure its own clef
// again).
void WalkClef(CQNStaff& staff, LONG nStart, BYTE byOld, BYTE byNew, bool bReplace, LONG nLast = kStaffEnd) {
    for (LONG j = nStart; j < staff.GetMeasNum() && j <= nLast; ++j) {
        CQNMeas* m = staff.GetMeas(j);
        if (!m || m->m_byClef != byOld) break;
        if (byNew != byOld || !pitch::NotesSoundTheirKeys(*m)) {
            m->m_byClef = byNew;
            if (staff.m_byLineType != 1) {
                if (CQNMeas* pUp = m->GetUpMeas()) pUp->DeleteAllUpDownMsg(0, 1);
                if (CQNMeas* pDown = m->GetDownMeas()) pDown->DeleteAllUpDownMsg(1, 0);
            }
            m->SetParamFromMidiKey();
            if (bReplace) m->UpdatePos(0, 3, 0, 0);
            // Notes placed anew may pass each other: the order is the one a read gives.
            SettleWithShownNotes(*m);
        }
        if (HoldsClefSymbol(m)) break;
    }
}

}  // namespace

int CQNDoc::UpdateClefType(CQNMeas* pMeas, short nClef, int nX) { return ApplyClef(*this, pMeas, nClef, nX, kStaffEnd); }

int ApplyClef(CQNDoc& doc, CQNMeas* pMeas, short nClef, int nX, LONG nLast) {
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
    doc.m_bModified = 1;

    LONG nStart = nIndex;
    const bool bFirstOfLine = doc.m_pCurBlock && doc.m_pCurBlock->m_nFirstMeas == nIndex;
    if (nX > pMeas->m_nContentX || !bFirstOfLine) {
        if (ClefSymbolRightOf(pMeas, nX)) return 1;
        if (nX > pMeas->m_nContentX) nStart = nIndex + 1;
    }
    CQNMeas* pStartMeas = pStaff->GetMeas(nStart);
    if (!pStartMeas) return 1;
    const BYTE byOld = pStartMeas->m_byClef;
    if (nClef != byOld && nStart == 0 && nClef == 8)
        for (BYTE& c : pStaff->m_byChannel) c = 9;  // the percussion channel
    // The notes keep their pitches and move to where the new clef writes them.
    WalkClef(*pStaff, nStart, byOld, static_cast<BYTE>(nClef), true, nLast);
    return 1;
}

int CQNDoc::UpdateDelClefType(CQNMsg* pClef) {
    ResetBackup();
    if (!TakeWholeBackup()) return 0;
    m_bModified = 1;
    if (!pClef || !pClef->m_pParent || pClef->m_pParent->m_byObjectType != QNOBJ_MEAS) return 0;
    auto* pMeas = static_cast<CQNMeas*>(pClef->m_pParent);
    CQNStaff* pStaff = pMeas->GetParentStaff();
    const short nIndex = pStaff ? pStaff->GetMeasIndex(pMeas) : static_cast<short>(-1);
    if (nIndex < 0) return 0;
    BYTE byClef = pMeas->m_byClef;
    const short x = pClef->m_nX;
    const short i = ForEachMsgAt(pMeas, [pClef](const CQNMsg* p, short) { return p == pClef ? MsgWalk::Stop : MsgWalk::Next; });
    if (i >= 0) pMeas->RemoveMsgAt(i);
    // The clef in force after the deleted one: the last clef before it, or the measure's.
    auto follow = [](CQNMeas* m) {
        m->SetParamFromMidiKey();
        m->UpdatePos(0, 3, 0, 0);
        SettleMeasAsRead(*m);
    };
    bool bGoverned = false;
    ForEachMsg(pMeas, [&](const CQNMsg* p) {
        if (bGoverned || p->m_byKind != QNMSG_CLEF) return;
        if (p->m_nX > x)
            bGoverned = true;
        else
            byClef = static_cast<BYTE>(p->m_wLengthCode & 0xFF);
    });
    follow(pMeas);
    if (bGoverned) return 1;
    for (LONG j = nIndex + 1; j < pStaff->GetMeasNum(); ++j) {
        CQNMeas* m = pStaff->GetMeas(j);
        if (!m || m->m_byClef == byClef) return 1;
        m->m_byClef = byClef;
        follow(m);
        if (HoldsClefSymbol(m)) return 1;
    }
    return 0;
}

void CQNDoc::UpdateClefType(CQNMeas* pMeas) {
    if (!pMeas) return;
    CQNStaff* pStaff = pMeas->GetParentStaff();
    const short nIndex = pStaff ? pStaff->GetMeasIndex(pMeas) : static_cast<short>(-1);
    if (nIndex < 0) return;
    BYTE byClef = pMeas->GetClefType();
    for (LONG j = nIndex; j < pStaff->GetMeasNum(); ++j) {
        CQNMeas* m = pStaff->GetMeas(j);
        if (!m) break;
        // As in the walk of a clef change: a measure that keeps its clef and whose
        // notes sound their keys is left as it is.
        if (m->m_byClef != byClef || !pitch::NotesSoundTheirKeys(*m)) {
            m->m_byClef = byClef;
            m->SetParamFromMidiKey();
            for (BYTE v = 1; v <= kStaffVoices; ++v)
                m->UpdatePos(v, static_cast<short>(m_CtrlTool.GetNoteDirection(v)), 0, 0);
            SettleMeasAsRead(*m);
        }
        byClef = m->GetLastClefType();
    }
}

int CQNDoc::InsertNewClefMsg(CQNMeas* pMeas, short nClef, int nX) {
    if (!pMeas) return 0;
    CQNStaff* pStaff = pMeas->GetParentStaff();
    if (!pStaff) return 0;
    const short nIndex = pStaff->GetMeasIndex(pMeas);
    if (nIndex < 0) return 0;
    const bool bStaffHeader = nIndex == 0 && nX <= pMeas->m_nContentX;
    if (!bStaffHeader && (pStaff->m_byLineType == 2 || pStaff->m_byLineType == 3)) return 0;
    LONG nStart = nIndex;
    // At a measure's head the walk below writes the measure clef itself: read first, the
    // clef it replaces carries the change on to the next clef change.
    // No undo step of its own: once the clef goes in, an earlier pending step would
    // undo part of its walk.
    if (nIndex == 0 && nX < pMeas->m_nContentX) {
        DropObjectBackups();
        pStaff->m_byClef = static_cast<BYTE>(nClef);
    } else if (nX >= pMeas->m_nContentX) {
        CQNMsg clef;
        clef.m_byKind = QNMSG_CLEF;
        clef.m_nY = 0;
        clef.m_wLengthCode = static_cast<WORD>(static_cast<BYTE>(nClef));
        clef.m_nX = std::clamp<short>(pMeas->AbsXToMeasX(static_cast<short>(nX)), 0, 255);
        // A clef symbol that cannot be added changes nothing further.
        CQNMsg* pAdded = AddMsg(pMeas, &clef, 1, 0);
        if (!pAdded) return 0;
        DropObjectBackups();
        pMeas->SetParamFromMidiKey();
        SettleMeasAsRead(*pMeas);
        if (ClefSymbolRightOf(pMeas, nX, pAdded)) return 1;
        nStart = nIndex + 1;
    } else {
        DropObjectBackups();
    }
    m_bModified = 1;
    CQNMeas* pStartMeas = pStaff->GetMeas(nStart);
    if (!pStartMeas) return 1;
    const BYTE byOld = pStartMeas->m_byClef;
    if (nClef != byOld && nStart == 0 && nClef == 8)
        for (BYTE& c : pStaff->m_byChannel) c = 9;  // the percussion channel
    WalkClef(*pStaff, nStart, byOld, static_cast<BYTE>(nClef), false);
    return 1;
}
