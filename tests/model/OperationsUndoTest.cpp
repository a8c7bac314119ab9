#include <functional>

#include "PitchNotes.h"
#include "UndoFixture.h"
#include "chords/ChordSymbol.h"
#include "notation/RestGuess.h"

namespace {

// Every symbol and measure operation that changes the score, undone by one Feedback
// to the same stream and redone by the next; the commands that take no backup of
// their own run after the backup their caller takes.
TEST_F(UndoTest, EveryOperationIsUndoneByOneFeedback) {
    struct Edit {
        const char* name;
        std::function<void(UndoTest&)> run;
    };
    auto measureStep = [](UndoTest& t, int staff, int meas) {
        t.doc->ResetBackup();
        ASSERT_EQ(t.Meas(staff, meas)->ObjectBackup(), 1);
    };
    auto wholeStep = [](UndoTest& t) {
        t.doc->ResetBackup();
        ASSERT_EQ(t.doc->Backup(1), 1);
    };
    const Edit edits[] = {
        {"duration", [&](UndoTest& t) {
             measureStep(t, 0, 0);
             t.Meas(0, 0)->GetMsg(0)->ChangeDurationSelNote(2, 1, 1, 80);
         }},
        {"attributes", [&](UndoTest& t) {
             measureStep(t, 0, 0);
             t.Meas(0, 0)->GetMsg(0)->ChangeNoteAttr(0x45, 30, 0, 3, 0, 0);
         }},
        {"key change with moved notes", [&](UndoTest& t) {
             measureStep(t, 0, 0);
             t.Meas(0, 0)->ChangeKeySignature(0, 1, 0x21);
         }},
        {"interval", [&](UndoTest& t) {
             measureStep(t, 0, 0);
             t.Meas(0, 0)->GetMsg(0)->Transpose(1, 3, 4, 1, 1);
         }},
        {"re-spacing", [&](UndoTest& t) {
             measureStep(t, 0, 0);
             t.Meas(0, 0)->SetPakPosByNote(1, 128, 64, 0);
         }},
        {"time range", [&](UndoTest& t) {
             measureStep(t, 0, 0);
             t.Meas(0, 0)->DeleteTimeRange(1, 0, 480);
         }},
        {"stems of voices", [&](UndoTest& t) {
             measureStep(t, 0, 0);
             t.Meas(0, 0)->AutoUpDownNoteDir();
         }},
        {"chord symbols", [&](UndoTest& t) {
             measureStep(t, 0, 0);
             t.Meas(0, 0)->BelongChordSymbolToNote();
         }},
        {"MIDI events", [&](UndoTest& t) {
             measureStep(t, 0, 0);
             t.Meas(0, 0)->RemoveMidiMsgFromXToNextNote(0);
         }},
        {"delete a note with its MIDI events", [&](UndoTest& t) {
             measureStep(t, 0, 0);
             ASSERT_EQ(t.doc->DeleteMsg(t.Meas(0, 0)->GetMsg(0), 1), 1);
         }},
        {"stems from a place on", [&](UndoTest& t) {
             measureStep(t, 0, 0);
             t.Meas(0, 0)->ChangeNoteDir(0, 2, 0);
         }},
        {"notes to the staff below", [&](UndoTest& t) {
             t.doc->ResetBackup();
             ASSERT_EQ(t.Meas(0, 0)->ObjectBackup(), 1);
             ASSERT_EQ(t.Meas(1, 0)->ObjectBackup(), 1);
             t.Meas(0, 0)->NoteBelongToUpDownStaffForCrossBeam(0, 1, 0, 256, t.Meas(1, 0));
             // The notes of the new chords carry their member flag from the next walk
             // in note order, as the redone measure's do.
             t.Meas(1, 0)->ResetGetNextMsg(0, 1, 0);
         }},
        {"rests", [&](UndoTest& t) {
             measureStep(t, 0, 1);
             CQNMeas::PrepGuess(240);
             ASSERT_EQ(t.Meas(0, 1)->MakeRests(1, 240, 5), 1);
         }},
        {"drum staff", [&](UndoTest& t) {
             t.doc->ResetBackup();
             ASSERT_EQ(t.Staff(1)->ObjectBackup(), 1);
             t.Staff(1)->SetClefType(8);
         }},
        {"split", [](UndoTest& t) { t.doc->SplitStaff(0, 0, 60, 2, 0, 1, 0, nullptr); }},
        {"time signature", [&](UndoTest& t) {
             wholeStep(t);
             char text[] = "3+2+2";
             ASSERT_EQ(t.doc->SetPakToMeas(1, 3, 7, 8, text, nullptr, 1, 0, 1), 1);
         }},
        {"tempo and length", [&](UndoTest& t) {
             wholeStep(t);
             ASSERT_EQ(t.doc->SetPakToMeas(0, 100, 720, 0, 3, 4, nullptr, nullptr), 1);
         }},
        {"drum connection", [&](UndoTest& t) {
             wholeStep(t);
             t.doc->SetDrumNoteConnect(5);
         }},
        {"voice colours", [&](UndoTest& t) {
             wholeStep(t);
             unsigned long colours[9] = {0, 0xFF};
             int enabled[8] = {1};
             t.doc->SetVoiceColor(colours, enabled);
         }},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        doc.reset();
        SetUp();
        ASSERT_EQ(doc->CreateDocument(2, 2, 1, 4, 4), 1);
        CQNMeas* m = Meas(0, 0);
        AddKeyedNote(m, 0, 10, 60);
        AddKeyedNote(m, 128, 0, 64);
        AddSymbol(m, QNMSG_NOTE, 128, 20, 3, 2);
        AddSymbol(m, QNMSG_MIDIEVENT, 10);
        auto* symbol = new CChordSymbol;
        symbol->m_nX = 100;
        symbol->m_byVoice = 1;
        ASSERT_EQ(m->AddMsg(symbol, 1), 1);
        m->UpdateStartTime(0, 1, 1, 0);
        CQNMsg* later = AddKeyedNote(Meas(0, 1), 128, 0, 64);
        later->m_nSecondTime = 480;
        later->m_nPlayTime = 240;
        const auto before = Canonical();
        e.run(*this);
        if (HasFatalFailure()) return;
        ExpectUndoAndRedo(before);
    }
}

}  // namespace
