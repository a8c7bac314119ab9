// The commands on the selected notes, on the editing host's score (line spacing 10,
// treble clef: E4 (64) on y 0, G4 (67) on -10). Notes are entered as note entry does.
#include <algorithm>
#include <functional>
#include <vector>

#include "EditFixture.h"
#include "NoteEntry.h"
#include "PitchNotes.h"
#include "StreamFixture.h"
#include "model/SelRect.h"

namespace {

class SelectedNoteCommandsTest : public EditTest {
protected:
    void TearDown() override {
        doc->ResetBackup();
        EditTest::TearDown();
    }
    CQNMsg* Enter(int staff, int meas, BYTE kind, short x, short y, WORD code = 3, BYTE voice = 1, int beam = 0,
                  int fit = 1) {
        CQNMsg* p = EnterIntoMeas(Score(), Meas(staff, meas), kind, x, y, code, fit, beam, 0, voice);
        EXPECT_NE(p, nullptr);
        return p;
    }
    // Every symbol of the measure, members too, with its handles as drawing leaves them.
    void ShowAll(CQNObject* holder) {
        ForEachMsg(holder, [this](CQNMsg* p) {
            p->MakeMsgCtrlPoint();
            ShowAll(p);
        });
    }
    // The first symbol of a kind the measure holds directly.
    CQNMsg* First(CQNObject* holder, BYTE kind) {
        return FindMsg(holder, [kind](const CQNMsg* p) { return p->m_byKind == kind; });
    }
    std::vector<CQNMsg*> Members(CQNMsg* holder) {
        std::vector<CQNMsg*> v;
        ForEachMsg(holder, [&v](CQNMsg* p) { v.push_back(p); });
        return v;
    }
    // Staff 0, measure 0: four beamed eighths of voice 1 and a voice-2 quarter; measure 1:
    // a chord, a note and a rest; staff 2, measure 0: a rest.
    void Fixture() {
        for (short i = 0; i < 4; ++i) Enter(0, 0, QNMSG_NOTE, static_cast<short>(20 + 30 * i), -10, 4, 1, 1);
        Enter(0, 0, QNMSG_NOTE, 20, 10, 3, 2);
        Enter(0, 1, QNMSG_NOTE, 20, -10, 3, 1, 0, 0);
        Enter(0, 1, QNMSG_NOTE, 20, -30, 3, 1, 0, 0);
        Enter(0, 1, QNMSG_NOTE, 80, 0, 3, 1, 0, 0);
        Enter(0, 1, QNMSG_REST, 140, 0, 3, 1, 0, 0);
        Enter(2, 0, QNMSG_REST, 20, 0);
        for (int s = 0; s < 3; ++s)
            for (int m = 0; m < 2; ++m) ShowAll(Meas(s, m));
        doc->m_bModified = 0;
    }
};

// ---- every command is one undo step; a failed backup changes nothing ------------------------

TEST_F(SelectedNoteCommandsTest, EveryCommandUndoesToTheSameBytesAndChangesNothingWithoutMemory) {
    struct Case {
        const char* name;
        bool allPages;
        std::function<void(CQNDoc&)> run;
        int firstMeas = 0;  // the selection: this measure of staff 0 to measure 1
    };
    const Case cases[] = {
        {"stem length", false, [](CQNDoc& d) { d.ChangeNoteAttr(0, 0x01, 30, 0, 0, 0, 0, 0); }},
        {"mark gap and head", false, [](CQNDoc& d) { d.ChangeNoteAttr(0, 0x06, 0, 2, 7, 0, 0, 5); }},
        {"rest head and sizes", false, [](CQNDoc& d) { d.ChangeNoteAttr(0, 0x110, 0, 0, 0, 0, 2, 1); }},
        {"beam thickness and tails", false, [](CQNDoc& d) { d.ChangeNoteAttr(0, 0x48, 0, 0, 0, 3, 0, 0); }},
        {"size word 0", false, [](CQNDoc& d) { d.ChangeNoteAttr(0, 0x100, 0, 0, 0, 0, 0, 0); }},
        {"attributes, every page", true, [](CQNDoc& d) { d.ChangeNoteAttr(0, 0x13, 30, 2, 0, 0, 0, 4); }},
        {"quarters", false, [](CQNDoc& d) { d.ChangeDurationSelNote(0, 3, 1, 0, 100, 0); }},
        {"dotted sixteenths", false, [](CQNDoc& d) { d.ChangeDurationSelNote(1, 5, 1, 1, 90, 0); }},
        {"MIDI durations", false, [](CQNDoc& d) { d.ChangeDurationSelNote(0, -1, 0, 0, 80, 0); }},
        // Without a walk of their own these read the key list, which then holds the
        // whole score; the whole document is their backup.
        {"sixteenths, every page", true, [](CQNDoc& d) { d.ChangeDurationSelNote(0, 5, 1, 0, 100, 0); }},
        {"note size, every page", true, [](CQNDoc& d) { d.SetNoteSize(2, 12); }},
        {"voice 1 to 3", false, [](CQNDoc& d) { d.ChangeVoice(1, 3); }},
        {"voice, every page", true, [](CQNDoc& d) { d.ChangeVoice(0, 4); }},
        {"stems down", false, [](CQNDoc& d) { d.ChangeNoteDirection(0, 2); }},
        {"stems up, every page", true, [](CQNDoc& d) { d.ChangeNoteDirection(1, 1); }},
        {"plain form", false, [](CQNDoc& d) { d.ChangeToRaw(0); }},
        {"up a fifth", false, [](CQNDoc& d) { d.ChangePitchSelNote(0, 1, 0, 4, 0); }},
        {"down an octave", false, [](CQNDoc& d) { d.ChangePitchSelNote(0, 0, 0, 0, 1); }},
        {"pitch by y", false, [](CQNDoc& d) { d.ChangeSelNoteOfY(0, -20, 1); }},
        {"a chord made a note by y", false, [](CQNDoc& d) { d.ChangeSelNoteOfY(0, -20, 1); }, 1},
        {"plain form, every page", true, [](CQNDoc& d) { d.ChangeToRaw(0); }},
        {"notes to rests", false, [](CQNDoc& d) { d.ChangeSelNoteToRest(0); }},
        {"note size", false, [](CQNDoc& d) { d.SetNoteSize(0, 10); }},
    };
    for (const Case& c : cases) {
        for (bool shortage : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (shortage ? ", memory short" : ""));
            doc.reset();
            SetUp();
            Fixture();
            // The score as a host has it after opening the file: a read numbers the
            // symbols afresh (twice reaches the fixed point), as the undo's own read will.
            const CQNFileInfo setup = doc->m_FileInfo;
            for (int round = 0; round < 2; ++round) {
                doc = Loaded(ExpectSaved(*doc));
                ASSERT_TRUE(doc);
                doc->m_FileInfo = setup;
            }
            for (int s = 0; s < 3; ++s)
                for (int m = 0; m < 2; ++m) ShowAll(Meas(s, m));
            if (c.allPages)
                doc->SelectAllPages();
            else
                for (int m = c.firstMeas; m < 2; ++m) SelectMeasure(0, m);
            doc->ResetBackup();
            const auto before = ExpectSaved(*doc);
            const auto canonical = CanonicalBytes(*doc);
            doc->m_bModified = 0;
            const int entries = doc->m_arrSelRect.GetSize();
            if (shortage) {
                const MemoryShortage shortMemory;
                c.run(*doc);
                EXPECT_EQ(ExpectSaved(*doc), before);
                EXPECT_EQ(doc->m_bModified, 0);
                EXPECT_EQ(doc->m_arrSelRect.GetSize(), entries);
                EXPECT_EQ(doc->m_bSelectAllPages, c.allPages ? 1 : 0);
                continue;
            }
            c.run(*doc);
            EXPECT_EQ(doc->m_bModified, 1);
            EXPECT_NE(ExpectSaved(*doc), before);
            EXPECT_EQ(doc->Feedback(), 1);
            // Undo puts copies of the measures back, under keys of their own.
            EXPECT_EQ(CanonicalBytes(*doc), canonical);
        }
    }
}

