#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Kernel.h"
#include "TempFolder.h"
#include "platform.h"

namespace {

namespace fs = std::filesystem;

class ProfileTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        ini = dir + "\\Chord\\fret.ini";
        std::filesystem::create_directory(dir + "/Chord");
    }
    void Put(const std::string& text) const { TempFolderTest::Put("Chord/fret.ini", text); }
    std::string Get() const { return TempFolderTest::Get("Chord/fret.ini"); }
    std::string Read(const char* section, const char* key, const char* def = "none", DWORD size = 100) const {
        char buf[100];
        const DWORD n = GetPrivateProfileStringA(section, key, def, buf, size, ini.c_str());
        EXPECT_EQ(n, std::strlen(buf));
        return buf;
    }

    std::string ini;
};

const char* const kFile =
    "; fret patterns\r\n"
    "[Chords]\r\n"
    "key = \"x32010,00000000,0\" \r\n"
    "Other=  'quoted'\r\n"
    "odd=\"mismatched'\r\n"
    "\r\n"
    "[~8M7]\r\n"
    "C=000000,00000000,1\r\n";

TEST_F(ProfileTest, NamesIgnoreCaseAndValuesAreTrimmedAndUnquoted) {
    Put(kFile);
    struct Case { const char* section; const char* key; std::string want; } cases[] = {
        {"Chords", "key", "x32010,00000000,0"},
        {"chords", "KEY", "x32010,00000000,0"},
        {" CHORDS ", "other", "quoted"},
        {"Chords", "odd", "\"mismatched'"},
        {"~8m7", "c", "000000,00000000,1"},
        {"Chords", "C", "none"},        // key of another section
        {"Missing", "key", "none"},
        {"Chords", "fret patterns", "none"},  // comments are not keys
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.section, c.key), c.want) << c.section << "/" << c.key;
}

TEST_F(ProfileTest, ValueIsCutToTheBufferLessOne) {
    Put("[s]\r\nk=0123456789\r\n");
    EXPECT_EQ(Read("s", "k", "", 5), "0123");
    EXPECT_EQ(Read("s", "k", "", 1), "");
    EXPECT_EQ(Read("s", "k", "", 11), "0123456789");
    EXPECT_EQ(Read("s", "missing", "000000,00000000,0", 24), "000000,00000000,0");
    EXPECT_EQ(Read("s", "missing", "abcdef", 4), "abc") << "the default too";
}

TEST_F(ProfileTest, MissingFileGivesTheDefaultTrimmedOfTrailingBlanks) {
    EXPECT_EQ(Read("s", "k", "dflt  "), "dflt");
    EXPECT_EQ(Read("s", "k", nullptr), "");
}

TEST_F(ProfileTest, NullValueDeletesTheKeyAndKeepsEveryOtherLine) {
    const std::string text = std::string(kFile) + "; trailing comment\n";
    Put(text);
    ASSERT_TRUE(WritePrivateProfileStringA("CHORDS", "Key", nullptr, ini.c_str()));
    std::string want = text;
    want.erase(want.find("key = "), std::string("key = \"x32010,00000000,0\" \r\n").size());
    EXPECT_EQ(Get(), want);
    EXPECT_EQ(Read("Chords", "key"), "none");
    ASSERT_TRUE(WritePrivateProfileStringA("Chords", "absent", nullptr, ini.c_str()));
    EXPECT_EQ(Get(), want);
}

