// Lines, shapes, curves and paths.
//
// Every drawing call turns its figure into device-space geometry first. With a path open
// the geometry is only recorded. Otherwise:
//  - raster surfaces: the pixels the call covers are collected into a grid (brush fill,
//    pen outline, background of styled-pen gaps), then each covered pixel is combined
//    once with the DC's ROP2, so drawing the same figure twice with an inverting ROP2
//    restores the surface. Coverage is aliased: fills take the pixels whose centres lie
//    inside (left/top edges in, right/bottom out); wide pens are stroked with cairo;
//    one-pixel pens are rasterised here, leaving out each segment's last pixel;
//  - vector surfaces: the geometry goes to cairo as a plain copy;
//  - measuring DCs: nothing is drawn.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "detail/DeviceContext.h"
#include "Gdi.h"
#include "detail/Raster.h"

namespace platform {
namespace {

using Geometry = std::vector<PathElement>;

constexpr double kPi = 3.14159265358979323846;
// Cairo works in 24.8 fixed point; coordinates are kept well inside its range.
constexpr double kCoordLimit = 4.0e6;
// Pixel k covers device [k, k+1); a fill takes the pixels whose centres (k + 0.5) it
// contains. Shifting fills by a hair to the top left makes an edge through a centre
// take that pixel on the left/top side and leave it on the right/bottom side.
constexpr double kFillShift = -1.0 / 512;
// Wide strokes are centred where a one-pixel line through the same point would be:
// on the centre of the pixel at integer coordinates.
constexpr double kStrokeShift = 0.5 - 1.0 / 512;

double Clamp(double v) { return std::clamp(v, -kCoordLimit, kCoordLimit); }

PathElement MakeElement(PathElement::Type type, double x, double y) {
    PathElement e;
    e.type = type;
    e.x[0] = x;
    e.y[0] = y;
    return e;
}
PathElement MoveEl(double x, double y) { return MakeElement(PathElement::Move, x, y); }
PathElement LineEl(double x, double y) { return MakeElement(PathElement::Line, x, y); }
PathElement CloseEl() { return MakeElement(PathElement::Close, 0, 0); }
PathElement CurveEl(double x1, double y1, double x2, double y2, double x3, double y3) {
    PathElement e;
    e.type = PathElement::Curve;
    e.x[0] = x1;
    e.y[0] = y1;
    e.x[1] = x2;
    e.y[1] = y2;
    e.x[2] = x3;
    e.y[2] = y3;
    return e;
}

// The end point of an element (for Close: unknown, callers track figure starts).
void EndPoint(const PathElement& e, double& x, double& y) {
    const int i = e.type == PathElement::Curve ? 2 : 0;
    x = e.x[i];
    y = e.y[i];
}

// ---- geometry builders (device space) -----------------------------------------------------

struct DevPoint {
    double x, y;
};

DevPoint Dev(const DeviceContext& dc, double x, double y) { return DevPoint{dc.ToDeviceX(x), dc.ToDeviceY(y)}; }

// An elliptic arc from parameter a0 to a1 (radians, y down: growing angles turn clockwise
// on screen) as cubic Béziers of at most a quarter turn each.
void AppendArc(Geometry& g, double cx, double cy, double rx, double ry, double a0, double a1, bool move) {
    auto at = [&](double a) { return DevPoint{cx + rx * std::cos(a), cy + ry * std::sin(a)}; };
    const DevPoint p0 = at(a0);
    if (move) g.push_back(MoveEl(p0.x, p0.y));
    const double sweep = a1 - a0;
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (kPi / 2) - 1e-9)));
    const double step = sweep / pieces;
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    for (int i = 0; i < pieces; ++i) {
        const double t0 = a0 + step * i;
        const double t1 = t0 + step;
        const DevPoint s = at(t0), e = at(t1);
        g.push_back(CurveEl(s.x - k * rx * std::sin(t0), s.y + k * ry * std::cos(t0),  //
                            e.x + k * rx * std::sin(t1), e.y - k * ry * std::cos(t1),  //
                            e.x, e.y));
    }
}

struct DevBox {
    double l, t, r, b;
};

// The device box of a logical rectangle, normalised, with the right and bottom edges
// pulled in by one pixel: the figure's outline runs through [l, r-1] x [t, b-1].
DevBox ShapeBox(const DeviceContext& dc, int left, int top, int right, int bottom) {
    double l = dc.ToDeviceX(left), r = dc.ToDeviceX(right);
    double t = dc.ToDeviceY(top), b = dc.ToDeviceY(bottom);
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    r = std::max(l, r - 1);
    b = std::max(t, b - 1);
    return DevBox{l, t, r, b};
}

Geometry RectangleGeometry(const DevBox& box) {
    return Geometry{MoveEl(box.l, box.t), LineEl(box.r, box.t), LineEl(box.r, box.b), LineEl(box.l, box.b),
                    CloseEl()};
}

Geometry EllipseGeometry(const DevBox& box) {
    Geometry g;
    const double cx = (box.l + box.r) / 2, cy = (box.t + box.b) / 2;
    AppendArc(g, cx, cy, (box.r - box.l) / 2, (box.b - box.t) / 2, 0, 2 * kPi, true);
    g.push_back(CloseEl());
    return g;
}

Geometry RoundRectGeometry(const DevBox& box, double rx, double ry) {
    rx = std::min(rx, (box.r - box.l) / 2);
    ry = std::min(ry, (box.b - box.t) / 2);
    Geometry g;
    g.push_back(MoveEl(box.l + rx, box.t));
    g.push_back(LineEl(box.r - rx, box.t));
    AppendArc(g, box.r - rx, box.t + ry, rx, ry, -kPi / 2, 0, false);
    g.push_back(LineEl(box.r, box.b - ry));
    AppendArc(g, box.r - rx, box.b - ry, rx, ry, 0, kPi / 2, false);
    g.push_back(LineEl(box.l + rx, box.b));
    AppendArc(g, box.l + rx, box.b - ry, rx, ry, kPi / 2, kPi, false);
    g.push_back(LineEl(box.l, box.t + ry));
    AppendArc(g, box.l + rx, box.t + ry, rx, ry, kPi, 3 * kPi / 2, false);
    g.push_back(CloseEl());
    return g;
}

// ---- pens ------------------------------------------------------------------------------------

struct PenSetup {
    bool draw = false;
    bool cosmetic = true;  // one device pixel, rasterised here
    double width = 1;      // device units
    cairo_line_cap_t cap = CAIRO_LINE_CAP_ROUND;
    cairo_line_join_t join = CAIRO_LINE_JOIN_ROUND;
    std::vector<double> dashes;  // device units, on/off alternating
};

std::vector<double> StylePattern(UINT style, double unit) {
    switch (style) {
        case PS_DASH: return {18 * unit, 6 * unit};
        case PS_DOT: return {3 * unit, 3 * unit};
        case PS_DASHDOT: return {9 * unit, 6 * unit, 3 * unit, 6 * unit};
        case PS_DASHDOTDOT: return {9 * unit, 3 * unit, 3 * unit, 3 * unit, 3 * unit, 3 * unit};
        case PS_ALTERNATE: return {unit, unit};
        default: return {};
    }
}

