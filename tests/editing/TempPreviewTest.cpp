// What the outline previews ask the context for: their primitives, pens and mix, and
// that every pen and brush they make is gone afterwards.
#include "GestureHost.h"
#include "RecordingDC.h"
#include "editing/TempLines.h"
#include "editing/TempShapes.h"

namespace {

class PreviewTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        hdc = platform::CreateRecordingDC(96);
        ASSERT_TRUE(dc.Attach(hdc));
        rec = platform::RecordingOf(hdc);
        doc->m_CtrlTool.m_wSetting1 = 0;
    }
    void TearDown() override {
        dc.Detach();
        ::DeleteDC(hdc);
        EditTest::TearDown();
    }
    // A new symbol's gesture from a to b, its last preview drawn once more on a clean
    // recording.
    void Preview(CTempMsg& t, POINT a, POINT b) {
        const int objects = platform::LiveGdiObjectCount();
        ASSERT_EQ(t.BeginDrag(a, doc.get(), 100, nullptr, 0), 1);
        t.Drag(&dc, b);
        rec->Clear();
        t.DrawDraging(&dc);
        EXPECT_EQ(platform::LiveGdiObjectCount(), objects);
        EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);  // the mix is put back
        for (const auto& c : rec->calls) EXPECT_EQ(c.state.rop2, R2_NOTXORPEN);
    }
    static std::vector<LONG> Flat(const platform::RecordedCall& c) {
        std::vector<LONG> v;
        for (const POINT& p : c.points) v.insert(v.end(), {p.x, p.y});
        return v;
    }

    HDC hdc = nullptr;
    CDC dc;
    platform::Recording* rec = nullptr;
};

}  // namespace

TEST_F(PreviewTest, HairpinOpensAboutItsApex) {
    CTempDeCreMsg hairpin;
    Preview(hairpin, {100, 100}, {160, 80});
    const auto legs = rec->Of(platform::RecordedOp::Polyline);
    ASSERT_EQ(legs.size(), 1u);
    EXPECT_EQ(Flat(*legs[0]), std::vector<LONG>({160, 80, 100, 100, 160, 120}));
    EXPECT_EQ(legs[0]->state.penStyle, PS_SOLID);  // one point at 96 dpi: a pixel
}

// Thickness 0 previews a dotted hairline, one pixel a plain line, more a band with
// vertical ends, even when the line is steep.
TEST_F(PreviewTest, LinePenFollowsTheThickness) {
    struct Case {
        SHORT points;
        platform::RecordedOp op;
        UINT style;
        std::vector<LONG> pts;
    };
    const Case cases[] = {
        {0, platform::RecordedOp::Line, PS_DOT, {10, 10, 40, 90}},
        {1, platform::RecordedOp::Line, PS_SOLID, {10, 10, 40, 90}},
        {3, platform::RecordedOp::Polygon, PS_SOLID, {10, 8, 10, 12, 40, 92, 40, 88}},  // 4 px
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        doc->m_CtrlTool.m_wSetting1 = c.points;
        CTempLineMsg line;
        Preview(line, {10, 10}, {40, 90});
        const auto calls = rec->Of(c.op);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(Flat(*calls[0]), c.pts);
        EXPECT_EQ(calls[0]->state.penStyle, c.style);
        if (c.op == platform::RecordedOp::Polygon) {
            EXPECT_EQ(calls[0]->state.brushStyle, static_cast<UINT>(BS_SOLID));
            EXPECT_EQ(calls[0]->state.penWidth, 0);
        }
    }
}

TEST_F(PreviewTest, NewFreeSlurArchesAboveItsEnds) {
    CTempPageSlurMsg slur;
    Preview(slur, {0, 50}, {100, 50});
    EXPECT_EQ(slur.m_ptQ, CPoint(50, 40));
    const auto arcs = rec->Of(platform::RecordedOp::Arc);
    ASSERT_EQ(arcs.size(), 2u);
    // Each half is a quarter of the ellipse centred below the apex, at the end's height;
    // the first drawn from the apex to its end, the second from its end to the apex.
    EXPECT_EQ(Flat(*arcs[0]), std::vector<LONG>({0, 40, 100, 60, 50, 40, 0, 50}));
    EXPECT_EQ(Flat(*arcs[1]), std::vector<LONG>({0, 40, 100, 60, 100, 50, 50, 40}));
    EXPECT_EQ(arcs[0]->state.penStyle, PS_DOT);
}

// A shape smaller than twice its pen is not previewed; 3 points at 96 dpi make 4 pixels.
TEST_F(PreviewTest, ShapesTooSmallForTheirPenAreNotPreviewed) {
    doc->m_CtrlTool.m_wSetting1 = 3;
    for (int h : {7, 8}) {
        SCOPED_TRACE(h);
        CTempRectMsg rect;
        Preview(rect, {10, 10}, {60, 10 + h});
        EXPECT_EQ(rec->Of(platform::RecordedOp::Rectangle).size(), h < 8 ? 0u : 1u);
    }
    doc->m_CtrlTool.m_wSetting1 = 0;
    CTempEllipseMsg tiny;
    Preview(tiny, {10, 10}, {11, 11});
    const auto ellipses = rec->Of(platform::RecordedOp::Ellipse);
    ASSERT_EQ(ellipses.size(), 1u);
    EXPECT_EQ(ellipses[0]->state.penStyle, PS_DOT);
    EXPECT_EQ(ellipses[0]->state.brushStyle, static_cast<UINT>(BS_NULL));
}

TEST_F(PreviewTest, RoundedCornersAreAQuarterOfTheShorterSide) {
    CTempRoundRectMsg round;
    Preview(round, {100, 100}, {20, 60});
    const auto calls = rec->Of(platform::RecordedOp::RoundRect);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(Flat(*calls[0]), std::vector<LONG>({20, 60, 100, 100, 10, 10}));
}

// The zigzag hangs a line spacing (10) off its corners; coincident corners draw nothing.
TEST_F(PreviewTest, ZigzagAndBracketStrokes) {
    CTempInversNMsg zigzag;
    Preview(zigzag, {10, 10}, {40, 60});
    auto lines = rec->Of(platform::RecordedOp::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Flat(*lines[0]), std::vector<LONG>({10, 0, 10, 10, 40, 60, 40, 70}));
    CTempInversNMsg still;
    Preview(still, {10, 10}, {10, 10});
    EXPECT_TRUE(rec->calls.empty());

    CTempInversMMsg bracket;
    Preview(bracket, {0, 50}, {100, 50});
    EXPECT_EQ(bracket.m_ptQ.x, 50);
    lines = rec->Of(platform::RecordedOp::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    const LONG hs = MulDiv(doc->m_nLineSpace, doc->m_pCurStaff ? doc->m_pCurStaff->m_nValue : 100, 100);
    EXPECT_EQ(Flat(*lines[0]),
              std::vector<LONG>({0, 50 - hs, 0, 50, 50 - hs, 50, 50, 50 - hs, 50 + hs, 50, 100, 50, 100, 50 - hs}));
}
