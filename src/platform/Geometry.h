// Points, sizes and rectangles: the class wrappers CPoint, CSize, CRect over the bare
// POINT/SIZE/RECT records, and the free rectangle functions that work on bare RECTs.
//
// Rectangle rules the engine depends on:
//  - a rectangle contains its left and top edges but not its right and bottom edges;
//  - a rectangle is empty when right <= left or bottom <= top;
//  - intersecting rectangles that do not overlap gives (0,0,0,0) and FALSE;
//  - a union ignores empty rectangles; the union of two empty ones is (0,0,0,0) and FALSE.
//
// Coordinates are 32-bit and arithmetic on them wraps as it does on a 32-bit machine,
// so that extreme values read from a file cannot cause undefined behaviour.
#pragma once

#include "wintypes.h"

namespace platform::detail {
// 32-bit wrapping arithmetic on coordinates.
constexpr LONG AddL(LONG a, LONG b) { return static_cast<LONG>(static_cast<DWORD>(a) + static_cast<DWORD>(b)); }
constexpr LONG SubL(LONG a, LONG b) { return static_cast<LONG>(static_cast<DWORD>(a) - static_cast<DWORD>(b)); }
constexpr LONG NegL(LONG a) { return static_cast<LONG>(0u - static_cast<DWORD>(a)); }
}  // namespace platform::detail

// ---- free rectangle functions on bare RECTs ---------------------------------------------
// A null rectangle pointer makes each of them fail (FALSE) instead of crashing;
// IsRectEmpty of a null pointer answers TRUE.
BOOL SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom);
BOOL SetRectEmpty(LPRECT lprc);
BOOL CopyRect(LPRECT lprcDst, const RECT* lprcSrc);
BOOL IsRectEmpty(const RECT* lprc);
BOOL PtInRect(const RECT* lprc, POINT pt);
BOOL InflateRect(LPRECT lprc, int dx, int dy);
BOOL OffsetRect(LPRECT lprc, int dx, int dy);
BOOL IntersectRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);
BOOL UnionRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);
BOOL EqualRect(const RECT* lprc1, const RECT* lprc2);

class CSize;
class CRect;

// ---- CPoint ----------------------------------------------------------------------------
class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int initX, int initY) : POINT{initX, initY} {}
    CPoint(POINT initPt) : POINT(initPt) {}
    CPoint(SIZE initSize) : POINT{initSize.cx, initSize.cy} {}
    // Low word is x, high word is y, both sign-extended (the packed form of messages).
    explicit CPoint(DWORD dwPoint)
        : POINT{static_cast<SHORT>(LOWORD(dwPoint)), static_cast<SHORT>(HIWORD(dwPoint))} {}

    void Offset(int xOffset, int yOffset) {
        x = platform::detail::AddL(x, xOffset);
        y = platform::detail::AddL(y, yOffset);
    }
    void Offset(POINT point) { Offset(point.x, point.y); }
    void Offset(SIZE size) { Offset(size.cx, size.cy); }
    void SetPoint(int X, int Y) {
        x = X;
        y = Y;
    }

    BOOL operator==(POINT point) const { return x == point.x && y == point.y; }
    BOOL operator!=(POINT point) const { return !(*this == point); }
    void operator+=(SIZE size) { Offset(size); }
    void operator-=(SIZE size) { Offset(platform::detail::NegL(size.cx), platform::detail::NegL(size.cy)); }
    void operator+=(POINT point) { Offset(point); }
    void operator-=(POINT point) { Offset(platform::detail::NegL(point.x), platform::detail::NegL(point.y)); }

    CPoint operator+(SIZE size) const;
    CPoint operator-(SIZE size) const;
    CPoint operator-() const;
    CPoint operator+(POINT point) const;
    CSize operator-(POINT point) const;
    CRect operator+(const RECT* lpRect) const;
    CRect operator-(const RECT* lpRect) const;
};

