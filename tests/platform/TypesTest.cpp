#include <gtest/gtest.h>

#include "platform.h"

namespace {

TEST(Types, RecordWidthsAreThoseOfTheStoredForms) {
    EXPECT_EQ(sizeof(LONG), 4u);
    EXPECT_EQ(sizeof(DWORD), 4u);
    EXPECT_EQ(sizeof(COLORREF), 4u);
    EXPECT_EQ(sizeof(RECT), 16u);
    EXPECT_EQ(sizeof(LOGFONTA), 60u);
    EXPECT_EQ(offsetof(LOGFONTA, lfFaceName), 28u);
    EXPECT_EQ(RGB(255, 0, 0), 0x0000FFu);
    EXPECT_EQ(RGB(0, 0, 255), 0xFF0000u);
    EXPECT_EQ(GetBValue(RGB(1, 2, 3)), 3);
}

TEST(Types, MulDivRoundsHalvesAwayFromZero) {
    struct Case { int32_t a, b, c, want; };
    const Case cases[] = {
        {12, 96, 72, 16}, {28, 24, 32, 21}, {20, 96, 72, 27}, {1, 200, 256, 1},
        {-3, 1, 2, -2},   {5, 1, 2, 3},     {3, 1, -2, -2},   {-5, -1, 2, 3},
        {1, 1, 3, 0},     {2, 1, 3, 1},     {-1, 1, 3, 0},    {0, 5, 7, 0},
        {7, 9, 0, -1},    {0, 0, 0, -1},
        {INT32_MAX, 2, 1, -1},              // does not fit 32 bits
        {INT32_MIN, 1, -1, -1},             // neither does 2^31
        {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},  // 64-bit product
        {INT32_MIN, 1, 1, INT32_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.want) << c.a << " * " << c.b << " / " << c.c;
    }
}

}  // namespace
