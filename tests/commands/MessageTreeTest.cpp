#include <cstring>

#include "ScoreFixture.h"
#include "model/QNCtrlPoint.h"
#include "model/QNSystem.h"

class MessageTreeTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        Build(1, 2);
        meas = Meas(0, 0);
    }
    // A chord of notes at x with the given heights, owned by holder (a measure or beam).
    CQNMsg* Chord(CQNObject* holder, short x, std::initializer_list<short> ys) {
        CQNMsg* chord = AddSymbol(holder, QNMSG_CHORD, x, 0, 0);
        for (short y : ys) AddSymbol(chord, QNMSG_NOTE, x, y, 0);
        return chord;
    }
    bool Alive(CQNMsg* m) { return CQNMsg::IsValidMsg(m, &system) != 0; }
    CQNMeas* meas = nullptr;
};

TEST_F(MessageTreeTest, TakingTheOnlyNoteOfABeamedChordTakesChordAndBeam) {
    CQNMsg* beam = AddSymbol(meas, QNMSG_BEAM, 0);
    CQNMsg* chord = Chord(beam, 10, {-8});
    CQNMsg* note = chord->GetMsg(0);
    EXPECT_EQ(meas->DeleteMsg(note, 1), 1);
    EXPECT_FALSE(Alive(note));
    EXPECT_FALSE(Alive(chord));
    EXPECT_FALSE(Alive(beam));
    EXPECT_EQ(meas->GetMsgNum(), 0);
}

TEST_F(MessageTreeTest, AChordOfThreeKeepsTwoAndUnlinkedSymbolsLive) {
    CQNMsg* chord = Chord(meas, 10, {-8, -16, -24});
    CQNMsg* middle = chord->GetMsg(1);
    EXPECT_EQ(meas->DeleteMsg(middle, 0), 1);
    EXPECT_EQ(chord->GetMsgNum(), 2);
    EXPECT_EQ(meas->GetMsg(0), chord);
    ASSERT_TRUE(Alive(middle));  // only unlinked: the caller decides
    delete middle;

    CQNMsg* stranger = NewSymbol(QNMSG_NOTE, 5);
    EXPECT_EQ(meas->DeleteMsg(stranger, 1), 0);
    EXPECT_EQ(meas->DeleteMsg(nullptr, 1), 0);
    delete stranger;
    EXPECT_EQ(chord->GetMsgNum(), 2);
}

TEST_F(MessageTreeTest, ANewParentReachesEveryMemberAndDropsEmptyChords) {
    CQNMsg* beam = AddSymbol(meas, QNMSG_BEAM, 0);
    CQNMsg* full = Chord(beam, 10, {-8});
    CQNMsg* empty = Chord(beam, 20, {});
    CQNMsg* rest = NewSymbol(QNMSG_REST, 30);
    ASSERT_GE(beam->AddMsg(rest, 1, 0), 0);
    CQNMeas* other = Meas(0, 1);
    for (CQNMsg* m : {full, full->GetMsg(0), rest}) m->m_byParentType = 0;
    beam->ChangeParent(other);
    EXPECT_EQ(beam->m_pParent, other);
    EXPECT_EQ(beam->GetMsgNum(), 2);
    EXPECT_FALSE(Alive(empty));
    for (CQNMsg* m : {full, full->GetMsg(0), rest}) {
        EXPECT_EQ(m->m_pParent, other);
        EXPECT_EQ(m->m_byParentType, QNOBJ_MEAS);
    }
}

TEST_F(MessageTreeTest, APlainInsertionCopiesUnderAFreshKey) {
    CQNMsg proto;
    proto.m_byKind = QNMSG_REST;
    proto.m_wLengthCode = 1;
    proto.m_nX = 128;
    proto.m_dwKey = 12345;  // a key the map does not hold for it
    CQNMsg* copy = meas->InsertNewMsg(proto);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &proto);
    EXPECT_NE(copy->m_dwKey, 12345u);
    EXPECT_EQ(system.GetMsgFromMap(copy->m_dwKey), copy);
    EXPECT_EQ(copy->m_pParent, meas);
    EXPECT_EQ(copy->m_nX, 128);
    EXPECT_EQ(proto.m_dwKey, 12345u);

    // A measure holding a multi-measure rest takes nothing.
    CQNMeas* compressed = Meas(0, 1);
    CQNMsg* longRest = NewSymbol(QNMSG_LONGREST);
    longRest->m_nValue = 4;
    ASSERT_EQ(compressed->CQNObject::AddMsg(longRest, 1, 1), 1);
    EXPECT_EQ(compressed->InsertNewMsg(proto), nullptr);
    EXPECT_EQ(compressed->GetMsgNum(), 1);
}

