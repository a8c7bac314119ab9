#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "EditHooks.h"
#include "Host.h"
#include "Kernel.h"
#include "TempFolder.h"
#include "WriteBuffer.h"
#include "chords/ChordSymbol.h"
#include "model/ByteOrder.h"
#include "model/SymbolData.h"
#include "platform.h"

namespace {

std::vector<int> Intervals(const CChordSurfix& s) {
    std::vector<int> v;
    for (int i = 0; i < s.m_Info.GetSize(); ++i) v.push_back(s.m_Info.GetAt(i));
    return v;
}

CChordSurfix* Entry(const char* name, std::vector<BYTE> info) {
    auto* s = new CChordSurfix;
    s->SetRealName(name);
    for (BYTE b : info) s->m_Info.AddInfo(b);
    return s;
}

// A chord symbol with every part of its record filled, a rhythm included.
void FillChord(CChordSymbol& c) {
    c.m_nRoot = 13;
    c.m_nBass = 11;
    c.m_Surfix.SetRealName("m~7(b9)");
    c.m_Surfix.InfoFromString("343");
    c.m_bShowName = 1;
    c.m_bShowFret = 1;
    c.m_FretBoard.m_nX = -4;
    c.m_FretBoard.m_nY = -30;
    c.m_FretBoard.m_nPointSize = 200;
    c.m_FretBoard.m_FretInfo.LineStringToFretInfo("154232,50000000,2");
    c.m_pRhythm = new CRhythm;
    c.m_pRhythm->m_strGrpName = "Latin";
    c.m_pRhythm->m_RtmInfo.strName = "Bossa";
    c.m_pRhythm->m_RtmInfo.strFileName = "latin\\bossa.qnc";
    c.m_pRhythm->m_nY = 40;
    c.m_pRhythm->m_RtmData.m_nMeasCount = 1;
    auto* e = new RTM_EVENT;
    e->byKey = 48;
    e->nTime = 512;
    c.m_pRhythm->m_RtmData.m_arrEvent.Add(e);
    auto* part = new RTM_PART;
    part->byChannel = 9;
    c.m_pRhythm->m_RtmData.m_arrPart.Add(part);
}

class ChordSymbolTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        std::filesystem::create_directories(Path("conv"));
        std::strncpy(szCurDirectory, dir.c_str(), MAX_PATH - 1);
        auto& strings = platform::DefaultHost().strings;
        strings[IDS_CONV_FOLDER] = "conv";
        strings[IDS_CONV_FILE] = "conv.ini";
        strings[IDS_CONV_FRET_PROFILE] = "fret.ini";
    }
    void TearDown() override {
        procChordSurfix.DeleteAllSurfixes();
        szCurDirectory[0] = 0;
        TempFolderTest::TearDown();
    }
    void Conv(const char* section, const char* key, const char* value) {
        WritePrivateProfileStringA(section, key, value, Path("conv/conv.ini").c_str());
    }
    void Catalogue() {
        procChordSurfix.AddSurfix(Entry(" (major)", {4, 3}));
        procChordSurfix.AddSurfix(Entry("m~7", {3, 4, 3}));
        procChordSurfix.AddSurfix(Entry("M~7", {4, 3, 4}));
    }
    // An old chord text (kind 23) as the chord-text parser leaves it, read into a chord.
    static void OldChordText(CChordSymbol& c, const char* text) {
        CQNMsg old;
        std::vector<BYTE> head(64, 0);
        EXPECT_GT(old.SetHead(static_cast<short>(head.size()), head.data()), 0);
        ASSERT_EQ(old.TextToQNMsg(text), 1);
        c.CQNMsg::operator=(old);
    }
    static void OldFretBoard(CChordSymbol& c, const char* text) {
        CQNMsg old;
        tagFRETDATA fd{};
        fd.nRoot = 0;
        fd.byTextLen = static_cast<BYTE>(std::strlen(text));
        std::memcpy(fd.szText, text, fd.byTextLen);
        old.FretDataToMsg(fd);
        c.CQNMsg::operator=(old);
    }
};

