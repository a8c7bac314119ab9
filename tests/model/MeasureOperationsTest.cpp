#include <vector>

#include "PitchNotes.h"
#include "ScoreFixture.h"
#include "model/QNStaff.h"

namespace {

// Line spacing 16 under a treble clef: E4 on the bottom line (y 0), one step 8.
class MeasureOperationsTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        doc.m_nFontSize = 56;
        g_nLineSpacing = 16;
    }
    static CQNMsg* Timed(CQNObject* holder, short x, short start, BYTE voice = 1, BYTE kind = QNMSG_NOTE) {
        CQNMsg* n = AddSymbol(holder, kind, x, 0, 3, voice);
        n->m_nStartTime = start;
        n->m_nPlayTime = 240;
        return n;
    }
    static std::vector<short> Xs(CQNObject* holder) {
        std::vector<short> xs;
        ForEachMsg(holder, [&xs](CQNMsg* p) { xs.push_back(p->m_nX); });
        return xs;
    }
};

TEST_F(MeasureOperationsTest, KeyChangesMoveNotesWithTheTonic) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    CQNMsg* c4 = AddKeyedNote(m, 50, 16, 60);
    m->ChangeKeySignature(1, 1, 0x21);  // C to G, upward: a fifth
    EXPECT_EQ(c4->m_nY, -16);
    EXPECT_EQ(c4->GetMidiKey(), 67);
    m->ChangeKeySignature(0, 0, 0x01);  // G to C, downward: a fifth down
    EXPECT_EQ(c4->m_nY, 16);
    EXPECT_EQ(c4->GetMidiKey(), 60);
    m->ChangeKeySignature(1, 1, 0x01);  // C to G, downward: a fourth
    EXPECT_EQ(c4->m_nY, 40);
    EXPECT_EQ(c4->GetMidiKey(), 55);
    m->ChangeKeySignature(1, 1, 0x01);  // the same key moves nothing
    EXPECT_EQ(c4->m_nY, 40);
    EXPECT_EQ(c4->GetMidiKey(), 55);
}

TEST_F(MeasureOperationsTest, DiatonicTranspositionKeepsKeysInRange) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    CQNMsg* high = AddKeyedNote(m, 50, -200, 125);
    CQNMsg* low = AddKeyedNote(m, 150, 200, 2);
    m->TransposeInDiatonicScale(1, 3, 5);
    EXPECT_EQ(high->GetMidiKey(), 127);
    EXPECT_EQ(high->m_nY, -224);
    m->TransposeInDiatonicScale(0, 3, 5);
    m->TransposeInDiatonicScale(0, 3, 5);
    EXPECT_EQ(low->GetMidiKey(), 0);
}

TEST_F(MeasureOperationsTest, IntervalsGiveTheirSemitones) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    struct Case {
        int up;
        short quality, steps, octaves;
        short result;
        short dy;  // how far the note moves
    } cases[] = {
        {1, 3, 4, 0, 7, -32},   // perfect fifth up
        {0, 3, 4, 0, -7, 32},   // perfect fifth down
        {1, 3, 7, 0, 12, -56},  // octave
        {1, 2, 3, 0, 0, -24},   // no minor fourth, but the note moves
        {1, 4, 8, 0, 0, -64},   // past the table
        {1, 3, 2, 1, 16, -72},  // major tenth
        {1, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CQNMsg* n = AddKeyedNote(m, 50, 16, 60);
        EXPECT_EQ(n->Transpose(c.up, c.quality, c.steps, c.octaves, 1), c.result) << c.quality << c.steps;
        EXPECT_EQ(n->m_nY, 16 + c.dy) << c.quality << c.steps;
        EXPECT_EQ(n->GetMidiKey(), 60 + c.result);
        m->RemoveAllMsg();
    }
    // Scale mode: B up one step to C is a semitone; without apply nothing moves.
    CQNMsg* b4 = AddKeyedNote(m, 50, -32, 71);
    EXPECT_EQ(b4->Transpose(1, 0, 1, 0, 0), 1);
    EXPECT_EQ(b4->m_nY, -32);
    EXPECT_EQ(b4->GetMidiKey(), 71);
    EXPECT_EQ(b4->Transpose(0, 0, 1, 0, 1), -2);  // B down to A
    EXPECT_EQ(b4->m_nY, -24);
    EXPECT_EQ(b4->GetMidiKey(), 69);
    CQNMsg rest;
    rest.m_byKind = QNMSG_REST;
    EXPECT_EQ(rest.Transpose(1, 3, 4, 0, 1), 0);
}

