// Ties and slurs: when two notes may be tied, binding and unbinding them, the curve's
// layout from the notes' places and stems, and an accidental carried along a tie chain.
#include <algorithm>
#include <cstdlib>
#include <new>
#include <unordered_set>
#include <vector>

#include "Geometry.h"
#include "import/EncDoc.h"
#include "model/ErrorHandling.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/Switches.h"
#include "notation/PitchContext.h"
#include "notation/TieSlur.h"

namespace {

bool IsCurve(BYTE kind) { return kind == QNMSG_TIE || kind == QNMSG_SLUR; }

CQNSystem* LiveSystem(const CQNMsg& msg) {
    return msg.m_pSystem && CQNSystem::IsLive(msg.m_pSystem) ? msg.m_pSystem : nullptr;
}

CQNMsg* Resolve(const CQNMsg& msg, LONG key) {
    CQNSystem* pSystem = LiveSystem(msg);
    return pSystem && key > 0 ? pSystem->GetMsgFromMap(static_cast<DWORD>(key)) : nullptr;
}

// The notes a curve joins, by the keys it keeps.
CQNMsg* StartOf(const CQNMsg& curve) { return Resolve(curve, curve.m_lValue); }
CQNMsg* EndOf(const CQNMsg& curve) { return Resolve(curve, curve.m_lNoteHeight); }

CQNDoc* DocOf(const CQNMsg& msg) {
    CQNSystem* pSystem = LiveSystem(msg);
    return pSystem ? pSystem->m_pDoc : nullptr;
}

CQNStaff* StaffOf(const CQNMsg& note) {
    CQNMeas* pMeas = pitch::ParentMeas(note);
    return pMeas ? pMeas->GetParentStaff() : nullptr;
}

// Index of the note's measure in a staff, -1 when it is not one of its measures.
int MeasIndexIn(const CQNStaff* pStaff, const CQNMsg& note) {
    CQNMeas* pMeas = pitch::ParentMeas(note);
    return pStaff && pMeas ? pStaff->GetMeasIndex(pMeas) : -1;
}

// The notes of a measure in time order, chords split.
template <class F>
void ForEachNoteInTime(CQNMeas& meas, F visit) {
    CQNSystem* pSystem = meas.m_pSystem;
    if (!pSystem) return;
    for (const DWORD key : pitch::TimeOrderCopy(meas, 0, 0)) {
        CQNMsg* p = pSystem->GetMsgFromMap(key);
        if (p && p->m_byKind == QNMSG_NOTE && !visit(*p)) return;
    }
}

// Reads the notes of a's voice in a measure's time order up to b: 1 when nothing of
// another pitch lies between them, else 0. bRightOfA skips what is not right of a;
// bExactKey asks the note at b's place for a's key itself.
int NothingBetween(CQNMeas& meas, CQNMsg& a, const CQNMsg& b, bool bRightOfA, bool bExactKey) {
    const int keyA = a.GetMidiKey();
    int result = 0;
    ForEachNoteInTime(meas, [&](CQNMsg& p) {
        if (p.m_byVoice != a.m_byVoice) return true;
        if (bRightOfA && p.m_nX <= a.m_nX) return true;
        if (p.m_nX > b.m_nX) {
            result = 1;
            return false;
        }
        if (p.m_nY == a.m_nY) {
            const int d = p.GetMidiKey() - keyA;
            result = p.m_nX == b.m_nX && (bExactKey ? d == 0 : std::abs(d) <= 1) ? 1 : 0;
            return false;
        }
        if (p.m_nX < b.m_nX) return false;  // another pitch between them
        return true;
    });
    return result;
}

// The side mode of a voice's curves: 0 automatic, 1 above, 2 below. A value the
// modes do not know counts as automatic.
int CurveMode(const CQNDoc& doc, BYTE byVoice) {
    int m = g_nTieSlurDirection;
    if (m < 0 || m > 2) m = 0;
    if (m == 0) {
        m = doc.m_CtrlTool.GetNoteDirection(byVoice);
        if (m > 2) m = 0;
    }
    return m;
}

struct Band {
    int top;
    int bottom;
};

// The vertical room the notes between S and E take on S's staff: heads and stem ends.
// Only S's voice up to and including E's x, or every voice up to E's x.
Band MeasureBand(CQNMsg& S, CQNMsg& E, bool bEveryVoice, int s) {
    Band band{S.m_nY, S.m_nY};
    CQNMeas* pFirst = pitch::ParentMeas(S);
    CQNStaff* pStaff = pFirst ? pFirst->GetParentStaff() : nullptr;
    const int first = MeasIndexIn(pStaff, S);
    int last = MeasIndexIn(pStaff, E);
    if (last < first) last = first;
    for (int i = first; first >= 0 && i <= last; ++i) {
        CQNMeas* pMeas = pStaff->GetMeas(i);
        if (!pMeas) break;
        const int from = i == first ? S.m_nX : 0;
        const int to = i == last ? E.m_nX : 256;
        ForEachNoteInTime(*pMeas, [&](CQNMsg& p) {
            if (!bEveryVoice && p.m_byVoice != S.m_byVoice) return true;
            if (p.m_nX < from || p.m_nX > to || (bEveryVoice && p.m_nX == to)) return true;
            const int y = p.m_nY;
            const int stemEnd = y + p.m_nStemDraw;
            if (p.m_nStemDraw <= 0) {
                band.bottom = std::max(band.bottom, y);
                band.top = std::min(band.top, stemEnd);
            } else {
                band.top = std::min(band.top, y);
                band.bottom = std::max(band.bottom, stemEnd);
            }
            return true;
        });
    }
    // Room above the higher end and below the lower one.
    if (S.m_nY < E.m_nY) {
        if (band.top == S.m_nY) band.top -= s / 2;
        if (band.bottom == E.m_nY) band.bottom += s / 2;
    } else if (S.m_nY > E.m_nY) {
        if (band.bottom == S.m_nY) band.bottom += s / 2;
        if (band.top == E.m_nY) band.top -= s / 2;
    }
    return band;
}

// Whether the note still starts (ends) a curve of that kind other than pExcept.
bool StillCarries(CQNMsg& note, BYTE kind, bool bStart, const CQNMsg* pExcept) {
    return FindMsg(&note, [&](const CQNMsg* p) {
               return p != pExcept && p->m_byKind == kind && (bStart ? StartOf(*p) : EndOf(*p)) == &note;
           }) != nullptr;
}

// Drops the holder's entry of the curve: an owning entry deletes it.
void DropEntry(CQNMsg& holder, const CQNMsg* pCurve) {
    const short i = ForEachMsgAt(&holder, [pCurve](const CQNMsg* p, short) { return p == pCurve ? MsgWalk::Stop : MsgWalk::Next; });
    if (i < 0) return;
    if (holder.m_arrMsgEntry.GetAt(i)->byOwned)
        holder.RemoveMsgAt(i);
    else
        holder.RemoveAt(i);
}

// Takes a curve off its notes pFirst and pLast (StartOf, EndOf): each loses its start or
// end bit, the start note's owning entry deletes the curve and the end note drops its
// reference (pFrom, a note that lists it without being one of its ends, too); a curve
// whose start note is gone leaves the message map.
void UnhangCurve(CQNMsg& curve, const CQNMsg* pFrom, CQNMsg* pFirst, CQNMsg* pLast) {
    CQNMsg* pCurve = &curve;
    CQNSystem* pSystem = LiveSystem(curve);
    const DWORD dwKey = curve.m_dwKey;
    // A slur's notes carry the slur bits, a tie's the tie bits; a note keeps its bit
    // while another curve of the kind still starts (ends) there, as a note may end two
    // slurs, and the undo backup reads the bits to see what links its measure to others.
    const BYTE kind = curve.m_byKind;
    const bool bSlur = kind == QNMSG_SLUR;
    const WORD wStart = bSlur ? QNFLAG_SLUR_FIRST : QNFLAG_TIE_FIRST;
    const WORD wEnd = bSlur ? QNFLAG_SLUR_LAST : QNFLAG_TIE_LAST;
    // A note that lists the curve without being one of its ends lets go of it too.
    if (pFrom && pFrom != pFirst && pFrom != pLast) DropEntry(*const_cast<CQNMsg*>(pFrom), pCurve);
    if (pLast && pLast != pFirst) {
        if (!StillCarries(*pLast, kind, false, pCurve)) pLast->m_wFlags &= static_cast<WORD>(~wEnd);
        DropEntry(*pLast, pCurve);
    }
    if (pFirst) {
        if (!StillCarries(*pFirst, kind, true, pCurve)) pFirst->m_wFlags &= static_cast<WORD>(~wStart);
        DropEntry(*pFirst, pCurve);
    }
    // Nothing owns it any more when its start note is gone.
    if (pSystem && pSystem->GetMsgFromMap(dwKey) == pCurve) pSystem->RemoveMsgFromMap(dwKey);
}

// Hangs a new curve under its notes: owned by the start note, listed by the end note.
// When either refuses it, the curve is gone and false returned.
bool HangOn(CQNMsg* pCurve, CQNMsg& start, CQNMsg& end) {
    if (start.AddMsg(pCurve, 1, 1) < 0) {
        delete pCurve;
        return false;
    }
    if (end.AddMsg(pCurve, 0, 1) < 0) {
        DropEntry(start, pCurve);
        return false;
    }
    return true;
}

}  // namespace

