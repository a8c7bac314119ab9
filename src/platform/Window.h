// Windows as in-memory models: a library without a user interface still talks to the
// host's windows (progress reports, list boxes it fills, the main window's DC).
//
// A CWnd owns a handle from the moment it is constructed until DestroyWindow or its
// destructor; handles are never reused, so a stale HWND stays dead. Messages are
// synchronous calls of the virtual WindowProc; a message to an unknown or destroyed
// handle does nothing and answers 0. Geometry is a screen rectangle per window, and
// the client area is the whole window.
#pragma once

#include <string>
#include <vector>

#include "Geometry.h"
#include "String.h"
#include "wintypes.h"

class CDC;

namespace platform {
// One message as the base window procedure received it.
struct WindowMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
}  // namespace platform

class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;

    // The live window of a handle, or null when the handle is unknown or destroyed.
    static CWnd* FromHandle(HWND hWnd);
    HWND GetSafeHwnd() const { return m_hWnd; }
    // Gives a destroyed window a fresh handle (a new handle, never the old one).
    BOOL CreateHandle();
    // Unregisters the handle; later messages to it do nothing. FALSE when already gone.
    virtual BOOL DestroyWindow();

    // Synchronous: the window procedure runs before this returns. 0 without a handle.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // The base procedure records the message and answers 0.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    const std::vector<platform::WindowMessage>& GetMessageLog() const { return m_messages; }
    void ClearMessageLog() { m_messages.clear(); }

    // ---- geometry (screen coordinates; client area = window area) ------------------
    void GetWindowRect(LPRECT lpRect) const;
    void GetClientRect(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);

    // ---- text and state ------------------------------------------------------------
    void SetWindowText(LPCSTR lpszString);
    int GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const;  // copies up to nMaxCount-1
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const;
    BOOL ShowWindow(int nCmdShow);  // TRUE when the window was visible before
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);  // TRUE when the window was disabled before
    BOOL IsWindowEnabled() const;

    // A DC on the window; defined with the drawing code.
    CDC* GetDC();
    int ReleaseDC(CDC* pDC);

private:
    std::vector<platform::WindowMessage> m_messages;
    RECT m_rcWindow{0, 0, 0, 0};
    std::string m_text;
    bool m_visible = false;
    bool m_enabled = true;
};

// A dialog without a user interface: DoModal runs OnInitDialog and answers what
// EndDialog set there, IDCANCEL otherwise. Tests derive to script an answer.
class CDialog : public CWnd {
public:
    CDialog() = default;
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);

    virtual INT_PTR DoModal();
    virtual BOOL OnInitDialog() { return TRUE; }
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    void EndDialog(int nResult);

    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;

private:
    bool m_ended = false;
    int m_nModalResult = IDCANCEL;
};

// What AfxGetThread() answers: the application's thread object with its main window.
class CWinThread {
public:
    CWnd* m_pMainWnd = nullptr;
};

// The host's main window, or the layer's own when the host has none.
CWinThread* AfxGetThread();
CWnd* AfxGetMainWnd();

// Calls the window procedure of a live window; an unknown or destroyed handle: 0.
LRESULT SendMessageA(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL IsWindow(HWND hWnd);

namespace platform {

// The layer's main window, used when the host supplies none.
CWnd& DefaultMainWindow();

// One progress report as a window saw it while the sender was still inside the call.
struct ProgressReport {
    WPARAM percent;
    bool hasText;      // lParam carried the address of a text
    std::string text;  // copied during the call: the sender's buffer may die right after
};

// A progress window for tests and host programs: records every WM_USER+1 report with a
// copy of the text its lParam points to.
class CRecordingWnd : public CDialog {
public:
    static constexpr UINT kProgressMessage = WM_USER + 1;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    const std::vector<ProgressReport>& Reports() const { return m_reports; }
    void ClearReports() { m_reports.clear(); }

private:
    std::vector<ProgressReport> m_reports;
};

}  // namespace platform
