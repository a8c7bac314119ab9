// Notes, rests and note marks of an "Ancore" measure.
#include <gtest/gtest.h>

#include <string>

#include "AncoreRead.h"
#include "DocFixture.h"
#include "model/ByteOrder.h"
#include "model/Switches.h"

namespace {

using namespace ancore;

class EncNotesTest : public DocTest, public ::testing::WithParamInterface<bool> {
protected:
    void TearDown() override {
        g_bImportPlacement = 0;
        DocTest::TearDown();
    }
    // Converts the structure of f, then the one note or rest symbol of each measure.
    void ConvertEach(File& f) {
        ASSERT_EQ(ReadInto(enc, Build(f, GetParam())), 1);
        long r = 0, b = 0;
        ASSERT_EQ(doc->FirstConvertEncToQnc(nullptr, &enc, r, b), 1);
        for (int m = 0; m < enc.m_arrMeas.GetSize(); ++m) {
            CEncMeas* rec = enc.m_arrMeas.GetAt(m);
            for (int i = 0; i < rec->m_arrNote.GetSize(); ++i) {
                CEncSymbol* s = rec->m_arrNote.GetAt(i);
                CQNMeas* target = Meas(s->GetStaffIndex(), m);
                const BYTE voice = static_cast<BYTE>(s->WhatIsVoice());
                const int r1 = s->WhatIsSymbol() == ENC_NOTE ? doc->EncToQNC_Note(&enc, rec, s, target, voice)
                                                              : doc->EncToQNC_Rest(&enc, rec, s, target, voice);
                ASSERT_EQ(r1, 1);
            }
        }
    }
    // The first note or rest of a measure, null when none.
    CQNMsg* First(int staff, int m) {
        CQNMeas* meas = Meas(staff, m);
        for (short i = 0; i < meas->GetMsgNum(); ++i)
            if (meas->GetMsg(i)->m_byKind == 1 || meas->GetMsg(i)->m_byKind == 3) return meas->GetMsg(i);
        return nullptr;
    }
    static const CQNMsg* ChildOfKind(CQNMsg* note, int kind) {
        for (short i = 0; i < note->GetMsgNum(); ++i)
            if (note->GetMsg(i)->m_byKind == kind) return note->GetMsg(i);
        return nullptr;
    }
    CEncDoc enc;
};

TEST_P(EncNotesTest, NoteFieldsTupletsStemsAndMidiData) {
    File f = ScoreFile({1, 1}, 1, 5);
    f.tracks[1].SetByte("byClef", 0, 7);  // percussion
    Symbol tuplet = Note(0, 0, 0, 10, 2, 240);
    tuplet.kind = 0x14;  // box head, eighth
    tuplet.Byte(EncNote::byTuplet, 0x23).Byte(EncNote::byDot, 1).Byte(EncNote::byAccidental, 0x0A);
    f.measures[0].symbols.push_back(tuplet);
    Symbol down = Note(0, 0, 0, 10, 0);
    down.kind = 3;
    down.Byte(EncNote::byStmHt, 0xC5).Byte(EncNote::byKeyNo, 99).Byte(EncNote::byVelocity, 70).Byte(EncNote::byRelease, 33);
    f.measures[1].symbols.push_back(down);
    Symbol up = Note(0, 0, 0, 10, 0);
    up.kind = 3;
    up.param1 = 0x10 | 0x01;
    up.Byte(EncNote::byStmHt, 0x45);
    f.measures[2].symbols.push_back(up);
    Symbol drum = Note(1, 0, 0, 10, 0, 300);
    drum.kind = 0x43;
    drum.Byte(EncNote::byKeyNo, 38).Byte(EncNote::byVelocity, 99);
    f.measures[3].symbols.push_back(drum);
    Symbol skipped = Note(0, 0, 8, 10, 0);  // voice nibble 8
    skipped.kind = 3;
    f.measures[4].symbols.push_back(skipped);
    ConvertEach(f);

    const CQNMsg* t = First(0, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_byKind, 1);
    EXPECT_EQ(t->m_nValue, 0x0302);  // 3 in the time of 2
    EXPECT_EQ(t->m_wLengthCode, 4);
    EXPECT_EQ(t->m_nHeadType, 4);  // the first box head
    EXPECT_EQ(t->m_byAccidental, 2);
    EXPECT_EQ(t->m_byDots, 1);
    EXPECT_EQ(t->m_nDotGap, 3 * (10 / 4));
    EXPECT_EQ(t->m_nY, 10 - 2 * 5);
    EXPECT_EQ(t->m_byVoice, 1);

    const CQNMsg* d = First(0, 1);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->m_lNoteHeight, 25);  // 5 half spacings, stem down
    ASSERT_EQ(d->m_wHeadLen, MidiNoteData::kSize);
    const MidiNoteData md = MidiNoteData::FromBytes(d->m_pHead);
    EXPECT_EQ(md.byVelocity, 70);
    EXPECT_EQ(md.byValue2, 33);
    EXPECT_EQ(md.dwDuration, 480u);
    EXPECT_NE(md.byKey, 99);  // not a percussion staff: the key is the note's own

