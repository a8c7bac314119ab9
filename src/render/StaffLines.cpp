// The fixed furniture of a line: staff lines, bar lines, time signatures and the
// dashed line that endings and line symbols share.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Font.h"
#include "model/CtrlTool.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "render/GlyphTables.h"
#include "render/ScoreView.h"
#include "render/detail/StaffFont.h"
#include "render/detail/SymbolPlace.h"

namespace {

// Staff line types as drawn.
constexpr BYTE kLineTab = 5;
constexpr BYTE kLineDashed = 4;
constexpr BYTE kLineOne = 3;

// The size percent a measure is drawn at: its staff's, else the caller's.
WORD MeasPercent(const CQNMeas& meas, WORD wFallback) {
    const CQNStaff* pStaff = meas.GetParentStaff();
    return pStaff ? static_cast<WORD>(pStaff->m_nValue) : wFallback;
}

}  // namespace

short CScoreView::Draw5Line(LONG nLeft, LONG nRight, LONG y, COLORREF cr, BYTE byLineType, BYTE, WORD wPercent,
                            BYTE byLines) {
    if (!m_pDC) return 1;
    const LONG left = nLeft + m_lOrgX;
    const LONG right = nRight + m_lOrgX;
    y += m_lOrgY;
    if (byLineType == kLineTab || byLineType == kLineDashed) {
        CPen pen(PS_SOLID, MulDiv(1, m_nLogPixelsY, 288), cr);
        CPen* pOld = m_pDC->SelectObject(&pen);
        if (byLineType == kLineTab) {
            const int g = MulDiv(m_nLineSpace, wPercent, 100);
            const LONG top = y - (byLines - 1) * g;
            for (int i = 0; i < byLines; ++i) {
                m_pDC->MoveTo(left, top + i * g);
                m_pDC->LineTo(right, top + i * g);
            }
        } else {
            const LONG yy = y - 2 * m_nLineSpace;
            const int d = DashLength(m_nLineSpace);
            LONG x = left;
            for (; x + d < right; x += d + d / 2) {
                m_pDC->MoveTo(x, yy);
                m_pDC->LineTo(x + d, yy);
            }
            if (x < right) {
                m_pDC->MoveTo(x, yy);
                m_pDC->LineTo(right, yy);
            }
        }
        m_pDC->SelectObject(pOld);
        return 1;
    }
    char glyph = static_cast<char>(code5Line);
    if (byLineType == kLineOne) {
        glyph = static_cast<char>(codeOneLine);
        y -= 2 * m_nLineSpace;
    }
    const int nTenths = wPercent != 100 && m_nLogPixelsY > 0
                            ? MulDiv(MulDiv(m_nLineSpace, 720, m_nLogPixelsY), wPercent, 25)
                            : 0;
    ScopedStaffFont font(m_pDC, nTenths);
    // Neighbouring glyphs overlap by a pixel so that the lines run unbroken.
    const int step = std::max(1, static_cast<int>(GetTextExtent(glyph).cx) - 1);
    const COLORREF crOld = m_pDC->SetTextColor(cr);
    LONG x = left;
    for (; x + step < right; x += step) DrawTextOut(x, y, &glyph, 1, 0);
    // The last glyph is placed from the right edge, so the run ends exactly there. It
    // shows only what the run has not covered yet (from the usual one-pixel join on):
    // on a vector page the lines of two overlapping copies are inked twice at their
    // anti-aliased edges, and the staff would show a darker, thicker piece there.
    TEXTMETRICA tm{};
    m_pDC->GetTextMetrics(&tm);
    const LONG h = std::max<LONG>(tm.tmHeight, 1);
    const RECT rcUncovered{x, y - 2 * h, right, y + 2 * h};
    if (m_pDC->m_hDC)
        ExtTextOutA(m_pDC->m_hDC, static_cast<int>(right - step - 1), static_cast<int>(y), ETO_CLIPPED, &rcUncovered,
                    &glyph, 1, nullptr);
    m_pDC->SetTextColor(crOld);
    return 1;
}

