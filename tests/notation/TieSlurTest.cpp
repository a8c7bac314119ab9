#include <vector>

#include "PitchNotes.h"
#include "ScoreFixture.h"
#include "import/EncDoc.h"
#include "model/Switches.h"

namespace {

// Line spacing 16, treble clef: E4 (64) on y 0, G4 (67) on -16, A4 (69) on -24, B4 on
// the middle line -32, C5 (72) on -40. Stems: -56 up, 56 down.
class TieSlurTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        g_nTieSlurDirection = 0;
        doc.m_bUndoEnabled = 0;  // symbols are counted: no shadow copies
    }
    void TearDown() override {
        g_nTieSlurDirection = 0;
        doc.ResetBackup();  // the undo records name this system's staves, which go first
        ScoreTest::TearDown();
    }
    static CQNMsg* Note(CQNMeas* m, short x, short y, BYTE key, int stem = -56, BYTE voice = 1) {
        CQNMsg* n = AddKeyedNote(m, x, y, key);
        n->m_byVoice = voice;
        n->m_lNoteHeight = stem;
        n->m_nStemDraw = static_cast<short>(stem);
        return n;
    }
    // The tie or slur a note starts (owned child), null when none.
    static CQNMsg* CurveOf(CQNMsg* note) {
        for (short i = 0; i < note->GetMsgNum(); ++i) {
            CQNMsg* c = note->GetMsg(i);
            if (c && (c->m_byKind == QNMSG_TIE || c->m_byKind == QNMSG_SLUR) && note->m_arrMsgEntry.GetAt(i)->byOwned)
                return c;
        }
        return nullptr;
    }
    // Binds with the settings' values (arch 10, inset -4, rise 14) and the layout.
    int Tie(CQNMsg* a, CQNMsg* b) { return doc.BindNoteByTie(a, b, 10, -4, 14, 1, 0, 0); }
    int Slur(CQNMsg* a, CQNMsg* b) { return doc.BindNoteBySlur(a, b, 10, -4, 14, 0); }
    static std::vector<int> Geometry(const CQNMsg* c) {
        return {c->m_nX, c->m_nCx, c->m_nY, c->m_nCy, c->m_nStemDraw, c->m_nMarkGap};
    }
};

struct Between {
    const char* what;
    bool present;
    short x;
    short y;
    BYTE key;
    BYTE voice;
    int expected;
};

TEST_F(TieSlurTest, WhatLiesBetweenTwoNotesOfOneMeasureDecidesATie) {
    const Between cases[] = {
        {"nothing", false, 0, 0, 0, 1, 1},
        {"another pitch of the voice", true, 100, -24, 69, 1, 0},
        {"another pitch of another voice", true, 100, -24, 69, 2, 1},
        {"the same pitch of the voice", true, 100, -16, 67, 1, 0},
        {"a chord note beside the first", true, 20, -24, 69, 1, 1},
        {"a chord note beside the second", true, 200, -24, 69, 1, 1},
    };
    Build(1, 1);
    for (const Between& c : cases) {
        SCOPED_TRACE(c.what);
        Meas(0, 0)->RemoveAllMsg();
        CQNMsg* a = Note(Meas(0, 0), 20, -16, 67);
        CQNMsg* b = Note(Meas(0, 0), 200, -16, 67);
        if (c.present) Note(Meas(0, 0), c.x, c.y, c.key, -56, c.voice);
        EXPECT_EQ(doc.IsEnableBindByTie(a, b, 0), c.expected);
        EXPECT_EQ(doc.IsEnableBindByTie(b, a, 0), c.expected);  // either order
    }
}

