// Fonts: creation and the height rule, metrics, the byte -> glyph rule, the private font
// registry and enumeration.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Afxgdi.h"
#include "Font.h"
#include "Gdi.h"
#include "Host.h"
#include "Path.h"
#include "detail/FontObjects.h"
#include "PlatformFixture.h"

namespace {

constexpr const char* kSansFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FontTest : public PlatformTest {};

HFONT MakeFont(const char* face, LONG height, LONG weight = FW_NORMAL, BYTE charset = DEFAULT_CHARSET,
               BYTE italic = 0) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = charset;
    lf.lfItalic = italic;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

// The face name and metrics of a font as a screen DC sees them.
struct Realised {
    std::string face;
    TEXTMETRICA tm{};
};
Realised Realise(HFONT font) {
    Realised r;
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    char name[LF_FACESIZE] = {};
    GetTextFaceA(dc, LF_FACESIZE, name);
    r.face = name;
    GetTextMetricsA(dc, &r.tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return r;
}

struct Reported {
    std::string family;
    std::string script;
    std::string style;
    LOGFONTA lf;
    DWORD type;
};

int Collect(const LOGFONTA* lf, const TEXTMETRICA*, DWORD type, LPARAM lp) {
    auto* out = reinterpret_cast<std::vector<Reported>*>(lp);
    const auto* elf = reinterpret_cast<const ENUMLOGFONTEXA*>(lf);
    out->push_back({lf->lfFaceName, reinterpret_cast<const char*>(elf->elfScript),
                    reinterpret_cast<const char*>(elf->elfStyle), *lf, type});
    return 1;
}

std::vector<Reported> EnumerateEx(BYTE charset, const char* face) {
    LOGFONTA lf{};
    lf.lfCharSet = charset;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    std::vector<Reported> out;
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesExA(dc, &lf, Collect, reinterpret_cast<LPARAM>(&out), 0);
    ReleaseDC(nullptr, dc);
    return out;
}

std::vector<Reported> Enumerate(const char* face) {
    std::vector<Reported> out;
    EnumFontFamiliesA(nullptr, face, Collect, reinterpret_cast<LPARAM>(&out));
    return out;
}

bool FamilyListed(const char* family) {
    for (const auto& r : Enumerate(nullptr))
        if (r.family == family) return true;
    return false;
}

FT_UInt FreeTypeGlyph(const char* file, FT_ULong code, bool symbolMap = false) {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    FT_Init_FreeType(&lib);
    FT_UInt g = 0;
    if (FT_New_Face(lib, file, 0, &face) == 0) {
        if (symbolMap) FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL);
        g = FT_Get_Char_Index(face, code);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return g;
}

}  // namespace

TEST_F(FontTest, NullIsRefusedAndAnUnknownFaceIsSubstituted) {
    EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);

    LOGFONTA lf{};
    lf.lfHeight = -20;
    lf.lfWeight = FW_BOLD;
    lf.lfItalic = 1;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::strcpy(lf.lfFaceName, "No Such Face Anywhere");
    HFONT font = CreateFontIndirectA(&lf);
    ASSERT_NE(font, nullptr);
    const Realised r = Realise(font);
    EXPECT_FALSE(r.face.empty());
    EXPECT_NE(r.face, "No Such Face Anywhere");
    EXPECT_EQ(r.tm.tmHeight - r.tm.tmInternalLeading, 20);

    // GetObject gives back the request byte for byte, whatever face was used.
    LOGFONTA back{};
    EXPECT_EQ(GetObjectA(font, sizeof back, &back), static_cast<int>(sizeof(LOGFONTA)));
    EXPECT_EQ(std::memcmp(&back, &lf, sizeof lf), 0);
    EXPECT_EQ(GetObjectA(font, 0, nullptr), static_cast<int>(sizeof(LOGFONTA)));
    DeleteObject(font);
}

