// Lines and shapes of an "Ancore" measure: skips, spans over later measures, the
// closing hairpin and the arpeggio's order of points.
#include <gtest/gtest.h>

#include "AncoreConvert.h"
#include "model/ByteOrder.h"

namespace {

using namespace ancore;

class EncLinesTest : public EncPassTest {
protected:
    // A type-5 symbol of the given kind with data words set at their offsets.
    static Symbol Shape(BYTE kind, std::initializer_list<std::pair<int, WORD>> words, size_t len = 18) {
        Symbol s = Simple(ENC_OTHER, kind, 0, 0, len);
        s.data.assign(len, 0);
        for (const auto& [at, v] : words) s.Word(static_cast<size_t>(at), v);
        return s;
    }
};

// Measures of 100 with a 20-pixel head; line spacing 10.
TEST_F(EncLinesTest, SlursAreDroppedPastTheirMeasuresAndSpanLaterMeasures) {
    File f = ScoreFile({1}, 1, 3);
    // wXs, wYs, wXm, wYm, wMeasNumb1, wXe, wYe, wMeasNumb2
    f.measures[0].symbols.push_back(Shape(33, {{0, 30}, {4, 60}, {10, 120}}));           // end past its measure
    f.measures[0].symbols.push_back(Shape(33, {{0, 30}, {4, 60}, {8, 1}, {10, 50}, {12, 4}}));  // into measure 1
    f.measures[0].symbols.push_back(Shape(33, {{0, 30}, {4, 40}, {8, 2}, {10, 10}, {14, 1}}));   // into measure 2
    ASSERT_EQ(First(f), 1);
    CQNMeas* m0 = Meas(0, 0);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(doc->EncToQNC_PageSlur(enc.get(), nullptr, enc->m_arrMeas.GetAt(0), Other(0, i), m0, 1, 0), 1);
    const std::vector<CQNMsg*> slurs = OfKind(m0, 46);
    ASSERT_EQ(slurs.size(), 2u);
    // A span count of 1: the rest of measure 0 and the end x, nothing of measure 1.
    EXPECT_EQ(slurs[0]->m_nCx, (100 - 30) + 50);
    EXPECT_EQ(slurs[0]->m_nCy, -(5 * 4));
    EXPECT_EQ(slurs[0]->m_nValue, 60 - 30);
    EXPECT_EQ(slurs[0]->m_nX, m0->AbsXToMeasX(30));
    // A span count of 2 adds the whole of measure 1; the middle point counts one.
    EXPECT_EQ(slurs[1]->m_nCx, (100 - 30) + 100 + 10);
    EXPECT_EQ(slurs[1]->m_nValue, (100 - 30) + 40);
}

TEST_F(EncLinesTest, SpanPastTheLastMeasureAddsOnlyTheMeasuresThere) {
    File f = ScoreFile({1}, 1, 3);
    // A line from measure 1 whose end lies 40 measures on, in a file of 3.
    f.measures[1].symbols.push_back(Shape(28, {{4, 30}, {6, 0}, {8, 40}, {10, 10}, {12, 0}}));
    ASSERT_EQ(First(f), 1);
    ASSERT_EQ(doc->EncToQNC_Graphic(enc.get(), nullptr, enc->m_arrMeas.GetAt(1), Other(1, 0), Meas(0, 1), 1, 1), 1);
    const CQNMsg* line = OneOf(Meas(0, 1), 24);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->m_nCx, (100 - 30) + 10 + 100);
}

TEST_F(EncLinesTest, ClosingHairpinRunsBackFromItsWideEnd) {
    File f = ScoreFile({1}, 1, 2);
    // Span 45 minus half a spacing: width 40; opening (30 - 10) / 2.
    Symbol opening = Shape(29, {{0, 10}, {4, 20}, {6, 10}, {10, 65}, {12, 30}});
    Symbol closing = opening;
    closing.Byte(16, 1);
    Symbol closing3 = opening;
    closing3.Byte(16, 3);
    f.measures[0].symbols = {opening, closing, closing3};
    ASSERT_EQ(First(f), 1);
    CQNMeas* m0 = Meas(0, 0);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(doc->EncToQNC_Crescendo(enc.get(), nullptr, enc->m_arrMeas.GetAt(0), Other(0, i), m0, 1, 0), 1);
    const std::vector<CQNMsg*> pins = OfKind(m0, 19);
    ASSERT_EQ(pins.size(), 3u);
    EXPECT_EQ(pins[0]->m_nX, m0->AbsXToMeasX(20));
    EXPECT_EQ(pins[0]->m_nCx, 40);
    EXPECT_EQ(pins[0]->m_nValue, 40);
    EXPECT_EQ(pins[0]->m_nCy, 10);
    EXPECT_EQ(pins[0]->m_lValue, -10);
    EXPECT_EQ(pins[0]->m_nY, 10 + 10 + 10);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(pins[i]->m_nX, m0->AbsXToMeasX(10 + 40)) << i;
        EXPECT_EQ(pins[i]->m_nCx, -40) << i;
        EXPECT_EQ(pins[i]->m_nValue, -40) << i;
    }
}

TEST_F(EncLinesTest, ArpeggioKeepsItsPointsTopFirst) {
    File f = ScoreFile({1}, 1, 2);
    f.measures[0].symbols.push_back(Shape(54, {{4, 40}, {6, 30}, {10, 40}, {12, 10}}));
    f.measures[0].symbols.push_back(Shape(34, {{4, 140}, {6, 0}, {12, 10}}));  // x past the measure
    ASSERT_EQ(First(f), 1);
    CQNMeas* m0 = Meas(0, 0);
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(doc->EncToQNC_Alpegio(enc.get(), nullptr, enc->m_arrMeas.GetAt(0), Other(0, i), m0, 1, 0), 1);
    EXPECT_EQ(Other(0, 0)->DataWord(6), 10);
    EXPECT_EQ(Other(0, 0)->DataWord(12), 30);
    const CQNMsg* arp = OneOf(m0, 13);
    ASSERT_NE(arp, nullptr);
    EXPECT_EQ(arp->m_nY, 10 + 10);
    EXPECT_EQ(arp->m_nCy, 20);
    EXPECT_EQ(arp->m_wLengthCode, 1);
}

}  // namespace