int RemoveTieSlur(CQNMsg* pCurve, const CQNMsg* pFrom) {
    if (!pCurve || !IsCurve(pCurve->m_byKind)) return 0;
    if (!IsEnoughMemory(1000000)) return 0;
    CQNMsg* pFirst = StartOf(*pCurve);
    CQNMsg* pLast = EndOf(*pCurve);
    if (!pFrom) {
        // Both notes may lie in different measures of the staff: its backup holds both.
        CQNStaff* pStaff = pFirst ? StaffOf(*pFirst) : nullptr;
        if (pStaff && !pStaff->ObjectBackup()) return 0;
    } else {
        const CQNMsg* pOther = pFirst == pFrom ? pLast : pFirst;
        CQNMeas* pOtherMeas = pOther ? pitch::ParentMeas(*pOther) : nullptr;
        if (pOtherMeas && pOtherMeas != pitch::ParentMeas(*pFrom) && !pOtherMeas->ObjectBackup()) return 0;
    }
    UnhangCurve(*pCurve, pFrom, pFirst, pLast);
    return 1;
}

void TakeCurvesOffMeasures(const std::vector<CQNMeas*>& measures) {
    CQNSystem* pSystem = nullptr;
    for (const CQNMeas* pMeas : measures)
        if (pMeas && (pSystem = pMeas->m_pSystem) != nullptr) break;
    if (!pSystem || !CQNSystem::IsLive(pSystem) || pSystem->IsClosing()) return;
    // What goes with the measures: they, and every symbol their owning entries hold at
    // any depth (by key; a ring of owners is walked once).
    const auto slots = static_cast<DWORD>(pSystem->m_arrMsgMap.GetSize());
    std::vector<bool> goes(slots, false);
    std::unordered_set<const CQNObject*> going(measures.begin(), measures.end());
    std::vector<DWORD> pending;
    auto hold = [&](const CQNObject& object) {
        for (int i = 0; i < object.m_arrMsgEntry.GetSize(); ++i) {
            const tagMSGENTRY* e = object.m_arrMsgEntry.GetAt(i);
            if (!e || !e->byOwned || e->dwKey >= slots || goes[e->dwKey]) continue;
            goes[e->dwKey] = true;
            pending.push_back(e->dwKey);
        }
    };
    for (const CQNMeas* pMeas : measures)
        if (pMeas) hold(*pMeas);
    while (!pending.empty()) {
        const DWORD key = pending.back();
        pending.pop_back();
        if (const CQNMsg* pMsg = pSystem->GetMsgFromMap(key)) {
            going.insert(pMsg);
            hold(*pMsg);
        }
    }
    auto gone = [&](LONG key) { return key > 0 && static_cast<DWORD>(key) < slots && goes[static_cast<DWORD>(key)]; };
    // A curve hangs on the measures when they hold it, when one of its notes is theirs,
    // or when it names one of them (or a symbol of theirs) as its parent; the parent is
    // compared, never followed. One they hold goes with them, and a note that stays lets
    // go of it. One that outlives them keeps what it names of its notes, as a delete of
    // measures always left it (a read finds an end that went naming nothing); one that
    // names them as its parent takes its start note, which holds it, as a read gives it,
    // and without such a note comes off the notes it has left as a deleted note's curve.
    std::vector<DWORD> off;
    ForEachMapped(pSystem, [&](CQNMsg& curve) {
        if (!IsCurve(curve.m_byKind)) return;
        const bool bHeld = gone(static_cast<LONG>(curve.m_dwKey));
        const bool bStartGoes = gone(curve.m_lValue);
        const bool bEndGoes = gone(curve.m_lNoteHeight);
        const bool bParentGoes = going.count(curve.m_pParent) > 0;
        if (bHeld) {
            for (CQNMsg* pNote : {bStartGoes ? nullptr : StartOf(curve), bEndGoes ? nullptr : EndOf(curve)})
                if (pNote) DropEntry(*pNote, &curve);
            return;
        }
        if (!bParentGoes) return;
        CQNMsg* pStart = bStartGoes ? nullptr : StartOf(curve);
        const bool bHeldByStart = pStart && ForEachMsgAt(pStart, [&](const CQNMsg* p, short i) {
                                                return p == &curve && pStart->m_arrMsgEntry.GetAt(i)->byOwned ? MsgWalk::Stop
                                                                                                             : MsgWalk::Next;
                                            }) >= 0;
        if (bHeldByStart) {
            curve.m_pParent = pStart;
            curve.m_byParentType = QNOBJ_MSG;
        } else {
            off.push_back(curve.m_dwKey);
        }
    });
    for (const DWORD key : off)
        if (CQNMsg* pCurve = pSystem->GetMsgFromMap(key)) UnhangCurve(*pCurve, nullptr, StartOf(*pCurve), EndOf(*pCurve));
}

