// Symbols that run from a start point over a distance: octave and pedal lines, trill
// lines, arpeggios, and the two bracket lines made of straight segments.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/QNMsg.h"
#include "render/GlyphTables.h"
#include "render/ScoreView.h"
#include "render/detail/SymbolPlace.h"

namespace {

// A damaged extent or line spacing can ask for more wave glyphs than any score shows;
// a run stops after this many.
constexpr int kMaxGlyphRun = 4096;

// The half-point pen of thin lines, or a dotted hairline when the resolution makes it
// thinner than a pixel.
bool MakeThinPen(CPen& pen, int nDpi, COLORREF cr) {
    const int w = MulDiv(1, nDpi, 144);
    return w > 0 ? pen.CreatePen(PS_SOLID, w, cr) : pen.CreatePen(PS_DOT, 0, cr);
}

}  // namespace

short CScoreView::DrawVabPedal(CQNMsg& msg) {
    if (CQNMsg* pOf = OfPass(msg); pOf != &msg) return pOf ? DrawVabPedal(*pOf) : 0;
    if (!m_pDC) return 1;
    const int P = m_nStaffSizePercent, s = m_nLineSpace;
    const short x0 = SymbolDrawX(m_lOrgX, msg), y0 = ScaledDrawY(m_lOrgY, msg, P);
    LONG x = x0, y = y0;
    if (msg.m_nHeadType == 0) {
        // The sign; a length code beyond the table has none, and the line still starts
        // where a sign would end.
        const BYTE glyph = msg.m_wLengthCode < std::size(codePedal) ? codePedal[msg.m_wLengthCode] : 0;
        LONG w = 0;
        if (glyph != 0) {
            const COLORREF crOld = m_pDC->SetTextColor(msg.m_dwColor);
            const char c = static_cast<char>(glyph);
            DrawTextOut(x, y, &c, 1, 0);
            w = GetTextExtent(c).cx;
            m_pDC->SetTextColor(crOld);
        }
        // The line starts right of the sign and a third of its width higher.
        x += w + s / 2;
        y -= w / 3;
        SetHandle(msg, 0, 0, (-2 * w) / 3, w, 0);
    } else {
        SetHandle(msg, 0, -3, -3, 3, 3);
    }
    const LONG xe = static_cast<short>(x + msg.m_nCx);
    const LONG ye = static_cast<short>(y + MulDiv(msg.m_nCy, P, 100));
    if (xe <= x) return 1;

    CPen pen;
    if (pen.CreatePen(PS_SOLID, MulDiv(1, m_nLogPixelsY, 144), msg.m_dwColor)) {
        CPen* pOld = m_pDC->SelectObject(&pen);
        const int d = DashLength(s), g = d / 2;
        DrawDashRun(m_pDC, x, xe, y, true, d, g);
        DrawDashRun(m_pDC, std::min(y, ye), std::max(y, ye), xe, false, d, g);
        m_pDC->SelectObject(pOld);
    }
    SetHandle(msg, 1, xe - x0 - 3, y - y0 - 3, xe - x0 + 3, y - y0 + 3);
    SetHandle(msg, 2, xe - x0 - 3, ye - y0 - 3, xe - x0 + 3, ye - y0 + 3);
    return 1;
}

