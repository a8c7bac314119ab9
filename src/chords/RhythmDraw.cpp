// Drawing of the rhythm symbol: the pattern name, bold, at its offsets from the chord
// symbol's drawing point.
#include <mutex>

#include "Afxgdi.h"
#include "Host.h"
#include "chords/Rhythm.h"
#include "model/SharedHelpers.h"

namespace {

constexpr short kBoldStyle = 8;

// The face of rhythm names as the host's string table names it, asked once per host:
// every pass draws every rhythm (pages on several threads at once), and a host without
// the string logged it missing at each draw. The layer's reset forgets it.
struct NameFace {
    std::mutex mutex;
    const platform::IHost* pAsked = nullptr;  // the host that gave `face`
    CString face;
};

NameFace& AskedNameFace() {
    static NameFace asked;
    return asked;
}

const platform::ResetRegistration kResetNameFace([] {
    NameFace& asked = AskedNameFace();
    const std::lock_guard lock(asked.mutex);
    asked.pAsked = nullptr;
    asked.face.Empty();
});

CString RhythmNameFace() {
    NameFace& asked = AskedNameFace();
    const std::lock_guard lock(asked.mutex);
    const platform::IHost* pHost = &platform::Host();
    if (asked.pAsked != pHost) {
        asked.face.LoadString(IDS_RTM_NAME_FACE);
        asked.pAsked = pHost;
    }
    return asked.face;
}

}  // namespace

CRect CRhythm::Draw(CDC* pDC, short nZoom, DWORD x, DWORD y) {
    if (!pDC) return CRect(0, 0, 0, 0);
    const COLORREF oldColour = pDC->SetTextColor(m_dwColor);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const CRect rc = DrawFrame(pDC, nZoom, x, y);
    pDC->SetBkMode(oldMode);
    pDC->SetTextColor(oldColour);
    return rc;
}

CRect CRhythm::DrawFrame(CDC* pDC, short nZoom, DWORD x, DWORD y) {
    if (!pDC) return CRect(0, 0, 0, 0);
    const CString face = RhythmNameFace();
    LOGFONTA lf{};
    GetDefaultLogFont(lf, nZoom, face, kBoldStyle, pDC);
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* pOldFont = pDC->SelectObject(&font);
    const UINT oldAlign = pDC->SetTextAlign(TA_LEFT | TA_TOP);
    // The x offset is not zoomed (the owner places the name), the y offset is.
    const int tx = static_cast<int>(static_cast<LONG>(x) + m_nX);
    const int ty = static_cast<int>(static_cast<LONG>(y) + MulDiv(m_nY, nZoom, 100));
    const CString& name = m_RtmInfo.strName;
    MyDrawTextOut(pDC, tx, ty, name);
    const CSize extent = pDC->GetTextExtent(name, name.GetLength());
    pDC->SetTextAlign(oldAlign);
    pDC->SelectObject(pOldFont);
    font.DeleteObject();
    return CRect(0, 0, extent.cx, extent.cy);
}