// A user dash array of a geometric pen as cairo is given it. An odd array runs twice
// (on and off swap in the second run), so it is written out twice. A dash of length 0
// is a dot of the pen's caps; cairo 1.16 drops such a dash when a drawn dash comes
// before it in the pattern, so it gets a length far below a pixel instead.
std::vector<double> GeometricUserDashes(const std::vector<DWORD>& dashes, double scale) {
    std::vector<double> out;
    const size_t runs = dashes.size() % 2 ? 2 : 1;
    for (size_t r = 0; r < runs; ++r)
        for (DWORD d : dashes) out.push_back(d * scale);
    for (size_t i = 0; i < out.size(); i += 2)
        if (out[i] == 0) out[i] = 1e-3;
    return out;
}

PenSetup SetupPen(const DeviceContext& dc) {
    PenSetup s;
    const PenObject* pen = dc.pen;
    if (!pen || pen->LineStyle() == PS_NULL) return s;
    s.draw = true;
    const double scale = std::fabs(dc.ScaleX());
    const UINT style = pen->LineStyle();
    if (pen->extended && pen->Geometric()) {
        s.cosmetic = false;
        // A line never vanishes: a geometric pen thinner than a device pixel (width 0,
        // or a thin pen under a fine mapping) draws one pixel wide.
        s.width = std::max(pen->width * scale, 1.0);
        switch (pen->style & PS_ENDCAP_MASK) {
            case PS_ENDCAP_SQUARE: s.cap = CAIRO_LINE_CAP_SQUARE; break;
            case PS_ENDCAP_FLAT: s.cap = CAIRO_LINE_CAP_BUTT; break;
            default: s.cap = CAIRO_LINE_CAP_ROUND; break;
        }
        switch (pen->style & PS_JOIN_MASK) {
            case PS_JOIN_MITER: s.join = CAIRO_LINE_JOIN_MITER; break;
            case PS_JOIN_BEVEL: s.join = CAIRO_LINE_JOIN_BEVEL; break;
            default: s.join = CAIRO_LINE_JOIN_ROUND; break;
        }
        if (style == PS_USERSTYLE) {
            s.dashes = GeometricUserDashes(pen->dashes, scale);
        } else {
            s.dashes = StylePattern(style, std::max(s.width, 1.0));
        }
        return s;
    }
    const double deviceWidth = pen->width * scale;
    if (pen->width == 0 || deviceWidth <= 1.0 || pen->extended) {
        s.cosmetic = true;
        s.width = 1;
        s.cap = CAIRO_LINE_CAP_BUTT;
        s.join = CAIRO_LINE_JOIN_MITER;
        if (style == PS_USERSTYLE) {
            for (DWORD d : pen->dashes) s.dashes.push_back(d);
        } else {
            s.dashes = StylePattern(style, 1);
        }
        return s;
    }
    // Plain wide pens: round ends and joins, always solid.
    s.cosmetic = false;
    s.width = deviceWidth;
    return s;
}

void ApplyPen(cairo_t* cr, const PenSetup& pen) {
    cairo_set_line_width(cr, pen.width);
    cairo_set_line_cap(cr, pen.cap);
    cairo_set_line_join(cr, pen.join);
    if (!pen.dashes.empty()) cairo_set_dash(cr, pen.dashes.data(), static_cast<int>(pen.dashes.size()), 0);
}

}  // namespace

void BuildPath(cairo_t* cr, const Geometry& g, double shift, double scale) {
    auto at = [&](double v) { return (Clamp(v) + shift) * scale; };
    cairo_new_path(cr);
    for (const PathElement& e : g) {
        switch (e.type) {
            case PathElement::Move: cairo_move_to(cr, at(e.x[0]), at(e.y[0])); break;
            case PathElement::Line: cairo_line_to(cr, at(e.x[0]), at(e.y[0])); break;
            case PathElement::Curve:
                cairo_curve_to(cr, at(e.x[0]), at(e.y[0]), at(e.x[1]), at(e.y[1]), at(e.x[2]), at(e.y[2]));
                break;
            case PathElement::Close: cairo_close_path(cr); break;
        }
    }
}

