#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Afxgdi.h"
#include "Font.h"
#include "Gdi.h"
#include "Host.h"
#include "RecordingDC.h"

namespace {

using platform::RecordedOp;

class RecordingDCTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ResetPlatformState();
        hdc_ = platform::CreateRecordingDC(96);
        ASSERT_NE(hdc_, nullptr);
        rec_ = platform::RecordingOf(hdc_);
        ASSERT_NE(rec_, nullptr);
    }
    void TearDown() override {
        ::DeleteDC(hdc_);
        platform::ResetPlatformState();
    }

    static HFONT Font(const char* face, LONG height, LONG weight = FW_NORMAL, LONG escapement = 0) {
        LOGFONTA lf{};
        lf.lfHeight = height;
        lf.lfWeight = weight;
        lf.lfEscapement = escapement;
        std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
        return ::CreateFontIndirectA(&lf);
    }

    HDC hdc_ = nullptr;
    platform::Recording* rec_ = nullptr;
};

std::vector<POINT> Pts(std::initializer_list<POINT> p) { return p; }

bool Same(const std::vector<POINT>& a, const std::vector<POINT>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
    return true;
}

TEST_F(RecordingDCTest, EveryOutputCallIsRecordedWithItsLogicalArguments) {
    HDC mem = ::CreateCompatibleDC(nullptr);
    HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
    const POINT three[3] = {{1, 2}, {3, 4}, {5, 6}};
    const POINT four[4] = {{0, 0}, {1, 1}, {2, 1}, {3, 0}};
    const BYTE types[2] = {PT_LINETO, PT_LINETO};
    struct Case {
        const char* name;
        std::function<BOOL()> call;
        RecordedOp op;
        std::vector<POINT> points;
        std::string text;
        DWORD rop;
        COLORREF colour;
    };
    const RECT rc{10, 20, 30, 40};
    const std::vector<Case> cases = {
        {"TextOut", [&] { return ::TextOutA(hdc_, 7, 8, "ab", 2); }, RecordedOp::Text, Pts({{7, 8}}), "ab", 0, 0},
        {"ExtTextOut", [&] { return ::ExtTextOutA(hdc_, 1, 2, ETO_CLIPPED, &rc, "x", 1, nullptr); }, RecordedOp::Text,
         Pts({{1, 2}, {10, 20}, {30, 40}}), "x", 0, 0},
        {"LineTo", [&] { ::MoveToEx(hdc_, 3, 4, nullptr); return ::LineTo(hdc_, 100, 4); }, RecordedOp::Line,
         Pts({{3, 4}, {100, 4}}), "", 0, 0},
        {"Polyline", [&] { return ::Polyline(hdc_, three, 3); }, RecordedOp::Polyline, Pts({{1, 2}, {3, 4}, {5, 6}}),
         "", 0, 0},
        {"PolylineTo", [&] { ::MoveToEx(hdc_, 9, 9, nullptr); return ::PolylineTo(hdc_, three, 2); },
         RecordedOp::Polyline, Pts({{9, 9}, {1, 2}, {3, 4}}), "", 0, 0},
        {"Polygon", [&] { return ::Polygon(hdc_, three, 3); }, RecordedOp::Polygon, Pts({{1, 2}, {3, 4}, {5, 6}}), "",
         0, 0},
        {"PolyBezier", [&] { return ::PolyBezier(hdc_, four, 4); }, RecordedOp::Bezier,
         Pts({{0, 0}, {1, 1}, {2, 1}, {3, 0}}), "", 0, 0},
        {"PolyBezierTo", [&] { ::MoveToEx(hdc_, -1, -1, nullptr); return ::PolyBezierTo(hdc_, three, 3); },
         RecordedOp::Bezier, Pts({{-1, -1}, {1, 2}, {3, 4}, {5, 6}}), "", 0, 0},
        {"PolyDraw", [&] { ::MoveToEx(hdc_, 0, 5, nullptr); return ::PolyDraw(hdc_, three, types, 2); },
         RecordedOp::PolyDraw, Pts({{0, 5}, {1, 2}, {3, 4}}), "", 0, 0},
        {"Rectangle", [&] { return ::Rectangle(hdc_, 1, 2, 3, 4); }, RecordedOp::Rectangle, Pts({{1, 2}, {3, 4}}), "",
         0, 0},
        {"RoundRect", [&] { return ::RoundRect(hdc_, 1, 2, 30, 40, 5, 6); }, RecordedOp::RoundRect,
         Pts({{1, 2}, {30, 40}, {5, 6}}), "", 0, 0},
        {"Ellipse", [&] { return ::Ellipse(hdc_, 0, 0, 8, 6); }, RecordedOp::Ellipse, Pts({{0, 0}, {8, 6}}), "", 0, 0},
        {"Arc", [&] { return ::Arc(hdc_, 0, 0, 10, 10, 10, 5, 0, 5); }, RecordedOp::Arc,
         Pts({{0, 0}, {10, 10}, {10, 5}, {0, 5}}), "", 0, 0},
        {"FillRect", [&] { return ::FillRect(hdc_, &rc, red); }, RecordedOp::FillRect, Pts({{10, 20}, {30, 40}}), "", 0,
         RGB(255, 0, 0)},
        {"FrameRect", [&] { return ::FrameRect(hdc_, &rc, red); }, RecordedOp::FrameRect, Pts({{10, 20}, {30, 40}}), "",
         0, RGB(255, 0, 0)},
        {"FloodFill", [&] { ::FloodFill(hdc_, 4, 5, RGB(1, 2, 3)); return TRUE; }, RecordedOp::FloodFill, Pts({{4, 5}}),
         "", 0, RGB(1, 2, 3)},
        {"BitBlt", [&] { return ::BitBlt(hdc_, 1, 2, 3, 4, mem, 5, 6, 0x00A90189); }, RecordedOp::BitBlt,
         Pts({{1, 2}, {3, 4}, {5, 6}}), "", 0x00A90189, 0},
        {"PatBlt", [&] { return ::PatBlt(hdc_, 1, 2, 3, 4, PATCOPY); }, RecordedOp::PatBlt, Pts({{1, 2}, {3, 4}}), "",
         PATCOPY, 0},
        {"SetPixel", [&] { ::SetPixel(hdc_, 2, 3, RGB(9, 9, 9)); return TRUE; }, RecordedOp::Pixel, Pts({{2, 3}}), "", 0,
         RGB(9, 9, 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec_->Clear();
        EXPECT_TRUE(c.call());
        ASSERT_EQ(rec_->calls.size(), 1u);
        const platform::RecordedCall& call = rec_->calls[0];
        EXPECT_EQ(call.op, c.op);
        EXPECT_TRUE(Same(call.points, c.points));
        EXPECT_EQ(call.text, c.text);
        EXPECT_EQ(call.rop, c.rop);
        EXPECT_EQ(call.colour, c.colour);
        EXPECT_FALSE(call.inPath);
    }
    ::DeleteObject(red);
    ::DeleteDC(mem);
}

TEST_F(RecordingDCTest, RefusedCallsAndOtherDcsRecordNothing) {
    const POINT one[1] = {{1, 1}};
    EXPECT_FALSE(::Polyline(hdc_, one, 1));
    EXPECT_FALSE(::Arc(hdc_, 0, 0, 0, 10, 1, 1, 2, 2));
    EXPECT_FALSE(::BitBlt(hdc_, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
    EXPECT_TRUE(rec_->calls.empty());

    HDC raster = platform::CreateRasterDC(4, 4, 96);
    EXPECT_EQ(platform::RecordingOf(raster), nullptr);
    ::DeleteDC(raster);
    EXPECT_EQ(platform::RecordingOf(raster), nullptr);  // stale handle
    EXPECT_EQ(platform::CreateRecordingDC(0), nullptr);
}

TEST_F(RecordingDCTest, PathsAreRecordedCallByCallAndThenConsumed) {
    ::BeginPath(hdc_);
    ::MoveToEx(hdc_, 0, 0, nullptr);
    ::LineTo(hdc_, 5, 5);
    ::EndPath(hdc_);
    ::StrokeAndFillPath(hdc_);
    ASSERT_EQ(rec_->calls.size(), 2u);
    EXPECT_TRUE(rec_->calls[0].inPath);
    EXPECT_EQ(rec_->calls[1].op, RecordedOp::StrokeAndFillPath);
    EXPECT_FALSE(rec_->calls[1].inPath);
}

TEST_F(RecordingDCTest, EachCallCarriesTheStateItWasMadeUnder) {
    HFONT font = Font("ZelkovaA", -32, FW_BOLD, 900);
    HPEN pen = ::CreatePen(PS_DOT, 3, RGB(0, 0, 255));
    HBRUSH brush = ::CreateSolidBrush(RGB(0, 255, 0));
    HGDIOBJ oldFont = ::SelectObject(hdc_, font);
    HGDIOBJ oldPen = ::SelectObject(hdc_, pen);
    HGDIOBJ oldBrush = ::SelectObject(hdc_, brush);
    ::SetTextColor(hdc_, RGB(1, 2, 3));
    ::SetTextAlign(hdc_, TA_BASELINE | TA_CENTER);
    ::SetBkMode(hdc_, TRANSPARENT);
    ::SetROP2(hdc_, R2_NOTXORPEN);
    ::SetMapMode(hdc_, MM_ANISOTROPIC);
    ::SetWindowExtEx(hdc_, 100, 100, nullptr);
    ::SetViewportExtEx(hdc_, 200, 150, nullptr);
    ::SetWindowOrgEx(hdc_, 5, 6, nullptr);
    ::SetViewportOrgEx(hdc_, 7, 8, nullptr);
    ::TextOutA(hdc_, 0, 0, "=", 1);
    ::SetROP2(hdc_, R2_COPYPEN);
    ::Rectangle(hdc_, 0, 0, 1, 1);

    ASSERT_EQ(rec_->calls.size(), 2u);
    const platform::RecordedState& s = rec_->calls[0].state;
    EXPECT_EQ(s.fontFace, "ZelkovaA");
    EXPECT_EQ(s.fontHeight, -32);
    EXPECT_EQ(s.fontWeight, FW_BOLD);
    EXPECT_EQ(s.fontEscapement, 900);
    EXPECT_EQ(s.textColour, RGB(1, 2, 3));
    EXPECT_EQ(s.textAlign, static_cast<UINT>(TA_BASELINE | TA_CENTER));
    EXPECT_EQ(s.bkMode, TRANSPARENT);
    EXPECT_EQ(s.penStyle, static_cast<UINT>(PS_DOT));
    EXPECT_EQ(s.penWidth, 3);
    EXPECT_EQ(s.penColour, RGB(0, 0, 255));
    EXPECT_EQ(s.brushStyle, static_cast<UINT>(BS_SOLID));
    EXPECT_EQ(s.brushColour, RGB(0, 255, 0));
    EXPECT_EQ(s.rop2, R2_NOTXORPEN);
    EXPECT_EQ(s.mapMode, MM_ANISOTROPIC);
    EXPECT_EQ(s.windowExt.cx, 100);
    EXPECT_EQ(s.viewportExt.cx, 200);
    EXPECT_EQ(s.viewportExt.cy, 150);
    EXPECT_EQ(s.windowOrg.y, 6);
    EXPECT_EQ(s.viewportOrg.x, 7);
    EXPECT_EQ(rec_->calls[1].state.rop2, R2_COPYPEN);
    EXPECT_EQ(rec_->Of(RecordedOp::Rectangle).size(), 1u);

    ::SelectObject(hdc_, oldFont);
    ::SelectObject(hdc_, oldPen);
    ::SelectObject(hdc_, oldBrush);
    ::DeleteObject(font);
    ::DeleteObject(pen);
    ::DeleteObject(brush);
}

TEST_F(RecordingDCTest, TextIsMeasuredWithTheFakeMetrics) {
    struct Case {
        const char* face;
        LONG height;
        const char* text;
        int scale;  // viewport/window along both axes
    };
    const Case cases[] = {
        {"ZelkovaA", -32, "N", 1}, {"ZelkovaA", -32, "NNO", 1}, {"zelkovaa", 28, "\xB6", 1},
        {"ZelkovaA", -14, "\x3D\x4E", 2}, {"Serif", -20, "abc", 1}, {"Serif", 0, "ab", 1}, {"Serif", -7, "abc", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + c.text);
        HFONT font = Font(c.face, c.height);
        HGDIOBJ old = ::SelectObject(hdc_, font);
        ::SetMapMode(hdc_, MM_ANISOTROPIC);
        ::SetWindowExtEx(hdc_, 1, 1, nullptr);
        ::SetViewportExtEx(hdc_, c.scale, c.scale, nullptr);
        const double em = c.height ? std::abs(c.height) : 16;
        int px = 0;
        for (const char* p = c.text; *p; ++p) px += platform::FakeAdvance(c.face, static_cast<BYTE>(*p), em * c.scale);
        SIZE size{};
        ASSERT_TRUE(::GetTextExtentPoint32A(hdc_, c.text, static_cast<int>(std::strlen(c.text)), &size));
        EXPECT_EQ(size.cx, std::lround(static_cast<double>(px) / c.scale));
        EXPECT_EQ(size.cy, std::lround(std::round(em * c.scale) / c.scale));
        TEXTMETRICA tm{};
        ASSERT_TRUE(::GetTextMetricsA(hdc_, &tm));
        EXPECT_EQ(tm.tmHeight, size.cy);
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
        ::SelectObject(hdc_, old);
        ::DeleteObject(font);
    }
    // Music codes differ from each other; text faces advance half an em per character.
    EXPECT_NE(platform::FakeAdvance("ZelkovaA", 0x4E, 32), platform::FakeAdvance("ZelkovaA", 0x4F, 32));
    EXPECT_EQ(platform::FakeAdvance("Serif", 'W', 32), 16);
    EXPECT_EQ(platform::FakeAdvance("Serif", 'i', 32), 16);
}

TEST_F(RecordingDCTest, LiveObjectsAndCreatedFontsAreCounted) {
    const int before = platform::LiveGdiObjectCount();
    platform::FontCreationLog log;
    HFONT a = Font("ZelkovaA", -32);
    CFont b;
    b.CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Serif");
    HPEN pen = ::CreatePen(PS_SOLID, 1, 0);
    ::GetStockObject(BLACK_BRUSH);  // stock objects are not counted
    EXPECT_EQ(platform::LiveGdiObjectCount(), before + 3);
    ASSERT_EQ(log.Fonts().size(), 2u);
    EXPECT_EQ(log.Fonts()[0].lfHeight, -32);
    EXPECT_STREQ(log.Fonts()[1].lfFaceName, "Serif");

    // A font deleted while selected lives on until it is deselected.
    HGDIOBJ old = ::SelectObject(hdc_, a);
    ::DeleteObject(a);
    EXPECT_EQ(platform::LiveGdiObjectCount(), before + 3);
    ::SelectObject(hdc_, old);
    b.DeleteObject();
    ::DeleteObject(pen);
    EXPECT_EQ(platform::LiveGdiObjectCount(), before);
}

}  // namespace
