// Font enumeration: EnumFontFamiliesA and EnumFontFamiliesExA over the private fonts
// and the faces fontconfig knows.
//
// The order is stable: families sorted by name, within a family regular before bold
// and upright before italic. Every record carries a complete, usable LOGFONTA: a
// caller may copy it whole and only change the height and width.
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "Font.h"
#include "detail/FontObjects.h"
#include "Path.h"

namespace platform {
namespace {

// The OS/2 code-page bits and the character sets they stand for, in report order.
struct CodePageBit {
    int bit;
    BYTE charset;
};
constexpr CodePageBit kCodePageBits[] = {
    {0, ANSI_CHARSET},       {1, EASTEUROPE_CHARSET}, {2, RUSSIAN_CHARSET},      {3, GREEK_CHARSET},
    {4, TURKISH_CHARSET},    {5, HEBREW_CHARSET},     {6, ARABIC_CHARSET},       {7, BALTIC_CHARSET},
    {16, THAI_CHARSET},      {17, SHIFTJIS_CHARSET},  {18, GB2312_CHARSET},      {19, HANGUL_CHARSET},
    {20, CHINESEBIG5_CHARSET},
};

// Languages fontconfig reports and the character set each implies.
struct LangCharset {
    const char* lang;
    BYTE charset;
    bool exactTerritory;
};
constexpr LangCharset kLangCharsets[] = {
    {"en", ANSI_CHARSET, false},      {"pl", EASTEUROPE_CHARSET, false}, {"ru", RUSSIAN_CHARSET, false},
    {"el", GREEK_CHARSET, false},     {"tr", TURKISH_CHARSET, false},    {"he", HEBREW_CHARSET, false},
    {"ar", ARABIC_CHARSET, false},    {"lt", BALTIC_CHARSET, false},     {"th", THAI_CHARSET, false},
    {"ja", SHIFTJIS_CHARSET, false},  {"zh-cn", GB2312_CHARSET, true},   {"ko", HANGUL_CHARSET, false},
    {"zh-tw", CHINESEBIG5_CHARSET, true},
};

// The character sets of a face, the main one first.
std::vector<BYTE> Charsets(const FontFace& face, const FcLangSet* langs) {
    if (face.symbol) return {SYMBOL_CHARSET};
    std::set<BYTE> covered;
    for (const auto& cp : kCodePageBits)
        if (face.codePages & (1u << cp.bit)) covered.insert(cp.charset);
    if (langs) {
        for (const auto& lc : kLangCharsets) {
            const FcLangResult r = FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>(lc.lang));
            if (r == FcLangEqual || (!lc.exactTerritory && r == FcLangDifferentTerritory)) covered.insert(lc.charset);
        }
    }
    if (covered.empty()) covered.insert(ANSI_CHARSET);
    std::vector<BYTE> out;
    // Report order: Western first, then by the code-page bit order above.
    for (const auto& cp : kCodePageBits)
        if (covered.count(cp.charset)) out.push_back(cp.charset);
    return out;
}

std::vector<InstalledFace>& FontconfigFaces() {
    // fontconfig's set does not change while the process runs; read it once.
    static std::vector<InstalledFace> faces = [] {
        std::vector<InstalledFace> list;
        if (!FcInit()) return list;
        FcPattern* pattern = FcPatternCreate();
        FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_LANG, FC_OUTLINE, nullptr);
        FcFontSet* set = FcFontList(nullptr, pattern, objects);
        for (int i = 0; set && i < set->nfont; ++i) {
            FcPattern* font = set->fonts[i];
            FcChar8* file = nullptr;
            int index = 0;
            FcBool outline = FcTrue;
            if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
            FcPatternGetInteger(font, FC_INDEX, 0, &index);
            if (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) == FcResultMatch && !outline) continue;
            auto face = LoadFontFace(reinterpret_cast<const char*>(file), index);
            if (!face) continue;
            FcLangSet* langs = nullptr;
            if (FcPatternGetLangSet(font, FC_LANG, 0, &langs) != FcResultMatch) langs = nullptr;
            list.push_back({face, face->family, Charsets(*face, langs)});
        }
        if (set) FcFontSetDestroy(set);
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
        return list;
    }();
    return faces;
}

// Family name (without case, then exactly), then weight, then upright before italic. The sort
// is stable and registered faces come first, so on a tie the registered face wins.
bool Before(const InstalledFace& a, const InstalledFace& b) {
    if (const int c = CompareNoCase(a.family, b.family); c != 0) return c < 0;
    if (a.family != b.family) return a.family < b.family;
    if (a.face->weight != b.face->weight) return a.face->weight < b.face->weight;
    return a.face->italic < b.face->italic;
}