// ---- the frame --------------------------------------------------------------------------------

TEST_F(SelectedNoteCommandsTest, TheVoiceFilterChoosesWhatChangesButNotWhatIsBackedUp) {
    Fixture();
    SelectMeasure(0, 0);
    CQNMsg* beam = First(Meas(0, 0), QNMSG_BEAM);
    ASSERT_NE(beam, nullptr);
    CQNMsg* eighth = Members(beam).front();
    CQNMsg* second = FindMsg(Meas(0, 0), [](const CQNMsg* p) { return p->m_byVoice == 2; });
    ASSERT_NE(second, nullptr);

    EXPECT_EQ(doc->ChangeDurationSelNote(3, 5, 1, 0, 100, 0), 1);  // no voice 3 here
    EXPECT_EQ(eighth->m_wLengthCode, 4);
    EXPECT_EQ(second->m_wLengthCode, 3);
    EXPECT_EQ(doc->m_bModified, 1);
    EXPECT_EQ(doc->m_arrBackup.GetSize(), 1);  // measure 0, still
    EXPECT_EQ(doc->m_arrBackup.GetAt(0)->pObject, Meas(0, 0));

    doc->m_bModified = 0;
    {
        const MemoryShortage shortMemory;
        EXPECT_EQ(doc->ChangeDurationSelNote(0, 5, 1, 0, 100, 0), 0);
    }
    EXPECT_EQ(doc->m_bModified, 0);
    EXPECT_EQ(second->m_wLengthCode, 3);

    EXPECT_EQ(doc->ChangeDurationSelNote(0, 5, 1, 0, 100, 0), 1);
    EXPECT_EQ(eighth->m_wLengthCode, 5);
    EXPECT_EQ(second->m_wLengthCode, 5);
}

