// Tuplets: the ratio on notes, rests and chords, the bracket symbols rebuilt from runs
// of equal ratio, their layout, and their repair when notes leave.
//
// A bracket (kind 18) is owned by the note that starts it and listed, without
// ownership, by every further note; it names its first and last note by key
// (m_lValue, m_lNoteHeight). A chord carries its bracket on one of its notes.
#include <algorithm>
#include <new>
#include <vector>

#include "model/ErrorHandling.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNSystem.h"
#include "model/StreamRecords.h"
#include "model/Switches.h"
#include "notation/MsgEntries.h"
#include "notation/PitchContext.h"

namespace {

using pitch::LineSpaceOf;
using pitch::ParentMeas;

bool IsTimedKind(BYTE kind) { return kind == QNMSG_NOTE || kind == QNMSG_REST || kind == QNMSG_CHORD; }
bool IsNoteOrRest(BYTE kind) { return kind == QNMSG_NOTE || kind == QNMSG_REST; }

CQNMsg* Resolve(CQNSystem* pSystem, LONG key) {
    if (key <= 0 || !pSystem || !CQNSystem::IsLive(pSystem)) return nullptr;
    return pSystem->GetMsgFromMap(static_cast<DWORD>(key));
}

WORD TypeWordOf(const CQNMsg& msg) { return static_cast<WORD>((static_cast<DWORD>(msg.m_lValue) >> 16) & 0xFFFF); }

bool IsGrace(const CQNMsg& msg) { return (msg.m_wFlags & QNFLAG_GRACE) != 0; }

// The list index of the owner's entry for a symbol, -1 when it lists none.
short EntryIndex(CQNObject* pOwner, const CQNMsg* pMsg) {
    for (short i = 0; i < pOwner->GetMsgNum(); ++i)
        if (pOwner->m_arrMsgEntry.GetAt(i)->dwKey == pMsg->m_dwKey) return i;
    return -1;
}

bool Lists(CQNObject* pOwner, const CQNMsg* pMsg) { return EntryIndex(pOwner, pMsg) >= 0; }

// The keys of a measure's time-order list, kept while passes change the measure.
std::vector<DWORD> ListKeys(const CQNMeas& meas) {
    std::vector<DWORD> keys;
    for (int i = 0; i < meas.NextMsgArray.GetSize(); ++i) keys.push_back(meas.NextMsgArray.GetAt(i));
    return keys;
}

// The symbols a list entry stands for among which a bracket may pass: the entry itself,
// or the notes of a chord listed as one entry.
template <class F>
bool ForEachHolderIn(CQNMsg* p, F visit) {
    if (p->m_byKind != QNMSG_CHORD) return IsNoteOrRest(p->m_byKind) && visit(p);
    bool bDone = false;
    ForEachMsgAt(p, [&](CQNMsg* pNote, short) {
        if (pNote->m_byKind == QNMSG_NOTE && visit(pNote)) bDone = true;
        return bDone ? MsgWalk::Stop : MsgWalk::Next;
    });
    return bDone;
}

// The note of a chord that carries its bracket: the first (the lowest); the importer
// takes the highest after sorting by height.
CQNMsg* CarrierOf(CQNMsg* p, bool bHighest) {
    if (p->m_byKind != QNMSG_CHORD) return p;
    if (bHighest) p->ChordYOrder();
    const short n = p->GetMsgNum();
    return n > 0 ? p->GetMsg(bHighest ? static_cast<short>(n - 1) : 0) : nullptr;
}

// Every symbol of the tree under an object (following owned entries: a measure's notes,
// beams and chords) lets the bracket go; the bracket itself stays alive.
void UnlistUnder(CQNObject* pObject, const CQNMsg* pBracket) {
    ForEachMsgAt(pObject, [&](CQNMsg* pChild, short i) {
        if (pChild == pBracket) {
            UnlistMsg(pObject, pBracket);
            return MsgWalk::Removed;
        }
        if (pChild != pObject && pObject->m_arrMsgEntry.GetAt(i)->byOwned) UnlistUnder(pChild, pBracket);
        return MsgWalk::Next;
    });
}

// Removes a bracket from a symbol's list, and the bracket itself (a repair that found
// no new owner). No note of its measure goes on listing it: its owner (when a further
// note lets it go) and the notes between would keep entries naming nothing, which a save
// writes and a read drops.
void DropBracket(CQNMsg* pHolder, short nIndex, CQNMsg* pBracket) {
    CQNSystem* pSystem = pHolder->m_pSystem;
    pHolder->RemoveAt(nIndex);
    if (CQNMeas* pMeas = ParentMeas(*pHolder)) UnlistUnder(pMeas, pBracket);
    if (pSystem && CQNSystem::IsLive(pSystem)) pSystem->RemoveMsgFromMap(pBracket->m_dwKey);
}

// Hands a bracket to a new owner: its entry owns the bracket from now on.
void TakeOwnership(CQNMsg* pHolder, CQNMsg* pBracket) {
    const short i = EntryIndex(pHolder, pBracket);
    if (i >= 0) pHolder->m_arrMsgEntry.GetAt(i)->byOwned = 1;
    pBracket->m_lValue = static_cast<LONG>(pHolder->m_dwKey);
    // The bracket's parent is a note that stays: the one it leaves may be deleted.
    pBracket->m_pParent = pHolder;
    pBracket->m_byParentType = QNOBJ_MSG;
}

// Lays a repaired bracket out again; a parent that is leaving gives way to the owner.
void Settle(CQNMsg* pBracket, const CQNMsg* pLeaving) {
    if (pBracket->m_pParent == pLeaving) {
        if (CQNMsg* pFirst = Resolve(pBracket->m_pSystem, pBracket->m_lValue); pFirst && pFirst != pLeaving) {
            pBracket->m_pParent = pFirst;
            pBracket->m_byParentType = QNOBJ_MSG;
        }
    }
    pBracket->TupletPosOrder();
}

// Deletes the brackets under a symbol (see CQNMsg::DeleteTuplet); true when the walk
// stopped at a bracket because deleting is switched off.
bool DeleteTupletsUnder(CQNMsg* pMsg) {
    bool bStopped = false;
    ForEachMsgAt(pMsg, [&](CQNMsg* pChild, short i) {
        if (pChild == pMsg) return MsgWalk::Next;
        if (pChild->m_byKind != QNMSG_TUPLET) {
            if (DeleteTupletsUnder(pChild)) bStopped = true;
            return bStopped ? MsgWalk::Stop : MsgWalk::Next;
        }
        if (!g_bTupletDelete) {
            g_bTupletFound = 1;
            bStopped = true;
            return MsgWalk::Stop;
        }
        if (pChild->DeleteTupletProc(pMsg)) {
            pMsg->RemoveAt(i);  // handed on: only this symbol's entry goes
        } else {
            DropBracket(pMsg, i, pChild);
        }
        return MsgWalk::Removed;
    });
    return bStopped;
}

// An open bracket while runs are cut into brackets.
struct OpenBracket {
    CQNMsg* pBracket = nullptr;
    short x1 = 0;  // x of the first and the last symbol
    short x2 = 0;
    int nCovered = 0;  // ticks (from time) or members (over a range)
    int nShortest = 0;
    bool bGrace = false;
};

// Makes a bracket for the symbol and hangs it, owned, on the symbol (a chord: on its
// carrying note); an import gives it the importer's type word. False when memory ran
// out.
bool OpenOn(CQNMeas& meas, CQNMsg* p, bool bHighest, OpenBracket& open) {
    CQNMsg* pCarrier = CarrierOf(p, bHighest);
    if (!pCarrier) return true;
    auto* pBracket = new (std::nothrow) CQNMsg;
    if (!pBracket) {
        ShowErrorMessage(1);
        return false;
    }
    pBracket->Initialize(meas.m_pSystem, QNOBJ_MSG);
    pBracket->m_pParent = &meas;
    pBracket->m_byParentType = QNOBJ_MEAS;
    pBracket->m_byKind = QNMSG_TUPLET;
    pBracket->m_byVoice = p->m_byVoice;
    pBracket->m_wLengthCode = pCarrier->m_wLengthCode;
    pBracket->m_nValue = p->m_nValue;
    pBracket->m_wFlags = g_bImportPlacement ? g_wImportTupletType : TypeWordOf(*pCarrier);
    pBracket->m_byParen = 1;
    pBracket->m_nAcciGap = 0;
    if (pCarrier->AddMsg(pBracket, 1, 1) < 0) {
        delete pBracket;
        return true;
    }
    pBracket->m_lValue = static_cast<LONG>(pCarrier->m_dwKey);
    pBracket->m_lNoteHeight = static_cast<LONG>(pCarrier->m_dwKey);
    open.pBracket = pBracket;
    open.x1 = open.x2 = p->m_nX;
    open.bGrace = IsGrace(*p);
    return true;
}

// Lists a bracket on a further note without ownership. The bracket's parent stays its
// owner: a note that only lists it may be deleted while the bracket lives on.
short ListBracket(CQNMsg* pNote, CQNMsg* pBracket) {
    CQNObject* pParent = pBracket->m_pParent;
    const BYTE byParentType = pBracket->m_byParentType;
    const short r = pNote->AddMsg(pBracket, 0, 1);
    pBracket->m_pParent = pParent;
    pBracket->m_byParentType = byParentType;
    return r;
}

// A further symbol joins the open bracket: it lists the bracket and becomes its last.
void JoinOpen(CQNMsg* p, bool bHighest, OpenBracket& open) {
    CQNMsg* pCarrier = CarrierOf(p, bHighest);
    if (!pCarrier || ListBracket(pCarrier, open.pBracket) < 0) return;
    open.pBracket->m_lNoteHeight = static_cast<LONG>(pCarrier->m_dwKey);
    open.x2 = p->m_nX;
}

// Beams a closed bracket's notes into one group; the measure's time-order list is
// kept across it, so that the walk goes on.
void BeamBracket(CQNMeas& meas, BYTE byVoice, const OpenBracket& open, int nMode) {
    CDWordArray saved;
    saved.Copy(meas.NextMsgArray);
    meas.BindGroupByBeam(byVoice, open.x1, open.x2, nMode);
    meas.NextMsgArray.Copy(saved);
}

enum class RangeRule {
    Count,  // m members make a bracket
    Menu,   // one bracket per run of equal ratio
    Enc,    // as Menu, the chord's highest note carries it, never beamed
};

}  // namespace

