// Note marks and slides, and the head measures their placement and the curves read.
#include <cstdlib>

#include "model/QNDoc.h"
#include "model/QNMsg.h"

int CQNDoc::GetHeadWidth(int nLengthCode) {
    switch (nLengthCode) {
        case 0: return MulDiv(m_nStaffHeight, 614, 1000);
        case 1: return MulDiv(m_nStaffHeight, 412, 1000);
        default: return MulDiv(m_nStaffHeight, 300, 1000);
    }
}

int CQNDoc::GetHeadWidth(CQNMsg* pMsg) {
    if (!pMsg || pMsg->m_byKind != QNMSG_NOTE) return m_nLineSpace;
    return GetHeadWidth(pMsg->m_wLengthCode & 0xFF);
}

namespace {

bool IsSlideKind(BYTE kind) { return kind >= 55 && kind <= 58; }

// Removes every child of the note of the slide's kind (any slide kind for a slide):
// whether one went.
bool RemoveSlides(CQNMsg* pNote, BYTE kind) {
    bool removed = false;
    for (short i = 0; i < pNote->GetMsgNum();) {
        CQNMsg* pChild = pNote->GetMsg(i);
        if (pChild && (pChild->m_byKind == kind || (IsSlideKind(kind) && IsSlideKind(pChild->m_byKind)))) {
            pNote->RemoveMsgAt(i);
            removed = true;
        } else {
            ++i;
        }
    }
    return removed;
}

}  // namespace

int CQNDoc::SetDefaultPosOfSlide(int bBelow, CQNMsg* pNote, CQNMsg* pSlide) {
    if (!pNote || !pSlide) return 0;
    CQNMsg* pChord = m_pPointedChord;
    CQNMsg* pFirst = pChord && pChord->GetMsgNum() > 0 ? pChord->GetMsg(0) : nullptr;
    CQNMsg* pLast = pChord && pChord->GetMsgNum() > 0 ? pChord->GetMsg(static_cast<short>(pChord->GetMsgNum() - 1)) : nullptr;
    if (!pFirst || !pLast) pChord = nullptr;

    // A second slide toggles the first away.
    bool removed = false;
    if (pChord) {
        for (short i = 0; i < pChord->GetMsgNum(); ++i)
            if (CQNMsg* pMember = pChord->GetMsg(i)) removed = RemoveSlides(pMember, pSlide->m_byKind) || removed;
    } else {
        removed = RemoveSlides(pNote, pSlide->m_byKind);
    }
    if (removed) return 0;

    const int entry = pSlide->m_byKind + 16;
    const int sw = entry < kGlyphEntries ? m_sizeGlyph[entry].cx : 0;
    const int sh = entry < kGlyphEntries ? m_sizeGlyph[entry].cy : 0;
    const int s = m_nLineSpace;
    const int t = pNote->m_nStemDraw;
    const int tF = pChord ? pFirst->m_nStemDraw : t;
    const int tL = pChord ? pLast->m_nStemDraw : t;
    const int F = pChord ? std::abs(pFirst->m_nY - pNote->m_nY) : 0;
    const int L = pChord ? std::abs(pLast->m_nY - pNote->m_nY) : 0;
    const int code = pNote->m_wLengthCode & 0xFF;
    int x = 0, y = 0;
    if (code == 0 || code == 1) {
        const int hw = GetHeadWidth(pNote);
        x = hw / 2 - sw / 2;
        if (bBelow) {
            x -= 1;
            y = s + sh + F;
        } else {
            y = pChord ? -((s + sh) >> 1) - L : (-(s + sh)) >> 1;
        }
    } else if (t < 0) {
        x = bBelow ? 0 : s >> 1;
        y = bBelow ? s + sh + F : ((tL + sh) >> 1) - L;
    } else {
        x = bBelow ? 0 : -(s >> 1);
        y = bBelow ? -s - L : ((tF + sh) >> 1) + F;
    }
    pSlide->m_nX = static_cast<short>(x);
    pSlide->m_nY = static_cast<short>(y);
    return 1;
}
