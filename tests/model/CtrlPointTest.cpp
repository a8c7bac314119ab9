#include <gtest/gtest.h>

#include <vector>

#include "CustomBlock.h"
#include "ScoreFixture.h"
#include "model/QNCtrlPoint.h"

namespace {

class CtrlPointTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        for (SIZE& s : doc.m_sizeGlyph) s = SIZE{10, 10};
        Build(1, 2);
        meas = Meas(0, 0);
        meas->m_nWidth = 256;  // x in 1/256 is then x in pixels
        meas->m_nContentX = 0;
        Staff(0)->m_nValue = 100;
    }

    static CRect Handle(const CQNMsg* m, int i) { return CRect(m->m_arrCtrlPoint.GetAt(i)->m_rect); }
    // A symbol outside any measure, with its handles.
    static void Loose(CQNMsg& m, BYTE kind, short cx, short cy) {
        m.m_byKind = kind;
        m.m_nCx = cx;
        m.m_nCy = cy;
        m.MakeMsgCtrlPoint();
    }
    // The drawn geometry the renderer keeps: first and second point, thickness.
    static void Drawn(CQNMsg& m, short x1, short y1, short x2, short y2, LONG th = 1) {
        m.m_nAcciGap = x1;
        m.m_nStemDraw = y1;
        m.m_nDotGap = x2;
        m.m_nMarkGap = y2;
        m.m_lNoteHeight = th;
    }

    CQNMeas* meas = nullptr;
};

TEST_F(CtrlPointTest, ANoteHasThreeHandlesForHeadAccidentalAndDots) {
    CQNMsg* note = AddSymbol(meas, QNMSG_NOTE, 64, -8);
    ASSERT_EQ(note->m_arrCtrlPoint.GetSize(), 3);
    EXPECT_EQ(note->m_byCtrlPointNum, 3);
    EXPECT_EQ(note->m_arrCtrlPoint.GetAt(0)->m_nKind, 6);
    EXPECT_FALSE(Handle(note, 0).IsRectEmpty());
    EXPECT_TRUE(Handle(note, 1).IsRectNull());
    EXPECT_TRUE(Handle(note, 2).IsRectNull());

    const LONG hh = doc.m_nLineSpace >> 1;  // 8
    struct Case {
        BYTE accidental, dots;
        LONG accLeft, accWidth, dotWidth;
    };
    const Case cases[] = {
        {1, 1, -20, 2 * hh, 2 * hh},
        {5, 2, -32, 3 * hh + hh / 2, 3 * hh},  // double flat, two dots
        {0x09, 0, -23, 2 * hh, 0},             // bit 3: three units further left
    };
    for (const Case& c : cases) {
        note->m_byAccidental = c.accidental;
        note->m_byDots = c.dots;
        note->m_nAcciGap = 4;
        note->m_nDotGap = 10;
        note->MakeMsgCtrlPoint();
        ASSERT_EQ(note->m_arrCtrlPoint.GetSize(), 3);
        EXPECT_EQ(Handle(note, 1).left, c.accLeft) << int(c.accidental);
        EXPECT_EQ(Handle(note, 1).Width(), c.accWidth) << int(c.accidental);
        EXPECT_EQ(Handle(note, 2).Width(), c.dotWidth) << int(c.dots);
    }
    EXPECT_EQ(Handle(note, 1).top, -hh);
}

TEST_F(CtrlPointTest, HandleListsAreReused) {
    CQNMsg longRest;
    longRest.m_byKind = QNMSG_LONGREST;
    longRest.MakeMsgCtrlPoint();
    longRest.MakeMsgCtrlPoint();
    EXPECT_EQ(longRest.m_arrCtrlPoint.GetSize(), 1);

    // A tuplet bracket switched to style 4 keeps its four handles.
    CQNMsg tuplet;
    tuplet.m_byKind = QNMSG_TUPLET;
    tuplet.MakeMsgCtrlPoint();
    tuplet.m_wFlags = 4;
    tuplet.MakeMsgCtrlPoint();
    EXPECT_EQ(tuplet.m_arrCtrlPoint.GetSize(), 4);
    EXPECT_EQ(tuplet.m_byCtrlPointNum, 1);
    EXPECT_EQ(tuplet.m_arrCtrlPoint.GetAt(0)->m_nKind, 6);

    // A rest that has handles takes the new size of its glyph.
    CQNMsg* rest = AddSymbol(meas, QNMSG_REST, 100, 0, 3);
    doc.GlyphSize(7, 3) = SIZE{12, 40};
    rest->MakeMsgCtrlPoint();
    EXPECT_EQ(Handle(rest, 0), CRect(0, -20, 12, 20));  // rest type 3 sits h/2 lower
}

