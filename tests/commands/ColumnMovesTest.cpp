// Dragging a note sideways re-spaces its measure column on every staff.
#include "DocFixture.h"
#include "SymbolBuilders.h"

class ColumnMovesTest : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        ASSERT_EQ(doc->CreateDocument(2, 3, 1, 4, 4), 1);
        doc->m_pCurBlock = Line(0, 0);
    }
    CQNMsg* Note(int staff, short x, short start, BYTE kind = QNMSG_NOTE, CQNObject* holder = nullptr) {
        CQNMsg* m = AddSymbol(holder ? holder : Meas(staff, 1), kind, x);
        m->m_nStartTime = start;
        return m;
    }
};

TEST_F(ColumnMovesTest, ByTimeEarlierLaterAndSameTimeOnEveryStaff) {
    CQNMsg* dragged = Note(0, 128, 480);
    CQNMsg* earlier = Note(0, 64, 0);
    CQNMsg* later = Note(0, 192, 960, QNMSG_REST);
    CQNMsg* other = Note(1, 120, 480);     // same start, another staff
    CQNMsg* lyric = Note(1, 150, 0, QNMSG_LYRIC);
    CQNMsg* elsewhere = Note(0, 64, 0, QNMSG_NOTE, Meas(0, 0));
    doc->ChangeXByTime(dragged, 192, 1);
    EXPECT_EQ(dragged->m_nX, 192);
    EXPECT_EQ(earlier->m_nX, 96);
    EXPECT_EQ(later->m_nX, 224);
    EXPECT_EQ(other->m_nX, 192);
    EXPECT_EQ(lyric->m_nX, 150);
    EXPECT_EQ(elsewhere->m_nX, 64);
    EXPECT_EQ(doc->m_bModified, 1);
}

TEST_F(ColumnMovesTest, ByPositionLeftSymbolsStay) {
    CQNMsg* dragged = Note(0, 128, 480);
    CQNMsg* earlier = Note(0, 64, 960);  // left of the drag, whatever its time
    CQNMsg* right = Note(1, 192, 0);
    CQNMsg* same = Note(1, 128, 0);
    doc->ChangeXByTime(dragged, 64, 0);
    EXPECT_EQ(dragged->m_nX, 64);
    EXPECT_EQ(earlier->m_nX, 64);
    EXPECT_EQ(right->m_nX, 64 + MulDiv(192, 64, 128));
    EXPECT_EQ(same->m_nX, 64);
}

TEST_F(ColumnMovesTest, BeamsAndChordsSpanTheirMovedMembers) {
    CQNMsg* beam = Note(0, 0, 0, QNMSG_BEAM);
    CQNMsg* a = Note(0, 32, 0, QNMSG_NOTE, beam);
    CQNMsg* chord = Note(0, 64, 240, QNMSG_CHORD, beam);
    CQNMsg* c1 = Note(0, 64, 240, QNMSG_NOTE, chord);
    AddSymbol(chord, QNMSG_NOTE, 64, 20)->m_nStartTime = 240;  // a second pitch
    CQNMsg* dragged = Note(0, 128, 480);
    doc->ChangeXByTime(dragged, 192, 1);
    EXPECT_EQ(a->m_nX, 48);
    EXPECT_EQ(c1->m_nX, 96);
    EXPECT_EQ(chord->m_nX, 96);
    EXPECT_EQ(beam->m_nX, 48);
    EXPECT_EQ(beam->m_nCx, 96);
}

TEST_F(ColumnMovesTest, RefusedDragsChangeNothing) {
    CQNMsg* dragged = Note(0, 128, 480);
    CQNMsg* lyric = Note(0, 100, 0, QNMSG_LYRIC);
    doc->m_bModified = 0;
    doc->ChangeXByTime(dragged, 0, 1);
    doc->ChangeXByTime(lyric, 50, 1);
    doc->ChangeXByTime(nullptr, 50, 1);
    EXPECT_EQ(dragged->m_nX, 128);
    EXPECT_EQ(lyric->m_nX, 100);
    EXPECT_EQ(doc->m_bModified, 0);
}
