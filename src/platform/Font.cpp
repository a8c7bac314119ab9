// Font faces (read from their files with FreeType), face look-up, the font object behind
// an HFONT, font creation, the stock fonts and the CFont members.
#include "Font.h"
#include "detail/FontObjects.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

#include "Afxgdi.h"
#include "detail/DeviceContext.h"
#include "Host.h"
#include "Path.h"

namespace platform {
namespace {

FT_Library Library() {
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
        return lib;
    }();
    return library;
}

// Bytes 0x80..0x9F of the Western code page; the five bytes it leaves unassigned stay
// U+00xx so that they still reach a glyph.
constexpr uint16_t kWestern80[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

uint32_t WesternCodePoint(BYTE b) { return (b >= 0x80 && b <= 0x9F) ? kWestern80[b - 0x80] : b; }

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// A name-table string: UTF-16BE on the Windows and Unicode platforms, single bytes on
// the Macintosh platform (taken as Latin-1).
std::string DecodeName(const FT_SfntName& n) {
    std::string out;
    if (n.platform_id == TT_PLATFORM_MICROSOFT || n.platform_id == TT_PLATFORM_APPLE_UNICODE) {
        for (FT_UInt i = 0; i + 1 < n.string_len; i += 2) {
            uint32_t cp = (static_cast<uint32_t>(n.string[i]) << 8) | n.string[i + 1];
            if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < n.string_len) {
                const uint32_t lo = (static_cast<uint32_t>(n.string[i + 2]) << 8) | n.string[i + 3];
                if (lo >= 0xDC00 && lo <= 0xDFFF) {
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    i += 2;
                }
            }
            if (cp == 0) break;
            AppendUtf8(out, cp);
        }
    } else {
        for (FT_UInt i = 0; i < n.string_len && n.string[i]; ++i) AppendUtf8(out, n.string[i]);
    }
    return out;
}

// Name `id` of the face: Windows English first, then any Windows language, then the
// Macintosh record; empty when the face has none.
std::string FaceName(FT_Face face, FT_UShort id) {
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    std::string windowsAny, mac;
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName n{};
        if (FT_Get_Sfnt_Name(face, i, &n) != 0 || n.name_id != id) continue;
        if (n.platform_id == TT_PLATFORM_MICROSOFT) {
            std::string s = DecodeName(n);
            if (s.empty()) continue;
            if (n.language_id == TT_MS_LANGID_ENGLISH_UNITED_STATES) return s;
            if (windowsAny.empty()) windowsAny = s;
        } else if (n.platform_id == TT_PLATFORM_MACINTOSH && n.encoding_id == TT_MAC_ID_ROMAN && mac.empty()) {
            mac = DecodeName(n);
        }
    }
    return !windowsAny.empty() ? windowsAny : mac;
}

// The platform's family bits from the OS/2 family class, else the PANOSE family kind.
BYTE FamilyBits(const TT_OS2* os2, bool fixedPitch) {
    if (fixedPitch) return FF_MODERN;
    if (!os2) return FF_DONTCARE;
    switch (os2->sFamilyClass >> 8) {
        case 1: case 2: case 3: case 4: case 5: case 7: return FF_ROMAN;
        case 8: return FF_SWISS;
        case 9: case 12: return FF_DECORATIVE;
        case 10: return FF_SCRIPT;
        default: break;
    }
    switch (os2->panose[0]) {
        case 2: return (os2->panose[1] >= 11 && os2->panose[1] <= 13) ? FF_SWISS : FF_ROMAN;
        case 3: return FF_SCRIPT;
        case 4: case 5: return FF_DECORATIVE;
        default: return FF_DONTCARE;
    }
}

