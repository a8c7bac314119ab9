// The heads at the start of a line's columns and what joins the staves of a line.
// The time signature of a head is drawn here; the start-repeat bar, clef and key
// signature of a head, the connectors and the measure numbers come with their own
// drawing and take no room until then.
#include <cstring>

#include "model/QNBlock.h"
#include "model/QNMeas.h"
#include "model/QNStaff.h"
#include "render/ScoreView.h"

namespace {

constexpr BYTE kTimeShown = 0x04, kTimeHidden = 0x40;

// Whether two measures show different time signatures.
bool TimeDiffers(const CQNMeas& a, const CQNMeas& b) {
    if (a.m_byTimeSigKind != b.m_byTimeSigKind) return true;
    if (a.m_byTimeSigKind == 0) return a.m_nNumerator != b.m_nNumerator || a.m_nDenominator != b.m_nDenominator;
    if (a.m_byTimeSigKind == 3) return std::memcmp(a.TimeSigText, b.TimeSigText, sizeof a.TimeSigText) != 0;
    return false;
}

}  // namespace

short CScoreView::DrawMeasLeftBarA(CQNMeas*, short) { return 0; }

short CScoreView::DrawMeasClefA(CQNMeas*, BYTE*, short, int) { return 0; }

short CScoreView::DrawMeasKeySignA(CQNMeas*, BYTE*, short*, short, int, short* pExtra) {
    if (pExtra) *pExtra = 0;
    return 0;
}

short CScoreView::DrawMeasTimeSignA(CQNMeas* pMeas, LONG nFirstMeas, short nColumn, short x) {
    if (!pMeas) return 0;
    const BYTE attr = pMeas->m_byViewAttr & (kTimeShown | kTimeHidden);
    if (attr == kTimeHidden) return 0;
    m_byCtxTimeSigKind = pMeas->m_byTimeSigKind;
    m_nCtxNumerator = pMeas->m_nNumerator;
    m_nCtxDenominator = pMeas->m_nDenominator;
    if (pMeas->m_byTimeSigKind == 3) std::memcpy(m_szCtxTimeSig, pMeas->TimeSigText, sizeof m_szCtxTimeSig);
    const LONG index = nFirstMeas + nColumn;
    bool bDraw = attr == (kTimeShown | kTimeHidden) || index == 0;
    if (!bDraw) {
        const CQNStaff* pStaff = pMeas->GetParentStaff();
        const CQNMeas* pPrev = pStaff ? pStaff->GetMeas(index - 1) : nullptr;
        bDraw = pPrev && TimeDiffers(*pMeas, *pPrev);
    }
    if (!bDraw) return 0;
    pMeas->m_nMeasX = x;
    return DrawTimeSig(*pMeas);
}

void CScoreView::DrawConnect(CQNBlock&) {}

int CScoreView::IsConnectStaff(CQNBlock& block, short nStaff, BYTE byBit) {
    const CQNStaff* pStaff = nStaff >= 0 && nStaff < block.GetStaffNum() ? block.GetStaff(nStaff) : nullptr;
    if (!pStaff) return 1;
    if (pStaff->m_byBracket[1] & byBit) return 1;
    if (nStaff + 1 >= block.GetStaffNum()) return 1;
    const CQNStaff* pNext = block.GetStaff(static_cast<short>(nStaff + 1));
    if (!pNext) return 1;
    if (!((pNext->m_byBracket[1] | pNext->m_byBracket[2]) & byBit)) return 1;
    return (pNext->m_byBracket[0] & byBit) ? 1 : 0;
}

void CScoreView::DrawMeasNum(CQNBlock&) {}