TEST_F(TieSlurTest, ATieNeedsOneVoicePlaceAndKey) {
    Build(1, 1);
    CQNMsg* a = Note(Meas(0, 0), 20, -16, 67);
    CQNMsg* b = Note(Meas(0, 0), 200, -16, 68);
    CQNMsg* elsewhere = Note(Meas(0, 0), 120, -24, 67, -56, 2);
    CQNMsg* sameX = Note(Meas(0, 0), 20, -16, 67, -56, 2);
    EXPECT_EQ(doc.IsEnableBindByTie(a, elsewhere, 0), 0);  // another voice and place
    EXPECT_EQ(doc.IsEnableBindByTie(a, sameX, 0), 0);
    EXPECT_EQ(doc.IsEnableBindByTie(a, b, 0), 0);  // a semitone apart
    EXPECT_EQ(doc.IsEnableBindByTie(a, b, 1), 1);  // ... allowed
    EXPECT_EQ(b->GetMidiKey(), 68);                // not yet tied: b keeps its key
    // Once the tie is drawn, its end follows the start along the chain.
    a->m_wFlags |= QNFLAG_TIE_FIRST;
    b->m_wFlags |= QNFLAG_TIE_LAST;
    a->m_byAccidental = 3;
    // ... and so does the note b ties on to.
    CQNMsg* c = Note(Meas(0, 0), 240, -16, 68);
    auto* onward = new CQNMsg(static_cast<CQNObject*>(b));
    onward->m_byKind = QNMSG_TIE;
    onward->m_byVoice = 1;
    onward->m_lValue = static_cast<LONG>(b->m_dwKey);
    ASSERT_GE(b->AddMsg(onward, 1, 1), 0);
    onward->m_lNoteHeight = static_cast<LONG>(c->m_dwKey);
    EXPECT_EQ(doc.IsEnableBindByTie(a, b, 1), 1);
    EXPECT_EQ(b->GetMidiKey(), 67);
    EXPECT_EQ(b->m_byAccidental, 3);
    EXPECT_EQ(c->GetMidiKey(), 67);
    EXPECT_EQ(c->m_byAccidental, 3);
}

TEST_F(TieSlurTest, ATieAcrossABarLineNeedsTheLastAndTheFirstNote) {
    const Between cases[] = {
        {"nothing", false, 0, 0, 0, 1, 1},
        {"a later note of the voice before the bar", true, -1, -24, 69, 1, 0},
        {"a later note of another voice before the bar", true, -1, -24, 69, 2, 1},
        {"an earlier note of the voice after the bar", true, 10, -24, 69, 1, 0},
        {"a chord note beside the second", true, 100, -24, 69, 1, 1},
    };
    Build(1, 3);
    for (const Between& c : cases) {
        SCOPED_TRACE(c.what);
        for (short m = 0; m < 3; ++m) Meas(0, m)->RemoveAllMsg();
        CQNMsg* a = Note(Meas(0, 0), 150, -16, 67);
        CQNMsg* b = Note(Meas(0, 1), 100, -16, 67);
        if (c.present) Note(Meas(0, c.x < 0 ? 0 : 1), c.x < 0 ? 200 : c.x, c.y, c.key, -56, c.voice);
        EXPECT_EQ(doc.IsEnableBindByTie(a, b, 0), c.expected);
        EXPECT_EQ(doc.IsEnableBindByTie(b, a, 0), c.expected);
    }
    for (short m = 0; m < 3; ++m) Meas(0, m)->RemoveAllMsg();
    CQNMsg* a = Note(Meas(0, 0), 150, -16, 67);
    EXPECT_EQ(doc.IsEnableBindByTie(a, Note(Meas(0, 2), 10, -16, 67), 0), 0);  // a measure between
    // Across the bar the second note must have the key itself.
    CQNMsg* b = Note(Meas(0, 1), 10, -16, 68);
    EXPECT_EQ(doc.IsEnableBindByTie(a, b, 1), 0);
}

