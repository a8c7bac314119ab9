// Blits, single pixels and reading surfaces back.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "detail/DeviceContext.h"
#include "Gdi.h"
#include "detail/Raster.h"

using platform::DeviceContext;
using platform::SurfaceKind;

namespace {

DeviceContext* Dc(HDC hdc) { return DeviceContext::FromHandle(hdc); }

int RoundDevice(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::clamp(std::lround(v), -1000000000L, 1000000000L));
}

// The device pixel of a logical point, or false when there is none.
bool PixelAt(const DeviceContext& dc, int x, int y, int& px, int& py) {
    if (!dc.HasPixels()) return false;
    const double dx = std::floor(dc.ToDeviceX(x)), dy = std::floor(dc.ToDeviceY(y));
    if (dx < 0 || dy < 0 || dx >= dc.bitmap->width || dy >= dc.bitmap->height) return false;
    px = static_cast<int>(dx);
    py = static_cast<int>(dy);
    return true;
}

struct DeviceRect {
    int x = 0, y = 0, w = 0, h = 0;
};

DeviceRect ToDeviceRect(const DeviceContext& dc, int x, int y, int width, int height) {
    int x0 = RoundDevice(dc.ToDeviceX(x)), x1 = RoundDevice(dc.ToDeviceX(static_cast<double>(x) + width));
    int y0 = RoundDevice(dc.ToDeviceY(y)), y1 = RoundDevice(dc.ToDeviceY(static_cast<double>(y) + height));
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    return DeviceRect{x0, y0, x1 - x0, y1 - y0};
}

uint32_t PatternPixel(const DeviceContext& dc) {
    if (!dc.brush || dc.brush->Hollow()) return 0;
    return platform::ToPixel(dc.OutputColour(dc.brush->colour));
}

// Source pixels of a blit in the destination's terms. Monochrome into colour: black
// (0) takes the destination's text colour, white (1) its background colour. Colour into
// monochrome: the source's background colour becomes white, everything else black.
struct SourceReader {
    const DeviceContext& src;
    const DeviceContext& dst;
    uint32_t zeroColour, oneColour, srcBk;
    SourceReader(const DeviceContext& s, const DeviceContext& d)
        : src(s),
          dst(d),
          zeroColour(platform::ToPixel(d.textColour)),
          oneColour(platform::ToPixel(d.bkColour)),
          srcBk(platform::ToPixel(s.bkColour)) {}
    uint32_t Convert(uint32_t p) const {
        p &= platform::kRgbMask;
        const bool srcMono = src.Kind() == SurfaceKind::RasterMono;
        const bool dstMono = dst.Kind() == SurfaceKind::RasterMono;
        if (srcMono && !dstMono) return p ? oneColour : zeroColour;
        if (!srcMono && dstMono) return p == srcBk ? platform::kRgbMask : 0;
        return p;
    }
};

// Raster destination: every pixel of the clipped rectangle once through the ROP3.
void BlitRaster(DeviceContext& dst, const DeviceRect& rect, const DeviceContext* src, int sx, int sy, DWORD rop) {
    platform::BitmapObject* bmp = dst.bitmap;
    const int W = bmp->width, H = bmp->height;
    int x0 = std::max(rect.x, 0), y0 = std::max(rect.y, 0);
    int x1 = std::min(rect.x + rect.w, W), y1 = std::min(rect.y + rect.h, H);
    if (src) {
        // Keep to the part that has source pixels.
        const int offX = sx - rect.x, offY = sy - rect.y;
        x0 = std::max(x0, -offX);
        y0 = std::max(y0, -offY);
        x1 = std::min(x1, src->bitmap->width - offX);
        y1 = std::min(y1, src->bitmap->height - offY);
    }
    if (x1 <= x0 || y1 <= y0) return;
    const int w = x1 - x0, h = y1 - y0;
    // The source is read completely first, so a blit within one surface reads what was
    // there before it started.
    std::vector<uint32_t> source;
    if (src) {
        cairo_surface_flush(src->bitmap->surface);
        SourceReader reader(*src, dst);
        source.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int y = 0; y < h; ++y) {
            const uint32_t* row = src->bitmap->Row(y0 + y + sy - rect.y);
            for (int x = 0; x < w; ++x)
                source[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                    reader.Convert(row[x0 + x + sx - rect.x]);
        }
    }
    const uint32_t pattern = PatternPixel(dst);
    cairo_surface_flush(bmp->surface);
    if (!src && !platform::Rop3UsesDest(rop)) {
        // Clearing or painting with the brush: one value for every pixel.
        const uint32_t value = platform::ApplyRop3(rop, pattern, 0, 0);
        for (int y = 0; y < h; ++y) std::fill_n(bmp->Row(y0 + y) + x0, w, value);
        cairo_surface_mark_dirty(bmp->surface);
        return;
    }
    for (int y = 0; y < h; ++y) {
        uint32_t* row = bmp->Row(y0 + y);
        for (int x = 0; x < w; ++x) {
            const uint32_t s = src ? source[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] : 0;
            uint32_t& d = row[x0 + x];
            d = platform::ApplyRop3(rop, pattern, s, d & platform::kRgbMask);
        }
    }
    cairo_surface_mark_dirty(bmp->surface);
}

