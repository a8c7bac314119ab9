#include <cstring>

#include "EditFixture.h"
#include "NoteEntry.h"
#include "chords/ChordSymbol.h"
#include "chords/Rhythm.h"

namespace {

std::vector<int> KindsIn(CQNObject* holder) {
    std::vector<int> kinds;
    ForEachMsg(holder, [&kinds](CQNMsg* p) { kinds.push_back(p->m_byKind); });
    return kinds;
}

int CountKind(CQNObject* holder, BYTE kind) {
    int n = 0;
    ForEachMsg(holder, [&n, kind](CQNMsg* p) { n += p->m_byKind == kind; });
    return n;
}

}  // namespace

TEST_F(EditTest, AddingACopyUnderAMeasureOrASymbol) {
    CQNMeas* m = Meas(1, 1);
    CQNMsg proto;
    proto.m_byKind = QNMSG_DYNAMIC;
    proto.m_nX = 64;
    proto.m_nY = 30;
    CQNMsg* copy = doc->AddMsg(m, &proto, 1, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &proto);
    EXPECT_EQ(proto.m_pSystem, Score());
    EXPECT_EQ(proto.m_pParent, m);
    EXPECT_EQ(proto.m_dwKey, copy->m_dwKey);
    EXPECT_EQ(Score()->GetMsgFromMap(copy->m_dwKey), copy);
    EXPECT_EQ(copy->m_pParent, m);
    EXPECT_EQ(m->GetMsg(0), copy);
    EXPECT_EQ(doc->m_bModified, 1);

    // Under a note: sorted into its children.
    CQNMsg* note = Put(m, QNMSG_NOTE, 128, 0);
    CQNMsg mark;
    mark.m_byKind = QNMSG_MARK;
    mark.m_byVoice = 1;  // a note takes marks of its own voice
    CQNMsg* onNote = doc->AddMsg(note, &mark, 1, 0);
    ASSERT_NE(onNote, nullptr);
    EXPECT_EQ(note->GetMsg(0), onNote);
    EXPECT_EQ(onNote->m_pParent, note);
    // A prototype that carries a key (a symbol being moved) gives an owned copy a key
    // of its own: the symbol it came from stays as it is.
    CQNMsg carried;
    carried = *onNote;
    CQNMsg* moved = doc->AddMsg(note, &carried, 1, 0);
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, onNote);
    EXPECT_NE(moved->m_dwKey, onNote->m_dwKey);
    EXPECT_EQ(carried.m_dwKey, moved->m_dwKey);
    EXPECT_EQ(Score()->GetMsgFromMap(onNote->m_dwKey), onNote);
    EXPECT_EQ(note->GetMsgNum(), 2);

    // A chord symbol comes as a chord symbol, with its chord part.
    CChordSymbol chord;
    chord.m_nRoot = 4;
    chord.m_nBass = 2;
    chord.m_bShowFret = 1;
    chord.m_pRhythm = new CRhythm;
    CQNMsg* chordCopy = doc->AddMsg(m, &chord, 1, 0);
    auto* asChord = dynamic_cast<CChordSymbol*>(chordCopy);
    ASSERT_NE(asChord, nullptr);
    EXPECT_EQ(asChord->m_nRoot, 4);
    EXPECT_EQ(asChord->m_nBass, 2);
    EXPECT_EQ(asChord->m_bShowFret, 1);
    ASSERT_NE(asChord->m_pRhythm, nullptr);
    EXPECT_NE(asChord->m_pRhythm, chord.m_pRhythm);
    // A plain symbol of that kind still gives a chord symbol.
    CQNMsg plain;
    plain.m_byKind = QNMSG_CHORDSYMBOL;
    EXPECT_NE(dynamic_cast<CChordSymbol*>(doc->AddMsg(m, &plain, 1, 0)), nullptr);
}

TEST_F(EditTest, AnOctaveLineBeginningWithItsSignIsShorter) {
    struct Case {
        short lineSpace, headStyle, width, want;
    };
    for (const Case c : {Case{8, 0, 100, 78}, Case{10, 0, 100, 73}, Case{8, 1, 100, 100}}) {
        doc->m_nLineSpace = c.lineSpace;
        CQNMsg proto;
        proto.m_byKind = QNMSG_OCTAVE;
        proto.m_nHeadType = c.headStyle;
        proto.m_nCx = c.width;
        CQNMsg* copy = doc->AddMsg(Meas(1, 0), &proto, 1, 0);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->m_nCx, c.want) << c.lineSpace << " " << c.headStyle;
        EXPECT_EQ(proto.m_nCx, c.width);
    }
}

