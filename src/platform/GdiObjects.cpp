#include "detail/GdiObjects.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "detail/DeviceContext.h"
#include "detail/Shards.h"
#include "Gdi.h"
#include "RecordingDC.h"

namespace platform {
namespace {

// The live objects, in shards by address, each used under its own lock (threads
// drawing pages at once make, look up and delete objects).
struct RegistryShard {
    std::mutex mutex;
    std::unordered_set<const GdiObject*> live;
};

std::array<RegistryShard, kShards>& Registry() {
    // Never destroyed: wrappers held in static storage may give objects back at exit.
    static auto* shards = new std::array<RegistryShard, kShards>;
    return *shards;
}
RegistryShard& RegistryOf(const void* obj) { return Registry()[ShardOf(obj)]; }
using RegistryLock = std::lock_guard<std::mutex>;

std::vector<GdiObject::FreedHook>& FreedHooks() {
    static auto* hooks = new std::vector<GdiObject::FreedHook>;
    return *hooks;
}

template <typename T>
int CopyRecord(const T& record, int size, void* out) {
    if (!out) return static_cast<int>(sizeof(T));
    if (size < static_cast<int>(sizeof(T))) return 0;
    std::memcpy(out, &record, sizeof(T));
    return static_cast<int>(sizeof(T));
}

}  // namespace

GdiObject::GdiObject(GdiKind kind) : kind_(kind) {
    RegistryShard& shard = RegistryOf(this);
    RegistryLock lock(shard.mutex);
    shard.live.insert(this);
}

GdiObject::~GdiObject() {
    RegistryShard& shard = RegistryOf(this);
    RegistryLock lock(shard.mutex);
    shard.live.erase(this);
}

GdiObject* GdiObject::FromHandle(const void* handle) {
    if (!handle) return nullptr;
    auto* obj = static_cast<const GdiObject*>(handle);
    RegistryShard& shard = RegistryOf(obj);
    RegistryLock lock(shard.mutex);
    return shard.live.count(obj) ? const_cast<GdiObject*>(obj) : nullptr;
}

void GdiObject::Release() {
    // Stock objects are shared by every thread's contexts and never freed: not counted.
    if (stock_ || --refs_ > 0) return;
    for (FreedHook hook : FreedHooks()) hook(this);
    delete this;
}

BOOL GdiObject::Delete() {
    if (stock_ || undeletable_) return TRUE;
    if (deleted_) return FALSE;
    deleted_ = true;
    Release();
    return TRUE;
}

int LiveGdiObjectCount() {
    int n = 0;
    for (RegistryShard& shard : Registry()) {
        RegistryLock lock(shard.mutex);
        for (const GdiObject* obj : shard.live) n += obj->IsStock() ? 0 : 1;
    }
    return n;
}

void GdiObject::AddFreedHook(FreedHook hook) {
    if (hook) FreedHooks().push_back(hook);
}

int PenObject::Describe(int size, void* out) const {
    if (!extended) {
        LOGPEN lp{};
        lp.lopnStyle = style;
        lp.lopnWidth.x = width;
        lp.lopnColor = colour;
        return CopyRecord(lp, size, out);
    }
    // The extended record carries its dash entries after the fixed part.
    const size_t entries = dashes.size();
    const size_t bytes = offsetof(EXTLOGPEN, elpStyleEntry) + std::max<size_t>(entries, 1) * sizeof(DWORD);
    if (!out) return static_cast<int>(bytes);
    if (size < static_cast<int>(bytes)) return 0;
    std::vector<unsigned char> buffer(bytes, 0);
    EXTLOGPEN head{};
    head.elpPenStyle = style;
    head.elpWidth = static_cast<DWORD>(width);
    head.elpBrushStyle = BS_SOLID;
    head.elpColor = colour;
    head.elpNumEntries = static_cast<DWORD>(entries);
    std::memcpy(buffer.data(), &head, offsetof(EXTLOGPEN, elpStyleEntry));
    if (entries) std::memcpy(buffer.data() + offsetof(EXTLOGPEN, elpStyleEntry), dashes.data(), entries * sizeof(DWORD));
    std::memcpy(out, buffer.data(), bytes);
    return static_cast<int>(bytes);
}

int BrushObject::Describe(int size, void* out) const {
    LOGBRUSH lb{};
    lb.lbStyle = style;
    lb.lbColor = colour;
    lb.lbHatch = hatch;
    return CopyRecord(lb, size, out);
}

BitmapObject* BitmapObject::Create(int w, int h, bool mono) {
    auto* bmp = new BitmapObject();
    bmp->mono = mono;
    if (w > 0 && h > 0) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(s);
            bmp->Release();
            return nullptr;
        }
        // cairo clears new image surfaces to zero: black, as a fresh bitmap is.
        bmp->surface = s;
        bmp->width = w;
        bmp->height = h;
    }
    return bmp;
}