void CScoreView::DrawThickDash(LONG x1, LONG y1, LONG x2, LONG y2, COLORREF cr, int nWidth) {
    if (!m_pDC || (x1 == x2 && y1 == y2)) return;
    int d = DashLength(m_nLineSpace);
    int gap = d / 2;
    int width = MulDiv(nWidth, m_nLogPixelsY, 288);
    const CSize windowExt = m_pDC->GetWindowExt();
    const CSize viewportExt = m_pDC->GetViewportExt();
    // A grid four times finer on screen; coordinates stay 32-bit, so tall stacks of
    // pages keep their dashes.
    const int f = m_bPrint ? 1 : 4;
    const int mapMode = m_pDC->GetMapMode();
    const bool bScaled = mapMode == MM_ANISOTROPIC || mapMode == MM_ISOTROPIC;
    if (f != 1) {
        // Extents only count in a scaled mapping; an unzoomed context gets one for the call.
        if (!bScaled) m_pDC->SetMapMode(MM_ANISOTROPIC);
        m_pDC->SetWindowExt(windowExt.cx * f, windowExt.cy * f);
        m_pDC->SetViewportExt(viewportExt.cx, viewportExt.cy);
        x1 *= f, y1 *= f, x2 *= f, y2 *= f;
        d *= f, gap *= f, width *= f;
    }
    CPen pen(PS_SOLID, width, cr);
    CPen* pOld = m_pDC->SelectObject(&pen);
    if (std::labs(x2 - x1) < std::labs(y2 - y1)) {
        if (y1 > y2) std::swap(x1, x2), std::swap(y1, y2);
        const auto xAt = [&](LONG v) { return x1 + MulDiv(x2 - x1, v - y1, y2 - y1); };
        LONG y = y1;
        for (; y + d < y2; y += d + gap) {
            m_pDC->MoveTo(xAt(y), y);
            m_pDC->LineTo(xAt(y + d), y + d);
        }
        if (y < y2) {
            m_pDC->MoveTo(xAt(y), y);
            m_pDC->LineTo(x2, y2);
        }
    } else {
        if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
        const auto yAt = [&](LONG v) { return y1 + MulDiv(y2 - y1, v - x1, x2 - x1); };
        LONG x = x1;
        for (; x + d < x2; x += d + gap) {
            m_pDC->MoveTo(x, yAt(x));
            m_pDC->LineTo(x + d, yAt(x + d));
        }
        if (x < x2) {
            m_pDC->MoveTo(x, yAt(x));
            m_pDC->LineTo(x2, y2);
        }
    }
    m_pDC->SelectObject(pOld);
    if (f != 1) {
        m_pDC->SetWindowExt(windowExt.cx, windowExt.cy);
        m_pDC->SetViewportExt(viewportExt.cx, viewportExt.cy);
        if (!bScaled) m_pDC->SetMapMode(mapMode);
    }
}