namespace {

// A pen whose widths and dashes are multiplied by `scale`.
PenSetup ScaledPen(PenSetup pen, double scale) {
    pen.width *= scale;
    for (double& d : pen.dashes) d *= scale;
    return pen;
}

// ---- raster coverage -------------------------------------------------------------------------

enum Cell : uint8_t { kEmpty = 0, kBrush = 1, kPen = 2, kGap = 3 };

// Coverage of one drawing call over a clipped box of the surface.
struct Grid {
    int x0 = 0, y0 = 0, w = 0, h = 0;
    std::vector<uint8_t> cells;
    uint8_t* Cell(int x, int y) {
        if (x < x0 || y < y0 || x >= x0 + w || y >= y0 + h) return nullptr;
        return &cells[static_cast<size_t>(y - y0) * static_cast<size_t>(w) + static_cast<size_t>(x - x0)];
    }
};

struct Bounds {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    void Add(double ax0, double ay0, double ax1, double ay1) {
        x0 = std::min(x0, ax0);
        y0 = std::min(y0, ay0);
        x1 = std::max(x1, ax1);
        y1 = std::max(y1, ay1);
    }
    bool Empty() const { return x0 > x1 || y0 > y1; }
};

Grid MakeGrid(const Bounds& b, int surfaceW, int surfaceH) {
    Grid grid;
    if (b.Empty()) return grid;
    const int x0 = static_cast<int>(std::max(0.0, std::floor(b.x0) - 1));
    const int y0 = static_cast<int>(std::max(0.0, std::floor(b.y0) - 1));
    const int x1 = static_cast<int>(std::min<double>(surfaceW, std::ceil(b.x1) + 1));
    const int y1 = static_cast<int>(std::min<double>(surfaceH, std::ceil(b.y1) + 1));
    if (x1 <= x0 || y1 <= y0) return grid;
    grid.x0 = x0;
    grid.y0 = y0;
    grid.w = x1 - x0;
    grid.h = y1 - y0;
    grid.cells.assign(static_cast<size_t>(grid.w) * static_cast<size_t>(grid.h), kEmpty);
    return grid;
}

// The part of a row of bytes between its first and its last non-zero byte: [first,
// last), empty when all are zero. Thin figures leave most of their box empty.
void NonZeroSpan(const uint8_t* row, int w, int& first, int& last) {
    auto zero8 = [row](int at) {
        uint64_t v;
        std::memcpy(&v, row + at, sizeof v);
        return v == 0;
    };
    int a = 0;
    while (a + 8 <= w && zero8(a)) a += 8;
    while (a < w && row[a] == 0) ++a;
    int b = w;
    while (b - 8 >= a && zero8(b - 8)) b -= 8;
    while (b > a && row[b - 1] == 0) --b;
    first = a;
    last = b;
}

// A scratch cairo context for measuring and flattening paths.
struct ScratchContext {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    ScratchContext() { cairo_set_tolerance(cr, 0.05); }
    ~ScratchContext() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    ScratchContext(const ScratchContext&) = delete;
    ScratchContext& operator=(const ScratchContext&) = delete;
};

// The scratch context of this thread for one use: made once and reused, since making a
// surface and a context cost more than a small figure's own work. Each use starts from
// the state it was made with (pen settings of the last use are undone); a context that
// cairo put into an error state is replaced.
class Scratch {
public:
    Scratch() {
        thread_local std::unique_ptr<ScratchContext> context;
        if (!context || cairo_status(context->cr) != CAIRO_STATUS_SUCCESS) context = std::make_unique<ScratchContext>();
        cr = context->cr;
        cairo_save(cr);
    }
    ~Scratch() {
        cairo_new_path(cr);
        cairo_restore(cr);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    cairo_t* cr;
};

// Marks the cells whose pixels cairo covers (aliased) with `value`.
//
// The mask is larger than the grid on every side by more than the pen's width: cairo
// 1.16's aliased stroker fills the inside of a wide rectangle outline, and culls dashes
// wrongly, when the surface is much smaller than the pen (a 1x1 hit-test bitmap far
// inside a rectangle turned black, one on a dashed edge stayed white). With room around
// the grid the outline is stroked as on a large surface; only the grid's own cells are
// read back.
void RasteriseWithCairo(Grid& grid, const Geometry& g, bool fill, cairo_fill_rule_t rule, const PenSetup* pen,
                        uint8_t value) {
    if (grid.w <= 0 || grid.h <= 0) return;
    // Room for everything a pen can reach around the grid (dashes and caps included).
    const int kPad = 4 + (pen ? static_cast<int>(std::ceil(std::min(pen->width, 4096.0))) : 0);
    // The mask's pixels live in a buffer of this thread kept from call to call: a
    // figure costs less than allocating and clearing a surface of its own.
    const int maskW = grid.w + 2 * kPad, maskH = grid.h + 2 * kPad;
    const int maskStride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, maskW);
    if (maskStride <= 0) return;
    thread_local std::vector<unsigned char> pixels;
    const size_t bytes = static_cast<size_t>(maskStride) * static_cast<size_t>(maskH);
    if (pixels.size() < bytes) pixels.resize(bytes);
    std::fill_n(pixels.begin(), bytes, 0);
    cairo_surface_t* mask = cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_A8, maskW, maskH, maskStride);
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(mask);
        return;
    }
    cairo_t* cr = cairo_create(mask);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_translate(cr, -(grid.x0 - kPad), -(grid.y0 - kPad));
    BuildPath(cr, g, fill ? kFillShift : kStrokeShift);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    if (fill) {
        cairo_set_fill_rule(cr, rule);
        cairo_fill(cr);
    } else {
        ApplyPen(cr, *pen);
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(mask);
    const unsigned char* data = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    for (int y = 0; y < grid.h; ++y) {
        int first = 0, last = 0;
        NonZeroSpan(data + (y + kPad) * stride + kPad, grid.w, first, last);
        for (int x = first; x < last; ++x) {
            if (data[(y + kPad) * stride + x + kPad] >= 128) {
                uint8_t& c = grid.cells[static_cast<size_t>(y) * static_cast<size_t>(grid.w) + static_cast<size_t>(x)];
                if (value == kPen || c == kEmpty) c = value;
            }
        }
    }
    cairo_surface_destroy(mask);
    constexpr size_t kKeptBytes = size_t{16} << 20;  // a page or two; more is given back
    if (pixels.size() > kKeptBytes) std::vector<unsigned char>().swap(pixels);
}

// Flattened figures of a geometry: polylines in device space.
struct Polyline {
    std::vector<DevPoint> pts;
    bool closed = false;
};

// A coordinate as cairo keeps it: the nearest 1/256 (24.8 fixed point, ties to even).
double FixedPoint(double v) { return std::nearbyint(Clamp(v) * 256.0) / 256.0; }

std::vector<Polyline> Flatten(const Geometry& g) {
    std::vector<Polyline> out;
    // A single straight segment (a line drawn with LineTo) is what cairo would give
    // back for it: its two ends in fixed point. Spared the round trip through a path.
    if (g.size() == 2 && g[0].type == PathElement::Move && g[1].type == PathElement::Line) {
        out.push_back(Polyline{{DevPoint{FixedPoint(g[0].x[0]), FixedPoint(g[0].y[0])},
                                DevPoint{FixedPoint(g[1].x[0]), FixedPoint(g[1].y[0])}},
                               false});
        return out;
    }
    Scratch scratch;
    BuildPath(scratch.cr, g, 0);
    cairo_path_t* path = cairo_copy_path_flat(scratch.cr);
    if (path->status == CAIRO_STATUS_SUCCESS) {
        for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
            const cairo_path_data_t& d = path->data[i];
            switch (d.header.type) {
                case CAIRO_PATH_MOVE_TO:
                    out.push_back(Polyline{});
                    out.back().pts.push_back(DevPoint{path->data[i + 1].point.x, path->data[i + 1].point.y});
                    break;
                case CAIRO_PATH_LINE_TO:
                    if (out.empty()) out.push_back(Polyline{});
                    out.back().pts.push_back(DevPoint{path->data[i + 1].point.x, path->data[i + 1].point.y});
                    break;
                case CAIRO_PATH_CLOSE_PATH:
                    if (!out.empty()) out.back().closed = true;
                    break;
                default: break;
            }
        }
    }
    cairo_path_destroy(path);
    return out;
}