// ---- may two notes be tied ------------------------------------------------------------------

int CQNDoc::IsEnableBindByTie(CQNMsg* a, CQNMsg* b, int bAllowKeyDiff) {
    if (!a || !b || a == b || a->m_byKind != QNMSG_NOTE || b->m_byKind != QNMSG_NOTE) return 0;
    if (a->m_byVoice != b->m_byVoice || a->m_nY != b->m_nY) return 0;
    const int d = a->GetMidiKey() - b->GetMidiKey();
    if (std::abs(d) >= 2) return 0;
    if (d != 0) {
        if (!bAllowKeyDiff) return 0;
        // A tie already drawn follows its start note's pitch, one note along the chain.
        if ((a->m_wFlags & QNFLAG_TIE_FIRST) && (b->m_wFlags & QNFLAG_TIE_LAST)) {
            auto follow = [a](CQNMsg* p) {
                p->SetMidiKey(a->GetMidiKey());
                p->m_byAccidental = a->m_byAccidental;
            };
            follow(b);
            const short i = b->GetTieIndex(1);
            if (CQNMsg* pTie = i >= 0 ? b->GetMsg(i) : nullptr)
                if (CQNMsg* pNext = EndOf(*pTie)) follow(pNext);
        }
    }
    CQNMeas* pMeasA = pitch::ParentMeas(*a);
    CQNMeas* pMeasB = pitch::ParentMeas(*b);
    if (!pMeasA || !pMeasB) return 0;
    if (pMeasA == pMeasB) {
        if (a->m_nX == b->m_nX) return 0;
        if (a->m_nX > b->m_nX) std::swap(a, b);
        return NothingBetween(*pMeasA, *a, *b, true, false);
    }
    CQNStaff* pStaff = pMeasA->GetParentStaff();
    const int ia = MeasIndexIn(pStaff, *a);
    const int ib = MeasIndexIn(pStaff, *b);
    if (ia < 0 || ib < 0 || std::abs(ia - ib) > 1) return 0;
    if (ib < ia) {
        std::swap(a, b);
        std::swap(pMeasA, pMeasB);
    }
    // Across a bar line: a is the last note of its voice, b the first.
    bool bAfterA = false;
    ForEachNoteInTime(*pMeasA, [&](CQNMsg& p) {
        bAfterA = p.m_byVoice == a->m_byVoice && p.m_nX > a->m_nX;
        return !bAfterA;
    });
    if (bAfterA) return 0;
    return NothingBetween(*pMeasB, *a, *b, false, true);
}

