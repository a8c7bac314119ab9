#include <cstring>
#include <vector>

#include "EditHooks.h"
#include "File.h"
#include "SymbolFixture.h"
#include "model/QNCtrlPoint.h"

namespace {

using ObjectTest = SymbolTest;

TEST_F(ObjectTest, ChildrenSortByXThenLargerYFirst) {
    CQNMsg* meas = NewSymbol(QNMSG_BEAM);
    EXPECT_EQ(system.AddMsg(meas, 1, 1), 1);
    struct { short x, y; } places[] = {{30, 0}, {10, -8}, {10, 8}, {20, 4}, {-5, 0}};
    for (auto p : places) ASSERT_EQ(meas->CQNObject::AddMsg(NewSymbol(QNMSG_NOTE, p.x, p.y), 1, 1), 1);
    const short want[][2] = {{-5, 0}, {10, 8}, {10, -8}, {20, 4}, {30, 0}};
    ASSERT_EQ(meas->GetMsgNum(), 5);
    for (short i = 0; i < 5; ++i) {
        EXPECT_EQ(meas->GetMsg(i)->m_nX, want[i][0]) << i;
        EXPECT_EQ(meas->GetMsg(i)->m_nY, want[i][1]) << i;
    }
}

TEST_F(ObjectTest, AddMsgRegistersSetsVoiceAndParent) {
    CQNMsg* owner = NewSymbol(QNMSG_CHORD);
    EXPECT_EQ(system.AddMsg(owner, 1, 1), 1);
    CQNMsg* child = NewSymbol(QNMSG_NOTE);
    ASSERT_EQ(owner->CQNObject::AddMsg(child, 1, 0), 1);
    EXPECT_EQ(child->m_byVoice, 1);
    EXPECT_EQ(child->m_pSystem, &system);
    EXPECT_EQ(child->m_pParent, owner->m_pParent);  // parent flag 0: the owner's parent
    EXPECT_EQ(child->m_byParentType, QNOBJ_SYSTEM);

    // A referencing entry keeps the key; so does owning a symbol already registered.
    const DWORD key = child->m_dwKey;
    CQNMsg* other = NewSymbol(QNMSG_NOTE, 50);
    EXPECT_EQ(system.AddMsg(other, 1, 1), 1);
    ASSERT_EQ(other->CQNObject::AddMsg(child, 0, 1), 1);
    EXPECT_EQ(child->m_dwKey, key);
    EXPECT_EQ(child->m_pParent, other);
    CQNMsg* third = NewSymbol(QNMSG_NOTE, 60);
    EXPECT_EQ(system.AddMsg(third, 1, 1), 1);
    EXPECT_EQ(third->CQNObject::AddMsg(child, 1, 1), 1);
    EXPECT_EQ(child->m_dwKey, key);
    third->RemoveMsgAt(0);  // let one owner go so the symbol is deleted once
    EXPECT_EQ(owner->GetMsg(0), nullptr);
    EXPECT_EQ(other->GetMsg(0), nullptr);

    CQNObject loose;
    CQNMsg* stray = NewSymbol(QNMSG_NOTE);
    EXPECT_EQ(loose.AddMsg(stray, 1, 1), -1);  // no system: nothing happens
    EXPECT_EQ(stray->m_dwKey, 0u);
    delete stray;
}

// A symbol inserted with a key of another system's map is registered in this one: the
// entry names this map's slot of the symbol, never whatever this map holds under the
// other map's number.
TEST_F(ObjectTest, InsertMsgOfASymbolKeyedInAnotherSystemTakesAKeyHere) {
    CQNMsg* owner = NewSymbol(QNMSG_CHORD);
    EXPECT_EQ(system.AddMsg(owner, 1, 1), 1);
    CQNMsg* resident = NewSymbol(QNMSG_NOTE, 10);
    ASSERT_EQ(owner->CQNObject::AddMsg(resident, 1, 1), 1);

    CQNSystem other;
    other.m_pDoc = &doc;
    other.Initialize(&other, QNOBJ_SYSTEM);
    EXPECT_EQ(other.AddMsg(NewSymbol(QNMSG_REST), 1, 1), 1);
    CQNMsg* moved = NewSymbol(QNMSG_NOTE, 20);
    EXPECT_EQ(other.AddMsg(moved, 0, 1), 1);  // keyed in the other map, owned by nobody there
    // The same number here is the resident note's.
    ASSERT_EQ(system.GetMsgFromMap(moved->m_dwKey), resident);

    ASSERT_EQ(owner->InsertMsg(0, moved, 1, 1), 0);
    EXPECT_EQ(owner->GetMsg(0), moved);
    EXPECT_EQ(system.GetMsgFromMap(moved->m_dwKey), moved);
    EXPECT_EQ(owner->GetMsg(1), resident);
    EXPECT_EQ(moved->m_pSystem, &system);
}

TEST_F(ObjectTest, AChildListNeverOutgrowsItsOneByteCount) {
    CQNMsg* owner = NewSymbol(QNMSG_BEAM);
    EXPECT_EQ(system.AddMsg(owner, 1, 1), 1);
    for (int i = 0; i < kMaxMsgEntries; ++i) ASSERT_EQ(owner->CQNObject::AddMsg(NewSymbol(QNMSG_NOTE, static_cast<short>(i)), 1, 1), 1);
    CQNMsg* extra = NewSymbol(QNMSG_NOTE, 999);
    EXPECT_EQ(owner->CQNObject::AddMsg(extra, 1, 1), 0);
    EXPECT_EQ(owner->InsertMsg(0, extra, 1, 1), -1);
    EXPECT_EQ(owner->TemporaryMsg(extra), 0);
    EXPECT_EQ(owner->GetMsgNum(), kMaxMsgEntries);
    EXPECT_EQ(extra->m_dwKey, 0u);  // refused before anything was registered
    delete extra;
}

TEST_F(ObjectTest, HeadBlockAndAssignment) {
    CQNMsg a, b;
    const BYTE bytes[] = {1, 2, 3};
    EXPECT_EQ(a.SetHead(3, bytes), 3);
    BYTE* p = nullptr;
    EXPECT_EQ(a.GetHead(p), 3);
    EXPECT_EQ(std::memcmp(p, bytes, 3), 0);
    EXPECT_EQ(a.SetHead(0, bytes), 0);
    EXPECT_EQ(a.GetHead(p), 0);
    EXPECT_EQ(p, nullptr);

    // Assignment at the object level: no key, no children; handles only when the
    // source has some.
    b.m_arrCtrlPoint.Add(new CQNCtrlPoint(RECT{1, 2, 3, 4}));
    b.m_dwKey = 77;
    b.m_lValue = 5;
    EXPECT_GT(b.SetHead(3, bytes), 0);
    CQNObject& target = a;
    a.m_dwKey = 9;
    target = static_cast<const CQNObject&>(b);
    EXPECT_EQ(a.m_dwKey, 9u);
    EXPECT_EQ(a.m_lValue, 5);
    ASSERT_EQ(a.m_arrCtrlPoint.GetSize(), 1);
    EXPECT_EQ(a.m_arrCtrlPoint.GetAt(0)->m_rect.right, 3);
    CQNMsg bare;
    target = static_cast<const CQNObject&>(bare);
    EXPECT_EQ(a.m_arrCtrlPoint.GetSize(), 1);  // kept
}

// A head block that cannot be made (memory) leaves the bytes the object had, in place
// and in an assignment.
TEST_F(ObjectTest, AHeadThatCannotBeMadeKeepsTheOneBefore) {
    const BYTE old[] = {1, 2, 3};
    const std::vector<BYTE> big(5000, 7);  // past every pool: a block of its own
    CQNMsg a;
    ASSERT_EQ(a.SetHead(3, old), 3);
    alloc_hook::FailOneChecked(0);
    const short r = a.SetHead(static_cast<short>(big.size()), big.data());
    alloc_hook::Disarm();
    EXPECT_EQ(r, 0);
    ASSERT_EQ(a.m_wHeadLen, 3);
    EXPECT_EQ(std::memcmp(a.m_pHead, old, 3), 0);

    CQNMsg b;
    ASSERT_EQ(b.SetHead(static_cast<short>(big.size()), big.data()), 5000);
    b.m_lValue = 5;
    alloc_hook::FailOneChecked(0);
    static_cast<CQNObject&>(a) = static_cast<const CQNObject&>(b);
    alloc_hook::Disarm();
    ASSERT_EQ(a.m_wHeadLen, 3);
    EXPECT_EQ(std::memcmp(a.m_pHead, old, 3), 0);
}

TEST_F(ObjectTest, OldRecordRoundTripsAndAShortOneChangesNothing) {
    CQNMsg src;
    src.m_nValue = -7;
    src.m_lValue = 0x12345678;
    const BYTE head[] = {9, 8, 7, 6, 5};
    EXPECT_GT(src.SetHead(5, head), 0);
    auto* e = new tagMSGENTRY;
    e->dwKey = 0xA1B2C3D4;
    e->byOwned = 1;
    src.m_arrMsgEntry.Add(e);

    CMemFile file;
    EXPECT_EQ(src.CQNObject::Save(&file), 17);
    std::vector<BYTE> buff(static_cast<size_t>(src.GetOldRecordSize()));
    EXPECT_EQ(src.CQNObject::CopyToBuff(buff.data()), 25);
    const DWORD len = file.GetLength();
    ASSERT_EQ(len, 25u);
    BYTE* bytes = file.Detach();
    EXPECT_EQ(std::memcmp(bytes, buff.data(), 25), 0);
    const BYTE header[] = {1, 0, 0xF9, 0xFF, 5, 0, 17, 0, 0x78, 0x56, 0x34, 0x12};
    EXPECT_EQ(std::memcmp(bytes, header, sizeof header), 0);

    CMemFile in(bytes, 25);
    CQNMsg dst;
    EXPECT_EQ(dst.CQNObject::Load(&in), 17);
    EXPECT_EQ(dst.m_nValue, -7);
    EXPECT_EQ(dst.m_lValue, 0x12345678);
    ASSERT_EQ(dst.GetMsgNum(), 1);
    EXPECT_EQ(dst.m_arrMsgEntry.GetAt(0)->dwKey, 0xA1B2C3D4u);

    CMemFile cut(bytes, 20);  // ends inside the entries
    CQNMsg untouched;
    untouched.m_nValue = 3;
    EXPECT_EQ(untouched.CQNObject::Load(&cut), 0);
    EXPECT_EQ(untouched.m_nValue, 3);
    EXPECT_EQ(untouched.GetMsgNum(), 0);

    // The stored size is header plus head: one that says otherwise is damaged, and a
    // negative one would pass for a failure code.
    for (const BYTE stored : {18, 0xF0}) {
        bytes[6] = stored;
        bytes[7] = stored == 18 ? 0 : 0xFF;
        CMemFile damaged(bytes, 25);
        EXPECT_EQ(untouched.CQNObject::Load(&damaged), 0) << int(stored);
        EXPECT_EQ(untouched.m_nValue, 3);
        EXPECT_EQ(untouched.GetMsgNum(), 0);
    }
    free(bytes);
}

}  // namespace

namespace {

TEST(UnboundSymbols, WalksOverChildrenOfASymbolWithoutSystemEnd) {
    // A page-level symbol read from a file may list children but has no map to find
    // them in: every walk must drop what does not resolve and come to an end.
    for (BYTE kind : {QNMSG_BEAM, QNMSG_CHORD, QNMSG_RICHTEXT}) {
        CQNMsg loose;
        loose.m_byKind = kind;
        for (int i = 0; i < 3; ++i) {
            auto* e = new tagMSGENTRY;
            e->dwKey = static_cast<DWORD>(7 + i);
            loose.m_arrMsgEntry.Add(e);
        }
        loose.MakeMsgCtrlPoint();
        loose.SetTail(1);
        DWORD n = 0;
        loose.GetMemorySize(n);
        loose.GetCtrlPointedMsg(POINT{0, 0}, 0, POINT{0, 0});
        EXPECT_EQ(loose.GetMsgNum(), 0) << int(kind);
    }
}

}  // namespace
