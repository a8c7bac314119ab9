#include <cstring>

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

TEST_F(StemDirectionTest, LineTypeFourTurnsStemsUpAndMirrorsMarksOnce) {
    Build(1, 1);
    Staff(0)->m_byLineType = 4;
    CQNMsg* n = AddSymbol(Meas(0, 0), QNMSG_NOTE, 20, -60);  // above the middle: down by pitch
    n->m_lNoteHeight = 56;
    n->m_nStemDraw = 40;
    CQNMsg* mark = NewSymbol(QNMSG_MARK, 0, 12);
    ASSERT_EQ(n->CQNObject::AddMsg(mark, 1, 1), 1);
    n->ChangeNoteDirection(0, 0);
    EXPECT_LT(n->m_lNoteHeight, 0);
    EXPECT_EQ(n->m_nStemDraw, -40);
    EXPECT_EQ(mark->m_nY, -12);
}

// A note with a MIDI block of a key and a duration.
void GiveMidi(CQNMsg* n, BYTE key, DWORD duration) {
    MidiNoteData d;
    d.byKey = key;
    d.dwDuration = duration;
    BYTE bytes[MidiNoteData::kSize];
    d.ToBytes(bytes);
    EXPECT_GT(n->SetHead(MidiNoteData::kSize, bytes), 0);
}
DWORD Duration(const CQNMsg* n) { return MidiNoteData::FromBytes(n->m_pHead).dwDuration; }

using SymbolOperationsTest = ScoreTest;

TEST_F(SymbolOperationsTest, AttributesFollowTheMaskInOrder) {
    Build(1, 1);
    CQNMsg* n = AddSymbol(Meas(0, 0), QNMSG_NOTE, 20);
    n->m_wFlags |= QNFLAG_TAIL;
    n->m_lNoteHeight = 25;
    n->ChangeNoteAttr(0xC0, 0, 0, 0, 0, 0);  // set, then cleared
    EXPECT_FALSE(n->m_wFlags & QNFLAG_TAIL);
    n->ChangeNoteAttr(0x45, 30, 0, 7, 0, 0);
    EXPECT_EQ(n->m_lNoteHeight, 30);
    EXPECT_EQ(n->m_nHeadType, 26);
    EXPECT_TRUE(n->m_wFlags & QNFLAG_TAIL);
    CQNMsg* r = AddSymbol(Meas(0, 0), QNMSG_REST, 100);
    r->ChangeNoteAttr(0x14, 0, 0, 5, 0, 2);  // a rest takes the rest type, not the head
    EXPECT_EQ(r->m_wLengthCode, 2);
    EXPECT_EQ(r->m_nHeadType, 0);
}

TEST_F(SymbolOperationsTest, DurationEditsKeepTheMidiDurationAsAsked) {
    Build(1, 1);
    CQNMsg* n = AddSymbol(Meas(0, 0), QNMSG_NOTE, 20, 0, 3);
    n->m_byDots = 1;
    GiveMidi(n, 60, 100);
    EXPECT_EQ(n->ChangeDurationSelNote(-1, 0, 2, 80), 1);
    EXPECT_EQ(n->m_byDots, 1);  // no length code: length and dots stay
    EXPECT_EQ(n->m_nPlayTime, 360);
    EXPECT_EQ(Duration(n), 288u);
    EXPECT_EQ(n->ChangeDurationSelNote(2, 1, 0, -1), 1);
    EXPECT_EQ(n->m_wLengthCode, 2);
    EXPECT_EQ(Duration(n), 480u);

    CQNMsg* chord = AddSymbol(Meas(0, 0), QNMSG_CHORD, 120);
    CQNMsg* a = AddSymbol(chord, QNMSG_NOTE, 120, 0);
    CQNMsg* b = AddSymbol(chord, QNMSG_NOTE, 120, -16);
    EXPECT_EQ(chord->ChangeDurationSelNote(4, 1, 1, -1), 0);
    EXPECT_EQ(chord->m_wLengthCode, 4);
    EXPECT_EQ(a->m_wLengthCode, 4);
    EXPECT_EQ(b->m_byDots, 1);
    EXPECT_EQ(b->m_nPlayTime, 180);
    CQNMsg tie;
    tie.m_byKind = QNMSG_TIE;
    EXPECT_EQ(tie.ChangeDurationSelNote(1, 1, 0, 0), 0);
}

TEST_F(SymbolOperationsTest, ChordsOfRestsBecomeRestsAndRawFormResetsStems) {
    Build(1, 1);
    CQNMsg* chord = AddSymbol(Meas(0, 0), QNMSG_CHORD, 60);
    AddSymbol(chord, QNMSG_REST, 60, -20, 4);
    chord->m_nY = -20;
    chord->UpdateChord();
    EXPECT_EQ(chord->m_byKind, QNMSG_REST);
    EXPECT_EQ(chord->m_wLengthCode, 4);
    EXPECT_EQ(chord->GetMsgNum(), 0);

    CQNMsg* beam = AddSymbol(Meas(0, 0), QNMSG_BEAM, 120);
    CQNMsg* n = AddSymbol(beam, QNMSG_NOTE, 120);
    beam->m_lNoteHeight = 21;
    n->m_lNoteHeight = -40;
    n->m_nHeadType = 5;
    beam->ChangeToRaw(0);
    EXPECT_EQ(beam->m_lNoteHeight, 0);
    EXPECT_EQ(n->m_lNoteHeight, 0);
    EXPECT_EQ(n->m_nHeadType, 1);
}

