// Automatic beaming: the notes of a voice are grouped into beams by the beat groups of
// the time signature.
#include <vector>

#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNSystem.h"
#include "model/StreamRecords.h"
#include "model/Switches.h"
#include "notation/MsgEntries.h"

namespace {

constexpr int kTimeBase = 240;

int Unit(int nMode) { return nMode == 1 ? kTimeBase / 2 : kTimeBase / 4; }

WORD RatioOf(CQNMsg* p) {
    if (p->m_byKind == QNMSG_BEAM) {
        CQNMsg* f = p->GetMsg(0);
        return f ? static_cast<WORD>(f->m_nValue) : 0;
    }
    return static_cast<WORD>(p->m_nValue);
}

int ExactTicks(CQNMsg* p) { return static_cast<int>(p->GetPlayTimeDouble()); }

}  // namespace

int CQNMeas::AutoBeamGetNotesNumInCustomMeas(int nMode, int t) {
    const int n = m_nNumerator;
    if (n % 3 == 0) return nMode == 1 ? 3 : 6;
    if (n % 4 == 0) return 4;
    const int c = nMode == 1 ? 2 * n : 4 * n;
    const int r = c % 4;
    if (r != 0 && static_cast<long>(t) * c >= static_cast<long>(c - r) * WholeCount) return r;
    return 4;
}

int CQNMeas::AutoBeamGetNotesNum(int nMode, int t) {
    const int n = m_nNumerator;
    switch (m_nDenominator) {
        case 2:
            if (nMode == 0) return 4;
            if (n == 1) return 2;
            if (n == 2) return 4;
            return AutoBeamGetNotesNumInCustomMeas(nMode, t);
        case 4:
            if (nMode == 0) return 4;
            if (n == 4) return GetMidiFileRead() ? 2 : 4;
            if (n == 5) return AutoBeamGetNotesNumInCustomMeas(nMode, t);
            return 4;
        case 8:
            if (n == 3 || n == 6 || n == 9 || n == 12) return nMode == 1 ? 3 : 6;
            return AutoBeamGetNotesNumInCustomMeas(nMode, t);
        default: return AutoBeamGetNotesNumInCustomMeas(nMode, t);
    }
}

int CQNMeas::AutoBeamGetDur(int nMode, int t) {
    int b = 0;
    // Each group is at least one unit long, so the walk ends within the measure's
    // length in units.
    while (b <= t) {
        const int n = AutoBeamGetNotesNum(nMode, b);
        b += Unit(nMode) * (n > 0 ? n : 1);
    }
    return b - t;
}

int CQNMeas::GetNoteKind(unsigned char byVoice, short t, short d) {
    ResetGetNextMsg(0, 0, 0);
    for (short cur = 0;;) {
        CQNMsg* p = GetNextMsg(cur);
        if (!p) return -1;
        if (p->m_byKind != QNMSG_NOTE || p->m_byVoice != byVoice || (p->m_wFlags & QNFLAG_GRACE)) continue;
        if (p->m_nStartTime >= t && p->m_nStartTime < t + d && p->m_nPlayTime != 0) return p->m_wLengthCode;
    }
}

void CQNMeas::AutoBindByBeam(unsigned char byVoice, int bFromTime) {
    for (int t = 0; t < WholeCount;) {
        int d = AutoBeamGetDur(1, t);
        const int k = GetNoteKind(byVoice, static_cast<short>(t), static_cast<short>(d));
        if (k == -1) {
            t += d;
            continue;
        }
        if (k > 4) d = AutoBeamGetDur(0, t);
        BindByBeam(byVoice, static_cast<short>(t), static_cast<short>(d), bFromTime);
        t += d;
    }
}

void CQNMeas::AutoBindByBeam(unsigned char byVoice, short x1, short x2, int, int bFromTime) {
    int first = -1;
    int sum = 0;
    ForEachMsgAt(this, [&](CQNMsg* p, short) {
        if (p->m_byVoice != byVoice || p->m_nX < x1 || p->GetPlayTime() == 0) return MsgWalk::Next;
        if (p->m_nX > x2) return MsgWalk::Stop;
        if (first < 0) first = p->GetStartTime();
        sum += p->GetPlayTime();
        return MsgWalk::Next;
    });
    if (sum == 0 || first < 0) return;
    for (int t = first; t < first + sum;) {
        int d = AutoBeamGetDur(1, t);
        const int k = GetNoteKind(byVoice, static_cast<short>(t), static_cast<short>(d));
        if (k == -1) {
            t += d;
            continue;
        }
        if (k > 4) d = AutoBeamGetDur(0, t);
        BindByBeam(byVoice, static_cast<short>(t), static_cast<short>(d), bFromTime);
        t += d;
    }
}

