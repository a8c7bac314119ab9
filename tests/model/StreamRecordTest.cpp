// The records of the native score stream one by one: what a reader makes of stored
// values, what a writer puts down, and where either refuses.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "StreamFixture.h"
#include "StreamGolden.h"
#include "WriteBuffer.h"
#include "chords/ChordSymbol.h"
#include "model/ByteOrder.h"
#include "model/QNBlock.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/RichTextNameForm.h"
#include "model/StreamRecords.h"

using namespace streambytes;

namespace {

// A system read from a system record, null when the read fails.
std::unique_ptr<CQNSystem> ReadSystem(const Bytes& bytes, CQNDoc* pDoc = nullptr) {
    auto system = std::make_unique<CQNSystem>();
    system->m_pDoc = pDoc;
    system->Initialize(system.get(), QNOBJ_SYSTEM);
    DWORD pos = 0;
    DWORD end = static_cast<DWORD>(bytes.size());
    if (system->Read(bytes.data(), &pos, &end, 0) != 1) return nullptr;
    EXPECT_EQ(pos, end);
    return system;
}

// One staff of one measure holding the given symbols.
Bytes OneMeasure(std::vector<Entry> entries, Meas meas = Meas{}) {
    Staff staff;
    staff.name = "S";
    staff.entries = {Owned(StaffName(1, "S"))};
    meas.entries = std::move(entries);
    staff.measures = {meas};
    return SystemRecord({staff}, {});
}

Msg Symbol(uint8_t kind, uint32_t key, uint16_t code = 0) {
    Msg m;
    m.kind = kind;
    m.key = key;
    m.lengthCode = code;
    return m;
}

}  // namespace

class StreamRecordTest : public StreamTest {};

TEST_F(StreamRecordTest, BuffersKeepASpareByteAndGrowByDoubling) {
    BufferOwner w;
    const BYTE ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_EQ(AppendStreamBytes(w.p, &w.used, &w.cap, ten, 10), 1);
    EXPECT_EQ(w.cap, 11u);  // a first record takes what it needs plus one
    const BYTE* before = w.p;
    ASSERT_EQ(ReserveStreamBytes(w.p, &w.used, &w.cap, 0), 1);
    EXPECT_EQ(w.p, before);  // room enough: nothing moves
    ASSERT_EQ(AppendStreamBytes(w.p, &w.used, &w.cap, ten, 1), 1);
    EXPECT_EQ(w.cap, 22u);  // short of room: twice the capacity
    ASSERT_EQ(AppendStreamBytes(w.p, &w.used, &w.cap, ten, 10), 1);
    EXPECT_EQ(w.cap, 22u);
    EXPECT_EQ(w.used, 21u);
    const DWORD big = 100;  // a record larger than twice the capacity gets what it needs
    const std::vector<BYTE> large(big, 7);
    ASSERT_EQ(AppendStreamBytes(w.p, &w.used, &w.cap, large.data(), big), 1);
    EXPECT_EQ(w.cap, 21u + big + 1);

    // One byte at a time over a long record: few moves, every byte kept in order.
    BufferOwner many;
    int moves = 0;
    for (int i = 0; i < 100000; ++i) {
        const BYTE b = static_cast<BYTE>(i);
        const BYTE* was = many.p;
        ASSERT_EQ(AppendStreamBytes(many.p, &many.used, &many.cap, &b, 1), 1);
        ASSERT_GT(many.cap, many.used);
        moves += many.p != was;
    }
    EXPECT_LE(moves, 20);
    const auto bytes = many.Bytes();
    ASSERT_EQ(bytes.size(), 100000u);
    for (size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], static_cast<BYTE>(i)) << i;
}

TEST_F(StreamRecordTest, AnEmptySystemIsItsObjectRecordAndThreeNumbers) {
    CQNSystem system;
    system.Initialize(&system, QNOBJ_SYSTEM);
    BufferOwner w;
    ASSERT_EQ(system.Write(w.p, &w.used, &w.cap), 1);
    EXPECT_EQ(w.Bytes(), SystemRecord({}, {}));

    // Whatever TimeBase a stream names, a read system keeps its own.
    auto read = ReadSystem(SystemRecord({}, {}, 480));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->TimeBase, 240);
    EXPECT_EQ(read->GetStaffNum(), 0);
}