TEST_F(CtrlPointTest, GlyphBoxesComeFromTheDocumentsTables) {
    doc.GlyphSize(1, 14) = SIZE{8, 6};
    doc.GlyphSize(2, 3) = SIZE{9, 20};
    struct Case {
        BYTE kind;
        short headType;
        WORD code;
        CRect expected;
    };
    const Case cases[] = {
        {QNMSG_MARK, 15, 0, CRect(0, -3, 8, 3)},   // mark 15 moves down by h/2
        {QNMSG_MARK, 0, 0, CRect(0, 0, 0, 0)},     // no such mark: empty, never read
        {QNMSG_MARK, 49, 0, CRect(0, 0, 0, 0)},
        {QNMSG_CLEF, 0, 4, CRect(0, -30, 9, -10)},  // tenor clef moves up by h/2
        {QNMSG_CLEF, 0, 9, CRect(0, 0, 0, 0)},
        {QNMSG_DYNAMIC, 0, 14, CRect(0, 0, 0, 0)},
        {QNMSG_METRONOME, 0, 0, CRect(-3, -3, 3, 3)},
    };
    for (const Case& c : cases) {
        CQNMsg* m = AddSymbol(meas, c.kind, 10, 0, c.code);
        m->m_nHeadType = c.headType;
        m->MakeMsgCtrlPoint();
        EXPECT_EQ(Handle(m, 0), c.expected) << int(c.kind) << " " << c.headType << " " << c.code;
    }
    // Without a document a glyph symbol's box stays empty.
    CQNMsg loose;
    loose.m_nHeadType = 15;
    Loose(loose, QNMSG_MARK, 0, 0);
    EXPECT_TRUE(Handle(&loose, 0).IsRectNull());
}

TEST_F(CtrlPointTest, StaffSizePercent) {
    Staff(0)->m_nValue = 150;
    CQNMsg* note = AddSymbol(meas, QNMSG_NOTE, 64, -8);
    EXPECT_EQ(note->ConvertYbyZoom(-17), -26);
    EXPECT_EQ(note->InvertYbyZoom(-26), -17);
    // A sub-symbol finds the staff through its note.
    CQNMsg* mark = NewSymbol(QNMSG_MARK);
    ASSERT_GE(note->AddMsg(mark, 1, 1), 0);
    EXPECT_EQ(mark->ConvertYbyZoom(10), 15);

    Staff(0)->m_nValue = 0;  // no percent: taken at full size, never MulDiv's -1
    EXPECT_EQ(note->InvertYbyZoom(-26), -26);
    CQNMsg loose;
    EXPECT_EQ(loose.ConvertYbyZoom(-17), -17);

    Staff(0)->m_nValue = 200;
    CRect out;
    note->ConvertRectByZoom(CRect(-2, -4, 6, 8), out, 0);
    EXPECT_EQ(out, CRect(-4, -8, 12, 16));
    note->ConvertRectByZoom(CRect(-2, -4, 6, 8), out, 1);
    EXPECT_EQ(out, CRect(-2, -4, 6, 8));
    CQNMsg* line = AddSymbol(meas, QNMSG_LINE, 10, 0);
    line->ConvertRectByZoom(CRect(0, 7, 6, 13), out, 1);
    EXPECT_EQ(out, CRect(0, 17, 6, 23));  // the centre scales, the size stays
}

