// Beams over the selection: beaming the selected notes as one group or by beats,
// dissolving their beams, breaking the secondary beams around a selected run, and
// making the grace flags of a beam agree.
#include <vector>

#include "commands/SelectedSymbols.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNSystem.h"
#include "model/SelRect.h"
#include "model/StreamRecords.h"

namespace {

bool IsNoteOrRest(BYTE kind) { return kind == QNMSG_NOTE || kind == QNMSG_REST; }

// Walks every selection entry as per-measure ranges of the voice's notes and rests.
// A selected beam of the voice met in an entry turns the entry's remaining flushes
// (the one it precedes included) into dissolving ones when bBeamDissolves is set.
// Whether a range was met. Each measure flushed is then timed as its save reads back
// (a note bound into a beam or freed from one can change the time order).
template <class Flush>
bool WalkRanges(CQNDoc& doc, int nVoice, bool bWidenLeft, bool bBeamDissolves, Flush flush) {
    bool bMet = false;
    std::vector<CQNMeas*> measures;
    for (int e = 0; e < doc.m_arrSelRect.GetSize(); ++e) {
        bool bDissolve = false;
        ForEachSelectedRange(
            doc, e, nVoice, IsNoteOrRest, bWidenLeft,
            [&](CQNMsg& p) {
                if (bBeamDissolves && p.m_byKind == QNMSG_BEAM) bDissolve = true;
            },
            [&](CQNMeas& meas, short x1, short x2, bool bLast) {
                bMet = true;
                flush(meas, x1, x2, bLast, bDissolve);
                measures.push_back(&meas);
            });
    }
    SettleMeasAsRead(measures);
    return bMet;
}

// Whether a member of a beam is selected by the area: its hit point lies in it; a chord
// when one of its notes does.
bool MemberSelected(CQNMsg* pMember, const tagSHOWNMEAS& s, const RECT& area) {
    auto hit = [&](CQNMsg* p) {
        POINT pt;
        return SelectionHitPoint(p, s.pMeas, s.pBlock, s.nCol, s.nStaff, pt) && PtInRect(&area, pt);
    };
    if (pMember->m_byKind != QNMSG_CHORD) return hit(pMember);
    return FindMsg(pMember, [&](CQNMsg* pNote) { return pNote->m_byKind == QNMSG_NOTE && hit(pNote); }) != nullptr;
}

// The secondary beams of one beam break before the selected run and after it. Where a
// dotted member stands two places before the run's first, the member between them
// (the first itself when the dotted one opens the beam) takes the tail flag, so that
// its partial beam points back to the dotted note.
void BreakAroundRun(CQNMsg& beam, const tagSHOWNMEAS& s, const RECT& area) {
    bool bRun = false;
    short nLast = -1;
    ForEachMsgAt(&beam, [&](CQNMsg* pMember, short c) {
        if (MemberSelected(pMember, s, area)) {
            nLast = c;
            if (bRun) {
                pMember->MakeSubBeam(0);
                return MsgWalk::Next;
            }
            if (c > 0) pMember->MakeSubBeam(1);
            if (c == 1) {
                CQNMsg* pFirst = beam.GetMsg(0);
                if (pFirst && pFirst->m_byDots) pMember->SetTail(1);
            } else if (c >= 2) {
                CQNMsg* pBefore = beam.GetMsg(static_cast<short>(c - 2));
                CQNMsg* pPrev = beam.GetMsg(static_cast<short>(c - 1));
                if (pBefore && pBefore->m_byDots && pPrev) pPrev->SetTail(1);
            }
            bRun = true;
        } else if (bRun && c == nLast + 1) {
            // A rest right after the run belongs to it; anything else starts afresh.
            if (pMember->m_byKind == QNMSG_REST)
                nLast = c;
            else
                pMember->MakeSubBeam(1);
        }
        return MsgWalk::Next;
    });
}

}  // namespace

// The beam commands take no undo step of their own: once they have changed a measure,
// an earlier pending step goes with them.

void CQNDoc::BindByBeamGroup(int nVoice, int nStemMode) {
    const bool bMet =
        WalkRanges(*this, nVoice, true, true, [&](CQNMeas& meas, short x1, short x2, bool, bool bDissolve) {
            const auto v = static_cast<unsigned char>(nVoice);
            if (bDissolve)
                meas.DisAssembleBeam(v, x1, x2, nStemMode);
            else
                meas.BindGroupByBeam(v, x1, x2, nStemMode);
        });
    if (bMet) DropObjectBackups();
    m_bModified = 1;
}

void CQNDoc::BindByBeamBeat(int nVoice, int nStemMode, int) {
    const bool bMet =
        WalkRanges(*this, nVoice, false, true, [&](CQNMeas& meas, short x1, short x2, bool bLast, bool bDissolve) {
            const auto v = static_cast<unsigned char>(nVoice);
            if (bDissolve) {
                meas.DisAssembleBeam(v, x1, x2, 0);
                return;
            }
            meas.BindByBeam(v, x1, x2, 0, nStemMode);
            if (bLast) meas.MakeTupletMsg(v, static_cast<short>(nStemMode), 1);
        });
    if (bMet) DropObjectBackups();
    m_bModified = 1;
}

