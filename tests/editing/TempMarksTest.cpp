// The measure-symbol and note-mark cursors on the recording context: glyphs, places and
// rectangles (line spacing 10; the first staff at 100 %, so its music font has a 40-unit
// em, the staff height), and the mark cursor's borrowed look.
#include "CursorRecording.h"
#include "editing/TempMarks.h"
#include "model/QNSystem.h"
#include "render/GlyphTables.h"

namespace {

const CPoint kP(200, 150);

class MarkCursorTest : public CursorTest {
protected:
    // The along-measure cursor's picture of a kind and index.
    std::vector<DrawnText> Along(BYTE kind, short index, CRect* pRect = nullptr) {
        CTempMsgAlongMeas cursor;
        cursor.m_byKind = kind;
        cursor.m_nHeadType = index;
        Picture(cursor, kP);
        if (pRect) *pRect = cursor.GetBoundingRect();
        return Texts();
    }
    int W40(BYTE code) const { return W(code, 40); }
};

}  // namespace

// The symbol form: C one line spacing above the point, cut time likewise; numbers: the
// denominator on the point's baseline and the numerator two spacings higher, centred on
// one column half the wider number right of the rectangle's left edge.
TEST_F(MarkCursorTest, TimeSignatures) {
    struct Case {
        int num, den;
        bool symbol;
        std::vector<std::pair<std::string, int>> drawn;  // text and y
        int w;                                           // the wider text's width
    };
    const Case cases[] = {
        {4, 4, true, {{G(0x3B), 140}}, W40(0x3B)},
        {2, 2, true, {{G(0x3A), 140}}, W40(0x3A)},
        {3, 4, false, {{"4", 150}, {"3", 130}}, std::max(W40('3'), W40('4'))},
        {12, 8, false, {{"8", 150}, {"12", 130}}, W40('1') + W40('2')},
        // The symbol form exists only for 2/2 and 4/4: other marked signatures show numbers.
        {3, 3, true, {{"3", 150}, {"3", 130}}, W40('3')},
        {3, 4, true, {{"4", 150}, {"3", 130}}, std::max(W40('3'), W40('4'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.num << "/" << c.den << (c.symbol ? " symbol" : ""));
        CRect rc;
        const auto texts = Along(138, static_cast<short>((c.num << 8) | c.den | (c.symbol ? 0x80 : 0)), &rc);
        const LONG x = kP.x + rc.left + MulDiv(c.w, 100, 200);
        std::vector<DrawnText> want;
        for (const auto& [text, y] : c.drawn) want.push_back({text, x, y});
        EXPECT_EQ(texts, want);
        for (const auto* call : rec->Of(platform::RecordedOp::Text)) {
            EXPECT_EQ(call->state.textAlign, static_cast<UINT>(TA_BASELINE | TA_CENTER));
            EXPECT_EQ(call->state.fontHeight, -40);
        }
        EXPECT_EQ(rc.left, -(c.w / 2) - 8);
    }
}

// Sharps at the first row of the sharp positions, flats at the first row of the flat
// positions, each a key gap (4 quarters of a spacing) and a sharp's width further right.
TEST_F(MarkCursorTest, KeySignatures) {
    const short sharps[7] = {-8, -5, -9, -6, -3, -7, -4}, flats[7] = {-4, -7, -3, -6, -2, -5, -1};
    struct Case {
        short index;
        BYTE code;
        int count;
        const short* rows;
    };
    for (const Case& c : {Case{0, 0xA9, 7, sharps}, Case{5, 0xA9, 2, sharps}, Case{14, 0xAA, 7, flats},
                          Case{8, 0xAA, 1, flats}}) {
        SCOPED_TRACE(c.index);
        CRect rc;
        const auto texts = Along(139, c.index, &rc);
        const int step = 10 + W40(0xA9);
        std::vector<DrawnText> want;
        for (int k = 0; k < c.count; ++k) want.push_back({G(c.code), kP.x + rc.left + k * step, kP.y + c.rows[k] * 5});
        EXPECT_EQ(texts, want);
        const int w = W40(c.code) + c.count * step;
        EXPECT_EQ(R(rc), R(CRect(-(w / 2) - 8, -40, w / 2 + 1, 20)));
    }
    // No accidentals: nothing drawn, the rectangle from the extent of code 0; an index
    // past the keys likewise.
    for (short index : {7, 15, -1}) {
        CRect rc;
        EXPECT_TRUE(Along(139, index, &rc).empty()) << index;
        EXPECT_EQ(R(rc), R(CRect(-(W40(0) / 2) - 8, -40, W40(0) / 2 + 1, 20))) << index;
    }
}

TEST_F(MarkCursorTest, Clefs) {
    // Treble with 8 above: the small 8 at (8, MulDiv(-46, LS, 8)) from the clef; half its
    // height adds to the rectangle's.
    CRect rc;
    auto texts = Along(131, 4, &rc);
    LONG x = kP.x + rc.left;
    EXPECT_EQ(texts, (std::vector<DrawnText>{{G(0x26), x, 150}, {G(0x87), x + 8, 150 + MulDiv(-46, 10, 8)}}));
    const int w = W40(0x26);
    EXPECT_EQ(R(rc), R(CRect(-(w / 2) - 8, -60, w / 2 + 1, 30)));
    // Tenor clef (index 3) stands a spacing higher; percussion (7) too.
    texts = Along(131, 3, &rc);
    EXPECT_EQ(texts, (std::vector<DrawnText>{{G(0x25), kP.x + rc.left, 140}}));
    Along(131, 0, &rc);
    EXPECT_EQ(Texts(), (std::vector<DrawnText>{{G(0x26), kP.x + rc.left, 150}}));
    EXPECT_EQ(rec->calls[0].state.textAlign, static_cast<UINT>(TA_BASELINE | TA_LEFT));
    // An index past the clef table: nothing.
    EXPECT_TRUE(Along(131, 9, &rc).empty());
    EXPECT_EQ(R(rc), R(CRect(-8, 0, 1, 0)));
}

// The tablature clef: T, A, B stacked over the staff's four spacings in a 13-point text
// font, with the alignment the context had.
TEST_F(MarkCursorTest, TablatureClefLetters) {
    CRect rc;
    const auto texts = Along(131, 8, &rc);
    const LONG x = kP.x + rc.left;
    EXPECT_EQ(texts, (std::vector<DrawnText>{{"T", x, 108}, {"A", x, 121}, {"B", x, 134}}));
    for (const auto* call : rec->Of(platform::RecordedOp::Text)) {
        EXPECT_EQ(call->state.fontFace, "Times New Roman");
        EXPECT_EQ(call->state.fontHeight, -MulDiv(130, 96, 720));
        EXPECT_EQ(call->state.textAlign, static_cast<UINT>(TA_TOP | TA_RIGHT));
    }
    const int w = platform::FakeAdvance("Times New Roman", 'T', MulDiv(130, 96, 720));
    EXPECT_EQ(R(rc), R(CRect(-(w / 2) - 8, -40, w / 2 + 1, 20)));
}

// Bar lines and repeats start 4 right of the rectangle's edge; index 4 has no glyph.
TEST_F(MarkCursorTest, BarLinesAndRepeats) {
    struct Case {
        short index;
        BYTE code;
        int y;
    };
    for (const Case& c : {Case{0, 0x3E, 150}, Case{1, 0x42, 150}, Case{2, 0x45, 150}, Case{3, 0x43, 150},
                          Case{5, 0x90, 140}, Case{6, 0x8F, 140}, Case{7, 0x40, 150}, Case{8, 0x44, 150}}) {
        SCOPED_TRACE(c.index);
        CRect rc;
        const auto texts = Along(3, c.index, &rc);
        EXPECT_EQ(texts, (std::vector<DrawnText>{{G(c.code), kP.x + rc.left + 4, c.y}}));
    }
    for (short index : {4, 9}) {
        CRect rc;
        EXPECT_TRUE(Along(3, index, &rc).empty());
        EXPECT_EQ(R(rc), R(CRect(-8, 0, 1, 0)));
    }
}

// A score without staves: nothing drawn, rectangle and flag as they were.
TEST_F(MarkCursorTest, NothingWithoutAStaff) {
    CQNDoc bare;
    bare.SetScoreFontSize(10);
    ASSERT_EQ(bare.GetStaff(0, 0), nullptr);
    CTempMsgAlongMeas cursor;
    ASSERT_EQ(cursor.BeginDrag(kP, &bare, 100, nullptr, 0), 1);
    cursor.m_rcBound = CRect(1, 2, 3, 4);
    DrawOnce(cursor);
    EXPECT_TRUE(rec->calls.empty());
    EXPECT_EQ(R(cursor.GetBoundingRect()), R(CRect(1, 2, 3, 4)));
    EXPECT_EQ(cursor.m_bSpriteValid, 0);
}

// Marks are centred on the point with their baseline on it, drawn with the NOT-XOR mix.
TEST_F(MarkCursorTest, NoteMarks) {
    struct Case {
        BYTE kind;
        short index;
        BYTE code;
    };
    const Case cases[] = {
        {133, 0, MarkTB[1].byCode}, {133, 50, MarkTB[51].byCode}, {133, 51, 0},  // past the table: code 0
        {134, 2, 0x6C},  {134, 3, 0x6B},  {134, 4, 0x66}, {134, 7, 0x69}, {134, 8, 0x6A},
        {134, 9, 0x6D},  {134, 10, 0x2F}, {134, 11, 0x2E}, {134, 14, 0x27}, {134, 12, 0},
        {135, 0, 0xF0},  {135, 14, 0xFF}, {135, 15, 0},   {136, 0, 0x8C}, {136, 1, 0x8D},
        {140, 0, 0},
    };
    const int em = Em();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.kind) << " " << c.index);
        CTempMsgBelongNoteMeas cursor;
        cursor.m_byKind = c.kind;
        cursor.m_nHeadType = c.index;
        Picture(cursor, kP);
        const int w = W(c.code);
        EXPECT_EQ(Texts(), (std::vector<DrawnText>{{G(c.code), kP.x - w / 2, kP.y}}));
        ASSERT_EQ(rec->calls.size(), 1u);
        EXPECT_EQ(rec->calls[0].state.rop2, R2_NOTXORPEN);
        EXPECT_EQ(rec->calls[0].state.fontFace, "ZelkovaA");
        EXPECT_EQ(R(cursor.GetBoundingRect()), R(CRect(-(w / 2), -em, w / 2 + 1, em / 2)));
    }
    // Fingering in an italic text font: letters, then the digits 1 to 8.
    const std::pair<short, char> fingers[] = {{0, 'p'}, {4, 'c'}, {7, 'T'}, {8, '1'}, {15, '8'}, {16, '\0'}};
    for (const auto& [index, ch] : fingers) {
        CTempMsgBelongNoteMeas cursor;
        cursor.m_byKind = 137;
        cursor.m_nHeadType = index;
        Picture(cursor, kP);
        ASSERT_EQ(Texts().size(), 1u);
        EXPECT_EQ(Texts()[0].text, std::string(1, ch)) << index;
        EXPECT_EQ(rec->calls[0].state.fontFace, "Times New Roman");
    }
}