TEST_F(CtrlPointTest, HandleHitsIncludeLeftTopButNotRightBottom) {
    CQNMsg* title = AddSymbol(meas, QNMSG_TITLE, 10, 0);  // one square at (2, 2): (-1, -1, 5, 5)
    const struct {
        POINT pt;
        int hit;
    } cases[] = {{{-1, -1}, 1}, {{4, 4}, 1}, {{5, 2}, 0}, {{2, 5}, 0}, {{-2, 2}, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(title->GetCtrlPoint(c.pt, POINT{0, 0}, 0), c.hit) << c.pt.x << "," << c.pt.y;
    title->GetCtrlPoint(POINT{0, 0}, POINT{0, 0}, 0);
    EXPECT_EQ(doc.m_ptLastHit.x, 0);
    EXPECT_EQ(title->m_byCurCtrlPoint, 0);
}

TEST_F(CtrlPointTest, RhythmicOnlyTestsOnlyTheNoteHead) {
    CQNMsg* note = AddSymbol(meas, QNMSG_NOTE, 64, 0);
    note->m_byAccidental = 1;
    note->m_nAcciGap = 4;
    note->m_byDots = 1;
    note->m_nDotGap = 10;
    note->MakeMsgCtrlPoint();
    const POINT onAccidental = Handle(note, 1).CenterPoint();
    const POINT onDot = Handle(note, 2).CenterPoint();
    EXPECT_EQ(note->GetCtrlPoint(onAccidental, POINT{0, 0}, 1), 0);
    EXPECT_EQ(note->GetCtrlPoint(onDot, POINT{0, 0}, 1), 0);
    EXPECT_EQ(note->GetCtrlPoint(onAccidental, POINT{0, 0}, 0), 1);
    EXPECT_EQ(note->m_byCurCtrlPoint, 1);
    EXPECT_EQ(note->GetCtrlPoint(onDot, POINT{0, 0}, 0), 1);
    EXPECT_EQ(note->m_byCurCtrlPoint, 2);
}

TEST_F(CtrlPointTest, ShapesAreHitOnTheirStroke) {
    struct Case {
        const char* what;
        BYTE kind;
        short x1, y1, x2, y2;
        LONG th;
        short value;
        POINT pt2;
        int hit;
        BYTE handle;
    };
    const Case cases[] = {
        {"line on its stroke", QNMSG_LINE, 0, 0, 200, 0, 1, 0, {100, 1}, 1, 2},
        {"line 20 px away", QNMSG_LINE, 0, 0, 200, 0, 1, 0, {100, 20}, 0, 0},
        {"bent line, second leg", QNMSG_BENTLINE, 0, 0, 200, 100, 1, 0, {200, 50}, 1, 0},
        {"bent line, inside the bend", QNMSG_BENTLINE, 0, 0, 200, 100, 1, 0, {150, 50}, 0, 0},
        {"N-line's hook", QNMSG_NLINE, 0, 0, 100, 0, 1, 30, {0, -20}, 1, 2},
        {"wide rectangle's border", QNMSG_RECTANGLE, 0, 0, 200, 60, 1, 0, {100, 1}, 1, 4},
        {"wide rectangle's inside", QNMSG_RECTANGLE, 0, 0, 200, 60, 1, 0, {100, 30}, 0, 0},
        {"rectangle thinner than 2 th", QNMSG_RECTANGLE, 0, 0, 200, 10, 6, 0, {100, 1}, 0, 0},
        {"ellipse's left end", QNMSG_ELLIPSE, 0, 0, 200, 60, 1, 0, {1, 30}, 1, 4},
        {"Bezier on its chord", QNMSG_BEZIER, 0, 0, 200, 0, 1, 0, {100, 0}, 0, 0},
        {"M-line too narrow", QNMSG_MLINE, 0, 0, 0, 1, 1, 10, {0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        CQNMsg m;
        Loose(m, c.kind, 0, 0);
        Drawn(m, c.x1, c.y1, c.x2, c.y2, c.th);
        m.m_nValue = c.value;
        m.m_byCurCtrlPoint = 9;
        // The point given for the handles lies far from every handle.
        EXPECT_EQ(m.GetCtrlPoint(POINT{5000, 5000}, c.pt2, 0), c.hit) << c.what;
        EXPECT_EQ(m.m_byCurCtrlPoint, c.hit ? c.handle : 9) << c.what;
    }
    // A free slur from (0, 0) to (200, 0) over a peak at (100, -40): two quarter arcs.
    const struct {
        POINT pt2;
        int hit;
    } slurCases[] = {{{100, -40}, 1}, {{30, -29}, 1}, {{100, -20}, 0}, {{180, 10}, 0}};
    for (const auto& c : slurCases) {
        CQNMsg slur;
        slur.m_nValue = 100;
        slur.m_lValue = static_cast<WORD>(-40);
        Loose(slur, QNMSG_FREESLUR, 200, 0);
        Drawn(slur, 0, 0, 0, 0);
        EXPECT_EQ(slur.GetCtrlPoint(POINT{5000, 5000}, c.pt2, 0), c.hit) << c.pt2.x << "," << c.pt2.y;
    }

    // Handles still hit where the shape does not.
    CQNMsg thin;
    Loose(thin, QNMSG_RECTANGLE, 200, 10);
    Drawn(thin, 0, 0, 200, 10, 6);
    EXPECT_EQ(thin.GetCtrlPoint(POINT{200, 10}, POINT{200, 10}, 0), 1);
    EXPECT_EQ(thin.m_byCurCtrlPoint, 2);
    CQNMsg bezier;
    bezier.m_nValue = 50;
    bezier.m_lValue = 40;
    Loose(bezier, QNMSG_BEZIER, 200, 0);
    EXPECT_EQ(bezier.GetCtrlPoint(POINT{51, 41}, POINT{0, 0}, 0), 1);
    EXPECT_EQ(bezier.m_byCurCtrlPoint, 1);
}

TEST_F(CtrlPointTest, CustomSymbolsAreHitOnTheirStrokes) {
    const std::vector<BYTE> block = CustomBlock(0).Stroke(2, 3, {{1, 10}, {60, 10}}).Bytes();
    CQNMsg m;
    m.m_nX = 100;
    m.m_nY = 50;
    EXPECT_GT(m.SetHead(static_cast<short>(block.size()), block.data()), 0);
    Loose(m, QNMSG_CUSTOM, 61, 11);
    m.m_byCurCtrlPoint = 9;
    EXPECT_EQ(m.GetCtrlPoint(POINT{5000, 5000}, POINT{130, 60}, 0), 1);
    EXPECT_EQ(m.m_byCurCtrlPoint, 0);
    EXPECT_EQ(m.GetCtrlPoint(POINT{5000, 5000}, POINT{130, 80}, 0), 0);
}

TEST_F(CtrlPointTest, ChordMembersAndSubSymbols) {
    doc.GlyphSize(6, 3) = SIZE{12, 10};  // quarter-note head: (0, -5, 12, 5)
    CQNMsg* chord = AddSymbol(meas, QNMSG_CHORD, 100, 0);
    CQNMsg* low = NewSymbol(QNMSG_NOTE, 100, -8);
    CQNMsg* high = NewSymbol(QNMSG_NOTE, 100, -24);
    for (CQNMsg* n : {low, high}) {
        n->m_wLengthCode = 3;
        n->m_wSize = 16;
        ASSERT_GE(chord->AddMsg(n, 1, 0), 0);
        n->MakeMsgCtrlPoint();
    }
    ASSERT_EQ(high->m_pParent, meas);
    EXPECT_EQ(chord->GetCtrlPointedMsg(POINT{105, -24}, 0, POINT{0, 0}), nullptr);
    doc.m_pPointedChord = nullptr;
    EXPECT_EQ(chord->GetCtrlPointedChordBeamMsg(POINT{105, -24}, 0), high);
    EXPECT_EQ(doc.m_pPointedChord, chord);
    EXPECT_EQ(chord->GetCtrlPointedChordBeamMsg(POINT{105, -40}, 0), nullptr);

    // The first note or rest whose place lies in the rectangle, members included.
    EXPECT_EQ(chord->GetPointedNoteMsg(RECT{95, -10, 110, 0}), low);
    EXPECT_EQ(chord->GetPointedNoteMsg(RECT{0, 0, 10, 10}), nullptr);

    // A lyric is tested at its verse's line; an unset line (0x8000) never hits.
    const BYTE offsets[4] = {0, 0, 0x00, 0x80};
    EXPECT_GT(meas->SetHead(4, offsets), 0);
    CQNMsg* lyric = NewSymbol(QNMSG_LYRIC);
    ASSERT_GE(low->AddMsg(lyric, 1, 1), 0);
    lyric->MakeMsgCtrlPoint();
    const POINT onLyric{doc.m_nLineSpace >> 1, 8};  // back from the note's y and the offset
    EXPECT_EQ(low->GetCtrlPointedMsg(onLyric, 0, POINT{0, 0}), lyric);
    lyric->m_nY = 1;
    EXPECT_EQ(lyric->GetCtrlPoint(onLyric, POINT{0, 0}, 0), 0);
}

// A chord that lists itself (a damaged tree built in memory) ends every walk that hit
// tests and extents make through its members, instead of recursing until the stack
// runs out.
TEST_F(CtrlPointTest, WalksThroughAChordThatListsItselfEnd) {
    CQNMsg* chord = AddSymbol(meas, QNMSG_CHORD, 100, 0);
    ASSERT_GT(chord->TemporaryMsg(chord), 0);
    EXPECT_EQ(chord->GetCtrlPointedChordBeamMsg(POINT{5000, 5000}, 0), nullptr);
    EXPECT_EQ(chord->GetPointedNoteMsg(RECT{0, 0, 10, 10}), nullptr);
    EXPECT_EQ(meas->GetCtrlPointedMsg(POINT{5000, 5000}, 0, 0, POINT{0, 0}), nullptr);
    int nTop = 0, nBottom = 0;
    chord->GetTopBottom(nTop, nBottom, 0);
    EXPECT_EQ(nTop, 0);
    EXPECT_EQ(nBottom, 0);
}

}  // namespace