// One-pixel outline: each segment from pixel floor(start) to floor(end), end left out,
// so joined segments set each joint once. A dash pattern runs on across segments; with
// `gaps` the off pixels are marked for the background colour.
void RasteriseCosmetic(Grid& grid, const std::vector<Polyline>& figures, const PenSetup& pen, bool gaps,
                       int surfaceW, int surfaceH) {
    std::vector<int> pattern;
    for (double d : pen.dashes) pattern.push_back(std::max(0, static_cast<int>(std::lround(d))));
    // An odd-length style repeats with on and off swapped: written out twice it is even.
    if (pattern.size() % 2 == 1) pattern.insert(pattern.end(), pattern.begin(), pattern.end());
    int patternTotal = 0;
    for (int v : pattern) patternTotal += v;
    size_t patternIndex = 0;
    int remaining = pattern.empty() ? 0 : pattern[0];
    auto advance = [&]() -> bool {  // true when the current pixel is "on"
        if (patternTotal == 0) return true;
        while (remaining == 0) {
            patternIndex = (patternIndex + 1) % pattern.size();
            remaining = pattern[patternIndex];
        }
        const bool on = (patternIndex % 2) == 0;
        --remaining;
        return on;
    };
    auto plot = [&](int64_t x, int64_t y) {
        const bool on = advance();
        uint8_t* c = grid.Cell(static_cast<int>(x), static_cast<int>(y));
        if (!c) return;
        if (on) {
            *c = kPen;
        } else if (gaps && *c != kPen) {
            *c = kGap;
        }
    };
    // Each segment's pixels are a function of its own end points only: pixel t (t steps
    // along the major axis from the start, the last pixel left out) sits at the minor
    // position rounded from the exact line. Only the steps that can reach the surface
    // are walked, and the dash pattern is advanced over the others, so that a line
    // gives the same pixels and dashes on a large surface and on a small bitmap over
    // part of it, and enormous coordinates cost nothing.
    auto floorDiv = [](int64_t a, int64_t b) {  // b > 0
        const int64_t q = a / b;
        return (a % b != 0 && a < 0) ? q - 1 : q;
    };
    auto skip = [&](int64_t n) {
        if (patternTotal == 0 || n <= 0) return;
        for (int64_t k = n % patternTotal; k > 0; --k) advance();
    };
    const double lo = -4, hiX = surfaceW + 4.0, hiY = surfaceH + 4.0;
    for (const Polyline& fig : figures) {
        std::vector<DevPoint> pts = fig.pts;
        if (fig.closed && !pts.empty()) pts.push_back(pts.front());
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            const int64_t x0 = static_cast<int64_t>(std::floor(pts[i].x));
            const int64_t y0 = static_cast<int64_t>(std::floor(pts[i].y));
            const int64_t x1 = static_cast<int64_t>(std::floor(pts[i + 1].x));
            const int64_t y1 = static_cast<int64_t>(std::floor(pts[i + 1].y));
            const int64_t dx = x1 - x0, dy = y1 - y0;
            const bool xMajor = std::llabs(dx) >= std::llabs(dy);
            const int64_t steps = xMajor ? std::llabs(dx) : std::llabs(dy);
            if (steps == 0) continue;
            const int64_t major0 = xMajor ? x0 : y0, minor0 = xMajor ? y0 : x0;
            const int64_t dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
            const int64_t sMajor = dMajor > 0 ? 1 : -1;
            // Steps whose pixel can lie in the clip box, from both axes, one step wider.
            double tLo = 0, tHi = static_cast<double>(steps - 1);
            auto limit = [&](double start, double delta, double boxLo, double boxHi) {
                if (delta == 0) {
                    if (start < boxLo - 1 || start > boxHi + 1) tHi = -1;
                    return;
                }
                double a = (boxLo - 1 - start) / delta * static_cast<double>(steps);
                double b = (boxHi + 1 - start) / delta * static_cast<double>(steps);
                if (a > b) std::swap(a, b);
                tLo = std::max(tLo, std::floor(a));
                tHi = std::min(tHi, std::ceil(b));
            };
            limit(static_cast<double>(x0), static_cast<double>(dx), lo, hiX);
            limit(static_cast<double>(y0), static_cast<double>(dy), lo, hiY);
            if (tHi < tLo) {
                skip(steps);
                continue;
            }
            const int64_t tFirst = static_cast<int64_t>(tLo), tLast = static_cast<int64_t>(tHi);
            skip(tFirst);
            for (int64_t t = tFirst; t <= tLast; ++t) {
                const int64_t major = major0 + sMajor * t;
                // Round half up: floor((2 t dMinor + steps) / (2 steps)).
                const int64_t minor = minor0 + floorDiv(2 * t * dMinor + steps, 2 * steps);
                if (xMajor)
                    plot(major, minor);
                else
                    plot(minor, major);
            }
            skip(steps - 1 - tLast);
        }
    }
}

void CosmeticBounds(Bounds& b, const std::vector<Polyline>& figures) {
    for (const Polyline& fig : figures) {
        for (const DevPoint& p : fig.pts) b.Add(p.x, p.y, p.x + 1, p.y + 1);
    }
}

// Writes the covered cells to the surface, each pixel once, through the ROP2.
void ApplyGrid(DeviceContext& dc, const Grid& grid, int rop2) {
    if (grid.w <= 0 || grid.h <= 0 || rop2 == R2_NOP) return;
    BitmapObject* bmp = dc.bitmap;
    const uint32_t colours[4] = {
        0,
        dc.brush ? ToPixel(dc.OutputColour(dc.brush->colour)) : 0,
        dc.pen ? ToPixel(dc.OutputColour(dc.pen->colour)) : 0,
        ToPixel(dc.OutputColour(dc.bkColour)),
    };
    cairo_surface_flush(bmp->surface);
    for (int y = 0; y < grid.h; ++y) {
        uint32_t* row = bmp->Row(grid.y0 + y) + grid.x0;
        const uint8_t* cells = &grid.cells[static_cast<size_t>(y) * static_cast<size_t>(grid.w)];
        int first = 0, last = 0;
        NonZeroSpan(cells, grid.w, first, last);  // kEmpty is 0
        if (rop2 == R2_COPYPEN) {
            // The pen's own colour, whatever was there: the surface need not be read.
            for (int x = first; x < last; ++x)
                if (cells[x] != kEmpty) row[x] = colours[cells[x]] & kRgbMask;
            continue;
        }
        for (int x = first; x < last; ++x) {
            if (cells[x] == kEmpty) continue;
            uint32_t& d = row[x];
            d = ApplyRop2(rop2, colours[cells[x]], d & kRgbMask);
        }
    }
    cairo_surface_mark_dirty(bmp->surface);
}

cairo_fill_rule_t FillRule(const DeviceContext& dc) {
    return dc.polyFillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD;
}

bool BrushPaints(const DeviceContext& dc) { return dc.brush && !dc.brush->Hollow(); }

// Whether a straight-edged geometry has a figure whose corners do not all lie on one
// line (only such a figure has area to fill).
bool HasArea(const Geometry& g) {
    size_t start = 0;
    while (start < g.size()) {
        size_t end = start + 1;
        while (end < g.size() && g[end].type != PathElement::Move) ++end;
        // The figure's corners: g[start .. end), closes left out.
        const PathElement* a = nullptr;
        const PathElement* b = nullptr;
        for (size_t i = start; i < end; ++i) {
            const PathElement& p = g[i];
            if (p.type == PathElement::Close) continue;
            if (!a) {
                a = &p;
            } else if (!b) {
                if (p.x[0] != a->x[0] || p.y[0] != a->y[0]) b = &p;
            } else {
                const double cross = (b->x[0] - a->x[0]) * (p.y[0] - a->y[0]) - (b->y[0] - a->y[0]) * (p.x[0] - a->x[0]);
                if (cross != 0) return true;
            }
        }
        start = end;
    }
    return false;
}

