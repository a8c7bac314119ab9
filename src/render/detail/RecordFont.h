// The LOGFONT of a text whose font a symbol stores as a number of the document's font
// table, a pixel height and style bits (0x01 bold, 0x02 italic, 0x04 underline).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "model/FontDatas.h"
#include "wintypes.h"

// The negative pixel height of a font of that many points, points x num / den pixels;
// any stored size gives a height that fits.
inline LONG NegativePixelHeight(LONG lPoints, int nNum, int nDen) {
    const int64_t h = MulDiv(lPoints, nNum, nDen);
    return static_cast<LONG>(-std::min<int64_t>(h < 0 ? -h : h, INT32_MAX));
}

// A number not in the table leaves the face empty, character set and pitch 0.
inline LOGFONTA RecordFont(CFontDatas* pFonts, short nFont, LONG lHeight, BYTE byStyle) {
    LOGFONTA lf{};
    lf.lfHeight = lHeight;
    lf.lfWeight = (byStyle & 0x01) ? 700 : 400;
    lf.lfItalic = (byStyle & 0x02) ? 1 : 0;
    lf.lfUnderline = (byStyle & 0x04) ? 1 : 0;
    lf.lfOutPrecision = 3;
    lf.lfClipPrecision = 2;
    lf.lfQuality = 1;
    if (!pFonts) return lf;
    const BYTE byNumber = static_cast<BYTE>(nFont & 0xFF);
    lf.lfCharSet = pFonts->GetCharSet(byNumber);
    lf.lfPitchAndFamily = pFonts->GetPitchAndFamily(byNumber);
    char szFace[256] = {};
    if (pFonts->GetFontName(nFont, szFace)) {
        // A face longer than a LOGFONT holds is cut to fit.
        const size_t n = std::min(std::strlen(szFace), static_cast<size_t>(LF_FACESIZE - 1));
        std::memcpy(lf.lfFaceName, szFace, n);
        lf.lfFaceName[n] = '\0';
    }
    return lf;
}
