#include "Afxgdi.h"

#include <array>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "detail/DeviceContext.h"
#include "detail/GdiObjects.h"
#include "detail/Shards.h"

namespace {

// Wrappers by handle, in shards by the handle (threads drawing pages at once wrap their
// own objects and seldom share a shard). Permanent ones are the objects Attach was called on; temporary
// ones are made by FromHandle for handles nobody wraps and live until their handle dies.
struct WrapperMaps {
    std::unordered_map<HGDIOBJ, CGdiObject*> permanentObjects;
    std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>> temporaryObjects;
    std::unordered_map<HDC, CDC*> permanentDCs;
    std::unordered_map<HDC, std::unique_ptr<CDC>> temporaryDCs;
    // Temporary wrappers whose handle died, with the thread it died on. They are freed
    // at that thread's next FromHandle, not at once: the death may come from a member
    // function of the wrapper itself.
    template <class T>
    struct Retired {
        std::unique_ptr<T> wrapper;
        std::thread::id thread;
    };
    std::vector<Retired<CGdiObject>> retiredObjects;
    std::vector<Retired<CDC>> retiredDCs;
    // Every use of the shard holds this. Recursive: a wrapper's own call may free a
    // handle, whose hook comes back here.
    std::recursive_mutex mutex;
};

// The shard of a handle's wrappers.
WrapperMaps& Maps(const void* handle) {
    // Never destroyed: static CDC/CGdiObject objects consult it when they go at exit.
    static auto* maps = new std::array<WrapperMaps, platform::kShards>;
    return (*maps)[platform::ShardOf(handle)];
}

using MapsLock = std::lock_guard<std::recursive_mutex>;

// Frees the wrappers retired on this thread.
template <class T>
void FreeRetired(std::vector<T>& retired) {
    const std::thread::id self = std::this_thread::get_id();
    std::erase_if(retired, [self](const T& r) { return r.thread == self; });
}

void ObjectFreed(platform::GdiObject* obj) {
    const HGDIOBJ h = obj->Handle();
    WrapperMaps& m = Maps(h);
    MapsLock lock(m.mutex);
    if (auto it = m.temporaryObjects.find(h); it != m.temporaryObjects.end()) {
        it->second->m_hObject = nullptr;  // never deletes what it wraps
        m.retiredObjects.push_back({std::move(it->second), std::this_thread::get_id()});
        m.temporaryObjects.erase(it);
    }
    if (auto it = m.permanentObjects.find(h); it != m.permanentObjects.end()) {
        // The object went away behind its owner's back (deleted by handle): the owner
        // must not delete it again.
        it->second->m_hObject = nullptr;
        m.permanentObjects.erase(it);
    }
}

void DcFreed(platform::DeviceContext* dc) {
    const HDC h = dc->Handle();
    WrapperMaps& m = Maps(h);
    MapsLock lock(m.mutex);
    if (auto it = m.temporaryDCs.find(h); it != m.temporaryDCs.end()) {
        it->second->m_hDC = nullptr;
        it->second->m_hAttribDC = nullptr;
        m.retiredDCs.push_back({std::move(it->second), std::this_thread::get_id()});
        m.temporaryDCs.erase(it);
    }
    if (auto it = m.permanentDCs.find(h); it != m.permanentDCs.end()) {
        it->second->m_hDC = nullptr;
        it->second->m_hAttribDC = nullptr;
        m.permanentDCs.erase(it);
    }
}

const bool kHooksInstalled = [] {
    platform::GdiObject::AddFreedHook(&ObjectFreed);
    platform::DeviceContext::AddFreedHook(&DcFreed);
    return true;
}();

std::unique_ptr<CGdiObject> MakeWrapper(platform::GdiKind kind) {
    switch (kind) {
        case platform::GdiKind::Pen: return std::make_unique<CPen>();
        case platform::GdiKind::Brush: return std::make_unique<CBrush>();
        case platform::GdiKind::Font: return std::make_unique<CFont>();
        case platform::GdiKind::Bitmap: return std::make_unique<CBitmap>();
    }
    return std::make_unique<CGdiObject>();
}

}  // namespace

// ---- CGdiObject -------------------------------------------------------------------------------