TEST_F(EditTest, AMeasureRepeatSignReplacesTheOneOfItsLength) {
    CQNMeas* m = Meas(1, 2);  // 50 % staff, content 10..190 of a 200 wide measure
    auto sign = [&](WORD code, int place) {
        CQNMsg proto;
        proto.m_byKind = QNMSG_MEASREPEAT;
        proto.m_wLengthCode = code;
        proto.m_nX = 5;
        proto.m_nY = 7;
        CQNMsg* copy = doc->AddMsg(m, &proto, 1, place);
        EXPECT_EQ(proto.m_nX, copy->m_nX);
        EXPECT_EQ(proto.m_nY, copy->m_nY);
        return copy;
    };
    CQNMsg* one = sign(1, 0);
    EXPECT_EQ(one->m_nX, 5);  // no placement: as given
    EXPECT_EQ(one->m_nY, 7);
    CQNMsg* two = sign(2, 1);
    EXPECT_EQ(two->m_nX, m->AbsXToMeasX(100));
    EXPECT_EQ(two->m_nY, -10);
    CQNMsg* again = sign(1, 1);
    EXPECT_EQ(again->m_nX, m->AbsXToMeasX(100));
    EXPECT_FALSE(CQNMsg::IsValidMsg(one, Score()));
    CQNMsg* bar = sign(3, 1);
    EXPECT_EQ(bar->m_nX, 256);
    EXPECT_EQ(KindsIn(m).size(), 3u);
}

TEST_F(EditTest, ACodaOrTempoMarkStandsOnceInItsColumn) {
    for (BYTE kind : {BYTE{QNMSG_CODA}, BYTE{QNMSG_METRONOME}}) {
        SCOPED_TRACE(kind);
        for (int s = 0; s < 3; ++s) {
            AddSymbol(Meas(s, 1), kind, 10);
            AddSymbol(Meas(s, 2), kind, 10);  // another column
        }
        AddSymbol(ossiaStaff->GetMeas(1), kind, 10);
        doc->ResetBackup();
        CQNMsg proto;
        proto.m_byKind = kind;
        proto.m_byVoice = 1;
        CQNMsg* copy = doc->AddMsg(Meas(1, 1), &proto, 1, 0);
        ASSERT_NE(copy, nullptr);
        for (int s = 0; s < 3; ++s) {
            EXPECT_EQ(CountKind(Meas(s, 1), kind), s == 1 ? 1 : 0) << s;
            EXPECT_EQ(CountKind(Meas(s, 2), kind), 1) << s;
        }
        EXPECT_EQ(Meas(1, 1)->GetMsg(0), copy);
        EXPECT_EQ(CountKind(ossiaStaff->GetMeas(1), kind), 1);
        // One undo record per measure of the column.
        ASSERT_EQ(doc->m_arrBackup.GetSize(), 3);
        for (int s = 0; s < 3; ++s) {
            EXPECT_EQ(doc->m_arrBackup.GetAt(s)->nType, 2);
            EXPECT_EQ(doc->m_arrBackup.GetAt(s)->pObject, Meas(s, 1));
        }

        // On an ossia staff only that staff's measure gives way.
        doc->ResetBackup();
        ASSERT_NE(doc->AddMsg(ossiaStaff->GetMeas(1), &proto, 1, 0), nullptr);
        EXPECT_EQ(CountKind(ossiaStaff->GetMeas(1), kind), 1);
        EXPECT_EQ(CountKind(Meas(1, 1), kind), 1);
        EXPECT_EQ(doc->m_arrBackup.GetSize(), 1);

        // Under a symbol there is no column: nothing else is touched.
        CQNMsg* note = Put(Meas(0, 2), QNMSG_NOTE, 64, 0);
        ASSERT_NE(doc->AddMsg(note, &proto, 1, 0), nullptr);
        EXPECT_EQ(CountKind(Meas(1, 2), kind), 1);
        for (int s = 0; s < 3; ++s) Meas(s, 1)->RemoveAllMsg(), Meas(s, 2)->RemoveAllMsg();
        ossiaStaff->GetMeas(1)->RemoveAllMsg();
    }
}

TEST_F(EditTest, AMidiEventStartsWhereItIsPut) {
    CQNMsg proto;
    proto.m_byKind = QNMSG_MIDIEVENT;
    proto.m_nX = 128;
    CQNMsg* copy = doc->AddMsg(Meas(1, 3), &proto, 1, 0);  // 4/4: 960 ticks
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(proto.m_nStartTime, 480);
    EXPECT_EQ(copy->m_nStartTime, 480);
}