TEST_F(StreamRecordTest, OlderKindsAndValuesAreBroughtUpToDate) {
    // Kind 65 is the older code of the note mark; a MIDI event lasts at least 1.
    auto system = ReadSystem(OneMeasure({Owned(Symbol(65, 2)), Owned(Symbol(66, 3, 0)), Owned(Symbol(66, 4, 2))}));
    ASSERT_TRUE(system);
    CQNMeas* meas = system->GetMeas(0, 0);
    ASSERT_EQ(meas->GetMsgNum(), 3);
    EXPECT_EQ(meas->GetMsg(0)->m_byKind, QNMSG_MARK);
    EXPECT_EQ(meas->GetMsg(1)->m_wLengthCode, 1);
    EXPECT_EQ(meas->GetMsg(2)->m_wLengthCode, 2);
}

TEST_F(StreamRecordTest, AMeasureKeepsOnlyWhatItOwnsAndNoEmptyContainers) {
    Msg beam = Symbol(20, 5);
    beam.entries = {Owned(Note(6, 0, kQuarter, 0))};
    const Bytes bytes = OneMeasure(
        {Owned(Symbol(20, 2)), Owned(Symbol(37, 3)), Ref(9), Owned(beam), Owned(Note(4, 128, kHalf, 480))});
    for (int round = 0; round < 2; ++round) {  // the same bytes read twice read alike
        auto system = ReadSystem(bytes);
        ASSERT_TRUE(system);
        CQNMeas* meas = system->GetMeas(0, 0);
        ASSERT_EQ(meas->GetMsgNum(), 2);
        CQNMsg* kept = meas->GetMsg(0);
        EXPECT_EQ(kept->m_byKind, QNMSG_BEAM);
        ASSERT_EQ(kept->GetMsgNum(), 1);
        EXPECT_EQ(kept->GetMsg(0)->m_pParent, meas);  // beam members keep the measure as parent
        EXPECT_EQ(meas->GetMsg(1)->m_byKind, QNMSG_NOTE);
        EXPECT_EQ(meas->GetMsg(1)->m_nStartTime, 240);  // after the beamed quarter
    }
}

TEST_F(StreamRecordTest, StaffSizesOutsideTheShownRangeBecome100) {
    const struct {
        int16_t stored;
        short read;
    } cases[] = {{40, 100}, {49, 100}, {50, 50}, {120, 120}, {200, 200}, {201, 100}, {250, 100}, {-3, 100}};
    for (const auto& c : cases) {
        Staff staff;
        staff.name = "S";
        staff.sizePercent = c.stored;
        staff.entries = {Owned(StaffName(1, "S"))};
        auto system = ReadSystem(SystemRecord({staff}, {}));
        ASSERT_TRUE(system);
        EXPECT_EQ(system->GetStaff(0)->m_nValue, c.read) << c.stored;
    }
}

TEST_F(StreamRecordTest, AStaffWithoutNameSymbolGainsOne) {
    Staff staff;
    staff.name = "Violin";
    auto system = ReadSystem(SystemRecord({staff}, {}));
    ASSERT_TRUE(system);
    CQNMsg* name = system->GetStaff(0)->GetStaffNameMsg();
    ASSERT_TRUE(name);
    char names[4][32];
    int v1 = 0, v2 = 0;
    system->GetStaff(0)->GetStaffNameFromMsg(names[0], names[1], names[2], names[3], v1, v2);
    EXPECT_STREQ(names[0], "Violin");
    EXPECT_STREQ(names[1], "");
}

TEST_F(StreamRecordTest, EndingOffsetsFollowTheSetting) {
    Meas meas;
    meas.endingOffset = 17;
    for (BYTE setting : {0, 1}) {
        CQNDoc doc;
        doc.m_CtrlTool.m_bySetting50 = setting;
        auto system = ReadSystem(OneMeasure({}, meas), &doc);
        ASSERT_TRUE(system);
        EXPECT_EQ(system->GetMeas(0, 0)->m_nEndingOffset, setting ? 17 : 0);
    }
}

