// The first conversion pass of an "Ancore" file: the system, lines and their geometry,
// staff and measure attributes, endings, key signatures, and files it must refuse.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "AncoreRead.h"
#include "DocFixture.h"
#include "EditHooks.h"
#include "StreamFixture.h"
#include "Window.h"
#include "import/EncConvert.h"
#include "model/ByteOrder.h"
#include "model/Switches.h"

namespace {

using namespace ancore;

class EncStructureTest : public DocTest, public ::testing::WithParamInterface<bool> {
protected:
    // Reads the file in the test's byte order and runs the pass.
    int Convert(const File& f) {
        enc = std::make_unique<CEncDoc>();
        if (!ReadInto(*enc, Build(f, GetParam()))) return -1;
        return doc->FirstConvertEncToQnc(nullptr, enc.get(), maxRight, maxBottom);
    }
    void TearDown() override {
        g_bImportPlacement = 0;
        DocTest::TearDown();
    }
    std::unique_ptr<CEncDoc> enc;
    long maxRight = -1, maxBottom = -1;
};

TEST_P(EncStructureTest, StavesOfEveryTrackMeasuresAndLineGeometry) {
    File f = ScoreFile({2, 1, 4}, 3, 2);
    const WORD widths[6] = {100, 130, 90, 110, 120, 80};
    for (int m = 0; m < 6; ++m) f.measures[m].record.Set("wMeasDistance", widths[m]);
    ASSERT_EQ(Convert(f), 1);
    ASSERT_EQ(doc->m_arrSystem.GetSize(), 1);
    EXPECT_EQ(Score()->GetStaffNum(), 7);
    for (short s = 0; s < 7; ++s) EXPECT_EQ(Score()->GetStaff(s)->GetMeasNum(), 6);
    ASSERT_EQ(doc->GetPageNum(), 2);
    EXPECT_EQ(Counts(0), (std::vector<int>{2, 2}));
    EXPECT_EQ(Counts(1), (std::vector<int>{2}));
    for (int l = 0; l < 3; ++l) {
        const CQNBlock* b = Line(l / 2, l % 2);
        const std::vector<int> xs = Xs(b);
        ASSERT_EQ(xs.size(), 3u);
        EXPECT_EQ(xs[1], xs[0] + widths[2 * l]);
        EXPECT_EQ(xs[2], xs[0] + widths[2 * l] + widths[2 * l + 1]);
        EXPECT_EQ(b->m_rcBlock.right, b->m_rcBlock.left + xs[2]);
        // Staff records 80 apart: bottom lines 80 apart from the first's 4 spacings.
        const std::vector<int> ys = Ys(b);
        ASSERT_EQ(ys.size(), 7u);
        for (int s = 0; s < 7; ++s) EXPECT_EQ(ys[s], 40 + 80 * s);
        EXPECT_EQ(b->m_rcBlock.top, 200 + 300 * (l % 2) - 60);
        EXPECT_EQ(b->m_rcBlock.bottom, b->m_rcBlock.top + ys[6]);
    }
    EXPECT_EQ(maxBottom, Line(0, 1)->m_rcBlock.bottom);
    EXPECT_GE(maxRight, Line(0, 0)->m_rcBlock.right);
    EXPECT_EQ(doc->m_pCurMeas, Meas(0, 0));
    EXPECT_EQ(g_bImportPlacement, 1);
    EXPECT_EQ(doc->m_bModified, 1);
}

TEST_P(EncStructureTest, MeasureAttributes) {
    File f = ScoreFile({2}, 2, 4);
    auto meas = [&](int m) -> Record& { return f.measures[m].record; };
    meas(0).Set("byChPak", 0x43).Set("byPak1", 3).Set("byPak2", 4);  // cut time whatever the numbers say
    meas(1).Set("byChPak", 0x63).Set("byPak1", 1).Set("byPak2", 4).Set("byBoldaSymbol", 0x04 | 0x02);
    meas(2).Set("byPak1", 3).Set("byPak2", 4).Set("byRightBar", 0);  // ends 16
    meas(3).Set("byLeftBar", 1).Set("byRightBar", 5);
    meas(4).Set("byLeftBar", 3).Set("byRightBar", 4);  // the previous ends 3: it becomes 4
    // Signatures with a zero part: the measures keep the score's 4/4.
    meas(5).Set("byLeftBar", 1).Set("byRightBar", 255).Set("byPak1", 0).Set("byPak2", 8);
    meas(6).Set("byLeftBar", 255).Set("byRightBar", 6).Set("wTempo", 96).Set("byPak1", 5).Set("byPak2", 0);
    meas(7).Set("byRightBar", 0);  // the last measure ends 3
    f.tracks[0].SetByte("byClef", 1, 1).Set("byKey", 0xFE);
    f.tracks[0].SetByte("byVolume", 0, 0).SetByte("byVolume", 1, 0x80).SetByte("byVolume", 2, 90);
    f.tracks[0].SetByte("byInstrument", 0, 40).SetByte("byCharnel", 0, 3);
    ASSERT_EQ(Convert(f), 1);

    EXPECT_EQ(Meas(0, 0)->m_nNumerator, 2);
    EXPECT_EQ(Meas(0, 0)->m_nDenominator, 2);
    EXPECT_EQ(Meas(0, 0)->m_byTimeSigKind, 1);
    // A pick-up of 1/4 before 3/4: timed as 1/4, shown as 3/4 in the c symbol's place.
    const CQNMeas* pick = Meas(1, 1);
    EXPECT_EQ(pick->m_nValue & 0x01, 1);
    EXPECT_EQ(pick->m_nNumerator, 3);
    EXPECT_EQ(pick->m_nDenominator, 4);
    EXPECT_EQ(pick->m_byTimeSigKind, 1);
    EXPECT_EQ(pick->WholeCount, Meas(1, 0)->WholeCount / 4);
    EXPECT_EQ(pick->m_byViewAttr & 0x44, 0x40);
    for (int m : {5, 6}) {
        EXPECT_EQ(Meas(0, m)->m_nNumerator, 4) << m;
        EXPECT_EQ(Meas(0, m)->m_nDenominator, 4) << m;
    }
    // Bars: a repeat start after an ordinary end moves onto that end.
    EXPECT_EQ(Meas(0, 2)->m_byEndBar, 3);
    EXPECT_EQ(Meas(0, 3)->m_byStartBar, 0);
    EXPECT_EQ(Meas(0, 3)->m_byEndBar, 4);
    EXPECT_EQ(Meas(0, 4)->m_byStartBar, 0);
    EXPECT_EQ(Meas(0, 4)->m_byEndBar, 2);
    EXPECT_EQ(Meas(0, 5)->m_byStartBar, 3);  // after a double bar the repeat stays here
    EXPECT_EQ(Meas(0, 5)->m_byEndBar, 0);
    EXPECT_EQ(Meas(0, 6)->m_byEndBar, 4);
    EXPECT_EQ(Meas(0, 6)->m_nTempo, 96);
    EXPECT_EQ(Meas(0, 7)->m_byEndBar, 3);
    EXPECT_EQ(Meas(0, 0)->m_byClef, 1);
    EXPECT_EQ(Meas(1, 0)->m_byClef, 2);
    EXPECT_EQ(Meas(0, 0)->m_nContentX, 20);

    const CQNStaff* staff = Score()->GetStaff(0);
    EXPECT_EQ(staff->m_nKey, -2);
    EXPECT_EQ(staff->m_byVolume[0], 127);
    EXPECT_EQ(staff->m_byVolume[1], 127);
    EXPECT_EQ(staff->m_byVolume[2], 90);
    EXPECT_EQ(staff->m_byInstrument[0], 40);
    EXPECT_EQ(staff->m_byChannel[0], 3);
    EXPECT_STREQ(staff->m_szName, "Part 1");
    EXPECT_EQ(staff->m_byLineType, 1);
}

TEST_P(EncStructureTest, LastMeasureKeepsADoubleBar) {
    File f = ScoreFile({1}, 1, 2);
    f.measures[1].record.Set("byRightBar", 4);
    ASSERT_EQ(Convert(f), 1);
    EXPECT_EQ(Meas(0, 1)->m_byEndBar, 2);
}

TEST_P(EncStructureTest, KeySignaturesFromLinesAndKeySymbols) {
    File f = ScoreFile({2}, 2, 2);
    f.lines[0].staves[0].Set("byEnha", 9);  // 2 sharps
    f.lines[0].staves[1].Set("byEnha", 7);  // 7 flats
    Symbol key = Simple(ENC_KEY, 3, 0, 1, 4);  // 3 flats on the lower staff from measure 2
    f.measures[1].symbols.push_back(key);
    f.lines[1].staves[0].Set("byEnha", 0);
    f.lines[1].staves[1].Set("byEnha", 10);
    ASSERT_EQ(Convert(f), 1);
    EXPECT_EQ(Meas(0, 0)->m_byKeyKind, 1);
    EXPECT_EQ(Meas(0, 0)->m_byKeyCount, 2);
    EXPECT_EQ(Meas(0, 1)->m_byKeyCount, 2);  // carried on within the line
    EXPECT_EQ(Meas(1, 0)->m_byKeyKind, 2);
    EXPECT_EQ(Meas(1, 0)->m_byKeyCount, 7);
    EXPECT_EQ(Meas(1, 1)->m_byKeyCount, 3);
    EXPECT_EQ(Meas(0, 2)->m_byKeyCount, 0);
    EXPECT_EQ(Meas(1, 2)->m_byKeyKind, 1);
    EXPECT_EQ(Meas(1, 2)->m_byKeyCount, 3);
}

TEST_P(EncStructureTest, EndingsAndNavigationTextOnTheFirstStaff) {
    File f = ScoreFile({2}, 1, 3);
    f.measures[0].record.Set("byBoldaSymbol", 0x80).Set("byBoldaValue", 0x05).Set("byReserved1", 6);
    f.measures[0].record.Set("byReserved2", 3).SetByte("byReserved3", 0, 2).SetByte("byReserved3", 2, 1);
    f.measures[0].record.Set("byRtFixDisp", 2);
    f.measures[1].record.Set("byBoldaSymbol", 0x80 | 0x40).Set("byBoldaValue", 0x3F).Set("byRtFixDisp", 1);
    f.measures[2].record.Set("byCodaSymbol", 0x09).Set("dwCodaPosX", 70).Set("byCodaPosY", 0xFE);
    ASSERT_EQ(Convert(f), 1);
    const CQNMeas* e = Meas(0, 0);
    EXPECT_STREQ(e->m_szEndingText, "1. 3. ");
    EXPECT_EQ(e->m_byEndingPos, 1);
    EXPECT_EQ(e->m_byEndingType, 0x05);
    EXPECT_EQ(e->m_nValue & 0x02, 0x02);
    EXPECT_EQ(e->m_byEndingHeight, 12);
    EXPECT_EQ(e->m_lValue, 15);                  // 3 x 10 / 2
    EXPECT_EQ(e->m_nEndingTextX, 10);            // 2 half spacings
    EXPECT_EQ(e->m_nEndingTextY, (12 - 2) * 10 / 4);
    EXPECT_EQ(e->m_byEndingStyle, 0);
    // Six numbers: the text is cut to the field, terminator kept.
    const CQNMeas* six = Meas(0, 1);
    EXPECT_STREQ(six->m_szEndingText, "1. 2. 3. 4. 5. ");
    EXPECT_EQ(six->m_byEndingPos, 4);
    EXPECT_EQ(six->m_byEndingStyle, 1);
    EXPECT_EQ(Meas(1, 0)->m_byEndingPos, 0);
    // The coda sign of measure 3.
    CQNMeas* c = Meas(0, 2);
    ASSERT_EQ(c->GetMsgNum(), 1);
    const CQNMsg* msg = c->GetMsg(0);
    EXPECT_EQ(msg->m_byKind, 12);
    EXPECT_EQ(msg->m_lValue, 8);
    EXPECT_EQ(msg->m_wLengthCode, 769);
    EXPECT_EQ(msg->m_nX, (70 - 20) * 256 / 80);
    EXPECT_EQ(msg->m_nY, 10 + 2 * 5);
    ASSERT_GE(msg->m_wHeadLen, 5 + 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(msg->m_pHead) + 5, 4), "Coda");
}

