#include <gtest/gtest.h>

#include <cstring>

#include "Host.h"
#include "PlatformFixture.h"
#include "Window.h"

namespace {

constexpr UINT kProgress = WM_USER + 1;

class WindowTest : public PlatformTest {};

// The sender's text lives only for the call: the window must copy it while it runs.
TEST_F(WindowTest, ProgressWindowCopiesTheTextDuringTheCall) {
    platform::CRecordingWnd progress;
    CDialog* target = &progress;  // the engine holds its progress window as a dialog

    char text[32];
    std::strcpy(text, "Converting measures");
    SendMessageA(target->GetSafeHwnd(), kProgress, 0, reinterpret_cast<LPARAM>(text));
    std::memset(text, 'X', sizeof text - 1);
    text[sizeof text - 1] = '\0';
    target->SendMessage(kProgress, 100, 0);

    ASSERT_EQ(progress.Reports().size(), 2u);
    EXPECT_EQ(progress.Reports()[0].percent, 0u);
    EXPECT_TRUE(progress.Reports()[0].hasText);
    EXPECT_EQ(progress.Reports()[0].text, "Converting measures");
    EXPECT_EQ(progress.Reports()[1].percent, 100u);
    EXPECT_FALSE(progress.Reports()[1].hasText);
    // The base procedure saw both messages as well.
    ASSERT_EQ(progress.GetMessageLog().size(), 2u);
    EXPECT_EQ(progress.GetMessageLog()[1].message, kProgress);
    EXPECT_EQ(progress.GetMessageLog()[1].wParam, 100u);
}

TEST_F(WindowTest, MessagesToDeadOrUnknownHandlesDoNothing) {
    HWND stale = nullptr;
    {
        CWnd gone;
        stale = gone.m_hWnd;
        ASSERT_TRUE(IsWindow(stale));
    }
    EXPECT_EQ(CWnd::FromHandle(stale), nullptr);
    EXPECT_EQ(SendMessageA(stale, kProgress, 1, 0), 0);
    EXPECT_EQ(SendMessageA(nullptr, kProgress, 1, 0), 0);

    platform::CRecordingWnd wnd;
    const HWND old = wnd.m_hWnd;
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_FALSE(wnd.DestroyWindow());
    EXPECT_EQ(wnd.GetSafeHwnd(), nullptr);
    EXPECT_EQ(SendMessageA(old, kProgress, 50, 0), 0);
    EXPECT_EQ(wnd.SendMessage(kProgress, 50, 0), 0);
    EXPECT_TRUE(wnd.Reports().empty());
    EXPECT_TRUE(wnd.GetMessageLog().empty());

    // A fresh handle never revives the old one, nor is the old one given to a new window.
    ASSERT_TRUE(wnd.CreateHandle());
    CWnd other;
    EXPECT_NE(wnd.m_hWnd, old);
    EXPECT_NE(other.m_hWnd, old);
    EXPECT_NE(other.m_hWnd, stale);
    EXPECT_EQ(SendMessageA(old, kProgress, 50, 0), 0);
    EXPECT_TRUE(wnd.Reports().empty());
    EXPECT_EQ(CWnd::FromHandle(wnd.m_hWnd), &wnd);
}

// A point in a window's client area tested against a control, as a hit test does it:
// to the screen, into the control's screen rectangle, back into the control's client area.
TEST_F(WindowTest, ClientAndScreenCoordinatesConvertThroughTheWindowOrigin) {
    CWnd view, control;
    view.MoveWindow(100, 50, 400, 300);
    control.MoveWindow(130, 80, 100, 40);

    CRect client;
    control.GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 100, 40));
    control.ClientToScreen(&client);
    EXPECT_EQ(client, CRect(130, 80, 230, 120));

    CPoint pt(40, 40);
    view.ClientToScreen(&pt);
    EXPECT_EQ(pt, CPoint(140, 90));
    EXPECT_TRUE(client.PtInRect(pt));
    control.ScreenToClient(&pt);
    EXPECT_EQ(pt, CPoint(10, 10));

    // The control's right edge is outside it.
    CPoint edge(130, 10);
    view.ClientToScreen(&edge);
    EXPECT_FALSE(client.PtInRect(edge));

    control.SetWindowPos(nullptr, 0, 0, 60, 20, SWP_NOMOVE | SWP_NOZORDER);
    CRect rc;
    control.GetWindowRect(&rc);
    EXPECT_EQ(rc, CRect(130, 80, 190, 100));
    control.SetWindowPos(nullptr, 5, 6, 0, 0, SWP_NOSIZE);
    control.GetWindowRect(&rc);
    EXPECT_EQ(rc, CRect(5, 6, 65, 26));
}

TEST_F(WindowTest, WindowTextIsTruncatedToTheBuffer) {
    CWnd wnd;
    wnd.SetWindowText("Score1");
    char buf[4] = {'?', '?', '?', '?'};
    EXPECT_EQ(wnd.GetWindowText(buf, sizeof buf), 3);
    EXPECT_STREQ(buf, "Sco");
    EXPECT_EQ(wnd.GetWindowText(buf, 0), 0);
    CString s;
    wnd.GetWindowText(s);
    EXPECT_STREQ(s, "Score1");
    EXPECT_EQ(wnd.GetWindowTextLength(), 6);
}

class ScriptedDialog : public CDialog {
public:
    BOOL OnInitDialog() override {
        OnOK();
        return TRUE;
    }
};

TEST_F(WindowTest, DialogsAnswerCancelUnlessEndedOtherwise) {
    CDialog plain;
    EXPECT_EQ(plain.DoModal(), IDCANCEL);
    ScriptedDialog scripted;
    EXPECT_EQ(scripted.DoModal(), IDOK);
}

TEST_F(WindowTest, MainWindowIsTheHostsOrTheLayersOwn) {
    CWnd* fallback = AfxGetMainWnd();
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback, &platform::DefaultMainWindow());
    EXPECT_TRUE(IsWindow(fallback->m_hWnd));
    CRect rc;
    fallback->GetClientRect(&rc);
    EXPECT_FALSE(rc.IsRectEmpty());

    CWnd hostMain;
    platform::DefaultHost().mainWindow = &hostMain;
    EXPECT_EQ(AfxGetThread()->m_pMainWnd, &hostMain);
    EXPECT_EQ(AfxGetMainWnd(), &hostMain);

    platform::ResetPlatformState();
    EXPECT_EQ(AfxGetMainWnd(), fallback);
}

}  // namespace
