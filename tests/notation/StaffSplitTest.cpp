#include <cstring>
#include <string>
#include <vector>

#include "DocFixture.h"
#include "PitchNotes.h"

namespace {

// One staff of one measure, line spacing 10: under the treble clef C4 sits at y 10,
// E4 on the bottom line; under the bass clef C4 sits at y -50.
class StaffSplitTest : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        ASSERT_EQ(doc->CreateDocument(1, 1, 1, 4, 4), 1);
    }
    CQNMsg* Note(CQNObject* holder, short x, short y, BYTE key) {
        CQNMsg* n = AddKeyedNote(holder, x, y, key);
        n->m_wLengthCode = 3;
        return n;
    }
    // Kind, x and y of the symbols of a measure, and of the members of its chords.
    static std::vector<std::string> Seen(CQNMeas* m) {
        std::vector<std::string> seen;
        ForEachMsg(m, [&seen](CQNMsg* p) {
            std::string s = std::to_string(p->m_byKind) + "@" + std::to_string(p->m_nX);
            if (p->m_byKind == QNMSG_NOTE) s += ":" + std::to_string(p->m_nY);
            if (p->m_byKind == QNMSG_CHORD)
                ForEachMsg(p, [&s](CQNMsg* n) { s += " " + std::to_string(n->m_nY); });
            seen.push_back(s);
        });
        return seen;
    }
};

TEST_F(StaffSplitTest, NotesAtAndBelowTheKeyMoveDownAsPianoHands) {
    Note(Meas(0, 0), 0, 10, 60);    // C4 moves
    Note(Meas(0, 0), 128, 0, 64);   // E4 stays
    doc->m_bModified = 0;
    doc->SplitStaff(0, 0, 60, 1, 0, 1, 0, nullptr);
    ASSERT_EQ(doc->GetStavesCount(0), 2);
    EXPECT_EQ(doc->GetStaff(1, 0)->m_byClef, 2);
    EXPECT_TRUE(doc->GetStaff(0, 0)->m_byBracket[0] & kBraceBit);
    EXPECT_TRUE(doc->GetStaff(1, 0)->m_byBracket[1] & kBraceBit);
    EXPECT_EQ(doc->m_bModified, 1);
    EXPECT_EQ(Seen(Meas(0, 0)), (std::vector<std::string>{"3@0", "1@128:0"}));
    EXPECT_EQ(Seen(Meas(1, 0)), (std::vector<std::string>{"1@0:-50", "3@128"}));
}

TEST_F(StaffSplitTest, AChordSendsOnlyItsLowNotesDown) {
    CQNMsg* chord = AddSymbol(Meas(0, 0), QNMSG_CHORD, 0);
    Note(chord, 0, 10, 60);
    Note(chord, 0, 0, 64);
    Note(chord, 0, -10, 67);
    doc->SplitStaff(0, 0, 60, 2, 0, 0, 0, nullptr);
    EXPECT_EQ(Seen(Meas(1, 0)), (std::vector<std::string>{"1@0:-50"}));
    EXPECT_EQ(Seen(Meas(0, 0)), (std::vector<std::string>{"37@0 0 -10"}));
}

TEST_F(StaffSplitTest, VoiceModeMovesTheVoicesOfTheMask) {
    Note(Meas(0, 0), 0, 0, 64);
    CQNMsg* v2 = Note(Meas(0, 0), 128, 10, 60);
    v2->m_byVoice = 2;
    AddSymbol(Meas(0, 0), QNMSG_REST, 200, 0, 3, 1);
    doc->SplitStaff(0, 1, 0, 1, 0, 0, 0, nullptr);  // mask 0: no note moves, rests are copied
    EXPECT_EQ(Seen(Meas(1, 0)), (std::vector<std::string>{"3@200"}));
    doc->SplitStaff(0, 1, 0, 1, 0x2, 0, 1, nullptr);  // voice 2, old notes kept
    EXPECT_EQ(Seen(Meas(1, 0)), (std::vector<std::string>{"1@128:10"}));
    EXPECT_EQ(Seen(Meas(0, 0)).size(), 3u);
}

TEST_F(StaffSplitTest, AFailedStaffInsertionLeavesTheScore) {
    Note(Meas(0, 0), 0, 10, 60);
    doc->m_bModified = 0;
    doc->SplitStaff(3, 0, 60, 2, 0, 1, 0, nullptr);  // no such staff
    EXPECT_EQ(doc->GetStavesCount(0), 1);
    EXPECT_EQ(Seen(Meas(0, 0)), (std::vector<std::string>{"1@0:10"}));
    EXPECT_EQ(doc->m_bModified, 0);
}

