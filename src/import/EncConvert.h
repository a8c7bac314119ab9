// Helpers the "Ancore" conversion passes share.
#pragma once

#include "../platform/wintypes.h"

class CDialog;
class CEncDoc;
class CEncSymbol;

// A colour of three 16-bit channels: each gives its high byte (red in the low byte).
COLORREF RGB16ToCOLORREF(short red, short green, short blue);
// The palette entry of the file's colour block that the low byte of a symbol's wColor
// picks (taken modulo the 16 entries).
COLORREF EncPaletteColour(const CEncDoc* pEnc, WORD wColor);
// The palette colour of a symbol's wColor.
COLORREF EncSymbolColour(const CEncDoc* pEnc, const CEncSymbol* pSymbol);

// The document font number of a FONT entry through the file's font-number map; an
// entry past the map gives font 0.
WORD EncFontNumber(const CEncDoc* pEnc, WORD wEntry);

// Sends the import's progress message (percentage, text or null) to the window.
void EncProgress(CDialog* pWnd, int nPercent, const char* pszText);

// The MarkTB index the mark table pairs with a mark code (an Ancore byKind - 172, or
// a note's mark byte), 0 when the table has none.
BYTE EncMarkIndex(BYTE byCode);

// The width from x s in measure m to x e in the measure n later (file x units): e - s
// when n is 0 (or, with bSigned, when n read as a signed 16-bit value is not above 0),
// else the rest of measure m, e, and the whole widths of the measures between. Measures
// past the file's last MEAS record add nothing.
LONG EncSpan(const CEncDoc* pEnc, int m, LONG s, LONG e, WORD n, bool bSigned);
// The wMeasDistance of MEAS record m, 0 past the last.
LONG EncMeasWidth(const CEncDoc* pEnc, int m);