TEST_F(TieSlurTest, TyingJoinsTheNotesFromLeftToRight) {
    Build(1, 1);
    CQNMsg* a = Note(Meas(0, 0), 20, -16, 67);
    CQNMsg* b = Note(Meas(0, 0), 200, -16, 67);
    doc.m_CtrlTool.m_crTieSlur = 0x123456;
    ASSERT_EQ(Tie(b, a), 1);  // given right to left
    CQNMsg* tie = CurveOf(a);
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(CurveOf(b), nullptr);
    EXPECT_EQ(tie->m_byKind, QNMSG_TIE);
    EXPECT_EQ(tie->m_lValue, static_cast<LONG>(a->m_dwKey));
    EXPECT_EQ(tie->m_lNoteHeight, static_cast<LONG>(b->m_dwKey));
    EXPECT_EQ(tie->m_pParent, a);
    EXPECT_EQ(tie->m_dwColor, 0x123456u);
    ASSERT_EQ(b->GetMsgNum(), 1);
    EXPECT_EQ(b->GetMsg(0), tie);
    EXPECT_EQ(a->m_wFlags, QNFLAG_TIE_FIRST);
    EXPECT_EQ(b->m_wFlags, QNFLAG_TIE_LAST);
    EXPECT_EQ(tie->m_nValue, -1);  // the further values are automatic
    EXPECT_EQ(tie->m_wFlags, 0xFFFF);
    // G4 lies below the middle line: the automatic tie curves below.
    EXPECT_EQ(Geometry(tie), (std::vector<int>{12, 4, 14, 14, 10, 10}));
    EXPECT_TRUE(doc.m_bModified);

    // Given again with remove-only, the tie goes and the marks with it.
    EXPECT_EQ(doc.BindNoteByTie(a, b, 10, -4, 14, 1, 1, 0), 1);
    EXPECT_EQ(a->GetMsgNum(), 0);
    EXPECT_EQ(b->GetMsgNum(), 0);
    EXPECT_EQ(a->m_wFlags, 0);
    EXPECT_EQ(b->m_wFlags, 0);

    // Without the layout the given values stand as they are.
    ASSERT_EQ(doc.BindNoteByTie(a, b, 10, -4, 14, 0, 0, 0), 1);
    EXPECT_EQ(Geometry(CurveOf(a)), (std::vector<int>{-4, 20, 14, 14, 10, 10}));
}

TEST_F(TieSlurTest, TyingRefusesNotesThatCannotSoundAsOne) {
    Build(2, 1);
    // C4 and C double sharp on one place: two semitones, refused, nothing re-pitched.
    CQNMsg* c = Note(Meas(0, 0), 20, 16, 60);
    CQNMsg* cisis = Note(Meas(0, 0), 200, 16, 62);
    EXPECT_EQ(Tie(c, cisis), 0);
    EXPECT_EQ(cisis->GetMidiKey(), 62);
    EXPECT_EQ(c->GetMsgNum(), 0);
    // Lower by two semitones: refused as well.
    EXPECT_EQ(Tie(cisis, c), 0);
    EXPECT_EQ(c->GetMidiKey(), 60);
    // One semitone apart: the end note takes the start note's key.
    CQNMsg* cis = Note(Meas(0, 0), 100, 16, 61);
    EXPECT_EQ(Tie(c, cis), 1);
    EXPECT_EQ(cis->GetMidiKey(), 60);
    // One x, another place, another staff.
    EXPECT_EQ(Tie(c, Note(Meas(0, 0), 20, 16, 60, -56, 2)), 0);
    EXPECT_EQ(Tie(c, Note(Meas(0, 0), 150, 8, 60)), 0);
    EXPECT_EQ(Tie(cis, Note(Meas(1, 0), 200, 16, 60)), 0);
}

