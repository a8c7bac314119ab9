// Text output and measuring: TextOutA, ExtTextOutA, DrawTextA, extents, metrics, the
// face name, and the text members of CDC.
//
// Measuring and drawing share one computation (Layout): each byte's advance is a whole
// number of device pixels, the glyphs are placed at exactly those advances, and the
// extent is their sum converted back to logical units.
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "Afxgdi.h"
#include "detail/DeviceContext.h"
#include "Font.h"
#include "detail/FontObjects.h"

namespace platform {
namespace {

// Slant of a synthesised italic: horizontal shift per unit of height.
constexpr double kObliqueShear = 0.2;

FontObject* SelectedFont(const DeviceContext& dc) {
    if (dc.font && dc.font->Kind() == GdiKind::Font) return static_cast<FontObject*>(dc.font);
    return static_cast<FontObject*>(StockObject(SYSTEM_FONT));
}

// Device pixels per logical unit along each axis (magnitudes; text is never mirrored).
double AbsScale(double s) { return std::fabs(s) > 0 ? std::fabs(s) : 1.0; }

// A sequence that keeps its first N elements in place: nearly every run drawn is a
// glyph or a few, and measuring and drawing one should not allocate.
template <class T, size_t N>
class ShortVector {
public:
    void push_back(const T& v) {
        if (heap_.empty() && size_ < N) {
            inline_[size_++] = v;
            return;
        }
        if (heap_.empty()) heap_.assign(inline_.begin(), inline_.begin() + static_cast<ptrdiff_t>(size_));
        heap_.push_back(v);
        ++size_;
    }
    const T& operator[](size_t i) const { return heap_.empty() ? inline_[i] : heap_[i]; }
    size_t size() const { return size_; }

private:
    std::array<T, N> inline_{};
    std::vector<T> heap_;
    size_t size_ = 0;
};

// A run of text laid out on a device: glyphs, their pen positions along the baseline
// (device pixels from the start) and the whole advance.
struct Layout {
    FontObject* font = nullptr;
    ScaledFont scaled;
    double sx = 1, sy = 1;
    ShortVector<uint32_t, 16> glyphs;
    ShortVector<int, 16> positions;
    int width = 0;
};

// Lays out `count` bytes; `dx` (logical advances, optional) overrides the font's.
Layout LayOut(const DeviceContext& dc, const char* text, int count, const INT* dx = nullptr) {
    Layout l;
    l.font = SelectedFont(dc);
    l.sx = AbsScale(dc.ScaleX());
    l.sy = AbsScale(dc.ScaleY());
    if (!l.font) return l;
    l.scaled = l.font->Scale(l.sx, l.sy);
    const LOGFONTA& lf = l.font->LogFont();
    // A recording DC measures with its fake metrics, independent of font files.
    const double fakeEmX = dc.fakeMetrics ? FakeEm(lf) * l.sx : 0;
    const std::string fakeFace = dc.fakeMetrics ? std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE)) : "";
    int pen = 0;
    long long logical = 0;
    for (int i = 0; i < count; ++i) {
        const BYTE b = static_cast<BYTE>(text[i]);
        l.glyphs.push_back(l.font->Glyph(b));
        l.positions.push_back(pen);
        if (dx) {
            logical += dx[i];
            pen = static_cast<int>(std::lround(static_cast<double>(logical) * l.sx));
        } else if (dc.fakeMetrics) {
            pen += FakeAdvance(fakeFace.c_str(), b, fakeEmX);
        } else {
            pen += l.font->Advance(b, l.scaled.ppemX);
        }
    }
    l.width = pen;
    return l;
}

// The extent in logical units: the advances' sum and the cell height.
SIZE Extent(const DeviceContext& dc, const Layout& l) {
    TEXTMETRICA tm{};
    if (l.font && dc.fakeMetrics) FakeTextMetrics(l.font->LogFont(), l.sx, l.sy, tm);
    else if (l.font) l.font->Metrics(l.sx, l.sy, dc.dpiX, dc.dpiY, tm);
    return SIZE{static_cast<LONG>(std::lround(l.width / l.sx)), tm.tmHeight};
}

