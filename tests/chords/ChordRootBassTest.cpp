#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Controls.h"
#include "Host.h"
#include "PlatformFixture.h"
#include "chords/ChordRootBass.h"

namespace {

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

template <class Box, class GetItem>
std::vector<std::string> Items(Box& box, GetItem get) {
    std::vector<std::string> items;
    for (int i = 0; i < box.GetCount(); ++i) {
        CString s;
        (box.*get)(i, s);
        items.emplace_back(static_cast<LPCSTR>(s));
    }
    return items;
}

using ChordRootBassBoxes = PlatformTest;

// A box's item index is the number it names: roots 0-17, basses 0-17 (Cb, 18, is B).
TEST_F(ChordRootBassBoxes, FillInTableOrderReplacingWhatWasThere) {
    platform::DefaultHost().strings[62114] = "(none)";
    const std::vector<std::string> roots = {"C",  "C#", "Db", "D",  "D#", "Eb", "E",  "F",  "F#",
                                            "Gb", "G",  "G#", "Ab", "A",  "A#", "Bb", "B",  "Cb"};
    std::vector<std::string> basses(roots.begin(), roots.end() - 1);
    basses.insert(basses.begin(), "(none)");

    CListBox rootList, bassList;
    CComboBox rootCombo, bassCombo;
    for (CListBox* box : {&rootList, &bassList}) box->AddString("stale");
    for (CComboBox* box : {&rootCombo, &bassCombo}) box->AddString("stale");
    procChordRtBsInfo.SetRootNamesToList(rootList);
    procChordRtBsInfo.SetBaseNamesToList(bassList);
    procChordRtBsInfo.SetRootNamesToCombo(rootCombo);
    procChordRtBsInfo.SetBaseNamesToCombo(bassCombo);
    void (CListBox::*listText)(int, CString&) const = &CListBox::GetText;
    void (CComboBox::*comboText)(int, CString&) const = &CComboBox::GetLBText;
    EXPECT_EQ(Items(rootList, listText), roots);
    EXPECT_EQ(Items(rootCombo, comboText), roots);
    EXPECT_EQ(Items(bassList, listText), basses);
    EXPECT_EQ(Items(bassCombo, comboText), basses);
}

}  // namespace