TEST_P(EncStructureTest, HiddenTopStaffLeavesTheLineAndHandsItsEndingsDown) {
    File f = ScoreFile({3}, 2, 2);
    f.lines[0].staves[0].Set("byState", 0);
    f.measures[0].record.Set("byBoldaSymbol", 0x80 | 0x40).Set("byBoldaValue", 0x01);
    ASSERT_EQ(Convert(f), 1);
    const CQNBlock* first = Line(0, 0);
    ASSERT_EQ(first->GetStaffNum(), 2);
    EXPECT_EQ(first->GetStaff(0), Score()->GetStaff(1));
    EXPECT_EQ(Ys(first), (std::vector<int>{40, 120}));
    EXPECT_STREQ(Meas(1, 0)->m_szEndingText, "1. ");
    EXPECT_EQ(Meas(1, 0)->m_byEndingPos, 4);
    EXPECT_EQ(Meas(1, 0)->m_byEndingType, 0);  // flag and value bytes stay with the hidden staff
    EXPECT_EQ(Line(0, 1)->GetStaffNum(), 3);
}

TEST_P(EncStructureTest, PercussionAndFourthLineStaves) {
    File f = ScoreFile({1, 1}, 1, 1);
    f.tracks[0].SetByte("byClef", 0, 7);
    f.tracks[1].Set("byReserved4", 2);
    ASSERT_EQ(Convert(f), 1);
    EXPECT_EQ(Score()->GetStaff(0)->m_byLineType, 2);
    EXPECT_EQ(Score()->GetStaff(0)->m_byClef, 8);
    EXPECT_EQ(Score()->GetStaff(1)->m_byLineType, 4);
}