TEST_F(SelectedNoteCommandsTest, AMeasureCopyThatCannotBeMadeStopsTheCommand) {
    // The memory check passes, but memory runs out after k allocations, during the
    // copies of the measures for the undo step or later: the command either changes
    // nothing and says so, or its undo step puts the score back whole.
    Fixture();
    for (int m = 0; m < 2; ++m) SelectMeasure(0, m);
    const auto canonical = CanonicalBytes(*doc);
    int refusals = 0;
    for (long k = 0; k <= 24; ++k) {
        SCOPED_TRACE(k);
        doc->ResetBackup();
        const auto before = ExpectSaved(*doc);
        doc->m_bModified = 0;
        alloc_hook::FailCheckedAfter(k);
        const int result = doc->ChangeDurationSelNote(0, 5, 1, 0, 100, 0);
        alloc_hook::Disarm();
        if (result == 0) {
            ++refusals;
            EXPECT_EQ(doc->m_bModified, 0);
            EXPECT_EQ(ExpectSaved(*doc), before);
        }
        doc->Feedback();
        EXPECT_EQ(CanonicalBytes(*doc), canonical);
    }
    EXPECT_GE(refusals, 1);
}

// ---- attributes -------------------------------------------------------------------------------

TEST_F(SelectedNoteCommandsTest, AttributesByMask) {
    CQNMsg* up = Enter(0, 0, QNMSG_NOTE, 20, -10);
    CQNMsg* automatic = Enter(0, 0, QNMSG_NOTE, 80, -10);
    CQNMsg* tuplet = Enter(0, 0, QNMSG_NOTE, 140, -10);
    CQNMsg* rest = Enter(0, 0, QNMSG_REST, 200, 0);
    ShowAll(Meas(0, 0));
    SelectMeasure(0, 0);
    up->m_lNoteHeight = 25;
    automatic->m_lNoteHeight = 0;
    doc->ChangeNoteAttr(0, 0x01, 30, 0, 0, 0, 0, 0);
    EXPECT_EQ(up->m_lNoteHeight, 30);
    EXPECT_EQ(automatic->m_lNoteHeight, -30);

    // Head style and connection mode: the tuplet word in the high half stays.
    tuplet->m_lValue = static_cast<LONG>(0x00030007);
    doc->ChangeNoteAttr(0, 0x14, 0, 0, 7, 0, 4, 5);
    EXPECT_EQ(static_cast<DWORD>(tuplet->m_lValue), 0x00030005u);
    EXPECT_EQ(tuplet->m_nHeadType, 26);
    EXPECT_EQ(rest->m_nHeadType, 4);

    // Every page selected: rests become slash rests whatever the argument.
    doc->SelectAllPages();
    doc->ChangeNoteAttr(0, 0x10, 0, 0, 0, 0, 4, 0);
    EXPECT_EQ(rest->m_nHeadType, 2);

    // The size word 0 of mask 0x100 is handled as full size.
    doc->m_bSelectAllPages = 0;
    up->NoteCtrlOffset(0);
    const RECT before = up->m_arrCtrlPoint.GetAt(0)->m_rect;
    doc->ChangeNoteAttr(0, 0x100, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(up->m_wSize, 0);
    EXPECT_EQ(rest->m_wSize, 0);
    up->NoteCtrlOffset(0);
    EXPECT_EQ(R(up->m_arrCtrlPoint.GetAt(0)->m_rect), R(before));
}

// ---- length, dots and MIDI durations -----------------------------------------------------------

TEST_F(SelectedNoteCommandsTest, QuartersBreakTheBeamsAndSixteenthsKeepThem) {
    for (int code : {3, 5}) {
        SCOPED_TRACE(code);
        doc.reset();
        SetUp();
        Fixture();
        SelectMeasure(0, 0);
        EXPECT_EQ(doc->ChangeDurationSelNote(1, code, 1, 0, 100, 0), 1);
        EXPECT_EQ(First(Meas(0, 0), QNMSG_BEAM) != nullptr, code == 5);
    }
    // A negative code keeps lengths and dots; the MIDI duration becomes a percentage.
    CQNMsg* dotted = Enter(1, 2, QNMSG_NOTE, 20, -10, 3);
    dotted->m_byDots = 1;
    dotted->MakeMidiMsgFromY(1);
    ShowAll(Meas(1, 2));
    SelectMeasure(1, 2);
    EXPECT_EQ(doc->ChangeDurationSelNote(0, -1, 1, 0, 80, 0), 1);
    EXPECT_EQ(dotted->m_wLengthCode, 3);
    EXPECT_EQ(dotted->m_byDots, 1);
    EXPECT_EQ(MidiNoteData::FromBytes(dotted->m_pHead).dwDuration,
              static_cast<DWORD>(MulDiv(dotted->m_nPlayTime, 80, 100)));
}

// ---- octaves ----------------------------------------------------------------------------------------

TEST_F(SelectedNoteCommandsTest, OctavesTheSelectionMayMove) {
    short up = 0, down = 0;
    EXPECT_EQ(doc->GetEnableOctaveOnSelNote(0, up, down), -1);
    EXPECT_EQ(std::vector<int>({up, down}), std::vector<int>({9, 9}));
    GiveKey(Enter(0, 0, QNMSG_NOTE, 20, 20), 40);
    GiveKey(Enter(0, 0, QNMSG_NOTE, 80, -50), 90);
    ShowAll(Meas(0, 0));
    SelectMeasure(0, 0);
    doc->m_bModified = 0;
    EXPECT_EQ(doc->GetEnableOctaveOnSelNote(0, up, down), 1);
    EXPECT_EQ(std::vector<int>({up, down}), std::vector<int>({3, 3}));
    EXPECT_EQ(doc->GetEnableOctaveOnSelNote(4, up, down), 1);  // no note of voice 4
    EXPECT_EQ(std::vector<int>({up, down}), std::vector<int>({10, 10}));
    EXPECT_EQ(doc->m_bModified, 0);
}

// ---- notes and rests --------------------------------------------------------------------------------

// Automatic stems follow the notes to their new octave: a single note, a chord and each
// beamed group turn to the side the automatic rule gives at the new pitch, in a score as
// entered and in one read back from its stream (where a beam holds its notes as their
// parent).
TEST_F(SelectedNoteCommandsTest, AutomaticStemsTurnAfterAnOctaveShift) {
    for (bool read : {false, true}) {
        SCOPED_TRACE(read ? "read back" : "as entered");
        doc.reset();
        SetUp();
        // Measure 0: F4 G4 A4 B4 | C5 D5 E4 F4 in eighths, beamed as entered in two
        // groups (both stems up); measure 1: a quarter E4 and a chord E4-G4.
        const short scale[] = {1, 2, 3, 4, 5, 6, 0, 1};
        for (short i = 0; i < 8; ++i)
            Enter(0, 0, QNMSG_NOTE, static_cast<short>(i * 32), static_cast<short>(-5 * scale[i]), 4, 1, 1);
        Enter(0, 1, QNMSG_NOTE, 20, 0, 3, 1, 0, 0);
        Enter(0, 1, QNMSG_NOTE, 100, 0, 3, 1, 0, 0);
        Enter(0, 1, QNMSG_NOTE, 100, -10, 3, 1, 0, 0);
        if (read) {
            const CQNFileInfo setup = doc->m_FileInfo;
            doc = Loaded(ExpectSaved(*doc));
            ASSERT_TRUE(doc);
            doc->m_FileInfo = setup;
        }
        for (int m = 0; m < 2; ++m) ShowAll(Meas(0, m));
        std::vector<CQNMsg*> stems;
        ForEachMsg(Meas(0, 0), [&](CQNMsg* p) {
            if (p->m_byKind == QNMSG_BEAM) stems.push_back(p);
        });
        ASSERT_EQ(stems.size(), 2u);
        stems.push_back(First(Meas(0, 1), QNMSG_NOTE));
        stems.push_back(First(Meas(0, 1), QNMSG_CHORD));
        // Each stem's side (1 down, -1 up): the beams with their notes, the note, the chord.
        auto sides = [&] {
            std::vector<int> v;
            for (CQNMsg* p : stems) {
                v.push_back(p->m_lNoteHeight > 0 ? 1 : -1);
                if (p->m_byKind == QNMSG_BEAM)
                    for (CQNMsg* n : Members(p)) v.push_back(n->m_lNoteHeight > 0 ? 1 : -1);
            }
            return v;
        };
        ASSERT_EQ(sides(), std::vector<int>(12, -1));
        SelectMeasure(0, 0);
        SelectMeasure(0, 1);
        doc->ChangePitchSelNote(0, 1, 0, 0, 1);
        EXPECT_EQ(sides(), std::vector<int>(12, 1));
        doc->ChangePitchSelNote(0, 0, 0, 0, 1);
        EXPECT_EQ(sides(), std::vector<int>(12, -1));
    }
}

TEST_F(SelectedNoteCommandsTest, ANoteBecomesARestAndComesBackAtItsPlace) {
    CQNMsg* note = Enter(0, 2, QNMSG_NOTE, 20, -20, 3, 2);
    ShowAll(Meas(0, 2));
    SelectMeasure(0, 2);
    const DWORD key = note->m_dwKey;
    doc->ChangeSelNoteToRest(0);
    CQNMsg* rest = Score()->GetMsgFromMap(key);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->m_byKind, QNMSG_REST);
    EXPECT_EQ(rest->m_nCy, -20);
    EXPECT_EQ(rest->m_byVoice, 2);
    EXPECT_EQ(rest->m_pParent, Meas(0, 2));
    doc->ChangeSelNoteToRest(0);
    CQNMsg* back = Score()->GetMsgFromMap(key);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_byKind, QNMSG_NOTE);
    EXPECT_EQ(back->m_nY, -20);
    EXPECT_EQ(back->GetMidiKey(), 71);  // B4
    EXPECT_EQ(Meas(0, 2)->GetMsgIndex(back), 0);
    EXPECT_EQ(Meas(0, 1)->GetMsgIndex(back), -1);

    // A chord becomes one rest, which remembers its first note's place.
    Fixture();
    SelectMeasure(0, 1);
    CQNMsg* chord = First(Meas(0, 1), QNMSG_CHORD);
    ASSERT_NE(chord, nullptr);
    const short firstY = Members(chord).front()->m_nY;
    const DWORD chordKey = chord->m_dwKey;
    doc->ChangeSelNoteToRest(1);
    CQNMsg* chordRest = Score()->GetMsgFromMap(chordKey);
    ASSERT_NE(chordRest, nullptr);
    EXPECT_EQ(chordRest->m_byKind, QNMSG_REST);
    EXPECT_EQ(chordRest->m_nCy, firstY);

    // So does a chord whose notes, shown with their handles, are selected too: they
    // go with the chord.
    Fixture();
    ShowAll(Meas(0, 1));
    SelectMeasure(0, 1);
    chord = First(Meas(0, 1), QNMSG_CHORD);
    ASSERT_NE(chord, nullptr);
    const short shownFirstY = Members(chord).front()->m_nY;
    const DWORD shownKey = chord->m_dwKey;
    doc->ChangeSelNoteToRest(1);
    chordRest = Score()->GetMsgFromMap(shownKey);
    ASSERT_NE(chordRest, nullptr);
    EXPECT_EQ(chordRest->m_byKind, QNMSG_REST);
    EXPECT_EQ(chordRest->m_nCy, shownFirstY);
}

