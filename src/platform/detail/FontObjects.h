// The font objects behind HFONT handles: the faces read from font files, the private
// registry of AddFontResourceA, the faces fontconfig knows, and the realised font.
// The rules text output follows are listed in Font.h.
//
// Internal to the layer: it holds cairo objects, so only the layer's own sources
// include it.
#pragma once

#include <cairo.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Font.h"
#include "detail/GdiObjects.h"
#include "wintypes.h"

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

    // A cairo face for this file (emboldened when asked), made on first use by whichever
    // thread draws with it first; owned here.
    cairo_font_face_t* CairoFace(bool embolden) const;
    FontFace() = default;
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
    ~FontFace();

    mutable std::atomic<cairo_font_face_t*> cairoPlain{nullptr};
    mutable std::atomic<cairo_font_face_t*> cairoBold{nullptr};
};

// The face of (file, index), read once and shared; null when it is not a font.
std::shared_ptr<const FontFace> LoadFontFace(const std::string& path, int index);
// How many faces a font file holds; 0 when it is not a font FreeType reads.
int CountFontFaces(const std::string& path);

// ---- the private registry (AddFontResourceA) ----------------------------------------------
// The faces of every registered file, in registration order.
std::vector<std::shared_ptr<const FontFace>> RegisteredFaces();
// How often the registry has changed so far (files added or gone).
unsigned long RegistryChanges();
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
