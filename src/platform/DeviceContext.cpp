#include "detail/DeviceContext.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_set>

#include "Gdi.h"
#include "Host.h"

namespace platform {
namespace {

std::unordered_set<const DeviceContext*>& Registry() {
    // Never destroyed: a DC wrapper in static storage may delete its DC at exit.
    static auto* live = new std::unordered_set<const DeviceContext*>;
    return *live;
}

// Threads drawing pages at once make and delete contexts: every use of the registry
// holds this.
std::mutex& RegistryMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}
using RegistryLock = std::lock_guard<std::mutex>;

// Counts the DCs deleted so far: a handle found by this thread is looked up again only
// after some DC was deleted, since every drawing call starts with the look-up.
std::atomic<unsigned long> g_deletedDcs{0};

struct LastFound {
    const DeviceContext* dc = nullptr;
    unsigned long deleted = 0;
};

std::vector<DeviceContext::FreedHook>& FreedHooks() {
    static auto* hooks = new std::vector<DeviceContext::FreedHook>;
    return *hooks;
}

// Surfaces the host gave its windows, by window handle; each holds one reference.
std::map<HWND, BitmapObject*>& WindowSurfaces() {
    static auto* surfaces = new std::map<HWND, BitmapObject*>;
    return *surfaces;
}

void ResetDeviceState() {
    for (auto& [hwnd, bmp] : WindowSurfaces()) bmp->Release();
    WindowSurfaces().clear();
}
const ResetRegistration kReset(&ResetDeviceState);

// The size of the virtual screen in pixels at its resolution.
constexpr int kScreenWidthAt96 = 1920, kScreenHeightAt96 = 1080;

void Hold(GdiObject* obj) {
    if (obj) obj->AddRef();
}
void Drop(GdiObject* obj) {
    if (obj) obj->Release();
}

// A surface of white pixels of the given size, or null.
BitmapObject* WhiteSurface(int width, int height) {
    BitmapObject* bmp = BitmapObject::Create(width, height, false);
    if (!bmp || !bmp->surface) return bmp;
    cairo_t* cr = cairo_create(bmp->surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(bmp->surface);
    return bmp;
}

// A new DC with the platform's default state: black pen, white brush, system font.
DeviceContext* NewDC(int dpiX, int dpiY) {
    auto* dc = new DeviceContext();
    dc->dpiX = dpiX > 0 ? dpiX : DisplayDpiX();
    dc->dpiY = dpiY > 0 ? dpiY : DisplayDpiY();
    dc->Select(StockObject(BLACK_PEN));
    dc->Select(StockObject(WHITE_BRUSH));
    if (GdiObject* font = StockObject(SYSTEM_FONT)) dc->Select(font);
    return dc;
}

}  // namespace

int DisplayDpiX() { return Settings().displayDpiX > 0 ? Settings().displayDpiX : 96; }
int DisplayDpiY() { return Settings().displayDpiY > 0 ? Settings().displayDpiY : 96; }

void SetDisplayDpi(int dpiX, int dpiY) {
    if (dpiX > 0) Settings().displayDpiX = dpiX;
    if (dpiY > 0) Settings().displayDpiY = dpiY;
}

// ---- the DC object ----------------------------------------------------------------------

DeviceContext::DeviceContext() {
    RegistryLock lock(RegistryMutex());
    Registry().insert(this);
}

DeviceContext::~DeviceContext() {
    for (FreedHook hook : FreedHooks()) hook(this);
    {
        RegistryLock lock(RegistryMutex());
        Registry().erase(this);
    }
    g_deletedDcs.fetch_add(1, std::memory_order_release);
    for (DcState& s : saved) {
        Drop(s.pen);
        Drop(s.brush);
        Drop(s.font);
    }
    Drop(pen);
    Drop(brush);
    Drop(font);
    if (bitmap) {
        if (memory) --bitmap->selections;
        Drop(bitmap);
    }
    Drop(defaultBitmap);
    if (textContext_) cairo_destroy(textContext_);
    if (vector) {
        FinishVector();
        cairo_surface_destroy(vector);
    }
    for (HeldRun& run : heldGlyphs_) cairo_font_face_destroy(run.face);
}

DeviceContext* DeviceContext::FromHandle(const void* hdc) {
    if (!hdc) return nullptr;
    auto* dc = static_cast<const DeviceContext*>(hdc);
    thread_local LastFound last;
    const unsigned long deleted = g_deletedDcs.load(std::memory_order_acquire);
    if (dc == last.dc && deleted == last.deleted) return const_cast<DeviceContext*>(dc);
    {
        RegistryLock lock(RegistryMutex());
        if (!Registry().count(dc)) return nullptr;
    }
    last = LastFound{dc, deleted};
    return const_cast<DeviceContext*>(dc);
}

void DeviceContext::AddFreedHook(FreedHook hook) {
    if (hook) FreedHooks().push_back(hook);
}

SurfaceKind DeviceContext::Kind() const {
    if (vector) return SurfaceKind::Vector;
    if (bitmap) return bitmap->mono ? SurfaceKind::RasterMono : SurfaceKind::RasterColour;
    return SurfaceKind::None;
}

bool DeviceContext::HasPixels() const { return bitmap && bitmap->surface; }

int DeviceContext::DeviceWidth() const {
    if (vector) return static_cast<int>(std::lround(paperWidthPt * dpiX / 72.0));
    if (bitmap) return bitmap->width;
    return MulDiv(kScreenWidthAt96, dpiX, 96);
}

int DeviceContext::DeviceHeight() const {
    if (vector) return static_cast<int>(std::lround(paperHeightPt * dpiY / 72.0));
    if (bitmap) return bitmap->height;
    return MulDiv(kScreenHeightAt96, dpiY, 96);
}

COLORREF DeviceContext::OutputColour(COLORREF c) const {
    c &= 0x00FFFFFF;
    return Kind() == SurfaceKind::RasterMono ? MonoColour(c) : c;
}

// ---- mapping ------------------------------------------------------------------------------

namespace {

// Device units per logical unit of the fixed metric modes (y grows upwards in them).
double MetricScale(int mode, int dpi) {
    switch (mode) {
        case MM_LOMETRIC: return dpi / 254.0;
        case MM_HIMETRIC: return dpi / 2540.0;
        case MM_LOENGLISH: return dpi / 100.0;
        case MM_HIENGLISH: return dpi / 1000.0;
        case MM_TWIPS: return dpi / 1440.0;
        default: return 1.0;
    }
}

}  // namespace

double DeviceContext::ScaleX() const {
    switch (mapMode) {
        case MM_TEXT: return 1.0;
        case MM_ANISOTROPIC: return static_cast<double>(viewportExt.cx) / windowExt.cx;
        case MM_ISOTROPIC: {
            const double sx = static_cast<double>(viewportExt.cx) / windowExt.cx;
            const double sy = static_cast<double>(viewportExt.cy) / windowExt.cy;
            return std::copysign(std::min(std::fabs(sx), std::fabs(sy)), sx);
        }
        default: return MetricScale(mapMode, dpiX);
    }
}

double DeviceContext::ScaleY() const {
    switch (mapMode) {
        case MM_TEXT: return 1.0;
        case MM_ANISOTROPIC: return static_cast<double>(viewportExt.cy) / windowExt.cy;
        case MM_ISOTROPIC: {
            const double sx = static_cast<double>(viewportExt.cx) / windowExt.cx;
            const double sy = static_cast<double>(viewportExt.cy) / windowExt.cy;
            return std::copysign(std::min(std::fabs(sx), std::fabs(sy)), sy);
        }
        default: return -MetricScale(mapMode, dpiY);
    }
}

double DeviceContext::ToDeviceX(double x) const { return (x - windowOrg.x) * ScaleX() + viewportOrg.x; }
double DeviceContext::ToDeviceY(double y) const { return (y - windowOrg.y) * ScaleY() + viewportOrg.y; }
double DeviceContext::ToLogicalX(double x) const { return (x - viewportOrg.x) / ScaleX() + windowOrg.x; }
double DeviceContext::ToLogicalY(double y) const { return (y - viewportOrg.y) / ScaleY() + windowOrg.y; }

cairo_matrix_t DeviceContext::LogicalToDevice() const {
    cairo_matrix_t m;
    const double sx = ScaleX(), sy = ScaleY();
    cairo_matrix_init(&m, sx, 0, 0, sy, viewportOrg.x - windowOrg.x * sx, viewportOrg.y - windowOrg.y * sy);
    return m;
}

// ---- selection ------------------------------------------------------------------------------

GdiObject* DeviceContext::Select(GdiObject* obj) {
    if (!obj || obj->IsDeleted()) return nullptr;
    GdiObject* previous = nullptr;
    switch (obj->Kind()) {
        case GdiKind::Pen:
            previous = pen;
            Hold(obj);
            pen = static_cast<PenObject*>(obj);
            break;
        case GdiKind::Brush:
            previous = brush;
            Hold(obj);
            brush = static_cast<BrushObject*>(obj);
            break;
        case GdiKind::Font:
            previous = font;
            Hold(obj);
            font = obj;
            break;
        case GdiKind::Bitmap: {
            if (!memory) return nullptr;
            auto* bmp = static_cast<BitmapObject*>(obj);
            if (bmp == bitmap) return bitmap;
            if (bmp->selections > 0) return nullptr;  // in another DC
            previous = bitmap;
            Hold(bmp);
            ++bmp->selections;
            if (bitmap) --bitmap->selections;
            bitmap = bmp;
            // The text context kept for the old surface would keep it alive.
            if (textContext_) {
                cairo_destroy(textContext_);
                textContext_ = nullptr;
            }
            break;
        }
    }
    // The previous object keeps living while its handle is returned to the caller, as
    // long as someone else holds it; a deleted object goes with its last selection.
    if (previous) {
        HGDIOBJ h = previous->Handle();
        previous->Release();
        return GdiObject::FromHandle(h) ? previous : reinterpret_cast<GdiObject*>(h);
    }
    return nullptr;
}

// ---- drawing contexts for the fonts module ---------------------------------------------------

void SetRasterOptions(cairo_t* cr) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

cairo_t* DeviceContext::TextContext() {
    cairo_surface_t* target = !vector && HasPixels() ? bitmap->surface : nullptr;
    // The context holds a reference to its surface, so a surface it still names cannot
    // have been freed and another made at its address.
    if (textContext_ && (cairo_get_target(textContext_) != target || cairo_status(textContext_) != CAIRO_STATUS_SUCCESS)) {
        cairo_destroy(textContext_);
        textContext_ = nullptr;
    }
    if (!textContext_ && target) {
        textContext_ = cairo_create(target);
        SetRasterOptions(textContext_);
    }
    return textContext_;
}

void DeviceContext::HoldGlyphs(cairo_font_face_t* face, const cairo_matrix_t& fontMatrix, COLORREF colour,
                               const cairo_glyph_t* glyphs, int count) {
    if (!vector || docEnded || count <= 0) return;
    DrawHeldUnless(colour);
    heldColour_ = colour;
    pageDirty = true;
    auto same = [&](const HeldRun& r) {
        return r.face == face && std::memcmp(&r.fontMatrix, &fontMatrix, sizeof fontMatrix) == 0;
    };
    auto run = std::find_if(heldGlyphs_.begin(), heldGlyphs_.end(), same);
    if (run == heldGlyphs_.end()) {
        heldGlyphs_.push_back(HeldRun{cairo_font_face_reference(face), fontMatrix, {}});
        run = heldGlyphs_.end() - 1;
    }
    run->glyphs.insert(run->glyphs.end(), glyphs, glyphs + count);
}

void DeviceContext::HoldShape(const ShapeStyle& style, COLORREF colour, const std::vector<PathElement>& g,
                              bool convexClockwise, cairo_fill_rule_t rule) {
    if (!vector || docEnded || g.empty()) return;
    DrawHeldUnless(colour);
    if (HoldsShapes() && !(style == heldStyle_)) {
        cairo_t* cr = cairo_create(vector);
        DrawHeldShapes(cr);
        cairo_destroy(cr);
    }
    heldColour_ = colour;
    heldStyle_ = style;
    pageDirty = true;
    if (convexClockwise) {
        heldConvex_.insert(heldConvex_.end(), g.begin(), g.end());
        return;
    }
    Box box{g[0].x[0], g[0].y[0], g[0].x[0], g[0].y[0]};
    for (const PathElement& e : g) {
        const int points = e.type == PathElement::Curve ? 3 : e.type == PathElement::Close ? 0 : 1;
        for (int i = 0; i < points; ++i) {
            box.l = std::min(box.l, e.x[i]);
            box.r = std::max(box.r, e.x[i]);
            box.t = std::min(box.t, e.y[i]);
            box.b = std::max(box.b, e.y[i]);
        }
    }
    // Boxes that touch count as meeting. The path is drawn after a few dozen figures, so
    // that the boxes compared stay few.
    auto meets = [&](const Box& o) { return box.l <= o.r && o.l <= box.r && box.t <= o.b && o.t <= box.b; };
    if (!heldApart_.empty() && (rule != heldApartRule_ || heldApartBoxes_.size() >= 64 ||
                                std::any_of(heldApartBoxes_.begin(), heldApartBoxes_.end(), meets))) {
        cairo_t* cr = cairo_create(vector);
        DrawHeldPath(cr, heldApart_, heldApartRule_);
        cairo_destroy(cr);
        heldApartBoxes_.clear();
    }
    heldApartRule_ = rule;
    heldApart_.insert(heldApart_.end(), g.begin(), g.end());
    heldApartBoxes_.push_back(box);
}

// A held path in the held colour and style, in points (shapes are only held with one
// resolution across and down); the path is emptied.
void DeviceContext::DrawHeldPath(cairo_t* cr, std::vector<PathElement>& path, cairo_fill_rule_t rule) {
    if (path.empty()) return;
    const double unit = 72.0 / dpiX;
    BuildPath(cr, path, 0, unit);
    path.clear();
    SetSourceColour(cr, heldColour_);
    cairo_set_fill_rule(cr, rule);
    // Filled and outlined from the one path: cairo writes both as one operator.
    if (heldStyle_.fill && heldStyle_.stroke) cairo_fill_preserve(cr);
    else if (heldStyle_.fill) cairo_fill(cr);
    if (heldStyle_.stroke) {
        cairo_set_line_width(cr, heldStyle_.width * unit);
        cairo_set_line_cap(cr, heldStyle_.cap);
        cairo_set_line_join(cr, heldStyle_.join);
        cairo_stroke(cr);
    }
}

void DeviceContext::DrawHeldShapes(cairo_t* cr) {
    DrawHeldPath(cr, heldConvex_, CAIRO_FILL_RULE_WINDING);
    DrawHeldPath(cr, heldApart_, heldApartRule_);
    heldApartBoxes_.clear();
}

void DeviceContext::DrawHeld() {
    if (heldGlyphs_.empty() && !HoldsShapes()) return;
    std::vector<HeldRun> runs;
    runs.swap(heldGlyphs_);
    if (vector && !docEnded) {
        cairo_t* cr = cairo_create(vector);
        DrawHeldShapes(cr);
        if (!runs.empty()) {
            cairo_scale(cr, 72.0 / dpiX, 72.0 / dpiY);
            cairo_font_options_t* options = cairo_font_options_create();
            cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
            cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
            cairo_set_font_options(cr, options);
            cairo_font_options_destroy(options);
            SetSourceColour(cr, heldColour_);
            for (const HeldRun& run : runs) {
                cairo_set_font_face(cr, run.face);
                cairo_set_font_matrix(cr, &run.fontMatrix);
                cairo_show_glyphs(cr, run.glyphs.data(), static_cast<int>(run.glyphs.size()));
            }
        }
        cairo_destroy(cr);
    }
    heldConvex_.clear();
    heldApart_.clear();
    heldApartBoxes_.clear();
    for (HeldRun& run : runs) cairo_font_face_destroy(run.face);
}

DrawingContext::DrawingContext(DeviceContext& dc, Space space) {
    cairo_surface_t* target = nullptr;
    if (dc.vector) {
        target = dc.vector;
    } else if (dc.HasPixels()) {
        target = dc.bitmap->surface;
    }
    if (!target) return;
    // Whatever is drawn here may be of any colour: what is held goes first.
    if (dc.vector) dc.DrawHeld();
    cr_ = cairo_create(target);
    if (dc.vector) {
        cairo_scale(cr_, 72.0 / dc.dpiX, 72.0 / dc.dpiY);
        dc.pageDirty = true;
    } else {
        SetRasterOptions(cr_);
    }
    if (space == Space::Logical) {
        const cairo_matrix_t m = dc.LogicalToDevice();
        cairo_transform(cr_, &m);
    }
}

DrawingContext::~DrawingContext() {
    if (!cr_) return;
    cairo_surface_t* target = cairo_get_target(cr_);
    cairo_destroy(cr_);
    cairo_surface_flush(target);
}

}  // namespace platform

