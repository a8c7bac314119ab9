#include <algorithm>
#include <vector>

#include "DocFixture.h"
#include "PitchNotes.h"
#include "StreamFixture.h"
#include "StreamRecordMap.h"
#include "model/SelRect.h"
#include "model/StreamRecords.h"

namespace {

// Two staves (treble over bass, line spacing 10) laid out in one line. Treble: G4 (67)
// on y -10; bass: A3 (57) on the top line, y -40.
class TieSlurEditingTest : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        block = ExampleLine(3);
        for (int s = 0; s < 2; ++s)
            for (int m = 0; m < 3; ++m) Meas(s, m)->m_nWidth = 186;
    }
    void TearDown() override {
        for (tagSelRect* p : selection) delete p;
        doc->m_arrSelRect.RemoveAll();
        DocTest::TearDown();
    }
    // A note with its handles and key, as a user placed it.
    CQNMsg* Note(int staff, int meas, short x, short y, BYTE key, BYTE voice = 1) {
        CQNMsg* n = AddShownSymbol(Meas(staff, meas), QNMSG_NOTE, x, y, 3, voice);
        GiveKey(n, key);
        n->m_lNoteHeight = -35;
        return n;
    }
    // Selects whole measures of the line.
    void Select(std::vector<std::pair<int, int>> measures) {
        for (auto [s, m] : measures) {
            auto* sel = new tagSelRect;
            sel->m_nKind = SELRECT_MEAS;
            sel->m_pPage = Page(0);
            sel->m_pBlock = block;
            sel->m_pStaff = Score()->GetStaff(static_cast<short>(s));
            sel->m_pMeas = Meas(s, m);
            selection.push_back(sel);
            doc->m_arrSelRect.Add(sel);
        }
    }
    static bool Lists(const CDWordArray& keys, const CQNMsg* p) {
        for (int i = 0; i < keys.GetSize(); ++i)
            if (keys.GetAt(i) == p->m_dwKey) return true;
        return false;
    }
    int Tie(CQNMsg* a, CQNMsg* b) { return doc->BindNoteByTie(a, b, 10, -4, 14, 1, 0, 0); }

    CQNBlock* block = nullptr;
    std::vector<tagSelRect*> selection;
};

TEST_F(TieSlurEditingTest, AnAccidentalOnATiedNoteReachesTheWholeChain) {
    CQNMsg* a = Note(0, 0, 20, -10, 67);
    CQNMsg* b = Note(0, 0, 200, -10, 67);
    CQNMsg* c = Note(0, 1, 10, -10, 67);
    CQNMsg* other = Note(0, 1, 100, -10, 67);
    ASSERT_EQ(Tie(a, b), 1);
    ASSERT_EQ(Tie(b, c), 1);
    const LONG left = block->m_rcBlock.left + static_cast<short>(block->m_arrMeasX[0]);
    const LONG top = block->m_rcBlock.top + static_cast<short>(block->m_arrStaffY[0]);
    const POINT onA{left + Meas(0, 0)->MeasXToAbsX(20) + 3, top - 10};
    doc->m_bModified = 0;
    ASSERT_EQ(doc->SetSymbol(0, onA, 1, 0, 2), 1);  // a sharp
    EXPECT_EQ(doc->m_nAccidentalWidth, 2);
    EXPECT_TRUE(doc->m_bModified);
    for (CQNMsg* n : {a, b, c}) EXPECT_EQ(n->GetMidiKey(), 68);
    EXPECT_EQ(other->GetMidiKey(), 67);  // not tied
    EXPECT_EQ(a->m_byAccidental & 7, 1);
    EXPECT_EQ(a->m_nAcciGap, 2 * (10 / 4));
    // Nothing under the point: nothing done.
    EXPECT_EQ(doc->SetSymbol(0, POINT{left + 5, top + 300}, 1, 0, 0), 0);
}

TEST_F(TieSlurEditingTest, DeletingATiedNoteLeavesNoCurveNamingIt) {
    CQNMsg* a = Note(0, 0, 20, -10, 67);
    CQNMsg* b = Note(0, 0, 200, -10, 67);
    CQNMsg* c = Note(0, 1, 10, -10, 67);
    CQNMsg* d = Note(0, 1, 100, -20, 69);
    const size_t live = CQNMsg::LiveCount();
    ASSERT_EQ(Tie(a, b), 1);
    ASSERT_EQ(Tie(b, c), 1);
    ASSERT_EQ(doc->BindNoteBySlur(b, d, 10, -4, 14, 0), 1);
    doc->ResetBackup();
    EXPECT_EQ(doc->DeleteMsg(b, 0), 1);
    doc->ResetBackup();
    EXPECT_EQ(CQNMsg::LiveCount(), live - 1);  // the note and its three curves
    for (CQNMsg* n : {a, c, d}) {
        EXPECT_EQ(n->GetMsgNum(), 0);
        EXPECT_EQ(n->m_wFlags, 0);
    }
}