// Fills a rectangle given in device pixels on a drawing context.
void FillDeviceRect(cairo_t* cr, double x, double y, double w, double h, COLORREF colour) {
    SetSourceColour(cr, colour);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

// FreeType takes a size of at most 65535 whole pixels per em. cairo asks it for a run's
// em in cairo's own units (points on a vector page), and when FreeType refuses, cairo
// frees the scaled font it was making but not that font's glyph table, and leaves the
// face failing at every size it has not made yet. Glyphs that large would cover any
// surface anyway: they are not handed to cairo.
constexpr double kMaxDrawnPpem = 65535.0;

// Whether cairo can be given a run's glyphs at their size on the DC.
bool DrawableSize(const DeviceContext& dc, const Layout& l) {
    // A vector page is drawn in points, 72 to the inch, whatever the DC's resolution.
    const double kx = dc.vector ? 72.0 / dc.dpiX : 1.0, ky = dc.vector ? 72.0 / dc.dpiY : 1.0;
    return l.scaled.ppemY > 0 && l.scaled.ppemY * ky <= kMaxDrawnPpem && l.scaled.ppemX * kx <= kMaxDrawnPpem;
}

// The start of a run along the baseline from the reference point, and the baseline
// below it, by the DC's text alignment (device pixels).
double RunStart(const DeviceContext& dc, const Layout& l) {
    const UINT horizontal = dc.textAlign & TA_CENTER;
    if (horizontal == TA_RIGHT) return -l.width;
    if (horizontal == TA_CENTER) return -(l.width / 2);
    return 0;
}
double RunBaseline(const DeviceContext& dc, const Layout& l) {
    const UINT vertical = dc.textAlign & TA_BASELINE;
    if (vertical == TA_TOP) return l.scaled.ascent;
    if (vertical == TA_BOTTOM) return -l.scaled.descent;
    return 0;
}

// ---- glyphs drawn from their masks --------------------------------------------------------------

// The pixels a glyph covers when cairo draws it aliased with its origin on a whole
// pixel: runs of a row, relative to the origin. cairo places such a glyph by whole
// pixels, so the same runs hold at every whole-pixel origin, and a plain run is drawn
// by filling them: the pixels cairo would have drawn, without its per-call work.
struct GlyphRun {
    int dy, dx, length;
};
struct GlyphMask {
    std::vector<GlyphRun> runs;
};

struct GlyphKey {
    const cairo_font_face_t* face;
    double ppemX, ppemY, shear;
    uint32_t glyph;
    bool operator==(const GlyphKey&) const = default;
};
struct GlyphKeyHash {
    size_t operator()(const GlyphKey& k) const {
        size_t h = std::hash<const void*>()(k.face);
        for (double d : {k.ppemX, k.ppemY, k.shear}) h = h * 1000003u ^ std::hash<double>()(d);
        return h * 1000003u ^ k.glyph;
    }
};

// This thread's masks. It holds a reference to every cairo face it has masks of, so a
// face it names is never freed and another made at its address.
class GlyphMasks {
public:
    ~GlyphMasks() { Clear(); }
    // The mask of a glyph of the face and matrix set on `cr`, made on first use; null
    // when cairo cannot draw it.
    const GlyphMask* Find(cairo_t* cr, const GlyphKey& key);

private:
    void Clear() {
        masks_.clear();
        for (cairo_font_face_t* f : faces_) cairo_font_face_destroy(f);
        faces_.clear();
    }
    std::unordered_map<GlyphKey, GlyphMask, GlyphKeyHash> masks_;
    std::vector<cairo_font_face_t*> faces_;
};

const GlyphMask* GlyphMasks::Find(cairo_t* cr, const GlyphKey& key) {
    if (auto it = masks_.find(key); it != masks_.end()) return &it->second;
    constexpr size_t kMaxMasks = 8192;  // many sizes of many faces: start again
    if (masks_.size() >= kMaxMasks) Clear();
    cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
    if (cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_glyph_t glyph{key.glyph, 0, 0};
    cairo_text_extents_t ink;
    cairo_scaled_font_glyph_extents(font, &glyph, 1, &ink);
    constexpr double kMaxSide = 4096;
    if (!(ink.width < kMaxSide && ink.height < kMaxSide)) return nullptr;
    // Drawn on a blank mask with room around the ink; room the drawing reached to the
    // edge of is not enough, and the mask is made again with more.
    for (int margin = 2; margin <= 64; margin *= 4) {
        const int ox = margin - static_cast<int>(std::floor(ink.x_bearing));
        const int oy = margin - static_cast<int>(std::floor(ink.y_bearing));
        const int w = static_cast<int>(std::ceil(ink.width)) + 2 * margin + 1;
        const int h = static_cast<int>(std::ceil(ink.height)) + 2 * margin + 1;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
        cairo_t* m = cairo_create(surface);
        SetRasterOptions(m);
        cairo_set_scaled_font(m, font);
        cairo_set_source_rgb(m, 0, 0, 0);
        glyph.x = ox;
        glyph.y = oy;
        cairo_show_glyphs(m, &glyph, 1);
        const bool drawn = cairo_status(m) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(m);
        cairo_surface_flush(surface);
        if (!drawn || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            return nullptr;
        }
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        GlyphMask mask;
        bool edge = false;
        for (int py = 0; py < h; ++py) {
            const unsigned char* row = data + static_cast<ptrdiff_t>(py) * stride;
            for (int px = 0; px < w;) {
                if (row[px] < 128) {
                    ++px;
                    continue;
                }
                int end = px;
                while (end < w && row[end] >= 128) ++end;
                edge |= py == 0 || py == h - 1 || px == 0 || end == w;
                mask.runs.push_back(GlyphRun{py - oy, px - ox, end - px});
                px = end;
            }
        }
        cairo_surface_destroy(surface);
        if (edge) continue;
        if (std::find(faces_.begin(), faces_.end(), key.face) == faces_.end())
            faces_.push_back(cairo_font_face_reference(const_cast<cairo_font_face_t*>(key.face)));
        return &masks_.emplace(key, std::move(mask)).first->second;
    }
    return nullptr;
}

// Fills a glyph's runs at a whole-pixel origin, clipped to the surface.
void FillGlyph(BitmapObject& bmp, const GlyphMask& mask, int ox, int oy, uint32_t pixel) {
    for (const GlyphRun& r : mask.runs) {
        const int py = oy + r.dy;
        if (py < 0 || py >= bmp.height) continue;
        const int x0 = std::max(ox + r.dx, 0), x1 = std::min(ox + r.dx + r.length, bmp.width);
        if (x0 < x1) std::fill_n(bmp.Row(py) + x0, x1 - x0, pixel);
    }
}

// The em matrix of a run's font on the device (a synthesised italic slanted).
cairo_matrix_t FontMatrix(const Layout& l) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, l.scaled.ppemX, 0, l.font->SyntheticItalic() ? -kObliqueShear * l.scaled.ppemY : 0,
                      l.scaled.ppemY, 0, 0);
    return m;
}

