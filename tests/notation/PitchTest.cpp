#include <cstring>
#include <memory>

#include "PitchNotes.h"
#include "ScoreFixture.h"
#include "notation/DrumKit.h"

namespace {

// Line spacing 16: one step is 8, the bottom treble line (E4) is y 0.
using PitchTest = ScoreTest;

TEST_F(PitchTest, TrebleStaffPositionsReadAsPitchesAndSteps) {
    Build(1, 1);
    CQNMsg* n = AddKeyedNote(Meas(0, 0), 10, 0, 64);
    const struct {
        short y;
        short pitch;
        short step;
    } cases[] = {
        {0, 64, 2},  {-32, 71, 6}, {-64, 77, 3}, {8, 62, 1}, {16, 60, 0},
        {400, 0, 0},  // far below: the position value stops at 0
        {-900, 127, 2},  // far above: clamped
    };
    for (const auto& c : cases) {
        n->m_nY = c.y;
        EXPECT_EQ(n->GetDoReMiFromPosY(1, 0, 0), c.pitch) << c.y;
        EXPECT_EQ(n->GetDoReMiFromPosY(1, 1, 0), c.step) << c.y;
    }
    // A flat on the bottom line counts only when asked to.
    n->m_nY = 0;
    n->m_byAccidental = 2;
    EXPECT_EQ(n->GetDoReMiFromPosY(1, 0, 1), 63);
    EXPECT_EQ(n->GetDoReMiFromPosY(1, 0, 0), 64);
    CQNMsg* rest = AddSymbol(Meas(0, 0), QNMSG_REST, 20);
    EXPECT_EQ(rest->GetDoReMiFromPosY(1, 0, 0), 255);
    EXPECT_EQ(rest->GetMidiKeyFromPosY(), -1);
}

TEST_F(PitchTest, EveryClefHasItsBottomLinePitch) {
    Build(1, 1);
    CQNMsg* n = AddKeyedNote(Meas(0, 0), 10, 0, 64);
    const short expected[] = {64, 43, 53, 50, 76, 52, 31};
    for (short clef = 1; clef <= 7; ++clef) EXPECT_EQ(n->GetDoReMiFromPosY(clef, 0, 0), expected[clef - 1]) << clef;
    EXPECT_EQ(n->GetDoReMiFromPosY(9, 0, 0), 64);  // read as treble
    EXPECT_EQ(n->GetDoReMiFromPosY(12, 0, 0), 64);  // no rule: pitch 64, step 0
    EXPECT_EQ(n->GetDoReMiFromPosY(12, 1, 0), 0);
    // The measure's point reading follows the measure's clef.
    Meas(0, 0)->m_byClef = 2;
    EXPECT_EQ(Meas(0, 0)->GetMidiKeyFromPosY(100, 0), 43);
}

TEST_F(PitchTest, WithoutLineSpacingNothingIsDividedByZero) {
    Build(1, 1);
    CQNMsg* n = AddKeyedNote(Meas(0, 0), 10, -32, 71);
    doc.m_nLineSpace = 0;
    EXPECT_EQ(n->GetDoReMiFromPosY(1, 0, 0), 64);
    n->SetParamFromMidiKey(1, 60, nullptr);
    EXPECT_EQ(n->m_nY, 0);
}

TEST_F(PitchTest, KeySignatureAndEarlierAccidentalsSetThePitchInContext) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    m->m_byKeyKind = 2;
    m->m_byKeyCount = 2;  // B flat and E flat
    CQNMsg* b = AddKeyedNote(m, 100, -32, 70);
    short step = -1, acc = -1;
    EXPECT_EQ(b->GetMidiKeyFromPosY(&step, &acc), 70);
    EXPECT_EQ(step, 6);
    EXPECT_EQ(acc, 2);
    // A natural on the B an octave lower changes nothing here ...
    CQNMsg* low = AddKeyedNote(m, 20, 24, 59, 3);
    EXPECT_EQ(b->GetMidiKeyFromPosY(), 70);
    // ... one on the same B earlier in the measure cancels the flat.
    low->m_nY = -32;
    EXPECT_EQ(b->GetMidiKeyFromPosY(), 71);
    // A key count from a damaged score is held to seven steps.
    m->m_byKeyCount = 200;
    low->m_byAccidental = 0;
    EXPECT_EQ(b->GetMidiKeyFromPosY(), 70);
}

// A tie hung under the end note, from start to end.
CQNMsg* Tie(CQNMsg* start, CQNMsg* end) {
    CQNMsg* tie = NewSymbol(QNMSG_TIE);
    EXPECT_EQ(end->CQNObject::AddMsg(tie, 1, 1), 1);
    tie->m_lValue = static_cast<LONG>(start->m_dwKey);
    tie->m_lNoteHeight = static_cast<LONG>(end->m_dwKey);
    end->m_wFlags |= QNFLAG_TIE_LAST;
    start->m_wFlags |= QNFLAG_TIE_FIRST;
    return tie;
}

