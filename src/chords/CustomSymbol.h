// User-drawn symbols: a drawing made of strokes, shapes and text runs, kept in the
// data block of a kind-80 symbol. The objects live only while a caller works on a
// drawing it read from a block; only the refit writes a block back.
#pragma once

#include "../platform/platform.h"

class CDC;

// One text run of a text object (shape 10).
struct tagCUSTOM_TEXT {
    LOGFONTA lf{};
    int nTextLen = 0;
    CString strText;
    int nReserved = 0;
    double dX = 0;       // top left of the run's cell in the symbol's space
    double dY = 0;
    double dWidth = 0;   // the cell as measured in the run's font
    double dHeight = 0;
    double dInkLeft = 0;  // ink rectangle within the cell (music font only, else 0)
    double dInkTop = 0;
};

// Shape types of a drawing object.
enum CustomShape : int {
    CUSTOM_FREEHAND = 1,
    CUSTOM_LINE = 2,
    CUSTOM_RECTANGLE = 3,
    CUSTOM_ELLIPSE = 4,
    CUSTOM_POLYLINE = 5,
    CUSTOM_BEZIER = 6,
    CUSTOM_DOUBLECURVE = 7,
    CUSTOM_BRACE = 8,
    CUSTOM_FLOODFILL = 9,
    CUSTOM_TEXT = 10,
};

// Pen width in device units by pen width index 0 to 6.
int CustomPenWidth(int nIndex);

class CCustomSymbolObject : public CObject {
    DECLARE_SERIAL(CCustomSymbolObject)

public:
    CCustomSymbolObject();
    CCustomSymbolObject(int nPenWidth, DWORD dwColor, int nShape, int nFill, int bClosed, int nLineStyle,
                        int nEndShape, int nBraceVariant, int nArrowType, int nArrowEnd);
    ~CCustomSymbolObject() override;
    CCustomSymbolObject(const CCustomSymbolObject&) = delete;
    CCustomSymbolObject& operator=(const CCustomSymbolObject& other);

    // ---- geometry edits ----------------------------------------------------------------
    void OffsetStroke(POINT d);
    // Every point q becomes o + (q - o) x percentage / 100, rounded.
    void Zoom(CPoint o, UINT nPercentage);
    // Mirrors the points about c; the bounding rectangle is left as it was.
    void SymmetricalObject(POINT c, int bMirrorX, int bMirrorY);
    // Bezier curves and double curves: every point scaled by the two factors.
    void Modification(float fx, float fy);
    // Dragging handle h: p is the handle's new position for a line, its displacement
    // for any other shape.
    void Modification(CPoint p, int nHandle);
    // Dragging a point or control of a curve to p.
    void Modification(CPoint p, int nHandle, CRect rect);
    // Resizes a text object by dragging one of its corners; 0.
    int ModifyTextObject(int nHandle, CPoint d);
    // Scales by the two factors; text runs are measured again in their new fonts. The
    // mode is not used.
    void ResizeObject(int nMode, double fx, double fy);

    // ---- queries -------------------------------------------------------------------------
    // The bounding rectangle; with bNoMargin set without the one-unit margin.
    CRect GetBoundingRect(int bNoMargin) const;
    void GetTopBottomPoint(CPoint& tl, CPoint& br);
    // Recomputes the bounding rectangle.
    void FinishStroke();

    // ---- drawing ---------------------------------------------------------------------------
    // 1, or 0 when the pen cannot be made.
    int DrawStroke(CDC* pDC, int bHighlight, int bErase);
    void DrawBow(CDC* pDC, CRect rect, CPoint origin, int bErase);
    void DrawWaterLine(CDC* pDC);
    void DrawArrow(CDC* pDC);
    void DrawTextA(CDC* pDC, int x, int y, CString strText, LOGFONTA* pLogFont, CRect rect, int, int,
                   short nBaseLine);
    // The largest ascent of the run fonts on this context; 0 without runs.
    short GetTextBaseLine(CDC* pDC);

    // ---- handles -------------------------------------------------------------------------
    // Draws the handle squares on the bounding rectangle (with its margin).
    void DrawControlRect(CDC* pDC, int bErase);
    // 1 with the handle that pt hits (tested on the rectangle without its margin), 0
    // with -1; only while the handles are active.
    int IsControlPoint(POINT pt, int& nHandle);
    // Draws the area where a point counts as on the object.
    void DrawToMemoryDcForPoint(CDC* pDC);

    CRect m_rcBound;
    int m_nShape;
    int m_bHandlesActive;
    CArray<POINT, POINT> m_arrPoint;
    CArray<tagCUSTOM_TEXT, const tagCUSTOM_TEXT&> m_arrText;
    int m_nBraceVariant;
    int m_nArrowType;
    int m_nArrowEnd;
    int m_nPenWidth;
    int m_nLineStyle;
    int m_nEndShape;
    int m_bClosed;
    int m_nFill;
    COLORREF m_crColor;

private:
    // The band of a line drawn with end shape 3: a filled four-point polygon.
    void DrawBand(CDC* pDC);
    // The side point at an end of the segment p0-p1, 4w off the segment.
    POINT SidePoint(POINT end, int nSide) const;
};

class CCustomSymbol : public CObject {
public:
    CCustomSymbol() = default;
    ~CCustomSymbol() override;
    CCustomSymbol(const CCustomSymbol&) = delete;
    CCustomSymbol& operator=(const CCustomSymbol& other);

    // Deletes every object of the drawing.
    void RemoveAll();

    // Reads a data block: 1, or 0 for a block whose counts, ends or values do not fit
    // it (the drawing is then empty). Stroke objects come first, text objects after.
    int ReadDataBlock(const BYTE* pBlock, int nLength);
    // Bytes the data block of the drawing takes.
    long GetDataBlockSize() const;
    // Writes the data block into out (resized to GetDataBlockSize()): 1, or 0 when the
    // block would not fit a head block (32767 bytes) or a count does not fit its field.
    [[nodiscard]] int WriteDataBlock(CByteArray& out) const;

    CTypedPtrList<CPtrList, CCustomSymbolObject*> m_listObject{10};
    int m_nKeptValue = 0;
};
