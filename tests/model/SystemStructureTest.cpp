#include <cstring>
#include <vector>

#include "EditHooks.h"
#include "File.h"
#include "MemFileBytes.h"
#include "ScoreFixture.h"
#include "model/ByteOrder.h"

namespace {

using SystemStructureTest = ScoreTest;

TEST_F(SystemStructureTest, CreateBuildsStavesOfMeasures) {
    Build(2, 3, 3, 4);
    ASSERT_EQ(system.GetStaffNum(), 2);
    EXPECT_EQ(system.GetMeasNum(), 3);
    EXPECT_EQ(Meas(1, 2)->WholeCount, 720);
    EXPECT_EQ(Meas(1, 2)->m_byEndBar, 3);
    EXPECT_EQ(Meas(0, 0)->m_byStartBar, 16);
    EXPECT_EQ(Staff(1)->m_pParent, &system);
    EXPECT_EQ(Meas(1, 0)->m_pParent, Staff(1));

    CQNSystem single;
    single.Initialize(&single, QNOBJ_SYSTEM);
    ASSERT_EQ(single.Create(2, 1, 2, 4, 4), 1);
    EXPECT_EQ(single.GetMeas(0, 0)->m_byStartBar, 0);  // a one-measure score has no start bar
    EXPECT_EQ(single.GetMeas(1, 0)->m_byStartBar, 16);
}

TEST_F(SystemStructureTest, MeasureOperationsReachEveryStaff) {
    Build(2, 2);
    EXPECT_EQ(system.AddMeas(2), 2);
    EXPECT_EQ(system.InsertMeas(0, 1), 1);
    EXPECT_EQ(Staff(1)->GetMeasNum(), 5);
    EXPECT_EQ(Meas(1, 2)->m_byEndBar, 16);
    EXPECT_EQ(Meas(1, 4)->m_byEndBar, 3);
    EXPECT_EQ(system.RemoveMeas(6, 1), -1);
    EXPECT_EQ(system.RemoveMeas(3, 1), 1);
    EXPECT_EQ(Staff(0)->GetMeasNum(), 4);
}

// A staff added after a template with a multi-measure rest either gets the rest in that
// measure or fails: memory running out at any one allocation never passes for success.
TEST_F(SystemStructureTest, AnAddedStaffShortOfMemoryKeepsTheMultiMeasureRestOrFails) {
    int failures = 0;
    for (long k = 0;; ++k) {
        ASSERT_LT(k, 400);
        CQNSystem sys;
        sys.m_pDoc = &doc;
        sys.Initialize(&sys, QNOBJ_SYSTEM);
        ASSERT_EQ(sys.Create(1, 3, 1, 4, 4), 1);
        AddSymbol(sys.GetMeas(0, 2), QNMSG_LONGREST, 0)->m_nValue = 2;
        alloc_hook::FailOneChecked(k);
        const short r = sys.AddStaff(1, 0);
        alloc_hook::Disarm();
        const bool tried = alloc_hook::Refused() > 0;
        if (r < 0)
            ++failures;
        else
            EXPECT_EQ(sys.GetMeas(1, 2)->IsRestCompMeas(nullptr), 2) << "allocation " << k;
        if (!tried) break;
    }
    EXPECT_GT(failures, 0);
}

TEST_F(SystemStructureTest, AddStaffNeedsAStaffAndAppendsBracePairs) {
    CQNSystem empty;
    empty.Initialize(&empty, QNOBJ_SYSTEM);
    EXPECT_EQ(empty.AddStaff(1, 1001), -1);
    EXPECT_EQ(empty.InsertStaff(0, 1, 1002, 5, 100), -1);

    Build(1, 3);
    Meas(0, 1)->m_nNumerator = 3;
    Meas(0, 1)->CalcWholeCount();
    Meas(0, 1)->m_byEndBar = 4;
    CQNMsg* rest = AddSymbol(Meas(0, 2), QNMSG_LONGREST, 0);
    rest->m_nValue = 2;
    ASSERT_EQ(system.AddStaff(1, 1001), 3);
    CQNStaff* upper = Staff(1);
    CQNStaff* lower = Staff(2);
    EXPECT_EQ(upper->m_byClef, 1);
    EXPECT_EQ(lower->m_byClef, 2);
    EXPECT_EQ(upper->m_byBracket[0] & kBraceBit, kBraceBit);
    EXPECT_EQ(lower->m_byBracket[1] & kBraceBit, kBraceBit);
    EXPECT_EQ(lower->GetMeas(1)->m_byClef, 2);
    EXPECT_EQ(lower->GetMeas(1)->WholeCount, 720);
    EXPECT_EQ(lower->GetMeas(1)->m_byEndBar, 4);
    EXPECT_EQ(upper->GetMeas(2)->IsRestCompMeas(nullptr), 2);  // the multi-measure rest is copied

    ASSERT_EQ(system.AddStaff(1, 1003), 4);
    EXPECT_EQ(Staff(3)->m_byLineType, 4);
    EXPECT_EQ(Staff(3)->m_byClef, 2);  // the template's clef
}

TEST_F(SystemStructureTest, InsertStaffPutsThePairInOrder) {
    Build(2, 2);
    Staff(1)->m_byClef = 4;
    ASSERT_EQ(system.InsertStaff(1, 1, 1001, 5, 100), 4);
    EXPECT_EQ(Staff(1)->m_byClef, 1);  // the treble staff stands above
    EXPECT_EQ(Staff(2)->m_byClef, 2);
    EXPECT_EQ(Staff(3)->m_byClef, 4);
    EXPECT_EQ(Staff(1)->m_byBracket[0] & kBraceBit, kBraceBit);
    EXPECT_EQ(Staff(2)->m_byBracket[1] & kBraceBit, kBraceBit);
    EXPECT_EQ(Staff(2)->GetMeas(1)->m_byClef, 2);
    EXPECT_EQ(Staff(2)->GetMeas(1)->m_pParent, Staff(2));

    ASSERT_EQ(system.InsertStaff(99, 1, 1004, 5, 100), 5);  // past the end: appended
    EXPECT_EQ(Staff(4)->m_byClef, 8);
    EXPECT_EQ(Staff(4)->m_byLineType, 2);
    EXPECT_EQ(Staff(4)->m_byChannel[3], 9);
    EXPECT_EQ(Staff(4)->m_wHeadLen, 66);
    ASSERT_EQ(system.InsertStaff(0, 1, 1002, 5, 100), 6);
    EXPECT_EQ(Staff(0)->m_byChannel[0], 0);
    EXPECT_EQ(system.InsertStaff(-1, 1, 1002, 5, 100), -1);
}

TEST_F(SystemStructureTest, RemoveStaffRefusesARangePastTheEnd) {
    Build(3, 1);
    EXPECT_EQ(system.RemoveStaff(1, 5), -1);
    EXPECT_EQ(system.GetStaffNum(), 3);
    EXPECT_EQ(system.RemoveStaff(-1, 1), -1);
    EXPECT_EQ(system.RemoveStaff(1, 2), 1);
}

TEST_F(SystemStructureTest, ImportMergesTheOtherScore) {
    Build(1, 2);
    AddSymbol(Meas(0, 0), QNMSG_NOTE, 10);
    const DWORD offset = static_cast<DWORD>(system.m_arrMsgMap.GetSize());

    CQNSystem other;
    other.Initialize(&other, QNOBJ_SYSTEM);
    ASSERT_EQ(other.Create(2, 2, 1, 3, 4), 1);
    other.GetStaff(1)->m_byLineType = 4;
    // Dropped: this staff keeps its names.
    EXPECT_EQ(other.GetStaff(0)->SetStaffNameToMsg("Other", "", "", "", 0, 0), 1);
    CQNMeas* om = other.GetMeas(0, 0);
    CQNMsg* a = AddSymbol(om, QNMSG_NOTE, 10);
    CQNMsg* b = AddSymbol(om, QNMSG_NOTE, 50);
    CQNMsg* tie = NewSymbol(QNMSG_TIE);
    ASSERT_EQ(a->CQNObject::AddMsg(tie, 1, 1), 1);
    ASSERT_GT(b->TemporaryMsg(tie), 0);
    tie->m_lValue = static_cast<LONG>(a->m_dwKey);
    tie->m_lNoteHeight = static_cast<LONG>(b->m_dwKey);
    CQNMsg* text = AddSymbol(om, QNMSG_RICHTEXT, 80);
    // Items: font 7 (has a pair), a text "ab", font 9 (no pair), then a cut-off font item.
    const BYTE head[] = {2, 7, 0, 6, 2, 0, 'a', 'b', 2, 9, 0, 2, 7};
    EXPECT_GT(text->SetHead(sizeof head, head), 0);
    CQNMsg* lyric = AddSymbol(om, QNMSG_LYRIC, 90);
    const BYTE lyricHead[] = {7, 0, 0, 0};
    EXPECT_GT(lyric->SetHead(sizeof lyricHead, lyricHead), 0);
    om->DownMsgArray.Add(a->m_dwKey);
    const DWORD aKey = a->m_dwKey;
    const BYTE pairs[] = {7, 3};

    ASSERT_EQ(system.Import(&other, pairs, 1), 1);
    ASSERT_EQ(system.GetStaffNum(), 2);  // grown to the other's height
    EXPECT_EQ(Staff(1)->m_byLineType, 4);
    ASSERT_EQ(Staff(0)->GetMeasNum(), 4);
    EXPECT_EQ(Meas(0, 1)->m_byEndBar, 16);  // the join is no longer final
    EXPECT_EQ(Meas(0, 3)->m_byEndBar, 3);
    EXPECT_EQ(Meas(0, 2), om);
    EXPECT_EQ(om->m_pSystem, &system);
    EXPECT_EQ(a->m_dwKey, aKey + offset);
    EXPECT_EQ(system.GetMsgFromMap(a->m_dwKey), a);
    EXPECT_EQ(tie->m_lValue, static_cast<LONG>(a->m_dwKey));
    EXPECT_EQ(tie->m_lNoteHeight, static_cast<LONG>(b->m_dwKey));
    EXPECT_EQ(om->GetMsg(0), a);  // the child keys follow
    EXPECT_EQ(a->GetMsg(0), tie);
    EXPECT_EQ(om->DownMsgArray.GetAt(0), a->m_dwKey);
    EXPECT_EQ(GetLE16(text->m_pHead + 1), 3);
    EXPECT_EQ(GetLE16(text->m_pHead + 9), 0);  // no pair: 0
    EXPECT_EQ(text->m_pHead[12], 7);            // cut off: left alone
    EXPECT_EQ(GetLE16(lyric->m_pHead), 3);
    EXPECT_EQ(other.GetStaff(0)->GetMeasNum(), 0);
    EXPECT_EQ(other.m_arrMsgMap.GetSize(), 1);
    CQNStaff* mine = Staff(0);
    char n[4][32];
    int v1 = 0;
    int v2 = 0;
    mine->GetStaffNameFromMsg(n[0], n[1], n[2], n[3], v1, v2);
    EXPECT_STREQ(n[0], "");
}

TEST_F(SystemStructureTest, ImportKeysFollowTheRestsThatNewStavesCopy) {
    // Making the scores equally tall copies multi-measure rests into the new staves,
    // which registers symbols; the imported keys must be shifted past them.
    Build(1, 2);
    CQNMsg* rest0 = AddSymbol(Meas(0, 0), QNMSG_LONGREST, 0);
    CQNMsg* rest1 = AddSymbol(Meas(0, 1), QNMSG_LONGREST, 0);
    rest0->m_nValue = rest1->m_nValue = 1;  // one measure each
    ASSERT_NE(Meas(0, 0)->IsRestCompMeas(nullptr), 0);

    CQNSystem other;
    other.Initialize(&other, QNOBJ_SYSTEM);
    ASSERT_EQ(other.Create(2, 2, 1, 4, 4), 1);
    CQNMsg* a = AddSymbol(other.GetMeas(0, 0), QNMSG_NOTE, 10);
    CQNMsg* b = AddSymbol(other.GetMeas(1, 1), QNMSG_NOTE, 20);

    ASSERT_EQ(system.Import(&other, nullptr, 0), 1);
    ASSERT_EQ(system.GetStaffNum(), 2);
    // The new staff's own measures still own their rest copies ...
    for (short m = 0; m < 2; ++m) {
        CQNMsg* copy = Meas(1, m)->GetMsg(0);
        ASSERT_NE(copy, nullptr) << m;
        EXPECT_EQ(copy->m_byKind, QNMSG_LONGREST) << m;
        EXPECT_NE(copy, rest0);
        EXPECT_NE(copy, rest1);
    }
    // ... and every imported symbol sits where its measure finds it.
    EXPECT_EQ(Meas(0, 2)->GetMsg(0), a);
    EXPECT_EQ(Meas(1, 3)->GetMsg(0), b);
    EXPECT_EQ(system.GetMsgFromMap(a->m_dwKey), a);
    EXPECT_EQ(system.GetMsgFromMap(b->m_dwKey), b);
}

TEST_F(SystemStructureTest, OldSystemRecordRoundTripsAndRefusesHostileCounts) {
    Build(2, 2);
    CQNMsg* note = AddSymbol(Meas(0, 1), QNMSG_NOTE, 33, -8);
    note->m_wLengthCode = 4;
    CMemFile file;
    const short n = system.Save(&file);
    ASSERT_EQ(n, 12 + 8);
    const DWORD length = file.GetLength();
    BYTE buff[4096] = {};
    EXPECT_EQ(system.CopyToBuff(buff), static_cast<short>(length));

    // The reader expects a symbol count before the symbols.
    std::vector<BYTE> bytes(length + 4);
    PutLE32(bytes.data(), 1);
    file.SeekToBegin();
    file.Read(bytes.data() + 4, length);
    CMemFile in;
    in.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    in.SeekToBegin();
    CQNSystem copy;
    copy.Initialize(&copy, QNOBJ_SYSTEM);
    ASSERT_EQ(copy.Load(&in), n);
    ASSERT_EQ(copy.GetStaffNum(), 2);
    ASSERT_EQ(copy.GetMeas(0, 1)->GetMsgNum(), 1);
    CQNMsg* back = copy.GetMeas(0, 1)->GetMsg(0);
    EXPECT_EQ(back->m_dwKey, note->m_dwKey);
    EXPECT_EQ(back->m_nX, 33);
    EXPECT_EQ(back->m_wLengthCode, 4);

    struct Hostile {
        size_t at;
        DWORD value;
    };
    const size_t trailer = 4 + (12 + kOldMsgRecordSize) + 12;
    for (const Hostile h : {Hostile{0, 0x10000000}, Hostile{trailer, 0xFFFF}, Hostile{trailer + 4, 0},
                            Hostile{4 + 12 + 36, 0x7FFFFFF0}}) {
        std::vector<BYTE> bad = bytes;
        if (h.at == trailer)
            PutLE16(bad.data() + h.at, static_cast<WORD>(h.value));
        else
            PutLE32(bad.data() + h.at, h.value);
        CMemFile badFile;
        badFile.Write(bad.data(), static_cast<UINT>(bad.size()));
        badFile.SeekToBegin();
        CQNSystem victim;
        victim.Initialize(&victim, QNOBJ_SYSTEM);
        EXPECT_EQ(victim.Load(&badFile), -1) << h.at;
        EXPECT_EQ(victim.GetStaffNum(), 0) << h.at;
        EXPECT_EQ(victim.m_arrMsgMap.GetSize() < 100, true) << h.at;
    }
}

TEST_F(SystemStructureTest, OldSystemRecordLeavesNoSymbolUnownedOrUnfreed) {
    // The old record: a symbol count, the symbols, the system's own record and staves.
    Build(1, 2);
    AddSymbol(Meas(0, 1), QNMSG_NOTE, 33, -8)->m_wLengthCode = 4;
    CMemFile body;
    system.Save(&body);
    auto symbol = [](BYTE kind, DWORD key) {
        CQNMsg m;
        m.m_byKind = kind;
        m.m_dwKey = key;
        CMemFile f;
        m.Save(&f);
        return MemFileBytes(f);
    };
    auto record = [&](std::vector<std::vector<BYTE>> extra, size_t cut) {
        std::vector<BYTE> b(4);
        PutLE32(b.data(), static_cast<DWORD>(extra.size() + 1));
        for (const auto& e : extra) b.insert(b.end(), e.begin(), e.end());
        const std::vector<BYTE> rest = MemFileBytes(body);
        b.insert(b.end(), rest.begin(), rest.end());
        b.resize(b.size() - cut);
        return b;
    };
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        short result;  // 1 loaded, -1 refused
    };
    const Case cases[] = {
        {"a symbol of a kind the map does not hold", record({symbol(0, 60)}, 0), -1},
        {"a symbol of kind 150", record({symbol(150, 60)}, 0), -1},
        {"a staff that cannot be read", record({symbol(QNMSG_NOTE, 60)}, 6), -1},
        {"a symbol no entry owns", record({symbol(QNMSG_NOTE, 60)}, 0), 1},
    };
    for (const Case& c : cases) {
        const size_t live = CQNMsg::LiveCount();
        {
            CMemFile in;
            in.Write(c.bytes.data(), static_cast<UINT>(c.bytes.size()));
            in.SeekToBegin();
            CQNSystem copy;
            copy.Initialize(&copy, QNOBJ_SYSTEM);
            const short r = copy.Load(&in);
            EXPECT_EQ(r > 0 ? 1 : r, c.result) << c.what;
            if (r > 0) {
                EXPECT_EQ(copy.GetMsgFromMap(60), nullptr) << c.what;
            }
        }
        EXPECT_EQ(CQNMsg::LiveCount(), live) << c.what;
    }
}