CGdiObject::~CGdiObject() { DeleteObject(); }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) {
    (void)kHooksInstalled;
    const platform::GdiObject* obj = platform::GdiObject::FromHandle(hObject);
    WrapperMaps& m = Maps(hObject);
    MapsLock lock(m.mutex);
    FreeRetired(m.retiredObjects);
    if (!obj) return nullptr;
    if (auto it = m.permanentObjects.find(hObject); it != m.permanentObjects.end()) return it->second;
    auto& slot = m.temporaryObjects[hObject];
    if (!slot) {
        slot = MakeWrapper(obj->Kind());
        slot->m_hObject = hObject;
    }
    return slot.get();
}

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
    (void)kHooksInstalled;
    if (!hObject || m_hObject || !platform::GdiObject::FromHandle(hObject)) return FALSE;
    m_hObject = hObject;
    WrapperMaps& m = Maps(hObject);
    MapsLock lock(m.mutex);
    m.permanentObjects[hObject] = this;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ h = m_hObject;
    if (h) {
        WrapperMaps& m = Maps(h);
        MapsLock lock(m.mutex);
        auto& perm = m.permanentObjects;
        if (auto it = perm.find(h); it != perm.end() && it->second == this) perm.erase(it);
    }
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    return ::DeleteObject(Detach());
}

BOOL CGdiObject::CreateStockObject(int nIndex) { return Attach(::GetStockObject(nIndex)); }

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const { return ::GetObjectA(m_hObject, nCount, lpObject); }

UINT CGdiObject::GetObjectType() const { return ::GetObjectType(m_hObject); }

// ---- CPen, CBrush, CBitmap ----------------------------------------------------------------------

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }

CPen::CPen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount, const DWORD* lpStyle) {
    CreatePen(nPenStyle, nWidth, pLogBrush, nStyleCount, lpStyle);
}

CPen* CPen::FromHandle(HPEN hPen) { return static_cast<CPen*>(CGdiObject::FromHandle(hPen)); }

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
    return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount, const DWORD* lpStyle) {
    if (nWidth < 0 || nStyleCount < 0) return FALSE;
    return Attach(::ExtCreatePen(static_cast<DWORD>(nPenStyle), static_cast<DWORD>(nWidth), pLogBrush,
                                 static_cast<DWORD>(nStyleCount), lpStyle));
}

BOOL CPen::CreatePenIndirect(const LOGPEN* lpLogPen) { return Attach(::CreatePenIndirect(lpLogPen)); }

int CPen::GetLogPen(LOGPEN* pLogPen) const { return ::GetObjectA(m_hObject, sizeof(LOGPEN), pLogPen); }

int CPen::GetExtLogPen(EXTLOGPEN* pLogPen) const {
    return ::GetObjectA(m_hObject, sizeof(EXTLOGPEN), pLogPen);
}

CBrush::CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }

CBrush* CBrush::FromHandle(HBRUSH hBrush) { return static_cast<CBrush*>(CGdiObject::FromHandle(hBrush)); }

BOOL CBrush::CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lpLogBrush) { return Attach(::CreateBrushIndirect(lpLogBrush)); }

int CBrush::GetLogBrush(LOGBRUSH* pLogBrush) const { return ::GetObjectA(m_hObject, sizeof(LOGBRUSH), pLogBrush); }

