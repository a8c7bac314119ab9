// A device context that records its output instead of drawing it, for tests that check
// what a drawing routine asked for: which call, at which logical coordinates, under
// which state.
//
//     HDC hdc = platform::CreateRecordingDC(96);
//     ... draw on hdc (directly or through a CDC attached to it) ...
//     const platform::Recording& rec = *platform::RecordingOf(hdc);
//     for (const platform::RecordedCall* c : rec.Of(platform::RecordedOp::Text)) ...
//     ::DeleteDC(hdc);
//
// A recording DC behaves as a measuring DC of the given resolution (GetDeviceCaps,
// mapping modes, selections, SaveDC all work as on any DC) without a surface: nothing
// is drawn, every output call is appended to its Recording with the arguments in
// logical units, as passed, and a copy of the state that shapes it. Calls refused as
// invalid (a bad handle, too few points) are not recorded.
//
// Text is measured with fake metrics instead of a real font, so numbers derived from
// text extents do not depend on the font files installed:
//  - the em of a font is |lfHeight| logical units (16 when lfHeight is 0), for positive
//    and negative heights alike; in device pixels it is em x |scale| of each axis;
//  - a character's advance is round(emX x fraction) device pixels, the fraction being
//    FakeAdvanceFraction(face, code): fixed per code for the music face "ZelkovaA",
//    one half for every other face;
//  - an extent is the sum of the advances and the em height, converted back to
//    logical units (rounded); text metrics have ascent 4/5 em (rounded), the rest
//    descent, no leading.
//
// Objects: LiveGdiObjectCount() counts the pens, brushes, fonts and bitmaps alive in
// the process (stock objects left out), so a test can check that a routine deletes
// what it makes; a FontCreationLog lists the fonts made while it lives.
//
// Holds no cairo, FreeType or fontconfig types: usable by the tests of every folder.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "wintypes.h"

namespace platform {

enum class RecordedOp {
    Text,              // points: {x, y} reference point, then {left, top}, {right, bottom}
                       // of the ExtTextOut rectangle when one was given; text: the bytes
    Line,              // LineTo: {from (current position), to}
    Polyline,          // points as given (PolylineTo: the current position first)
    Polygon,           // points as given
    Bezier,            // PolyBezier: points as given; PolyBezierTo: the current position first
    PolyDraw,          // the current position, then the points as given
    Rectangle,         // {left, top}, {right, bottom}
    RoundRect,         // {left, top}, {right, bottom}, {ellipse width, ellipse height}
    Ellipse,           // {left, top}, {right, bottom}
    Arc,               // {left, top}, {right, bottom}, start, end
    FillRect,          // {left, top}, {right, bottom}; colour: the brush's
    FrameRect,         // {left, top}, {right, bottom}; colour: the brush's
    FillPath,          // no points: the path itself was recorded call by call (inPath)
    StrokePath,
    StrokeAndFillPath,
    FloodFill,         // {x, y}; colour: the border or surface colour
    BitBlt,            // {x, y}, {width, height}, {xSrc, ySrc}; rop
    PatBlt,            // {x, y}, {width, height}; rop
    Pixel,             // SetPixel/SetPixelV: {x, y}; colour
};

// The DC state a recorded call was made under.
struct RecordedState {
    // The selected font as requested (the face name asked for, not a substitute).
    std::string fontFace;
    LONG fontHeight = 0;
    LONG fontWeight = 0;
    LONG fontEscapement = 0;
    COLORREF textColour = 0;
    UINT textAlign = 0;
    int bkMode = 0;
    COLORREF bkColour = 0;
    // The selected pen (PS_... line style, width in logical units) and brush (BS_...).
    UINT penStyle = 0;
    UINT penEndCap = 0;         // PS_ENDCAP_... of the full style word
    std::vector<DWORD> penDashes;  // PS_USERSTYLE dash array, logical units
    LONG penWidth = 0;
    COLORREF penColour = 0;
    UINT brushStyle = 0;
    COLORREF brushColour = 0;
    int rop2 = 0;
    int mapMode = 0;
    POINT windowOrg{0, 0};
    POINT viewportOrg{0, 0};
    SIZE windowExt{1, 1};
    SIZE viewportExt{1, 1};
};

// A row's run of device pixels, [x0, x1) on row y.
struct InkRun {
    int y = 0, x0 = 0, x1 = 0;
};

// One byte of a text call as a drawing DC that records (StartRecording) put it on its
// raster surface: the pixels its glyph covers.
struct RecordedGlyph {
    BYTE code = 0;
    RECT box{0, 0, 0, 0};  // the runs' bounds in device pixels, right and bottom outside
    std::vector<InkRun> runs;
};

struct RecordedCall {
    RecordedOp op = RecordedOp::Text;
    std::vector<POINT> points;  // logical units; see RecordedOp for each call's layout
    std::string text;           // Text
    DWORD rop = 0;              // BitBlt, PatBlt
    COLORREF colour = 0;        // FillRect, FrameRect, FloodFill, Pixel
    bool inPath = false;        // made between BeginPath and EndPath
    RecordedState state;
    // Text on a drawing DC that records, a plain run (unrotated, no rectangle, background,
    // underline or strike-out) on a raster surface: each byte's ink. Empty otherwise.
    std::vector<RecordedGlyph> glyphs;
};

class Recording {
public:
    std::vector<RecordedCall> calls;  // in the order they were made

