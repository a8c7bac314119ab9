// Rhythm groups: group files in a folder, their entries, current choices, host boxes and
// copies.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Controls.h"
#include "Host.h"
#include "TempFolder.h"
#include "chords/ChordSymbol.h"
#include "chords/RhythmGroup.h"

namespace {

class RhythmGroupTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        std::strncpy(szCurDirectory, dir.c_str(), MAX_PATH - 1);
        platform::DefaultHost().strings[IDS_RTM_GROUP_EXT] = "rtg";
        std::filesystem::create_directory(Path("groups"));
    }
    void TearDown() override {
        szCurDirectory[0] = 0;
        TempFolderTest::TearDown();
    }
    static RHYTHM_INFO* Info(const char* name, const char* file) {
        auto* p = new RHYTHM_INFO;
        p->strName = name;
        p->strFileName = file;
        return p;
    }
    static std::vector<std::string> Entries(const CRtmGrpInfo& g) {
        std::vector<std::string> out;
        for (POSITION pos = g.GetFirstRtmInfoPos(); pos;) {
            const RHYTHM_INFO* p = g.GetNextRtmInfo(pos);
            out.push_back(std::string(p->strName) + "|" + std::string(p->strFileName));
        }
        return out;
    }
    static std::vector<std::string> Names(const CRtmGrpInfoProc& proc) {
        std::vector<std::string> out;
        for (POSITION pos = proc.GetFirstRtmGrpInfoPos(); pos;) out.push_back(std::string(proc.GetNextRtmGrpInfo(pos)->m_strName));
        return out;
    }
};

TEST_F(RhythmGroupTest, GroupFileTextGivesEntries) {
    struct Case {
        const char* text;
        std::vector<std::string> entries;
    } cases[] = {
        {"Bossa=bossa1\r\nWaltz=waltz3\r\n", {"Bossa|bossa1", "Waltz|waltz3"}},
        {"\r\nBossa=bossa1\r\n\r\nWaltz=waltz3\r\n", {"Bossa|bossa1", "Waltz|waltz3"}},
        {"Bossa=bossa1\r\nWaltz=waltz3", {"Bossa|bossa1", "Waltz|waltz3"}},  // the whole last name
        {"Bossa=", {"Bossa|"}},
        {"Bossa=bossa1\r\nno equals sign\r\nWaltz=waltz3\r\n", {"Bossa|bossa1"}},
        {" Slow = slow.qnc\r\n", {" Slow | slow.qnc"}},  // blanks belong to the names
        {"A=a\nB=b\r\n", {"A|a\nB=b"}},                   // lines end at CR only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Put("groups/Latin.rtg", c.text);
        CRtmGrpInfo g;
        g.m_strName = "Latin";
        EXPECT_EQ(g.ReadRtmInfos("groups"), 1);
        EXPECT_EQ(Entries(g), c.entries);
    }

    CRtmGrpInfo g;
    g.m_strName = "Latin";
    Put("groups/Latin.rtg", "");
    EXPECT_EQ(g.ReadRtmInfos("groups"), 0) << "an empty file";
    g.m_strName = "Missing";
    EXPECT_EQ(g.ReadRtmInfos("groups"), 0);
    g.m_strName = "";
    EXPECT_EQ(g.ReadRtmInfos("groups"), 0);
    EXPECT_EQ(g.WriteRtmInfos("groups"), 0);
}

TEST_F(RhythmGroupTest, FolderRoundTripTurnsSlashesIntoTildes) {
    auto* latin = new CRtmGrpInfo;
    latin->m_strName = "Latin/Rock";
    latin->AddRtmInfo(Info("Bossa", "bossa1"));
    latin->AddRtmInfo(Info("Samba", "samba2"));
    auto* dance = new CRtmGrpInfo;
    dance->m_strName = "Dance";
    dance->AddRtmInfo(Info("Waltz", "waltz3"));
    CRtmGrpInfoProc proc;
    proc.AddGroupInfo(latin);
    proc.AddGroupInfo(dance);
    EXPECT_EQ(proc.WriteGroupInfos("groups"), 1);
    EXPECT_EQ(Get("groups/Latin~Rock.rtg"), "Bossa=bossa1\r\nSamba=samba2\r\n");
    EXPECT_EQ(std::string(latin->m_strName), "Latin/Rock");

    Put("groups/Odd~Name.rtg", "X=x\r\n");
    CRtmGrpInfoProc back;
    EXPECT_EQ(back.ReadGroupInfos("groups"), 1);
    EXPECT_EQ(Names(back), (std::vector<std::string>{"Dance", "Latin/Rock", "Odd/Name"}));
    const POSITION pos = back.FindRtmGrpName("Latin/Rock");
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(Entries(*back.m_listRtmGrpInfo.GetAt(pos)), (std::vector<std::string>{"Bossa|bossa1", "Samba|samba2"}));

    // Deleting a group leaves its file; writing does not delete files either.
    CString name = "Dance";
    EXPECT_EQ(back.DelGroupInfo(name), 1);
    EXPECT_EQ(back.DelGroupInfo(name), 0);
    EXPECT_EQ(back.WriteGroupInfos("groups"), 1);
    EXPECT_TRUE(std::filesystem::exists(Path("groups/Dance.rtg")));

    // A group whose file cannot be written fails the write; the others are written.
    std::filesystem::create_directories(Path("groups/Blues.rtg"));
    auto* blues = new CRtmGrpInfo;
    blues->m_strName = "Blues";
    blues->AddRtmInfo(Info("Shuffle", "shuffle"));
    back.AddGroupInfo(blues);
    std::filesystem::remove(Path("groups/Latin~Rock.rtg"));
    EXPECT_EQ(back.WriteGroupInfos("groups"), 0);
    EXPECT_EQ(Get("groups/Latin~Rock.rtg"), "Bossa=bossa1\r\nSamba=samba2\r\n");

    // A missing folder is made, and gives no groups.
    EXPECT_EQ(back.ReadGroupInfos("new"), 0);
    EXPECT_TRUE(Names(back).empty());
    EXPECT_TRUE(std::filesystem::is_directory(Path("new")));
}