using platform::BitmapObject;
using platform::DeviceContext;
using platform::GdiObject;

// ---- creating and deleting DCs ------------------------------------------------------------------

namespace {

bool IsDisplay(LPCSTR driver) {
    return driver && (strcasecmp(driver, "DISPLAY") == 0);
}

}  // namespace

HDC CreateDCA(LPCSTR driver, LPCSTR, LPCSTR, const void*) {
    if (!IsDisplay(driver)) return nullptr;
    return platform::NewDC(0, 0)->Handle();
}

HDC CreateICA(LPCSTR driver, LPCSTR, LPCSTR, const void*) {
    if (!IsDisplay(driver)) return nullptr;
    DeviceContext* dc = platform::NewDC(0, 0);
    dc->information = true;
    return dc->Handle();
}

HDC CreateCompatibleDC(HDC hdc) {
    const DeviceContext* model = nullptr;
    if (hdc) {
        model = DeviceContext::FromHandle(hdc);
        if (!model) return nullptr;
    }
    BitmapObject* initial = BitmapObject::Create(1, 1, true);
    if (!initial) return nullptr;
    // The one pixel starts white, so a test drawing in black finds exactly its ink.
    initial->Row(0)[0] = 0x00FFFFFF;
    cairo_surface_mark_dirty(initial->surface);
    initial->MarkUndeletable();
    DeviceContext* dc = platform::NewDC(model ? model->dpiX : 0, model ? model->dpiY : 0);
    dc->memory = true;
    dc->defaultBitmap = initial;  // the creation reference
    dc->Select(initial);
    return dc->Handle();
}

