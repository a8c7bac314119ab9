// The time-order list of a measure: its symbols in musical order (x, then lowest
// first at one x), the one iteration almost every notation pass uses.
#include "notation/TimeOrder.h"

#include <vector>

#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"

namespace {

// Sub-symbols nest a few levels at most (a mark under a note under a chord); a deeper
// chain can only come from a damaged score and must not exhaust the stack.
constexpr int kMaxNesting = 16;

unsigned g_nUnlinked = 0;

bool IsListedKind(BYTE kind) {
    switch (kind) {
        case 1: case 3: case 5: case 8: case 13: case 16: case 21: case 22: case 23: case 27: case 31:
        case 33: case 45: case 53: case 55: case 56: case 57: case 58: case 66: case 67: case 69:
            return true;
        default:
            return false;
    }
}

// A note mark or slide mark comes before the note it is attached to.
bool IsLeadingMark(BYTE kind) { return kind == QNMSG_MARK || (kind >= 55 && kind <= 58); }

CQNMsg* Resolve(CQNSystem* pSystem, DWORD dwKey) {
    return pSystem && CQNSystem::IsLive(pSystem) ? pSystem->GetMsgFromMap(dwKey) : nullptr;
}

// The measure whose list a symbol goes to: its parent when that is a measure, else
// its parent's parent (a mark of a note).
CQNMeas* ListOwner(const CQNMsg* pMsg) {
    CQNObject* p = pMsg->m_pParent;
    if (p && p->m_byObjectType == QNOBJ_MEAS) return static_cast<CQNMeas*>(p);
    if (p && p->m_byObjectType == QNOBJ_MSG) {
        CQNObject* pp = p->m_pParent;
        if (pp && pp->m_byObjectType == QNOBJ_MEAS) return static_cast<CQNMeas*>(pp);
    }
    return nullptr;
}

void Append(CQNMsg* pMsg) {
    if (CQNMeas* pMeas = ListOwner(pMsg)) pMeas->NextMsgArray.Add(pMsg->m_dwKey);
}

void Visit(CQNMsg* pMsg, int nMode, int bCross, int nDepth);

// Walks a symbol's children: each is first shown to before(); rhythmic ones of the
// kinds unlink() names are unlinked (they belong elsewhere and are listed from there),
// the others visited and then shown to after().
template <class Unlink, class Before, class After>
void WalkChildren(CQNMsg* pMsg, int nMode, int bCross, int nDepth, Unlink unlink, Before before, After after) {
    ForEachMsgAt(pMsg, [&](CQNMsg* pChild, short i) {
        before(pChild);
        if (unlink(pChild->m_byKind)) {
            pMsg->RemoveAt(i);
            ++g_nUnlinked;
            return MsgWalk::Removed;
        }
        Visit(pChild, nMode, bCross, nDepth + 1);
        after(pChild);
        return MsgWalk::Next;
    });
}

void Visit(CQNMsg* pMsg, int nMode, int bCross, int nDepth) {
    if (nDepth > kMaxNesting) return;
    const BYTE kind = pMsg->m_byKind;
    auto nothing = [](CQNMsg*) {};
    if (IsListedKind(kind)) {
        if (kind == QNMSG_NOTE) {
            pMsg->m_wFlags &= static_cast<WORD>(~QNFLAG_CHORD_MEMBER);
            if (bCross && (pMsg->m_wFlags & (QNFLAG_ON_STAFF_ABOVE | QNFLAG_ON_STAFF_BELOW))) return;
        }
        Append(pMsg);
        WalkChildren(pMsg, nMode, bCross, nDepth, IsRhythmicKind, nothing, nothing);
    } else if (kind == QNMSG_BEAM) {
        auto isBeam = [](BYTE k) { return k == QNMSG_BEAM; };
        auto beamed = [](CQNMsg* pChild) { pChild->m_wFlags |= QNFLAG_BEAMED; };
        WalkChildren(pMsg, nMode, bCross, nDepth, isBeam, beamed, nothing);
    } else if (kind == QNMSG_CHORD) {
        if (nMode != 0) {
            Append(pMsg);
            return;
        }
        auto isContainer = [](BYTE k) { return k == QNMSG_CHORD || k == QNMSG_BEAM; };
        auto member = [](CQNMsg* pChild) { pChild->m_wFlags |= QNFLAG_CHORD_MEMBER; };
        WalkChildren(pMsg, nMode, bCross, nDepth, isContainer, nothing, member);
    }
}

// Appends the keys of a neighbour's cross-staff list that still resolve; the others
// leave that list.
void TakeCrossKeys(CQNMeas& target, CDWordArray& keys, CQNSystem* pSystem) {
    for (int i = 0; i < keys.GetSize(); ++i) {
        if (Resolve(pSystem, keys.GetAt(i))) {
            target.NextMsgArray.Add(keys.GetAt(i));
        } else {
            keys.RemoveAt(i);
            --i;
        }
    }
}

// The position a symbol is ordered by: its own, or its parent symbol's for a mark.
bool OrderPosition(const CQNMsg* pMsg, short& x, short& y) {
    const CQNObject* p = pMsg->m_pParent;
    if (!p) return false;
    if (p->m_byObjectType == QNOBJ_MEAS) {
        x = pMsg->m_nX;
        y = pMsg->m_nY;
        return true;
    }
    if (p->m_byObjectType == QNOBJ_MSG) {
        const auto* pParent = static_cast<const CQNMsg*>(p);
        x = pParent->m_nX;
        y = pParent->m_nY;
        return true;
    }
    return false;
}

}  // namespace