// Vector destination: only operations that do not read the destination are drawn; the
// result is computed as an image and painted.
void BlitVector(DeviceContext& dst, const DeviceRect& rect, const DeviceContext* src, int sx, int sy, DWORD rop) {
    if (platform::Rop3UsesDest(rop) || rect.w <= 0 || rect.h <= 0) return;
    if (static_cast<int64_t>(rect.w) * rect.h > (int64_t{1} << 26)) return;
    dst.DrawHeld();
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, rect.w, rect.h);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return;
    }
    const uint32_t pattern = platform::ToPixel(dst.brush && !dst.brush->Hollow() ? dst.brush->colour : 0);
    std::vector<uint8_t> covered(static_cast<size_t>(rect.w) * static_cast<size_t>(rect.h), 1);
    if (src) cairo_surface_flush(src->bitmap->surface);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    const SourceReader* reader = nullptr;
    SourceReader readerStorage(src ? *src : dst, dst);
    if (src) reader = &readerStorage;
    for (int y = 0; y < rect.h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < rect.w; ++x) {
            uint32_t s = 0;
            if (src) {
                const int px = sx + x, py = sy + y;
                if (px < 0 || py < 0 || px >= src->bitmap->width || py >= src->bitmap->height) {
                    covered[static_cast<size_t>(y) * static_cast<size_t>(rect.w) + static_cast<size_t>(x)] = 0;
                    continue;
                }
                s = reader->Convert(src->bitmap->Row(py)[px]);
            }
            row[x] = platform::ApplyRop3(rop, pattern, s, 0);
        }
    }
    cairo_surface_mark_dirty(image);
    cairo_t* cr = cairo_create(dst.vector);
    cairo_scale(cr, 72.0 / dst.dpiX, 72.0 / dst.dpiY);
    // Pixels without source stay unpainted.
    bool all = std::all_of(covered.begin(), covered.end(), [](uint8_t c) { return c != 0; });
    if (!all) {
        for (int y = 0; y < rect.h; ++y)
            for (int x = 0; x < rect.w; ++x)
                if (covered[static_cast<size_t>(y) * static_cast<size_t>(rect.w) + static_cast<size_t>(x)])
                    cairo_rectangle(cr, rect.x + x, rect.y + y, 1, 1);
        cairo_clip(cr);
    }
    cairo_set_source_surface(cr, image, rect.x, rect.y);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(image);
    dst.pageDirty = true;
}

