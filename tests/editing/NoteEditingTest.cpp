#include <vector>

#include "DocFixture.h"
#include "StreamFixture.h"
#include "SymbolBuilders.h"
#include "chords/ChordSymbol.h"
#include "model/StreamRecords.h"

// A document of two staves laid out in lines, with symbols put into its measures.
class NoteEditingTest : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        block = ExampleLine(3);
        meas = Meas(0, 0);
        meas->m_nWidth = 186;  // the renderer's job; 226 - 40
    }
    bool Alive(CQNMsg* m) { return CQNMsg::IsValidMsg(m, Score()) != 0; }
    // The kinds of the measure's children in list order.
    std::vector<int> Kinds() {
        std::vector<int> kinds;
        for (short i = 0; i < meas->GetMsgNum(); ++i) kinds.push_back(meas->GetMsg(i)->m_byKind);
        return kinds;
    }
    CQNBlock* block = nullptr;
    CQNMeas* meas = nullptr;
};

TEST_F(NoteEditingTest, DeletingTheLastNoteOfAChordRemovesTheChordToo) {
    CQNMsg* chord = AddSymbol(meas, QNMSG_CHORD, 64, 0, 0);
    CQNMsg* note = AddShownSymbol(chord, QNMSG_NOTE, 64, -10);
    doc->m_pPointedChord = chord;
    EXPECT_EQ(doc->DeleteMsg(note, 0), 1);
    EXPECT_FALSE(Alive(note));
    EXPECT_FALSE(Alive(chord));
    EXPECT_EQ(meas->GetMsgNum(), 0);
    EXPECT_EQ(doc->m_pPointedChord, nullptr);
}

TEST_F(NoteEditingTest, AChordLeftWithOneNoteGivesWayToIt) {
    // Directly in the measure, and inside a beam.
    for (bool beamed : {false, true}) {
        SCOPED_TRACE(beamed);
        meas->RemoveAllMsg();
        CQNMsg* beam = beamed ? AddSymbol(meas, QNMSG_BEAM, 0, 0, 0) : nullptr;
        auto* chord = new CQNMsg;
        chord->m_byKind = QNMSG_CHORD;
        chord->m_nX = 64;
        chord->m_byVoice = 1;
        if (beam) {
            ASSERT_GE(beam->AddMsg(chord, 1, 0), 0);
            AddShownSymbol(beam, QNMSG_NOTE, 128, 0);
        } else {
            ASSERT_EQ(meas->AddMsg(chord, 1), 1);
        }
        CQNMsg* low = AddShownSymbol(chord, QNMSG_NOTE, 64, 0);
        CQNMsg* high = AddShownSymbol(chord, QNMSG_NOTE, 64, -20);
        // The first note carries a lyric, which moves on to the next note.
        auto* lyric = new CQNMsg;
        lyric->m_byKind = QNMSG_LYRIC;
        ASSERT_GE(low->InsertMsg(0, lyric, 1, 1), 0);
        doc->m_pPointedChord = chord;
        doc->m_pPointedBeam = beam;
        EXPECT_EQ(doc->DeleteMsg(low, 0), 1);
        EXPECT_FALSE(Alive(chord));
        ASSERT_TRUE(Alive(high));
        CQNObject* holder = beam ? static_cast<CQNObject*>(beam) : meas;
        EXPECT_EQ(holder->GetMsg(0), high);
        ASSERT_TRUE(Alive(lyric));
        EXPECT_EQ(high->GetMsg(0), lyric);
        EXPECT_EQ(lyric->m_pParent, high);
        EXPECT_EQ(doc->m_pPointedChord, nullptr);
        EXPECT_EQ(doc->m_pPointedBeam, nullptr);
    }
}

TEST_F(NoteEditingTest, ABeamGivesUpItsEndRestsAndDissolvesAroundOneNote) {
    CQNMsg* beam = AddSymbol(meas, QNMSG_BEAM, 0, 0, 0);
    CQNMsg* first = AddShownSymbol(beam, QNMSG_NOTE, 0, 0, 4);
    CQNMsg* second = AddShownSymbol(beam, QNMSG_NOTE, 32, 0, 4);
    CQNMsg* rest = AddShownSymbol(beam, QNMSG_REST, 64, 0, 4);
    doc->m_pPointedBeam = beam;
    EXPECT_EQ(doc->DeleteMsg(first, 1), 1);
    EXPECT_FALSE(Alive(beam));
    EXPECT_EQ(Kinds(), (std::vector<int>{QNMSG_NOTE, QNMSG_REST}));
    EXPECT_EQ(meas->GetMsg(0), second);
    EXPECT_EQ(meas->GetMsg(1), rest);
    // Re-timed and, with the respace flag, re-placed.
    EXPECT_EQ(second->m_nStartTime, 0);
    EXPECT_EQ(rest->m_nStartTime, 120);
    EXPECT_EQ(second->m_nX, 0);
    EXPECT_EQ(rest->m_nX, 32);
}

