// The drawing test sheet: every kind of output of the drawing layer in one picture, so a
// person can check it by eye. The same drawing goes to a 96 dpi raster surface and to a
// 300 dpi PDF page (through the mapping mode, as a zoomed view would).
#include "TestSheet.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Font.h"
#include "Gdi.h"

namespace {

constexpr int kSheetWidth = 900, kSheetHeight = 630;  // logical units = 96 dpi pixels
constexpr int kCellWidth = 220, kCellHeight = 290;
constexpr int kMargin = 10;

constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kRed = RGB(220, 30, 30),
                   kBlue = RGB(30, 60, 220), kGreen = RGB(20, 150, 60), kGrey = RGB(150, 150, 150),
                   kYellow = RGB(250, 220, 60), kPaleBlue = RGB(200, 220, 250);

// A pen or brush selected for the lifetime of the object, then deleted.
class Selected {
public:
    Selected(HDC dc, HGDIOBJ obj) : dc_(dc), obj_(obj), old_(::SelectObject(dc, obj)) {}
    ~Selected() {
        if (old_) ::SelectObject(dc_, old_);
        ::DeleteObject(obj_);
    }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

private:
    HDC dc_;
    HGDIOBJ obj_;
    HGDIOBJ old_;
};

// Printer DCs are the vector ones.
bool IsVector(HDC dc) { return GetDeviceCaps(dc, TECHNOLOGY) == DT_RASPRINTER; }

void Label(HDC dc, int x, int y, const char* text, int height = 13, COLORREF colour = kBlack) {
    LOGFONTA lf{};
    lf.lfHeight = -height;
    lf.lfWeight = FW_NORMAL;
    std::strncpy(lf.lfFaceName, "DejaVu Sans", LF_FACESIZE - 1);
    HFONT font = ::CreateFontIndirectA(&lf);
    if (!font) return;
    HGDIOBJ old = ::SelectObject(dc, font);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, colour);
    ::SetTextAlign(dc, TA_LEFT | TA_TOP);
    ::TextOutA(dc, x, y, text, static_cast<int>(std::strlen(text)));
    if (old) ::SelectObject(dc, old);
    ::DeleteObject(font);
}

void Frame(HDC dc, int col, int row, const char* title) {
    const int x = kMargin + col * kCellWidth, y = 40 + row * kCellHeight;
    Selected pen(dc, ::CreatePen(PS_SOLID, 0, kGrey));
    ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(dc, x, y, x + kCellWidth - 8, y + kCellHeight - 8);
    ::SelectObject(dc, ::GetStockObject(WHITE_BRUSH));
    Label(dc, x + 6, y + 4, title, 14);
}

// Origin of a panel's drawing area.
POINT Cell(int col, int row) { return POINT{kMargin + col * kCellWidth + 10, 40 + row * kCellHeight + 26}; }

void Lines(HDC dc) {
    Frame(dc, 0, 0, "one-pixel lines, styles");
    const POINT o = Cell(0, 0);
    // A fan of one-pixel lines, each leaving out its last pixel.
    for (int i = 0; i <= 8; ++i) {
        ::MoveToEx(dc, o.x + 10, o.y + 10, nullptr);
        ::LineTo(dc, o.x + 10 + i * 20, o.y + 90 - i * 10);
    }
    ::MoveToEx(dc, o.x + 10, o.y + 10, nullptr);
    ::LineTo(dc, o.x + 10, o.y + 100);
    // Styled one-pixel pens; OPAQUE fills the gaps of the dotted one with the bk colour.
    struct Styled { int style; int mode; const char* name; };
    const Styled styles[] = {
        {PS_DOT, TRANSPARENT, "PS_DOT"}, {PS_DOT, OPAQUE, "PS_DOT, OPAQUE yellow"},
        {PS_DASH, TRANSPARENT, "PS_DASH"}, {PS_DASHDOT, TRANSPARENT, "PS_DASHDOT"},
    };
    int y = o.y + 120;
    for (const Styled& s : styles) {
        Selected pen(dc, ::CreatePen(s.style, 0, kBlue));
        ::SetBkMode(dc, s.mode);
        ::SetBkColor(dc, kYellow);
        ::MoveToEx(dc, o.x + 10, y, nullptr);
        ::LineTo(dc, o.x + 190, y);
        Label(dc, o.x + 10, y + 3, s.name, 11);
        y += 30;
    }
    ::SetBkMode(dc, OPAQUE);
    ::SetBkColor(dc, kWhite);
}

