// Ties over beam ends, flipped curves, free slurs from note slurs, chord symbols hung
// under notes, the reach of octave lines, even measure widths and the one-shot
// conversions of old geometry.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "DocFixture.h"
#include "EditFixture.h"
#include "PitchNotes.h"
#include "SymbolBuilders.h"

namespace {

// Two staves in one line of three measures (line spacing 10); the first measure's
// content starts at 40 and is 186 wide.
class TieSlurRelationsTest : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        ExampleLine(3);
        for (int s = 0; s < 2; ++s)
            for (int m = 0; m < 3; ++m) Meas(s, m)->m_nWidth = 186;
        doc->m_bModified = 0;
    }
    // A note with its handles and key, as a user placed it, into a measure or beam.
    static CQNMsg* Note(CQNObject* holder, short x, short y, BYTE key) {
        CQNMsg* n = AddShownSymbol(holder, QNMSG_NOTE, x, y, 4);
        GiveKey(n, key);
        n->m_lNoteHeight = -35;
        return n;
    }
    // The ties or slurs a note starts.
    static std::vector<int> Curves(CQNMsg* note) {
        std::vector<int> kinds;
        ForEachMsg(note, [&](CQNMsg* c) {
            if ((c->m_byKind == QNMSG_TIE || c->m_byKind == QNMSG_SLUR) && c->m_pParent == note)
                kinds.push_back(c->m_byKind);
        });
        return kinds;
    }
    CQNMsg* Beam(int meas) { return AddSymbol(Meas(0, meas), QNMSG_BEAM, 0, 0, 4); }
    void Curve(int arch) { doc->AutoTieSlur(arch, -4, 14, 0); }
};

TEST_F(TieSlurRelationsTest, BeamEndsAreTiedOrSlurred) {
    // Measure 1: equal pitches; measure 2: different pitches; measure 3: ends in a rest.
    CQNMsg* beam1 = Beam(0);
    CQNMsg* a = Note(beam1, 20, -10, 67);
    CQNMsg* b = Note(beam1, 100, -10, 67);
    CQNMsg* beam2 = Beam(1);
    CQNMsg* c = Note(beam2, 20, -10, 67);
    Note(beam2, 60, -10, 67);
    Note(beam2, 100, -20, 71);
    CQNMsg* beam3 = Beam(2);
    CQNMsg* d = Note(beam3, 20, -10, 67);
    AddShownSymbol(beam3, QNMSG_REST, 100, 0, 4);
    Curve(10);
    EXPECT_EQ(Curves(a), std::vector<int>{QNMSG_TIE});
    EXPECT_EQ(a->GetMsg(0)->m_lNoteHeight, static_cast<LONG>(b->m_dwKey));
    EXPECT_EQ(Curves(c), std::vector<int>{QNMSG_SLUR});
    EXPECT_TRUE(Curves(d).empty());
    EXPECT_EQ(doc->m_bModified, 1);
    // A second run takes the tie off; the slur is made afresh.
    Curve(10);
    EXPECT_TRUE(Curves(a).empty());
    EXPECT_EQ(Curves(c), std::vector<int>{QNMSG_SLUR});
}

TEST_F(TieSlurRelationsTest, TyingBeamEndsIsOneUndoStepAndNeedsMemory) {
    CQNMsg* beam = Beam(0);
    Note(beam, 20, -10, 67);
    Note(beam, 100, -10, 67);
    {
        MemoryShortage shortage;
        Curve(10);
    }
    EXPECT_TRUE(Curves(beam->GetMsg(0)).empty());
    Curve(10);
    ASSERT_EQ(Curves(beam->GetMsg(0)), std::vector<int>{QNMSG_TIE});
    doc->Feedback();
    CQNMsg* restored = Meas(0, 0)->GetMsg(0);
    ASSERT_NE(restored, nullptr);
    EXPECT_TRUE(Curves(restored->GetMsg(0)).empty());
}