CQNMsg* CQNMeas::BindByBeam(unsigned char byVoice, short t0, short nLength, int bFromTime) {
    std::vector<CQNMsg*> cands;
    ForEachMsg(this, [&](CQNMsg* p) {
        if (!IsRhythmicKind(p->m_byKind) || p->m_byVoice != byVoice || (p->m_wFlags & QNFLAG_GRACE)) return;
        const int start = p->GetStartTime();
        if (start >= t0 && p->GetPlayTime() != 0 && start < t0 + nLength) cands.push_back(p);
    });
    int L = nLength;
    int S = 0;
    CQNMsg* pB = nullptr;
    // The rest of the range is bound by a further call; a damaged score (a negative or
    // zero play time) must not make that call start where this one did, or it never ends.
    auto rest = [&](int start, int length) -> CQNMsg* {
        if (start <= t0 || length <= 0 || length >= nLength || start > 0x7FFF) return nullptr;
        return BindByBeam(byVoice, static_cast<short>(start), static_cast<short>(length), bFromTime);
    };
    bool bChanged = false;
    WORD ratio = 0;
    bool bStarted = false;
    const CQNDoc* pDoc = DocOfSystem(m_pSystem);
    const int dir = pDoc ? pDoc->m_CtrlTool.m_byNoteDirection[(byVoice - 1) & 7] : 0;
    auto close = [&]() {
        if (!pB) return;
        CQNMsg* pBeam = pB;
        pB = nullptr;
        // A beam of one member, or one the measure cannot take, gives its members back;
        // a member the measure refuses keeps the beam listed rather than being lost.
        if (pBeam->GetMsgNum() == 1) {
            if (CQNMsg* p = pBeam->GetMsg(0)) p->m_wFlags &= static_cast<WORD>(~QNFLAG_BEAMED);
            HolderBackToMeasure(this, pBeam);
            return;
        }
        if (AddMsg(pBeam, 1) != 1) {
            HolderBackToMeasure(this, pBeam);
            return;
        }
        pBeam->TupletPosOrderOfNote();
        if (bChanged) {
            pBeam->UpdatePos(bFromTime);
            if (pBeam->BeamOrder() >= 2) {
                pBeam->ChangeNoteDirection(dir, 0);
            } else if (pBeam->GetMsgNum() == 0) {
                UnlistMsg(this, pBeam);
                delete pBeam;
            }
        }
    };
    for (CQNMsg* p : cands) {
        const bool bLong = p->m_byKind != QNMSG_BEAM && p->m_wLengthCode <= 3;
        if (!bStarted) {
            if (p->m_byKind == QNMSG_REST) continue;
            if (bLong) {
                L -= p->GetPlayTime();
                if (L <= 0) return pB;
                return rest(t0 + p->GetPlayTime(), L);
            }
            bStarted = true;
            ratio = RatioOf(p);
        } else {
            if (bLong) {
                close();
                const int exact = ExactTicks(p);
                const int m = (L - S) - exact;
                if (m > 0) return rest(t0 + S + exact, m);
                return nullptr;
            }
            const int tupletCount = ratio & 0xFF;
            const bool bFull = ratio != 0 && pB && pB->GetMsgNum() >= tupletCount;
            if (RatioOf(p) != ratio || bFull) {
                close();
                if (L - S > 0) return rest(t0 + S, L - S);
                return nullptr;
            }
        }
        S += ExactTicks(p);
        if (S > L) break;
        // A symbol leaves the measure only once the beam holds it: one the beam cannot
        // take (memory ran out, or its list is full) stays in the measure as it was.
        if (!pB) {
            if (p->m_byKind == QNMSG_BEAM) {
                pB = p;
            } else {
                pB = p->CreateBeam();
                if (!pB) return nullptr;
                bChanged = true;
            }
            UnlistMsg(this, p);
            continue;
        }
        bChanged = true;
        if (p->m_byKind == QNMSG_BEAM) {
            while (p->GetMsgNum() > 0) {
                CQNMsg* m = p->GetMsg(0);
                if (!m || pB->AddMsg(m, 1, 0) < 0) break;
                p->RemoveAt(0);
                m->MakeSubBeam(0);
            }
            if (p->GetMsgNum() == 0) {
                UnlistMsg(this, p);
                delete p;
            }
        } else {
            p->MakeSubBeam(0);
            if (pB->AddMsg(p, 1, 0) >= 0) UnlistMsg(this, p);
        }
    }
    close();
    return nullptr;
}

void CQNMeas::BindByBeam(unsigned char byVoice, short x1, short x2, int bFromTime, int) {
    DisAssembleBeam(byVoice, x1, x2, 1);
    AutoBindByBeam(byVoice, x1, x2, 0, bFromTime);
    MakeRangeTupletMsg(byVoice, x1, x2);
}
