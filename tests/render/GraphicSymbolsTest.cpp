// Lines, hairpins, elbow lines and shapes as the recording DC sees them (96 dpi, s = 8).
// Symbols are page-level with the origin at (0, 0) unless a case says otherwise, so a
// stored point is the drawn point.
#include <gtest/gtest.h>

#include <vector>

#include "RenderFixture.h"
#include "SymbolBuilders.h"

namespace {

using platform::RecordedOp;

class GraphicSymbolsTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        Score(1);
        Open();
    }
    // A page-level symbol from (x, y) with extent (cx, cy) and a thickness in points.
    static void Fill(CQNMsg& m, BYTE kind, short x, short y, short cx, short cy, LONG thickness) {
        m.m_byKind = kind;
        m.m_nX = x;
        m.m_nY = y;
        m.m_nCx = cx;
        m.m_nCy = cy;
        m.m_lNoteHeight = thickness;
        m.m_dwColor = RGB(1, 2, 3);
    }
    static std::vector<LONG> Drawn(const CQNMsg& m) { return {m.m_nAcciGap, m.m_nStemDraw, m.m_nDotGap, m.m_nMarkGap}; }
    static std::vector<LONG> Flat(const std::vector<POINT>& pts) {
        std::vector<LONG> out;
        for (const POINT& p : pts) out.push_back(p.x), out.push_back(p.y);
        return out;
    }
};

TEST_F(GraphicSymbolsTest, AThickLineOnAPrintPassIsABandCutVertically) {
    Open(1);
    CQNMsg m;
    Fill(m, QNMSG_LINE, 0, 10, 100, 20, 9);  // 9 pt at 96 dpi: e = 12
    EXPECT_EQ(View().DrawMsgLine(m), 1);
    const auto polys = rec->Of(RecordedOp::Polygon);
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(Flat(polys[0]->points), (std::vector<LONG>{0, 4, 0, 16, 100, 36, 100, 24}));
    EXPECT_EQ(polys[0]->state.brushColour, RGB(1, 2, 3));
    EXPECT_EQ(Drawn(m), (std::vector<LONG>{0, 10, 100, 30}));
}

TEST_F(GraphicSymbolsTest, LinesOnScreenUseAGridFourTimesFinerAndRecordUnshiftedPoints) {
    View().QNSetOrgXY(5, 7);
    CQNMsg thin;
    Fill(thin, QNMSG_LINE, 0, 10, 100, 20, 1);  // 1 pt at 96 dpi: one pixel
    EXPECT_EQ(View().DrawMsgLine(thin), 1);
    auto lines = rec->Of(RecordedOp::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->state.penWidth, 4);
    EXPECT_EQ(Flat(lines[0]->points), (std::vector<LONG>{20, 68, 420, 148}));
    EXPECT_EQ(lines[0]->state.windowExt.cx, 4 * View().m_pDC->GetWindowExt().cx);
    EXPECT_EQ(Drawn(thin), (std::vector<LONG>{5, 17, 105, 37}));

    CQNMsg thick;
    Fill(thick, QNMSG_LINE, 0, 10, 100, 20, 9);
    rec->Clear();
    View().DrawMsgLine(thick);
    const auto polys = rec->Of(RecordedOp::Polygon);
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(polys[0]->points[0].x, 20);
    EXPECT_EQ(polys[0]->points[0].y, 68 - 24);
    EXPECT_EQ(Drawn(thick), (std::vector<LONG>{5, 17, 105, 37}));

    Open(1);
    rec->Clear();
    View().DrawMsgLine(thin);
    lines = rec->Of(RecordedOp::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->state.penWidth, 1);
}

TEST_F(GraphicSymbolsTest, AStraightLineOfNoThicknessIsDashed) {
    CQNMsg m;
    Fill(m, QNMSG_LINE, 0, 10, 100, 0, 0);
    EXPECT_EQ(View().DrawMsgLine(m), 0);
    EXPECT_GT(rec->Of(RecordedOp::Line).size(), 5u);
    EXPECT_TRUE(rec->Of(RecordedOp::Polygon).empty());
    EXPECT_EQ(Drawn(m), (std::vector<LONG>{0, 10, 100, 10}));
}