TEST_F(PitchTest, TieEndsCarryAccidentalsOnlyAcrossBarLinesFromPlainNotes) {
    Build(1, 2);
    CQNMeas* m0 = Meas(0, 0);
    CQNMeas* m1 = Meas(0, 1);
    CQNMsg* start = AddKeyedNote(m0, 200, -8, 65);  // F, no accidental
    CQNMsg* end = AddKeyedNote(m1, 10, -8, 66, 1);   // the tie end shows a sharp
    CQNMsg* later = AddKeyedNote(m1, 100, -8, 66);
    Tie(start, end);
    EXPECT_EQ(end->IsTieEndNoteInDiffMeas(), 1);
    EXPECT_EQ(later->GetMidiKeyFromPosY(), 66);  // counts as an ordinary note
    start->m_byAccidental = 1;
    EXPECT_EQ(end->IsTieEndNoteInDiffMeas(), 0);
    EXPECT_EQ(later->GetMidiKeyFromPosY(), 65);  // the tie end is passed over
    // Within one measure the tie end never counts, but reads the table itself.
    CQNMsg* a = AddKeyedNote(m0, 20, 0, 65, 3);
    CQNMsg* b = AddKeyedNote(m0, 40, 0, 64);
    Tie(a, b);
    EXPECT_EQ(b->IsTieEndNoteInDiffMeas(), 0);
    EXPECT_EQ(b->GetMidiKeyFromPosY(), 64);
}

TEST_F(PitchTest, MidiKeysArePlacedWithTheirSpellingHints) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    CQNMsg* n = AddKeyedNote(m, 10, 0, 60);
    const struct {
        BYTE key;
        BYTE hint;
        short y;
        BYTE byte;
    } cases[] = {
        {61, 0, 16, 1},   // C sharp without a hint
        {60, 0, 16, 0},   {60, 1, 24, 0},  // B sharp position
        {60, 5, 8, 0},    // D double flat position
        {61, 2, 8, 0},    // D flat position
        {62, 4, 16, 0},   // C double sharp position
        {63, 5, -8, 0},   // F double flat position: up twice
        {64, 2, -8, 0},   // F flat position
        {62, 3, 8, 3},    // a natural stays on D
        {70, 1, -24, 1},  // A sharp
    };
    for (const auto& c : cases) {
        n->m_byAccidental = c.hint;
        n->SetParamFromMidiKey(1, c.key, nullptr);
        EXPECT_EQ(n->m_nY, c.y) << int(c.key) << "/" << int(c.hint);
        EXPECT_EQ(n->m_byAccidental, c.byte) << int(c.key) << "/" << int(c.hint);
    }
    // In a flat key a sharp becomes the flat one step higher.
    m->m_byKeyKind = 2;
    m->m_byKeyCount = 1;
    n->m_byAccidental = 0;
    n->SetParamFromMidiKey(1, 61, nullptr);
    EXPECT_EQ(n->m_nY, 8);
    EXPECT_EQ(n->m_byAccidental, 2);
    // Clef 9 and clefs without a rule place as treble.
    n->m_byAccidental = 0;
    n->SetParamFromMidiKey(9, 64, nullptr);
    EXPECT_EQ(n->m_nY, 0);
    n->SetParamFromMidiKey(0, 64, nullptr);
    EXPECT_EQ(n->m_nY, 0);
    n->SetParamFromMidiKey(2, 43, nullptr);
    EXPECT_EQ(n->m_nY, 0);
}

TEST_F(PitchTest, FixedSpellingAndCorrections) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    CQNMsg* n = AddKeyedNote(m, 10, 0, 63);
    n->OtherSetParamFromMidiKey(1);
    EXPECT_EQ(n->m_nY, 8);  // D sharp
    EXPECT_EQ(n->m_byAccidental, 1);
    n->OtherSetParamFromMidiKey(0);
    EXPECT_EQ(n->m_nY, 0);  // E flat
    EXPECT_EQ(n->m_byAccidental, 2);
    // A sharp on a D sharp is spelled E flat; an E sharp becomes F.
    n->m_nY = 8;
    n->m_byAccidental = 1;
    n->CorrectKeySign();
    EXPECT_EQ(n->m_nY, 0);
    EXPECT_EQ(n->m_byAccidental, 2);
    GiveKey(n, 65);
    n->m_nY = 0;
    n->m_byAccidental = 1;
    n->CorrectKeySign();
    EXPECT_EQ(n->m_nY, -8);
    EXPECT_EQ(n->m_byAccidental, 0);
    EXPECT_EQ(n->GetMidiKeyFromPosY(), 65);
}

TEST_F(PitchTest, RespellingKeepsThePitch) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    CQNMsg* n = AddKeyedNote(m, 10, 8, 63, 1);  // D sharp
    ASSERT_EQ(n->ChangeOtherName(2), 1);
    EXPECT_EQ(n->m_nY, 0);  // E flat
    EXPECT_EQ(n->GetMidiKeyFromPosY(), 63);
    ASSERT_EQ(n->ChangeOtherName(1), 1);
    EXPECT_EQ(n->m_nY, 8);  // back to D sharp
    EXPECT_EQ(n->GetMidiKeyFromPosY(), 63);
    // The other spelling of a plain D is C double sharp.
    CQNMsg* d = AddKeyedNote(m, 100, -48, 74);
    ASSERT_EQ(d->ChangeOtherName(3), 1);
    EXPECT_EQ(d->m_nY, -40);
    EXPECT_EQ(d->m_byAccidental, 4);
    EXPECT_EQ(d->GetMidiKeyFromPosY(), 74);
    EXPECT_EQ(AddSymbol(m, QNMSG_REST, 200)->ChangeOtherName(3), 0);
}