// A chord or beam goes with its notes: the notes outside that were tied or slurred to
// them keep no curve and no mark.
TEST_F(TieSlurEditingTest, DeletingAChordOrBeamLeavesNoCurveNamingItsNotes) {
    for (const BYTE kind : {QNMSG_CHORD, QNMSG_BEAM}) {
        SCOPED_TRACE(int(kind));
        Meas(0, 0)->RemoveAllMsg();
        CQNMsg* before = Note(0, 0, 10, -10, 67);
        CQNMsg* first = Note(0, 0, 60, -10, 67);
        CQNMsg* last = first;
        CQNMsg* group = nullptr;
        if (kind == QNMSG_CHORD) {
            Note(0, 0, 60, -20, 71);
        } else {
            last = Note(0, 0, 100, -10, 67);
            first->m_wLengthCode = last->m_wLengthCode = 4;  // eighths
        }
        CQNMsg* after = Note(0, 0, 200, -10, 67);
        CQNMsg* slurred = Note(0, 0, 240, -20, 69);
        if (kind == QNMSG_CHORD) {
            Meas(0, 0)->MakeChord(1, 60, 60);
            group = FindMsg(Meas(0, 0), [](const CQNMsg* p) { return p->m_byKind == QNMSG_CHORD; });
        } else {
            group = Meas(0, 0)->BindGroupByBeam(1, 60, 100, 0);
        }
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->m_byKind, kind);
        ASSERT_EQ(Tie(before, first), 1);
        ASSERT_EQ(Tie(last, after), 1);
        ASSERT_EQ(doc->BindNoteBySlur(first, slurred, 10, -4, 14, 0), 1);
        doc->ResetBackup();
        EXPECT_EQ(doc->DeleteMsg(group, 0), 1);
        doc->ResetBackup();
        for (CQNMsg* n : {before, after, slurred}) {
            EXPECT_EQ(n->m_arrMsgEntry.GetSize(), 0);
            EXPECT_EQ(n->m_wFlags, 0);
        }
    }
}

// Whichever note goes, every curve left joins two live notes that both list it, and
// every tie or slur mark left belongs to a curve.
TEST_F(TieSlurEditingTest, DeletingAnyNoteLeavesEveryCurveWhole) {
    for (int victim = 0; victim < 7; ++victim) {
        SCOPED_TRACE(victim);
        for (int m = 0; m < 2; ++m) Meas(0, m)->RemoveAllMsg();
        std::vector<CQNMsg*> notes = {
            Note(0, 0, 20, -10, 67),  Note(0, 0, 100, -10, 67), Note(0, 0, 100, -20, 71),
            Note(0, 0, 200, -10, 67), Note(0, 1, 10, -10, 67),  Note(0, 1, 100, -20, 69),
            Note(0, 1, 180, -20, 69),
        };
        Meas(0, 0)->MakeChord(1, 100, 100);
        CQNMsg* chord = FindMsg(Meas(0, 0), [](const CQNMsg* p) { return p->m_byKind == QNMSG_CHORD; });
        ASSERT_NE(chord, nullptr);
        ASSERT_EQ(Tie(notes[0], notes[1]), 1);
        ASSERT_EQ(Tie(notes[1], notes[3]), 1);
        ASSERT_EQ(Tie(notes[3], notes[4]), 1);  // over the bar
        ASSERT_EQ(Tie(notes[5], notes[6]), 1);
        ASSERT_EQ(doc->BindNoteBySlur(notes[2], notes[5], 10, -4, 14, 0), 1);
        ASSERT_EQ(doc->BindNoteBySlur(notes[0], notes[6], 10, -4, 14, 0), 1);
        doc->ResetBackup();
        // Notes 1 and 2 are the chord's: the hit chord tells the delete where they are.
        doc->m_pPointedChord = victim == 1 || victim == 2 ? chord : nullptr;
        doc->m_pPointedBeam = nullptr;
        ASSERT_EQ(doc->DeleteMsg(notes[victim], 0), 1);
        doc->ResetBackup();
        CQNSystem* sys = Score();
        for (int i = 1; i < sys->m_arrMsgMap.GetSize(); ++i) {
            CQNMsg* p = sys->GetMsgFromMap(static_cast<DWORD>(i));
            if (!p) continue;
            if (p->m_byKind == QNMSG_TIE || p->m_byKind == QNMSG_SLUR) {
                for (LONG key : {p->m_lValue, p->m_lNoteHeight}) {
                    CQNMsg* n = sys->GetMsgFromMap(static_cast<DWORD>(key));
                    ASSERT_NE(n, nullptr);
                    EXPECT_NE(FindMsg(n, [p](const CQNMsg* c) { return c == p; }), nullptr);
                }
            } else if (p->m_byKind == QNMSG_NOTE) {
                for (int e = 0; e < p->m_arrMsgEntry.GetSize(); ++e)
                    EXPECT_NE(sys->GetMsgFromMap(p->m_arrMsgEntry.GetAt(e)->dwKey), nullptr);
                const bool curve = FindMsg(p, [](const CQNMsg* c) {
                                       return c->m_byKind == QNMSG_TIE || c->m_byKind == QNMSG_SLUR;
                                   }) != nullptr;
                if (!curve) {
                    EXPECT_EQ(p->m_wFlags & (QNFLAG_TIE_FIRST | QNFLAG_TIE_LAST | QNFLAG_SLUR_FIRST | QNFLAG_SLUR_LAST), 0);
                }
            }
        }
    }
}

