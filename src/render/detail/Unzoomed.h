// Measuring at the document's own scale. What a drawing keeps in the document (a box,
// an offset, a height) must come out the same at every zoom, so text extents and font
// metrics taken for it are taken while the context maps one logical unit to one device
// unit; the context's mapping comes back after.
#pragma once

#include "Afxgdi.h"
#include "render/detail/QuarterGrid.h"

class UnzoomedScale {
public:
    explicit UnzoomedScale(CDC* pDC) : m_extents(pDC) {
        if (!pDC) return;
        pDC->SetWindowExt(1, 1);
        pDC->SetViewportExt(1, 1);
    }
    UnzoomedScale(const UnzoomedScale&) = delete;
    UnzoomedScale& operator=(const UnzoomedScale&) = delete;

private:
    ScopedExtents m_extents;
};
