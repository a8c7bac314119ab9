// The layout of a chord's notes: their order (lowest first), the heads a second
// displaces to the far side of the stem, the dots of those notes, and the columns the
// chord's accidentals stack in.
#include "notation/ChordLayout.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNSystem.h"

namespace {


// Larger y (lower on the staff) first; anything but two notes at different heights
// compares equal.
int CompareChordNotes(const tagMSGENTRY* a, const tagMSGENTRY* b) {
    if (!a || !b || !g_pCurSystem || !CQNSystem::IsLive(g_pCurSystem)) return 0;
    const CQNMsg* pa = g_pCurSystem->GetMsgFromMap(a->dwKey);
    const CQNMsg* pb = g_pCurSystem->GetMsgFromMap(b->dwKey);
    if (!pa || !pb || pa->m_byKind != QNMSG_NOTE || pb->m_byKind != QNMSG_NOTE || pa->m_nY == pb->m_nY) return 0;
    return pa->m_nY > pb->m_nY ? -1 : 1;
}

CQNDoc* DocOf(const CQNMsg& msg) {
    const CQNSystem* pSystem = msg.m_pSystem;
    return pSystem && CQNSystem::IsLive(pSystem) ? pSystem->m_pDoc : nullptr;
}

}  // namespace

void CQNMsg::ChordSort() {
    if (m_byKind != QNMSG_CHORD) return;
    g_pCurSystem = m_pSystem;
    InsertionSort(m_arrMsgEntry, CompareChordNotes);
}

void CQNMsg::ChordYOrder() {
    if (m_byKind != QNMSG_CHORD) return;
    CQNDoc* pDoc = DocOf(*this);
    if (pDoc) pDoc->m_pPointedChord = this;
    ChordSort();
    if (pDoc) pDoc->m_pPointedChord = nullptr;
}

// ---- heads, dots and accidentals of a chord ------------------------------------------

int CompareAccidentalNoteY(const CQNMsg* a, const CQNMsg* b) {
    if (!a || !b || a->m_byKind != QNMSG_NOTE || b->m_byKind != QNMSG_NOTE || a->m_nY == b->m_nY) return 0;
    return a->m_nY > b->m_nY ? -1 : 1;
}

int CompareBeamChildX(const tagMSGENTRY* a, const tagMSGENTRY* b) {
    if (!a || !b || !g_pCurSystem || !CQNSystem::IsLive(g_pCurSystem)) return 0;
    const CQNMsg* pa = g_pCurSystem->GetMsgFromMap(a->dwKey);
    const CQNMsg* pb = g_pCurSystem->GetMsgFromMap(b->dwKey);
    auto timed = [](const CQNMsg* p) { return p && (p->m_byKind == QNMSG_NOTE || p->m_byKind == QNMSG_CHORD); };
    if (!timed(pa) || !timed(pb) || pa->m_nX == pb->m_nX) return 0;
    return pa->m_nX < pb->m_nX ? -1 : 1;
}

namespace {

// One note of a chord walked for its head column.
struct Walked {
    CQNMsg* pNote;
    bool bDisplaced;
};

short LineSpace(const CQNMsg& msg) {
    CQNDoc* pDoc = DocOf(msg);
    return pDoc ? pDoc->m_nLineSpace : 0;
}

// The chord's notes in walk order with their sides: from the top with the stem down,
// from the bottom otherwise; a note a second from the one walked before it goes to the
// other side of the stem. A key that no longer resolves is passed over; the result is
// false when there was one.
bool WalkHeads(CQNMsg& chord, std::vector<Walked>& out) {
    out.clear();
    CQNSystem* pSystem = chord.m_pSystem;
    if (!pSystem || !CQNSystem::IsLive(pSystem)) return false;
    std::vector<CQNMsg*> notes;  // lowest first
    bool whole = true;
    for (int i = 0; i < chord.m_arrMsgEntry.GetSize(); ++i) {
        const tagMSGENTRY* e = chord.m_arrMsgEntry.GetAt(i);
        CQNMsg* p = e ? pSystem->GetMsgFromMap(e->dwKey) : nullptr;
        if (p)
            notes.push_back(p);
        else
            whole = false;
    }
    // Lowest first, whatever order the list is in.
    std::stable_sort(notes.begin(), notes.end(), [](const CQNMsg* a, const CQNMsg* b) { return a->m_nY > b->m_nY; });
    const bool bStemDown = chord.m_lNoteHeight > 0;
    if (bStemDown) std::reverse(notes.begin(), notes.end());
    const int h = LineSpace(chord) >> 1;
    for (size_t i = 0; i < notes.size(); ++i) {
        bool displaced = false;
        if (i > 0) {
            const int dy = std::abs(notes[i]->m_nY - notes[i - 1]->m_nY);
            displaced = dy > h ? false : !out.back().bDisplaced;
        }
        out.push_back({notes[i], displaced});
    }
    return whole;
}

}  // namespace