TEST_F(PitchTest, MidiBlockUpkeep) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    CQNMsg* n = AddSymbol(m, QNMSG_NOTE, 10, -32);
    EXPECT_EQ(n->SetMidiKey(70), 1);  // no block: nothing written
    EXPECT_EQ(n->GetMidiKey(), 0);
    EXPECT_EQ(n->m_wHeadLen, 0);
    EXPECT_EQ(n->SetVelocity(90), 0);
    n->m_nStartTime = 240;
    n->MakeMidiMsgFromY(0);
    ASSERT_EQ(n->m_wHeadLen, MidiNoteData::kSize);
    const MidiNoteData data = MidiNoteData::FromBytes(n->m_pHead);
    EXPECT_EQ(data.byKey, 71);
    EXPECT_EQ(data.byVelocity, 100);
    EXPECT_EQ(data.byValue2, 64);
    EXPECT_EQ(data.byVoice, 1);
    EXPECT_EQ(data.dwDuration, 240u);  // a quarter
    EXPECT_EQ(n->m_nSecondTime, 240);
    EXPECT_EQ(n->SetVelocity(90), 1);
    EXPECT_EQ(n->GetVelocity(), 90);
    n->m_nY = -40;
    n->UpdateMidiMsg();
    EXPECT_EQ(n->GetMidiKey(), 72);
    EXPECT_EQ(n->GetVelocity(), 90);  // kept
    CQNMsg* rest = AddSymbol(m, QNMSG_REST, 100);
    EXPECT_EQ(rest->SetMidiKey(1), 0);
    rest->MakeMidiMsgFromY(1);
    EXPECT_EQ(rest->m_wHeadLen, 0);
}

TEST_F(PitchTest, GraceNotesToggle) {
    Build(1, 1);
    CQNMsg* n = AddSymbol(Meas(0, 0), QNMSG_NOTE, 10);
    n->m_nStartTime = 480;
    n->MakeGraceNote();
    EXPECT_EQ(n->IsGraceNote(), 1);
    EXPECT_EQ(n->m_wSize, 8);
    EXPECT_EQ(n->m_nStartTime, 0);
    n->MakeGraceNote();
    EXPECT_EQ(n->IsGraceNote(), 0);
    EXPECT_EQ(n->m_wSize, 16);
    CQNMsg* chord = AddSymbol(Meas(0, 0), QNMSG_CHORD, 100);
    chord->MakeGraceNote();
    EXPECT_EQ(chord->IsGraceNote(), 1);
    EXPECT_EQ(AddSymbol(Meas(0, 0), QNMSG_REST, 200)->IsGraceNote(), 0);
}

class DrumPitchTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        kit = std::make_unique<DrumKitEntry>();
        std::memset(kit.get(), 0, sizeof(DrumKitEntry));
        std::memset(kit->byKeyByHeadStep, 255, sizeof kit->byKeyByHeadStep);
        kit->byKeyByHeadStep[0][13] = 36;  // head 1 on the bottom line: bass drum
        kit->wKeyInfo[38] = static_cast<WORD>((1 << 8) | 9);  // snare: head 2, four steps up
        table.Add(kit.get());
        SetDrumTable(&table);
    }
    void TearDown() override {
        SetDrumTable(nullptr);
        ScoreTest::TearDown();
    }
    std::unique_ptr<DrumKitEntry> kit;
    CPtrArray table;
};

TEST_F(DrumPitchTest, PercussionPositionsReadTheKitOrTheStoredKey) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    Staff(0)->m_byLineType = 2;
    m->m_byClef = 8;
    BYTE head[DrumKitHead::kSize];
    CurrentDrumKitHead().ToBytes(head);
    EXPECT_GT(Staff(0)->SetHead(DrumKitHead::kSize, head), 0);
    CQNMsg* n = AddKeyedNote(m, 10, 0, 50);
    n->m_nHeadType = 1;
    EXPECT_EQ(n->GetDoReMiFromPosY(8, 0, 0), 36);
    EXPECT_EQ(n->GetMidiKeyFromPosY(), 36);
    n->m_nY = -200;  // outside the kit's columns: the stored key
    EXPECT_EQ(n->GetDoReMiFromPosY(8, 0, 0), 50);
    n->SetParamFromMidiKey(8, 38, Staff(0));
    EXPECT_EQ(n->m_nHeadType, 2);
    EXPECT_EQ(n->m_nY, -32);
    // Drum staves keep their notes' accidental bytes through the accidental passes.
    n->m_byAccidental = 1;
    m->UpdateNoteKeySignature(0, 0, 1, 0);
    EXPECT_EQ(n->m_byAccidental, 1);
    EXPECT_EQ(n->WhatIsAccidental(), -1);
}

}  // namespace