TEST_P(EncStructureTest, InconsistentFilesAreRefusedAndLeaveTheDocumentAsItWas) {
    // Spoiled in the file, or in the record tree where the reader would not let it by.
    struct Case {
        const char* what;
        void (*spoilFile)(File&);
        void (*spoilTree)(CEncDoc&);
    };
    const Case cases[] = {
        {"a line with a staff record too few", [](File& f) { f.lines[1].staves.pop_back(); }, nullptr},
        {"a line with a staff record too many",
         [](File& f) { f.lines[0].staves.push_back(f.lines[0].staves.back()); }, nullptr},
        {"a line range past the measure list", [](File& f) { f.lines[1].record.Set("wMeasNumb", 5); }, nullptr},
        {"more measures than the list holds", nullptr,
         [](CEncDoc& e) { PutLE16(e.m_byHeader + EncHeader::wMeasNumb, 9); }},
        {"more measures than a score may have", nullptr,
         [](CEncDoc& e) { PutLE16(e.m_byHeader + EncHeader::wMeasNumb, 32001); }},
        {"no measures", nullptr, [](CEncDoc& e) { PutLE16(e.m_byHeader + EncHeader::wMeasNumb, 0); }},
        {"no pages", nullptr,
         [](CEncDoc& e) {
             for (int i = 0; i < e.m_arrPage.GetSize(); ++i) delete e.m_arrPage.GetAt(i);
             e.m_arrPage.RemoveAll();
         }},
    };
    for (const Case& c : cases) {
        File f = ScoreFile({2}, 2, 2);
        if (c.spoilFile) c.spoilFile(f);
        enc = std::make_unique<CEncDoc>();
        ASSERT_EQ(ReadInto(*enc, Build(f, GetParam())), 1) << c.what;
        if (c.spoilTree) c.spoilTree(*enc);
        const SHORT clefGap = doc->m_CtrlTool.m_wClefGap;
        EXPECT_EQ(doc->FirstConvertEncToQnc(nullptr, enc.get(), maxRight, maxBottom), 0) << c.what;
        EXPECT_EQ(doc->m_arrSystem.GetSize(), 0) << c.what;
        EXPECT_EQ(doc->GetPageNum(), 0) << c.what;
        EXPECT_EQ(doc->m_CtrlTool.m_wClefGap, clefGap) << c.what;
    }
}