TEST_F(NoteEditingTest, DeletingATieOrSlurClearsTheFlagsOfBothNotes) {
    CQNMsg* a = AddShownSymbol(meas, QNMSG_NOTE, 0, 0);
    CQNMsg* b = AddShownSymbol(meas, QNMSG_NOTE, 64, 0);
    auto bind = [&](BYTE kind, WORD start, WORD end) {
        auto* curve = new CQNMsg;
        curve->m_byKind = kind;
        EXPECT_GE(a->InsertMsg(a->GetMsgNum(), curve, 1, 1), 0);
        curve->m_lValue = static_cast<LONG>(a->m_dwKey);
        curve->m_lNoteHeight = static_cast<LONG>(b->m_dwKey);
        EXPECT_GT(b->TemporaryMsg(curve), 0);
        a->m_wFlags |= start;
        b->m_wFlags |= end;
        return curve;
    };
    CQNMsg* tie = bind(QNMSG_TIE, QNFLAG_TIE_FIRST, QNFLAG_TIE_LAST);
    CQNMsg* slur = bind(QNMSG_SLUR, QNFLAG_SLUR_FIRST, QNFLAG_SLUR_LAST);
    EXPECT_EQ(doc->DeleteMsg(slur, 0), 1);
    EXPECT_FALSE(Alive(slur));
    // The tie the same notes hold keeps its marks.
    EXPECT_EQ(a->m_wFlags, QNFLAG_TIE_FIRST);
    EXPECT_EQ(b->m_wFlags, QNFLAG_TIE_LAST);
    EXPECT_EQ(b->GetMsgNum(), 1);

    // Deleting the end note takes the tie off the start note too.
    EXPECT_EQ(doc->DeleteMsg(b, 0), 1);
    EXPECT_FALSE(Alive(tie));
    EXPECT_EQ(a->m_wFlags, 0);
    EXPECT_EQ(a->GetMsgNum(), 0);
}

TEST_F(NoteEditingTest, ANoteNotWhereTheHitFieldsSayStays) {
    CQNMsg* note = AddShownSymbol(meas, QNMSG_NOTE, 0, 0);
    CQNMsg* chord = AddSymbol(meas, QNMSG_CHORD, 64, 0, 0);
    AddShownSymbol(chord, QNMSG_NOTE, 64, 0);
    doc->m_pPointedChord = chord;
    EXPECT_EQ(doc->DeleteMsg(note, 0), 0);
    EXPECT_TRUE(Alive(note));
    // A hit field naming a symbol that is gone counts as unset.
    doc->m_pPointedChord = reinterpret_cast<CQNMsg*>(0x10);
    EXPECT_EQ(doc->DeleteMsg(note, 0), 1);
    EXPECT_FALSE(Alive(note));
}

TEST_F(NoteEditingTest, TheNoteUnderAPointBecomesCurrent) {
    CQNMsg* chord = AddSymbol(meas, QNMSG_CHORD, 128, 0, 0);
    CQNMsg* member = AddShownSymbol(chord, QNMSG_NOTE, 128, -20);
    CQNMsg* loose = AddShownSymbol(meas, QNMSG_NOTE, 0, 0, 3, 2);
    const LONG left = block->m_rcBlock.left + static_cast<short>(block->m_arrMeasX[0]);
    const LONG top = block->m_rcBlock.top + static_cast<short>(block->m_arrStaffY[0]);
    const POINT onMember{left + meas->MeasXToAbsX(128) + 3, top - 20};
    const POINT onLoose{left + meas->MeasXToAbsX(0) + 3, top};
    doc->m_nCurMeas = 2;
    doc->m_nCaretMeasNo = 3;

    EXPECT_EQ(doc->GetPointedNoteMsg(onMember, 0), member);
    EXPECT_EQ(doc->m_pPointedChord, chord);
    EXPECT_EQ(doc->m_pPointedBeam, nullptr);
    EXPECT_EQ(doc->m_pCurMeas, meas);
    EXPECT_EQ(doc->m_pCurBlock, block);
    EXPECT_EQ(doc->m_nCurStaff, 0);
    EXPECT_EQ(doc->m_nCurMeas, 0);
    EXPECT_EQ(doc->m_nCaretMeasNo, 1);

    EXPECT_EQ(doc->GetPointedNoteMsg(onLoose, 0), loose);
    EXPECT_EQ(doc->m_pPointedChord, nullptr);
    EXPECT_EQ(doc->GetPointedNoteMsg(onLoose, 1), nullptr);  // voice 2 is filtered out
    EXPECT_EQ(doc->GetPointedNoteMsg(POINT{left + 150, top + 300}, 0), nullptr);
}