// ---- binding ----------------------------------------------------------------------------------

int CQNDoc::BindNoteByTie(CQNMsg* a, CQNMsg* b, int nArch, int nInset, int nRise, int bApply, int bRemoveOnly,
                          int nSide) {
    if (!a || !b || a == b || a->m_byKind != QNMSG_NOTE || b->m_byKind != QNMSG_NOTE) return 0;
    const DWORD keyA = a->m_dwKey;
    const DWORD keyB = b->m_dwKey;
    CQNMsg* pOld = FindMsg(a, [keyA, keyB](const CQNMsg* p) {
        return p->m_byKind == QNMSG_TIE && static_cast<DWORD>(p->m_lValue) == keyA &&
               static_cast<DWORD>(p->m_lNoteHeight) == keyB;
    });
    if (pOld && bRemoveOnly) {
        DeleteMsg(pOld, 0);
        return 1;
    }
    // Only one semitone apart at one place is a tie the end note can follow; more is
    // another note. A tie joins two notes of one voice on one staff. A refusal comes
    // before anything changes, so that a failure leaves the score as it was.
    if (a->m_nY != b->m_nY || std::abs(a->GetMidiKey() - b->GetMidiKey()) > 1) return 0;
    if (a->m_byVoice != b->m_byVoice) return 0;
    CQNMeas* pMeasA = pitch::ParentMeas(*a);
    CQNMeas* pMeasB = pitch::ParentMeas(*b);
    if (!pMeasA || !pMeasB || StaffOf(*a) != StaffOf(*b)) return 0;
    if (pMeasA == pMeasB && a->m_nX == b->m_nX) return 0;
    if (pOld) DeleteMsg(pOld, 0);
    if (a->GetMidiKey() != b->GetMidiKey()) {
        b->SetMidiKey(a->GetMidiKey());
        pMeasA->UpdateNoteKeySignature(0, 0, 1, 0);
        if (pMeasB != pMeasA) pMeasB->UpdateNoteKeySignature(0, 0, 1, 0);
    }
    CQNStaff* pStaff = pMeasA->GetParentStaff();
    const int ia = MeasIndexIn(pStaff, *a);
    const int ib = MeasIndexIn(pStaff, *b);
    CQNMsg* pStart = a;
    CQNMsg* pEnd = b;
    if (ia == ib && pMeasA == pMeasB) {
        if (b->m_nX < a->m_nX) std::swap(pStart, pEnd);
    } else if (ib < ia) {
        std::swap(pStart, pEnd);
    }
    const short iOut = pStart->GetTieIndex(1);
    const short iIn = pEnd->GetTieIndex(0);
    if (iOut < 0 || iIn < 0) {
        // A note starts one tie and ends one: the tie it had on this side goes.
        CQNMsg* pHad = iOut >= 0 ? pStart->GetMsg(iOut) : iIn >= 0 ? pEnd->GetMsg(iIn) : nullptr;
        if (pHad) RemoveTieSlur(pHad, nullptr);
        auto* pTie = new (std::nothrow) CQNMsg(pStart);
        if (!pTie) {
            ShowErrorMessage(1);
            return 0;
        }
        pTie->m_byObjectType = QNOBJ_MSG;
        pTie->m_byKind = QNMSG_TIE;
        pTie->m_lValue = static_cast<LONG>(pStart->m_dwKey);
        pTie->m_lNoteHeight = static_cast<LONG>(pEnd->m_dwKey);
        pTie->m_byVoice = pStart->m_byVoice;
        pTie->m_dwColor = m_CtrlTool.m_crTieSlur;
        if (!HangOn(pTie, *pStart, *pEnd)) return 0;
        pTie->SlurPosOrder(static_cast<short>(nInset), static_cast<short>(nRise), static_cast<short>(nArch), 1, 1, 1,
                           0, nSide);
        if (!bApply) {
            pTie->m_nX = static_cast<short>(nInset);
            pTie->m_nCx = static_cast<short>(16 - nInset);
            pTie->m_nY = pTie->m_nCy = static_cast<short>(nRise);
            pTie->m_nStemDraw = pTie->m_nMarkGap = static_cast<short>(nArch);
        }
    }
    m_bModified = 1;
    return 1;
}

