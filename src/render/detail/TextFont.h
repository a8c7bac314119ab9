// Text fonts of symbols, headers and footers: a font number of the document's font
// table with style bits and a height, and the date, time and page macros of texts.
#pragma once

#include <string>

#include "String.h"
#include "wintypes.h"

class CFontDatas;

// Style bits of a text font.
enum : BYTE { TEXTSTYLE_BOLD = 0x01, TEXTSTYLE_ITALIC = 0x02, TEXTSTYLE_UNDERLINE = 0x04 };

// The description of a text font: face, character set and pitch-and-family from the
// font table (a null table or an unknown number leaves the face empty), weight 700 or
// 400, italic and underline from the style bits, stroke precision, quality 1.
LOGFONTA MakeTextLogFont(CFontDatas* pFonts, short nFont, BYTE byStyle, LONG lHeight);
// Sets the face, character set and pitch-and-family of a description from the table.
void SetTextLogFontFace(LOGFONTA& lf, CFontDatas* pFonts, short nFont);
// Sets weight, italic and underline from style bits.
void SetTextLogFontStyle(LOGFONTA& lf, BYTE byStyle);

// Replaces every "#P"/"#p" by the page text, then "#T"/"#t" by the time text, then
// "#D"/"#d" by the date text.
CString ReplaceTextMacros(const CString& text, const std::string& page, const std::string& time,
                          const std::string& date);
