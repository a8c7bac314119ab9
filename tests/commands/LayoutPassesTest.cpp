// Layout passes on the editing host's score (line spacing 10; three staves of two
// lines of three measures, an ossia line over column 1 of line 0).
#include <vector>

#include "EditFixture.h"
#include "model/SelRect.h"
#include "notation/PitchContext.h"

namespace {

class LayoutPassesTest : public EditTest {
protected:
    void TearDown() override {
        doc->ResetBackup();
        EditTest::TearDown();
    }
    // A quarter note of voice 1 at a place its time does not give (start time 240: x 64).
    CQNMsg* Misplaced(CQNMeas* m) {
        CQNMsg* first = Put(m, QNMSG_NOTE, 100, -10, 3);
        Put(m, QNMSG_NOTE, 120, -10, 3);
        (void)first;
        return m->GetMsg(1);
    }
    std::vector<short> Types() {
        std::vector<short> v;
        for (int i = 0; i < doc->m_arrBackup.GetSize(); ++i) v.push_back(doc->m_arrBackup.GetAt(i)->nType);
        return v;
    }
};

TEST_F(LayoutPassesTest, TheCaretColumnOrTheSelectedMeasuresArePlacedByTime) {
    struct Case {
        const char* name;
        short kind;     // selection entry kind, 0 none (the caret in column 1)
        int staff, meas;  // what the entry names
        std::vector<std::pair<int, int>> placed;  // (staff, measure) placed by time
    };
    const Case cases[] = {
        {"the caret's column on every staff", 0, 0, 0, {{0, 1}, {1, 1}, {2, 1}}},
        {"a selected measure", SELRECT_MEAS, 1, 2, {{1, 2}}},
        {"a selected staff", SELRECT_STAFF, 2, 0, {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}}},
    };
    doc->m_bUndoEnabled = 1;
    std::vector<std::vector<CQNMsg*>> notes(3, std::vector<CQNMsg*>(6));
    for (int s = 0; s < 3; ++s)
        for (int j = 0; j < 6; ++j) notes[s][j] = Misplaced(Meas(s, j));
    ASSERT_EQ(doc->JumpToMeas(2), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every note also carries a courtesy natural that no rule asks for.
        for (auto& row : notes)
            for (CQNMsg* n : row) {
                n->m_nX = 120;
                n->m_byAccidental = pitch::kNatural;
            }
        doc->RemoveAllSelRect(1, 0);
        if (c.kind) {
            auto* e = new tagSelRect;
            e->m_nKind = c.kind;
            e->m_pMeas = Meas(c.staff, c.meas);
            e->m_pStaff = Score()->GetStaff(static_cast<short>(c.staff));
            doc->m_arrSelRect.Add(e);
        }
        doc->ResetBackup();
        doc->m_bModified = 0;
        doc->NoteSpaceOrder(0);
        for (int s = 0; s < 3; ++s)
            for (int j = 0; j < 6; ++j) {
                bool placed = false;
                for (auto [ps, pj] : c.placed) placed = placed || (ps == s && pj == j);
                EXPECT_EQ(notes[s][j]->m_nX, placed ? 64 : 120) << s << "/" << j;
                // What the pass neither treats nor backs up stays as it is, even where
                // the staff's clef runs on from a treated measure.
                if (!placed) {
                    EXPECT_EQ(notes[s][j]->m_byAccidental, pitch::kNatural) << s << "/" << j;
                }
            }
        EXPECT_EQ(Types(), std::vector<short>(c.placed.size(), 2));
        EXPECT_EQ(doc->m_bModified, 1);
    }
}

TEST_F(LayoutPassesTest, OnAnOssiaLineOnlyTheCurrentMeasure) {
    CQNMsg* ossiaNote = Misplaced(ossiaStaff->GetMeas(1));
    CQNMsg* staffNote = Misplaced(Meas(0, 1));
    doc->m_pCurBlock = ossiaLine;
    doc->m_pCurMeas = ossiaStaff->GetMeas(1);
    doc->NoteSpaceOrder(1);
    EXPECT_EQ(ossiaNote->m_nX, 64);
    EXPECT_EQ(staffNote->m_nX, 120);

    // Short of memory, or without a current measure, nothing is placed.
    ossiaNote->m_nX = 120;
    doc->m_bModified = 0;
    {
        MemoryShortage shortage;
        doc->NoteSpaceOrder(1);
    }
    doc->m_pCurMeas = nullptr;
    doc->NoteSpaceOrder(1);
    EXPECT_EQ(ossiaNote->m_nX, 120);
    EXPECT_EQ(doc->m_bModified, 0);
}