void OutputRaster(DeviceContext& dc, const Geometry& g, bool fill, bool stroke) {
    const PenSetup pen = SetupPen(dc);
    fill = fill && BrushPaints(dc);
    stroke = stroke && pen.draw;
    if (!fill && !stroke) return;
    const int W = dc.bitmap->width, H = dc.bitmap->height;

    Bounds bounds;
    const bool curved = std::any_of(g.begin(), g.end(), [](const PathElement& e) { return e.type == PathElement::Curve; });
    if (fill && !curved) {
        // Straight edges: the box of the corners holds the fill (the grid only has to
        // hold every pixel the fill covers). Figures whose corners all lie on one line
        // cover nothing, as cairo finds for them.
        if (HasArea(g)) {
            for (const PathElement& e : g)
                if (e.type != PathElement::Close)
                    bounds.Add(Clamp(e.x[0]) + kFillShift, Clamp(e.y[0]) + kFillShift, Clamp(e.x[0]) + kFillShift,
                               Clamp(e.y[0]) + kFillShift);
        }
    } else if (fill) {
        Scratch scratch;
        BuildPath(scratch.cr, g, kFillShift);
        double x0, y0, x1, y1;
        cairo_fill_extents(scratch.cr, &x0, &y0, &x1, &y1);
        // A figure without area covers no pixel, and cairo gives its extents as the
        // origin: taken as they are, a zero-width beam stroke on the far side of the
        // page would turn into a coverage grid of the whole page.
        if (x1 > x0 && y1 > y0) bounds.Add(x0, y0, x1, y1);
    }
    std::vector<Polyline> figures;
    if (stroke && pen.cosmetic) {
        figures = Flatten(g);
        // A one-pixel outline takes the pixel under each point of a straight segment,
        // whose ends lie on pixel corners; a curve's points lie anywhere between, and
        // taking the pixel below and right of each would pull its right and bottom
        // sides inwards by up to a pixel. Curves take the nearest pixel instead.
        if (curved) {
            for (Polyline& fig : figures)
                for (DevPoint& p : fig.pts) p.x += 0.5, p.y += 0.5;
        }
        CosmeticBounds(bounds, figures);
    } else if (stroke) {
        Scratch scratch;
        BuildPath(scratch.cr, g, kStrokeShift);
        ApplyPen(scratch.cr, pen);
        double x0, y0, x1, y1;
        cairo_stroke_extents(scratch.cr, &x0, &y0, &x1, &y1);
        bounds.Add(x0, y0, x1, y1);
    }
    Grid grid = MakeGrid(bounds, W, H);
    if (grid.w <= 0) return;
    if (fill) RasteriseWithCairo(grid, g, true, FillRule(dc), nullptr, kBrush);
    if (stroke && pen.cosmetic) {
        RasteriseCosmetic(grid, figures, pen, dc.bkMode == OPAQUE && !pen.dashes.empty(), W, H);
    } else if (stroke) {
        RasteriseWithCairo(grid, g, false, FillRule(dc), &pen, kPen);
    }
    ApplyGrid(dc, grid, dc.rop2);
}

// Whether g is one closed figure of straight edges that is convex: every corner turns
// the same way and the edges go round once. Such a figure covers the same by either
// fill rule. `clockwise` gets it running clockwise on the page (y down), or as it is
// when it has no area.
bool ConvexFigure(const Geometry& g, Geometry& clockwise) {
    if (g.size() < 4 || g.front().type != PathElement::Move || g.back().type != PathElement::Close) return false;
    const size_t corners = g.size() - 1;
    for (size_t i = 0; i < corners; ++i) {
        if (i > 0 && g[i].type != PathElement::Line) return false;
        // Corners cairo cannot hold are pulled in, which may turn the figure round.
        if (std::fabs(g[i].x[0]) > kCoordLimit || std::fabs(g[i].y[0]) > kCoordLimit) return false;
    }
    auto sign = [](double v) { return (v > 0) - (v < 0); };
    // The edges with length, round the figure and on into the first one again (for the
    // turn at the first corner and the direction change there).
    struct Edge {
        double dx, dy;
    };
    std::vector<Edge> edges;
    edges.reserve(corners + 1);
    double area2 = 0;
    for (size_t i = 0; i < corners; ++i) {
        const PathElement& a = g[i];
        const PathElement& b = g[(i + 1) % corners];
        area2 += a.x[0] * b.y[0] - b.x[0] * a.y[0];
        if (b.x[0] != a.x[0] || b.y[0] != a.y[0]) edges.push_back(Edge{b.x[0] - a.x[0], b.y[0] - a.y[0]});
    }
    if (edges.size() < 2) return false;
    edges.push_back(edges.front());
    // A convex figure goes back and forth once across and once down; one wound round
    // twice (a star) changes direction more often.
    int turn = 0, xChanges = 0, yChanges = 0, xLast = 0, yLast = 0;
    for (size_t i = 0; i < edges.size(); ++i) {
        const Edge& e = edges[i];
        if (i > 0) {
            const Edge& p = edges[i - 1];
            const int t = sign(p.dx * e.dy - p.dy * e.dx);
            if (t == 0 && p.dx * e.dx + p.dy * e.dy < 0) return false;  // turns right back
            if (t != 0 && turn != 0 && t != turn) return false;
            if (t != 0) turn = t;
        }
        const int sx = sign(e.dx), sy = sign(e.dy);
        if (sx != 0 && xLast != 0 && sx != xLast) ++xChanges;
        if (sy != 0 && yLast != 0 && sy != yLast) ++yChanges;
        if (sx != 0) xLast = sx;
        if (sy != 0) yLast = sy;
    }
    if (xChanges > 2 || yChanges > 2) return false;
    clockwise = g;
    if (area2 < 0) std::reverse(clockwise.begin() + 1, clockwise.end() - 1);
    return true;
}

// Whether g is one closed figure of four corners whose edges run across and down.
bool IsBox(const Geometry& g) {
    if (g.size() != 5 || g[0].type != PathElement::Move || g[4].type != PathElement::Close) return false;
    for (size_t i = 0; i < 4; ++i) {
        const PathElement& a = g[i];
        const PathElement& b = g[(i + 1) % 4];
        if (i > 0 && a.type != PathElement::Line) return false;
        if (a.x[0] != b.x[0] && a.y[0] != b.y[0]) return false;
    }
    return true;
}

void OutputVector(DeviceContext& dc, const Geometry& g, bool fill, bool stroke) {
    if (dc.rop2 == R2_NOP) return;
    const PenSetup pen = SetupPen(dc);
    fill = fill && BrushPaints(dc);
    stroke = stroke && pen.draw;
    if (!fill && !stroke) return;
    // What is held in the one colour this paints may stay held.
    const bool gapsPainted = stroke && pen.cosmetic && !pen.dashes.empty() && dc.bkMode == OPAQUE;
    const COLORREF paints = fill ? dc.brush->colour : dc.pen->colour;
    if (gapsPainted || (fill && stroke && dc.brush->colour != dc.pen->colour)) {
        dc.DrawHeld();
    } else if (dc.dpiX == dc.dpiY && (!stroke || pen.dashes.empty())) {
        // One colour, a solid pen: the geometry joins the held shapes. A box stays a
        // path of its own: viewers snap a path that is one box to whole pixels, so a
        // thin bar line shows crisp on screen, and never a box among other figures.
        if (g.front().type == PathElement::Move && !IsBox(g)) {
            DeviceContext::ShapeStyle style;
            style.fill = fill;
            style.stroke = stroke;
            if (stroke) style.width = pen.width, style.cap = pen.cap, style.join = pen.join;
            Geometry clockwise;
            const bool convex = ConvexFigure(g, clockwise);
            dc.HoldShape(style, paints, convex ? clockwise : g, convex, FillRule(dc));
            return;
        }
    }
    dc.DrawHeldUnless(paints);
    cairo_t* cr = cairo_create(dc.vector);
    // With one resolution across and down, the geometry and pen are turned into points
    // here and cairo draws with its own untransformed space: a stroke under a scaled
    // space is written as a save, a transform and a restore around every outline.
    double unit = 1;
    if (dc.dpiX == dc.dpiY) unit = 72.0 / dc.dpiX;
    else cairo_scale(cr, 72.0 / dc.dpiX, 72.0 / dc.dpiY);
    if (fill) {
        BuildPath(cr, g, 0, unit);
        cairo_set_fill_rule(cr, FillRule(dc));
        SetSourceColour(cr, dc.brush->colour);
        cairo_fill(cr);
    }
    if (stroke) {
        BuildPath(cr, g, 0, unit);
        if (pen.cosmetic && !pen.dashes.empty() && dc.bkMode == OPAQUE) {
            PenSetup solid = ScaledPen(pen, unit);
            solid.dashes.clear();
            ApplyPen(cr, solid);
            SetSourceColour(cr, dc.bkColour);
            cairo_stroke_preserve(cr);
        }
        ApplyPen(cr, ScaledPen(pen, unit));
        SetSourceColour(cr, dc.pen->colour);
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    dc.pageDirty = true;
}

// Draws geometry: fills its figures with the brush and/or outlines them with the pen.
void Output(DeviceContext& dc, const Geometry& g, bool fill, bool stroke) {
    if (g.empty()) return;
    switch (dc.Kind()) {
        case SurfaceKind::RasterColour:
        case SurfaceKind::RasterMono:
            if (dc.HasPixels()) OutputRaster(dc, g, fill, stroke);
            break;
        case SurfaceKind::Vector: OutputVector(dc, g, fill, stroke); break;
        case SurfaceKind::None: break;
    }
}

// With a path open, appends the geometry and returns true. `continues` geometry starts
// at the current position and extends the open figure when the path ends there.
bool Record(DeviceContext& dc, const Geometry& g, bool continues) {
    if (!dc.pathOpen) return false;
    size_t first = 0;
    if (continues && !g.empty() && g[0].type == PathElement::Move && !dc.path.empty() &&
        dc.path.back().type != PathElement::Close) {
        double x, y;
        EndPoint(dc.path.back(), x, y);
        if (x == g[0].x[0] && y == g[0].y[0]) first = 1;
    }
    dc.path.insert(dc.path.end(), g.begin() + static_cast<ptrdiff_t>(first), g.end());
    return true;
}

void Draw(DeviceContext& dc, const Geometry& g, bool fill, bool stroke, bool continues) {
    if (!Record(dc, g, continues)) Output(dc, g, fill, stroke);
}

}  // namespace
}  // namespace platform