// ---- the ratio -----------------------------------------------------------------------------

void CQNMsg::SetTuplet(unsigned short wRatio, unsigned short wType) {
    auto take = [wRatio, wType](CQNMsg* p) {
        p->m_nValue = static_cast<short>(wRatio);
        p->m_lValue = static_cast<LONG>((static_cast<DWORD>(wType) << 16) | (static_cast<DWORD>(p->m_lValue) & 0xFFFF));
    };
    if (IsNoteOrRest(m_byKind)) {
        take(this);
        SetPlayTime();
    } else if (m_byKind == QNMSG_CHORD) {
        take(this);
        ForEachMsg(this, [&take](CQNMsg* p) {
            if (p->m_byKind == QNMSG_NOTE) take(p);
        });
        SetPlayTime();
    }
}

namespace {

// Gives every note, rest and chord of the voice in [x1, x2] (also inside the voice's
// beams) the ratio and type, and re-times the voice.
void SetRatioOver(CQNMeas& meas, short x1, short x2, unsigned char byVoice, unsigned short wRatio,
                  unsigned short wType) {
    auto inRange = [&](const CQNMsg* p) {
        return IsTimedKind(p->m_byKind) && p->m_byVoice == byVoice && p->m_nX >= x1 && p->m_nX <= x2;
    };
    ForEachMsg(&meas, [&](CQNMsg* p) {
        if (inRange(p)) p->SetTuplet(wRatio, wType);
        if (p->m_byKind != QNMSG_BEAM || p->m_byVoice != byVoice) return;
        ForEachMsg(p, [&](CQNMsg* pMember) {
            if (inRange(pMember)) pMember->SetTuplet(wRatio, wType);
        });
    });
    meas.UpdateStartTime(byVoice, 1, 0, 0);
}

}  // namespace

