// Deleting what the selection covers: page-level symbols in an area, notes and rests
// whose hot point lies inside, the symbols attached to them, and the other measure
// symbols whose handle meets the selection; beams and chords that lose members are
// tidied and the measures walked are re-timed. One call is one undo step.
#include <vector>

#include "model/ByteOrder.h"
#include "model/CopyIdMap.h"
#include "model/QNBlock.h"
#include "model/QNCtrlPoint.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/SelRect.h"
#include "model/SharedHelpers.h"

// Set whenever a note or rest is deleted; a beam or chord clears it before it tests its
// members and reads it afterwards.
int bDeletedNoteOrRest = 0;

bool TidyBeamRests(CQNMeas& meas, CQNMsg* pBeam);

namespace {

const CRect kEverything(-32767, -32767, 32767, 32767);

bool HasHandle(const CQNMsg& m) { return m.m_arrCtrlPoint.GetSize() > 0 && m.m_arrCtrlPoint.GetAt(0); }

CRect ScaledHandle(CQNMsg& m) {
    CRect rc;
    m.ConvertRectByZoom(CRect(m.m_arrCtrlPoint.GetAt(0)->m_rect), rc, 0);
    return rc;
}

bool Meets(const CRect& a, const CRect& b) {
    CRect r;
    return r.IntersectRect(&a, &b) != 0;
}

short IndexOfKey(CQNObject& owner, DWORD dwKey) {
    for (short i = 0; i < owner.GetMsgNum(); ++i)
        if (owner.m_arrMsgEntry.GetAt(i)->dwKey == dwKey) return i;
    return -1;
}

// Where a measure symbol's origin lies on the page: the line's corner, the bar line,
// the symbol's x in the measure; the staff's offset and the symbol's y at the staff size.
CPoint SymbolOrigin(CQNBlock& line, CQNMeas& meas, int j, int i, CQNMsg& m) {
    return CPoint(line.m_rcBlock.left + line.MeasX(j) + meas.GetRealPosX(&m),
                  line.m_rcBlock.top + line.StaffY(i) + m.ConvertYbyZoom(m.m_nY));
}

// The notes a symbol holds, itself included: a beam's and a chord's members.
void NotesOf(CQNMsg* pMsg, std::vector<CQNMsg*>& notes) {
    if (pMsg->m_byKind == QNMSG_NOTE) {
        notes.push_back(pMsg);
        return;
    }
    if (pMsg->m_byKind != QNMSG_BEAM && pMsg->m_byKind != QNMSG_CHORD) return;
    ForEachMsg(pMsg, [&notes](CQNMsg* pChild) { NotesOf(pChild, notes); });
}

}  // namespace

int CQNDoc::DeleteSubMsgOfNoteRestOnSelRect(CQNBlock* pBlock, CQNMeas* pMeas, int nMeasPos, int nStaffPos,
                                            CQNObject* pContainer, short& nIndex, CQNMsg* pNote, CRect& rcWork,
                                            CRect& rcTest, int nVoice) {
    if (!pBlock || !pMeas || !pContainer || !pNote) return 0;
    if (nVoice != 0 && pNote->m_byVoice != nVoice) return 0;
    if (!HasHandle(*pNote)) return 1;
    rcWork = ScaledHandle(*pNote);
    const CPoint origin = SymbolOrigin(*pBlock, *pMeas, nMeasPos, nStaffPos, *pNote);
    rcWork.OffsetRect(origin);
    const CPoint hot(rcWork.left, rcWork.top + rcWork.Height() / 2);
    if (rcTest.PtInRect(hot)) {
        if (!m_pPointedChord) pMeas->RemoveMidiMsgFromXToNextNote(pNote->m_nX);
        // Its tuplet bracket passes to a note that stays, its ties and slurs come off:
        // nothing is left naming the note.
        TupletMsgDelProc(pNote);
        TieSlurMsgDelProc(pNote);
        const short i = IndexOfKey(*pContainer, pNote->m_dwKey);
        if (i >= 0) pContainer->RemoveMsgAt(i);
        --nIndex;
        bDeletedNoteOrRest = 1;
        m_bModified = 1;
        return 1;
    }
    ForEachMsgAt(pNote, [&](CQNMsg* pChild, short k) {
        const BYTE kind = pChild->m_byKind;
        if (!HasHandle(*pChild) || kind == QNMSG_TIE || kind == QNMSG_TUPLET) return MsgWalk::Next;
        CRect rc = ScaledHandle(*pChild);
        if (kind == QNMSG_SLUR) {
            if (m_pCurPage) rc.OffsetRect(-m_pCurPage->m_rcPage.left, -m_pCurPage->m_rcPage.top);
            if (!Meets(rc, rcTest)) return MsgWalk::Next;
            const short before = pNote->GetMsgNum();
            DeleteMsg(pChild, 0);
            m_bModified = 1;
            return pNote->GetMsgNum() < before ? MsgWalk::Removed : MsgWalk::Next;
        }
        const LONG x = pBlock->m_rcBlock.left + pBlock->MeasX(nMeasPos) + pMeas->GetRealPosX(pNote) + pChild->m_nX;
        LONG y = pBlock->m_rcBlock.top + pBlock->StaffY(nStaffPos);
        if (kind == QNMSG_LYRIC) {
            // A lyric is tested on its verse's line.
            const int verse = pChild->m_nY;
            if (pMeas->m_pHead && verse >= 0 && 2 * verse + 2 <= pMeas->m_wHeadLen)
                y += static_cast<short>(GetLE16(pMeas->m_pHead + 2 * verse));
        } else {
            y += pNote->ConvertYbyZoom(pNote->m_nY) + pChild->ConvertYbyZoom(pChild->m_nY);
        }
        rc.OffsetRect(x, y);
        if (!Meets(rc, rcTest)) return MsgWalk::Next;
        pNote->RemoveMsgAt(k);
        m_bModified = 1;
        return MsgWalk::Removed;
    });
    return 1;
}

