// The heads at the start of a line's columns: start bar, clef, key signature with its
// cancelling naturals, and time signature, each reporting the room it took.
#include <algorithm>
#include <cstring>

#include "model/CtrlTool.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMsg.h"
#include "model/QNMeas.h"
#include "model/QNStaff.h"
#include "render/GlyphTables.h"
#include "render/ScoreView.h"
#include "render/detail/KeyPositions.h"
#include "render/detail/StaffFont.h"

namespace {

constexpr BYTE kTimeShown = 0x04, kTimeHidden = 0x40;
constexpr BYTE kKeyShown = 0x02, kKeyHidden = 0x20;

// Whether two measures show different time signatures.
bool TimeDiffers(const CQNMeas& a, const CQNMeas& b) {
    if (a.m_byTimeSigKind != b.m_byTimeSigKind) return true;
    if (a.m_byTimeSigKind == 0) return a.m_nNumerator != b.m_nNumerator || a.m_nDenominator != b.m_nDenominator;
    if (a.m_byTimeSigKind == 3) return std::memcmp(a.TimeSigText, b.TimeSigText, sizeof a.TimeSigText) != 0;
    return false;
}

}  // namespace

short CScoreView::DrawMeasLeftBarA(CQNMeas* pMeas, short x) {
    if (CQNMeas* pOf = pMeas ? OfPass(*pMeas) : nullptr; pOf != pMeas) return pOf ? DrawMeasLeftBarA(pOf, x) : 0;
    if (!pMeas || !m_pDC) return 0;
    const CQNStaff* pStaff = pMeas->GetParentStaff();
    const int p = pStaff && pStaff->m_nValue > 0 ? pStaff->m_nValue : 100;
    const int s = MulDiv(m_nLineSpace, p, 100);
    const int half = s >> 1;
    const int docLineSpace = m_pDoc ? m_pDoc->m_nLineSpace : m_nLineSpace;
    const int thin = MulDiv(docLineSpace, m_nLineSizePercent, 800);
    const int h = pStaff && pStaff->m_byLineType == 5 ? s * (pStaff->m_byLines - 1) : MulDiv(m_nStaffHeight, p, 100);
    const int nTenths =
        p != 100 && m_nLogPixelsY > 0 ? MulDiv(MulDiv(m_nLineSpace, 720, m_nLogPixelsY), p, 25) : 0;
    ScopedStaffFont font(m_pDC, nTenths);
    CBrush brush(m_crStaff);
    CBrush* pOldBrush = m_pDC->SelectObject(&brush);
    CPen pen(PS_SOLID, 1, m_crStaff);
    CPen* pOldPen = m_pDC->SelectObject(&pen);
    const LONG x0 = m_lOrgX + x;
    const LONG y = m_lOrgY;
    const auto stroke = [&](LONG l, LONG r) { DrawRectangle(l, y, r, y - h); };
    short room = 0;
    switch (pMeas->m_byStartBar) {
        case 1: case 16:
            stroke(x0, x0 + thin);
            room = static_cast<short>(thin);
            break;
        case 2:
        case 3:
            stroke(x0 + half - thin, x0 + half);
            stroke(x0 - half, x0);
            if (pMeas->m_byStartBar == 2) {
                const char dot = static_cast<char>(codeDot);
                const LONG xd = x0 + 2 * half - GetTextExtent(dot).cx / 2;
                const COLORREF crOld = m_pDC->SetTextColor(m_crStaff);
                DrawTextOut(xd, y - h + s + s / 2, &dot, 1, 0);
                DrawTextOut(xd, y - h + 2 * s + s / 2, &dot, 1, 0);
                m_pDC->SetTextColor(crOld);
            }
            room = static_cast<short>(half);
            break;
        case 4:
            stroke(x0, x0 + thin);
            stroke(x0 + half, x0 + half + thin);
            room = static_cast<short>(half + 2 * thin);
            break;
        case 6: {
            CPen dotPen(PS_DOT, 0, m_crStaff);
            CPen* pPrev = m_pDC->SelectObject(&dotPen);
            m_pDC->MoveTo(x0, y);
            m_pDC->LineTo(x0, y - h);
            m_pDC->SelectObject(pPrev);
            room = static_cast<short>(half + 2 * thin);
            break;
        }
        default: break;
    }
    m_pDC->SelectObject(pOldPen);
    m_pDC->SelectObject(pOldBrush);
    return room;
}

short CScoreView::DrawMeasClefA(CQNMeas* pMeas, BYTE* pClefState, short x, int bFirst) {
    if (CQNMeas* pOf = pMeas ? OfPass(*pMeas) : nullptr; pOf != pMeas)
        return pOf ? DrawMeasClefA(pOf, pClefState, x, bFirst) : 0;
    if (!pMeas) return 0;
    if (bFirst) {
        if (pClefState) *pClefState = pMeas->m_byClef;
        pMeas->m_nMeasX = x;
        return DrawMeasClef(*pMeas);
    }
    for (short i = 0; i < pMeas->GetMsgNum(); ++i) {
        CQNMsg* pMsg = pMeas->GetMsg(i);
        if (pMsg && pMsg->m_byKind == 31 && pMsg->m_nX <= 0 && pMsg->m_byAccidental != 0) return DrawClef(*pMsg);
    }
    return 0;
}