TEST_F(TieSlurRelationsTest, AFlippedCurveGoesToTheOtherSide) {
    CQNMsg* a = Note(Meas(0, 0), 20, -10, 67);
    CQNMsg* b = Note(Meas(0, 0), 100, -10, 67);
    ASSERT_EQ(doc->BindNoteByTie(a, b, 10, -4, 14, 1, 0, 0), 1);
    CQNMsg* tie = a->GetMsg(0);
    ASSERT_EQ(tie->m_byKind, QNMSG_TIE);
    const short before = tie->m_nStemDraw;
    doc->ChangeTieSlurDir(tie);
    EXPECT_EQ(tie->m_nStemDraw, -before);
    doc->ChangeTieSlurDir(tie);
    EXPECT_EQ(tie->m_nStemDraw, before);
    doc->ChangeTieSlurDir(a);  // not a curve: nothing
    EXPECT_EQ(tie->m_nStemDraw, before);
}

TEST_F(TieSlurRelationsTest, AFreeSlurCopiesTheNoteSlursGeometry) {
    CQNMsg* a = Note(Meas(0, 0), 20, -10, 67);
    CQNMsg* b = Note(Meas(0, 0), 200, -30, 71);
    ASSERT_EQ(doc->BindNoteBySlur(a, b, 10, -4, 14, 0), 1);
    CQNMsg* slur = a->GetMsg(0);
    ASSERT_EQ(slur->m_byKind, QNMSG_SLUR);
    // Adjusts in sixteenths of the line spacing 10; the span as last drawn.
    slur->m_nX = 8;
    slur->m_nY = -16;
    slur->m_nCy = -8;
    slur->m_nStemDraw = -24;
    slur->m_nValue = 16;
    slur->m_nDotGap = 101;
    CQNMeas* M = Meas(0, 0);
    CQNMsg* graph = doc->MakeGraphSlurFromNoteSlur(slur);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->m_byKind, QNMSG_FREESLUR);
    EXPECT_EQ(graph->m_pParent, M);
    EXPECT_EQ(graph->m_wLengthCode, 1);
    EXPECT_EQ(graph->m_nX, M->AbsXToMeasX(static_cast<short>(M->MeasXToAbsX(20) + 5)));
    EXPECT_EQ(graph->m_nY, -20);
    EXPECT_EQ(graph->m_nCx, 101);
    EXPECT_EQ(graph->m_nCy, -15);
    EXPECT_EQ(graph->m_nValue, 50 + 10);
    // (-35 - -20) / 2 halves toward zero: -7, then the curve height -15.
    EXPECT_EQ(graph->m_lValue, -22);
    EXPECT_EQ(a->GetMsg(0), slur);  // the note slur stays
    // The automatic apex adjust (-1) counts as none, as the drawing takes it.
    slur->m_nValue = -1;
    CQNMsg* automatic = doc->MakeGraphSlurFromNoteSlur(slur);
    ASSERT_NE(automatic, nullptr);
    EXPECT_EQ(automatic->m_nValue, 50);
    // Undo takes the free slur away again.
    const short n = M->GetMsgNum();
    doc->Feedback();
    EXPECT_EQ(Meas(0, 0)->GetMsgNum(), n - 1);
}

TEST_F(TieSlurRelationsTest, OnlyANoteSlurWithBothNotesMakesAFreeSlur) {
    CQNMsg* a = Note(Meas(0, 0), 20, -10, 67);
    CQNMsg* b = Note(Meas(0, 0), 100, -10, 67);
    ASSERT_EQ(doc->BindNoteByTie(a, b, 10, -4, 14, 1, 0, 0), 1);
    EXPECT_EQ(doc->MakeGraphSlurFromNoteSlur(nullptr), nullptr);
    EXPECT_EQ(doc->MakeGraphSlurFromNoteSlur(a->GetMsg(0)), nullptr);  // a tie
    CQNMsg loose;
    loose.m_byKind = QNMSG_SLUR;
    loose.m_lValue = static_cast<LONG>(a->m_dwKey);
    loose.m_lNoteHeight = 99999;
    EXPECT_EQ(doc->MakeGraphSlurFromNoteSlur(&loose), nullptr);
    EXPECT_EQ(Meas(0, 0)->GetMsgNum(), 2);
}