int CQNDoc::BindNoteBySlur(CQNMsg* a, CQNMsg* b, int nArch, int nInset, int nRise, int nSide) {
    if (!a || !b || a == b || a->m_byKind != QNMSG_NOTE || b->m_byKind != QNMSG_NOTE) return 0;
    if (a->m_byVoice != b->m_byVoice) return 0;
    CQNStaff* pStaff = StaffOf(*a);
    if (!pStaff || pStaff != StaffOf(*b)) return 0;
    const int ia = MeasIndexIn(pStaff, *a);
    const int ib = MeasIndexIn(pStaff, *b);
    CQNMsg* pStart = a;
    CQNMsg* pEnd = b;
    if (ia == ib) {
        if (a->m_nX == b->m_nX) return 0;
        if (b->m_nX < a->m_nX) std::swap(pStart, pEnd);
    } else if (ib < ia) {
        std::swap(pStart, pEnd);
    }
    const DWORD keyEnd = pEnd->m_dwKey;
    while (CQNMsg* pOld = FindMsg(pStart, [pStart, keyEnd](const CQNMsg* p) {
               return p->m_byKind == QNMSG_SLUR && p->m_pParent == pStart &&
                      static_cast<DWORD>(p->m_lNoteHeight) == keyEnd;
           })) {
        if (!DeleteMsg(pOld, 0)) return 0;
    }
    auto* pSlur = new (std::nothrow) CQNMsg(static_cast<CQNObject*>(pStart));
    if (!pSlur) {
        ShowErrorMessage(1);
        return 0;
    }
    pSlur->m_byKind = QNMSG_SLUR;
    pSlur->m_lValue = static_cast<LONG>(pStart->m_dwKey);
    pSlur->m_lNoteHeight = static_cast<LONG>(keyEnd);
    pSlur->m_byVoice = pStart->m_byVoice;
    if (!HangOn(pSlur, *pStart, *pEnd)) return 0;
    pSlur->SlurPosOrder(static_cast<short>(nInset), static_cast<short>(nRise), static_cast<short>(nArch), 1, 1, 1, 0,
                        nSide);
    pSlur->m_dwColor = m_CtrlTool.m_crTieSlur;
    m_bModified = 1;
    return 1;
}