CBitmap* CBitmap::FromHandle(HBITMAP hBitmap) { return static_cast<CBitmap*>(CGdiObject::FromHandle(hBitmap)); }

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits) {
    return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
    if (!pDC) return FALSE;
    return Attach(::CreateCompatibleBitmap(pDC->m_hDC, nWidth, nHeight));
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const { return ::GetObjectA(m_hObject, sizeof(BITMAP), pBitMap); }

CFont* CFont::FromHandle(HFONT hFont) { return static_cast<CFont*>(CGdiObject::FromHandle(hFont)); }

// ---- CDC: handles ----------------------------------------------------------------------------------

CDC::~CDC() {
    if (m_hDC) DeleteDC();
}

CDC* CDC::FromHandle(HDC hDC) {
    (void)kHooksInstalled;
    WrapperMaps& m = Maps(hDC);
    MapsLock lock(m.mutex);
    FreeRetired(m.retiredDCs);
    if (!platform::DeviceContext::FromHandle(hDC)) return nullptr;
    if (auto it = m.permanentDCs.find(hDC); it != m.permanentDCs.end()) return it->second;
    auto& slot = m.temporaryDCs[hDC];
    if (!slot) {
        slot = std::make_unique<CDC>();
        slot->m_hDC = hDC;
        slot->m_hAttribDC = hDC;
    }
    return slot.get();
}

BOOL CDC::Attach(HDC hDC) {
    (void)kHooksInstalled;
    if (!hDC || m_hDC || !platform::DeviceContext::FromHandle(hDC)) return FALSE;
    m_hDC = hDC;
    m_hAttribDC = hDC;
    WrapperMaps& m = Maps(hDC);
    MapsLock lock(m.mutex);
    m.permanentDCs[hDC] = this;
    return TRUE;
}

HDC CDC::Detach() {
    HDC h = m_hDC;
    if (h) {
        WrapperMaps& m = Maps(h);
        MapsLock lock(m.mutex);
        auto& perm = m.permanentDCs;
        if (auto it = perm.find(h); it != perm.end() && it->second == this) perm.erase(it);
    }
    m_hDC = nullptr;
    m_hAttribDC = nullptr;
    return h;
}

void CDC::SetAttribDC(HDC hDC) { m_hAttribDC = hDC; }
void CDC::SetOutputDC(HDC hDC) { m_hDC = hDC; }
void CDC::ReleaseAttribDC() { m_hAttribDC = nullptr; }
void CDC::ReleaseOutputDC() { m_hDC = nullptr; }

BOOL CDC::CreateDC(LPCSTR lpszDriverName, LPCSTR lpszDeviceName, LPCSTR lpszOutput, const void* lpInitData) {
    return Attach(::CreateDCA(lpszDriverName, lpszDeviceName, lpszOutput, lpInitData));
}

BOOL CDC::CreateIC(LPCSTR lpszDriverName, LPCSTR lpszDeviceName, LPCSTR lpszOutput, const void* lpInitData) {
    return Attach(::CreateICA(lpszDriverName, lpszDeviceName, lpszOutput, lpInitData));
}

BOOL CDC::CreateCompatibleDC(CDC* pDC) { return Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr)); }

BOOL CDC::DeleteDC() {
    if (!m_hDC) return FALSE;
    return ::DeleteDC(Detach());
}

int CDC::SaveDC() {
    int result = 0;
    if (m_hAttribDC) result = ::SaveDC(m_hAttribDC);
    if (m_hDC && m_hDC != m_hAttribDC) result = ::SaveDC(m_hDC);
    return result;
}

BOOL CDC::RestoreDC(int nSavedDC) {
    BOOL ok = TRUE;
    if (m_hDC && m_hDC != m_hAttribDC) ok = ::RestoreDC(m_hDC, nSavedDC);
    if (m_hAttribDC) ok = ::RestoreDC(m_hAttribDC, nSavedDC) && ok;
    return ok;
}

int CDC::GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hAttribDC, nIndex); }

// ---- CDC: objects -----------------------------------------------------------------------------------

HGDIOBJ CDC::SelectObject(HGDIOBJ hObject) {
    // Both handles get the object; the attribute DC's previous object is the answer.
    HGDIOBJ old = nullptr;
    if (m_hDC && m_hDC != m_hAttribDC) old = ::SelectObject(m_hDC, hObject);
    if (m_hAttribDC) old = ::SelectObject(m_hAttribDC, hObject);
    return old;
}

CPen* CDC::SelectObject(CPen* pPen) {
    if (!pPen) return nullptr;
    return CPen::FromHandle(static_cast<HPEN>(SelectObject(pPen->m_hObject)));
}

CBrush* CDC::SelectObject(CBrush* pBrush) {
    if (!pBrush) return nullptr;
    return CBrush::FromHandle(static_cast<HBRUSH>(SelectObject(pBrush->m_hObject)));
}

CFont* CDC::SelectObject(CFont* pFont) {
    if (!pFont) return nullptr;
    return CFont::FromHandle(static_cast<HFONT>(SelectObject(pFont->m_hObject)));
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
    // A bitmap goes into one DC only: the output DC.
    if (!pBitmap || !m_hDC) return nullptr;
    return CBitmap::FromHandle(static_cast<HBITMAP>(::SelectObject(m_hDC, pBitmap->m_hObject)));
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject) {
    if (!pObject) return nullptr;
    if (::GetObjectType(pObject->m_hObject) == OBJ_BITMAP) {
        if (!m_hDC) return nullptr;
        return CGdiObject::FromHandle(::SelectObject(m_hDC, pObject->m_hObject));
    }
    return CGdiObject::FromHandle(SelectObject(pObject->m_hObject));
}

CGdiObject* CDC::SelectStockObject(int nIndex) {
    HGDIOBJ h = ::GetStockObject(nIndex);
    if (!h) return nullptr;
    return CGdiObject::FromHandle(SelectObject(h));
}

