// Text fonts of symbols, headers and footers, and the macros of texts.
#include <cstring>

#include "model/FontDatas.h"
#include "render/detail/TextFont.h"

namespace {

void ReplaceAll(std::string& s, const char* from, const std::string& to) {
    const size_t n = std::strlen(from);
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, n, to);
}

}  // namespace

void SetTextLogFontFace(LOGFONTA& lf, CFontDatas* pFonts, short nFont) {
    lf.lfFaceName[0] = '\0';
    lf.lfCharSet = 0;
    lf.lfPitchAndFamily = 0;
    if (!pFonts) return;
    char name[256] = {};
    if (pFonts->GetFontName(nFont, name)) {
        // A stored face longer than a LOGFONT holds is cut.
        const size_t n = strnlen(name, LF_FACESIZE - 1);
        std::memcpy(lf.lfFaceName, name, n);
        lf.lfFaceName[n] = '\0';
    }
    const BYTE low = static_cast<BYTE>(nFont & 0xFF);
    lf.lfCharSet = pFonts->GetCharSet(low);
    lf.lfPitchAndFamily = pFonts->GetPitchAndFamily(low);
}

void SetTextLogFontStyle(LOGFONTA& lf, BYTE byStyle) {
    lf.lfWeight = (byStyle & TEXTSTYLE_BOLD) ? 700 : 400;
    lf.lfItalic = (byStyle & TEXTSTYLE_ITALIC) ? 1 : 0;
    lf.lfUnderline = (byStyle & TEXTSTYLE_UNDERLINE) ? 1 : 0;
}

LOGFONTA MakeTextLogFont(CFontDatas* pFonts, short nFont, BYTE byStyle, LONG lHeight) {
    LOGFONTA lf{};
    lf.lfHeight = lHeight;
    lf.lfOutPrecision = 3;   // stroke precision
    lf.lfClipPrecision = 2;  // stroke precision
    lf.lfQuality = 1;
    SetTextLogFontStyle(lf, byStyle);
    SetTextLogFontFace(lf, pFonts, nFont);
    return lf;
}

CString ReplaceTextMacros(const CString& text, const std::string& page, const std::string& time,
                          const std::string& date) {
    std::string s(static_cast<const char*>(text), static_cast<size_t>(text.GetLength()));
    ReplaceAll(s, "#P", page);
    ReplaceAll(s, "#p", page);
    ReplaceAll(s, "#T", time);
    ReplaceAll(s, "#t", time);
    ReplaceAll(s, "#D", date);
    ReplaceAll(s, "#d", date);
    return CString(s);
}
