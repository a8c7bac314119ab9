// The font a sprite temporary draws one picture with: made, selected and given its text
// alignment for one drawing call; when it goes, the previous font and alignment come
// back and the font is deleted, so no drawing call leaves a font alive.
#pragma once

#include "../platform/Afxgdi.h"
#include "../platform/wintypes.h"

class CTempFont {
public:
    // Selects a font made from lf (none when it cannot be made) and sets the alignment.
    CTempFont(CDC* pDC, const LOGFONTA& lf, UINT nAlign);
    ~CTempFont() { Release(); }
    CTempFont(const CTempFont&) = delete;
    CTempFont& operator=(const CTempFont&) = delete;

    // Puts the previous font and alignment back and deletes the font; idempotent.
    void Release();

    // The music font at nTenths tenths of a point on the context, completed by the face
    // as the device reports it when bComplete.
    static LOGFONTA MusicLogFont(CDC* pDC, int nTenths, bool bComplete = true);

private:
    CDC* m_pDC;
    CFont m_font;
    CFont* m_pOldFont = nullptr;
    UINT m_nOldAlign = 0;
    bool m_bActive = false;
};