// ---- fields and copies ------------------------------------------------------------------------

TEST_F(ChordSymbolTest, NewChordAndPackedValues) {
    nChordFretPtSize = 180;
    CChordSymbol c;
    nChordFretPtSize = 240;
    EXPECT_EQ(c.m_byKind, QNMSG_CHORDSYMBOL);
    EXPECT_EQ(c.m_dwKey, 0u);
    EXPECT_EQ(c.m_bShowName, 1);
    EXPECT_EQ(c.m_bShowFret, 0);
    EXPECT_EQ(c.m_pRhythm, nullptr);
    EXPECT_EQ(c.m_FretBoard.m_nPointSize, 180);
    EXPECT_STREQ(c.m_FretBoard.m_szFace, "ZelkovaA");
    EXPECT_EQ(c.m_FretBoard.m_byKind, QNMSG_FRETBOARD);

    c.m_nRoot = 3;
    c.m_nBass = 8;
    c.PackValues();
    EXPECT_EQ(c.m_nValue, 0x0100);
    EXPECT_EQ(c.m_lValue, 3 | (8 << 16));

    // The reverse takes any non-zero byte as shown, a sign bit included.
    c.m_nValue = static_cast<short>(0x8001);
    c.m_lValue = static_cast<LONG>(0x00120011);
    c.UnpackValues();
    EXPECT_EQ(c.m_bShowName, 1);
    EXPECT_EQ(c.m_bShowFret, 1);
    EXPECT_EQ(c.m_nRoot, 17);
    EXPECT_EQ(c.m_nBass, 18);
}

TEST_F(ChordSymbolTest, CopiesTakeOrDropTheRhythm) {
    CChordSymbol src;
    FillChord(src);
    src.m_nX = 77;
    src.SetColor(0x00FF00);
    EXPECT_EQ(src.m_FretBoard.m_dwColor, 0x00FF00u);

    CChordSymbol copy;
    copy.m_nX = 5;
    ASSERT_EQ(copy.CreateFrom(&src), 1);
    EXPECT_EQ(copy.m_nX, 5);  // the message part stays
    EXPECT_EQ(copy.m_nRoot, 13);
    EXPECT_STREQ(copy.m_Surfix.GetShortName(), "m7(b9)");
    EXPECT_EQ(Intervals(copy.m_Surfix), (std::vector<int>{3, 4, 3}));
    EXPECT_EQ(copy.m_FretBoard.m_nPointSize, 200);
    ASSERT_NE(copy.m_pRhythm, nullptr);
    EXPECT_NE(copy.m_pRhythm, src.m_pRhythm);
    EXPECT_STREQ(copy.m_pRhythm->GetRtmPatName(), "Bossa");
    EXPECT_EQ(copy.m_pRhythm->m_RtmData.m_arrEvent.GetSize(), 1);

    CChordSymbol plain;
    copy = plain;  // a source without rhythm deletes the target's
    EXPECT_EQ(copy.m_pRhythm, nullptr);
    EXPECT_EQ(copy.m_nX, 0);

    CQNMsg notAChord;
    notAChord.m_byKind = QNMSG_CHORDSYMBOL;
    EXPECT_EQ(copy.CreateFrom(&notAChord), 0);
    EXPECT_EQ(copy.CreateFrom(nullptr), 0);

    CChordSymbol drag;
    src.m_nAcciGap = 31;
    src.m_nStemDraw = 32;
    drag.Initialize(&src);
    EXPECT_EQ(drag.m_nX, 77);
    EXPECT_EQ(drag.m_nAcciGap, 31);
    EXPECT_EQ(drag.m_nStemDraw, 32);
    EXPECT_EQ(drag.m_FretBoard.m_dwColor, 0x00FF00u);
    ASSERT_NE(drag.m_pRhythm, nullptr);
}