TEST_F(MeasureOperationsTest, RespacingAroundAColumn) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    for (short x : {64, 128, 192, 256}) AddSymbol(m, QNMSG_NOTE, x);
    CQNMsg* chord = AddSymbol(m, QNMSG_CHORD, 200);
    CQNMsg* member = AddSymbol(chord, QNMSG_NOTE, 200);
    m->SetPakPosByNote(1, 128, 64, 0);
    EXPECT_EQ(Xs(m), (std::vector<short>{32, 64, 160, 172, 256}));
    EXPECT_EQ(member->m_nX, 172);
    // The column must lie strictly inside the measure.
    m->SetPakPosByNote(1, 0, 64, 0);
    m->SetPakPosByNote(1, 256, 64, 0);
    EXPECT_EQ(Xs(m), (std::vector<short>{32, 64, 160, 172, 256}));
    m->SetPakPosByNote(2, 64, 128, 0);  // the right side stays
    EXPECT_EQ(Xs(m), (std::vector<short>{64, 128, 160, 172, 256}));
}

TEST_F(MeasureOperationsTest, PickUpMeasuresAndCaretSteps) {
    Build(1, 2, 4, 4);
    CQNMeas* m = Meas(0, 0);
    AddSymbol(m, QNMSG_NOTE, 0, 0, 3);
    EXPECT_EQ(m->GetPeakUpMeasTime(1), 0);  // not marked
    m->m_nValue |= QNMEAS_PICKUP;
    EXPECT_EQ(m->GetPeakUpMeasTime(1), 720);
    EXPECT_EQ(Meas(0, 1)->GetPeakUpMeasTime(0), 960);

    CQNMeas* e = Meas(0, 1);
    e->m_nNumerator = 3;
    EXPECT_EQ(e->GetMsgOfRightPos(200), -1);
    EXPECT_EQ(e->GetMsgOfRightPos(100), 185);
    EXPECT_EQ(e->GetMsgOfLeftPos(100), 15);
    EXPECT_EQ(e->GetMsgOfLeftPos(50), -1);
    EXPECT_EQ(m->GetMsgOfRightPos(0), 0);
    e->m_nNumerator = 0;  // no beat to step by
    EXPECT_EQ(e->GetMsgOfRightPos(100), -1);
    EXPECT_EQ(e->GetMsgOfLeftPos(100), -1);
}

TEST_F(MeasureOperationsTest, CoincidingVoicesAlternateTheirStems) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    CQNMsg* v2 = AddSymbol(m, QNMSG_NOTE, 50, 0, 3, 2);
    CQNMsg* v1 = AddSymbol(m, QNMSG_NOTE, 50, -20, 3, 1);
    CQNMsg* lone = AddSymbol(m, QNMSG_NOTE, 200, -60, 3, 1);
    lone->m_lNoteHeight = 56;
    m->AutoUpDownNoteDir();
    EXPECT_LT(v1->m_lNoteHeight, 0);  // higher: up
    EXPECT_GT(v2->m_lNoteHeight, 0);
    EXPECT_EQ(lone->m_lNoteHeight, 56);
    CQNMsg* v3 = AddSymbol(m, QNMSG_NOTE, 50, 10, 3, 3);
    m->AutoUpDownNoteDir();
    EXPECT_LT(v3->m_lNoteHeight, 0);  // third of the group: up again

    m->RemoveAllMsg();
    CQNMsg* beam = AddSymbol(m, QNMSG_BEAM, 20);
    AddSymbol(beam, QNMSG_NOTE, 20, -40);
    AddSymbol(beam, QNMSG_NOTE, 120, -40);
    CQNMsg* inside = AddSymbol(m, QNMSG_NOTE, 60, 0, 3, 2);
    CQNMsg* after = AddSymbol(m, QNMSG_NOTE, 130, 0, 3, 2);
    after->m_lNoteHeight = -56;
    m->AutoUpDownNoteDir();
    EXPECT_GT(inside->m_lNoteHeight, 0);  // grouped under the beam
    EXPECT_EQ(after->m_lNoteHeight, -56);
}

TEST_F(MeasureOperationsTest, TimeRangesAndMidiEvents) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    CQNMsg* beam = AddSymbol(m, QNMSG_BEAM, 0);
    Timed(beam, 0, 0);
    Timed(beam, 250, 960);  // at t1: a beam member goes
    Timed(m, 255, 960);     // a loose note at t1 stays
    Timed(m, 100, 480, 2);  // another voice
    EXPECT_EQ(m->GetTimeFromPos(1, 256), 240);  // 250 and 255 lie within a line spacing
    m->DeleteTimeRange(1, 0, -1);
    EXPECT_EQ(Xs(m), (std::vector<short>{100, 255}));

    m->RemoveAllMsg();
    for (short x : {10, 50, 100}) AddSymbol(m, QNMSG_MIDIEVENT, x);
    AddSymbol(m, QNMSG_MIDIEVENT2, 70);
    AddSymbol(m, QNMSG_NOTE, 80);
    m->RemoveMidiMsgFromXToNextNote(10);
    EXPECT_EQ(Xs(m), (std::vector<short>{80, 100}));
    m->RemoveMidiMsgFromXToNextNote(90);  // no note after it: up to the end
    EXPECT_EQ(Xs(m), (std::vector<short>{80}));
}