void CQNMsg::ChordCtrlPointMove() {
    if (m_byKind != QNMSG_CHORD) return;
    std::vector<Walked> walk;
    WalkHeads(*this, walk);
    const short s = LineSpace(*this);
    const short dx = m_lNoteHeight > 0 ? static_cast<short>(-s) : s;
    for (const Walked& w : walk)
        if (w.bDisplaced) w.pNote->NoteCtrlOffset(dx);
}

void CQNMsg::ChordDotOrder() {
    if (m_byKind != QNMSG_CHORD || m_byDots == 0) return;
    std::vector<Walked> walk;
    WalkHeads(*this, walk);
    bool anyDisplaced = false;
    for (const Walked& w : walk) {
        w.pNote->m_wFlags &= static_cast<WORD>(~QNFLAG_DOT_DISPLACED);
        anyDisplaced = anyDisplaced || w.bDisplaced;
    }
    const bool bStemDown = m_lNoteHeight > 0;
    for (const Walked& w : walk) {
        // Stem down the displaced heads sit left and their dots move; stem up the
        // displaced heads sit right, and the dots of the others move out of their way.
        const bool mark = bStemDown ? w.bDisplaced : (anyDisplaced && !w.bDisplaced);
        if (mark) w.pNote->m_wFlags |= QNFLAG_DOT_DISPLACED;
    }
    MakeNoteMarkCtrl();
}