BitmapObject::~BitmapObject() {
    if (surface) cairo_surface_destroy(surface);
}

uint32_t* BitmapObject::Row(int y) const {
    unsigned char* data = cairo_image_surface_get_data(surface);
    return reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(surface));
}

int BitmapObject::Describe(int size, void* out) const {
    BITMAP bm{};
    bm.bmType = 0;
    bm.bmWidth = width;
    bm.bmHeight = height;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = mono ? 1 : 24;
    // Rows are padded to 16 bits, as the platform reports them.
    bm.bmWidthBytes = ((width * bm.bmBitsPixel + 15) / 16) * 2;
    bm.bmBits = nullptr;
    return CopyRecord(bm, size, out);
}

COLORREF MonoColour(COLORREF c) {
    // Integer luma (Rec. 601 weights); white from half brightness up.
    const unsigned luma = 299u * GetRValue(c) + 587u * GetGValue(c) + 114u * GetBValue(c);
    return luma >= 128u * 1000u ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

void SetSourceColour(cairo_t* cr, COLORREF c) {
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

namespace {

GdiObject* MakeStock(int index) {
    auto pen = [](UINT style, COLORREF colour) {
        auto* p = new PenObject();
        p->style = style;
        p->colour = colour;
        return p;
    };
    auto brush = [](UINT style, COLORREF colour) {
        auto* b = new BrushObject();
        b->style = style;
        b->colour = colour;
        return b;
    };
    switch (index) {
        case WHITE_BRUSH: return brush(BS_SOLID, RGB(255, 255, 255));
        case LTGRAY_BRUSH: return brush(BS_SOLID, RGB(192, 192, 192));
        case GRAY_BRUSH: return brush(BS_SOLID, RGB(128, 128, 128));
        case DKGRAY_BRUSH: return brush(BS_SOLID, RGB(64, 64, 64));
        case BLACK_BRUSH: return brush(BS_SOLID, RGB(0, 0, 0));
        case NULL_BRUSH: return brush(BS_NULL, 0);
        case WHITE_PEN: return pen(PS_SOLID, RGB(255, 255, 255));
        case BLACK_PEN: return pen(PS_SOLID, RGB(0, 0, 0));
        case NULL_PEN: return pen(PS_NULL, 0);
        case OEM_FIXED_FONT:
        case ANSI_FIXED_FONT:
        case ANSI_VAR_FONT:
        case SYSTEM_FONT:
        case DEVICE_DEFAULT_FONT:
        case SYSTEM_FIXED_FONT:
        case DEFAULT_GUI_FONT: return CreateStockFontObject(index);
        default: return nullptr;
    }
}

}  // namespace

GdiObject* StockObject(int index) {
    constexpr int kCount = DEFAULT_GUI_FONT + 1;
    // Made on first use, once, whichever thread asks first.
    static std::atomic<GdiObject*> stock[kCount] = {};
    static std::mutex making;
    if (index < 0 || index >= kCount) return nullptr;
    if (GdiObject* made = stock[index].load(std::memory_order_acquire)) return made;
    std::lock_guard<std::mutex> lock(making);
    GdiObject* obj = stock[index].load(std::memory_order_relaxed);
    if (!obj) {
        obj = MakeStock(index);
        if (obj) obj->MarkStock();
        stock[index].store(obj, std::memory_order_release);
    }
    return obj;
}

}  // namespace platform

// ---- handle-level object functions ---------------------------------------------------------

using platform::BitmapObject;
using platform::BrushObject;
using platform::DeviceContext;
using platform::GdiKind;
using platform::GdiObject;
using platform::PenObject;

namespace {

template <typename H>
H HandleOf(GdiObject* obj) {
    return obj ? reinterpret_cast<H>(obj) : nullptr;
}

// Bitmaps are limited to what cairo can address and a sane amount of memory.
bool BitmapSizeOk(int w, int h) {
    return w >= 0 && h >= 0 && w <= 32767 && h <= 32767 && static_cast<int64_t>(w) * h <= (int64_t{1} << 26);
}

}  // namespace

HPEN CreatePen(int style, int width, COLORREF colour) {
    const UINT lineStyle = static_cast<UINT>(style) & PS_STYLE_MASK;
    if (lineStyle > PS_INSIDEFRAME) return nullptr;
    auto* pen = new PenObject();
    pen->style = lineStyle;
    pen->width = width < 0 ? 0 : width;
    pen->colour = colour & 0x00FFFFFF;
    return HandleOf<HPEN>(pen);
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
    if (!lp) return nullptr;
    return CreatePen(static_cast<int>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles) {
    if (!brush) return nullptr;
    const UINT lineStyle = style & PS_STYLE_MASK;
    const bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
    if (lineStyle > PS_ALTERNATE) return nullptr;
    // A cosmetic pen is one pixel wide; user styles need a dash array of 1..16 entries.
    if (!geometric && width != 1) return nullptr;
    if (lineStyle == PS_USERSTYLE) {
        if (styleCount == 0 || styleCount > 16 || !styles) return nullptr;
        DWORD total = 0;
        for (DWORD i = 0; i < styleCount; ++i) total += styles[i];
        if (total == 0) return nullptr;
    } else if (styleCount != 0 || styles) {
        return nullptr;
    }
    if (width > 0x7FFFFFFF) return nullptr;
    if (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL && brush->lbStyle != BS_HATCHED) return nullptr;
    auto* pen = new PenObject();
    pen->extended = true;
    pen->style = style;
    pen->width = geometric ? static_cast<LONG>(width) : 0;
    pen->colour = brush->lbColor & 0x00FFFFFF;
    if (brush->lbStyle == BS_NULL) pen->style = (style & ~PS_STYLE_MASK) | PS_NULL;
    if (lineStyle == PS_USERSTYLE) pen->dashes.assign(styles, styles + styleCount);
    return HandleOf<HPEN>(pen);
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    auto* brush = new BrushObject();
    brush->style = BS_SOLID;
    brush->colour = colour & 0x00FFFFFF;
    return HandleOf<HBRUSH>(brush);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
    if (!lb) return nullptr;
    if (lb->lbStyle != BS_SOLID && lb->lbStyle != BS_NULL && lb->lbStyle != BS_HATCHED) return nullptr;
    auto* brush = new BrushObject();
    brush->style = lb->lbStyle;
    brush->colour = lb->lbColor & 0x00FFFFFF;
    brush->hatch = lb->lbHatch;
    return HandleOf<HBRUSH>(brush);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    const DeviceContext* dc = DeviceContext::FromHandle(hdc);
    if (!dc || !BitmapSizeOk(width, height)) return nullptr;
    // Compatible with a DC whose surface is monochrome means monochrome.
    const bool mono = dc->Kind() == platform::SurfaceKind::RasterMono;
    return HandleOf<HBITMAP>(BitmapObject::Create(width, height, mono));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (!BitmapSizeOk(width, height) || planes != 1) return nullptr;
    const bool mono = bitsPerPixel == 1;
    if (!mono && bitsPerPixel != 24 && bitsPerPixel != 32) return nullptr;
    BitmapObject* bmp = BitmapObject::Create(width, height, mono);
    if (!bmp) return nullptr;
    if (mono && bits && bmp->surface) {
        // Rows of 1-bit pixels, most significant bit first, padded to 16 bits.
        const auto* src = static_cast<const unsigned char*>(bits);
        const int rowBytes = ((width + 15) / 16) * 2;
        for (int y = 0; y < height; ++y) {
            uint32_t* row = bmp->Row(y);
            for (int x = 0; x < width; ++x) {
                const bool set = (src[y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
                row[x] = set ? 0x00FFFFFF : 0;
            }
        }
        cairo_surface_mark_dirty(bmp->surface);
    }
    return HandleOf<HBITMAP>(bmp);
}

HGDIOBJ GetStockObject(int index) {
    GdiObject* obj = platform::StockObject(index);
    return obj ? obj->Handle() : nullptr;
}

BOOL DeleteObject(HGDIOBJ obj) {
    GdiObject* o = GdiObject::FromHandle(obj);
    return o ? o->Delete() : FALSE;
}

int GetObjectA(HGDIOBJ obj, int size, LPVOID out) {
    const GdiObject* o = GdiObject::FromHandle(obj);
    if (!o || size < 0) return 0;
    return o->Describe(size, out);
}

DWORD GetObjectType(HGDIOBJ obj) {
    const GdiObject* o = GdiObject::FromHandle(obj);
    if (o) {
        switch (o->Kind()) {
            case GdiKind::Pen: return static_cast<const PenObject*>(o)->extended ? OBJ_EXTPEN : OBJ_PEN;
            case GdiKind::Brush: return OBJ_BRUSH;
            case GdiKind::Font: return OBJ_FONT;
            case GdiKind::Bitmap: return OBJ_BITMAP;
        }
    }
    if (const DeviceContext* dc = DeviceContext::FromHandle(obj)) return dc->memory ? OBJ_MEMDC : OBJ_DC;
    return 0;
}