void CQNMeas::SetTuplet(short x1, short x2, unsigned char byVoice, unsigned short wRatio, unsigned short wType, int) {
    if (x1 > x2) return;
    SetRatioOver(*this, x1, x2, byVoice, wRatio, wType);
    MakeRangeTupletMsg(byVoice, x1, x2);
}

void CQNMeas::SetTupletByMenu(short x1, short x2, unsigned char byVoice, unsigned short wRatio, unsigned short wType,
                              int) {
    if (x1 > x2) return;
    SetRatioOver(*this, x1, x2, byVoice, wRatio, wType);
    MakeRangeTupletMsgByMenu(byVoice, x1, x2);
}

void CQNDoc::SetTuplet(unsigned char byVoice, unsigned short wRatio, unsigned short wType, int nFlag) {
    struct Range {
        CQNMeas* pMeas;
        BYTE byVoice;
        short x1, x2;
    };
    for (short r = 0; r < m_arrSelRect.GetSize(); ++r) {
        const int n = GetSelMsgCount(r);
        std::vector<Range> ranges;
        for (int i = 0; i < n; ++i) {
            CQNMsg* p = GetSelNote(i, 0);
            if (!p || !IsTimedKind(p->m_byKind) || (byVoice != 0 && p->m_byVoice != byVoice)) continue;
            CQNMeas* pMeas = ParentMeas(*p);
            if (!pMeas) continue;
            auto it = std::find_if(ranges.begin(), ranges.end(), [&](const Range& g) {
                return g.pMeas == pMeas && g.byVoice == p->m_byVoice;
            });
            if (it == ranges.end()) {
                ranges.push_back({pMeas, p->m_byVoice, p->m_nX, p->m_nX});
            } else {
                it->x1 = std::min(it->x1, p->m_nX);
                it->x2 = std::max(it->x2, p->m_nX);
            }
        }
        // No undo step of its own: an earlier pending one would undo part of this.
        if (!ranges.empty()) DropObjectBackups();
        for (const Range& g : ranges) g.pMeas->SetTupletByMenu(g.x1, g.x2, g.byVoice, wRatio, wType, nFlag);
        // The voice was re-timed alone; a read times all voices of the measure at once.
        for (const Range& g : ranges) SettleMeasAsRead(*g.pMeas);
    }
    m_bModified = 1;
}