// What a plain run is drawn with: the cairo face, the font matrix and the device point
// its first glyph stands on; false when it draws nothing.
struct PlainRun {
    cairo_font_face_t* face = nullptr;
    cairo_matrix_t matrix{};
    double ox = 0, oy = 0;
};
bool PreparePlainRun(const DeviceContext& dc, int x, int y, const Layout& l, int count, PlainRun& run) {
    const FontObject& font = *l.font;
    run.face = font.Face().CairoFace(font.SyntheticBold());
    if (!run.face || count <= 0 || !DrawableSize(dc, l)) return false;
    run.matrix = FontMatrix(l);
    run.ox = std::floor(dc.ToDeviceX(x) + 0.5) + RunStart(dc, l);
    run.oy = std::floor(dc.ToDeviceY(y) + 0.5) + RunBaseline(dc, l);
    return true;
}

// A run's glyphs placed from a device point, short runs without allocating.
class PlacedGlyphs {
public:
    PlacedGlyphs(const Layout& l, int count, double ox, double oy) {
        if (count > kInline) many_.resize(static_cast<size_t>(count));
        cairo_glyph_t* g = data();
        for (int i = 0; i < count; ++i) {
            g[i].index = l.glyphs[static_cast<size_t>(i)];
            g[i].x = ox + l.positions[static_cast<size_t>(i)];
            g[i].y = oy;
        }
    }
    cairo_glyph_t* data() { return many_.empty() ? inline_ : many_.data(); }

private:
    static constexpr int kInline = 32;
    cairo_glyph_t inline_[kInline];
    std::vector<cairo_glyph_t> many_;
};

