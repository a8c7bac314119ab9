// User-drawn symbols: the drawing objects, their geometry, their drawing on a device
// context and the custom-symbol data block they are read from and written to.
#include "chords/CustomSymbol.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "model/ByteOrder.h"
#include "render/TextMeasures.h"

IMPLEMENT_SERIAL(CCustomSymbolObject, CObject, 1)

namespace {

constexpr int kPenWidths[7] = {1, 1, 2, 3, 4, 6, 8};
// Coordinates of a drawing stay within this range: a block holding anything beyond it
// is refused, and scaling clamps to it, so that no later offset or sum overflows.
constexpr double kMaxCoord = 1 << 20;
constexpr int kHeaderSize = 20;   // kept value, 8, marker, two counts, n
constexpr int kStrokeSize = 40;
constexpr int kPointSize = 16;
constexpr int kTextObjectSize = 4;
constexpr int kTextItemSize = 112;  // without the text bytes
constexpr long kMaxBlock = 32767;

LONG ClampCoord(double v) {
    if (std::isnan(v)) return 0;
    if (v > kMaxCoord) return static_cast<LONG>(kMaxCoord);
    if (v < -kMaxCoord) return static_cast<LONG>(-kMaxCoord);
    return static_cast<LONG>(v);  // toward zero
}

bool InRange(double v) { return std::isfinite(v) && v <= kMaxCoord && v >= -kMaxCoord; }

double ClampDouble(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, -kMaxCoord, kMaxCoord); }

// ---- little-endian doubles and fonts ------------------------------------------------------

void PutDouble(BYTE* p, double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    PutLE32(p, static_cast<DWORD>(bits & 0xFFFFFFFFu));
    PutLE32(p + 4, static_cast<DWORD>(bits >> 32));
}

double GetDouble(const BYTE* p) {
    const uint64_t bits = static_cast<uint64_t>(GetLE32(p)) | (static_cast<uint64_t>(GetLE32(p + 4)) << 32);
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}



LONG ScaleFontSide(LONG v, double f) {
    const double r = static_cast<double>(v) * f;
    if (!std::isfinite(r)) return 0;
    return static_cast<LONG>(std::clamp(r, -32767.0, 32767.0));
}

// Lays the runs out again in fonts scaled by (sx, sy), the running x starting at x0.
void RelayText(CCustomSymbolObject& obj, double x0, double sx, double sy, bool bZeroWidthFromHeight) {
    CDC dc;
    const bool haveDC = dc.CreateCompatibleDC(nullptr) != FALSE;
    double x = x0;
    for (int i = 0; i < obj.m_arrText.GetSize(); ++i) {
        tagCUSTOM_TEXT& item = obj.m_arrText[i];
        if (item.lf.lfWidth == 0)
            item.lf.lfWidth = bZeroWidthFromHeight ? item.lf.lfHeight : GetAveCharWidth(haveDC ? &dc : nullptr, &item.lf);
        item.lf.lfWidth = ScaleFontSide(item.lf.lfWidth, sx);
        item.lf.lfHeight = ScaleFontSide(item.lf.lfHeight, sy);
        if (item.lf.lfHeight == 0) item.lf.lfHeight = 1;
        const CRect rc = GetTextRect(haveDC ? &dc : nullptr, item.strText, &item.lf);
        item.dX = x;
        x = ClampDouble(x + rc.Width());
        item.dY = ClampDouble(item.dY * sy);
        item.dWidth = rc.Width();
        item.dHeight = rc.Height();
        item.dInkLeft = rc.left;
        item.dInkTop = rc.top;
    }
}

// ---- reading a block ------------------------------------------------------------------------

class BlockReader {
public:
    BlockReader(const BYTE* p, int len) : p_(p), len_(len > 0 && p ? len : 0) {}
    bool Has(long n) const { return n >= 0 && n <= len_ - pos_; }
    long Left() const { return len_ - pos_; }
    const BYTE* Take(long n) {
        if (!Has(n)) return nullptr;
        const BYTE* q = p_ + pos_;
        pos_ += n;
        return q;
    }
    bool I32(LONG& v) {
        const BYTE* q = Take(4);
        if (!q) return false;
        v = static_cast<LONG>(GetLE32(q));
        return true;
    }

private:
    const BYTE* p_;
    long len_;
    long pos_ = 0;
};

struct StrokeRecord {
    short nEnd, nShape;
    double dPenWidth;
    short nLineStyle, nClosed, nEndShape, nFill, nBrace, nArrowType, nArrowEnd;
    LONG lColor;
};

// A count field followed by that many records of a fixed size, all within the block.
bool CountFits(const BlockReader& r, LONG n, long recordSize) { return n >= 0 && n <= r.Left() / recordSize; }

}  // namespace

int CustomPenWidth(int nIndex) { return nIndex >= 0 && nIndex < 7 ? kPenWidths[nIndex] : 1; }

// ---- objects ---------------------------------------------------------------------------------

CCustomSymbolObject::CCustomSymbolObject()
    : m_rcBound(0, 0, 0, 0),
      m_nShape(0),
      m_bHandlesActive(0),
      m_nBraceVariant(0),
      m_nArrowType(0),
      m_nArrowEnd(0),
      m_nPenWidth(1),
      m_nLineStyle(0),
      m_nEndShape(0),
      m_bClosed(0),
      m_nFill(0),
      m_crColor(0) {}

