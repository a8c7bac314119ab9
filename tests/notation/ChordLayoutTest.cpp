#include <vector>

#include "ScoreFixture.h"
#include "model/QNCtrlPoint.h"
#include "notation/ChordLayout.h"

namespace {

class ChordLayoutTest : public ScoreTest {
protected:
    // A chord at x 20 with notes at the given heights (lowest first in the chord).
    CQNMsg* Chord(std::vector<short> ys, LONG stem, std::vector<BYTE> accidentals = {}) {
        CQNMsg* chord = AddSymbol(Meas(0, 0), QNMSG_CHORD, 20);
        chord->m_lNoteHeight = stem;
        for (size_t i = 0; i < ys.size(); ++i) {
            CQNMsg* n = AddShownSymbol(chord, QNMSG_NOTE, 20, ys[i]);
            n->m_byAccidental = i < accidentals.size() ? accidentals[i] : 0;
            notes.push_back(n);
        }
        return chord;
    }
    static LONG HeadLeft(CQNMsg* n) { return n->m_arrCtrlPoint.GetAt(0)->m_rect.left; }
    std::vector<CQNMsg*> notes;
};

TEST_F(ChordLayoutTest, SecondsDisplaceEveryOtherHeadAwayFromTheStem) {
    Build(1, 1);
    // C D E, line spacing 16: each a step (8) apart.
    CQNMsg* up = Chord({16, 8, 0}, -40);
    const LONG standard = HeadLeft(notes[0]);
    up->ChordCtrlPointMove();
    EXPECT_EQ(HeadLeft(notes[0]), standard);
    EXPECT_EQ(HeadLeft(notes[1]), standard + 16);
    EXPECT_EQ(HeadLeft(notes[2]), standard);
    up->m_byDots = 1;
    up->ChordDotOrder();
    EXPECT_TRUE(notes[0]->m_wFlags & QNFLAG_DOT_DISPLACED);
    EXPECT_FALSE(notes[1]->m_wFlags & QNFLAG_DOT_DISPLACED);
    EXPECT_TRUE(notes[2]->m_wFlags & QNFLAG_DOT_DISPLACED);

    notes.clear();
    CQNMsg* down = Chord({16, 8, 0}, 40);
    down->ChordCtrlPointMove();
    EXPECT_EQ(HeadLeft(notes[1]), standard - 16);
    EXPECT_EQ(HeadLeft(notes[0]), standard);
    down->ChordDotOrder();  // undotted: flags stay
    EXPECT_FALSE(notes[1]->m_wFlags & QNFLAG_DOT_DISPLACED);
    down->m_byDots = 2;
    down->ChordDotOrder();
    EXPECT_FALSE(notes[0]->m_wFlags & QNFLAG_DOT_DISPLACED);
    EXPECT_TRUE(notes[1]->m_wFlags & QNFLAG_DOT_DISPLACED);
    EXPECT_FALSE(notes[2]->m_wFlags & QNFLAG_DOT_DISPLACED);

    // Thirds never displace.
    notes.clear();
    CQNMsg* thirds = Chord({16, 0, -16}, -40);
    thirds->m_byDots = 1;
    thirds->ChordCtrlPointMove();
    thirds->ChordDotOrder();
    for (CQNMsg* n : notes) {
        EXPECT_EQ(HeadLeft(n), standard);
        EXPECT_FALSE(n->m_wFlags & QNFLAG_DOT_DISPLACED);
    }
}

TEST_F(ChordLayoutTest, AccidentalColumns) {
    doc.m_nLineSpace = 10;
    Build(1, 1);
    const struct {
        const char* what;
        short width;
        LONG stem;
        std::vector<short> ys;
        std::vector<BYTE> acc;
        std::vector<short> gaps;  // per note, lowest first; -1 unwritten
    } cases[] = {
        {"thirds, stem up", 1000, -30, {0, -10, -20}, {1, 1, 1}, {2010, 3020, 1000}},
        {"thirds, stem down", 1000, 30, {0, -10, -20}, {1, 1, 1}, {2010, 3020, 1000}},
        {"thirds without a width", 0, -30, {0, -10, -20}, {1, 1, 1}, {10, 20, 0}},
        {"single accidental", 1000, -30, {0, -10, -20}, {0, 2, 0}, {-1, 1000, -1}},
        {"far top and bottom share", 1000, -30, {0, -15, -30}, {1, 0, 1}, {1000, -1, 1000}},
        {"near top and bottom do not", 1000, -30, {0, -20}, {1, 1}, {2010, 1000}},
        {"a displaced head's accidental goes nearer", 1000, -30, {0, -5}, {2, 2}, {2010, 1010}},
    };
    for (const auto& c : cases) {
        notes.clear();
        doc.m_nAccidentalWidth = c.width;
        CQNMsg* chord = Chord(c.ys, c.stem, c.acc);
        for (CQNMsg* n : notes) n->m_nAcciGap = -1;
        chord->ChordKeyOrder();
        for (size_t i = 0; i < notes.size(); ++i) EXPECT_EQ(notes[i]->m_nAcciGap, c.gaps[i]) << c.what << " note " << i;
    }
}

TEST_F(ChordLayoutTest, ChordOperationsLeaveOtherKindsAlone) {
    Build(1, 1);
    CQNMsg* n = AddShownSymbol(Meas(0, 0), QNMSG_NOTE, 20, 0);
    n->m_byAccidental = 1;
    n->m_nAcciGap = 7;
    n->m_byDots = 1;
    n->ChordKeyOrder();
    n->ChordDotOrder();
    n->ChordCtrlPointMove();
    EXPECT_EQ(n->m_nAcciGap, 7);
    EXPECT_FALSE(n->m_wFlags & QNFLAG_DOT_DISPLACED);
}

TEST_F(ChordLayoutTest, BeamMembersSortByXAndTheBeamSpansThem) {
    Build(1, 1);
    CQNMsg* beam = AddSymbol(Meas(0, 0), QNMSG_BEAM, 10);
    CQNMsg* a = AddSymbol(beam, QNMSG_NOTE, 10);
    CQNMsg* b = AddSymbol(beam, QNMSG_NOTE, 40);
    CQNMsg* c = AddSymbol(beam, QNMSG_NOTE, 70);
    a->m_nX = 90;  // moved after it was listed
    beam->BeamXsort(0);
    EXPECT_EQ(beam->GetMsg(0), b);
    EXPECT_EQ(beam->GetMsg(1), c);
    EXPECT_EQ(beam->GetMsg(2), a);
    EXPECT_EQ(beam->m_nX, 40);
    EXPECT_EQ(beam->m_nCx, 90);
    EXPECT_EQ(CompareAccidentalNoteY(a, beam), 0);
}

TEST_F(ChordLayoutTest, HighestPointOfAVoice) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    CQNMsg* up = AddSymbol(m, QNMSG_NOTE, 20, 0);
    up->m_lNoteHeight = -40;
    CQNMsg* down = AddSymbol(m, QNMSG_NOTE, 60, -30);
    down->m_lNoteHeight = 30;
    AddSymbol(m, QNMSG_NOTE, 100, -200, 3, 2);  // another voice
    short x = 0, top = 0, slope = 0;
    int beam = -1;
    EXPECT_EQ(m->MaxTopPoint(1, 0, 256, x, top, slope, beam), 1);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(top, -40);
    EXPECT_EQ(beam, 0);
    EXPECT_EQ(m->MaxTopPoint(1, 50, 256, x, top, slope, beam), 1);
    EXPECT_EQ(top, -30);
    EXPECT_EQ(m->MaxTopPoint(1, 200, 256, x, top, slope, beam), 0);
    CQNMsg* b = AddSymbol(m, QNMSG_BEAM, 150, -50);
    b->m_nCx = 220;
    b->m_nCy = -70;
    b->m_lNoteHeight = -21;
    AddSymbol(b, QNMSG_NOTE, 150, 0);
    EXPECT_EQ(m->MaxTopPoint(1, 200, 256, x, top, slope, beam), 1);
    EXPECT_EQ(beam, 1);
    EXPECT_EQ(slope, 20);
    EXPECT_EQ(x, 220);
    EXPECT_EQ(top, -70);
}

}  // namespace
