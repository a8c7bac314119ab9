// Placing and moving chord symbols with the mouse: the sprite of the chord (or of only
// its fret board or rhythm) follows the mouse; at the end a new chord goes onto the
// note or the chord line under the point, and a moved one changes its offsets in place
// or is built anew at the target.
#include "editing/TempChords.h"

#include "User.h"
#include "model/CtrlTool.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/SharedHelpers.h"
#include "notation/PitchContext.h"

namespace {

CQNMeas* ParentMeasure(const CQNMsg& msg) {
    return msg.m_byParentType == QNOBJ_MEAS && msg.m_pParent ? static_cast<CQNMeas*>(msg.m_pParent) : nullptr;
}

CPoint FretOffset(const CChordSymbol& chord) { return CPoint(chord.m_FretBoard.m_nX, chord.m_FretBoard.m_nY); }

void SetFretOffset(CChordSymbol& chord, POINT pt) {
    chord.m_FretBoard.m_nX = static_cast<short>(pt.x);
    chord.m_FretBoard.m_nY = static_cast<short>(pt.y);
}

}  // namespace

// ---- chord symbol --------------------------------------------------------------------------------

CTempChordSymbol& CTempChordSymbol::operator=(const CTempChordSymbol& other) {
    CChordSymbol::operator=(other);
    CTempMsg::operator=(other);
    return *this;
}

bool CTempChordSymbol::RhythmShown(const CChordSymbol& chord) const {
    return chord.m_pRhythm &&
           (CQNCtrlTool::m_bShowRhythm != 0 || (m_pCtrlTool && m_pCtrlTool->m_bShowRhythmDoc != 0));
}

void CTempChordSymbol::InitDragingParameter(CPoint point) {
    // The anchor: where the last drawing put the chord's origin, plus its place there.
    // A new chord (no edited symbol) counts as one that does not belong to a measure.
    m_ptP = CPoint(m_nAcciGap, m_nStemDraw);
    const CQNMeas* pMeas = m_pEditMsg ? ParentMeasure(*m_pEditMsg) : nullptr;
    m_ptP.x += pMeas ? pMeas->GetRealPosX(this) : m_nX;
    m_ptP.y += m_nY;
    switch (m_nPart) {
        case 1: m_ptR = point - (m_ptP + FretOffset(*this)); break;
        case 2:
            if (RhythmShown(*this)) m_ptR = point - (m_ptP + CPoint(m_pRhythm->m_nX, m_pRhythm->m_nY));
            break;
        default: m_ptR = point - m_ptP; break;
    }
    m_ptQ = m_ptP;
    m_bSpriteValid = 0;
}

void CTempChordSymbol::UpdateDragingParameter(CPoint point) {
    switch (m_nPart) {
        case 0: m_ptP = point - m_ptR; break;
        case 1: m_ptP = point - m_ptR - FretOffset(*this); break;
        case 2:
            if (RhythmShown(*this)) m_ptP = point - m_ptR - CPoint(m_pRhythm->m_nX, m_pRhythm->m_nY);
            break;
        default: break;
    }
}

void CTempChordSymbol::DrawDraging(CDC* pDC) {
    const short x = m_nX, y = m_nY, ox = m_nAcciGap, oy = m_nStemDraw;
    const int bName = m_bShowName, bFret = m_bShowFret;
    const BYTE byParentType = m_byParentType;
    CRhythm* pRhythm = m_pRhythm;
    // Drawn at the anchor itself, not at a place in a measure.
    m_nX = m_nY = 0;
    m_byParentType = 0;
    if (m_pEditMsg && m_nPart == 1) {
        m_bShowName = 0;
        m_pRhythm = nullptr;
    } else if (m_pEditMsg && m_nPart == 2) {
        m_bShowName = 0;
        m_bShowFret = 0;
    }
    if (!RhythmShown(*this)) m_pRhythm = nullptr;
    m_rcBound = Draw(pDC, m_pCtrlTool ? &m_pCtrlTool->m_lfFont2 : nullptr, 100, static_cast<unsigned long>(m_ptP.x),
                     static_cast<unsigned long>(m_ptP.y));
    m_nX = x;
    m_nY = y;
    m_nAcciGap = ox;
    m_nStemDraw = oy;
    m_bShowName = bName;
    m_bShowFret = bFret;
    m_byParentType = byParentType;
    m_pRhythm = pRhythm;
    m_bSpriteValid = 1;
}

