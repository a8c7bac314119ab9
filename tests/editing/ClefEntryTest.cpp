#include "EditFixture.h"
#include "NoteEntry.h"

namespace {

// A note entered at y (so with a key from the clef in force) in a measure of staff 0.
CQNMsg* KeyedNote(CQNSystem* score, CQNMeas* m, short x, short y) {
    return EnterIntoMeas(score, m, QNMSG_NOTE, x, y, 3, 0, 0, 0, 1);
}

}  // namespace

class ClefEntryTest : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        ASSERT_EQ(doc->CreateDocument(1, 6, 1, 4, 4), 1);
        for (int m = 0; m < 6; ++m) {
            Meas(0, m)->m_nContentX = 30;
            Meas(0, m)->m_nWidth = 150;
            notes.push_back(KeyedNote(Score(), Meas(0, m), 0, -20));
            keys.push_back(notes.back()->GetMidiKey());
        }
        staff = Score()->GetStaff(0);
        doc->m_bModified = 0;
        platform::ClearEventLog();
    }
    std::vector<int> Clefs() {
        std::vector<int> v;
        for (int m = 0; m < 6; ++m) v.push_back(Meas(0, m)->m_byClef);
        return v;
    }
    void ExpectKeysKept() {
        for (size_t i = 0; i < notes.size(); ++i) EXPECT_EQ(notes[i]->GetMidiKey(), keys[i]) << i;
    }
    CQNStaff* staff = nullptr;
    std::vector<CQNMsg*> notes;
    std::vector<BYTE> keys;
};

TEST_F(ClefEntryTest, ABassClefAtTheHeadMovesTheNotesUpToTheNextClefSymbol) {
    AddSymbol(Meas(0, 3), QNMSG_CLEF, 200, 0, 1);  // a treble clef late in measure 3
    EXPECT_EQ(doc->UpdateClefType(Meas(0, 0), 2, 0), 1);
    EXPECT_EQ(staff->m_byClef, 2);
    EXPECT_EQ(Clefs(), (std::vector<int>{2, 2, 2, 2, 1, 1}));
    ExpectKeysKept();
    for (int m = 0; m < 4; ++m) EXPECT_NE(notes[m]->m_nY, -20) << m;  // moved on the staff
    EXPECT_EQ(notes[4]->m_nY, -20);
    EXPECT_EQ(doc->m_bModified, 1);
    EXPECT_TRUE(platform::EventLog().empty());
}

TEST_F(ClefEntryTest, AClefCommandBeforeALaterClefSymbolChangesNothing) {
    AddSymbol(Meas(0, 2), QNMSG_CLEF, 200, 0, 3);
    const std::vector<int> before = Clefs();
    EXPECT_EQ(doc->UpdateClefType(Meas(0, 2), 2, 60), 1);
    EXPECT_EQ(Clefs(), before);
    EXPECT_EQ(notes[3]->m_nY, -20);
    // Behind the last clef symbol the change starts in the next measure.
    EXPECT_EQ(doc->UpdateClefType(Meas(0, 3), 2, 100), 1);
    EXPECT_EQ(Clefs(), (std::vector<int>{1, 1, 1, 1, 2, 2}));
    ExpectKeysKept();
}

TEST_F(ClefEntryTest, DrumAndTablatureStavesRefuseWithABeep) {
    for (BYTE type : {2, 3, 5}) {
        staff->m_byLineType = type;
        platform::ClearEventLog();
        EXPECT_EQ(doc->UpdateClefType(Meas(0, 2), 2, 60), 0) << int(type);
        ASSERT_EQ(platform::EventLog().size(), 1u) << int(type);
        EXPECT_EQ(platform::EventLog()[0].kind, platform::HostEvent::Beep);
        EXPECT_EQ(platform::EventLog()[0].type, 0x00FFFFFFu);
        EXPECT_EQ(Clefs(), (std::vector<int>{1, 1, 1, 1, 1, 1}));
        EXPECT_EQ(doc->m_bModified, 0);
    }
}

TEST_F(ClefEntryTest, ReplacingTheClefsOfAStaff) {
    AddSymbol(Meas(0, 2), QNMSG_CLEF, 128, 0, 2);
    for (int m = 2; m < 6; ++m) Meas(0, m)->m_byClef = 4;  // out of step with the symbol
    doc->UpdateClefType(Meas(0, 1));
    EXPECT_EQ(Clefs(), (std::vector<int>{1, 1, 1, 2, 2, 2}));
    ExpectKeysKept();
    doc->UpdateClefType(nullptr);
}

TEST_F(ClefEntryTest, InsertingClefsAsTheImportersDo) {
    // A measure's head: the new clef holds up to the next clef change, not one measure.
    EXPECT_EQ(doc->InsertNewClefMsg(Meas(0, 2), 2, 10), 1);
    EXPECT_EQ(Clefs(), (std::vector<int>{1, 1, 2, 2, 2, 2}));
    ExpectKeysKept();
    EXPECT_LT(notes[2]->m_nY, -20);  // higher on a bass staff
    // Inside a measure: a clef symbol, the change from the next measure on.
    EXPECT_EQ(doc->InsertNewClefMsg(Meas(0, 3), 3, 100), 1);
    const CQNMsg* clef = FindMsg(Meas(0, 3), [](const CQNMsg* p) { return p->m_byKind == QNMSG_CLEF; });
    ASSERT_NE(clef, nullptr);
    EXPECT_EQ(clef->m_wLengthCode & 0xFF, 3);
    EXPECT_EQ(clef->m_nX, Meas(0, 3)->AbsXToMeasX(100));
    EXPECT_EQ(Clefs(), (std::vector<int>{1, 1, 2, 2, 3, 3}));
    // The staff's own clef at its head.
    EXPECT_EQ(doc->InsertNewClefMsg(Meas(0, 0), 8, 0), 1);
    EXPECT_EQ(staff->m_byClef, 8);
    EXPECT_EQ(Clefs(), (std::vector<int>{8, 8, 2, 2, 3, 3}));
    for (BYTE c : staff->m_byChannel) EXPECT_EQ(c, 9);
    ExpectKeysKept();
    EXPECT_EQ(doc->InsertNewClefMsg(nullptr, 2, 0), 0);
    CQNMeas loose;
    EXPECT_EQ(doc->InsertNewClefMsg(&loose, 2, 0), 0);
}

TEST_F(ClefEntryTest, ClefInsertionOnDrumStavesAndWhenTheSymbolCannotBeAdded) {
    for (BYTE type : {2, 3}) {
        staff->m_byLineType = type;
        EXPECT_EQ(doc->InsertNewClefMsg(Meas(0, 2), 2, 100), 0) << int(type);
    }
    EXPECT_TRUE(platform::EventLog().empty());
    EXPECT_EQ(Clefs(), (std::vector<int>{1, 1, 1, 1, 1, 1}));
    staff->m_byLineType = 5;
    EXPECT_EQ(doc->InsertNewClefMsg(Meas(0, 2), 2, 10), 1);
    EXPECT_EQ(Clefs(), (std::vector<int>{1, 1, 2, 2, 2, 2}));

    staff->m_byLineType = 1;
    doc->m_bModified = 0;
    {
        MemoryShortage shortage;
        EXPECT_EQ(doc->InsertNewClefMsg(Meas(0, 4), 4, 100), 0);
    }
    EXPECT_EQ(Clefs(), (std::vector<int>{1, 1, 2, 2, 2, 2}));
    EXPECT_EQ(doc->m_bModified, 0);
}
