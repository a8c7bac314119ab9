// Measure operations on the symbols as music: stems of coinciding voices, moving notes
// into a new key or by an interval, re-spacing around a column, voice lengths, chord
// symbols hung on notes, notes moved for a cross-staff beam, MIDI events, time ranges
// and the caret's neighbouring positions.
#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "model/ErrorHandling.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNSystem.h"
#include "model/StreamRecords.h"
#include "notation/PitchContext.h"

namespace {

CQNMsg* Resolve(CQNSystem* pSystem, DWORD dwKey) {
    return pSystem && CQNSystem::IsLive(pSystem) ? pSystem->GetMsgFromMap(dwKey) : nullptr;
}

bool IsCrossStaff(const CQNMsg& msg) { return (msg.m_wFlags & (QNFLAG_ON_STAFF_ABOVE | QNFLAG_ON_STAFF_BELOW)) != 0; }

// The x of a beam's first and last member; false for a beam without members.
bool BeamSpan(CQNMsg* pBeam, short& x0, short& x1) {
    bool any = false;
    ForEachMsg(pBeam, [&](CQNMsg* p) {
        if (!any) x0 = p->m_nX;
        x1 = p->m_nX;
        any = true;
    });
    return any;
}

short Clamp7Bit(LONG key) { return static_cast<short>(std::clamp<LONG>(key, 0, 127)); }

// Semitones of an interval by its steps (0 unison .. 7 octave) and quality (1
// diminished, 2 minor, 3 major or perfect, 4 augmented); 0 outside the table.
constexpr short kIntervalSemitones[8][4] = {
    {0, 0, 0, 1}, {0, 1, 2, 3}, {2, 3, 4, 5}, {4, 0, 5, 6}, {6, 0, 7, 8}, {7, 8, 9, 10}, {9, 10, 11, 12}, {11, 0, 12, 0},
};

// The tonic of a key by its count of sharps (row 0) or flats (row 1), counted from C
// major's, in semitones and in letter steps.
constexpr short kTonicSemitones[2][8] = {{0, 7, 2, 9, 4, 11, 6, 1}, {0, 5, 10, 3, 8, 1, 6, 11}};
constexpr short kTonicSteps[2][8] = {{0, 4, 1, 5, 2, 6, 3, 0}, {0, 3, 6, 2, 5, 1, 4, 7}};

}  // namespace

// ---- stem directions --------------------------------------------------------------------

void CQNMeas::AutoUpDownNoteDir() {
    struct Candidate {
        CQNMsg* pMsg;
        short x, y;
        BYTE voice;
        short lo, hi;  // the window it opens
    };
    std::vector<Candidate> all;
    ForEachMsg(this, [&](CQNMsg* p) {
        if (p->m_byKind == QNMSG_NOTE) {
            all.push_back({p, p->m_nX, p->m_nY, p->m_byVoice, p->m_nX, p->m_nX});
        } else if (p->m_byKind == QNMSG_CHORD || p->m_byKind == QNMSG_BEAM) {
            CQNMsg* pFirst = p->GetMsg(0);
            if (!pFirst) return;
            Candidate c{p, pFirst->m_nX, pFirst->m_nY, pFirst->m_byVoice, pFirst->m_nX, pFirst->m_nX};
            if (p->m_byKind == QNMSG_BEAM) BeamSpan(p, c.lo, c.hi);
            all.push_back(c);
        }
    });
    if (all.size() < 2) return;
    std::stable_sort(all.begin(), all.end(), [](const Candidate& a, const Candidate& b) {
        if (a.x != b.x) return a.x < b.x;
        if (a.y != b.y) return a.y < b.y;
        return a.voice < b.voice;
    });
    std::vector<CQNMsg*> group;
    short lo = 0;
    short hi = 0;
    auto close = [&group]() {
        if (group.size() >= 2)
            for (size_t i = 0; i < group.size(); ++i) group[i]->ChangeNoteDirection(i % 2 == 0 ? 1 : 2, 0);
        group.clear();
    };
    for (const Candidate& c : all) {
        bool fits = false;
        if (!group.empty()) {
            if (c.pMsg->m_byKind == QNMSG_BEAM)
                fits = c.lo >= lo && c.lo <= hi && c.hi >= lo && c.hi <= hi;
            else
                fits = c.pMsg->m_nX >= lo && c.pMsg->m_nX <= hi;
        }
        if (!fits) {
            close();
            lo = c.lo;
            hi = c.hi;
        }
        group.push_back(c.pMsg);
    }
    close();
}

