#include <cstring>
#include <memory>

#include "ScoreFixture.h"
#include "notation/DrumKit.h"

namespace {

class DrumKitTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        for (int i = 0; i < 2; ++i) {
            kits[i] = std::make_unique<DrumKitEntry>();
            std::memset(kits[i].get(), 0, sizeof(DrumKitEntry));
            table.Add(kits[i].get());
        }
        std::strcpy(kits[0]->szKitName, "Standard");
        std::strcpy(kits[1]->szKitName, "Jazz");
    }
    void TearDown() override {
        SetDrumTable(nullptr);
        SetDrumIndex(0);
        ScoreTest::TearDown();
    }
    static DrumKitHead HeadOf(CQNObject* o) {
        DrumKitHead h;
        EXPECT_TRUE(DrumKitHead::FromBytes(o->m_pHead, o->m_wHeadLen, h));
        return h;
    }
    std::unique_ptr<DrumKitEntry> kits[2];
    CPtrArray table;
};

TEST_F(DrumKitTest, CurrentKitNeedsATableAndAnIndexInIt) {
    EXPECT_EQ(GetDrumTable(nullptr), nullptr);
    EXPECT_EQ(SetDrumTable(&table), &table);
    EXPECT_EQ(GetDrumTable(nullptr), kits[0].get());
    EXPECT_EQ(SetDrumIndex(1), 1);
    EXPECT_EQ(GetDrumTable(nullptr), kits[1].get());
    SetDrumIndex(2);
    EXPECT_EQ(GetDrumTable(nullptr), nullptr);
    SetDrumIndex(-1);
    EXPECT_EQ(GetDrumTable(nullptr), nullptr);
}

TEST_F(DrumKitTest, AStaffHeadNamingNoKitFallsBackToTheFirst) {
    SetDrumTable(&table);
    SetDrumIndex(1);
    Build(1, 2);
    ASSERT_EQ(system.AddStaff(1, 1004), 2);
    CQNStaff* drums = Staff(1);
    EXPECT_EQ(drums->m_byClef, 8);
    EXPECT_EQ(drums->m_byLineType, 2);
    EXPECT_EQ(drums->GetMeas(1)->m_byClef, 8);
    ASSERT_EQ(drums->m_wHeadLen, DrumKitHead::kSize);
    EXPECT_EQ(HeadOf(drums).nIndex, 1);
    EXPECT_STREQ(HeadOf(drums).szName, "Jazz");
    EXPECT_EQ(GetDrumTable(drums), kits[1].get());

    std::strcpy(kits[1]->szKitName, "Brushes");  // the host renamed the kit
    EXPECT_EQ(GetDrumTable(drums), kits[0].get());
    EXPECT_EQ(HeadOf(drums).nIndex, 0);
    EXPECT_STREQ(HeadOf(drums).szName, "Standard");

    BYTE shortHead[10] = {1, 0, 'J'};  // damaged: too short to be a head
    EXPECT_GT(drums->SetHead(sizeof shortHead, shortHead), 0);
    EXPECT_EQ(GetDrumTable(drums), kits[0].get());
    EXPECT_EQ(drums->m_wHeadLen, DrumKitHead::kSize);

    CQNStaff plain;
    EXPECT_EQ(GetDrumTable(&plain), nullptr);  // no head: no kit
}

TEST_F(DrumKitTest, NamesWithoutTerminatorStayWithinTheirBytes) {
    SetDrumTable(&table);
    std::memset(kits[0]->szKitName, 'K', sizeof kits[0]->szKitName);
    const DrumKitHead head = CurrentDrumKitHead();
    EXPECT_EQ(std::strlen(head.szName), 63u);
    BYTE bytes[DrumKitHead::kSize];
    head.ToBytes(bytes);
    EXPECT_EQ(bytes[2 + 63], 0);
    EXPECT_FALSE(DrumKitHead::FromBytes(bytes, DrumKitHead::kSize - 1, *std::make_unique<DrumKitHead>()));
}

}  // namespace