void CQNDoc::UpdateTupletType(unsigned short wType) {
    CQNSystem* pSystem = m_arrSystem.GetSize() > 0 ? m_arrSystem.GetAt(0) : nullptr;
    if (!pSystem) return;
    // No undo step of its own: an earlier pending one would undo part of this.
    DropObjectBackups();
    for (int k = 1; k < pSystem->m_arrMsgMap.GetSize(); ++k) {
        CQNMsg* p = pSystem->GetMsgFromMap(static_cast<DWORD>(k));
        if (!p) continue;
        if (p->m_byKind == QNMSG_TUPLET) {
            if (wType != 0xFFFF) p->m_wFlags = wType;
            p->TupletPosOrder();
        } else if (IsTimedKind(p->m_byKind) && p->m_nValue != 0 && wType != 0xFFFF) {
            // A chord keeps the type word its notes carry.
            p->m_lValue = static_cast<LONG>((static_cast<DWORD>(wType) << 16) | (static_cast<DWORD>(p->m_lValue) & 0xFFFF));
        }
    }
    m_bModified = 1;
}

// ---- brackets from time ---------------------------------------------------------------------

void CQNMeas::MakeTupletMsg(unsigned char byVoice, short nMode, int bReBeam) {
    ResetGetNextMsg(1, 0, 0);
    const std::vector<DWORD> keys = ListKeys(*this);
    auto counts = [&](const CQNMsg* p) { return p && IsTimedKind(p->m_byKind) && p->m_byVoice == byVoice; };
    if (!g_bTupletDelete) g_bTupletFound = 0;
    for (DWORD k : keys) {
        CQNMsg* p = m_pSystem->GetMsgFromMap(k);
        if (counts(p)) p->DeleteTuplet();
        // Brackets that may not be deleted stay as they are; new ones would double them.
        if (!g_bTupletDelete && g_bTupletFound) return;
    }
    OpenBracket open;
    auto close = [&]() {
        if (open.pBracket && bReBeam) BeamBracket(*this, byVoice, open, nMode);
        open = OpenBracket{};
    };
    for (size_t i = 0; i < keys.size();) {
        CQNMsg* p = m_pSystem->GetMsgFromMap(keys[i]);
        if (!counts(p) || p->m_nValue == 0) {
            ++i;
            continue;
        }
        if (!open.pBracket) {
            if (!OpenOn(*this, p, false, open)) return;
            open.nCovered = open.nShortest = p->m_nPlayTime;
            if (open.pBracket) open.pBracket->m_nHeadType = p->m_nPlayTime;
            ++i;
            continue;
        }
        if (IsGrace(*p) != open.bGrace) {
            // A grace note ends the run: the bracket stays as it is, unbeamed.
            open = OpenBracket{};
            ++i;
            continue;
        }
        if (p->m_nValue != open.pBracket->m_nValue) {
            close();
            continue;
        }
        open.nShortest = std::min<int>(open.nShortest, p->m_nPlayTime);
        const int m = static_cast<BYTE>(open.pBracket->m_nValue & 0xFF);
        if (open.nCovered >= m * open.nShortest) {
            close();
            continue;
        }
        open.nCovered += p->m_nPlayTime;
        open.pBracket->m_nHeadType = static_cast<short>(open.nCovered);
        JoinOpen(p, false, open);
        ++i;
    }
    close();
}