// This thread's glyph masks.
GlyphMasks& ThreadMasks() {
    thread_local GlyphMasks masks;
    return masks;
}

// Whether a run's glyphs stand on whole pixels, where their masks hold.
bool WholePixelOrigin(const PlainRun& run) {
    return std::floor(run.ox) == run.ox && std::floor(run.oy) == run.oy && std::fabs(run.ox) < 1e9 &&
           std::fabs(run.oy) < 1e9;
}

// Notes in a recorded text call the pixels each glyph of a plain run covers on the
// DC's raster surface, from the masks it is drawn with.
void NoteGlyphInk(DeviceContext& dc, int x, int y, const char* text, const Layout& l, int count, RecordedCall& call) {
    cairo_t* cr = dc.TextContext();
    PlainRun run;
    if (!cr || !PreparePlainRun(dc, x, y, l, count, run) || !WholePixelOrigin(run)) return;
    cairo_set_font_face(cr, run.face);
    cairo_set_font_matrix(cr, &run.matrix);
    call.glyphs.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        RecordedGlyph& g = call.glyphs[static_cast<size_t>(i)];
        g.code = static_cast<BYTE>(text[i]);
        const GlyphKey key{run.face, run.matrix.xx, run.matrix.yy, run.matrix.xy, l.glyphs[static_cast<size_t>(i)]};
        const GlyphMask* mask = ThreadMasks().Find(cr, key);
        if (!mask) continue;
        const int ox = static_cast<int>(run.ox) + l.positions[static_cast<size_t>(i)], oy = static_cast<int>(run.oy);
        for (const GlyphRun& r : mask->runs) {
            const InkRun ink{oy + r.dy, ox + r.dx, ox + r.dx + r.length};
            if (g.runs.empty()) g.box = RECT{ink.x0, ink.y, ink.x1, ink.y + 1};
            g.box.left = std::min<LONG>(g.box.left, ink.x0);
            g.box.right = std::max<LONG>(g.box.right, ink.x1);
            g.box.top = std::min<LONG>(g.box.top, ink.y);
            g.box.bottom = std::max<LONG>(g.box.bottom, ink.y + 1);
            g.runs.push_back(ink);
        }
    }
}

// A plain run on a raster surface through the DC's kept context.
BOOL DrawPlainRun(DeviceContext& dc, cairo_t* cr, int x, int y, const Layout& l, int count) {
    PlainRun run;
    if (!PreparePlainRun(dc, x, y, l, count, run)) return TRUE;
    // cairo keeps its scaled font while face and matrix stay the same.
    cairo_set_font_face(cr, run.face);
    cairo_set_font_matrix(cr, &run.matrix);
    const COLORREF ink = dc.OutputColour(dc.textColour);
    // Glyphs on whole pixels (every plain run's are) are filled from their masks.
    if (WholePixelOrigin(run)) {
        GlyphMasks& masks = ThreadMasks();
        std::array<const GlyphMask*, 64> found{};
        if (count <= static_cast<int>(found.size())) {
            bool all = true;
            for (int i = 0; i < count && all; ++i) {
                const GlyphKey key{run.face, run.matrix.xx, run.matrix.yy, run.matrix.xy, l.glyphs[static_cast<size_t>(i)]};
                found[static_cast<size_t>(i)] = masks.Find(cr, key);
                all = found[static_cast<size_t>(i)] != nullptr;
            }
            if (all) {
                BitmapObject& bmp = *dc.bitmap;
                cairo_surface_flush(bmp.surface);
                const uint32_t pixel = ToPixel(ink);
                for (int i = 0; i < count; ++i)
                    FillGlyph(bmp, *found[static_cast<size_t>(i)],
                              static_cast<int>(run.ox) + l.positions[static_cast<size_t>(i)], static_cast<int>(run.oy),
                              pixel);
                cairo_surface_mark_dirty(bmp.surface);
                return TRUE;
            }
        }
    }
    PlacedGlyphs glyphs(l, count, run.ox, run.oy);
    SetSourceColour(cr, ink);
    cairo_show_glyphs(cr, glyphs.data(), count);
    cairo_surface_flush(cairo_get_target(cr));
    return TRUE;
}