std::shared_ptr<FontFace> ReadFace(FT_Face ft, const std::string& path, int index) {
    if (!FT_IS_SCALABLE(ft) || ft->units_per_EM == 0) return nullptr;
    auto face = std::make_shared<FontFace>();
    face->path = path;
    face->index = index;
    face->family = FaceName(ft, TT_NAME_ID_FONT_FAMILY);
    if (face->family.empty() && ft->family_name) face->family = ft->family_name;
    if (face->family.empty()) return nullptr;
    face->style = FaceName(ft, TT_NAME_ID_FONT_SUBFAMILY);
    if (face->style.empty() && ft->style_name) face->style = ft->style_name;
    face->fullName = FaceName(ft, TT_NAME_ID_FULL_NAME);
    if (face->fullName.empty()) face->fullName = face->style.empty() ? face->family : face->family + " " + face->style;
    face->scalable = FT_IS_SFNT(ft);
    face->fixedPitch = FT_IS_FIXED_WIDTH(ft);
    face->italic = (ft->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    face->weight = (ft->style_flags & FT_STYLE_FLAG_BOLD) ? FW_BOLD : FW_NORMAL;
    face->unitsPerEm = ft->units_per_EM;

    // Metrics: OS/2 first, hhea when OS/2 is absent, the generic face values last.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA));
    const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(ft, FT_SFNT_POST));
    if (os2 && os2->version == 0xFFFF) os2 = nullptr;
    face->ascender = hhea ? hhea->Ascender : ft->ascender;
    face->descender = hhea ? hhea->Descender : ft->descender;
    face->lineGap = hhea ? hhea->Line_Gap : std::max(0, ft->height - (ft->ascender - ft->descender));
    face->maxAdvance = hhea ? hhea->advance_Width_Max : ft->max_advance_width;
    face->winAscent = face->ascender;
    face->winDescent = -face->descender;
    face->avgWidth = 0;
    if (os2) {
        if (os2->usWinAscent + os2->usWinDescent > 0) {
            face->winAscent = os2->usWinAscent;
            face->winDescent = os2->usWinDescent;
        }
        face->avgWidth = os2->xAvgCharWidth;
        if (os2->usWeightClass >= 1 && os2->usWeightClass <= 1000) face->weight = os2->usWeightClass;
        if (os2->fsSelection & 1) face->italic = true;
        face->strikeoutPosition = os2->yStrikeoutPosition;
        face->strikeoutSize = os2->yStrikeoutSize;
        if (os2->version >= 1) face->codePages = static_cast<DWORD>(os2->ulCodePageRange1);
    } else {
        face->strikeoutPosition = face->unitsPerEm / 4;
        face->strikeoutSize = std::max(1, face->unitsPerEm / 20);
    }
    if (face->winAscent + face->winDescent <= 0) {
        face->winAscent = face->unitsPerEm * 4 / 5;
        face->winDescent = face->unitsPerEm - face->winAscent;
    }
    if (post) {
        face->underlinePosition = post->underlinePosition;
        face->underlineThickness = post->underlineThickness;
    } else {
        face->underlinePosition = ft->underline_position;
        face->underlineThickness = ft->underline_thickness;
    }
    if (face->underlineThickness <= 0) face->underlineThickness = std::max(1, face->unitsPerEm / 20);
    if (face->strikeoutSize <= 0) face->strikeoutSize = face->underlineThickness;
    face->familyBits = FamilyBits(os2, face->fixedPitch);

    // Byte -> glyph under both rules.
    FT_CharMap symbolMap = nullptr, unicodeMap = nullptr;
    for (int i = 0; i < ft->num_charmaps; ++i) {
        FT_CharMap cm = ft->charmaps[i];
        if (cm->platform_id == TT_PLATFORM_MICROSOFT && cm->encoding_id == TT_MS_ID_SYMBOL_CS) symbolMap = cm;
        if (cm->encoding == FT_ENCODING_UNICODE && !unicodeMap) unicodeMap = cm;
    }
    face->symbol = symbolMap != nullptr;
    if (face->symbol) face->familyBits = FF_DECORATIVE;
    for (int b = 0; b < 256; ++b) {
        const BYTE byte = static_cast<BYTE>(b);
        if (symbolMap) {
            FT_Set_Charmap(ft, symbolMap);
            FT_UInt g = FT_Get_Char_Index(ft, 0xF000u + byte);
            if (g == 0) g = FT_Get_Char_Index(ft, byte);
            face->glyphs[0][b] = face->glyphs[1][b] = g;
        } else {
            if (unicodeMap) FT_Set_Charmap(ft, unicodeMap);
            face->glyphs[0][b] = FT_Get_Char_Index(ft, WesternCodePoint(byte));
            face->glyphs[1][b] = FT_Get_Char_Index(ft, byte);
        }
        for (int rule = 0; rule < 2; ++rule) {
            FT_Fixed advance = 0;
            if (FT_Get_Advance(ft, face->glyphs[rule][b], FT_LOAD_NO_SCALE, &advance) != 0) advance = 0;
            face->advances[rule][b] = static_cast<int>(advance);
        }
    }
    if (face->avgWidth <= 0) {
        // The platform's fallback: the average of the lower-case letters' advances.
        long sum = 0;
        for (int b = 'a'; b <= 'z'; ++b) sum += face->advances[0][b];
        face->avgWidth = static_cast<int>(sum / 26);
        if (face->avgWidth <= 0) face->avgWidth = face->unitsPerEm / 2;
    }
    if (face->maxAdvance <= 0) face->maxAdvance = face->unitsPerEm;
    return face;
}