CPen* CDC::GetCurrentPen() const { return CPen::FromHandle(static_cast<HPEN>(::GetCurrentObject(m_hDC, OBJ_PEN))); }
CBrush* CDC::GetCurrentBrush() const {
    return CBrush::FromHandle(static_cast<HBRUSH>(::GetCurrentObject(m_hDC, OBJ_BRUSH)));
}
CFont* CDC::GetCurrentFont() const {
    return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT)));
}
CBitmap* CDC::GetCurrentBitmap() const {
    return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}

// ---- CDC: mapping -----------------------------------------------------------------------------------
// Mapping and colours go to both handles; the attribute DC's previous value is returned.

int CDC::SetMapMode(int nMapMode) {
    int old = 0;
    if (m_hDC && m_hDC != m_hAttribDC) old = ::SetMapMode(m_hDC, nMapMode);
    if (m_hAttribDC) old = ::SetMapMode(m_hAttribDC, nMapMode);
    return old;
}

int CDC::GetMapMode() const { return ::GetMapMode(m_hAttribDC); }

CPoint CDC::GetViewportOrg() const {
    POINT pt{0, 0};
    ::GetViewportOrgEx(m_hAttribDC, &pt);
    return CPoint(pt);
}

CPoint CDC::SetViewportOrg(int x, int y) {
    POINT old{0, 0};
    if (m_hDC && m_hDC != m_hAttribDC) ::SetViewportOrgEx(m_hDC, x, y, &old);
    if (m_hAttribDC) ::SetViewportOrgEx(m_hAttribDC, x, y, &old);
    return CPoint(old);
}

CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight) {
    POINT old{0, 0};
    if (m_hDC && m_hDC != m_hAttribDC) ::OffsetViewportOrgEx(m_hDC, nWidth, nHeight, &old);
    if (m_hAttribDC) ::OffsetViewportOrgEx(m_hAttribDC, nWidth, nHeight, &old);
    return CPoint(old);
}

CSize CDC::GetViewportExt() const {
    SIZE s{0, 0};
    ::GetViewportExtEx(m_hAttribDC, &s);
    return CSize(s);
}

CSize CDC::SetViewportExt(int cx, int cy) {
    SIZE old{0, 0};
    if (m_hDC && m_hDC != m_hAttribDC) ::SetViewportExtEx(m_hDC, cx, cy, &old);
    if (m_hAttribDC) ::SetViewportExtEx(m_hAttribDC, cx, cy, &old);
    return CSize(old);
}

CPoint CDC::GetWindowOrg() const {
    POINT pt{0, 0};
    ::GetWindowOrgEx(m_hAttribDC, &pt);
    return CPoint(pt);
}

CPoint CDC::SetWindowOrg(int x, int y) {
    POINT old{0, 0};
    if (m_hDC && m_hDC != m_hAttribDC) ::SetWindowOrgEx(m_hDC, x, y, &old);
    if (m_hAttribDC) ::SetWindowOrgEx(m_hAttribDC, x, y, &old);
    return CPoint(old);
}

CPoint CDC::OffsetWindowOrg(int nWidth, int nHeight) {
    POINT old{0, 0};
    if (m_hDC && m_hDC != m_hAttribDC) ::OffsetWindowOrgEx(m_hDC, nWidth, nHeight, &old);
    if (m_hAttribDC) ::OffsetWindowOrgEx(m_hAttribDC, nWidth, nHeight, &old);
    return CPoint(old);
}

CSize CDC::GetWindowExt() const {
    SIZE s{0, 0};
    ::GetWindowExtEx(m_hAttribDC, &s);
    return CSize(s);
}

CSize CDC::SetWindowExt(int cx, int cy) {
    SIZE old{0, 0};
    if (m_hDC && m_hDC != m_hAttribDC) ::SetWindowExtEx(m_hDC, cx, cy, &old);
    if (m_hAttribDC) ::SetWindowExtEx(m_hAttribDC, cx, cy, &old);
    return CSize(old);
}

void CDC::LPtoDP(LPPOINT lpPoints, int nCount) const { ::LPtoDP(m_hAttribDC, lpPoints, nCount); }

