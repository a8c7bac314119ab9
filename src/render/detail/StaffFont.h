// A music font of its own for a staff drawn at another size than the view's, selected
// into the pass's context for the life of the object and deleted afterwards.
#pragma once

#include "Afxgdi.h"
#include "model/SharedHelpers.h"
#include "render/ScoreView.h"

class ScopedStaffFont {
public:
    // nTenths: the size in tenths of a point; nothing is made for a size of 0 or less.
    ScopedStaffFont(CDC* pDC, int nTenths) : m_pDC(pDC) {
        if (!pDC || nTenths <= 0) return;
        LOGFONTA lf{};
        GetDefaultLogFont(lf, static_cast<short>(nTenths), kMusicFontFace, 0, pDC);
        if (!m_font.CreateFontIndirect(&lf)) return;
        m_pOld = pDC->SelectObject(&m_font);
    }
    ~ScopedStaffFont() {
        if (m_pOld) m_pDC->SelectObject(m_pOld);
        m_font.DeleteObject();
    }
    ScopedStaffFont(const ScopedStaffFont&) = delete;
    ScopedStaffFont& operator=(const ScopedStaffFont&) = delete;

private:
    CDC* m_pDC;
    CFont m_font;
    CFont* m_pOld = nullptr;
};