void CQNMsg::ChordKeyOrder() {
    if (m_byKind != QNMSG_CHORD) return;
    ChordSort();
    std::vector<Walked> walk;
    if (!WalkHeads(*this, walk)) return;
    const bool bStemDown = m_lNoteHeight > 0;
    const int s = LineSpace(*this);
    // The width the chord's own document was given: a chord of no document has none.
    const CQNDoc* pDoc = DocOf(*this);
    const int W = pDoc ? pDoc->m_nAccidentalWidth : 0;
    int p = W;
    auto nextColumn = [&p, W, s]() { p += W + s; };
    auto put = [](CQNMsg* n, int x) { n->m_nAcciGap = static_cast<short>(x); };
    auto byLowFirst = [](CQNMsg* a, CQNMsg* b) { return CompareAccidentalNoteY(a, b) < 0; };
    auto dist = [](const CQNMsg* a, const CQNMsg* b) { return std::abs(a->m_nY - b->m_nY); };

    // Right and left head columns: stem down the normal side is right, stem up left.
    std::vector<CQNMsg*> R, L;
    bool bGap = false;
    int lastNormalWithAcc = -1;
    for (size_t i = 0; i < walk.size(); ++i) {
        const Walked& w = walk[i];
        const bool right = bStemDown ? !w.bDisplaced : w.bDisplaced;
        if (w.pNote->m_byAccidental != 0) {
            (right ? R : L).push_back(w.pNote);
            if (!w.bDisplaced) lastNormalWithAcc = static_cast<int>(i);
        }
    }
    if (bStemDown && lastNormalWithAcc >= 0 && static_cast<size_t>(lastNormalWithAcc + 1) < walk.size()) {
        const Walked& after = walk[static_cast<size_t>(lastNormalWithAcc + 1)];
        bGap = after.bDisplaced && after.pNote->m_byAccidental == 0;
    }
    std::stable_sort(R.begin(), R.end(), byLowFirst);
    std::stable_sort(L.begin(), L.end(), byLowFirst);

    const bool displacedHasAcc = bStemDown ? !L.empty() : !R.empty();
    if (displacedHasAcc) {
        bool firstFromR = !R.empty() && (L.empty() || R.front()->m_nY >= L.front()->m_nY);
        CQNMsg* first = firstFromR ? R.front() : L.front();
        (firstFromR ? R : L).erase((firstFromR ? R : L).begin());
        auto own = [&]() { return firstFromR ? p + s : p; };
        if (R.empty() || L.empty()) {
            if (R.empty() && L.empty()) {
                put(first, own());
            } else {
                const bool fromL = !L.empty();
                std::vector<CQNMsg*>& rest = fromL ? L : R;
                CQNMsg* last = rest.back();
                rest.pop_back();
                const int lastAt = fromL ? 0 : s;
                if (dist(last, first) < 3 * s) {
                    put(last, p + lastAt);
                    nextColumn();
                    put(first, own());
                } else {
                    put(first, own());
                    put(last, p + lastAt);
                }
            }
            nextColumn();
        } else if (L.back()->m_nY < R.back()->m_nY) {
            CQNMsg* last = L.back();
            L.pop_back();
            if (dist(last, first) < 3 * s) {
                put(last, p);
                nextColumn();
                put(first, p);
            } else {
                put(first, p);
                put(last, p);
            }
            nextColumn();
        } else {
            CQNMsg* last = R.back();
            R.pop_back();
            if (dist(last, first) < 3 * s) {
                put(last, p + s);
                nextColumn();
                put(first, own());
                nextColumn();
            } else {
                put(first, own());
                put(last, p + s);
                nextColumn();
            }
        }
        // The rest from the top down, each right-column accidental above a left one
        // placed before it.
        while (!L.empty()) {
            CQNMsg* l = L.back();
            L.pop_back();
            while (!R.empty() && R.back()->m_nY < l->m_nY) {
                put(R.back(), p + s);
                R.pop_back();
                nextColumn();
            }
            put(l, p);
            nextColumn();
        }
        while (!R.empty()) {
            put(R.back(), p + s);
            R.pop_back();
            nextColumn();
        }
    } else {
        // Accidentals on the normal side only, in walk order.
        std::vector<CQNMsg*> N;
        for (const Walked& w : walk)
            if (!w.bDisplaced && w.pNote->m_byAccidental != 0) N.push_back(w.pNote);
        if (N.size() == 1) {
            put(N.front(), bStemDown && bGap ? p + s : p);
        } else if (N.size() >= 2) {
            // Top and bottom first; they share the column when far enough apart.
            CQNMsg* top = bStemDown ? N.front() : N.back();
            CQNMsg* bottom = bStemDown ? N.back() : N.front();
            std::vector<CQNMsg*> M(N.begin() + 1, N.end() - 1);
            if (!bStemDown) std::reverse(M.begin(), M.end());  // from the top down
            put(top, p);
            if (dist(top, bottom) < 3 * s) nextColumn();
            put(bottom, p);
            nextColumn();
            for (size_t i = 0; i < M.size(); ++i) {
                const CQNMsg* prev = i == 0 ? (bStemDown ? top : bottom) : M[i - 1];
                const int d1 = dist(M[i], prev);
                int d2 = 0;
                if (bStemDown)
                    d2 = i + 1 < M.size() ? dist(M[i], M[i + 1]) : dist(M[i], bottom);
                else
                    d2 = i + 2 >= M.size() ? dist(M[i], top) : dist(M[i], M[i + 1]);
                if (std::min(d1, d2) >= 3 * s) p -= W + s;  // shares the column before
                put(M[i], p);
                nextColumn();
            }
        }
    }
    MakeNoteMarkCtrl();
}

// ---- beams, highest points, ties ------------------------------------------------------

