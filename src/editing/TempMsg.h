// Drag temporaries: the objects through which a host previews, places and moves one
// symbol with the mouse. A concrete temporary is a symbol first (its message part, whose
// fields the host and the temporary fill) and a CTempMsg second (the protocol). While a
// gesture runs it draws a preview that never repaints: a sprite blitted so that a second
// blit at the same place erases it, or an outline drawn with a NOT-XOR pen. At the end
// it builds the symbol, takes the undo backup and adds it through CQNDoc::AddMsg,
// deleting a moved symbol from its old place unless Alt made the gesture a copy.
//
// A gesture ends once: after its EndDrag, further EndDrag and Drag calls do nothing and
// answer 0, until the next BeginDrag. Its undo step is taken at its end, in place of the
// pending one, and holds where a moved symbol was and where it went; a gesture abandoned
// before its end (the temporary deleted), one that makes nothing and a cursor preview
// leave the pending step as it was.
#pragma once

#include <initializer_list>

#include "../model/QNMsg.h"
#include "../platform/Afxgdi.h"
#include "../platform/Geometry.h"
#include "../platform/wintypes.h"

class CFontDatas;
class CMemoryDC;
class CQNCtrlTool;
class CQNDoc;
class CQNMeas;
class CQNPage;
class CQNStaff;

class CTempMsg {
public:
    // ---- the protocol (editing/TempMsg.cpp) -----------------------------------------------
    CTempMsg();
    // A copy takes every field but the sprite: it builds its own when it needs one.
    CTempMsg(const CTempMsg& other);
    CTempMsg& operator=(const CTempMsg& other);
    virtual ~CTempMsg();

    // Builds the sprite for the current points (a null context means the screen's); the
    // two shorts (staff size in tenths of a point, line spacing) are not read. 1.
    virtual int CalcBoundingRect(CDC* pDC, short nStaffTenths, short nLineSpace);
    virtual CRect GetBoundingRect() const;
    // Cursor preview before the button goes down: the sprite moves to the point. 1.
    virtual short OnMouseMove(CPoint point, CDC* pDC, CQNDoc* pDoc, short nZoom);
    // Starts a gesture on a new symbol (pEdited null) or on the handle nPart of an
    // existing one; Alt held makes it a copy. -1 without a document, else 1.
    virtual short BeginDrag(CPoint point, CQNDoc* pDoc, short nZoom, CQNMsg* pEdited, int nPart);
    // One drag step on the sprite path. 1; 0, doing nothing, once the gesture ended.
    virtual short Drag(CDC* pDC, CPoint point);
    // Makes the symbol and adds it: 1 added; 0 when nothing was made (a preview-only
    // temporary, or points that make no symbol), the document refused it, or the
    // gesture had ended already.
    virtual short EndDrag(CPoint point);
    // What the concrete temporaries supply.
    virtual void MakeMsg(CPoint point, CQNMsg* pMsg, CQNMeas*& pMeas);
    virtual void DrawDraging(CDC* pDC);
    virtual void UpdateDragingParameter(CPoint point);
    virtual void InitDragingParameter(CPoint point);

    CPoint GetOriginalPoint() const { return m_ptP; }

