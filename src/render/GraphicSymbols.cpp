// Symbols drawn as lines and outlines rather than music glyphs: straight lines,
// hairpins, elbow lines, ellipses, rectangles and rounded rectangles.
#include <algorithm>
#include <cstdlib>

#include "model/QNMsg.h"
#include "render/ScoreView.h"
#include "render/detail/SymbolPlace.h"

namespace {

// Pen widths beyond this many pixels come only from damaged thickness values.
constexpr int kMaxPenWidth = 0x7FFF;

// A thickness in points as device pixels at the resolution.
int PointsToPixels(LONG lPoints, int nDpi) { return MulDiv(lPoints, nDpi, 72); }

// The outline pen of a shape or thin line: a solid pen of the width, or a dotted
// hairline when the width is not above 0.
bool MakeOutlinePen(CPen& pen, int nWidth, COLORREF cr) {
    if (nWidth > 0) return pen.CreatePen(PS_SOLID, std::min(nWidth, kMaxPenWidth), cr);
    return pen.CreatePen(PS_DOT, 0, cr);
}

}  // namespace

short CScoreView::DrawMsgLine(CQNMsg& msg) {
    if (CQNMsg* pOf = OfPass(msg); pOf != &msg) return pOf ? DrawMsgLine(*pOf) : 0;
    if (!m_pDC) return 1;
    const int P = m_nStaffSizePercent;
    LONG x1 = SymbolDrawX(m_lOrgX, msg), y1 = ScaledDrawY(m_lOrgY, msg, P);
    LONG x2 = static_cast<short>(x1 + msg.m_nCx), y2 = static_cast<short>(y1 + MulDiv(msg.m_nCy, P, 100));
    if (msg.m_lNoteHeight == 0) {
        DrawThickDash(x1, y1, x2, y2, msg.m_dwColor, 1);
        RecordDrawn(msg, x1, y1, x2, y2);
        return 0;
    }
    RecordDrawn(msg, x1, y1, x2, y2);
    // On screen the band is placed on a grid four times finer, so that its edges fall
    // between pixels as the line's slope asks.
    const int k = m_bPrint ? 0 : 2, f = 1 << k;
    const ScopedFineGrid grid(m_pDC, f);
    x1 *= f, y1 *= f, x2 *= f, y2 *= f;
    const int t = std::clamp(PointsToPixels(msg.m_lNoteHeight, m_nLogPixelsY), 1, kMaxPenWidth);
    if (t == 1) {
        CPen pen(PS_SOLID, f, msg.m_dwColor);
        CPen* pOld = m_pDC->SelectObject(&pen);
        m_pDC->MoveTo(x1, y1);
        m_pDC->LineTo(x2, y2);
        m_pDC->SelectObject(pOld);
    } else {
        // A band t thick, cut vertically at both ends.
        const LONG e = static_cast<LONG>(t) * f, h = e / 2;
        CPen pen(PS_SOLID, 0, msg.m_dwColor);
        CBrush brush(msg.m_dwColor);
        CPen* pOld = m_pDC->SelectObject(&pen);
        CBrush* pOldBrush = m_pDC->SelectObject(&brush);
        const POINT band[4] = {{x1, y1 - h}, {x1, y1 - h + e}, {x2, y2 - h + e}, {x2, y2 - h}};
        m_pDC->Polygon(band, 4);
        m_pDC->SelectObject(pOldBrush);
        m_pDC->SelectObject(pOld);
    }
    return 1;
}

short CScoreView::DrawCDCrescendo(CQNMsg& msg) {
    if (CQNMsg* pOf = OfPass(msg); pOf != &msg) return pOf ? DrawCDCrescendo(*pOf) : 0;
    if (!m_pDC) return 1;
    const int P = m_nStaffSizePercent;
    const short xA = SymbolDrawX(m_lOrgX, msg), yA = ScaledDrawY(m_lOrgY, msg, P);
    // A positive second-point x opens the hairpin to the right, a negative one to the left.
    const short xB = static_cast<short>(xA + msg.m_nValue);
    const short yB1 = static_cast<short>(yA + MulDiv(msg.m_lValue, P, 100));
    const short yB2 = static_cast<short>(yA + MulDiv(msg.m_nCy, P, 100));
    CPen pen;
    if (MakeOutlinePen(pen, MulDiv(1, m_nLogPixelsY, 144), msg.m_dwColor)) {
        CPen* pOld = m_pDC->SelectObject(&pen);
        const POINT legs[3] = {{xB, yB1}, {xA, yA}, {xB, yB2}};
        m_pDC->Polyline(legs, 3);
        m_pDC->SelectObject(pOld);
    }
    RecordDrawn(msg, xA, yB1, xB, yB2);
    msg.m_nCx = yA;
    return 1;
}