BOOL DeleteDC(HDC hdc) {
    DeviceContext* dc = DeviceContext::FromHandle(hdc);
    if (!dc) return FALSE;
    delete dc;
    return TRUE;
}

HDC GetDC(HWND hwnd) {
    DeviceContext* dc = platform::NewDC(0, 0);
    dc->windowDC = true;
    if (hwnd) {
        auto& surfaces = platform::WindowSurfaces();
        const auto it = surfaces.find(hwnd);
        if (it != surfaces.end()) {
            it->second->AddRef();
            dc->bitmap = it->second;
        }
    }
    return dc->Handle();
}

HDC GetWindowDC(HWND hwnd) { return GetDC(hwnd); }

int ReleaseDC(HWND, HDC hdc) {
    DeviceContext* dc = DeviceContext::FromHandle(hdc);
    if (!dc || !dc->windowDC) return 0;
    delete dc;
    return 1;
}

int GetDeviceCaps(HDC hdc, int index) {
    const DeviceContext* dc = DeviceContext::FromHandle(hdc);
    if (!dc) return 0;
    const bool printer = dc->Kind() == platform::SurfaceKind::Vector;
    switch (index) {
        case LOGPIXELSX: return dc->dpiX;
        case LOGPIXELSY: return dc->dpiY;
        case HORZRES:
        case PHYSICALWIDTH: return dc->DeviceWidth();
        case VERTRES:
        case PHYSICALHEIGHT: return dc->DeviceHeight();
        case HORZSIZE: return MulDiv(dc->DeviceWidth(), 254, dc->dpiX * 10);
        case VERTSIZE: return MulDiv(dc->DeviceHeight(), 254, dc->dpiY * 10);
        case PHYSICALOFFSETX:
        case PHYSICALOFFSETY: return 0;
        case BITSPIXEL: return dc->Kind() == platform::SurfaceKind::RasterMono ? 1 : 24;
        case PLANES: return 1;
        case NUMCOLORS: return -1;
        case SIZEPALETTE: return 0;
        case TECHNOLOGY: return printer ? DT_RASPRINTER : DT_RASDISPLAY;
        case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_STRETCHBLT;
        default: return 0;
    }
}

