#include "render/SymbolShapes.h"

#include <algorithm>

#include "chords/CustomSymbol.h"
#include "model/QNDoc.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"

namespace {

// A stored value in the 16-bit coordinate space of a drawing.
LONG To16(LONG v) { return static_cast<short>(static_cast<WORD>(v & 0xFFFF)); }

int Resolution(CDC* pDC) { return pDC->GetDeviceCaps(LOGPIXELSY); }

// A line of th points, and a hairline (half a point).
int ThickPen(CDC* pDC, LONG th, int nMinPen) { return std::max(nMinPen, MulDiv(th, Resolution(pDC), 72)); }
int ThinPen(CDC* pDC, int nMinPen) { return std::max(nMinPen, MulDiv(1, Resolution(pDC), 144)); }

void Polyline(CDC* pDC, const POINT* pts, int n, int nWidth) {
    CPen pen(PS_SOLID, nWidth, RGB(0, 0, 0));
    CPen* pOld = pDC->SelectObject(&pen);
    pDC->Polyline(pts, n);
    pDC->SelectObject(pOld);
}

// An M line: two arms up at its ends and a peak in its middle, all s high.
bool DrawMLine(CDC* pDC, const CQNMsg& msg, POINT o, int nMinPen) {
    const LONG y = msg.m_nStemDraw - o.y;
    const LONG x1 = msg.m_nAcciGap - o.x, e = msg.m_nMarkGap - o.x, mid = msg.m_nDotGap - o.x;
    const LONG l = std::min(x1, e), r = std::max(x1, e);
    const LONG s = static_cast<WORD>(msg.m_nValue);
    if (r - l < 2 || s < 1) return false;
    const POINT pts[7] = {{l, y - s}, {l, y}, {mid - s, y}, {mid, y - s}, {mid + s, y}, {r, y}, {r, y - s}};
    Polyline(pDC, pts, 7, ThinPen(pDC, nMinPen));
    return true;
}

}  // namespace

bool DrawLineShape(CDC* pDC, const CQNMsg& msg, POINT o, int nMinPen) {
    const LONG x1 = msg.m_nAcciGap - o.x, y1 = msg.m_nStemDraw - o.y;
    const LONG x2 = msg.m_nDotGap - o.x, y2 = msg.m_nMarkGap - o.y;
    switch (msg.m_byKind) {
        case QNMSG_BENTLINE: {
            const POINT pts[3] = {{x1, y1}, {x2, y1}, {x2, y2}};
            Polyline(pDC, pts, 3, ThickPen(pDC, msg.m_lNoteHeight, nMinPen));
            return true;
        }
        case QNMSG_LINE: {
            const POINT pts[2] = {{x1, y1}, {x2, y2}};
            Polyline(pDC, pts, 2, ThickPen(pDC, msg.m_lNoteHeight, nMinPen));
            return true;
        }
        case QNMSG_NLINE: {
            const LONG s = msg.m_nValue;
            const POINT pts[4] = {{x1, y1 - s}, {x1, y1}, {x2, y2}, {x2, y2 + s}};
            Polyline(pDC, pts, 4, ThinPen(pDC, nMinPen));
            return true;
        }
        case QNMSG_MLINE:
            return DrawMLine(pDC, msg, o, nMinPen);
        case QNMSG_HAIRPIN: {
            // The opening's two ends at the end x, the closed point at the start x.
            const LONG a = msg.m_nCx - o.y;
            const POINT pts[3] = {{x2, y1}, {x1, a}, {x2, y2}};
            Polyline(pDC, pts, 3, ThinPen(pDC, nMinPen));
            return true;
        }
        default:
            return false;
    }
}

RECT BoxShapeRect(const CQNMsg& msg, POINT o) {
    CRect rc(msg.m_nAcciGap - o.x, msg.m_nStemDraw - o.y, msg.m_nDotGap - o.x, msg.m_nMarkGap - o.y);
    rc.NormalizeRect();
    return rc;
}