// Distance from the plain style of a family.
int Plainness(const FontFace& f) { return std::abs(f.weight - FW_NORMAL) + (f.italic ? 2000 : 0); }

void FillRecords(const InstalledFace& inst, BYTE charset, ENUMLOGFONTEXA& elf, NEWTEXTMETRICEXA& ntm,
                 DWORD& type) {
    const FontFace& f = *inst.face;
    elf = ENUMLOGFONTEXA{};
    ntm = NEWTEXTMETRICEXA{};
    // Nominal size: an em of 16 pixels; callers replace height and width.
    constexpr double kNominalEm = 16;
    const double k = kNominalEm / f.unitsPerEm;
    const LONG cell = static_cast<LONG>(std::lround((f.winAscent + f.winDescent) * k));
    const LONG ascent = static_cast<LONG>(std::lround(f.winAscent * k));

    LOGFONTA& lf = elf.elfLogFont;
    lf.lfHeight = cell;
    lf.lfWidth = 0;
    lf.lfEscapement = 0;
    lf.lfOrientation = 0;
    lf.lfWeight = f.weight;
    lf.lfItalic = f.italic ? 1 : 0;
    lf.lfUnderline = 0;
    lf.lfStrikeOut = 0;
    lf.lfCharSet = charset;
    lf.lfOutPrecision = OUT_STROKE_PRECIS;
    lf.lfClipPrecision = CLIP_STROKE_PRECIS;
    lf.lfQuality = DRAFT_QUALITY;
    lf.lfPitchAndFamily = static_cast<BYTE>((f.fixedPitch ? FIXED_PITCH : VARIABLE_PITCH) | f.familyBits);
    std::strncpy(lf.lfFaceName, inst.family.c_str(), LF_FACESIZE - 1);
    std::strncpy(reinterpret_cast<char*>(elf.elfFullName), f.fullName.c_str(), LF_FULLFACESIZE - 1);
    std::strncpy(reinterpret_cast<char*>(elf.elfStyle), f.style.c_str(), LF_FACESIZE - 1);
    std::strncpy(reinterpret_cast<char*>(elf.elfScript), ScriptName(charset), LF_FACESIZE - 1);

    NEWTEXTMETRICA& tm = ntm.ntmTm;
    tm.tmHeight = cell;
    tm.tmAscent = ascent;
    tm.tmDescent = cell - ascent;
    tm.tmInternalLeading = cell - static_cast<LONG>(kNominalEm);
    const int extra = f.lineGap - ((f.winAscent + f.winDescent) - (f.ascender - f.descender));
    tm.tmExternalLeading = static_cast<LONG>(std::lround(std::max(0, extra) * k));
    tm.tmAveCharWidth = static_cast<LONG>(std::lround(f.avgWidth * k));
    tm.tmMaxCharWidth = static_cast<LONG>(std::lround(f.maxAdvance * k));
    tm.tmWeight = f.weight;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = f.symbol ? 0x20 : 0x1E;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = f.symbol ? 0x20 : 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = lf.lfItalic;
    tm.tmPitchAndFamily = static_cast<BYTE>((f.fixedPitch ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR |
                                            (f.scalable ? TMPF_TRUETYPE : 0) | f.familyBits);
    tm.tmCharSet = charset;
    tm.ntmFlags = (f.italic ? NTM_ITALIC : 0) | (f.weight >= FW_SEMIBOLD ? NTM_BOLD : 0) |
                  ((!f.italic && f.weight < FW_SEMIBOLD) ? NTM_REGULAR : 0);
    tm.ntmSizeEM = static_cast<UINT>(f.unitsPerEm);
    tm.ntmCellHeight = static_cast<UINT>(f.winAscent + f.winDescent);
    tm.ntmAvgWidth = static_cast<UINT>(std::max(0, f.avgWidth));
    ntm.ntmFontSig.fsCsb[0] = f.codePages | (f.symbol ? 0x80000000u : 0);
    type = f.scalable ? static_cast<DWORD>(TRUETYPE_FONTTYPE) : 0;
}

// One face per family: the plainest style.
std::vector<InstalledFace> OnePerFamily(const std::vector<InstalledFace>& sorted) {
    std::vector<InstalledFace> out;
    for (const auto& f : sorted) {
        if (!out.empty() && out.back().family == f.family) {
            if (Plainness(*f.face) < Plainness(*out.back().face)) out.back() = f;
            continue;
        }
        out.push_back(f);
    }
    return out;
}

// Every face in report order, and the plainest of each family. A view opens a drawing
// pass, and so enumerates, for every page it draws: the lists are made again only when
// the registry has changed (fontconfig's faces do not change while the process runs).
struct SortedLists {
    unsigned long changes = 0;
    std::vector<InstalledFace> all;
    std::vector<InstalledFace> perFamily;
};

std::shared_ptr<const SortedLists> Sorted() {
    static std::mutex mutex;
    static std::shared_ptr<const SortedLists> kept;
    std::lock_guard<std::mutex> lock(mutex);
    const unsigned long changes = RegistryChanges();
    if (!kept || kept->changes != changes) {
        auto lists = std::make_shared<SortedLists>();
        lists->changes = changes;
        lists->all = InstalledFaces();
        std::stable_sort(lists->all.begin(), lists->all.end(), Before);
        lists->perFamily = OnePerFamily(lists->all);
        kept = std::move(lists);
    }
    return kept;
}

// The faces to report, in order: with a family, that family's faces; without, the
// plainest face of every family.
std::vector<const InstalledFace*> FacesToReport(const SortedLists& lists, const char* family) {
    std::vector<const InstalledFace*> out;
    if (!family || !*family) {
        for (const auto& f : lists.perFamily) out.push_back(&f);
        return out;
    }
    for (const auto& f : lists.all)
        if (SameFamily(family, f.family)) out.push_back(&f);
    return out;
}

int Report(const InstalledFace& f, BYTE charset, FONTENUMPROCA proc, LPARAM lParam) {
    ENUMLOGFONTEXA elf;
    NEWTEXTMETRICEXA ntm;
    DWORD type = 0;
    FillRecords(f, charset, elf, ntm, type);
    return proc(&elf.elfLogFont, reinterpret_cast<const TEXTMETRICA*>(&ntm), type, lParam);
}

}  // namespace