void CQNMeas::ChangeNoteDir(BYTE byVoice, short nDir, short x) {
    ForEachMsg(this, [&](CQNMsg* p) {
        if (byVoice != 0 && p->m_byVoice != byVoice) return;
        bool bTake = false;
        if (p->m_byKind == QNMSG_NOTE || p->m_byKind == QNMSG_REST || p->m_byKind == QNMSG_CHORD)
            bTake = p->m_nX >= x;
        else if (p->m_byKind == QNMSG_BEAM)
            bTake = p->m_nX >= x || p->m_nCx >= x;
        if (bTake) p->ChangeNoteDirection(nDir, 0);
    });
}

void CQNMeas::TieDirUpdate(short nVoice, short nY) {
    auto arrange = [nY](CQNMsg* pChord) {
        std::vector<CQNMsg*> ties;
        ForEachMsg(pChord, [&ties](CQNMsg* pNote) {
            if (pNote->m_byKind != QNMSG_NOTE || !(pNote->m_wFlags & QNFLAG_TIE_FIRST)) return;
            const DWORD key = pNote->m_dwKey;
            CQNMsg* pTie = FindMsg(pNote, [key](CQNMsg* t) {
                return t->m_byKind == QNMSG_TIE && static_cast<DWORD>(t->m_lValue) == key;
            });
            if (pTie) ties.push_back(pTie);
        });
        if (ties.size() < 2) return;
        const size_t half = ties.size() / 2;
        for (size_t i = 0; i < ties.size(); ++i) {
            CQNMsg* t = ties[i];
            const auto bow = static_cast<short>(std::abs(t->m_nStemDraw));
            const bool below = i < half;  // the lower notes' ties curve downward
            // A tie that changes side takes the host's offset for that side: below the
            // notes +y, above them -y.
            if (below ? t->m_nStemDraw < 0 : t->m_nStemDraw > 0) t->m_nY = below ? nY : static_cast<short>(-nY);
            t->m_nStemDraw = below ? bow : static_cast<short>(-bow);
            t->m_nMarkGap = t->m_nStemDraw;
        }
    };
    ForEachMsg(this, [&](CQNMsg* p) {
        if (nVoice != 0 && p->m_byVoice != nVoice) return;
        if (p->m_byKind == QNMSG_CHORD) arrange(p);
        if (p->m_byKind == QNMSG_BEAM)
            ForEachMsg(p, [&](CQNMsg* m) {
                if (m->m_byKind == QNMSG_CHORD) arrange(m);
            });
    });
}

// ---- keys and transposition ---------------------------------------------------------------

void CQNMeas::MoveNotesToKey(BYTE byOldKind, int nOldCount, DWORD dwFlags) {
    if (byOldKind == m_byKeyKind && nOldCount == m_byKeyCount) return;
    auto row = [](BYTE kind) { return kind == 2 ? 1 : 0; };
    const int oldCount = std::clamp(nOldCount, 0, 7);
    const int newCount = std::clamp(static_cast<int>(m_byKeyCount), 0, 7);
    const short oldSemi = kTonicSemitones[row(byOldKind)][oldCount];
    const short newSemi = kTonicSemitones[row(m_byKeyKind)][newCount];
    short steps = static_cast<short>(kTonicSteps[row(m_byKeyKind)][newCount] - kTonicSteps[row(byOldKind)][oldCount]);
    short semis = static_cast<short>(newSemi - oldSemi);
    const bool up = (dwFlags & 0x20) != 0;
    if (up) {
        if (oldSemi > newSemi) {
            semis = static_cast<short>(semis + 12);
            steps = static_cast<short>(steps + 7);
        }
    } else if (oldSemi > newSemi) {
        semis = static_cast<short>(-semis);
        steps = static_cast<short>(-steps);
    } else {
        semis = static_cast<short>(12 - semis);
        steps = static_cast<short>(7 - steps);
    }
    TransposeInDiatonicScale(up ? 1 : 0, steps, semis);
}