    const CQNMsg* u = First(0, 2);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->m_lNoteHeight, -25);
    EXPECT_EQ(u->m_wFlags & 0x01, 0x01);

    const CQNMsg* dr = First(1, 3);
    ASSERT_NE(dr, nullptr);
    const MidiNoteData mdr = MidiNoteData::FromBytes(dr->m_pHead);
    EXPECT_EQ(mdr.byKey, 38);
    EXPECT_EQ(mdr.byVelocity, 99);
    EXPECT_EQ(dr->m_nHeadType, 2);  // cross head

    EXPECT_EQ(First(0, 4), nullptr);
}

TEST_P(EncNotesTest, RestsOfShortLengthsSitHalfASpacingLower) {
    File f = ScoreFile({1}, 1, 2);
    Symbol eighth = Simple(ENC_REST, 4, 0, 0, 8);
    eighth.Word(0, 10).Byte(2, 0).Word(6, 240);
    f.measures[0].symbols.push_back(eighth);
    Symbol quarter = Simple(ENC_REST, 3, 0, 0, 8);
    quarter.Word(0, 10).Byte(2, 0).Word(6, 480);
    f.measures[1].symbols.push_back(quarter);
    ConvertEach(f);
    ASSERT_NE(First(0, 0), nullptr);
    EXPECT_EQ(First(0, 0)->m_byKind, 3);
    EXPECT_EQ(First(0, 0)->m_nY, 10 + 5);
    ASSERT_NE(First(0, 1), nullptr);
    EXPECT_EQ(First(0, 1)->m_nY, 10);
}

TEST_P(EncNotesTest, MultiMeasureRestSpansItsPercentCentred) {
    File f = ScoreFile({1}, 1, 1);
    Symbol mmr = Simple(ENC_REST, 33, 0, 0, 8);
    mmr.Byte(5, 12);
    f.measures[0].symbols.push_back(mmr);
    PutWord(*f.title, 2382, 250);  // past 100: taken as 100
    PutWord(*f.title, 2364, 7);    // no such font: no face
    PutWord(*f.title, 2366, 12);
    PutWord(*f.title, 2368, 1);
    ConvertEach(f);
    CQNMeas* m = Meas(0, 0);
    ASSERT_EQ(m->GetMsgNum(), 1);
    const CQNMsg* r = m->GetMsg(0);
    EXPECT_EQ(r->m_byKind, 44);
    EXPECT_EQ(r->m_nValue, 12);
    EXPECT_EQ(r->m_nX, 0);
    EXPECT_EQ(r->m_nCx, 256);
    EXPECT_EQ(doc->m_CtrlTool.m_lfFont9.lfHeight, 16);
    EXPECT_EQ(doc->m_CtrlTool.m_lfFont9.lfWeight, 700);
    EXPECT_EQ(doc->m_CtrlTool.m_lfFont9.lfFaceName[0], 0);
}

