// The view's text primitives: the music font at a percent of the staff height through
// the font cache, glyph output (direct, or through the off-screen text surface that
// paints the glyph in the current text colour), zoom-independent measuring, the colour
// of a symbol, and arcs with their degenerate boxes.
#include <algorithm>

#include "Font.h"
#include "model/CtrlTool.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNSystem.h"
#include "render/ScoreView.h"
#include "render/detail/Unzoomed.h"
#include "render/detail/ViewInternals.h"

CDC memTextDC;
CBitmap bmpText;

namespace {

constexpr int kFontCacheSize = 10;
// NOT(destination XOR (brush OR source)): black source pixels take the brush colour on
// white, white source pixels leave the destination alone.
constexpr DWORD kRopPaintGlyph = 0x00A90189;
constexpr COLORREF kRed = 0x0000FF;

// Makes sure memTextDC exists and holds a colour bitmap of at least w x h pixels.
bool PrepareTextSurface(int w, int h) {
    if (!memTextDC.m_hDC && !memTextDC.CreateCompatibleDC(nullptr)) return false;
    BITMAP bm{};
    HGDIOBJ hCurrent = GetCurrentObject(memTextDC.m_hDC, OBJ_BITMAP);
    if (hCurrent && GetObjectA(hCurrent, sizeof bm, &bm) && bm.bmBitsPixel > 1 && bm.bmWidth >= w &&
        bm.bmHeight >= h)
        return true;
    // Room for this text and some to spare, so that a run of growing texts does not
    // make a new surface each time.
    const int width = std::max({w, static_cast<int>(bm.bmWidth) * 2, 256});
    const int height = std::max({h, static_cast<int>(bm.bmHeight) * 2, 256});
    HBITMAP hNew = CreateBitmap(width, height, 1, 32, nullptr);
    if (!hNew) return false;
    SelectObject(memTextDC.m_hDC, hNew);
    bmpText.DeleteObject();
    bmpText.Attach(hNew);
    return true;
}

}  // namespace

HFONT CScoreView::SelectFontObject(HFONT hFont) {
    if (!m_pDC || !m_pDC->m_hDC) return nullptr;
    HGDIOBJ hOld = SelectObject(m_pDC->m_hDC, hFont);
    if (m_pDC->m_hAttribDC && m_pDC->m_hAttribDC != m_pDC->m_hDC) hOld = SelectObject(m_pDC->m_hAttribDC, hFont);
    return static_cast<HFONT>(hOld);
}

HFONT CScoreView::SelectFont(short nPercent) {
    if (!m_pDC || !m_pFontCache) return nullptr;
    for (int i = 0; i < m_nFontCacheCount; ++i)
        if (m_pFontCache[i].nPercent == nPercent) return SelectFontObject(m_pFontCache[i].hFont);
    if (m_nFontCacheCount >= kFontCacheSize) {
        // The newest entry makes room; the five standard fonts stay. A font still
        // selected (a caller up the stack is drawing with it and will select it back)
        // lives until the pass ends.
        HFONT hDropped = m_pFontCache[kFontCacheSize - 1].hFont;
        if (GetCurrentObject(m_pDC->m_hDC, OBJ_FONT) == hDropped) {
            m_arrDroppedFonts.push_back(hDropped);
        } else {
            DeleteObject(hDropped);
        }
        m_nFontCacheCount = kFontCacheSize - 1;
    }
    LOGFONTA lf = m_lfMusic;
    lf.lfHeight = -(m_nStaffHeight * nPercent / 100);
    lf.lfWidth = 0;
    HFONT hFont = CreateFontIndirectA(&lf);
    if (!hFont) hFont = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    m_pFontCache[m_nFontCacheCount].nPercent = nPercent;
    m_pFontCache[m_nFontCacheCount].hFont = hFont;
    m_lfMusic.lfHeight = -m_nStaffHeight;
    m_lfMusic.lfWidth = 0;
    HFONT hOld = SelectFontObject(hFont);
    ++m_nFontCacheCount;
    return hOld;
}

