// The "Ancore" file as a whole: byte orders, header, record sizes and chunks.
#include <gtest/gtest.h>

#include <algorithm>

#include "AncoreRead.h"
#include "model/ByteOrder.h"

namespace {

using namespace ancore;

TEST(EncFile, BothByteOrdersReadToTheSameFields) {
    const File f = SmallFile();
    const Bytes little = Build(f, false);
    const Bytes big = Build(f, true);
    ASSERT_EQ(little.size(), big.size());
    // The big-endian file really stores its numbers the other way round.
    EXPECT_EQ(big[EncHeader::wMeasNumb], 0);
    EXPECT_EQ(big[EncHeader::wMeasNumb + 1], 3);
    EXPECT_EQ(little[EncHeader::wMeasNumb], 3);
    EXPECT_EQ(Bytes(big.begin() + EncHeader::dwSize, big.begin() + EncHeader::dwSize + 4), (Bytes{0, 0, 0, 194}));

    CEncDoc a, b;
    ASSERT_EQ(ReadInto(a, little), 1);
    ASSERT_EQ(ReadInto(b, big), 1);
    EXPECT_EQ(a.m_bBigEndian, 0);
    EXPECT_EQ(b.m_bBigEndian, 1);
    // Apart from the magic, every byte kept is the same.
    b.m_byHeader[EncHeader::dwMark + 3] = 'W';
    EXPECT_EQ(DocText(a), DocText(b));

    // And they are the values the description gave.
    EXPECT_EQ(GetLE16(b.m_byHeader + EncHeader::wVersion), 0x0401);
    EXPECT_EQ(GetLE16(b.m_byHeader + EncHeader::wMeasInfoEnd), 0xBEEF);
    const CEncMeas* m = b.m_arrMeas.GetAt(1);
    EXPECT_EQ(GetLE32(m->m_byRecord + EncMeas::dwMeasPosX), 0x00012345u);
    EXPECT_EQ(GetLE16(m->m_byRecord + EncMeas::dwCodaPosX), 0x7788);
    EXPECT_EQ(GetLE16(m->m_byRecord + EncMeas::byLineRoot), 360);
    const CEncPage* page = b.m_arrPage.GetAt(0);
    EXPECT_EQ(GetLE32(page->m_byRecord + EncPage::dwReserved), 0x01020304u);
    const CEncSystem* line = page->m_arrSystem.GetAt(0);
    EXPECT_EQ(GetLE32(line->m_byRecord + EncLine::dwlpStf), 0xA0B0C0D0u);
    EXPECT_EQ(GetLE16(line->m_arrStaff.GetAt(4)->m_byRecord + EncLineStaff::wY), 40 + 60 * 4);
    EXPECT_EQ(GetLE16(b.m_byTitle + EncTitle::wHeight), 24);
    EXPECT_EQ(GetLE16(b.m_byTitle + EncTitle::kValuesAt + 12), 0x0102);
    EXPECT_EQ(GetLE16(b.m_byColour + EncColour::kPaletteAt + EncColour::kEntrySize), 0xFF00);
    const CEncSymbol* rest = m->m_arrNote.GetAt(2);
    ASSERT_EQ(rest->WhatIsSymbol(), ENC_REST);
    EXPECT_EQ(rest->DataWord(6), 960);
    EXPECT_EQ(static_cast<signed char>(rest->DataByte(2)), -2);
}

TEST(EncFile, HeaderMagicAndLength) {
    struct Case {
        const char* magic;
        DWORD size;
        int result;
    } cases[] = {
        {"SCOW", 194, 1}, {"SCO5", 194, 1}, {"SCOW", 196, 1}, {"SCO5", 196, 1}, {"SCOX", 194, 0},
        {"scow", 194, 0}, {"SCOW", 193, 0}, {"SCOW", 195, 0}, {"SCO5", 197, 0}, {"SCOW", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.magic << " " << c.size);
        File f = SmallFile();
        f.header.SetText("dwMark", c.magic).Set("dwSize", c.size);
        CEncDoc doc;
        EXPECT_EQ(ReadInto(doc, Build(f, c.magic[3] == '5')), c.result);
        // A header of 196 is read as 194: the tracks still start at 194.
        if (c.result) {
            EXPECT_EQ(doc.m_arrTrack.GetSize(), 2);
        }
    }
}

TEST(EncFile, TitleChunkOfAnotherLengthIsSkipped) {
    for (size_t size : {size_t{2425}, size_t{2427}}) {
        SCOPED_TRACE(size);
        File f = SmallFile();
        f.title = Bytes(size, 0x5A);
        CEncDoc doc;
        ASSERT_EQ(ReadInto(doc, Build(f, true)), 1);
        EXPECT_EQ(std::count(std::begin(doc.m_byTitle), std::end(doc.m_byTitle), 0), EncTitle::kSize);
        // The chunks after it are still read.
        EXPECT_EQ(doc.m_arrText.GetSize(), 2);
    }
}

TEST(EncFile, ColourBlockKeepsItsFirst174Bytes) {
    for (size_t size : {size_t{10}, size_t{174}, size_t{200}}) {
        SCOPED_TRACE(size);
        File f = SmallFile();
        Bytes colour(size);
        for (size_t i = 0; i < size; ++i) colour[i] = static_cast<BYTE>(i + 1);
        f.colour = colour;
        CEncDoc doc;
        ASSERT_EQ(ReadInto(doc, Build(f, false)), 1);
        for (size_t i = 0; i < EncColour::kSize; ++i) {
            ASSERT_EQ(doc.m_byColour[i], i < size ? static_cast<BYTE>(i + 1) : 0) << i;
        }
    }
}

TEST(EncFile, FontNamesEndAtEveryZeroByte) {
    File f = SmallFile();
    f.fonts = Bytes{'x', 0, 0, 'y', 0, 'z'};
    CEncDoc doc;
    ASSERT_EQ(ReadInto(doc, Build(f, false)), 1);
    ASSERT_EQ(doc.m_arrFontName.GetSize(), 3);
    EXPECT_STREQ(doc.m_arrFontName.GetAt(0), "x");
    EXPECT_STREQ(doc.m_arrFontName.GetAt(1), "");
    EXPECT_STREQ(doc.m_arrFontName.GetAt(2), "y");
}

TEST(EncFile, ChunksMustEndInADrumChunk) {
    struct Case {
        const char* what;
        void (*change)(File&);
        int result;
    } cases[] = {
        {"every chunk", [](File&) {}, 1},
        {"only the drum chunk",
         [](File& f) {
             f.printer.reset();
             f.title.reset();
             f.texts.reset();
             f.fonts.reset();
             f.colour.reset();
         },
         1},
        {"no drum chunk", [](File& f) { f.drum.reset(); }, 0},
        {"bytes after the drum chunk", [](File& f) { f.trailing = Bytes(40, 0xEE); }, 1},
        {"a chunk out of order",
         [](File& f) {
             f.printer.reset();
             f.title.reset();
             f.texts.reset();
             f.fonts.reset();
             f.colour.reset();
             f.drum.reset();
             // Empty chunks: their lengths read the same in both byte orders.
             Chunk(f.trailing, kEncTagFont, {}, false);
             Chunk(f.trailing, kEncTagText, {}, false);
             Chunk(f.trailing, kEncTagDrum, {}, false);
         },
         0},
        {"a drum chunk longer than the file",
         [](File& f) {
             f.drum.reset();
             f.trailing = {'D', 'R', 'U', 'M', 0, 0, 0, 1};
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        File f = SmallFile();
        c.change(f);
        for (bool big : {false, true}) {
            CEncDoc doc;
            EXPECT_EQ(ReadInto(doc, Build(f, big)), c.result);
        }
    }
}

// A track has room for four staves, a PAGE or LINE record for its 34-byte fixed part:
// files that give more staves or shorter records are refused, never read past.
TEST(EncFile, RecordsThatDoNotFitTheirRoomAreRefused) {
    struct Case {
        const char* what;
        void (*change)(File&);
        int result;
    } cases[] = {
        {"a track of 4 staves", [](File& f) { f.tracks[1].Set("byStaffNum", 4); }, 1},
        {"a track of 5 staves", [](File& f) { f.tracks[1].Set("byStaffNum", 5); }, 0},
        {"a track of 255 staves", [](File& f) { f.tracks[0].Set("byStaffNum", 255); }, 0},
        {"a PAGE of 33 bytes", [](File& f) { f.pages[1].record.Set("dwSize", 25); }, 0},
        {"a LINE of 33 bytes", [](File& f) { f.lines[0].record.Set("dwSize", 25); }, 0},
        {"a LINE longer than the file", [](File& f) { f.lines[1].record.Set("dwSize", 0xFFFFFFF8); }, 0},
        {"a PAGE longer than the file", [](File& f) { f.pages[0].record.Set("dwSize", 0xFFFFFFFF); }, 0},
        {"a MEAS area longer than the file", [](File& f) { f.measures[2].record.Set("dwNotesSize", 0x7FFFFFFF); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        File f = SmallFile();
        c.change(f);
        for (bool big : {false, true}) {
            CEncDoc doc;
            EXPECT_EQ(ReadInto(doc, Build(f, big)), c.result);
        }
    }
}

TEST(EncFile, PageRecordLongerThanItsFixedPart) {
    File f = SmallFile();
    f.pages[0].extra = Bytes(14, 0xAB);  // dwSize 40
    CEncDoc doc;
    ASSERT_EQ(ReadInto(doc, Build(f, true)), 1);
    ASSERT_EQ(doc.m_arrPage.GetSize(), 2);
    EXPECT_EQ(GetLE32(doc.m_arrPage.GetAt(0)->m_byRecord + EncPage::dwSize), 40u);
    EXPECT_EQ(GetLE16(doc.m_arrPage.GetAt(1)->m_byRecord + EncPage::wStartLineNo), 1);
}

TEST(EncFile, LineStaffRecordsAreAsManyAsFit) {
    File f = SmallFile();
    f.lines[0].extra = Bytes(29, 0xCD);  // not a whole staff record
    CEncDoc doc;
    ASSERT_EQ(ReadInto(doc, Build(f, false)), 1);
    EXPECT_EQ(doc.m_arrPage.GetAt(0)->m_arrSystem.GetAt(0)->m_arrStaff.GetSize(), 5);
}

TEST(EncFile, TextEntries) {
    File f = SmallFile();
    CEncDoc doc;
    ASSERT_EQ(ReadInto(doc, Build(f, true)), 1);
    ASSERT_EQ(doc.m_arrText.GetSize(), 2);
    const ENC_TEXTDATA* t = doc.m_arrText.GetAt(0);
    EXPECT_EQ(t->wPosCount, 2);
    EXPECT_EQ(t->wSubTextCount, 2);
    EXPECT_EQ(t->wTextSize, 4 + 8 + 12 + 8);
    EXPECT_EQ(GetLE16(t->pPos + 4), 3);
    EXPECT_EQ(GetLE16(t->pPos + 6), 1);
    EXPECT_EQ(GetLE16(t->pSubText + 2), 12);
    EXPECT_STREQ(t->pszString, "Allegro");
    EXPECT_EQ(t->nStringLen, 7);
    // A last character 0x04 is not part of the text.
    EXPECT_STREQ(doc.m_arrText.GetAt(1)->pszString, "D.C.");
    EXPECT_EQ(doc.m_arrText.GetAt(1)->nStringLen, 4);
}

TEST(EncFile, TextEntryThatDoesNotFitEndsTheList) {
    // The second entry claims 200 position entries; the third never comes.
    File f = SmallFile();
    f.texts = std::vector<TextEntry>{{{}, {}, "one"}, {{}, {}, "two"}, {{}, {}, "three"}};
    Bytes chunk = TextChunk(*f.texts, false);
    const size_t second = EncText::kHeadSize + 4 + 2 + 4;
    PutWord(chunk, second + EncText::wReserved1, 200);
    f.texts.reset();
    f.fonts.reset();
    f.colour.reset();
    f.drum.reset();
    Chunk(f.trailing, kEncTagText, chunk, false);
    Chunk(f.trailing, kEncTagDrum, {}, false);
    CEncDoc doc;
    ASSERT_EQ(ReadInto(doc, Build(f, false)), 1);
    ASSERT_EQ(doc.m_arrText.GetSize(), 1);
    EXPECT_STREQ(doc.m_arrText.GetAt(0)->pszString, "one");
}

TEST(EncFile, TextWithoutItsZeroByteEndsWithItsEntry) {
    File f = SmallFile();
    Bytes chunk(EncText::kHeadSize, 0);
    const Bytes entry = {8, 0, 0, 0, 0, 0, 'a', 'b', 'c', 'd'};  // wTextSize 8: 6 bytes after the counts
    Append(chunk, entry);
    f.texts.reset();
    f.fonts.reset();
    f.colour.reset();
    f.drum.reset();
    Chunk(f.trailing, kEncTagText, chunk, false);
    Chunk(f.trailing, kEncTagDrum, {}, false);
    CEncDoc doc;
    ASSERT_EQ(ReadInto(doc, Build(f, false)), 1);
    ASSERT_EQ(doc.m_arrText.GetSize(), 1);
    EXPECT_STREQ(doc.m_arrText.GetAt(0)->pszString, "abcd");
}

// Every file cut short fails: the DRUM chunk at the end is required.
TEST(EncFile, EveryTruncationFails) {
    File f = SmallFile();
    f.drum = Bytes{};
    for (bool big : {false, true}) {
        const Bytes whole = Build(f, big);
        for (size_t n = 0; n < whole.size(); ++n) {
            CEncDoc doc;
            ASSERT_EQ(ReadInto(doc, Bytes(whole.begin(), whole.begin() + static_cast<long>(n))), 0) << n;
        }
    }
}

}  // namespace