void CDC::LPtoDP(LPRECT lpRect) const {
    if (lpRect) ::LPtoDP(m_hAttribDC, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CDC::LPtoDP(LPSIZE lpSize) const {
    if (!lpSize) return;
    POINT pts[2] = {{0, 0}, {lpSize->cx, lpSize->cy}};
    if (!::LPtoDP(m_hAttribDC, pts, 2)) return;
    lpSize->cx = pts[1].x - pts[0].x;
    lpSize->cy = pts[1].y - pts[0].y;
}

void CDC::DPtoLP(LPPOINT lpPoints, int nCount) const { ::DPtoLP(m_hAttribDC, lpPoints, nCount); }

void CDC::DPtoLP(LPRECT lpRect) const {
    if (lpRect) ::DPtoLP(m_hAttribDC, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CDC::DPtoLP(LPSIZE lpSize) const {
    if (!lpSize) return;
    POINT pts[2] = {{0, 0}, {lpSize->cx, lpSize->cy}};
    if (!::DPtoLP(m_hAttribDC, pts, 2)) return;
    lpSize->cx = pts[1].x - pts[0].x;
    lpSize->cy = pts[1].y - pts[0].y;
}

// ---- CDC: attributes ----------------------------------------------------------------------------------

int CDC::SetROP2(int nDrawMode) {
    int old = 0;
    if (m_hDC && m_hDC != m_hAttribDC) old = ::SetROP2(m_hDC, nDrawMode);
    if (m_hAttribDC) old = ::SetROP2(m_hAttribDC, nDrawMode);
    return old;
}
int CDC::GetROP2() const { return ::GetROP2(m_hAttribDC); }

int CDC::SetBkMode(int nBkMode) {
    int old = 0;
    if (m_hDC && m_hDC != m_hAttribDC) old = ::SetBkMode(m_hDC, nBkMode);
    if (m_hAttribDC) old = ::SetBkMode(m_hAttribDC, nBkMode);
    return old;
}
int CDC::GetBkMode() const { return ::GetBkMode(m_hAttribDC); }

COLORREF CDC::SetBkColor(COLORREF crColor) {
    COLORREF old = CLR_INVALID;
    if (m_hDC && m_hDC != m_hAttribDC) old = ::SetBkColor(m_hDC, crColor);
    if (m_hAttribDC) old = ::SetBkColor(m_hAttribDC, crColor);
    return old;
}
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hAttribDC); }

COLORREF CDC::SetTextColor(COLORREF crColor) {
    COLORREF old = CLR_INVALID;
    if (m_hDC && m_hDC != m_hAttribDC) old = ::SetTextColor(m_hDC, crColor);
    if (m_hAttribDC) old = ::SetTextColor(m_hAttribDC, crColor);
    return old;
}
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hAttribDC); }

UINT CDC::SetTextAlign(UINT nFlags) {
    UINT old = 0xFFFFFFFF;
    if (m_hDC && m_hDC != m_hAttribDC) old = ::SetTextAlign(m_hDC, nFlags);
    if (m_hAttribDC) old = ::SetTextAlign(m_hAttribDC, nFlags);
    return old;
}
UINT CDC::GetTextAlign() const { return ::GetTextAlign(m_hAttribDC); }

int CDC::SetPolyFillMode(int nPolyFillMode) {
    int old = 0;
    if (m_hDC && m_hDC != m_hAttribDC) old = ::SetPolyFillMode(m_hDC, nPolyFillMode);
    if (m_hAttribDC) old = ::SetPolyFillMode(m_hAttribDC, nPolyFillMode);
    return old;
}
int CDC::GetPolyFillMode() const { return ::GetPolyFillMode(m_hAttribDC); }

// ---- CDC: drawing -------------------------------------------------------------------------------------

CPoint CDC::MoveTo(int x, int y) {
    POINT old{0, 0};
    if (m_hDC && m_hDC != m_hAttribDC) ::MoveToEx(m_hDC, x, y, &old);
    if (m_hAttribDC) ::MoveToEx(m_hAttribDC, x, y, &old);
    return CPoint(old);
}

CPoint CDC::GetCurrentPosition() const {
    POINT pt{0, 0};
    ::GetCurrentPositionEx(m_hAttribDC, &pt);
    return CPoint(pt);
}

BOOL CDC::LineTo(int x, int y) {
    // The attribute DC follows the current position.
    if (m_hAttribDC && m_hAttribDC != m_hDC) ::MoveToEx(m_hAttribDC, x, y, nullptr);
    return ::LineTo(m_hDC, x, y);
}

