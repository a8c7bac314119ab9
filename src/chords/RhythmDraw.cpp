// Drawing of the rhythm symbol: the pattern name, bold, at its offsets from the chord
// symbol's drawing point.
#include "Afxgdi.h"
#include "chords/Rhythm.h"
#include "model/SharedHelpers.h"

namespace {

constexpr short kBoldStyle = 8;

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
    CString face;
    face.LoadString(IDS_RTM_NAME_FACE);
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