void CQNMeas::TransposeInDiatonicScale(int bUp, short nSteps, short nSemitones) {
    const CQNDoc* pDoc = DocOfSystem(m_pSystem);
    const LONG h = pDoc ? pDoc->m_nLineSpace >> 1 : 0;
    const LONG dy = (bUp ? -1 : 1) * static_cast<LONG>(nSteps) * h;
    for (const DWORD k : pitch::TimeOrderCopy(*this, 0, 1)) {
        CQNMsg* p = Resolve(m_pSystem, k);
        if (!p || p->m_byKind != QNMSG_NOTE) continue;
        if (IsCrossStaff(*p)) {
            // The pitch place moves, and the shown place with it.
            p->m_nCy = static_cast<short>(p->m_nCy + dy);
            p->m_nY = static_cast<short>(p->m_nY + dy);
        } else {
            p->m_nY = static_cast<short>(p->m_nY + dy);
        }
        if (pitch::HasMidiBlock(*p))
            p->m_pHead[0] = static_cast<BYTE>(Clamp7Bit(p->m_pHead[0] + (bUp ? nSemitones : -nSemitones)));
    }
    UpdateNoteKeySignature(0, 0, 1, 0);
}

short CQNMsg::Transpose(int bUp, short nQuality, short nSteps, short nOctaves, int bApply) {
    if (m_byKind != QNMSG_NOTE) return 0;
    const LONG step = DocLineSpace() >> 1;
    const LONG sign = bUp ? -1 : 1;
    const bool cross = IsCrossStaff(*this);
    const short y0 = m_nY;
    short yAdjusted = m_nY;  // y when the pitch place last followed it
    auto moveY = [&](LONG d) { m_nY = static_cast<short>(m_nY + d); };
    LONG count = 0;
    if (nQuality != 0) {
        if (bApply) moveY(sign * nSteps * step);
        if (nSteps >= 0 && nSteps <= 7 && nQuality >= 1 && nQuality <= 4) count = kIntervalSemitones[nSteps][nQuality - 1];
    } else if (nSteps != 0) {
        short d0 = 0;
        GetMidiKeyFromPosY(&d0);
        moveY(sign * nSteps * step);
        if (cross) {
            m_nCy = static_cast<short>(m_nCy + (m_nY - yAdjusted));
            yAdjusted = m_nY;
        }
        short d1 = 0;
        GetMidiKeyFromPosY(&d1);
        if (!bApply) {
            if (cross) m_nCy = static_cast<short>(m_nCy + (y0 - m_nY));
            m_nY = y0;
            yAdjusted = y0;
        }
        d0 = static_cast<short>(std::clamp<short>(d0, 0, 6));
        d1 = static_cast<short>(std::clamp<short>(d1, 0, 6));
        const BYTE* major = pitch::kDiatonicSemitones;
        if (d1 == d0)
            count = 12;
        else if (bUp)
            count = d1 > d0 ? major[d1] - major[d0] : 12 + major[d1] - major[d0];
        else
            count = d0 > d1 ? major[d0] - major[d1] : 12 + major[d0] - major[d1];
    }
    if (nOctaves > 0) {
        if (bApply) moveY(sign * 7 * nOctaves * step);
        count += 12 * nOctaves;
    }
    if (bApply && pitch::HasMidiBlock(*this))
        m_pHead[0] = static_cast<BYTE>(Clamp7Bit(m_pHead[0] + (bUp ? count : -count)));
    if (cross) m_nCy = static_cast<short>(m_nCy + (m_nY - yAdjusted));
    return static_cast<short>(bUp ? count : -count);
}

// ---- re-spacing and lengths ---------------------------------------------------------------------

void CQNMeas::SetPakPosByNote(short nMode, short nOldX, short nNewX, int bSort) {
    // Both sides are scaled by the old column's distance from the measure's ends.
    if (nOldX <= 0 || nOldX >= 256) return;
    for (const DWORD k : pitch::TimeOrderCopy(*this, 1, 0)) {
        CQNMsg* p = Resolve(m_pSystem, k);
        if (!p || (p->m_byKind != QNMSG_NOTE && p->m_byKind != QNMSG_REST && p->m_byKind != QNMSG_CHORD)) continue;
        LONG x = p->m_nX;
        if (x < nOldX && (nMode == 1 || nMode == 2))
            x = MulDiv(x, nNewX, nOldX);
        else if (x == nOldX)
            x = nNewX;
        else if (x > nOldX && (nMode == 1 || nMode == 3))
            x = std::min<LONG>(nNewX + MulDiv(x - nOldX, 256 - nNewX, 256 - nOldX), 256);
        p->m_nX = static_cast<short>(x);
        if (p->m_byKind == QNMSG_CHORD) ForEachMsg(p, [x](CQNMsg* n) { n->m_nX = static_cast<short>(x); });
    }
    ForEachMsg(this, [bSort](CQNMsg* p) {
        if (p->m_byKind != QNMSG_BEAM) return;
        p->BeamXsort(bSort);
        BeamSpan(p, p->m_nX, p->m_nCx);
    });
}