bool CQNDoc::DissolveSelectedBeams(int nVoice) {
    return WalkRanges(*this, nVoice, true, false, [&](CQNMeas& meas, short x1, short x2, bool, bool) {
        meas.DisAssembleBeam(static_cast<unsigned char>(nVoice), x1, x2, 0);
    });
}

void CQNDoc::DisAssembleBeam(int nVoice) {
    if (DissolveSelectedBeams(nVoice)) DropObjectBackups();
    m_bModified = 1;
}

void CQNDoc::MakeSubBeam(short nVoice) {
    ResetBackup();
    if (!SelMeasBackup(1)) return;
    const CQNPage* pPage = GetCurrentPage();
    const int first = nVoice ? nVoice : 1;
    const int last = nVoice ? nVoice : 8;
    for (int v = first; pPage && v <= last; ++v) {
        for (int e = 0; e < m_arrSelRect.GetSize(); ++e) {
            const tagSelRect* pSel = m_arrSelRect.GetAt(e);
            // An area drawn on another page is in that page's coordinates: met on this
            // page it would break beams the step (which takes each area's own page)
            // does not hold.
            if (!pSel || pSel->m_nKind != SELRECT_AREA || (pSel->m_pPage && pSel->m_pPage != pPage)) continue;
            const RECT area = pSel->m_rect;
            ForEachShownMeas(*pPage, [&](const tagSHOWNMEAS& s) {
                RECT rc = s.pMeas->m_rcMeas;
                OffsetRect(&rc, s.pBlock->m_rcBlock.left, s.pBlock->m_rcBlock.top);
                RECT both;
                if (!IntersectRect(&both, &rc, &area)) return false;
                ForEachMsg(s.pMeas, [&](CQNMsg* pBeam) {
                    if (pBeam->m_byKind == QNMSG_BEAM && pBeam->m_byVoice == v) BreakAroundRun(*pBeam, s, area);
                });
                return false;
            });
        }
    }
    m_bModified = 1;
}

void CQNDoc::UpdateBeamOfGraceNote() {
    CQNSystem* pSystem = MainSystem();
    if (!pSystem) return;
    // Decided per beam: a beam is grace or not as a whole. When its notes and chords
    // mix grace and ordinary ones, or the beam is marked grace over ordinary members,
    // every part of it loses the grace mark. A beam of grace notes whose own mark was
    // never set (a grace change leaves a beam's mark alone) stays as it is.
    auto mixed = [](CQNMsg& beam) {
        if (beam.m_byKind != QNMSG_BEAM) return false;
        bool bGrace = (beam.m_wFlags & QNFLAG_GRACE) != 0;
        bool bPlain = false;
        auto count = [&](const CQNMsg* p) { (p->m_wFlags & QNFLAG_GRACE ? bGrace : bPlain) = true; };
        ForEachMsg(&beam, [&](CQNMsg* pMember) {
            if (pMember->m_byKind != QNMSG_NOTE && pMember->m_byKind != QNMSG_CHORD) return;
            count(pMember);
            if (pMember->m_byKind == QNMSG_CHORD)
                ForEachMsg(pMember, [&](CQNMsg* pNote) {
                    if (pNote->m_byKind == QNMSG_NOTE) count(pNote);
                });
        });
        return bGrace && bPlain;
    };
    // No undo step of its own: an earlier pending one would give back grace marks
    // inside its measures only.
    if (FindMapped(pSystem, mixed)) DropObjectBackups();
    // A note that loses its grace mark takes time in its voice: each measure changed is
    // timed again, as a read of the save times it.
    std::vector<CQNMeas*> measures;
    for (int k = 1; k < pSystem->m_arrMsgMap.GetSize(); ++k) {
        CQNMsg* pBeam = pSystem->GetMsgFromMap(static_cast<DWORD>(k));
        if (!pBeam || !mixed(*pBeam)) continue;
        CQNObject* pOwner = pBeam->m_pParent;
        for (int d = 0; pOwner && pOwner->m_byObjectType == QNOBJ_MSG && d < 16; ++d) pOwner = pOwner->m_pParent;
        if (pOwner && pOwner->m_byObjectType == QNOBJ_MEAS) measures.push_back(static_cast<CQNMeas*>(pOwner));
        auto clear = [](CQNMsg* p) { p->m_wFlags &= static_cast<WORD>(~QNFLAG_GRACE); };
        clear(pBeam);
        ForEachMsg(pBeam, [&](CQNMsg* pMember) {
            if (pMember->m_byKind != QNMSG_NOTE && pMember->m_byKind != QNMSG_CHORD) return;
            clear(pMember);
            if (pMember->m_byKind == QNMSG_CHORD) ForEachMsg(pMember, clear);
        });
        m_bModified = 1;
    }
    SettleMeasAsRead(measures);
}