short CTempChordSymbol::GetChordPos(CQNBlock* pBlock, CQNMeas* pMeas) {
    if (!pBlock || !pMeas || !m_pDoc) return kNoChordLine;
    const CQNStaff* pStaff = pMeas->GetParentStaff();
    for (int i = 0; i < pBlock->m_arrChordPos.GetSize(); ++i) {
        const tagCHORDPOS* pPos = pBlock->m_arrChordPos.GetAt(i);
        if (pPos && pPos->pStaff == pStaff) return static_cast<short>(-4 * m_pDoc->m_nLineSpace - pPos->nChordPos);
    }
    return kNoChordLine;
}

CQNMsg* CTempChordSymbol::MakeChordTextMsg(short x, short y, CQNMsg* pMsg, int bResetUndo) {
    if (!m_pDoc || !pMsg || !m_pDoc->GetCurrentPage()) return nullptr;
    const POINT pt{x, y};
    const BYTE byVoice = static_cast<BYTE>((m_pCtrlTool ? m_pCtrlTool->m_wCurVoice : 0) & 0xFF);
    CQNMsg* pNote = m_pDoc->GetPointedNoteMsg(pt, byVoice);
    POINT rel{0, 0};
    CQNMeas* pMeas = m_pDoc->GetPointedMeas(pt, &rel, 1, nullptr);
    if (!pMeas) return nullptr;
    // What the chord goes into: the note's own measure, which is not the measure under
    // the point where the note's head reaches across a bar line.
    CQNMeas* pInto = pNote ? pitch::ParentMeas(*pNote) : pMeas;
    if (!pInto) return nullptr;
    const short mx = pMeas->AbsXToMeasX(static_cast<short>(rel.x));
    const short pos = GetChordPos(m_pDoc->m_pCurBlock, pMeas);
    if (pos == kNoChordLine) return nullptr;
    if (pNote) {
        pMsg->m_nX = 0;
        pMsg->m_nY = static_cast<short>(pos - pNote->m_nY);
    } else {
        pMsg->m_nX = mx;
        pMsg->m_nY = pos;
    }
    auto* pChord = pMsg->m_byKind == QNMSG_CHORDSYMBOL ? dynamic_cast<CChordSymbol*>(pMsg) : nullptr;
    if (pChord) SetFretOffset(*pChord, POINT{0, 0});
    pMsg->m_dwColor = SettingsColour();
    pMsg->MakeMsgCtrlPoint();
    if (bResetUndo) m_pDoc->ResetBackup();
    if (!pInto->ObjectBackup()) return nullptr;
    if (!pNote) return m_pDoc->AddMsg(pMeas, pMsg, 1, 0);

    pMsg->m_byVoice = pNote->m_byVoice;
    // The new chord takes the place of one the note carries already.
    bool bReplaced = false;
    short oldX = 0, oldY = 0;
    POINT oldFret{0, 0};
    if (CQNMsg* pOld = FindMsg(pNote, [](CQNMsg* p) { return p->m_byKind == QNMSG_CHORDSYMBOL; })) {
        oldX = pOld->m_nX;
        oldY = pOld->m_nY;
        if (auto* pOldChord = dynamic_cast<CChordSymbol*>(pOld)) oldFret = FretOffset(*pOldChord);
        bReplaced = true;
        m_pDoc->DeleteMsg(pOld, CQNCtrlTool::m_fIsAutoPos);
    }
    CQNMsg* pAdded = m_pDoc->AddMsg(pNote, pMsg, 1, 0);
    if (pAdded && bReplaced) {
        pAdded->m_nX = oldX;
        pAdded->m_nY = oldY;
        if (auto* pAddedChord = dynamic_cast<CChordSymbol*>(pAdded)) SetFretOffset(*pAddedChord, oldFret);
    }
    return pAdded;
}

