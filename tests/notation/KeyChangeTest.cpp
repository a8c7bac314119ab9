#include "DocFixture.h"
#include "PitchNotes.h"
#include "ScoreFixture.h"

namespace {

// Line spacing 16, treble: F4 is y -8, A4 -24, B4 -32, F5 -64.
using KeyChangeTest = ScoreTest;

TEST_F(KeyChangeTest, AKeyChangeRespellsOnlyTheMeasuresItCovers) {
    Build(1, 4);
    struct Notes {
        CQNMsg* fSharp;
        CQNMsg* f;
        CQNMsg* aSharp;
    } notes[4];
    for (short i = 0; i < 4; ++i) {
        CQNMeas* m = Meas(0, i);
        notes[i] = {AddKeyedNote(m, 10, -8, 66, 1), AddKeyedNote(m, 100, -64, 77), AddKeyedNote(m, 200, -24, 70, 1)};
    }
    Staff(0)->ChangeKeySignature(2, 3, 1, 1, 0);  // G major from the third measure on
    for (short i = 0; i < 4; ++i) {
        const bool changed = i >= 2;
        EXPECT_EQ(Meas(0, i)->m_byKeyKind, changed ? 1 : 0) << i;
        EXPECT_EQ(notes[i].fSharp->m_byAccidental, changed ? 0 : 1) << i;  // the key gives the sharp
        EXPECT_EQ(notes[i].f->m_byAccidental, changed ? 3 : 0) << i;       // a natural now
        EXPECT_EQ(notes[i].aSharp->m_byAccidental, 1) << i;
        for (CQNMsg* n : {notes[i].fSharp, notes[i].f, notes[i].aSharp})
            EXPECT_EQ(n->GetMidiKeyFromPosY(), n->GetMidiKey()) << i;
    }
    // To a flat key the A sharp is spelled B flat, which the key then shows.
    Staff(0)->ChangeKeySignature(3, 3, 2, 1, 0);
    EXPECT_EQ(notes[3].aSharp->m_nY, -32);
    EXPECT_EQ(notes[3].aSharp->m_byAccidental, 0);
    EXPECT_EQ(notes[3].aSharp->GetMidiKeyFromPosY(), 70);
    EXPECT_EQ(notes[2].aSharp->m_nY, -24);
}

TEST_F(KeyChangeTest, AClefChangeReplacesTheNotesAfterItWithTheirPitches) {
    Build(1, 4);
    CQNMsg* notes[4];
    for (short i = 0; i < 4; ++i) notes[i] = AddKeyedNote(Meas(0, i), 10, 0, 64);
    CQNMsg* sharp = AddKeyedNote(Meas(0, 3), 100, -8, 66, 1);
    ASSERT_EQ(doc.UpdateClefType(Meas(0, 2), 2, 0), 1);
    EXPECT_EQ(notes[0]->m_nY, 0);
    EXPECT_EQ(notes[1]->m_nY, 0);
    for (short i = 2; i < 4; ++i) {
        EXPECT_EQ(Meas(0, i)->m_byClef, 2);
        EXPECT_EQ(notes[i]->m_nY, -96) << i;  // E4 above the bass staff
        EXPECT_EQ(notes[i]->GetMidiKeyFromPosY(), 64) << i;
    }
    EXPECT_EQ(sharp->GetMidiKeyFromPosY(), 66);
    EXPECT_EQ(sharp->m_byAccidental, 1);
}

using CrossStaffPitchTest = DocTest;

TEST_F(CrossStaffPitchTest, ANoteShownAboveIsReadAndPlacedThere) {
    CQNBlock* b = ExampleLine();
    CQNMeas* treble = Meas(0, 0);
    CQNMeas* bass = Meas(1, 0);
    ASSERT_EQ(bass->m_byClef, 2);
    CQNMsg* n = AddKeyedNote(bass, 100, 0, 64);
    n->m_wFlags |= QNFLAG_ON_STAFF_ABOVE;
    bass->AddUpDownMsgArray(n);
    n->SetPosByUpDownStaff(1, 0);
    EXPECT_EQ(n->m_nCy, 0);  // the bottom treble line
    EXPECT_EQ(n->m_nY, treble->m_nStaffY - bass->m_nStaffY);
    EXPECT_EQ(n->m_nCx, 100);
    EXPECT_EQ(n->GetMidiKeyFromPosY(), 64);
    // The staves move apart: the note follows on the relayout's cross-staff step only.
    b->m_arrStaffY[1] = b->m_arrStaffY[1] + 60;
    b->UpdateMeasXY(1, 0, 0);
    EXPECT_EQ(n->m_nY, -100);
    b->UpdateMeasXY(1, 1, 0);
    EXPECT_EQ(n->m_nY, treble->m_nStaffY - bass->m_nStaffY);
    EXPECT_EQ(n->m_nY, -160);
    // Taken back home it is placed in its own clef.
    bass->DeleteAllUpDownMsg(1, 0);
    EXPECT_EQ(n->m_wFlags & QNFLAG_ON_STAFF_ABOVE, 0);
    EXPECT_EQ(bass->UpMsgArray.GetSize(), 0);
    EXPECT_EQ(n->GetMidiKeyFromPosY(), 64);
    EXPECT_EQ(n->m_nY, -60);
}

TEST_F(CrossStaffPitchTest, ANoteShownAboveReadsTheClefInForceThere) {
    ExampleLine();
    CQNMeas* treble = Meas(0, 0);
    CQNMeas* bass = Meas(1, 0);
    CQNMsg* clef = AddSymbol(treble, QNMSG_CLEF, 50);
    clef->m_wLengthCode = 2;  // bass clef from x 50 on the upper staff
    CQNMsg* n = AddKeyedNote(bass, 100, 0, 64);
    n->m_wFlags |= QNFLAG_ON_STAFF_ABOVE;
    bass->AddUpDownMsgArray(n);
    n->SetPosByUpDownStaff(1, 0);
    EXPECT_EQ(n->m_nCy, -60);  // E4 above a bass staff, line spacing 10
    EXPECT_EQ(n->GetMidiKeyFromPosY(), 64);
}

TEST_F(CrossStaffPitchTest, OneListedNoteLeavesTheNeighboursAccidentalsAlone) {
    ExampleLine();
    CQNMeas* treble = Meas(0, 0);
    CQNMeas* bass = Meas(1, 0);
    CQNMsg* stale = AddKeyedNote(treble, 200, -5, 65, 1);  // an F shown sharp but stored natural
    auto across = [bass](short x) {
        CQNMsg* n = AddKeyedNote(bass, x, 0, 60);
        n->m_wFlags |= QNFLAG_ON_STAFF_ABOVE;
        bass->AddUpDownMsgArray(n);
        return n;
    };
    across(20);
    bass->SetPosByUpDownStaff(1, 0, 0);
    EXPECT_EQ(stale->m_byAccidental, 1);
    across(40);
    bass->SetPosByUpDownStaff(1, 0, 0);
    EXPECT_EQ(stale->m_byAccidental, 3);  // repaired: the natural its key needs
    EXPECT_EQ(stale->GetMidiKeyFromPosY(), 65);
}

TEST_F(CrossStaffPitchTest, ARestTakenAcrossAndBackKeepsItsPlace) {
    ExampleLine();
    CQNMeas* bass = Meas(1, 0);
    CQNMsg* r = AddSymbol(bass, QNMSG_REST, 50, -20);
    r->m_wFlags |= QNFLAG_ON_STAFF_ABOVE;
    bass->AddUpDownMsgArray(r);
    r->SetPosByUpDownStaff(1, 1);
    EXPECT_EQ(r->m_nCy, -20);
    EXPECT_EQ(r->m_nY, Meas(0, 0)->m_nStaffY - 20 - bass->m_nStaffY);
    bass->DeleteUpDownMsgArray(r);
    EXPECT_EQ(r->m_nY, -20);
    EXPECT_EQ(bass->UpMsgArray.GetSize(), 0);
}

TEST_F(CrossStaffPitchTest, DeletingANoteDecidesTheAccidentalsAgain) {
    ExampleLine();
    CQNMeas* m = Meas(0, 0);
    CQNMsg* first = AddKeyedNote(m, 10, -5, 66, 1);  // F sharp, line spacing 10
    CQNMsg* second = AddKeyedNote(m, 100, -5, 66);
    m->UpdateNoteKeySignature(0, 0, 1, 0);
    ASSERT_EQ(second->m_byAccidental, 0);
    ASSERT_EQ(doc->DeleteMsg(first, 0), 1);
    EXPECT_EQ(second->m_byAccidental, 1);
    EXPECT_EQ(second->GetMidiKeyFromPosY(), 66);
}

}  // namespace

namespace {

TEST_F(CrossStaffPitchTest, ANewMeasureGivesWaitingCrossStaffNotesTheirPlace) {
    ExampleLine();
    CQNStaff* top = Score()->GetStaff(0);
    CQNStaff* bottom = Score()->GetStaff(1);
    ASSERT_EQ(bottom->AddMeas(1, nullptr, 255), 1);
    CQNMeas* bass = bottom->GetMeas(3);
    CQNMsg* n = AddKeyedNote(bass, 100, 0, 64);
    n->m_wFlags |= QNFLAG_ON_STAFF_ABOVE;
    bass->AddUpDownMsgArray(n);
    n->SetPosByUpDownStaff(1, 0);  // no measure above yet: nothing to place on
    EXPECT_EQ(n->m_nCy, 0);
    EXPECT_EQ(n->m_nCx, 0);
    ASSERT_EQ(top->AddMeas(1, nullptr, 255), 1);
    EXPECT_EQ(n->m_nCx, 100);
    EXPECT_EQ(n->GetMidiKeyFromPosY(), 64);
}

}  // namespace