TEST_F(StaffSplitTest, TimeSignaturesIntoAColumn) {
    ASSERT_EQ(doc->InsertStaves(0, 1, 0, 1, 1, 5, 100), 1);
    char text[] = "3+2+2";
    char none[] = "";
    EXPECT_EQ(doc->SetPakToMeas(0, 3, 7, 8, none, nullptr, 1, 0, 1), -1);
    EXPECT_EQ(Meas(1, 0)->m_nNumerator, 4);
    EXPECT_EQ(doc->SetPakToMeas(0, 3, 7, 8, text, nullptr, 1, 1, 1), 1);
    for (int s = 0; s < 2; ++s) {
        CQNMeas* m = Meas(s, 0);
        EXPECT_STREQ(m->TimeSigText, "3+2+2");
        EXPECT_EQ(m->WholeCount, 840);
        EXPECT_EQ(m->BeamGroupUnits.GetSize(), 3);
        EXPECT_TRUE(m->m_nValue & QNMEAS_PICKUP);
        EXPECT_EQ(m->m_byViewAttr & 0x44, 0x04);
    }
    char longText[] = "1+1+1+1+1+1+1+1+1";  // longer than the field holds
    EXPECT_EQ(doc->SetPakToMeas(0, 3, 9, 8, longText, nullptr, 0, 0, 0), 1);
    EXPECT_EQ(std::strlen(Meas(0, 0)->TimeSigText), 15u);
    EXPECT_EQ(Meas(0, 0)->m_byViewAttr & 0x44, 0x40);

    EXPECT_EQ(doc->SetPakToMeas(0, 120, 480, 0, 2, 4, none, nullptr), 1);
    EXPECT_EQ(Meas(1, 0)->m_nTempo, 120);
    EXPECT_EQ(Meas(1, 0)->WholeCount, 480);
    EXPECT_EQ(Meas(1, 0)->m_nNumerator, 2);
}

TEST_F(StaffSplitTest, VoiceColoursAndDrumConnections) {
    CQNMsg* v1 = Note(Meas(0, 0), 0, 10, 60);
    CQNMsg* v2 = Note(Meas(0, 0), 100, 10, 60);
    v2->m_byVoice = 2;
    v1->m_lValue = 0x00030000;
    unsigned long colours[9] = {0, 0x11, 0x22};
    int enabled[8] = {1, 2};
    doc->SetVoiceColor(colours, enabled);
    EXPECT_EQ(v1->m_dwColor, 0x11u);
    EXPECT_EQ(v2->m_dwColor, 0u);  // enabled only by exactly 1
    doc->SetDrumNoteConnect(7);
    EXPECT_EQ(v1->m_lValue, 0x00030007);
    EXPECT_EQ(v2->m_lValue, 7);
}

// A moved note is written for the lower staff's clef from its key, but its accidental
// byte, with the flags it carries beside the accidental, stays as it was written.
TEST_F(StaffSplitTest, AMovedNoteKeepsItsAccidentalByte) {
    CQNMsg* cSharp = Note(Meas(0, 0), 0, 10, 61);
    cSharp->m_byAccidental = 0x09;  // a sharp, drawn displaced
    doc->SplitStaff(0, 0, 61, 2, 0, 1, 0, nullptr);
    CQNMsg* moved = FindMsg(Meas(1, 0), [](CQNMsg* p) { return p->m_byKind == QNMSG_NOTE; });
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->GetMidiKey(), 61);
    EXPECT_EQ(moved->m_nY, -50);
    EXPECT_EQ(moved->m_byAccidental, 0x09);
}

// A note that leaves a rest behind takes its slurs off the notes that stay: a rest
// holds none, and a note keeps no end of a slur gone.
TEST_F(StaffSplitTest, ANoteLeavingARestTakesItsSlursAlong) {
    CQNMsg* e4 = Note(Meas(0, 0), 0, 0, 64);
    CQNMsg* c4 = Note(Meas(0, 0), 100, 10, 60);  // moves
    CQNMsg* g4 = Note(Meas(0, 0), 200, -10, 67);
    ASSERT_EQ(doc->BindNoteBySlur(e4, c4, 10, -4, 14, 0), 1);
    ASSERT_EQ(doc->BindNoteBySlur(c4, g4, 10, -4, 14, 0), 1);
    doc->SplitStaff(0, 0, 60, 2, 0, 1, 0, nullptr);
    ASSERT_EQ(c4->m_byKind, QNMSG_REST);
    constexpr WORD kSlurBits = QNFLAG_SLUR_FIRST | QNFLAG_SLUR_LAST;
    for (CQNMsg* p : {e4, c4, g4}) {
        EXPECT_EQ(p->GetMsgNum(), 0) << p->m_nX;
        EXPECT_EQ(p->m_wFlags & kSlurBits, 0) << p->m_nX;
    }
}

}  // namespace