TEST_P(EncStructureTest, SettingsFromTheTitleBlockAndHeader) {
    File f = ScoreFile({1}, 1, 1);
    PutWord(*f.title, 2386, 3);
    PutWord(*f.title, 2392, 5);
    for (int i = 0; i < 8; ++i) (*f.title)[2406 + i] = static_cast<BYTE>(10 + i);
    (*f.title)[2415] = 0x02;
    f.header.Set("byMeasNumDispType", 1).Set("byMeasIncNumb", 5).Set("byMeasNumDispOffset", 0x83);
    f.header.Set("byIsMeasNumDispInBox", 1).Set("byRestEditStatus", 0x7F);
    ASSERT_EQ(Convert(f), 1);
    const CQNCtrlTool& c = doc->m_CtrlTool;
    EXPECT_EQ(c.m_wClefGap, 6);
    EXPECT_EQ(c.m_wKeyGap2, 0);
    EXPECT_EQ(c.m_wSetting10, 10);
    EXPECT_EQ(c.m_byLevel[0], 10);
    EXPECT_EQ(c.m_byLevel[7], 17);
    EXPECT_EQ(c.m_bySetting47 & 0x0B, 0x09);
    EXPECT_EQ(c.m_bShowMeasNum, 1);
    EXPECT_EQ(c.m_lMeasNumStep, 5);
    EXPECT_EQ(c.m_dwMeasNumPlace, 0x00020001u);
    EXPECT_EQ(c.m_lMeasNumOffset, 30);
    EXPECT_EQ(c.m_dwMeasNumStyle, 0x09u);
    EXPECT_EQ(c.m_wVoiceMask & 0xFF, 0x80);
}