short CTempChordSymbol::EndDrag(CPoint point) {
    if (!TakeEnd()) return 0;
    if (!m_pDoc) return -1;
    if (!m_pEditMsg) {
        // A new chord goes where the mouse is; where a chord's 16-bit place cannot hold
        // that, it goes nowhere.
        const CQNPage* pPage = m_pDoc->GetCurrentPage();
        if (!pPage) return -1;
        const POINT q = RelativeTo(HeldInReach(point), pPage->m_rcPage.left, pPage->m_rcPage.top);
        if (!FitsInShorts(q)) return 0;
        POINT rel{0, 0};
        if (!m_pDoc->GetPointedMeas(q, &rel, 1, nullptr)) return -1;
        CChordSymbol copy;
        copy = *this;
        copy.m_dwKey = 0;
        return MakeChordTextMsg(static_cast<short>(q.x), static_cast<short>(q.y), &copy, 1) ? 1 : -1;
    }
    auto* pEdit = dynamic_cast<CChordSymbol*>(m_pEditMsg);
    if (!pEdit) return -1;
    // A rhythm that is not shown was not dragged: nothing changes, no undo step.
    if (m_nPart == 2 && !RhythmShown(*pEdit)) return 1;
    const CPoint d = m_ptP - m_ptQ;
    const bool bOffsets =
        (pEdit->m_byParentType == QNOBJ_MSG || pEdit->m_byParentType == QNOBJ_STAFF) && m_byCopyMode == 0;
    // Where the chord's 16-bit places cannot hold the drop, it does not move.
    POINT target = d;
    if (m_nPart == 1) {
        target = FretOffset(*pEdit) + d;
    } else if (m_nPart == 2) {
        target = CPoint(pEdit->m_pRhythm->m_nX, pEdit->m_pRhythm->m_nY) + d;
    } else if (!bOffsets) {
        const CQNPage* pPage = m_pDoc->GetCurrentPage();
        target = pPage ? RelativeTo(m_ptP, pPage->m_rcPage.left, pPage->m_rcPage.top) : m_ptP;
    } else {
        target = FitsInShorts(d) ? MovedPoint(d, pEdit->m_nX, pEdit->m_nY) : POINT(d);
    }
    if (!FitsInShorts(target)) return 0;
    // The gesture's step replaces the pending one. It holds where the chord is, whichever
    // measure the hit test left current (a chord on a note: the note's measure); a
    // rebuilt chord adds where it goes.
    m_pDoc->ResetBackup();
    if (!BackupHolder(*pEdit)) return -1;
    // Moving the fret board or the rhythm changes only its offset in the chord.
    if (m_nPart == 1) {
        SetFretOffset(*pEdit, FretOffset(*pEdit) + d);
        m_pDoc->m_bModified = 1;
        return 1;
    }
    if (m_nPart == 2) {
        pEdit->m_pRhythm->m_nX = static_cast<short>(pEdit->m_pRhythm->m_nX + d.x);
        pEdit->m_pRhythm->m_nY = static_cast<short>(pEdit->m_pRhythm->m_nY + d.y);
        m_pDoc->m_bModified = 1;
        return 1;
    }
    // A chord on a note or a staff keeps its owner and changes its offsets.
    if (bOffsets) {
        pEdit->m_nX = static_cast<short>(pEdit->m_nX + d.x);
        pEdit->m_nY = static_cast<short>(pEdit->m_nY - pEdit->InvertYbyZoom(static_cast<short>(-d.y)));
        m_pDoc->m_bModified = 1;
        return 1;
    }
    return RebuildEdited(*pEdit, d);
}