struct FaceCache {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const FontFace>> faces;  // key: path, index, size, time
};

FaceCache& Faces() {
    static auto* cache = new FaceCache;  // never destroyed: fonts are let go during exit
    return *cache;
}

std::string FileKey(const std::string& path, int index) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::string();
    return path + '\n' + std::to_string(index) + '\n' + std::to_string(static_cast<long long>(st.st_size)) + '\n' +
           std::to_string(static_cast<long long>(st.st_mtime));
}

// ---- face look-up --------------------------------------------------------------------------

struct Choice {
    std::shared_ptr<const FontFace> face;
    bool bold = false;    // embolden synthetically
    bool italic = false;  // slant synthetically
};

int RequestedWeight(const LOGFONTA& lf) {
    return lf.lfWeight <= 0 ? FW_NORMAL : std::min<LONG>(lf.lfWeight, 1000);
}

std::string FaceRequest(const LOGFONTA& lf) {
    return std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
}

Choice Synthesis(std::shared_ptr<const FontFace> face, const LOGFONTA& lf) {
    Choice c;
    c.bold = RequestedWeight(lf) >= FW_SEMIBOLD && face->weight < FW_SEMIBOLD;
    c.italic = lf.lfItalic && !face->italic;
    c.face = std::move(face);
    return c;
}

// The registered face of the requested family that best fits weight and slant.
std::shared_ptr<const FontFace> FromRegistry(const LOGFONTA& lf) {
    const std::string want = FaceRequest(lf);
    if (want.empty()) return nullptr;
    std::shared_ptr<const FontFace> best;
    int bestScore = 0;
    for (auto& face : RegisteredFaces()) {
        if (!SameFamily(want.c_str(), face->family)) continue;
        const int score = std::abs(face->weight - RequestedWeight(lf)) + ((face->italic != (lf.lfItalic != 0)) ? 2000 : 0);
        if (!best || score < bestScore) {
            best = face;
            bestScore = score;
        }
    }
    return best;
}

// Fontconfig's answers, by request (face, weight, slant, pitch and family).
std::map<std::string, std::shared_ptr<const FontFace>>& MatchCache() {
    static auto* cache = new std::map<std::string, std::shared_ptr<const FontFace>>;  // never destroyed: as Faces()
    return *cache;
}

// Fonts are matched on several threads at once when pages are drawn in parallel: the
// cache is used, and filled, under this lock.
std::mutex& MatchMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

const char* GenericFamily(const LOGFONTA& lf) {
    const BYTE family = lf.lfPitchAndFamily & 0xF0;
    if ((lf.lfPitchAndFamily & 0x03) == FIXED_PITCH || family == FF_MODERN) return "monospace";
    if (family == FF_ROMAN) return "serif";
    if (family == FF_SCRIPT) return "cursive";
    return "sans-serif";
}