TEST_F(RhythmGroupTest, FindsAreExactAndTheFirstWins) {
    CRtmGrpInfo g;
    g.AddRtmInfo(Info("Bossa", "first"));
    g.AddRtmInfo(Info("bossa", "lower"));
    g.AddRtmInfo(Info("Bossa", "second"));
    EXPECT_EQ(g.FindAndSetCurRtmPat("Bossa"), 1);
    EXPECT_EQ(std::string(g.m_pCurRtmInfo->strFileName), "first");
    EXPECT_EQ(g.FindAndSetCurRtmPat("BOSSA"), 0);
    EXPECT_EQ(g.m_pCurRtmInfo, nullptr);
    EXPECT_EQ(g.FindRtmPatName("Bossa "), nullptr);

    g.FindAndSetCurRtmPat("bossa");
    g.DeleteAt(g.FindRtmPatName("bossa"));
    EXPECT_EQ(g.m_pCurRtmInfo, nullptr) << "the current entry went with it";

    CRtmGrpInfoProc proc;
    EXPECT_EQ(proc.FindAndSetCurRtmPat("Bossa"), 1) << "no current group";
    CComboBox combo;
    CListBox list;
    EXPECT_EQ(proc.SetCurRtmSelInCombo(combo), -1);
    EXPECT_EQ(proc.SetCurRtmSelInList(list), -1);
    EXPECT_EQ(proc.GetCurRtmFromComboSel(combo), -1);
    EXPECT_EQ(proc.GetCurRtmFromListSel(list), -1);
    EXPECT_EQ(proc.SetCurGrpSelInCombo(combo), -1);
}

TEST_F(RhythmGroupTest, BoxesAndCopies) {
    CRtmGrpInfoProc proc;
    for (const char* name : {"Rock", "Latin"}) {
        auto* g = new CRtmGrpInfo;
        g->m_strName = name;
        g->AddRtmInfo(Info("Eight", "eight"));
        g->AddRtmInfo(Info("Shuffle", "shuffle"));
        proc.AddGroupInfo(g);
    }
    CComboBox groups;
    EXPECT_EQ(proc.SetGroupNamesToCombo(groups), 1);
    ASSERT_EQ(groups.GetCount(), 2);
    groups.SetCurSel(1);
    EXPECT_EQ(proc.GetCurGrpFromComboSel(groups), 1);
    ASSERT_NE(proc.m_pCurRtmGrpInfo, nullptr);
    EXPECT_EQ(std::string(proc.m_pCurRtmGrpInfo->m_strName), "Latin");
    groups.SetCurSel(-1);
    EXPECT_EQ(proc.GetCurGrpFromComboSel(groups), -1);
    EXPECT_NE(proc.m_pCurRtmGrpInfo, nullptr) << "no selection keeps the current group";

    CListBox patterns;
    proc.m_pCurRtmGrpInfo->SetRtmNamesToList(patterns);
    patterns.SetCurSel(1);
    EXPECT_EQ(proc.GetCurRtmFromListSel(patterns), 1);
    EXPECT_EQ(std::string(proc.m_pCurRtmGrpInfo->m_pCurRtmInfo->strName), "Shuffle");
    patterns.SetCurSel(0);
    EXPECT_EQ(proc.SetCurRtmSelInList(patterns), 1);
    EXPECT_EQ(patterns.GetCurSel(), 1);

    // A deep copy with its current group and entry found again by name.
    CRtmGrpInfoProc copy;
    copy = proc;
    EXPECT_EQ(Names(copy), Names(proc));
    ASSERT_NE(copy.m_pCurRtmGrpInfo, nullptr);
    EXPECT_NE(copy.m_pCurRtmGrpInfo, proc.m_pCurRtmGrpInfo);
    EXPECT_EQ(std::string(copy.m_pCurRtmGrpInfo->m_strName), "Latin");
    EXPECT_EQ(std::string(copy.m_pCurRtmGrpInfo->m_pCurRtmInfo->strName), "Shuffle");

    // A box that lacks the name: -1, the selection left alone.
    CComboBox other;
    other.AddString("Something");
    other.SetCurSel(0);
    EXPECT_EQ(copy.SetCurRtmSelInCombo(other), -1);
    EXPECT_EQ(other.GetCurSel(), 0);
    proc.DeleteAllGroupInfos();
    EXPECT_EQ(proc.m_pCurRtmGrpInfo, nullptr);
}

}  // namespace