TEST_F(StreamRecordTest, AMeasureWithoutTimeSignatureFails) {
    for (int16_t num : {0, 4}) {
        for (int16_t den : {0, 4}) {
            Meas meas;
            meas.numerator = num;
            meas.denominator = den;
            EXPECT_EQ(ReadSystem(OneMeasure({}, meas)) != nullptr, num != 0 && den != 0) << num << "/" << den;
        }
    }
}

TEST_F(StreamRecordTest, LinkKeysTheTableDoesNotReachNameNothing) {
    // Note 2 holds the tie; the tie's links: note 2, and stream keys 70000 (past the
    // table's 65,000 entries) or -5.
    Msg tie = Link(kTie, 3, 2, 70000);
    Msg slur = Link(kSlur, 4, static_cast<uint32_t>(-5), 2);
    auto system = ReadSystem(OneMeasure({Owned(Note(2, 0, kWhole, 0, {Owned(tie), Owned(slur)}))}));
    ASSERT_TRUE(system);
    CQNMsg* note = system->GetMeas(0, 0)->GetMsg(0);
    CQNMsg* t = note->GetMsg(0);
    CQNMsg* s = note->GetMsg(1);
    ASSERT_TRUE(t && s);
    EXPECT_EQ(t->m_lValue, static_cast<LONG>(note->m_dwKey));
    EXPECT_EQ(t->m_lNoteHeight, 0);
    EXPECT_EQ(s->m_lValue, 0);
    EXPECT_EQ(s->m_lNoteHeight, static_cast<LONG>(note->m_dwKey));
}

TEST_F(StreamRecordTest, AMeasureRepeatOfCode3StopsAutomaticRests) {
    auto system = ReadSystem(OneMeasure({Owned(Symbol(53, 2, 3))}));
    ASSERT_TRUE(system);
    EXPECT_EQ(system->GetMeas(0, 0)->m_bNoAutoRest, 1);
    auto other = ReadSystem(OneMeasure({Owned(Symbol(53, 2, 2))}));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->GetMeas(0, 0)->m_bNoAutoRest, 0);
}

TEST_F(StreamRecordTest, NotesAlwaysCarryTwelveMidiBytes) {
    const struct {
        size_t stored;
        size_t kept;  // stored bytes that stay; the rest of the 12 is zero
    } cases[] = {{0, 0}, {3, 3}, {8, 8}, {12, 12}, {16, 8}};
    for (const auto& c : cases) {
        Msg note = Note(2, 0, kWhole, 0);
        note.head.assign(c.stored, 0xAB);
        auto system = ReadSystem(OneMeasure({Owned(note)}));
        ASSERT_TRUE(system);
        const CQNMsg* read = system->GetMeas(0, 0)->GetMsg(0);
        ASSERT_EQ(read->m_wHeadLen, 12) << c.stored;
        for (size_t i = 0; i < 12; ++i) EXPECT_EQ(read->m_pHead[i], i < c.kept ? 0xAB : 0) << c.stored << " byte " << i;
    }
}

TEST_F(StreamRecordTest, DamagedRecordsFail) {
    Msg deep = Symbol(8, 100);
    for (uint32_t k = 101; k < 140; ++k) {  // a mark inside a mark, forty deep
        Msg outer = Symbol(8, k);
        outer.entries = {Owned(deep)};
        deep = outer;
    }
    Msg twice = Note(2, 0, kWhole, 0, {Owned(Symbol(8, 2))});  // a child under its parent's key
    Msg kindless = Symbol(0, 2);
    Msg strange = Symbol(200, 2);
    Msg owner = Note(2, 0, kWhole, 0);
    owner.head.assign(0x8000, 0);  // a head longer than a symbol can hold
    const Bytes cases[] = {OneMeasure({Owned(deep)}), OneMeasure({Owned(twice)}), OneMeasure({Owned(kindless)}),
                           OneMeasure({Owned(strange)}), OneMeasure({Owned(owner)})};
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_FALSE(ReadSystem(cases[i])) << "case " << i;
}