CCustomSymbolObject::CCustomSymbolObject(int nPenWidth, DWORD dwColor, int nShape, int nFill, int bClosed,
                                         int nLineStyle, int nEndShape, int nBraceVariant, int nArrowType,
                                         int nArrowEnd)
    : m_rcBound(0, 0, 0, 0),
      m_nShape(nShape),
      m_bHandlesActive(0),
      m_nBraceVariant(nBraceVariant),
      m_nArrowType(nArrowType),
      m_nArrowEnd(nArrowEnd),
      m_nPenWidth(nPenWidth),
      m_nLineStyle(nLineStyle),
      m_nEndShape(nEndShape),
      m_bClosed(bClosed),
      m_nFill(nFill),
      m_crColor(dwColor) {}

CCustomSymbolObject::~CCustomSymbolObject() = default;

CCustomSymbolObject& CCustomSymbolObject::operator=(const CCustomSymbolObject& other) {
    if (this == &other) return *this;
    m_bHandlesActive = other.m_bHandlesActive;
    m_nShape = other.m_nShape;
    m_nPenWidth = other.m_nPenWidth;
    m_nLineStyle = other.m_nLineStyle;
    m_bClosed = other.m_bClosed;
    m_nEndShape = other.m_nEndShape;
    m_nFill = other.m_nFill;
    m_nBraceVariant = other.m_nBraceVariant;
    m_nArrowType = other.m_nArrowType;
    m_nArrowEnd = other.m_nArrowEnd;
    m_crColor = other.m_crColor;
    m_rcBound = other.m_rcBound;
    m_arrPoint.RemoveAll();
    m_arrPoint.Append(other.m_arrPoint);
    m_arrText.RemoveAll();
    m_arrText.Append(other.m_arrText);
    return *this;
}

void CCustomSymbolObject::OffsetStroke(POINT d) {
    for (int i = 0; i < m_arrPoint.GetSize(); ++i) {
        m_arrPoint[i].x = ClampCoord(static_cast<double>(m_arrPoint[i].x) + d.x);
        m_arrPoint[i].y = ClampCoord(static_cast<double>(m_arrPoint[i].y) + d.y);
    }
    for (int i = 0; i < m_arrText.GetSize(); ++i) {
        m_arrText[i].dX += d.x;
        m_arrText[i].dY += d.y;
    }
    FinishStroke();
}

void CCustomSymbolObject::Zoom(CPoint o, UINT nPercentage) {
    const int p = static_cast<int>(std::min<UINT>(nPercentage, 100000));
    for (int i = 0; i < m_arrPoint.GetSize(); ++i) {
        POINT& q = m_arrPoint[i];
        q.x = ClampCoord(static_cast<double>(o.x) + MulDiv(q.x - o.x, p, 100));
        q.y = ClampCoord(static_cast<double>(o.y) + MulDiv(q.y - o.y, p, 100));
    }
    FinishStroke();
}

void CCustomSymbolObject::SymmetricalObject(POINT c, int bMirrorX, int bMirrorY) {
    for (int i = 0; i < m_arrPoint.GetSize(); ++i) {
        POINT& q = m_arrPoint[i];
        if (bMirrorX) q.x = ClampCoord(2.0 * c.x - q.x);
        if (bMirrorY) q.y = ClampCoord(2.0 * c.y - q.y);
    }
}

void CCustomSymbolObject::Modification(float fx, float fy) {
    if (m_nShape == CUSTOM_BEZIER || m_nShape == CUSTOM_DOUBLECURVE) {
        for (int i = 0; i < m_arrPoint.GetSize(); ++i) {
            m_arrPoint[i].x = ClampCoord(m_arrPoint[i].x * static_cast<double>(fx));
            m_arrPoint[i].y = ClampCoord(m_arrPoint[i].y * static_cast<double>(fy));
        }
    }
    FinishStroke();
}

void CCustomSymbolObject::Modification(CPoint p, int nHandle) {
    if (m_nShape == CUSTOM_LINE) {
        if (m_arrPoint.GetSize() < 2) return;
        if (nHandle == 0 || nHandle == 6) m_arrPoint[0] = p;
        if (nHandle == 2 || nHandle == 4) m_arrPoint[1] = p;
        FinishStroke();
        return;
    }
    CRect frame = GetBoundingRect(1);
    frame.NormalizeRect();
    const LONG w = frame.Width(), h = frame.Height();
    const bool moveLeft = nHandle == 0 || nHandle == 6 || nHandle == 7;
    const bool moveRight = nHandle == 2 || nHandle == 3 || nHandle == 4;
    const bool moveTop = nHandle == 0 || nHandle == 1 || nHandle == 2;
    const bool moveBottom = nHandle == 4 || nHandle == 5 || nHandle == 6;
    // A frame without width (or height) has no scale on that axis: its points stay.
    for (int i = 0; i < m_arrPoint.GetSize(); ++i) {
        POINT& q = m_arrPoint[i];
        if (w != 0 && moveLeft) q.x = frame.right - MulDiv(frame.right - q.x, w - p.x, w);
        if (w != 0 && moveRight) q.x = frame.left + MulDiv(q.x - frame.left, w + p.x, w);
        if (h != 0 && moveTop) q.y = frame.bottom - MulDiv(frame.bottom - q.y, h - p.y, h);
        if (h != 0 && moveBottom) q.y = frame.top + MulDiv(q.y - frame.top, h + p.y, h);
    }
    FinishStroke();
}

