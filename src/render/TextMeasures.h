// Measures of a text in a font, for the text objects of user-drawn symbols.
#pragma once

#include "../platform/Geometry.h"
#include "../platform/String.h"
#include "../platform/wintypes.h"

class CDC;

// The rectangle a text takes in a font: (0, 0, width, height) of its extent, or for
// the music face "ZelkovaA" its ink rectangle (GetTextInkRect). (0, 0, 0, 0) without a
// context, a font description or a font that can be made.
CRect GetTextRect(CDC* pDC, const CString& strText, const LOGFONTA* pLogFont);
// The ink of a text drawn at (0, 0) in a font: the box of its black pixels, widened by
// 3 to the right and bottom; (0, 0, 3, 3) for a text without ink, (0, 0, 0, 0) when
// the font cannot be made.
CRect GetTextInkRect(CDC* pDC, const CString& strText, const LOGFONTA* pLogFont);
// The font's average character width; 0 without a context.
int GetAveCharWidth(CDC* pDC, const LOGFONTA* pLogFont);