// ---- brackets over a range ------------------------------------------------------------------

namespace {

void MakeRangeBrackets(CQNMeas& meas, unsigned char byVoice, short x1, short x2, RangeRule rule) {
    meas.ResetGetNextMsg(1, 0, 0);
    const std::vector<DWORD> keys = ListKeys(meas);
    CQNSystem* pSystem = meas.m_pSystem;
    auto voiced = [&](const CQNMsg* p) { return p && IsTimedKind(p->m_byKind) && p->m_byVoice == byVoice; };
    if (!g_bTupletDelete) g_bTupletFound = 0;
    for (DWORD k : keys) {
        CQNMsg* p = pSystem->GetMsgFromMap(k);
        if (!voiced(p) || p->m_nX < x1 || p->m_nX > x2) continue;
        p->DeleteTuplet();
        // With deleting switched off, a range that holds a bracket keeps it as it is.
        if (!g_bTupletDelete && g_bTupletFound) return;
    }
    const bool bHighest = rule == RangeRule::Enc;
    OpenBracket open;
    bool bLastOpenerGrace = false;
    auto close = [&]() {
        if (open.pBracket && rule != RangeRule::Enc) BeamBracket(meas, byVoice, open, 3);
        open = OpenBracket{};
    };
    for (size_t i = 0; i < keys.size();) {
        CQNMsg* p = pSystem->GetMsgFromMap(keys[i]);
        if (p && p->m_nX > x2 && voiced(p)) break;
        if (!voiced(p) || p->m_nX < x1 || p->m_nX > x2 || p->m_nValue == 0 || bLastOpenerGrace) {
            ++i;
            continue;
        }
        if (!open.pBracket) {
            if (!OpenOn(meas, p, bHighest, open)) return;
            open.nCovered = 1;
            if (open.pBracket) open.pBracket->m_nHeadType = 1;
            bLastOpenerGrace = IsGrace(*p);
            ++i;
            continue;
        }
        if (p->m_nValue != open.pBracket->m_nValue) {
            close();
            continue;
        }
        const int m = static_cast<BYTE>(open.pBracket->m_nValue & 0xFF);
        if (rule == RangeRule::Count && !g_bImportPlacement && open.nCovered >= m) {
            close();
            continue;
        }
        ++open.nCovered;
        open.pBracket->m_nHeadType = static_cast<short>(open.nCovered);
        JoinOpen(p, bHighest, open);
        ++i;
    }
    close();
}

}  // namespace