TEST_F(ProfileTest, WritingCreatesFileAndSectionWithCrLf) {
    ASSERT_TRUE(WritePrivateProfileStringA("~0m7", "C/D#", "x02010,00000000,0", ini.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("~0m7", "D", "xx0211,00000000,0", ini.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("~8M7", "C", "x32000,00000000,0", ini.c_str()));
    EXPECT_EQ(Get(),
              "[~0m7]\r\nC/D#=x02010,00000000,0\r\nD=xx0211,00000000,0\r\n"
              "[~8M7]\r\nC=x32000,00000000,0\r\n");
    EXPECT_EQ(Read("~0M7", "c/d#"), "x02010,00000000,0");
}

TEST_F(ProfileTest, WritingReplacesInPlaceAndAddsAtTheEndOfTheSection) {
    Put("[a]\nk=1\nj=2\n\n[b]\nk=3");
    ASSERT_TRUE(WritePrivateProfileStringA("A", "K", "10", ini.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("a", "new", "4", ini.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("b", "last", "5", ini.c_str()));
    EXPECT_EQ(Get(), "[a]\nK=10\nj=2\nnew=4\r\n\n[b]\nk=3\r\nlast=5\r\n");
}

TEST_F(ProfileTest, NullKeyDeletesTheWholeSection) {
    Put("[a]\r\nk=1\r\n; about b\r\n[B]\r\nk=2\r\n[c]\r\nk=3\r\n");
    ASSERT_TRUE(WritePrivateProfileStringA("b", nullptr, nullptr, ini.c_str()));
    EXPECT_EQ(Get(), "[a]\r\nk=1\r\n; about b\r\n[c]\r\nk=3\r\n");
}

TEST_F(ProfileTest, WritesKeepTheFileModeAndRefuseBrokenNames) {
    Put("[a]\r\nk=1\r\n");
    chmod((dir + "/Chord/fret.ini").c_str(), 0640);
    ASSERT_TRUE(WritePrivateProfileStringA("a", "k", "2", ini.c_str()));
    EXPECT_EQ(fs::status(dir + "/Chord/fret.ini").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_FALSE(WritePrivateProfileStringA("a", "k", "2\r\n[evil]", ini.c_str()));
    EXPECT_FALSE(WritePrivateProfileStringA("a", " ", "2", ini.c_str()));
    EXPECT_FALSE(WritePrivateProfileStringA("", "k", "2", ini.c_str()));
    EXPECT_FALSE(WritePrivateProfileStringA("a", "k", "2", (dir + "\\nowhere\\x.ini").c_str()));
    EXPECT_EQ(Get(), "[a]\r\nk=2\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir + "/Chord"), fs::directory_iterator()), 1)
        << "no temporary file left behind";
}

TEST_F(ProfileTest, BareFileNameIsTakenFromTheCurrentDirectory) {
    Put("[s]\r\n");
    ASSERT_TRUE(SetCurrentDirectoryA((dir + "\\chord").c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("s", "k", "v", "FRET.INI"));
    EXPECT_EQ(Get(), "[s]\r\nk=v\r\n") << "an existing file of another case is the one written";
    char buf[8];
    EXPECT_EQ(GetPrivateProfileStringA("s", "k", "", buf, sizeof buf, "fret.ini"), 1u);
}

TEST_F(ProfileTest, IntegersAndNameLists) {
    Put("[n]\r\na=42\r\nb=-7\r\nc=0x1F\r\nd=12abc\r\ne=abc\r\n[m]\r\n");
    struct Case { const char* key; UINT want; } cases[] = {
        {"a", 42}, {"b", static_cast<UINT>(-7)}, {"c", 31}, {"d", 12}, {"e", 0}, {"missing", 99},
    };
    for (const Case& c : cases) EXPECT_EQ(GetPrivateProfileIntA("n", c.key, 99, ini.c_str()), c.want) << c.key;

    char buf[32];
    EXPECT_EQ(GetPrivateProfileStringA(nullptr, nullptr, "", buf, sizeof buf, ini.c_str()), 4u);
    EXPECT_EQ(std::string(buf, 5), std::string("n\0m\0\0", 5));
    EXPECT_EQ(GetPrivateProfileStringA("N", nullptr, "", buf, sizeof buf, ini.c_str()), 10u);
    EXPECT_EQ(std::string(buf, 11), std::string("a\0b\0c\0d\0e\0\0", 11));
    EXPECT_EQ(GetPrivateProfileStringA("n", nullptr, "", buf, 6, ini.c_str()), 4u);
    EXPECT_EQ(std::string(buf, 6), std::string("a\0b\0\0\0", 6)) << "a cut list still ends in two terminators";
}

}  // namespace
