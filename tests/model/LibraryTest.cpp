#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Host.h"
#include "model/Library.h"

namespace {

class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override { platform::ResetPlatformState(); }
    void TearDown() override {
        KestruneShutdown();
        platform::ResetPlatformState();
    }
};

// What enumeration hands the callback: a LOGFONT at the head of an ENUMLOGFONTEXA.
ENUMLOGFONTEXA Reported(const char* face, BYTE charset, const char* script) {
    ENUMLOGFONTEXA elf{};
    std::strcpy(elf.elfLogFont.lfFaceName, face);
    elf.elfLogFont.lfCharSet = charset;
    elf.elfLogFont.lfPitchAndFamily = 0x22;
    std::strcpy(reinterpret_cast<char*>(elf.elfScript), script);
    return elf;
}

TEST_F(LibraryTest, StartUpListsInstalledFontsAndTheTempFolder) {
    const std::string temp = ::testing::TempDir();
    platform::Settings().tempPath = temp;
    ASSERT_TRUE(KestruneInitialize());
    std::string expected = temp;
    if (expected.back() != '/') expected += '/';
    EXPECT_EQ(std::string(szTempDirPath), expected);

    const int count = g_arrInstalledFont.GetSize();
    ASSERT_GT(count, 0);
    for (int i = 0; i < count; ++i) {
        const tagINSTALLEDFONT* f = g_arrInstalledFont.GetAt(i);
        EXPECT_NE(f->byCharSet, MAC_CHARSET);
        EXPECT_TRUE(f->nFontType == 0x100 || f->nFontType == 0x300 || f->nFontType == 0x500);
        EXPECT_FALSE(f->strFaceName.IsEmpty());
    }
    // Starting again rebuilds the list rather than doubling it.
    ASSERT_TRUE(KestruneInitialize());
    EXPECT_EQ(g_arrInstalledFont.GetSize(), count);

    KestruneShutdown();
    EXPECT_EQ(g_arrInstalledFont.GetSize(), 0);
}

TEST_F(LibraryTest, StartUpFailsCleanlyWithoutATempFolder) {
    platform::Settings().tempPath = "/" + std::string(300, 't');  // does not fit the path buffer
    EXPECT_FALSE(KestruneInitialize());
    EXPECT_EQ(szTempDirPath[0], '\0');
    EXPECT_EQ(g_arrInstalledFont.GetSize(), 0);
    EXPECT_FALSE(DllMain(nullptr, DLL_PROCESS_ATTACH, nullptr));
}

TEST_F(LibraryTest, DllMainDispatchesByReason) {
    EXPECT_TRUE(DllMain(nullptr, DLL_PROCESS_ATTACH, nullptr));
    EXPECT_GT(g_arrInstalledFont.GetSize(), 0);
    EXPECT_TRUE(DllMain(nullptr, DLL_THREAD_ATTACH, nullptr));
    EXPECT_TRUE(DllMain(nullptr, DLL_THREAD_DETACH, nullptr));
    EXPECT_GT(g_arrInstalledFont.GetSize(), 0);
    EXPECT_TRUE(DllMain(nullptr, DLL_PROCESS_DETACH, nullptr));
    EXPECT_EQ(g_arrInstalledFont.GetSize(), 0);
}

TEST_F(LibraryTest, EnumerationCallbackSkipsTheMacintoshSetAndTypesFonts) {
    CTypedPtrArray<CPtrArray, tagINSTALLEDFONT*> list;
    const auto lp = reinterpret_cast<LPARAM>(&list);
    const struct {
        const char* face;
        BYTE charset;
        DWORD type;
        int nFontType;  // -1: not listed
    } cases[] = {
        {"Mac Face", MAC_CHARSET, TRUETYPE_FONTTYPE, -1},
        {"True Face", HANGUL_CHARSET, TRUETYPE_FONTTYPE, 0x300},
        {"Device Face", ANSI_CHARSET, DEVICE_FONTTYPE, 0x500},
        {"Raster Face", ANSI_CHARSET, RASTER_FONTTYPE, 0x100},
        {"Both Face", ANSI_CHARSET, TRUETYPE_FONTTYPE | DEVICE_FONTTYPE, 0x300},
    };
    for (const auto& c : cases) {
        const auto elf = Reported(c.face, c.charset, "Script");
        EXPECT_EQ(EnumInstalledFontProc(&elf.elfLogFont, nullptr, c.type, lp), 1);  // always goes on
    }
    ASSERT_EQ(list.GetSize(), 4);
    int listed = 0;
    for (const auto& c : cases) {
        if (c.nFontType < 0) continue;
        const tagINSTALLEDFONT* f = list.GetAt(listed++);
        EXPECT_STREQ(f->strFaceName, c.face);
        EXPECT_STREQ(f->strScript, "Script");
        EXPECT_EQ(f->byCharSet, c.charset);
        EXPECT_EQ(f->byPitchAndFamily, 0x22);
        EXPECT_EQ(f->nFontType, c.nFontType);
    }
    for (int i = 0; i < list.GetSize(); ++i) delete list.GetAt(i);
}

TEST_F(LibraryTest, LookUpsTakeTheFirstEntryOfAFace) {
    const auto lp = reinterpret_cast<LPARAM>(&g_arrInstalledFont);
    const auto first = Reported("Shared Face", HANGUL_CHARSET, "Hangul");
    const auto second = Reported("Shared Face", ANSI_CHARSET, "Western");
    EnumInstalledFontProc(&first.elfLogFont, nullptr, TRUETYPE_FONTTYPE, lp);
    EnumInstalledFontProc(&second.elfLogFont, nullptr, TRUETYPE_FONTTYPE, lp);
    EXPECT_EQ(GetInstalledFontCharSet(CString("Shared Face")), HANGUL_CHARSET);
    EXPECT_EQ(GetInstalledFontPitchAndFamily(CString("Shared Face")), 0x22);
    EXPECT_EQ(GetInstalledFontCharSet(CString("shared face")), DEFAULT_CHARSET);  // case counts
    EXPECT_EQ(GetInstalledFontPitchAndFamily(CString("shared face")), 0);
    EXPECT_EQ(GetInstalledFontCharSet(CString()), DEFAULT_CHARSET);
}

}  // namespace