void CCustomSymbolObject::Modification(CPoint p, int nHandle, CRect) {
    const bool bezier = m_nShape == CUSTOM_BEZIER && m_arrPoint.GetSize() == 4;
    const bool dbl = m_nShape == CUSTOM_DOUBLECURVE && m_arrPoint.GetSize() == 6;
    if (!bezier && !dbl) return;
    auto move = [&](int i, LONG dx, LONG dy) {
        m_arrPoint[i].x += dx;
        m_arrPoint[i].y += dy;
    };
    switch (nHandle) {
        case 0: m_arrPoint[2] = p; break;
        case 2: m_arrPoint[3] = p; break;
        case 1:
            if (dbl) m_arrPoint[4] = p;
            break;
        case 3:
            if (dbl) m_arrPoint[5] = p;
            break;
        case 4: {
            const LONG dx = p.x - m_arrPoint[1].x, dy = p.y - m_arrPoint[1].y;
            m_arrPoint[1] = p;
            move(3, dx, dy);
            if (dbl) move(5, dx, dy);
            break;
        }
        case 6: {
            const LONG dx = p.x - m_arrPoint[0].x, dy = p.y - m_arrPoint[0].y;
            m_arrPoint[0] = p;
            move(2, dx, dy);
            if (dbl) move(4, dx, dy);
            break;
        }
        default: break;
    }
    FinishStroke();
}

int CCustomSymbolObject::ModifyTextObject(int nHandle, CPoint d) {
    double oldW = m_rcBound.Width(), oldH = m_rcBound.Height();
    if (m_rcBound.IsRectEmpty()) {
        oldW = oldH = 0;
        for (int i = 0; i < m_arrText.GetSize(); ++i) {
            oldW += m_arrText[i].dWidth;
            oldH += m_arrText[i].dHeight;
        }
    }
    double newW = oldW, newH = oldH;
    switch (nHandle) {
        case 0: newW = oldW - d.x; newH = oldH - d.y; break;
        case 3: newW = oldW + d.x; newH = oldH - d.y; break;
        case 4: newW = oldW + d.x; newH = oldH + d.y; break;
        case 5: newW = oldW - d.x; newH = oldH + d.y; break;
        default: break;
    }
    // Without an old size there is nothing to scale from: that axis keeps its fonts.
    const double sx = oldW != 0 ? newW / oldW : 1.0;
    const double sy = oldH != 0 ? newH / oldH : 1.0;
    RelayText(*this, 0.0, sx, sy, true);
    FinishStroke();
    return 0;
}

void CCustomSymbolObject::ResizeObject(int, double fx, double fy) {
    if (m_nShape == CUSTOM_TEXT) {
        if (m_arrText.GetSize() > 0) RelayText(*this, ClampDouble(fx * m_arrText[0].dX), fx, fy, false);
    } else {
        for (int i = 0; i < m_arrPoint.GetSize(); ++i) {
            m_arrPoint[i].x = ClampCoord(m_arrPoint[i].x * fx);
            m_arrPoint[i].y = ClampCoord(m_arrPoint[i].y * fy);
        }
    }
    FinishStroke();
}

CRect CCustomSymbolObject::GetBoundingRect(int bNoMargin) const {
    CRect rc = m_rcBound;
    if (bNoMargin) rc.DeflateRect(1, 1);
    return rc;
}

void CCustomSymbolObject::GetTopBottomPoint(CPoint& tl, CPoint& br) {
    tl = CPoint(0, 0);
    br = CPoint(0, 0);
    if (m_arrPoint.GetSize() == 0) {
        m_rcBound.SetRectEmpty();
        return;
    }
    tl = br = CPoint(m_arrPoint[0]);
    for (int i = 1; i < m_arrPoint.GetSize(); ++i) {
        tl.x = std::min(tl.x, m_arrPoint[i].x);
        tl.y = std::min(tl.y, m_arrPoint[i].y);
        br.x = std::max(br.x, m_arrPoint[i].x);
        br.y = std::max(br.y, m_arrPoint[i].y);
    }
}

void CCustomSymbolObject::FinishStroke() {
    if (m_nShape == CUSTOM_TEXT) {
        if (m_arrText.GetSize() == 0) {
            m_rcBound.SetRectEmpty();
            return;
        }
        double width = 0, height = 0;
        double inkLeft = m_arrText[0].dInkLeft, inkTop = m_arrText[0].dInkTop;
        for (int i = 0; i < m_arrText.GetSize(); ++i) {
            const tagCUSTOM_TEXT& t = m_arrText[i];
            width += t.dWidth;
            height = std::max(height, t.dHeight);
            inkLeft = std::min(inkLeft, t.dInkLeft);
            inkTop = std::min(inkTop, t.dInkTop);
        }
        const LONG left = ClampCoord(m_arrText[0].dX), top = ClampCoord(m_arrText[0].dY);
        m_rcBound.SetRect(left, top, ClampCoord(left + width), ClampCoord(top + height));
        m_rcBound.OffsetRect(ClampCoord(inkLeft), ClampCoord(inkTop));
        return;
    }
    const int n = m_arrPoint.GetSize();
    if (n == 0) {
        m_rcBound.SetRectEmpty();
        return;
    }
    if (n == 2) {
        POINT& a = m_arrPoint[0];
        POINT& b = m_arrPoint[1];
        if (b.x < a.x || (b.x == a.x && b.y < a.y)) std::swap(a, b);
    }
    if (n == 1 && m_nShape == CUSTOM_FREEHAND) {
        const POINT q = m_arrPoint[0];
        const LONG half = m_nPenWidth / 2;
        m_rcBound.SetRect(q.x - half, q.y - half, q.x - half + m_nPenWidth, q.y - half + m_nPenWidth);
    } else {
        CPoint tl, br;
        GetTopBottomPoint(tl, br);
        m_rcBound.SetRect(tl.x, tl.y, br.x, br.y);
    }
    m_rcBound.InflateRect(1, 1);
}

