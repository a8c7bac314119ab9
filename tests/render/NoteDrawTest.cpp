// Note drawing on the recording surface: heads and their alignment, stems of stem
// characters and of short pieces, flags, grace slashes, ledger lines, dots, hidden
// voices and tablature digits.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "Gdi.h"
#include "Host.h"

#include "HostEntry.h"
#include "NoteRenderFixture.h"
#include "model/QNStaff.h"
#include "render/detail/NoteGeometry.h"

namespace {

using platform::RecordedOp;

constexpr UINT kLeft = TA_LEFT | TA_BASELINE, kRight = TA_RIGHT | TA_BASELINE;

class NoteDrawTest : public NoteRenderTest {
protected:
    size_t StemPieces() const { return AnyOf({0xCC, 0xCD, 0xCE, 0xCF, 0x72}).size(); }
};

TEST_F(NoteDrawTest, HeadsStemsAndFlagsByLengthAndStemSide) {
    struct Case {
        const char* what;
        WORD code;
        LONG stem;
        BYTE head;
        UINT align;
        LONG headX;
        BYTE stemGlyph;  // the one stem character expected, 0 for none
        BYTE flag;
        short noteHeight;
    };
    const LONG up = 140 + W(0xD8);
    const Case cases[] = {
        {"quarter up", 3, -28, 0xD9, kRight, up, 0xCC, 0, -28},
        {"quarter down", 3, 28, 0xD9, kLeft, 140, 0xCE, 0, 28},
        {"half up", 2, -28, 0xD8, kRight, up, 0xCC, 0, -28},
        {"eighth up", 4, -28, 0xD9, kRight, up, 0xCC, 0xBF, -28},
        {"eighth down", 4, 28, 0xD9, kLeft, 140, 0xCE, 0xC5, 28},
        {"32nd up", 6, -28, 0xD9, kRight, up, 0xCC, 0xC1, -28},
        {"whole", 1, -28, 0xD7, kLeft, 140, 0, 0, kS},
        {"breve", 0, 28, 0xD6, kLeft, 140, 0, 0, kS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rec->Clear();
        CQNMsg* n = Note(40, 0, c.code, c.stem);
        EXPECT_EQ(View().DrawNote(*n, 1, 0, 1, 0, 0), c.stem);
        const auto heads = Glyphs(c.head);
        ASSERT_EQ(heads.size(), 1u);
        EXPECT_EQ(At(heads[0]).x, c.headX);
        EXPECT_EQ(At(heads[0]).y, kOy);
        EXPECT_EQ(Align(heads[0]), c.align);
        if (c.stemGlyph) {
            ASSERT_EQ(StemPieces(), 1u);
            const auto stems = Glyphs(c.stemGlyph);
            ASSERT_EQ(stems.size(), 1u);
            // A stem of exactly one character ends where it starts: at the head.
            EXPECT_EQ(At(stems[0]).x, c.headX);
            EXPECT_EQ(At(stems[0]).y, kOy);
        } else {
            EXPECT_EQ(StemPieces(), 0u);
        }
        const auto flags = AnyOf({0xBF, 0xC0, 0xC1, 0xC2, 0xC3, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9});
        if (c.flag) {
            ASSERT_EQ(flags.size(), 1u);
            EXPECT_EQ(static_cast<BYTE>(flags[0]->text[0]), c.flag);
            EXPECT_EQ(At(flags[0]), (POINT{c.headX, kOy}));
        } else {
            EXPECT_TRUE(flags.empty());
        }
        EXPECT_EQ(n->m_nStemDraw, c.noteHeight);
        // Everything the note changed on the context is put back.
        EXPECT_EQ(dc.GetTextAlign(), kLeft);
        LONG x = 0, y = 0;
        View().QNGetOrgXY(x, y);
        EXPECT_EQ(x, kOx);
        EXPECT_EQ(y, kOy);
    }
}

TEST_F(NoteDrawTest, LedgerLinesOverhangTheHeadByAThirdOfASpacing) {
    struct Case {
        const char* what;
        WORD code;
        short y;
        std::vector<LONG> lineYs;
    };
    const Case cases[] = {
        {"two spacings above the top line", 3, -48, {160, 160, 152, 152}},
        {"one spacing above", 3, -40, {160, 160}},
        {"in the space above the top line", 3, -36, {}},
        {"on the bottom line", 3, 0, {}},
        {"two spacings below", 3, 16, {208, 208, 216, 216}},
        {"whole note: three glyphs", 1, -40, {160, 160, 160}},
    };
    const LONG over = 3;  // MulDiv(8, 3, 9)
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rec->Clear();
        CQNMsg* n = Note(40, c.y, c.code, 0);
        View().DrawNote(*n, 1, 0, 1, 0, 0);
        const auto lines = Glyphs(0xCA);
        std::vector<LONG> ys;
        for (const auto* l : lines) {
            ys.push_back(At(l).y);
            EXPECT_EQ(Align(l), kLeft);
        }
        EXPECT_EQ(ys, c.lineYs);
        if (lines.size() >= 2) {
            const BYTE head = c.code == 1 ? 0xD7 : 0xD9;
            EXPECT_EQ(At(lines[0]).x, 140 - over);
            EXPECT_EQ(At(lines[1]).x, 140 + W(head) + over - W(0xCA));
        }
        if (lines.size() == 3) {
            EXPECT_EQ(At(lines[2]).x, 140);
        }
    }
}

TEST_F(NoteDrawTest, AnUpStemHeadsLedgerLinesStartAtItsLeftEdge) {
    CQNMsg* n = Note(40, -40, 3, -28);
    View().DrawNote(*n, 1, 0, 1, 0, 0);
    const auto lines = Glyphs(0xCA);
    ASSERT_EQ(lines.size(), 2u);
    // The head stands right-aligned at 140 + width(D8); its left edge is width(D9) left of that.
    EXPECT_EQ(At(lines[0]).x, 140 + W(0xD8) - W(0xD9) - 3);
}

TEST_F(NoteDrawTest, DotsSitInTheSpaceAboveALineAndFollowTheHead) {
    struct Case {
        const char* what;
        short y;
        BYTE dots;
        WORD flags;
        std::vector<POINT> at;
    };
    const LONG dx = 140 + W(0xD9) + 4, dw = 2 * W(0xA7);
    const Case cases[] = {
        {"on a line: half a space higher", -8, 1, 0, {{dx, 188}}},
        {"in a space: at the note", -4, 1, 0, {{dx, 196}}},
        {"two dots", -4, 2, 0, {{dx, 196}, {dx + dw, 196}}},
        {"four dots", -4, 4, 0, {{dx, 196}, {dx + dw, 196}, {dx + 2 * dw, 196}, {dx + 3 * dw, 196}}},
        {"five dots draw none", -4, 5, 0, {}},
        {"moved right by the chord layout", -4, 1, 0x80, {{dx + W(0xD9) - 1, 196}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rec->Clear();
        CQNMsg* n = Note(40, c.y, 3, 0);
        n->m_byDots = c.dots;
        n->m_wFlags = c.flags;
        View().DrawNote(*n, 1, 0, 1, 0, 0);
        std::vector<POINT> at;
        for (const auto* d : Glyphs(0xA7)) at.push_back(At(d));
        EXPECT_EQ(at, c.at);
    }
}

TEST_F(NoteDrawTest, ASmallNotesDotsFollowItsPlaceOnTheStaff) {
    // A half-size note stands on the full-size staff: on a line its dot goes half a
    // space up, in a space it stays at the note.
    const struct {
        short y;
        LONG dotY;
    } cases[] = {{-8, 188}, {-4, 196}, {-16, 180}, {-12, 188}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        rec->Clear();
        CQNMsg* n = Note(40, c.y, 3, 0);
        n->m_wSize = 8;
        n->m_byDots = 1;
        View().DrawNote(*n, 1, 0, 1, 0, 0);
        const auto dots = Glyphs(0xA7);
        ASSERT_EQ(dots.size(), 1u);
        EXPECT_EQ(At(dots[0]).y, c.dotY);
    }
}

TEST_F(NoteDrawTest, ShortStemsAreLinePiecesAndLongOnesOverlappingStemCharacters) {
    // Up, 20 px (below F = 28): right-aligned short pieces from the head up to 180 + 4.
    CQNMsg* n = Note(40, 0, 3, -20);
    View().DrawNote(*n, 1, 0, 1, 0, 0);
    EXPECT_TRUE(Glyphs(0xCC).empty());
    const auto right = Glyphs(0x72);
    ASSERT_GE(right.size(), 2u);
    EXPECT_EQ(At(right.front()).y, 200);
    EXPECT_EQ(At(right.back()).y, 184);
    for (const auto* p : right) {
        EXPECT_EQ(At(p).x, 140 + W(0xD8));
        EXPECT_EQ(Align(p), kRight);
    }

    // Down, 20 px: left-aligned short pieces from 220 up to 204.
    rec->Clear();
    n = Note(40, 0, 3, 20);
    View().DrawNote(*n, 1, 0, 1, 0, 0);
    const auto left = Glyphs(0xCF);
    ASSERT_GE(left.size(), 2u);
    EXPECT_EQ(At(left.front()).y, 220);
    EXPECT_EQ(At(left.back()).y, 204);
    EXPECT_TRUE(Glyphs(0xCE).empty());

    // Up, 40 px, an eighth: stem characters at 200 and at the tip 200 - 40 + 28, the
    // flag at the tip.
    rec->Clear();
    n = Note(40, 0, 4, -40);
    View().DrawNote(*n, 1, 0, 1, 0, 0);
    std::vector<LONG> ys;
    for (const auto* p : Glyphs(0xCC)) ys.push_back(At(p).y);
    EXPECT_EQ(ys, (std::vector<LONG>{200, 188}));
    ASSERT_EQ(Glyphs(0xBF).size(), 1u);
    EXPECT_EQ(At(Glyphs(0xBF)[0]).y, 188);

    // Up, 80 px: pieces step by F - s/2 = 24 and the last ends at the tip.
    rec->Clear();
    n = Note(40, 0, 3, -80);
    View().DrawNote(*n, 1, 0, 1, 0, 0);
    ys.clear();
    for (const auto* p : Glyphs(0xCC)) ys.push_back(At(p).y);
    EXPECT_EQ(ys, (std::vector<LONG>{200, 176, 152, 148}));
}

TEST_F(NoteDrawTest, TheStemBeyondOneCharacterFollowsTheSizeWord) {
    CQNMsg* n = Note(40, 0, 3, -40);
    n->m_wSize = 8;  // half size: the 12 px beyond F count double
    EXPECT_EQ(View().DrawNote(*n, 1, 0, 1, 0, 0), -(28 + 24));
    n->m_wSize = 0;  // no size: taken as full size, never a division by zero
    EXPECT_EQ(View().DrawNote(*n, 1, 0, 1, 0, 0), -40);
    // A stem length from damaged bytes neither overflows nor wraps round to the other side.
    n->m_wSize = 1;
    n->m_lNoteHeight = INT32_MIN;
    EXPECT_EQ(View().DrawNote(*n, 1, 0, 1, 0, 0), -32768);
    n->m_lNoteHeight = INT32_MAX;
    EXPECT_EQ(View().DrawNote(*n, 1, 0, 1, 0, 0), 32767);
}

TEST_F(NoteDrawTest, GraceSlashAndTheNoFlagSwitch) {
    const LONG w = W(0xD9);
    // Up: the stem of 20 has its tip reference at (stem x, 200 - 20 + 28).
    CQNMsg* n = Note(40, 0, 4, -20);
    n->m_wFlags = QNFLAG_GRACE;
    View().DrawNote(*n, 1, 0, 1, 0, 0);
    ASSERT_EQ(Glyphs(0xBD).size(), 1u);
    EXPECT_EQ(At(Glyphs(0xBD)[0]), (POINT{140 + W(0xD8) + w - w / 4, 208}));
    EXPECT_EQ(Glyphs(0xBF).size(), 1u);

    rec->Clear();
    n->m_lNoteHeight = 20;
    View().DrawNote(*n, 1, 0, 1, 0, 0);
    ASSERT_EQ(Glyphs(0xBE).size(), 1u);
    EXPECT_EQ(At(Glyphs(0xBE)[0]), (POINT{140 - w / 4, 192}));

    rec->Clear();
    View().DrawNote(*n, 1, 0, 1, 1, 0);
    EXPECT_TRUE(AnyOf({0xBD, 0xBE, 0xC5}).empty());
    EXPECT_FALSE(Glyphs(0xCF).empty());

    // Mode 2 leaves the stem out too; the stem switch 0 as well.
    for (auto [mode, stem] : {std::pair<int, int>{2, 1}, {0, 0}}) {
        rec->Clear();
        View().DrawNote(*n, 1, static_cast<unsigned char>(mode), stem, 0, 0);
        EXPECT_EQ(StemPieces(), 0u);
        EXPECT_TRUE(AnyOf({0xBE, 0xC5}).empty());
    }
}

TEST_F(NoteDrawTest, AHiddenVoiceDrawsNothingUnlessItIsTheVoiceFilter) {
    CQNMsg* n = Note(40, 0, 3, -28);
    n->m_byVoice = 2;
    doc->m_CtrlTool.m_wVoiceMask |= 0x80 << 2;
    EXPECT_EQ(View().DrawNote(*n, 1, 0, 1, 0, 0), 0);
    EXPECT_TRUE(rec->calls.empty());
    doc->m_CtrlTool.m_wCurVoice = 2;
    EXPECT_EQ(View().DrawNote(*n, 1, 0, 1, 0, 0), -28);
    EXPECT_EQ(Glyphs(0xD9).size(), 1u);
    // Another voice's bit hides nothing here.
    rec->Clear();
    doc->m_CtrlTool.m_wCurVoice = 0;
    doc->m_CtrlTool.m_wVoiceMask = static_cast<WORD>(0xFF | (0x80 << 3));
    View().DrawNote(*n, 1, 0, 1, 0, 0);
    EXPECT_EQ(Glyphs(0xD9).size(), 1u);
}

TEST_F(NoteDrawTest, TablatureHeadsAreFretNumbersInASerifFace) {
    doc->GetStaff(0, 0)->m_byLineType = 5;
    struct Case {
        short style;
        const char* text;
        LONG x;
    };
    // Text height 14 (7/4 spacing), fake advance 7 a digit; centred on x 140.
    for (const Case& c : {Case{107, "7", 137}, Case{112, "12", 133}, Case{100, "0", 137}}) {
        SCOPED_TRACE(c.text);
        rec->Clear();
        CQNMsg* n = Note(40, -40, 3, 0);
        n->m_nHeadType = c.style;
        View().DrawNote(*n, 1, 0, 1, 0, 0);
        const auto texts = rec->Of(RecordedOp::Text);
        ASSERT_EQ(texts.size(), 1u);  // no ledger lines on a tablature staff
        EXPECT_EQ(texts[0]->text, c.text);
        EXPECT_EQ(texts[0]->state.fontFace, "Times New Roman");
        EXPECT_EQ(texts[0]->state.fontHeight, 14);
        EXPECT_EQ(At(texts[0]), (POINT{c.x, 160 + 4}));
        EXPECT_EQ(g_nLastHeadWidth, 7 * static_cast<int>(std::strlen(c.text)));
    }
}

// The string's line must not run through a fret number: the digits stand in a gap of
// the paper's colour over their own width, laid before them, that stays clear of the
// strings a line spacing above and below. A preview (drawn off-screen) clears nothing.
TEST_F(NoteDrawTest, AFretNumberStandsInAGapOfItsStringLine) {
    doc->GetStaff(0, 0)->m_byLineType = 5;
    doc->m_CtrlTool.m_crPaper = RGB(250, 245, 230);
    struct Case {
        short style;
        WORD code;
        LONG stem;
        LONG textLeft, textRight;  // where the digits' advance lies
    };
    // The string at y 160; digits 7 wide. An up-stemmed half is set right-aligned.
    for (const Case& c : {Case{107, 3, 0, 137, 144}, Case{112, 3, 0, 133, 147}, Case{105, 2, -28, 162, 169}}) {
        SCOPED_TRACE(c.style);
        rec->Clear();
        CQNMsg* n = Note(40, -40, c.code, c.stem);
        n->m_nHeadType = c.style;
        View().DrawNote(*n, 1, 0, 1, 0, 0);
        const auto fills = rec->Of(RecordedOp::FillRect);
        const auto texts = rec->Of(RecordedOp::Text);
        ASSERT_EQ(fills.size(), 1u);
        ASSERT_FALSE(texts.empty());
        EXPECT_LT(fills[0], texts[0]);  // cleared first, then written
        EXPECT_EQ(fills[0]->colour, RGB(250, 245, 230));
        const POINT lt = fills[0]->points[0], rb = fills[0]->points[1];
        EXPECT_LT(lt.x, c.textLeft);
        EXPECT_GT(rb.x, c.textRight);
        EXPECT_LE(rb.x - lt.x, c.textRight - c.textLeft + 4);
        EXPECT_LT(lt.y, 160);
        EXPECT_GT(rb.y, 160);
        EXPECT_GT(lt.y, 160 - kS);  // the strings above and below keep their lines
        EXPECT_LE(rb.y, 160 + kS);
    }
    rec->Clear();
    CQNMsg* n = Note(40, -40, 3, 0);
    n->m_nHeadType = 107;
    View().DrawNote(*n, 1, 1, 1, 0, 0);
    EXPECT_TRUE(rec->Of(RecordedOp::FillRect).empty());
}

TEST_F(NoteDrawTest, HeadStylesWithoutAGlyphOfTheirOwnDrawTheStandardHead) {
    struct Case {
        short style;
        BYTE glyph;
    };
    for (const Case& c : {Case{2, 0xDD}, Case{3, 0xDC}, Case{4, 0xE4}, Case{5, 0xE5}, Case{6, 0xDB}, Case{26, 0x21},
                          Case{27, 0xD9}, Case{99, 0xD9}, Case{-3, 0xD9}}) {
        SCOPED_TRACE(c.style);
        rec->Clear();
        CQNMsg* n = Note(40, 0, 3, 0);
        n->m_nHeadType = c.style;
        View().DrawNote(*n, 1, 0, 1, 0, 0);
        EXPECT_EQ(Glyphs(c.glyph).size(), 1u);
    }
    // Style 0 draws no head and no ledger lines, but measures the whole note.
    rec->Clear();
    CQNMsg* n = Note(40, -48, 3, 0);
    n->m_nHeadType = 0;
    View().DrawNote(*n, 1, 0, 1, 0, 0);
    EXPECT_TRUE(rec->Of(RecordedOp::Text).empty());
    EXPECT_EQ(g_nLastHeadWidth, W(0xD7));
    // A length code past the tables draws as the shortest value.
    rec->Clear();
    n = Note(40, 0, 200, 28);
    n->m_nHeadType = 1;
    View().DrawNote(*n, 1, 0, 1, 0, 0);
    EXPECT_EQ(Glyphs(0xD9).size(), 1u);
    EXPECT_EQ(Glyphs(0xC9).size(), 1u);
}

TEST_F(NoteDrawTest, ParenthesesStandFourPixelsFromTheHeadOnOneBaseline) {
    CQNMsg* n = Note(40, -4, 3, 0);
    n->m_byParen = 1;
    View().DrawNote(*n, 1, 0, 1, 0, 0);
    ASSERT_EQ(Glyphs('(').size(), 1u);
    ASSERT_EQ(Glyphs(')').size(), 1u);
    // Both a spacing below the note, where the font's parentheses enclose the head.
    EXPECT_EQ(At(Glyphs('(')[0]), (POINT{140 - 4 - W('('), 196 + kS}));
    EXPECT_EQ(At(Glyphs(')')[0]), (POINT{140 + W(0xD9) + 4, 196 + kS}));

    // An up-stem head is drawn right-aligned at its right edge; its parentheses still
    // stand four pixels from either side of it.
    rec->Clear();
    n = Note(40, -4, 3, -28);
    n->m_byParen = 1;
    View().DrawNote(*n, 1, 0, 1, 0, 0);
    const LONG left = 140 + W(0xD8) - W(0xD9);
    ASSERT_EQ(Glyphs('(').size(), 1u);
    ASSERT_EQ(Glyphs(')').size(), 1u);
    EXPECT_EQ(At(Glyphs('(')[0]), (POINT{left - 4 - W('('), 196 + kS}));
    EXPECT_EQ(Align(Glyphs('(')[0]), kLeft);
    EXPECT_EQ(At(Glyphs(')')[0]), (POINT{left + W(0xD9) + 4, 196 + kS}));
    EXPECT_EQ(Align(Glyphs(')')[0]), kLeft);
}

TEST_F(NoteDrawTest, ACrossStaffNoteIsDrawnOnTheStaffBelowWithItsLedgerLines) {
    View().m_nDownStaffY = 300;
    CQNMsg* n = Note(40, 0, 3, 0);
    n->m_wFlags = QNFLAG_ON_STAFF_BELOW;
    n->m_nCy = 16;  // two spacings below the lower staff's bottom line
    View().DrawNote(*n, 1, 0, 1, 0, 0);
    ASSERT_EQ(Glyphs(0xD9).size(), 1u);
    EXPECT_EQ(At(Glyphs(0xD9)[0]).y, 316);
    std::vector<LONG> ys;
    for (const auto* l : Glyphs(0xCA)) ys.push_back(At(l).y);
    EXPECT_EQ(ys, (std::vector<LONG>{308, 308, 316, 316}));
}

TEST_F(NoteDrawTest, ANoteIsShownOnTheStaffItsCrossStaffFlagNames) {
    CQNMsg* n = Note(40, 0, 3, 0, Meas(1, 1));
    EXPECT_EQ(View().GetNoteViewStaff(*n), doc->GetStaff(1, 0));
    n->m_wFlags = QNFLAG_ON_STAFF_ABOVE;
    EXPECT_EQ(View().GetNoteViewStaff(*n), doc->GetStaff(0, 0));
    n->m_wFlags = QNFLAG_ON_STAFF_BELOW;  // no staff below the last: its own
    EXPECT_EQ(View().GetNoteViewStaff(*n), doc->GetStaff(1, 0));
    CQNMsg loose;
    EXPECT_EQ(View().GetNoteViewStaff(loose), nullptr);
}

TEST_F(NoteDrawTest, ANoteShownOnASmallerStaffTakesItsSpacingAndFont) {
    doc->GetStaff(1, 0)->m_nValue = 50;
    View().m_nDownStaffY = 300;
    CQNMsg* n = Note(40, 0, 1, 0);
    n->m_wFlags = QNFLAG_ON_STAFF_BELOW;
    n->m_nCy = 16;  // two of its spacings (4 px at 50 %) below the lower staff
    const int live = platform::LiveGdiObjectCount();
    platform::FontCreationLog made;
    View().DrawNote(*n, 1, 0, 1, 0, 0);
    ASSERT_EQ(made.Fonts().size(), 1u);
    EXPECT_STREQ(made.Fonts()[0].lfFaceName, kMusicFontFace);
    ASSERT_EQ(Glyphs(0xD7).size(), 1u);
    EXPECT_EQ(At(Glyphs(0xD7)[0]).y, 308);
    EXPECT_EQ(n->m_nStemDraw, 4);  // a whole note's height: the staff's spacing
    std::vector<LONG> ys;
    for (const auto* l : Glyphs(0xCA)) ys.push_back(At(l).y);
    EXPECT_EQ(ys, (std::vector<LONG>{304, 304, 304, 308, 308, 308}));
    // The view's spacing and size and the context's font are back.
    EXPECT_EQ(View().m_nLineSpace, kS);
    EXPECT_EQ(View().m_nStaffSizePercent, 100);
    EXPECT_EQ(platform::LiveGdiObjectCount(), live);
}

TEST_F(NoteDrawTest, OffscreenStemsAreOneBlitOfAMonochromeColumn) {
    CQNMsg* n = Note(40, 0, 3, -80);
    View().DrawNote(*n, 1, 1, 1, 0, 0);  // the off-screen text surface is made once
    rec->Clear();
    const int live = platform::LiveGdiObjectCount();
    View().DrawNote(*n, 1, 1, 1, 0, 0);
    const auto blits = rec->Of(RecordedOp::BitBlt);
    ASSERT_FALSE(blits.empty());
    // The head's blit and the stem's: the stem's spans its length above the head.
    // Right-aligned like the direct stem: its right edge at the head's right edge.
    bool stem = false;
    for (const auto* b : blits)
        if (b->points[0].x == 140 + W(0xD8) - W(0xCC) && b->points[0].y == 120 && b->points[1].y == 80 &&
            b->rop == 0x00A90189)
            stem = true;
    EXPECT_TRUE(stem);
    EXPECT_TRUE(Glyphs(0xCC).empty());
    EXPECT_EQ(platform::LiveGdiObjectCount(), live);
}

}  // namespace

#ifdef KESTRUNE_MUSIC_FONT_PATH
namespace {

// Notes drawn with the music font on a raster: each head's ink is centred on the
// note's y, and an up-stem's ink runs from the head's right edge up to y minus the
// stem length.
TEST(NoteInkTest, HeadsAreCentredOnTheirLineAndUpStemsReachTheirLength) {
    platform::Settings().fontFolders = {std::filesystem::path(KESTRUNE_MUSIC_FONT_PATH).parent_path().string()};
    auto doc = std::make_unique<CQNDoc>();
    doc->SetScoreFontSize(9);  // staff 32 px, spacing 8, stem character 28
    ASSERT_EQ(doc->CreateDocument(1, 2, 1, 4, 4), 1);
    CQNMeas* meas = doc->m_arrSystem.GetAt(0)->GetMeas(0, 0);
    CDC raster;
    ASSERT_TRUE(raster.Attach(platform::CreateRasterDC(320, 200, 96)));
    raster.FillSolidRect(0, 0, 320, 200, RGB(255, 255, 255));
    CScoreView& view = doc->m_View;
    ASSERT_EQ(view.QNOpen(&raster, doc.get(), 0), 1);
    meas->m_nWidth = 256;
    view.QNSetOrgXY(20, 140);
    view.m_nUpStaffY = view.m_nDownStaffY = -1;
    struct Case {
        WORD code;
        short y;
        LONG stem;
    };
    const Case cases[] = {{3, 0, -28}, {3, -12, -40}, {2, -8, -28}, {4, -20, -28}, {3, -16, 28}, {1, -4, 0}};
    std::vector<int> widths;
    for (size_t i = 0; i < std::size(cases); ++i) {
        CQNMsg* n = AddSymbol(meas, QNMSG_NOTE, static_cast<short>(10 + 40 * i), cases[i].y, cases[i].code);
        n->m_nHeadType = 1;
        n->m_lNoteHeight = cases[i].stem;
        view.DrawNote(*n, 1, 0, 1, 0, 0);
        widths.push_back(g_nLastHeadWidth);
    }
    const auto ink = [&](int x, int y) {
        const COLORREF c = platform::ReadPixel(raster.m_hDC, x, y);
        return GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128;
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        const int x = 20 + 10 + 40 * static_cast<int>(i);
        const int y = 140 + c.y;
        const int w = widths[i];
        const bool up = c.stem < 0 && c.code > 1;
        const int right = up ? x + view.GetNoteHeadSize().cx : x + w;
        const int left = right - w;
        // The head's ink rows, in its middle columns (away from any stem).
        int top = 1000, bottom = -1;
        for (int col = left + w / 3; col <= right - w / 3; ++col)
            for (int row = y - 12; row <= y + 12; ++row)
                if (ink(col, row)) {
                    top = std::min(top, row);
                    bottom = std::max(bottom, row);
                }
        ASSERT_LE(top, bottom);
        EXPECT_NEAR((top + bottom) / 2.0, y, 1.0);
        if (!up) continue;
        // The stem: the ink column at the head's right edge.
        int stemTop = 1000;
        for (int row = y; row >= y + c.stem - 6; --row)
            if (ink(right - 1, row)) stemTop = row;
        EXPECT_NEAR(stemTop, y + c.stem, 1);
        for (int row = stemTop; row <= y; ++row) EXPECT_TRUE(ink(right - 1, row)) << "gap at " << row;
    }
    view.QNClose();
    HDC h = raster.Detach();
    ::DeleteDC(h);
    platform::Settings().fontFolders.clear();
}


// A scale from G3 to C6 entered as a host enters it, so that the engine gives each stem
// its side (up below the middle line, down from it) and its length; every stem drawn
// has unbroken ink from its head to its tip, at full size and enlarged.
TEST(NoteInkTest, EveryStemOfAnEnteredScaleRunsFromItsHeadToItsTip) {
    platform::Settings().fontFolders = {std::filesystem::path(KESTRUNE_MUSIC_FONT_PATH).parent_path().string()};
    auto doc = std::make_unique<CQNDoc>();
    doc->SetScoreFontSize(9);  // spacing 8, stem character 28
    ASSERT_EQ(doc->CreateDocument(1, 5, 1, 4, 4), 1);
    constexpr short kLowest = -5, kHighest = 12;  // G3 .. C6, steps above E4
    constexpr short kMiddleLine = 4;             // B4
    std::vector<CQNMsg*> notes;
    for (short step = kLowest; step <= kHighest; ++step) {
        const int i = step - kLowest;
        CQNMsg* n = host::Note(*doc, 0, i / 4, i % 4 * host::kQuarter, 3, step);
        ASSERT_NE(n, nullptr) << "step " << step;
        EXPECT_EQ(n->m_lNoteHeight < 0, step < kMiddleLine) << "step " << step;
        notes.push_back(n);
    }
    constexpr LONG kGap = 24, kLeft = 20, kBaseline = 100;
    const LONG width = 2 * kLeft + kGap * static_cast<LONG>(notes.size()), height = 160;
    CScoreView& view = doc->m_View;
    for (const int zoom : {100, 160}) {
        SCOPED_TRACE(zoom);
        const auto device = [zoom](LONG v) { return static_cast<int>(v * zoom / 100); };
        CDC raster;
        ASSERT_TRUE(raster.Attach(platform::CreateRasterDC(device(width), device(height), 96)));
        raster.FillSolidRect(0, 0, device(width), device(height), RGB(255, 255, 255));
        ASSERT_EQ(view.QNOpen(&raster, doc.get(), 0), 1);
        view.QNSetExpandTimes(static_cast<short>(zoom), static_cast<short>(zoom));
        view.m_nUpStaffY = view.m_nDownStaffY = -1;
        const LONG head = view.GetNoteHeadSize().cx;
        std::vector<short> stems;
        for (size_t i = 0; i < notes.size(); ++i) {
            const CQNMsg& n = *notes[i];
            const CQNMeas* meas = NoteMeasure(n);
            ASSERT_NE(meas, nullptr);
            // Each note's head starts kGap further right.
            view.QNSetOrgXY(kLeft + kGap * static_cast<LONG>(i) - ((static_cast<LONG>(meas->m_nWidth) * n.m_nX) >> 8),
                            kBaseline);
            stems.push_back(view.DrawNote(*notes[i], 1, 0, 1, 0, 0));
        }
        // Ink within a few columns of the stem's edge of the head.
        const auto inkAt = [&](int left, int right, int row) {
            for (int col = left; col <= right; ++col) {
                const COLORREF c = platform::ReadPixel(raster.m_hDC, col, row);
                if (GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128) return true;
            }
            return false;
        };
        for (size_t i = 0; i < notes.size(); ++i) {
            SCOPED_TRACE(i);
            const short t = stems[i];
            ASSERT_NE(t, 0);
            const LONG x = kLeft + kGap * static_cast<LONG>(i), y = kBaseline + notes[i]->m_nY;
            // An up-stem stands at the head's right edge, a down-stem at its left.
            const int edge = t < 0 ? device(x + head) : device(x);
            const int left = t < 0 ? edge - 3 : edge - 1, right = t < 0 ? edge + 1 : edge + 3;
            const int from = device(y), tip = device(y + t), step = t < 0 ? -1 : 1;
            int gap = 0;
            for (int row = from; row != tip && !gap; row += step)
                if (!inkAt(left, right, row)) gap = row;
            EXPECT_EQ(gap, 0) << "no stem ink at row " << gap;
            int end = tip;
            while (inkAt(left, right, end + step) && std::abs(end - tip) < 10) end += step;
            EXPECT_LE(std::abs(end - tip), 2) << "the stem runs past its tip";
        }
        view.QNClose();
        HDC h = raster.Detach();
        ::DeleteDC(h);
    }
    platform::Settings().fontFolders.clear();
}

// A dotted note's dot has ink of its own beside the head at every staff size the view
// draws, on a line note in the space above: also with no gap asked for (a host's note
// entry with right position 0), where the dot would stand on an up-stem.
TEST(NoteInkTest, ADotShowsClearOfItsHeadAndStemAtEveryStaffSize) {
    platform::Settings().fontFolders = {std::filesystem::path(KESTRUNE_MUSIC_FONT_PATH).parent_path().string()};
    const struct {
        short mm;
        short staff;  // pixels at 96 dpi
    } sizes[] = {{2, 8}, {3, 16}, {7, 24}, {11, 40}};
    // Steps above the bottom line: on it and in the space above with up-stems, on the
    // fourth line with a down-stem.
    const short steps[] = {0, 1, 6};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.staff);
        auto doc = std::make_unique<CQNDoc>();
        doc->SetScoreFontSize(size.mm);
        ASSERT_EQ(doc->m_nStaffHeight, size.staff);
        ASSERT_EQ(doc->CreateDocument(1, 3, 1, 4, 4), 1);
        const LONG s = doc->m_nLineSpace;
        std::vector<CQNMsg*> notes;
        for (size_t i = 0; i < std::size(steps); ++i) {
            CQNMsg* n = host::Note(*doc, 0, static_cast<LONG>(i), 0, 3, steps[i], 1, 1);
            ASSERT_NE(n, nullptr);
            n->m_nDotGap = 0;
            notes.push_back(n);
        }
        constexpr LONG kLeft = 20, kGap = 60, kBaseline = 120;
        CDC raster;
        ASSERT_TRUE(raster.Attach(platform::CreateRasterDC(240, 200, 96)));
        raster.FillSolidRect(0, 0, 240, 200, RGB(255, 255, 255));
        CScoreView& view = doc->m_View;
        ASSERT_EQ(view.QNOpen(&raster, doc.get(), 0), 1);
        view.m_nUpStaffY = view.m_nDownStaffY = -1;
        std::vector<short> stems;
        std::vector<LONG> widths;
        for (size_t i = 0; i < notes.size(); ++i) {
            const CQNMeas* meas = NoteMeasure(*notes[i]);
            ASSERT_NE(meas, nullptr);
            view.QNSetOrgXY(kLeft + kGap * static_cast<LONG>(i) - ((static_cast<LONG>(meas->m_nWidth) * notes[i]->m_nX) >> 8),
                            kBaseline);
            stems.push_back(view.DrawNote(*notes[i], 1, 0, 1, 0, 0));
            widths.push_back(g_nLastHeadWidth);
        }
        const LONG headW = view.GetNoteHeadSize().cx;
        const auto ink = [&](LONG col, LONG row) {
            const COLORREF c = platform::ReadPixel(raster.m_hDC, static_cast<int>(col), static_cast<int>(row));
            return GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128;
        };
        for (size_t i = 0; i < notes.size(); ++i) {
            SCOPED_TRACE(steps[i]);
            ASSERT_EQ(stems[i] < 0, steps[i] < 4);
            const LONG x = kLeft + kGap * static_cast<LONG>(i), y = kBaseline + notes[i]->m_nY;
            // The head's (and an up-stem's) right edge: the first column past their ink.
            const LONG right = stems[i] < 0 ? x + headW : x + widths[i];
            // The space the dot belongs in, short of its lines.
            const LONG centre = steps[i] % 2 == 0 ? y - s / 2 : y;
            const LONG top = centre - s / 2 + 1, bottom = std::max(top, centre + s / 2 - 1);
            int dotInk = 0;
            for (LONG row = top; row <= bottom; ++row) {
                EXPECT_FALSE(ink(right, row)) << "the dot touches the head or stem at row " << row;
                for (LONG col = right + 1; col <= right + 2 * s + 2; ++col) dotInk += ink(col, row);
            }
            EXPECT_GT(dotInk, 0) << "no dot in the space";
        }
        view.QNClose();
        HDC h = raster.Detach();
        ::DeleteDC(h);
    }
    platform::Settings().fontFolders.clear();
}
}  // namespace
#endif
