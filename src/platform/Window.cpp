#include "Window.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "Host.h"

using platform::detail::AddL;
using platform::detail::SubL;

namespace {

// The live windows by handle. Handles come from a counter that only grows, so a handle
// of a destroyed window never names a later one.
struct WindowRegistry {
    std::unordered_map<HWND, CWnd*> live;
    uintptr_t next = 0x10000;
};

WindowRegistry& Registry() {
    static auto* registry = new WindowRegistry;  // never destroyed: windows may go during exit
    return *registry;
}

HWND RegisterWindow(CWnd* wnd) {
    WindowRegistry& r = Registry();
    const HWND h = reinterpret_cast<HWND>(r.next);
    r.next += 0x10;
    r.live[h] = wnd;
    return h;
}

// The default main window starts as a visible 1024 x 768 window at the screen origin.
void ResetMainWindow(CWnd& wnd) {
    wnd.ClearMessageLog();
    wnd.SetWindowText("");
    wnd.MoveWindow(0, 0, 1024, 768);
    wnd.EnableWindow(TRUE);
    wnd.ShowWindow(SW_SHOW);
}

void ResetWindowState() {
    ResetMainWindow(platform::DefaultMainWindow());
}

const platform::ResetRegistration windowReset(&ResetWindowState);

}  // namespace

// ---- CWnd ----------------------------------------------------------------------------------

CWnd::CWnd() : m_hWnd(RegisterWindow(this)) {}

CWnd::~CWnd() {
    if (m_hWnd) Registry().live.erase(m_hWnd);
    m_hWnd = nullptr;
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    if (!hWnd) return nullptr;
    const WindowRegistry& r = Registry();
    const auto it = r.live.find(hWnd);
    return it == r.live.end() ? nullptr : it->second;
}

BOOL CWnd::CreateHandle() {
    if (m_hWnd) return FALSE;
    m_hWnd = RegisterWindow(this);
    return TRUE;
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    Registry().live.erase(m_hWnd);
    m_hWnd = nullptr;
    return TRUE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_hWnd) return 0;
    return WindowProc(message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    m_messages.push_back({message, wParam, lParam});
    return 0;
}

void CWnd::GetWindowRect(LPRECT lpRect) const {
    if (lpRect) *lpRect = m_rcWindow;
}

void CWnd::GetClientRect(LPRECT lpRect) const {
    if (!lpRect) return;
    *lpRect = {0, 0, SubL(m_rcWindow.right, m_rcWindow.left), SubL(m_rcWindow.bottom, m_rcWindow.top)};
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const {
    if (!lpPoint) return;
    lpPoint->x = AddL(lpPoint->x, m_rcWindow.left);
    lpPoint->y = AddL(lpPoint->y, m_rcWindow.top);
}

void CWnd::ClientToScreen(LPRECT lpRect) const {
    if (!lpRect) return;
    OffsetRect(lpRect, m_rcWindow.left, m_rcWindow.top);
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const {
    if (!lpPoint) return;
    lpPoint->x = SubL(lpPoint->x, m_rcWindow.left);
    lpPoint->y = SubL(lpPoint->y, m_rcWindow.top);
}

void CWnd::ScreenToClient(LPRECT lpRect) const {
    if (!lpRect) return;
    OffsetRect(lpRect, platform::detail::NegL(m_rcWindow.left), platform::detail::NegL(m_rcWindow.top));
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL) {
    m_rcWindow = {x, y, AddL(x, nWidth), AddL(y, nHeight)};
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
    if (!lpRect) return;
    MoveWindow(lpRect->left, lpRect->top, SubL(lpRect->right, lpRect->left), SubL(lpRect->bottom, lpRect->top),
               bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd*, int x, int y, int cx, int cy, UINT nFlags) {
    if (!m_hWnd) return FALSE;
    if (nFlags & SWP_NOMOVE) {
        x = m_rcWindow.left;
        y = m_rcWindow.top;
    }
    if (nFlags & SWP_NOSIZE) {
        cx = SubL(m_rcWindow.right, m_rcWindow.left);
        cy = SubL(m_rcWindow.bottom, m_rcWindow.top);
    }
    MoveWindow(x, y, cx, cy);
    if (nFlags & SWP_SHOWWINDOW) m_visible = true;
    if (nFlags & SWP_HIDEWINDOW) m_visible = false;
    return TRUE;
}

void CWnd::SetWindowText(LPCSTR lpszString) { m_text = lpszString ? lpszString : ""; }

int CWnd::GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const {
    if (!lpszStringBuf || nMaxCount <= 0) return 0;
    const size_t n = std::min(m_text.size(), static_cast<size_t>(nMaxCount - 1));
    std::memcpy(lpszStringBuf, m_text.data(), n);
    lpszStringBuf[n] = '\0';
    return static_cast<int>(n);
}

void CWnd::GetWindowText(CString& rString) const { rString = CString(m_text.data(), static_cast<int>(m_text.size())); }

int CWnd::GetWindowTextLength() const { return static_cast<int>(m_text.size()); }

BOOL CWnd::ShowWindow(int nCmdShow) {
    const BOOL wasVisible = m_visible ? TRUE : FALSE;
    m_visible = nCmdShow != SW_HIDE;
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const { return m_hWnd && m_visible ? TRUE : FALSE; }

BOOL CWnd::EnableWindow(BOOL bEnable) {
    const BOOL wasDisabled = m_enabled ? FALSE : TRUE;
    m_enabled = bEnable != FALSE;
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return m_hWnd && m_enabled ? TRUE : FALSE; }

// ---- CDialog -------------------------------------------------------------------------------

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::CDialog(LPCSTR, CWnd* pParentWnd) : m_pParentWnd(pParentWnd) {}

INT_PTR CDialog::DoModal() {
    m_ended = false;
    m_nModalResult = IDCANCEL;
    OnInitDialog();
    return m_ended ? m_nModalResult : IDCANCEL;
}

void CDialog::EndDialog(int nResult) {
    m_ended = true;
    m_nModalResult = nResult;
}

// ---- the application's thread and main window ----------------------------------------------

CWinThread* AfxGetThread() {
    static CWinThread thread;
    // The host decides which window is the main one; asking it each time keeps a window
    // installed or removed by the host in effect at once.
    CWnd* host = platform::Host().MainWindow();
    thread.m_pMainWnd = host ? host : &platform::DefaultMainWindow();
    return &thread;
}

CWnd* AfxGetMainWnd() { return AfxGetThread()->m_pMainWnd; }

namespace platform {

CWnd& DefaultMainWindow() {
    static CWnd wnd;
    static const bool initialised = (ResetMainWindow(wnd), true);
    (void)initialised;
    return wnd;
}

LRESULT CRecordingWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kProgressMessage) {
        ProgressReport report{wParam, lParam != 0, std::string()};
        if (lParam) report.text = reinterpret_cast<const char*>(lParam);
        m_reports.push_back(std::move(report));
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

}  // namespace platform

// ---- free functions --------------------------------------------------------------------------

LRESULT SendMessageA(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = CWnd::FromHandle(hWnd);
    return wnd ? wnd->WindowProc(message, wParam, lParam) : 0;
}

BOOL IsWindow(HWND hWnd) { return CWnd::FromHandle(hWnd) ? TRUE : FALSE; }