// ---- drawing ----------------------------------------------------------------------------------

POINT CCustomSymbolObject::SidePoint(POINT end, int nSide) const {
    const POINT p0 = m_arrPoint[0], p1 = m_arrPoint[1];
    const double dx = static_cast<double>(p1.x) - p0.x, dy = static_cast<double>(p1.y) - p0.y;
    const double len = std::sqrt(std::floor(dx * dx + dy * dy));
    if (len == 0) return end;
    const double k = 4.0 * CustomPenWidth(m_nPenWidth);
    const double ox = k * dy / len, oy = -k * dx / len;
    return nSide == 0 ? POINT{end.x + static_cast<LONG>(ox), end.y + static_cast<LONG>(oy)}
                      : POINT{end.x - static_cast<LONG>(ox), end.y - static_cast<LONG>(oy)};
}

int CCustomSymbolObject::DrawStroke(CDC* pDC, int bHighlight, int bErase) {
    if (!pDC) return 0;
    const int w = CustomPenWidth(m_nPenWidth);
    // Line styles outside 1 to 7 make no pen: the context's current pen draws.
    CPen pen;
    bool makePen = true;
    BOOL made = FALSE;
    if (bErase) {
        made = pen.CreatePen(PS_SOLID, 2 * w, RGB(255, 255, 255));
    } else if (bHighlight) {
        made = pen.CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    } else if (m_nLineStyle >= 1 && m_nLineStyle <= 6) {
        const DWORD u = static_cast<DWORD>(3 * w);
        DWORD pattern[5] = {u, 0, u, 0, u};
        int count = 2;
        switch (m_nLineStyle) {
            case 1: break;
            case 2: pattern[0] = 0; pattern[1] = u; break;
            case 3:
            case 4: pattern[1] = u; break;
            case 5: count = 3; break;
            default: count = 5; break;
        }
        LOGBRUSH lb{BS_SOLID, RGB(0, 0, 0), 0};
        const int cap = m_nEndShape == 2 ? PS_ENDCAP_SQUARE : PS_ENDCAP_ROUND;
        made = pen.CreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_JOIN_MITER | cap, w, &lb, count, pattern);
    } else if (m_nLineStyle == 7) {
        made = pen.CreatePen(PS_SOLID, w, RGB(0, 0, 0));
    } else {
        makePen = false;
    }
    if (makePen && !made) return 0;
    const bool havePen = makePen;
    CPen* pOldPen = havePen ? pDC->SelectObject(&pen) : nullptr;
    CGdiObject* pOldBrush = pDC->SelectStockObject(m_nFill ? BLACK_BRUSH : HOLLOW_BRUSH);

    const int n = m_arrPoint.GetSize();
    const POINT* pts = m_arrPoint.GetData();
    switch (m_nShape) {
        case CUSTOM_FREEHAND:
        case CUSTOM_POLYLINE:
            if (n > 0) {
                if (m_nFill) pDC->BeginPath();
                pDC->MoveTo(pts[0]);
                for (int i = 0; i < n; ++i) pDC->LineTo(pts[i]);
                if (m_bClosed == 1) {
                    pDC->MoveTo(pts[0]);
                    pDC->LineTo(pts[n - 1]);
                }
                if (m_nFill) {
                    pDC->CloseFigure();
                    pDC->EndPath();
                    pDC->FillPath();
                }
            }
            break;
        case CUSTOM_LINE:
            if (n >= 2) {
                if (m_nEndShape == 3) {
                    DrawBand(pDC);
                } else if (m_nLineStyle == 7) {
                    DrawWaterLine(pDC);
                } else {
                    pDC->MoveTo(pts[0]);
                    pDC->LineTo(pts[1]);
                }
                DrawArrow(pDC);
            }
            break;
        case CUSTOM_RECTANGLE:
        case CUSTOM_ELLIPSE:
            if (n == 2) {
                if (m_nFill) pDC->BeginPath();
                if (m_nShape == CUSTOM_ELLIPSE)
                    pDC->Arc(pts[0].x, pts[0].y, pts[1].x, pts[1].y, pts[0].x, pts[0].y, pts[0].x, pts[0].y);
                else if (m_nEndShape == 1)
                    pDC->RoundRect(pts[0].x, pts[0].y, pts[1].x, pts[1].y, 20, 20);
                else
                    pDC->Rectangle(pts[0].x, pts[0].y, pts[1].x, pts[1].y);
                if (m_nFill) {
                    pDC->EndPath();
                    pDC->FillPath();
                }
            }
            break;
        case CUSTOM_BEZIER:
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
            if (n == 6) {
                CPen ownPen(PS_SOLID, bErase ? 2 : 1, bErase ? RGB(255, 255, 255) : RGB(0, 0, 0));
                CPen* pPrev = pDC->SelectObject(&ownPen);
                CGdiObject* pPrevBrush = pDC->SelectStockObject(bErase ? WHITE_BRUSH : BLACK_BRUSH);
                const POINT first[3] = {pts[2], pts[3], pts[1]};
                const POINT second[3] = {pts[5], pts[4], pts[0]};
                for (int pass = 0; pass < 2; ++pass) {
                    if (pass == 0) pDC->BeginPath();
                    pDC->MoveTo(pts[0]);
                    pDC->PolyBezierTo(first, 3);
                    pDC->PolyBezierTo(second, 3);
                    if (pass == 0) {
                        pDC->CloseFigure();
                        pDC->EndPath();
                        pDC->FillPath();
                    }
                }
                pDC->SelectObject(pPrevBrush);
                pDC->SelectObject(pPrev);
            }
            break;
        case CUSTOM_BRACE:
            if (n >= 2) DrawBow(pDC, CRect(pts[0].x, pts[0].y, pts[1].x, pts[1].y), CPoint(pts[0]), bErase);
            break;
        case CUSTOM_FLOODFILL:
            if (n == 1) {
                CGdiObject* pPrevBrush = pDC->SelectStockObject(BLACK_BRUSH);
                pDC->ExtFloodFill(pts[0].x, pts[0].y, RGB(0, 0, 0), FLOODFILLBORDER);
                pDC->SelectObject(pPrevBrush);
            }
            break;
        case CUSTOM_TEXT:
            if (m_arrText.GetSize() > 0) {
                pDC->SetBkMode(TRANSPARENT);
                const short base = GetTextBaseLine(pDC);
                for (int i = 0; i < m_arrText.GetSize(); ++i) {
                    tagCUSTOM_TEXT& t = m_arrText[i];
                    DrawTextA(pDC, ClampCoord(t.dX), ClampCoord(t.dY), t.strText, &t.lf, CRect(0, 0, 0, 0), 0, 0,
                              base);
                }
            }
            break;
        default: break;
    }
    pDC->SelectObject(pOldBrush);
    if (pOldPen) pDC->SelectObject(pOldPen);
    return 1;
}

