// Helpers for pixel tests: a white raster DC and ways to look at its pixels.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Gdi.h"
#include "Host.h"
#include "PlatformFixture.h"

namespace gditest {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A w x h white raster DC at 96 dpi, deleted with the fixture.
class RasterTest : public PlatformTest {
protected:
    void TearDown() override {
        for (HDC dc : dcs_) ::DeleteDC(dc);
        for (HGDIOBJ o : objects_) ::DeleteObject(o);
        PlatformTest::TearDown();
    }

    HDC Raster(int w, int h, int dpi = 96) {
        HDC dc = platform::CreateRasterDC(w, h, dpi);
        if (dc) dcs_.push_back(dc);
        return dc;
    }
    HDC Keep(HDC dc) {
        if (dc) dcs_.push_back(dc);
        return dc;
    }
    template <typename H>
    H Own(H obj) {
        if (obj) objects_.push_back(obj);
        return obj;
    }

    static std::vector<COLORREF> Pixels(HDC dc) {
        int w = 0, h = 0;
        std::vector<COLORREF> px;
        platform::ReadPixels(dc, w, h, px);
        return px;
    }
    // Pixels of one colour inside [x0, x1) x [y0, y1).
    static int Count(HDC dc, COLORREF c, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += platform::ReadPixel(dc, x, y) == c;
        return n;
    }
    // The pixels of a box as text rows ('#' for black, '.' for white, '?' otherwise):
    // failure messages show the picture.
    static std::string Picture(HDC dc, int x0, int y0, int x1, int y1) {
        std::string s;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const COLORREF c = platform::ReadPixel(dc, x, y);
                s += c == kBlack ? '#' : c == kWhite ? '.' : '?';
            }
            s += '\n';
        }
        return s;
    }

private:
    std::vector<HDC> dcs_;
    std::vector<HGDIOBJ> objects_;
};

}  // namespace gditest