// A refused tie changes nothing: the tie a note already starts and the end note's key
// stay, whether the end note is in another voice, on another staff, or the tie asked
// again for notes that moved apart.
TEST_F(TieSlurTest, ARefusedTieLeavesTheNotesAsTheyWere) {
    Build(2, 1);
    CQNMsg* c = Note(Meas(0, 0), 20, 16, 60);
    CQNMsg* next = Note(Meas(0, 0), 100, 16, 60);
    ASSERT_EQ(Tie(c, next), 1);
    CQNMsg* tie = CurveOf(c);
    ASSERT_NE(tie, nullptr);
    CQNMsg* otherVoice = Note(Meas(0, 0), 200, 16, 61, -56, 2);
    CQNMsg* otherStaff = Note(Meas(1, 0), 200, 16, 61);
    for (CQNMsg* end : {otherVoice, otherStaff}) {
        EXPECT_EQ(Tie(c, end), 0);
        EXPECT_EQ(end->GetMidiKey(), 61);
        EXPECT_EQ(CurveOf(c), tie);
        EXPECT_EQ(end->GetMsgNum(), 0);
    }
    next->m_nY = 8;
    EXPECT_EQ(Tie(c, next), 0);
    EXPECT_EQ(CurveOf(c), tie);
}

TEST_F(TieSlurTest, ANoteChangedBySemitoneTurnsItsTieIntoASlurAndBack) {
    Build(1, 1);
    CQNMsg* a = Note(Meas(0, 0), 20, -16, 67);
    CQNMsg* b = Note(Meas(0, 0), 200, -16, 67);
    ASSERT_EQ(Tie(a, b), 1);
    CQNMsg* curve = CurveOf(a);
    b->SetMidiKey(68);
    a->AutoAdjustTieSlur();
    EXPECT_EQ(curve->m_byKind, QNMSG_SLUR);
    EXPECT_EQ(a->m_wFlags, QNFLAG_SLUR_FIRST);
    EXPECT_EQ(b->m_wFlags, QNFLAG_SLUR_LAST);
    b->SetMidiKey(67);
    b->AutoAdjustTieSlur();  // from the end note as well
    EXPECT_EQ(curve->m_byKind, QNMSG_TIE);
    EXPECT_EQ(a->m_wFlags, QNFLAG_TIE_FIRST);
    EXPECT_EQ(b->m_wFlags, QNFLAG_TIE_LAST);
}

TEST_F(TieSlurTest, NoteEntryLaysOutTheTiesOfItsVoiceAgain) {
    Build(1, 1);
    CQNMsg* a = Note(Meas(0, 0), 20, -16, 67);
    CQNMsg* b = Note(Meas(0, 0), 100, -16, 67);
    ASSERT_EQ(Tie(a, b), 1);
    b->SetMidiKey(68);
    CQNMsg proto;
    proto.m_byKind = QNMSG_NOTE;
    proto.m_wLengthCode = 3;
    proto.m_byVoice = 1;
    proto.m_nX = 200;
    proto.m_nY = -40;
    ASSERT_NE(Meas(0, 0)->InsertNewNoteMsg(proto, 0, 0, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(CurveOf(a)->m_byKind, QNMSG_SLUR);
}

TEST_F(TieSlurTest, TheDirectionSettingPutsEveryCurveOnOneSide) {
    Build(1, 1);
    // Stems up and down, ties and slurs.
    CQNMsg* a = Note(Meas(0, 0), 20, -16, 67);
    CQNMsg* b = Note(Meas(0, 0), 80, -16, 67);
    CQNMsg* c = Note(Meas(0, 0), 140, -40, 72, 56);
    CQNMsg* d = Note(Meas(0, 0), 200, -24, 69, 56);
    ASSERT_EQ(Tie(a, b), 1);
    ASSERT_EQ(Slur(a, c), 1);
    ASSERT_EQ(Slur(b, d), 1);
    std::vector<CQNMsg*> curves;
    ForEachMsg(a, [&](CQNMsg* p) { curves.push_back(p); });
    curves.push_back(CurveOf(b));
    ASSERT_EQ(curves.size(), 3u);
    for (int mode : {1, 2}) {
        SetTieSlurDirection(mode);
        a->AutoAdjustTieSlur();
        b->AutoAdjustTieSlur();
        for (CQNMsg* curve : curves) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " kind " << int(curve->m_byKind));
            EXPECT_EQ(curve->m_nStemDraw < 0, mode == 1);
            EXPECT_EQ(curve->m_nMarkGap < 0, mode == 1);
            EXPECT_NE(curve->m_nStemDraw, 0);
        }
    }
    // A mode the setting does not know counts as automatic.
    SetTieSlurDirection(7);
    a->AutoAdjustTieSlur();
    const CQNMsg* tie = FindMsg(a, [](const CQNMsg* p) { return p->m_byKind == QNMSG_TIE; });
    ASSERT_NE(tie, nullptr);
    EXPECT_GT(tie->m_nStemDraw, 0);  // G4 ties below
}

