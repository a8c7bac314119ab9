// The whole "Ancore" import: fonts and settings from the file, the document's final
// state, and files that are refused or damaged, which leave the document as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "AncoreRead.h"
#include "PlatformFixture.h"
#include "StreamFixture.h"
#include "import/EncImport.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNSystem.h"
#include "model/Switches.h"
#include "platform.h"

namespace {

using namespace ancore;

class EncImportTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        doc = std::make_unique<CQNDoc>();
    }
    void TearDown() override {
        doc.reset();
        g_bImportPlacement = 0;
        g_bTupletDelete = 1;
        PlatformTest::TearDown();
    }
    int Import(const Bytes& bytes) {
        enc = std::make_unique<CEncDoc>();
        CMemFile file(bytes.empty() ? nullptr : const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
        return ImportAncoreFile(file, enc.get(), doc.get(), nullptr, nullptr, nullptr);
    }
    // A font setting of the title block: face entry, height, style.
    static void FontSetting(File& f, int i, WORD face, WORD height, WORD style) {
        const size_t at = EncTitle::kFontSettingsAt + EncTitle::kFontSettingSize * i;
        PutWord(*f.title, at, face);
        PutWord(*f.title, at + 2, height);
        PutWord(*f.title, at + 4, style);
    }
    std::unique_ptr<CQNDoc> doc;
    std::unique_ptr<CEncDoc> enc;
};

TEST_F(EncImportTest, FontTableAndDefaultFontsFromTheFile) {
    File f = ScoreFile({1}, 1, 2);
    const std::string longName(40, 'L');
    Bytes fonts = {'a', 0, 0, 'b', 0};
    fonts.insert(fonts.end(), longName.begin(), longName.end());
    fonts.push_back(0);
    f.fonts = fonts;
    FontSetting(f, 2, 1, 20, 0x07);  // the empty entry: the face stays
    FontSetting(f, 3, 2, 11, 0x00);
    FontSetting(f, 4, 9, 12, 0x01);  // past the FONT chunk: the face stays
    FontSetting(f, 6, 3, 13, 0x02);  // longer than a face name holds
    const CQNCtrlTool before = doc->m_CtrlTool;
    ASSERT_EQ(Import(Build(f, false)), 1);
    ASSERT_EQ(enc->m_arrFontMap.GetSize(), 4);
    EXPECT_EQ(enc->m_arrFontMap[0], 0);
    EXPECT_EQ(enc->m_arrFontMap[1], 0);
    EXPECT_EQ(enc->m_arrFontMap[2], 1);
    EXPECT_EQ(enc->m_arrFontMap[3], 2);
    char face[256];
    EXPECT_EQ(doc->m_FontDatas.GetFontName(0, face), 1);
    EXPECT_EQ(doc->m_FontDatas.GetFontName(2, face), 1);
    EXPECT_EQ(doc->m_FontDatas.GetFontName(3, face), 0);

    const CQNCtrlTool& c = doc->m_CtrlTool;
    EXPECT_STREQ(c.m_lfFont4.lfFaceName, before.m_lfFont4.lfFaceName);
    EXPECT_EQ(c.m_lfFont4.lfWeight, 700);
    EXPECT_EQ(c.m_lfFont4.lfItalic, 1);
    EXPECT_EQ(c.m_lfFont4.lfUnderline, 1);
    EXPECT_EQ(c.m_lfFont4.lfHeight, 20);
    EXPECT_STREQ(c.m_lfFont5.lfFaceName, "b");
    EXPECT_EQ(c.m_lfFont5.lfWeight, 300);
    EXPECT_EQ(c.m_lfFont5.lfHeight, 11);
    EXPECT_STREQ(c.m_lfFont6.lfFaceName, before.m_lfFont6.lfFaceName);
    EXPECT_EQ(c.m_lfFont6.lfWeight, 700);
    EXPECT_EQ(std::string(c.m_lfFont9.lfFaceName), longName.substr(0, 31));
    EXPECT_EQ(c.m_lfFont9.lfItalic, 1);
    EXPECT_EQ(c.m_lfFont3.lfHeight, 14);
    EXPECT_EQ(c.m_lfFont7.lfHeight, 14);
    EXPECT_STREQ(c.m_lfFont1.lfFaceName, before.m_lfFont1.lfFaceName);
    EXPECT_EQ(c.m_lfFont1.lfHeight, before.m_lfFont1.lfHeight);
}

