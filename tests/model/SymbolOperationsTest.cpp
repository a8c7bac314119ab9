#include "ScoreFixture.h"

namespace {

// Line spacing 16 (middle line y -32), standard stem 56.
class StemDirectionTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        doc.m_nFontSize = 56;
    }
};

TEST_F(StemDirectionTest, NotesTurnTheirStemsAndTakeTheirMarksAlong) {
    Build(1, 1);
    CQNMsg* n = AddSymbol(Meas(0, 0), QNMSG_NOTE, 20, 0);
    n->m_lNoteHeight = 10;  // down
    n->m_nStemDraw = 40;
    CQNMsg* mark = NewSymbol(QNMSG_MARK, 0, -20);
    ASSERT_EQ(n->CQNObject::AddMsg(mark, 1, 1), 1);
    n->ChangeNoteDirection(0, 0);  // below the middle line: up
    EXPECT_EQ(n->m_lNoteHeight, -56);
    EXPECT_EQ(n->m_nStemDraw, -40);
    EXPECT_EQ(mark->m_nY, 20);
    n->ChangeNoteDirection(2, 0);  // forced down: the standard length
    EXPECT_EQ(n->m_lNoteHeight, 56);
    EXPECT_EQ(mark->m_nY, -20);
    // High above the staff the stem reaches back to the middle line.
    n->m_nY = -160;
    n->ChangeNoteDirection(0, 0);
    EXPECT_EQ(n->m_lNoteHeight, 128);
    // A grace note is left alone unless asked.
    n->m_wFlags |= QNFLAG_GRACE;
    n->ChangeNoteDirection(1, 0);
    EXPECT_EQ(n->m_lNoteHeight, 128);
    n->ChangeNoteDirection(1, 1);
    EXPECT_LT(n->m_lNoteHeight, 0);
}

TEST_F(StemDirectionTest, ChordsFollowTheNoteFarthestFromTheMiddle) {
    Build(1, 1);
    CQNMsg* chord = AddSymbol(Meas(0, 0), QNMSG_CHORD, 20);
    CQNMsg* low = AddSymbol(chord, QNMSG_NOTE, 20, 16);
    CQNMsg* high = AddSymbol(chord, QNMSG_NOTE, 20, -40);
    chord->ChordSort();
    chord->ChangeNoteDirection(0, 0);
    EXPECT_EQ(chord->m_lNoteHeight, -56);  // the low note is farther: stem up
    EXPECT_EQ(chord->m_nY, low->m_nY);
    EXPECT_LT(low->m_lNoteHeight, 0);
    EXPECT_LT(high->m_lNoteHeight, 0);
    chord->ChangeNoteDirection(2, 0);
    EXPECT_GT(chord->m_lNoteHeight, 0);
}

}  // namespace