TEST_F(FontTest, NegativeHeightIsTheEmPositiveTheCellZeroTheDefault) {
    struct Case {
        const char* face;
        LONG height;
        LONG em;    // expected em, or 0
        LONG cell;  // expected cell height, or 0
    };
    const Case cases[] = {
        {"DejaVu Sans", -64, 64, 0},      {"DejaVu Sans", -13, 13, 0}, {"DejaVu Sans", 40, 0, 40},
        {"Liberation Serif", -50, 50, 0}, {"Liberation Serif", 37, 0, 37}, {"DejaVu Sans", 0, 0, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.height));
        HFONT font = MakeFont(c.face, c.height);
        const Realised r = Realise(font);
        EXPECT_EQ(r.face, c.face);
        EXPECT_EQ(r.tm.tmAscent + r.tm.tmDescent, r.tm.tmHeight);
        EXPECT_GT(r.tm.tmDescent, 0);
        if (c.em) {
            EXPECT_EQ(r.tm.tmHeight - r.tm.tmInternalLeading, c.em);
        }
        if (c.cell) {
            EXPECT_EQ(r.tm.tmHeight, c.cell);
        }
        DeleteObject(font);
    }
}

TEST_F(FontTest, MetricsComeFromTheOs2Table) {
    // At an em of unitsPerEm pixels the metrics are the table values themselves.
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    ASSERT_EQ(FT_New_Face(lib, kSansFile, 0, &face), 0);
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    ASSERT_NE(os2, nullptr);
    const LONG em = face->units_per_EM;
    const LONG winAscent = os2->usWinAscent, winDescent = os2->usWinDescent, avg = os2->xAvgCharWidth;
    FT_Done_Face(face);
    FT_Done_FreeType(lib);

    HFONT font = MakeFont("DejaVu Sans", -em);
    const Realised r = Realise(font);
    EXPECT_EQ(r.tm.tmAscent, winAscent);
    EXPECT_EQ(r.tm.tmDescent, winDescent);
    EXPECT_EQ(r.tm.tmInternalLeading, winAscent + winDescent - em);
    EXPECT_EQ(r.tm.tmAveCharWidth, avg);
    EXPECT_EQ(r.tm.tmCharSet, ANSI_CHARSET);
    DeleteObject(font);
}

TEST_F(FontTest, CreatePointFontConvertsTenthsWithTheDeviceResolution) {
    auto heightOf = [](CDC* dc) {
        CFont font;
        EXPECT_TRUE(font.CreatePointFont(120, "DejaVu Sans", dc));
        LOGFONTA lf{};
        EXPECT_EQ(font.GetLogFont(&lf), static_cast<int>(sizeof lf));
        return lf.lfHeight;
    };
    EXPECT_EQ(heightOf(nullptr), -16);  // 12 pt on the 96 dpi display
    platform::SetDisplayDpi(120, 120);
    EXPECT_EQ(heightOf(nullptr), -20);

    CDC printer;
    ASSERT_TRUE(printer.Attach(platform::CreateRasterDC(10, 10, 300)));
    EXPECT_EQ(heightOf(&printer), -50);
    // A mapping of two logical units per pixel doubles the logical height.
    printer.SetMapMode(MM_ANISOTROPIC);
    printer.SetWindowExt(2, 2);
    printer.SetViewportExt(1, 1);
    EXPECT_EQ(heightOf(&printer), -100);
}

TEST_F(FontTest, BytesReachGlyphsByTheWesternCodePageOrIdentity) {
    HFONT ansi = MakeFont("DejaVu Sans", -20, FW_NORMAL, ANSI_CHARSET);
    HFONT symbol = MakeFont("DejaVu Sans", -20, FW_NORMAL, SYMBOL_CHARSET);
    const platform::FontObject* a = platform::FontFromHandle(ansi);
    const platform::FontObject* s = platform::FontFromHandle(symbol);
    ASSERT_TRUE(a && s);
    ASSERT_EQ(a->Face().path, kSansFile);
    struct Case {
        BYTE byte;
        FT_ULong western;
    };
    // 0x80 is the euro sign, 0x9F Y diaeresis; 0x81 and 0x8D are unassigned and stay U+00xx.
    const Case cases[] = {{0x41, 0x41}, {0x80, 0x20AC}, {0x9F, 0x0178}, {0x81, 0x81}, {0x8D, 0x8D}, {0xE9, 0xE9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byte);
        EXPECT_EQ(a->Glyph(c.byte), FreeTypeGlyph(kSansFile, c.western));
        EXPECT_EQ(s->Glyph(c.byte), FreeTypeGlyph(kSansFile, c.byte));
    }
    EXPECT_NE(a->Glyph(0x80), 0u);
    DeleteObject(ansi);
    DeleteObject(symbol);
}