// The borrowed look by the symbol's kind; Restore gives the saved choice back without
// asking for a new sprite.
TEST_F(MarkCursorTest, MarkCursorBorrowsAndRestores) {
    struct Case {
        BYTE kind;
        short head;
        WORD length;
        BYTE wantKind;
        short wantIndex;
    };
    const Case cases[] = {
        {QNMSG_MARK, 3, 0, 133, 2},  {QNMSG_DYNAMIC, 0, 5, 135, 4}, {17, 0, 0, 134, 3},  {47, 0, 0, 134, 9},
        {48, 0, 0, 134, 2},          {52, 0, 0, 134, 8},            {55, 0, 0, 134, 4},  {58, 0, 0, 134, 7},
        {60, 0, 0, 134, 10},         {61, 0, 0, 134, 11},           {62, 0, 0, 134, 14}, {QNMSG_NOTE, 3, 5, 136, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        CTempMsgBelongNoteMeas cursor;
        cursor.m_byKind = 136;  // the user's choice: a pedal release
        cursor.m_nHeadType = 1;
        cursor.m_bSpriteValid = 1;
        CQNMsg source;
        source.m_byKind = c.kind;
        source.m_nHeadType = c.head;
        source.m_wLengthCode = c.length;
        cursor.Initialize(&source);
        EXPECT_EQ(cursor.m_byKind, c.wantKind);
        EXPECT_EQ(cursor.m_nHeadType, c.wantIndex);
        EXPECT_EQ(cursor.m_bSpriteValid, 0);
        cursor.m_bSpriteValid = 1;
        cursor.Restore();
        EXPECT_EQ(cursor.m_byKind, 136);
        EXPECT_EQ(cursor.m_nHeadType, 1);
        EXPECT_EQ(cursor.m_bSpriteValid, 1);
    }
    CTempMsgBelongNoteMeas fresh;
    CQNMsg mark;
    mark.m_byKind = QNMSG_MARK;
    mark.m_nHeadType = 3;
    fresh.Initialize(&mark);
    fresh.Restore();
    EXPECT_EQ(fresh.m_byKind, 133);
    EXPECT_EQ(fresh.m_nHeadType, 0);
    fresh.m_byKind = 135;
    fresh.m_bSpriteValid = 1;
    fresh.Initialize(&doc->m_CtrlTool);
    EXPECT_EQ(fresh.m_wSavedKind, 135);
    EXPECT_EQ(fresh.m_bSpriteValid, 0);
}

// During a drag the mark's sprite follows the mouse.
TEST_F(MarkCursorTest, MarkSpriteFollowsADrag) {
    CTempMsgBelongNoteMeas cursor;
    ASSERT_EQ(cursor.BeginDrag(CPoint(100, 100), doc.get(), 100, nullptr, 0), 1);
    EXPECT_EQ(cursor.m_ptP, CPoint(100, 100));
    EXPECT_EQ(cursor.m_ptQ, CPoint(100, 100));
    cursor.Drag(&dc, CPoint(130, 90));
    EXPECT_EQ(cursor.m_ptP, CPoint(130, 90));
    auto blits = rec->Of(platform::RecordedOp::BitBlt);
    ASSERT_FALSE(blits.empty());
    const CRect rc = cursor.GetBoundingRect();
    EXPECT_EQ(CPoint(blits.back()->points[0]), CPoint(130 + rc.left, 90 + rc.top));
    EXPECT_EQ(cursor.EndDrag(CPoint(130, 90)), 0);  // a cursor makes nothing
}

// The along-measure font is the staff height of the score's first staff: from the line
// spacing at the view's resolution (the context's before a view was bound) and that
// staff's size; the symbol form rises a spacing at that size.
TEST_F(MarkCursorTest, AlongMeasureFontFollowsTheFirstStaff) {
    struct Case {
        int viewDpi, percent;
        LONG fontHeight, rise;
    };
    // 10 px at 96 dpi is 7.5 pt: a 30-point staff at 100 %, 15 at 50 %; at a view of 192
    // dpi the same spacing is 3.75 pt (a 15.2-point staff).
    for (const Case& c : {Case{0, 100, -40, 10}, Case{0, 50, -20, 5}, Case{96, 50, -20, 5}, Case{192, 100, -20, 10}}) {
        SCOPED_TRACE(::testing::Message() << c.viewDpi << " dpi, " << c.percent << " %");
        doc->m_View.m_nLogPixelsY = c.viewDpi;
        Score()->GetStaff(0)->m_nValue = static_cast<short>(c.percent);
        CRect rc;
        const auto texts = Along(138, (4 << 8) | 4 | 0x80, &rc);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].y, kP.y - c.rise);
        EXPECT_EQ(rec->calls[0].state.fontHeight, c.fontHeight);
    }
}