short CScoreView::DrawTrills(CQNMsg& msg) {
    if (CQNMsg* pOf = OfPass(msg); pOf != &msg) return pOf ? DrawTrills(*pOf) : 0;
    if (!m_pDC) return 1;
    const int P = m_nStaffSizePercent;
    const short x0 = SymbolDrawX(m_lOrgX, msg), y0 = ScaledDrawY(m_lOrgY, msg, P);
    LONG xe = static_cast<short>(x0 + msg.m_nCx);
    const COLORREF crOld = m_pDC->SetTextColor(msg.m_dwColor);
    const UINT alignOld = m_pDC->SetTextAlign(TA_LEFT | TA_BASELINE);
    const char c = static_cast<char>(codeTrill[msg.m_lValue == 0 ? 0 : 1]);
    const LONG w = GetTextExtent(c).cx;
    LONG step = w;
    if (msg.m_lValue != 0) {
        // These waves overlap by a quarter and stop half a step earlier.
        step = w - w / 4;
        xe -= step / 2;
    }
    LONG x = x0;
    // Without a measurable glyph there is nothing to step by.
    for (int n = 0; step > 0 && x < xe && n < kMaxGlyphRun; ++n, x += step) DrawTextOut(x, y0, &c, 1, 0);
    m_pDC->SetTextAlign(alignOld);
    m_pDC->SetTextColor(crOld);
    if (msg.m_arrCtrlPoint.GetSize() > 1) SetHandle(msg, 1, x - x0 - 3, -3, x - x0 + 3, 3);
    DrawCtrlRectOfMsg(&msg, x0, y0);
    return 1;
}

short CScoreView::DrawRolled_chord(CQNMsg& msg) {
    if (CQNMsg* pOf = OfPass(msg); pOf != &msg) return pOf ? DrawRolled_chord(*pOf) : 0;
    if (!m_pDC) return 1;
    const int P = m_nStaffSizePercent, s = m_nLineSpace;
    const short x1 = SymbolDrawX(m_lOrgX, msg), y1 = ScaledDrawY(m_lOrgY, msg, P);
    // An offset x of exactly 1 stands for a vertical arpeggio.
    const short x2 = msg.m_nCx == 1 ? x1 : static_cast<short>(x1 + msg.m_nCx);
    const short y2 = static_cast<short>(y1 + MulDiv(msg.m_nCy, P, 100));
    const char c = static_cast<char>(codeRoll);
    const bool bHeavy = msg.m_wLengthCode != 0;
    const COLORREF crOld = m_pDC->SetTextColor(msg.m_dwColor);

    if (x1 == x2) {
        CFont heavy;
        CFont* pOldFont = nullptr;
        if (bHeavy) {
            LOGFONTA lf = m_lfMusic;
            lf.lfWeight = 900;
            lf.lfHeight = MulDiv(lf.lfHeight, P, 100);
            if (heavy.CreateFontIndirect(&lf)) pOldFont = m_pDC->SelectObject(&heavy);
        }
        // A line spacing below 1 (damaged metrics) gives no column.
        for (LONG y = y1 + s, n = 0; s > 0 && y < y2 + s / 2 && n < kMaxGlyphRun; y += s, ++n)
            DrawTextOut(x1, y, &c, 1, 0);
        if (pOldFont) m_pDC->SelectObject(pOldFont);
        m_pDC->SetTextColor(crOld);
        DrawCtrlRectOfMsg(&msg, x1, y1);
        return 1;
    }

    constexpr double kPi = 3.1415926535;
    double angle = 0;
    LONG escapement = 0;
    if (y1 == y2) {
        angle = x1 < x2 ? kPi / 2 : -kPi / 2;
        escapement = x1 < x2 ? 900 : -900;
    } else {
        // Measured from the downward vertical towards increasing x; the font turns
        // counter-clockwise by the escapement.
        angle = std::atan2(static_cast<double>(x2 - x1), static_cast<double>(y2 - y1));
        escapement = static_cast<LONG>(angle * 1800 / kPi);
    }
    const int k = m_bPrint ? 0 : 2, f = 1 << k;
    LOGFONTA lf = m_lfMusic;
    lf.lfEscapement = escapement;
    lf.lfOrientation = escapement;
    lf.lfWeight = bHeavy ? 900 : 400;
    lf.lfHeight = MulDiv(lf.lfHeight, P, 100) * f;
    const ScopedFineGrid grid(m_pDC, f);
    CFont turned;
    CFont* pOldFont = turned.CreateFontIndirect(&lf) ? m_pDC->SelectObject(&turned) : nullptr;
    const LONG dx = static_cast<LONG>(std::sin(angle) * s * f);
    const LONG dy = static_cast<LONG>(std::cos(angle) * s * f);
    const LONG X2 = static_cast<LONG>(x2) * f, Y2 = static_cast<LONG>(y2) * f;
    LONG x = static_cast<LONG>(x1) * f + dx, y = static_cast<LONG>(y1) * f + dy;
    // The walk follows the dominant axis until the point passes the end. It steps only
    // while the step leads towards the end, so a zero step or one pointing away (a
    // line spacing of 0, an end just behind the first glyph) draws nothing more.
    const bool bAlongX = std::labs(dx) >= std::labs(dy);
    const LONG step = bAlongX ? dx : dy, end = bAlongX ? X2 : Y2;
    for (int n = 0; step != 0 && n < kMaxGlyphRun; ++n) {
        const LONG at = bAlongX ? x : y;
        if (step > 0 ? at > end : at < end) break;
        DrawTextOut(x, y, &c, 1, 0);
        x += dx;
        y += dy;
    }
    if (pOldFont) m_pDC->SelectObject(pOldFont);
    m_pDC->SetTextColor(crOld);
    DrawCtrlRectOfMsg(&msg, x1, y1);
    return 1;
}