TEST_F(TieSlurEditingTest, TiesAndSlursSurviveSavingAndLoading) {
    CQNMsg* a = Note(0, 0, 20, -10, 67);
    CQNMsg* b = Note(0, 1, 10, -10, 67);
    CQNMsg* c = Note(0, 1, 100, -20, 69);
    ASSERT_EQ(Tie(a, b), 1);
    ASSERT_EQ(doc->BindNoteBySlur(a, c, 10, -4, 14, 0), 1);
    // A load names the staves and numbers the keys in stream order; from then on a
    // save and a load change nothing.
    auto loaded = ExpectLoaded(ExpectSaved(*ExpectLoaded(ExpectSaved(*doc))));
    const auto bytes = ExpectSaved(*loaded);
    EXPECT_EQ(ExpectSaved(*ExpectLoaded(bytes)), bytes);
    // The loaded curves name the loaded notes.
    CQNSystem* sys = loaded->m_arrSystem.GetAt(0);
    int curves = 0;
    for (int i = 1; i < sys->m_arrMsgMap.GetSize(); ++i) {
        CQNMsg* p = sys->GetMsgFromMap(static_cast<DWORD>(i));
        if (!p || (p->m_byKind != QNMSG_TIE && p->m_byKind != QNMSG_SLUR)) continue;
        ++curves;
        CQNMsg* start = sys->GetMsgFromMap(static_cast<DWORD>(p->m_lValue));
        CQNMsg* end = sys->GetMsgFromMap(static_cast<DWORD>(p->m_lNoteHeight));
        ASSERT_NE(start, nullptr);
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(start->m_nX, 20);
    }
    EXPECT_EQ(curves, 2);
}

TEST_F(TieSlurEditingTest, TheCrossStaffCommandsMoveNotesAndBringThemHome) {
    CQNMsg* high = Note(0, 0, 20, -10, 67);
    CQNMsg* low = Note(1, 0, 100, -40, 57);
    CQNMsg* rest = AddShownSymbol(Meas(1, 0), QNMSG_REST, 200, -20);
    const short lowY = low->m_nY;
    const short restY = rest->m_nY;
    Select({{0, 0}, {1, 0}});

    doc->SetMsgUpStaffView(0);
    EXPECT_EQ(high->m_wFlags & (QNFLAG_ON_STAFF_ABOVE | QNFLAG_ON_STAFF_BELOW), 0);  // no staff above
    EXPECT_EQ(high->m_nY, -10);
    EXPECT_EQ(low->m_wFlags & QNFLAG_ON_STAFF_ABOVE, QNFLAG_ON_STAFF_ABOVE);
    EXPECT_TRUE(Lists(Meas(1, 0)->UpMsgArray, low));
    // A3 read in the treble clef: two spaces below the bottom line.
    EXPECT_EQ(low->m_nCy, 20);
    EXPECT_EQ(low->m_nY, Meas(0, 0)->m_nStaffY + 20 - Meas(1, 0)->m_nStaffY);
    EXPECT_EQ(low->GetMidiKey(), 57);
    EXPECT_EQ(rest->m_wFlags & QNFLAG_ON_STAFF_ABOVE, QNFLAG_ON_STAFF_ABOVE);
    EXPECT_EQ(rest->m_nY, Meas(0, 0)->m_nStaffY + restY - Meas(1, 0)->m_nStaffY);

    // The down command brings what is shown above home.
    doc->SetMsgDownStaffView(0);
    EXPECT_EQ(low->m_wFlags & (QNFLAG_ON_STAFF_ABOVE | QNFLAG_ON_STAFF_BELOW), 0);
    EXPECT_FALSE(Lists(Meas(1, 0)->UpMsgArray, low));
    EXPECT_EQ(low->m_nY, lowY);
    EXPECT_EQ(rest->m_nY, restY);
    // ... while the top staff's note goes below.
    EXPECT_EQ(high->m_wFlags & QNFLAG_ON_STAFF_BELOW, QNFLAG_ON_STAFF_BELOW);
    EXPECT_TRUE(Lists(Meas(0, 0)->DownMsgArray, high));
    EXPECT_NE(high->m_nY, -10);

    // The up command brings a note shown below home, its place from its key.
    doc->SetMsgUpStaffView(0);
    EXPECT_EQ(high->m_wFlags & (QNFLAG_ON_STAFF_ABOVE | QNFLAG_ON_STAFF_BELOW), 0);
    EXPECT_FALSE(Lists(Meas(0, 0)->DownMsgArray, high));
    EXPECT_EQ(high->m_nY, -10);
    EXPECT_EQ(high->GetMidiKey(), 67);
}

