// The symbol pass of an "Ancore" import: ties and free slurs, beams with their
// segments and tuplets, the dispatch of other symbols, the mark table and the staff
// connections.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "AncoreConvert.h"
#include "import/EncRecords.h"
#include "model/ByteOrder.h"
#include "model/QNStaff.h"

namespace {

using namespace ancore;

class EncSymbolPassTest : public EncPassTest {
protected:
    static Symbol NoteOf(BYTE kind, short x, BYTE voice = 0, BYTE track = 0, BYTE staff = 0) {
        Symbol n = Note(track, staff, voice, x, 0);
        n.kind = kind;
        return n;
    }
    static Symbol Tie(signed char curve, short x1, short x2, BYTE voice = 0) {
        Symbol t = Simple(ENC_TIE, static_cast<BYTE>(curve), 0, 0, 8);
        t.data.assign(8, 0);
        t.voice = voice;
        t.Word(0, static_cast<WORD>(x1)).Word(2, static_cast<WORD>(x2));
        return t;
    }
    // A beam group of entries {x1, x2, flag, first, last}, tuplet marker on the last.
    struct Entry {
        short x1, x2;
        BYTE flag, first, last, tuplet;
    };
    static Symbol Group(BYTE voice, std::vector<Entry> entries, BYTE numbers = 0, BYTE track = 0, BYTE staff = 0) {
        Symbol g = Simple(ENC_GROUP, static_cast<BYTE>(entries.size()), track, staff, 4);
        g.data.assign(4 + 16 * entries.size(), 0);
        g.voice = voice;
        g.param2 = numbers;
        for (size_t k = 0; k < entries.size(); ++k) {
            const size_t at = 4 + 16 * k;
            g.Word(at, static_cast<WORD>(entries[k].x1)).Word(at + 2, static_cast<WORD>(entries[k].x2));
            g.Byte(at + 4, 2).Byte(at + 5, 1).Byte(at + 8, entries[k].flag).Byte(at + 9, entries[k].tuplet);
            g.Byte(at + 10, entries[k].first).Byte(at + 11, entries[k].last);
        }
        return g;
    }
};

TEST_F(EncSymbolPassTest, TiesCarryTheirCurveAndFallBackToFreeSlurs) {
    struct Case {
        signed char curve;
        int rise;  // the tie's offset
    };
    const Case cases[] = {{0, -8}, {-2, 8}, {3, -8}};
    const int n = static_cast<int>(std::size(cases));
    File f = ScoreFile({1}, 1, n + 1);
    for (int i = 0; i < n; ++i) {
        Symbol a = NoteOf(3, 10), b = NoteOf(3, 50);
        a.param1 = 0x01;  // starts a tie
        f.measures[i].symbols = {a, b, Tie(cases[i].curve, 10, 50)};
    }
    f.measures[n].symbols = {Tie(-3, 40, 70)};  // no note where it starts
    ASSERT_EQ(Both(f), 1);
    for (int i = 0; i < n; ++i) {
        const CQNMsg* tie = FindKind(Meas(0, i), 9);
        ASSERT_NE(tie, nullptr) << i;
        EXPECT_EQ(tie->m_nY, cases[i].rise) << i;
        EXPECT_EQ(tie->m_nStemDraw, -4 * cases[i].curve) << i;
        EXPECT_EQ(CountKind(Meas(0, i), 46), 0) << i;
    }
    const CQNMsg* slur = OneOf(Meas(0, n), 46);
    ASSERT_NE(slur, nullptr);
    EXPECT_EQ(slur->m_nX, Meas(0, n)->AbsXToMeasX(40 + 20));
    EXPECT_EQ(slur->m_nCx, 30);
    EXPECT_EQ(slur->m_nValue, 15);
    EXPECT_EQ(slur->m_lValue, MulDiv(10, 3, 4));
    EXPECT_EQ(slur->m_wLengthCode, 1);
}

// A tie that continues into the next measure is bound once every measure stands.
TEST_F(EncSymbolPassTest, ContinuedTieBindsToTheNextMeasuresFirstNote) {
    File f = ScoreFile({1}, 1, 3);
    Symbol a = NoteOf(3, 70), b = NoteOf(3, 10);
    a.param1 = 0x01;
    Symbol tie = Tie(-2, 70, 10);
    tie.param1 = 1;  // continued
    f.measures[1].symbols = {NoteOf(2, 10), a, tie};
    f.measures[2].symbols = {b, NoteOf(2, 40)};
    ASSERT_EQ(Both(f), 1);
    EXPECT_EQ(enc->m_arrMeas.GetAt(1)->m_arrTie.GetAt(0)->DataWord(6), 1);  // its measure, kept
    const CQNMsg* tied = FindKind(Meas(0, 1), 9);
    ASSERT_NE(tied, nullptr);
    const std::vector<CQNMsg*> next = OfKind(Meas(0, 2), 1);
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(static_cast<DWORD>(tied->m_lNoteHeight), next[0]->m_dwKey);
    EXPECT_EQ(tied->m_nY, 8);  // curve 2: arched up
    EXPECT_EQ(CountKind(Meas(0, 1), 46) + CountKind(Meas(0, 2), 46), 0);
}

TEST_F(EncSymbolPassTest, BeamsSegmentsAndTuplets) {
    File f = ScoreFile({1, 2}, 1, 4);
    // Three sixteenths beamed, a hook (tail up) on the first, numbers of style 1.
    f.measures[0].symbols = {NoteOf(6, 10), NoteOf(6, 30), NoteOf(6, 50)};
    f.measures[0].symbols.push_back(Group(0, {{10, 50, 0, 0, 2, 0}, {10, 10, 0xC0, 0, 0, 0}}, 1));
    // Voice nibble 8: no such voice.
    f.measures[1].symbols = {NoteOf(4, 10, 8), NoteOf(4, 50, 8), Group(8, {{10, 50, 0, 0, 1, 0}})};
    // Quarters cannot be beamed; the tuplet marker still makes a bracket.
    Symbol t1 = NoteOf(3, 10), t2 = NoteOf(3, 30), t3 = NoteOf(3, 50);
    for (Symbol* t : {&t1, &t2, &t3}) t->Byte(EncNote::byTuplet, 0x23);
    f.measures[2].symbols = {t1, t2, t3, Group(0, {{10, 50, 0, 0, 2, 1}})};
    // Voice 7 on the upper staff of a two-staff track: nothing crosses.
    f.measures[3].symbols = {NoteOf(4, 10, 6, 1, 0), NoteOf(4, 50, 6, 1, 0), NoteOf(4, 30, 6, 1, 1)};
    f.measures[3].symbols.push_back(Group(6, {{10, 50, 0, 0, 1, 0}}, 0, 1, 0));
    ASSERT_EQ(Both(f), 1);

    const CQNMsg* beam = OneOf(Meas(0, 0), 20);
    ASSERT_NE(beam, nullptr);
    ASSERT_EQ(beam->GetMsgNum(), 3);
    EXPECT_EQ(beam->m_nY, 10 - 2 * 5);
    EXPECT_EQ(beam->m_nCy, 10 - 1 * 5);
    EXPECT_EQ(const_cast<CQNMsg*>(beam)->GetMsg(0)->m_wFlags & 0x04, 0x04);
    EXPECT_EQ(const_cast<CQNMsg*>(beam)->GetMsg(1)->m_wFlags & 0x100, 0x100);
    EXPECT_EQ(const_cast<CQNMsg*>(beam)->GetMsg(2)->m_wFlags & 0x100, 0);
    EXPECT_EQ(HIWORD(const_cast<CQNMsg*>(beam)->GetMsg(0)->m_lValue), 5);

    EXPECT_EQ(CountKind(Meas(0, 1), 20), 0);
    EXPECT_EQ(CountKind(Meas(0, 2), 20), 0);
    EXPECT_GE(CountKind(Meas(0, 2), 18), 1);
    EXPECT_NE(OneOf(Meas(1, 3), 20), nullptr);
    EXPECT_EQ(CountKind(Meas(1, 3), 1), 2);
    EXPECT_EQ(CountKind(Meas(2, 3), 1), 1);
}

TEST_F(EncSymbolPassTest, OtherSymbolsByKindAndTheMarkTable) {
    struct Case {
        BYTE kind;
        std::map<int, int> made;  // message kind -> count
    };
    const std::vector<Case> cases = {
        {25, {{39, 1}}}, {26, {{40, 1}}}, {27, {{38, 1}}}, {28, {{24, 1}}}, {44, {{24, 1}}},
        {29, {{19, 1}}}, {31, {{41, 1}}}, {33, {{46, 1}}}, {34, {{13, 1}}}, {54, {{13, 1}}},
        {36, {{24, 3}}}, {37, {{43, 1}}}, {48, {{24, 2}}}, {52, {{66, 1}}}, {53, {{33, 1}, {8, 1}}},
        {55, {{33, 1}, {8, 1}}}, {132, {{27, 1}}}, {175, {{57, 1}}}, {240, {{60, 1}}}, {190, {{8, 1}}},
        {205, {{8, 1}}}, {242, {{8, 1}}}, {220, {{8, 1}}}, {219, {}}, {221, {}}, {236, {}}, {60, {}}, {252, {}},
    };
    const int n = static_cast<int>(cases.size());
    File f = ScoreFile({1}, 1, n);
    for (int i = 0; i < n; ++i) {
        Symbol s = Simple(ENC_OTHER, cases[i].kind, 0, 0, 28);
        s.data.assign(28, 0);
        s.Word(0, 40).Word(2, 2).Word(4, 30).Word(6, 4).Word(10, 60).Word(12, 8);
        f.measures[i].symbols.push_back(s);
    }
    ASSERT_EQ(Both(f), 1);
    for (int i = 0; i < n; ++i) {
        CQNMeas* m = Meas(0, i);
        int total = 0;
        for (const auto& [kind, count] : cases[i].made) {
            EXPECT_EQ(static_cast<int>(OfKind(m, kind).size()), count) << int(cases[i].kind) << " kind " << kind;
            total += count;
        }
        EXPECT_EQ(m->GetMsgNum(), total) << int(cases[i].kind);
    }
    auto mark = [&](int i) { return OneOf(Meas(0, i), 8); };
    const int at190 = 19, at205 = 20, at242 = 21;
    EXPECT_EQ(mark(at190)->m_nHeadType, 13);
    EXPECT_EQ(mark(at205)->m_nHeadType, 30);
    EXPECT_EQ(mark(at242)->m_nHeadType, 41);
    EXPECT_EQ(mark(at190)->m_nY, 10 - 2 * 5);
    EXPECT_EQ(mark(at205)->m_nY, mark(at190)->m_nY + 15);
}

TEST_F(EncSymbolPassTest, StaffConnectionsFromTracks) {
    File f = ScoreFile({2, 1, 1}, 1, 1);
    f.tracks[0].Set("byBreakBarLine", 0).SetByte("byBracket", 0, 0x01 | (2 << 2)).SetByte("byBracket", 1, 0x01 | (1 << 2));
    f.tracks[1].Set("byBreakBarLine", 1);
    f.tracks[2].Set("byBreakBarLine", 0).SetByte("byBracket", 0, (2 << 4) | (3 << 6));
    ASSERT_EQ(Both(f), 1);
    auto bytes = [&](int s) {
        const BYTE* b = Score()->GetStaff(static_cast<short>(s))->m_byBracket;
        return std::vector<int>{b[0], b[1], b[2]};
    };
    // Track 0 joins its bar lines from its first staff; a bracket from staff 0 to 1.
    EXPECT_EQ(bytes(0), (std::vector<int>{0x01 | 0x02, 0, 0}));
    EXPECT_EQ(bytes(1), (std::vector<int>{0, 0x02, 0x01}));
    // After a track that joins on (0): the end of the group.
    EXPECT_EQ(bytes(2), (std::vector<int>{0, 0x01, 0}));
    // After a track that breaks (1): a group of its own; selector 3 names no byte.
    EXPECT_EQ(bytes(3), (std::vector<int>{0x01, 0, 0}));
}

}  // namespace