short CTempChordSymbol::RebuildEdited(CChordSymbol& edited, CPoint d) {
    // Everything read from the edited chord is read now: placing the copy on the note
    // that carries it replaces (deletes) it.
    CChordSymbol copy;
    copy = edited;
    copy.m_dwKey = 0;
    const COLORREF colour = edited.m_dwColor;
    const CPoint fret = FretOffset(edited);
    const LONG y = edited.m_nY + edited.InvertYbyZoom(static_cast<short>(d.y));
    CQNMeas* pOldMeas = ParentMeasure(edited);
    const CQNBlock* pOldBlock = pOldMeas ? m_pDoc->GetBlockByMeas(pOldMeas) : nullptr;
    const LONG oldBase = pOldBlock ? pOldMeas->m_nStaffY + pOldBlock->m_rcBlock.top : 0;

    const CQNPage* pPage = m_pDoc->GetCurrentPage();
    const CPoint origin = pPage ? CPoint(pPage->m_rcPage.left, pPage->m_rcPage.top) : CPoint(0, 0);
    // The pending step already holds the backups of where the chord was: it is kept.
    CQNMsg* pNew = MakeChordTextMsg(static_cast<short>(m_ptP.x - origin.x), static_cast<short>(m_ptP.y - origin.y),
                                    &copy, 0);
    if (!pNew) {
        MessageBeep(static_cast<UINT>(-1));
        return -1;
    }
    pNew->m_dwColor = colour;
    // The chord keeps its height on the page when it changes staff or line.
    CQNMeas* pNewMeas = ParentMeasure(*pNew);
    const CQNBlock* pNewBlock = pNewMeas ? m_pDoc->GetBlockByMeas(pNewMeas) : nullptr;
    if (pOldBlock && pNewBlock)
        pNew->m_nY = static_cast<short>(y + oldBase - (pNewMeas->m_nStaffY + pNewBlock->m_rcBlock.top));
    if (m_byCopyMode == 0) m_pDoc->DeleteMsg(&edited, CQNCtrlTool::m_fIsAutoPos);
    // The edited chord may be gone (moved, or replaced on its note): nothing reads it now.
    m_pEditMsg = nullptr;
    if (auto* pNewChord = dynamic_cast<CChordSymbol*>(pNew)) SetFretOffset(*pNewChord, fret);
    return 1;
}

// ---- fret board and rhythm previews ----------------------------------------------------------------

CTempFretBoard::CTempFretBoard(short nPointSize, const char* pszFace) : CFretBoard(nPointSize, pszFace) {}

CTempFretBoard& CTempFretBoard::operator=(const CTempFretBoard& other) {
    CFretBoard::operator=(other);
    CTempMsg::operator=(other);
    return *this;
}

void CTempFretBoard::DrawDraging(CDC* pDC) {
    const short x = m_nX, y = m_nY;
    m_nX = m_nY = 0;
    // The diagram stands at the drag point.
    m_rcBound = DrawFrame(pDC, 100, static_cast<unsigned long>(m_ptP.x), static_cast<unsigned long>(m_ptP.y));
    m_nX = x;
    m_nY = y;
    m_bSpriteValid = 1;
}

CTempRhythm& CTempRhythm::operator=(const CTempRhythm& other) {
    CRhythm::operator=(other);
    CTempMsg::operator=(other);
    return *this;
}

void CTempRhythm::DrawDraging(CDC* pDC) {
    const short x = m_nX, y = m_nY;
    m_nX = m_nY = 0;
    m_rcBound = DrawFrame(pDC, m_nZoom, static_cast<DWORD>(m_ptP.x), static_cast<DWORD>(m_ptP.y));
    m_nX = x;
    m_nY = y;
    m_bSpriteValid = 1;
}
