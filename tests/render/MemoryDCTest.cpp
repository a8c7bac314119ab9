// Off-screen surfaces: the inverting copy that undoes itself, copy-back on
// destruction, the bitmap at the target's zoom; and the invisible layout pass.
#include <gtest/gtest.h>

#include <vector>

#include "Gdi.h"
#include "RenderFixture.h"
#include "Window.h"
#include "render/MemoryDC.h"

namespace {

using platform::RecordedOp;

class MemoryDCTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        ASSERT_TRUE(target.Attach(platform::CreateRasterDC(100, 60, 96)));
        // A pattern, so that an inversion anywhere shows.
        for (int i = 0; i < 10; ++i)
            target.FillSolidRect(i * 10, 0, 10, 60, RGB(25 * i, 255 - 20 * i, (i * 70) % 256));
    }
    void TearDown() override {
        HDC h = target.Detach();
        ::DeleteDC(h);
        PlatformTest::TearDown();
    }
    std::vector<COLORREF> Pixels() {
        int w = 0, h = 0;
        std::vector<COLORREF> px;
        EXPECT_TRUE(platform::ReadPixels(target.m_hDC, w, h, px));
        return px;
    }
    // A black square drawn into the surface at target coordinates (30, 15)-(40, 25).
    static void Mark(CMemoryDC& mem) { mem.m_pDC->FillSolidRect(30, 15, 10, 10, RGB(0, 0, 0)); }

    CDC target;
    CRect area{20, 10, 70, 40};
};

TEST_F(MemoryDCTest, CopyingTwiceAtOnePlaceLeavesTheTargetAsItWas) {
    const auto before = Pixels();
    CMemoryDC mem;
    mem.CreateMemDC(&target, area, 0);
    Mark(mem);
    mem.MemCopyBits(&target, area.left, area.top, 0);
    const COLORREF inside = platform::ReadPixel(target.m_hDC, 35, 20);
    const COLORREF under = before[20 * 100 + 35];
    EXPECT_EQ(inside, (~under) & 0xFFFFFF) << "black inverts";
    EXPECT_EQ(platform::ReadPixel(target.m_hDC, 25, 12), before[12 * 100 + 25]) << "white leaves it";
    mem.MemCopyBits(&target, area.left, area.top, 0);
    EXPECT_EQ(Pixels(), before);
}

TEST_F(MemoryDCTest, OnlyAConstructorMadeSurfaceWithCopyBackIsCopiedWhenDestroyed) {
    const auto before = Pixels();
    {
        CMemoryDC mem;
        mem.CreateMemDC(&target, area, 0);
        Mark(mem);
    }
    EXPECT_EQ(Pixels(), before);
    {
        CMemoryDC mem(&target, area, 0, 0);
        Mark(mem);
    }
    EXPECT_EQ(Pixels(), before);
    {
        CMemoryDC mem(&target, area, 0, 1);
        EXPECT_EQ(mem.m_pDC, &mem.m_memDC);
        Mark(mem);
    }
    EXPECT_EQ(platform::ReadPixel(target.m_hDC, 35, 20), (~before[20 * 100 + 35]) & 0xFFFFFF);
    EXPECT_EQ(platform::ReadPixel(target.m_hDC, 50, 30), before[30 * 100 + 50]);
}

TEST_F(MemoryDCTest, TheBitmapFollowsTheTargetsZoomInEachDirection) {
    struct Case {
        int vx, vy;
        LONG w, h;
    };
    for (const Case c : {Case{100, 100, 50, 30}, Case{200, 200, 100, 60}, Case{200, 100, 100, 30}}) {
        target.SetMapMode(MM_ANISOTROPIC);
        target.SetWindowExt(100, 100);
        target.SetViewportExt(c.vx, c.vy);
        CMemoryDC mem;
        mem.CreateMemDC(&target, area, 0);
        BITMAP bm{};
        ASSERT_NE(mem.m_bitmap.GetBitmap(&bm), 0);
        EXPECT_EQ(bm.bmWidth, c.w);
        EXPECT_EQ(bm.bmHeight, c.h);
        // Drawing at the area's top-left lands on the bitmap's first pixel.
        EXPECT_EQ(mem.m_memDC.GetViewportOrg().x, -20 * c.vx / 100);
        EXPECT_EQ(mem.m_memDC.GetViewportOrg().y, -10 * c.vy / 100);
    }
}