void Pens(HDC dc) {
    Frame(dc, 1, 0, "wide and geometric pens");
    const POINT o = Cell(1, 0);
    // Plain pens of widths 1, 3, 6, 10: round caps and joins.
    int x = o.x + 15;
    for (int w : {1, 3, 6, 10}) {
        Selected pen(dc, ::CreatePen(PS_SOLID, w, kBlack));
        const POINT v[] = {{x, o.y + 15}, {x + 20, o.y + 70}, {x + 35, o.y + 20}};
        ::Polyline(dc, v, 3);
        x += 48;
    }
    // Geometric pens: flat caps with mitred joins, square caps, round dots, dashes.
    const LOGBRUSH black{BS_SOLID, kBlack, 0};
    const LOGBRUSH red{BS_SOLID, kRed, 0};
    {
        Selected pen(dc, ::ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 8, &black, 0, nullptr));
        const POINT v[] = {{o.x + 15, o.y + 130}, {o.x + 60, o.y + 95}, {o.x + 105, o.y + 130}};
        ::Polyline(dc, v, 3);
    }
    {
        Selected pen(dc, ::ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE | PS_JOIN_BEVEL, 8, &black, 0, nullptr));
        const POINT v[] = {{o.x + 125, o.y + 130}, {o.x + 155, o.y + 95}, {o.x + 185, o.y + 130}};
        ::Polyline(dc, v, 3);
    }
    const DWORD dots[] = {0, 12};         // zero-length dashes with round caps: dots
    const DWORD dashes[] = {12, 6, 3, 6};  // dash, gap, dot, gap
    {
        Selected pen(dc, ::ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_ROUND, 5, &red, 2, dots));
        ::MoveToEx(dc, o.x + 15, o.y + 165, nullptr);
        ::LineTo(dc, o.x + 190, o.y + 165);
    }
    {
        Selected pen(dc, ::ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 3, &black, 4, dashes));
        ::MoveToEx(dc, o.x + 15, o.y + 190, nullptr);
        ::LineTo(dc, o.x + 190, o.y + 190);
    }
    Label(dc, o.x + 10, o.y + 210, "1, 3, 6, 10 round; flat/miter,", 11);
    Label(dc, o.x + 10, o.y + 225, "square/bevel; user dots, dashes", 11);
}

void Shapes(HDC dc) {
    Frame(dc, 2, 0, "shapes and fill modes");
    const POINT o = Cell(2, 0);
    {
        Selected brush(dc, ::CreateSolidBrush(kPaleBlue));
        ::Rectangle(dc, o.x + 10, o.y + 10, o.x + 90, o.y + 60);
        ::RoundRect(dc, o.x + 105, o.y + 10, o.x + 190, o.y + 60, 20, 20);
    }
    {
        Selected brush(dc, ::CreateSolidBrush(kYellow));
        Selected pen(dc, ::CreatePen(PS_SOLID, 3, kGreen));
        ::Ellipse(dc, o.x + 10, o.y + 75, o.x + 90, o.y + 125);
    }
    ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    ::Ellipse(dc, o.x + 105, o.y + 75, o.x + 190, o.y + 125);
    ::SelectObject(dc, ::GetStockObject(WHITE_BRUSH));
    // A five-pointed star: ALTERNATE leaves the centre empty, WINDING fills it.
    Selected brush(dc, ::CreateSolidBrush(kRed));
    for (int i = 0; i < 2; ++i) {
        const int cx = o.x + 50 + i * 100, cy = o.y + 185;
        const POINT star[] = {{cx, cy - 45}, {cx + 27, cy + 37}, {cx - 43, cy - 14}, {cx + 43, cy - 14}, {cx - 27, cy + 37}};
        ::SetPolyFillMode(dc, i == 0 ? ALTERNATE : WINDING);
        ::Polygon(dc, star, 5);
    }
    ::SetPolyFillMode(dc, ALTERNATE);
    Label(dc, o.x + 15, o.y + 232, "ALTERNATE", 11);
    Label(dc, o.x + 120, o.y + 232, "WINDING", 11);
}

