// The order of a chord's notes: lowest first, which the head, dot and accidental
// placement of chords walks from.
#include "model/QNDoc.h"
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
    // An insertion sort: stable, and safe with entries that compare equal to all.
    tagMSGENTRY** p = m_arrMsgEntry.GetData();
    const int n = m_arrMsgEntry.GetSize();
    for (int i = 1; i < n; ++i) {
        tagMSGENTRY* e = p[i];
        int j = i;
        while (j > 0 && CompareChordNotes(e, p[j - 1]) < 0) {
            p[j] = p[j - 1];
            --j;
        }
        p[j] = e;
    }
}

void CQNMsg::ChordYOrder() {
    if (m_byKind != QNMSG_CHORD) return;
    CQNDoc* pDoc = DocOf(*this);
    if (pDoc) pDoc->m_pPointedChord = this;
    ChordSort();
    if (pDoc) pDoc->m_pPointedChord = nullptr;
}
