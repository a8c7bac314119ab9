// Where the symbol routines put a symbol, and the drawing aids they share: the
// quarter-pixel grid, dash runs and the handles a drawing writes.
#pragma once

#include <algorithm>
#include <cstdint>

#include "Afxgdi.h"
#include "model/QNCtrlPoint.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"

// A dash length of half a line spacing, never below 4; the gap between dashes is half
// a dash.
inline int DashLength(int nLineSpace) { return std::max(nLineSpace / 2, 4); }

// The measure a symbol belongs to, null for a page-level symbol.
inline const CQNMeas* SymbolMeas(const CQNMsg& msg) {
    if (msg.m_byParentType != QNOBJ_MEAS) return nullptr;
    return dynamic_cast<const CQNMeas*>(msg.m_pParent);
}

// x of a symbol's drawing point: a measure's symbol at its place in the measure, a
// page-level one at its x, both from the origin x.
inline short SymbolDrawX(LONG lOrgX, const CQNMsg& msg) {
    const CQNMeas* pMeas = SymbolMeas(msg);
    return static_cast<short>(lOrgX + (pMeas ? pMeas->GetRealPosX(&msg) : msg.m_nX));
}
// y scaled by the staff size percent whatever the symbol's parent.
inline short ScaledDrawY(LONG lOrgY, const CQNMsg& msg, int nPercent) {
    return static_cast<short>(lOrgY + MulDiv(msg.m_nY, nPercent, 100));
}
// y scaled for a measure's symbol; a page-level symbol keeps its y.
inline short MeasScaledDrawY(LONG lOrgY, const CQNMsg& msg, int nPercent) {
    return SymbolMeas(msg) ? ScaledDrawY(lOrgY, msg, nPercent) : static_cast<short>(lOrgY + msg.m_nY);
}

// The negative pixel height of a font of that many points, points x num / den pixels;
// any stored size gives a height that fits.
inline LONG NegativePixelHeight(LONG lPoints, int nNum, int nDen) {
    const int64_t h = MulDiv(lPoints, nNum, nDen);
    return static_cast<LONG>(-std::min<int64_t>(h < 0 ? -h : h, INT32_MAX));
}

// Records where a line or shape was drawn.
inline void RecordDrawn(CQNMsg& msg, LONG left, LONG top, LONG right, LONG bottom) {
    msg.m_nAcciGap = static_cast<short>(left);
    msg.m_nStemDraw = static_cast<short>(top);
    msg.m_nDotGap = static_cast<short>(right);
    msg.m_nMarkGap = static_cast<short>(bottom);
}

// Handle i of a symbol, null when the symbol has no such handle.
inline CQNCtrlPoint* SymbolHandle(CQNMsg& msg, int i) {
    return i >= 0 && i < msg.m_arrCtrlPoint.GetSize() ? msg.m_arrCtrlPoint[i] : nullptr;
}
inline void SetHandle(CQNMsg& msg, int i, LONG left, LONG top, LONG right, LONG bottom) {
    if (CQNCtrlPoint* p = SymbolHandle(msg, i)) p->m_rect = RECT{left, top, right, bottom};
}

// Logical units f times finer than the context's for the object's life: the window
// extent grows f times against the same viewport extent. An unscaled context is put
// in a scaled mapping mode meanwhile. Nothing changes for f = 1.
class ScopedFineGrid {
public:
    ScopedFineGrid(CDC* pDC, int f) : m_pDC(pDC), m_f(f) {
        if (!pDC || f == 1) return;
        m_window = pDC->GetWindowExt();
        m_viewport = pDC->GetViewportExt();
        m_nMapMode = pDC->GetMapMode();
        if (m_nMapMode != MM_ANISOTROPIC && m_nMapMode != MM_ISOTROPIC) pDC->SetMapMode(MM_ANISOTROPIC);
        pDC->SetWindowExt(m_window.cx * f, m_window.cy * f);
        pDC->SetViewportExt(m_viewport.cx, m_viewport.cy);
    }
    ~ScopedFineGrid() {
        if (!m_pDC || m_f == 1) return;
        m_pDC->SetWindowExt(m_window.cx, m_window.cy);
        m_pDC->SetViewportExt(m_viewport.cx, m_viewport.cy);
        if (m_nMapMode != MM_ANISOTROPIC && m_nMapMode != MM_ISOTROPIC) m_pDC->SetMapMode(m_nMapMode);
    }
    ScopedFineGrid(const ScopedFineGrid&) = delete;
    ScopedFineGrid& operator=(const ScopedFineGrid&) = delete;

private:
    CDC* m_pDC;
    int m_f;
    CSize m_window{1, 1};
    CSize m_viewport{1, 1};
    int m_nMapMode = MM_TEXT;
};

// Dashes of d with gaps of g from a to b (a <= b) along one axis, at the fixed other
// coordinate c, in the selected pen; a last shorter dash ends exactly at b. d is at
// least 4 (DashLength), so the run always ends.
inline void DrawDashRun(CDC* pDC, LONG a, LONG b, LONG c, bool bHorizontal, int d, int g) {
    const auto stroke = [&](LONG p, LONG q) {
        if (bHorizontal) {
            pDC->MoveTo(p, c);
            pDC->LineTo(q, c);
        } else {
            pDC->MoveTo(c, p);
            pDC->LineTo(c, q);
        }
    };
    LONG p = a;
    for (; p + d < b; p += d + g) stroke(p, p + d);
    if (p < b) stroke(p, b);
}