// A chord of E4 and G4 made a rest and toggled back is an E4 again, whichever selection
// holds it: the selection lists the chord's notes after the chord, and they go with it.
TEST_F(SelectedNoteCommandsTest, AChordMadeARestComesBackAtItsFirstNote) {
    RECT all{0, 0, 2000, 2000};
    struct Case {
        const char* name;
        std::function<void()> select;
    };
    const Case cases[] = {
        {"a measure", [this] { SelectMeasure(0, 1); }},
        {"a staff of a line",
         [&] { doc->AddSelRect(SELRECT_BLOCK_STAFF, &all, Meas(0, 1), Score()->GetStaff(0), Line(0, 0)); }},
        {"a whole staff", [&] { doc->AddSelRect(SELRECT_STAFF, &all, Meas(0, 1), Score()->GetStaff(0), Line(0, 0)); }},
        {"an area",
         [this] {
             RECT area{1, 100, 601, 340};
             doc->AddSelRect(SELRECT_AREA, &area, nullptr, nullptr, nullptr);
         }},
        {"every page",
         [this] {
             doc->SelectCurrentPage();
             doc->SelectAllPages();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->RemoveAllSelRect(1, 0);
        Meas(0, 1)->RemoveAllMsg();
        Enter(0, 1, QNMSG_NOTE, 20, 0, 3, 1, 0, 0);    // E4
        Enter(0, 1, QNMSG_NOTE, 20, -10, 3, 1, 0, 0);  // G4 joins it in a chord
        ShowAll(Meas(0, 1));
        CQNMsg* chord = First(Meas(0, 1), QNMSG_CHORD);
        ASSERT_NE(chord, nullptr);
        ASSERT_EQ(Members(chord).front()->m_nY, 0);
        const DWORD key = chord->m_dwKey;
        c.select();
        doc->ChangeSelNoteToRest(0);
        CQNMsg* rest = Score()->GetMsgFromMap(key);
        ASSERT_NE(rest, nullptr);
        EXPECT_EQ(rest->m_byKind, QNMSG_REST);
        EXPECT_EQ(rest->m_nCy, 0);
        EXPECT_EQ(rest->m_pParent, Meas(0, 1));
        doc->ChangeSelNoteToRest(0);
        CQNMsg* back = Score()->GetMsgFromMap(key);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->m_byKind, QNMSG_NOTE);
        EXPECT_EQ(back->m_nY, 0);
        EXPECT_EQ(back->GetMidiKey(), 64);
    }
}

TEST_F(SelectedNoteCommandsTest, ARestOnADrumStaffTakesTheDrumHead) {
    Score()->GetStaff(2)->m_byLineType = 2;
    CQNMsg* rest = Enter(2, 1, QNMSG_REST, 20, 0);
    rest->m_nCy = -10;
    ShowAll(Meas(2, 1));
    SelectMeasure(2, 1);
    const DWORD key = rest->m_dwKey;
    doc->ChangeSelNoteToRest(0);
    CQNMsg* note = Score()->GetMsgFromMap(key);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->m_byKind, QNMSG_NOTE);
    int y = -10;
    EXPECT_EQ(note->m_nHeadType, Meas(2, 1)->GetDrumHeadAndPosByMidi(1, note->GetMidiKey(), y));
    EXPECT_EQ(note->m_nY, y);
}