TEST_F(EncImportTest, ImportedScoreIsUnmodifiedWithUndoOn) {
    File f = ScoreFile({1, 2}, 3, 2, 2);
    f.measures[0].symbols.push_back(Note(0, 0, 0, 30, 4));
    doc->m_bModified = 1;
    doc->m_bUndoEnabled = 1;
    ASSERT_EQ(Import(Build(f, true)), 1);
    EXPECT_EQ(doc->m_bModified, 0);
    EXPECT_EQ(doc->m_bUndoEnabled, 1);
    EXPECT_EQ(g_bImportPlacement, 0);
    EXPECT_EQ(g_bTupletDelete, 1);
    EXPECT_EQ(doc->m_CtrlTool.m_bySetting45, 1);
    EXPECT_EQ(doc->m_CtrlTool.m_lDpiX, 72);
    EXPECT_EQ(doc->m_CtrlTool.m_wSetting34, 8);
    ASSERT_EQ(doc->m_arrSystem.GetSize(), 1);
    EXPECT_EQ(doc->m_arrSystem.GetAt(0)->GetStaffNum(), 3);
    EXPECT_EQ(doc->GetPageNum(), 2);
    // Every page's rectangle is the printable area of the page setup.
    const CQNFileInfo& fi = doc->m_FileInfo;
    const RECT& rc = doc->GetPage(1)->m_rcPage;
    EXPECT_EQ(rc.left, fi.m_nLeftMargin);
    EXPECT_EQ(rc.top, fi.m_nTopMargin);
    EXPECT_EQ(rc.right - rc.left, fi.m_lPrintWidth);
    EXPECT_EQ(rc.bottom - rc.top, fi.m_lPrintHeight);
    // The layout pass measures on the main window's context; the symbols are still
    // converted in the file's units: staff size 8 at 72 dpi, spacing 6.
    EXPECT_EQ(doc->m_nLineSpace, 6);
    CQNMeas* first = doc->m_arrSystem.GetAt(0)->GetMeas(0, 0);
    ASSERT_EQ(first->GetMsgNum(), 1);
    EXPECT_EQ(first->GetMsg(0)->m_byKind, 1);
    EXPECT_EQ(first->GetMsg(0)->m_nY, 6 - 4 * 3);
}

// What the document looked like, to compare after a refused import.
struct DocLook {
    explicit DocLook(const CQNDoc& d)
        : systems(d.m_arrSystem.GetSize()), pages(d.m_arrPage.GetSize()), line(d.m_nLineSpace),
          dpi(d.m_CtrlTool.m_lDpiX), undo(d.m_bUndoEnabled), modified(d.m_bModified),
          face0(d.m_CtrlTool.m_lfFont4.lfFaceName), fonts(const_cast<CFontDatas&>(d.m_FontDatas).GetBufferSize()) {}
    bool operator==(const DocLook&) const = default;
    int systems, pages;
    short line;
    LONG dpi, undo, modified;
    std::string face0;
    LONG fonts;
};

// A file cut at any record boundary is refused whole; so is one whose structure cannot
// be converted.
TEST_F(EncImportTest, RefusedFilesLeaveTheDocumentAsItWas) {
    File f = ScoreFile({1, 2}, 2, 2, 1);
    f.fonts = Bytes{'Z', 0};
    f.measures[1].symbols.push_back(Note(0, 0, 0, 30, 4));
    f.measures[2].symbols.push_back(Simple(ENC_OTHER, 132, 1, 1, 6));
    doc->m_bModified = 1;
    const DocLook before(*doc);
    for (bool big : {false, true}) {
        const Bytes whole = Build(f, big);
        const std::vector<size_t> cuts = Boundaries(f, big);
        ASSERT_EQ(cuts.back(), whole.size());
        for (size_t cut : cuts) {
            if (cut == whole.size()) continue;
            EXPECT_EQ(Import(Bytes(whole.begin(), whole.begin() + static_cast<long>(cut))), 0) << cut;
            EXPECT_EQ(g_bImportPlacement, 0) << cut;
            EXPECT_TRUE(DocLook(*doc) == before) << cut;
        }
    }
    File lines = f;
    lines.lines[1].staves.pop_back();  // a line without a record of every staff
    EXPECT_EQ(Import(Build(lines, false)), 0);
    EXPECT_EQ(g_bImportPlacement, 0);
    EXPECT_TRUE(DocLook(*doc) == before);
    // A measure takes so many symbols and no more: the symbol pass fails, after the
    // structure and layout passes built the score.
    File full = f;
    for (int i = 0; i <= kMaxMsgEntries; ++i) full.measures[0].symbols.push_back(Simple(ENC_OTHER, 190, 0, 0, 4));
    EXPECT_EQ(Import(Build(full, false)), 0);
    EXPECT_EQ(g_bImportPlacement, 0);
    EXPECT_EQ(g_bTupletDelete, 1);
    EXPECT_TRUE(DocLook(*doc) == before);
    ASSERT_EQ(Import(Build(f, false)), 1);
}