short CScoreView::DrawN(CQNMsg& msg) {
    if (CQNMsg* pOf = OfPass(msg); pOf != &msg) return pOf ? DrawN(*pOf) : 0;
    if (!m_pDC) return 1;
    const int P = m_nStaffSizePercent, s = m_nLineSpace;
    const short x0 = SymbolDrawX(m_lOrgX, msg), y0 = ScaledDrawY(m_lOrgY, msg, P);
    const short x2 = static_cast<short>(x0 + msg.m_nCx), y2 = static_cast<short>(y0 + MulDiv(msg.m_nCy, P, 100));
    CPen pen;
    if (MakeThinPen(pen, m_nLogPixelsY, msg.m_dwColor)) {
        CPen* pOld = m_pDC->SelectObject(&pen);
        const POINT pts[4] = {{x0, y0 - s}, {x0, y0}, {x2, y2}, {x2, y2 + s}};
        m_pDC->Polyline(pts, 4);
        m_pDC->SelectObject(pOld);
    }
    RecordDrawn(msg, x0, y0, x2, y2);
    msg.m_nValue = static_cast<short>(s);
    return 1;
}

short CScoreView::DrawInversM(CQNMsg& msg) {
    if (CQNMsg* pOf = OfPass(msg); pOf != &msg) return pOf ? DrawInversM(*pOf) : 0;
    if (!m_pDC) return 1;
    const int P = m_nStaffSizePercent, s = m_nLineSpace;
    if (msg.m_nCx < s) msg.m_nCx = static_cast<short>(s);
    if (msg.m_nCy < 2 * s) msg.m_nCy = static_cast<short>(2 * s);
    const short x0 = SymbolDrawX(m_lOrgX, msg), y0 = ScaledDrawY(m_lOrgY, msg, P);
    // The offset y is the bracket's horizontal length here.
    const LONG xm = static_cast<short>(x0 + msg.m_nCx), xe = static_cast<short>(x0 + msg.m_nCy);
    const LONG a = std::min<LONG>(x0, xe), b = std::max<LONG>(x0, xe);
    if (b - a < 2 || s < 1) return -1;
    CPen pen;
    CBrush brush(msg.m_dwColor);
    if (MakeThinPen(pen, m_nLogPixelsY, msg.m_dwColor)) {
        CPen* pOld = m_pDC->SelectObject(&pen);
        CBrush* pOldBrush = m_pDC->SelectObject(&brush);
        const POINT pts[7] = {{a, y0 - s},  {a, y0}, {xm - s, y0}, {xm, y0 - s},
                              {xm + s, y0}, {b, y0}, {b, y0 - s}};
        m_pDC->Polyline(pts, 7);
        if (pOldBrush) m_pDC->SelectObject(pOldBrush);
        m_pDC->SelectObject(pOld);
    }
    RecordDrawn(msg, a, y0, xm, b);
    msg.m_nValue = static_cast<short>(s);
    return 1;
}