TEST_F(TieSlurTest, ATieTakesTheSideItIsGiven) {
    Build(1, 1);
    struct Case {
        short y;
        int side;
        bool above;
    } cases[] = {
        {-16, 0, false},  // below the middle line: curves below
        {-40, 0, true},   // above it: curves above
        {-32, 0, true},   // on it
        {-16, 1, true},
        {-40, 2, false},
        {-40, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << " side " << c.side);
        Meas(0, 0)->RemoveAllMsg();
        CQNMsg* a = Note(Meas(0, 0), 20, c.y, 67);
        ASSERT_EQ(doc.BindNoteByTie(a, Note(Meas(0, 0), 200, c.y, 67), 10, -4, 14, 1, 0, c.side), 1);
        const CQNMsg* tie = CurveOf(a);
        EXPECT_EQ(tie->m_nY, c.above ? -14 : 14);
        EXPECT_EQ(tie->m_nStemDraw, c.above ? -10 : 10);
    }
}

struct CurveCase {
    const char* what;
    int mode;
    short sY, sStem, eY, eStem;
    WORD sCross;
    std::vector<int> expected;  // insets, end offsets, curve heights
    WORD eCross = 0;
};

// Slurs over S (x 20), a middle note (x 100, C5, stem up) and E (x 200), with the
// settings' values (rise 14, inset -4, arch 10).
TEST_F(TieSlurTest, SlurCurvesFollowTheBandOfTheNotesTheyCover) {
    const CurveCase cases[] = {
        // Automatic, stems up: below the band, the notes' heads and the lower end.
        {"automatic, stems up", 0, -24, -56, -16, -56, 0, {12, 4, 14, 14, 16, 16}},
        {"automatic, up then down over the stem", 0, -24, -56, -40, 56, 0, {12, 4, 14, 14, 26, 52}},
        {"automatic, up then a short stem down", 0, -8, -56, -40, 20, 0, {12, 4, 14, 34, 18, 28}},
        {"automatic, down then up", 0, -40, 56, -8, -56, 0, {12, 4, -14, -70, -16, -44}},
        {"automatic, down then up over the stem", 0, -40, 56, -32, -56, 0, {12, 4, -14, -14, -18, -56}},
        {"above, stems up", 1, -24, -56, -16, -56, 0, {16, 16, -63, -63, -28, -28}},
        {"above, down then up", 1, -40, 56, -8, -56, 0, {12, 16, -14, -63, -20, -20}},
        {"below, stems up", 2, -24, -56, -16, -56, 0, {12, 4, 14, 14, 16, 16}},
        {"above, stems down", 1, -40, 56, -24, 56, 0, {12, 4, -14, -14, -24, -24}},
        {"below, stems down", 2, -40, 56, -24, 56, 0, {0, 0, 63, 63, 10, 10}},
        {"automatic, start shown below", 0, -24, -56, -16, -56, QNFLAG_ON_STAFF_BELOW, {12, 4, -70, -70, -80, -80}},
        {"automatic, start shown below, end down", 0, -24, -56, -40, 56, QNFLAG_ON_STAFF_BELOW,
         {12, 4, -70, -14, -96, -68}},
        {"automatic, both shown below, up then down", 0, -24, -56, -40, 56, QNFLAG_ON_STAFF_BELOW,
         {12, 4, 14, 70, 24, 52}, QNFLAG_ON_STAFF_BELOW},
    };
    Build(1, 1);
    for (const CurveCase& c : cases) {
        SCOPED_TRACE(c.what);
        Meas(0, 0)->RemoveAllMsg();
        SetTieSlurDirection(c.mode);
        CQNMsg* s = Note(Meas(0, 0), 20, c.sY, 60, c.sStem);
        s->m_wFlags = c.sCross;
        if (c.sStem < 0) Note(Meas(0, 0), 100, -40, 72);  // inside the band only beside up stems
        CQNMsg* e = Note(Meas(0, 0), 200, c.eY, 62, c.eStem);
        e->m_wFlags = c.eCross;
        ASSERT_EQ(Slur(s, e), 1);
        CQNMsg* slur = CurveOf(s);
        ASSERT_NE(slur, nullptr);
        EXPECT_EQ(slur->m_byKind, QNMSG_SLUR);
        EXPECT_EQ(Geometry(slur), c.expected);
        EXPECT_EQ(s->m_wFlags & QNFLAG_SLUR_FIRST, QNFLAG_SLUR_FIRST);
        EXPECT_EQ(e->m_wFlags, QNFLAG_SLUR_LAST | c.eCross);
    }
}