using platform::DeviceContext;
using platform::Geometry;
using platform::PathElement;

namespace {

DeviceContext* Dc(HDC hdc) { return DeviceContext::FromHandle(hdc); }

}  // namespace

BOOL LineTo(HDC hdc, int x, int y) {
    DeviceContext* dc = Dc(hdc);
    if (!dc) return FALSE;
    if (dc->recording) platform::Record(*dc, platform::RecordedOp::Line, {dc->current, POINT{x, y}});
    const auto a = platform::Dev(*dc, dc->current.x, dc->current.y);
    const auto b = platform::Dev(*dc, x, y);
    platform::Draw(*dc, Geometry{platform::MoveEl(a.x, a.y), platform::LineEl(b.x, b.y)}, false, true, true);
    dc->current = POINT{x, y};
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* pts, int count) {
    DeviceContext* dc = Dc(hdc);
    if (!dc || !pts || count < 2) return FALSE;
    if (dc->recording) platform::Record(*dc, platform::RecordedOp::Polyline, pts, static_cast<size_t>(count));
    Geometry g;
    for (int i = 0; i < count; ++i) {
        const auto p = platform::Dev(*dc, pts[i].x, pts[i].y);
        g.push_back(i == 0 ? platform::MoveEl(p.x, p.y) : platform::LineEl(p.x, p.y));
    }
    platform::Draw(*dc, g, false, true, false);
    return TRUE;
}

BOOL PolylineTo(HDC hdc, const POINT* pts, DWORD count) {
    DeviceContext* dc = Dc(hdc);
    if (!dc || !pts || count < 1 || count > 0x7FFFFFFF) return FALSE;
    if (dc->recording) platform::Record(*dc, platform::RecordedOp::Polyline, pts, count, &dc->current);
    const auto start = platform::Dev(*dc, dc->current.x, dc->current.y);
    Geometry g{platform::MoveEl(start.x, start.y)};
    for (DWORD i = 0; i < count; ++i) {
        const auto p = platform::Dev(*dc, pts[i].x, pts[i].y);
        g.push_back(platform::LineEl(p.x, p.y));
    }
    platform::Draw(*dc, g, false, true, true);
    dc->current = pts[count - 1];
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* pts, int count) {
    DeviceContext* dc = Dc(hdc);
    if (!dc || !pts || count < 2) return FALSE;
    if (dc->recording) platform::Record(*dc, platform::RecordedOp::Polygon, pts, static_cast<size_t>(count));
    Geometry g;
    for (int i = 0; i < count; ++i) {
        const auto p = platform::Dev(*dc, pts[i].x, pts[i].y);
        g.push_back(i == 0 ? platform::MoveEl(p.x, p.y) : platform::LineEl(p.x, p.y));
    }
    g.push_back(platform::CloseEl());
    platform::Draw(*dc, g, true, true, false);
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = Dc(hdc);
    if (!dc) return FALSE;
    if (dc->recording) platform::Record(*dc, platform::RecordedOp::Rectangle, {POINT{left, top}, POINT{right, bottom}});
    const auto box = platform::ShapeBox(*dc, left, top, right, bottom);
    platform::Draw(*dc, platform::RectangleGeometry(box), true, true, false);
    return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    DeviceContext* dc = Dc(hdc);
    if (!dc) return FALSE;
    if (dc->recording)
        platform::Record(*dc, platform::RecordedOp::RoundRect,
                         {POINT{left, top}, POINT{right, bottom}, POINT{ellipseWidth, ellipseHeight}});
    const auto box = platform::ShapeBox(*dc, left, top, right, bottom);
    const double rx = std::fabs(ellipseWidth * dc->ScaleX()) / 2;
    const double ry = std::fabs(ellipseHeight * dc->ScaleY()) / 2;
    platform::Draw(*dc, platform::RoundRectGeometry(box, rx, ry), true, true, false);
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = Dc(hdc);
    if (!dc) return FALSE;
    if (dc->recording) platform::Record(*dc, platform::RecordedOp::Ellipse, {POINT{left, top}, POINT{right, bottom}});
    const auto box = platform::ShapeBox(*dc, left, top, right, bottom);
    platform::Draw(*dc, platform::EllipseGeometry(box), true, true, false);
    return TRUE;
}

BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    DeviceContext* dc = Dc(hdc);
    if (!dc || left == right || top == bottom) return FALSE;
    if (dc->recording)
        platform::Record(*dc, platform::RecordedOp::Arc,
                         {POINT{left, top}, POINT{right, bottom}, POINT{xStart, yStart}, POINT{xEnd, yEnd}});
    const auto box = platform::ShapeBox(*dc, left, top, right, bottom);
    const double cx = (box.l + box.r) / 2, cy = (box.t + box.b) / 2;
    const double rx = (box.r - box.l) / 2, ry = (box.b - box.t) / 2;
    // The parameter of the ellipse point on the ray from the centre through p.
    auto angle = [&](int x, int y) {
        const auto p = platform::Dev(*dc, x, y);
        return std::atan2((p.y - cy) * rx, (p.x - cx) * ry);
    };
    const double a0 = angle(xStart, yStart);
    const double a1 = angle(xEnd, yEnd);
    // Counter-clockwise on screen is towards smaller parameters (y grows downwards);
    // equal rays make the whole ellipse.
    double sweep = a0 - a1;
    while (sweep <= 1e-12) sweep += 2 * platform::kPi;
    while (sweep > 2 * platform::kPi + 1e-12) sweep -= 2 * platform::kPi;
    Geometry g;
    platform::AppendArc(g, cx, cy, rx, ry, a0, a0 - sweep, true);
    platform::Draw(*dc, g, false, true, false);
    return TRUE;
}