bool DrawBoxShape(CDC* pDC, const CQNMsg& msg, POINT o, int nMinPen) {
    const CRect rc(BoxShapeRect(msg, o));
    const short t = static_cast<short>(msg.m_lNoteHeight);
    if (rc.Width() < 2 * t || rc.Height() < 2 * t) return false;
    CPen pen(PS_SOLID, ThickPen(pDC, t, nMinPen), RGB(0, 0, 0));
    CPen* pOld = pDC->SelectObject(&pen);
    CGdiObject* pOldBrush = pDC->SelectStockObject(HOLLOW_BRUSH);
    if (msg.m_byKind == QNMSG_ELLIPSE) {
        pDC->Ellipse(&rc);
    } else if (msg.m_byKind == QNMSG_RECTANGLE) {
        pDC->Rectangle(&rc);
    } else {
        const int corner = std::min(rc.Width(), rc.Height()) / 4;
        pDC->RoundRect(rc.left, rc.top, rc.right, rc.bottom, corner, corner);
    }
    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOld);
    return true;
}

FreeSlurPoints::FreeSlurPoints(const CQNMsg& msg)
    : start{msg.m_nAcciGap, msg.m_nStemDraw},
      peak{msg.m_nAcciGap + msg.m_nValue, msg.m_nStemDraw + static_cast<short>(msg.m_lValue & 0xFFFF)},
      end{msg.m_nAcciGap + msg.m_nCx, msg.m_nStemDraw + msg.m_nCy} {}

void DrawFreeSlurShape(CDC* pDC, const CQNMsg& msg, POINT center, int nScale, POINT at) {
    const FreeSlurPoints points(msg);
    // A thickness beyond any drawn slur (a damaged value) is taken at 255 points, so
    // that the pass count below stays bounded.
    const LONG T = std::clamp<LONG>(msg.m_wLengthCode, 5, 255);
    const int P2 = 2 * MulDiv(T, Resolution(pDC), 72);
    auto map = [&](POINT q) {
        return POINT{To16(nScale * (q.x - center.x)) + at.x, To16(nScale * (q.y - center.y)) + at.y};
    };
    const POINT S = map(points.start), K = map(points.peak), E = map(points.end);
    CPen pen(PS_SOLID, std::max(P2, 1), RGB(0, 0, 0));
    CPen* pOld = pDC->SelectObject(&pen);
    LONG cy = K.y + (msg.m_wLengthCode > 0 ? P2 : 0);
    for (int pass = 0; pass < P2; ++pass) {
        --cy;
        for (int end = 0; end < 2; ++end) {
            const POINT Q = end == 0 ? S : E;
            const POINT A{K.x, cy};
            if (Q.y == cy) {
                pDC->MoveTo(Q);
                pDC->LineTo(A);
                continue;
            }
            const bool qLeft = end == 0 ? Q.x <= A.x : Q.x < A.x;
            const bool aAbove = A.y < Q.y;
            CRect box(Q.x, cy, 2 * K.x - Q.x, 2 * Q.y - cy);
            box.NormalizeRect();
            const bool fromA = (aAbove && qLeft) || (!aAbove && !qLeft);
            const BOOL ok = fromA ? pDC->Arc(&box, A, Q) : pDC->Arc(&box, Q, A);
            if (!ok) {
                pDC->MoveTo(Q);
                pDC->LineTo(A);
            }
        }
    }
    pDC->SelectObject(pOld);
}

bool DrawCustomShape(CDC* pDC, const CQNMsg& msg, POINT o) {
    BYTE* pHead = nullptr;
    const short len = msg.GetHead(pHead);
    CCustomSymbol symbol;
    if (!pHead || !symbol.ReadDataBlock(pHead, len)) return false;
    LONG left = 0, top = 0;
    if (msg.m_pPage && msg.m_pPage != DocumentSymbolPage() && msg.m_pPage->m_pDoc) {
        const CQNDoc* pDoc = msg.m_pPage->m_pDoc;
        left = pDoc->m_CtrlTool.m_rcMargin.left * 3 / 8;
        top = pDoc->m_CtrlTool.m_rcMargin.top * 3 / 8;
    }
    const POINT d{msg.m_nX + left - o.x, msg.m_nY + top - o.y};
    for (POSITION pos = symbol.m_listObject.GetHeadPosition(); pos;) {
        CCustomSymbolObject* pObj = symbol.m_listObject.GetNext(pos);
        pObj->OffsetStroke(d);
        pObj->DrawStroke(pDC, 0, 0);
        pObj->OffsetStroke(POINT{-d.x, -d.y});
    }
    return true;
}
