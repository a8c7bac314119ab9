#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Host.h"
#include "model/FontDatas.h"
#include "model/Library.h"

namespace {

// A font buffer: entries of number, length, name bytes.
std::vector<char> Buffer(const std::vector<std::pair<int, std::string>>& entries) {
    std::vector<char> out;
    for (const auto& [number, name] : entries) {
        out.push_back(static_cast<char>(number));
        out.push_back(static_cast<char>(name.size()));
        out.insert(out.end(), name.begin(), name.end());
    }
    return out;
}

std::vector<char> Saved(CFontDatas& fonts) {
    std::vector<char> out(static_cast<size_t>(fonts.GetBufferSize()));
    EXPECT_EQ(fonts.SaveBuffer(out.data(), static_cast<LONG>(out.size())), static_cast<LONG>(out.size()));
    return out;
}

std::string Name(CFontDatas& fonts, int number) {
    char buf[256];
    if (!fonts.GetFontName(number, buf)) return "<none>";
    return buf;
}

// LoadBuffer reads from a heap block of exactly the given size, so that any read past
// its end is caught.
void Load(CFontDatas& fonts, const std::vector<char>& bytes) {
    auto block = std::make_unique<char[]>(bytes.size());
    std::memcpy(block.get(), bytes.data(), bytes.size());
    fonts.LoadBuffer(block.get(), static_cast<LONG>(bytes.size()));
}

TEST(FontDatasTest, FacesGetNumbersInOrderAndKeepThem) {
    CFontDatas fonts;
    EXPECT_EQ(fonts.GetFontNumber("Serif"), 1);
    EXPECT_EQ(fonts.GetFontNumber("Sans"), 2);
    EXPECT_EQ(fonts.GetFontNumber("Serif"), 1);
    EXPECT_EQ(fonts.GetFontNumber("serif"), 3);  // case counts
    EXPECT_EQ(fonts.GetFontNumber("Serif Bold"), 4);
    EXPECT_EQ(fonts.GetBufferSize(), 4 * 2 + 5 + 4 + 5 + 10);
    EXPECT_EQ(Name(fonts, 2), "Sans");
    EXPECT_EQ(Name(fonts, 9), "<none>");
    EXPECT_EQ(Name(fonts, 0x102), "Sans");  // numbers compare by their low byte
}

TEST(FontDatasTest, NewNumberIsOneMoreThanTheLargest) {
    CFontDatas fonts;
    fonts.AddNewFont(1, "One", 3);
    fonts.AddNewFont(5, "Five", 4);
    EXPECT_EQ(fonts.GetFontNumber("Six"), 6);
}

TEST(FontDatasTest, LongFaceIsCutAtTheLengthByte) {
    CFontDatas fonts;
    const std::string longFace(300, 'f');
    EXPECT_EQ(fonts.GetFontNumber(longFace.c_str()), 1);
    EXPECT_EQ(Name(fonts, 1), std::string(255, 'f'));
    EXPECT_EQ(fonts.GetFontNumber(longFace.c_str()), 1);
}

TEST(FontDatasTest, LoadBufferShiftsNumbersByTheCountHeld) {
    CFontDatas fonts;
    fonts.GetFontNumber("A");
    fonts.GetFontNumber("B");
    fonts.GetFontNumber("C");
    Load(fonts, Buffer({{1, "Serif"}, {2, "Mono"}}));
    EXPECT_EQ(Name(fonts, 4), "Serif");
    EXPECT_EQ(Name(fonts, 5), "Mono");
    EXPECT_EQ(Saved(fonts), Buffer({{1, "A"}, {2, "B"}, {3, "C"}, {4, "Serif"}, {5, "Mono"}}));
}

TEST(FontDatasTest, LegacyFacesShowSubstitutedAndSaveAsLoaded) {
    const size_t lengths[6] = {8, 10, 6, 8, 8, 8};
    for (int row = 0; row < 6; ++row) {
        const FONTSUBST& subst = FontSubstTable[row];
        EXPECT_EQ(std::strlen(subst.szLegacy), lengths[row]);
        CFontDatas fonts;
        const auto buffer = Buffer({{1, subst.szLegacy}});
        Load(fonts, buffer);
        EXPECT_EQ(Name(fonts, 1), subst.szCurrent);
        EXPECT_EQ(Saved(fonts), buffer);
    }
    EXPECT_STREQ(FontSubstTable[0].szCurrent, "TAL Gothic");
    EXPECT_STREQ(FontSubstTable[2].szCurrent, "TAL ChongBong");
    EXPECT_STREQ(FontSubstTable[5].szCurrent, "TAL Myongzo");

    // Faces that are asked for by name are never substituted.
    CFontDatas fonts;
    fonts.GetFontNumber(FontSubstTable[0].szLegacy);
    EXPECT_EQ(Name(fonts, 1), FontSubstTable[0].szLegacy);
}

TEST(FontDatasTest, NearestNameMayShareTheBuffer) {
    CFontDatas fonts;
    char buf[256];
    std::strcpy(buf, FontSubstTable[1].szLegacy);
    fonts.GetNearestFontName(buf, buf);
    EXPECT_STREQ(buf, FontSubstTable[1].szCurrent);
    std::strcpy(buf, "Plain");
    fonts.GetNearestFontName(buf, buf);
    EXPECT_STREQ(buf, "Plain");
}

TEST(FontDatasTest, TruncatedBufferIsNotOverRead) {
    struct Case {
        std::vector<char> bytes;
        std::vector<std::string> names;  // fonts 1.. that load
    };
    auto cut = Buffer({{1, "Serif"}, {2, "Monospace"}});
    cut.resize(cut.size() - 3);  // the second name runs past the end
    auto half = Buffer({{1, "Serif"}});
    half.push_back(2);  // a number without its length byte
    const std::vector<Case> cases = {
        {cut, {"Serif"}},
        {half, {"Serif"}},
        {{1, 10, 'a', 'b', 'c'}, {}},
        {{1}, {}},
    };
    for (const auto& c : cases) {
        CFontDatas fonts;
        Load(fonts, c.bytes);
        for (size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(Name(fonts, static_cast<int>(i) + 1), c.names[i]);
        EXPECT_EQ(Name(fonts, static_cast<int>(c.names.size()) + 1), "<none>");
    }
    CFontDatas fonts;
    fonts.LoadBuffer(nullptr, 10);
    fonts.LoadBuffer(const_cast<char*>("x"), -1);
    EXPECT_EQ(fonts.GetBufferSize(), 0);
}

TEST(FontDatasTest, NumbersThatWouldWrapPastAByteAreRefused) {
    CFontDatas fonts;
    fonts.GetFontNumber("A");
    fonts.GetFontNumber("B");
    fonts.GetFontNumber("C");
    Load(fonts, Buffer({{254, "Wraps"}, {252, "Fits"}}));
    EXPECT_EQ(Name(fonts, 255), "Fits");
    EXPECT_EQ(Name(fonts, 1), "A");  // 254 + 3 would have landed on 1
    EXPECT_EQ(Saved(fonts), Buffer({{1, "A"}, {2, "B"}, {3, "C"}, {255, "Fits"}}));
}

TEST(FontDatasTest, SaveBufferWritesOnlyWholeEntriesThatFit) {
    CFontDatas fonts;
    fonts.GetFontNumber("Serif");
    fonts.GetFontNumber("Mono");
    std::vector<char> out(10, 'z');
    EXPECT_EQ(fonts.SaveBuffer(out.data(), 10), 7);
    EXPECT_EQ(std::vector<char>(out.begin(), out.begin() + 7), Buffer({{1, "Serif"}}));
    EXPECT_EQ(out[7], 'z');
}

TEST(FontDatasTest, AssignmentCopiesEntriesAndInitializeEmpties) {
    CFontDatas a;
    a.GetFontNumber("Serif");
    a.AddNewFont(7, "Mono", 4);
    CFontDatas b;
    b.GetFontNumber("Other");
    b = a;
    EXPECT_EQ(Name(b, 1), "Serif");
    EXPECT_EQ(Name(b, 7), "Mono");
    EXPECT_EQ(b.GetFontNumber("Other"), 8);
    b = b;  // self-assignment keeps the entries
    EXPECT_EQ(Name(b, 7), "Mono");
    b.Initalize();
    EXPECT_EQ(b.m_pFontHead, nullptr);
    EXPECT_EQ(b.GetFontNumber("Mono"), 1);
}

TEST(FontDatasTest, CharSetAndPitchOfFaces) {
    platform::ResetPlatformState();
    ASSERT_TRUE(KestruneInitialize());
    ASSERT_GT(g_arrInstalledFont.GetSize(), 0);
    const tagINSTALLEDFONT* installed = g_arrInstalledFont.GetAt(0);

    CFontDatas fonts;
    const short n = fonts.GetFontNumber(installed->strFaceName);
    EXPECT_EQ(fonts.GetCharSet(static_cast<BYTE>(n)), installed->byCharSet);
    EXPECT_EQ(fonts.GetPitchAndFamily(static_cast<BYTE>(n)), installed->byPitchAndFamily);
    CString face = installed->strFaceName;
    EXPECT_EQ(fonts.GetCharSet(face), installed->byCharSet);

    const short missing = fonts.GetFontNumber("No Such Face Anywhere");
    EXPECT_EQ(fonts.GetCharSet(static_cast<BYTE>(missing)), 1);
    EXPECT_EQ(fonts.GetPitchAndFamily(static_cast<BYTE>(missing)), 0);
    EXPECT_EQ(fonts.GetCharSet(static_cast<BYTE>(99)), 0);  // no such number
    EXPECT_EQ(fonts.GetPitchAndFamily(static_cast<BYTE>(99)), 0);
    CString empty;
    EXPECT_EQ(fonts.GetCharSet(empty), 1);
    EXPECT_EQ(fonts.GetPitchAndFamily(empty), 0);
    KestruneShutdown();
}

}  // namespace