// The file's score is the document's only one: a document that holds a score already
// (its own, or one an import made) is refused and stays as it was, its pending undo
// step too. It took the file's score as a second system, which no save writes.
TEST_F(EncImportTest, ADocumentWithAScoreIsRefused) {
    const Bytes file = Build(ScoreFile({1, 2}, 2, 2, 1), false);
    ASSERT_EQ(doc->CreateDocument(2, 4, 1, 4, 4), 1);
    CQNMeas* meas = doc->m_arrSystem.GetAt(0)->GetMeas(0, 1);
    ASSERT_EQ(meas->ObjectBackup(), 1);
    const short width = meas->m_nWidth;
    meas->m_nWidth = static_cast<short>(width + 7);
    const DocLook look(*doc);
    const auto saved = SaveBytes(*doc);
    EXPECT_EQ(Import(file), 0);
    EXPECT_EQ(g_bImportPlacement, 0);
    EXPECT_TRUE(DocLook(*doc) == look);
    EXPECT_TRUE(SaveBytes(*doc) == saved);
    EXPECT_EQ(doc->Feedback(), 1);
    EXPECT_EQ(doc->m_arrSystem.GetAt(0)->GetMeas(0, 1)->m_nWidth, width);

    doc = std::make_unique<CQNDoc>();
    ASSERT_EQ(Import(file), 1);
    const auto imported = SaveBytes(*doc);
    EXPECT_EQ(Import(file), 0);
    EXPECT_EQ(doc->m_arrSystem.GetSize(), 1);
    EXPECT_TRUE(SaveBytes(*doc) == imported);
}

// The demo song's hairpins, under the piano's upper staff in measures 4 and 5, stand
// in the gap between the two hands clear of the upper staff's stems (which reach a
// spacing and a half below it), and begin inside their measures' note areas rather
// than under the line's clef.
TEST_F(EncImportTest, TheSongsHairpinsStandInTheGapBetweenTheHands) {
    ASSERT_EQ(Import(Build(SongFile(), false)), 1);
    const CQNBlock* line = doc->GetPage(0) ? doc->GetPage(0)->GetBlock(1) : nullptr;
    ASSERT_NE(line, nullptr);
    const int s = doc->m_nLineSpace;
    const int gap = line->StaffY(2) - line->StaffY(1) - 4 * s;  // upper bottom line to lower top line
    CQNSystem* score = doc->m_arrSystem.GetAt(0);
    int found = 0;
    for (short m = 3; m <= 4; ++m) {
        CQNMeas* meas = score->GetMeas(1, m);
        ASSERT_NE(meas, nullptr);
        for (short i = 0; i < meas->GetMsgNum(); ++i) {
            const CQNMsg* pin = meas->GetMsg(i);
            if (pin->m_byKind != QNMSG_HAIRPIN) continue;
            ++found;
            SCOPED_TRACE(m);
            const LONG upper = pin->m_nY + std::min<LONG>(pin->m_nCy, pin->m_lValue);
            const LONG lower = pin->m_nY + std::max<LONG>(pin->m_nCy, pin->m_lValue);
            EXPECT_GT(2 * upper, 3 * s);
            EXPECT_LT(lower, gap);
            EXPECT_GE(pin->m_nX, 0);
        }
    }
    EXPECT_EQ(found, 2);
}

// A measure stands on one line only, the tracks are those a symbol can name, and the
// system of every staff and measure must fit the memory: a file of lines over the same
// measures, or of lines out of order, would otherwise lay the measures out once per
// line, and a small file of many tracks and measures would ask for a system larger
// than the machine, or a layout of minutes.
TEST_F(EncImportTest, UnsoundStructuresAreRefusedBeforeTheLayout) {
    const File f = ScoreFile({2, 1}, 3, 2, 3);
    const DocLook before(*doc);
    struct Case {
        const char* what;
        WORD firstOfLine1;
        WORD countOfLine1;
        bool taken;
    };
    const Case cases[] = {
        {"the lines in order", 2, 2, true},
        {"a gap between the lines", 3, 1, true},
        {"line 1 starting inside line 0", 1, 2, false},
        {"line 1 before line 0", 0, 1, false},
    };
    for (const Case& c : cases) {
        File lines = f;
        lines.lines[0].record.Set("wStartMeasNo", 0).Set("wMeasNumb", 2);
        lines.lines[1].record.Set("wStartMeasNo", c.firstOfLine1).Set("wMeasNumb", c.countOfLine1);
        doc = std::make_unique<CQNDoc>();
        EXPECT_EQ(Import(Build(lines, false)), c.taken ? 1 : 0) << c.what;
        EXPECT_EQ(g_bImportPlacement, 0) << c.what;
        if (!c.taken) {
            EXPECT_TRUE(DocLook(*doc) == before) << c.what;
        }
    }
    // A symbol names one of 64 tracks: a file of more is refused before it is laid out.
    for (const int tracks : {64, 65}) {
        std::vector<int> staves(static_cast<size_t>(tracks), 1);
        doc = std::make_unique<CQNDoc>();
        EXPECT_EQ(Import(Build(ScoreFile(staves, 1, 1, 1), false)), tracks == 64 ? 1 : 0) << tracks;
    }
    // Three staves of six measures need 18 KB at the least (the file itself less).
    ASSERT_LT(3 * Build(f, false).size(), 18u * 1024 - 1);
    platform::DefaultHost().availableMemory = 18 * 1024 - 1;
    doc = std::make_unique<CQNDoc>();
    EXPECT_EQ(Import(Build(f, false)), 0);
    EXPECT_TRUE(DocLook(*doc) == before);
    platform::DefaultHost().availableMemory = 18 * 1024;
    doc = std::make_unique<CQNDoc>();
    EXPECT_EQ(Import(Build(f, false)), 1);
    platform::DefaultHost().availableMemory.reset();
}