const char* ScriptName(BYTE charset) {
    switch (charset) {
        case ANSI_CHARSET: return "Western";
        case SYMBOL_CHARSET: return "Symbol";
        case SHIFTJIS_CHARSET: return "Japanese";
        case HANGUL_CHARSET: return "Hangul";
        case GB2312_CHARSET: return "CHINESE_GB2312";
        case CHINESEBIG5_CHARSET: return "CHINESE_BIG5";
        case GREEK_CHARSET: return "Greek";
        case TURKISH_CHARSET: return "Turkish";
        case HEBREW_CHARSET: return "Hebrew";
        case ARABIC_CHARSET: return "Arabic";
        case BALTIC_CHARSET: return "Baltic";
        case RUSSIAN_CHARSET: return "Cyrillic";
        case THAI_CHARSET: return "Thai";
        case EASTEUROPE_CHARSET: return "Central European";
        case OEM_CHARSET: return "OEM/DOS";
        default: return "";
    }
}

std::vector<InstalledFace> InstalledFaces() {
    std::vector<InstalledFace> faces;
    std::set<std::pair<std::string, int>> registered;
    for (auto& face : RegisteredFaces()) {
        faces.push_back({face, face->family, Charsets(*face, nullptr)});
        registered.insert({face->path, face->index});
    }
    for (const auto& f : FontconfigFaces())
        if (!registered.count({f.face->path, f.face->index})) faces.push_back(f);
    return faces;
}

}  // namespace platform

int EnumFontFamiliesA(HDC, LPCSTR lpszFamily, FONTENUMPROCA lpProc, LPARAM lParam) {
    if (!lpProc) return 0;
    const auto lists = platform::Sorted();
    int result = 1;
    for (const platform::InstalledFace* f : platform::FacesToReport(*lists, lpszFamily)) {
        result = platform::Report(*f, f->charsets.front(), lpProc, lParam);
        if (result == 0) break;
    }
    return result;
}

int EnumFontFamiliesExA(HDC, LPLOGFONTA lpLogfont, FONTENUMPROCA lpProc, LPARAM lParam, DWORD) {
    if (!lpProc) return 0;
    const BYTE wanted = lpLogfont ? lpLogfont->lfCharSet : DEFAULT_CHARSET;
    char face[LF_FACESIZE] = {};
    if (lpLogfont) std::memcpy(face, lpLogfont->lfFaceName, LF_FACESIZE - 1);
    const auto lists = platform::Sorted();
    int result = 1;
    for (const platform::InstalledFace* f : platform::FacesToReport(*lists, face)) {
        for (BYTE charset : f->charsets) {
            if (charset == MAC_CHARSET) continue;
            if (wanted != DEFAULT_CHARSET && charset != wanted) continue;
            result = platform::Report(*f, charset, lpProc, lParam);
            if (result == 0) return 0;
        }
    }
    return result;
}
