// The note, rest and accidental cursors: which glyphs each draws where, and the sprite
// rectangle, under the recording context's fixed glyph widths (line spacing 10).
#include <cstring>

#include "CursorRecording.h"
#include "editing/TempCursors.h"
#include "render/GlyphTables.h"

namespace {

const CPoint kP(200, 150);

}  // namespace

// Head, stem, flag and dots in that order; stem and flag at the head's point (the font
// places them), the dots a head and a half right and half a head width down.
TEST_F(CursorTest, NoteCursorPartsByLengthAndDots) {
    struct Case {
        short kind, head;
        BYTE len, dots;
        BYTE headCode;  // 0: none
        bool stem;
        BYTE flag;  // 0: none
    };
    const Case cases[] = {
        {128, 1, 0, 0, 0xD6, false, 0},     {128, 1, 1, 0, 0xD7, false, 0},
        {128, 1, 2, 0, 0xD8, true, 0},      {128, 1, 3, 1, 0xD9, true, 0},
        {128, 1, 4, 0, 0xD9, true, 0xBF},   {128, 1, 8, 2, 0xD9, true, 0xC3},
        {128, 2, 3, 0, 0xDD, true, 0},      {128, 3, 5, 0, 0xDC, true, 0xC0},
        {128, 4, 0, 0, 0xE4, false, 0},     {128, 5, 6, 0, 0xE5, true, 0xC1},
        // No head for other styles, yet stem, flag and dots with a head width of 0.
        {128, 0, 4, 1, 0, true, 0xBF},      {128, 42, 2, 0, 0, true, 0},
        // Three dots or more: none.
        {128, 1, 3, 3, 0xD9, true, 0},
        // A length index past the tables: no head or flag, the stem still.
        {128, 1, 9, 0, 0, true, 0},
        // Rests: the rest glyph and dots, never a stem or flag.
        {3, 1, 4, 1, 0xB7, false, 0},       {0, 1, 0, 0, 0xB3, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " head " << c.head << " len " << int(c.len)
                                          << " dots " << int(c.dots));
        CTempNoteMsg cursor(c.kind);
        cursor.m_nHeadType = c.head;
        cursor.m_wLengthCode = static_cast<WORD>(c.len | (c.dots << 8));
        Picture(cursor, kP);
        const int hw = c.headCode ? W(c.headCode) : 0, dw = W(codeDot);
        std::vector<DrawnText> want;
        if (c.headCode) want.push_back({G(c.headCode), kP.x, kP.y});
        if (c.stem) want.push_back({G(codeUpBar), kP.x, kP.y});
        if (c.flag) want.push_back({G(c.flag), kP.x, kP.y});
        const LONG dx = kP.x + MulDiv(hw, 3, 2), dy = kP.y + hw / 2;
        if (c.dots == 1 || c.dots == 2) want.push_back({G(codeDot), dx, dy});
        if (c.dots == 2) want.push_back({G(codeDot), dx + 10, dy});
        EXPECT_EQ(Texts(), want);
        for (const auto* call : rec->Of(platform::RecordedOp::Text)) {
            EXPECT_EQ(call->state.fontFace, "ZelkovaA");
            EXPECT_EQ(call->state.fontHeight, -Em());
            EXPECT_EQ(call->state.textAlign, static_cast<UINT>(TA_BASELINE | TA_LEFT));
        }
        const int d = c.dots == 1 ? dw : c.dots == 2 ? 2 * dw : 0;
        const int f = c.flag ? W(c.flag) : 0;
        const int h = c.headCode ? Em() : 0;  // a glyph's extent height is the em
        const CRect want_rc = c.kind == 128 ? CRect(-(hw / 2) - 1, -((c.stem ? Em() : 0) + hw / 2 + 1),
                                                    f + 2 * hw + d + 2, hw / 2 + 1)
                                            : CRect(-(hw / 2) - 1, -(h / 2) - 1, f + 2 * hw + d + 2, h / 2 + 1);
        EXPECT_EQ(R(cursor.GetBoundingRect()), R(want_rc));
        EXPECT_EQ(cursor.m_bSpriteValid, 1);
    }
}

// A quarter note with two dots, in numbers: head 0xD9 and dot 0xA7 advance 25 and 34 of
// the 37-unit em; the second dot stands exactly a line spacing right of the first.
TEST_F(CursorTest, TwoDotsStandALineSpacingApart) {
    ASSERT_EQ(Em(), 37);
    ASSERT_EQ(W(0xD9), 25);
    ASSERT_EQ(W(codeDot), 34);
    CTempNoteMsg cursor;
    cursor.m_wLengthCode = 0x0203;
    Picture(cursor, kP);
    const auto texts = Texts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[2], (DrawnText{G(codeDot), 238, 162}));
    EXPECT_EQ(texts[3], (DrawnText{G(codeDot), 248, 162}));
    EXPECT_EQ(R(cursor.GetBoundingRect()), R(CRect(-13, -50, 120, 13)));
    cursor.m_wLengthCode = 0x0003;
    Picture(cursor, kP);
    EXPECT_EQ(cursor.GetBoundingRect().right, 120 - 2 * 34);
}

