// Octave lines of an "Ancore" file over the laid-out lines, and the staff names of
// tracks of several staves.
#include <gtest/gtest.h>

#include "AncoreConvert.h"

namespace {

using namespace ancore;

class EncOctaveTest : public EncPassTest {
protected:
    static Symbol Mark(BYTE kind, short x, short h, BYTE colour = 0) {
        Symbol s = Simple(ENC_OTHER, kind, 0, 0, 6);
        s.data.assign(6, 0);
        s.Word(0, static_cast<WORD>(x)).Word(2, static_cast<WORD>(h));
        s.colour = colour;
        return s;
    }
    static LONG Width(const CQNBlock* b) { return b->m_rcBlock.right - b->m_rcBlock.left; }
    static LONG X(const CQNBlock* b, int m) { return static_cast<short>(b->m_arrMeasX.GetAt(m - b->m_nFirstMeas)); }
};

// Two lines of two measures (100 wide, heads of 20); line spacing 10.
TEST_F(EncOctaveTest, LinesInOneMeasureAndAcrossTwoLines) {
    File f = ScoreFile({1}, 2, 2);
    Bytes colour(EncColour::kSize, 0);
    PutWord(colour, EncColour::kPaletteAt + EncColour::kEntrySize, 0xFF00);  // entry 1 red
    f.colour = colour;
    f.measures[0].symbols = {Mark(16, 30, 0), Mark(17, 80, 0)};
    f.measures[1].symbols = {Mark(18, 50, 2, 1)};  // runs on into the next line
    f.measures[3].symbols = {Mark(19, 40, 0, 1)};
    f.measures[3].symbols.push_back(Mark(17, 60, 0));  // nothing open: nothing
    ASSERT_EQ(First(f), 1);
    const short S = doc->m_nLineSpace;
    doc->EncToQNC_8vab(nullptr, enc.get());

    const CQNMsg* same = OneOf(Meas(0, 0), 16);
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->m_nCx, (80 - 30) - 2 * S);
    EXPECT_EQ(same->m_nX, Meas(0, 0)->AbsXToMeasX(30 - S));
    EXPECT_EQ(same->m_wLengthCode, 1);
    EXPECT_EQ(same->m_nY, S);
    EXPECT_EQ(same->m_nCy, -S);  // y above 0: max(min(S/2 - S, -S), -2S)

    const CQNBlock* b0 = Line(0, 0);
    const CQNBlock* b1 = Line(0, 1);
    const CQNMsg* first = OneOf(Meas(0, 1), 16);
    ASSERT_NE(first, nullptr);
    const LONG R = Width(b0) - X(b0, 1) - (50 - S);
    EXPECT_EQ(first->m_nCx, R - 3 * S);  // ends 3 spacings before its line's end
    EXPECT_EQ(first->m_wLengthCode, 2);
    EXPECT_EQ(first->m_nY, S - 2 * (S / 2));
    EXPECT_EQ(first->m_dwColor, 0xFFu);
    const CQNMsg* second = OneOf(Meas(0, 2), 16);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_nX, 0);
    EXPECT_EQ(second->m_wLengthCode, first->m_wLengthCode);
    EXPECT_EQ(second->m_nY, first->m_nY);
    EXPECT_EQ(second->m_nCy, first->m_nCy);
    const LONG R2 = Width(b1) - X(b1, 2) - Meas(0, 2)->m_nContentX;
    const LONG Q = Width(b1) - X(b1, 3) - 40;
    EXPECT_EQ(second->m_nCx, R2 - Q - 3 * S);
    EXPECT_EQ(second->m_dwColor, 0xFFu);
    EXPECT_TRUE(OfKind(Meas(0, 3), 16).empty());
}

TEST_F(EncOctaveTest, UnendedLinesAndTheHook) {
    doc->SetScoreFontSize(8);
    ASSERT_EQ(doc->m_nLineSpace, 8);
    File f = ScoreFile({1}, 1, 2);
    f.measures[0].symbols = {Mark(16, 30, 0), Mark(16, 40, 2)};  // the first is dropped
    ASSERT_EQ(First(f), 1);
    doc->EncToQNC_8vab(nullptr, enc.get());
    const CQNMsg* line = OneOf(Meas(0, 0), 16);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->m_nY, 0);
    EXPECT_EQ(line->m_nCy, 8);  // min(max(-0 - 32 - 4, 8), 16)
    const CQNBlock* b = Line(0, 0);
    EXPECT_EQ(line->m_nCx, Width(b) - X(b, 0) - (40 - 8) - 3 * 8);  // on to the end of the staff
}

TEST_F(EncOctaveTest, NameOfATrackOfThreeStavesMovesToTheirMiddle) {
    File f = ScoreFile({1, 3}, 1, 1);
    for (int s = 1; s < 4; ++s) f.lines[0].staves[s].Set("wY", static_cast<DWORD>(400 + 20 * (s - 1)));
    ASSERT_EQ(First(f), 1);
    doc->MakeAllPageStaffName();
    CQNBlock* b = Line(0, 0);
    ASSERT_GE(b->m_arrStaffNamePt.GetSize(), 2);
    ASSERT_NE(b->m_arrStaffNamePt.GetAt(0), nullptr);
    ASSERT_NE(b->m_arrStaffNamePt.GetAt(1), nullptr);
    const POINT single = *b->m_arrStaffNamePt.GetAt(0), three = *b->m_arrStaffNamePt.GetAt(1);
    doc->EncToQNC_StaffNamePos_Correction(enc.get());
    EXPECT_EQ(b->m_arrStaffNamePt.GetAt(0)->y, single.y);
    EXPECT_EQ(b->m_arrStaffNamePt.GetAt(1)->y, three.y + 20);
    EXPECT_EQ(b->m_arrStaffNamePt.GetAt(1)->x, three.x);
}

}  // namespace