void CCustomSymbolObject::DrawBand(CDC* pDC) {
    if (!pDC || m_arrPoint.GetSize() < 2) return;
    const int w = CustomPenWidth(m_nPenWidth);
    const LONG g = w / 2, l = w % 2;
    const POINT a = m_arrPoint[0], c = m_arrPoint[1];
    POINT poly[4];
    if (std::labs(a.x - c.x) >= std::labs(a.y - c.y)) {
        poly[0] = {a.x, a.y - g};
        poly[1] = {a.x, a.y + g + l};
        poly[2] = {c.x, c.y + g + l};
        poly[3] = {c.x, c.y - g};
    } else {
        poly[0] = {a.x - g, a.y};
        poly[1] = {a.x + g + l, a.y};
        poly[2] = {c.x + g + l, c.y};
        poly[3] = {c.x - g, c.y};
    }
    CPen bandPen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* pPrev = pDC->SelectObject(&bandPen);
    CGdiObject* pPrevBrush = pDC->SelectStockObject(BLACK_BRUSH);
    pDC->BeginPath();
    pDC->Polygon(poly, 4);
    pDC->EndPath();
    pDC->FillPath();
    pDC->SelectObject(pPrevBrush);
    pDC->SelectObject(pPrev);
}

void CCustomSymbolObject::DrawArrow(CDC* pDC) {
    if (!pDC || m_arrPoint.GetSize() < 2) return;
    if ((m_nArrowType != 1 && m_nArrowType != 2) || (m_nArrowEnd != 0 && m_nArrowEnd != 1)) return;
    const POINT p0 = m_arrPoint[0], p1 = m_arrPoint[1];
    const LONG dx = p1.x - p0.x, dy = p1.y - p0.y;
    const LONG half = static_cast<LONG>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy)) / 2;
    if (half == 0) return;
    const POINT a0 = SidePoint(p0, 0), a1 = SidePoint(p0, 1);
    const double sx = static_cast<double>(a0.x) - a1.x, sy = static_cast<double>(a0.y) - a1.y;
    const LONG h = static_cast<LONG>(std::sqrt(sx * sx + sy * sy)) / 2;
    const LONG vx = static_cast<LONG>(static_cast<long long>(dx) * h / half);
    const LONG vy = static_cast<LONG>(static_cast<long long>(dy) * h / half);
    const POINT end = m_nArrowEnd == 1 ? p1 : p0;
    const POINT tip = m_nArrowEnd == 1 ? POINT{p1.x + vx, p1.y + vy} : POINT{p0.x - vx, p0.y - vy};
    const POINT s0 = SidePoint(end, 0), s1 = SidePoint(end, 1);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* pPrev = pDC->SelectObject(&pen);
    CGdiObject* pPrevBrush = pDC->SelectStockObject(BLACK_BRUSH);
    if (m_nArrowType == 1) {
        pDC->MoveTo(tip);
        pDC->LineTo(s0);
        pDC->MoveTo(tip);
        pDC->LineTo(s1);
        pDC->MoveTo(tip);
        pDC->LineTo(end);
    } else {
        const POINT tri[3] = {tip, s0, s1};
        pDC->BeginPath();
        pDC->Polygon(tri, 3);
        pDC->EndPath();
        pDC->FillPath();
        pDC->Polygon(tri, 3);
    }
    pDC->SelectObject(pPrevBrush);
    pDC->SelectObject(pPrev);
}

void CCustomSymbolObject::DrawWaterLine(CDC* pDC) {
    if (!pDC || m_arrPoint.GetSize() < 2) return;
    const POINT p0 = m_arrPoint[0], p1 = m_arrPoint[1];
    const long long dx = p1.x - p0.x, dy = p1.y - p0.y;
    const long long step = 2LL * CustomPenWidth(m_nPenWidth);
    const long long len = static_cast<long long>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
    if (len == 0) return;
    // A drawing spans at most a 16-bit width; longer (damaged) lines get no more waves.
    const long long n = std::min(len / step, 65536LL / step);
    const POINT s0 = SidePoint(p0, 0), s1 = SidePoint(p0, 1);
    auto off = [&](POINT base, long long j) {
        return POINT{static_cast<LONG>(base.x + dx * step * j / len), static_cast<LONG>(base.y + dy * step * j / len)};
    };
    for (long long k = 0; k < n; k += 3) {
        const POINT seg[4] = {off(p0, k), off(s0, k + 1), off(s1, k + 2), off(p0, k + 3)};
        pDC->BeginPath();
        pDC->PolyBezier(seg, 4);
        pDC->EndPath();
        pDC->FillPath();
        pDC->PolyBezier(seg, 4);
    }
}