TEST_F(StreamRecordTest, ReferencesNameOnlyTiesSlursAndTuplets) {
    // Note 4 refers to the slur of note 2 (kept) and to note 2 itself (dropped).
    auto system = ReadSystem(OneMeasure({Owned(Note(2, 0, kHalf, 0, {Owned(Link(kSlur, 3, 2, 4))})),
                                         Owned(Note(4, 128, kHalf, 480, {Ref(3), Ref(2), Ref(77)}))}));
    ASSERT_TRUE(system);
    CQNMsg* second = system->GetMeas(0, 0)->GetMsg(1);
    ASSERT_EQ(second->GetMsgNum(), 1);
    EXPECT_EQ(second->GetMsg(0)->m_byKind, QNMSG_SLUR);
}

TEST_F(StreamRecordTest, MoreThan255ChildrenCannotBeWritten) {
    CQNSystem system;
    system.Initialize(&system, QNOBJ_SYSTEM);
    CQNMsg* note = new CQNMsg;
    note->m_byKind = QNMSG_NOTE;
    CQNStaff staff;
    staff.Initialize(&system, QNOBJ_STAFF);
    ASSERT_EQ(staff.AddMsg(note, 1, 1), 1);
    for (int i = 0; i < 256; ++i) note->m_arrMsgEntry.Add(new tagMSGENTRY{note->m_dwKey, 0, {0, 0, 0}});
    BufferOwner w;
    EXPECT_EQ(note->Write(w.p, &w.used, &w.cap, 1), 0);
    EXPECT_EQ(staff.Write(w.p, &w.used, &w.cap), 0);
}

TEST_F(StreamRecordTest, GoneChildrenAreDroppedBeforeWriting) {
    CQNSystem system;
    system.Initialize(&system, QNOBJ_SYSTEM);
    CQNStaff staff;
    staff.Initialize(&system, QNOBJ_STAFF);
    for (int i = 0; i < 3; ++i) {
        auto* m = new CQNMsg;
        m->m_byKind = QNMSG_MARK;
        m->m_nX = static_cast<short>(i);
        ASSERT_EQ(staff.AddMsg(m, 1, 1), 1);
    }
    system.RemoveMsgFromMap(staff.m_arrMsgEntry.GetAt(1)->dwKey);
    BufferOwner w;
    ASSERT_EQ(staff.CQNObject::Write(w.p, &w.used, &w.cap), 1);
    EXPECT_EQ(staff.GetMsgNum(), 2);
    EXPECT_EQ(w.p[0], 2);
}

TEST_F(StreamRecordTest, ChordSymbolsComeBackAsChordSymbols) {
    CQNDoc doc;
    ASSERT_EQ(doc.CreateDocument(1, 1, 1, 4, 4), 1);
    CQNMeas* meas = doc.m_arrSystem.GetAt(0)->GetMeas(0, 0);
    auto* chord = new CChordSymbol;
    chord->m_nRoot = 4;  // G
    chord->m_nBass = 6;
    chord->m_bShowName = 1;
    chord->m_bShowFret = 0;
    chord->m_Surfix.SetRealName("m7");
    ASSERT_EQ(meas->AddMsg(chord, 1), 1);
    auto* old = new CQNMsg;
    ASSERT_EQ(old->TextToQNMsg("D7"), 1);  // the old chord-text form, kind 23
    old->m_nX = 100;
    ASSERT_EQ(meas->AddMsg(old, 1), 1);

    auto loaded = Loaded(SaveBytes(doc));
    ASSERT_TRUE(loaded);
    CQNMeas* read = loaded->m_arrSystem.GetAt(0)->GetMeas(0, 0);
    ASSERT_EQ(read->GetMsgNum(), 2);
    auto* first = dynamic_cast<CChordSymbol*>(read->GetMsg(0));
    auto* second = dynamic_cast<CChordSymbol*>(read->GetMsg(1));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->m_byKind, QNMSG_CHORDSYMBOL);
    EXPECT_EQ(first->m_nRoot, 4);
    EXPECT_EQ(first->m_nBass, 6);
    EXPECT_EQ(first->m_bShowName, 1);
    EXPECT_EQ(first->m_bShowFret, 0);
    EXPECT_EQ(first->m_Surfix.GetRealName(), CString("m7"));
    EXPECT_EQ(second->m_byKind, QNMSG_CHORDSYMBOL);
    CQNMsg plain;
    plain.TextToQNMsg("D7");
    CChordSymbol converted;
    converted.CQNMsg::operator=(plain);
    converted.MakeFromOldChordSymbol();
    EXPECT_EQ(second->m_nRoot, converted.m_nRoot);
    EXPECT_EQ(second->m_Surfix.GetRealName(), converted.m_Surfix.GetRealName());
    EXPECT_EQ(loaded->m_arrSystem.GetAt(0)->GetMsgFromMap(first->m_dwKey), first);
}

