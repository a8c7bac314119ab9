// Text symbols: rich-text boxes (kinds 4 and 6) through the rich-text adapter, and
// lyric syllables (kind 25) through the lyric adapter, hanging from their line's
// baseline under the note head drawn last.
#include <algorithm>

#include "Afxgdi.h"
#include "model/ByteOrder.h"
#include "model/CtrlTool.h"
#include "model/QNCtrlPoint.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/SharedHelpers.h"
#include "render/DrawAdapters.h"
#include "render/ScoreView.h"
#include "render/detail/TextFont.h"
#include "render/detail/Unzoomed.h"

namespace {

constexpr short kLyricLineUnplaced = -32768;

// Rectangle of a symbol's handle 0, when it has one.
CQNCtrlPoint* Handle0(CQNMsg& msg) { return msg.m_arrCtrlPoint.GetSize() > 0 ? msg.m_arrCtrlPoint.GetAt(0) : nullptr; }

}  // namespace

short CScoreView::DrawMultiText(CQNMsg& msg) {
    if (CQNMsg* pOf = OfPass(msg); pOf != &msg) return pOf ? DrawMultiText(*pOf) : 0;
    if (msg.m_wHeadLen == 0 || !msg.m_pHead) return 1;
    if (!m_pDC || !m_pDoc) return 0;
    CQNMeas* pMeas = msg.m_byParentType == QNOBJ_MEAS ? static_cast<CQNMeas*>(msg.m_pParent) : nullptr;
    CRect box;
    box.left = m_lOrgX + (pMeas ? pMeas->GetRealPosX(&msg) : msg.m_nX);
    box.top = m_lOrgY + (pMeas ? MulDiv(msg.m_nY, m_nStaffSizePercent, 100) : msg.m_nY);
    box.right = box.left + msg.m_nCx;
    box.bottom = box.top + msg.m_nCy;

    const CSize size = CQNTextMsg::DrawRichText(msg, m_pDC, &box, &m_pDoc->m_FontDatas, m_nPageNo);
    if (CQNCtrlPoint* pCtrl = Handle0(msg)) {
        // The handle keeps its own left and top; its size is the text's.
        pCtrl->m_rect.right = pCtrl->m_rect.left + size.cx;
        pCtrl->m_rect.bottom = pCtrl->m_rect.top + size.cy;
    }
    return 0;
}

short CScoreView::DrawTextMsg(CQNMsg& msg) {
    if (CQNMsg* pOf = OfPass(msg); pOf != &msg) return pOf ? DrawTextMsg(*pOf) : 0;
    if (!m_pDC || !m_pDoc || !m_pCurMeas) return 1;
    BYTE* pLines = nullptr;
    const int len = m_pCurMeas->GetHead(pLines);
    // A line the measure does not list (or a line not placed) draws nothing.
    if (!pLines || msg.m_nY < 0 || (msg.m_nY + 1) * 2 > len) return 1;
    const short entry = static_cast<short>(GetLE16(pLines + 2 * msg.m_nY));
    if (entry == kLyricLineUnplaced) return 1;

    const LONG x = m_lOrgX + msg.m_nX + g_nLastHeadWidth / 2;
    const LONG y = m_lMeasOrgY + entry;
    CRect rc(x, y, x, y);
    // A staff's own lyric is drawn by every line that shows the staff: where each drew
    // it is that line's.
    CQNLyricMsg::DrawLyric(msg, m_pDC, &rc, &m_pDoc->m_CtrlTool, &m_pDoc->m_FontDatas, !m_bStaffSymbols);
    return 1;
}

CSize CQNLyricMsg::DrawMsg(CDC* pDC, CRect* pRect, CQNCtrlTool* pCtrlTool, CFontDatas* pFonts, short, int) {
    return DrawLyric(*this, pDC, pRect, pCtrlTool, pFonts);
}

CSize CQNLyricMsg::DrawLyric(CQNMsg& msg, CDC* pDC, CRect* pRect, CQNCtrlTool* pCtrlTool, CFontDatas* pFonts,
                             bool bKeep) {
    if (!pDC || !pRect || msg.m_wHeadLen == 0 || !msg.m_pHead || !pFonts) return CSize(0, 0);
    // The record and as much of its text as the block holds.
    if (msg.m_wHeadLen < tagLYRICSUNIT::kSize) return CSize(0, 0);
    const tagLYRICSUNIT unit = tagLYRICSUNIT::FromBytes(msg.m_pHead);
    const int n = std::min<int>(unit.dwLength & 0xFF, msg.m_wHeadLen - tagLYRICSUNIT::kSize);
    const char* text = reinterpret_cast<const char*>(msg.m_pHead + tagLYRICSUNIT::kSize);

    const LONG x = pRect->left, y = pRect->top;
    if (bKeep) {
        msg.m_nCx = static_cast<short>(x);
        msg.m_nCy = static_cast<short>(y);
    }
    const UINT oldAlign = pDC->SetTextAlign(TA_CENTER | TA_TOP);

    const int points = (unit.dwPoint & 0xFFFF) == 0 ? 13 : static_cast<int>(unit.dwPoint & 0xFFFF);
    const LOGFONTA lf = MakeTextLogFont(pFonts, static_cast<short>(unit.wFont), static_cast<BYTE>(unit.wStyle),
                                        -MulDiv(points, pDC->GetDeviceCaps(LOGPIXELSY), 72));
    CFont font;
    if (!font.CreateFontIndirect(&lf)) {
        pDC->SetTextAlign(oldAlign);
        return CSize(0, 0);
    }
    CFont* pOldFont = pDC->SelectObject(&font);
    COLORREF colour = unit.dwColor;
    if (msg.m_pParent && msg.m_byParentType == QNOBJ_MSG && pCtrlTool && pCtrlTool->m_wCurVoice != 0 &&
        static_cast<const CQNMsg*>(msg.m_pParent)->m_byVoice != pCtrlTool->m_wCurVoice)
        colour = pCtrlTool->m_crVoice[0];
    const COLORREF oldColour = pDC->SetTextColor(colour);
    MyDrawTextOut(pDC, x, y, text, n);

    // The box the syllable keeps is measured at the document's scale, whatever the zoom.
    TEXTMETRICA tm{};
    LONG w = 0;
    {
        const UnzoomedScale unzoomed(pDC);
        pDC->GetTextMetrics(&tm);
        w = n > 0 ? pDC->GetTextExtent(text, n).cx : 0;
    }
    CRect box(-(w >> 1), 0, w >> 1, tm.tmAscent);
    pDC->SetTextColor(oldColour);
    pDC->SelectObject(pOldFont);
    pDC->SetTextAlign(oldAlign);
    if (bKeep) {
        if (CQNCtrlPoint* pCtrl = Handle0(msg)) pCtrl->m_rect = box;
        msg.m_nAcciGap = static_cast<short>(box.left);
        msg.m_nStemDraw = static_cast<short>(box.top);
        msg.m_nDotGap = static_cast<short>(box.right);
        msg.m_nMarkGap = static_cast<short>(box.bottom);
    }
    return CSize(box.Width(), box.Height());
}
