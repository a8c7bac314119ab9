#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "WriteBuffer.h"
#include "chords/ChordRootBass.h"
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

// ---- suffix lists ------------------------------------------------------------------------------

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

// ---- roots and basses ----------------------------------------------------------------------------

TEST(ChordRootBass, ParsesNamesFromTheStartOfAText) {
    struct Case {
        const char* text;
        short bass;
        const char* rest;
    } cases[] = {
        {"Cb7", 18, "7"}, {"B#", 1, ""}, {"E#", 8, ""}, {"Fb", 7, ""}, {"Am7/G", 14, "m7/G"},
        {"cm", 0, "cm"},  {"", 0, ""},   {"X", 0, ""},  {"Dbb", 3, "b"}, {"X#", 1, ""}, {"Xb9", 18, "9"},
    };
    for (const Case& c : cases) {
        CString text(c.text);
        EXPECT_EQ(procChordRtBsInfo.GetBaseNoFromStr(text), c.bass) << c.text;
        EXPECT_STREQ(text, c.rest) << c.text;
    }
    CString cb("Cb7"), bs("B#");
    EXPECT_EQ(procChordRtBsInfo.GetRootNoFromStr(cb), 17);
    EXPECT_EQ(procChordRtBsInfo.GetRootNoFromStr(bs), 0);
}

TEST(ChordRootBass, NamesAndPitches) {
    EXPECT_STREQ(procChordRtBsInfo.GetRootName(2), "Db");
    EXPECT_STREQ(procChordRtBsInfo.GetRealRootName(2), "C#");
    EXPECT_STREQ(procChordRtBsInfo.GetRealRootName(15), "A#");
    EXPECT_STREQ(procChordRtBsInfo.GetRealRootName(17), "Cb");
    EXPECT_STREQ(procChordRtBsInfo.GetRealBaseName(0), "");
    EXPECT_STREQ(procChordRtBsInfo.GetRealBaseName(6), "D#");  // Eb
    EXPECT_STREQ(procChordRtBsInfo.GetBaseName(5), "D#");
    EXPECT_EQ(procChordRtBsInfo.GetBaseMidiKey(0), -1);
    EXPECT_EQ(procChordRtBsInfo.GetRootMidiKey(17), 11);
    EXPECT_EQ(procChordRtBsInfo.GetRootTemp(1), '#');
    EXPECT_EQ(procChordRtBsInfo.GetBaseTemp(0), 0);
}

}  // namespace