TEST_F(TieSlurTest, AnAutomaticSlurCurvesAwayFromTheStems) {
    Build(1, 1);
    // Voice 0 takes voice 1's setting (automatic), not voice 8's (above).
    for (BYTE voice : {1, 0}) {
        for (int stem : {-56, 56}) {
            SCOPED_TRACE(testing::Message() << "voice " << int(voice) << " stem " << stem);
            Meas(0, 0)->RemoveAllMsg();
            CQNMsg* s = Note(Meas(0, 0), 20, -16, 67, stem, voice);
            CQNMsg* e = Note(Meas(0, 0), 200, -24, 69, stem, voice);
            ASSERT_EQ(Slur(s, e), 1);
            EXPECT_EQ(CurveOf(s)->m_nStemDraw > 0, stem < 0);  // stems up: below
        }
    }
}

TEST_F(TieSlurTest, SlurringNeedsOneVoiceAndStaffAndReplacesAnEqualSlur) {
    Build(2, 2);
    CQNMsg* a = Note(Meas(0, 0), 20, -16, 67);
    CQNMsg* b = Note(Meas(0, 1), 20, -24, 69);
    EXPECT_EQ(Slur(a, Note(Meas(0, 0), 100, -24, 69, -56, 2)), 0);
    EXPECT_EQ(Slur(a, Note(Meas(1, 0), 100, -24, 69)), 0);
    EXPECT_EQ(Slur(a, Note(Meas(0, 0), 20, -24, 69)), 0);  // one x
    const size_t live = CQNMsg::LiveCount();
    ASSERT_EQ(Slur(b, a), 1);  // across the bar, given backwards
    CQNMsg* first = CurveOf(a);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_lNoteHeight, static_cast<LONG>(b->m_dwKey));
    ASSERT_EQ(Slur(a, b), 1);
    EXPECT_EQ(CQNMsg::LiveCount(), live + 1);  // the first slur gave way
    EXPECT_EQ(a->GetMsgNum(), 1);
    EXPECT_EQ(b->GetMsgNum(), 1);
}

TEST_F(TieSlurTest, ATieChainIsReachedFromAnyOfItsNotes) {
    Build(1, 2);
    CQNMsg* a = Note(Meas(0, 0), 20, -16, 67);
    CQNMsg* b = Note(Meas(0, 0), 200, -16, 67);
    CQNMsg* c = Note(Meas(0, 1), 20, -16, 67);
    ASSERT_EQ(Tie(a, b), 1);
    ASSERT_EQ(Tie(b, c), 1);
    for (CQNMsg* from : {a, b, c}) {
        CPtrArray list;
        from->GetMsgBindedByTie(list);
        ASSERT_EQ(list.GetSize(), 3);
        for (CQNMsg* n : {a, b, c}) {
            bool found = false;
            for (int i = 0; i < list.GetSize(); ++i) found = found || list.GetAt(i) == n;
            EXPECT_TRUE(found);
        }
    }
    CPtrArray none;
    Note(Meas(0, 1), 100, -24, 69)->GetMsgBindedByTie(none);
    EXPECT_EQ(none.GetSize(), 0);
}