// ---- CSize -----------------------------------------------------------------------------
class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int initCX, int initCY) : SIZE{initCX, initCY} {}
    CSize(SIZE initSize) : SIZE(initSize) {}
    CSize(POINT initPt) : SIZE{initPt.x, initPt.y} {}
    explicit CSize(DWORD dwSize)
        : SIZE{static_cast<SHORT>(LOWORD(dwSize)), static_cast<SHORT>(HIWORD(dwSize))} {}

    void SetSize(int CX, int CY) {
        cx = CX;
        cy = CY;
    }

    BOOL operator==(SIZE size) const { return cx == size.cx && cy == size.cy; }
    BOOL operator!=(SIZE size) const { return !(*this == size); }
    void operator+=(SIZE size) {
        cx = platform::detail::AddL(cx, size.cx);
        cy = platform::detail::AddL(cy, size.cy);
    }
    void operator-=(SIZE size) {
        cx = platform::detail::SubL(cx, size.cx);
        cy = platform::detail::SubL(cy, size.cy);
    }

    CSize operator+(SIZE size) const {
        CSize r(*this);
        r += size;
        return r;
    }
    CSize operator-(SIZE size) const {
        CSize r(*this);
        r -= size;
        return r;
    }
    CSize operator-() const { return CSize(platform::detail::NegL(cx), platform::detail::NegL(cy)); }
    CPoint operator+(POINT point) const {
        CPoint r(point);
        r.Offset(cx, cy);
        return r;
    }
    CPoint operator-(POINT point) const {
        return CPoint(platform::detail::SubL(cx, point.x), platform::detail::SubL(cy, point.y));
    }
    CRect operator+(const RECT* lpRect) const;
    CRect operator-(const RECT* lpRect) const;
};

