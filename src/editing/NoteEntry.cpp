// Note and rest entry: a click of the host's note cursor becomes a note or rest of the
// current measure, prepared symbols go into a measure by index or into the current
// one, and the caret advances behind what was entered so that entry continues there.
#include <algorithm>
#include <new>

#include "chords/ChordSymbol.h"
#include "model/CtrlTool.h"
#include "model/QNBlock.h"

#include "model/ErrorHandling.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/SharedHelpers.h"
#include "model/StreamRecords.h"

CQNMsg* CQNMeas::InsertNewMsg(CQNMsg& prototype) {
    if (IsRestCompMeas(nullptr)) return nullptr;
    // A chord symbol is copied as one: a plain symbol would lose its chord, fret board
    // and pattern.
    auto* pChordProto = prototype.m_byKind == QNMSG_CHORDSYMBOL ? dynamic_cast<CChordSymbol*>(&prototype) : nullptr;
    // An old chord form becomes a chord symbol here, as a read would make it.
    const bool bOldForm = IsOldChordForm(prototype.m_byKind);
    CQNMsg* pCopy = pChordProto || bOldForm ? new (std::nothrow) CChordSymbol : new (std::nothrow) CQNMsg;
    if (!pCopy) {
        ShowErrorMessage(1);
        return nullptr;
    }
    *pCopy = prototype;
    if (pChordProto && !static_cast<CChordSymbol*>(pCopy)->CreateFrom(pChordProto)) {
        delete pCopy;
        return nullptr;
    }
    if (bOldForm) static_cast<CChordSymbol*>(pCopy)->ConvertOldForm();
    pCopy->m_dwKey = 0;  // a fresh key: the prototype's may name another symbol
    // A copy the measure does not take (no system, a full child list) would belong to
    // nobody: it is dropped rather than handed back as if inserted.
    if (AddMsg(pCopy, 1) != 1) {
        delete pCopy;
        return nullptr;
    }
    return pCopy;
}

namespace {

// Measure nMeas of staff nStaff of the score system, null when there is none or it
// holds a multi-measure rest.
CQNMeas* EntryMeas(CQNDoc& doc, short nStaff, LONG nMeas) {
    CQNSystem* pSystem = doc.m_arrSystem.GetSize() > 0 ? doc.m_arrSystem.GetAt(0) : nullptr;
    if (!pSystem || nStaff < 0 || nStaff >= pSystem->GetStaffNum()) return nullptr;
    CQNStaff* pStaff = pSystem->GetStaff(nStaff);
    CQNMeas* pMeas = pStaff ? pStaff->GetMeas(nMeas) : nullptr;
    if (!pMeas || pMeas->IsRestCompMeas(nullptr)) return nullptr;
    return pMeas;
}

}  // namespace

CQNMsg* CQNDoc::InsertNewMsg(short nStaff, LONG nMeas, CQNMsg* pProto) {
    if (!pProto) return nullptr;
    CQNMeas* pMeas = EntryMeas(*this, nStaff, nMeas);
    if (!pMeas) return nullptr;
    pProto->m_pSystem = pMeas->m_pSystem;
    pProto->m_pParent = pMeas;
    CQNMsg* pNew = pMeas->InsertNewMsg(*pProto);
    // The measure's list is sorted anew, and at one x its order is the time order (a
    // note and a rest there keep the order they are listed in): the measure is timed as
    // its save reads back.
    if (pNew) SettleMeasAsRead(*pMeas);
    return pNew;
}

// The caret goes behind a new symbol: by its length, at least two line spacings, and on
// to the next position or measure when the voice is full or the caret leaves the
// measure. The result of a move to another measure, else 0.
short CQNDoc::AdvanceCaret(CQNMsg& entered, int bLimitInside, int bMoveOn) {
    CQNMeas* pMeas = m_pCurMeas;
    if (!pMeas || pMeas->WholeCount <= 0) return 0;
    int a = MulDiv(entered.GetPlayTime(), 256, pMeas->WholeCount);
    if (a < m_nLineSpace) a = 2 * m_nLineSpace;
    int x = entered.m_nX + a;
    if (bLimitInside && entered.m_nSecondTime + entered.GetPlayTime() < pMeas->WholeCount && x > 255) x = 255;
    m_nCaretX = static_cast<short>(x);
    const bool bFull = pMeas->GetCurWholeCount(entered.m_byVoice, -1) >= pMeas->WholeCount;
    if (!bFull && m_nCaretX < 256) return 0;
    const short r = pMeas->GetMsgOfRightPos(m_nCaretX);
    if (r != -1) {
        m_nCaretX = r;
        return 0;
    }
    if (!bMoveOn) return 0;
    if (!CQNCtrlTool::m_fAutoPageJump && m_pCurPage && m_pCurBlock &&
        m_nCurBlock == m_pCurPage->GetBlockNum() - 1 && m_nCurMeas == m_pCurBlock->m_nMeasCount - 1)
        return 0;  // the last measure of the page: the caret stays on it
    return OneStepMeas(2);
}