TEST_F(EditTest, AnAdditionThatFailsKeepsNothing) {
    CQNMsg proto;
    proto.m_byKind = QNMSG_DYNAMIC;
    CQNMeas* m = Meas(1, 0);
    {
        MemoryShortage shortage;
        platform::ClearEventLog();
        EXPECT_EQ(doc->AddMsg(m, &proto, 1, 0), nullptr);
        EXPECT_EQ(OutOfMemoryMessages(), 1);
    }
    // A target without a system refuses.
    CQNMeas loose;
    const size_t live = CQNMsg::LiveCount();
    EXPECT_EQ(doc->AddMsg(&loose, &proto, 1, 0), nullptr);
    EXPECT_EQ(CQNMsg::LiveCount(), live);
    EXPECT_EQ(doc->m_bModified, 0);

    // Out of memory at every step in turn: each failure leaves no copy behind, until
    // there is memory enough.
    int failures = 0;
    for (long n = 0; n < 64; ++n) {
        alloc_hook::FailCheckedAfter(n);
        CQNMsg* copy = doc->AddMsg(m, &proto, 1, 0);
        alloc_hook::Disarm();
        if (copy) {
            EXPECT_EQ(m->GetMsg(0), copy);
            break;
        }
        ++failures;
        EXPECT_EQ(CQNMsg::LiveCount(), live) << n;
        EXPECT_EQ(m->GetMsgNum(), 0) << n;
        EXPECT_EQ(proto.m_dwKey, 0u) << n;
    }
    EXPECT_GE(failures, 1);
    EXPECT_EQ(doc->m_bModified, 1);
}

// A text whose copy cannot get its text (memory ran out at any one allocation) is not
// added: the addition fails rather than leaving a text symbol without its text.
TEST_F(EditTest, ATextCopyShortOfMemoryIsRefusedOrKeepsItsText) {
    CQNMsg proto;
    proto.m_byKind = 12;
    const BYTE text[] = {1, 0, 12, 0, 0, 'C', 'o', 'd', 'a'};
    ASSERT_EQ(proto.SetHead(9, text), 9);
    CQNMeas* m = Meas(1, 0);
    int failures = 0;
    for (long k = 0;; ++k) {
        ASSERT_LT(k, 64);
        proto.m_dwKey = 0;
        alloc_hook::FailOneChecked(k);
        CQNMsg* copy = doc->AddMsg(m, &proto, 1, 0);
        alloc_hook::Disarm();
        const bool tried = alloc_hook::Refused() > 0;
        if (!copy) {
            ++failures;
            EXPECT_EQ(m->GetMsgNum(), 0) << "allocation " << k;
        } else {
            ASSERT_EQ(copy->m_wHeadLen, 9) << "allocation " << k;
            EXPECT_EQ(std::memcmp(copy->m_pHead, text, 9), 0) << "allocation " << k;
            m->RemoveAllMsg();
        }
        if (!tried) break;
    }
    EXPECT_GT(failures, 0);
}

TEST_F(EditTest, APageSymbolCopyCanStartAnUndoStep) {
    CQNMsg text;
    text.m_byKind = QNMSG_RICHTEXT;
    doc->AddBackup(2, Meas(0, 0));
    // Without memory for the copy the pending step stays as it was.
    alloc_hook::FailCheckedAfter(0);
    EXPECT_EQ(doc->AddMsg(page0(), &text, 0, 1), nullptr);
    alloc_hook::Disarm();
    ASSERT_EQ(doc->m_arrBackup.GetSize(), 1);
    EXPECT_EQ(doc->m_arrBackup.GetAt(0)->nType, 2);
    CQNMsg* copy = doc->AddMsg(page0(), &text, 0, 1);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(doc->m_arrBackup.GetSize(), 1);
    EXPECT_EQ(doc->m_arrBackup.GetAt(0)->nType, 7);
    EXPECT_EQ(page0()->GetMsg(page0()->GetMsgNum() - 1), copy);
    // Deleting one the page does not hold changes nothing but the modified flag.
    CQNMsg stranger;
    stranger.m_byParentType = QNOBJ_PAGE;
    stranger.m_pPage = page0();
    doc->m_bModified = 0;
    EXPECT_EQ(doc->DeleteMsg(&stranger, 0), 0);
    EXPECT_EQ(doc->m_bModified, 1);
    EXPECT_EQ(page0()->GetMsg(page0()->GetMsgNum() - 1), copy);
}