// What hosts ask to show a font's coverage: the handle's own byte rule, and 0 for
// anything that is not a live font.
TEST_F(FontTest, GlyphIndexOfAHandleFollowsItsByteRule) {
    HFONT ansi = MakeFont("DejaVu Sans", -20, FW_NORMAL, ANSI_CHARSET);
    HFONT symbol = MakeFont("DejaVu Sans", -20, FW_NORMAL, SYMBOL_CHARSET);
    EXPECT_EQ(platform::GlyphIndex(ansi, 0x80), FreeTypeGlyph(kSansFile, 0x20AC));
    EXPECT_EQ(platform::GlyphIndex(symbol, 0x80), FreeTypeGlyph(kSansFile, 0x80));
    EXPECT_NE(platform::GlyphIndex(ansi, 0x80), 0u);

    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    EXPECT_EQ(platform::GlyphIndex(reinterpret_cast<HFONT>(pen), 'A'), 0u);
    EXPECT_EQ(platform::GlyphIndex(nullptr, 'A'), 0u);
    DeleteObject(pen);
    DeleteObject(symbol);
    EXPECT_EQ(platform::GlyphIndex(symbol, 'A'), 0u);  // freed
    DeleteObject(ansi);
}

TEST_F(FontTest, StockSystemFontIsABoldSixteenPixelSansThatSurvivesDeletion) {
    HGDIOBJ stock = GetStockObject(SYSTEM_FONT);
    ASSERT_NE(stock, nullptr);
    LOGFONTA lf{};
    ASSERT_EQ(GetObjectA(stock, sizeof lf, &lf), static_cast<int>(sizeof lf));
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    DeleteObject(stock);
    const Realised r = Realise(reinterpret_cast<HFONT>(stock));
    EXPECT_EQ(r.tm.tmHeight, 16);
    EXPECT_EQ(r.tm.tmWeight, FW_BOLD);
    // A new DC measures with it.
    HDC dc = GetDC(nullptr);
    TEXTMETRICA tm{};
    EXPECT_TRUE(GetTextMetricsA(dc, &tm));
    EXPECT_EQ(tm.tmHeight, 16);
    ReleaseDC(nullptr, dc);
}

TEST_F(FontTest, EnumerationExReportsFamiliesWithCharsetsAndCompleteRecords) {
    const std::vector<Reported> all = EnumerateEx(DEFAULT_CHARSET, "");
    ASSERT_FALSE(all.empty());
    std::set<std::pair<std::string, int>> seen;
    bool westernSans = false;
    for (size_t i = 0; i < all.size(); ++i) {
        const Reported& r = all[i];
        SCOPED_TRACE(r.family + " / " + r.script);
        EXPECT_NE(r.lf.lfCharSet, MAC_CHARSET);
        EXPECT_FALSE(r.script.empty());
        EXPECT_EQ(r.lf.lfOutPrecision, 3);
        EXPECT_EQ(r.lf.lfClipPrecision, 2);
        EXPECT_EQ(r.lf.lfQuality, 1);
        EXPECT_GT(r.lf.lfHeight, 0);
        EXPECT_GE(r.lf.lfWeight, 100);
        EXPECT_NE(r.lf.lfPitchAndFamily & 0x03, 0);
        // Outline (sfnt) faces are TrueType; a machine may also hold Type 1 faces.
        EXPECT_TRUE(r.type == static_cast<DWORD>(TRUETYPE_FONTTYPE) || r.type == 0) << r.type;
        EXPECT_TRUE(seen.insert({r.family, r.lf.lfCharSet}).second) << "reported twice";
        if (i > 0) {
            EXPECT_LE(platform::CompareNoCase(all[i - 1].family, r.family), 0) << "not sorted";
        }
        if (r.family == "DejaVu Sans" && r.lf.lfCharSet == ANSI_CHARSET && r.script == "Western") {
            westernSans = true;
            EXPECT_EQ(r.type, static_cast<DWORD>(TRUETYPE_FONTTYPE));
        }
    }
    EXPECT_TRUE(westernSans);

    // One character set asked for: only that one.
    const std::vector<Reported> cyrillic = EnumerateEx(RUSSIAN_CHARSET, "");
    ASSERT_FALSE(cyrillic.empty());
    for (const Reported& r : cyrillic) EXPECT_EQ(r.lf.lfCharSet, RUSSIAN_CHARSET);

    // A named family: its styles, one per character set.
    bool bold = false;
    for (const Reported& r : EnumerateEx(ANSI_CHARSET, "DejaVu Sans")) {
        EXPECT_EQ(r.family, "DejaVu Sans");
        if (r.style == "Bold") bold = r.lf.lfWeight == FW_BOLD;
    }
    EXPECT_TRUE(bold);
}