void CCustomSymbolObject::DrawBow(CDC* pDC, CRect rect, CPoint origin, int bErase) {
    if (!pDC) return;
    const long long W = static_cast<long long>(rect.right) - rect.left;
    const long long H = static_cast<long long>(rect.bottom) - rect.top;
    std::vector<POINT> pts;
    auto add = [&](long long x, long long y) { pts.push_back(POINT{static_cast<LONG>(x), static_cast<LONG>(y)}); };
    switch (m_nBraceVariant) {
        case 1:
            add(3 * W / 5, 0); add(0, H / 6); add(W, 2 * H / 5); add(0, H / 2); add(W, 3 * H / 5);
            add(0, 5 * H / 6); add(3 * W / 5, H); add(-W / 5, 5 * H / 6); add(4 * W / 5, 3 * H / 5);
            add(-2, H / 2); add(4 * W / 5, 2 * H / 5); add(-W / 5, H / 6); add(3 * W / 5, 0);
            break;
        case 2:
            add(4 * W / 5, 0); add(4 * W / 5, H / 15); add(2 * W / 5, 2 * H / 15); add(0, 2 * H / 15);
            add(0, 13 * H / 15); add(2 * W / 5, 13 * H / 15); add(4 * W / 5, 14 * H / 15); add(4 * W / 5, H);
            add(4 * W / 5, 14 * H / 15); add(2 * W / 5, 13 * H / 15); add(5, 13 * H / 15); add(5, 2 * H / 15);
            add(2 * W / 5, 2 * H / 15); add(4 * W / 5, H / 15); add(4 * W / 5, 0);
            break;
        case 3:
            add(2 * W / 5, 0); add(2 * W / 5, H); add(3 * W / 5, H); add(3 * W / 5, 0); add(2 * W / 5, 0);
            break;
        default: return;
    }
    const bool mirror = rect.bottom < rect.top || ((m_nBraceVariant == 1 || m_nBraceVariant == 2) && m_nFill == 2);
    for (POINT& q : pts) {
        if (mirror) q.x = static_cast<LONG>(W - q.x);
        q.x += origin.x;
        q.y += origin.y;
    }
    CPen pen(PS_SOLID, bErase ? 2 : 1, bErase ? RGB(255, 255, 255) : RGB(0, 0, 0));
    CPen* pPrev = pDC->SelectObject(&pen);
    CGdiObject* pPrevBrush = pDC->SelectStockObject(bErase ? WHITE_BRUSH : BLACK_BRUSH);
    pDC->BeginPath();
    pDC->MoveTo(pts[0]);
    if (m_nBraceVariant == 1) {
        pDC->PolyBezierTo(&pts[1], 12);
    } else if (m_nBraceVariant == 2) {
        pDC->PolyBezierTo(&pts[1], 3);
        pDC->LineTo(pts[4]);
        pDC->PolyBezierTo(&pts[5], 6);
        pDC->LineTo(pts[11]);
        pDC->PolyBezierTo(&pts[12], 3);
    } else {
        pDC->PolylineTo(&pts[1], 4);
    }
    pDC->CloseFigure();
    pDC->EndPath();
    pDC->StrokeAndFillPath();
    pDC->SelectObject(pPrevBrush);
    pDC->SelectObject(pPrev);
}

void CCustomSymbolObject::DrawTextA(CDC* pDC, int x, int y, CString strText, LOGFONTA* pLogFont, CRect, int, int,
                                   short nBaseLine) {
    if (!pDC || !pLogFont) return;
    const UINT oldAlign = pDC->SetTextAlign(TA_BASELINE | TA_LEFT);
    CFont font;
    if (font.CreateFontIndirect(pLogFont)) {
        const int oldMode = pDC->SetBkMode(TRANSPARENT);
        CFont* pOldFont = pDC->SelectObject(&font);
        const COLORREF oldColour = pDC->SetTextColor(m_nFill == 16 ? RGB(255, 255, 255) : RGB(0, 0, 0));
        pDC->TextOut(x + 1, y + nBaseLine, strText);
        pDC->SetTextColor(oldColour);
        pDC->SelectObject(pOldFont);
        pDC->SetBkMode(oldMode);
    }
    pDC->SetTextAlign(oldAlign);
}

short CCustomSymbolObject::GetTextBaseLine(CDC* pDC) {
    if (!pDC) return 0;
    LONG ascent = 0;
    for (int i = 0; i < m_arrText.GetSize(); ++i) {
        CFont font;
        if (!font.CreateFontIndirect(&m_arrText[i].lf)) return 0;
        CFont* pOld = pDC->SelectObject(&font);
        TEXTMETRICA tm{};
        if (pDC->GetTextMetrics(&tm)) ascent = std::max(ascent, tm.tmAscent);
        pDC->SelectObject(pOld);
    }
    return static_cast<short>(std::min<LONG>(ascent, 32767));
}

// ---- the drawing and its data block -----------------------------------------------------------

CCustomSymbol::~CCustomSymbol() { RemoveAll(); }