int CQNDoc::DeleteMsgOnSelRect(int nVoice) {
    RemoveAllCopyIdMap();
    // With undo off the caller owns the step (a paste over the selection backs up the
    // whole document first).
    if (m_bUndoEnabled) ResetBackup();
    if (!SelMeasBackup(1)) return 0;
    // A backup that cannot be taken (memory) stops the deletion before the symbol it
    // was for: what went before has its undo.
    bool bStopped = false;
    // The children of one measure of a line, tested against rcTest.
    auto walkMeasure = [&](CQNBlock& line, CQNMeas& meas, int j, int i, CRect& rcTest, bool bOssia) {
        // Every measure walked is re-timed, and its symbols are tested by their handles,
        // which can meet the selection where the measure's rectangle does not: it joins
        // the step before anything in it changes.
        if (!meas.ObjectBackup()) {
            bStopped = true;
            return;
        }
        CRect rcWork;
        auto testNote = [&](CQNObject& container, short& k, CQNMsg* pNote, CQNMsg* pChord) {
            m_pPointedChord = bOssia ? nullptr : pChord;
            DeleteSubMsgOfNoteRestOnSelRect(&line, &meas, j, i, &container, k, pNote, rcWork, rcTest, nVoice);
        };
        // A chord's notes: those that go, and the chord when none is left.
        // A member of a chord or beam tested in a walk over its container.
        auto testMember = [&](CQNMsg& container, CQNMsg* pNote, short i, CQNMsg* pChord) {
            short k = i;
            if (HasHandle(*pNote)) testNote(container, k, pNote, pChord);
            return k < i ? MsgWalk::Removed : MsgWalk::Next;
        };
        auto testChord = [&](CQNMsg* pChord) {
            bDeletedNoteOrRest = 0;
            ForEachMsgAt(pChord, [&](CQNMsg* pNote, short i) { return testMember(*pChord, pNote, i, pChord); });
            return pChord->GetMsgNum() == 0;
        };
        auto handleMeets = [&](CQNMsg& m) {
            if (!HasHandle(m)) return false;
            CRect rc = ScaledHandle(m);
            rc.OffsetRect(SymbolOrigin(line, meas, j, i, m));
            return Meets(rc, rcTest);
        };
        for (short k = 0; k < meas.GetMsgNum() && !bStopped; ++k) {
            m_pPointedChord = nullptr;
            CQNMsg* p = meas.GetMsg(k);
            if (!p) {
                --k;
                continue;
            }
            switch (p->m_byKind) {
                case QNMSG_NOTE:
                case QNMSG_REST:
                    if (HasHandle(*p)) testNote(meas, k, p, nullptr);
                    break;
                case QNMSG_CODA:
                case QNMSG_CLEF:
                    break;
                case QNMSG_OCTAVE:
                    if ((nVoice != 0 && p->m_byVoice != nVoice) || !handleMeets(*p)) break;
                    meas.RemoveMsgAt(k--);
                    m_bModified = 1;
                    break;
                case QNMSG_BEAM: {
                    bDeletedNoteOrRest = 0;
                    ForEachMsgAt(p, [&](CQNMsg* pMember, short b) {
                        if (pMember->m_byKind == QNMSG_NOTE || pMember->m_byKind == QNMSG_REST)
                            return testMember(*p, pMember, b, nullptr);
                        if (pMember->m_byKind != QNMSG_CHORD) return MsgWalk::Next;
                        const int saved = bDeletedNoteOrRest;
                        const bool bEmpty = testChord(pMember);
                        bDeletedNoteOrRest |= saved;
                        if (!bEmpty) return MsgWalk::Next;
                        p->RemoveMsgAt(b);
                        m_bModified = 1;
                        return MsgWalk::Removed;
                    });
                    const bool bChanged = bDeletedNoteOrRest != 0;
                    if (TidyBeamRests(meas, p)) {
                        // Members given to the measure sort in among its children: look
                        // at the list again from this place.
                        --k;
                        if (k < -1) k = -1;
                    } else if (bChanged) {
                        p->ChangeNoteDirection(3, 1);
                    }
                    break;
                }
                case QNMSG_CHORD:
                    if (testChord(p)) {
                        meas.RemoveMsgAt(k--);
                        m_bModified = 1;
                    } else if (bDeletedNoteOrRest) {
                        p->ChangeNoteDirection(3, 1);
                    }
                    break;
                default:
                    if (!handleMeets(*p)) break;
                    meas.RemoveMsgAt(k--);
                    m_bModified = 1;
                    break;
            }
        }
        meas.UpdatePlayTime(static_cast<unsigned char>(nVoice));
        meas.UpdateStartTime(static_cast<unsigned char>(nVoice), 1, 1, 0);
        meas.UpdateNoteKeySignature(0, 0, 1, 0);
    };

    for (int e = 0; e < m_arrSelRect.GetSize(); ++e) {
        const tagSelRect E = *m_arrSelRect.GetAt(e);
        bool bEntryDone = false;
        for (int pg = 0; pg < m_arrPage.GetSize() && !bEntryDone; ++pg) {
            CQNPage* pPage = m_arrPage.GetAt(pg);
            if (E.m_pPage && E.m_pPage != pPage) continue;
            if (E.m_nKind == SELRECT_AREA) {
                for (short s = 0; s < pPage->GetMsgNum(); ++s) {
                    CQNMsg* pMsg = pPage->GetMsg(s);
                    bool bHit = false;
                    for (int h = 0; pMsg && h < pMsg->m_arrCtrlPoint.GetSize() && !bHit; ++h) {
                        CQNCtrlPoint* pc = pMsg->m_arrCtrlPoint.GetAt(h);
                        if (!pc) continue;
                        CRect r(pc->m_rect);
                        r.OffsetRect(pMsg->m_nX, pMsg->m_nY);
                        bHit = Meets(r, CRect(E.m_rect));
                    }
                    if (!bHit) continue;
                    // The page that changes is the one backed up, so that undo brings
                    // the symbols back whichever page is current.
                    if (!BackupPageOnce(*this, *pPage)) {
                        m_pPointedChord = nullptr;
                        return 0;
                    }
                    DeleteMsg(pMsg, 1);
                    --s;
                }
            }
            for (int pass = 0; pass < 2 && !bEntryDone; ++pass) {
                const bool bOssia = pass == 1;
                CQNPage* pLines = bOssia ? m_pCurPage : pPage;
                if (!pLines) continue;
                auto& lines = bOssia ? pLines->m_arrOssiaBlock : pLines->m_arrBlock;
                for (int b = 0; b < lines.GetSize() && !bEntryDone; ++b) {
                    CQNBlock* pLine = lines.GetAt(b);
                    if (!pLine) continue;
                    for (short i = 0; i < pLine->GetStaffNum() && i < pLine->m_arrStaffY.GetSize() && !bEntryDone; ++i) {
                        CQNStaff* pStaff = pLine->GetStaff(i);
                        if (!pStaff) continue;
                        for (short j = 0; j < pLine->m_nMeasCount && j < pLine->m_arrMeasX.GetSize(); ++j) {
                            CQNMeas* pMeas = pStaff->GetMeas(pLine->m_nFirstMeas + j);
                            if (!pMeas) break;
                            CRect rcTest;
                            switch (E.m_nKind) {
                                case SELRECT_AREA:
                                    rcTest = CRect(E.m_rect);
                                    if (!bOssia) rcTest.right = ClampToLong(rcTest.right + 1LL);
                                    break;
                                case SELRECT_MEAS:
                                    if (!bOssia) m_nCaretX = 0;
                                    if (pMeas != E.m_pMeas) continue;
                                    rcTest = kEverything;
                                    break;
                                case SELRECT_BLOCK_STAFF:
                                    if (pLine != E.m_pBlock || pStaff != E.m_pStaff) continue;
                                    rcTest = kEverything;
                                    break;
                                case SELRECT_STAFF:
                                    if (pStaff != E.m_pStaff) continue;
                                    if (nVoice != 0) {
                                        // The notes of the other voices stay: the ties and
                                        // slurs joining them to the notes that go come off
                                        // first, so that none names a curve gone with its note.
                                        std::vector<CQNMsg*> notes;
                                        for (LONG m = 0; m < pStaff->GetMeasNum(); ++m)
                                            ForEachMsg(pStaff->GetMeas(m), [&](CQNMsg* p) {
                                                if (p->m_byVoice == nVoice) NotesOf(p, notes);
                                            });
                                        for (CQNMsg* pNote : notes) TieSlurMsgDelProc(pNote);
                                    }
                                    pStaff->DelMsg(static_cast<short>(nVoice));
                                    m_bModified = 1;
                                    bEntryDone = true;
                                    break;
                                default: continue;
                            }
                            if (bEntryDone) break;
                            walkMeasure(*pLine, *pMeas, j, i, rcTest, bOssia);
                            if (bStopped) {
                                m_pPointedChord = nullptr;
                                return 0;
                            }
                        }
                    }
                }
            }
        }
    }
    m_pPointedChord = nullptr;
    return 1;
}