    // The calls of one kind, in order.
    std::vector<const RecordedCall*> Of(RecordedOp op) const;
    void Clear() { calls.clear(); }
};

// A recording DC of the given resolution (dpiY 0: same as dpiX), deleted with DeleteDC.
// Null for a non-positive dpi.
HDC CreateRecordingDC(int dpiX = 96, int dpiY = 0);
// The recording of a recording DC, or of a drawing DC while it records; null for any
// other DC or a stale handle.
Recording* RecordingOf(HDC hdc);

// Makes a drawing DC record as well, to check what a drawing put where: it goes on
// drawing and measuring with its fonts as before, and each output call is appended to
// the recording it returns, text with its glyphs' ink. Null for a bad handle or a DC
// that records already. StopRecording drops the recording.
Recording* StartRecording(HDC hdc);
void StopRecording(HDC hdc);

// The fraction of the em a character of `face` advances by under the fake metrics.
double FakeAdvanceFraction(const char* face, BYTE code);
// Its advance in device pixels for an em of `emPixels` device pixels (along x).
int FakeAdvance(const char* face, BYTE code, double emPixels);

// Pens, brushes, fonts and bitmaps alive now, stock objects left out.
int LiveGdiObjectCount();

// The fonts made (CreateFontIndirectA, CreateFontA and what builds on them) between
// its construction and its destruction, in order. Logs may nest.
class FontCreationLog {
public:
    FontCreationLog();
    ~FontCreationLog();
    FontCreationLog(const FontCreationLog&) = delete;
    FontCreationLog& operator=(const FontCreationLog&) = delete;

    const std::vector<LOGFONTA>& Fonts() const { return fonts_; }

private:
    friend void NoteFontCreated(const LOGFONTA& lf);
    std::vector<LOGFONTA> fonts_;
};

// ---- for the layer's own functions ------------------------------------------------------
class DeviceContext;
// Appends a call with the DC's current state to the DC's recording (callers check that
// the DC has one).
void Record(DeviceContext& dc, RecordedOp op, std::initializer_list<POINT> points, const std::string& text = {},
            DWORD rop = 0, COLORREF colour = 0);
void Record(DeviceContext& dc, RecordedOp op, const POINT* points, size_t count, const POINT* first = nullptr);
// Tells the live creation logs about a new font.
void NoteFontCreated(const LOGFONTA& lf);
// The fake em of a font in logical units, and its text metrics on a device whose logical
// unit is sx x sy device pixels (magnitudes), in logical units.
double FakeEm(const LOGFONTA& lf);
void FakeTextMetrics(const LOGFONTA& lf, double sx, double sy, TEXTMETRICA& tm);

}  // namespace platform
