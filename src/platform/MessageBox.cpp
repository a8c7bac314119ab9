#include <string>

#include "Host.h"
#include "User.h"

namespace {

int cursorCount = 0;

void ResetUserState() { cursorCount = 0; }

const platform::ResetRegistration userReset(&ResetUserState);

}  // namespace

int MessageBoxA(HWND, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
    return platform::Host().MessageBox(lpText ? lpText : "", lpCaption ? lpCaption : "Error", uType, 0);
}

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT) {
    // The caption is the host program's own name, which the host knows best.
    return platform::Host().MessageBox(lpszText ? lpszText : "", "", nType, 0);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT) {
    std::string prompt;
    platform::Host().LoadString(nIDPrompt, prompt);  // a missing string leaves it empty
    return platform::Host().MessageBox(prompt.c_str(), "", nType, nIDPrompt);
}

BOOL MessageBeep(UINT uType) {
    platform::Host().MessageBeep(uType);
    return TRUE;
}

SHORT GetKeyState(int nVirtKey) { return platform::Host().GetKeyState(nVirtKey); }

int ShowCursor(BOOL bShow) {
    cursorCount += bShow ? 1 : -1;
    return cursorCount;
}