// ---- rich texts in the name form ---------------------------------------------------------------

TEST_F(StreamRecordTest, PageRichTextsCarryFaceNamesOutsideTheirDocument) {
    CQNDoc doc;
    const short arial = doc.m_FontDatas.GetFontNumber("Arial");
    CQNPage page;
    page.m_pDoc = &doc;
    CQNMsg text;
    text.m_byKind = QNMSG_RICHTEXT;
    text.m_pPage = &page;
    Bytes head;
    U8(head, 2);
    U16(head, static_cast<uint16_t>(arial));
    for (const char* s : {"ab", "cde"}) {
        U8(head, 6);
        U16(head, std::strlen(s));
        head.insert(head.end(), s, s + std::strlen(s));
    }
    EXPECT_GT(text.SetHead(static_cast<short>(head.size()), head.data()), 0);

    BufferOwner held, named;
    ASSERT_EQ(text.Write(held.p, &held.used, &held.cap, 1), 1);
    ASSERT_EQ(text.Write(named.p, &named.used, &named.cap, 0), 1);
    EXPECT_EQ(named.used, held.used + 2 * 64);
    EXPECT_EQ(Bytes(text.m_pHead, text.m_pHead + text.m_wHeadLen), head);  // unchanged in memory

    // In the stream: font item, then "ab" + "Arial" (32 bytes) + 32 zero bytes.
    const BYTE* item = named.p + 44 + 12;
    EXPECT_EQ(item[0], 2);
    EXPECT_EQ(item[3], 6);
    EXPECT_EQ(GetLE16(item + 4), 2 + 64);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(item + 6), 2), "ab");
    EXPECT_STREQ(reinterpret_cast<const char*>(item + 8), "Arial");
    for (int i = 5; i < 64; ++i) EXPECT_EQ(item[8 + i], 0) << i;

    // Read into another document's page and converted back there, the face gets that
    // document's number for it.
    CQNDoc other;
    other.m_FontDatas.GetFontNumber("Courier");
    CQNPage otherPage;
    otherPage.m_pDoc = &other;
    CQNMsg copy;
    copy.m_pPage = &otherPage;
    DWORD pos = 0;
    DWORD end = named.used;
    ASSERT_EQ(copy.Read(named.p, &pos, &end), 1);
    BufferOwner back;
    ASSERT_EQ(copy.Write(back.p, &back.used, &back.cap, 0), 1);
    const short arialThere = other.m_FontDatas.GetFontNumber("Arial");
    Bytes expected = head;
    PutLE16(expected.data() + 1, static_cast<WORD>(arialThere));
    EXPECT_EQ(Bytes(back.p + 56, back.p + back.used), expected);
}

