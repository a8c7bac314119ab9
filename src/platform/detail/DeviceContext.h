// The object behind an HDC: where output goes and the state that shapes it.
//
// Surfaces:
//  - raster colour: a colour bitmap (a memory DC's selected bitmap, or the surface a
//    raster DC or a window owns);
//  - raster mono: a monochrome bitmap selected into a memory DC (every new memory DC
//    holds a 1x1 one);
//  - vector: a cairo PDF or SVG surface, device units are pixels at the DC's dpi;
//  - none: measuring only (the screen, information contexts).
//
// Coordinates: logical -> device per axis as
//     device = (logical - windowOrg) * viewportExt / windowExt + viewportOrg
// in double precision, so quarter-pixel grids keep their fractions. Device pixel (x, y)
// covers [x, x+1) x [y, y+1).
//
// Internal to the layer; the fonts module draws text through DrawingContext below.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "Gdi.h"
#include "detail/GdiObjects.h"
#include "RecordingDC.h"
#include "wintypes.h"

namespace platform {

enum class SurfaceKind { None, RasterColour, RasterMono, Vector };

// One element of an open path, in device coordinates. A curve has two control points
// and its end in x[0..2], y[0..2]; the other types use x[0], y[0].
struct PathElement {
    enum Type { Move, Line, Curve, Close };
    Type type = Move;
    double x[3] = {0, 0, 0};
    double y[3] = {0, 0, 0};
};

// The state SaveDC keeps and RestoreDC brings back.
struct DcState {
    int mapMode = MM_TEXT;
    POINT windowOrg{0, 0};
    POINT viewportOrg{0, 0};
    SIZE windowExt{1, 1};
    SIZE viewportExt{1, 1};

    COLORREF textColour = RGB(0, 0, 0);
    COLORREF bkColour = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int polyFillMode = ALTERNATE;
    UINT textAlign = TA_LEFT | TA_TOP;
    POINT current{0, 0};  // current position, logical

    // Selected objects; each holds a reference (and a selection count) while selected.
    PenObject* pen = nullptr;
    BrushObject* brush = nullptr;
    GdiObject* font = nullptr;  // the fonts module's FontObject
};

class DeviceContext : public DcState {
public:
    DeviceContext();
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    // The live DC a handle names, or null.
    static DeviceContext* FromHandle(const void* hdc);
    HDC Handle() const { return reinterpret_cast<HDC>(const_cast<DeviceContext*>(this)); }

    SurfaceKind Kind() const;
    bool HasPixels() const;        // raster colour or mono with at least one pixel
    int DeviceWidth() const;       // pixels of the surface (the page for vector DCs)
    int DeviceHeight() const;

    int dpiX = 96;
    int dpiY = 96;

    // ---- surface ------------------------------------------------------------------------
    bool memory = false;             // a memory DC: bitmaps are selected into it
    bool information = false;        // an information context: measuring only
    BitmapObject* bitmap = nullptr;  // raster surface (one reference held)
    // Vector output (printer DCs).
    cairo_surface_t* vector = nullptr;
    VectorFormat vectorFormat = VectorFormat::Pdf;
    std::string vectorPath;
    double paperWidthPt = 0;   // page size in points
    double paperHeightPt = 0;
    int pagesDone = 0;         // pages ended so far
    bool pageDirty = false;    // something was drawn on the current page
    bool docEnded = false;     // the file is complete; nothing more is drawn
    // Emits the current page if anything was drawn on it, then completes the file.
    void FinishVector();
    // Ends the current page (a new one begins); false when the document has ended.
    bool EndVectorPage();

    // Plain glyph runs on a vector surface are held back and drawn together, one cairo
    // call a font: every call is an operation cairo's page analysis adds to a region,
    // and a page of single glyphs made that the bulk of a printed page. Shapes (beams,
    // ties: filled and outlined figures) are held the same way and drawn as few paths.
    // What is held is all of one colour and drawn before anything of another colour;
    // ink of one colour covers the same whatever the order it is laid in.
    // Holds a run (device units); what is held in another colour is drawn first.
    void HoldGlyphs(cairo_font_face_t* face, const cairo_matrix_t& fontMatrix, COLORREF colour,
                    const cairo_glyph_t* glyphs, int count);
    // How held shapes are painted: filled, outlined with a solid pen, or both.
    struct ShapeStyle {
        bool fill = false;
        bool stroke = false;
        double width = 1;  // pen width, device units
        cairo_line_cap_t cap = CAIRO_LINE_CAP_BUTT;
        cairo_line_join_t join = CAIRO_LINE_JOIN_MITER;
        bool operator==(const ShapeStyle&) const = default;
    };
    // Holds geometry (device units) painted in `style`. A convex figure running
    // clockwise on the page joins a path filled by the non-zero rule: any number of such
    // figures cover together what each covers alone, overlapping or not. Other geometry
    // joins a second path, filled by `rule`, while the box of its points stays apart
    // from the boxes of the geometry there; what meets them has that path drawn first.
    // Held shapes of another style or colour are drawn first.
    void HoldShape(const ShapeStyle& style, COLORREF colour, const std::vector<PathElement>& g, bool convexClockwise,
                   cairo_fill_rule_t rule);
    // Draws what is held.
    void DrawHeld();
    // Before output that paints only `colour`: draws what is held unless it is of that
    // colour.
    void DrawHeldUnless(COLORREF colour) {
        if ((!heldGlyphs_.empty() || HoldsShapes()) && (colour & 0xFFFFFFu) != (heldColour_ & 0xFFFFFFu))
            DrawHeld();
    }