void CCustomSymbol::RemoveAll() {
    while (!m_listObject.IsEmpty()) delete m_listObject.RemoveHead();
}

CCustomSymbol& CCustomSymbol::operator=(const CCustomSymbol& other) {
    if (this == &other) return *this;
    RemoveAll();
    for (POSITION pos = other.m_listObject.GetHeadPosition(); pos;) {
        const CCustomSymbolObject* pSrc = other.m_listObject.GetNext(pos);
        auto* pCopy = new CCustomSymbolObject;
        *pCopy = *pSrc;
        m_listObject.AddTail(pCopy);
    }
    m_nKeptValue = other.m_nKeptValue;
    return *this;
}

int CCustomSymbol::ReadDataBlock(const BYTE* pBlock, int nLength) {
    RemoveAll();
    BlockReader r(pBlock, nLength);
    LONG kept = 0, n = 0, m = 0, t = 0, k = 0;
    if (!r.I32(kept) || !r.Take(12) || !r.I32(n) || !CountFits(r, n, kStrokeSize)) return 0;

    std::vector<StrokeRecord> strokes;
    std::vector<POINT> points;
    if (n > 0) {
        for (LONG i = 0; i < n; ++i) {
            const BYTE* q = r.Take(kStrokeSize);
            StrokeRecord s{};
            s.nEnd = static_cast<short>(GetLE16(q));
            s.nShape = static_cast<short>(GetLE16(q + 2));
            s.dPenWidth = GetDouble(q + 8);
            s.nLineStyle = static_cast<short>(GetLE16(q + 16));
            s.nClosed = static_cast<short>(GetLE16(q + 18));
            s.nEndShape = static_cast<short>(GetLE16(q + 20));
            s.nFill = static_cast<short>(GetLE16(q + 22));
            s.nBrace = static_cast<short>(GetLE16(q + 24));
            s.nArrowType = static_cast<short>(GetLE16(q + 26));
            s.nArrowEnd = static_cast<short>(GetLE16(q + 28));
            s.lColor = static_cast<LONG>(GetLE32(q + 32));
            if (!InRange(s.dPenWidth)) return 0;
            strokes.push_back(s);
        }
        if (!r.I32(m) || !CountFits(r, m, kPointSize)) return 0;
        points.reserve(static_cast<size_t>(m));
        for (LONG i = 0; i < m; ++i) {
            const BYTE* q = r.Take(kPointSize);
            const double x = GetDouble(q), y = GetDouble(q + 8);
            if (!InRange(x) || !InRange(y)) return 0;
            points.push_back(POINT{static_cast<LONG>(x), static_cast<LONG>(y)});
        }
        // Each stroke takes the points from the previous end up to its own.
        short prev = 0;
        for (const StrokeRecord& s : strokes) {
            if (s.nEnd < prev || s.nEnd > m) return 0;
            prev = s.nEnd;
        }
    }

    std::vector<std::pair<short, short>> textObjects;  // shape, end
    std::vector<tagCUSTOM_TEXT> items;
    if (!r.I32(t) || !CountFits(r, t, kTextObjectSize)) return 0;
    if (t > 0) {
        for (LONG i = 0; i < t; ++i) {
            const BYTE* q = r.Take(kTextObjectSize);
            textObjects.emplace_back(static_cast<short>(GetLE16(q)), static_cast<short>(GetLE16(q + 2)));
        }
        if (!r.I32(k) || !CountFits(r, k, kTextItemSize)) return 0;
        for (LONG i = 0; i < k; ++i) {
            const BYTE* q = r.Take(kTextItemSize);
            if (!q) return 0;
            tagCUSTOM_TEXT item;
            item.dX = GetDouble(q);
            item.dY = GetDouble(q + 8);
            GetLogFontRecord(q + 16, item.lf);
            item.dWidth = GetDouble(q + 76);
            item.dHeight = GetDouble(q + 84);
            item.dInkLeft = GetDouble(q + 92);
            item.dInkTop = GetDouble(q + 100);
            const DWORD len = GetLE32(q + 108);
            for (double v : {item.dX, item.dY, item.dWidth, item.dHeight, item.dInkLeft, item.dInkTop})
                if (!InRange(v)) return 0;
            if (len > static_cast<DWORD>(r.Left())) return 0;
            const BYTE* text = r.Take(static_cast<long>(len));
            item.nTextLen = static_cast<int>(len);
            item.strText = CString(reinterpret_cast<const char*>(text), static_cast<int>(len));
            items.push_back(item);
        }
        short prev = 0;
        for (const auto& obj : textObjects) {
            if (obj.second < prev || obj.second > k) return 0;
            prev = obj.second;
        }
    }

    m_nKeptValue = static_cast<int>(kept);
    int start = 0;
    for (const StrokeRecord& s : strokes) {
        auto* pObj = new CCustomSymbolObject;
        pObj->m_nShape = s.nShape;
        pObj->m_nPenWidth = static_cast<int>(s.dPenWidth);
        pObj->m_bClosed = s.nClosed;
        pObj->m_nEndShape = s.nEndShape;
        pObj->m_nFill = s.nFill;
        pObj->m_nLineStyle = s.nLineStyle;
        pObj->m_nBraceVariant = s.nBrace;
        pObj->m_nArrowType = s.nArrowType;
        pObj->m_nArrowEnd = s.nArrowEnd;
        pObj->m_crColor = static_cast<COLORREF>(s.lColor);
        for (int i = start; i < s.nEnd; ++i) pObj->m_arrPoint.Add(points[static_cast<size_t>(i)]);
        start = s.nEnd;
        pObj->FinishStroke();
        m_listObject.AddTail(pObj);
    }
    start = 0;
    for (const auto& obj : textObjects) {
        auto* pObj = new CCustomSymbolObject;
        pObj->m_nShape = obj.first;
        for (int i = start; i < obj.second; ++i) pObj->m_arrText.Add(items[static_cast<size_t>(i)]);
        start = obj.second;
        pObj->FinishStroke();
        m_listObject.AddTail(pObj);
    }
    return 1;
}

