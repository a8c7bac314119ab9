// Drawing beams: the quarter-pixel polygons, stems up and down to the beam lines,
// handles, hidden voices, one-member beams, AdjustBeam; and the ink of an eighth pair.
#include <gtest/gtest.h>

#include "Gdi.h"
#include "NoteRenderFixture.h"
#include "render/GlyphTables.h"

namespace {

using platform::RecordedOp;

// A beam whose stored ends lie 36 above the bottom line (its outer edge) over eighths a
// line spacing up, stems up: the centre line runs at -34, 4 thick.
class BeamsTest : public NoteRenderTest {
protected:
    CQNMsg* Beam(std::initializer_list<short> xs, WORD code = 4, short y0 = -36, short y1 = -36) {
        CQNMsg* b = AddSymbol(m, QNMSG_BEAM, xs.size() ? *xs.begin() : 0, y0, code);
        b->m_nCy = y1;
        for (short x : xs) Member(b, x, -8, code);
        return b;
    }
    CQNMsg* Member(CQNMsg* holder, short x, short y, WORD code) {
        CQNMsg* n = Note(x, y, code, -28, holder);
        n->m_pParent = m;
        n->m_byParentType = QNOBJ_MEAS;
        return n;
    }
    LONG Head() { return View().GetNoteHeadSize().cx; }
};

TEST_F(BeamsTest, TwoEighthsFillOnePolygonOnAQuarterPixelGridAndStemsReachIt) {
    CQNMsg* beam = Beam({0, 64});
    const LONG w = Head();
    ASSERT_EQ(View().DrawBeam(*beam), 1);
    const auto polys = rec->Of(RecordedOp::Polygon);
    ASSERT_EQ(polys.size(), 1u);
    const std::vector<POINT> want{{(100 + w) * 4, 164 * 4}, {(164 + w) * 4, 164 * 4}, {(164 + w) * 4, 168 * 4},
                                  {(100 + w) * 4, 168 * 4}};
    EXPECT_EQ(polys[0]->points, want);
    EXPECT_EQ(polys[0]->state.windowExt.cx, 4);
    EXPECT_EQ(polys[0]->state.viewportExt.cx, 1);
    EXPECT_EQ(dc.GetWindowExt(), CSize(1, 1));
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    // Each stem from the head (y 192) to the beam's outer edge (164).
    for (int i = 0; i < 2; ++i) EXPECT_EQ(beam->GetMsg(static_cast<short>(i))->m_nStemDraw, -28) << i;
    // Heads right-aligned at their stems.
    const auto heads = AnyOf({0xD9});
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_EQ(At(heads[0]), (POINT{100 + w, 192}));
    EXPECT_EQ(Align(heads[0]), static_cast<UINT>(TA_RIGHT | TA_BASELINE));
    // The beam's handles follow the drawn primary line.
    EXPECT_EQ(beam->m_arrCtrlPoint.GetSize(), 3);
}

TEST_F(BeamsTest, PrintingFillsPlainPolygons) {
    CQNMsg* beam = Beam({0, 64});
    Open(1);
    View().QNSetOrgXY(kOx, kOy);
    const LONG w = Head();
    ASSERT_EQ(View().DrawBeam(*beam), 1);
    const auto polys = rec->Of(RecordedOp::Polygon);
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(polys[0]->points[0], (POINT{100 + w, 164}));
    EXPECT_EQ(polys[0]->state.windowExt.cx, 1);
}

TEST_F(BeamsTest, AMiddleNoteUnderThePrimaryOnlyStopsAtItsOuterEdgeWhenDrawn) {
    CQNMsg* beam = Beam({0, 64, 128});
    ASSERT_EQ(View().DrawBeam(*beam), 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(beam->GetMsg(static_cast<short>(i))->m_nStemDraw, -28) << i;

    // AdjustBeam: the middle note stops at the centre line, and nothing is drawn.
    rec->Clear();
    View().AdjustBeam(*beam);
    EXPECT_EQ(beam->GetMsg(0)->m_nStemDraw, -28);
    EXPECT_EQ(beam->GetMsg(1)->m_nStemDraw, -26);
    EXPECT_EQ(beam->GetMsg(2)->m_nStemDraw, -28);
    EXPECT_TRUE(rec->calls.empty());

    // A sixteenth between eighths gets a stub and its stem stops inside the beams.
    rec->Clear();
    beam->GetMsg(1)->m_wLengthCode = 5;
    ASSERT_EQ(View().DrawBeam(*beam), 1);
    EXPECT_EQ(rec->Of(RecordedOp::Polygon).size(), 2u);
    EXPECT_EQ(beam->GetMsg(1)->m_nStemDraw, -26);
}

TEST_F(BeamsTest, DownStemsHangFromTheBeamBelow) {
    // Heads on the top line, the beam's outer edge 3.5 spaces lower.
    CQNMsg* beam = AddSymbol(m, QNMSG_BEAM, 0, -4, 4);
    beam->m_nCy = -4;
    for (short x : {0, 64}) Member(beam, x, -32, 4)->m_lNoteHeight = 28;
    ASSERT_EQ(View().DrawBeam(*beam), 1);
    const auto polys = rec->Of(RecordedOp::Polygon);
    ASSERT_EQ(polys.size(), 1u);
    // Centre -6, so the polygon spans 192 .. 196 from the heads' left edges.
    EXPECT_EQ(polys[0]->points[0], (POINT{100 * 4, 192 * 4}));
    EXPECT_EQ(polys[0]->points[2], (POINT{164 * 4, 196 * 4}));
    for (int i = 0; i < 2; ++i) EXPECT_EQ(beam->GetMsg(static_cast<short>(i))->m_nStemDraw, 28) << i;
}

TEST_F(BeamsTest, ChordMembersTakeTheirStemsAndTheChordIsDrawnLastWithoutStems) {
    CQNMsg* beam = Beam({0});
    CQNMsg* chord = AddSymbol(beam, QNMSG_CHORD, 64, -8, 4);
    chord->m_pParent = m;
    chord->m_byParentType = QNOBJ_MEAS;
    CQNMsg* low = Member(chord, 64, -8, 4);
    CQNMsg* high = Member(chord, 64, -16, 4);
    ASSERT_EQ(View().DrawBeam(*beam), 1);
    for (CQNMsg* n : {low, high}) EXPECT_TRUE(n->m_wFlags & QNFLAG_BEAMED);
    EXPECT_FALSE(beam->GetMsg(0)->m_wFlags & QNFLAG_BEAMED);
    // Each member's stem runs from its own head to the beam's outer edge at 164.
    EXPECT_EQ(low->m_lNoteHeight, -28);
    EXPECT_EQ(high->m_lNoteHeight, -20);
    // Three heads: the lone note's first, the chord's after the stems.
    const auto heads = AnyOf({0xD9});
    ASSERT_EQ(heads.size(), 3u);
    const auto& calls = rec->calls;
    const auto index = [&](const platform::RecordedCall* c) { return c - calls.data(); };
    for (const auto* c : rec->Of(RecordedOp::Polygon)) EXPECT_LT(index(c), index(heads[1]));
}

TEST_F(BeamsTest, SlashAndCrossHeadsStartTheirStemsNearerTheBeam) {
    for (short style : {2, 3}) {
        SCOPED_TRACE(style);
        rec->Clear();
        CQNMsg* beam = Beam({0, 64});
        beam->GetMsg(0)->m_nHeadType = style;
        beam->GetMsg(0)->m_byMark1 = 1;
        ASSERT_EQ(View().DrawBeam(*beam), 1);
        // s/2 - 1 = 3 nearer, so 3 shorter.
        EXPECT_EQ(beam->GetMsg(0)->m_nStemDraw, -25);
        EXPECT_EQ(beam->GetMsg(1)->m_nStemDraw, -28);
        // The mark hangs from the head (y 192), not from the shortened stem's start:
        // 25 below it, opposite the stem.
        const auto marks = AnyOf({MarkTB[1].byCode});
        ASSERT_EQ(marks.size(), 1u);
        EXPECT_EQ(At(marks[0]), (POINT{100 + Head() / 2, 192 + 25}));
    }
}

TEST_F(BeamsTest, ANoteShownOnTheStaffAboveReachesDownToTheBeam) {
    CQNMsg* beam = Beam({0, 64});
    CQNMsg* cross = beam->GetMsg(1);
    cross->m_wFlags |= QNFLAG_ON_STAFF_ABOVE;
    cross->m_nCy = -16;  // its y on the staff above
    View().m_nUpStaffY = 100;
    ASSERT_EQ(View().DrawBeam(*beam), 1);
    // Drawn at 100 - 16, its stem down to the beam's lower edge at 168.
    const auto heads = AnyOf({0xD9});
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_EQ(At(heads[1]).y, 84);
    EXPECT_EQ(cross->m_nStemDraw, 168 - 84);
    EXPECT_EQ(beam->GetMsg(0)->m_nStemDraw, -28);
}

TEST_F(BeamsTest, AHiddenVoiceStopsTheWholeBeam) {
    CQNMsg* beam = Beam({0, 64});
    beam->GetMsg(1)->m_byVoice = 2;
    doc->m_CtrlTool.m_wVoiceMask |= 0x80 << 2;
    doc->m_CtrlTool.m_wCurVoice = 0;
    EXPECT_EQ(View().DrawBeam(*beam), 1);
    EXPECT_TRUE(rec->calls.empty());
}

TEST_F(BeamsTest, EmptyAndOneMemberBeams) {
    CQNMsg* empty = AddSymbol(m, QNMSG_BEAM, 0, -36, 4);
    EXPECT_EQ(View().DrawBeam(*empty), -1);
    CQNMsg* one = Beam({64});
    one->m_dwColor = RGB(0, 128, 0);
    EXPECT_EQ(View().DrawBeam(*one), 1);
    EXPECT_EQ(one->GetMsg(0)->m_dwColor, RGB(0, 128, 0));
    EXPECT_TRUE(rec->Of(RecordedOp::Polygon).empty());
    EXPECT_EQ(AnyOf({0xD9}).size(), 1u);  // drawn as a note alone
}

// Pixels: the beam of an eighth pair meets both stem tips, no light row between.
TEST_F(BeamsTest, AnEighthPairsBeamTouchesBothStems) {
    CQNMsg* beam = Beam({0, 64});
    View().QNClose();
    CDC raster;
    ASSERT_TRUE(raster.Attach(platform::CreateRasterDC(300, 260, 96)));
    raster.PatBlt(0, 0, 300, 260, WHITENESS);
    ASSERT_EQ(View().QNOpen(&raster, doc.get(), 0), 1);
    View().QNSetOrgXY(kOx, kOy);
    const LONG w = Head();
    ASSERT_EQ(View().DrawBeam(*beam), 1);
    View().QNClose();
    const auto ink = [&](int x, int y) { return platform::ReadPixel(raster.m_hDC, x, y) != RGB(255, 255, 255); };
    // The beam's rows 164..167 are inked across from the first stem to the second.
    for (int x = 100 + w + 1; x < 164 + w - 1; ++x)
        for (int y = 164; y < 168; ++y) EXPECT_TRUE(ink(x, y)) << x << "," << y;
    EXPECT_FALSE(ink(130, 162));
    EXPECT_FALSE(ink(130, 169));
    // Each stem runs down from the beam without a gap: some ink in every row from the
    // beam to just above the head, near the stem's x.
    for (LONG sx : {100 + w, 164 + w}) {
        for (int y = 166; y < 188; ++y) {
            bool any = false;
            for (int x = sx - 2; x <= sx + 1; ++x) any = any || ink(x, y);
            EXPECT_TRUE(any) << sx << "," << y;
        }
    }
    raster.Detach();
}

}  // namespace