    // ---- mapping ------------------------------------------------------------------------
    // Device units per logical unit along each axis (signed).
    double ScaleX() const;
    double ScaleY() const;
    double ToDeviceX(double x) const;
    double ToDeviceY(double y) const;
    double ToLogicalX(double x) const;
    double ToLogicalY(double y) const;
    // The logical -> device transform as a cairo matrix.
    cairo_matrix_t LogicalToDevice() const;

    // ---- open path ----------------------------------------------------------------------
    bool pathOpen = false;   // between BeginPath and EndPath: drawing records geometry
    bool pathReady = false;  // after EndPath until a path operation consumes it
    std::vector<PathElement> path;

    // ---- colours on this surface ----------------------------------------------------------
    // The colour a surface can hold: black or white on mono surfaces, unchanged elsewhere.
    COLORREF OutputColour(COLORREF c) const;

    std::vector<DcState> saved;  // SaveDC stack

    // A cairo context on the raster surface kept for text from call to call (made on
    // first use, made anew when another surface is selected): a run of glyphs then
    // costs no context set-up and cairo keeps the scaled font it found last. Device
    // space, no clip; null without a raster surface.
    cairo_t* TextContext();

    bool windowDC = false;                  // made by GetDC: ReleaseDC deletes it
    BitmapObject* defaultBitmap = nullptr;  // a memory DC's own 1x1 mono bitmap (one reference)
    // A recording DC's log (CreateRecordingDC, StartRecording): output calls are appended
    // to it. A recording DC (fakeMetrics) measures text with the fake metrics; a drawing
    // DC that records keeps its fonts' own and notes each glyph's ink.
    std::unique_ptr<Recording> recording;
    bool fakeMetrics = false;

    // Selects a pen, brush, font or bitmap; returns the previous object of that kind or
    // null when refused (a deleted object; a bitmap on a non-memory DC or in another DC).
    GdiObject* Select(GdiObject* obj);

    // Called with every DC just before it is freed (the wrapper classes drop their
    // temporary CDC for it).
    using FreedHook = void (*)(DeviceContext*);
    static void AddFreedHook(FreedHook hook);

private:
    cairo_t* textContext_ = nullptr;
    struct HeldRun {
        cairo_font_face_t* face;  // one reference held
        cairo_matrix_t fontMatrix;
        std::vector<cairo_glyph_t> glyphs;
    };
    std::vector<HeldRun> heldGlyphs_;
    struct Box {
        double l, t, r, b;
    };
    ShapeStyle heldStyle_;
    std::vector<PathElement> heldConvex_;
    std::vector<PathElement> heldApart_;
    std::vector<Box> heldApartBoxes_;
    cairo_fill_rule_t heldApartRule_ = CAIRO_FILL_RULE_EVEN_ODD;
    COLORREF heldColour_ = 0;  // of held glyphs and shapes
    bool HoldsShapes() const { return !heldConvex_.empty() || !heldApart_.empty(); }
    void DrawHeldShapes(cairo_t* cr);
    void DrawHeldPath(cairo_t* cr, std::vector<PathElement>& path, cairo_fill_rule_t rule);
};

// A cairo context on a DC's surface for drawing text and shapes directly (text is copied
// regardless of ROP2). Null (false) when the DC has nothing to draw on.
//  - Space::Device: user units are device pixels (pixel (x, y) covers [x, x+1));
//    on vector surfaces the 72/dpi scale to points is already applied.
//  - Space::Logical: additionally the DC's logical -> device mapping.
// Raster surfaces get CAIRO_ANTIALIAS_NONE for shapes and glyphs (crisp pixels, exact
// 0/1 on mono surfaces); the caller sets colours through DeviceContext::OutputColour.
// The destructor flushes the surface, so pixel reads afterwards see the drawing.
class DrawingContext {
public:
    enum class Space { Device, Logical };
    DrawingContext(DeviceContext& dc, Space space);
    ~DrawingContext();
    DrawingContext(const DrawingContext&) = delete;
    DrawingContext& operator=(const DrawingContext&) = delete;

    cairo_t* get() const { return cr_; }
    explicit operator bool() const { return cr_ != nullptr; }

private:
    cairo_t* cr_ = nullptr;
};

// The geometry as cairo's current path: each coordinate clamped to what cairo holds,
// shifted, then multiplied by `scale` (user units a device unit).
void BuildPath(cairo_t* cr, const std::vector<PathElement>& g, double shift, double scale = 1);

// What every raster context draws with: aliased shapes and glyphs, glyph outlines
// neither hinted nor with hinted advances.
void SetRasterOptions(cairo_t* cr);

// Screen resolution for screen DCs and everything measured on the screen.
int DisplayDpiX();
int DisplayDpiY();

}  // namespace platform