TEST_F(SymbolOperationsTest, NeighbourPositionsAndStartFromX) {
    Build(1, 1);
    CQNMsg* n = AddSymbol(Meas(0, 0), QNMSG_NOTE, 100);
    EXPECT_EQ(n->GetMsgOfRightPos(100), 100);
    EXPECT_EQ(n->GetMsgOfLeftPos(100), -1);
    CQNMsg* beam = AddSymbol(Meas(0, 0), QNMSG_BEAM, 20);
    AddSymbol(beam, QNMSG_NOTE, 20);
    AddSymbol(beam, QNMSG_NOTE, 60);
    EXPECT_EQ(beam->GetMsgOfRightPos(30), 60);
    EXPECT_EQ(beam->GetMsgOfRightPos(61), -1);
    EXPECT_EQ(beam->GetMsgOfLeftPos(61), 60);
    EXPECT_EQ(beam->GetMeasIndex(), 0);
    CQNMsg loose;
    loose.m_byKind = QNMSG_NOTE;
    EXPECT_EQ(loose.GetMeasIndex(), -1);

    n->m_nX = 256;
    n->SetStartTimeByXPos();
    EXPECT_EQ(n->m_nStartTime, 960);
    n->m_nX = -10;
    n->SetStartTimeByXPos();
    EXPECT_EQ(n->m_nStartTime, 0);
    EXPECT_EQ(n->m_nSecondTime, 0);
}

TEST_F(SymbolOperationsTest, TiedNotesSoundUntilTheChainCloses) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    CQNMsg* a = AddSymbol(m, QNMSG_NOTE, 0);
    CQNMsg* b = AddSymbol(m, QNMSG_NOTE, 64);
    CQNMsg* other = AddSymbol(m, QNMSG_NOTE, 100);
    CQNMsg* c = AddSymbol(m, QNMSG_NOTE, 128);
    GiveMidi(a, 60, 200);
    GiveMidi(b, 60, 210);
    GiveMidi(other, 64, 1000);
    GiveMidi(c, 60, 220);
    a->m_wFlags |= QNFLAG_TIE_FIRST;
    b->m_wFlags |= QNFLAG_TIE_FIRST;
    EXPECT_EQ(a->GetRealNoteDur(), 630u);
    EXPECT_EQ(c->GetRealNoteDur(), 220u);
    c->m_wFlags |= QNFLAG_TIE_FIRST;  // the chain runs past the measure
    a->m_nSecondTime = 100;
    EXPECT_EQ(a->GetRealNoteDur(), 860u);
    // Without a MIDI block the written length is all there is.
    CQNMsg* plain = AddSymbol(m, QNMSG_NOTE, 200);
    plain->m_nPlayTime = 240;
    plain->m_wFlags |= QNFLAG_TIE_FIRST;
    EXPECT_EQ(plain->GetRealNoteDur(), 240u);
}

TEST_F(SymbolOperationsTest, ChordsOfANoteAndTheirLyrics) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    CQNMsg* beam = AddSymbol(m, QNMSG_BEAM, 20);
    CQNMsg* chord = AddSymbol(beam, QNMSG_CHORD, 20);
    CQNMsg* n = AddSymbol(chord, QNMSG_NOTE, 20);
    EXPECT_EQ(n->GetChord(), chord);
    EXPECT_EQ(AddSymbol(m, QNMSG_NOTE, 100)->GetChord(), nullptr);

    EXPECT_EQ(chord->IsNoneLyricChord(2), 1);
    CQNMsg* lyric = NewSymbol(QNMSG_LYRIC, 0, 2);
    BYTE head[20] = {};
    EXPECT_GT(lyric->SetHead(sizeof head, head), 0);
    ASSERT_EQ(n->CQNObject::AddMsg(lyric, 1, 1), 1);
    EXPECT_EQ(chord->IsNoneLyricChord(2), 1);  // no text yet
    head[12] = 3;
    EXPECT_GT(lyric->SetHead(sizeof head, head), 0);
    EXPECT_EQ(chord->IsNoneLyricChord(2), 0);
    EXPECT_EQ(chord->IsNoneLyricChord(1), 1);
    EXPECT_EQ(n->IsNoneLyricChord(2), 1);  // not a chord

    chord->SetTupletType(3);
    EXPECT_EQ(n->m_lValue, 3 << 16);
}

TEST_F(SymbolOperationsTest, MarksMoveApartAndBracketsAreMarkedForLayout) {
    Build(1, 1);
    CQNMsg* n = AddSymbol(Meas(0, 0), QNMSG_NOTE, 20);
    CQNMsg* above = NewSymbol(QNMSG_MARK, 0, -10);
    CQNMsg* below = NewSymbol(QNMSG_MARK, 0, 10);
    CQNMsg* other = NewSymbol(QNMSG_MARK, 0, -10);
    other->m_nHeadType = 4;
    for (CQNMsg* mk : {above, below, other}) ASSERT_EQ(n->CQNObject::AddMsg(mk, 1, 1), 1);
    n->NoteMarkUpDown(1, above);
    EXPECT_EQ(above->m_nY, -12);
    EXPECT_EQ(below->m_nY, 10);
    EXPECT_EQ(other->m_nY, -10);
    n->NoteMarkUpDown(0, above);
    EXPECT_EQ(below->m_nY, 12);

    CQNMsg* tuplet = NewSymbol(QNMSG_TUPLET);
    ASSERT_EQ(n->CQNObject::AddMsg(tuplet, 1, 1), 1);
    n->TupletReset();
    EXPECT_EQ(tuplet->m_byParen, 1);
}

}  // namespace