int MousePosQuotize(CQNDoc* pDoc, tagPOINT pt, tagPOINT& out) {
    if (!pDoc || !pDoc->m_pCurBlock) return 0;
    const int step = pDoc->m_nLineSpace >> 1;
    POINT rel{0, 0};
    int nStaff = 0, nCol = 0;
    if (!pDoc->m_pCurBlock->GetNearMeasFromPoint(pt, &rel, &nStaff, &nCol) || !pDoc->m_pCurMeas) return 0;
    rel = HeldInReach(rel);
    int y = rel.y;
    if (y >= 0) y += step >> 1;
    if (step > 0) y = y / step * step;
    out = POINT{rel.x, y};
    return 1;
}

CQNMsg* CQNDoc::InsertNewNoteMsg(tagPOINT pt, short nKind, WORD wHeadType, WORD wLengthAndDots, BYTE byVoice,
                                 short nTuplet, DWORD dwColor, LONG lStem, WORD wRatio, int nTempGap, LONG lConnect,
                                 int bRespace, int bAutoBeam, int bThird, int nRightPos) {
    const int step = m_nLineSpace >> 1;
    if (lStem == 0) lStem = m_nFontSize;
    if (!m_pCurBlock) return nullptr;
    POINT rel{0, 0};
    int nStaff = 0, nCol = 0;
    if (!m_pCurBlock->GetNearMeasFromPoint(pt, &rel, &nStaff, &nCol) || !m_pCurMeas) return nullptr;
    // Left of the measure, or farther right than a 16-bit place reaches: no note.
    rel = HeldInReach(rel);
    if (rel.x < 0 || rel.x > SHRT_MAX) return nullptr;
    CQNMeas* pMeas = m_pCurMeas;
    const short x = pMeas->AbsXToMeasX(static_cast<short>(rel.x));
    if (x > 256) return nullptr;
    const CQNStaff* pStaff = pMeas->GetParentStaff();
    const int percent = pStaff && pStaff->m_nValue > 0 ? pStaff->m_nValue : 100;
    int y = MulDiv(rel.y, 100, percent);
    if (y >= 0) y += step >> 1;

    CQNMsg proto(pMeas, POINT{x, 0}, nKind, wHeadType, wLengthAndDots, byVoice, dwColor, lStem, wRatio, lConnect);
    proto.m_lNoteHeight = 0;  // the measure's insertion gives the default stem
    proto.m_nAcciGap = static_cast<short>(nTempGap * (m_nLineSpace >> 2));
    proto.m_nDotGap = static_cast<short>(nRightPos * (m_nLineSpace >> 2));
    // At most eight line spacings above the top line of a five-line staff or below its
    // bottom line, then to the half line spacing.
    y = std::clamp(y, -12 * static_cast<int>(m_nLineSpace), 8 * static_cast<int>(m_nLineSpace));
    if (step > 0) y = y / step * step;
    proto.m_nY = static_cast<short>(y);
    // A click the measure refuses changes nothing, the undo step of the last command
    // included.
    if (pMeas->RefusesNewNote(proto, bRespace)) return nullptr;

    const LONG bWasModified = m_bModified;
    ResetBackup();
    if (!IsEnoughMemory(1000000) || !pMeas->ObjectBackup()) return nullptr;
    SetNoteMarkRightPos(nRightPos);
    if (m_CtrlTool.m_byMarkNewNotes) proto.m_wFlags |= QNFLAG_MARKED_NEW;
    else proto.m_wFlags &= static_cast<WORD>(~QNFLAG_MARKED_NEW);

    CQNMsg* pNew = pMeas->InsertNewNoteMsg(proto, static_cast<short>(nTuplet & 0xF), bRespace, bAutoBeam, bThird, 0, 0);
    // A refused symbol may still have taken a rest out of its place.
    SettleMeasAsRead(*pMeas);
    if (!pNew) {
        m_bModified = bWasModified;
        return nullptr;
    }
    GetReDrawRect();
    AdvanceCaret(*pNew, 0, 1);
    m_bModified = 1;
    return pNew;
}