// Two LINE records naming the same measure: the structure pass refuses such a file,
// but the symbol pass, run on records that overlap after it, still makes the shared
// measure's notes, marks and slurs once and converts the measures only one names.
TEST_F(EncSymbolPassTest, MeasureNamedByTwoLinesConvertsOnce) {
    File f = ScoreFile({1}, 2, 2);
    Symbol mark = Simple(ENC_OTHER, 190, 0, 0, 28);
    mark.data.assign(28, 0);
    mark.Word(0, 40).Word(2, 2);
    for (int m = 0; m < 4; ++m) f.measures[m].symbols = {NoteOf(3, 10), NoteOf(3, 50), Tie(-3, 60, 80), mark};
    ASSERT_EQ(First(f), 1);
    BYTE* line = enc->m_arrPage.GetAt(0)->m_arrSystem.GetAt(1)->m_byRecord;
    PutLE16(line + EncLine::wStartMeasNo, 1);  // measures 1 to 3: measure 1 twice
    PutLE16(line + EncLine::wMeasNumb, 3);
    ASSERT_EQ(doc->SecondConvertEncToQnc(nullptr, enc.get()), 1);
    for (int m = 0; m < 4; ++m) {
        EXPECT_EQ(CountKind(Meas(0, m), QNMSG_NOTE), 2) << m;
        EXPECT_EQ(static_cast<int>(OfKind(Meas(0, m), 8).size()), 1) << m;
        EXPECT_EQ(static_cast<int>(OfKind(Meas(0, m), 46).size()), 1) << m;
    }
}
