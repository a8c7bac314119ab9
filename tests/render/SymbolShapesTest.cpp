#include <gtest/gtest.h>

#include <string>

#include "model/QNMsg.h"
#include "render/SymbolShapes.h"

namespace {

constexpr int kSize = 48;

// A white one-bit kSize x kSize bitmap to draw shapes into.
class ShapeCanvas {
public:
    ShapeCanvas() {
        ok_ = dc_.CreateCompatibleDC(nullptr) && bitmap_.CreateBitmap(kSize, kSize, 1, 1, nullptr);
        if (!ok_) return;
        pOld_ = dc_.SelectObject(&bitmap_);
        dc_.FillSolidRect(0, 0, kSize, kSize, RGB(255, 255, 255));
    }
    ~ShapeCanvas() {
        if (pOld_) dc_.SelectObject(pOld_);
    }
    bool Ok() const { return ok_; }
    CDC* DC() { return &dc_; }
    bool Black(int x, int y) const { return dc_.GetPixel(x, y) == RGB(0, 0, 0); }
    int BlackCount() const {
        int n = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) n += Black(x, y);
        return n;
    }

private:
    CDC dc_;
    CBitmap bitmap_;
    CBitmap* pOld_ = nullptr;
    bool ok_ = false;
};

// A shape's kind, corner points, thickness and value.
struct ShapeData {
    BYTE kind;
    short x1, y1, x2, y2;
    LONG th;
    short value;
};

void Set(CQNMsg& m, const ShapeData& d) {
    m.m_byKind = d.kind;
    m.m_nAcciGap = d.x1;
    m.m_nStemDraw = d.y1;
    m.m_nDotGap = d.x2;
    m.m_nMarkGap = d.y2;
    m.m_lNoteHeight = d.th;
    m.m_nValue = d.value;
}

}  // namespace

// The narrowest pen is the caller's: the view draws a hairline thin, the hit test
// widens it so that a click beside it still hits.
TEST(SymbolShapes, TheNarrowestPenIsTheCallers) {
    CQNMsg line;
    Set(line, {QNMSG_LINE, 4, 20, 44, 20, 0, 0});
    for (const int nMinPen : {1, 5}) {
        ShapeCanvas canvas;
        ASSERT_TRUE(canvas.Ok());
        ASSERT_TRUE(DrawLineShape(canvas.DC(), line, POINT{0, 0}, nMinPen));
        EXPECT_TRUE(canvas.Black(24, 20)) << nMinPen;
        EXPECT_EQ(canvas.Black(24, 22), nMinPen == 5) << nMinPen;
        EXPECT_FALSE(canvas.Black(24, 30)) << nMinPen;
    }
    // The origin is subtracted from every stored point.
    ShapeCanvas moved;
    ASSERT_TRUE(moved.Ok());
    ASSERT_TRUE(DrawLineShape(moved.DC(), line, POINT{0, 10}, 1));
    EXPECT_TRUE(moved.Black(24, 10));
    EXPECT_FALSE(moved.Black(24, 20));
}

// What a routine refuses it does not draw at all: the hit test then finds nothing.
TEST(SymbolShapes, RefusedShapesDrawNothing) {
    const struct {
        const char* what;
        ShapeData shape;
        bool box;
    } cases[] = {
        {"box thinner than its two borders", {QNMSG_RECTANGLE, 2, 2, 40, 8, 6, 0}, true},
        {"M line without width", {QNMSG_MLINE, 10, 20, 20, 11, 1, 10}, false},
        {"M line without arms", {QNMSG_MLINE, 10, 20, 20, 40, 1, 0}, false},
        {"not a line", {QNMSG_NOTE, 2, 2, 40, 40, 1, 0}, false},
    };
    for (const auto& c : cases) {
        ShapeCanvas canvas;
        ASSERT_TRUE(canvas.Ok());
        CQNMsg msg;
        Set(msg, c.shape);
        const bool drawn = c.box ? DrawBoxShape(canvas.DC(), msg, POINT{0, 0}, 1)
                                 : DrawLineShape(canvas.DC(), msg, POINT{0, 0}, 1);
        EXPECT_FALSE(drawn) << c.what;
        EXPECT_EQ(canvas.BlackCount(), 0) << c.what;
    }
    ShapeCanvas canvas;
    ASSERT_TRUE(canvas.Ok());
    CQNMsg empty;
    empty.m_byKind = QNMSG_CUSTOM;
    EXPECT_FALSE(DrawCustomShape(canvas.DC(), empty, POINT{0, 0}));
    EXPECT_EQ(canvas.BlackCount(), 0);
}