int SaveDC(HDC hdc) {
    DeviceContext* dc = DeviceContext::FromHandle(hdc);
    if (!dc) return 0;
    platform::DcState state = *dc;
    platform::Hold(state.pen);
    platform::Hold(state.brush);
    platform::Hold(state.font);
    dc->saved.push_back(state);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int savedIndex) {
    DeviceContext* dc = DeviceContext::FromHandle(hdc);
    if (!dc) return FALSE;
    const int depth = static_cast<int>(dc->saved.size());
    const int target = savedIndex < 0 ? depth + 1 + savedIndex : savedIndex;
    if (target < 1 || target > depth) return FALSE;
    platform::DcState state = dc->saved[static_cast<size_t>(target - 1)];
    // Everything saved above the restored level is discarded with it.
    for (int i = depth - 1; i >= target; --i) {
        platform::DcState& s = dc->saved[static_cast<size_t>(i)];
        platform::Drop(s.pen);
        platform::Drop(s.brush);
        platform::Drop(s.font);
    }
    dc->saved.resize(static_cast<size_t>(target - 1));
    platform::Drop(dc->pen);
    platform::Drop(dc->brush);
    platform::Drop(dc->font);
    static_cast<platform::DcState&>(*dc) = state;  // adopts the saved references
    return TRUE;
}