namespace {

TEST_F(DrumKitTest, HeadsAndPlacesByTheStaffKit) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    int y = 7;
    EXPECT_EQ(m->GetDrumHeadType(0), 2);  // no table: the plain head
    EXPECT_EQ(m->GetDrumHeadAndPosByMidi(0, 36, y), 2);
    EXPECT_EQ(y, 7);
    SetDrumTable(&table);
    BYTE head[DrumKitHead::kSize];
    CurrentDrumKitHead().ToBytes(head);
    EXPECT_GT(Staff(0)->SetHead(DrumKitHead::kSize, head), 0);
    kits[0]->byHeadByStep[13] = 4;
    kits[0]->byHeadByStep[11] = 1;
    EXPECT_EQ(m->GetDrumHeadType(0), 5);     // the bottom line
    EXPECT_EQ(m->GetDrumHeadType(-16), 2);   // one space up: column 11
    EXPECT_EQ(m->GetDrumHeadType(-200), 2);  // off the kit's columns
    kits[0]->wKeyInfo[38] = static_cast<WORD>((2 << 8) | 9);
    kits[0]->wKeyInfo[42] = static_cast<WORD>(0x8000 | (5 << 8) | 5);
    y = 7;
    EXPECT_EQ(m->GetDrumHeadAndPosByMidi(0, 38, y), 3);
    EXPECT_EQ(y, (9 - 13) * 8);
    y = 7;
    EXPECT_EQ(m->GetDrumHeadAndPosByMidi(1, 38, y), 3);
    EXPECT_EQ(y, 7);  // with the flag only where the kit asks
    EXPECT_EQ(m->GetDrumHeadAndPosByMidi(1, 42, y), 6);
    EXPECT_EQ(y, (5 - 13) * 8);
    EXPECT_EQ(m->GetDrumHeadAndPosByMidi(0, 300, y), 2);  // no such key
}

TEST_F(DrumKitTest, EnteredPercussionNoteTakesTheKitHead) {
    Build(1, 1);
    SetDrumTable(&table);
    BYTE head[DrumKitHead::kSize];
    CurrentDrumKitHead().ToBytes(head);
    EXPECT_GT(Staff(0)->SetHead(DrumKitHead::kSize, head), 0);
    Staff(0)->m_byLineType = 2;
    Meas(0, 0)->m_byClef = 8;
    kits[0]->byHeadByStep[13] = 4;
    CQNMsg proto;
    proto.m_byKind = QNMSG_NOTE;
    proto.m_byVoice = 1;
    proto.m_wLengthCode = 3;
    CQNMsg* n = Meas(0, 0)->InsertNewNoteMsg(proto, 0, 0, 0, 0, 0, 0);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->m_nHeadType, 5);
}

TEST_F(DrumKitTest, ADrumClefMakesADrumStaffOfTheCurrentKit) {
    SetDrumTable(&table);
    SetDrumIndex(1);
    Build(1, 2);
    CQNStaff* staff = Staff(0);
    staff->SetClefType(2);
    EXPECT_EQ(staff->GetMeas(1)->m_byClef, 2);
    EXPECT_EQ(staff->m_wHeadLen, 0);
    staff->SetClefType(8);
    EXPECT_EQ(staff->m_byClef, 8);
    EXPECT_EQ(staff->m_byLineType, 2);
    EXPECT_EQ(staff->GetMeas(0)->m_byClef, 8);
    EXPECT_STREQ(HeadOf(staff).szName, "Jazz");
    EXPECT_EQ(staff->m_byChannel[7], 9);

    // Places off the kit's columns (14 steps above the bottom line, 5 below) take
    // the plain head.
    CQNMeas* m = Meas(0, 0);
    EXPECT_EQ(m->GetDrumHeadType(-14 * 8), 2);
    EXPECT_EQ(m->GetDrumHeadType(5 * 8), 2);

    kits[1]->byHeadByStep[13] = 4;
    kits[1]->wKeyInfo[38] = static_cast<WORD>((1 << 8) | 9);
    CQNMsg* n = AddSymbol(m, QNMSG_NOTE, 20, 0);
    n->m_byAccidental = 1;
    EXPECT_EQ(m->SetParamFromDrumTable(1), 1);  // the head from the place
    EXPECT_EQ(n->m_nHeadType, 5);
    ASSERT_NE(n->m_pHead, nullptr);
    n->m_pHead[0] = 38;
    EXPECT_EQ(m->SetParamFromDrumTable(0), 1);  // head and place from the key
    EXPECT_EQ(n->m_nHeadType, 2);
    EXPECT_EQ(n->m_nY, (9 - 13) * 8);
    EXPECT_EQ(n->m_byAccidental, 0);

    n->m_nY = 0;
    n->ClearHead();
    n->SetMidiKeyAndHeadByY();  // a drum staff: the head from the place, then the block
    EXPECT_EQ(n->m_nHeadType, 5);
    EXPECT_EQ(n->m_wHeadLen, MidiNoteData::kSize);
}

}  // namespace
