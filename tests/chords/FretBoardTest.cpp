#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kernel.h"
#include "TempFolder.h"
#include "WriteBuffer.h"
#include "chords/FretBoard.h"
#include "platform.h"

namespace {

CFretInfo Pattern(std::vector<signed char> frets, short baseFret = 0) {
    CFretInfo f;
    for (size_t i = 0; i < frets.size(); ++i) f.m_byFret[i] = frets[i];
    f.m_nBaseFret = baseFret;
    return f;
}

std::string Value(const std::string& profile, const char* section, const char* key) {
    char buf[64] = {};
    GetPrivateProfileStringA(section, key, "<none>", buf, sizeof buf, profile.c_str());
    return buf;
}

TEST(FretInfo, LineFormRoundTripAndEdgeCharacters) {
    CFretInfo empty;
    CString line;
    EXPECT_EQ(empty.FretInfoToLineString(line), 0);
    EXPECT_STREQ(line, "000000,00000000,0");

    CFretInfo f = Pattern({-1, 3, 2, 0, 1, 0}, 12);
    f.m_byBarre[0][0] = 5;
    f.m_byBarre[0][1] = 0;
    EXPECT_EQ(f.FretInfoToLineString(line), 1);
    EXPECT_STREQ(line, "154232,50000000,C");
    CFretInfo back;
    EXPECT_EQ(back.LineStringToFretInfo(line), 1);
    CString again;
    back.FretInfoToLineString(again);
    EXPECT_STREQ(again, line);

    f.m_nBaseFret = 36;  // beyond one base-36 digit
    f.FretInfoToLineString(line);
    EXPECT_EQ(line[line.GetLength() - 1], '*');
    EXPECT_EQ(back.LineStringToFretInfo(line), 1);
    EXPECT_EQ(back.m_nBaseFret, 255);
}

TEST(FretInfo, PartialLinesSetWhatTheyReach) {
    CFretInfo f = Pattern({2, 2, 2, 2, 2, 2}, 3);
    EXPECT_EQ(f.LineStringToFretInfo("11"), 0);  // two strings muted, the rest kept
    EXPECT_EQ(f.m_byFret[0], -1);
    EXPECT_EQ(f.m_byFret[2], 2);
    EXPECT_EQ(f.LineStringToFretInfo("222222,"), 0);
    EXPECT_EQ(f.LineStringToFretInfo("222222,053,"), 0);  // one whole barre pair read
    EXPECT_EQ(f.m_byBarre[0][0], 0);
    EXPECT_EQ(f.m_byBarre[0][1], 5);
    EXPECT_EQ(f.m_nBaseFret, 3);
}

TEST(FretInfo, EmptinessAndStringKeys) {
    EXPECT_EQ(Pattern({-1, -1, -1, -1, -1, -1}).IsFretEmpty(), 1);
    EXPECT_EQ(Pattern({-1, -1, -1, -1, -1, 0}).IsFretEmpty(), 0);
    CFretInfo barre;
    barre.m_byBarre[3][0] = 1;
    EXPECT_EQ(barre.IsFretEmpty(), 0);

    CFretInfo f = Pattern({3, 5, 0, -1, -2, 1}, 2);
    EXPECT_EQ(f.GetMidiKeyOfString(0), 9);
    EXPECT_EQ(f.GetMidiKeyOfString(1), -1);
    EXPECT_EQ(f.GetMidiKeyOfString(2), 14);
    EXPECT_EQ(f.GetMidiKeyOfString(3), -1);
    EXPECT_EQ(f.GetMidiKeyOfString(6), -1);
}

TEST(FretInfo, RecordLayoutAndTruncation) {
    CFretInfo f = Pattern({-1, 3, 2, 0, 1, 0}, 0x0102);
    f.m_byBarre[1][0] = 4;
    f.m_byBarre[1][1] = 1;
    BufferOwner b;
    ASSERT_EQ(f.WriteToMem(b.p, &b.used, &b.cap), 1);
    EXPECT_EQ(b.Bytes(), (std::vector<BYTE>{0x02, 0x01, 0xFF, 3, 2, 0, 1, 0, 0, 0, 4, 1, 0, 0, 0, 0}));
    EXPECT_GT(b.cap, b.used + 300);

    for (DWORD end = 0; end < 16; ++end) {
        std::vector<BYTE> cut(b.p, b.p + end);
        CFretInfo back;
        DWORD pos = 0;
        EXPECT_EQ(back.ReadFromMem(cut.data(), &pos, &end), 0);
        EXPECT_EQ(pos, 0u);
    }
    CFretInfo back;
    DWORD pos = 0, end = b.used;
    ASSERT_EQ(back.ReadFromMem(b.p, &pos, &end), 1);
    EXPECT_EQ(pos, 16u);
    BufferOwner again;
    back.WriteToMem(again.p, &again.used, &again.cap);
    EXPECT_EQ(again.Bytes(), b.Bytes());
}

class FretProfileTest : public TempFolderTest {};

TEST_F(FretProfileTest, SectionsKeysAndRemoval) {
    const std::string profile = Path("fret.ini");
    const CFretInfo f = Pattern({-1, 3, 2, 0, 1, 0});
    struct Case {
        short root, bass;
        const char* suffix;
        const char* section;
        const char* key;
    } cases[] = {
        {2, 0, "m7", "~0m7", "C#"},           // Db spelled as its sharp
        {0, 1, "m7", "~0m7", "C"},            // a bass equal to the root is not named
        {0, 5, "m7", "~0m7", "C/D#"},
        {0, 0, " (Major) ", "~0(major)", "C"},
        {0, 0, "M7", "~8M7", "C"},
        {0, 0, "sUS4", "~6sUS4", "C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suffix);
        CFretInfo w = f;
        CString suffix(c.suffix);
        ASSERT_EQ(w.WriteInfoToProfile(c.root, c.bass, suffix, profile.c_str()), 1);
        EXPECT_EQ(Value(profile, c.section, c.key), "154232,00000000,0");
        CFretInfo r;
        EXPECT_EQ(r.ReadInfoFromProfile(c.root, c.bass, suffix, profile.c_str()), 1);
        EXPECT_EQ(r.m_byFret[1], 3);
    }

    // A muted-only pattern removes the key, and reading it back finds nothing.
    CFretInfo muted = Pattern({-1, -1, -1, -1, -1, -1});
    CString m7("m7");
    ASSERT_EQ(muted.WriteInfoToProfile(0, 5, m7, profile.c_str()), 1);
    EXPECT_EQ(Value(profile, "~0m7", "C/D#"), "<none>");
    CFretInfo r = f;
    EXPECT_EQ(r.ReadInfoFromProfile(0, 5, m7, profile.c_str()), 0);
    EXPECT_EQ(r.IsFretEmpty(), 1);

    // Blank suffixes are refused both ways.
    CString blanks("  ");
    CFretInfo w = f;
    EXPECT_EQ(w.WriteInfoToProfile(0, 0, blanks, profile.c_str()), 0);
    EXPECT_EQ(w.ReadInfoFromProfile(0, 0, blanks, profile.c_str()), 0);
}

TEST(FretBoardSymbol, BuildsAndCopies) {
    CFretBoard fb(180, "Other");
    EXPECT_EQ(fb.m_byKind, QNMSG_FRETBOARD);
    EXPECT_EQ(fb.m_nPointSize, 180);
    EXPECT_STREQ(fb.m_szFace, "Other");
    fb.m_FretInfo.m_byFret[0] = 2;
    fb.m_nX = 5;
    fb.m_dwColor = 0x123456;
    CFretBoard copy;
    copy = fb;
    EXPECT_EQ(copy.m_nPointSize, 180);
    EXPECT_STREQ(copy.m_szFace, "Other");
    EXPECT_EQ(copy.m_FretInfo.m_byFret[0], 2);
    EXPECT_EQ(copy.m_nX, 5);
    EXPECT_EQ(copy.m_dwColor, 0x123456u);
}

}  // namespace