// ---- layer extensions ---------------------------------------------------------------------------

namespace platform {

HDC CreateRasterDC(int width, int height, int dpiX, int dpiY) {
    if (width <= 0 || height <= 0 || dpiX <= 0 || dpiY < 0) return nullptr;
    if (static_cast<int64_t>(width) * height > (int64_t{1} << 26) || width > 32767 || height > 32767) return nullptr;
    BitmapObject* surface = WhiteSurface(width, height);
    if (!surface) return nullptr;
    DeviceContext* dc = NewDC(dpiX, dpiY > 0 ? dpiY : dpiX);
    dc->bitmap = surface;  // the creation reference
    return dc->Handle();
}

bool SetWindowSurface(HWND hwnd, int width, int height) {
    if (!hwnd) return false;
    auto& surfaces = WindowSurfaces();
    const auto it = surfaces.find(hwnd);
    if (it != surfaces.end()) {
        it->second->Release();
        surfaces.erase(it);
    }
    if (width <= 0 || height <= 0) return true;
    if (static_cast<int64_t>(width) * height > (int64_t{1} << 26) || width > 32767 || height > 32767) return false;
    BitmapObject* surface = WhiteSurface(width, height);
    if (!surface) return false;
    surfaces[hwnd] = surface;
    return true;
}

HBITMAP WindowSurface(HWND hwnd) {
    const auto it = WindowSurfaces().find(hwnd);
    return it == WindowSurfaces().end() ? nullptr : reinterpret_cast<HBITMAP>(it->second->Handle());
}

}  // namespace platform

// ---- selection ------------------------------------------------------------------------------------

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
    DeviceContext* dc = DeviceContext::FromHandle(hdc);
    GdiObject* o = GdiObject::FromHandle(obj);
    if (!dc || !o) return nullptr;
    GdiObject* previous = dc->Select(o);
    return previous ? reinterpret_cast<HGDIOBJ>(previous) : nullptr;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    const DeviceContext* dc = DeviceContext::FromHandle(hdc);
    if (!dc) return nullptr;
    const GdiObject* o = nullptr;
    switch (static_cast<int>(type)) {
        case OBJ_PEN:
        case OBJ_EXTPEN: o = dc->pen; break;
        case OBJ_BRUSH: o = dc->brush; break;
        case OBJ_FONT: o = dc->font; break;
        case OBJ_BITMAP: o = dc->bitmap; break;
        default: return nullptr;
    }
    return o ? o->Handle() : nullptr;
}
