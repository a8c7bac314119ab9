// Fonts and text at the handle level. The font objects behind the handles are internal
// to the layer (detail/FontObjects.h).
//
// Rules the engine relies on:
//  - lfHeight < 0 is the em (character height) in logical units, lfHeight > 0 the cell
//    height (ascent + descent), 0 a default size. An unknown face is substituted, never
//    refused: creation fails only for a null LOGFONT.
//  - Every advance is a whole number of device pixels, round(design advance x ppem / em),
//    taken unhinted; a text extent is the sum of those advances and the font's cell
//    height (the same for every character), and drawing places the glyphs at exactly
//    those advances, so what is measured is what is drawn.
//  - Texts are 8-bit. A face with a symbol character map (3,0) reads byte b as U+F000+b;
//    SYMBOL_CHARSET on any other face reads it as U+00bb; everything else reads the
//    Western code page, keeping its five unassigned bytes as U+00bb.
//  - Text output copies its pixels whatever the ROP2, and honours the alignment along
//    the escapement direction.
//  - AddFontResourceA registers a font file for this process (reference counted); a
//    registered family is found before anything fontconfig knows.
#pragma once

#include <cstdint>

#include "wintypes.h"

// ---- records and constants of this group ------------------------------------------------
// The callback of font enumeration. It receives an ENUMLOGFONTEXA and a NEWTEXTMETRICEXA
// (for EnumFontFamiliesA the leading ENUMLOGFONTA / NEWTEXTMETRICA parts of them).
using FONTENUMPROCA = int (*)(const LOGFONTA* lpelfe, const TEXTMETRICA* lpntme, DWORD fontType, LPARAM lParam);

constexpr UINT ETO_OPAQUE = 0x0002, ETO_CLIPPED = 0x0004;
constexpr DWORD NTM_ITALIC = 0x00000001, NTM_BOLD = 0x00000020, NTM_REGULAR = 0x00000040,
                NTM_TT_OPENTYPE = 0x00020000;
// tmPitchAndFamily bits (the pitch bit is set for variable pitch, as on the platform).
constexpr BYTE TMPF_FIXED_PITCH = 0x01, TMPF_VECTOR = 0x02, TMPF_TRUETYPE = 0x04, TMPF_DEVICE = 0x08;
constexpr UINT DT_TOP = 0x0000, DT_LEFT = 0x0000, DT_CENTER = 0x0001, DT_RIGHT = 0x0002, DT_VCENTER = 0x0004,
               DT_BOTTOM = 0x0008, DT_WORDBREAK = 0x0010, DT_SINGLELINE = 0x0020, DT_EXPANDTABS = 0x0040,
               DT_NOCLIP = 0x0100, DT_CALCRECT = 0x0400, DT_NOPREFIX = 0x0800;

// ---- fonts --------------------------------------------------------------------------------
HFONT CreateFontIndirectA(const LOGFONTA* lplf);
HFONT CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                  DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision, DWORD iClipPrecision,
                  DWORD iQuality, DWORD iPitchAndFamily, LPCSTR pszFaceName);

// The number of fonts the file holds (0: refused). A bare file name is looked for in the
// current directory, then in the font folders (Settings().fontFolders, the program's
// folder and its "fonts" subfolder, $KESTRUNE_FONT_DIR).
int AddFontResourceA(LPCSTR lpszFilename);
// Gives up one registration of the file; FALSE when it is not registered.
BOOL RemoveFontResourceA(LPCSTR lpszFilename);

// Families sorted by name: with a null or empty face one call per family (its regular
// style), with a face one call per style of that family. Returns the last callback
// result (0 stops the enumeration), or 1 when nothing was reported.
int EnumFontFamiliesA(HDC hdc, LPCSTR lpszFamily, FONTENUMPROCA lpProc, LPARAM lParam);
// With DEFAULT_CHARSET one call per family and character set (per style when a face is
// named); with another character set only that one. Never reports the Macintosh set.
int EnumFontFamiliesExA(HDC hdc, LPLOGFONTA lpLogfont, FONTENUMPROCA lpProc, LPARAM lParam, DWORD dwFlags);

// ---- text -----------------------------------------------------------------------------------
BOOL TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c);
// ETO_OPAQUE fills the rectangle with the background colour, ETO_CLIPPED clips to it;
// lpDx gives each character's advance in logical units.
BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCSTR lpString, UINT c, const INT* lpDx);
BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl);
BOOL GetTextExtentPointA(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl);
BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm);
// Copies the face name of the selected font (the face actually used); returns the bytes
// copied including the terminator, or with a null buffer the length needed.
int GetTextFaceA(HDC hdc, int c, LPSTR lpName);
BOOL GetCharWidth32A(HDC hdc, UINT iFirst, UINT iLast, INT* lpBuffer);
int DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format);

// ---- layer extensions ---------------------------------------------------------------------
namespace platform {

// The glyph a byte draws with in a font, 0 when the font maps the byte to no glyph or
// the handle is not a font: for hosts that show which codes a font covers.
uint32_t GlyphIndex(HFONT font, BYTE b);

}  // namespace platform