// ---- CRect -----------------------------------------------------------------------------
class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& srcRect) : RECT(srcRect) {}
    CRect(const RECT* lpSrcRect) : RECT(lpSrcRect ? *lpSrcRect : RECT{0, 0, 0, 0}) {}
    CRect(POINT point, SIZE size)
        : RECT{point.x, point.y, platform::detail::AddL(point.x, size.cx), platform::detail::AddL(point.y, size.cy)} {}
    CRect(POINT topLeft, POINT bottomRight) : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

    int Width() const { return platform::detail::SubL(right, left); }
    int Height() const { return platform::detail::SubL(bottom, top); }
    CSize Size() const { return CSize(Width(), Height()); }
    // The corners are the RECT's own storage: writing through them moves the sides.
    CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
    CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
    const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(&left); }
    const CPoint& BottomRight() const { return *reinterpret_cast<const CPoint*>(&right); }
    CPoint CenterPoint() const;
    void SwapLeftRight() { SwapLeftRight(this); }
    static void SwapLeftRight(LPRECT lpRect) {
        const LONG t = lpRect->left;
        lpRect->left = lpRect->right;
        lpRect->right = t;
    }

    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
    BOOL IsRectNull() const { return left == 0 && right == 0 && top == 0 && bottom == 0; }
    BOOL PtInRect(POINT point) const { return ::PtInRect(this, point); }

    void SetRect(int x1, int y1, int x2, int y2) { ::SetRect(this, x1, y1, x2, y2); }
    void SetRect(POINT topLeft, POINT bottomRight) { ::SetRect(this, topLeft.x, topLeft.y, bottomRight.x, bottomRight.y); }
    void SetRectEmpty() { ::SetRectEmpty(this); }
    void CopyRect(const RECT* lpSrcRect) { ::CopyRect(this, lpSrcRect); }
    BOOL EqualRect(const RECT* lpRect) const { return ::EqualRect(this, lpRect); }

    // InflateRect moves every side outwards by the given amount (left and top decrease,
    // right and bottom increase); DeflateRect moves them inwards.
    void InflateRect(int x, int y) { ::InflateRect(this, x, y); }
    void InflateRect(SIZE size) { ::InflateRect(this, size.cx, size.cy); }
    void InflateRect(const RECT* lpRect);
    void InflateRect(int l, int t, int r, int b);
    void DeflateRect(int x, int y) { ::InflateRect(this, platform::detail::NegL(x), platform::detail::NegL(y)); }
    void DeflateRect(SIZE size) { DeflateRect(size.cx, size.cy); }
    void DeflateRect(const RECT* lpRect);
    void DeflateRect(int l, int t, int r, int b);

    void OffsetRect(int x, int y) { ::OffsetRect(this, x, y); }
    void OffsetRect(SIZE size) { ::OffsetRect(this, size.cx, size.cy); }
    void OffsetRect(POINT point) { ::OffsetRect(this, point.x, point.y); }
    void MoveToY(int y);
    void MoveToX(int x);
    void MoveToXY(int x, int y) {
        MoveToX(x);
        MoveToY(y);
    }
    void MoveToXY(POINT point) { MoveToXY(point.x, point.y); }
    void NormalizeRect();

    BOOL IntersectRect(const RECT* lpRect1, const RECT* lpRect2) { return ::IntersectRect(this, lpRect1, lpRect2); }
    BOOL UnionRect(const RECT* lpRect1, const RECT* lpRect2) { return ::UnionRect(this, lpRect1, lpRect2); }

    CRect& operator=(const RECT& srcRect) {
        left = srcRect.left;
        top = srcRect.top;
        right = srcRect.right;
        bottom = srcRect.bottom;
        return *this;
    }
    BOOL operator==(const RECT& rect) const { return ::EqualRect(this, &rect); }
    BOOL operator!=(const RECT& rect) const { return !::EqualRect(this, &rect); }
    void operator+=(POINT point) { OffsetRect(point); }
    void operator+=(SIZE size) { OffsetRect(size); }
    void operator+=(const RECT* lpRect) { InflateRect(lpRect); }
    void operator-=(POINT point) { OffsetRect(platform::detail::NegL(point.x), platform::detail::NegL(point.y)); }
    void operator-=(SIZE size) { OffsetRect(platform::detail::NegL(size.cx), platform::detail::NegL(size.cy)); }
    void operator-=(const RECT* lpRect) { DeflateRect(lpRect); }
    void operator&=(const RECT& rect) {
        const RECT a = *this;
        ::IntersectRect(this, &a, &rect);
    }
    void operator|=(const RECT& rect) {
        const RECT a = *this;
        ::UnionRect(this, &a, &rect);
    }

    CRect operator+(POINT point) const {
        CRect r(*this);
        r += point;
        return r;
    }
    CRect operator-(POINT point) const {
        CRect r(*this);
        r -= point;
        return r;
    }
    CRect operator+(SIZE size) const {
        CRect r(*this);
        r += size;
        return r;
    }
    CRect operator-(SIZE size) const {
        CRect r(*this);
        r -= size;
        return r;
    }
    CRect operator+(const RECT* lpRect) const {
        CRect r(*this);
        r.InflateRect(lpRect);
        return r;
    }
    CRect operator-(const RECT* lpRect) const {
        CRect r(*this);
        r.DeflateRect(lpRect);
        return r;
    }
    CRect operator&(const RECT& rect2) const {
        CRect r;
        ::IntersectRect(&r, this, &rect2);
        return r;
    }
    CRect operator|(const RECT& rect2) const {
        CRect r;
        ::UnionRect(&r, this, &rect2);
        return r;
    }
};

static_assert(sizeof(CPoint) == sizeof(POINT) && sizeof(CSize) == sizeof(SIZE) && sizeof(CRect) == sizeof(RECT));

// ---- out-of-line operators that need the later classes ---------------------------------
inline CPoint CPoint::operator+(SIZE size) const {
    CPoint r(*this);
    r += size;
    return r;
}
inline CPoint CPoint::operator-(SIZE size) const {
    CPoint r(*this);
    r -= size;
    return r;
}
inline CPoint CPoint::operator-() const { return CPoint(platform::detail::NegL(x), platform::detail::NegL(y)); }
inline CPoint CPoint::operator+(POINT point) const {
    CPoint r(*this);
    r += point;
    return r;
}
inline CSize CPoint::operator-(POINT point) const {
    return CSize(platform::detail::SubL(x, point.x), platform::detail::SubL(y, point.y));
}
inline CRect CPoint::operator+(const RECT* lpRect) const { return CRect(lpRect) + *this; }
inline CRect CPoint::operator-(const RECT* lpRect) const { return CRect(lpRect) - *this; }
inline CRect CSize::operator+(const RECT* lpRect) const { return CRect(lpRect) + *this; }
inline CRect CSize::operator-(const RECT* lpRect) const { return CRect(lpRect) - *this; }