std::shared_ptr<const FontFace> FromFontconfig(const LOGFONTA& lf) {
    std::string want = FaceRequest(lf);
    std::string key = want;
    for (auto& ch : key) ch = AsciiLower(ch);
    key += '\n' + std::to_string(RequestedWeight(lf)) + '\n' + std::to_string(lf.lfItalic ? 1 : 0) + '\n' +
           std::to_string(lf.lfPitchAndFamily);
    std::lock_guard<std::mutex> lock(MatchMutex());
    auto& cache = MatchCache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;

    std::shared_ptr<const FontFace> found;
    if (FcInit()) {
        FcPattern* pattern = FcPatternCreate();
        if (!want.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(want.c_str()));
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(GenericFamily(lf)));
        FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(RequestedWeight(lf)));
        FcPatternAddInteger(pattern, FC_SLANT, lf.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcFontSet* sorted = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
        for (int i = 0; sorted && i < sorted->nfont && !found; ++i) {
            FcPattern* font = sorted->fonts[i];
            FcChar8* file = nullptr;
            int index = 0;
            FcBool outline = FcTrue;
            if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
            FcPatternGetInteger(font, FC_INDEX, 0, &index);
            if (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) == FcResultMatch && !outline) continue;
            found = LoadFontFace(reinterpret_cast<const char*>(file), index);
        }
        if (sorted) FcFontSetDestroy(sorted);
        FcPatternDestroy(pattern);
    }
    cache[key] = found;
    return found;
}

// Measures like a plain face but has no outlines: stands in when no font file exists.
std::shared_ptr<const FontFace> PlaceholderFace() {
    static const std::shared_ptr<const FontFace> face = [] {
        auto f = std::make_shared<FontFace>();
        f->family = "Placeholder";
        f->style = "Regular";
        f->fullName = "Placeholder";
        for (auto& table : f->advances) table.fill(f->unitsPerEm / 2);
        return f;
    }();
    return face;
}

Choice ChooseFace(const LOGFONTA& lf) {
    if (auto face = FromRegistry(lf)) return Synthesis(face, lf);
    if (auto face = FromFontconfig(lf)) return Synthesis(face, lf);
    return Synthesis(PlaceholderFace(), lf);
}

void ResetFonts() {
    std::lock_guard<std::mutex> lock(MatchMutex());
    MatchCache().clear();
}
const ResetRegistration kResetFonts(&ResetFonts);

template <typename T>
HFONT ToHandle(T* font) {
    return font ? reinterpret_cast<HFONT>(static_cast<GdiObject*>(font)) : nullptr;
}

}  // namespace

// ---- FontFace ------------------------------------------------------------------------------

FontFace::~FontFace() {
    if (cairo_font_face_t* f = cairoPlain.load()) cairo_font_face_destroy(f);
    if (cairo_font_face_t* f = cairoBold.load()) cairo_font_face_destroy(f);
}

cairo_font_face_t* FontFace::CairoFace(bool embolden) const {
    if (path.empty()) return nullptr;
    std::atomic<cairo_font_face_t*>& slot = embolden ? cairoBold : cairoPlain;
    if (cairo_font_face_t* made = slot.load(std::memory_order_acquire)) return made;
    // Threads drawing pages at once may ask for the same face first.
    static std::mutex making;
    std::lock_guard<std::mutex> lock(making);
    if (!slot.load(std::memory_order_relaxed)) {
        // Made from a pattern naming the file: cairo opens its own FreeType face, and
        // emboldening is part of the pattern, so the plain and the bold face of one file
        // are separate cairo faces.
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(path.c_str()));
        FcPatternAddInteger(pattern, FC_INDEX, index);
        FcPatternAddBool(pattern, FC_EMBOLDEN, embolden ? FcTrue : FcFalse);
        FcPatternAddBool(pattern, FC_HINTING, FcFalse);
        cairo_font_face_t* made = cairo_ft_font_face_create_for_pattern(pattern);
        FcPatternDestroy(pattern);
        if (!made || cairo_font_face_status(made) != CAIRO_STATUS_SUCCESS) {
            if (made) cairo_font_face_destroy(made);
            return nullptr;
        }
        slot.store(made, std::memory_order_release);
    }
    return slot.load(std::memory_order_relaxed);
}