TEST_F(MemoryDCTest, AnEmptyAreaCopiesNothing) {
    CDC rec;
    ASSERT_TRUE(rec.Attach(platform::CreateRecordingDC(96)));
    CRect empty(5, 5, 5, 20);
    CMemoryDC mem(&rec, empty, 0, 1);
    EXPECT_EQ(mem.m_bCreated, 0);
    mem.CreateMemDC(&rec, empty, 0);
    EXPECT_EQ(mem.m_bCreated, 1);
    mem.MemCopyBits(&rec, 5, 5, 0);
    EXPECT_TRUE(platform::RecordingOf(rec.m_hDC)->Of(RecordedOp::BitBlt).empty());
    mem.DestroyMemDC();
    HDC h = rec.Detach();
    ::DeleteDC(h);
}

// The layout pass computes what a drawn line computes, and shows nothing.
class VirtualDrawTest : public RenderTest {};

TEST_F(VirtualDrawTest, TheInvisiblePassLaysOutALineAsADrawnOneDoes) {
    Score(6);
    for (int s = 0; s < 2; ++s) Meas(s, 3)->m_byKeyCount = 2, Meas(s, 3)->m_byKeyKind = 1,
                                Meas(s, 3)->m_byViewAttr |= 0x02;
    CQNBlock* b = Line(0, 0);
    // A visible draw on a screen-like surface, measuring text as the layout pass does.
    CDC screen;
    ASSERT_TRUE(screen.Attach(platform::CreateRasterDC(700, 300, 96)));
    ASSERT_EQ(View().QNOpen(&screen, doc.get(), 0), 1);
    ASSERT_EQ(View().QNDrawBlock(*b), 1);
    View().QNClose();
    HDC hScreen = screen.Detach();
    ::DeleteDC(hScreen);
    struct Layout {
        short x, y, cx, cw;
        LONG right;
    };
    const auto layout = [&] {
        std::vector<Layout> out;
        for (int s = 0; s < 2; ++s)
            for (int j = 0; j < 3; ++j) {
                const CQNMeas* m = Meas(s, j);
                out.push_back({m->m_nMeasX, m->m_nStaffY, m->m_nContentX, m->m_nWidth, m->m_rcMeas.right});
            }
        return out;
    };
    const auto drawn = layout();
    for (int s = 0; s < 2; ++s)
        for (int j = 0; j < 3; ++j) Meas(s, j)->m_nMeasX = Meas(s, j)->m_nWidth = 0;

    CWnd& main = platform::DefaultMainWindow();
    ASSERT_TRUE(platform::SetWindowSurface(main.m_hWnd, 40, 40));
    CDC* windowDC = main.GetDC();
    windowDC->FillSolidRect(0, 0, 40, 40, RGB(10, 20, 30));
    int w = 0, h = 0;
    std::vector<COLORREF> before, after;
    ASSERT_TRUE(platform::ReadPixels(windowDC->m_hDC, w, h, before));

    CQNDoc* kept = View().m_pDoc;
    EXPECT_EQ(View().VirtualDrawBlock(*b, nullptr, 0), 1);
    EXPECT_EQ(View().m_pDoc, kept);
    const auto virtualLayout = layout();
    ASSERT_EQ(virtualLayout.size(), drawn.size());
    for (size_t i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(virtualLayout[i].x, drawn[i].x);
        EXPECT_EQ(virtualLayout[i].y, drawn[i].y);
        EXPECT_EQ(virtualLayout[i].cx, drawn[i].cx);
        EXPECT_EQ(virtualLayout[i].cw, drawn[i].cw);
        EXPECT_EQ(virtualLayout[i].right, drawn[i].right);
    }
    ASSERT_TRUE(platform::ReadPixels(windowDC->m_hDC, w, h, after));
    EXPECT_EQ(after, before);
    main.ReleaseDC(windowDC);
    platform::SetWindowSurface(main.m_hWnd, 0, 0);
}

}  // namespace
