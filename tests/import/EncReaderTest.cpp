// Reading an "Ancore" file into its record tree: staves, symbol lists, measures,
// progress and failures.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "AncoreRead.h"
#include "Window.h"
#include "model/ByteOrder.h"

namespace {

using namespace ancore;

// A file of one track of `staves` staves, one page, and measures as given.
File OneTrackFile(int staves, std::vector<Meas> measures) {
    File f;
    f.tracks = {Track(staves)};
    f.pages.resize(1);
    f.measures = std::move(measures);
    return f;
}

Meas MeasOf(std::vector<Symbol> symbols) {
    Meas m;
    m.record.Set("wMeasDistance", 400).Set("byPakArea", 40);
    m.symbols = std::move(symbols);
    return m;
}

TEST(EncReader, StavesAreNumberedAcrossTracks) {
    CEncDoc doc;
    ASSERT_EQ(ReadInto(doc, Build(SmallFile(), false)), 1);
    ASSERT_EQ(doc.m_arrTrack.GetSize(), 2);
    const CEncTrack* a = doc.m_arrTrack.GetAt(0);
    const CEncTrack* b = doc.m_arrTrack.GetAt(1);
    EXPECT_EQ(a->m_nStaffIndex[0], 0);
    EXPECT_EQ(a->m_nStaffIndex[1], 1);
    EXPECT_EQ(b->m_nStaffIndex[0], 2);
    EXPECT_EQ(b->m_nStaffIndex[1], 3);
    EXPECT_EQ(b->m_nStaffIndex[2], 4);
    EXPECT_EQ(doc.GetStaffCount(), 5);
    EXPECT_EQ(doc.m_arrPage.GetSize(), 2);
    EXPECT_EQ(doc.m_arrMeas.GetSize(), 3);
}

// Staff indices are 16-bit: 32767 staves are numbered, one more refuses the file.
TEST(EncReader, StaffIndicesStayInsideSixteenBits) {
    for (int extra : {3, 4}) {
        File f;
        f.tracks.assign(8191, Track(4));
        f.tracks.push_back(Track(extra));
        f.pages.resize(1);
        CEncDoc doc;
        ASSERT_EQ(ReadInto(doc, Build(f, false)), extra == 3 ? 1 : 0) << extra;
        if (extra == 3) {
            EXPECT_EQ(doc.m_arrTrack.GetAt(8191)->m_nStaffIndex[2], 32766);
        }
    }
}

TEST(EncReader, SymbolsGoToTheirListsByType) {
    CEncDoc doc;
    ASSERT_EQ(ReadInto(doc, Build(SmallFile(), true)), 1);
    const CEncMeas* m = doc.m_arrMeas.GetAt(0);
    EXPECT_EQ(m->m_arrClef.GetSize(), 1);
    EXPECT_EQ(m->m_arrKey.GetSize(), 1);
    EXPECT_EQ(m->m_arrNote.GetSize(), 4);
    EXPECT_EQ(m->m_arrGroup.GetSize(), 1);
    EXPECT_EQ(m->m_arrTie.GetSize(), 1);
    EXPECT_EQ(m->m_arrOctave.GetSize(), 1);
    ASSERT_EQ(m->m_arrOther.GetSize(), 4);
    EXPECT_EQ(m->m_arrOther.GetAt(0)->Kind(), 30);
    EXPECT_EQ(m->m_arrOther.GetAt(2)->WhatIsSymbol(), ENC_LYRIC);
    EXPECT_EQ(m->m_arrOther.GetAt(3)->WhatIsSymbol(), ENC_CHORD);
    EXPECT_EQ(m->m_arrSymbol.GetSize(), 0);
}

TEST(EncReader, SymbolsOfMissingTracksAndStavesAreDropped) {
    File f;
    f.tracks = {Track(2), Track(1)};
    f.pages.resize(1);
    f.measures = {MeasOf({Note(0, 1, 1, 10, 0), Note(2, 0, 1, 20, 0), Note(0, 2, 1, 30, 0), Note(1, 0, 1, 40, 0),
                          Note(1, 1, 1, 50, 0), Note(63, 3, 1, 60, 0)})};
    CEncDoc doc;
    ASSERT_EQ(ReadInto(doc, Build(f, false)), 1);
    const CEncSymbolArray& notes = doc.m_arrMeas.GetAt(0)->m_arrNote;
    ASSERT_EQ(notes.GetSize(), 2);
    EXPECT_EQ(notes.GetAt(0)->DataWord(EncNote::wX), 10);
    EXPECT_EQ(notes.GetAt(0)->GetStaffIndex(), 1);
    EXPECT_EQ(notes.GetAt(1)->DataWord(EncNote::wX), 40);
    EXPECT_EQ(notes.GetAt(1)->GetStaffIndex(), 2);
}

TEST(EncReader, NotesAndGroupsAreSortedByXHeightAndVoice) {
    Symbol rest = Simple(ENC_REST, 0, 0, 0, 8);
    rest.voice = 1;
    rest.Word(0, 10).Byte(2, static_cast<BYTE>(-20));
    auto group = [](short x, BYTE height, BYTE voice) {
        Symbol g = Simple(ENC_GROUP, 0, 0, 0, 4);
        g.voice = voice;
        g.Word(0, static_cast<WORD>(x)).Byte(EncGroup::byHeight, height);
        return g;
    };
    // byY -1 is below 5; the group height byte is unsigned, so 200 is above 3.
    File f = OneTrackFile(
        1, {MeasOf({Note(0, 0, 2, 10, 5), Note(0, 0, 1, 10, 5), Note(0, 0, 1, -4, -60), rest, Note(0, 0, 1, 10, -1),
                    group(8, 3, 1), group(8, 200, 1), group(-1, 0, 2), group(8, 200, 0)})});
    for (bool big : {false, true}) {
        CEncDoc doc;
        ASSERT_EQ(ReadInto(doc, Build(f, big)), 1);
        const CEncMeas* m = doc.m_arrMeas.GetAt(0);
        std::string notes, groups;
        for (int i = 0; i < m->m_arrNote.GetSize(); ++i) {
            const CEncSymbol* s = m->m_arrNote.GetAt(i);
            notes += std::to_string(static_cast<short>(s->DataWord(0))) + "/" +
                     std::to_string(static_cast<signed char>(s->DataByte(2))) + "/" + std::to_string(s->WhatIsVoice()) +
                     " ";
        }
        for (int i = 0; i < m->m_arrGroup.GetSize(); ++i) {
            const CEncSymbol* s = m->m_arrGroup.GetAt(i);
            groups += std::to_string(static_cast<short>(s->DataWord(0))) + "/" + std::to_string(s->DataByte(4)) + "/" +
                      std::to_string(s->WhatIsVoice()) + " ";
        }
        EXPECT_EQ(notes, "-4/-60/1 10/5/1 10/5/2 10/-1/1 10/-20/1 ");
        EXPECT_EQ(groups, "-1/0/2 8/200/0 8/200/1 8/3/1 ");
    }
}

TEST(EncReader, SymbolOverrunningItsAreaEndsTheMeasure) {
    Symbol last = Note(0, 0, 1, 30, 0);
    last.length = 30;  // 16 bytes more than are there
    File f =
        OneTrackFile(1, {MeasOf({Note(0, 0, 1, 10, 0), Note(0, 0, 1, 20, 0), last}), MeasOf({Note(0, 0, 1, 5, 0)})});
    CEncDoc doc;
    ASSERT_EQ(ReadInto(doc, Build(f, true)), 1);
    ASSERT_EQ(doc.m_arrMeas.GetSize(), 2);
    EXPECT_EQ(doc.m_arrMeas.GetAt(0)->m_arrNote.GetSize(), 2);
    EXPECT_EQ(doc.m_arrMeas.GetAt(1)->m_arrNote.GetSize(), 1);
}

TEST(EncReader, EndingKeepsItsRightEndWhenTheNextMeasureHasNone) {
    struct Case {
        BYTE bolda[3];
        BYTE fix[3];
        BYTE expected[3];
    } cases[] = {
        {{1, 0, 0}, {0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {5, 0, 0}, {5, 0, 0}},
        {{1, 2, 0}, {0, 0, 0}, {0, 1, 0}}, {{0, 0, 4}, {0, 0, 0}, {0, 0, 0}},  // the last measure is never changed
        {{0, 3, 3}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<Meas> measures(3);
        for (int i = 0; i < 3; ++i) measures[i].record.Set("byBoldaSymbol", c.bolda[i]).Set("byRtFixDisp", c.fix[i]);
        CEncDoc doc;
        ASSERT_EQ(ReadInto(doc, Build(OneTrackFile(1, measures), false)), 1);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(doc.m_arrMeas.GetAt(i)->m_byRecord[EncMeas::byRtFixDisp], c.expected[i])
                << int(c.bolda[0]) << int(c.bolda[1]) << int(c.bolda[2]) << " measure " << i;
    }
}

TEST(EncReader, JunkBetweenMeasuresIsSkipped) {
    File f = SmallFile();
    f.measures[1].junkBefore = {'M', 'E', 'A', 0, 'M', 'E', 'A', 'X', 1, 2};
    // Junk longer than one block of the tag search, with a tag across its blocks' edge.
    f.measures[2].junkBefore = Bytes(4094, 'M');
    CEncDoc doc;
    ASSERT_EQ(ReadInto(doc, Build(f, true)), 1);
    ASSERT_EQ(doc.m_arrMeas.GetSize(), 3);
    EXPECT_EQ(doc.m_arrMeas.GetAt(2)->m_arrNote.GetSize(), 4);
}

TEST(EncReader, MeasureWhoseTagNeverComesFails) {
    File f = SmallFile();
    f.header.Set("wMeasNumb", 4);
    CEncDoc doc;
    EXPECT_EQ(ReadInto(doc, Build(f, false)), 0);
    // The measures before it stay listed until the document goes.
    EXPECT_EQ(doc.m_arrMeas.GetSize(), 3);
}

TEST(EncReader, LineMustNameAnExistingPage) {
    for (WORD page : {0, 2, 3, 0xFFFF}) {
        File f = SmallFile();
        f.pages.resize(3);
        f.lines[1].record.Set("wPageNo", page);
        CEncDoc doc;
        EXPECT_EQ(ReadInto(doc, Build(f, true)), page < 3 ? 1 : 0) << page;
    }
}

TEST(EncReader, TracksAndPagesAreRequired) {
    File noTracks = SmallFile();
    noTracks.tracks.clear();
    File noPages = SmallFile();
    noPages.pages.clear();
    noPages.lines.clear();
    File noLines = SmallFile();
    noLines.lines.clear();
    CEncDoc a, b, c;
    EXPECT_EQ(ReadInto(a, Build(noTracks, false)), 0);
    EXPECT_EQ(a.m_arrTrack.GetSize(), 0);
    EXPECT_EQ(ReadInto(b, Build(noPages, false)), 0);
    EXPECT_EQ(b.m_arrPage.GetSize(), 0);
    EXPECT_EQ(ReadInto(c, Build(noLines, false)), 1);
}

TEST(EncReader, ManyPagesAndMeasuresCostNoDepth) {
    File f;
    f.tracks = {Track(1)};
    f.pages.resize(10000);
    f.lines.resize(3);
    f.lines[2].record.Set("wPageNo", 9999);
    f.measures.resize(20000);
    CEncDoc doc;
    ASSERT_EQ(ReadInto(doc, Build(f, true)), 1);
    EXPECT_EQ(doc.m_arrPage.GetSize(), 10000);
    EXPECT_EQ(doc.m_arrPage.GetAt(9999)->m_arrSystem.GetSize(), 1);
    EXPECT_EQ(doc.m_arrMeas.GetSize(), 20000);
}

TEST(EncReader, ProgressGoesToTheWindowOnly) {
    platform::CRecordingWnd wnd;
    const Bytes bytes = Build(SmallFile(), false);
    CEncDoc doc;
    ASSERT_EQ(ReadInto(doc, bytes, &wnd), 1);
    const std::pair<int, const char*> expected[] = {
        {0, "Reading the header of Ancore file ..."},      {10, "Reading the tracks of Ancore file ..."},
        {30, "Reading the pages of Ancore file ..."},      {40, "Reading the systems of Ancore file ..."},
        {50, "Reading the measures of Ancore file ..."},   {90, "Reading the printer info of Ancore file ..."},
        {92, "Reading the title info of Ancore file ..."}, {97, "Reading the text info of Ancore file ..."},
        {98, "Reading the font info of Ancore file ..."},  {99, "Reading the font info of Ancore file ..."},
        {100, "End the reading of Ancore file ..."},
    };
    ASSERT_EQ(wnd.Reports().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(wnd.Reports()[i].percent, static_cast<WPARAM>(expected[i].first));
        EXPECT_EQ(wnd.Reports()[i].text, expected[i].second);
    }
    // Without a window the same file reads to the same tree.
    CEncDoc quiet;
    ASSERT_EQ(ReadInto(quiet, bytes, nullptr), 1);
    EXPECT_EQ(DocText(quiet), DocText(doc));
    // A file refused at its header reports only the first step.
    wnd.ClearReports();
    CEncDoc bad;
    EXPECT_EQ(ReadInto(bad, Bytes{'S', 'C', 'O', 'X', 194, 0, 0, 0}, &wnd), 0);
    EXPECT_EQ(wnd.Reports().size(), 1u);
}

TEST(EncReader, MeasureXInItsNoteArea) {
    std::vector<Meas> measures(2);
    measures[0].record.Set("byLineRoot", 360).Set("wMeasDistance", 500).Set("byPakArea", 40);
    measures[1].record.Set("wMeasDistance", 296).Set("byPakArea", 40);
    CEncDoc doc;
    ASSERT_EQ(ReadInto(doc, Build(OneTrackFile(1, measures), true)), 1);
    EXPECT_EQ(doc.m_arrMeas.GetAt(0)->AbsXToMeasX(180), 128);
    EXPECT_EQ(doc.m_arrMeas.GetAt(1)->AbsXToMeasX(128), 128);
    EXPECT_EQ(doc.m_arrMeas.GetAt(1)->AbsXToMeasX(-64), -64);
}

TEST(EncReader, Dumps) {
    CEncDoc doc;
    ASSERT_EQ(ReadInto(doc, Build(SmallFile(), false)), 1);
    CString text;
    doc.PrintOutOfStatus(text);
    const std::string head(text);
    EXPECT_EQ(head.rfind("Track Count = 2\r\nPage Count = 2\r\nMeas Count = 3\r\ndwMark = SCOW\r\ndwSize = c2\r\n"
                         "szTittle = Small\r\nwVersion = 401\r\n",
                         0),
              0u);
    EXPECT_NE(head.find("wMeasNumb = 3\r\n"), std::string::npos);
    EXPECT_NE(head.find("byLineRoot =  00,00,00,00,00,00,00,00\r\n                   00,00"), std::string::npos);
    EXPECT_NE(head.find("byPrntRoot =  00,00,00,07,00,00,00,00\r\n                 00,00,00,00,00,00,00,00\r\n"),
              std::string::npos);

    CString page;
    doc.m_arrPage.GetAt(0)->PrintOutOfStatus(page);
    EXPECT_EQ(std::string(page).rfind("System Count = 1\r\ndwMark = PAGE\r\ndwSize = 1a\r\n", 0), 0u);
    EXPECT_NE(std::string(page).find("byNone =  00,00,00,00,00,00,00,00\r\n                   00,00,00,00\r\n"),
              std::string::npos);

    CString track;
    doc.m_arrTrack.GetAt(1)->PrintOutOfStatus(track);
    EXPECT_NE(std::string(track).find("szName = Choir\r\n"), std::string::npos);
    EXPECT_NE(std::string(track).find("byStaffNum = 3\r\nbyBreakBarLine = 0\r\n"), std::string::npos);
    EXPECT_NE(std::string(track).find("byBracket = 0,0,0,0\r\n"), std::string::npos);

    CString staff;
    doc.m_arrPage.GetAt(0)->m_arrSystem.GetAt(0)->m_arrStaff.GetAt(1)->PrintOutOfStatus(staff);
    const std::string s(staff);
    EXPECT_NE(s.find("byStaffNo = 1\r\n"), std::string::npos);
    EXPECT_NE(s.find("wY = 64\r\n"), std::string::npos);
    EXPECT_EQ(s.substr(s.size() - 32), "6 Song Pos = 0\r\n7 Song Pos = 0\r\n");

    CString meas;
    doc.m_arrMeas.GetAt(0)->PrintOutOfStatus(meas);
    EXPECT_EQ(std::string(meas).rfind("Symbol Count = 0\r\ndwMark = MEAS\r\n", 0), 0u);
    EXPECT_NE(std::string(meas).find("byLineRoot = 168\r\n"), std::string::npos);

    CString entry;
    CEncDoc::PrintOutText(doc.m_arrText.GetAt(0), entry);
    EXPECT_EQ(std::string(entry),
              "wTextSize = 32\r\nwReserved1 = 0x2\r\nwReserved2 = 0x2\r\n"
              "\r\nPos and Count 1\r\nwPos = 0x0\r\nwProperty = 0x0\r\n"
              "\r\nPos and Count 2\r\nwPos = 0x3\r\nwProperty = 0x1\r\n"
              "\r\nSub Text Data 1\r\nwFontNo = 0x1\r\nwFontHt = 0xc\r\nwReserved3 = 0x1\r\n"
              "\r\nSub Text Data 2\r\nwFontNo = 0x0\r\nwFontHt = 0xa\r\nwReserved3 = 0x0\r\n"
              "\r\nszString = Allegro\r\nnStringLen = 0x7\r\n");
}

// Bytes changed at random, in a fixed sequence: every read ends with 0 or 1, within
// what the file holds (the sanitizers watch every access).
TEST(EncReader, MutatedFilesReadSafely) {
    std::mt19937 random(53);
    for (bool big : {false, true}) {
        const Bytes seed = Build(SmallFile(), big);
        for (int round = 0; round < 1500; ++round) {
            Bytes bytes = seed;
            const int changes = 1 + static_cast<int>(random() % 8);
            for (int k = 0; k < changes; ++k) {
                const size_t at = random() % bytes.size();
                switch (random() % 4) {
                    case 0:
                        bytes[at] = static_cast<BYTE>(random());
                        break;
                    case 1:
                        bytes[at] = 0xFF;
                        break;
                    case 2:
                        bytes[at] = 0;
                        break;
                    default:
                        bytes.resize(at);
                        break;
                }
                if (bytes.empty()) break;
            }
            CEncDoc doc;
            const int result = ReadInto(doc, bytes);
            ASSERT_TRUE(result == 0 || result == 1);
            if (result == 1) {
                CString dump;
                doc.PrintOutOfStatus(dump);
            }
        }
    }
}

}  // namespace
