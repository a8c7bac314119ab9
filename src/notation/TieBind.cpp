// Whether two notes may be tied, and taking a tie or slur off its notes.
#include <climits>
#include <cstdlib>
#include <vector>

#include "model/ErrorHandling.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"

namespace {

CQNMeas* MeasOf(const CQNMsg& m) {
    const CQNObject* p = m.m_pParent;
    // A note of a chord or beam keeps the measure as its parent; a note under a symbol
    // reaches it one level up.
    for (int i = 0; p && i < 4; ++i, p = p->m_pParent)
        if (p->m_byObjectType == QNOBJ_MEAS) return const_cast<CQNMeas*>(static_cast<const CQNMeas*>(p));
    return nullptr;
}

// The notes of a voice in the measure's time order, chords split.
std::vector<CQNMsg*> VoiceNotes(CQNMeas& meas, BYTE byVoice) {
    std::vector<CQNMsg*> v;
    meas.ResetGetNextMsg(0, 1, 0);
    for (short cur = 0;;) {
        CQNMsg* p = meas.GetNextMsg(cur);
        if (!p) break;
        if (p->m_byKind == QNMSG_NOTE && p->m_byVoice == byVoice) v.push_back(p);
    }
    return v;
}

// The walk from a towards b over the notes right of x0: 1 when nothing of the voice
// stands between them and the note at b's place continues a's pitch.
int NothingBetween(const std::vector<CQNMsg*>& notes, const CQNMsg& a, const CQNMsg& b, short x0, bool bExactKey) {
    const int keyA = const_cast<CQNMsg&>(a).GetMidiKey();
    for (CQNMsg* n : notes) {
        if (n->m_nX <= x0 || n == &a) continue;
        if (n->m_nX > b.m_nX) return 1;
        if (n->m_nY == a.m_nY) {
            if (n->m_nX < b.m_nX) return 0;
            const int d = n->GetMidiKey() - keyA;
            return bExactKey ? d == 0 : std::abs(d) <= 1;
        }
        if (n->m_nX < b.m_nX) return 0;
    }
    return 0;
}

}  // namespace

int CQNDoc::IsEnableBindByTie(CQNMsg* pA, CQNMsg* pB, int bAllowKeyDiff) {
    if (!pA || !pB || pA == pB || pA->m_byKind != QNMSG_NOTE || pB->m_byKind != QNMSG_NOTE) return 0;
    if (pA->m_byVoice != pB->m_byVoice || pA->m_nY != pB->m_nY) return 0;
    const int d = pA->GetMidiKey() - pB->GetMidiKey();
    if (std::abs(d) >= 2) return 0;
    if (d != 0) {
        if (!bAllowKeyDiff) return 0;
        if ((pA->m_wFlags & QNFLAG_TIE_FIRST) && (pB->m_wFlags & QNFLAG_TIE_LAST)) {
            pB->SetMidiKey(pA->GetMidiKey());
            pB->m_byAccidental = pA->m_byAccidental;
        }
    }
    CQNMeas* pMa = MeasOf(*pA);
    CQNMeas* pMb = MeasOf(*pB);
    if (!pMa || !pMb) return 0;
    if (pMa == pMb) {
        if (pA->m_nX == pB->m_nX) return 0;
        if (pA->m_nX > pB->m_nX) std::swap(pA, pB);
        return NothingBetween(VoiceNotes(*pMa, pA->m_byVoice), *pA, *pB, pA->m_nX, false);
    }
    CQNStaff* pStaff = pMa->GetParentStaff();
    if (!pStaff) return 0;
    short ia = pStaff->GetMeasIndex(pMa), ib = pStaff->GetMeasIndex(pMb);
    if (ia < 0 || ib < 0 || std::abs(ia - ib) > 1) return 0;
    if (ia > ib) {
        std::swap(pA, pB);
        std::swap(pMa, pMb);
    }
    for (CQNMsg* n : VoiceNotes(*pMa, pA->m_byVoice))
        if (n->m_nX > pA->m_nX) return 0;
    return NothingBetween(VoiceNotes(*pMb, pA->m_byVoice), *pA, *pB, SHRT_MIN, true);
}

void CQNDoc::TieSlurMsgDelProc(CQNMsg* pNote) {
    if (!pNote || !IsEnoughMemory(1000000)) return;
    // The document's delete takes a tie or slur off both notes, flags and all, with the
    // undo backup of the staff that holds them.
    CQNMsg* pLink = FindMsg(pNote, [](CQNMsg* c) { return c->m_byKind == QNMSG_TIE || c->m_byKind == QNMSG_SLUR; });
    if (pLink) DeleteMsg(pLink, 0);
}
