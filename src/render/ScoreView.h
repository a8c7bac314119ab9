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
    // ---- the view's lifetime and a beam's handles (render/ScoreView.cpp) ----------------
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
    // render/ScoreView.cpp
    // 1 when the system accepted the music font file, -1 when it did not.
    int CreateCustomFont();

private:
    // Whether this view's registration of the font file is held (and must be given up).
    bool m_bFontAdded = false;
};
