#include <vector>

#include "ScoreFixture.h"

namespace {

using TimeOrderTest = ScoreTest;

std::vector<CQNMsg*> Walk(CQNMeas* m) {
    std::vector<CQNMsg*> out;
    short cursor = 0;
    while (cursor < m->NextMsgArray.GetSize()) out.push_back(m->GetNextMsg(cursor));
    return out;
}

TEST_F(TimeOrderTest, SymbolsComeByXThenLowestFirstWithMarksAhead) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    CQNMsg* high = AddSymbol(m, QNMSG_NOTE, 50, -40);
    CQNMsg* low = AddSymbol(m, QNMSG_NOTE, 50, 8);
    CQNMsg* rest = AddSymbol(m, QNMSG_REST, 50, 0);
    CQNMsg* first = AddSymbol(m, QNMSG_NOTE, 10, 0);
    CQNMsg* mark = NewSymbol(QNMSG_MARK, 0, -20);
    ASSERT_EQ(high->CQNObject::AddMsg(mark, 1, 1), 1);  // a mark under a note takes the note's place
    CQNMsg* text = AddSymbol(m, QNMSG_RICHTEXT, 5);        // not a listed kind
    (void)text;
    ASSERT_EQ(m->ResetGetNextMsg(0, 1, 0), 5);
    const std::vector<CQNMsg*> got = Walk(m);
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0], first);
    EXPECT_EQ(got[1], mark);
    EXPECT_EQ(got[2], low);  // same kind at one x: lower on the staff first
    // The rest and the high note are of other kinds: they keep the order they were listed in.
    EXPECT_TRUE((got[3] == rest && got[4] == high) || (got[3] == high && got[4] == rest));
    short cursor = 5;
    EXPECT_EQ(m->GetNextMsg(cursor), nullptr);
    m->RemainNoteRest();
    EXPECT_EQ(m->NextMsgArray.GetSize(), 4);
}

TEST_F(TimeOrderTest, ChordsAreOneEntryOrTheirNotes) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    CQNMsg* chord = AddSymbol(m, QNMSG_CHORD, 20);
    CQNMsg* a = NewSymbol(QNMSG_NOTE, 20, 0);
    CQNMsg* b = NewSymbol(QNMSG_NOTE, 20, -16);
    ASSERT_EQ(chord->CQNObject::AddMsg(a, 1, 0), 1);
    ASSERT_EQ(chord->CQNObject::AddMsg(b, 1, 0), 1);
    EXPECT_EQ(m->ResetGetNextMsg(1, 1, 0), 1);
    short cursor = 0;
    EXPECT_EQ(m->GetNextMsg(cursor), chord);
    EXPECT_EQ(m->ResetGetNextMsg(0, 1, 0), 2);
    const std::vector<CQNMsg*> got = Walk(m);
    EXPECT_EQ(got[0], a);
    EXPECT_EQ(got[1], b);
    EXPECT_TRUE(a->m_wFlags & QNFLAG_CHORD_MEMBER);
}

TEST_F(TimeOrderTest, ResetRemovesEmptyBeamsAndUnlinksMisplacedMembers) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    CQNMsg* empty = AddSymbol(m, QNMSG_BEAM, 5);
    (void)empty;
    CQNMsg* beam = AddSymbol(m, QNMSG_BEAM, 30);
    CQNMsg* member = NewSymbol(QNMSG_NOTE, 30);
    ASSERT_EQ(beam->CQNObject::AddMsg(member, 1, 0), 1);
    CQNMsg* note = AddSymbol(m, QNMSG_NOTE, 60);
    CQNMsg* stray = NewSymbol(QNMSG_REST, 60);  // a rest hanging under a note belongs elsewhere
    ASSERT_EQ(note->CQNObject::AddMsg(stray, 0, 0), 1);
    ASSERT_EQ(m->GetMsgNum(), 3);
    EXPECT_EQ(m->ResetGetNextMsg(0, 1, 0), 2);
    EXPECT_EQ(m->GetMsgNum(), 2);  // the empty beam is gone
    EXPECT_TRUE(member->m_wFlags & QNFLAG_BEAMED);
    EXPECT_EQ(note->GetMsgNum(), 0);  // unlinked, not deleted
    EXPECT_EQ(CQNMsg::IsValidMsg(stray, &system), 1);
    system.RemoveMsgFromMap(stray->m_dwKey);
}

TEST_F(TimeOrderTest, CrossStaffNotesAreListedWhereTheyAreShown) {
    Build(2, 1);
    CQNMeas* upper = Meas(0, 0);
    CQNMeas* lower = Meas(1, 0);
    EXPECT_EQ(lower->GetUpMeas(), upper);
    EXPECT_EQ(upper->GetDownMeas(), lower);
    EXPECT_EQ(upper->GetUpMeas(), nullptr);
    CQNMsg* shown = AddSymbol(upper, QNMSG_NOTE, 10);
    shown->m_wFlags |= QNFLAG_ON_STAFF_BELOW;
    upper->DownMsgArray.Add(shown->m_dwKey);
    upper->DownMsgArray.Add(999);  // stale
    CQNMsg* own = AddSymbol(lower, QNMSG_NOTE, 20);
    EXPECT_EQ(lower->ResetGetNextMsg(0, 1, 1), 2);
    EXPECT_EQ(Walk(lower)[0], shown);
    EXPECT_EQ(Walk(lower)[1], own);
    EXPECT_EQ(upper->DownMsgArray.GetSize(), 1);  // the stale key left the list
    EXPECT_EQ(upper->ResetGetNextMsg(0, 1, 1), 0);  // not listed on its own staff

    upper->DeleteAllUpDownMsg(1, 0);  // the other list only
    EXPECT_EQ(upper->DownMsgArray.GetSize(), 1);
    upper->DeleteAllUpDownMsg(0, 1);
    EXPECT_EQ(upper->DownMsgArray.GetSize(), 0);
    EXPECT_EQ(shown->m_wFlags & (QNFLAG_ON_STAFF_ABOVE | QNFLAG_ON_STAFF_BELOW), 0);
}

}  // namespace