// ---- layout ------------------------------------------------------------------------------------

void CQNMsg::SlurPosOrder(short nInset, short nRise, short nArch, int bSetInsets, int bKeepOffsets, int bKeepHeights,
                          int bKeepExtra, int nSide) {
    if (!IsCurve(m_byKind)) return;
    CQNMsg* S = StartOf(*this);
    CQNMsg* E = EndOf(*this);
    CQNDoc* pDoc = DocOf(*this);
    if (!S || !E || !pDoc || pDoc->m_nLineSpace <= 0) return;
    const int s = pDoc->m_nLineSpace;

    // The notes decide what the curve is: equal pitches that may be tied make a tie.
    const BYTE byOldKind = m_byKind;
    m_byKind = pDoc->IsEnableBindByTie(S, E, 0) ? QNMSG_TIE : QNMSG_SLUR;
    const bool bTie = m_byKind == QNMSG_TIE;

    const short nSavedY = m_nY;
    const short nSavedCy = m_nCy;
    const short nSavedArch1 = m_nStemDraw;
    const short nSavedArch2 = m_nMarkGap;
    m_nAcciGap = 0;
    const int m = CurveMode(*pDoc, S->m_byVoice);
    auto setOffsets = [this](int y, int cy) {
        m_nY = static_cast<short>(y);
        m_nCy = static_cast<short>(cy);
    };
    auto setArches = [this](int h) { m_nStemDraw = m_nMarkGap = static_cast<short>(h); };
    if (bSetInsets) {
        m_nX = static_cast<short>(nInset + 16);
        m_nCx = static_cast<short>(-nInset);
    }

    const WORD wCrossS = S->m_wFlags & (QNFLAG_ON_STAFF_ABOVE | QNFLAG_ON_STAFF_BELOW);
    const WORD wCrossE = E->m_wFlags & (QNFLAG_ON_STAFF_ABOVE | QNFLAG_ON_STAFF_BELOW);
    int sStem = 0;
    int eStem = 0;
    bool bUpS = true;
    bool bUpE = true;
    if (bTie) {
        const bool bBelow = nSide == 0 ? S->m_nY > -2 * s : nSide != 1;
        const bool bAbove = m == 1 || (m == 0 && !bBelow);
        setOffsets(bAbove ? -nRise : nRise, bAbove ? -nRise : nRise);
        setArches(bAbove ? -nArch : nArch);
    } else {
        S->m_nStemDraw = static_cast<short>(S->m_lNoteHeight);
        E->m_nStemDraw = static_cast<short>(E->m_lNoteHeight);
        sStem = S->m_nStemDraw;
        eStem = E->m_nStemDraw;
        bUpS = sStem <= 0;
        bUpE = eStem <= 0;
        const Band band = MeasureBand(*S, *E, false, s);
        const bool bOneStaff = wCrossS == wCrossE;
        // The mean distance of the two ends from the band, in sixteenths of a space.
        auto sixteenths = [s](int dS, int dE) { return ((std::abs(dS) + std::abs(dE)) / 2 * 16) / s; };
        if (m == 0 && !(bUpS && bOneStaff)) {
            setOffsets(-nRise, -nRise);
            const int h = sixteenths(band.top - S->m_nY, band.top - E->m_nY);
            setArches(h < nArch ? -nArch : -(h + 4));
        } else if (m == 0) {
            setOffsets(nRise, nRise);
            const int h = sixteenths(band.bottom - S->m_nY, band.bottom - E->m_nY);
            setArches(h < nArch ? nArch : h + 4);
        } else if (m == 1) {
            // Above: an end starts at the stem end of a stem pointing up.
            if (bSetInsets) {
                if (bUpS) m_nX = 16;
                if (bUpE) m_nCx = 16;
            }
            setOffsets(bUpS ? sStem * 16 / s - nRise / 2 : -nRise, bUpE ? eStem * 16 / s - nRise / 2 : -nRise);
            const int h = sixteenths(band.top - (S->m_nY + (bUpS ? sStem : 0)), band.top - (E->m_nY + (bUpE ? eStem : 0)));
            setArches(h < nArch ? -nArch : -(h + 8));
        } else {
            // Below: an end starts at the stem end of a stem pointing down.
            if (bSetInsets) {
                if (!bUpS) m_nX = 0;
                if (!bUpE) m_nCx = 0;
            }
            setOffsets(bUpS ? nRise : sStem * 16 / s + nRise / 2, bUpE ? nRise : eStem * 16 / s + nRise / 2);
            const int h =
                sixteenths(band.bottom - (S->m_nY + (bUpS ? 0 : sStem)), band.bottom - (E->m_nY + (bUpE ? 0 : eStem)));
            setArches(h < nArch ? nArch : h + 4);
        }
    }
    if (!bKeepExtra) {
        m_nValue = -1;
        m_wFlags = 0xFFFF;
    }
    m_byVoice = S->m_byVoice;
    m_pParent = S;
    m_byParentType = QNOBJ_MSG;

    if (!bTie && m == 0) {
        // Corrections for notes on other staves and stems on different sides.
        auto U = [S, s](int v) { return MulDiv(S->InvertYbyZoom(static_cast<short>(v)), 16, s); };
        auto shift = [this](int d) {
            m_nY = static_cast<short>(m_nY + d);
            m_nCy = static_cast<short>(m_nCy + d);
            m_wFlags = static_cast<WORD>(static_cast<short>(m_wFlags) + d);
        };
        auto liftEnd = [this](int d) {
            m_nCy = static_cast<short>(m_nCy + d);
            m_nStemDraw = static_cast<short>(m_nStemDraw - d / 2);
        };
        const int dy = S->m_nY - E->m_nY;
        if (wCrossS == 0 && wCrossE == 0) {
            if (bUpS && !bUpE) {
                const Band all = MeasureBand(*S, *E, true, s);
                if (all.bottom < E->m_nY + eStem && dy < std::abs(dy - eStem)) {
                    m_nStemDraw = static_cast<short>(nArch + U(std::abs(dy)));
                } else {
                    liftEnd(U(eStem));
                    const int w = MulDiv(S->m_nY, 16, s) + m_nY;
                    const int z = MulDiv(E->m_nY, 16, s) + m_nCy;
                    const int have = (w + z) / 2 + m_nStemDraw;
                    const int need = nArch + std::max(w, z);
                    if (have < need) m_nStemDraw = static_cast<short>(m_nStemDraw + need - have);
                }
            } else if (!bUpS && bUpE) {
                const Band all = MeasureBand(*S, *E, true, s);
                if (E->m_nY + eStem < all.top && std::abs(dy) < std::abs(dy - eStem))
                    m_nStemDraw = static_cast<short>(-nArch - U(std::abs(dy)));
                else
                    liftEnd(U(eStem));
            }
        } else if (wCrossS == wCrossE) {
            if (bUpS != bUpE) liftEnd(U(eStem));
        } else if (bUpS) {
            shift(U(sStem));
            liftEnd(bUpE ? U(eStem - sStem) : U(-sStem));
        } else if (bUpE) {
            liftEnd(U(eStem));
        }
    }

    // The notes' marks follow the curve's kind; a note keeps the other kind's mark
    // while another curve of that kind still holds it.
    if (byOldKind != m_byKind) {
        const bool bOldSlur = byOldKind == QNMSG_SLUR;
        if (!StillCarries(*S, byOldKind, true, this))
            S->m_wFlags &= static_cast<WORD>(~(bOldSlur ? QNFLAG_SLUR_FIRST : QNFLAG_TIE_FIRST));
        if (!StillCarries(*E, byOldKind, false, this))
            E->m_wFlags &= static_cast<WORD>(~(bOldSlur ? QNFLAG_SLUR_LAST : QNFLAG_TIE_LAST));
    }
    S->m_wFlags |= bTie ? QNFLAG_TIE_FIRST : QNFLAG_SLUR_FIRST;
    E->m_wFlags |= bTie ? QNFLAG_TIE_LAST : QNFLAG_SLUR_LAST;

    if (!bKeepOffsets) setOffsets(nSavedY, nSavedCy);
    if (!bKeepHeights) {
        m_nStemDraw = nSavedArch1;
        m_nMarkGap = nSavedArch2;
    }
}