TEST_F(TieSlurEditingTest, TheCrossStaffCommandsKeepToTheirVoiceAndLeaveDrumStavesAlone) {
    CQNMsg* one = Note(1, 0, 20, -40, 57, 1);
    CQNMsg* two = Note(1, 0, 100, -40, 57, 2);
    Select({{1, 0}});
    doc->SetMsgUpStaffView(2);
    EXPECT_EQ(one->m_wFlags & QNFLAG_ON_STAFF_ABOVE, 0);
    EXPECT_EQ(two->m_wFlags & QNFLAG_ON_STAFF_ABOVE, QNFLAG_ON_STAFF_ABOVE);

    Score()->GetStaff(1)->m_byLineType = 2;  // percussion
    const short y = one->m_nY;
    doc->SetMsgUpStaffView(1);
    EXPECT_EQ(one->m_wFlags & QNFLAG_ON_STAFF_ABOVE, 0);
    EXPECT_EQ(one->m_nY, y);
}

TEST_F(TieSlurEditingTest, AllCrossStaffNotesOfOneListGoHome) {
    CQNMsg* up = Note(1, 0, 20, -40, 57);
    CQNMsg* down = Note(0, 0, 100, -10, 67);
    Select({{1, 0}});
    doc->SetMsgUpStaffView(0);
    for (tagSelRect* p : selection) delete p;
    selection.clear();
    doc->m_arrSelRect.RemoveAll();
    Select({{0, 0}});
    doc->SetMsgDownStaffView(0);
    ASSERT_TRUE(Lists(Meas(1, 0)->UpMsgArray, up));
    ASSERT_TRUE(Lists(Meas(0, 0)->DownMsgArray, down));
    // Only the chosen list: the other one stays as it is.
    Meas(1, 0)->DeleteAllUpDownMsg(0, 1);
    EXPECT_TRUE(Lists(Meas(1, 0)->UpMsgArray, up));
    Meas(1, 0)->DeleteAllUpDownMsg(1, 0);
    EXPECT_EQ(Meas(1, 0)->UpMsgArray.GetSize(), 0);
    EXPECT_EQ(up->m_wFlags & QNFLAG_ON_STAFF_ABOVE, 0);
    EXPECT_EQ(up->m_nY, -40);
    EXPECT_TRUE(Lists(Meas(0, 0)->DownMsgArray, down));
    EXPECT_EQ(Meas(1, 0)->GetUpMeas(), Meas(0, 0));
    EXPECT_EQ(Meas(0, 0)->GetUpMeas(), nullptr);
    EXPECT_EQ(Meas(1, 0)->GetDownMeas(), nullptr);
}

// Two notes of one voice at one place (a pitch change leaves the place): the one going
// across to the higher place on the staff above drops behind the other in time order
// (at one x the lower goes first), and the measure is timed as a read times it.
TEST_F(TieSlurEditingTest, TheCrossStaffCommandTimesTheMeasureAsAReadTimesIt) {
    CQNMsg* first = Note(1, 0, 100, -40, 59);
    CQNMsg* second = Note(1, 0, 100, -40, 57);
    SettleMeasAsRead(*Meas(1, 0));
    ASSERT_LT(first->m_nStartTime, second->m_nStartTime);
    Select({{1, 0}});
    doc->SetMsgUpStaffView(0);
    ASSERT_LT(first->m_nY, second->m_nY);
    EXPECT_GT(first->m_nStartTime, second->m_nStartTime);
    const short times[] = {first->m_nStartTime, second->m_nStartTime, first->m_nSecondTime, second->m_nSecondTime};
    SettleMeasAsRead(*Meas(1, 0));
    EXPECT_EQ(first->m_nStartTime, times[0]);
    EXPECT_EQ(second->m_nStartTime, times[1]);
    EXPECT_EQ(first->m_nSecondTime, times[2]);
    EXPECT_EQ(second->m_nSecondTime, times[3]);
}