// The measure decides whether the symbol stands alone, joins the chord or beam at its
// place or is refused; it re-times, re-places and beams the voice. The caret then moves
// behind the symbol. The caller owns the undo step.
CQNMsg* CQNDoc::InsertNewNoteMsg(short nStaff, LONG nMeas, CQNMsg* pProto, short nTuplet, int bAutoBeam, int bRespace,
                                 int bThird, int* pCaretResult, int bRetime) {
    if (!pProto) return nullptr;
    CQNMeas* pMeas = EntryMeas(*this, nStaff, nMeas);
    if (!pMeas) return nullptr;
    pProto->m_pSystem = pMeas->m_pSystem;
    pProto->m_pParent = pMeas;
    pProto->m_byParentType = QNOBJ_MEAS;
    pProto->CalcPlayTime();
    pProto->UpdatePos(0);
    if (pProto->m_lNoteHeight == 0) pProto->m_lNoteHeight = m_nFontSize;
    CQNMsg* pNew = pMeas->InsertNewNoteMsg(*pProto, nTuplet, bRespace, bAutoBeam, bThird, bRetime, 0);
    SettleMeasAsRead(*pMeas);
    if (!pNew) {
        if (pCaretResult) *pCaretResult = OneStepMeas(2);
        return nullptr;
    }
    if (m_CtrlTool.m_byMarkNewNotes && pNew->m_byKind == QNMSG_NOTE) pNew->m_wFlags |= QNFLAG_MARKED_NEW;
    pNew->MakeMsgCtrlPoint();
    if (pCaretResult) *pCaretResult = 0;
    if (pMeas->WholeCount > 0) {
        m_nCaretX = static_cast<short>(pNew->m_nStartTime * 256 / pMeas->WholeCount +
                                       pNew->GetPlayTime() * 256 / pMeas->WholeCount);
        // Whether the voice is full is asked of the measure entered into, which need
        // not be the caret's.
        if (pMeas->GetCurWholeCount(pNew->m_byVoice, -1) >= pMeas->WholeCount) {
            const short r = pMeas->GetMsgOfRightPos(m_nCaretX);
            if (r != -1) m_nCaretX = r;
            else if (pCaretResult) *pCaretResult = OneStepMeas(2);
        }
    }
    GetReDrawRect();
    return pNew;
}

CQNMsg* CQNDoc::InsertNoteMsgInCurrentMeas(CQNMsg* pProto, short nTuplet, int bAutoBeam, int bRespace, int bThird,
                                           int bAdvance, int* pCaretResult) {
    if (!pProto || !m_pCurMeas || !IsEnoughMemory(1000000)) return nullptr;
    CQNMeas* pMeas = m_pCurMeas;
    pProto->m_pSystem = pMeas->m_pSystem;
    pProto->m_pParent = pMeas;
    pProto->m_byParentType = QNOBJ_MEAS;
    // A symbol the measure refuses changes nothing, the pending undo step included.
    if (pMeas->RefusesNewNote(*pProto, bRespace)) return nullptr;
    ResetBackup();
    if (!pMeas->ObjectBackup()) return nullptr;
    if (m_nLineSpace >> 2) SetNoteMarkRightPos(pProto->m_nDotGap / (m_nLineSpace >> 2));
    CQNMsg* pNew = pMeas->InsertNewNoteMsg(*pProto, nTuplet, bRespace, bAutoBeam, bThird, 0, 0);
    SettleMeasAsRead(*pMeas);
    if (!pNew) return nullptr;
    GetReDrawRect();
    m_bInvalid = 1;
    if (!bAdvance) return pNew;
    const short r = AdvanceCaret(*pNew, 1, pCaretResult != nullptr);
    if (pCaretResult) *pCaretResult = r;
    return pNew;
}

void CQNDoc::InsertRestToMeas(short nFirst, short nEnd, BYTE byDivisor) {
    // A whole rest lasts the whole note divided: no divisor, no rest. The length lasts
    // only until the measure is settled below: the stream keeps no other length for a
    // whole rest, and the rest is timed at the whole note, as a read times it.
    if (byDivisor == 0) return;
    CQNSystem* pScore = m_arrSystem.GetSize() > 0 ? m_arrSystem.GetAt(0) : nullptr;
    if (!pScore) return;
    for (short s = 0; s < pScore->GetStaffNum(); ++s) {
        CQNStaff* pStaff = pScore->GetStaff(s);
        if (!pStaff) continue;
        for (short j = nFirst; j < nEnd; ++j) {
            CQNMeas* pMeas = pStaff->GetMeas(j);
            if (!pMeas) break;
            CQNMsg rest(pMeas, POINT{128, 0}, QNMSG_REST, 0, 1, 1, 0, 0, 257, 0);
            rest.UpdateRestPosY(0);
            rest.m_nPlayTime = static_cast<short>(static_cast<unsigned>(4 * pScore->TimeBase) / byDivisor);
            rest.SetStartTime(0);
            // No undo step of its own: an earlier pending one would undo part of this.
            if (pMeas->InsertNewMsg(rest)) DropObjectBackups();
            // The rest takes its place in the measure's time order, as a read gives it.
            SettleMeasAsRead(*pMeas);
        }
    }
}

void CQNDoc::SetTimbre(short nStaff, BYTE byVoice, BYTE byProgram) {
    CQNSystem* pScore = m_arrSystem.GetSize() > 0 ? m_arrSystem.GetAt(0) : nullptr;
    if (!pScore || nStaff < 0 || nStaff >= pScore->GetStaffNum() || byVoice >= kStaffVoices) return;
    CQNStaff* pStaff = pScore->GetStaff(nStaff);
    if (!pStaff) return;
    // No undo step of its own: an earlier pending one would undo part of this.
    if (pStaff->m_byInstrument[byVoice] != byProgram) DropObjectBackups();
    pStaff->m_byInstrument[byVoice] = byProgram;
    m_bModified = 1;
}
