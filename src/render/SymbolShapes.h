// The outlines of the symbols that are lines and shapes: lines, bent lines, N and M
// lines, hairpins, ellipses, rectangles, rounded rectangles, free slurs and custom
// symbols, drawn on any device context. The hit test draws them into a one-pixel
// bitmap, so that a click hits the same geometry the user sees.
//
// A routine draws the symbol's stored points less an origin, in black. Pen widths
// follow the device's vertical resolution; nMinPen is the narrowest pen in device
// pixels (the hit test widens thin lines so that they are easy to click).
#pragma once

#include "../platform/platform.h"

class CQNMsg;

// Draws a line, bent line, N line, M line or hairpin. False, with nothing drawn, for
// another kind and for an M line without width or arms.
bool DrawLineShape(CDC* pDC, const CQNMsg& msg, POINT origin, int nMinPen);

// The rectangle of an ellipse, rectangle or rounded rectangle, less the origin and
// normalised.
RECT BoxShapeRect(const CQNMsg& msg, POINT origin);
// Draws the outline of an ellipse, rectangle or rounded rectangle. False, with nothing
// drawn, for a box not wider and higher than its two borders.
bool DrawBoxShape(CDC* pDC, const CQNMsg& msg, POINT origin, int nMinPen);

// A free slur's start, peak and end, in stored coordinates.
struct FreeSlurPoints {
    explicit FreeSlurPoints(const CQNMsg& msg);
    POINT start;
    POINT peak;
    POINT end;
};
// Draws a free slur's body: arcs from both ends to the peak, one pass for each pixel
// of its thickness. A point q is drawn at at + nScale * (q - center), each coordinate
// kept to 16 bits; a finer scale keeps the arcs' curvature when the slur is looked
// at pixel by pixel.
void DrawFreeSlurShape(CDC* pDC, const CQNMsg& msg, POINT center, int nScale, POINT at);

// Draws a custom symbol's strokes; a page-level one sits inside its document's
// margins. False, with nothing drawn, when the symbol holds no readable drawing.
bool DrawCustomShape(CDC* pDC, const CQNMsg& msg, POINT origin);