BOOL CDC::Polyline(const POINT* lpPoints, int nCount) { return ::Polyline(m_hDC, lpPoints, nCount); }
BOOL CDC::PolylineTo(const POINT* lpPoints, int nCount) {
    if (nCount < 1) return FALSE;
    return ::PolylineTo(m_hDC, lpPoints, static_cast<DWORD>(nCount));
}
BOOL CDC::Polygon(const POINT* lpPoints, int nCount) { return ::Polygon(m_hDC, lpPoints, nCount); }
BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Rectangle(LPCRECT lpRect) {
    if (!lpRect) return FALSE;
    return ::Rectangle(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}
BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
    return ::RoundRect(m_hDC, x1, y1, x2, y2, x3, y3);
}
BOOL CDC::RoundRect(LPCRECT lpRect, POINT point) {
    if (!lpRect) return FALSE;
    return ::RoundRect(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom, point.x, point.y);
}
BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Ellipse(LPCRECT lpRect) {
    if (!lpRect) return FALSE;
    return ::Ellipse(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}
BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    return ::Arc(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}
BOOL CDC::Arc(LPCRECT lpRect, POINT ptStart, POINT ptEnd) {
    if (!lpRect) return FALSE;
    return ::Arc(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom, ptStart.x, ptStart.y, ptEnd.x,
                 ptEnd.y);
}
BOOL CDC::PolyBezier(const POINT* lpPoints, int nCount) {
    if (nCount < 0) return FALSE;
    return ::PolyBezier(m_hDC, lpPoints, static_cast<DWORD>(nCount));
}
BOOL CDC::PolyBezierTo(const POINT* lpPoints, int nCount) {
    if (nCount < 0) return FALSE;
    return ::PolyBezierTo(m_hDC, lpPoints, static_cast<DWORD>(nCount));
}
BOOL CDC::PolyDraw(const POINT* lpPoints, const BYTE* lpTypes, int nCount) {
    return ::PolyDraw(m_hDC, lpPoints, lpTypes, nCount);
}
BOOL CDC::BeginPath() { return ::BeginPath(m_hDC); }
BOOL CDC::EndPath() { return ::EndPath(m_hDC); }
BOOL CDC::AbortPath() { return ::AbortPath(m_hDC); }
BOOL CDC::CloseFigure() { return ::CloseFigure(m_hDC); }
BOOL CDC::FillPath() { return ::FillPath(m_hDC); }
BOOL CDC::StrokePath() { return ::StrokePath(m_hDC); }
BOOL CDC::StrokeAndFillPath() { return ::StrokeAndFillPath(m_hDC); }
BOOL CDC::FloodFill(int x, int y, COLORREF crColor) { return ::FloodFill(m_hDC, x, y, crColor); }
BOOL CDC::ExtFloodFill(int x, int y, COLORREF crColor, UINT nFillType) {
    return ::ExtFloodFill(m_hDC, x, y, crColor, nFillType);
}

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) {
    if (pBrush) ::FillRect(m_hDC, lpRect, static_cast<HBRUSH>(pBrush->m_hObject));
}

void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush) {
    if (pBrush) ::FrameRect(m_hDC, lpRect, static_cast<HBRUSH>(pBrush->m_hObject));
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
    if (!m_hDC) return;
    ::SetBkColor(m_hDC, clr);
    if (!lpRect) return;
    HBRUSH brush = ::CreateSolidBrush(clr);
    ::FillRect(m_hDC, lpRect, brush);
    ::DeleteObject(brush);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
    const RECT rc{x, y, x + cx, y + cy};
    FillSolidRect(&rc, clr);
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop) {
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
}

BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) {
    return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop);
}

COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
COLORREF CDC::SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }
BOOL CDC::SetPixelV(int x, int y, COLORREF crColor) { return ::SetPixelV(m_hDC, x, y, crColor); }

// ---- CDC: printing ---------------------------------------------------------------------------------------

int CDC::StartDoc(const DOCINFOA* lpDocInfo) { return ::StartDocA(m_hDC, lpDocInfo); }

int CDC::StartDoc(LPCSTR lpszDocName) {
    DOCINFOA info{};
    info.cbSize = sizeof info;
    info.lpszDocName = lpszDocName;
    return ::StartDocA(m_hDC, &info);
}

int CDC::EndDoc() { return ::EndDoc(m_hDC); }
int CDC::AbortDoc() { return ::AbortDoc(m_hDC); }
int CDC::StartPage() { return ::StartPage(m_hDC); }
int CDC::EndPage() { return ::EndPage(m_hDC); }