void CQNMsg::AutoAdjustTieSlur() {
    if (m_byKind == QNMSG_CHORD || m_byKind == QNMSG_BEAM) {
        ForEachMsg(this, [](CQNMsg* pMember) { pMember->AutoAdjustTieSlur(); });
        return;
    }
    if (m_byKind != QNMSG_NOTE) return;
    const CQNDoc* pDoc = DocOf(*this);
    if (!pDoc) return;
    // The settings keep the three values as rise, inset, arch.
    const SHORT* v = pDoc->m_CtrlTool.m_wTieSlur;
    ForEachMsg(this, [v](CQNMsg* p) {
        if (IsCurve(p->m_byKind)) p->SlurPosOrder(v[1], v[0], v[2], 1, 1, 1, 0, 0);
    });
}

// ---- tie chains and accidentals ------------------------------------------------------------------

void CQNMsg::GetMsgBindedByTie(CPtrArray& list) {
    auto listed = [&list](const CQNMsg* p) {
        for (int i = 0; i < list.GetSize(); ++i)
            if (list.GetAt(i) == p) return true;
        return false;
    };
    // A chain can be long: walked with a list of notes still to look at, not recursion.
    std::vector<CQNMsg*> pending{this};
    while (!pending.empty()) {
        CQNMsg* pNote = pending.back();
        pending.pop_back();
        ForEachMsg(pNote, [&](CQNMsg* pTie) {
            if (pTie->m_byKind != QNMSG_TIE) return;
            for (CQNMsg* p : {StartOf(*pTie), EndOf(*pTie)}) {
                if (!p || listed(p)) continue;
                list.Add(p);
                if (p != pNote) pending.push_back(p);
            }
        });
    }
}