long CQNMeas::GetPeakUpMeasTime(int bOnlyMarked) {
    if (bOnlyMarked && !(m_nValue & QNMEAS_PICKUP)) return 0;
    LONG sums[9] = {};
    for (const DWORD k : pitch::TimeOrderCopy(*this, 1, 0)) {
        CQNMsg* p = Resolve(m_pSystem, k);
        if (!p || (p->m_byKind != QNMSG_NOTE && p->m_byKind != QNMSG_REST && p->m_byKind != QNMSG_CHORD)) continue;
        if (p->m_byVoice < 1 || p->m_byVoice > 8) continue;
        p->CalcPlayTime();
        sums[p->m_byVoice] += p->GetPlayTime();
        if (sums[p->m_byVoice] >= WholeCount) return 0;
    }
    return WholeCount - *std::max_element(sums + 1, sums + 9);
}

// ---- chord symbols, cross-staff beams, MIDI events --------------------------------------------

bool CQNMeas::BelongChordSymbolToNote() {
    bool bHung = false;
    auto free = [](CQNMsg* p) {
        return p && !FindMsg(p, [](CQNMsg* c) { return c->m_byKind == QNMSG_CHORDSYMBOL; });
    };
    ForEachMsgAt(this, [&](CQNMsg* pSymbol, short i) {
        if (pSymbol->m_byKind != QNMSG_CHORDSYMBOL) return MsgWalk::Next;
        // The time-order walks below re-sort nothing of this list, so i stays valid.
        CQNMsg* pNote = GetNearestRightOfX(0, pSymbol->m_nX, 0, 0);
        if (!free(pNote)) pNote = GetNearestLeftOfX(0, pSymbol->m_nX, 0, 0);
        if (!free(pNote)) return MsgWalk::Next;
        const short x = pSymbol->m_nX;
        pSymbol->m_nX = 0;
        // A note's own children are not members of one voice: the plain sorted insert.
        if (pNote->CQNObject::AddMsg(pSymbol, 1, 1) != 1) {
            pSymbol->m_nX = x;
            return MsgWalk::Next;
        }
        RemoveAt(i);
        bHung = true;
        return MsgWalk::Removed;
    });
    return bHung;
}

void CQNMeas::NoteBelongToUpDownStaffForCrossBeam(int bUp, BYTE byVoice, short x0, short x1, CQNMeas* pTarget) {
    if (!pTarget || pTarget == this) return;
    for (const DWORD k : pitch::TimeOrderCopy(*this, 0, 0)) {
        CQNMsg* p = Resolve(m_pSystem, k);
        if (!p || p->m_byKind != QNMSG_NOTE || p->m_byVoice != byVoice || p->m_nX < x0 || p->m_nX > x1) continue;
        p->m_nCy = p->m_nY;
        p->m_nY = static_cast<short>(p->m_nY + m_nStaffY - pTarget->m_nStaffY);
        p->m_wFlags |= bUp ? QNFLAG_ON_STAFF_ABOVE : QNFLAG_ON_STAFF_BELOW;
        auto* pEntry = new (std::nothrow) tagMSGENTRY;
        if (!pEntry) {
            ShowErrorMessage(1);
            return;
        }
        // The note leaves this measure's tree first, unlinked only, so that no
        // container of this measure still holds it once the target owns it.
        DeleteMsg(p, 0);
        p->m_pParent = pTarget;
        p->m_byParentType = QNOBJ_MEAS;
        pEntry->dwKey = p->m_dwKey;
        pEntry->byOwned = 1;
        pTarget->m_arrMsgEntry.Add(pEntry);
        pTarget->MakeChord(byVoice, p->m_nX, p->m_nX);
        pTarget->AddUpDownMsgArray(p);
    }
}