TEST_F(FontTest, EnumerationGivesOneRegularEntryPerFamilyAndStopsOnZero) {
    const std::vector<Reported> families = Enumerate(nullptr);
    std::set<std::string> names;
    for (const Reported& r : families) {
        EXPECT_TRUE(names.insert(r.family).second) << r.family;
        if (r.family == "DejaVu Sans") {
            EXPECT_EQ(r.lf.lfWeight, FW_NORMAL);
            EXPECT_EQ(r.lf.lfItalic, 0);
        }
    }
    EXPECT_GE(Enumerate("dejavu sans").size(), 4u);  // the styles, found without regard to case

    struct Counter {
        int calls = 0;
        static int Proc(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM lp) {
            return ++reinterpret_cast<Counter*>(lp)->calls < 3 ? 1 : 0;
        }
    };
    Counter plain, ex;
    EXPECT_EQ(EnumFontFamiliesA(nullptr, nullptr, &Counter::Proc, reinterpret_cast<LPARAM>(&plain)), 0);
    EXPECT_EQ(plain.calls, 3);
    LOGFONTA lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    EXPECT_EQ(EnumFontFamiliesExA(nullptr, &lf, &Counter::Proc, reinterpret_cast<LPARAM>(&ex), 0), 0);
    EXPECT_EQ(ex.calls, 3);
}

