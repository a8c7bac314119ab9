#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Controls.h"
#include "Path.h"
#include "TempFolder.h"
#include "chords/ChordSuffixList.h"
#include "chords/ChordSymbol.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::vector<int>>>;

CChordSurfix Suffix(const char* name, std::vector<BYTE> info = {}) {
    CChordSurfix s;
    s.SetRealName(name);
    for (BYTE b : info) s.m_Info.AddInfo(b);
    return s;
}

Entries EntriesOf(const CChordSurfixProc& list) {
    Entries entries;
    for (POSITION pos = list.GetFirstSurfixPos(); pos;) {
        const CChordSurfix* s = list.GetNextSurfix(pos);
        std::vector<int> info;
        for (int i = 0; i < s->m_Info.GetSize(); ++i) info.push_back(s->m_Info.GetAt(i));
        entries.emplace_back(static_cast<LPCSTR>(s->GetRealName()), info);
    }
    return entries;
}

TEST(ChordSuffixList, FindsIgnoreBlanksAndKeepCase) {
    CChordSurfixProc list;
    list.AddSurfix(new CChordSurfix(Suffix("m~7", {3, 4, 3})));
    list.AddSurfix(new CChordSurfix(Suffix("M~7", {4, 3, 4})));
    list.AddSurfix(new CChordSurfix(Suffix(" (major)", {4, 3})));

    POSITION pos = list.FindSurfixShortName(" m 7");
    ASSERT_NE(pos, nullptr);
    EXPECT_STREQ(list.GetNextSurfix(pos)->GetRealName(), "m~7");
    pos = list.FindSurfixShortName("M7");
    ASSERT_NE(pos, nullptr);
    EXPECT_STREQ(list.GetNextSurfix(pos)->GetRealName(), "M~7");
    EXPECT_EQ(list.FindSurfixShortName("mM7"), nullptr);
    EXPECT_NE(list.FindSurfixRealName("(major)"), nullptr);
    EXPECT_EQ(list.FindSurfixRealName("m7"), nullptr);  // full names keep their markers

    ASSERT_NE(list.FindShortAndSetCurSurfix("m7"), nullptr);
    CChordSurfixProc copy;
    copy = list;
    ASSERT_EQ(copy.GetCount(), 3);
    ASSERT_NE(copy.m_pCurSurfix, nullptr);
    EXPECT_NE(copy.m_pCurSurfix, list.m_pCurSurfix);
    EXPECT_STREQ(copy.m_pCurSurfix->GetRealName(), "m~7");

    list.DeleteAt(list.FindSurfixRealName("m~7"));
    EXPECT_EQ(list.m_pCurSurfix, nullptr);
    EXPECT_EQ(list.GetCount(), 2);
    copy.DeleteAllSurfixes();
    EXPECT_EQ(copy.m_pCurSurfix, nullptr);
    EXPECT_EQ(copy.GetFirstSurfixPos(), nullptr);
}

// Suffix files under a program directory of their own.
class SuffixFileTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        std::strncpy(szCurDirectory, dir.c_str(), MAX_PATH - 1);
        std::filesystem::create_directories(Path("chords"));
    }
    void TearDown() override {
        szCurDirectory[0] = 0;
        TempFolderTest::TearDown();
    }
};

TEST_F(SuffixFileTest, ReadsOneEntryPerEqualsSign) {
    struct Case {
        std::string text;
        Entries entries;
    } cases[] = {
        {"m~7=343\r\n", {{"m~7", {3, 4, 3}}}},
        {"7=434\r\nm=34", {{"7", {4, 3, 4}}, {"m", {}}}},  // a last line without CR LF keeps no intervals
        {"sus\r\nm=34\r\n", {{"sus\r\nm", {3, 4}}}},      // a line without '=' starts the next name
        {"m=", {{"m", {}}}},
        {"=4\r7=43\r\n", {{"", {4}}, {"7", {4, 3}}}},       // CR alone ends a line too
        {"7=4z*\r\n", {{"7", {4, 35, 255}}}},
        {std::string("m=34\r\n\0x=5\r\n", 12), {{"m", {3, 4}}}},  // the text ends at its first NUL
        {"no entry\r\n", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        Put("chords/surfix.txt", c.text);
        CChordSurfixProc list;
        list.AddSurfix(new CChordSurfix(Suffix("old")));
        ASSERT_EQ(list.ReadSurfixInfos("chords", "surfix.txt"), 1);
        EXPECT_EQ(EntriesOf(list), c.entries);
    }
}

TEST_F(SuffixFileTest, MissingFolderIsCreatedAndAnswersZero) {
    CChordSurfixProc list;
    list.AddSurfix(new CChordSurfix(Suffix("m", {3, 4})));
    list.FindRealAndSetCurSurfix("m");
    const std::string cwd = platform::CurrentDirectory();
    EXPECT_EQ(list.ReadSurfixInfos("new", "surfix.txt"), 0);
    EXPECT_EQ(platform::CurrentDirectory(), cwd);  // taken under the program directory, not changed to it
    EXPECT_TRUE(std::filesystem::is_directory(Path("new")));
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.m_pCurSurfix, nullptr);
    // The folder exists now, the file does not.
    EXPECT_EQ(list.ReadSurfixInfos("new", "surfix.txt"), 0);
    // An absolute folder is not put under the program directory.
    Put("chords/surfix.txt", "m=34\r\n");
    EXPECT_EQ(list.ReadSurfixInfos(Path("chords").c_str(), "surfix.txt"), 1);
    EXPECT_EQ(list.GetCount(), 1);
}

