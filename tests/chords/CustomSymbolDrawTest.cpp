// Pens, figures and handles of custom-symbol objects, recorded call by call, and the
// flood fill on a raster surface.
#include <gtest/gtest.h>

#include <vector>

#include "PlatformFixture.h"
#include "RecordingDC.h"
#include "chords/CustomSymbol.h"
#include "platform.h"

namespace {

using platform::RecordedOp;

class CustomSymbolDrawTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        ASSERT_TRUE(dc.Attach(platform::CreateRecordingDC(96)));
    }
    void TearDown() override {
        ::DeleteDC(dc.Detach());
        PlatformTest::TearDown();
    }
    platform::Recording& Rec() { return *platform::RecordingOf(dc.m_hDC); }

    CDC dc;
};

TEST_F(CustomSymbolDrawTest, LineStylesMakeTheirDashPatternsInUnitsOfThePenWidth) {
    // Pen width index 3 is 3 units: a dash of 3w is 9.
    const std::vector<std::vector<DWORD>> patterns = {
        {9, 0}, {0, 9}, {9, 9}, {9, 9}, {9, 0, 9}, {9, 0, 9, 0, 9},
    };
    for (int style = 1; style <= 6; ++style) {
        for (int endShape : {1, 2}) {
            Rec().Clear();
            CCustomSymbolObject line(3, 0, CUSTOM_LINE, 0, 0, style, endShape, 0, 2, 1);
            line.m_arrPoint.Add(POINT{10, 10});
            line.m_arrPoint.Add(POINT{60, 10});
            const int live = platform::LiveGdiObjectCount();
            ASSERT_EQ(line.DrawStroke(&dc, 0, 0), 1);
            EXPECT_EQ(platform::LiveGdiObjectCount(), live);  // pens made are deleted
            const auto lines = Rec().Of(RecordedOp::Line);
            ASSERT_EQ(lines.size(), 1u) << style;
            const auto& pen = lines[0]->state;
            EXPECT_EQ(pen.penStyle, static_cast<UINT>(PS_USERSTYLE)) << style;
            EXPECT_EQ(pen.penDashes, patterns[static_cast<size_t>(style - 1)]) << style;
            EXPECT_EQ(pen.penWidth, 3);
            EXPECT_EQ(pen.penEndCap, static_cast<UINT>(endShape == 2 ? PS_ENDCAP_SQUARE : PS_ENDCAP_ROUND)) << style;
        }
    }
    // Style 7 is a plain solid pen for any shape but a line.
    Rec().Clear();
    CCustomSymbolObject poly(3, 0, CUSTOM_POLYLINE, 0, 0, 7, 1, 0, 0, 0);
    poly.m_arrPoint.Add(POINT{0, 0});
    poly.m_arrPoint.Add(POINT{20, 0});
    poly.DrawStroke(&dc, 0, 0);
    ASSERT_FALSE(Rec().Of(RecordedOp::Line).empty());
    EXPECT_EQ(Rec().Of(RecordedOp::Line).back()->state.penStyle, static_cast<UINT>(PS_SOLID));
    EXPECT_TRUE(Rec().Of(RecordedOp::Line).back()->state.penDashes.empty());
}

TEST_F(CustomSymbolDrawTest, ALineWithoutLengthHasNoArrowHeadAndNoWave) {
    for (int style : {1, 7}) {
        Rec().Clear();
        CCustomSymbolObject dot(3, 0, CUSTOM_LINE, 0, 0, style, 1, 0, 2, 1);
        dot.m_arrPoint.Add(POINT{10, 10});
        dot.m_arrPoint.Add(POINT{10, 10});
        EXPECT_EQ(dot.DrawStroke(&dc, 0, 0), 1);
        EXPECT_TRUE(Rec().Of(RecordedOp::Polygon).empty()) << style;
        EXPECT_TRUE(Rec().Of(RecordedOp::Bezier).empty()) << style;
        EXPECT_EQ(Rec().Of(RecordedOp::Line).size(), style == 7 ? 0u : 1u);
    }
    // With length: a filled head (path, then outline) and a wave of Bezier segments.
    Rec().Clear();
    CCustomSymbolObject wave(1, 0, CUSTOM_LINE, 0, 0, 7, 1, 0, 2, 1);
    wave.m_arrPoint.Add(POINT{0, 10});
    wave.m_arrPoint.Add(POINT{60, 10});
    wave.DrawStroke(&dc, 0, 0);
    EXPECT_EQ(Rec().Of(RecordedOp::Polygon).size(), 2u);
    EXPECT_EQ(Rec().Of(RecordedOp::Bezier).size(), 2u * 10);  // 30 steps of 2w, a wave per 3 steps
    EXPECT_EQ(Rec().Of(RecordedOp::Polygon)[0]->points[0].x, 68);  // tip about 8w past the end
}

