// Octave and pedal lines, trills, arpeggios and the two bracket lines as the recording
// DC sees them (96 dpi, s = 8; page-level symbols with the origin at (0, 0)).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "RenderFixture.h"

namespace {

using platform::RecordedOp;

class ExtendedLinesTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        Score(1);
        Open();
    }
    static void Fill(CQNMsg& m, BYTE kind, short x, short y, short cx, short cy, int nHandles = 3) {
        m.m_byKind = kind;
        m.m_nX = x;
        m.m_nY = y;
        m.m_nCx = cx;
        m.m_nCy = cy;
        m.m_dwColor = RGB(9, 8, 7);
        GiveHandles(m, nHandles);
    }
    LONG Width(BYTE code) { return View().GetTextExtent(static_cast<char>(code)).cx; }
    std::vector<POINT> At(BYTE code) const {
        std::vector<POINT> out;
        for (const auto* c : Glyphs(code)) out.push_back(c->points[0]);
        return out;
    }
};

TEST_F(ExtendedLinesTest, AnOctaveLineWithoutLengthIsItsSignOrNothing) {
    CQNMsg sign;
    Fill(sign, QNMSG_OCTAVE, 10, 50, 0, 8);
    sign.m_wLengthCode = 1;
    EXPECT_EQ(View().DrawVabPedal(sign), 1);
    ASSERT_EQ(At(codePedal[1]).size(), 1u);
    EXPECT_TRUE(rec->Of(RecordedOp::Line).empty());
    const LONG w = Width(codePedal[1]);
    EXPECT_EQ(Handle(sign, 0), (std::vector<LONG>{0, (-2 * w) / 3, w, 0}));

    rec->Clear();
    CQNMsg bare;
    Fill(bare, QNMSG_OCTAVE, 10, 50, 0, 8);
    bare.m_nHeadType = 1;
    View().DrawVabPedal(bare);
    EXPECT_TRUE(rec->calls.empty());
    EXPECT_EQ(Handle(bare, 0), (std::vector<LONG>{-3, -3, 3, 3}));
}

TEST_F(ExtendedLinesTest, APedalLineDashesAlongAndHooksUpOrDown) {
    for (const short cy : {16, -16}) {
        SCOPED_TRACE(cy);
        rec->Clear();
        CQNMsg m;
        Fill(m, QNMSG_PEDAL, 0, 50, 40, cy);
        m.m_nHeadType = 1;  // line only: it starts at the point
        View().DrawVabPedal(m);
        std::vector<const platform::RecordedCall*> hook;
        for (const auto* l : rec->Of(RecordedOp::Line)) {
            if (l->points[0].x == l->points[1].x) {
                hook.push_back(l);
                EXPECT_EQ(l->points[0].x, 40);
            } else {
                EXPECT_EQ(l->points[0].y, 50);
            }
        }
        ASSERT_FALSE(hook.empty());
        // The hook runs between the line and its end, above the line for a negative y.
        EXPECT_EQ(hook.front()->points[0].y, cy > 0 ? 50 : 34);
        EXPECT_EQ(hook.back()->points[1].y, cy > 0 ? 66 : 50);
        EXPECT_EQ(Handle(m, 1), (std::vector<LONG>{37, -3, 43, 3}));
        EXPECT_EQ(Handle(m, 2), (std::vector<LONG>{37, cy - 3, 43, cy + 3}));
    }
}

TEST_F(ExtendedLinesTest, AnOctaveLineWithFewerHandlesWritesThoseItHas) {
    CQNMsg m;
    Fill(m, QNMSG_OCTAVE, 0, 50, 40, 8, 1);
    m.m_wLengthCode = 2;
    EXPECT_EQ(View().DrawVabPedal(m), 1);
    EXPECT_EQ(m.m_arrCtrlPoint.GetSize(), 1);
    EXPECT_FALSE(rec->Of(RecordedOp::Line).empty());
}

TEST_F(ExtendedLinesTest, TrillWavesStepByTheirWidthOrOverlapByAQuarter) {
    for (const LONG variant : {0, 1}) {
        SCOPED_TRACE(variant);
        rec->Clear();
        CQNMsg m;
        Fill(m, QNMSG_TRILL, 10, 30, 60, 0);
        m.m_lValue = variant;
        View().DrawTrills(m);
        const BYTE glyph = codeTrill[variant];
        const LONG w = Width(glyph);
        ASSERT_GT(w, 0);
        const LONG step = variant ? w - w / 4 : w;
        const LONG end = 10 + 60 - (variant ? step / 2 : 0);
        std::vector<LONG> expected;
        LONG x = 10;
        for (; x < end; x += step) expected.push_back(x);
        std::vector<LONG> xs;
        for (const POINT& p : At(glyph)) {
            xs.push_back(p.x);
            EXPECT_EQ(p.y, 30);
        }
        EXPECT_EQ(xs, expected);
        EXPECT_EQ(Handle(m, 1), (std::vector<LONG>{x - 10 - 3, -3, x - 10 + 3, 3}));
    }
    // A wave 12 wide steps by 9 and the row ends 4 before its length: over 58 units the
    // wave at 64 (< 68) is left out.
    LOGFONTA lf{};
    lf.lfHeight = -24;  // the fake metrics give 0x77 half an em: 12
    std::strcpy(lf.lfFaceName, "ZelkovaA");
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    CFont* pOld = dc.SelectObject(&font);
    ASSERT_EQ(Width(codeTrill[1]), 12);
    rec->Clear();
    CQNMsg wave;
    Fill(wave, QNMSG_TRILL, 10, 30, 58, 0);
    wave.m_lValue = 1;
    View().DrawTrills(wave);
    std::vector<LONG> xs;
    for (const POINT& p : At(codeTrill[1])) xs.push_back(p.x);
    EXPECT_EQ(xs, (std::vector<LONG>{10, 19, 28, 37, 46, 55}));
    dc.SelectObject(pOld);

    rec->Clear();
    CQNMsg none;
    Fill(none, QNMSG_TRILL, 10, 30, 0, 0);
    View().DrawTrills(none);
    EXPECT_TRUE(Glyphs(codeTrill[0]).empty());
    EXPECT_EQ(Handle(none, 1), (std::vector<LONG>{-3, -3, 3, 3}));
}