unsigned TimeOrderUnlinkCount() { return g_nUnlinked; }

namespace {

// What the order of one key depends on, looked up once.
struct OrderKey {
    bool bOrdered = false;  // resolves and has a position
    short x = 0;
    short y = 0;
    BYTE kind = 0;
};

OrderKey KeyOf(DWORD dwKey) {
    OrderKey k;
    const CQNMsg* p = Resolve(g_pCurSystem, dwKey);
    if (!p) return k;
    k.bOrdered = OrderPosition(p, k.x, k.y);
    k.kind = p->m_byKind;
    return k;
}

int CompareKeys(const OrderKey& a, const OrderKey& b) {
    if (!a.bOrdered || !b.bOrdered) return 0;
    if (a.x != b.x) return a.x < b.x ? -1 : 1;
    if (a.kind == b.kind) return static_cast<int>(b.y) - static_cast<int>(a.y);
    // Marks go first at their x; every other pair keeps the order it was listed in.
    const bool aMark = IsLeadingMark(a.kind);
    const bool bMark = IsLeadingMark(b.kind);
    if (aMark != bMark) return aMark ? -1 : 1;
    return 0;
}

}  // namespace

int CompareTimeOrder(const DWORD* pKeyA, const DWORD* pKeyB) {
    if (!pKeyA || !pKeyB) return 0;
    return CompareKeys(KeyOf(*pKeyA), KeyOf(*pKeyB));
}

void CQNMsg::ResetGetNextMsg(int nMode, int bCross) { Visit(this, nMode, bCross, 0); }

int CQNMeas::ResetGetNextMsg(int nMode, int bSort, int bCross) {
    NextMsgArray.RemoveAll();
    g_pCurSystem = m_pSystem;
    ForEachMsgAt(this, [this, nMode, bCross](CQNMsg* pMsg, short i) {
        if (pMsg->m_byKind == QNMSG_BEAM && pMsg->GetMsgNum() == 0) {
            RemoveMsgAt(i);  // an empty beam goes; deleted when this measure owns it
            ++g_nUnlinked;
            return MsgWalk::Removed;
        }
        if (pMsg->m_byKind == QNMSG_NOTE || pMsg->m_byKind == QNMSG_CHORD)
            pMsg->m_wFlags &= static_cast<WORD>(~QNFLAG_BEAMED);
        pMsg->ResetGetNextMsg(nMode, bCross);
        return MsgWalk::Next;
    });
    if (bCross) {
        if (CQNMeas* pUp = GetUpMeas()) TakeCrossKeys(*this, pUp->DownMsgArray, m_pSystem);
        if (CQNMeas* pDown = GetDownMeas()) TakeCrossKeys(*this, pDown->UpMsgArray, m_pSystem);
    }
    if (bSort && NextMsgArray.GetSize() > 0) {
        // A stable insertion sort: entries that compare equal keep the order in which
        // they were listed, so every caller sees one deterministic order. Each key is
        // looked up once; the comparisons use what the look-up found.
        g_pCurSystem = m_pSystem;
        DWORD* p = NextMsgArray.GetData();
        const int n = NextMsgArray.GetSize();
        std::vector<OrderKey> order(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) order[static_cast<size_t>(i)] = KeyOf(p[i]);
        for (int i = 1; i < n; ++i) {
            const DWORD key = p[i];
            const OrderKey k = order[static_cast<size_t>(i)];
            int j = i;
            while (j > 0 && CompareKeys(k, order[static_cast<size_t>(j - 1)]) < 0) {
                p[j] = p[j - 1];
                order[static_cast<size_t>(j)] = order[static_cast<size_t>(j - 1)];
                --j;
            }
            p[j] = key;
            order[static_cast<size_t>(j)] = k;
        }
    }
    return NextMsgArray.GetSize();
}

CQNMsg* CQNMeas::GetNextMsg(short& nCursor) {
    if (nCursor < 0 || nCursor >= NextMsgArray.GetSize()) return nullptr;
    const DWORD key = NextMsgArray.GetAt(nCursor);
    ++nCursor;
    return Resolve(m_pSystem, key);
}

void CQNMeas::RemainNoteRest() {
    for (int i = 0; i < NextMsgArray.GetSize(); ++i) {
        const CQNMsg* pMsg = Resolve(m_pSystem, NextMsgArray.GetAt(i));
        if (pMsg && (pMsg->m_byKind == QNMSG_NOTE || pMsg->m_byKind == QNMSG_REST || pMsg->m_byKind == QNMSG_CHORD))
            continue;
        NextMsgArray.RemoveAt(i);
        --i;
    }
}
