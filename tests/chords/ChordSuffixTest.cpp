#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "WriteBuffer.h"
#include "chords/ChordSuffix.h"
#include "platform.h"

namespace {

std::vector<int> Intervals(const CChordSurfixInfo& info) {
    std::vector<int> v;
    for (int i = 0; i < info.GetSize(); ++i) v.push_back(info.GetAt(i));
    return v;
}

CChordSurfix Suffix(const char* name, std::vector<BYTE> info = {}) {
    CChordSurfix s;
    s.SetRealName(name);
    for (BYTE b : info) s.m_Info.AddInfo(b);
    return s;
}

// ---- names and their display parts -------------------------------------------------

struct NameCase {
    const char* full;
    const char* shortName;
    const char* base;
    const char* upper;
    const char* tension;
    int tensions;
};

TEST(ChordSuffix, DerivesShortNameAndDisplayParts) {
    const NameCase cases[] = {
        {"m~7", "m7", "m", "7", "", 0},
        {"~7(b9)", "7(b9)", "", "7(b9)", "", 0},  // not a tension list: stays raised text
        {"7~(b9)", "7(b9)", "7", "", "(b9)", 1},
        {"maj_7", "maj7", "maj7", "", "", 0},
        {"_m~~7_(x)", "m7(x)", "m(x)", "7", "", 0},  // of two adjacent markers the first counts
        {"sus4(major)~9", "sus4(major)9", "", "", "", 0},  // "(major)" draws nothing
        {"7~(9,#11,13)", "7(9,#11,13)", "7", "", "(9,#11,13)", 3},
        {"7~(9,#11,13,5)", "7(9,#11,13,5)", "7", "", "(9,#11,13,5)", 3},  // a fourth is ignored
        {"~(9,)", "(9,)", "", "", "(9,)", 2},
        {"", "", "", "", "", 0},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.full);
        const CChordSurfix s = Suffix(c.full);
        EXPECT_STREQ(s.GetShortName(), c.shortName);
        EXPECT_STREQ(s.m_strBase, c.base);
        EXPECT_STREQ(s.m_strUpper, c.upper);
        EXPECT_STREQ(s.m_strTension, c.tension);
        EXPECT_EQ(s.m_nTensionCount, c.tensions);
    }
}

TEST(ChordSuffix, ParsesTensionAccidentalsAndDigits) {
    const CChordSurfix s = Suffix("7~(b9,#11,13)");
    ASSERT_EQ(s.m_nTensionCount, 3);
    EXPECT_EQ(s.m_byTensionAcci[0], 0xAA);  // flat glyph
    EXPECT_EQ(s.m_byTensionDigit[0][0], '9');
    EXPECT_EQ(s.m_byTensionDigit[0][2], 1);
    EXPECT_EQ(s.m_byTensionAcci[1], 0xA9);  // sharp glyph
    EXPECT_EQ(s.m_byTensionDigit[1][0], '1');
    EXPECT_EQ(s.m_byTensionDigit[1][1], '1');
    EXPECT_EQ(s.m_byTensionDigit[1][2], 2);
    EXPECT_EQ(s.m_byTensionAcci[2], 0);
    EXPECT_EQ(s.m_byTensionDigit[2][2], 2);

    const CChordSurfix open = Suffix("~(9,)");
    EXPECT_EQ(open.m_byTensionDigit[1][2], 0);  // the empty last item has no digits
    EXPECT_EQ(open.m_byTensionAcci[1], 0);
}

TEST(ChordSuffix, RecognisesTensionLists) {
    const CChordSurfix s;
    for (const char* yes : {"(9)", "($5)", "(9,)", "(b9,#11,13)"}) EXPECT_EQ(s.IsTension(yes), 1) << yes;
    for (const char* no : {"()", "(b)", "(9a)", "(,9)", "9", "(9", "(#)", "(9,,11)"}) EXPECT_EQ(s.IsTension(no), 0) << no;
}

TEST(ChordSuffix, IntervalsOutsideTheListAre255AndCopyRederivesNames) {
    CChordSurfix src = Suffix("m~7", {3, 4, 3});
    EXPECT_EQ(src.m_Info.GetAt(-1), 255);
    EXPECT_EQ(src.m_Info.GetAt(3), 255);
    EXPECT_EQ(src.StringFromInfo(), CString("343"));

    // A source whose derived names were never built still gives a right copy.
    src.m_strRealName = "maj~9";
    src.m_strShortName.Empty();
    CChordSurfix copy;
    copy = src;
    EXPECT_STREQ(copy.GetShortName(), "maj9");
    EXPECT_STREQ(copy.m_strUpper, "9");
    EXPECT_EQ(Intervals(copy.m_Info), (std::vector<int>{3, 4, 3}));

    copy.InfoFromString("4Az!");
    EXPECT_EQ(Intervals(copy.m_Info), (std::vector<int>{4, 10, 35, 255}));
}

// ---- record ---------------------------------------------------------------------------------

TEST(ChordSuffix, RecordBytesAndRoundTrip) {
    CChordSurfix s = Suffix("m", {3, 4});
    BufferOwner b;
    ASSERT_EQ(s.WriteToMem(b.p, &b.used, &b.cap), 1);
    EXPECT_EQ(b.Bytes(), (std::vector<BYTE>{0x01, 0x00, 'm', 0x02, 0x03, 0x04}));
    EXPECT_GT(b.cap, b.used + 300);  // chord records leave headroom behind them

    CChordSurfix back;
    DWORD pos = 0, end = b.used;
    ASSERT_EQ(back.ReadFromMem(b.p, &pos, &end), 1);
    EXPECT_EQ(pos, b.used);
    EXPECT_STREQ(back.GetRealName(), "m");
    EXPECT_EQ(Intervals(back.m_Info), (std::vector<int>{3, 4}));
}

TEST(ChordSuffix, EveryTruncationFailsWithoutMoving) {
    CChordSurfix s = Suffix("m~7(b9)", {3, 4, 3});
    BufferOwner b;
    ASSERT_EQ(s.WriteToMem(b.p, &b.used, &b.cap), 1);
    for (DWORD end = 0; end < b.used; ++end) {
        std::vector<BYTE> cut(b.p, b.p + end);  // exactly `end` bytes, so ASan sees any overread
        CChordSurfix back;
        DWORD pos = 0;
        EXPECT_EQ(back.ReadFromMem(cut.data(), &pos, &end), 0) << end;
        EXPECT_EQ(pos, 0u);
        EXPECT_EQ(back.m_Info.GetSize(), 0);
    }
}

TEST(ChordSuffix, LongNameIsStoredAsItReadsBack) {
    const std::string longName(150, 'x');
    CChordSurfix s = Suffix(longName.c_str());
    BufferOwner b;
    ASSERT_EQ(s.WriteToMem(b.p, &b.used, &b.cap), 1);
    CChordSurfix back;
    DWORD pos = 0, end = b.used;
    ASSERT_EQ(back.ReadFromMem(b.p, &pos, &end), 1);
    EXPECT_EQ(pos, end);
    BufferOwner again;
    ASSERT_EQ(back.WriteToMem(again.p, &again.used, &again.cap), 1);
    EXPECT_EQ(again.Bytes(), b.Bytes());
}

}  // namespace
