// Measures of a text in a font: its extent, the ink of a music-font text, and a font's
// average character width.
#include "render/TextMeasures.h"

#include <algorithm>
#include <cstring>

#include "Afxgdi.h"
#include "render/ScoreView.h"

CRect GetTextInkRect(CDC* pDC, const CString& strText, const LOGFONTA* pLogFont) {
    CRect rc(0, 0, 0, 0);
    if (!pDC || !pLogFont) return rc;
    CFont font;
    if (!font.CreateFontIndirect(pLogFont)) return rc;
    CFont* pOld = pDC->SelectObject(&font);
    const CSize size = pDC->GetTextExtent(strText);
    pDC->SelectObject(pOld);

    // The text on a white monochrome surface with room around it, then the box of its
    // black pixels.
    CDC mem;
    if (!mem.CreateCompatibleDC(pDC)) return rc;
    CFont* pMemOldFont = mem.SelectObject(&font);
    const int w = std::clamp<LONG>(size.cx, 0, 4096) + 50, h = std::clamp<LONG>(size.cy, 0, 4096) + 50;
    CBitmap bitmap;
    LONG left = 0, top = 0, right = 0, bottom = 0;
    if (bitmap.CreateCompatibleBitmap(&mem, w, h)) {
        CBitmap* pOldBitmap = mem.SelectObject(&bitmap);
        const RECT all{0, 0, w, h};
        CBrush white(RGB(255, 255, 255));
        mem.FillRect(&all, &white);
        mem.SetTextColor(RGB(0, 0, 0));
        mem.SetBkColor(RGB(255, 255, 255));
        mem.TextOut(0, 0, strText);
        bool found = false;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (mem.GetPixel(x, y) != 0) continue;
                if (!found) {
                    left = x;
                    top = y;
                    found = true;
                }
                left = std::min<LONG>(left, x);
                top = std::min<LONG>(top, y);
                right = std::max<LONG>(right, x);
                bottom = std::max<LONG>(bottom, y);
            }
        }
        mem.SelectObject(pOldBitmap);
    }
    mem.SelectObject(pMemOldFont);
    mem.DeleteDC();
    return CRect(left, top, right + 3, bottom + 3);
}

CRect GetTextRect(CDC* pDC, const CString& strText, const LOGFONTA* pLogFont) {
    CRect rc(0, 0, 0, 0);
    if (!pDC || !pLogFont) return rc;
    if (std::strcmp(pLogFont->lfFaceName, kMusicFontFace) == 0) return GetTextInkRect(pDC, strText, pLogFont);
    CFont font;
    if (!font.CreateFontIndirect(pLogFont)) return rc;
    CFont* pOld = pDC->SelectObject(&font);
    const CSize size = pDC->GetTextExtent(strText);
    pDC->SelectObject(pOld);
    rc.right = size.cx;
    rc.bottom = size.cy;
    return rc;
}

int GetAveCharWidth(CDC* pDC, const LOGFONTA* pLogFont) {
    if (!pDC || !pLogFont) return 0;
    CFont font;
    if (!font.CreateFontIndirect(pLogFont)) return 0;
    CFont* pOld = pDC->SelectObject(&font);
    TEXTMETRICA tm{};
    const BOOL ok = pDC->GetTextMetrics(&tm);
    pDC->SelectObject(pOld);
    return ok ? static_cast<int>(tm.tmAveCharWidth) : 0;
}