TEST_P(EncNotesTest, MarksAboveAndBelow) {
    struct Case {
        BYTE up, upPos, down, downPos;
        int upKind, downKind;  // 0: nothing
        int upIndex;           // mark index of a kind-8 mark above
    };
    const Case cases[] = {
        {67, 2, 0, 0, 58, 0, 0},    // not in the table, still a glyph of its own
        {26, 1, 65, 3, 8, 55, 1},   // table code 26 -> MarkTB 1
        {47, 1, 47, 1, 0, 0, 0},    // neither special nor in the table
        {68, 0, 74, 2, 60, 62, 0},
    };
    const int n = static_cast<int>(std::size(cases));
    File f = ScoreFile({1}, 1, n);
    for (int i = 0; i < n; ++i) {
        Symbol s = Note(0, 0, 0, 10, 0);
        s.kind = 3;
        s.Byte(EncNote::byDot, static_cast<BYTE>(0x80 | (cases[i].down ? 0x40 : 0))).Byte(EncNote::UpMark, cases[i].up).Byte(EncNote::UpMarkPos, cases[i].upPos);
        s.Byte(EncNote::DownMark, cases[i].down).Byte(EncNote::DownMarkPos, cases[i].downPos);
        f.measures[i].symbols.push_back(s);
    }
    ConvertEach(f);
    for (int i = 0; i < n; ++i) {
        const Case& c = cases[i];
        CQNMsg* note = First(0, i);
        ASSERT_NE(note, nullptr);
        const int expected = (c.upKind ? 1 : 0) + (c.downKind ? 1 : 0);
        EXPECT_EQ(note->GetMsgNum(), expected) << i;
        if (c.upKind) {
            const CQNMsg* m = ChildOfKind(note, c.upKind);
            ASSERT_NE(m, nullptr) << i;
            if (c.upKind == 8) {
                EXPECT_EQ(m->m_nHeadType, c.upIndex);
            }
        }
        if (c.downKind) {
            EXPECT_NE(ChildOfKind(note, c.downKind), nullptr) << i;
        }
    }
    const CQNMsg* up58 = ChildOfKind(First(0, 0), 58);
    EXPECT_EQ(up58->m_nY, -10);
    EXPECT_EQ(up58->m_nX, -5);  // the note's object value is positive
    const CQNMsg* down55 = ChildOfKind(First(0, 1), 55);
    EXPECT_EQ(down55->m_nY, (3 - 2) * 5);
}

TEST_P(EncNotesTest, ContinuedTies) {
    File f = ScoreFile({1}, 1, 3);
    Symbol a = Note(0, 0, 0, 30, 0);
    a.kind = 3;
    f.measures[0].symbols.push_back(a);
    auto tie = [](short x1, short x2, signed char y, WORD meas) {
        Symbol t = Simple(ENC_TIE, static_cast<BYTE>(-3), 0, 0, 8);
        t.param1 = 1;
        t.voice = 0;
        t.Word(0, static_cast<WORD>(x1)).Word(2, static_cast<WORD>(x2)).Byte(4, static_cast<BYTE>(y)).Byte(5, 0);
        t.Word(6, meas);
        return t;
    };
    f.measures[0].symbols.push_back(tie(30, 12, 0, 0));  // on the note; nothing to tie to after it
    f.measures[1].symbols.push_back(tie(30, 12, 0, 1));  // no note where it starts
    ConvertEach(f);
    CPtrArray ties;
    ties.Add(enc.m_arrMeas.GetAt(0)->m_arrTie.GetAt(0));
    ties.Add(enc.m_arrMeas.GetAt(1)->m_arrTie.GetAt(0));
    ASSERT_EQ(doc->EncToQNC_NoneProcTie(&enc, ties, 0), 1);
    const CQNMsg* slur = nullptr;
    for (short i = 0; i < Meas(0, 0)->GetMsgNum(); ++i)
        if (Meas(0, 0)->GetMsg(i)->m_byKind == 46) slur = Meas(0, 0)->GetMsg(i);
    ASSERT_NE(slur, nullptr);
    EXPECT_EQ(slur->m_nCx, 12 + (100 - 30 - 20));
    EXPECT_EQ(slur->m_nValue, (12 + 50) >> 1);
    EXPECT_EQ(slur->m_lValue, 8);  // MulDiv(10, 3, 4), rounded
    EXPECT_EQ(slur->m_wLengthCode, 1);
    EXPECT_EQ(Meas(0, 1)->GetMsgNum(), 0);
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, EncNotesTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("Big") : std::string("Little"); });

}  // namespace
