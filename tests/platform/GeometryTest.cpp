#include <gtest/gtest.h>

#include <climits>

#include "Geometry.h"

namespace {

::testing::AssertionResult IsRect(const RECT& r, LONG l, LONG t, LONG rt, LONG b) {
    if (r.left == l && r.top == t && r.right == rt && r.bottom == b) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom
                                         << ") instead of (" << l << "," << t << "," << rt << "," << b << ")";
}

TEST(Geometry, PtInRectIncludesLeftTopAndExcludesRightBottom) {
    const CRect rc(10, 20, 30, 40);
    struct Case { LONG x, y; BOOL in; };
    const Case cases[] = {
        {10, 20, TRUE},  {29, 39, TRUE},  {20, 30, TRUE},
        {30, 30, FALSE}, {20, 40, FALSE}, {30, 40, FALSE},
        {9, 30, FALSE},  {20, 19, FALSE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rc.PtInRect(CPoint(c.x, c.y)), c.in) << c.x << "," << c.y;
        EXPECT_EQ(::PtInRect(&rc, POINT{c.x, c.y}), c.in) << c.x << "," << c.y;
    }
    // An empty (or inverted) rectangle contains nothing, not even its corner.
    EXPECT_FALSE(CRect(5, 5, 5, 9).PtInRect(CPoint(5, 5)));
    EXPECT_FALSE(CRect(9, 9, 5, 5).PtInRect(CPoint(6, 6)));
}

TEST(Geometry, IsRectEmptyAndIsRectNull) {
    EXPECT_TRUE(CRect().IsRectEmpty());
    EXPECT_TRUE(CRect().IsRectNull());
    EXPECT_TRUE(CRect(0, 0, 0, 5).IsRectEmpty());    // zero width
    EXPECT_TRUE(CRect(0, 5, 5, 0).IsRectEmpty());    // inverted height
    EXPECT_FALSE(CRect(0, 0, 1, 1).IsRectEmpty());
    EXPECT_FALSE(CRect(3, 3, 3, 3).IsRectNull());   // empty but not null
    EXPECT_TRUE(::IsRectEmpty(nullptr));
}

TEST(Geometry, UnionRectIgnoresEmptyRectangles) {
    struct Case { RECT a, b; BOOL ok; RECT want; };
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 20, 15}, TRUE, {0, 0, 20, 15}},
        {{0, 0, 0, 0}, {5, 5, 20, 15}, TRUE, {5, 5, 20, 15}},
        {{5, 5, 20, 15}, {100, 100, 100, 200}, TRUE, {5, 5, 20, 15}},  // zero width far away
        {{-50, -50, -40, -60}, {1, 2, 3, 4}, TRUE, {1, 2, 3, 4}},      // inverted
        {{7, 7, 7, 7}, {9, 9, 1, 1}, FALSE, {0, 0, 0, 0}},             // both empty
    };
    for (const Case& c : cases) {
        RECT out{99, 99, 99, 99};
        EXPECT_EQ(::UnionRect(&out, &c.a, &c.b), c.ok);
        EXPECT_TRUE(IsRect(out, c.want.left, c.want.top, c.want.right, c.want.bottom));
        EXPECT_TRUE(IsRect(CRect(c.a) | c.b, c.want.left, c.want.top, c.want.right, c.want.bottom));
    }
    CRect acc;  // accumulating from empty, as a bounding box is built
    acc |= CRect(10, 10, 20, 20);
    acc |= CRect(0, 15, 5, 30);
    EXPECT_TRUE(IsRect(acc, 0, 10, 20, 30));
}

