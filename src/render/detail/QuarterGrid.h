// Curves and beams are placed on a logical grid finer than the device's pixels, so that
// thin shapes keep their sub-pixel position under every zoom. An object of this class
// keeps the context's map mode and extents for its lifetime and puts them back after;
// an unscaled context is switched to a scaled mapping meanwhile, since extents only
// count there.
#pragma once

#include "Afxgdi.h"

class ScopedExtents {
public:
    explicit ScopedExtents(CDC* pDC) : m_pDC(pDC) {
        if (!pDC) return;
        m_window = pDC->GetWindowExt();
        m_viewport = pDC->GetViewportExt();
        m_nMapMode = pDC->GetMapMode();
        if (m_nMapMode != MM_ANISOTROPIC && m_nMapMode != MM_ISOTROPIC) {
            pDC->SetMapMode(MM_ANISOTROPIC);
            m_bSwitched = true;
        }
    }
    ~ScopedExtents() {
        if (!m_pDC) return;
        m_pDC->SetWindowExt(m_window.cx, m_window.cy);
        m_pDC->SetViewportExt(m_viewport.cx, m_viewport.cy);
        if (m_bSwitched) m_pDC->SetMapMode(m_nMapMode);
    }
    ScopedExtents(const ScopedExtents&) = delete;
    ScopedExtents& operator=(const ScopedExtents&) = delete;

    // The extents found on entry.
    const CSize& Window() const { return m_window; }
    const CSize& Viewport() const { return m_viewport; }

private:
    CDC* m_pDC;
    CSize m_window{1, 1};
    CSize m_viewport{1, 1};
    int m_nMapMode = MM_TEXT;
    bool m_bSwitched = false;
};
