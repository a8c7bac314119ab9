// Handles of a drawing object while the user edits a custom symbol: the squares drawn
// on the object, the handle a point hits, and the area where a point counts as on the
// object.
#include <cstdlib>

#include "chords/CustomSymbol.h"

namespace {

// Box handle i (0 top left, then clockwise to 7 left middle) of a normalised frame.
POINT BoxHandle(const CRect& r, int i) {
    static constexpr int kX[8] = {0, 1, 2, 2, 2, 1, 0, 0};  // in halves of the width
    static constexpr int kY[8] = {0, 0, 0, 1, 2, 2, 2, 1};
    const LONG W = r.Width(), H = r.Height();
    return POINT{r.left + (kX[i] == 1 ? W / 2 : kX[i] == 2 ? W : 0), r.top + (kY[i] == 1 ? H / 2 : kY[i] == 2 ? H : 0)};
}

// Handle numbers of the points of curves: point 0 is handle 6, 1 is 4, 2 is 0, 3 is 2,
// 4 is 1 and 5 is 3.
constexpr int kCurveHandle[6] = {6, 4, 0, 2, 1, 3};

// A point hits the handle square around c, right and bottom edges excluded.
bool Hits(POINT pt, POINT c) { return pt.x >= c.x - 1 && pt.x < c.x + 1 && pt.y >= c.y - 1 && pt.y < c.y + 1; }

void Square(CDC* pDC, POINT c) { pDC->Rectangle(c.x - 1, c.y - 1, c.x + 1, c.y + 1); }

}  // namespace

void CCustomSymbolObject::DrawControlRect(CDC* pDC, int bErase) {
    if (!pDC) return;
    CPen pen(PS_SOLID, bErase ? 2 : 1, bErase ? RGB(255, 255, 255) : RGB(0, 0, 0xFF));
    CPen* pOld = pDC->SelectObject(&pen);
    CRect r = m_rcBound;
    r.NormalizeRect();
    const int n = m_arrPoint.GetSize();
    switch (m_nShape) {
        case CUSTOM_LINE:
            for (int i = 0; i < n && i < 2; ++i) Square(pDC, m_arrPoint[i]);
            break;
        case CUSTOM_BEZIER:
        case CUSTOM_DOUBLECURVE: {
            const int count = m_nShape == CUSTOM_BEZIER ? 4 : 6;
            for (int i = 0; i < n && i < count; ++i) Square(pDC, m_arrPoint[i]);
            break;
        }
        case CUSTOM_TEXT:
            for (int i : {0, 2, 4, 6}) Square(pDC, BoxHandle(r, i));
            break;
        default:
            if (m_nShape == CUSTOM_POLYLINE && n == 2) {
                Square(pDC, m_arrPoint[0]);
                Square(pDC, m_arrPoint[1]);
            } else {
                for (int i = 0; i < 8; ++i) Square(pDC, BoxHandle(r, i));
            }
            break;
    }
    pDC->SelectObject(pOld);
}

int CCustomSymbolObject::IsControlPoint(POINT pt, int& nHandle) {
    nHandle = -1;
    if (!m_bHandlesActive) return 0;
    CRect frame = GetBoundingRect(1);
    frame.NormalizeRect();
    const int n = m_arrPoint.GetSize();
    if (m_nShape == CUSTOM_LINE) {
        if (n < 2) return 0;
        const bool down = m_arrPoint[1].y >= m_arrPoint[0].y;
        const int handles[2] = {down ? 0 : 6, down ? 4 : 2};
        for (int i = 0; i < 2; ++i)
            if (Hits(pt, m_arrPoint[i])) {
                nHandle = handles[i];
                return 1;
            }
        return 0;
    }
    if (m_nShape == CUSTOM_BEZIER || m_nShape == CUSTOM_DOUBLECURVE) {
        const int count = m_nShape == CUSTOM_BEZIER ? 4 : 6;
        for (int i = 0; i < n && i < count; ++i)
            if (Hits(pt, m_arrPoint[i])) {
                nHandle = kCurveHandle[i];
                return 1;
            }
        return 0;
    }
    if (m_nShape == CUSTOM_POLYLINE && n == 2) return 0;
    for (int i = 0; i < 8; ++i)
        if (Hits(pt, BoxHandle(frame, i))) {
            nHandle = i;
            return 1;
        }
    return 0;
}

void CCustomSymbolObject::DrawToMemoryDcForPoint(CDC* pDC) {
    if (!pDC) return;
    const int w = CustomPenWidth(m_nPenWidth);
    CPen pen(PS_SOLID, w, RGB(0, 0, 0));
    CPen* pOld = pDC->SelectObject(&pen);
    const int n = m_arrPoint.GetSize();
    const POINT* pts = m_arrPoint.GetData();
    switch (m_nShape) {
        case CUSTOM_FREEHAND:
            if (n > 0) pDC->Polyline(pts, n);
            break;
        case CUSTOM_LINE:
            if (n < 2) break;
            if (m_nLineStyle == 3)
                DrawBand(pDC);
            else if (m_nLineStyle == 7)
                DrawWaterLine(pDC);
            else {
                pDC->MoveTo(pts[0]);
                pDC->LineTo(pts[1]);
            }
            break;
        case CUSTOM_RECTANGLE:
        case CUSTOM_ELLIPSE:
            if (n == 2) {
                CPen own(PS_SOLID, w, RGB(0, 0, 0));
                CPen* pPrev = pDC->SelectObject(&own);
                if (m_nShape == CUSTOM_RECTANGLE)
                    pDC->Rectangle(pts[0].x, pts[0].y, pts[1].x, pts[1].y);
                else
                    pDC->Ellipse(pts[0].x, pts[0].y, pts[1].x, pts[1].y);
                pDC->SelectObject(pPrev);
            }
            break;
        case CUSTOM_POLYLINE:
            if (n > 1 && pts[0].x == pts[n - 1].x && pts[0].y == pts[n - 1].y)
                pDC->Polygon(pts, n);
            else if (n > 0)
                pDC->Polyline(pts, n);
            break;
        case CUSTOM_BEZIER:
            // The curve filled with the context's brush, then outlined.
            if (n == 4) {
                const POINT curve[4] = {pts[0], pts[2], pts[3], pts[1]};
                pDC->BeginPath();
                pDC->PolyBezier(curve, 4);
                pDC->EndPath();
                pDC->FillPath();
                pDC->PolyBezier(curve, 4);
            }
            break;
        case CUSTOM_DOUBLECURVE:
            if (n == 6) DrawStroke(pDC, 0, 0);  // it draws with its own black pen and brush
            break;
        case CUSTOM_BRACE:
            if (n >= 2) DrawBow(pDC, CRect(pts[0].x, pts[0].y, pts[1].x, pts[1].y), CPoint(pts[0]), 0);
            break;
        default: break;
    }
    pDC->SelectObject(pOld);
}
