// Helpers the "Ancore" conversion passes share.
#pragma once

#include "../platform/wintypes.h"

class CEncDoc;

// A colour of three 16-bit channels: each gives its high byte (red in the low byte).
COLORREF RGB16ToCOLORREF(short red, short green, short blue);
// The palette entry of the file's colour block that the low byte of a symbol's wColor
// picks (taken modulo the 16 entries).
COLORREF EncPaletteColour(const CEncDoc* pEnc, WORD wColor);