// A plain run on a vector surface, held back to be drawn with the page's other glyphs
// of its font and colour.
BOOL HoldPlainRun(DeviceContext& dc, int x, int y, const Layout& l, int count) {
    PlainRun run;
    if (!PreparePlainRun(dc, x, y, l, count, run)) {
        dc.pageDirty = true;
        return TRUE;
    }
    PlacedGlyphs glyphs(l, count, run.ox, run.oy);
    dc.HoldGlyphs(run.face, run.matrix, dc.textColour, glyphs.data(), count);
    return TRUE;
}

BOOL DrawRun(DeviceContext& dc, int x, int y, UINT options, const RECT* rect, const char* text, int count,
             const INT* dx) {
    if (count < 0 || (count > 0 && !text)) return FALSE;
    // Text is not recorded into an open path; it is simply not drawn there.
    if (dc.pathOpen) return TRUE;
    const bool updateCp = (dc.textAlign & TA_UPDATECP) != 0;
    if (updateCp) {
        x = dc.current.x;
        y = dc.current.y;
    }
    if (dc.recording) {
        const std::string bytes(text ? text : "", static_cast<size_t>(count));
        if (rect)
            Record(dc, RecordedOp::Text, {POINT{x, y}, POINT{rect->left, rect->top}, POINT{rect->right, rect->bottom}},
                   bytes);
        else
            Record(dc, RecordedOp::Text, {POINT{x, y}}, bytes);
    }
    Layout l = LayOut(dc, text, count, dx);
    if (!l.font) return FALSE;
    const FontObject& font = *l.font;
    const FontFace& face = font.Face();

    if (updateCp) {
        const LONG w = static_cast<LONG>(std::lround(l.width / l.sx));
        const UINT h = dc.textAlign & TA_CENTER;
        if (h == TA_LEFT) dc.current.x = x + w;
        else if (h == TA_RIGHT) dc.current.x = x - w;
    }

    // Glyphs are drawn at the same device pixels with or without a translated context;
    // on a raster surface a plain run (no rectangle, background, rotation or strokes)
    // goes through the DC's kept context with its glyphs placed absolutely.
    const bool plain = !(rect && (options & (ETO_OPAQUE | ETO_CLIPPED))) && font.LogFont().lfEscapement % 3600 == 0 &&
                       !(dc.bkMode == OPAQUE && l.width > 0) && !font.LogFont().lfUnderline &&
                       !font.LogFont().lfStrikeOut;
    if (plain && !dc.vector) {
        if (dc.recording && !dc.fakeMetrics && count > 0)
            NoteGlyphInk(dc, x, y, text, l, count, dc.recording->calls.back());
        if (cairo_t* kept = dc.TextContext()) return DrawPlainRun(dc, kept, x, y, l, count);
    }
    if (plain && dc.vector && !dc.docEnded) return HoldPlainRun(dc, x, y, l, count);

    DrawingContext context(dc, DrawingContext::Space::Device);
    if (!context) return TRUE;  // nothing to draw on: measuring DCs accept output
    cairo_t* cr = context.get();

    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_get_font_options(cr, fo);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, fo);
    cairo_font_options_destroy(fo);

    // The rectangle of ExtTextOutA, in device pixels, unrotated.
    if (rect && (options & (ETO_OPAQUE | ETO_CLIPPED))) {
        const double x0 = dc.ToDeviceX(rect->left), x1 = dc.ToDeviceX(rect->right);
        const double y0 = dc.ToDeviceY(rect->top), y1 = dc.ToDeviceY(rect->bottom);
        const double left = std::round(std::min(x0, x1)), right = std::round(std::max(x0, x1));
        const double top = std::round(std::min(y0, y1)), bottom = std::round(std::max(y0, y1));
        if (options & ETO_OPAQUE) FillDeviceRect(cr, left, top, right - left, bottom - top, dc.OutputColour(dc.bkColour));
        if (options & ETO_CLIPPED) {
            cairo_rectangle(cr, left, top, right - left, bottom - top);
            cairo_clip(cr);
        }
    }

    // Reference point on a whole device pixel; the run starts from it along the
    // escapement direction (counter-clockwise on the screen, tenths of a degree).
    const double rx = std::floor(dc.ToDeviceX(x) + 0.5);
    const double ry = std::floor(dc.ToDeviceY(y) + 0.5);
    cairo_translate(cr, rx, ry);
    const LONG escapement = font.LogFont().lfEscapement % 3600;
    if (escapement != 0) cairo_rotate(cr, -escapement * std::numbers::pi / 1800.0);
    cairo_translate(cr, RunStart(dc, l), RunBaseline(dc, l));

    // Text is copied: ROP2 does not apply.
    if (dc.bkMode == OPAQUE && l.width > 0)
        FillDeviceRect(cr, 0, -l.scaled.ascent, l.width, l.scaled.ascent + l.scaled.descent,
                       dc.OutputColour(dc.bkColour));

    const COLORREF ink = dc.OutputColour(dc.textColour);
    if (cairo_font_face_t* cf = face.CairoFace(font.SyntheticBold());
        cf && count > 0 && DrawableSize(dc, l)) {
        cairo_set_font_face(cr, cf);
        const cairo_matrix_t m = FontMatrix(l);
        cairo_set_font_matrix(cr, &m);
        std::vector<cairo_glyph_t> glyphs(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            glyphs[static_cast<size_t>(i)].index = l.glyphs[static_cast<size_t>(i)];
            glyphs[static_cast<size_t>(i)].x = l.positions[static_cast<size_t>(i)];
            glyphs[static_cast<size_t>(i)].y = 0;
        }
        SetSourceColour(cr, ink);
        cairo_show_glyphs(cr, glyphs.data(), count);
    }

    // Underline and strike-out strokes from the face's own tables.
    const double k = l.scaled.ppemY / face.unitsPerEm;
    if (font.LogFont().lfUnderline && l.width > 0) {
        const double top = std::round(-face.underlinePosition * k);
        const double thick = std::max(1.0, std::round(face.underlineThickness * k));
        FillDeviceRect(cr, 0, top, l.width, thick, ink);
    }
    if (font.LogFont().lfStrikeOut && l.width > 0) {
        const double thick = std::max(1.0, std::round(face.strikeoutSize * k));
        const double top = std::round(-face.strikeoutPosition * k) - thick + 1;
        FillDeviceRect(cr, 0, top, l.width, thick, ink);
    }
    return TRUE;
}