int CountFontFaces(const std::string& path) {
    FT_Library lib = Library();
    if (!lib || path.empty()) return 0;
    // One FreeType library: its faces are opened and closed under the face cache's lock.
    std::lock_guard<std::mutex> lock(Faces().mutex);
    FT_Face ft = nullptr;
    if (FT_New_Face(lib, path.c_str(), -1, &ft) != 0 || !ft) return 0;
    const int n = static_cast<int>(ft->num_faces);
    FT_Done_Face(ft);
    return n > 0 ? n : 0;
}

std::shared_ptr<const FontFace> LoadFontFace(const std::string& path, int index) {
    FT_Library lib = Library();
    if (!lib || index < 0) return nullptr;
    const std::string key = FileKey(path, index);
    if (key.empty()) return nullptr;
    FaceCache& cache = Faces();
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (auto it = cache.faces.find(key); it != cache.faces.end()) return it->second;
    FT_Face ft = nullptr;
    std::shared_ptr<const FontFace> face;
    if (FT_New_Face(lib, path.c_str(), index, &ft) == 0 && ft) {
        face = ReadFace(ft, path, index);
        FT_Done_Face(ft);
    }
    cache.faces[key] = face;  // a file that is no font is remembered as such
    return face;
}

bool SameFamily(const char* requested, const std::string& family) {
    if (!requested) return false;
    const std::string_view want(requested, strnlen(requested, LF_FACESIZE));
    if (EqualNoCase(want, family)) return true;
    // A face name cut to the LOGFONT's 31 bytes still names its family.
    return want.size() == LF_FACESIZE - 1 && family.size() > want.size() &&
           EqualNoCase(want, std::string_view(family).substr(0, want.size()));
}

// ---- FontObject ----------------------------------------------------------------------------

FontObject::FontObject(const LOGFONTA& lf) : GdiObject(GdiKind::Font), logFont_(lf) {
    logFont_.lfFaceName[LF_FACESIZE - 1] = '\0';
    Choice c = ChooseFace(logFont_);
    face_ = c.face;
    syntheticBold_ = c.bold;
    syntheticItalic_ = c.italic;
    rule_ = (!face_->symbol && logFont_.lfCharSet == SYMBOL_CHARSET) ? 1 : 0;

    // Sizes beyond any page are clamped so that glyph rasterising stays bounded.
    constexpr double kMaxPpem = 16384;
    const double h = static_cast<double>(logFont_.lfHeight);
    const double cellUnits = face_->winAscent + face_->winDescent;
    if (h < 0) {
        ppem_ = -h;
    } else {
        const double cell = h > 0 ? h : 16;  // 0: the platform's default size
        ppem_ = cell * face_->unitsPerEm / cellUnits;
    }
    ppem_ = std::clamp(ppem_, 0.0, kMaxPpem);
    if (logFont_.lfWidth != 0 && ppem_ > 0) {
        const double natural = face_->avgWidth * ppem_ / face_->unitsPerEm;
        const double wanted = std::fabs(static_cast<double>(logFont_.lfWidth));
        if (natural > 0) widthScale_ = std::clamp(wanted / natural, 0.01, 100.0);
    }
}

int FontObject::Describe(int size, void* out) const {
    if (!out) return static_cast<int>(sizeof(LOGFONTA));
    if (size <= 0) return 0;
    // The platform copies as much of the record as the caller has room for.
    const int n = std::min<int>(size, sizeof(LOGFONTA));
    std::memcpy(out, &logFont_, static_cast<size_t>(n));
    return n;
}