TEST_F(StreamRecordTest, AnEmptyRichTextKeepsItsSizeOverRoundTrips) {
    CQNDoc doc;
    const short arial = doc.m_FontDatas.GetFontNumber("Arial");
    Bytes head;
    U8(head, 2);
    U16(head, static_cast<uint16_t>(arial));
    U8(head, 6);
    U16(head, 0);  // an empty text
    std::vector<BYTE> named, back, again;
    ASSERT_EQ(ConvertRichTextNameForm(head.data(), static_cast<int>(head.size()), doc.m_FontDatas, named), 1);
    EXPECT_EQ(named.size(), head.size() + 64);  // the stored form: the 64 name bytes alone
    ASSERT_EQ(ConvertRichTextNameForm(named.data(), static_cast<int>(named.size()), doc.m_FontDatas, back), 1);
    EXPECT_EQ(Bytes(back.begin(), back.end()), head);
    ASSERT_EQ(ConvertRichTextNameForm(back.data(), static_cast<int>(back.size()), doc.m_FontDatas, again), 1);
    EXPECT_EQ(again, named);
    // Taking back a pasted block: a text too short to carry a name stays as it is.
    std::vector<BYTE> plain;
    ASSERT_EQ(ConvertRichTextNameForm(head.data(), static_cast<int>(head.size()), doc.m_FontDatas, plain, true), 1);
    EXPECT_EQ(Bytes(plain.begin(), plain.end()), head);
}

// ---- lines and pages ---------------------------------------------------------------------------

class LineRecordTest : public StreamTest {
protected:
    void SetUp() override {
        StreamTest::SetUp();
        doc = std::make_unique<CQNDoc>();
        doc->SetScoreFontSize(10);
        ASSERT_EQ(doc->CreateDocument(4, 4, 1, 4, 4), 1);
        score = doc->m_arrSystem.GetAt(0);
        page = doc->GetPage(0);
    }
    // The line record read into a new line of the page; null on failure.
    std::unique_ptr<CQNBlock> ReadLine(const Bytes& bytes) {
        auto line = std::make_unique<CQNBlock>();
        line->m_pPage = page;
        DWORD pos = 0;
        DWORD end = static_cast<DWORD>(bytes.size());
        if (line->Read(bytes.data(), &pos, &end, doc.get()) != 1) return nullptr;
        EXPECT_EQ(pos, end);
        return line;
    }

    std::unique_ptr<CQNDoc> doc;
    CQNSystem* score = nullptr;
    CQNPage* page = nullptr;
};

TEST_F(LineRecordTest, TheFirstMeasureStartsAtTheLeftEdge) {
    Line l;
    l.rect[0] = 20;
    l.staves = {{0, 40, -20}};
    l.xs = {12, 212, 412};
    auto line = ReadLine(LineRecord(l));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->m_rcBlock.left, 32);
    EXPECT_EQ(line->m_arrMeasX[0], 0);
    EXPECT_EQ(line->m_arrMeasX[1], 200);
    EXPECT_EQ(line->m_arrMeasX[2], 400);
    EXPECT_EQ(line->m_nIndent, 0);
    EXPECT_EQ(line->m_nPlanMeasCount, 2);
}

TEST_F(LineRecordTest, StavesMustBeTheScoresOwn) {
    const struct {
        uint8_t kind;
        std::vector<uint8_t> indices;
        bool ok;
    } cases[] = {
        {1, {0, 3}, true},
        {1, {4}, false},           // index 4 of four staves
        {1, {0, 1, 2, 3, 0}, false},  // more staves than the score has
        {2, {0}, false},           // the score has no ossia staff
    };
    for (const auto& c : cases) {
        Line l;
        l.kind = c.kind;
        for (uint8_t i : c.indices) l.staves.push_back({i, 40, -20});
        l.xs = {0, 600};
        EXPECT_EQ(ReadLine(LineRecord(l)) != nullptr, c.ok) << int(c.kind) << " " << c.indices.size();
    }
    Line negative;
    negative.staves = {{0, 40, -20}};
    negative.xs = {0, 600};
    Bytes bytes = LineRecord(negative);
    bytes[2] = 0xFF;  // a measure count of -1
    bytes[3] = 0xFF;
    EXPECT_FALSE(ReadLine(bytes));
}