// Removes the '&' prefix marks of a DrawText string ("&&" stands for one '&').
std::string WithoutPrefixes(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&' && i + 1 < s.size()) ++i;
        else if (s[i] == '&') continue;
        out += s[i];
    }
    return out;
}

LONG LogicalWidth(const DeviceContext& dc, const std::string& s) {
    Layout l = LayOut(dc, s.data(), static_cast<int>(s.size()));
    return Extent(dc, l).cx;
}

// Splits a DrawText string into lines: at line breaks and, with word breaking, at
// spaces so that each line fits `width` (a single word longer than that stays whole).
std::vector<std::string> SplitLines(const DeviceContext& dc, const std::string& text, UINT format, LONG width) {
    std::vector<std::string> lines;
    if (format & DT_SINGLELINE) {
        std::string one;
        for (char c : text)
            if (c != '\r' && c != '\n') one += c;
        lines.push_back(one);
        return lines;
    }
    std::string current;
    auto flush = [&] {
        lines.push_back(current);
        current.clear();
    };
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n') {
            if (!current.empty() && current.back() == '\r') current.pop_back();
            if (!(format & DT_WORDBREAK)) {
                flush();
                continue;
            }
            // Greedy word wrap of this paragraph.
            std::string para = current, line;
            current.clear();
            size_t p = 0;
            while (p <= para.size()) {
                size_t q = para.find(' ', p);
                if (q == std::string::npos) q = para.size();
                const std::string word = para.substr(p, q - p);
                const std::string candidate = line.empty() ? word : line + ' ' + word;
                if (!line.empty() && LogicalWidth(dc, candidate) > width) {
                    lines.push_back(line);
                    line = word;
                } else {
                    line = candidate;
                }
                p = q + 1;
            }
            lines.push_back(line);
            continue;
        }
        current += text[i];
    }
    return lines;
}

}  // namespace
}  // namespace platform

