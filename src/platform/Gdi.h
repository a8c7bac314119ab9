// Drawing at the handle level: device contexts, pens, brushes, bitmaps, shapes, paths,
// blits and pixels, with the platform's names and results. Failures are return values
// (0, FALSE, null, CLR_INVALID, GDI_ERROR); a null or stale handle fails harmlessly.
//
// Raster output is aliased; one-pixel lines leave out their last pixel; Rectangle,
// Ellipse and RoundRect occupy [left, right-1] x [top, bottom-1]. Vector (printer)
// surfaces draw everything as plain copies and skip what needs pixels (ROP2 other than
// copy, flood fill, pixel reads, blits that read the destination).
//
// Text output, fonts and enumeration are declared in Font.h.
#pragma once

#include <string>
#include <vector>

#include "wintypes.h"

// ---- records and constants of this group ------------------------------------------------
struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};
using LPBITMAP = BITMAP*;

struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;  // x is the width, y unused
    COLORREF lopnColor;
};

struct EXTLOGPEN {
    DWORD elpPenStyle;
    DWORD elpWidth;
    UINT elpBrushStyle;
    COLORREF elpColor;
    uintptr_t elpHatch;
    DWORD elpNumEntries;
    DWORD elpStyleEntry[1];  // elpNumEntries entries follow
};

struct DOCINFOA {
    int cbSize;
    LPCSTR lpszDocName;
    LPCSTR lpszOutput;
    LPCSTR lpszDatatype;
    DWORD fwType;
};
using DOCINFO = DOCINFOA;

constexpr int OBJ_PEN = 1, OBJ_BRUSH = 2, OBJ_DC = 3, OBJ_FONT = 6, OBJ_BITMAP = 7, OBJ_MEMDC = 10,
              OBJ_EXTPEN = 11;
constexpr int GDI_ERROR = -1;  // SetROP2/SetMapMode etc. on a bad DC answer 0; this is for GetObjectType
inline const HGDIOBJ HGDI_ERROR = reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(-1));
constexpr int TECHNOLOGY = 2, RASTERCAPS = 38, NUMCOLORS = 24, SIZEPALETTE = 104;
constexpr int DT_RASDISPLAY = 1, DT_RASPRINTER = 2;
constexpr int RC_BITBLT = 1, RC_BITMAP64 = 8, RC_STRETCHBLT = 0x800;
constexpr int SP_ERROR = -1;

// ---- device contexts ----------------------------------------------------------------------
// CreateDCA/CreateICA know the driver "DISPLAY": the virtual screen, measuring only.
HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData);
HDC CreateICA(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData);
// A memory DC holding a 1x1 monochrome bitmap, with the dpi of `hdc` (the screen when null).
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
// GetDC(NULL) is the screen (measuring only); a window's DC draws on the surface the
// host gave that window, else it measures only. Window DCs are released, not deleted.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);
int GetDeviceCaps(HDC hdc, int index);
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int saved);  // saved < 0: relative to the top

// ---- objects --------------------------------------------------------------------------------
HPEN CreatePen(int style, int width, COLORREF colour);
HPEN CreatePenIndirect(const LOGPEN* lp);
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles);
HBRUSH CreateSolidBrush(COLORREF colour);
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb);
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
// Only monochrome (1 plane, 1 bit) and 24/32-bit colour are made; bits, when given,
// are rows of 16-bit-aligned 1-bit pixels for mono, ignored for colour.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HGDIOBJ GetStockObject(int index);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);
BOOL DeleteObject(HGDIOBJ obj);
int GetObjectA(HGDIOBJ obj, int size, LPVOID out);
inline int GetObject(HGDIOBJ obj, int size, LPVOID out) { return GetObjectA(obj, size, out); }
DWORD GetObjectType(HGDIOBJ obj);
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);

// ---- state ------------------------------------------------------------------------------------
int SetMapMode(HDC hdc, int mode);
int GetMapMode(HDC hdc);
BOOL SetWindowExtEx(HDC hdc, int x, int y, LPSIZE old);
BOOL GetWindowExtEx(HDC hdc, LPSIZE size);
BOOL SetViewportExtEx(HDC hdc, int x, int y, LPSIZE old);
BOOL GetViewportExtEx(HDC hdc, LPSIZE size);
BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old);
BOOL GetWindowOrgEx(HDC hdc, LPPOINT pt);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old);
BOOL GetViewportOrgEx(HDC hdc, LPPOINT pt);
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, LPPOINT old);
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT old);
BOOL LPtoDP(HDC hdc, LPPOINT pts, int count);
BOOL DPtoLP(HDC hdc, LPPOINT pts, int count);
int SetROP2(HDC hdc, int rop2);
int GetROP2(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF colour);
COLORREF GetBkColor(HDC hdc);
COLORREF SetTextColor(HDC hdc, COLORREF colour);
COLORREF GetTextColor(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);
int SetPolyFillMode(HDC hdc, int mode);
int GetPolyFillMode(HDC hdc);
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old);
BOOL GetCurrentPositionEx(HDC hdc, LPPOINT pt);

