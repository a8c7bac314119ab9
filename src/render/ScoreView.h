// The renderer of one document. Every document holds exactly one view by value; the
// view registers the music font for the document's lifetime and owns its selection
// pen. Binding a device context, zoom, the font cache and the drawing routines belong
// to the drawing passes and are added with them.
#pragma once

#include "platform.h"

class CDC;
class CQNDoc;
class CQNCtrlTool;
class CQNPage;
class CQNMsg;
class CQNMeas;
class CQNBlock;
class CQNCtrlPoint;

// The music font file the view registers; its face is "ZelkovaA".
constexpr const char* kMusicFontFile = "ZelkovaA.ttf";
constexpr const char* kMusicFontFace = "ZelkovaA";

// One cached music font: a percentage of the staff height and the font made for it.
struct tagFONTCACHE {
    short nPercent;
    HFONT hFont;
};

class CScoreView {
public:
    // Registers the music font file (a refusal is not reported: drawing then uses
    // whatever face the font mapper gives for "ZelkovaA") and makes the blue
    // selection pen.
    CScoreView();
    // Deletes the selection pen and gives up the font registration.
    virtual ~CScoreView();
    CScoreView(const CScoreView&) = delete;
    CScoreView& operator=(const CScoreView&) = delete;

    // A beam's own three handles (kind 11): handle 1 at its start, 0 at its middle, 2
    // at its end, squares one line spacing wide relative to the beam's origin, after
    // the beam's x and end x are taken from its first and last member. *pX receives
    // the beam's x in device units and *pY its y. A beam without members is left as
    // it is; when its first or last member does not resolve, the handles are only
    // created.
    void MakeControlPointOfBeam(CQNMsg* pBeam, int* pX, int* pY, int nStartX, int nEndX);

    // ---- Selection handles (render/ViewHandles.cpp) -----------------------------------------
    // Handles are a screen aid: nothing is drawn when printing, while
    // CQNCtrlTool::m_fControlVisible is off, or outside a drawing pass. They are drawn
    // with the selection pen, and the pen found is selected back.
    //
    // A symbol's handles, offset by (dx, dy), the origin of its reference point. Rests,
    // marks, dynamics, clefs, free slurs and the glyph symbols show none, nor does a
    // symbol of another voice than the settings' voice filter. A tie or slur shows the
    // handles of the piece the current line draws; a note its mark and accidental
    // handles only when it has those; a Bezier curve also its two control arms.
    void DrawCtrlRectOfMsg(CQNMsg* pMsg, int dx, int dy);
    // The outline of a handle's rectangle offset by (dx, dy), in the pen selected; the
    // last argument has no effect.
    void DrawCtrlRect(CQNCtrlPoint* pCtrl, int dx, int dy, int nUnused);
    void DrawCtrlPoint(CQNCtrlPoint* pCtrl, int dx, int dy);
    // A line has no handles of its own to draw.
    void DrawCtrlRectOfBlock(CQNBlock& block);

    // ---- state of a drawing pass (bound by the pass; unset between passes) --------------
    CDC* m_pDC = nullptr;
    CQNDoc* m_pDoc = nullptr;
    CQNCtrlTool* m_pCtrlTool = nullptr;
    int m_bPrint = 0;
    int m_nLogPixelsX = 0;
    int m_nLogPixelsY = 0;
    int m_nZoomPercent = 100;
    int m_nSaveMapMode = 0;
    HFONT m_hSaveFont = nullptr;
    short m_nSaveRop2 = 0;
    short m_nSaveBkMode = 0;
    short m_nSaveTextAlign = 0;
    LONG m_lOrgX = 0;
    LONG m_lOrgY = 0;
    RECT m_rcUpdate{0, 0, 0, 0};
    CPen m_penSelect;
    LOGFONTA m_lfMusic{};
    tagFONTCACHE* m_pFontCache = nullptr;
    short m_nFontCacheCount = 0;
    short m_nStaffHeight = 32;
    short m_nLineSpace = 8;
    short m_nFontSize = 0;
    short m_nLastStaffHeight = -1;
    short m_nStaffSizePercent = 100;
    short m_nLineSizePercent = 100;
    int m_nPageNo = 1;
    CQNPage* m_pCurPage = nullptr;
    short m_nFixedGap1 = 8;
    short m_nFixedGap2 = 4;
    int m_bBeam = 0;

protected:
    // 1 when the system accepted the music font file, -1 when it did not.
    int CreateCustomFont();

private:
    // Whether this view's registration of the font file is held (and must be given up).
    bool m_bFontAdded = false;

    // ---- Selection handles (render/ViewHandles.cpp) -----------------------------------------
    // A measure's handles, raised four document line spacings above its origin, as the
    // settings' measure-handle mode says: 0 all, 1 the first only, 2 none.
    void DrawCtrlRectOfMeas(CQNMeas* pMeas);
    // Tests reach the private drawing routines through this class.
    friend class CScoreViewProbe;
};
