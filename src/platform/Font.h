// Fonts and text at the handle level, and the font object behind an HFONT.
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

#include <cairo.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "GdiObjects.h"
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

namespace platform {

// One face of a font file, read once: names, style, the metric tables in design units,
// and each byte's glyph and advance under both byte rules. Immutable once loaded.
struct FontFace {
    std::string path;
    int index = 0;
    std::string family;
    std::string style;
    std::string fullName;
    int weight = FW_NORMAL;  // 100..900
    bool italic = false;
    bool fixedPitch = false;
    bool symbol = false;     // has a (3,0) symbol character map
    bool scalable = true;    // an outline (sfnt) font
    BYTE familyBits = FF_DONTCARE;  // FF_ROMAN, FF_SWISS ...
    DWORD codePages = 0;            // OS/2 ulCodePageRange1 (0 when absent)

    int unitsPerEm = 1000;
    int winAscent = 800;     // above the baseline
    int winDescent = 200;    // below the baseline
    int ascender = 800;      // hhea
    int descender = -200;    // hhea, negative below
    int lineGap = 0;
    int avgWidth = 500;
    int maxAdvance = 1000;
    int underlinePosition = -100;  // top of the stroke, negative below the baseline
    int underlineThickness = 50;
    int strikeoutPosition = 250;   // bottom of the stroke above the baseline
    int strikeoutSize = 50;

    // [0]: the face's own rule (symbol, or the Western code page); [1]: U+00bb identity.
    std::array<std::array<uint32_t, 256>, 2> glyphs{};
    std::array<std::array<int, 256>, 2> advances{};  // design units

    // A cairo face for this file (emboldened when asked), made on first use; owned here.
    cairo_font_face_t* CairoFace(bool embolden) const;
    ~FontFace();

    mutable cairo_font_face_t* cairoPlain = nullptr;
    mutable cairo_font_face_t* cairoBold = nullptr;
};

// The face of (file, index), read once and shared; null when it is not a font.
std::shared_ptr<const FontFace> LoadFontFace(const std::string& path, int index);
// How many faces a font file holds; 0 when it is not a font FreeType reads.
int CountFontFaces(const std::string& path);

// ---- the private registry (AddFontResourceA) ----------------------------------------------
// The faces of every registered file, in registration order.
std::vector<std::shared_ptr<const FontFace>> RegisteredFaces();
// The full path a font file name stands for, or empty when no such file is found.
std::string ResolveFontFile(const std::string& name);

// ---- faces fontconfig knows -------------------------------------------------------------------
// One installed face as enumeration reports it.
struct InstalledFace {
    std::shared_ptr<const FontFace> face;
    std::string family;                  // the name enumeration and look-up use
    std::vector<BYTE> charsets;          // character sets it covers, the main one first
};
// Every face: the registry's first, then fontconfig's; duplicates of a registered file left out.
std::vector<InstalledFace> InstalledFaces();
// The script name enumeration gives a character set ("Western", "Symbol", ...).
const char* ScriptName(BYTE charset);
// Case-insensitive family comparison; a 31-byte request also matches a longer family it begins.
bool SameFamily(const char* requested, const std::string& family);

// Sizes of a font realised on a device, in device pixels.
struct ScaledFont {
    double ppemX = 0;  // em along x (lfWidth and the mapping's x/y ratio applied)
    double ppemY = 0;  // em along y
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int avgWidth = 0;
    int maxWidth = 0;
};

// The object behind an HFONT.
class FontObject : public GdiObject {
public:
    // Realises the request: never fails (with no usable font file at all the face is an
    // empty placeholder that measures but draws nothing).
    explicit FontObject(const LOGFONTA& lf);
    int Describe(int size, void* out) const override;

    const LOGFONTA& LogFont() const { return logFont_; }
    const FontFace& Face() const { return *face_; }
    bool SyntheticBold() const { return syntheticBold_; }
    bool SyntheticItalic() const { return syntheticItalic_; }
    // The em in logical units.
    double Ppem() const { return ppem_; }

    // Sizes on a device whose logical unit is sx x sy device pixels (absolute values).
    ScaledFont Scale(double sx, double sy) const;
    // The glyph index of a byte, and its advance in device pixels at ppemX.
    uint32_t Glyph(BYTE b) const;
    int Advance(BYTE b, double ppemX) const;
    // TEXTMETRIC in logical units for a device of scale sx x sy.
    void Metrics(double sx, double sy, int dpiX, int dpiY, TEXTMETRICA& tm) const;

private:
    LOGFONTA logFont_{};
    std::shared_ptr<const FontFace> face_;
    int rule_ = 0;  // which glyph table of the face bytes go through
    double ppem_ = 16;
    double widthScale_ = 1;  // lfWidth against the face's average width
    bool syntheticBold_ = false;
    bool syntheticItalic_ = false;
};

// The font object of a handle, or null.
FontObject* FontFromHandle(const void* hfont);

}  // namespace platform
