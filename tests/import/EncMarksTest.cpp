// Single marks of an "Ancore" measure: kind, values and place of each family.
#include <gtest/gtest.h>

#include <string>

#include "AncoreRead.h"
#include "DocFixture.h"
#include "model/ByteOrder.h"
#include "model/Switches.h"

namespace {

using namespace ancore;

class EncMarksTest : public DocTest, public ::testing::WithParamInterface<bool> {
protected:
    void TearDown() override {
        g_bImportPlacement = 0;
        DocTest::TearDown();
    }
};

TEST_P(EncMarksTest, EveryFamilyByItsTableRow) {
    using Convert = int (CQNDoc::*)(CEncDoc*, CEncSymbol*, CQNMeas*, BYTE);
    struct Case {
        Convert fn;
        BYTE kind;
        short x, y;   // data
        BYTE msgKind;
        short value1;
        WORD value2;
        LONG object;
        int px;       // expected measure pixel x
        int nativeY;
    };
    // Line spacing 10; the dynamic glyphs are 20 wide; the slides shift by 2 x 10 / 3.
    const Case cases[] = {
        {&CQNDoc::EncToQNC_Dynamic1, 128, 100, 2, 27, 0, 1, 0, 92, 0},    {&CQNDoc::EncToQNC_Dynamic1, 138, 100, 0, 27, 0, 11, 0, 92, 10},
        {&CQNDoc::EncToQNC_Dynamic2, 170, 50, 1, 27, 0, 12, 0, 42, 5},    {&CQNDoc::EncToQNC_Dynamic2, 171, 50, 1, 27, 0, 13, 0, 42, 5},
        {&CQNDoc::EncToQNC_Cesura, 167, 40, 0, 52, 0, 0, 0, 40, 10},    {&CQNDoc::EncToQNC_Breath, 168, 40, 0, 47, 0, 0, 0, 40, 10},
        {&CQNDoc::EncToQNC_Pedal, 165, 40, -2, 17, 0, 3, 0, 40, 20},   {&CQNDoc::EncToQNC_Flower, 169, 40, 0, 48, 0, 0, 0, 40, 10},
        {&CQNDoc::EncToQNC_Slide1, 237, 30, 0, 55, 0, 0, 0, 24, 10},    {&CQNDoc::EncToQNC_Slide2, 238, 30, 0, 56, 0, 0, 0, 24, 10},
        {&CQNDoc::EncToQNC_Slide3, 175, 30, 0, 57, 0, 0, 0, 24, 10},    {&CQNDoc::EncToQNC_Slide4, 239, 30, 0, 58, 0, 0, 0, 24, 10},
        {&CQNDoc::EncToQNC_MarkUp, 240, 60, 4, 60, 0, 0, 0, 60, -10},   {&CQNDoc::EncToQNC_MarkDown, 241, 60, 0, 61, 0, 0, 0, 60, 10},
        {&CQNDoc::EncToQNC_MarkBigDown, 246, 60, 0, 62, 0, 0, 0, 60, 10},    {&CQNDoc::EncToQNC_Segno, 162, 60, 0, 12, 1, 513, 10, 60, 10},
        {&CQNDoc::EncToQNC_DalSegno, 166, 60, 0, 12, 1, 769, 8, 60, 10},  {&CQNDoc::EncToQNC_RepeatMeas, 163, 60, 0, 53, 0, 3, 0, 60, 10},
    };
    const int n = static_cast<int>(std::size(cases));
    File f = ScoreFile({1}, 1, n);
    for (int i = 0; i < n; ++i) {
        const Case& c = cases[i];
        Symbol s = Simple(ENC_OTHER, c.kind, 0, 0, 6);
        s.Word(0, static_cast<WORD>(c.x)).Word(2, static_cast<WORD>(c.y)).Word(4, 0);
        s.colour = 1;
        f.measures[i].symbols.push_back(s);
    }
    PutWord(*f.colour, EncColour::kPaletteAt + EncColour::kEntrySize, 0xFF00);  // entry 1 red
    CEncDoc enc;
    ASSERT_EQ(ReadInto(enc, Build(f, GetParam())), 1);
    long r = 0, b = 0;
    ASSERT_EQ(doc->FirstConvertEncToQnc(nullptr, &enc, r, b), 1);
    for (int i = 1; i <= 13; ++i) doc->GlyphSize(3, i).cx = 20;
    for (int i = 0; i < n; ++i) {
        const Case& c = cases[i];
        CQNMeas* meas = Meas(0, i);
        meas->m_nContentX = 0;
        meas->m_nWidth = 256;  // measure x is then the pixel x
        const CEncSymbolArray& marks = enc.m_arrMeas.GetAt(i)->m_arrOther;
        ASSERT_EQ(marks.GetSize(), 1);
        ASSERT_EQ((doc.get()->*c.fn)(&enc, marks.GetAt(0), meas, 3), 1) << int(c.kind);
        ASSERT_EQ(meas->GetMsgNum(), 1) << int(c.kind);
        const CQNMsg* m = meas->GetMsg(0);
        EXPECT_EQ(m->m_byKind, c.msgKind) << int(c.kind);
        EXPECT_EQ(m->m_byVoice, 3) << int(c.kind);
        EXPECT_EQ(m->m_nHeadType, c.value1) << int(c.kind);
        EXPECT_EQ(m->m_wLengthCode, c.value2) << int(c.kind);
        EXPECT_EQ(m->m_lValue, c.object) << int(c.kind);
        EXPECT_EQ(m->m_nX, c.px) << int(c.kind);
        EXPECT_EQ(m->m_nY, c.nativeY) << int(c.kind);
        EXPECT_EQ(m->m_dwColor, 0xFFu) << int(c.kind);
    }
}

TEST_P(EncMarksTest, SlideShiftsTwoThirdsOfTheLineSpacing) {
    File f = ScoreFile({1}, 1, 1);
    Symbol s = Simple(ENC_OTHER, 237, 0, 0, 6);
    s.Word(0, 30).Word(2, 2).Word(4, 0);
    f.measures[0].symbols.push_back(s);
    CEncDoc enc;
    ASSERT_EQ(ReadInto(enc, Build(f, GetParam())), 1);
    long r = 0, b = 0;
    ASSERT_EQ(doc->FirstConvertEncToQnc(nullptr, &enc, r, b), 1);
    doc->m_nLineSpace = 12;
    CQNMeas* meas = Meas(0, 0);
    meas->m_nContentX = 0;
    meas->m_nWidth = 256;
    ASSERT_EQ(doc->EncToQNC_Slide1(&enc, enc.m_arrMeas.GetAt(0)->m_arrOther.GetAt(0), meas, 1), 1);
    ASSERT_EQ(meas->GetMsgNum(), 1);
    EXPECT_EQ(meas->GetMsg(0)->m_nX, 22);
    EXPECT_EQ(meas->GetMsg(0)->m_nY, 0);  // data y 2: the top line
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, EncMarksTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("Big") : std::string("Little"); });

}  // namespace