TEST_F(SuffixFileTest, WriteThenReadGivesTheSameList) {
    CChordSurfixProc list;
    for (const CChordSurfix& s : {Suffix(" (major)", {4, 3}), Suffix("m~7", {3, 4, 3}),
                                  Suffix("7~(b9,#11)", {4, 3, 3, 3}), Suffix("5"), Suffix("add~9", {2, 2, 3, 36})})
        list.AddSurfix(new CChordSurfix(s));
    // The folder does not exist yet: writing makes it.
    ASSERT_EQ(list.WriteSurfixInfos("out\\", "list.txt"), 1);
    EXPECT_EQ(Get("out/list.txt"), " (major)=43\r\nm~7=343\r\n7~(b9,#11)=4333\r\n5=\r\nadd~9=223*\r\n");

    CChordSurfixProc back;
    ASSERT_EQ(back.ReadSurfixInfos("out", "list.txt"), 1);
    Entries expected = EntriesOf(list);
    expected.back().second.back() = 255;  // above 35 is written '*', which reads as 255
    EXPECT_EQ(EntriesOf(back), expected);
}

TEST_F(SuffixFileTest, AFailedWriteIsNotReportedAsDone) {
    CChordSurfixProc list;
    list.AddSurfix(new CChordSurfix(Suffix("m", {3, 4})));
    std::filesystem::create_directories(Path("chords/taken"));
    EXPECT_EQ(list.WriteSurfixInfos("chords", "taken"), 0);  // a folder of that name
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_EQ(list.WriteSurfixInfos("/dev", "full"), 0);  // disk full
    }
}

// ---- list boxes ----------------------------------------------------------------------------

TEST(ChordSuffixList, ShowsShortNamesAndFollowsTheSelection) {
    CChordSurfixProc list;
    for (const char* name : {" (major)", "m~7", "M~7", "7~(b9)"}) list.AddSurfix(new CChordSurfix(Suffix(name)));
    CListBox box;
    box.AddString("stale");
    box.SetCurSel(0);
    EXPECT_EQ(list.SetSurfixNamesToList(box), 1);
    ASSERT_EQ(box.GetCount(), 4);
    CString text;
    box.GetText(3, text);
    EXPECT_STREQ(text, "7(b9)");
    EXPECT_EQ(box.GetCurSel(), -1);
    EXPECT_EQ(list.GetCurSurfixFromListSel(box), -1);  // nothing selected

    // Selection by case: M7 is not m7.
    list.FindShortAndSetCurSurfix("M7");
    EXPECT_EQ(list.SetCurSurfixSelInList(box), 2);
    EXPECT_EQ(box.GetCurSel(), 2);
    box.SetCurSel(1);
    EXPECT_EQ(list.GetCurSurfixFromListSel(box), 1);
    ASSERT_NE(list.m_pCurSurfix, nullptr);
    EXPECT_STREQ(list.m_pCurSurfix->GetRealName(), "m~7");

    // A current entry the box does not show: nothing selected anew.
    CListBox other;
    other.AddString("sus4");
    EXPECT_EQ(list.SetCurSurfixSelInList(other), -1);
    EXPECT_EQ(other.GetCurSel(), -1);

    // Without a current entry the first item is taken.
    list.m_pCurSurfix = nullptr;
    EXPECT_EQ(list.SetCurSurfixSelInList(box), 0);
    EXPECT_EQ(box.GetCurSel(), 0);
    ASSERT_NE(list.m_pCurSurfix, nullptr);
    EXPECT_STREQ(list.m_pCurSurfix->GetRealName(), " (major)");

    list.DeleteAllSurfixes();
    EXPECT_EQ(list.SetCurSurfixSelInList(box), 0);  // the box still has items, the list none
    EXPECT_EQ(list.m_pCurSurfix, nullptr);
    CListBox empty;
    EXPECT_EQ(list.SetCurSurfixSelInList(empty), -1);
}

}  // namespace
