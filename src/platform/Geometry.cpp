#include "Geometry.h"

using platform::detail::AddL;
using platform::detail::NegL;
using platform::detail::SubL;

// ---- free rectangle functions ----------------------------------------------------------

BOOL SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom) {
    if (!lprc) return FALSE;
    *lprc = RECT{xLeft, yTop, xRight, yBottom};
    return TRUE;
}

BOOL SetRectEmpty(LPRECT lprc) { return SetRect(lprc, 0, 0, 0, 0); }

BOOL CopyRect(LPRECT lprcDst, const RECT* lprcSrc) {
    if (!lprcDst || !lprcSrc) return FALSE;
    *lprcDst = *lprcSrc;
    return TRUE;
}

BOOL IsRectEmpty(const RECT* lprc) {
    if (!lprc) return TRUE;
    return lprc->right <= lprc->left || lprc->bottom <= lprc->top;
}

BOOL PtInRect(const RECT* lprc, POINT pt) {
    if (!lprc) return FALSE;
    return pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top && pt.y < lprc->bottom;
}

BOOL InflateRect(LPRECT lprc, int dx, int dy) {
    if (!lprc) return FALSE;
    lprc->left = SubL(lprc->left, dx);
    lprc->top = SubL(lprc->top, dy);
    lprc->right = AddL(lprc->right, dx);
    lprc->bottom = AddL(lprc->bottom, dy);
    return TRUE;
}

BOOL OffsetRect(LPRECT lprc, int dx, int dy) {
    if (!lprc) return FALSE;
    lprc->left = AddL(lprc->left, dx);
    lprc->top = AddL(lprc->top, dy);
    lprc->right = AddL(lprc->right, dx);
    lprc->bottom = AddL(lprc->bottom, dy);
    return TRUE;
}

BOOL IntersectRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
    if (!lprcDst) return FALSE;
    if (!lprcSrc1 || !lprcSrc2 || IsRectEmpty(lprcSrc1) || IsRectEmpty(lprcSrc2) ||
        lprcSrc1->left >= lprcSrc2->right || lprcSrc2->left >= lprcSrc1->right ||
        lprcSrc1->top >= lprcSrc2->bottom || lprcSrc2->top >= lprcSrc1->bottom) {
        SetRectEmpty(lprcDst);
        return FALSE;
    }
    // The sources may alias the destination: compute first, store after.
    const RECT r{lprcSrc1->left > lprcSrc2->left ? lprcSrc1->left : lprcSrc2->left,
                 lprcSrc1->top > lprcSrc2->top ? lprcSrc1->top : lprcSrc2->top,
                 lprcSrc1->right < lprcSrc2->right ? lprcSrc1->right : lprcSrc2->right,
                 lprcSrc1->bottom < lprcSrc2->bottom ? lprcSrc1->bottom : lprcSrc2->bottom};
    *lprcDst = r;
    return TRUE;
}

BOOL UnionRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
    if (!lprcDst) return FALSE;
    const bool empty1 = IsRectEmpty(lprcSrc1);
    const bool empty2 = IsRectEmpty(lprcSrc2);
    if (empty1 && empty2) {
        SetRectEmpty(lprcDst);
        return FALSE;
    }
    if (empty1) return CopyRect(lprcDst, lprcSrc2);
    if (empty2) return CopyRect(lprcDst, lprcSrc1);
    const RECT r{lprcSrc1->left < lprcSrc2->left ? lprcSrc1->left : lprcSrc2->left,
                 lprcSrc1->top < lprcSrc2->top ? lprcSrc1->top : lprcSrc2->top,
                 lprcSrc1->right > lprcSrc2->right ? lprcSrc1->right : lprcSrc2->right,
                 lprcSrc1->bottom > lprcSrc2->bottom ? lprcSrc1->bottom : lprcSrc2->bottom};
    *lprcDst = r;
    return TRUE;
}

BOOL EqualRect(const RECT* lprc1, const RECT* lprc2) {
    if (!lprc1 || !lprc2) return FALSE;
    return lprc1->left == lprc2->left && lprc1->top == lprc2->top && lprc1->right == lprc2->right &&
           lprc1->bottom == lprc2->bottom;
}

// ---- CRect -----------------------------------------------------------------------------

CPoint CRect::CenterPoint() const {
    // Summed in 64 bits: two large coordinates must not overflow before halving.
    return CPoint(static_cast<LONG>((static_cast<int64_t>(left) + right) / 2),
                  static_cast<LONG>((static_cast<int64_t>(top) + bottom) / 2));
}

void CRect::InflateRect(const RECT* lpRect) {
    if (!lpRect) return;
    InflateRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

void CRect::InflateRect(int l, int t, int r, int b) {
    left = SubL(left, l);
    top = SubL(top, t);
    right = AddL(right, r);
    bottom = AddL(bottom, b);
}

void CRect::DeflateRect(const RECT* lpRect) {
    if (!lpRect) return;
    DeflateRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

void CRect::DeflateRect(int l, int t, int r, int b) { InflateRect(NegL(l), NegL(t), NegL(r), NegL(b)); }

void CRect::MoveToY(int y) {
    bottom = AddL(Height(), y);
    top = y;
}

void CRect::MoveToX(int x) {
    right = AddL(Width(), x);
    left = x;
}

void CRect::NormalizeRect() {
    if (left > right) SwapLeftRight();
    if (top > bottom) {
        const LONG t = top;
        top = bottom;
        bottom = t;
    }
}
