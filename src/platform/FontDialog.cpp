#include <cstdint>
#include <cstring>

#include "Host.h"
#include "User.h"

namespace {

int DisplayDpiY() {
    const int dpi = platform::Settings().displayDpiY;
    return dpi > 0 ? dpi : 96;
}

// Size in tenths of a point of a font height in pixels (either sign).
int TenthsFromHeight(LONG height) {
    const LONG magnitude = height == INT32_MIN ? INT32_MAX : (height < 0 ? -height : height);
    return MulDiv(magnitude, 720, DisplayDpiY());
}

}  // namespace

CFontDialog::CFontDialog(LPLOGFONTA lplfInitial, DWORD dwFlags, CDC*, CWnd* pParentWnd) : m_cf{}, m_lf{} {
    m_pParentWnd = pParentWnd;
    m_cf.lStructSize = sizeof(CHOOSEFONTA);
    m_cf.lpLogFont = &m_lf;
    m_cf.Flags = dwFlags;
    if (lplfInitial) {
        m_lf = *lplfInitial;
        m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
    }
}

INT_PTR CFontDialog::DoModal() {
    // The host sees the preset font and its size in tenths, as the dialog would show them.
    LOGFONTA chosen = m_lf;
    int tenths = m_cf.iPointSize;
    if (tenths <= 0 && chosen.lfHeight != 0) tenths = TenthsFromHeight(chosen.lfHeight);
    if (!platform::Host().ChooseFont(chosen, tenths)) return IDCANCEL;

    // Whichever of size and height the host left out follows from the other.
    if (tenths <= 0 && chosen.lfHeight != 0) tenths = TenthsFromHeight(chosen.lfHeight);
    if (chosen.lfHeight == 0 && tenths > 0) chosen.lfHeight = -MulDiv(tenths, DisplayDpiY(), 720);
    chosen.lfFaceName[LF_FACESIZE - 1] = '\0';
    m_lf = chosen;
    m_cf.lpLogFont = &m_lf;
    m_cf.iPointSize = tenths > 0 ? tenths : 0;
    return IDOK;
}

void CFontDialog::GetCurrentFont(LPLOGFONTA lplf) const {
    if (lplf) *lplf = m_lf;
}

CString CFontDialog::GetFaceName() const {
    return CString(m_lf.lfFaceName, static_cast<int>(strnlen(m_lf.lfFaceName, LF_FACESIZE)));
}