int CQNDoc::SetSymbol(short nVoice, tagPOINT pt, unsigned char byAccidental, int nFlags, int nGap) {
    m_nAccidentalWidth = static_cast<short>(nGap);
    CQNMsg* pNote = nullptr;
    if (nVoice != 0)
        pNote = GetPointedNoteMsg(pt, static_cast<unsigned char>(nVoice));
    else
        for (unsigned char v = 1; v <= 8 && !pNote; ++v) pNote = GetPointedNoteMsg(pt, v);
    if (!pNote) return 0;
    if (!IsEnoughMemory(1000000)) return 0;
    ResetBackup();
    CQNMeas* pMeas = pitch::ParentMeas(*pNote);
    if (pMeas && !pMeas->ObjectBackup()) return 0;
    ::SetRectEmpty(&m_rcInvalid);
    SetInvalidRect(m_pCurBlock, pMeas);
    m_bModified = 1;
    const int nValue = nGap * (m_nLineSpace / 4);
    CPtrArray chain;
    if (pNote->GetMsgNum() > 0) pNote->GetMsgBindedByTie(chain);
    if (chain.GetSize() == 0) {
        pNote->SetSymbol(byAccidental, nFlags, nValue);
    } else {
        for (int i = 0; i < chain.GetSize(); ++i)
            static_cast<CQNMsg*>(chain.GetAt(i))->SetSymbol(byAccidental, nFlags, nValue);
    }
    return 1;
}

// ---- removal ------------------------------------------------------------------------------------

void CQNDoc::TieSlurMsgDelProc(CQNMsg* pNote) {
    if (!pNote || !IsEnoughMemory(1000000)) return;
    // Every curve of the note goes, so that none is left naming it; each removal
    // changes the note's list, so it is searched again from the start.
    while (CQNMsg* pCurve = FindMsg(pNote, [](const CQNMsg* p) { return IsCurve(p->m_byKind); }))
        if (!RemoveTieSlur(pCurve, pNote)) return;
}

// ---- graphic symbols after an import ------------------------------------------------------------

void CQNDoc::UpdateMsgXPos(CEncDoc* pEncDoc) {
    CQNSystem* pSystem = m_arrSystem.GetSize() > 0 ? m_arrSystem.GetAt(0) : nullptr;
    if (!pSystem) return;
    const bool bBigEndian = pEncDoc && pEncDoc->m_bBigEndian;
    for (int i = 1; i < pSystem->m_arrMsgMap.GetSize(); ++i) {
        CQNMsg* p = pSystem->GetMsgFromMap(static_cast<DWORD>(i));
        if (!p) continue;
        switch (p->m_byKind) {
            case QNMSG_METRONOME:
            case QNMSG_RICHTEXT:
            case QNMSG_ARPEGGIO:
            case QNMSG_HAIRPIN:
            case QNMSG_LINE:
            case QNMSG_DYNAMIC:
            case QNMSG_ELLIPSE:
            case QNMSG_RECTANGLE:
            case QNMSG_ROUNDRECT:
            case QNMSG_CUSTOM:
                break;
            case QNMSG_FREESLUR:
                if (bBigEndian) break;
                continue;
            default:
                continue;
        }
        if (p->m_pParent && p->m_pParent->m_byObjectType == QNOBJ_MEAS)
            p->m_nX = static_cast<CQNMeas*>(p->m_pParent)->AbsXToMeasX(p->m_nX);
    }
}