TEST_F(GraphicSymbolsTest, ADashedElbowDashesOnlyAlongItsLegsOfLength) {
    struct Case {
        short x, y, cx, cy;
        bool vertical;
        LONG from, to, at;
    };
    const Case cases[] = {
        {10, 10, 0, 40, true, 10, 50, 10},    // (10, 10) to (10, 50)
        {50, 10, -40, 0, false, 10, 50, 10},  // (50, 10) to (10, 10)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vertical);
        rec->Clear();
        CQNMsg m;
    Fill(m, QNMSG_BENTLINE, c.x, c.y, c.cx, c.cy, 0);
        EXPECT_EQ(View().DrawCurvedLine(m), 1);
        const auto lines = rec->Of(RecordedOp::Line);
        ASSERT_FALSE(lines.empty());
        for (const auto* l : lines) {
            const POINT a = l->points[0], b = l->points[1];
            EXPECT_EQ(c.vertical ? a.x : a.y, c.at);
            EXPECT_EQ(c.vertical ? b.x : b.y, c.at);
            // Dashes of 4 with gaps of 2 at s = 8.
            EXPECT_LE((c.vertical ? b.y - a.y : b.x - a.x), 4);
        }
        EXPECT_EQ(c.vertical ? lines.front()->points[0].y : lines.front()->points[0].x, c.from);
        EXPECT_EQ(c.vertical ? lines.back()->points[1].y : lines.back()->points[1].x, c.to);
    }
    // A solid elbow is one polyline across, then down.
    rec->Clear();
    CQNMsg solid;
    Fill(solid, QNMSG_BENTLINE, 10, 10, 40, 30, 3);
    View().DrawCurvedLine(solid);
    const auto polys = rec->Of(RecordedOp::Polyline);
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(Flat(polys[0]->points), (std::vector<LONG>{10, 10, 50, 10, 50, 40}));
    EXPECT_EQ(polys[0]->state.penWidth, 4);
}

TEST_F(GraphicSymbolsTest, AHairpinOpensFromItsApexAndKeepsTheApexYInOffsetX) {
    View().m_nStaffSizePercent = 100;
    CQNMsg m;
    Fill(m, QNMSG_HAIRPIN, 0, 20, 0, 5, 0);
    m.m_nValue = 40;   // second point x
    m.m_lValue = -5;   // second point y
    EXPECT_EQ(View().DrawCDCrescendo(m), 1);
    const auto polys = rec->Of(RecordedOp::Polyline);
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(Flat(polys[0]->points), (std::vector<LONG>{40, 15, 0, 20, 40, 25}));
    EXPECT_EQ(polys[0]->state.penStyle, static_cast<UINT>(PS_SOLID));
    EXPECT_EQ(m.m_nCx, 20);
    EXPECT_EQ(Drawn(m), (std::vector<LONG>{0, 15, 40, 25}));
}

TEST_F(GraphicSymbolsTest, ShapesAreOutlinesOrNothingWhenThinnerThanTheirBorders) {
    // Too small for its thickness: nothing drawn, nothing recorded.
    CQNMsg small;
    Fill(small, QNMSG_ELLIPSE, 0, 0, 10, 30, 6);
    small.m_nAcciGap = 77;
    EXPECT_EQ(View().DrawEllipse(small), -1);
    EXPECT_TRUE(rec->calls.empty());
    EXPECT_EQ(small.m_nAcciGap, 77);

    CQNMsg dotted;
    Fill(dotted, QNMSG_ELLIPSE, 0, 0, 10, 30, 0);
    EXPECT_EQ(View().DrawEllipse(dotted), 1);
    auto ellipses = rec->Of(RecordedOp::Ellipse);
    ASSERT_EQ(ellipses.size(), 1u);
    EXPECT_EQ(ellipses[0]->state.penStyle, static_cast<UINT>(PS_DOT));
    EXPECT_EQ(ellipses[0]->state.brushStyle, static_cast<UINT>(BS_NULL));

    // A box drawn right to left and bottom to top is normalised.
    CQNMsg round;
    Fill(round, QNMSG_ROUNDRECT, 60, 40, -40, -20, 1);
    EXPECT_EQ(View().DrawRoundRectangle(round), 1);
    const auto rr = rec->Of(RecordedOp::RoundRect);
    ASSERT_EQ(rr.size(), 1u);
    EXPECT_EQ(Flat(rr[0]->points), (std::vector<LONG>{20, 20, 60, 40, 5, 5}));
    EXPECT_EQ(rr[0]->state.penWidth, 1);
    EXPECT_EQ(Drawn(round), (std::vector<LONG>{20, 20, 60, 40}));
}