int CScoreView::DrawTextOut(int x, int y, const char* pszText, int nCount, unsigned char bOffscreen) {
    if (!m_pDC || !m_pDC->m_hDC || !pszText || nCount <= 0) return 0;
    if (!bOffscreen) return TextOutA(m_pDC->m_hDC, x, y, pszText, nCount);

    const CSize size = GetTextExtent(pszText, nCount);
    const int cx = size.cx, cy = size.cy;
    if (cx <= 0 || cy <= 0) return 1;
    const CSize windowExt = m_pDC->GetWindowExt();
    const CSize viewportExt = m_pDC->GetViewportExt();
    // The surface is used at the bound context's scale: twice the text's extent, and a
    // margin of one text height on every side, because a glyph's ink may reach past its
    // advance width and cell (a flag, a slanted stroke) and must not be cut off there.
    const int pad = cy;
    const int w = 2 * cx + 2 * pad, h = 2 * cy + 2 * pad;
    const auto devicePixels = [](int logical, LONG window, LONG viewport) {
        if (window == 0) return logical + 2;
        return static_cast<int>(std::min<int64_t>(32767, std::llabs(int64_t{logical} * viewport / window) + 2));
    };
    if (!PrepareTextSurface(devicePixels(w, windowExt.cx, viewportExt.cx), devicePixels(h, windowExt.cy, viewportExt.cy)))
        return 0;
    HDC hMem = memTextDC.m_hDC;
    SetMapMode(hMem, MM_ANISOTROPIC);
    SetWindowExtEx(hMem, windowExt.cx, windowExt.cy, nullptr);
    SetViewportExtEx(hMem, viewportExt.cx, viewportExt.cy, nullptr);
    SetROP2(hMem, R2_COPYPEN);
    SetBkMode(hMem, TRANSPARENT);

    HGDIOBJ hFont = SelectFontObject(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    HGDIOBJ hMemOldFont = SelectObject(hMem, hFont);
    SetTextColor(hMem, RGB(0, 0, 0));
    SetTextAlign(hMem, m_pDC->GetTextAlign());
    const RECT rc{0, 0, w, h};
    HBRUSH hWhite = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    FillRect(hMem, &rc, hWhite);
    TextOutA(hMem, cx + pad, cy + pad, pszText, nCount);
    SelectObject(hMem, hMemOldFont);
    SelectFontObject(static_cast<HFONT>(hFont));

    HBRUSH hBrush = CreateSolidBrush(m_pDC->GetTextColor());
    HGDIOBJ hOldBrush = SelectObject(m_pDC->m_hDC, hBrush);
    BitBlt(m_pDC->m_hDC, x - cx - pad, y - cy - pad, w, h, hMem, 0, 0, kRopPaintGlyph);
    SelectObject(m_pDC->m_hDC, hOldBrush);
    DeleteObject(hBrush);
    return 1;
}

int CScoreView::DrawTextOut(int x, int y, CString strText, unsigned char bOffscreen) {
    return DrawTextOut(x, y, strText, strText.GetLength(), bOffscreen);
}

CSize CScoreView::GetTextExtent(const char* pszText, int nCount) {
    if (!m_pDC || !m_pDC->m_hDC || !pszText || nCount < 0) return CSize(0, 0);
    const UnzoomedScale unzoomed(m_pDC);
    SIZE size{0, 0};
    GetTextExtentPoint32A(m_pDC->m_hAttribDC ? m_pDC->m_hAttribDC : m_pDC->m_hDC, pszText, nCount, &size);
    return CSize(size);
}

CSize CScoreView::GetTextExtent(char c) { return GetTextExtent(&c, 1); }

CSize CScoreView::GetTextExtent(CString& strText) { return GetTextExtent(strText, strText.GetLength()); }

COLORREF CScoreView::GetColorByVoice(CQNMsg& msg) {
    COLORREF colour = msg.m_dwColor;
    if (m_pCtrlTool && m_pCtrlTool->m_wCurVoice != 0 && msg.m_byVoice != m_pCtrlTool->m_wCurVoice)
        colour = m_pCtrlTool->m_crVoice[0];
    if (!CQNCtrlTool::m_bIsMeasErrorCheck || msg.m_byKind != QNMSG_NOTE) return colour;
    if (!msg.m_pParent || msg.m_byParentType != QNOBJ_MEAS) return colour;
    auto* pMeas = static_cast<CQNMeas*>(msg.m_pParent);
    // A measure without a denominator has no expected length to fall short of.
    if (pMeas->m_nDenominator == 0 || (pMeas->m_nValue & 1)) return colour;
    const CQNSystem* pSystem = msg.m_pSystem && CQNSystem::IsLive(msg.m_pSystem) ? msg.m_pSystem : nullptr;
    const unsigned tb = static_cast<unsigned>(pSystem ? pSystem->TimeBase : 240);
    const unsigned expected = tb * 4u * static_cast<unsigned>(pMeas->m_nNumerator) /
                              static_cast<unsigned>(pMeas->m_nDenominator);
    const short actual = pMeas->GetCurWholeCount();
    if (actual != 0 && static_cast<unsigned>(actual) != expected) return kRed;
    return colour;
}

void CScoreView::DrawArc(LONG left, LONG top, LONG right, LONG bottom, LONG x1, LONG y1, LONG x2, LONG y2) {
    if (!m_pDC || !m_pDC->m_hDC || left == right) return;
    if (top == bottom || !Arc(m_pDC->m_hDC, left, top, right, bottom, x1, y1, x2, y2)) {
        MoveToEx(m_pDC->m_hDC, x1, y1, nullptr);
        LineTo(m_pDC->m_hDC, x2, y2);
    }
}