void CQNMeas::RemoveMidiMsgFromXToNextNote(short x) {
    const CQNMsg* pNext = GetNearestRightOfX(0, static_cast<short>(x + 1), 0, 0);
    const short end = pNext ? pNext->m_nX : static_cast<short>(256);
    ForEachMsgAt(this, [&](CQNMsg* p, short i) {
        if ((p->m_byKind != QNMSG_MIDIEVENT && p->m_byKind != QNMSG_MIDIEVENT2) || p->m_nX < x || p->m_nX >= end)
            return MsgWalk::Next;
        RemoveMsgAt(i);
        return MsgWalk::Removed;
    });
}

// ---- time ranges ---------------------------------------------------------------------------

void CQNMeas::DeleteTimeRange(BYTE byVoice, short t0, short t1) {
    if (t1 == -1) t1 = WholeCount;
    auto inRange = [t0, t1](short t) { return t >= t0 && t < t1; };
    ForEachMsgAt(this, [&](CQNMsg* p, short i) {
        if (p->m_byVoice != byVoice) return MsgWalk::Next;
        bool bDelete = false;
        if (p->m_byKind == QNMSG_NOTE || p->m_byKind == QNMSG_REST) {
            bDelete = inRange(p->m_nStartTime);
        } else if (p->m_byKind == QNMSG_CHORD) {
            const CQNMsg* pFirst = FindMsg(p, [](CQNMsg* n) { return n->m_byKind == QNMSG_NOTE; });
            bDelete = !pFirst || inRange(pFirst->m_nStartTime);
        } else if (p->m_byKind == QNMSG_BEAM) {
            p->DeleteTimeRange(t0, t1);
            bDelete = p->GetMsgNum() == 0;
        }
        if (!bDelete) return MsgWalk::Next;
        RemoveMsgAt(i);
        return MsgWalk::Removed;
    });
}

void CQNMsg::DeleteTimeRange(short t0, short t1) {
    ForEachMsgAt(this, [&](CQNMsg* p, short i) {
        if (p->m_byKind != QNMSG_NOTE && p->m_byKind != QNMSG_REST && p->m_byKind != QNMSG_CHORD) return MsgWalk::Next;
        const short t = p->GetStartTime();
        if (t < t0 || t > t1) return MsgWalk::Next;
        RemoveMsgAt(i);
        return MsgWalk::Removed;
    });
}

short CQNMsg::GetTimeFromPos(short x) {
    if (m_byKind == QNMSG_NOTE || m_byKind == QNMSG_REST || m_byKind == QNMSG_CHORD) {
        const LONG limit = std::max<LONG>(0, x - g_nLineSpacing);
        return m_nX < limit ? GetPlayTime() : static_cast<short>(0);
    }
    if (m_byKind != QNMSG_BEAM) return 0;
    LONG sum = 0;
    ForEachMsg(this, [&](CQNMsg* p) { sum += p->GetTimeFromPos(x); });
    return static_cast<short>(sum);
}

short CQNMeas::GetTimeFromPos(BYTE byVoice, short x) {
    LONG sum = 0;
    ForEachMsg(this, [&](CQNMsg* p) {
        if (p->m_byVoice == byVoice && IsRhythmicKind(p->m_byKind)) sum += p->GetTimeFromPos(x);
    });
    return static_cast<short>(sum);
}

// ---- caret neighbours --------------------------------------------------------------------------

short CQNMeas::GetMsgOfLeftPos(short x) {
    short best = -1;
    ForEachMsg(this, [&](CQNMsg* p) {
        if (IsRhythmicKind(p->m_byKind)) best = std::max(best, p->GetMsgOfLeftPos(x));
    });
    if (best >= 0) return best;
    // An empty stretch: one beat to the left (no beat without a numerator).
    if (m_nNumerator <= 0) return -1;
    const short s = static_cast<short>(256 / m_nNumerator);
    return x - s >= 0 ? static_cast<short>(x - s) : static_cast<short>(-1);
}

short CQNMeas::GetMsgOfRightPos(short x) {
    short best = -1;
    ForEachMsg(this, [&](CQNMsg* p) {
        if (!IsRhythmicKind(p->m_byKind)) return;
        const short r = p->GetMsgOfRightPos(x);
        if (r >= 0 && (best < 0 || r < best)) best = r;
    });
    if (best >= 0) return best;
    if (m_nNumerator <= 0) return -1;
    const short s = static_cast<short>(256 / m_nNumerator);
    return x + s < 256 ? static_cast<short>(x + s) : static_cast<short>(-1);
}
