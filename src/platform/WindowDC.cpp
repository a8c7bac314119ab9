// DCs of windows: CWnd::GetDC/ReleaseDC and the client, window and paint DC classes.
// A window draws on the raster surface the host gave it (platform::SetWindowSurface),
// otherwise its DC measures only.
#include "Afxgdi.h"
#include "Window.h"

CDC* CWnd::GetDC() {
    HDC hdc = ::GetDC(m_hWnd);
    return hdc ? CDC::FromHandle(hdc) : nullptr;
}

int CWnd::ReleaseDC(CDC* pDC) {
    if (!pDC) return 0;
    return ::ReleaseDC(m_hWnd, pDC->m_hDC);
}

namespace {

HWND WindowOf(CWnd* pWnd) { return pWnd ? pWnd->m_hWnd : nullptr; }

}  // namespace

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(WindowOf(pWnd)) { Attach(::GetDC(m_hWnd)); }

CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(WindowOf(pWnd)) { Attach(::GetWindowDC(m_hWnd)); }

CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(WindowOf(pWnd)) {
    Attach(::GetDC(m_hWnd));
    m_ps.hdc = m_hDC;
    if (pWnd) pWnd->GetClientRect(&m_ps.rcPaint);
}

CPaintDC::~CPaintDC() { ::ReleaseDC(m_hWnd, Detach()); }