TEST_F(SelectedNoteCommandsTest, PitchByYChangesTheLeftmostOrMakesANoteOfAChord) {
    Fixture();
    SelectMeasure(0, 1);
    CQNMsg* chord = First(Meas(0, 1), QNMSG_CHORD);
    ASSERT_NE(chord, nullptr);
    const DWORD key = chord->m_dwKey;
    CQNMsg* made = doc->ChangeSelNoteOfY(0, -20, 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Score()->GetMsgFromMap(key), made);
    EXPECT_EQ(made->m_byKind, QNMSG_NOTE);
    EXPECT_EQ(made->m_nY, -20);
    EXPECT_EQ(made->GetMidiKey(), 71);
    // Two notes now: only the left one moves.
    CQNMsg* right = FindMsg(Meas(0, 1), [made](const CQNMsg* p) { return p->m_byKind == QNMSG_NOTE && p != made; });
    ASSERT_NE(right, nullptr);
    const short rightY = right->m_nY;
    EXPECT_EQ(doc->ChangeSelNoteOfY(0, -30, 0), made);
    EXPECT_EQ(made->m_nY, -30);
    EXPECT_EQ(right->m_nY, rightY);

    doc->RemoveAllSelRect(1, 0);
    doc->m_bModified = 0;
    EXPECT_EQ(doc->ChangeSelNoteOfY(0, -30, 0), nullptr);
    EXPECT_EQ(doc->m_bModified, 0);
}