TEST_F(CustomSymbolDrawTest, ABraceDrawnUpwardsIsMirrored) {
    auto firstPoint = [&](POINT p0, POINT p1, int fill) {
        Rec().Clear();
        CCustomSymbolObject brace(1, 0, CUSTOM_BRACE, fill, 0, 1, 1, 1, 0, 0);
        brace.m_arrPoint.Add(p0);
        brace.m_arrPoint.Add(p1);
        brace.DrawStroke(&dc, 0, 0);
        const auto curves = Rec().Of(RecordedOp::Bezier);
        EXPECT_FALSE(curves.empty());
        return curves.empty() ? POINT{} : curves[0]->points[0];
    };
    // W = 30: the first point lies 3W/5 = 18 right of the origin, mirrored W - 18 = 12.
    EXPECT_EQ(firstPoint(POINT{20, 10}, POINT{50, 90}, 0).x, 38);
    EXPECT_EQ(firstPoint(POINT{20, 90}, POINT{50, 10}, 0).x, 32);
    EXPECT_EQ(firstPoint(POINT{20, 10}, POINT{50, 90}, 2).x, 32);  // fill 2 mirrors too
}

TEST_F(CustomSymbolDrawTest, HandlesAreDrawnOnTheMarginAndTestedOneUnitInside) {
    CCustomSymbolObject box(1, 0, CUSTOM_RECTANGLE, 0, 0, 1, 1, 0, 0, 0);
    box.m_arrPoint.Add(POINT{10, 5});
    box.m_arrPoint.Add(POINT{30, 25});
    box.FinishStroke();  // (9, 4, 31, 26) with its margin
    box.DrawControlRect(&dc, 0);
    const auto squares = Rec().Of(RecordedOp::Rectangle);
    ASSERT_EQ(squares.size(), 8u);
    EXPECT_EQ(squares[0]->points[0].x, 8);
    EXPECT_EQ(squares[0]->points[0].y, 3);
    EXPECT_EQ(squares[4]->points[1].x, 32);  // bottom right around (31, 26)
    EXPECT_EQ(squares[0]->state.penColour, RGB(0, 0, 255));

    int h = 99;
    EXPECT_EQ(box.IsControlPoint(POINT{10, 5}, h), 0);  // handles not active
    EXPECT_EQ(h, -1);
    box.m_bHandlesActive = 1;
    struct Case {
        POINT pt;
        int handle;
    };
    const Case cases[] = {{{10, 5}, 0}, {{9, 4}, 0}, {{8, 3}, -1}, {{11, 5}, -1}, {{20, 5}, 1}, {{30, 25}, 4},
                          {{29, 15}, 3}, {{10, 15}, 7}, {{20, 15}, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(box.IsControlPoint(c.pt, h), c.handle >= 0 ? 1 : 0) << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(h, c.handle) << c.pt.x << "," << c.pt.y;
    }
}

TEST_F(CustomSymbolDrawTest, HandlesByShape) {
    // A text object shows its four corners but answers for all eight box handles.
    CCustomSymbolObject text;
    text.m_nShape = CUSTOM_TEXT;
    tagCUSTOM_TEXT run;
    run.dX = 0;
    run.dY = 0;
    run.dWidth = 40;
    run.dHeight = 20;
    text.m_arrText.Add(run);
    text.FinishStroke();
    text.DrawControlRect(&dc, 0);
    EXPECT_EQ(Rec().Of(RecordedOp::Rectangle).size(), 4u);
    text.m_bHandlesActive = 1;
    int h = -1;
    EXPECT_EQ(text.IsControlPoint(POINT{38, 9}, h), 1);  // right middle of the frame (1, 1, 39, 19)
    EXPECT_EQ(h, 3);

    // A line: its points are the handles, numbered by its direction.
    struct LineCase {
        POINT p0, p1;
        int h0, h1;
    };
    for (const LineCase& c : {LineCase{{10, 5}, {30, 25}, 0, 4}, LineCase{{10, 25}, {30, 5}, 6, 2}}) {
        CCustomSymbolObject line(1, 0, CUSTOM_LINE, 0, 0, 1, 1, 0, 0, 0);
        line.m_arrPoint.Add(c.p0);
        line.m_arrPoint.Add(c.p1);
        line.FinishStroke();
        line.m_bHandlesActive = 1;
        EXPECT_EQ(line.IsControlPoint(c.p0, h), 1);
        EXPECT_EQ(h, c.h0);
        EXPECT_EQ(line.IsControlPoint(c.p1, h), 1);
        EXPECT_EQ(h, c.h1);
        EXPECT_EQ(line.IsControlPoint(POINT{20, 15}, h), 0);  // the middle is no handle
    }

    // A double curve: points 2 to 5 are handles 0, 2, 1, 3; a two-point polyline has none.
    CCustomSymbolObject curve(1, 0, CUSTOM_DOUBLECURVE, 0, 0, 1, 1, 0, 0, 0);
    for (POINT p : {POINT{0, 50}, POINT{90, 50}, POINT{10, 0}, POINT{80, 0}, POINT{20, 30}, POINT{70, 30}})
        curve.m_arrPoint.Add(p);
    curve.FinishStroke();
    curve.m_bHandlesActive = 1;
    EXPECT_EQ(curve.IsControlPoint(POINT{20, 30}, h), 1);
    EXPECT_EQ(h, 1);
    Rec().Clear();
    curve.DrawControlRect(&dc, 0);
    EXPECT_EQ(Rec().Of(RecordedOp::Rectangle).size(), 6u);
    CCustomSymbolObject twoPoints(1, 0, CUSTOM_POLYLINE, 0, 0, 1, 1, 0, 0, 0);
    twoPoints.m_arrPoint.Add(POINT{0, 0});
    twoPoints.m_arrPoint.Add(POINT{20, 20});
    twoPoints.FinishStroke();
    twoPoints.m_bHandlesActive = 1;
    EXPECT_EQ(twoPoints.IsControlPoint(POINT{0, 0}, h), 0);
    Rec().Clear();
    twoPoints.DrawControlRect(&dc, 0);
    EXPECT_EQ(Rec().Of(RecordedOp::Rectangle).size(), 2u);
}

TEST_F(CustomSymbolDrawTest, HitAreasSwapBandAndDashes) {
    // Style 3 with round ends draws dashes but is hit on its band; end shape 3 with style
    // 1 draws the band but is hit on the plain segment.
    CCustomSymbolObject dashed(3, 0, CUSTOM_LINE, 0, 0, 3, 1, 0, 0, 0);
    dashed.m_arrPoint.Add(POINT{0, 10});
    dashed.m_arrPoint.Add(POINT{50, 10});
    dashed.DrawStroke(&dc, 0, 0);
    EXPECT_EQ(Rec().Of(RecordedOp::Line).size(), 1u);
    Rec().Clear();
    dashed.DrawToMemoryDcForPoint(&dc);
    EXPECT_EQ(Rec().Of(RecordedOp::Polygon).size(), 1u);
    EXPECT_TRUE(Rec().Of(RecordedOp::Line).empty());

    Rec().Clear();
    CCustomSymbolObject band(3, 0, CUSTOM_LINE, 0, 0, 1, 3, 0, 0, 0);
    band.m_arrPoint.Add(POINT{0, 10});
    band.m_arrPoint.Add(POINT{50, 10});
    band.DrawStroke(&dc, 0, 0);
    EXPECT_EQ(Rec().Of(RecordedOp::Polygon).size(), 1u);
    EXPECT_TRUE(Rec().Of(RecordedOp::Line).empty());
    Rec().Clear();
    band.DrawToMemoryDcForPoint(&dc);
    ASSERT_EQ(Rec().Of(RecordedOp::Line).size(), 1u);
    EXPECT_EQ(Rec().Of(RecordedOp::Line)[0]->state.penWidth, 3);
    EXPECT_TRUE(Rec().Of(RecordedOp::Polygon).empty());
}

TEST(CustomSymbolRasterTest, FloodFillStaysInsideABlackOutline) {
    platform::ResetPlatformState();
    HDC hdc = platform::CreateRasterDC(80, 60, 96);
    ASSERT_NE(hdc, nullptr);
    CDC dc;
    dc.Attach(hdc);
    CCustomSymbolObject box(2, 0, CUSTOM_RECTANGLE, 0, 0, 1, 2, 0, 0, 0);
    box.m_arrPoint.Add(POINT{10, 10});
    box.m_arrPoint.Add(POINT{50, 40});
    ASSERT_EQ(box.DrawStroke(&dc, 0, 0), 1);
    EXPECT_EQ(dc.GetPixel(30, 25), RGB(255, 255, 255));
    CCustomSymbolObject fill(1, 0, CUSTOM_FLOODFILL, 0, 0, 1, 1, 0, 0, 0);
    fill.m_arrPoint.Add(POINT{30, 25});
    ASSERT_EQ(fill.DrawStroke(&dc, 0, 0), 1);
    EXPECT_EQ(dc.GetPixel(30, 25), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(14, 14), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(60, 25), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(70, 50), RGB(255, 255, 255));
    ::DeleteDC(dc.Detach());
    platform::ResetPlatformState();
}

TEST(CustomSymbolRasterTest, LongDashAndDotDrawsItsDots) {
    platform::ResetPlatformState();
    HDC hdc = platform::CreateRasterDC(120, 20, 96);
    ASSERT_NE(hdc, nullptr);
    CDC dc;
    dc.Attach(hdc);
    // w = 3: dash 9 + 0 + 9, gap 9, a round dot, gap 9, dash again.
    CCustomSymbolObject line(3, 0, CUSTOM_LINE, 0, 0, 5, 1, 0, 0, 0);
    line.m_arrPoint.Add(POINT{10, 10});
    line.m_arrPoint.Add(POINT{110, 10});
    ASSERT_EQ(line.DrawStroke(&dc, 0, 0), 1);
    EXPECT_EQ(dc.GetPixel(20, 10), RGB(0, 0, 0));  // the long dash
    EXPECT_EQ(dc.GetPixel(32, 10), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(37, 10), RGB(0, 0, 0));  // the dot, 9 after the dash
    EXPECT_EQ(dc.GetPixel(42, 10), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(50, 10), RGB(0, 0, 0));  // the next dash
    ::DeleteDC(dc.Detach());
    platform::ResetPlatformState();
}

}  // namespace
