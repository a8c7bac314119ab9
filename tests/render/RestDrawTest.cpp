// Rests (glyphs, ledger strokes, dots, voice visibility, slash rests), multi-measure
// rests and the previews of a note or rest outside a measure.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "NoteRenderFixture.h"
#include "model/QNStaff.h"

namespace {

using platform::RecordedOp;

class RestDrawTest : public NoteRenderTest {
protected:
    CQNMsg* Rest(short y, WORD code, BYTE dots = 0) {
        CQNMsg* r = AddSymbol(m, QNMSG_REST, 40, y, code);
        r->m_byDots = dots;
        return r;
    }
};

TEST_F(RestDrawTest, WholeAndHalfRestsShareAGlyphAndGetALedgerStrokeOutsideTheStaff) {
    struct Case {
        const char* what;
        WORD code;
        short y;
        LONG glyphY;
        LONG strokeY;  // -1: no stroke
    };
    const Case cases[] = {
        {"whole on the staff", 1, -24, 172, -1},
        {"whole 3 spacings up, 7 px further", 1, -31, 165, -1},
        {"whole 4 spacings up", 1, -32, 164, 160},
        {"whole below the staff", 1, 8, 204, 200},
        {"half 4 spacings up", 2, -32, 168, -1},
        {"half 5 spacings up", 2, -40, 160, 160},
        {"half below the staff", 2, 4, 204, 204},
        {"half on the staff", 2, -16, 184, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rec->Clear();
        CQNMsg* r = Rest(c.y, c.code);
        EXPECT_EQ(View().DrawRest(*r, 0), 1);
        const auto glyphs = Glyphs(codeRest[1]);
        ASSERT_EQ(glyphs.size(), 1u);
        EXPECT_EQ(At(glyphs[0]), (POINT{140, c.glyphY}));
        const auto strokes = Glyphs(codeRest[2]);
        if (c.strokeY < 0) {
            EXPECT_TRUE(strokes.empty());
        } else {
            ASSERT_EQ(strokes.size(), 1u);
            EXPECT_EQ(At(strokes[0]), (POINT{140, c.strokeY}));
        }
        EXPECT_EQ(r->m_nStemDraw, -doc->GlyphSize(7, c.code).cy);
    }
    // On a one-line staff the stroke is always there.
    doc->GetStaff(0, 0)->m_byLineType = 3;
    rec->Clear();
    View().DrawRest(*Rest(-16, 2), 0);
    EXPECT_EQ(Glyphs(codeRest[2]).size(), 1u);
}

TEST_F(RestDrawTest, DotsRiseWithShorterValues) {
    struct Case {
        WORD code;
        LONG dotY;  // rest at 184
    };
    // Half a spacing up to the eighth, then 1.5, 2.5, 3.5, 4.5 spacings.
    for (const Case& c : {Case{0, 180}, Case{3, 180}, Case{4, 180}, Case{5, 172}, Case{6, 164}, Case{8, 148}}) {
        SCOPED_TRACE(c.code);
        rec->Clear();
        CQNMsg* r = Rest(-16, c.code, 2);
        View().DrawRest(*r, 0);
        const auto dots = Glyphs(codeDot);
        ASSERT_EQ(dots.size(), 2u);
        const LONG x = 140 + 4 + W(c.code == 2 ? codeRest[1] : codeRest[c.code]);
        EXPECT_EQ(At(dots[0]), (POINT{x, c.dotY}));
        EXPECT_EQ(At(dots[1]), (POINT{x + 2 * W(codeDot), c.dotY}));
    }
}

TEST_F(RestDrawTest, OnASmallStaffDotsRiseByThatStaffsSpacings) {
    // A half-size staff: spacing 4, the rest at 200 - 8. Half a spacing up for a
    // quarter, 1.5 for a sixteenth, 4.5 for a 128th, of that staff's spacing.
    View().m_nStaffSizePercent = 50;
    for (const auto& [code, dotY] : {std::pair<WORD, LONG>{3, 190}, {5, 186}, {8, 174}}) {
        SCOPED_TRACE(code);
        rec->Clear();
        View().DrawRest(*Rest(-16, code, 1), 0);
        const auto dots = Glyphs(codeDot);
        ASSERT_EQ(dots.size(), 1u);
        EXPECT_EQ(At(dots[0]).y, dotY);
    }
}

TEST_F(RestDrawTest, ARestOfAVoiceWithoutItsRestBitShowsOnlyUnderItsFilter) {
    CQNMsg* r = Rest(-16, 3);
    r->m_byVoice = 2;
    doc->m_CtrlTool.m_wVoiceMask &= ~0x02;
    EXPECT_EQ(View().DrawRest(*r, 0), 1);
    EXPECT_TRUE(rec->calls.empty());
    doc->m_CtrlTool.m_wCurVoice = 2;
    View().DrawRest(*r, 0);
    EXPECT_EQ(Glyphs(codeRest[3]).size(), 1u);
}

TEST_F(RestDrawTest, LengthCodesPastTheGlyphTableDrawNothing) {
    for (WORD code : {9, 10, 255}) {
        CQNMsg* r = Rest(-16, code, 1);
        EXPECT_EQ(View().DrawRest(*r, 0), -1);
        EXPECT_EQ(View().DrawPreviewRestEx(*r), -1);
    }
    EXPECT_TRUE(rec->calls.empty());
}

TEST_F(RestDrawTest, ASlashRestIsAFilledSlantedBar) {
    CQNMsg* r = Rest(-16, 3);
    r->m_nHeadType = 2;
    View().DrawRest(*r, 0);
    const auto polys = rec->Of(RecordedOp::Polygon);
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(polys[0]->points, (std::vector<POINT>{{140, 192}, {156, 176}, {158, 176}, {142, 192}}));
    EXPECT_EQ(polys[0]->state.rop2, R2_COPYPEN);
    EXPECT_TRUE(Glyphs(codeRest[3]).empty());
    // Off-screen it is drawn so that drawing it twice restores the screen.
    rec->Clear();
    const int live = platform::LiveGdiObjectCount();
    View().DrawSlashRest(0, 0, RGB(255, 0, 0), 1);
    ASSERT_EQ(rec->Of(RecordedOp::Polygon).size(), 1u);
    EXPECT_EQ(rec->Of(RecordedOp::Polygon)[0]->state.rop2, R2_NOTXORPEN);
    EXPECT_EQ(rec->Of(RecordedOp::Polygon)[0]->state.brushColour, RGB(255, 0, 0));
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
    EXPECT_EQ(platform::LiveGdiObjectCount(), live);
}

TEST_F(RestDrawTest, AMultiMeasureRestShowsItsCountOverTheTopLine) {
    CQNMsg* r = AddSymbol(m, QNMSG_LONGREST, 0, 0);
    r->m_nCx = 256;
    r->m_nValue = 12;
    r->m_dwColor = RGB(0, 0, 128);
    doc->m_CtrlTool.m_crColor10 = RGB(0, 128, 0);
    doc->m_CtrlTool.m_lfFont9.lfHeight = 12;  // points
    std::strcpy(doc->m_CtrlTool.m_lfFont9.lfFaceName, "Serif");
    EXPECT_EQ(View().DrawLongrest(*r), 1);

    // x1 = 100, x2 = 356, the middle line at 184.
    const auto polys = rec->Of(RecordedOp::Polygon);
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(polys[0]->points, (std::vector<POINT>{{100, 180}, {355, 180}, {355, 188}, {100, 188}}));
    EXPECT_EQ(polys[0]->state.brushColour, RGB(0, 0, 128));
    const auto ends = Glyphs(codeLongRestBar);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(At(ends[0]), (POINT{100, 192}));
    EXPECT_EQ(At(ends[1]), (POINT{356, 192}));
    EXPECT_EQ(Align(ends[0]), static_cast<UINT>(TA_RIGHT | TA_BASELINE));

    const platform::RecordedCall* count = nullptr;
    for (const auto* c : rec->Of(RecordedOp::Text))
        if (c->text == "12") count = c;
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(At(count), (POINT{228, 168}));
    EXPECT_EQ(Align(count), static_cast<UINT>(TA_CENTER | TA_BASELINE));
    EXPECT_EQ(count->state.textColour, RGB(0, 128, 0));
    EXPECT_EQ(count->state.fontHeight, -16);  // 12 pt at 96 dpi
    EXPECT_EQ(count->state.fontFace, "Serif");
    // The settings keep their size in points.
    EXPECT_EQ(doc->m_CtrlTool.m_lfFont9.lfHeight, 12);
    EXPECT_EQ(dc.GetTextAlign(), static_cast<UINT>(TA_LEFT | TA_BASELINE));
}

TEST_F(RestDrawTest, PreviewsArePlacedInPixelsFromTheOrigin) {
    CQNMsg note;
    note.m_byKind = QNMSG_NOTE;
    note.m_nHeadType = 1;
    note.m_wLengthCode = 4;
    note.m_nX = 10;
    note.m_nY = -8;
    note.m_lNoteHeight = 28;
    note.m_dwColor = RGB(200, 0, 0);
    note.m_byMark2 = 1;
    EXPECT_EQ(View().DrawPreviewNoteEx(note), 1);
    ASSERT_EQ(Glyphs(0xD9).size(), 1u);
    EXPECT_EQ(At(Glyphs(0xD9)[0]), (POINT{110, 192}));
    EXPECT_EQ(Glyphs(0xD9)[0]->state.textColour, RGB(200, 0, 0));
    EXPECT_EQ(Glyphs(0xCE).size(), 1u);
    EXPECT_EQ(Glyphs(0xC5).size(), 1u);
    EXPECT_EQ(Glyphs(MarkTB[1].byCode).size(), 1u);

    rec->Clear();
    CQNMsg rest;
    rest.m_byKind = QNMSG_REST;
    rest.m_nX = 10;
    rest.m_nY = -8;
    rest.m_byDots = 1;
    for (WORD code : {4, 6}) {
        rec->Clear();
        rest.m_wLengthCode = code;
        EXPECT_EQ(View().DrawPreviewRestEx(rest), 1);
        ASSERT_EQ(Glyphs(codeRest[code]).size(), 1u);
        EXPECT_EQ(At(Glyphs(codeRest[code])[0]), (POINT{110, 192}));
        ASSERT_EQ(Glyphs(codeDot).size(), 1u);
        EXPECT_EQ(At(Glyphs(codeDot)[0]), (POINT{110 + 4 + W(codeRest[code]), code == 4 ? 192 : 192 + 32 - 48}));
    }
    // A half rest previews as the block it is in the score, not the ledger stroke that
    // follows the whole rest in the glyph table.
    rec->Clear();
    rest.m_wLengthCode = 2;
    rest.m_byDots = 0;
    EXPECT_EQ(View().DrawPreviewRestEx(rest), 1);
    EXPECT_EQ(Glyphs(codeRest[1]).size(), 1u);
    EXPECT_TRUE(Glyphs(codeRest[2]).empty());
}

}  // namespace
