#include "SymbolFixture.h"

namespace {

using SystemTest = SymbolTest;

TEST_F(SystemTest, KeysAreHandedOutByAppendingAndNeverReused) {
    CQNMsg* a = NewSymbol(QNMSG_NOTE);
    ASSERT_EQ(system.AddMsg(a, 1, 1), 1);
    EXPECT_EQ(a->m_dwKey, 1u);
    EXPECT_EQ(doc.m_bModified, 1);
    system.RemoveMsgAt(0);  // the owning entry deletes the symbol and empties its slot
    EXPECT_EQ(system.GetMsgFromMap(1), nullptr);
    CQNMsg* b = NewSymbol(QNMSG_NOTE);
    ASSERT_EQ(system.AddMsg(b, 1, 1), 1);
    EXPECT_EQ(b->m_dwKey, 2u);
}

TEST_F(SystemTest, KeyTableReservesOneSlotPerStreamKey) {
    const int slots = system.m_arrMsgMap.GetSize();
    const DWORD k = system.GetKey(7);
    EXPECT_EQ(system.GetKey(7), k);
    EXPECT_EQ(system.m_arrMsgMap.GetSize(), slots + 1);
    EXPECT_EQ(system.m_arrKeyTable.GetSize(), 65000);
    EXPECT_NE(system.GetKey(0), k);  // stream key 0 is an unseen key like any other

    const DWORD far = system.GetKey(70000);
    EXPECT_EQ(system.m_arrKeyTable.GetSize(), 70011);
    EXPECT_EQ(far, static_cast<DWORD>(system.m_arrMsgMap.GetUpperBound()));
    system.ReleaseKey();
    EXPECT_EQ(system.m_arrKeyTable.GetSize(), 0);
}

TEST_F(SystemTest, FarKeysTakeOneSlotEachWithoutGrowingAnyTable) {
    // A stream key far above the table (a long-edited score, or a hostile stream) still
    // gets a slot of its own, without an array that reaches up to it.
    const int slots = system.m_arrMsgMap.GetSize();
    const DWORD far = system.GetKey(0xFFFFFFF0u);
    EXPECT_EQ(far, static_cast<DWORD>(slots));
    EXPECT_EQ(system.GetKey(0xFFFFFFF0u), far);
    EXPECT_EQ(system.GetKey(kMaxStreamKey + 1), far + 1);
    EXPECT_EQ(system.m_arrKeyTable.GetSize(), 0);
    EXPECT_EQ(system.m_arrMsgMap.GetSize(), slots + 2);
    system.ReleaseKey();
    EXPECT_NE(system.GetKey(0xFFFFFFF0u), far);  // a new read starts afresh
    CQNMsg* m = NewSymbol(QNMSG_REST);
    EXPECT_EQ(system.AddMsgToMap(0x7FFFFFF0u, m, 0), 0u);  // placing: refused
    EXPECT_EQ(system.m_arrMsgMap.GetSize(), slots + 3);
    delete m;
    EXPECT_EQ(system.GetMsgFromMap(0xFFFFFFFFu), nullptr);  // reads as -1: absent
    EXPECT_EQ(system.GetMsgFromMap(12345), nullptr);
}


// A large stream's keys pass kMaxStreamKey: while it is read they are held in the array
// up to what a stream of its size can name, and link keys translate as they did when
// those keys went to the sparse table.
TEST_F(SystemTest, AStreamBoundsTheKeyArrayBySize) {
    const DWORD big = kMaxStreamKey + 1000;
    system.BoundKeyTableByStream(8 * (big + 100));
    const DWORD key = system.GetKey(big);
    EXPECT_EQ(system.GetKey(big), key);
    EXPECT_EQ(system.m_arrKeyTable.GetSize(), static_cast<int>(big + 11));
    EXPECT_TRUE(system.m_mapFarKeys.empty());
    const DWORD beyond = system.GetKey(big + 200);  // past the stream's bound: sparse
    EXPECT_EQ(system.m_mapFarKeys.size(), 1u);

    const int slots = system.m_arrMsgMap.GetSize();
    EXPECT_EQ(system.LinkKey(static_cast<LONG>(big)), key);
    EXPECT_EQ(system.LinkKey(static_cast<LONG>(big + 200)), beyond);
    EXPECT_EQ(system.LinkKey(static_cast<LONG>(big - 5)), 0u);  // unseen above the first array
    EXPECT_EQ(system.LinkKey(-3), 0u);
    EXPECT_EQ(system.m_arrMsgMap.GetSize(), slots);
    const DWORD near = system.LinkKey(40000);  // unseen below it: a slot is reserved
    EXPECT_EQ(near, static_cast<DWORD>(slots));
    EXPECT_EQ(system.GetKey(40000), near);

    system.ReleaseKey();
    system.GetKey(big);
    EXPECT_EQ(system.m_arrKeyTable.GetSize(), 0);  // the bound is kMaxStreamKey again
    EXPECT_EQ(system.m_mapFarKeys.size(), 1u);
}
TEST_F(SystemTest, PlacingUnderAnOccupiedKeyDeletesTheOccupant) {
    const DWORD key = system.GetKey(3);
    CQNMsg* first = NewSymbol(QNMSG_NOTE);
    ASSERT_EQ(system.AddMsgToMap(key, first, 0), key);
    doc.m_bModified = 0;
    CQNMsg* second = NewSymbol(QNMSG_REST);
    ASSERT_EQ(system.AddMsgToMap(key, second, 1), key);
    EXPECT_EQ(CQNMsg::IsValidMsg(first, &system), 0);  // gone; ASan watches the rest
    EXPECT_EQ(system.GetMsgFromMap(key), second);
    EXPECT_EQ(second->m_dwKey, key);
    EXPECT_EQ(doc.m_bModified, 0);  // placing by key leaves the flag alone
    system.RemoveMsgFromMap(key);
    EXPECT_EQ(system.GetMsgFromMap(key), nullptr);
}

TEST_F(SystemTest, ASymbolDeletedBehindTheMapsBackIsForgotten) {
    CQNMsg* m = NewSymbol(QNMSG_NOTE);
    EXPECT_EQ(system.AddMsg(m, 1, 1), 1);
    const DWORD key = m->m_dwKey;
    delete m;
    EXPECT_EQ(system.GetMsgFromMap(key), nullptr);
    EXPECT_EQ(system.GetMsgNum(), 1);  // the entry is still counted
    EXPECT_EQ(system.GetMsg(0), nullptr);
    EXPECT_EQ(system.GetMsgNum(), 0);
}

TEST_F(SystemTest, TheMapAcceptsOnlyValidSymbolsOfItsOwn) {
    CQNSystem other;
    other.Initialize(&other, QNOBJ_SYSTEM);
    CQNMsg* foreign = NewSymbol(QNMSG_NOTE);
    EXPECT_EQ(other.AddMsg(foreign, 1, 1), 1);
    EXPECT_EQ(CQNMsg::IsValidMsg(foreign, &system), 0);
    EXPECT_EQ(CQNMsg::IsValidMsg(foreign, &other), 1);
    const BYTE kinds[] = {0, 101, 128};
    for (BYTE kind : kinds) {
        CQNMsg m;
        m.m_byKind = kind;
        m.m_pSystem = &system;
        EXPECT_EQ(m.IsValidMsg(&system), 0) << int(kind);
    }
}

TEST_F(SystemTest, RemoveMsgAllEmptiesTheMapAndFreesEverySymbol) {
    CQNMsg* beam = NewSymbol(QNMSG_BEAM);
    EXPECT_EQ(system.AddMsg(beam, 1, 1), 1);
    beam->AddMsg(NewSymbol(QNMSG_NOTE, 1), 1, 0);
    beam->AddMsg(NewSymbol(QNMSG_NOTE, 2), 1, 0);
    system.RemoveMsgAll();
    EXPECT_EQ(system.m_arrMsgMap.GetSize(), 1);  // only slot 0, empty
    EXPECT_EQ(system.m_arrMsgMap.GetAt(0), nullptr);
    EXPECT_EQ(system.GetMsg(0), nullptr);  // the system's own entry is now stale
}

TEST_F(SystemTest, KeyZeroIsNeverHandedOutNorFilled) {
    // After the map is emptied, by RemoveMsgAll or by hand, a registered symbol, a
    // stream key and a placed symbol all get keys from 1; a look-up of key 0 names
    // nothing even after the symbol there is deleted (it once read freed memory).
    for (int emptied = 0; emptied < 2; ++emptied) {
        if (emptied == 0) {
            EXPECT_EQ(system.AddMsg(NewSymbol(QNMSG_NOTE), 1, 1), 1);
            system.RemoveMsgAll();
        } else {
            system.m_arrMsgMap.RemoveAll();
        }
        CQNMsg* a = NewSymbol(QNMSG_NOTE);
        EXPECT_GE(system.AddMsgToMap(a), 1u) << emptied;
        EXPECT_EQ(system.AddMsgToMap(a), a->m_dwKey) << emptied;
        EXPECT_NE(system.GetKey(5), 0u) << emptied;
        EXPECT_EQ(system.m_arrMsgMap.GetAt(0), nullptr) << emptied;
        system.RemoveMsgFromMap(a->m_dwKey);
        EXPECT_EQ(system.GetMsgFromMap(0), nullptr) << emptied;
        system.ReleaseKey();
    }
    CQNMsg b;
    b.m_byKind = QNMSG_NOTE;
    EXPECT_EQ(system.AddMsgToMap(0, &b, 0), 0u);
    EXPECT_EQ(system.m_arrMsgMap.GetAt(0), nullptr);
    EXPECT_EQ(system.GetMsgFromMap(0), nullptr);
}

TEST_F(SystemTest, MemorySizeCountsSlotsAndStaves) {
    DWORD n = 0;
    system.GetMemorySize(n);
    EXPECT_EQ(n, 164u + 4u * static_cast<DWORD>(system.m_arrMsgMap.GetSize()));
}

}  // namespace