TEST_F(NoteEditingTest, EntryByIndexPlacesTheCaretBehindTheNote) {
    CQNMsg proto;
    proto.m_byKind = QNMSG_NOTE;
    proto.m_wLengthCode = 3;  // a quarter
    proto.m_byVoice = 1;
    proto.m_nX = 0;
    doc->m_nCaretX = 0;
    CQNMsg* first = doc->InsertNewNoteMsg(1, 0, &proto, 0, 1, 0, 1, nullptr, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_pParent, Meas(1, 0));
    // On the bottom line the stem, of the standard length, goes up.
    EXPECT_EQ(first->m_lNoteHeight, -doc->m_nFontSize);
    EXPECT_EQ(doc->m_nCaretX, 64);
    // The note sounds where it was put: its MIDI key comes from its place.
    ASSERT_EQ(first->m_wHeadLen, MidiNoteData::kSize);
    EXPECT_EQ(first->GetMidiKey(), first->GetMidiKeyFromPosY());
    EXPECT_EQ(first->GetVelocity(), 100);
    proto.m_nX = 64;
    int caret = -1;
    CQNMsg* second = doc->InsertNewNoteMsg(1, 0, &proto, 0, 1, 0, 1, &caret, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_nStartTime, 240);
    EXPECT_EQ(doc->m_nCaretX, 128);
    EXPECT_EQ(caret, 0);

    // Bad staff or measure indices, and a multi-measure rest, insert nothing.
    EXPECT_EQ(doc->InsertNewNoteMsg(-1, 0, &proto, 0, 1, 0, 1, nullptr, 0), nullptr);
    EXPECT_EQ(doc->InsertNewNoteMsg(2, 0, &proto, 0, 1, 0, 1, nullptr, 0), nullptr);
    EXPECT_EQ(doc->InsertNewNoteMsg(0, 3, &proto, 0, 1, 0, 1, nullptr, 0), nullptr);
    auto* longRest = new CQNMsg;
    longRest->m_byKind = QNMSG_LONGREST;
    longRest->m_nValue = 2;
    ASSERT_EQ(Meas(0, 2)->CQNObject::AddMsg(longRest, 1, 1), 1);
    EXPECT_EQ(doc->InsertNewNoteMsg(0, 2, &proto, 0, 1, 0, 1, nullptr, 0), nullptr);
    EXPECT_EQ(doc->InsertNewMsg(0, 2, &proto), nullptr);
    EXPECT_NE(doc->InsertNewMsg(0, 1, &proto), nullptr);
}

// A note and a rest at one x keep the order they are listed in when a measure is timed,
// and a symbol inserted by index sorts the list anew, which puts the higher of the two
// first. The measure is timed again, as a read of its save times it.
TEST_F(NoteEditingTest, ASymbolInsertedByIndexLeavesTheTimesAReadGives) {
    // The kinds and times of the first measure's symbols, in the order it lists them.
    auto times = [](CQNDoc& d) {
        std::vector<std::vector<int>> out;
        ForEachMsg(d.MainSystem()->GetStaff(0)->GetMeas(0), [&out](CQNMsg* p) {
            out.push_back({p->m_byKind, p->m_nStartTime, p->m_nSecondTime});
        });
        return out;
    };
    auto timesOfReload = [&times](CQNDoc& d) {
        auto again = Loaded(ExpectSaved(d));
        return again ? times(*again) : std::vector<std::vector<int>>{};
    };
    CQNMsg* rest = AddSymbol(Meas(0, 0), QNMSG_REST, 128, -16, 3);
    CQNMsg* note = AddSymbol(Meas(0, 0), QNMSG_NOTE, 128, -30, 3);
    note->m_nY = 0;  // moved after it was listed, as a clef change moves it
    SettleMeasAsRead(*Meas(0, 0));
    ASSERT_LT(rest->m_nStartTime, note->m_nStartTime);
    ASSERT_EQ(times(*doc), timesOfReload(*doc));
    CQNMsg proto;
    proto.m_byKind = QNMSG_DYNAMIC;
    proto.m_byVoice = 1;
    proto.m_wLengthCode = 3;
    proto.m_nX = 60;
    ASSERT_NE(doc->InsertNewMsg(0, 0, &proto), nullptr);
    EXPECT_LT(note->m_nStartTime, rest->m_nStartTime);
    EXPECT_EQ(times(*doc), timesOfReload(*doc));
}

// A chord symbol inserted from a prototype, into a measure by index or the current
// one, keeps its chord: root, suffix and pattern.
TEST_F(NoteEditingTest, AChordSymbolPrototypeStaysAChordSymbol) {
    CChordSymbol proto;
    proto.m_byKind = QNMSG_CHORDSYMBOL;
    proto.m_nRoot = 5;
    proto.m_Surfix.SetRealName("m7");
    proto.m_pRhythm = new CRhythm;
    proto.m_pRhythm->m_RtmInfo.strName = "Bossa";
    for (CQNMsg* got : {doc->InsertNewMsg(0, 1, &proto), Meas(1, 0)->InsertNewMsg(proto)}) {
        auto* chord = dynamic_cast<CChordSymbol*>(got);
        ASSERT_NE(chord, nullptr);
        EXPECT_EQ(chord->m_nRoot, 5);
        EXPECT_STREQ(chord->m_Surfix.GetShortName(), "m7");
        ASSERT_NE(chord->m_pRhythm, nullptr);
        EXPECT_NE(chord->m_pRhythm, proto.m_pRhythm);
        EXPECT_STREQ(chord->m_pRhythm->GetRtmPatName(), "Bossa");
    }
}