TEST_F(ExtendedLinesTest, AVerticalArpeggioIsAColumnOfWavesOneLineSpacingApart) {
    for (const WORD heavy : {0, 1}) {
        SCOPED_TRACE(heavy);
        rec->Clear();
        CQNMsg m;
        Fill(m, QNMSG_ARPEGGIO, 20, 40, 1, 32, 2);  // offset x 1 counts as vertical
        m.m_wLengthCode = heavy;
        EXPECT_EQ(View().DrawRolled_chord(m), 1);
        std::vector<LONG> ys;
        for (const auto* c : Glyphs(codeRoll)) {
            ys.push_back(c->points[0].y);
            EXPECT_EQ(c->points[0].x, 20);
            EXPECT_EQ(c->state.fontWeight >= 900, heavy != 0);
            EXPECT_EQ(c->state.textColour, RGB(9, 8, 7));
        }
        EXPECT_EQ(ys, (std::vector<LONG>{48, 56, 64, 72}));
    }
}

TEST_F(ExtendedLinesTest, AHorizontalArpeggioTurnsItsFontAndStepsAlongX) {
    struct Case {
        short cx;
        LONG escapement, dx;
    };
    for (const Case& c : {Case{40, 900, 32}, Case{-40, -900, -32}}) {
        SCOPED_TRACE(c.cx);
        rec->Clear();
        CQNMsg m;
        Fill(m, QNMSG_ARPEGGIO, 100, 40, c.cx, 0, 2);
        View().DrawRolled_chord(m);
        const auto waves = Glyphs(codeRoll);
        ASSERT_EQ(waves.size(), 5u);
        for (size_t i = 0; i < waves.size(); ++i) {
            EXPECT_EQ(waves[i]->state.fontEscapement, c.escapement);
            EXPECT_EQ(waves[i]->points[0].x, 400 + c.dx * static_cast<LONG>(i + 1));
            EXPECT_EQ(waves[i]->points[0].y, 160);
        }
    }
}

TEST_F(ExtendedLinesTest, ArpeggioWalksEndWhenTheStepIsZeroOrLeadsAway) {
    // A line spacing of 0 gives no step at all.
    View().m_nLineSpace = 0;
    for (const short cx : {1, 40}) {
        CQNMsg m;
        Fill(m, QNMSG_ARPEGGIO, 100, 40, cx, 30, 2);
        EXPECT_EQ(View().DrawRolled_chord(m), 1);
    }
    EXPECT_TRUE(Glyphs(codeRoll).empty());
    View().m_nLineSpace = 8;
    // An end just past the start: the first wave already lies beyond it.
    CQNMsg shortRun;
    Fill(shortRun, QNMSG_ARPEGGIO, 100, 40, 2, 0, 2);
    EXPECT_EQ(View().DrawRolled_chord(shortRun), 1);
    EXPECT_TRUE(Glyphs(codeRoll).empty());
}

TEST_F(ExtendedLinesTest, BracketLinesRecordTheirGeometryAndTheHookSize) {
    CQNMsg n;
    Fill(n, QNMSG_NLINE, 10, 40, 50, 10, 0);
    EXPECT_EQ(View().DrawN(n), 1);
    auto polys = rec->Of(RecordedOp::Polyline);
    ASSERT_EQ(polys.size(), 1u);
    std::vector<LONG> pts;
    for (const POINT& p : polys[0]->points) pts.push_back(p.x), pts.push_back(p.y);
    EXPECT_EQ(pts, (std::vector<LONG>{10, 32, 10, 40, 60, 50, 60, 58}));
    EXPECT_EQ((std::vector<LONG>{n.m_nAcciGap, n.m_nStemDraw, n.m_nDotGap, n.m_nMarkGap, n.m_nValue}),
              (std::vector<LONG>{10, 40, 60, 50, 8}));

    // Stored without extent, the peaked bracket is drawn and kept at its minimums.
    rec->Clear();
    CQNMsg m;
    Fill(m, QNMSG_MLINE, 10, 40, 0, 0, 0);
    EXPECT_EQ(View().DrawInversM(m), 1);
    EXPECT_EQ(m.m_nCx, 8);
    EXPECT_EQ(m.m_nCy, 16);
    polys = rec->Of(RecordedOp::Polyline);
    ASSERT_EQ(polys.size(), 1u);
    pts.clear();
    for (const POINT& p : polys[0]->points) pts.push_back(p.x), pts.push_back(p.y);
    EXPECT_EQ(pts, (std::vector<LONG>{10, 32, 10, 40, 10, 40, 18, 32, 26, 40, 26, 40, 26, 32}));
    EXPECT_EQ((std::vector<LONG>{m.m_nAcciGap, m.m_nStemDraw, m.m_nDotGap, m.m_nMarkGap, m.m_nValue}),
              (std::vector<LONG>{10, 40, 18, 26, 8}));

    View().m_nLineSpace = 0;
    CQNMsg flat;
    Fill(flat, QNMSG_MLINE, 10, 40, 0, 0, 0);
    EXPECT_EQ(View().DrawInversM(flat), -1);
}

}  // namespace
