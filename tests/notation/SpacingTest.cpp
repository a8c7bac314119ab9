#include "ScoreFixture.h"
#include "model/Switches.h"

class SpacingTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        Build(1, 2);
        meas = Meas(0, 0);
        meas->m_nWidth = 256;  // so that device x and 1/256 agree
        meas->m_nContentX = 0;
    }
    CQNMsg* Timed(BYTE kind, WORD code, short start, short x = 0) {
        CQNMsg* m = AddSymbol(meas, kind, x, 0, code);
        m->m_nStartTime = start;
        return m;
    }
    CQNMeas* meas = nullptr;
};

TEST_F(SpacingTest, SymbolsSitWhereTheirStartTimeSays) {
    CQNMsg* quarter = Timed(QNMSG_NOTE, 3, 240);
    CQNMsg* half = Timed(QNMSG_REST, 2, 480);
    quarter->NoteSpaceOrder();
    half->NoteSpaceOrder();
    EXPECT_EQ(quarter->m_nX, 64);
    EXPECT_EQ(half->m_nX, 128);

    // A whole rest sits one line spacing (16) left of the middle.
    CQNMsg* whole = Timed(QNMSG_REST, 1, 0, 7);
    whole->NoteSpaceOrder();
    EXPECT_EQ(whole->m_nX, 128 - 16);

    // A measure without length gives no place: the symbols keep theirs (the whole rest
    // needs only the width); one without width has no middle either.
    meas->WholeCount = 0;
    quarter->m_nX = 5;
    whole->m_nX = 7;
    quarter->NoteSpaceOrder();
    whole->NoteSpaceOrder();
    EXPECT_EQ(quarter->m_nX, 5);
    EXPECT_EQ(whole->m_nX, 128 - 16);
    meas->m_nWidth = 0;
    whole->m_nX = 7;
    whole->NoteSpaceOrder();
    EXPECT_EQ(whole->m_nX, 7);
}

TEST_F(SpacingTest, GraceChordsStayAndBeamsSpanTheirMembers) {
    CQNMsg* grace = Timed(QNMSG_CHORD, 3, 480, 33);
    grace->m_wFlags |= QNFLAG_GRACE;
    CQNMsg* inner = NewSymbol(QNMSG_NOTE, 33, -8);
    inner->m_nStartTime = 480;
    ASSERT_GE(grace->AddMsg(inner, 1, 0), 0);
    grace->NoteSpaceOrder();
    EXPECT_EQ(grace->m_nX, 33);
    EXPECT_EQ(inner->m_nX, 33);

    CQNMsg* beam = AddSymbol(meas, QNMSG_BEAM, 0);
    for (short start : {0, 120, 240}) {
        CQNMsg* n = NewSymbol(QNMSG_NOTE, static_cast<short>(start + 1), 0);
        n->m_nStartTime = start;
        ASSERT_GE(beam->AddMsg(n, 1, 0), 0);
    }
    beam->NoteSpaceOrder();
    EXPECT_EQ(beam->GetMsg(1)->m_nX, 32);
    EXPECT_EQ(beam->m_nX, 0);
    EXPECT_EQ(beam->m_nCx, 64);
}

TEST_F(SpacingTest, AMeasureRetimesAndPlacesOneVoice) {
    // Quarter, quarter, half of voice 1 at places that do not match their times, and
    // a voice-2 note that must stay where it is.
    CQNMsg* a = AddSymbol(meas, QNMSG_NOTE, 10, 0, 3);
    CQNMsg* b = AddSymbol(meas, QNMSG_NOTE, 20, 0, 3);
    CQNMsg* c = AddSymbol(meas, QNMSG_NOTE, 30, 0, 2);
    CQNMsg* other = AddSymbol(meas, QNMSG_NOTE, 25, 0, 3, 2);
    meas->NoteSpaceOrder(1, 1, 0);
    EXPECT_EQ(a->m_nX, 0);
    EXPECT_EQ(b->m_nX, 64);
    EXPECT_EQ(c->m_nX, 128);
    EXPECT_EQ(c->m_nStartTime, 480);
    EXPECT_EQ(other->m_nX, 25);
}

TEST_F(SpacingTest, ChordNotesAreOrderedLowestFirst) {
    CQNMsg* chord = AddSymbol(meas, QNMSG_CHORD, 50);
    // Inserted top-down, past the sorted insertion.
    for (short y : {-24, -8, -16}) ASSERT_GE(chord->InsertMsg(chord->GetMsgNum(), NewSymbol(QNMSG_NOTE, 50, y), 1, 0), 0);
    doc.m_pPointedChord = chord;
    chord->ChordYOrder();
    EXPECT_EQ(chord->GetMsg(0)->m_nY, -8);
    EXPECT_EQ(chord->GetMsg(1)->m_nY, -16);
    EXPECT_EQ(chord->GetMsg(2)->m_nY, -24);
    EXPECT_EQ(doc.m_pPointedChord, nullptr);

    // Only chords are sorted.
    CQNMsg* beam = AddSymbol(meas, QNMSG_BEAM, 100);
    ASSERT_GE(beam->InsertMsg(0, NewSymbol(QNMSG_NOTE, 100, -24), 1, 0), 0);
    ASSERT_GE(beam->InsertMsg(1, NewSymbol(QNMSG_NOTE, 100, -8), 1, 0), 0);
    beam->ChordSort();
    EXPECT_EQ(beam->GetMsg(0)->m_nY, -24);
}

TEST_F(SpacingTest, SecondaryBeamBreaksReachChordNotesOnly) {
    CQNMsg* chord = AddSymbol(meas, QNMSG_CHORD, 50);
    CQNMsg* note = NewSymbol(QNMSG_NOTE, 50, -8);
    ASSERT_GE(chord->AddMsg(note, 1, 0), 0);
    chord->MakeSubBeam(1);
    EXPECT_TRUE(chord->m_wFlags & QNFLAG_SUBBEAM_BREAK);
    EXPECT_TRUE(note->m_wFlags & QNFLAG_SUBBEAM_BREAK);
    chord->MakeSubBeam(0);
    EXPECT_FALSE(note->m_wFlags & QNFLAG_SUBBEAM_BREAK);

    CQNMsg* clef = AddSymbol(meas, QNMSG_CLEF, 0);
    clef->MakeSubBeam(1);
    EXPECT_EQ(clef->m_wFlags, 0);
}

TEST(TieSlurDirectionTest, TheModeIsStoredAndReturned) {
    EXPECT_EQ(SetTieSlurDirection(2), 2);
    EXPECT_EQ(g_nTieSlurDirection, 2);
    EXPECT_EQ(SetTieSlurDirection(0), 0);
}