TEST_F(SystemStructureTest, OldSystemRecordKeysFollowItsSymbols) {
    // A note saved under the highest key, and a staff saved without its name symbol,
    // which Load makes: the map grows with the symbols, not with the key, and what Load
    // built saves and loads again.
    Build(1, 2);
    Staff(0)->RemoveAllMsg();
    auto* note = new CQNMsg;
    note->m_byKind = QNMSG_NOTE;
    note->m_wLengthCode = 4;
    note->m_nX = 33;
    note->Initialize(&system, QNOBJ_MSG);
    auto* tie = new CQNMsg;  // its link names the note by key
    tie->m_byKind = QNMSG_TIE;
    ASSERT_EQ(note->CQNObject::AddMsg(tie, 1, 1), 1);
    ASSERT_EQ(system.AddMsgToMap(kMaxMapKey, note, 1), kMaxMapKey);
    ASSERT_EQ(Meas(0, 1)->AddMsg(note, 1), 1);
    ASSERT_EQ(note->m_dwKey, kMaxMapKey);
    tie->m_lValue = static_cast<LONG>(kMaxMapKey);
    auto record = [](CQNSystem& from) {
        DWORD symbols = 0;
        for (int i = 0; i < from.m_arrMsgMap.GetSize(); ++i)
            if (from.GetMsgFromMap(static_cast<DWORD>(i))) ++symbols;
        CMemFile body;
        EXPECT_GT(from.Save(&body), 0);
        std::vector<BYTE> b(4);
        PutLE32(b.data(), symbols);
        const std::vector<BYTE> rest = MemFileBytes(body);
        b.insert(b.end(), rest.begin(), rest.end());
        return b;
    };
    auto load = [](CQNSystem& into, const std::vector<BYTE>& bytes) {
        CMemFile in;
        in.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        in.SeekToBegin();
        into.Initialize(&into, QNOBJ_SYSTEM);
        return into.Load(&in);
    };
    CQNSystem first;
    ASSERT_GT(load(first, record(system)), 0);
    EXPECT_LT(first.m_arrMsgMap.GetSize(), 10);
    ASSERT_NE(first.GetStaff(0)->GetStaffNameMsg(), nullptr);
    ASSERT_EQ(first.GetMeas(0, 1)->GetMsgNum(), 1);
    CQNMsg* back = first.GetMeas(0, 1)->GetMsg(0);
    EXPECT_EQ(back->m_nX, 33);
    EXPECT_EQ(first.GetMsgFromMap(back->m_dwKey), back);
    ASSERT_EQ(back->GetMsgNum(), 1);
    EXPECT_EQ(back->GetMsg(0)->m_lValue, static_cast<LONG>(back->m_dwKey));

    CQNSystem second;
    ASSERT_GT(load(second, record(first)), 0);
    ASSERT_EQ(second.GetMeas(0, 1)->GetMsgNum(), 1);
    EXPECT_EQ(second.GetMeas(0, 1)->GetMsg(0)->m_nX, 33);
    EXPECT_EQ(second.GetStaff(0)->GetMsgNum(), 1);  // the name made once, kept after
}

TEST_F(SystemStructureTest, ImportTakesOverTheOtherSystemsOwnChildren) {
    Build(1, 2);
    CQNSystem other;
    other.Initialize(&other, QNOBJ_SYSTEM);
    ASSERT_EQ(other.Create(1, 1, 1, 4, 4), 1);
    CQNMsg* text = new CQNMsg;
    text->m_byKind = QNMSG_RICHTEXT;
    ASSERT_EQ(other.AddMsg(text, 1, 1), 1);
    const size_t live = CQNMsg::LiveCount();
    ASSERT_EQ(system.Import(&other, nullptr, 0), 1);
    EXPECT_EQ(CQNMsg::LiveCount(), live);
    EXPECT_EQ(other.GetMsgNum(), 0);
    // The symbol is this system's child now, and goes with it.
    bool found = false;
    ForEachMsg(&system, [&](CQNMsg* p) { found = found || p == text; });
    EXPECT_TRUE(found);
    EXPECT_EQ(text->m_pSystem, &system);
}

}  // namespace