TEST_F(FontTest, FontFilesThatCannotBeFoundOrReadAreRefused) {
    EXPECT_EQ(AddFontResourceA(nullptr), 0);
    EXPECT_EQ(AddFontResourceA("NoSuchFont.ttf"), 0);
    EXPECT_EQ(RemoveFontResourceA("NoSuchFont.ttf"), FALSE);
    char dir[] = "/tmp/kestrune-font-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string junk = std::string(dir) + "/Junk.ttf";
    std::FILE* f = std::fopen(junk.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a font at all", f);
    std::fclose(f);
    ASSERT_TRUE(SetCurrentDirectoryA(dir));
    EXPECT_EQ(AddFontResourceA("Junk.ttf"), 0);
    std::remove(junk.c_str());
    rmdir(dir);
}

#ifdef KESTRUNE_MUSIC_FONT_PATH

namespace {

std::string MusicFontDir() {
    std::string path = KESTRUNE_MUSIC_FONT_PATH;
    return path.substr(0, path.find_last_of('/'));
}

}  // namespace

TEST_F(FontTest, RegisteredMusicFontIsFoundCountedAndRemoved) {
    platform::Settings().fontFolders = {MusicFontDir()};
    EXPECT_FALSE(FamilyListed("ZelkovaA"));
    ASSERT_EQ(AddFontResourceA("ZelkovaA.ttf"), 1);
    EXPECT_EQ(AddFontResourceA("ZelkovaA.ttf"), 1);  // a second view adds it again

    EXPECT_TRUE(FamilyListed("ZelkovaA"));
    HFONT music = MakeFont("ZelkovaA", -64);
    EXPECT_EQ(Realise(music).face, "ZelkovaA");
    DeleteObject(music);

    EXPECT_TRUE(RemoveFontResourceA("ZelkovaA.ttf"));
    EXPECT_TRUE(FamilyListed("ZelkovaA"));  // the other view still holds it
    EXPECT_TRUE(RemoveFontResourceA("ZelkovaA.ttf"));
    EXPECT_FALSE(FamilyListed("ZelkovaA"));
    EXPECT_FALSE(RemoveFontResourceA("ZelkovaA.ttf"));

    // Gone: the face is substituted, not refused.
    HFONT substitute = MakeFont("ZelkovaA", -64);
    ASSERT_NE(substitute, nullptr);
    EXPECT_NE(Realise(substitute).face, "ZelkovaA");
    DeleteObject(substitute);
}

TEST_F(FontTest, BareFontNameIsLookedForInTheCurrentThenTheProgramFolder) {
    platform::Settings().fontFolders.clear();  // not the library's own folder
    ASSERT_TRUE(SetCurrentDirectoryA(MusicFontDir().c_str()));
    EXPECT_EQ(AddFontResourceA("zelkovaa.TTF"), 1);  // names match without regard to case
    EXPECT_TRUE(RemoveFontResourceA("ZelkovaA.ttf"));
    EXPECT_FALSE(FamilyListed("ZelkovaA"));

    ASSERT_TRUE(SetCurrentDirectoryA("/"));
    EXPECT_EQ(AddFontResourceA("ZelkovaA.ttf"), 0);
    platform::DefaultHost().moduleFileName = MusicFontDir() + "/demo";
    EXPECT_EQ(AddFontResourceA("ZelkovaA.ttf"), 1);
    EXPECT_TRUE(FamilyListed("ZelkovaA"));
}

// A name asked for again while its file is registered is not looked for again; the
// answer still follows the current directory, and a file that went is not counted.
TEST_F(FontTest, ANameAskedAgainIsAnsweredAsResolvedWhileItsFileStays) {
    platform::Settings().fontFolders.clear();
    char dir[] = "/tmp/kestrune-font-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string copy = std::string(dir) + "/Copy.ttf";
    {
        std::FILE* in = std::fopen(KESTRUNE_MUSIC_FONT_PATH, "rb");
        std::FILE* out = std::fopen(copy.c_str(), "wb");
        ASSERT_TRUE(in && out);
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;) std::fwrite(buf, 1, n, out);
        std::fclose(in);
        std::fclose(out);
    }
    ASSERT_TRUE(SetCurrentDirectoryA(dir));
    EXPECT_EQ(AddFontResourceA("Copy.ttf"), 1);
    EXPECT_EQ(AddFontResourceA("Copy.ttf"), 1);  // counted twice
    ASSERT_TRUE(SetCurrentDirectoryA("/"));
    EXPECT_EQ(AddFontResourceA("Copy.ttf"), 0);  // not here
    ASSERT_TRUE(SetCurrentDirectoryA(dir));
    std::remove(copy.c_str());
    EXPECT_EQ(AddFontResourceA("Copy.ttf"), 0);  // gone
    EXPECT_TRUE(RemoveFontResourceA("Copy.ttf"));
    EXPECT_TRUE(FamilyListed("ZelkovaA"));
    EXPECT_TRUE(RemoveFontResourceA("Copy.ttf"));
    EXPECT_FALSE(FamilyListed("ZelkovaA"));
    EXPECT_FALSE(RemoveFontResourceA("Copy.ttf"));
    ASSERT_TRUE(SetCurrentDirectoryA("/"));
    rmdir(dir);
}