ScaledFont FontObject::Scale(double sx, double sy) const {
    ScaledFont s;
    const FontFace& f = *face_;
    // No device glyph is bigger than this: an absurd mapping must not overflow the
    // integer metrics.
    constexpr double kMaxDevicePpem = 1.0e6;
    s.ppemY = std::min(ppem_ * std::fabs(sy), kMaxDevicePpem);
    s.ppemX = std::min(ppem_ * widthScale_ * std::fabs(sx), kMaxDevicePpem);
    const double k = s.ppemY / f.unitsPerEm;
    const int cell = static_cast<int>(std::lround((f.winAscent + f.winDescent) * k));
    s.ascent = static_cast<int>(std::lround(f.winAscent * k));
    s.descent = cell - s.ascent;
    s.internalLeading = cell - static_cast<int>(std::lround(s.ppemY));
    const int typoHeight = f.ascender - f.descender;
    const int extra = f.lineGap - ((f.winAscent + f.winDescent) - typoHeight);
    s.externalLeading = static_cast<int>(std::lround(std::max(0, extra) * k));
    const double kx = s.ppemX / f.unitsPerEm;
    s.avgWidth = static_cast<int>(std::lround(f.avgWidth * kx));
    s.maxWidth = static_cast<int>(std::lround(f.maxAdvance * kx));
    return s;
}

uint32_t FontObject::Glyph(BYTE b) const { return face_->glyphs[rule_][b]; }

int FontObject::Advance(BYTE b, double ppemX) const {
    return static_cast<int>(std::lround(face_->advances[rule_][b] * ppemX / face_->unitsPerEm));
}

void FontObject::Metrics(double sx, double sy, int dpiX, int dpiY, TEXTMETRICA& tm) const {
    const double ax = std::fabs(sx) > 0 ? std::fabs(sx) : 1;
    const double ay = std::fabs(sy) > 0 ? std::fabs(sy) : 1;
    const ScaledFont s = Scale(ax, ay);
    auto ly = [&](int v) { return static_cast<LONG>(std::lround(v / ay)); };
    auto lx = [&](int v) { return static_cast<LONG>(std::lround(v / ax)); };
    tm = TEXTMETRICA{};
    tm.tmAscent = ly(s.ascent);
    tm.tmDescent = ly(s.ascent + s.descent) - tm.tmAscent;
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = ly(s.internalLeading);
    tm.tmExternalLeading = ly(s.externalLeading);
    tm.tmAveCharWidth = lx(s.avgWidth);
    tm.tmMaxCharWidth = lx(s.maxWidth);
    tm.tmWeight = syntheticBold_ ? RequestedWeight(logFont_) : face_->weight;
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = dpiX;
    tm.tmDigitizedAspectY = dpiY;
    tm.tmFirstChar = face_->symbol ? 0x20 : 0x1E;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = face_->symbol ? 0x20 : 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = (logFont_.lfItalic || face_->italic) ? 1 : 0;
    tm.tmUnderlined = logFont_.lfUnderline ? 1 : 0;
    tm.tmStruckOut = logFont_.lfStrikeOut ? 1 : 0;
    tm.tmPitchAndFamily = static_cast<BYTE>((face_->fixedPitch ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR |
                                            (face_->scalable ? TMPF_TRUETYPE : 0) | face_->familyBits);
    if (face_->symbol) {
        tm.tmCharSet = SYMBOL_CHARSET;
    } else if (logFont_.lfCharSet == DEFAULT_CHARSET) {
        tm.tmCharSet = ANSI_CHARSET;
    } else {
        tm.tmCharSet = logFont_.lfCharSet;
    }
}

FontObject* FontFromHandle(const void* hfont) {
    GdiObject* obj = GdiObject::FromHandle(hfont);
    return (obj && obj->Kind() == GdiKind::Font) ? static_cast<FontObject*>(obj) : nullptr;
}

uint32_t GlyphIndex(HFONT font, BYTE b) {
    const FontObject* f = FontFromHandle(font);
    return f ? f->Glyph(b) : 0;
}

// The stock fonts: the system font is the default sans, bold, 16 pixels high (cell).
GdiObject* CreateStockFontObject(int index) {
    LOGFONTA lf{};
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    switch (index) {
        case SYSTEM_FONT:
        case DEVICE_DEFAULT_FONT:
            lf.lfHeight = 16;
            lf.lfWeight = FW_BOLD;
            lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
            break;
        case DEFAULT_GUI_FONT:
            lf.lfHeight = -11;
            lf.lfWeight = FW_NORMAL;
            lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
            break;
        case ANSI_VAR_FONT:
            lf.lfHeight = 12;
            lf.lfWeight = FW_NORMAL;
            lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
            break;
        case ANSI_FIXED_FONT:
        case OEM_FIXED_FONT:
        case SYSTEM_FIXED_FONT:
            lf.lfHeight = 16;
            lf.lfWeight = FW_NORMAL;
            lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
            if (index == OEM_FIXED_FONT) lf.lfCharSet = OEM_CHARSET;
            break;
        default: return nullptr;
    }
    return new FontObject(lf);
}

}  // namespace platform