short CScoreView::DrawBarLine(CQNMeas& meas, WORD wPercent, short nEndX, int bStart) {
    if (CQNMeas* pOf = OfPass(meas); pOf != &meas) return pOf ? DrawBarLine(*pOf, wPercent, nEndX, bStart) : 0;
    if (!m_pDC) return 0;
    const CQNStaff* pStaff = meas.GetParentStaff();
    const WORD p = MeasPercent(meas, wPercent);
    const int s = MulDiv(m_nLineSpace, p, 100);
    const int h = pStaff && pStaff->m_byLineType == kLineTab ? s * (pStaff->m_byLines - 1)
                                                             : MulDiv(m_nStaffHeight, p, 100);
    const int half = s >> 1;
    const int nTenths = p != 100 && m_nLogPixelsY > 0 ? MulDiv(m_nLineSpace, p * 2880, m_nLogPixelsY * 100) : 0;
    ScopedStaffFont font(m_pDC, nTenths);
    CBrush brush(m_crStaff);
    CBrush* pOldBrush = m_pDC->SelectObject(&brush);
    const int docLineSpace = m_pDoc ? m_pDoc->m_nLineSpace : m_nLineSpace;
    const int thin = MulDiv(docLineSpace, m_nLineSizePercent, 800);
    const LONG y = m_lOrgY + meas.m_nStaffY;

    const auto stroke = [&](LONG l, LONG r) {
        CPen pen(PS_SOLID, 0, m_crStaff);
        CPen* pOld = m_pDC->SelectObject(&pen);
        DrawRectangle(l, y, r, y - h);
        if (m_lBarTop > 0) DrawRectangle(l, y, r, m_lBarTop);
        m_pDC->SelectObject(pOld);
    };
    const auto dots = [&](LONG xCentre) {
        const char dot = static_cast<char>(codeDot);
        const LONG x = xCentre - GetTextExtent(dot).cx / 2;
        const COLORREF crOld = m_pDC->SetTextColor(m_crStaff);
        DrawTextOut(x, y - h + s + s / 2, &dot, 1, 0);
        DrawTextOut(x, y - h + 2 * s + s / 2, &dot, 1, 0);
        m_pDC->SetTextColor(crOld);
    };
    const auto dashed = [&](LONG x) {
        const char glyph = static_cast<char>(codeBarLine[0][6]);
        const COLORREF crOld = m_pDC->SetTextColor(m_crStaff);
        LONG yy = y;
        DrawTextOut(x, yy, &glyph, 1, 0);
        if (m_lBarTop >= 0 && h > 1) {
            yy -= h;
            for (; yy - h >= m_lBarTop; yy -= h - 1) DrawTextOut(x, yy, &glyph, 1, 0);
        }
        m_pDC->SetTextColor(crOld);
    };

    if (bStart == 1) {
        const LONG x0 = m_lOrgX + meas.m_nMeasX;
        switch (meas.m_byStartBar) {
            case 1: case 16: stroke(x0 - thin, x0); break;
            case 2:
            case 3:
                stroke(x0 + half - thin, x0 + half);
                stroke(x0 - half, x0);
                if (meas.m_byStartBar == 2) dots(x0 + 2 * half);
                break;
            case 4:
                stroke(x0, x0 + thin);
                stroke(x0 + half, x0 + half + thin);
                break;
            case 6: dashed(x0); break;
            default: break;
        }
    }
    const LONG x1 = m_lOrgX + nEndX;
    switch (meas.m_byEndBar) {
        case 1: case 16: stroke(x1 - thin, x1); break;
        case 2:
        case 3: {
            const LONG x = x1 - 2 * half;
            stroke(x, x + thin);
            stroke(x + half, x + 2 * half);
            if (meas.m_byEndBar == 2) dots(x - half);
            break;
        }
        case 4: {
            const LONG x = x1 - half - thin;
            stroke(x, x + thin);
            stroke(x + half, x + half + thin);
            break;
        }
        case 6: dashed(x1); break;
        default: break;
    }
    m_pDC->SelectObject(pOldBrush);
    return 0;
}