short CScoreView::DrawMeasKeySignA(CQNMeas* pMeas, BYTE* pKeyKind, short* pKeyCount, short x, int bFirst,
                                   short* pExtra) {
    if (CQNMeas* pOf = pMeas ? OfPass(*pMeas) : nullptr; pOf != pMeas)
        return pOf ? DrawMeasKeySignA(pOf, pKeyKind, pKeyCount, x, bFirst, pExtra) : 0;
    if (pExtra) *pExtra = 0;
    if (!pMeas || !pKeyKind || !pKeyCount) return 0;
    const BYTE attr = pMeas->m_byViewAttr & (kKeyShown | kKeyHidden);
    if (attr == kKeyHidden) return 0;
    if (bFirst) {
        *pKeyKind = 0;
        *pKeyCount = 0;
    }
    const int clef = pMeas->m_byClef;
    if (clef == 0 || !m_pDC) return 0;
    const CQNStaff* pStaff = pMeas->GetParentStaff();
    const int p = pStaff && pStaff->m_nValue > 0 ? pStaff->m_nValue : 100;
    const int s = MulDiv(m_nLineSpace, p, 100);
    const int half = s >> 1;
    const int nTenths =
        p != 100 && m_nLogPixelsY > 0 ? MulDiv(MulDiv(m_nLineSpace, 720, m_nLogPixelsY), p, 25) : 0;
    ScopedStaffFont font(m_pDC, nTenths);
    const int keyLead = m_nKeyLead != kNoLead ? m_nKeyLead : m_pCtrlTool ? m_pCtrlTool->m_wKeyGap : 4;
    const int keySpace = m_pCtrlTool ? m_pCtrlTool->m_wKeyGap2 : 1;
    const int mode = m_pCtrlTool ? m_pCtrlTool->m_bySetting38 : 0;
    const int sB = MulDiv(m_nLineSpace, m_nLineSizePercent, 100);
    const int lead = MulDiv(keyLead, sB, 4);
    const int gap = MulDiv(keySpace, sB, 4);
    const int sharpW = MulDiv(GetTextExtent(static_cast<char>(codeAcci[1])).cx, m_nLineSizePercent, p);
    const int step = sharpW + gap;
    const LONG y = m_lOrgY;
    const LONG xs = m_lOrgX + x + lead;
    LONG dx = xs;
    if (pMeas->m_byEndBar == 4)
        dx -= 2;
    else if (pMeas->m_byStartBar == 2)
        dx += 2;
    const auto put = [&](int code, int kind, int i, LONG at) {
        short pos = 0;
        if (!KeyPosition(kind, clef, i, &pos)) return;
        const char glyph = static_cast<char>(codeAcci[code]);
        DrawTextOut(at, y + MulDiv(pos * m_nLineSpace, p, 200), &glyph, 1, 0);
    };
    const int prevKind = *pKeyKind;
    const int prevCount = std::clamp<int>(*pKeyCount, 0, 7);
    const int kind = pMeas->m_byKeyKind;
    const int count = std::min<int>(pMeas->m_byKeyCount, 7);
    // Naturals before the bar line, right to left from the highest index, each reported
    // as room through the out value.
    const auto naturalsBefore = [&](int from, int to) {
        LONG at = m_lOrgX - lead - sharpW - half;
        for (int i = to - 1; i >= from; --i, at -= step) {
            put(3, prevKind, i, at);
            if (pExtra) *pExtra = static_cast<short>(*pExtra + step);
        }
    };
    const auto naturalsAfter = [&](int from, int to) {
        for (int i = from; i < to; ++i, dx += step) put(3, prevKind, i, dx);
    };
    bool bDrawKey = true;
    if (prevKind == kind && prevCount == count) bDrawKey = false;
    if ((pMeas->m_byViewAttr & kKeyShown) && prevKind != 0) {
        if (prevKind != kind) {
            if (mode == 0)
                naturalsBefore(0, prevCount);
            else if (mode == 1 || (mode == 2 && kind == 0 && m_bCourtesy))
                naturalsAfter(0, prevCount);
        } else if (prevCount > count) {
            if (mode == 0)
                naturalsBefore(count, prevCount);
            else if (mode == 1)
                naturalsAfter(count, prevCount);
        }
    }
    if (attr == (kKeyShown | kKeyHidden)) bDrawKey = true;
    if (bDrawKey && kind >= 1 && kind <= 2)
        for (int i = 0; i < count; ++i, dx += step) put(kind, kind, i, dx);
    *pKeyKind = static_cast<BYTE>(kind);
    *pKeyCount = static_cast<short>(pMeas->m_byKeyCount);
    if (dx == xs) return 0;
    return static_cast<short>(dx - xs + lead);
}

short CScoreView::DrawMeasTimeSignA(CQNMeas* pMeas, LONG nFirstMeas, short nColumn, short x) {
    if (CQNMeas* pOf = pMeas ? OfPass(*pMeas) : nullptr; pOf != pMeas)
        return pOf ? DrawMeasTimeSignA(pOf, nFirstMeas, nColumn, x) : 0;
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