// A copy short of memory at any allocation of its rhythm pattern reports it and keeps
// no part of the pattern: half a pattern would play wrong notes.
TEST_F(ChordSymbolTest, ACopyShortOfMemoryKeepsNoPartOfThePattern) {
    CChordSymbol src;
    FillChord(src);
    for (short t : {600, 700}) {
        auto* e = new RTM_EVENT;
        e->nTime = t;
        src.m_pRhythm->m_RtmData.m_arrEvent.Add(e);
    }
    int failures = 0;
    for (long n = 0;; ++n) {
        ASSERT_LT(n, 50);
        CChordSymbol copy;
        alloc_hook::FailCheckedAfter(n);
        const int r = copy.CreateFrom(&src);
        alloc_hook::Disarm();
        if (r == 1) {
            ASSERT_NE(copy.m_pRhythm, nullptr);
            EXPECT_EQ(copy.m_pRhythm->m_RtmData.m_arrEvent.GetSize(), 3);
            EXPECT_EQ(copy.m_pRhythm->m_RtmData.m_arrPart.GetSize(), 1);
            break;
        }
        ++failures;
        EXPECT_EQ(r, 0) << n;
        EXPECT_EQ(copy.m_pRhythm, nullptr) << n;
    }
    EXPECT_GE(failures, 4);  // the pattern object, three events and the part
    EXPECT_EQ(OutOfMemoryMessages(), failures);
}

TEST_F(ChordSymbolTest, CorrectSufixInfoBindsToTheCatalogue) {
    Catalogue();
    CChordSymbol c;
    c.CorrectSufixInfo();  // empty suffix: the major entry
    EXPECT_STREQ(c.m_Surfix.GetRealName(), " (major)");
    EXPECT_EQ(Intervals(c.m_Surfix), (std::vector<int>{4, 3}));

    c.m_Surfix.SetRealName("m7");  // by short name: the entry's full name too
    c.CorrectSufixInfo();
    EXPECT_STREQ(c.m_Surfix.GetRealName(), "m~7");
    EXPECT_EQ(Intervals(c.m_Surfix), (std::vector<int>{3, 4, 3}));

    c.m_Surfix.SetRealName("dim");
    c.m_Surfix.ResetInfo();
    c.CorrectSufixInfo();  // unknown: left alone
    EXPECT_STREQ(c.m_Surfix.GetRealName(), "dim");
    EXPECT_TRUE(Intervals(c.m_Surfix).empty());
}

// ---- record ------------------------------------------------------------------------------------

TEST_F(ChordSymbolTest, RecordWithoutRhythmEndsInAZeroFlag) {
    CChordSymbol c;
    c.m_Surfix.SetRealName("m");
    c.m_Surfix.InfoFromString("34");
    BufferOwner b;
    ASSERT_EQ(c.WriteToMem(b.p, &b.used, &b.cap), 1);
    const std::vector<BYTE> bytes = b.Bytes();
    ASSERT_EQ(bytes.size(), 6u + 44 + 12 + 16 + 2);  // suffix, fret board message, pattern, flag
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + 6), (std::vector<BYTE>{1, 0, 'm', 2, 3, 4}));
    EXPECT_EQ(bytes[6], QNMSG_FRETBOARD);                        // the fret board's message record
    EXPECT_EQ(GetLE16(bytes.data() + 6 + 44 + 2), 240);          // its point size
    EXPECT_EQ(std::vector<BYTE>(bytes.end() - 2, bytes.end()), (std::vector<BYTE>{0, 0}));
    EXPECT_GT(b.cap, b.used);
}