// ---- voices, stems and the plain form ---------------------------------------------------------------

TEST_F(SelectedNoteCommandsTest, ABeamChangesVoiceWithItsNotes) {
    for (bool allPages : {false, true}) {
        SCOPED_TRACE(allPages);
        doc.reset();
        SetUp();
        Fixture();
        SelectMeasure(0, 0);
        if (allPages) doc->SelectAllPages();
        CQNMsg* beam = First(Meas(0, 0), QNMSG_BEAM);
        ASSERT_NE(beam, nullptr);
        doc->ChangeVoice(1, 2);
        EXPECT_EQ(beam->m_byVoice, 2);
        EXPECT_EQ(beam->m_dwColor, doc->m_CtrlTool.m_crVoice[2]);
        // Every page selected too: a beam of one voice over notes of another would be
        // a broken tree.
        for (CQNMsg* n : Members(beam)) {
            EXPECT_EQ(n->m_byVoice, 2);
            EXPECT_EQ(n->m_dwColor, doc->m_CtrlTool.m_crVoice[2]);
        }
    }
}

TEST_F(SelectedNoteCommandsTest, AVoiceChangeReTimesBothVoices) {
    Fixture();
    SelectMeasure(0, 0);
    doc->ChangeVoice(1, 2);
    // Voice 2 now runs on from its quarter through the four eighths, without a gap.
    std::vector<CQNMsg*> voice2;
    ForEachMsg(Meas(0, 0), [&](CQNMsg* p) {
        if (p->m_byKind == QNMSG_BEAM)
            for (CQNMsg* n : Members(p)) voice2.push_back(n);
        else if (p->m_byKind == QNMSG_NOTE)
            voice2.push_back(p);
    });
    ASSERT_EQ(voice2.size(), 5u);
    std::sort(voice2.begin(), voice2.end(), [](CQNMsg* a, CQNMsg* b) { return a->m_nStartTime < b->m_nStartTime; });
    int t = 0;
    for (CQNMsg* n : voice2) {
        EXPECT_EQ(n->m_byVoice, 2);
        EXPECT_EQ(n->m_nStartTime, t);
        t += n->m_nPlayTime;
    }
    EXPECT_EQ(t, 240 + 4 * 120);
}

