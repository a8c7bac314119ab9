// An off-screen surface shaped like an area of a target device context: drawing into
// it with the coordinates the area has on the target lands in its bitmap, and copying
// it to the target inverts where it is black (NOT(source XOR destination)), so the
// same copy made twice at one place leaves the target as it was.
#pragma once

#include "../platform/Afxgdi.h"
#include "../platform/Geometry.h"
#include "../platform/wintypes.h"

class CMemoryDC {
public:
    // ---- the surface (render/MemoryDC.cpp) ---------------------------------------------------
    // Nothing created.
    CMemoryDC();
    // Made at once for a non-empty area; with copy back, the destructor copies it to the
    // target at the area's top-left. The short argument is not read.
    CMemoryDC(CDC* pTarget, CRect& rcArea, short nUnused, int bCopyBack);
    ~CMemoryDC();
    CMemoryDC(const CMemoryDC&) = delete;
    CMemoryDC& operator=(const CMemoryDC&) = delete;

    // (Re)creates the surface: a bitmap of the area at the target's zoom, the target's
    // mapping, white, with black text on a transparent background.
    void CreateMemDC(CDC* pTarget, CRect& rcArea, short nValue);
    void DestroyMemDC();
    // Copies the surface onto the destination at (x, y) with ROP 0x00990066; nothing for
    // an empty area or a surface not created. The short argument is not read.
    void MemCopyBits(CDC* pDest, int x, int y, short nUnused);

    CDC* m_pDC;              // where to draw: the memory context while it exists
    CDC m_memDC;             // the off-screen context
    CDC* m_pTargetDC;        // the context the surface was made for (not owned)
    CRect m_rcArea;          // the area, in the target's logical coordinates
    short m_nValue;          // stored, not read
    short m_bCopyBack;       // copy to the target when destroyed (constructor-made only)
    CBitmap m_bitmap;        // the surface's pixels
    CGdiObject* m_pOldBitmap;  // selected back before the context goes
    int m_bCreated;
    int m_nSaveMapMode;
    int m_bMadeByCtor;
};