TEST_F(GraphicSymbolsTest, PageLevelRectanglesAndElbowsKeepTheirUnscaledY) {
    View().m_nStaffSizePercent = 50;
    CQNMsg rect;
    Fill(rect, QNMSG_RECTANGLE, 0, 40, 20, 20, 0);
    CQNMsg ellipse;
    Fill(ellipse, QNMSG_ELLIPSE, 0, 40, 20, 20, 0);
    CQNMsg elbow;
    Fill(elbow, QNMSG_BENTLINE, 0, 40, 20, 20, 1);
    View().DrawRectangle(rect);
    View().DrawEllipse(ellipse);
    View().DrawCurvedLine(elbow);
    EXPECT_EQ(Drawn(rect), (std::vector<LONG>{0, 40, 20, 60}));
    EXPECT_EQ(Drawn(ellipse), (std::vector<LONG>{0, 20, 20, 30}));
    EXPECT_EQ(Drawn(elbow), (std::vector<LONG>{0, 40, 20, 50}));
    // In a measure the elbow's y scales like every other y.
    CQNMeas* meas = Meas(0, 0);
    meas->m_nContentX = 0;
    meas->m_nWidth = 256;
    CQNMsg* inMeas = AddSymbol(meas, QNMSG_BENTLINE, 0, 40);
    inMeas->m_nCx = 20;
    inMeas->m_nCy = 20;
    inMeas->m_lNoteHeight = 1;
    View().DrawCurvedLine(*inMeas);
    EXPECT_EQ(Drawn(*inMeas), (std::vector<LONG>{0, 20, 20, 30}));
}

TEST_F(GraphicSymbolsTest, ABezierLineSymbolDrawsNothing) {
    CQNMsg m;
    Fill(m, QNMSG_BEZIER, 1, 2, 3, 4, 1);
    const std::vector<LONG> before = Drawn(m);
    EXPECT_EQ(View().DrawBezierLine(m), 1);
    EXPECT_TRUE(rec->calls.empty());
    EXPECT_EQ(Drawn(m), before);
}

}  // namespace

namespace {

// A thick slanted line rendered for real: every column of the band is ink without
// gaps, and nothing lies more than a pixel outside the ideal band.
TEST(GraphicSymbolsRasterTest, AThickSlantedLineFillsItsBandWithoutGapsAtAnyZoom) {
    for (const short zoom : {100, 200}) {
        SCOPED_TRACE(zoom);
        CQNDoc doc;
        doc.SetScoreFontSize(9);
        ASSERT_EQ(doc.CreateDocument(1, 1, 1, 4, 4), 1);
        const int f = zoom / 100;
        HDC hdc = platform::CreateRasterDC(260 * f, 160 * f, 96);
        ASSERT_NE(hdc, nullptr);
        CDC dc;
        ASSERT_TRUE(dc.Attach(hdc));
        dc.FillSolidRect(0, 0, 260 * f, 160 * f, RGB(255, 255, 255));
        CScoreView& view = doc.m_View;
        ASSERT_EQ(view.QNOpen(&dc, &doc, 0), 1);
        view.QNSetExpandTimes(zoom, zoom);
        CQNMsg m;
        m.m_byKind = QNMSG_LINE;
        m.m_nX = 20;
        m.m_nY = 40;
        m.m_nCx = 200;
        m.m_nCy = 60;
        m.m_lNoteHeight = 6;  // 8 pixels at 96 dpi
        view.DrawMsgLine(m);
        view.QNClose();
        const auto ink = [&](int x, int y) { return (GetPixel(hdc, x, y) & 0xFF) < 128; };
        for (int x = 22 * f; x <= 218 * f; ++x) {
            // The band's edges in device pixels: 4 units above and below the centre line.
            const double centre = (40 + (x / static_cast<double>(f) - 20) * 60 / 200.0) * f;
            const double top = centre - 4 * f, bottom = centre + 4 * f;
            for (int y = static_cast<int>(top) + 2; y <= static_cast<int>(bottom) - 2; ++y)
                ASSERT_TRUE(ink(x, y)) << x << "," << y;
            ASSERT_FALSE(ink(x, static_cast<int>(top) - 2)) << x;
            ASSERT_FALSE(ink(x, static_cast<int>(bottom) + 2)) << x;
        }
        dc.Detach();
        DeleteDC(hdc);
    }
}

}  // namespace