TEST_F(TieSlurRelationsTest, EveryLineGetsEvenMeasureWidths) {
    CQNBlock* line = Line(0, 0);
    line->InitMeasPos();  // even shares, the first measure's head on top of its own
    const std::vector<int> even = Xs(line);
    line->m_arrMeasX.SetAt(1, 100);
    line->m_arrMeasX.SetAt(2, 500);
    {
        // Without the backup the widths are made even all the same.
        MemoryShortage shortage;
        doc->UniformMeasWidth();
    }
    EXPECT_EQ(Xs(line), even);
    EXPECT_EQ(doc->m_bModified, 1);
}

TEST_F(TieSlurRelationsTest, OldTieGeometryBecomesSixteenthsOnce) {
    CQNMsg* a = Note(Meas(0, 0), 20, -10, 67);
    CQNMsg* b = Note(Meas(0, 0), 100, -10, 67);
    ASSERT_EQ(doc->BindNoteByTie(a, b, 10, -4, 14, 1, 0, 0), 1);
    CQNMsg* tie = a->GetMsg(0);
    auto set = [tie](std::vector<short> v) {
        tie->m_nX = v[0], tie->m_nY = v[1], tie->m_nCx = v[2], tie->m_nCy = v[3];
        tie->m_nStemDraw = v[4], tie->m_nMarkGap = v[5];
    };
    auto get = [tie] {
        return std::vector<short>{tie->m_nX, tie->m_nY, tie->m_nCx, tie->m_nCy, tie->m_nStemDraw, tie->m_nMarkGap};
    };
    const std::vector<short> old{3, -5, 7, 1, -12, 9};
    set(old);
    tie->m_nValue = 4;
    doc->m_bModified = 0;
    doc->m_nLineSpace = 8;
    doc->ChangeTieSlurInfo();
    EXPECT_EQ(get(), (std::vector<short>{6, -10, 14, 2, -24, 18}));
    EXPECT_EQ(tie->m_nValue, 4);
    EXPECT_EQ(doc->m_bModified, 0);
    set(old);
    doc->m_nLineSpace = 16;
    doc->ChangeTieSlurInfo();
    EXPECT_EQ(get(), old);
}

TEST_F(TieSlurRelationsTest, OldTextBoxesGrowAndMark16Rises) {
    struct Case {
        BYTE kind;
        short headType;
        bool onPage;
        std::vector<short> after;  // x, y, cx, cy
    } const cases[] = {
        {QNMSG_TITLE, 0, false, {93, 43, 44, 34}},
        {QNMSG_RICHTEXT, 0x0200, true, {93, 43, 44, 34}},
        {QNMSG_RICHTEXT, 0x0100, false, {100, 50, 30, 20}},  // already in the new form
        {QNMSG_RICHTEXT2, 0, true, {100, 50, 30, 20}},
        {QNMSG_MARK, 16, false, {100, 47, 30, 20}},
        {QNMSG_MARK, 15, false, {100, 50, 30, 20}},
    };
    std::vector<CQNMsg*> made;
    for (const Case& c : cases) {
        CQNMsg* m = NewSymbol(c.kind, 100, 50);
        m->m_nCx = 30;
        m->m_nCy = 20;
        m->m_nHeadType = c.headType;
        if (c.onPage)
            Page(0)->AddMsg(m);
        else
            EXPECT_EQ(Meas(1, 1)->AddMsg(m, 1), 1);
        made.push_back(m);
    }
    doc->ChangeMsgInfos();
    for (size_t i = 0; i < made.size(); ++i) {
        const CQNMsg* m = made[i];
        EXPECT_EQ((std::vector<short>{m->m_nX, m->m_nY, m->m_nCx, m->m_nCy}), cases[i].after) << i;
    }
}