// A line naming a staff twice (as saves once wrote) reads as showing it once, where its
// first entry places it, and writes again.
TEST_F(LineRecordTest, AStaffNamedTwiceIsShownOnce) {
    Line l;
    l.staves = {{0, 40, -20}, {2, 120, -20}, {0, 200, -20}};
    l.xs = {0, 600};
    l.points = {{7, 9}, {0, 0}, {11, 13}};  // a name point a staff, the second entry's too
    auto line = ReadLine(LineRecord(l));
    ASSERT_TRUE(line);
    ASSERT_EQ(line->GetStaffNum(), 2);
    EXPECT_EQ(line->GetStaff(0), score->GetStaff(0));
    EXPECT_EQ(line->GetStaff(1), score->GetStaff(2));
    EXPECT_EQ(line->m_arrStaffY[0], 40);
    EXPECT_EQ(line->m_arrStaffY[1], 120);
    EXPECT_EQ(line->m_arrChordPos.GetSize(), 2);
    // The name points stay with their staves; the second entry's goes with it.
    ASSERT_EQ(line->m_arrStaffNamePt.GetSize(), 2);
    ASSERT_NE(line->m_arrStaffNamePt.GetAt(0), nullptr);
    EXPECT_EQ(line->m_arrStaffNamePt.GetAt(0)->y, 9);
    EXPECT_EQ(line->m_arrStaffNamePt.GetAt(1), nullptr);
    line->m_pSystem = score;
    BufferOwner w;
    EXPECT_EQ(line->Write(w.p, &w.used, &w.cap), 1);
}

TEST_F(LineRecordTest, PerStaffRecordsAndNamePointsTravel) {
    CQNBlock* line = page->GetBlock(0);
    // Staff 2 loses its per-staff record; staff 0 gets a name point.
    ASSERT_GE(line->m_arrChordPos.GetSize(), 3);
    delete line->m_arrChordPos.GetAt(2);
    line->m_arrChordPos.RemoveAt(2);
    line->m_arrChordPos.GetAt(0)->nChordPos = 33;
    line->RemoveStaffNamePoint();
    line->m_arrStaffNamePt.Add(new POINT{7, 9});
    line->m_arrStaffNamePt.Add(nullptr);
    BufferOwner w;
    ASSERT_EQ(line->Write(w.p, &w.used, &w.cap), 1);
    const Bytes bytes = w.Bytes();
    ASSERT_EQ(bytes.size(), 28u + 5 * 4 + 2 * (line->m_nMeasCount + 1) + 8 * 2);
    EXPECT_EQ(static_cast<short>(GetLE16(bytes.data() + 28 + 3)), 33);
    EXPECT_EQ(static_cast<short>(GetLE16(bytes.data() + 28 + 10 + 3)), -20);

    auto read = ReadLine(bytes);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->m_arrChordPos.GetSize(), 4);
    EXPECT_EQ(read->m_arrChordPos.GetAt(2)->nChordPos, -20);
    EXPECT_EQ(read->m_arrChordPos.GetAt(2)->pStaff, score->GetStaff(2));
    ASSERT_EQ(read->m_arrStaffNamePt.GetSize(), 2);
    EXPECT_EQ(read->m_arrStaffNamePt.GetAt(0)->y, 9);
    EXPECT_EQ(read->m_arrStaffNamePt.GetAt(1), nullptr);
    EXPECT_EQ(read->m_arrStaffNameCtrl.GetSize(), 2);
}

TEST_F(LineRecordTest, OssiaLinesFindTheirStavesAmongTheOssiaStaves) {
    auto* ossia = new CQNStaff;
    ossia->Initialize(score, QNOBJ_OSSIA);
    ASSERT_EQ(ossia->Create(4, 1, 4, 4), 1);
    score->m_arrOssiaStaff.Add(ossia);
    CQNBlock line;
    line.m_pPage = page;
    line.m_pSystem = score;
    line.m_byBlockKind = QNBLOCK_OSSIA;
    line.m_nMeasCount = 1;
    line.m_arrStaff.Add(ossia);
    line.m_arrStaffY.Add(30);
    line.m_arrMeasX.Add(0);
    line.m_arrMeasX.Add(150);
    BufferOwner w;
    ASSERT_EQ(line.Write(w.p, &w.used, &w.cap), 1);
    auto read = ReadLine(w.Bytes());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetStaff(0), ossia);
    // A staff the system does not hold cannot be written.
    CQNStaff stranger;
    line.m_arrStaff.SetAt(0, &stranger);
    EXPECT_EQ(line.Write(w.p, &w.used, &w.cap), 0);
}