BOOL Blit(HDC hdst, int x, int y, int width, int height, HDC hsrc, int xs, int ys, DWORD rop, bool withSource) {
    DeviceContext* dst = Dc(hdst);
    if (!dst) return FALSE;
    const DeviceContext* src = nullptr;
    if (withSource && platform::Rop3UsesSource(rop)) {
        src = Dc(hsrc);
        if (!src) return FALSE;
        // Only raster surfaces can be read.
        if (!src->bitmap) return FALSE;
    }
    if (dst->recording) {
        if (withSource)
            platform::Record(*dst, platform::RecordedOp::BitBlt, {POINT{x, y}, POINT{width, height}, POINT{xs, ys}}, {},
                             rop);
        else
            platform::Record(*dst, platform::RecordedOp::PatBlt, {POINT{x, y}, POINT{width, height}}, {}, rop);
    }
    if (src && !src->HasPixels()) return TRUE;
    const DeviceRect rect = ToDeviceRect(*dst, x, y, width, height);
    const int sx = src ? RoundDevice(src->ToDeviceX(xs)) : 0;
    const int sy = src ? RoundDevice(src->ToDeviceY(ys)) : 0;
    switch (dst->Kind()) {
        case SurfaceKind::RasterColour:
        case SurfaceKind::RasterMono:
            if (dst->HasPixels()) BlitRaster(*dst, rect, src, sx, sy, rop);
            return TRUE;
        case SurfaceKind::Vector: BlitVector(*dst, rect, src, sx, sy, rop); return TRUE;
        case SurfaceKind::None: return TRUE;
    }
    return TRUE;
}

}  // namespace

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
    return Blit(dst, x, y, width, height, src, xSrc, ySrc, rop, true);
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    if (platform::Rop3UsesSource(rop)) return FALSE;
    return Blit(hdc, x, y, width, height, nullptr, 0, 0, rop, false);
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    const DeviceContext* dc = Dc(hdc);
    int px, py;
    if (!dc || !PixelAt(*dc, x, y, px, py)) return CLR_INVALID;
    cairo_surface_flush(dc->bitmap->surface);
    return platform::FromPixel(dc->bitmap->Row(py)[px] & platform::kRgbMask);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour) {
    DeviceContext* dc = Dc(hdc);
    if (!dc) return CLR_INVALID;
    if (dc->recording) platform::Record(*dc, platform::RecordedOp::Pixel, {POINT{x, y}}, {}, 0, colour);
    const COLORREF c = dc->OutputColour(colour);
    if (dc->Kind() == SurfaceKind::Vector) {
        dc->DrawHeldUnless(c);
        cairo_t* cr = cairo_create(dc->vector);
        cairo_scale(cr, 72.0 / dc->dpiX, 72.0 / dc->dpiY);
        cairo_rectangle(cr, std::floor(dc->ToDeviceX(x)), std::floor(dc->ToDeviceY(y)), 1, 1);
        platform::SetSourceColour(cr, c);
        cairo_fill(cr);
        cairo_destroy(cr);
        dc->pageDirty = true;
        return c;
    }
    int px, py;
    if (!PixelAt(*dc, x, y, px, py)) return CLR_INVALID;
    cairo_surface_flush(dc->bitmap->surface);
    dc->bitmap->Row(py)[px] = platform::ToPixel(c);
    cairo_surface_mark_dirty(dc->bitmap->surface);
    return c;
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF colour) { return SetPixel(hdc, x, y, colour) != CLR_INVALID; }

namespace platform {

COLORREF ReadPixel(HDC hdc, int deviceX, int deviceY) {
    const DeviceContext* dc = DeviceContext::FromHandle(hdc);
    if (!dc || !dc->HasPixels()) return CLR_INVALID;
    if (deviceX < 0 || deviceY < 0 || deviceX >= dc->bitmap->width || deviceY >= dc->bitmap->height)
        return CLR_INVALID;
    cairo_surface_flush(dc->bitmap->surface);
    return FromPixel(dc->bitmap->Row(deviceY)[deviceX] & kRgbMask);
}

bool ReadPixels(HDC hdc, int& width, int& height, std::vector<COLORREF>& pixels) {
    const DeviceContext* dc = DeviceContext::FromHandle(hdc);
    if (!dc || !dc->HasPixels()) return false;
    width = dc->bitmap->width;
    height = dc->bitmap->height;
    cairo_surface_flush(dc->bitmap->surface);
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = dc->bitmap->Row(y);
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                FromPixel(row[x] & kRgbMask);
    }
    return true;
}

}  // namespace platform