// The conversions take no undo step: a pending step holding a staff goes before they
// walk the symbol map. After an undo the step's copy of the staff (for the redo) holds
// the symbols of before under their keys, which the map lists ahead of the restored
// ones: dropped inside the walk, the step freed the very symbol the walk converted.
TEST_F(TieSlurRelationsTest, TheConversionsDropAPendingStaffStepBeforeTheirWalk) {
    CQNMsg* a = Note(Meas(0, 0), 20, -10, 67);
    CQNMsg* b = Note(Meas(0, 0), 100, -10, 67);
    ASSERT_EQ(doc->BindNoteByTie(a, b, 10, -4, 14, 1, 0, 0), 1);
    ASSERT_EQ(Meas(0, 1)->AddMsg(NewSymbol(QNMSG_TITLE, 100, 50), 1), 1);
    // The symbol of a kind the score shows (the staff's measures are copies after the undo).
    auto tie = [this] {
        CQNMsg* note = FindMsg(Meas(0, 0), [](const CQNMsg* p) { return p->m_byKind == QNMSG_NOTE; });
        return note ? FindMsg(note, [](const CQNMsg* p) { return p->m_byKind == QNMSG_TIE; }) : nullptr;
    };
    auto text = [this] { return FindMsg(Meas(0, 1), [](const CQNMsg* p) { return p->m_byKind == QNMSG_TITLE; }); };
    struct Case {
        const char* what;
        void (CQNDoc::*convert)();
        std::function<CQNMsg*()> shown;
        short y, converted;  // its y, and once converted
    } const cases[] = {
        {"curves", &CQNDoc::ChangeTieSlurInfo, tie, 10, 16},
        {"text boxes", &CQNDoc::ChangeMsgInfos, text, 50, 43},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        doc->ResetBackup();
        ASSERT_EQ(Score()->GetStaff(0)->ObjectBackup(), 1);
        ASSERT_EQ(doc->Feedback(), 1);
        ASSERT_NE(k.shown(), nullptr);
        k.shown()->m_nY = k.y;
        (doc.get()->*k.convert)();
        EXPECT_EQ(doc->m_arrBackup.GetSize(), 0);
        EXPECT_EQ(k.shown()->m_nY, k.converted);
    }
}

// The reach of octave lines, measured in the editing test's laid-out line: measures
// at 0, 200, 400, 600; the first one's content starts at 30 and is 160 wide.
using OctaveReachTest = EditTest;

TEST_F(OctaveReachTest, AnOctaveLineCountsTheMeasuresItReaches) {
    struct Case {
        const char* what;
        BYTE kind;
        short length;
        short count;
        short endX;
    } const cases[] = {
        // Start 30; end 130, plus 2.5 spaces: (155 - 30) * 256 / 160.
        {"ends in its own measure", QNMSG_OCTAVE, 100, 1, 200},
        // End 330 in the second measure (content from 210, 180 wide): 355 - 200 - 10.
        {"ends in the next measure", QNMSG_TRILL, 300, 2, static_cast<short>(MulDiv(145, 256, 180))},
        {"runs past the line", QNMSG_OCTAVE, 1000, 3, 255},
    };
    for (const Case& c : cases) {
        CQNMsg* line = Put(Meas(0, 0), c.kind, 0);
        line->m_nCx = c.length;
        short endX = -7;
        EXPECT_EQ(doc->GetMeasActedBy8va(line, endX), c.count) << c.what;
        EXPECT_EQ(endX, c.endX) << c.what;
    }
    short endX = -7;
    EXPECT_EQ(doc->GetMeasActedBy8va(Put(Meas(0, 0), QNMSG_NOTE, 0), endX), -1);
    // An ossia measure shares its index with the score's but no normal line shows it.
    EXPECT_EQ(doc->GetMeasActedBy8va(Put(ossiaStaff->GetMeas(1), QNMSG_OCTAVE, 0), endX), -1);
    EXPECT_EQ(endX, -7);
}

TEST_F(OctaveReachTest, ChordSymbolsHangUnderNotesInStavesAndOssiaStaves) {
    CQNMsg* note = Put(Meas(2, 1), QNMSG_NOTE, 100);
    CQNMsg* ossiaNote = Put(ossiaStaff->GetMeas(1), QNMSG_NOTE, 100);
    CQNMsg* symbol = Put(Meas(2, 1), QNMSG_CHORDSYMBOL, 50);
    CQNMsg* ossiaSymbol = Put(ossiaStaff->GetMeas(1), QNMSG_CHORDSYMBOL, 50);
    doc->BelongChordSymbolToNote();
    EXPECT_EQ(symbol->m_pParent, note);
    EXPECT_EQ(ossiaSymbol->m_pParent, ossiaNote);
    EXPECT_EQ(symbol->m_nX, 0);
}

}  // namespace