// A host that names no folder still gets the library's font: the library finds the
// folder the build (or the install) put it in from its own file, wherever the program
// runs. A host's folders can go before or replace it.
TEST_F(FontTest, TheLibraryFindsItsOwnMusicFontFolder) {
    const std::vector<std::string> own = platform::LibraryFontFolders();
    ASSERT_EQ(own.size(), 1u);  // the build's folder; nothing is installed beside it
    EXPECT_EQ(own[0], MusicFontDir());
    EXPECT_EQ(platform::Settings().fontFolders, own);

    ASSERT_TRUE(SetCurrentDirectoryA("/"));
    EXPECT_EQ(platform::ResolveFontFile("ZelkovaA.ttf"), std::string(KESTRUNE_MUSIC_FONT_PATH));
    ASSERT_EQ(AddFontResourceA("ZelkovaA.ttf"), 1);
    EXPECT_TRUE(FamilyListed("ZelkovaA"));
    EXPECT_TRUE(RemoveFontResourceA("ZelkovaA.ttf"));

    platform::Settings().fontFolders.clear();
    EXPECT_EQ(AddFontResourceA("ZelkovaA.ttf"), 0);
}

TEST_F(FontTest, MusicFontIsASymbolFaceAndItsEnumeratedRecordRecreatesIt) {
    platform::Settings().fontFolders = {MusicFontDir()};
    ASSERT_EQ(AddFontResourceA("ZelkovaA.ttf"), 1);

    const std::vector<Reported> records = EnumerateEx(DEFAULT_CHARSET, "");
    LOGFONTA copied{};
    int found = 0;
    for (const Reported& r : records) {
        if (r.family != "ZelkovaA") continue;
        ++found;
        EXPECT_EQ(r.lf.lfCharSet, SYMBOL_CHARSET);
        EXPECT_EQ(r.script, "Symbol");
        EXPECT_EQ(r.lf.lfPitchAndFamily & 0xF0, FF_DECORATIVE);
        copied = r.lf;
    }
    ASSERT_EQ(found, 1);

    // As the engine does: copy the whole record, change height and width only.
    copied.lfHeight = -64;
    copied.lfWidth = 0;
    HFONT font = CreateFontIndirectA(&copied);
    const platform::FontObject* obj = platform::FontFromHandle(font);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->Face().family, "ZelkovaA");
    EXPECT_TRUE(obj->Face().symbol);
    // Bytes the Western code page leaves out or moves (pedal and repeat signs) reach their
    // glyphs through U+F000 + b.
    for (BYTE b : {0x8C, 0x8D, 0x8F, 0x90, 0x80, 0x9B}) {
        SCOPED_TRACE(b);
        EXPECT_NE(obj->Glyph(b), 0u);
        EXPECT_EQ(obj->Glyph(b), FreeTypeGlyph(KESTRUNE_MUSIC_FONT_PATH, 0xF000 + b, true));
    }
    EXPECT_EQ(obj->Glyph(0), 0u);  // code 0: the empty .notdef
    DeleteObject(font);
}

TEST_F(FontTest, OnlyMissingStylesAreSynthesised) {
    platform::Settings().fontFolders = {MusicFontDir()};
    ASSERT_EQ(AddFontResourceA("ZelkovaA.ttf"), 1);
    struct Case {
        const char* face;
        LONG weight;
        BYTE italic;
        bool bold, oblique;
    };
    const Case cases[] = {
        {"ZelkovaA", FW_HEAVY, 0, true, false},   {"ZelkovaA", FW_NORMAL, 1, false, true},
        {"ZelkovaA", FW_NORMAL, 0, false, false}, {"DejaVu Sans", FW_BOLD, 0, false, false},
        {"DejaVu Sans", FW_BOLD, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.weight) + (c.italic ? " italic" : ""));
        HFONT font = MakeFont(c.face, -30, c.weight, DEFAULT_CHARSET, c.italic);
        const platform::FontObject* obj = platform::FontFromHandle(font);
        ASSERT_NE(obj, nullptr);
        EXPECT_EQ(obj->SyntheticBold(), c.bold);
        EXPECT_EQ(obj->SyntheticItalic(), c.oblique);
        DeleteObject(font);
    }
}

#endif  // KESTRUNE_MUSIC_FONT_PATH