TEST_F(EditTest, EveryLyricOfAChordsFirstNoteMovesOnOrGoes) {
    CQNMeas* m = Meas(1, 0);
    CQNMsg* chord = AddSymbol(m, QNMSG_CHORD, 64, 0, 0);
    CQNMsg* low = Put(chord, QNMSG_NOTE, 64, 0);
    CQNMsg* mid = Put(chord, QNMSG_NOTE, 64, -20);
    CQNMsg* high = Put(chord, QNMSG_NOTE, 64, -40);
    std::vector<CQNMsg*> verses;
    for (short v = 0; v < 2; ++v) {
        CQNMsg* lyric = NewSymbol(QNMSG_LYRIC, 0, v);
        ASSERT_GE(low->InsertMsg(low->GetMsgNum(), lyric, 1, 1), 0);
        verses.push_back(lyric);
    }
    doc->m_pPointedChord = chord;
    EXPECT_EQ(doc->DeleteMsg(low, 0), 1);
    EXPECT_EQ(doc->m_pPointedChord, nullptr);
    ASSERT_EQ(chord->GetMsg(0), mid);
    EXPECT_EQ(KindsIn(mid), (std::vector<int>{QNMSG_LYRIC, QNMSG_LYRIC}));
    for (CQNMsg* lyric : verses) {
        ASSERT_TRUE(CQNMsg::IsValidMsg(lyric, Score()));
        EXPECT_EQ(lyric->m_pParent, mid);
    }

    // The last notes go with the chord: the lyrics are deleted, not left unowned.
    const size_t live = CQNMsg::LiveCount();
    doc->m_pPointedChord = chord;
    EXPECT_EQ(doc->DeleteMsg(high, 0), 1);
    EXPECT_EQ(m->GetMsg(0), mid);  // the chord gave way to its last note
    doc->m_pPointedChord = nullptr;
    EXPECT_EQ(doc->DeleteMsg(mid, 0), 1);
    EXPECT_EQ(m->GetMsgNum(), 0);
    EXPECT_EQ(CQNMsg::LiveCount(), live - 5);  // chord, two notes, two lyrics
    // A one-note chord goes with its note, and the note's lyric with it.
    CQNMsg* single = AddSymbol(m, QNMSG_CHORD, 64, 0, 0);
    CQNMsg* only = Put(single, QNMSG_NOTE, 64, 0);
    ASSERT_GE(only->InsertMsg(0, NewSymbol(QNMSG_LYRIC), 1, 1), 0);
    const size_t before = CQNMsg::LiveCount();
    doc->m_pPointedChord = single;
    EXPECT_EQ(doc->DeleteMsg(only, 0), 1);
    EXPECT_EQ(CQNMsg::LiveCount(), before - 3);
    EXPECT_EQ(m->GetMsgNum(), 0);
}

TEST_F(EditTest, DeletingAClefGivesItsMeasuresTheClefBefore) {
    // Treble from the start, bass from the middle of measure 1, alto from measure 3.
    CQNMsg* clef = AddSymbol(Meas(0, 1), QNMSG_CLEF, 128, 0, 2);
    AddSymbol(Meas(0, 3), QNMSG_CLEF, 128, 0, 3);
    const BYTE before[] = {1, 1, 2, 2, 3, 3};
    for (int m = 0; m < 6; ++m) Meas(0, m)->m_byClef = before[m];
    CQNMsg* note = EnterIntoMeas(Score(), Meas(0, 2), QNMSG_NOTE, 0, -20, 3, 0, 0, 0, 1);
    ASSERT_NE(note, nullptr);
    const BYTE key = note->GetMidiKey();
    const short y = note->m_nY;
    EXPECT_EQ(doc->DeleteMsg(clef, 0), 1);
    EXPECT_FALSE(CQNMsg::IsValidMsg(clef, Score()));
    const BYTE after[] = {1, 1, 1, 1, 3, 3};
    for (int m = 0; m < 6; ++m) EXPECT_EQ(Meas(0, m)->m_byClef, after[m]) << m;
    EXPECT_EQ(note->GetMidiKey(), key);  // the note keeps its pitch and moves
    EXPECT_NE(note->m_nY, y);
    EXPECT_EQ(doc->m_bModified, 1);
    ASSERT_EQ(doc->m_arrBackup.GetSize(), 1);
    EXPECT_EQ(doc->m_arrBackup.GetAt(0)->nType, 5);
}
