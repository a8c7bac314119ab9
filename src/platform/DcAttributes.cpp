// The settable state of a DC: mapping, colours, modes, alignment, current position.
#include <cmath>

#include "detail/DeviceContext.h"
#include "Gdi.h"

using platform::DeviceContext;

namespace {

DeviceContext* Dc(HDC hdc) { return DeviceContext::FromHandle(hdc); }

// Extents mean something only in the two scalable modes.
bool ScalableMode(int mode) { return mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC; }

// A device coordinate as an integer point: nearest, halves away from zero.
LONG Round(double v) {
    if (!std::isfinite(v)) return 0;
    if (v > 2147483647.0) return 2147483647;
    if (v < -2147483648.0) return -2147483647 - 1;
    return static_cast<LONG>(std::lround(v));
}

}  // namespace

// ---- mapping ----------------------------------------------------------------------------------

int SetMapMode(HDC hdc, int mode) {
    DeviceContext* dc = Dc(hdc);
    if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
    const int previous = dc->mapMode;
    dc->mapMode = mode;
    if (mode == MM_TEXT) {
        dc->windowExt = SIZE{1, 1};
        dc->viewportExt = SIZE{1, 1};
    }
    return previous;
}

int GetMapMode(HDC hdc) {
    const DeviceContext* dc = Dc(hdc);
    return dc ? dc->mapMode : 0;
}

namespace {

// The extents the fixed modes report: window units per inch against device pixels.
SIZE FixedWindowExt(const DeviceContext& dc) {
    switch (dc.mapMode) {
        case MM_LOMETRIC: return SIZE{254, 254};
        case MM_HIMETRIC: return SIZE{2540, 2540};
        case MM_LOENGLISH: return SIZE{100, 100};
        case MM_HIENGLISH: return SIZE{1000, 1000};
        case MM_TWIPS: return SIZE{1440, 1440};
        default: return SIZE{1, 1};
    }
}

SIZE FixedViewportExt(const DeviceContext& dc) {
    if (dc.mapMode == MM_TEXT) return SIZE{1, 1};
    return SIZE{dc.dpiX, -dc.dpiY};
}

}  // namespace

BOOL SetWindowExtEx(HDC hdc, int x, int y, LPSIZE old) {
    DeviceContext* dc = Dc(hdc);
    if (!dc) return FALSE;
    if (!ScalableMode(dc->mapMode)) {
        // Outside the scalable modes the extents are fixed: report, change nothing.
        if (old) *old = FixedWindowExt(*dc);
        return TRUE;
    }
    if (x == 0 || y == 0) return FALSE;
    if (old) *old = dc->windowExt;
    dc->windowExt = SIZE{x, y};
    return TRUE;
}

BOOL GetWindowExtEx(HDC hdc, LPSIZE size) {
    const DeviceContext* dc = Dc(hdc);
    if (!dc || !size) return FALSE;
    *size = ScalableMode(dc->mapMode) ? dc->windowExt : FixedWindowExt(*dc);
    return TRUE;
}

BOOL SetViewportExtEx(HDC hdc, int x, int y, LPSIZE old) {
    DeviceContext* dc = Dc(hdc);
    if (!dc) return FALSE;
    if (!ScalableMode(dc->mapMode)) {
        if (old) *old = FixedViewportExt(*dc);
        return TRUE;
    }
    if (x == 0 || y == 0) return FALSE;
    if (old) *old = dc->viewportExt;
    dc->viewportExt = SIZE{x, y};
    return TRUE;
}

BOOL GetViewportExtEx(HDC hdc, LPSIZE size) {
    const DeviceContext* dc = Dc(hdc);
    if (!dc || !size) return FALSE;
    *size = ScalableMode(dc->mapMode) ? dc->viewportExt : FixedViewportExt(*dc);
    return TRUE;
}

BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old) {
    DeviceContext* dc = Dc(hdc);
    if (!dc) return FALSE;
    if (old) *old = dc->windowOrg;
    dc->windowOrg = POINT{x, y};
    return TRUE;
}

BOOL GetWindowOrgEx(HDC hdc, LPPOINT pt) {
    const DeviceContext* dc = Dc(hdc);
    if (!dc || !pt) return FALSE;
    *pt = dc->windowOrg;
    return TRUE;
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old) {
    DeviceContext* dc = Dc(hdc);
    if (!dc) return FALSE;
    if (old) *old = dc->viewportOrg;
    dc->viewportOrg = POINT{x, y};
    return TRUE;
}

BOOL GetViewportOrgEx(HDC hdc, LPPOINT pt) {
    const DeviceContext* dc = Dc(hdc);
    if (!dc || !pt) return FALSE;
    *pt = dc->viewportOrg;
    return TRUE;
}

BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, LPPOINT old) {
    DeviceContext* dc = Dc(hdc);
    if (!dc) return FALSE;
    return SetWindowOrgEx(hdc, dc->windowOrg.x + dx, dc->windowOrg.y + dy, old);
}

BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT old) {
    DeviceContext* dc = Dc(hdc);
    if (!dc) return FALSE;
    return SetViewportOrgEx(hdc, dc->viewportOrg.x + dx, dc->viewportOrg.y + dy, old);
}

BOOL LPtoDP(HDC hdc, LPPOINT pts, int count) {
    const DeviceContext* dc = Dc(hdc);
    if (!dc || (!pts && count > 0) || count < 0) return FALSE;
    for (int i = 0; i < count; ++i) {
        pts[i] = POINT{Round(dc->ToDeviceX(pts[i].x)), Round(dc->ToDeviceY(pts[i].y))};
    }
    return TRUE;
}

BOOL DPtoLP(HDC hdc, LPPOINT pts, int count) {
    const DeviceContext* dc = Dc(hdc);
    if (!dc || (!pts && count > 0) || count < 0) return FALSE;
    for (int i = 0; i < count; ++i) {
        pts[i] = POINT{Round(dc->ToLogicalX(pts[i].x)), Round(dc->ToLogicalY(pts[i].y))};
    }
    return TRUE;
}

// ---- colours and modes ------------------------------------------------------------------------

int SetROP2(HDC hdc, int rop2) {
    DeviceContext* dc = Dc(hdc);
    if (!dc || rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
    const int previous = dc->rop2;
    dc->rop2 = rop2;
    return previous;
}

int GetROP2(HDC hdc) {
    const DeviceContext* dc = Dc(hdc);
    return dc ? dc->rop2 : 0;
}

int SetBkMode(HDC hdc, int mode) {
    DeviceContext* dc = Dc(hdc);
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    const int previous = dc->bkMode;
    dc->bkMode = mode;
    return previous;
}

int GetBkMode(HDC hdc) {
    const DeviceContext* dc = Dc(hdc);
    return dc ? dc->bkMode : 0;
}

COLORREF SetBkColor(HDC hdc, COLORREF colour) {
    DeviceContext* dc = Dc(hdc);
    if (!dc) return CLR_INVALID;
    const COLORREF previous = dc->bkColour;
    dc->bkColour = colour & 0x00FFFFFF;
    return previous;
}

COLORREF GetBkColor(HDC hdc) {
    const DeviceContext* dc = Dc(hdc);
    return dc ? dc->bkColour : CLR_INVALID;
}

COLORREF SetTextColor(HDC hdc, COLORREF colour) {
    DeviceContext* dc = Dc(hdc);
    if (!dc) return CLR_INVALID;
    const COLORREF previous = dc->textColour;
    dc->textColour = colour & 0x00FFFFFF;
    return previous;
}

COLORREF GetTextColor(HDC hdc) {
    const DeviceContext* dc = Dc(hdc);
    return dc ? dc->textColour : CLR_INVALID;
}

UINT SetTextAlign(HDC hdc, UINT align) {
    DeviceContext* dc = Dc(hdc);
    if (!dc) return 0xFFFFFFFF;  // GDI_ERROR
    const UINT previous = dc->textAlign;
    dc->textAlign = align;
    return previous;
}

UINT GetTextAlign(HDC hdc) {
    const DeviceContext* dc = Dc(hdc);
    return dc ? dc->textAlign : 0xFFFFFFFF;
}

int SetPolyFillMode(HDC hdc, int mode) {
    DeviceContext* dc = Dc(hdc);
    if (!dc || (mode != ALTERNATE && mode != WINDING)) return 0;
    const int previous = dc->polyFillMode;
    dc->polyFillMode = mode;
    return previous;
}

int GetPolyFillMode(HDC hdc) {
    const DeviceContext* dc = Dc(hdc);
    return dc ? dc->polyFillMode : 0;
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old) {
    DeviceContext* dc = Dc(hdc);
    if (!dc) return FALSE;
    if (old) *old = dc->current;
    dc->current = POINT{x, y};
    if (dc->pathOpen) {
        platform::PathElement e;
        e.type = platform::PathElement::Move;
        e.x[0] = dc->ToDeviceX(x);
        e.y[0] = dc->ToDeviceY(y);
        dc->path.push_back(e);
    }
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT pt) {
    const DeviceContext* dc = Dc(hdc);
    if (!dc || !pt) return FALSE;
    *pt = dc->current;
    return TRUE;
}