TEST_F(MeasureOperationsTest, DeletingANoteTakesItsMidiEventsAlong) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    CQNMsg* a = AddSymbol(m, QNMSG_NOTE, 20);
    AddSymbol(m, QNMSG_MIDIEVENT, 20);
    AddSymbol(m, QNMSG_MIDIEVENT, 60);
    AddSymbol(m, QNMSG_NOTE, 100);
    AddSymbol(m, QNMSG_MIDIEVENT2, 100);
    CQNMsg* chord = AddSymbol(m, QNMSG_CHORD, 150);
    CQNMsg* member = AddSymbol(chord, QNMSG_NOTE, 150, 0);
    AddSymbol(chord, QNMSG_NOTE, 150, -16);
    AddSymbol(m, QNMSG_MIDIEVENT, 160);
    EXPECT_EQ(doc.DeleteMsg(a, 0), 1);
    EXPECT_EQ(Xs(m), (std::vector<short>{100, 100, 150, 160}));
    doc.m_pPointedChord = chord;  // the chord keeps a note: its events stay
    EXPECT_EQ(doc.DeleteMsg(member, 0), 1);
    EXPECT_EQ(Xs(m), (std::vector<short>{100, 100, 150, 160}));
}

TEST_F(MeasureOperationsTest, TiesOfAChordCurveAwayFromTheMiddle) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    CQNMsg* chord = AddSymbol(m, QNMSG_CHORD, 20);
    CQNMsg* ties[4];
    // Bows before: the two lower ties curve up (one must turn), the two upper ones
    // down (one must turn); each tie's own y differs from the host's offset.
    const short bows[4] = {-6, 5, -7, 8};
    for (int i = 0; i < 4; ++i) {
        CQNMsg* n = AddSymbol(chord, QNMSG_NOTE, 20, static_cast<short>(24 - 16 * i));
        n->m_wFlags |= QNFLAG_TIE_FIRST;
        ties[i] = NewSymbol(QNMSG_TIE, 20, 3);
        ASSERT_EQ(n->CQNObject::AddMsg(ties[i], 1, 1), 1);
        ties[i]->m_lValue = static_cast<LONG>(n->m_dwKey);
        ties[i]->m_nStemDraw = bows[i];
        ties[i]->m_nMarkGap = bows[i];
    }
    chord->ChordSort();
    m->TieDirUpdate(0, 10);
    // Four notes: the lower two curve down, the upper two up. A tie that turns takes
    // the host's offset (+10 below, -10 above); one already on its side keeps its y.
    const short wantBow[4] = {6, 5, -7, -8};
    const short wantY[4] = {10, 3, 3, -10};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ties[i]->m_nStemDraw, wantBow[i]) << i;
        EXPECT_EQ(ties[i]->m_nMarkGap, wantBow[i]) << i;
        EXPECT_EQ(ties[i]->m_nY, wantY[i]) << i;
    }
}

TEST_F(MeasureOperationsTest, NotesMoveToTheStaffBelowForACrossStaffBeam) {
    Build(2, 1);
    CQNMeas* up = Meas(0, 0);
    CQNMeas* down = Meas(1, 0);
    up->m_nStaffY = 40;
    down->m_nStaffY = 140;
    CQNMsg* a = AddSymbol(up, QNMSG_NOTE, 20, 8);
    CQNMsg* b = AddSymbol(up, QNMSG_NOTE, 200, 8);
    up->NoteBelongToUpDownStaffForCrossBeam(0, 1, 0, 100, down);
    EXPECT_EQ(a->m_pParent, down);
    EXPECT_EQ(a->m_nCy, 8);
    EXPECT_EQ(a->m_nY, 8 - 100);
    EXPECT_TRUE(a->m_wFlags & QNFLAG_ON_STAFF_BELOW);
    EXPECT_EQ(Xs(up), (std::vector<short>{200}));
    EXPECT_EQ(Xs(down), (std::vector<short>{20}));
    EXPECT_EQ(b->m_pParent, up);
}

TEST_F(MeasureOperationsTest, ChordSymbolsHangOnTheNearestFreeNote) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    CQNMsg* left = AddSymbol(m, QNMSG_NOTE, 20);
    CQNMsg* right = AddSymbol(m, QNMSG_NOTE, 100);
    CQNMsg* a = AddSymbol(m, QNMSG_CHORDSYMBOL, 50);
    CQNMsg* b = AddSymbol(m, QNMSG_CHORDSYMBOL, 60);
    CQNMsg* c = AddSymbol(m, QNMSG_CHORDSYMBOL, 70);
    m->BelongChordSymbolToNote();
    EXPECT_EQ(a->m_pParent, right);
    EXPECT_EQ(b->m_pParent, left);
    EXPECT_EQ(c->m_pParent, m);  // both notes hold one already
    EXPECT_EQ(a->m_nX, 0);
    EXPECT_EQ(m->GetMsgNum(), 3);
}

}  // namespace
