#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "CustomBlock.h"
#include "PlatformFixture.h"
#include "chords/CustomSymbol.h"
#include "platform.h"

namespace {

std::vector<CCustomSymbolObject*> Objects(const CCustomSymbol& s) {
    std::vector<CCustomSymbolObject*> out;
    for (POSITION pos = s.m_listObject.GetHeadPosition(); pos;) out.push_back(s.m_listObject.GetNext(pos));
    return out;
}

class CustomSymbolTest : public PlatformTest {};

TEST_F(CustomSymbolTest, ReadsStrokesFirstThenTextObjects) {
    CustomBlock b(77);
    b.Stroke(CUSTOM_LINE, 2.9, {{1.7, 2.2}, {10, 20}}).Text({{"ab", 5, 6, 12, 14}});
    b.Stroke(CUSTOM_POLYLINE, 1, {{0, 0}, {3, 4}, {-2.5, 8}});
    const std::vector<BYTE> block = b.Bytes();
    ASSERT_EQ(block.size(), static_cast<size_t>(32 + 2 * 40 + 5 * 16 + 4 + 112 + 2));

    CCustomSymbol symbol;
    ASSERT_EQ(symbol.ReadDataBlock(block.data(), static_cast<int>(block.size())), 1);
    EXPECT_EQ(symbol.m_nKeptValue, 77);
    const auto objs = Objects(symbol);
    ASSERT_EQ(objs.size(), 3u);
    EXPECT_EQ(objs[0]->m_nShape, CUSTOM_LINE);
    EXPECT_EQ(objs[0]->m_nPenWidth, 2);  // 2.9 truncated
    ASSERT_EQ(objs[0]->m_arrPoint.GetSize(), 2);
    EXPECT_EQ(objs[0]->m_arrPoint[0].x, 1);
    EXPECT_EQ(objs[0]->m_arrPoint[0].y, 2);
    EXPECT_EQ(objs[1]->m_nShape, CUSTOM_POLYLINE);
    ASSERT_EQ(objs[1]->m_arrPoint.GetSize(), 3);
    EXPECT_EQ(objs[1]->m_arrPoint[2].x, -2);  // toward zero
    EXPECT_EQ(objs[2]->m_nShape, CUSTOM_TEXT);  // drawn after every stroke
    ASSERT_EQ(objs[2]->m_arrText.GetSize(), 1);
    EXPECT_STREQ(objs[2]->m_arrText[0].strText, "ab");
    EXPECT_EQ(objs[2]->m_arrText[0].lf.lfHeight, -14);
}

TEST_F(CustomSymbolTest, BlocksWithoutPointsOrItemsLeaveTheirCountsOut) {
    // n = 0: t follows n directly; t = 0: the block ends after t (plus the zero tail).
    const std::vector<BYTE> textOnly = CustomBlock(1).Text({{"x", 0, 0, 5, 5}}).Bytes();
    CCustomSymbol a;
    ASSERT_EQ(a.ReadDataBlock(textOnly.data(), static_cast<int>(textOnly.size())), 1);
    EXPECT_EQ(Objects(a).size(), 1u);

    const std::vector<BYTE> empty = CustomBlock(1).Bytes();
    EXPECT_EQ(empty.size(), 32u);
    CCustomSymbol b;
    ASSERT_EQ(b.ReadDataBlock(empty.data(), 24), 1);  // nothing past t is read
    EXPECT_TRUE(Objects(b).empty());
}

TEST_F(CustomSymbolTest, WritesBackTheBytesItRead) {
    CustomBlock b(-5);
    b.Stroke(CUSTOM_RECTANGLE, 3, {{1, 1}, {40, 30}}, 1, 2, 1, 3, 0xFF00FF);
    b.Stroke(CUSTOM_FREEHAND, 0, {{5, 5}, {6, 9}, {2, 7}});
    b.Text({{"Fine", 10.5, 20.25, 33, 17, 1, 2}, {"!", 43.5, 20.25, 4, 17}});
    const std::vector<BYTE> block = b.Bytes();
    CCustomSymbol symbol;
    ASSERT_EQ(symbol.ReadDataBlock(block.data(), static_cast<int>(block.size())), 1);
    CByteArray out;
    ASSERT_EQ(symbol.WriteDataBlock(out), 1);
    ASSERT_EQ(out.GetSize(), static_cast<int>(block.size()));
    EXPECT_EQ(std::memcmp(out.GetData(), block.data(), block.size()), 0);
}

TEST_F(CustomSymbolTest, RefusesBlocksWhoseCountsOrValuesDoNotFit) {
    struct Case {
        const char* what;
        std::vector<BYTE> block;
    };
    const std::vector<BYTE> good = CustomBlock(0)
                                       .Stroke(CUSTOM_LINE, 1, {{0, 0}, {4, 4}})
                                       .Text({{"abc", 0, 0, 9, 9}})
                                       .Bytes();
    auto patched = [&](size_t at, DWORD v, int width = 4) {
        std::vector<BYTE> b = good;
        for (int i = 0; i < width; ++i) b[at + static_cast<size_t>(i)] = static_cast<BYTE>(v >> (8 * i));
        return b;
    };
    const size_t mAt = 20 + 40, tAt = mAt + 4 + 2 * 16, kAt = tAt + 4 + 4, lAt = kAt + 4 + 108;
    std::vector<BYTE> nanPoint = good;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::memcpy(&nanPoint[mAt + 4], &nan, 8);
    const std::vector<Case> cases = {
        {"header cut short", std::vector<BYTE>(good.begin(), good.begin() + 18)},
        {"stroke count past the end", patched(16, 0x7FFFFFFF)},
        {"negative stroke count", patched(16, 0xFFFFFFFF)},
        {"point count past the end", patched(mAt, 5000)},
        {"stroke end past the points", patched(20, 3, 2)},
        {"text object count past the end", patched(tAt, 0x10000)},
        {"item count past the end", patched(kAt, 2)},
        {"text end past the items", patched(tAt + 6, 2, 2)},
        {"text length past the end", patched(lAt, 0xFFFFFFF0)},
        {"NaN coordinate", nanPoint},
        {"block cut inside the text", std::vector<BYTE>(good.begin(), good.begin() + static_cast<long>(lAt + 5))},
    };
    for (const Case& c : cases) {
        CCustomSymbol symbol;
        EXPECT_EQ(symbol.ReadDataBlock(c.block.data(), static_cast<int>(c.block.size())), 0) << c.what;
        EXPECT_TRUE(Objects(symbol).empty()) << c.what;
    }
    std::vector<BYTE> decreasing = CustomBlock(0)
                                       .Stroke(CUSTOM_LINE, 1, {{0, 0}, {4, 4}})
                                       .Stroke(CUSTOM_FREEHAND, 1, {{1, 1}})
                                       .Bytes();
    decreasing[20 + 40] = 1;  // second stroke's end 1 < first's 2
    CCustomSymbol symbol;
    EXPECT_EQ(symbol.ReadDataBlock(decreasing.data(), static_cast<int>(decreasing.size())), 0);
    EXPECT_EQ(symbol.ReadDataBlock(nullptr, 100), 0);
}

TEST_F(CustomSymbolTest, BoundingRectangles) {
    CCustomSymbolObject line(1, 0, CUSTOM_LINE, 0, 0, 1, 1, 0, 0, 0);
    line.m_arrPoint.Add(POINT{30, 5});
    line.m_arrPoint.Add(POINT{10, 25});
    line.FinishStroke();
    EXPECT_EQ(line.m_arrPoint[0].x, 10);  // two points are kept left to right
    EXPECT_EQ(line.GetBoundingRect(0), CRect(9, 4, 31, 26));
    EXPECT_EQ(line.GetBoundingRect(1), CRect(10, 5, 30, 25));

    line.OffsetStroke(POINT{-10, 7});
    EXPECT_EQ(line.GetBoundingRect(0), CRect(-1, 11, 21, 33));

    CCustomSymbolObject dot(4, 0, CUSTOM_FREEHAND, 0, 0, 1, 1, 0, 0, 0);
    dot.m_arrPoint.Add(POINT{10, 10});
    dot.FinishStroke();
    EXPECT_EQ(dot.GetBoundingRect(1), CRect(8, 8, 12, 12));

    CCustomSymbolObject text;
    text.m_nShape = CUSTOM_TEXT;
    tagCUSTOM_TEXT a, b;
    a.dX = 5;
    a.dY = 6;
    a.dWidth = 10;
    a.dHeight = 8;
    b.dWidth = 4;
    b.dHeight = 12;
    b.dInkTop = -2;
    text.m_arrText.Add(a);
    text.m_arrText.Add(b);
    text.FinishStroke();
    EXPECT_EQ(text.GetBoundingRect(0), CRect(5, 4, 19, 16));  // no margin; moved by the ink offsets

    CCustomSymbolObject none;
    none.FinishStroke();
    EXPECT_TRUE(none.GetBoundingRect(0).IsRectEmpty());
}

TEST_F(CustomSymbolTest, GeometryEdits) {
    CCustomSymbolObject obj(1, 0, CUSTOM_POLYLINE, 0, 0, 1, 1, 0, 0, 0);
    obj.m_arrPoint.Add(POINT{5, -5});
    obj.m_arrPoint.Add(POINT{10, 0});
    obj.m_arrPoint.Add(POINT{0, 10});
    obj.Zoom(CPoint(0, 0), 100);
    EXPECT_EQ(obj.m_arrPoint[0].x, 5);
    obj.Zoom(CPoint(0, 0), 50);
    EXPECT_EQ(obj.m_arrPoint[0].x, 3);  // 2.5 to the nearest
    EXPECT_EQ(obj.m_arrPoint[0].y, -3);

    const CRect before = obj.GetBoundingRect(0);
    obj.SymmetricalObject(POINT{0, 0}, 1, 0);
    EXPECT_EQ(obj.m_arrPoint[0].x, -3);
    EXPECT_EQ(obj.GetBoundingRect(0), before);  // until the next FinishStroke

    // Dragging the right-middle handle of a 10-wide frame by 10 doubles the x extent.
    CCustomSymbolObject box(1, 0, CUSTOM_RECTANGLE, 0, 0, 1, 1, 0, 0, 0);
    box.m_arrPoint.Add(POINT{0, 0});
    box.m_arrPoint.Add(POINT{10, 4});
    box.FinishStroke();
    box.Modification(CPoint(10, 0), 3);
    EXPECT_EQ(box.m_arrPoint[1].x, 20);
    EXPECT_EQ(box.m_arrPoint[1].y, 4);
    // A frame without height keeps its y values whatever the drag.
    CCustomSymbolObject flat(1, 0, CUSTOM_RECTANGLE, 0, 0, 1, 1, 0, 0, 0);
    flat.m_arrPoint.Add(POINT{0, 3});
    flat.m_arrPoint.Add(POINT{10, 3});
    flat.FinishStroke();
    flat.Modification(CPoint(0, 8), 5);
    EXPECT_EQ(flat.m_arrPoint[0].y, 3);

    // Moving a Bezier curve's end carries its control point along.
    CCustomSymbolObject curve(1, 0, CUSTOM_BEZIER, 0, 0, 1, 1, 0, 0, 0);
    for (POINT p : {POINT{0, 0}, POINT{30, 0}, POINT{5, 10}, POINT{25, 10}}) curve.m_arrPoint.Add(p);
    curve.Modification(CPoint(40, 5), 4, CRect());
    EXPECT_EQ(curve.m_arrPoint[1].x, 40);
    EXPECT_EQ(curve.m_arrPoint[3].x, 35);
    EXPECT_EQ(curve.m_arrPoint[3].y, 15);
}

TEST_F(CustomSymbolTest, ResizedTextKeepsAHeightOfAtLeastOne) {
    CCustomSymbolObject text;
    text.m_nShape = CUSTOM_TEXT;
    tagCUSTOM_TEXT item;
    item.lf.lfHeight = -20;
    std::strcpy(item.lf.lfFaceName, "DejaVu Sans");
    item.strText = "Coda";
    item.nTextLen = 4;
    item.dX = 40;
    item.dY = 10;
    text.m_arrText.Add(item);
    text.ResizeObject(0, 0.5, 0.01);
    EXPECT_EQ(text.m_arrText[0].lf.lfHeight, 1);  // -0.2 truncated to 0, then 1
    EXPECT_GT(text.m_arrText[0].lf.lfWidth, 0);   // the average width, halved
    EXPECT_DOUBLE_EQ(text.m_arrText[0].dX, 20);
    EXPECT_DOUBLE_EQ(text.m_arrText[0].dY, 0.1);

    // Dragging lays the runs out from x = 0 whatever their old x.
    text.m_arrText[0].lf.lfHeight = -20;
    text.m_arrText[0].dX = 40;
    text.FinishStroke();
    EXPECT_EQ(text.ModifyTextObject(4, CPoint(0, 0)), 0);
    EXPECT_DOUBLE_EQ(text.m_arrText[0].dX, 0);
    EXPECT_GT(text.m_arrText[0].dWidth, 0);
}

TEST_F(CustomSymbolTest, DrawsStrokesInBlack) {
    HDC hdc = platform::CreateRasterDC(60, 40, 96);
    ASSERT_NE(hdc, nullptr);
    CDC dc;
    dc.Attach(hdc);
    CCustomSymbolObject line(3, 0, CUSTOM_LINE, 0, 0, 1, 1, 0, 0, 0);
    line.m_arrPoint.Add(POINT{5, 10});
    line.m_arrPoint.Add(POINT{50, 10});
    EXPECT_EQ(line.DrawStroke(&dc, 0, 0), 1);
    EXPECT_EQ(dc.GetPixel(30, 10), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(30, 20), RGB(255, 255, 255));

    CCustomSymbolObject box(1, 0, CUSTOM_RECTANGLE, 1, 0, 1, 2, 0, 0, 0);
    box.m_arrPoint.Add(POINT{10, 25});
    box.m_arrPoint.Add(POINT{30, 38});
    EXPECT_EQ(box.DrawStroke(&dc, 0, 0), 1);
    EXPECT_EQ(dc.GetPixel(20, 31), RGB(0, 0, 0));  // filled

    line.DrawStroke(&dc, 0, 1);  // erasing paints white
    EXPECT_EQ(dc.GetPixel(30, 10), RGB(255, 255, 255));
}

TEST_F(CustomSymbolTest, EveryShapeDrawsSomething) {
    struct Case {
        const char* what;
        int shape, style, endShape, fill, brace, arrowType, arrowEnd;
        std::vector<POINT> pts;
    };
    const std::vector<Case> cases = {
        {"dotted freehand", CUSTOM_FREEHAND, 2, 1, 0, 0, 0, 0, {{10, 10}, {60, 40}, {80, 10}}},
        {"closed filled polyline", CUSTOM_POLYLINE, 5, 1, 1, 0, 0, 0, {{10, 10}, {60, 60}, {10, 60}}},
        {"line with filled arrow", CUSTOM_LINE, 1, 1, 0, 0, 2, 1, {{10, 50}, {70, 50}}},
        {"line with open arrow at its start", CUSTOM_LINE, 6, 2, 0, 0, 1, 0, {{20, 50}, {80, 50}}},
        {"wave line", CUSTOM_LINE, 7, 1, 0, 0, 0, 0, {{10, 50}, {90, 50}}},
        {"band", CUSTOM_LINE, 1, 3, 0, 0, 0, 0, {{10, 20}, {20, 90}}},
        {"rounded rectangle", CUSTOM_RECTANGLE, 3, 1, 0, 0, 0, 0, {{10, 10}, {90, 90}}},
        {"filled ellipse", CUSTOM_ELLIPSE, 1, 1, 1, 0, 0, 0, {{10, 10}, {90, 60}}},
        {"Bezier", CUSTOM_BEZIER, 1, 1, 0, 0, 0, 0, {{10, 80}, {90, 80}, {20, 10}, {80, 10}}},
        {"double curve", CUSTOM_DOUBLECURVE, 1, 1, 0, 0, 0, 0,
         {{10, 80}, {90, 80}, {20, 10}, {80, 10}, {30, 40}, {70, 40}}},
        {"curly brace upwards", CUSTOM_BRACE, 1, 1, 0, 1, 0, 0, {{20, 90}, {50, 10}}},
        {"bracket", CUSTOM_BRACE, 1, 1, 2, 2, 0, 0, {{20, 10}, {50, 90}}},
        {"bar", CUSTOM_BRACE, 1, 1, 0, 3, 0, 0, {{20, 10}, {50, 90}}},
    };
    for (const Case& c : cases) {
        HDC hdc = platform::CreateRasterDC(100, 100, 96);
        ASSERT_NE(hdc, nullptr);
        CDC dc;
        dc.Attach(hdc);
        CCustomSymbolObject obj(3, 0, c.shape, c.fill, 0, c.style, c.endShape, c.brace, c.arrowType, c.arrowEnd);
        for (POINT p : c.pts) obj.m_arrPoint.Add(p);
        EXPECT_EQ(obj.DrawStroke(&dc, 0, 0), 1) << c.what;
        int width = 0, height = 0;
        std::vector<COLORREF> pixels;
        ASSERT_TRUE(platform::ReadPixels(hdc, width, height, pixels));
        int black = 0;
        for (COLORREF p : pixels) black += p == RGB(0, 0, 0);
        EXPECT_GT(black, 20) << c.what;
    }
    // A line without length has neither arrow head nor wave, and a shape with the
    // wrong number of points draws nothing.
    HDC hdc = platform::CreateRasterDC(20, 20, 96);
    CDC dc;
    dc.Attach(hdc);
    CCustomSymbolObject dot(3, 0, CUSTOM_LINE, 0, 0, 7, 1, 0, 2, 1);
    dot.m_arrPoint.Add(POINT{10, 10});
    dot.m_arrPoint.Add(POINT{10, 10});
    EXPECT_EQ(dot.DrawStroke(&dc, 0, 0), 1);
    CCustomSymbolObject curve(3, 0, CUSTOM_BEZIER, 0, 0, 1, 1, 0, 0, 0);
    curve.m_arrPoint.Add(POINT{1, 1});
    EXPECT_EQ(curve.DrawStroke(&dc, 0, 0), 1);
    EXPECT_EQ(dc.GetPixel(1, 1), RGB(255, 255, 255));
}

}  // namespace