namespace {

// Béziers from pts (count = 3n) continuing geometry g.
void AppendBeziers(DeviceContext& dc, Geometry& g, const POINT* pts, DWORD count) {
    for (DWORD i = 0; i + 2 < count; i += 3) {
        const auto a = platform::Dev(dc, pts[i].x, pts[i].y);
        const auto b = platform::Dev(dc, pts[i + 1].x, pts[i + 1].y);
        const auto c = platform::Dev(dc, pts[i + 2].x, pts[i + 2].y);
        g.push_back(platform::CurveEl(a.x, a.y, b.x, b.y, c.x, c.y));
    }
}

}  // namespace

BOOL PolyBezier(HDC hdc, const POINT* pts, DWORD count) {
    DeviceContext* dc = Dc(hdc);
    if (!dc || !pts || count < 4 || (count - 1) % 3 != 0 || count > 0x7FFFFFFF) return FALSE;
    if (dc->recording) platform::Record(*dc, platform::RecordedOp::Bezier, pts, count);
    const auto start = platform::Dev(*dc, pts[0].x, pts[0].y);
    Geometry g{platform::MoveEl(start.x, start.y)};
    AppendBeziers(*dc, g, pts + 1, count - 1);
    platform::Draw(*dc, g, false, true, false);
    return TRUE;
}

BOOL PolyBezierTo(HDC hdc, const POINT* pts, DWORD count) {
    DeviceContext* dc = Dc(hdc);
    if (!dc || !pts || count < 3 || count % 3 != 0 || count > 0x7FFFFFFF) return FALSE;
    if (dc->recording) platform::Record(*dc, platform::RecordedOp::Bezier, pts, count, &dc->current);
    const auto start = platform::Dev(*dc, dc->current.x, dc->current.y);
    Geometry g{platform::MoveEl(start.x, start.y)};
    AppendBeziers(*dc, g, pts, count);
    platform::Draw(*dc, g, false, true, true);
    dc->current = pts[count - 1];
    return TRUE;
}

BOOL PolyDraw(HDC hdc, const POINT* pts, const BYTE* types, int count) {
    DeviceContext* dc = Dc(hdc);
    if (!dc || !pts || !types || count < 1) return FALSE;
    // Check the whole list first: nothing is drawn for a malformed one.
    for (int i = 0; i < count;) {
        const BYTE t = types[i] & static_cast<BYTE>(~PT_CLOSEFIGURE);
        if (t == PT_BEZIERTO) {
            if (i + 2 >= count || (types[i + 1] & ~PT_CLOSEFIGURE) != PT_BEZIERTO ||
                (types[i + 2] & ~PT_CLOSEFIGURE) != PT_BEZIERTO)
                return FALSE;
            i += 3;
        } else if (t == PT_MOVETO || t == PT_LINETO) {
            ++i;
        } else {
            return FALSE;
        }
    }
    if (dc->recording)
        platform::Record(*dc, platform::RecordedOp::PolyDraw, pts, static_cast<size_t>(count), &dc->current);
    const auto start = platform::Dev(*dc, dc->current.x, dc->current.y);
    Geometry g{platform::MoveEl(start.x, start.y)};
    for (int i = 0; i < count;) {
        const BYTE t = types[i] & static_cast<BYTE>(~PT_CLOSEFIGURE);
        bool close = false;
        if (t == PT_BEZIERTO) {
            AppendBeziers(*dc, g, pts + i, 3);
            close = types[i + 2] & PT_CLOSEFIGURE;
            i += 3;
        } else {
            const auto p = platform::Dev(*dc, pts[i].x, pts[i].y);
            g.push_back(t == PT_MOVETO ? platform::MoveEl(p.x, p.y) : platform::LineEl(p.x, p.y));
            close = t != PT_MOVETO && (types[i] & PT_CLOSEFIGURE);
            ++i;
        }
        if (close) g.push_back(platform::CloseEl());
    }
    platform::Draw(*dc, g, false, true, true);
    dc->current = pts[count - 1];
    return TRUE;
}

namespace {

// Paints a device box with one colour, ROP2 not applied: pixels whose centres lie in
// [x0, x1) x [y0, y1).
void FillDeviceBox(DeviceContext& dc, double x0, double y0, double x1, double y1, COLORREF colour) {
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    if (dc.Kind() == platform::SurfaceKind::Vector) {
        dc.DrawHeldUnless(colour);
        cairo_t* cr = cairo_create(dc.vector);
        cairo_scale(cr, 72.0 / dc.dpiX, 72.0 / dc.dpiY);
        cairo_rectangle(cr, platform::Clamp(x0), platform::Clamp(y0), platform::Clamp(x1) - platform::Clamp(x0),
                        platform::Clamp(y1) - platform::Clamp(y0));
        platform::SetSourceColour(cr, colour);
        cairo_fill(cr);
        cairo_destroy(cr);
        dc.pageDirty = true;
        return;
    }
    if (!dc.HasPixels()) return;
    const int W = dc.bitmap->width, H = dc.bitmap->height;
    const double px0 = std::clamp(std::ceil(x0 - 0.5), 0.0, static_cast<double>(W));
    const double px1 = std::clamp(std::ceil(x1 - 0.5), 0.0, static_cast<double>(W));
    const double py0 = std::clamp(std::ceil(y0 - 0.5), 0.0, static_cast<double>(H));
    const double py1 = std::clamp(std::ceil(y1 - 0.5), 0.0, static_cast<double>(H));
    const uint32_t pixel = platform::ToPixel(dc.OutputColour(colour));
    cairo_surface_flush(dc.bitmap->surface);
    for (int y = static_cast<int>(py0); y < static_cast<int>(py1); ++y) {
        uint32_t* row = dc.bitmap->Row(y);
        for (int x = static_cast<int>(px0); x < static_cast<int>(px1); ++x) row[x] = pixel;
    }
    cairo_surface_mark_dirty(dc.bitmap->surface);
}

void FillLogicalRect(DeviceContext& dc, LONG l, LONG t, LONG r, LONG b, COLORREF colour) {
    FillDeviceBox(dc, dc.ToDeviceX(l), dc.ToDeviceY(t), dc.ToDeviceX(r), dc.ToDeviceY(b), colour);
}

}  // namespace

BOOL FillRect(HDC hdc, const RECT* rc, HBRUSH brush) {
    DeviceContext* dc = Dc(hdc);
    const auto* b = static_cast<const platform::BrushObject*>(platform::GdiObject::FromHandle(brush));
    if (!dc || !rc || !b || b->Kind() != platform::GdiKind::Brush) return FALSE;
    if (dc->recording)
        platform::Record(*dc, platform::RecordedOp::FillRect, {POINT{rc->left, rc->top}, POINT{rc->right, rc->bottom}},
                         {}, 0, b->colour);
    if (b->Hollow()) return TRUE;
    FillLogicalRect(*dc, rc->left, rc->top, rc->right, rc->bottom, b->colour);
    return TRUE;
}