void CQNMeas::MakeRangeTupletMsg(unsigned char byVoice, short x1, short x2) {
    MakeRangeBrackets(*this, byVoice, x1, x2, RangeRule::Count);
}

void CQNMeas::MakeRangeTupletMsgByMenu(unsigned char byVoice, short x1, short x2) {
    MakeRangeBrackets(*this, byVoice, x1, x2, RangeRule::Menu);
}

void CQNMeas::EncMakeRangeTupletMsg(unsigned char byVoice, short x1, short x2) {
    MakeRangeBrackets(*this, byVoice, x1, x2, RangeRule::Enc);
}

// ---- layout ---------------------------------------------------------------------------------

void CQNMsg::TupletPosOrder() {
    if (m_byKind != QNMSG_TUPLET) return;
    const CQNMsg* pFirst = Resolve(m_pSystem, m_lValue);
    const CQNMsg* pLast = Resolve(m_pSystem, m_lNoteHeight);
    if (pFirst && pLast) TupletPosOrder(pFirst->m_nStemDraw, pLast->m_nStemDraw);
}

void CQNMsg::TupletPosOrder(int nFirstHeight, int nLastHeight) {
    if (m_byKind != QNMSG_TUPLET) return;
    const CQNMsg* pFirst = Resolve(m_pSystem, m_lValue);
    if (!pFirst || !Resolve(m_pSystem, m_lNoteHeight)) return;
    const int s = LineSpaceOf(*this);
    const int ft = nFirstHeight;
    const int lt = nLastHeight;
    const WORD type = m_wFlags;
    int side = -s;
    if ((pFirst->m_wLengthCode & 0xFF) < 2) {  // the code is the low byte
        m_nX = m_nCx = static_cast<short>(s);
        m_nY = m_nCy = static_cast<short>(-2 * s);
    } else if (ft < 0) {
        m_nX = m_nCx = static_cast<short>(s);
        m_nY = static_cast<short>(-s / 2);
        m_nCy = static_cast<short>(lt < 0 ? -s / 2 : -s - lt);
    } else if (lt <= 0) {
        m_nX = 0;
        m_nCx = static_cast<short>(s);
        const bool bFour = (type & 0x0F) == 4;
        m_nY = static_cast<short>(bFour ? -3 * s - ft : -s - ft);
        m_nCy = static_cast<short>(bFour ? -3 * s : -s / 2);
    } else {
        m_nX = m_nCx = 0;
        m_nY = m_nCy = static_cast<short>(s / 2);
        side = s;
    }
    m_nMarkGap = static_cast<short>(side);
    const BYTE low = static_cast<BYTE>(type & 0xFF);
    const bool bNear = low == 2 || low == 3;
    int number = side <= 0 ? (bNear ? -s / 3 : -4 * s / 3) : (bNear ? 7 * s / 4 : 11 * s / 4);
    if ((type & 0x0F) == 4) number = ft < 0 ? -(5 * s / 4) : 5 * s / 4;
    m_nStemDraw = static_cast<short>(number);
    m_nAcciGap = 0;
    m_byParen = 0;
}

void CQNMsg::TupletPosOrderOfNote() {
    if (m_byKind == QNMSG_TUPLET) {
        m_byParen = 1;
        return;
    }
    ForEachMsg(this, [this](CQNMsg* p) {
        if (p == this) return;
        const BYTE k = p->m_byKind;
        if (k == QNMSG_NOTE || k == QNMSG_REST || k == QNMSG_CHORD || k == QNMSG_TUPLET) p->TupletPosOrderOfNote();
    });
}

void CQNMsg::AutoAdjustTuplet() {
    if (m_byKind == QNMSG_NOTE) {
        ForEachMsg(this, [](CQNMsg* p) {
            if (p->m_byKind == QNMSG_TUPLET) p->TupletPosOrder();
        });
    } else if (m_byKind == QNMSG_CHORD || m_byKind == QNMSG_BEAM) {
        ForEachMsg(this, [this](CQNMsg* p) {
            if (p != this) p->AutoAdjustTuplet();
        });
    }
}