// Symbol records of every type, of the kinds each converter tells apart, with data of
// every length up to a little past the longest layout and the extreme or small values
// in every field: each converter reads only the data its record holds (the sanitizers
// watch every access), and a song full of them still imports whole.
TEST_F(EncImportTest, ShortAndOddRecordsOfEveryKindImportWhole) {
    const std::vector<BYTE> someKinds = {0, 1, 7, 13, 14, 16, 17, 63, 64, 128, 255};
    const size_t lengths[] = {0, 1, 5, 13, 17, 23, 27, 31};
    std::mt19937 random(14);
    for (BYTE type = 0; type < 16; ++type) {
        for (size_t li = 0; li < std::size(lengths); ++li) {
            for (const bool extreme : {true, false}) {
                File f = SongFile();
                f.texts = std::vector<TextEntry>{{{{0, 0}, {3, 1}, {2, 9}}, {{0, 20, 1}, {1, 9, 2}}, "Al\r\nto"}};
                f.fonts = Bytes{'a', 0, 'b', 0};
                for (size_t m = 0; m < f.measures.size(); ++m) {
                    for (int k = 0; k < 256; ++k) {
                        if (type != ENC_OTHER && std::find(someKinds.begin(), someKinds.end(), k) == someKinds.end())
                            continue;
                        Symbol s;
                        s.type = type;
                        s.kind = static_cast<BYTE>(k);
                        s.voice = static_cast<BYTE>(random() % 16);
                        s.track = static_cast<BYTE>(random() % 2);
                        s.staff = static_cast<BYTE>(random() % 2);
                        s.param1 = static_cast<BYTE>(random());
                        s.param2 = static_cast<BYTE>(random() % 4);
                        s.colour = static_cast<BYTE>(random());
                        s.data.resize(lengths[li]);
                        for (BYTE& b : s.data) b = extreme ? 0xFF : static_cast<BYTE>(random() % 8);
                        f.measures[m].symbols.push_back(s);
                    }
                }
                doc = std::make_unique<CQNDoc>();
                EXPECT_EQ(Import(Build(f, li % 2 == 1)), 1) << int(type) << " length " << lengths[li];
                ASSERT_EQ(g_bImportPlacement, 0);
            }
        }
    }
}

// Bytes changed at random, in a fixed sequence, in files the import takes whole:
// every import ends with 1 or 0, the switches cleared, and a refused one leaves no
// score behind (the sanitizers watch every access).
TEST_F(EncImportTest, MutatedFilesImportSafely) {
    std::mt19937 random(55);
    for (const File& seedFile : {SongFile(), ScoreFile({2, 1}, 3, 2)}) {
        for (bool big : {false, true}) {
            const Bytes seed = Build(seedFile, big);
            for (int round = 0; round < 150; ++round) {
                Bytes bytes = seed;
                const int changes = 1 + static_cast<int>(random() % 6);
                for (int k = 0; k < changes; ++k) {
                    const size_t at = random() % bytes.size();
                    switch (random() % 3) {
                        case 0: bytes[at] = static_cast<BYTE>(random()); break;
                        case 1: bytes[at] = 0xFF; break;
                        default: bytes[at] = 0; break;
                    }
                }
                doc = std::make_unique<CQNDoc>();
                const int result = Import(bytes);
                ASSERT_TRUE(result == 0 || result == 1);
                ASSERT_EQ(g_bImportPlacement, 0);
                ASSERT_EQ(g_bTupletDelete, 1);
                if (result == 0) {
                    ASSERT_TRUE(doc->m_arrSystem.IsEmpty() && doc->GetPageNum() == 0);
                }
            }
        }
    }
}

}  // namespace
