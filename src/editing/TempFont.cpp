// The per-call font of the sprite temporaries.
#include "editing/TempFont.h"

#include "model/SharedHelpers.h"
#include "render/ScoreView.h"

CTempFont::CTempFont(CDC* pDC, const LOGFONTA& lf, UINT nAlign) : m_pDC(pDC) {
    if (!pDC) return;
    if (m_font.CreateFontIndirect(&lf)) m_pOldFont = pDC->SelectObject(&m_font);
    m_nOldAlign = pDC->SetTextAlign(nAlign);
    m_bActive = true;
}

void CTempFont::Release() {
    if (!m_bActive) return;
    m_bActive = false;
    if (m_pOldFont) m_pDC->SelectObject(m_pOldFont);
    m_pOldFont = nullptr;
    m_pDC->SetTextAlign(m_nOldAlign);
    m_font.DeleteObject();
}

LOGFONTA CTempFont::MusicLogFont(CDC* pDC, int nTenths, bool bComplete) {
    LOGFONTA lf{};
    GetDefaultLogFont(lf, static_cast<short>(nTenths), kMusicFontFace, 0, pDC);
    if (bComplete) ZelkovaLogFontProc(lf, pDC);
    return lf;
}