TEST_F(TieSlurTest, ANoteLetsGoOfEveryCurveItHolds) {
    Build(1, 2);
    CQNMsg* a = Note(Meas(0, 0), 20, -16, 67);
    CQNMsg* b = Note(Meas(0, 0), 200, -16, 67);
    CQNMsg* c = Note(Meas(0, 1), 20, -16, 67);
    CQNMsg* d = Note(Meas(0, 1), 100, -24, 69);
    const size_t live = CQNMsg::LiveCount();
    ASSERT_EQ(Tie(a, b), 1);
    ASSERT_EQ(Tie(b, c), 1);
    ASSERT_EQ(Slur(b, d), 1);
    doc.TieSlurMsgDelProc(b);
    EXPECT_EQ(CQNMsg::LiveCount(), live);
    for (CQNMsg* n : {a, b, c, d}) {
        EXPECT_EQ(n->GetMsgNum(), 0);
        EXPECT_EQ(n->m_wFlags, 0);
    }
}

TEST_F(TieSlurTest, ANoteKeepsItsMarkWhileAnotherCurveStillHoldsIt) {
    Build(1, 1);
    CQNMsg* a = Note(Meas(0, 0), 20, -16, 67);
    CQNMsg* b = Note(Meas(0, 0), 100, -24, 69);
    CQNMsg* c = Note(Meas(0, 0), 200, -40, 72);
    ASSERT_EQ(Slur(a, c), 1);
    ASSERT_EQ(Slur(b, c), 1);  // c ends two slurs
    ASSERT_EQ(Slur(a, b), 1);  // a starts two
    CQNMsg* ab = FindMsg(a, [b](const CQNMsg* p) { return p->m_lNoteHeight == static_cast<LONG>(b->m_dwKey); });
    ASSERT_NE(ab, nullptr);
    ASSERT_EQ(doc.DeleteMsg(ab, 0), 1);
    EXPECT_EQ(a->m_wFlags, QNFLAG_SLUR_FIRST);  // a still starts the slur to c
    EXPECT_EQ(b->m_wFlags, QNFLAG_SLUR_FIRST);  // b no longer ends one
    doc.TieSlurMsgDelProc(a);
    EXPECT_EQ(a->m_wFlags, 0);
    EXPECT_EQ(c->m_wFlags, QNFLAG_SLUR_LAST);  // b's slur still ends there
    doc.TieSlurMsgDelProc(b);
    EXPECT_EQ(b->m_wFlags, 0);
    EXPECT_EQ(c->m_wFlags, 0);
}

TEST_F(TieSlurTest, AnImportTurnsTheAbsoluteXOfGraphicSymbolsIntoMeasureX) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    m->m_nContentX = 40;
    m->m_nWidth = 128;
    doc.m_arrSystem.Add(&system);
    struct Case {
        BYTE kind;
        bool bigEndian;
        short x;
    } cases[] = {
        {QNMSG_DYNAMIC, false, 64},   {QNMSG_HAIRPIN, false, 64},  {QNMSG_CUSTOM, false, 64},
        {QNMSG_FREESLUR, true, 64},   {QNMSG_FREESLUR, false, 72},  {QNMSG_NOTE, false, 72},
        {QNMSG_TIE, false, 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << (c.bigEndian ? " big-endian" : ""));
        m->RemoveAllMsg();
        CQNMsg* p = AddSymbol(m, c.kind, 72);
        CEncDoc file;
        file.m_bBigEndian = c.bigEndian;
        doc.UpdateMsgXPos(&file);
        EXPECT_EQ(p->m_nX, c.x);  // (72 - 40) * 256 / 128 when converted
    }
    doc.m_arrSystem.RemoveAll();
}

}  // namespace