void Arcs(HDC dc) {
    Frame(dc, 3, 0, "arcs (counter-clockwise)");
    const POINT o = Cell(3, 0);
    const int l = o.x + 20, t = o.y + 10, r = o.x + 120, b = o.y + 110, cx = (l + r) / 2, cy = (t + b) / 2;
    {
        Selected pen(dc, ::CreatePen(PS_SOLID, 0, kGrey));
        ::MoveToEx(dc, l - 10, cy, nullptr);
        ::LineTo(dc, r + 10, cy);
        ::MoveToEx(dc, cx, t - 5, nullptr);
        ::LineTo(dc, cx, b + 10);
    }
    {
        // From the ray at 0 degrees to the ray at 90: the upper-right quarter.
        Selected pen(dc, ::CreatePen(PS_SOLID, 3, kRed));
        ::Arc(dc, l, t, r, b, r, cy, cx, t);
    }
    {
        // From 90 degrees to 0: the other three quarters.
        Selected pen(dc, ::CreatePen(PS_SOLID, 0, kBlue));
        ::Arc(dc, l + 10, t + 10, r - 10, b - 10, cx, t, r, cy);
    }
    Label(dc, o.x + 125, o.y + 20, "red: 0 to 90", 11, kRed);
    Label(dc, o.x + 125, o.y + 35, "blue: 90 to 0", 11, kBlue);
    // Equal rays: the whole ellipse.
    Selected pen(dc, ::CreatePen(PS_SOLID, 2, kGreen));
    ::Arc(dc, o.x + 20, o.y + 140, o.x + 180, o.y + 220, o.x + 180, o.y + 180, o.x + 180, o.y + 180);
    Label(dc, o.x + 40, o.y + 230, "equal rays: whole ellipse", 11, kGreen);
}

void Beziers(HDC dc) {
    Frame(dc, 0, 1, "Beziers, PolyDraw");
    const POINT o = Cell(0, 1);
    const POINT wave[] = {{o.x + 10, o.y + 50}, {o.x + 40, o.y},      {o.x + 60, o.y + 100}, {o.x + 95, o.y + 50},
                          {o.x + 130, o.y},     {o.x + 150, o.y + 100}, {o.x + 190, o.y + 50}};
    {
        Selected pen(dc, ::CreatePen(PS_SOLID, 2, kBlue));
        ::PolyBezier(dc, wave, 7);
    }
    // Control polygon, dotted.
    {
        Selected pen(dc, ::CreatePen(PS_DOT, 0, kGrey));
        ::SetBkMode(dc, TRANSPARENT);
        ::Polyline(dc, wave, 7);
        ::SetBkMode(dc, OPAQUE);
    }
    // A brace half: move, then Bézier segments, closed by PolyDraw.
    const POINT pts[] = {{o.x + 20, o.y + 130}, {o.x + 60, o.y + 130}, {o.x + 40, o.y + 180}, {o.x + 90, o.y + 190},
                         {o.x + 40, o.y + 200}, {o.x + 60, o.y + 250}, {o.x + 20, o.y + 250}};
    const BYTE types[] = {PT_MOVETO, PT_BEZIERTO, PT_BEZIERTO, PT_BEZIERTO, PT_BEZIERTO, PT_BEZIERTO, PT_BEZIERTO};
    Selected pen(dc, ::CreatePen(PS_SOLID, 0, kBlack));
    ::PolyDraw(dc, pts, types, 7);
    Label(dc, o.x + 100, o.y + 185, "PolyDraw brace", 11);
}