// ---- deleting brackets ----------------------------------------------------------------------

void CQNMsg::DeleteTuplet() { DeleteTupletsUnder(this); }

int CQNMsg::DeleteTupletProc(CQNMsg* pNote) {
    if (m_byKind != QNMSG_TUPLET || !pNote) return 0;
    CQNMeas* pMeas = ParentMeas(*pNote);
    CQNMsg* pFirst = Resolve(m_pSystem, m_lValue);
    CQNMsg* pLast = Resolve(m_pSystem, m_lNoteHeight);
    if (!pMeas || !pFirst || !pLast) return 0;
    const int s = LineSpaceOf(*this);
    auto offsetAt = [s](const CQNMsg* p) { return static_cast<short>(p->m_lNoteHeight <= 0 ? p->m_lNoteHeight - s : -s); };
    const std::vector<DWORD> keys = ListKeys(*pMeas);
    CQNMsg* pFound = nullptr;
    auto take = [&](CQNMsg* p) {
        if (p == pNote || !Lists(p, this)) return false;
        pFound = p;
        return true;
    };
    if (pNote == pFirst) {
        for (DWORD k : keys) {
            CQNMsg* p = m_pSystem->GetMsgFromMap(k);
            if (p && ForEachHolderIn(p, take)) break;
        }
        if (!pFound) return 0;
        TakeOwnership(pFound, this);
        m_nY = offsetAt(pFound);
        return 1;
    }
    if (pNote == pLast) {
        // The last one in time order that holds it.
        for (DWORD k : keys) {
            CQNMsg* p = m_pSystem->GetMsgFromMap(k);
            if (p) ForEachHolderIn(p, [&](CQNMsg* q) { return take(q) && false; });
        }
        if (!pFound) return 0;
        m_lNoteHeight = static_cast<LONG>(pFound->m_dwKey);
        m_nCy = offsetAt(pFound);
        return 1;
    }
    return 0;
}

int CQNMsg::RemoveTuplet(CQNMsg* pBracket) {
    if (!pBracket) return 0;
    int bFound = 0;
    ForEachMsgAt(this, [&](CQNMsg* p, short i) {
        if (p == pBracket) {
            RemoveAt(i);
            m_nValue = 0;
            SetPlayTime();
            bFound = 1;
            return MsgWalk::Stop;
        }
        if (m_byKind == QNMSG_CHORD && p->m_byKind == QNMSG_NOTE && p->RemoveTuplet(pBracket)) {
            m_nValue = 0;
            SetPlayTime();
            bFound = 1;
            return MsgWalk::Stop;
        }
        return MsgWalk::Next;
    });
    return bFound;
}

// ---- repair when a note goes ----------------------------------------------------------------