TEST_F(LayoutPassesTest, NoteMarkDistancesReachEveryNoteAndRest) {
    CQNMsg* note = Put(Meas(0, 0), QNMSG_NOTE, 40, -10, 3);
    note->m_byDots = 1;
    note->MakeMsgCtrlPoint();
    CQNMsg* rest = Put(Meas(1, 4), QNMSG_REST, 40, 0, 3);
    CQNMsg* chord = Put(Meas(2, 2), QNMSG_CHORD, 40);
    CQNMsg* inChord = Put(chord, QNMSG_NOTE, 40, -10, 3);
    CQNMsg* inOssia = Put(ossiaStaff->GetMeas(1), QNMSG_NOTE, 40, -10, 3);
    doc->UpdateNoteMarkPos(3, 5);  // a quarter line spacing is 2
    for (CQNMsg* p : {note, rest, inChord, inOssia}) {
        EXPECT_EQ(p->m_nAcciGap, 6);
        EXPECT_EQ(p->m_nDotGap, 10);
    }
    EXPECT_EQ(doc->m_nAccidentalWidth, 6);
    EXPECT_EQ(g_nDotDistance, 10);
    // The dot handle follows the dot: from the dot distance, moved right by a line space.
    ASSERT_GE(note->m_arrCtrlPoint.GetSize(), 3);
    EXPECT_EQ(note->m_arrCtrlPoint.GetAt(2)->m_rect.left, 10 - 5 + 10);
    EXPECT_EQ(doc->m_bModified, 1);
}

TEST_F(LayoutPassesTest, StemModesByVoiceReachStavesAndOssiaStaves) {
    CQNMsg* v1 = Put(Meas(0, 0), QNMSG_NOTE, 40, -10, 3, 1);
    CQNMsg* v2 = Put(Meas(1, 3), QNMSG_NOTE, 40, -10, 3, 2);
    CQNMsg* v2ossia = Put(ossiaStaff->GetMeas(1), QNMSG_NOTE, 40, -10, 3, 2);
    for (CQNMsg* p : {v1, v2, v2ossia}) p->ChangeNoteDirection(1, 0);  // stems up
    unsigned char modes[8] = {1, 0x22, 1, 1, 1, 1, 1, 1};               // voice 2: down
    doc->UpdateNoteDirection(2, modes);
    EXPECT_LT(v1->m_lNoteHeight, 0);
    EXPECT_GT(v2->m_lNoteHeight, 0);
    EXPECT_GT(v2ossia->m_lNoteHeight, 0);
    EXPECT_EQ(doc->m_bModified, 1);

    // No voice 0 or 9 in the table, and no table.
    doc->m_bModified = 0;
    doc->UpdateNoteDirection(0, modes);
    doc->UpdateNoteDirection(9, modes);
    doc->UpdateNoteDirection(2, nullptr);
    EXPECT_EQ(doc->m_bModified, 0);
}

// A voice of rests alone has no stem to turn, but the pass places the rests' tuplet
// brackets again: the change takes no undo step, so a pending one goes.
TEST_F(LayoutPassesTest, StemModesOfAVoiceOfRestsDropThePendingStep) {
    doc->m_bUndoEnabled = 1;
    CQNMsg* rest = Put(Meas(0, 0), QNMSG_REST, 40, 0, 3, 2);
    CQNMsg* bracket = Put(rest, QNMSG_TUPLET, 40, 0, 3, 2);
    bracket->m_byParen = 0;
    auto* e = new tagSelRect;
    e->m_nKind = SELRECT_MEAS;
    e->m_pMeas = Meas(1, 2);
    e->m_pStaff = Score()->GetStaff(1);
    doc->m_arrSelRect.Add(e);
    doc->ResetBackup();
    doc->NoteSpaceOrder(0);
    ASSERT_EQ(Types(), std::vector<short>{2});
    unsigned char modes[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    doc->UpdateNoteDirection(2, modes);
    EXPECT_EQ(bracket->m_byParen, 1);
    EXPECT_EQ(Types(), std::vector<short>{});
}

TEST_F(LayoutPassesTest, TheChordSymbolRowStandsAboveTheStaffByItsOffset) {
    CQNBlock* line = Line(0, 0);
    ASSERT_GT(line->m_arrChordPos.GetSize(), 0);
    line->m_arrChordPos.GetAt(0)->nChordPos = -20;
    EXPECT_EQ(doc->GetChordPos(line, Meas(0, 0)), -20);  // 4 spaces of 10 up, 20 down
    // The half-size staff's row is half as high.
    line->m_arrChordPos.GetAt(1)->nChordPos = -20;
    EXPECT_EQ(doc->GetChordPos(line, Meas(1, 0)), 0);
}

}  // namespace