void Paths(HDC dc) {
    Frame(dc, 1, 1, "filled paths");
    const POINT o = Cell(1, 1);
    // A closed Bézier filled through a path (nothing stroked), then outlined again.
    const POINT drop[] = {{o.x + 60, o.y + 10}, {o.x + 110, o.y + 70}, {o.x + 100, o.y + 110},
                          {o.x + 60, o.y + 110}, {o.x + 20, o.y + 110}, {o.x + 10, o.y + 70}, {o.x + 60, o.y + 10}};
    {
        Selected brush(dc, ::CreateSolidBrush(kGreen));
        Selected pen(dc, ::CreatePen(PS_SOLID, 4, kRed));  // FillPath must not use it
        ::BeginPath(dc);
        ::PolyBezier(dc, drop, 7);
        ::EndPath(dc);
        ::FillPath(dc);
    }
    Label(dc, o.x + 120, o.y + 40, "FillPath:", 11);
    Label(dc, o.x + 120, o.y + 55, "no outline", 11);
    const POINT drop2[] = {{o.x + 60, o.y + 130}, {o.x + 110, o.y + 190}, {o.x + 100, o.y + 230},
                           {o.x + 60, o.y + 230}, {o.x + 20, o.y + 230}, {o.x + 10, o.y + 190}, {o.x + 60, o.y + 130}};
    {
        Selected brush(dc, ::CreateSolidBrush(kGreen));
        ::BeginPath(dc);
        ::PolyBezier(dc, drop2, 7);
        ::EndPath(dc);
        ::FillPath(dc);
        Selected pen(dc, ::CreatePen(PS_SOLID, 0, kBlack));
        ::PolyBezier(dc, drop2, 7);  // the outline drawn again, as the engine does
    }
    // StrokeAndFillPath of an arrow made of lines.
    Selected brush(dc, ::CreateSolidBrush(kYellow));
    Selected pen(dc, ::CreatePen(PS_SOLID, 2, kBlue));
    ::BeginPath(dc);
    ::MoveToEx(dc, o.x + 130, o.y + 150, nullptr);
    ::LineTo(dc, o.x + 180, o.y + 180);
    ::LineTo(dc, o.x + 130, o.y + 210);
    ::LineTo(dc, o.x + 140, o.y + 180);
    ::CloseFigure(dc);
    ::EndPath(dc);
    ::StrokeAndFillPath(dc);
}

void Flood(HDC dc) {
    Frame(dc, 2, 1, IsVector(dc) ? "flood fill (raster only)" : "flood fill");
    const POINT o = Cell(2, 1);
    const POINT outline[] = {{o.x + 20, o.y + 20},  {o.x + 180, o.y + 30}, {o.x + 120, o.y + 90}, {o.x + 180, o.y + 200},
                             {o.x + 30, o.y + 210}, {o.x + 70, o.y + 110}};
    ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    ::Polygon(dc, outline, 6);
    ::SelectObject(dc, ::GetStockObject(WHITE_BRUSH));
    // A hole inside, also bounded by black: the fill goes around it.
    ::Ellipse(dc, o.x + 60, o.y + 150, o.x + 110, o.y + 190);
    Selected brush(dc, ::CreateSolidBrush(kPaleBlue));
    ::FloodFill(dc, o.x + 60, o.y + 60, kBlack);
    Label(dc, o.x + 10, o.y + 232, "seeded inside, border = black", 11);
}

// A colourful background for the inverting previews to work on.
void Stripes(HDC dc, int x, int y, int w, int h) {
    const COLORREF colours[] = {kPaleBlue, kYellow, RGB(240, 180, 180), RGB(190, 240, 190)};
    ::SelectObject(dc, ::GetStockObject(NULL_PEN));
    for (int i = 0; i * 12 < h; ++i) {
        Selected brush(dc, ::CreateSolidBrush(colours[i % 4]));
        ::Rectangle(dc, x, y + i * 12, x + w + 1, y + i * 12 + 13);
    }
    ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
}

void Preview(HDC dc, int x, int y) {
    const int old = ::SetROP2(dc, R2_NOTXORPEN);
    Selected pen(dc, ::CreatePen(PS_SOLID, 3, kBlack));
    ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(dc, x, y, x + 70, y + 45);
    ::Ellipse(dc, x + 15, y + 8, x + 55, y + 38);
    ::SelectObject(dc, ::GetStockObject(WHITE_BRUSH));
    ::SetROP2(dc, old);
}