TEST_F(LineRecordTest, APageWritesItsLinesOssiaLinesAndSymbolsInOrder) {
    CQNPage* p = page;
    while (p->GetBlockNum() < 3) ASSERT_TRUE(p->AddBlock(score, 0, 1));
    ASSERT_EQ(p->GetBlockNum(), 3);
    auto* ossia = new CQNStaff;
    ossia->Initialize(score, QNOBJ_OSSIA);
    ASSERT_EQ(ossia->Create(1, 1, 4, 4), 1);
    score->m_arrOssiaStaff.Add(ossia);
    auto* ossiaLine = new CQNBlock;
    ossiaLine->m_pPage = p;
    ossiaLine->m_pSystem = score;
    ossiaLine->m_byBlockKind = QNBLOCK_OSSIA;
    ossiaLine->m_nMeasCount = 1;
    ossiaLine->m_arrStaff.Add(ossia);
    ossiaLine->m_arrStaffY.Add(30);
    ossiaLine->m_arrMeasX.Add(0);
    ossiaLine->m_arrMeasX.Add(150);
    p->m_arrOssiaBlock.Add(ossiaLine);
    for (int i = 0; i < 2; ++i) {
        CQNMsg text;
        text.m_byKind = QNMSG_RICHTEXT;
        text.m_nX = static_cast<short>(10 * (i + 1));
        ASSERT_TRUE(doc->AddMsg(p, &text, 1, 0));
    }

    BufferOwner w;
    ASSERT_EQ(p->Write(w.p, &w.used, &w.cap), 1);
    const Bytes bytes = w.Bytes();
    EXPECT_EQ(GetLE16(bytes.data()), 3);
    EXPECT_EQ(GetLE16(bytes.data() + 2), 1);
    EXPECT_EQ(GetLE16(bytes.data() + 4), 2);
    // Expected sizes: three normal lines, one ossia line, two bare symbols.
    size_t at = 24;
    for (short b = 0; b < 3; ++b) {
        const CQNBlock* l = p->GetBlock(b);
        EXPECT_EQ(bytes[at], QNBLOCK_NORMAL);
        at += 28 + 5 * l->GetStaffNum() + 2 * (l->m_nMeasCount + 1) + 8 * l->m_arrStaffNamePt.GetSize();
    }
    EXPECT_EQ(bytes[at], QNBLOCK_OSSIA);
    at += 28 + 5 + 4;
    EXPECT_EQ(bytes[at], QNMSG_RICHTEXT);
    EXPECT_EQ(GetLE16(bytes.data() + at + 22), 10);
    EXPECT_EQ(GetLE16(bytes.data() + at + 56 + 22), 20);
    EXPECT_EQ(bytes.size(), at + 2 * 56);

    // Read back into an empty page: the same counts; symbols are the page's.
    CQNPage copy;
    copy.m_pDoc = doc.get();
    DWORD pos = 0;
    DWORD end = static_cast<DWORD>(bytes.size());
    ASSERT_EQ(copy.Read(bytes.data(), &pos, &end, doc.get()), 1);
    EXPECT_EQ(copy.GetBlockNum(), 3);
    EXPECT_EQ(copy.m_arrOssiaBlock.GetSize(), 1);
    ASSERT_EQ(copy.GetMsgNum(), 2);
    EXPECT_EQ(copy.GetMsg(1)->m_pPage, &copy);

    // A page whose last symbol is cut short keeps none of its symbols.
    CQNPage cut;
    cut.m_pDoc = doc.get();
    pos = 0;
    end = static_cast<DWORD>(bytes.size() - 1);
    EXPECT_EQ(cut.Read(bytes.data(), &pos, &end, doc.get()), 0);
    EXPECT_EQ(cut.GetMsgNum(), 0);
}