void CQNDoc::TupletMsgDelProc(CQNMsg* pNote) {
    if (!pNote) return;
    CQNSystem* pSystem = pNote->m_pSystem;
    CQNMeas* pMeas = ParentMeas(*pNote);
    if (!pMeas || !pSystem) return;
    pMeas->ResetGetNextMsg(0, 1, 0);
    std::vector<CQNMsg*> list;
    for (DWORD k : ListKeys(*pMeas))
        if (CQNMsg* p = pSystem->GetMsgFromMap(k); p && IsNoteOrRest(p->m_byKind)) list.push_back(p);

    // The note leaves a chord: a bracket on the chord's first note moves to its second.
    if (m_pPointedChord && CQNMsg::IsValidMsg(m_pPointedChord, pSystem) && Lists(m_pPointedChord, pNote)) {
        CQNMsg* pChord = m_pPointedChord;
        if (pChord->GetMsg(0) != pNote || pChord->GetMsgNum() < 2) return;
        CQNMsg* pSecond = pChord->GetMsg(1);
        if (!pSecond) return;
        ForEachMsgAt(pNote, [&](CQNMsg* pBracket, short i) {
            if (pBracket->m_byKind != QNMSG_TUPLET) return MsgWalk::Next;
            const BYTE byOwned = pNote->m_arrMsgEntry.GetAt(i)->byOwned;
            if ((byOwned ? pSecond->AddMsg(pBracket, 1, 1) : ListBracket(pSecond, pBracket)) < 0) return MsgWalk::Stop;
            const LONG dwGone = static_cast<LONG>(pNote->m_dwKey);
            if (byOwned) pBracket->m_lValue = static_cast<LONG>(pSecond->m_dwKey);
            if (pBracket->m_lNoteHeight == dwGone) pBracket->m_lNoteHeight = static_cast<LONG>(pSecond->m_dwKey);
            Settle(pBracket, pNote);
            pNote->RemoveAt(i);
            return MsgWalk::Stop;
        });
        return;
    }

    // A chord goes: the first bracket that starts or ends on one of its notes is repaired.
    if (pNote->m_byKind == QNMSG_CHORD) {
        auto outside = [pNote](const CQNMsg* p) { return p->m_nX != pNote->m_nX && !Lists(pNote, p); };
        bool bDone = false;
        ForEachMsg(pNote, [&](CQNMsg* pMember) {
            if (bDone || pMember->m_byKind != QNMSG_NOTE) return;
            ForEachMsgAt(pMember, [&](CQNMsg* pBracket, short i) {
                if (pBracket->m_byKind != QNMSG_TUPLET) return MsgWalk::Next;
                CQNMsg* pFirst = Resolve(pSystem, pBracket->m_lValue);
                CQNMsg* pLast = Resolve(pSystem, pBracket->m_lNoteHeight);
                bDone = true;
                if (!pFirst || !pLast) return MsgWalk::Stop;
                if (pMember == pFirst) {
                    for (CQNMsg* p : list) {
                        if (!outside(p) || !Lists(p, pBracket)) continue;
                        TakeOwnership(p, pBracket);
                        Settle(pBracket, pMember);
                        pMember->RemoveAt(i);
                        break;
                    }
                    return MsgWalk::Stop;
                }
                if (pMember == pLast) {
                    for (CQNMsg* p : list) {
                        if (!outside(p) || !Lists(p, pBracket)) continue;
                        pBracket->m_lNoteHeight = static_cast<LONG>(p->m_dwKey);
                        Settle(pBracket, pMember);
                    }
                    return MsgWalk::Stop;
                }
                bDone = false;  // standing in the middle needs nothing
                return MsgWalk::Next;
            });
        });
        return;
    }

    // A note or rest goes.
    ForEachMsgAt(pNote, [&](CQNMsg* pBracket, short i) {
        if (pBracket->m_byKind != QNMSG_TUPLET) return MsgWalk::Next;
        CQNMsg* pFirst = Resolve(pSystem, pBracket->m_lValue);
        CQNMsg* pLast = Resolve(pSystem, pBracket->m_lNoteHeight);
        if (!pFirst || !pLast) return MsgWalk::Stop;
        auto candidate = [&](const CQNMsg* p) {
            return p != pNote && p->m_byVoice == pNote->m_byVoice && Lists(const_cast<CQNMsg*>(p), pBracket);
        };
        if (pNote == pFirst) {
            auto it = std::find_if(list.begin(), list.end(), candidate);
            if (it != list.end()) {
                TakeOwnership(*it, pBracket);
                Settle(pBracket, pNote);
                pNote->RemoveAt(i);
                return MsgWalk::Stop;
            }
            // Nobody else holds it: the bracket goes.
            if (pLast != pNote) {
                const short j = EntryIndex(pLast, pBracket);
                if (j >= 0) pLast->RemoveAt(j);
            }
            DropBracket(pNote, i, pBracket);
            return MsgWalk::Stop;
        }
        if (pNote == pLast) {
            auto it = std::find_if(list.rbegin(), list.rend(),
                                   [&](const CQNMsg* p) { return p != pFirst && candidate(p); });
            pBracket->m_lNoteHeight = static_cast<LONG>(it != list.rend() ? (*it)->m_dwKey : pFirst->m_dwKey);
            Settle(pBracket, pNote);
            if (it == list.rend()) pNote->RemoveAt(i);
            return MsgWalk::Stop;
        }
        return MsgWalk::Next;
    });
}