TEST(Geometry, IntersectRect) {
    struct Case { RECT a, b; BOOL ok; RECT want; };
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 20, 15}, TRUE, {5, 5, 10, 10}},
        {{0, 0, 10, 10}, {20, 20, 30, 30}, FALSE, {0, 0, 0, 0}},  // disjoint
        {{0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, {0, 0, 0, 0}},   // touching edges only
        {{0, 0, 10, 10}, {2, 2, 2, 8}, FALSE, {0, 0, 0, 0}},      // empty inside
        {{0, 0, 10, 10}, {2, 3, 4, 5}, TRUE, {2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        CRect out(99, 99, 99, 99);
        EXPECT_EQ(out.IntersectRect(&c.a, &c.b), c.ok);
        EXPECT_TRUE(IsRect(out, c.want.left, c.want.top, c.want.right, c.want.bottom));
        EXPECT_TRUE(IsRect(CRect(c.a) & c.b, c.want.left, c.want.top, c.want.right, c.want.bottom));
    }
    // The destination may be one of the sources.
    CRect r(0, 0, 10, 10);
    r &= CRect(5, -5, 15, 5);
    EXPECT_TRUE(IsRect(r, 5, 0, 10, 5));
}

TEST(Geometry, InflateDeflateOffsetMoveTheSides) {
    CRect r(10, 10, 20, 20);
    r.InflateRect(0, 3, 2, 2);  // left -= 0, top -= 3, right += 2, bottom += 2
    EXPECT_TRUE(IsRect(r, 10, 7, 22, 22));
    r.DeflateRect(0, 3, 2, 2);
    EXPECT_TRUE(IsRect(r, 10, 10, 20, 20));
    r.InflateRect(1, 2);
    EXPECT_TRUE(IsRect(r, 9, 8, 21, 22));
    r.DeflateRect(CSize(1, 2));
    EXPECT_TRUE(IsRect(r, 10, 10, 20, 20));
    const RECT by{1, 2, 3, 4};
    r.InflateRect(&by);
    EXPECT_TRUE(IsRect(r, 9, 8, 23, 24));
    r.DeflateRect(&by);
    EXPECT_TRUE(IsRect(r, 10, 10, 20, 20));
    r.OffsetRect(-5, 7);
    EXPECT_TRUE(IsRect(r, 5, 17, 15, 27));

    RECT bare{0, 0, 4, 4};
    EXPECT_TRUE(::InflateRect(&bare, -1, 2));
    EXPECT_TRUE(IsRect(bare, 1, -2, 3, 6));
    EXPECT_FALSE(::InflateRect(nullptr, 1, 1));
}

TEST(Geometry, NormalizeSizeCentreAndCorners) {
    CRect r(30, 40, 10, 20);
    EXPECT_EQ(r.Width(), -20);
    r.NormalizeRect();
    EXPECT_TRUE(IsRect(r, 10, 20, 30, 40));
    EXPECT_EQ(r.Size(), CSize(20, 20));
    EXPECT_EQ(r.CenterPoint(), CPoint(20, 30));
    EXPECT_EQ(CRect(INT_MAX - 1, 0, INT_MAX, 1).CenterPoint().x, INT_MAX - 1);  // no overflow

    // The corners are the rectangle's own storage.
    r.TopLeft() = CPoint(0, 1);
    r.BottomRight().x = 50;
    EXPECT_TRUE(IsRect(r, 0, 1, 50, 40));
    r.TopLeft() += CSize(2, 2);
    EXPECT_TRUE(IsRect(r, 2, 3, 50, 40));
}

TEST(Geometry, PointSizeRectArithmetic) {
    const CPoint p(5, 7);
    const CSize s(2, 3);
    EXPECT_EQ(p + s, CPoint(7, 10));
    EXPECT_EQ(p - s, CPoint(3, 4));
    EXPECT_EQ(p - CPoint(1, 1), CSize(4, 6));  // point minus point is a size
    EXPECT_EQ(p + CPoint(1, 1), CPoint(6, 8));
    EXPECT_EQ(-p, CPoint(-5, -7));
    EXPECT_EQ(s + CSize(1, 1), CSize(3, 4));
    EXPECT_EQ(-s, CSize(-2, -3));
    EXPECT_NE(p, CPoint(5, 8));
    EXPECT_EQ(CPoint(0xFFFE0003u), CPoint(3, -2));  // packed message form, sign-extended

    CRect r(0, 0, 10, 10);
    EXPECT_TRUE(IsRect(r + p, 5, 7, 15, 17));
    EXPECT_TRUE(IsRect(r - s, -2, -3, 8, 7));
    r += CPoint(1, 1);
    r -= CSize(0, 2);
    EXPECT_TRUE(IsRect(r, 1, -1, 11, 9));
    EXPECT_TRUE(IsRect(CRect(CPoint(1, 2), CSize(3, 4)), 1, 2, 4, 6));
    EXPECT_TRUE(r == CRect(1, -1, 11, 9));
    EXPECT_TRUE(r != CRect(1, -1, 11, 10));

    // A CRect passes where the free functions take a bare rectangle pointer.
    RECT copy;
    EXPECT_TRUE(::CopyRect(&copy, r));
    EXPECT_TRUE(::EqualRect(&copy, r));
}

}  // namespace