using platform::DeviceContext;

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c) {
    DeviceContext* dc = DeviceContext::FromHandle(hdc);
    if (!dc) return FALSE;
    return platform::DrawRun(*dc, x, y, 0, nullptr, lpString, c, nullptr);
}

BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCSTR lpString, UINT c, const INT* lpDx) {
    DeviceContext* dc = DeviceContext::FromHandle(hdc);
    if (!dc || c > 0x7FFFFFFFu) return FALSE;
    return platform::DrawRun(*dc, x, y, options, lprect, lpString, static_cast<int>(c), lpDx);
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl) {
    DeviceContext* dc = DeviceContext::FromHandle(hdc);
    if (!dc || !psizl || c < 0 || (c > 0 && !lpString)) return FALSE;
    const platform::Layout l = platform::LayOut(*dc, lpString, c);
    if (!l.font) return FALSE;
    *psizl = platform::Extent(*dc, l);
    return TRUE;
}

BOOL GetTextExtentPointA(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl) {
    return GetTextExtentPoint32A(hdc, lpString, c, psizl);
}

BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm) {
    DeviceContext* dc = DeviceContext::FromHandle(hdc);
    if (!dc || !lptm) return FALSE;
    platform::FontObject* font = platform::SelectedFont(*dc);
    if (!font) return FALSE;
    if (dc->fakeMetrics)
        platform::FakeTextMetrics(font->LogFont(), platform::AbsScale(dc->ScaleX()), platform::AbsScale(dc->ScaleY()),
                                  *lptm);
    else
        font->Metrics(dc->ScaleX(), dc->ScaleY(), dc->dpiX, dc->dpiY, *lptm);
    return TRUE;
}

int GetTextFaceA(HDC hdc, int c, LPSTR lpName) {
    DeviceContext* dc = DeviceContext::FromHandle(hdc);
    if (!dc) return 0;
    platform::FontObject* font = platform::SelectedFont(*dc);
    if (!font) return 0;
    const std::string& name = font->Face().family;
    if (!lpName) return static_cast<int>(name.size()) + 1;
    if (c <= 0) return 0;
    const size_t n = std::min(name.size(), static_cast<size_t>(c - 1));
    std::memcpy(lpName, name.data(), n);
    lpName[n] = '\0';
    return static_cast<int>(n) + 1;
}

BOOL GetCharWidth32A(HDC hdc, UINT iFirst, UINT iLast, INT* lpBuffer) {
    DeviceContext* dc = DeviceContext::FromHandle(hdc);
    if (!dc || !lpBuffer || iFirst > iLast || iLast > 0xFF) return FALSE;
    for (UINT ch = iFirst; ch <= iLast; ++ch) {
        const char byte = static_cast<char>(ch);
        const platform::Layout l = platform::LayOut(*dc, &byte, 1);
        if (!l.font) return FALSE;
        lpBuffer[ch - iFirst] = platform::Extent(*dc, l).cx;
    }
    return TRUE;
}

int DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format) {
    DeviceContext* dc = DeviceContext::FromHandle(hdc);
    if (!dc || !lprc || !lpchText) return 0;
    std::string text = cchText < 0 ? std::string(lpchText) : std::string(lpchText, static_cast<size_t>(cchText));
    if (!(format & DT_NOPREFIX)) text = platform::WithoutPrefixes(text);
    if (format & DT_EXPANDTABS) {
        std::string expanded;
        for (char ch : text) expanded += ch == '\t' ? std::string(8, ' ') : std::string(1, ch);
        text = expanded;
    }
    TEXTMETRICA tm{};
    GetTextMetricsA(hdc, &tm);
    const LONG lineHeight = tm.tmHeight;
    const LONG boxWidth = lprc->right - lprc->left;
    const std::vector<std::string> lines = platform::SplitLines(*dc, text, format, boxWidth);
    const LONG total = lineHeight * static_cast<LONG>(lines.size());

    if (format & DT_CALCRECT) {
        LONG widest = 0;
        for (const auto& line : lines) widest = std::max(widest, platform::LogicalWidth(*dc, line));
        lprc->right = lprc->left + widest;
        lprc->bottom = lprc->top + total;
        return total;
    }

    LONG top = lprc->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) top = lprc->top + (lprc->bottom - lprc->top - lineHeight) / 2;
        else if (format & DT_BOTTOM) top = lprc->bottom - lineHeight;
    }
    // Drawn top-left aligned line by line, whatever the DC's own alignment.
    const UINT savedAlign = dc->textAlign;
    dc->textAlign = TA_LEFT | TA_TOP;
    const UINT clip = (format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const LONG w = platform::LogicalWidth(*dc, line);
        LONG x = lprc->left;
        if (format & DT_CENTER) x = lprc->left + (boxWidth - w) / 2;
        else if (format & DT_RIGHT) x = lprc->right - w;
        platform::DrawRun(*dc, x, top + lineHeight * static_cast<LONG>(i), clip, lprc, line.data(),
                          static_cast<int>(line.size()), nullptr);
    }
    dc->textAlign = savedAlign;
    return total;
}

// ---- CDC text members ------------------------------------------------------------------------

BOOL CDC::TextOut(int x, int y, LPCSTR lpszString, int nCount) { return ::TextOutA(m_hDC, x, y, lpszString, nCount); }

BOOL CDC::TextOut(int x, int y, const CString& str) { return TextOut(x, y, str, str.GetLength()); }

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCSTR lpszString, UINT nCount, LPINT lpDxWidths) {
    return ::ExtTextOutA(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str, LPINT lpDxWidths) {
    return ExtTextOut(x, y, nOptions, lpRect, str, static_cast<UINT>(str.GetLength()), lpDxWidths);
}

CSize CDC::GetTextExtent(LPCSTR lpszString, int nCount) const {
    SIZE size{0, 0};
    if (!::GetTextExtentPoint32A(m_hAttribDC, lpszString, nCount, &size)) return CSize(0, 0);
    return CSize(size);
}

CSize CDC::GetTextExtent(const CString& str) const { return GetTextExtent(str, str.GetLength()); }

CSize CDC::GetOutputTextExtent(LPCSTR lpszString, int nCount) const {
    SIZE size{0, 0};
    if (!::GetTextExtentPoint32A(m_hDC, lpszString, nCount, &size)) return CSize(0, 0);
    return CSize(size);
}

CSize CDC::GetOutputTextExtent(const CString& str) const { return GetOutputTextExtent(str, str.GetLength()); }

BOOL CDC::GetTextMetrics(LPTEXTMETRICA lpMetrics) const { return ::GetTextMetricsA(m_hAttribDC, lpMetrics); }

BOOL CDC::GetOutputTextMetrics(LPTEXTMETRICA lpMetrics) const { return ::GetTextMetricsA(m_hDC, lpMetrics); }

int CDC::GetTextFace(int nCount, LPSTR lpszFacename) const { return ::GetTextFaceA(m_hDC, nCount, lpszFacename); }

int CDC::GetTextFace(CString& rString) const {
    const int needed = ::GetTextFaceA(m_hDC, 0, nullptr);
    if (needed <= 0) {
        rString.Empty();
        return 0;
    }
    std::vector<char> buffer(static_cast<size_t>(needed), '\0');
    const int n = ::GetTextFaceA(m_hDC, needed, buffer.data());
    rString = buffer.data();
    return n;
}

BOOL CDC::GetCharWidth(UINT nFirstChar, UINT nLastChar, LPINT lpBuffer) const {
    return ::GetCharWidth32A(m_hAttribDC, nFirstChar, nLastChar, lpBuffer);
}

// Extra spacing between characters is not supported: it stays 0.
int CDC::SetTextCharacterExtra(int) { return m_hDC ? 0 : static_cast<int>(0x80000000u); }

int CDC::GetTextCharacterExtra() const { return m_hAttribDC ? 0 : static_cast<int>(0x80000000u); }

int CDC::DrawText(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) {
    return ::DrawTextA(m_hDC, lpszString, nCount, lpRect, nFormat);
}

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat) {
    return DrawText(str, str.GetLength(), lpRect, nFormat);
}