// Head styles from 100 write the fret number centred on the point at one and a half line
// spacings (15 pt: a 20-unit em), with no stem, flag or dots; the sprite covers it.
TEST_F(CursorTest, FretNumbersAreCentredOnThePoint) {
    struct Case {
        short head;
        const char* digits;
    };
    for (const Case& c : {Case{100, "0"}, Case{109, "9"}, Case{110, "10"}, Case{123, "23"}}) {
        SCOPED_TRACE(c.head);
        CTempNoteMsg cursor;
        cursor.m_nHeadType = c.head;
        cursor.m_wLengthCode = 0x0104;  // an eighth with a dot: neither is drawn
        Picture(cursor, kP);
        const int em = 20, n = static_cast<int>(std::strlen(c.digits));
        int w = 0;
        for (int i = 0; i < n; ++i) w += W(static_cast<BYTE>(c.digits[i]), em);
        EXPECT_EQ(Texts(), (std::vector<DrawnText>{{c.digits, kP.x - w / 2, kP.y}}));
        EXPECT_EQ(rec->calls[0].state.fontHeight, -em);
        EXPECT_EQ(R(cursor.GetBoundingRect()), R(CRect(-(w / 2) - 1, -em - 1, w - w / 2 + 1, em / 2 + 1)));
    }
}

// The accidental ends three quarters of a line spacing (8) left of the point with its
// baseline on it; in parentheses the rectangle grows left by both widths, the
// parentheses standing at 85 % of the glyph's upper half above.
TEST_F(CursorTest, AccidentalCursorLiesLeftOfThePoint) {
    const int em = Em(), half = em / 2;
    for (short n = 0; n < 5; ++n) {
        SCOPED_TRACE(n);
        const BYTE g = codeAcci[n + 1];
        CTempAcciMsg plain;
        plain.m_nHeadType = n;
        Picture(plain, kP);
        EXPECT_EQ(R(plain.GetBoundingRect()), R(CRect(-(W(g) + 8), -half, 0, half)));
        EXPECT_EQ(Texts(), (std::vector<DrawnText>{{G(g), kP.x - W(g) - 8, kP.y}}));

        CTempAcciMsg paren;
        paren.m_nHeadType = n;
        paren.m_wLengthCode = 6;
        Picture(paren, kP);
        const int l = W('('), r = W(')');
        EXPECT_EQ(R(paren.GetBoundingRect()), R(CRect(-(l + W(g) + r + 8), -half, 0, half)));
        const LONG x0 = kP.x - (l + W(g) + r + 8), yParen = kP.y + half + MulDiv(-half, 85, 100);
        EXPECT_EQ(Texts(), (std::vector<DrawnText>{
                               {"(", x0, yParen}, {G(g), x0 + l, kP.y}, {")", x0 + l + W(g), yParen}}));
    }
    // An index past the accidental table draws no glyph.
    CTempAcciMsg unknown;
    unknown.m_nHeadType = 5;
    Picture(unknown, kP);
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(R(unknown.GetBoundingRect()), R(CRect(-8, 0, 0, 0)));
}

// The host's road: the first mouse move builds the sprite around the point and blits it
// there; a changed field shows once the sprite-valid flag is cleared.
TEST_F(CursorTest, CursorSpriteFollowsTheMouse) {
    CTempNoteMsg cursor;
    cursor.m_wLengthCode = 4;
    EXPECT_EQ(cursor.OnMouseMove(kP, &dc, doc.get(), 100), 1);
    ASSERT_NE(cursor.m_pSprite, nullptr);
    const CRect rc = cursor.GetBoundingRect();
    auto blits = rec->Of(platform::RecordedOp::BitBlt);
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(CPoint(blits[0]->points[0]), CPoint(kP.x + rc.left, kP.y + rc.top));
    EXPECT_EQ(blits[0]->rop, 0x00990066u);
    cursor.m_wLengthCode = 0;
    cursor.m_bSpriteValid = 0;
    cursor.OnMouseMove(CPoint(kP.x + 5, kP.y), &dc, doc.get(), 100);
    EXPECT_LT(cursor.GetBoundingRect().top, 0);
    EXPECT_GT(cursor.GetBoundingRect().top, rc.top);  // a whole note has no stem
}