    CRect m_rcBound;          // the sprite's area relative to the first point
    int m_bSpriteValid;       // 0: the next preview step rebuilds the sprite
    CQNMsg* m_pEditMsg;       // the symbol moved or copied; null for a new one
    CQNDoc* m_pDoc;
    CQNPage* m_pPage;         // the document's current page when the gesture started
    CQNCtrlTool* m_pCtrlTool;
    CFontDatas* m_pFontDatas;
    short m_nPart;            // the grabbed handle of the edited symbol
    short m_nZoom;            // zoom percent the sprite was built for
    BYTE m_byCopyMode;        // 0 move; 1 copy before its first step; 2 copy
    CPoint m_ptP;
    CPoint m_ptQ;
    CPoint m_ptR;
    COLORREF m_crColor;       // pen colour of the preview
    CMemoryDC* m_pSprite;     // owned

protected:
    // ---- shared by the concrete temporaries (editing/TempMsg.cpp) ----------------------------
    // Document, settings, font table and current page of the gesture.
    void RememberDoc(CQNDoc* pDoc);
    // The sprite at the first point, destination XNOR sprite.
    void BlitSprite(CDC* pDC);
    // Colour and line thickness (points) the settings give a new symbol.
    COLORREF SettingsColour() const;
    LONG SettingsThickness() const;
    // Size percent of the document's current staff (100 without one).
    int CurrentPercent() const;
    // The percent at which the edited symbol is shown: its staff's for a symbol of a
    // measure, 100 for a page-level one, whose pixels are not scaled.
    int EditedPercent() const;
    // Where a symbol's first point lies in view coordinates (its anchor); the current
    // page, line and measure are those the handle hit test made current. A symbol of a
    // measure is placed by its own measure's content, or the current one's when it has
    // no measure yet (a message part the host filled).
    CPoint ViewPosOf(const CQNMsg& s) const;
    CPoint EditedViewPos() const { return ViewPosOf(*m_pEditMsg); }
    // A vertical offset of the edited symbol as shown.
    LONG EditedDy(LONG dy) const { return MulDiv(dy, EditedPercent(), 100); }
    // Turns view points into the frame of the measure nearest to the first (which
    // becomes current) and returns it, or into page pixels and returns null on a page
    // without lines or when bToMeasure is false. Marks the gesture as having made a
    // symbol, unless a point lies where a symbol's 16-bit fields cannot hold it.
    CQNMeas* StorePoints(CPoint* pts, int nCount, bool bToMeasure = true);
    // Whether the last StorePoints stored its points.
    bool PointsStored() const { return m_bMade; }
    // The end of the gesture, taken once: true the first time after BeginDrag (and for
    // a temporary that never began one), false ever after. Every end of a gesture asks
    // first, and does nothing when told false: the symbol it edited may be gone.
    bool TakeEnd();
    // Whether the gesture has ended: a drag step then does nothing.
    bool Ended() const { return m_bEnded; }
    // Adds what holds a stored symbol to the pending undo step: the page that lists a
    // page-level symbol, else the measure it lies in (also through the note it hangs
    // on) or the staff that holds it. False when the backup cannot be taken (memory).
    bool BackupHolder(const CQNMsg& msg) const;
    // A stored x and a stored vertical value in that frame.
    static short StoredX(const CQNMeas* pMeas, LONG x);
    static short StoredY(const CQNMeas* pMeas, LONG y);
    // A whole move: the points go by the mouse's step from the last mouse point, which
    // follows the mouse.
    static void WholeMove(CPoint point, CPoint& last, std::initializer_list<CPoint*> pts);

    // The preview stands at the current points on the view (a moved symbol counts as
    // its own preview): only then does a step erase before it draws.
    bool m_bShown = false;

private:
    bool m_bMade = false;   // MakeMsg stored points in the working symbol
    bool m_bEnded = false;  // the gesture's end was taken
};

// The outline path: the preview is drawn with a NOT-XOR pen, so drawing it again at the
// same points removes it.
class CTempGraphMsg : public CTempMsg {
public:
    CTempGraphMsg() = default;
    CTempGraphMsg(const CTempGraphMsg& other) = default;
    CTempGraphMsg& operator=(const CTempGraphMsg& other) = default;
    ~CTempGraphMsg() override = default;
    // A moved custom symbol takes the sprite path. 1; 0 once the gesture ended.
    short Drag(CDC* pDC, CPoint point) override;
};

// The pen (and brush) of an outline preview on a context, with the NOT-XOR mix; all put
// back when it goes. A width of 0 makes a dotted hairline, or a solid one around a solid
// fill.
class COutlinePen {
public:
    enum Brush { KeepBrush, Hollow, Solid };
    COutlinePen(CDC* pDC, int nWidth, COLORREF cr, Brush brush);
    ~COutlinePen();
    COutlinePen(const COutlinePen&) = delete;
    COutlinePen& operator=(const COutlinePen&) = delete;

private:
    CDC* m_pDC;
    int m_nOldRop;
    CPen m_pen;
    CBrush m_brush;
    CPen* m_pOldPen = nullptr;
    CGdiObject* m_pOldBrush = nullptr;
};

// A pen width in points as pixels of the context's vertical resolution.
int PenPixels(CDC* pDC, LONG lPoints);