using platform::FontObject;

// ---- handle level --------------------------------------------------------------------------

HFONT CreateFontIndirectA(const LOGFONTA* lplf) {
    if (!lplf) return nullptr;
    platform::NoteFontCreated(*lplf);
    return platform::ToHandle(new FontObject(*lplf));
}

HFONT CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                  DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision, DWORD iClipPrecision,
                  DWORD iQuality, DWORD iPitchAndFamily, LPCSTR pszFaceName) {
    LOGFONTA lf{};
    lf.lfHeight = cHeight;
    lf.lfWidth = cWidth;
    lf.lfEscapement = cEscapement;
    lf.lfOrientation = cOrientation;
    lf.lfWeight = cWeight;
    lf.lfItalic = static_cast<BYTE>(bItalic);
    lf.lfUnderline = static_cast<BYTE>(bUnderline);
    lf.lfStrikeOut = static_cast<BYTE>(bStrikeOut);
    lf.lfCharSet = static_cast<BYTE>(iCharSet);
    lf.lfOutPrecision = static_cast<BYTE>(iOutPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(iClipPrecision);
    lf.lfQuality = static_cast<BYTE>(iQuality);
    lf.lfPitchAndFamily = static_cast<BYTE>(iPitchAndFamily);
    if (pszFaceName) std::strncpy(lf.lfFaceName, pszFaceName, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

// ---- CFont -----------------------------------------------------------------------------------

BOOL CFont::CreateFontIndirect(const LOGFONTA* lpLogFont) {
    if (m_hObject || !lpLogFont) return FALSE;
    HFONT font = ::CreateFontIndirectA(lpLogFont);
    if (!font) return FALSE;
    if (!Attach(font)) {
        ::DeleteObject(font);
        return FALSE;
    }
    return TRUE;
}

BOOL CFont::CreatePointFont(int nPointSize, LPCSTR lpszFaceName, CDC* pDC) {
    LOGFONTA lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfHeight = nPointSize;
    if (lpszFaceName) std::strncpy(lf.lfFaceName, lpszFaceName, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&lf, pDC);
}

// lfHeight in tenths of a point becomes the em in the DC's logical units: the device's
// vertical resolution converts it to pixels, the DC's mapping back to logical units.
BOOL CFont::CreatePointFontIndirect(const LOGFONTA* lpLogFont, CDC* pDC) {
    if (!lpLogFont) return FALSE;
    LOGFONTA lf = *lpLogFont;
    HDC hdc = pDC ? (pDC->m_hAttribDC ? pDC->m_hAttribDC : pDC->m_hDC) : nullptr;
    const int dpi = hdc ? ::GetDeviceCaps(hdc, LOGPIXELSY) : platform::DisplayDpiY();
    POINT pt[2] = {{0, MulDiv(dpi, lf.lfHeight, 720)}, {0, 0}};
    if (hdc) ::DPtoLP(hdc, pt, 2);
    lf.lfHeight = -std::abs(pt[0].y - pt[1].y);
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCSTR lpszFacename) {
    if (m_hObject) return FALSE;
    HFONT font = ::CreateFontA(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline, cStrikeOut,
                               nCharSet, nOutPrecision, nClipPrecision, nQuality, nPitchAndFamily, lpszFacename);
    if (!font) return FALSE;
    if (!Attach(font)) {
        ::DeleteObject(font);
        return FALSE;
    }
    return TRUE;
}

int CFont::GetLogFont(LOGFONTA* pLogFont) {
    if (!pLogFont || !m_hObject) return 0;
    return ::GetObjectA(m_hObject, sizeof(LOGFONTA), pLogFont);
}