short CScoreView::DrawCurvedLine(CQNMsg& msg) {
    if (CQNMsg* pOf = OfPass(msg); pOf != &msg) return pOf ? DrawCurvedLine(*pOf) : 0;
    if (!m_pDC) return 1;
    const int P = m_nStaffSizePercent;
    // A page-level elbow line keeps its stored y; one in a measure scales it.
    const short x1 = SymbolDrawX(m_lOrgX, msg), y1 = MeasScaledDrawY(m_lOrgY, msg, P);
    const short x2 = static_cast<short>(x1 + msg.m_nCx), y2 = static_cast<short>(y1 + MulDiv(msg.m_nCy, P, 100));
    const int t = PointsToPixels(msg.m_lNoteHeight, m_nLogPixelsY);
    CPen pen;
    const bool bPen = t != 0 ? pen.CreatePen(PS_SOLID, std::clamp(std::abs(t), 1, kMaxPenWidth), msg.m_dwColor)
                             : pen.CreatePen(PS_SOLID, MulDiv(1, m_nLogPixelsY, 144), msg.m_dwColor);
    CPen* pOld = bPen ? m_pDC->SelectObject(&pen) : nullptr;
    if (t != 0) {
        const POINT elbow[3] = {{x1, y1}, {x2, y1}, {x2, y2}};
        m_pDC->Polyline(elbow, 3);
    } else {
        const int d = DashLength(m_nLineSpace), g = d / 2;
        if (x1 != x2) DrawDashRun(m_pDC, std::min(x1, x2), std::max(x1, x2), y1, true, d, g);
        if (y1 != y2) DrawDashRun(m_pDC, std::min(y1, y2), std::max(y1, y2), x2, false, d, g);
    }
    if (pOld) m_pDC->SelectObject(pOld);
    RecordDrawn(msg, x1, y1, x2, y2);
    return 1;
}

namespace {

enum class BoxShape { Ellipse, Rectangle, RoundRect };

}  // namespace

// The box of a shape symbol drawn as an outline. Page-level rectangles keep their
// unscaled y and height; ellipses and rounded rectangles scale them everywhere.
static short DrawBoxSymbol(CScoreView& view, CQNMsg& msg, BoxShape shape) {
    CDC* pDC = view.m_pDC;
    if (!pDC) return 1;
    const int P = view.m_nStaffSizePercent;
    const LONG x1 = SymbolDrawX(view.m_lOrgX, msg);
    const bool bUnscaled = shape == BoxShape::Rectangle && !SymbolMeas(msg);
    const LONG y1 = bUnscaled ? static_cast<short>(view.m_lOrgY + msg.m_nY) : ScaledDrawY(view.m_lOrgY, msg, P);
    CRect box(x1, y1, x1 + msg.m_nCx, y1 + (bUnscaled ? msg.m_nCy : MulDiv(msg.m_nCy, P, 100)));
    box.NormalizeRect();
    const short T = static_cast<short>(msg.m_lNoteHeight & 0xFFFF);
    if (box.Width() < 2 * T || box.Height() < 2 * T) return -1;
    CPen pen;
    if (!MakeOutlinePen(pen, MulDiv(T, view.m_nLogPixelsY, 72), msg.m_dwColor)) return 1;
    CPen* pOld = pDC->SelectObject(&pen);
    CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
    switch (shape) {
        case BoxShape::Ellipse:
            pDC->Ellipse(&box);
            break;
        case BoxShape::Rectangle:
            pDC->Rectangle(&box);
            break;
        case BoxShape::RoundRect: {
            const int corner = std::min(box.Width(), box.Height()) / 4;
            pDC->RoundRect(box.left, box.top, box.right, box.bottom, corner, corner);
            break;
        }
    }
    if (pOldBrush) pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOld);
    if (shape == BoxShape::RoundRect) view.DrawCtrlRectOfMsg(&msg, x1, y1);
    RecordDrawn(msg, box.left, box.top, box.right, box.bottom);
    return 1;
}

short CScoreView::DrawEllipse(CQNMsg& msg) {
    CQNMsg* pOf = OfPass(msg);
    return pOf ? DrawBoxSymbol(*this, *pOf, BoxShape::Ellipse) : 0;
}

short CScoreView::DrawRectangle(CQNMsg& msg) {
    CQNMsg* pOf = OfPass(msg);
    return pOf ? DrawBoxSymbol(*this, *pOf, BoxShape::Rectangle) : 0;
}

short CScoreView::DrawRoundRectangle(CQNMsg& msg) {
    CQNMsg* pOf = OfPass(msg);
    return pOf ? DrawBoxSymbol(*this, *pOf, BoxShape::RoundRect) : 0;
}

short CScoreView::DrawBezierLine(CQNMsg&) { return 1; }
