// A chord: its notes on one stem, seconds across the stem, one stem column joining
// the outer heads.
#include <cstdlib>
#include <vector>

#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "render/ScoreView.h"
#include "render/detail/NoteGeometry.h"
#include "render/detail/ViewInternals.h"

namespace {

constexpr WORD kFlagChordHeight = 0x0008;

}  // namespace

CQNMsg* LoneChordMember(CQNMsg& chord) {
    CQNMsg* pOnly = nullptr;
    int n = 0;
    ForEachMsg(&chord, [&](CQNMsg* p) {
        pOnly = p;
        ++n;
    });
    return n == 1 ? pOnly : nullptr;
}

short CScoreView::DrawChord(CQNMsg& chord, int nPass, int bStem, int nUnused1, int nUnused2) {
    if (CQNMsg* pOf = OfPass(chord); pOf != &chord) return pOf ? DrawChord(*pOf, nPass, bStem, nUnused1, nUnused2) : 0;
    (void)nUnused1;
    (void)nUnused2;
    if (!m_pDC || !m_pDC->m_hDC) return 1;
    if (IsVoiceHidden(chord)) return 1;

    // Members as listed: the lowest head first. A member that no longer resolves leaves
    // the list.
    std::vector<CQNMsg*> members;
    ForEachMsg(&chord, [&](CQNMsg* p) { members.push_back(p); });
    const size_t n = members.size();
    if (n < 1) return 1;
    CQNMsg* pFirst = members.front();
    CQNMsg* pLast = members.back();
    // A lone member is drawn as a note of the chord's measure; its parent was made the
    // chord's as the pass opened (SettleWhatPagesShare), since a tie into it from another
    // page reads it.
    if (n == 1) return DrawNote(*pFirst, nPass, 0, bStem, 0, 0);

    if (pFirst->GetNoteHeight() == 0 || pLast->GetNoteHeight() == 0) bStem = 0;
    const LONG T = pFirst->m_lNoteHeight != 0 ? pFirst->m_lNoteHeight : pLast->m_lNoteHeight;
    const CQNMsg* pAnchor = T > 0 ? pFirst : pLast;
    const short P = m_nStaffSizePercent;
    for (CQNMsg* p : members) {
        Renew(p->m_wFlags, p->m_wFlags | kFlagChordHeight);
        if (bStem) Renew(p->m_nStemDraw, T + MulDiv(pAnchor->m_nY - p->m_nY, P, 100));
        // Every head takes the chord's stem side, also inside a beam that draws the stems.
        if ((T < 0 && p->m_lNoteHeight > 0) || (T > 0 && p->m_lNoteHeight < 0)) p->m_lNoteHeight = -p->m_lNoteHeight;
    }

    const UINT alignOld = m_pDC->GetTextAlign();
    const COLORREF crOld = m_pDC->GetTextColor();
    const bool up = T < 0;
    bool drawnUp = false;
    const CQNMsg* pPrev = nullptr;
    LONG x = m_lOrgX;
    const LONG w = GetNoteHeadSize().cx;
    CQNMsg* pDrawnLast = nullptr;
    for (size_t k = 0; k < n; ++k) {
        CQNMsg* p = members[up ? k : n - 1 - k];
        const CQNMeas* pMeas = NoteMeasure(*p);
        x = m_lOrgX + (pMeas ? (static_cast<LONG>(pMeas->m_nWidth) * p->m_nX) >> 8 : p->m_nX);
        // Of notes a second apart every other one goes across the stem.
        int displaced = 0;
        if (pPrev && std::abs(MulDiv(pPrev->m_nY - p->m_nY, P, 100)) <= (m_nLineSpace >> 1)) {
            displaced = 1;
            pPrev = nullptr;
        } else {
            pPrev = p;
        }
        m_pDC->SetTextColor(GetColorByVoice(*p));
        if (up && p->m_wLengthCode > 1) {
            m_pDC->SetTextAlign(TA_RIGHT | TA_BASELINE);
            x += w;
            drawnUp = true;
        }
        if (k == n - 1 && bStem)
            DrawNote(*p, 1, 0, 1, 0, displaced);
        else
            DrawNote(*p, 1, 0, bStem, 1, displaced);
        pDrawnLast = p;
    }

    short result = static_cast<short>(T);
    if (bStem && pDrawnLast && pDrawnLast->m_wLengthCode > 1) {
        const CQNMsg* pFrom = drawnUp ? pFirst : pLast;
        const CQNMsg* pTo = drawnUp ? pLast : pFirst;
        // The column runs between the heads where they stand on the staff; only its stem
        // characters take a small chord's size.
        const short length = static_cast<short>(MulDiv(pTo->m_nY - pFrom->m_nY, P, 100));
        const short fromY = static_cast<short>(m_lOrgY + MulDiv(pFrom->m_nY, P, 100));
        const bool small = pFrom->m_wSize != 16;
        HFONT hOld = nullptr;
        if (small) {
            const short percent = static_cast<short>((pFrom->m_wSize ? pFrom->m_wSize : 16) * 100 / 16);
            hOld = SelectFont(percent);
            m_nStaffSizePercent = percent;
        }
        DrawNoteFontBar(static_cast<short>(x), fromY, length, 0);
        if (small) {
            SelectFontObject(hOld);
            m_nStaffSizePercent = 100;
        }
        result = length;
    }
    m_nStaffSizePercent = P;
    m_pDC->SetTextAlign(alignOld);
    m_pDC->SetTextColor(crOld);
    return result;
}

short CScoreView::GetChordStatus(CQNMsg& msg, CQNMsg** ppFirst, CQNMsg** ppLast) {
    CQNMsg* pFirst = nullptr;
    CQNMsg* pLast = nullptr;
    short count = 0;
    if (msg.m_byKind == QNMSG_NOTE) {
        pFirst = pLast = &msg;
        count = 1;
    } else if (msg.m_byKind == QNMSG_CHORD) {
        std::vector<CQNMsg*> members;
        ForEachMsg(&msg, [&](CQNMsg* p) { members.push_back(p); });
        count = static_cast<short>(members.size());
        if (count > 0) {
            const bool up = msg.m_lNoteHeight < 0;
            pFirst = up ? members.back() : members.front();
            pLast = up ? members.front() : members.back();
        }
    }
    if (ppFirst) *ppFirst = pFirst;
    if (ppLast) *ppLast = pLast;
    return count;
}
