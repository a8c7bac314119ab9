#include <cstring>
#include <vector>

#include "File.h"
#include "MemFileBytes.h"
#include "ScoreFixture.h"
#include "model/ByteOrder.h"

namespace {

using StaffTest = ScoreTest;

std::vector<int> EndingPositions(CQNStaff* staff) {
    std::vector<int> v;
    for (LONG i = 0; i < staff->GetMeasNum(); ++i) v.push_back(staff->GetMeas(i)->m_byEndingPos);
    return v;
}

TEST_F(StaffTest, EndingCheckRepairsBracketPlaces) {
    struct Case {
        std::vector<int> in;
        std::vector<int> out;
    };
    const Case cases[] = {
        {{1, 0}, {4, 0}},              // an opened bracket that goes nowhere covers one measure
        {{0, 2}, {0, 0}},              // a stray end
        {{1, 3, 3, 2}, {1, 3, 3, 2}},  // a bracket over four measures
        {{3, 3, 2}, {0, 0, 0}},        // a middle at the start of the staff
        {{3, 0}, {2, 0}},
        {{3, 1}, {3, 4}},
        {{3, 4}, {0, 1}},
        {{1, 2, 3}, {1, 2, 0}},
        {{1, 2, 2}, {1, 2, 0}},
    };
    for (const Case& c : cases) {
        CQNSystem sys;
        sys.Initialize(&sys, QNOBJ_SYSTEM);
        ASSERT_EQ(sys.Create(1, static_cast<LONG>(c.in.size()), 1, 4, 4), 1);
        CQNStaff* staff = sys.GetStaff(0);
        for (size_t i = 0; i < c.in.size(); ++i) staff->GetMeas(static_cast<LONG>(i))->m_byEndingPos = static_cast<BYTE>(c.in[i]);
        staff->EndingCheck();
        EXPECT_EQ(EndingPositions(staff), c.out) << ::testing::PrintToString(c.in);
    }
}

TEST_F(StaffTest, AddMeasMovesTheFinalBarAndCopiesTheTemplate) {
    Build(1, 2, 3, 4);
    CQNStaff* staff = Staff(0);
    staff->GetMeas(1)->m_byClef = 2;
    ASSERT_EQ(staff->GetMeas(1)->m_byEndBar, 3);
    ASSERT_EQ(staff->AddMeas(2, nullptr, 255), 1);
    ASSERT_EQ(staff->GetMeasNum(), 4);
    EXPECT_EQ(staff->GetMeas(1)->m_byEndBar, 16);
    EXPECT_EQ(staff->GetMeas(2)->m_byEndBar, 16);
    EXPECT_EQ(staff->GetMeas(3)->m_byEndBar, 3);
    for (LONG i = 2; i < 4; ++i) {
        EXPECT_EQ(staff->GetMeas(i)->m_byClef, 2);
        EXPECT_EQ(staff->GetMeas(i)->WholeCount, 720);
        EXPECT_EQ(staff->GetMeas(i)->m_pParent, staff);
    }
    ASSERT_EQ(staff->AddMeas(1, nullptr, 4), 1);
    EXPECT_EQ(staff->GetMeas(4)->m_byClef, 4);
}

TEST_F(StaffTest, InsertMeasTakesTheSettingsBeforeIt) {
    Build(1, 2);
    CQNStaff* staff = Staff(0);
    CQNMeas* first = staff->GetMeas(0);
    first->m_nNumerator = 3;
    first->CalcWholeCount();
    first->m_byKeyKind = 2;
    first->m_byKeyCount = 3;
    ASSERT_EQ(staff->InsertMeas(1, 2, 0), 1);
    ASSERT_EQ(staff->GetMeasNum(), 4);
    for (LONG i = 1; i <= 2; ++i) {
        EXPECT_EQ(staff->GetMeas(i)->WholeCount, 720);
        EXPECT_EQ(staff->GetMeas(i)->m_byKeyKind, 2);
        EXPECT_EQ(staff->GetMeas(i)->m_byKeyCount, 3);
    }
    // Past the end: appended, and the old last measure gives up its final bar.
    ASSERT_EQ(staff->InsertMeas(99, 1, 0), 1);
    ASSERT_EQ(staff->GetMeasNum(), 5);
    EXPECT_EQ(staff->GetMeas(3)->m_byEndBar, 16);
    EXPECT_EQ(staff->GetMeas(4)->m_byEndBar, 3);
    ASSERT_EQ(staff->InsertMeas(-3, 1, 0), 1);  // before the first
    EXPECT_EQ(staff->GetMeasNum(), 6);
}

TEST_F(StaffTest, RemoveMeasCutsTheCountToTheMeasuresThere) {
    struct Case {
        LONG index;
        LONG count;
        short result;
        LONG left;
    };
    for (const Case c : {Case{3, 10, 2, 3}, Case{6, 1, -1, 5}, Case{5, 1, 0, 5}, Case{-1, 1, -1, 5}, Case{0, 5, 5, 0},
                         Case{1, 2, 2, 3}}) {
        CQNSystem sys;
        sys.Initialize(&sys, QNOBJ_SYSTEM);
        ASSERT_EQ(sys.Create(1, 5, 1, 4, 4), 1);
        CQNStaff* staff = sys.GetStaff(0);
        EXPECT_EQ(staff->RemoveMeas(c.index, c.count), c.result) << c.index << "," << c.count;
        ASSERT_EQ(staff->GetMeasNum(), c.left);
        if (c.left > 0) {
            EXPECT_EQ(staff->GetMeas(c.left - 1)->m_byEndBar, 3);
        }
    }
}

TEST_F(StaffTest, KeyChangeMarksItsBordersWithDoubleBarsOnEveryStaff) {
    Build(2, 4);
    Staff(0)->ChangeKeySignature(2, 1, 1, 2, 4);
    for (short s = 0; s < 2; ++s) {
        EXPECT_EQ(Meas(s, 0)->m_byEndBar, 4) << s;
        EXPECT_EQ(Meas(s, 1)->m_byEndBar, 16) << s;
        EXPECT_EQ(Meas(s, 2)->m_byEndBar, 4) << s;
        EXPECT_EQ(Meas(s, 3)->m_byEndBar, 3) << s;
    }
    EXPECT_EQ(Meas(0, 1)->m_byKeyKind, 1);
    EXPECT_EQ(Meas(0, 2)->m_byKeyCount, 2);
    EXPECT_EQ(Meas(1, 1)->m_byKeyKind, 0);  // only the bars go to the other staves

    Staff(0)->ChangeKeySignature(1, 2, 1, 3, 4);  // same kind, another count: no bar changes
    EXPECT_EQ(Meas(0, 0)->m_byEndBar, 4);
    EXPECT_EQ(Meas(0, 2)->m_byEndBar, 4);

    Staff(0)->ChangeKeySignature(0, 0, 1, 3, 4);  // the key now runs on: its border goes
    EXPECT_EQ(Meas(0, 0)->m_byEndBar, 16);
    EXPECT_EQ(Meas(1, 0)->m_byEndBar, 16);
    Staff(0)->ChangeKeySignature(-5, 99, 2, 1, 0x10);  // clamped to the staff, hidden
    EXPECT_EQ(Meas(0, 3)->m_byKeyKind, 2);
    EXPECT_EQ(Meas(0, 3)->m_byViewAttr & 0x22, 0x20);
}

// Only a plain bar turns double at a key change's borders; a repeat, final or other
// bar keeps its meaning, before the range and after it.
TEST_F(StaffTest, KeyChangeDoublesOnlyASingleBarAtItsBorders) {
    struct Case {
        BYTE bar, doubled;
    };
    const Case cases[] = {{16, 4}, {1, 4}, {4, 4}, {3, 3}, {5, 5}, {6, 6}, {2, 2}};
    Build(1, 4);
    for (const Case& c : cases) {
        Staff(0)->ChangeKeySignature(0, 3, 0, 0, 0);  // no key anywhere, bars untouched
        Meas(0, 0)->m_byEndBar = c.bar;
        Meas(0, 2)->m_byEndBar = c.bar;
        Staff(0)->ChangeKeySignature(1, 2, 1, 2, 4);
        EXPECT_EQ(Meas(0, 0)->m_byEndBar, c.doubled) << "before, bar " << int(c.bar);
        EXPECT_EQ(Meas(0, 2)->m_byEndBar, c.doubled) << "after, bar " << int(c.bar);
    }
}

TEST_F(StaffTest, CustomKeySignaturesAreCopiedIntoEachMeasure) {
    Build(1, 3);
    CQNMsg proto;
    proto.m_byKind = QNMSG_KEYSIGN;
    proto.m_wLengthCode = 2;
    ASSERT_EQ(Staff(0)->ChangeCustomKeySign(1, 2, &proto, 0), 1);
    for (short m = 1; m <= 2; ++m) {
        ASSERT_EQ(Meas(0, m)->GetMsgNum(), 1);
        CQNMsg* copy = Meas(0, m)->GetMsg(0);
        EXPECT_EQ(copy->m_byKind, QNMSG_KEYSIGN);
        EXPECT_NE(copy->m_dwKey, 0u);
        EXPECT_EQ(Meas(0, m)->m_byViewAttr & 0x22, 0x02);
    }
    EXPECT_EQ(Meas(0, 0)->GetMsgNum(), 0);
    EXPECT_EQ(Meas(0, 2)->m_byEndBar, 3);  // the last measure keeps the final bar
}

// A custom key signature a measure cannot list (its list is full) fails the change
// rather than reporting success with the measure left without it.
TEST_F(StaffTest, ACustomKeySignatureAFullMeasureRefusesFailsTheChange) {
    Build(1, 3);
    while (Meas(0, 1)->GetMsgNum() < kMaxMsgEntries) AddSymbol(Meas(0, 1), QNMSG_DYNAMIC, 250);
    CQNMsg proto;
    proto.m_byKind = QNMSG_KEYSIGN;
    proto.m_wLengthCode = 2;
    EXPECT_EQ(Staff(0)->ChangeCustomKeySign(0, 2, &proto, 0), 0);
}

TEST_F(StaffTest, StaffNamesRoundTripThroughTheNameSymbol) {
    Build(1, 1);
    CQNStaff* staff = Staff(0);
    std::strcpy(staff->m_szName, "Piano");
    char n[4][32];
    int v1 = 9;
    int v2 = 9;
    staff->GetStaffNameFromMsg(n[0], n[1], n[2], n[3], v1, v2);
    EXPECT_STREQ(n[0], "Piano");
    EXPECT_STREQ(n[1], "");
    EXPECT_EQ(v1, 0);

    EXPECT_EQ(staff->SetStaffNameToMsg("Violin", "Vl.", "", "Solo", -3, 7), 1);
    ASSERT_NE(staff->GetStaffNameMsg(), nullptr);
    EXPECT_EQ(staff->GetStaffNameMsg()->m_wHeadLen, 6 + 3 + 0 + 4 + 5);
    staff->GetStaffNameFromMsg(n[0], n[1], n[2], n[3], v1, v2);
    EXPECT_STREQ(n[0], "Violin");
    EXPECT_STREQ(n[1], "Vl.");
    EXPECT_STREQ(n[2], "");
    EXPECT_STREQ(n[3], "Solo");
    EXPECT_EQ(v1, -3);
    EXPECT_EQ(v2, 7);
    EXPECT_STREQ(staff->m_szName, "Violin");

    // A name longer than 31 characters is cut.
    EXPECT_EQ(staff->SetStaffNameToMsg("0123456789012345678901234567890123456789", "", "", "", 0, 0), 1);
    staff->GetStaffNameFromMsg(n[0], n[1], n[2], n[3], v1, v2);
    EXPECT_EQ(std::strlen(n[0]), 31u);
    EXPECT_EQ(staff->GetMsgNum(), 1);  // still one name symbol
}

TEST_F(StaffTest, DamagedNameHeadsStopAtTheFirstBadLength) {
    Build(1, 1);
    CQNStaff* staff = Staff(0);
    EXPECT_EQ(staff->SetStaffNameToMsg("ab", "cd", "ef", "gh", 0, 0), 1);
    CQNMsg* sym = staff->GetStaffNameMsg();
    const std::vector<BYTE> full(sym->m_pHead, sym->m_pHead + sym->m_wHeadLen);
    char n[4][32];
    int v1 = 0;
    int v2 = 0;

    std::vector<BYTE> longFirst = full;
    longFirst[1] = 32;
    EXPECT_GT(sym->SetHead(static_cast<short>(longFirst.size()), longFirst.data()), 0);
    staff->GetStaffNameFromMsg(n[0], n[1], n[2], n[3], v1, v2);
    for (auto& name : n) EXPECT_STREQ(name, "");

    // Every cut of the head gives the names that fit whole, and reads nothing past it.
    for (size_t len = 0; len <= full.size(); ++len) {
        EXPECT_EQ(sym->SetHead(static_cast<short>(len), full.data()), static_cast<short>(len));
        staff->GetStaffNameFromMsg(n[0], n[1], n[2], n[3], v1, v2);
        int whole = 0;
        for (auto& name : n) whole += name[0] != 0;
        // Names 1 to 3 need the next length byte after them; name 4 does not.
        const int expected = len >= 13 ? 4 : len >= 11 ? 3 : len >= 8 ? 2 : len >= 5 ? 1 : 0;
        EXPECT_EQ(whole, expected) << len;
    }
}

TEST_F(StaffTest, VisibilityBits) {
    CQNStaff staff;
    EXPECT_EQ(staff.IsKeySignVisible(), 2);
    EXPECT_EQ(staff.IsLeftLineVisible(), 8);
    staff.SetKeySignVisible(0);
    EXPECT_EQ(staff.IsKeySignVisible(), 0);
    EXPECT_EQ(staff.m_byVisible, 13);
    staff.SetKeySignVisible(5);
    EXPECT_EQ(staff.m_byVisible, 15);
    EXPECT_EQ(staff.m_nValue, 100);
    EXPECT_EQ(staff.m_byVolume[7], 127);
}

TEST_F(StaffTest, ImportMovesTheMeasuresAndDetachesThem) {
    Build(1, 2);
    CQNSystem other;
    other.Initialize(&other, QNOBJ_SYSTEM);
    ASSERT_EQ(other.Create(1, 3, 2, 3, 4), 1);
    CQNStaff* from = other.GetStaff(0);
    CQNMeas* moved = from->GetMeas(0);
    Staff(0)->Import(from);
    EXPECT_EQ(Staff(0)->GetMeasNum(), 5);
    EXPECT_EQ(from->GetMeasNum(), 0);  // no double delete when the other staff goes
    EXPECT_EQ(moved->m_pParent, Staff(0));
    EXPECT_EQ(moved->m_pSystem, &system);
}

TEST_F(StaffTest, DelMsgRemovesOneVoiceOrAll) {
    Build(1, 2);
    AddSymbol(Meas(0, 0), QNMSG_NOTE, 10, 0, 3, 1);
    AddSymbol(Meas(0, 0), QNMSG_NOTE, 20, 0, 3, 2);
    AddSymbol(Meas(0, 1), QNMSG_NOTE, 30, 0, 3, 2);
    AddSymbol(Meas(0, 1), QNMSG_REST, 40, 0, 3, 2);
    Staff(0)->DelMsg(2);
    ASSERT_EQ(Meas(0, 0)->GetMsgNum(), 1);
    EXPECT_EQ(Meas(0, 0)->GetMsg(0)->m_byVoice, 1);
    EXPECT_EQ(Meas(0, 1)->GetMsgNum(), 0);
    Staff(0)->DelMsg(0);
    EXPECT_EQ(Meas(0, 0)->GetMsgNum(), 0);
}

TEST_F(StaffTest, AssignmentRebuildsTheMeasures) {
    Build(2, 3);
    Meas(1, 1)->m_nNumerator = 3;
    Meas(1, 1)->WholeCount = 720;
    Staff(1)->m_byBracket[1] = 4;
    Staff(1)->m_byClef = 2;
    Staff(1)->m_byChannel[0] = 5;
    *Staff(0) = *Staff(1);
    ASSERT_EQ(Staff(0)->GetMeasNum(), 3);
    EXPECT_EQ(Meas(0, 1)->WholeCount, 720);
    EXPECT_EQ(Meas(0, 1)->m_pParent, Staff(0));
    EXPECT_EQ(Staff(0)->m_byBracket[1], 4);
    EXPECT_EQ(Staff(0)->m_byClef, 2);
    EXPECT_EQ(Staff(0)->m_byChannel[0], 0);  // per-voice settings are not copied
}

TEST_F(StaffTest, OldRecordRoundTripsAndRefusesAHostileCount) {
    Build(1, 3);
    std::strcpy(Staff(0)->m_szName, "Flute");
    Staff(0)->m_byLineType = 4;
    Meas(0, 1)->m_byClef = 3;
    CMemFile file;
    const short n = Staff(0)->Save(&file);
    ASSERT_EQ(n, 12 + kOldStaffRecordSize);
    EXPECT_EQ(file.GetLength(), DWORD(12 + kOldStaffRecordSize + 3 * (12 + kOldMeasRecordSize)));

    file.SeekToBegin();
    CQNStaff* copy = new CQNStaff;
    copy->Initialize(&system, QNOBJ_STAFF);
    system.m_arrStaff.Add(copy);
    ASSERT_EQ(copy->Load(&file), n);
    EXPECT_STREQ(copy->m_szName, "Flute");
    EXPECT_EQ(copy->m_byLineType, 4);
    ASSERT_EQ(copy->GetMeasNum(), 3);
    EXPECT_EQ(copy->GetMeas(1)->m_byClef, 3);
    EXPECT_EQ(copy->GetMeas(2)->m_byEndBar, 3);
    ASSERT_NE(copy->GetStaffNameMsg(), nullptr);  // made as the stream readers do

    std::vector<BYTE> bytes = MemFileBytes(file);
    PutLE32(bytes.data() + 12 + 108, 0x7FFFFFFF);
    CMemFile bad;
    bad.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    bad.SeekToBegin();
    CQNStaff hostile;
    hostile.Initialize(&system, QNOBJ_STAFF);
    EXPECT_EQ(hostile.Load(&bad), -1);
    EXPECT_EQ(hostile.GetMeasNum(), 0);
    hostile.RemoveAllMsg();

    BYTE buff[1024];
    EXPECT_EQ(Staff(0)->CopyToBuff(buff), 12 + kOldStaffRecordSize + 3 * (12 + kOldMeasRecordSize));
}

}  // namespace