TEST_F(ChordSymbolTest, RecordRoundTripsWithRhythm) {
    CChordSymbol c;
    FillChord(c);
    c.PackValues();
    BufferOwner b;
    ASSERT_EQ(c.WriteToMem(b.p, &b.used, &b.cap), 1);

    CChordSymbol back;
    back.m_lValue = c.m_lValue;  // the message record the stream reader read first
    back.m_nValue = c.m_nValue;
    DWORD pos = 0, end = b.used;
    ASSERT_EQ(back.ReadFromMem(b.p, &pos, &end), 1);
    EXPECT_EQ(pos, end);
    EXPECT_EQ(back.m_nRoot, 13);
    EXPECT_EQ(back.m_nBass, 11);
    EXPECT_EQ(back.m_bShowFret, 1);
    EXPECT_STREQ(back.m_Surfix.GetRealName(), "m~7(b9)");
    EXPECT_EQ(back.m_FretBoard.m_nPointSize, 200);
    EXPECT_EQ(back.m_FretBoard.m_nY, -30);
    EXPECT_STREQ(back.m_FretBoard.m_szFace, "ZelkovaA");
    ASSERT_NE(back.m_pRhythm, nullptr);
    EXPECT_EQ(back.m_pRhythm->m_nY, 40);
    EXPECT_STREQ(back.m_pRhythm->GetRtmFileName(), "latin\\bossa.qnc");
    EXPECT_EQ(back.m_pRhythm->m_RtmData.m_arrEvent[0]->nTime, 512);

    BufferOwner again;
    ASSERT_EQ(back.WriteToMem(again.p, &again.used, &again.cap), 1);
    EXPECT_EQ(again.Bytes(), b.Bytes());
}

TEST_F(ChordSymbolTest, DamagedRecordsFailCleanly) {
    CChordSymbol c;
    FillChord(c);
    BufferOwner b;
    ASSERT_EQ(c.WriteToMem(b.p, &b.used, &b.cap), 1);
    for (DWORD end = 0; end < b.used; ++end) {
        std::vector<BYTE> cut(b.p, b.p + end);  // exactly `end` bytes: ASan sees any overread
        CChordSymbol back;
        DWORD pos = 0;
        EXPECT_EQ(back.ReadFromMem(cut.data(), &pos, &end), 0) << end;
        EXPECT_EQ(back.m_pRhythm, nullptr);
    }
    // Random byte flips: read or refused, never past the end (ASan watches the reads).
    std::vector<BYTE> whole = b.Bytes();
    unsigned seed = 12345;
    for (int round = 0; round < 1000; ++round) {
        std::vector<BYTE> flipped = whole;
        for (int k = 0; k < 3; ++k) {
            seed = seed * 1103515245u + 12345u;
            flipped[(seed >> 8) % flipped.size()] ^= static_cast<BYTE>(1u << ((seed >> 4) % 8));
        }
        CChordSymbol back;
        DWORD pos = 0, end = static_cast<DWORD>(flipped.size());
        const int result = back.ReadFromMem(flipped.data(), &pos, &end);
        EXPECT_TRUE(result == 0 || result == 1);
        EXPECT_LE(pos, end);
    }

    // A rhythm flag with nothing behind it.
    CChordSymbol plain;
    BufferOwner p;
    ASSERT_EQ(plain.WriteToMem(p.p, &p.used, &p.cap), 1);
    std::vector<BYTE> flagged = p.Bytes();
    flagged[flagged.size() - 2] = 1;
    CChordSymbol back;
    DWORD pos = 0, end = static_cast<DWORD>(flagged.size());
    EXPECT_EQ(back.ReadFromMem(flagged.data(), &pos, &end), 0);
    EXPECT_EQ(back.m_pRhythm, nullptr);
}

// ---- older and imported forms ---------------------------------------------------------------------

TEST_F(ChordSymbolTest, RootNumbersOfOldCodes) {
    struct Case {
        short letter, acci, root;
    } cases[] = {{7, 0, 0}, {6, 1, 0}, {0, 2, 16}, {5, 0, 13}, {3, 1, 8}, {1, 2, 2}, {-1, 0, 0}, {4, 9, 10}};
    for (const Case& c : cases)
        EXPECT_EQ(CChordSymbol::RootNoFromOldVersion(c.letter, c.acci), c.root) << c.letter << "," << c.acci;
}