// A key change that moves the notes lays their ties out again from the settings'
// curve values, as a fresh layout of the moved notes would.
TEST_F(TieSlurEditingTest, AKeyChangeThatMovesNotesLaysTheirTiesOutAgain) {
    CQNMsg* a = Note(0, 0, 20, -10, 67);
    CQNMsg* b = Note(0, 0, 200, -10, 67);
    ASSERT_EQ(Tie(a, b), 1);
    CQNMsg* tie = FindMsg(a, [](CQNMsg* p) { return p->m_byKind == QNMSG_TIE; });
    ASSERT_NE(tie, nullptr);
    const SHORT values[3] = {5, 3, 12};  // rise, inset, arch
    std::copy(std::begin(values), std::end(values), doc->m_CtrlTool.m_wTieSlur);
    ASSERT_NE(tie->m_nX, values[1] + 16);
    auto geometry = [tie] {
        return std::vector<int>{tie->m_nX, tie->m_nCx, tie->m_nY, tie->m_nCy, tie->m_nStemDraw, tie->m_nMarkGap};
    };
    Meas(0, 0)->ChangeKeySignature(1, 1, 0x21);  // C to G upward: a fifth up
    EXPECT_EQ(a->GetMidiKey(), 74);
    EXPECT_EQ(tie->m_nX, values[1] + 16);
    EXPECT_EQ(tie->m_nCx, -values[1]);
    const std::vector<int> afterKeyChange = geometry();
    a->AutoAdjustTieSlur();
    EXPECT_EQ(geometry(), afterKeyChange);
}

// A clef change places anew the notes another staff shows on its measure (cross-staff),
// and two of them at one x may then pass each other: the measure they belong to is
// timed again, as a read of the save times it.
TEST_F(TieSlurEditingTest, AClefChangeTimesTheMeasureOfTheNotesItShows) {
    CQNMsg* first = Note(1, 0, 100, -40, 57);
    CQNMsg* second = Note(1, 0, 100, -40, 57);
    SettleMeasAsRead(*Meas(1, 0));
    Select({{1, 0}});
    doc->SetMsgUpStaffView(0);
    ASSERT_TRUE(Lists(Meas(1, 0)->UpMsgArray, first));
    first->m_nY = static_cast<short>(first->m_nY - 5);  // a step off its key, as a nudge leaves it
    SettleMeasAsRead(*Meas(1, 0));
    ASSERT_LT(second->m_nStartTime, first->m_nStartTime);
    ASSERT_EQ(streammap::ReloadParting(*doc), "");
    doc->ResetBackup();
    EXPECT_EQ(doc->UpdateClefType(Meas(0, 0), 2, 0), 1);
    ASSERT_EQ(first->m_nY, second->m_nY);  // both where the bass clef writes their key
    EXPECT_LT(first->m_nStartTime, second->m_nStartTime);
    EXPECT_EQ(streammap::ReloadParting(*doc), "");
}

// A damaged score that was read can hold a slur whose end names no note while a note of
// the next measure lists it. Making every curve a tie or slur takes such a slur away:
// the note that lists it lists it no more, so that the score saves as it reads back.
TEST_F(TieSlurEditingTest, NewCurveTypesTakeAnEndlessSlurOffTheNoteThatListsIt) {
    CQNMsg* a = Note(0, 0, 20, -10, 67);
    CQNMsg* b = Note(0, 1, 10, -20, 69);
    ASSERT_EQ(doc->BindNoteBySlur(a, b, 10, -4, 14, 0), 1);
    CQNMsg* slur = FindMsg(a, [](const CQNMsg* p) { return p->m_byKind == QNMSG_SLUR; });
    ASSERT_NE(slur, nullptr);
    slur->m_lNoteHeight = 0;
    ASSERT_EQ(streammap::ReloadParting(*doc), "");
    doc->ResetBackup();
    doc->UpdateTieSlurType(0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(a->GetMsgNum(), 0);
    EXPECT_EQ(b->GetMsgNum(), 0);
    EXPECT_EQ(b->m_wFlags & QNFLAG_SLUR_LAST, 0);
    EXPECT_EQ(streammap::ReloadParting(*doc), "");
}

}  // namespace