TEST_P(EncStructureTest, DamagedFilesConvertOrAreRefusedWithoutHarm) {
    const Bytes good = Build(ScoreFile({2, 1}, 3, 2), GetParam());
    std::mt19937 rng(54);
    for (int round = 0; round < 150; ++round) {
        Bytes bytes = good;
        for (int k = 0; k < 6; ++k) bytes[rng() % bytes.size()] = static_cast<BYTE>(rng());
        CEncDoc e;
        if (ReadInto(e, bytes) != 1) continue;
        DocTest::SetUp();
        const int r = doc->FirstConvertEncToQnc(nullptr, &e, maxRight, maxBottom);
        EXPECT_TRUE(r == 0 || r == 1);
        if (r == 0) {
            EXPECT_EQ(doc->m_arrSystem.GetSize(), 0);
            EXPECT_EQ(doc->GetPageNum(), 0);
        }
        TearDown();
    }
    DocTest::SetUp();
}

TEST_P(EncStructureTest, ProgressOfEveryStep) {
    platform::CRecordingWnd wnd;
    enc = std::make_unique<CEncDoc>();
    ASSERT_EQ(ReadInto(*enc, Build(ScoreFile({1}, 1, 1), GetParam())), 1);
    ASSERT_EQ(doc->FirstConvertEncToQnc(&wnd, enc.get(), maxRight, maxBottom), 1);
    // {percent, with a host text}: system, pages, staves, lines, key signatures.
    const std::pair<WPARAM, bool> expected[] = {{0, true},  {10, true}, {10, false}, {100, false}, {0, true},
                                                {0, false}, {100, false}, {0, true},  {10, false},  {100, false},
                                                {0, true},  {0, false},  {100, false}};
    ASSERT_EQ(wnd.Reports().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(wnd.Reports()[i].percent, expected[i].first) << i;
        EXPECT_EQ(wnd.Reports()[i].hasText, expected[i].second) << i;
    }
}

// A first pass that runs out of memory at any one allocation leaves the document as it
// was, and nothing of the file behind: the undo records the pass took of its own
// measures go with them (the document's end once read them after they were freed).
TEST_P(EncStructureTest, FirstPassShortOfMemoryLeavesTheDocumentAsItWas) {
    File f = ScoreFile({1}, 1, 3);
    f.measures[2].record.Set("byCodaSymbol", 0x09).Set("dwCodaPosX", 70).Set("byCodaPosY", 0xFE);
    const streambytes::Bytes before = SaveBytes(*doc);
    int refused = 0;
    for (long k = 0;; ++k) {
        ASSERT_LT(k, 10000);
        enc = std::make_unique<CEncDoc>();
        ASSERT_EQ(ReadInto(*enc, Build(f, GetParam())), 1);
        alloc_hook::FailOneChecked(k);
        const int r = doc->FirstConvertEncToQnc(nullptr, enc.get(), maxRight, maxBottom);
        alloc_hook::Disarm();
        const bool tried = alloc_hook::Refused() > 0;
        if (r != 1) {
            ++refused;
            EXPECT_EQ(doc->m_arrSystem.GetSize(), 0) << k;
            EXPECT_EQ(doc->GetPageNum(), 0) << k;
            EXPECT_EQ(SaveBytes(*doc), before) << "allocation " << k;
        }
        if (!tried) break;  // every allocation of the pass was tried
        DocTest::TearDown();
        DocTest::SetUp();
    }
    EXPECT_GT(refused, 0);
}

TEST(EncColour, HighByteOfEachChannel) {
    EXPECT_EQ(RGB16ToCOLORREF(static_cast<short>(0xFF00), 0x1234, static_cast<short>(0x8001)), 0x8012FFu);
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, EncStructureTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("Big") : std::string("Little"); });

}  // namespace