TEST_F(ChordSymbolTest, OldFretBoardsSplitRootSuffixAndBass) {
    Catalogue();
    struct Case {
        const char* text;
        short root, bass;
        const char* fullName;
        std::vector<int> info;
    } cases[] = {
        {"Am7/G", 13, 11, "m~7", {3, 4, 3}},
        {"C6/9", 0, 0, "6/9", {4, 3}},       // a '/' before a digit is no bass
        {"C/E", 0, 0, "/E", {4, 3}},         // the '/' right after the root is no bass
        {"Gm/G", 10, 0, "m", {4, 3}},        // a bass equal to the root is dropped
        {"", 0, 0, " (major)", {4, 3}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        CChordSymbol c;
        OldFretBoard(c, k.text);
        ASSERT_EQ(c.MakeFromOldChordSymbol(), 1);
        EXPECT_EQ(c.m_byKind, QNMSG_CHORDSYMBOL);
        EXPECT_EQ(c.m_nRoot, k.root);
        EXPECT_EQ(c.m_nBass, k.bass);
        EXPECT_STREQ(c.m_Surfix.GetRealName(), k.fullName);
        EXPECT_EQ(Intervals(c.m_Surfix), k.info);
        EXPECT_EQ(c.m_bShowName, 1);
        EXPECT_EQ(c.m_bShowFret, 1);
        EXPECT_EQ(c.m_pRhythm, nullptr);
    }
}

TEST_F(ChordSymbolTest, OldChordTextsTakeBassFromTheirCodes) {
    Catalogue();
    struct Case {
        const char* text;
        short root, bass;
        const char* fullName;
    } cases[] = {
        {"F#m7/A", 8, 14, "m~7"},
        {"Bb", 15, 0, " (major)"},
        {"A/A", 13, 0, " (major)"},    // bass equal to the root
        {"Dm7(9,11)", 3, 0, "m7911"},  // tension pieces follow the suffix text
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        CChordSymbol c;
        OldChordText(c, k.text);
        ASSERT_EQ(c.m_byKind, QNMSG_OLDCHORD);
        ASSERT_EQ(c.MakeFromOldChordSymbol(), 1);
        EXPECT_EQ(c.m_nRoot, k.root);
        EXPECT_EQ(c.m_nBass, k.bass);
        EXPECT_STREQ(c.m_Surfix.GetRealName(), k.fullName);
        EXPECT_EQ(c.m_bShowFret, 0);
    }

    // A negative bass accidental means no bass, whatever the bass byte holds.
    CChordSymbol c;
    OldChordText(c, "Am/E");
    c.m_nCx = -1;
    c.MakeFromOldChordSymbol();
    EXPECT_EQ(c.m_nBass, 0);
}

TEST_F(ChordSymbolTest, OldTextsThatOverrunTheirHeadStayInside) {
    Catalogue();
    CChordSymbol c;
    OldChordText(c, "Cm7");
    c.m_lValue = 100000;  // a leading length far beyond the head block
    c.m_nCy = 500;        // and pieces that are not there
    EXPECT_EQ(c.MakeFromOldChordSymbol(), 1);
    EXPECT_EQ(c.m_byKind, QNMSG_CHORDSYMBOL);

    CChordSymbol bare;
    bare.m_byKind = QNMSG_OLDCHORD;
    bare.m_lValue = 20;  // no head block at all
    bare.m_nCx = 0;
    EXPECT_EQ(bare.MakeFromOldChordSymbol(), 1);
    EXPECT_STREQ(bare.m_Surfix.GetRealName(), " (major)");
    EXPECT_EQ(bare.m_nBass, 0);
}

TEST_F(ChordSymbolTest, OldSuffixesGoThroughTheConversionFile) {
    Catalogue();
    Conv(kOldSurfixSection, "maj7", "M~7");
    Conv(kOldSurfixSection, "add2", "add~2");
    CChordSymbol known;
    OldChordText(known, "Cmaj7");
    known.MakeFromOldChordSymbol();
    EXPECT_STREQ(known.m_Surfix.GetRealName(), "M~7");
    EXPECT_EQ(Intervals(known.m_Surfix), (std::vector<int>{4, 3, 4}));

    CChordSymbol renamed;  // converted, but not in the catalogue: major intervals
    OldChordText(renamed, "Cadd2");
    renamed.MakeFromOldChordSymbol();
    EXPECT_STREQ(renamed.m_Surfix.GetRealName(), "add~2");
    EXPECT_EQ(Intervals(renamed.m_Surfix), (std::vector<int>{4, 3}));

    CChordSymbol analysed;
    CString old("m7(b9)(+5)");
    analysed.AnalyzeOldSurfixName(old);
    EXPECT_STREQ(analysed.m_Surfix.GetRealName(), "m7~(b9)~(+5)");
    CString text("7(Major)(9)");
    analysed.AnalyzeOldSurfixName(text);
    EXPECT_STREQ(analysed.m_Surfix.GetRealName(), "");
}

TEST_F(ChordSymbolTest, ConversionsReadTheFretProfile) {
    WritePrivateProfileStringA("~0m7", "A/G", "154232,00000000,0", Path("conv/fret.ini").c_str());
    CChordSymbol c;
    OldFretBoard(c, "Am7/G");
    c.MakeFromOldChordSymbol();
    EXPECT_EQ(c.m_FretBoard.m_FretInfo.m_byFret[1], 3);
    EXPECT_EQ(c.m_FretBoard.m_FretInfo.IsFretEmpty(), 0);

    // A board with a fingering of its own keeps it: one dot (string 1, fret 2) is enough.
    CChordSymbol own;
    OldFretBoard(own, "Am7/G");
    own.m_pHead[own.m_lValue + 1] = 0x02;
    own.MakeFromOldChordSymbol();
    CString line;
    own.m_FretBoard.m_FretInfo.FretInfoToLineString(line);
    EXPECT_STREQ(line, "040000,00000000,0");
}

TEST_F(ChordSymbolTest, ImportedChordsMapTheirSuffixNames) {
    Conv(kEncSurfixSection, "min7", "m~7\\343");
    Conv(kEncSurfixSection, "sus", "sus4");
    Conv(kEncSurfixSection, "none", "\\5");
    struct Case {
        const char* enc;
        const char* fullName;
        std::vector<int> info;
    } cases[] = {
        {"min7", "m~7", {3, 4, 3}},
        {"sus", "sus4", {4, 3}},
        {"unknown", "unknown", {4, 3}},
        {"none", "(major)", {4, 3}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.enc);
        CChordSymbol c;
        c.m_nRoot = 5;  // A
        c.m_nCx = 2;    // flat
        c.m_nBass = 1;  // D
        c.m_nCy = 0;
        c.m_nHeadType = 1;
        c.m_nY = 100;
        ASSERT_EQ(c.MakeFromEncChordSymbol(k.enc), 1);
        EXPECT_EQ(c.m_nRoot, 12);  // Ab
        EXPECT_EQ(c.m_nBass, 4);   // D
        EXPECT_STREQ(c.m_Surfix.GetRealName(), k.fullName);
        EXPECT_EQ(Intervals(c.m_Surfix), k.info);
        EXPECT_EQ(c.m_bShowFret, 1);
        EXPECT_EQ(c.m_nY, 76);
    }
    CChordSymbol noBass;
    noBass.m_nBass = -1;
    noBass.MakeFromEncChordSymbol("x");
    EXPECT_EQ(noBass.m_nBass, 0);
    EXPECT_EQ(noBass.m_bShowFret, 0);
    EXPECT_EQ(noBass.m_nY, 0);
}

}  // namespace