long CCustomSymbol::GetDataBlockSize() const {
    long size = 32;
    for (POSITION pos = m_listObject.GetHeadPosition(); pos;) {
        const CCustomSymbolObject* p = m_listObject.GetNext(pos);
        if (p->m_nShape == CUSTOM_TEXT) {
            size += kTextObjectSize;
            for (int i = 0; i < p->m_arrText.GetSize(); ++i)
                size += kTextItemSize + p->m_arrText[i].strText.GetLength();
        } else {
            size += kStrokeSize + static_cast<long>(kPointSize) * p->m_arrPoint.GetSize();
        }
    }
    return size;
}

int CCustomSymbol::WriteDataBlock(CByteArray& out) const {
    const long size = GetDataBlockSize();
    if (size > kMaxBlock) return 0;
    out.SetSize(static_cast<int>(size));
    BYTE* b = out.GetData();
    std::memset(b, 0, static_cast<size_t>(size));

    LONG n = 0, m = 0, t = 0, k = 0, objects = 0;
    for (POSITION pos = m_listObject.GetHeadPosition(); pos;) {
        const CCustomSymbolObject* p = m_listObject.GetNext(pos);
        ++objects;
        if (p->m_nShape == CUSTOM_TEXT) {
            ++t;
            k += p->m_arrText.GetSize();
        } else {
            ++n;
            m += p->m_arrPoint.GetSize();
        }
    }
    PutLE32(b, static_cast<DWORD>(m_nKeptValue));
    PutLE32(b + 4, 8);
    b[8] = '0';
    b[9] = 'S';
    b[10] = '2';
    b[11] = 0;
    PutLE16(b + 12, static_cast<WORD>(objects));
    PutLE16(b + 14, static_cast<WORD>(m));
    PutLE32(b + 16, static_cast<DWORD>(n));
    long at = kHeaderSize;
    if (n > 0) {
        long pointAt = at + kStrokeSize * n + 4;
        PutLE32(b + pointAt - 4, static_cast<DWORD>(m));
        LONG end = 0;
        for (POSITION pos = m_listObject.GetHeadPosition(); pos;) {
            const CCustomSymbolObject* p = m_listObject.GetNext(pos);
            if (p->m_nShape == CUSTOM_TEXT) continue;
            end += p->m_arrPoint.GetSize();
            BYTE* q = b + at;
            PutLE16(q, static_cast<WORD>(end));
            PutLE16(q + 2, static_cast<WORD>(p->m_nShape));
            PutDouble(q + 8, p->m_nPenWidth);
            PutLE16(q + 16, static_cast<WORD>(p->m_nLineStyle));
            PutLE16(q + 18, static_cast<WORD>(p->m_bClosed));
            PutLE16(q + 20, static_cast<WORD>(p->m_nEndShape));
            PutLE16(q + 22, static_cast<WORD>(p->m_nFill));
            PutLE16(q + 24, static_cast<WORD>(p->m_nBraceVariant));
            PutLE16(q + 26, static_cast<WORD>(p->m_nArrowType));
            PutLE16(q + 28, static_cast<WORD>(p->m_nArrowEnd));
            PutLE32(q + 32, static_cast<DWORD>(p->m_crColor));
            at += kStrokeSize;
            for (int i = 0; i < p->m_arrPoint.GetSize(); ++i) {
                PutDouble(b + pointAt, p->m_arrPoint[i].x);
                PutDouble(b + pointAt + 8, p->m_arrPoint[i].y);
                pointAt += kPointSize;
            }
        }
        at = pointAt;
    }
    PutLE32(b + at, static_cast<DWORD>(t));
    at += 4;
    if (t > 0) {
        long itemAt = at + kTextObjectSize * t + 4;
        PutLE32(b + itemAt - 4, static_cast<DWORD>(k));
        LONG end = 0;
        for (POSITION pos = m_listObject.GetHeadPosition(); pos;) {
            const CCustomSymbolObject* p = m_listObject.GetNext(pos);
            if (p->m_nShape != CUSTOM_TEXT) continue;
            end += p->m_arrText.GetSize();
            PutLE16(b + at, static_cast<WORD>(CUSTOM_TEXT));
            PutLE16(b + at + 2, static_cast<WORD>(end));
            at += kTextObjectSize;
            for (int i = 0; i < p->m_arrText.GetSize(); ++i) {
                const tagCUSTOM_TEXT& item = p->m_arrText[i];
                BYTE* q = b + itemAt;
                const int len = item.strText.GetLength();
                PutDouble(q, item.dX);
                PutDouble(q + 8, item.dY);
                PutLogFontRecord(q + 16, item.lf);
                PutDouble(q + 76, item.dWidth);
                PutDouble(q + 84, item.dHeight);
                PutDouble(q + 92, item.dInkLeft);
                PutDouble(q + 100, item.dInkTop);
                PutLE32(q + 108, static_cast<DWORD>(len));
                if (len > 0) std::memcpy(q + kTextItemSize, static_cast<LPCSTR>(item.strText), static_cast<size_t>(len));
                itemAt += kTextItemSize + len;
            }
        }
    }
    return 1;
}