TEST_F(MessageTreeTest, TheGrownMeasureRectangle) {
    meas->m_rcMeas = RECT{0, 0, 100, 40};
    meas->m_nStaffY = 40;
    // Empty: a staff height above and below, half the width on each side, each second
    // step using the grown size.
    EXPECT_EQ(meas->GetRealMeasRect(0), CRect(-50, -40, 175, 120));

    // A note below the staff with its stem down reaches the bottom further.
    CQNMsg* low = AddSymbol(meas, QNMSG_NOTE, 10, 8);
    low->m_lNoteHeight = 30;
    EXPECT_EQ(meas->GetRealMeasRect(0), CRect(-50, -78, 175, 234));

    // A beam's own end heights count unless asked to skip them.
    low->m_lNoteHeight = -30;  // stem up: the head alone counts
    CQNMsg* beam = AddSymbol(meas, QNMSG_BEAM, 20);
    beam->m_nY = 0;
    beam->m_nCy = 20;
    EXPECT_EQ(meas->GetRealMeasRect(0).bottom, 60 + 120);
    EXPECT_EQ(meas->GetRealMeasRect(1), CRect(-50, -48, 175, 144));
}

TEST_F(MessageTreeTest, SettingsCopiesLeaveTheContent) {
    // A measure: settings and handles come over, its own notes, ending and view bits stay.
    CQNMeas* source = Meas(0, 1);
    source->m_nNumerator = 3;
    source->m_nDenominator = 4;
    source->m_byEndBar = 2;
    source->m_byKeyKind = 1;
    source->m_byKeyCount = 3;
    source->m_byEndingType = 1;
    source->m_byViewAttr = 0x4F;
    source->m_arrCtrlPoint.Add(new CQNCtrlPoint);
    source->m_arrCtrlPoint.GetAt(0)->m_rect = RECT{1, 2, 3, 4};
    AddSymbol(source, QNMSG_NOTE, 30);
    CQNMsg* own = AddSymbol(meas, QNMSG_NOTE, 10);
    meas->m_byViewAttr = 0x0F;
    for (int i = 0; i < 2; ++i) meas->m_arrCtrlPoint.Add(new CQNCtrlPoint);  // replaced, not kept
    meas->Copy(*source);
    EXPECT_EQ(meas->WholeCount, 720);  // recomputed from 3/4
    EXPECT_EQ(meas->m_byEndBar, 2);
    EXPECT_EQ(meas->m_byKeyCount, 3);
    EXPECT_EQ(meas->m_byEndingType, 0);
    EXPECT_EQ(meas->m_byViewAttr, 0x0F);
    ASSERT_EQ(meas->GetMsgNum(), 1);
    EXPECT_EQ(meas->GetMsg(0), own);
    ASSERT_EQ(meas->m_arrCtrlPoint.GetSize(), 1);
    EXPECT_NE(meas->m_arrCtrlPoint.GetAt(0), source->m_arrCtrlPoint.GetAt(0));
    EXPECT_EQ(meas->m_arrCtrlPoint.GetAt(0)->m_rect.right, 3);

    // A staff: clef, lines, group bytes and name; its measures stay.
    CQNStaff other;
    other.m_byClef = 2;
    other.m_byLineType = 4;
    other.m_byLines = 1;
    other.m_byBracket[1] = 4;
    std::strcpy(other.m_szName, "Cello");
    CQNStaff* staff = Staff(0);
    const LONG measures = staff->GetMeasNum();
    staff->Copy(other);
    EXPECT_EQ(staff->m_byClef, 2);
    EXPECT_EQ(staff->m_byLineType, 4);
    EXPECT_EQ(staff->m_byLines, 1);
    EXPECT_EQ(staff->m_byBracket[1], 4);
    EXPECT_STREQ(staff->m_szName, "Cello");
    EXPECT_EQ(staff->GetMeasNum(), measures);

    // A system: its ticks per quarter; it stays its own system with its staves.
    CQNSystem copy;
    copy.Initialize(&copy, QNOBJ_SYSTEM);
    system.TimeBase = 480;
    copy.Copy(system);
    EXPECT_EQ(copy.TimeBase, 480);
    EXPECT_EQ(copy.m_pSystem, &copy);
    EXPECT_EQ(copy.GetStaffNum(), 0);
}
