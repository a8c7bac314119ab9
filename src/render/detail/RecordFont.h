// The LOGFONT of a text whose font a symbol stores as a number of the document's font
// table, a pixel height and style bits (0x01 bold, 0x02 italic, 0x04 underline).
#pragma once

#include <cstring>

#include "model/FontDatas.h"
#include "wintypes.h"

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
        std::strncpy(lf.lfFaceName, szFace, LF_FACESIZE - 1);
        lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    }
    return lf;
}