BOOL FrameRect(HDC hdc, const RECT* rc, HBRUSH brush) {
    DeviceContext* dc = Dc(hdc);
    const auto* b = static_cast<const platform::BrushObject*>(platform::GdiObject::FromHandle(brush));
    if (!dc || !rc || !b || b->Kind() != platform::GdiKind::Brush) return FALSE;
    if (dc->recording)
        platform::Record(*dc, platform::RecordedOp::FrameRect, {POINT{rc->left, rc->top}, POINT{rc->right, rc->bottom}},
                         {}, 0, b->colour);
    if (b->Hollow() || rc->right <= rc->left || rc->bottom <= rc->top) return TRUE;
    const COLORREF c = b->colour;
    FillLogicalRect(*dc, rc->left, rc->top, rc->right, rc->top + 1, c);
    FillLogicalRect(*dc, rc->left, rc->bottom - 1, rc->right, rc->bottom, c);
    FillLogicalRect(*dc, rc->left, rc->top, rc->left + 1, rc->bottom, c);
    FillLogicalRect(*dc, rc->right - 1, rc->top, rc->right, rc->bottom, c);
    return TRUE;
}

// ---- paths -------------------------------------------------------------------------------------

BOOL BeginPath(HDC hdc) {
    DeviceContext* dc = Dc(hdc);
    if (!dc) return FALSE;
    dc->path.clear();
    dc->pathOpen = true;
    dc->pathReady = false;
    return TRUE;
}

BOOL EndPath(HDC hdc) {
    DeviceContext* dc = Dc(hdc);
    if (!dc || !dc->pathOpen) return FALSE;
    dc->pathOpen = false;
    dc->pathReady = true;
    return TRUE;
}

BOOL AbortPath(HDC hdc) {
    DeviceContext* dc = Dc(hdc);
    if (!dc) return FALSE;
    dc->path.clear();
    dc->pathOpen = false;
    dc->pathReady = false;
    return TRUE;
}

BOOL CloseFigure(HDC hdc) {
    DeviceContext* dc = Dc(hdc);
    if (!dc || !dc->pathOpen) return FALSE;
    if (!dc->path.empty() && dc->path.back().type != PathElement::Close) dc->path.push_back(platform::CloseEl());
    return TRUE;
}

namespace {

BOOL ConsumePath(HDC hdc, bool fill, bool stroke, platform::RecordedOp op) {
    DeviceContext* dc = Dc(hdc);
    if (!dc || !dc->pathReady) return FALSE;
    if (dc->recording) platform::Record(*dc, op, {});
    Geometry g;
    g.swap(dc->path);
    dc->pathReady = false;
    if (fill && !stroke) {
        // Filling closes every open figure.
        Geometry closed;
        for (size_t i = 0; i < g.size(); ++i) {
            if (g[i].type == PathElement::Move && !closed.empty() && closed.back().type != PathElement::Close)
                closed.push_back(platform::CloseEl());
            closed.push_back(g[i]);
        }
        if (!closed.empty() && closed.back().type != PathElement::Close) closed.push_back(platform::CloseEl());
        g.swap(closed);
    }
    platform::Output(*dc, g, fill, stroke);
    return TRUE;
}

}  // namespace

BOOL FillPath(HDC hdc) { return ConsumePath(hdc, true, false, platform::RecordedOp::FillPath); }
BOOL StrokePath(HDC hdc) { return ConsumePath(hdc, false, true, platform::RecordedOp::StrokePath); }
BOOL StrokeAndFillPath(HDC hdc) { return ConsumePath(hdc, true, true, platform::RecordedOp::StrokeAndFillPath); }

// ---- flood fill ----------------------------------------------------------------------------------

BOOL ExtFloodFill(HDC hdc, int x, int y, COLORREF colour, UINT type) {
    DeviceContext* dc = Dc(hdc);
    if (dc && dc->recording && (type == FLOODFILLBORDER || type == FLOODFILLSURFACE))
        platform::Record(*dc, platform::RecordedOp::FloodFill, {POINT{x, y}}, {}, 0, colour);
    if (!dc || !dc->HasPixels() || (type != FLOODFILLBORDER && type != FLOODFILLSURFACE)) return FALSE;
    const int W = dc->bitmap->width, H = dc->bitmap->height;
    const double dx = std::floor(dc->ToDeviceX(x)), dy = std::floor(dc->ToDeviceY(y));
    if (dx < 0 || dy < 0 || dx >= W || dy >= H) return FALSE;
    const int sx = static_cast<int>(dx), sy = static_cast<int>(dy);
    platform::BitmapObject* bmp = dc->bitmap;
    cairo_surface_flush(bmp->surface);
    const uint32_t key = platform::ToPixel(dc->OutputColour(colour));
    auto inside = [&](int px, int py) {
        const uint32_t p = bmp->Row(py)[px] & platform::kRgbMask;
        return type == FLOODFILLBORDER ? p != key : p == key;
    };
    if (!inside(sx, sy)) return FALSE;
    // Scanline fill of the 4-connected region into a mask, then one pass through ROP2.
    std::vector<uint8_t> mask(static_cast<size_t>(W) * static_cast<size_t>(H), 0);
    auto marked = [&](int px, int py) -> uint8_t& {
        return mask[static_cast<size_t>(py) * static_cast<size_t>(W) + static_cast<size_t>(px)];
    };
    std::vector<std::pair<int, int>> stack{{sx, sy}};
    while (!stack.empty()) {
        auto [px, py] = stack.back();
        stack.pop_back();
        if (marked(px, py) || !inside(px, py)) continue;
        int l = px, r = px;
        while (l > 0 && !marked(l - 1, py) && inside(l - 1, py)) --l;
        while (r + 1 < W && !marked(r + 1, py) && inside(r + 1, py)) ++r;
        for (int i = l; i <= r; ++i) marked(i, py) = 1;
        for (int ny : {py - 1, py + 1}) {
            if (ny < 0 || ny >= H) continue;
            bool inRun = false;
            for (int i = l; i <= r; ++i) {
                const bool open = !marked(i, ny) && inside(i, ny);
                if (open && !inRun) stack.emplace_back(i, ny);
                inRun = open;
            }
        }
    }
    if (!platform::BrushPaints(*dc) || dc->rop2 == R2_NOP) return TRUE;
    const uint32_t brush = platform::ToPixel(dc->OutputColour(dc->brush->colour));
    for (int py = 0; py < H; ++py) {
        uint32_t* row = bmp->Row(py);
        for (int px = 0; px < W; ++px) {
            if (marked(px, py)) row[px] = platform::ApplyRop2(dc->rop2, brush, row[px] & platform::kRgbMask);
        }
    }
    cairo_surface_mark_dirty(bmp->surface);
    return TRUE;
}

BOOL FloodFill(HDC hdc, int x, int y, COLORREF border) { return ExtFloodFill(hdc, x, y, border, FLOODFILLBORDER); }