void Previews(HDC dc) {
    Frame(dc, 3, 1, IsVector(dc) ? "previews (raster only)" : "XOR previews");
    const POINT o = Cell(3, 1);
    Stripes(dc, o.x + 5, o.y + 5, 190, 110);
    Preview(dc, o.x + 15, o.y + 20);  // drawn once: visible
    Preview(dc, o.x + 110, o.y + 20);
    Preview(dc, o.x + 110, o.y + 20);  // drawn twice: erased
    Label(dc, o.x + 10, o.y + 118, "NOTXOR once | twice (gone)", 11);

    // A sprite copied with NOT(S XOR D): once shows it, twice restores the stripes.
    Stripes(dc, o.x + 5, o.y + 140, 190, 70);
    if (!IsVector(dc)) {
        HDC sprite = ::CreateCompatibleDC(dc);
        HBITMAP bmp = ::CreateCompatibleBitmap(dc, 70, 50);
        HGDIOBJ oldBmp = ::SelectObject(sprite, bmp);
        ::PatBlt(sprite, 0, 0, 70, 50, WHITENESS);
        ::SelectObject(sprite, ::GetStockObject(BLACK_BRUSH));
        const POINT tri[] = {{35, 4}, {66, 46}, {4, 46}};
        ::Polygon(sprite, tri, 3);
        ::BitBlt(dc, o.x + 15, o.y + 150, 70, 50, sprite, 0, 0, 0x00990066);
        ::BitBlt(dc, o.x + 110, o.y + 150, 70, 50, sprite, 0, 0, 0x00990066);
        ::BitBlt(dc, o.x + 110, o.y + 150, 70, 50, sprite, 0, 0, 0x00990066);
        ::SelectObject(sprite, oldBmp);
        ::DeleteObject(bmp);
        ::DeleteDC(sprite);
    }
    Label(dc, o.x + 10, o.y + 215, "sprite 0x990066 once | twice", 11);
}

void DrawSheet(HDC dc) {
    Label(dc, kMargin, 10, "kestrune drawing test sheet", 18);
    Lines(dc);
    Pens(dc);
    Shapes(dc);
    Arcs(dc);
    Beziers(dc);
    Paths(dc);
    Flood(dc);
    Previews(dc);
}

}  // namespace

void WriteTestSheet(const std::string& outDir) {
    const std::string pngPath = outDir + "/test-sheet.png";
    const std::string pdfPath = outDir + "/test-sheet.pdf";

    HDC raster = platform::CreateRasterDC(kSheetWidth, kSheetHeight, 96);
    if (!raster) {
        std::printf("test sheet: no raster surface\n");
        return;
    }
    DrawSheet(raster);
    if (platform::WritePng(raster, pngPath)) {
        std::printf("test sheet: %s\n", pngPath.c_str());
    } else {
        std::printf("test sheet: cannot write %s\n", pngPath.c_str());
    }

    // A4 landscape at 300 dpi; the 96 dpi sheet is mapped onto it as a zoomed view.
    HDC printer = platform::CreateVectorDC(pdfPath, platform::VectorFormat::Pdf, platform::kA4HeightPt,
                                           platform::kA4WidthPt, 300);
    if (!printer) {
        std::printf("test sheet: cannot write %s\n", pdfPath.c_str());
        ::DeleteDC(raster);
        return;
    }
    DOCINFOA info{};
    info.cbSize = sizeof info;
    info.lpszDocName = "test sheet";
    ::StartDocA(printer, &info);
    ::StartPage(printer);
    ::SetMapMode(printer, MM_ANISOTROPIC);
    ::SetWindowExtEx(printer, 96, 96, nullptr);
    ::SetViewportExtEx(printer, 300, 300, nullptr);
    ::SetViewportOrgEx(printer, 150, 150, nullptr);
    DrawSheet(printer);
    ::EndPage(printer);
    // Page 2: the raster sheet as an image. A blit copies pixel for pixel, so at 300 dpi
    // the 96 dpi sheet comes out at a third of its size.
    ::StartPage(printer);
    ::SetMapMode(printer, MM_TEXT);
    ::SetViewportOrgEx(printer, 0, 0, nullptr);
    Label(printer, 150, 100, "page 2: the raster sheet copied pixel for pixel (SRCCOPY)", 40);
    ::BitBlt(printer, 150, 180, kSheetWidth, kSheetHeight, raster, 0, 0, SRCCOPY);
    ::EndPage(printer);
    ::EndDoc(printer);
    ::DeleteDC(printer);
    ::DeleteDC(raster);
    std::printf("test sheet: %s (2 pages)\n", pdfPath.c_str());
}