void CQNMsg::BeamXsort(int bTime) {
    if (m_byKind != QNMSG_BEAM || GetMsgNum() == 0) return;
    g_pCurSystem = m_pSystem;
    InsertionSort(m_arrMsgEntry, CompareBeamChildX);
    CQNMsg* pFirst = GetMsg(0);
    CQNMsg* pLast = GetMsg(static_cast<short>(GetMsgNum() - 1));
    if (pFirst) m_nX = pFirst->m_nX;
    if (pLast) m_nCx = pLast->m_nX;
    if (m_pParent && m_pParent->m_byObjectType == QNOBJ_MEAS)
        static_cast<CQNMeas*>(m_pParent)->UpdateStartTime(m_byVoice, 1, bTime, 0);
}

int CQNMeas::MaxTopPoint(unsigned char byVoice, short x0, short x1, short& x, short& top, short& nBeamSlope,
                         int& bBeamFound) {
    bBeamFound = 0;
    bool found = false;
    auto offer = [&](short cx, int ctop) {
        if (!found || ctop < top) {
            x = cx;
            top = static_cast<short>(ctop);
            found = true;
        }
    };
    // The highest (last) note of a chord.
    auto highest = [](CQNMsg* pChord) -> CQNMsg* {
        CQNMsg* pTop = nullptr;
        ForEachMsg(pChord, [&pTop](CQNMsg* n) { pTop = n; });
        return pTop;
    };
    ForEachMsg(this, [&](CQNMsg* p) {
        if (p->m_byVoice != byVoice) return;
        if (p->m_byKind == QNMSG_NOTE && p->m_nX >= x0 && p->m_nX <= x1) {
            offer(p->m_nX, p->m_lNoteHeight < 0 ? p->m_nY + p->m_lNoteHeight : p->m_nY);
        } else if (p->m_byKind == QNMSG_CHORD && p->m_nX >= x0 && p->m_nX <= x1) {
            CQNMsg* pTop = highest(p);
            if (!pTop) return;
            CQNMsg* pNote = pTop;
            offer(pNote->m_nX, p->m_lNoteHeight < 0 ? p->m_nY + pNote->m_lNoteHeight : p->m_nY);
        } else if (p->m_byKind == QNMSG_BEAM && p->m_nX <= x1 && p->m_nCx >= x0) {
            bBeamFound = 1;
            nBeamSlope = static_cast<short>(p->m_nY - p->m_nCy);
            if (p->m_lNoteHeight < 0) {
                if (p->m_nY < p->m_nCy)
                    offer(p->m_nX, p->m_nY);
                else
                    offer(p->m_nCx, p->m_nCy);
            } else {
                ForEachMsg(p, [&](CQNMsg* m) {
                    if (m->m_byKind == QNMSG_NOTE || m->m_byKind == QNMSG_REST) {
                        offer(m->m_nX, m->m_nY);
                    } else if (m->m_byKind == QNMSG_CHORD) {
                        if (CQNMsg* t = highest(m)) offer(t->m_nX, t->m_nY);
                    }
                });
            }
        }
    });
    return found ? 1 : 0;
}

int CQNMsg::IsTieEndNoteInDiffMeas() {
    CQNSystem* pSystem = m_pSystem;
    if (!pSystem || !CQNSystem::IsLive(pSystem)) return 0;
    int result = 0;
    for (int i = 0; i < m_arrMsgEntry.GetSize() && !result; ++i) {
        const tagMSGENTRY* e = m_arrMsgEntry.GetAt(i);
        const CQNMsg* pTie = e ? pSystem->GetMsgFromMap(e->dwKey) : nullptr;
        if (!pTie || pTie->m_byKind != QNMSG_TIE) continue;
        const CQNMsg* pStart = pSystem->GetMsgFromMap(static_cast<DWORD>(pTie->m_lValue));
        const CQNMsg* pEnd = pSystem->GetMsgFromMap(static_cast<DWORD>(pTie->m_lNoteHeight));
        if (pStart && pEnd && pStart->m_pParent != pEnd->m_pParent && pStart->m_byAccidental == 0) result = 1;
    }
    return result;
}