TEST_F(SelectedNoteCommandsTest, ThePlainFormDissolvesTheBeam) {
    Fixture();
    SelectMeasure(0, 0);
    CQNMsg* beam = First(Meas(0, 0), QNMSG_BEAM);
    ASSERT_NE(beam, nullptr);
    std::vector<CQNMsg*> notes = Members(beam);
    for (CQNMsg* n : notes) n->m_nHeadType = 3;
    doc->ChangeToRaw(1);
    EXPECT_EQ(First(Meas(0, 0), QNMSG_BEAM), nullptr);
    for (CQNMsg* n : notes) {
        EXPECT_EQ(n->m_pParent, Meas(0, 0));
        EXPECT_GE(Meas(0, 0)->GetMsgIndex(n), 0);
        EXPECT_EQ(n->m_nHeadType, 1);
        EXPECT_EQ(n->m_lNoteHeight, 0);
    }
}

TEST_F(SelectedNoteCommandsTest, EveryPageSelectedTranspositionOnlyMarksModified) {
    Fixture();
    doc->SelectAllPages();
    const auto before = ExpectSaved(*doc);
    doc->m_bModified = 0;
    doc->ChangePitchSelNote(0, 1, 0, 2, 0);
    EXPECT_EQ(doc->m_bModified, 1);
    EXPECT_EQ(ExpectSaved(*doc), before);
}

}  // namespace