// ---- drawing --------------------------------------------------------------------------------
BOOL LineTo(HDC hdc, int x, int y);
BOOL Polyline(HDC hdc, const POINT* pts, int count);
BOOL PolylineTo(HDC hdc, const POINT* pts, DWORD count);
BOOL Polygon(HDC hdc, const POINT* pts, int count);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
BOOL PolyBezier(HDC hdc, const POINT* pts, DWORD count);
BOOL PolyBezierTo(HDC hdc, const POINT* pts, DWORD count);
BOOL PolyDraw(HDC hdc, const POINT* pts, const BYTE* types, int count);
BOOL FillRect(HDC hdc, const RECT* rc, HBRUSH brush);
BOOL FrameRect(HDC hdc, const RECT* rc, HBRUSH brush);
BOOL BeginPath(HDC hdc);
BOOL EndPath(HDC hdc);
BOOL AbortPath(HDC hdc);
BOOL CloseFigure(HDC hdc);
BOOL FillPath(HDC hdc);
BOOL StrokePath(HDC hdc);
BOOL StrokeAndFillPath(HDC hdc);
BOOL FloodFill(HDC hdc, int x, int y, COLORREF border);
BOOL ExtFloodFill(HDC hdc, int x, int y, COLORREF colour, UINT type);

// ---- blits and pixels ---------------------------------------------------------------------------
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop);
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
COLORREF GetPixel(HDC hdc, int x, int y);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour);
BOOL SetPixelV(HDC hdc, int x, int y, COLORREF colour);

// ---- documents (vector DCs) -----------------------------------------------------------------------
int StartDocA(HDC hdc, const DOCINFOA* info);
inline int StartDoc(HDC hdc, const DOCINFOA* info) { return StartDocA(hdc, info); }
int EndDoc(HDC hdc);
int StartPage(HDC hdc);
int EndPage(HDC hdc);
int AbortDoc(HDC hdc);

// ---- layer extensions ---------------------------------------------------------------------------
namespace platform {

enum class VectorFormat { Pdf, Svg };

// A DC drawing on its own colour surface of width x height pixels, filled white, at the
// given resolution (dpiY = 0: same as dpiX). It behaves as a screen view: bitmaps are
// not selected into it. Null for a non-positive size or dpi.
HDC CreateRasterDC(int width, int height, int dpiX, int dpiY = 0);

// A printer-like DC writing a PDF (several pages) or SVG (one file per page: the path,
// then "name-2.svg", "name-3.svg"...) of paper widthPt x heightPt points, with device
// units of 1/dpi inch. Pages end with EndPage; EndDoc or DeleteDC finishes the file.
// Null when the file cannot be created or a size is not positive.
HDC CreateVectorDC(const std::string& path, VectorFormat format, double widthPt, double heightPt, int dpi);
constexpr double kA4WidthPt = 595.2756, kA4HeightPt = 841.8898;

// Writes the DC's raster surface (or a bitmap) as a PNG; false without pixels or on error.
bool WritePng(HDC hdc, const std::string& path);
bool WritePng(HBITMAP bitmap, const std::string& path);

// A pixel of the raster surface in device coordinates, CLR_INVALID outside or without pixels.
COLORREF ReadPixel(HDC hdc, int deviceX, int deviceY);
// All pixels, row by row; false without pixels.
bool ReadPixels(HDC hdc, int& width, int& height, std::vector<COLORREF>& pixels);

// Gives a window a raster surface of width x height (white); GetDC on the window then
// draws on it. A size of 0 takes the surface away. The surface is at the display dpi.
bool SetWindowSurface(HWND hwnd, int width, int height);
// The window's surface as a bitmap handle (owned by the layer), or null.
HBITMAP WindowSurface(HWND hwnd);

// The virtual display's resolution (default 96 x 96); also in Settings().
void SetDisplayDpi(int dpiX, int dpiY);

}  // namespace platform