short CScoreView::DrawTimeSig(CQNMeas& meas) {
    if (CQNMeas* pOf = OfPass(meas); pOf != &meas) return pOf ? DrawTimeSig(*pOf) : 0;
    if (!m_pDC || meas.m_byTimeSigKind > 3) return 0;
    const CQNStaff* pStaff = meas.GetParentStaff();
    const int p = pStaff && pStaff->m_nValue > 0 ? pStaff->m_nValue : 100;
    const int s = MulDiv(m_nLineSpace, p, 100);
    const int s2 = MulDiv(2 * m_nLineSpace, p, 100);
    HFONT hOld = p != 100 ? SelectFont(static_cast<short>(p)) : nullptr;
    const int timeLead = m_nTimeLead != kNoLead ? m_nTimeLead : m_pCtrlTool ? m_pCtrlTool->m_wSetting9 : 4;
    const int lead = MulDiv(timeLead, m_nLineSpace * m_nLineSizePercent, 400);
    LONG x = m_lOrgX + meas.m_nMeasX + lead;
    const LONG y = m_lOrgY;
    const UINT oldAlign = m_pDC->SetTextAlign(TA_CENTER | TA_BASELINE);
    int w = 0;
    if (meas.m_byTimeSigKind == 0 || meas.m_byTimeSigKind == 3) {
        char den[8], num[24];
        std::snprintf(den, sizeof den, "%d", meas.m_nDenominator % 1000);
        if (meas.m_byTimeSigKind == 0) {
            std::snprintf(num, sizeof num, "%d", meas.m_nNumerator % 1000);
        } else {
            std::memcpy(num, meas.TimeSigText, sizeof meas.TimeSigText);
            num[sizeof meas.TimeSigText] = '\0';
        }
        const int nDen = static_cast<int>(std::strlen(den));
        const int nNum = static_cast<int>(std::strlen(num));
        w = std::max(GetTextExtent(den, nDen).cx, GetTextExtent(num, nNum).cx);
        x += MulDiv(w, m_nLineSizePercent, 2 * p);
        DrawTextOut(x, y, den, nDen, 0);
        DrawTextOut(x, y - s2, num, nNum, 0);
    } else {
        const char glyph = static_cast<char>(codeTime[meas.m_byTimeSigKind]);
        w = GetTextExtent(glyph).cx;
        x += MulDiv(w, m_nLineSizePercent, 2 * p);
        DrawTextOut(x, y - s, &glyph, 1, 0);
    }
    m_pDC->SetTextAlign(oldAlign);
    if (hOld) SelectFontObject(hOld);
    return static_cast<short>(lead + w);
}

short CScoreView::DrawMeasHead(CQNMeas& meas, short nUnused) {
    if (CQNMeas* pOf = OfPass(meas); pOf != &meas) return pOf ? DrawMeasHead(*pOf, nUnused) : 0;
    const int headGap = m_pCtrlTool ? m_pCtrlTool->m_wSetting41 : 7;
    const int gap = MulDiv(headGap, m_nLineSpace, 4);
    if (m_byHeadParts & 1) DrawMeasClef(meas);
    if (m_byHeadParts & 2) DrawMeasKey(meas);
    if (m_byHeadParts & 4) DrawTimeSig(meas);
    meas.m_nMeasX = static_cast<short>(meas.m_nMeasX + gap);
    m_byCtxClef = meas.m_byClef;
    m_nCtxKeyKind = meas.m_byKeyKind;
    m_nCtxKeyCount = meas.m_byKeyCount;
    m_byCtxTimeSigKind = meas.m_byTimeSigKind;
    m_nCtxDenominator = meas.m_nDenominator;
    m_nCtxNumerator = meas.m_nNumerator;
    std::memcpy(m_szCtxTimeSig, meas.TimeSigText, sizeof m_szCtxTimeSig);
    for (short i = 0; i < meas.GetMsgNum(); ++i) {
        CQNMsg* pMsg = meas.GetMsg(i);
        if (!pMsg) continue;
        if (pMsg->m_byKind == 21) ChangeKeySign(*pMsg);
        if (pMsg->m_byKind == 31 && static_cast<short>(pMsg->m_wLengthCode) > 0)
            m_byCtxClef = static_cast<BYTE>(pMsg->m_wLengthCode);
    }
    return 1;
}

int CScoreView::DrawRectangle(int nLeft, int nTop, int nRight, int nBottom) {
    if (!m_pDC) return 1;
    if (nLeft > nRight) std::swap(nLeft, nRight);
    if (nTop > nBottom) std::swap(nTop, nBottom);
    if (nRight <= nLeft) nRight = nLeft + 1;
    m_pDC->Rectangle(nLeft, nTop, nRight, nBottom);
    return 1;
}
