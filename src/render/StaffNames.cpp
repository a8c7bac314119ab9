// Staff names left of the first line of a page, and the staff-name text adapter.
#include <cstdlib>
#include <cstring>

#include "model/CtrlTool.h"
#include "model/QNBlock.h"
#include "model/QNCtrlPoint.h"
#include "model/QNDoc.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/SharedHelpers.h"
#include "render/DrawAdapters.h"
#include "render/ScoreView.h"

namespace {

// The staff-name font of the settings at a resolution; the settings keep points.
LOGFONTA StaffNameLogFont(const CQNCtrlTool& tool, int nLogPixelsY) {
    LOGFONTA lf = tool.m_lfFont4;
    lf.lfHeight = -std::abs(MulDiv(tool.m_lfFont4.lfHeight, nLogPixelsY, 72));
    return lf;
}

}  // namespace

void CScoreView::QNDrawStaffName(CQNPage& pageIn, int nPageIndex) {
    // A host's object when the pass draws a copy of its document.
    CQNPage* pPageOf = OfPass(pageIn);
    if (!pPageOf) return ;
    CQNPage& page = *pPageOf;
    if (!m_pDC || !m_pDoc || !m_pCtrlTool) return;
    if (m_pCtrlTool->m_bShowStaffName == 0) return;
    const short first = m_pDoc->GetFirstPageIndex(1);
    if (m_pCtrlTool->m_bStaffNameFirstPage == 1 && nPageIndex != first) return;
    if (page.GetBlockNum() <= 0) return;
    CQNBlock* pBlock = page.GetBlock(0);
    if (!pBlock) return;
    const RECT& rb = pBlock->m_rcBlock;
    if (rb.top > m_rcUpdate.bottom || rb.bottom < m_rcUpdate.top) return;

    const LOGFONTA lf = StaffNameLogFont(*m_pCtrlTool, m_nLogPixelsY);
    CFont font;
    if (!font.CreateFontIndirect(&lf)) return;
    CFont* pOldFont = m_pDC->SelectObject(&font);
    const UINT oldAlign = m_pDC->SetTextAlign(0);

    const short nStaves = pBlock->GetStaffNum();
    // Points and handles both keep one slot per staff; a line whose lists disagree
    // (a damaged or half-built line) gets no names.
    if (pBlock->m_arrStaffNamePt.GetSize() == nStaves && pBlock->m_arrStaffNameCtrl.GetSize() == nStaves &&
        pBlock->m_arrMeasX.GetSize() > 0 && pBlock->m_arrStaffY.GetSize() >= nStaves) {
        for (short i = 0; i < nStaves; ++i) {
            CQNStaff* pStaff = pBlock->GetStaff(i);
            if (!pStaff) continue;
            // At most 31 characters, also when the field lost its terminator.
            CString name(pStaff->m_szName, static_cast<int>(strnlen(pStaff->m_szName, sizeof pStaff->m_szName)));
            const CSize size = GetTextExtent(name);
            const POINT* pPt = pBlock->m_arrStaffNamePt.GetAt(i);
            if (!pPt) continue;
            LONG x = m_lOrgX + rb.left + pBlock->MeasX(0) + pPt->x;
            LONG y = m_lOrgY + rb.top + pBlock->StaffY(i) + pPt->y;
            // Clear of the brackets' room and of the tip of a brace, which points at a
            // name centred beside it.
            const LONG room = GetDispXByBrace(*pBlock) + GetBraceReach(*pBlock);
            const COLORREF oldColour = m_pDC->SetTextColor(m_pCtrlTool->m_crColor5);
            x = x - room - size.cx;
            y = y - (size.cy >> 1);
            // A name that would start at the paper's edge is not written; its handle
            // still tells where it is.
            if (x >= 10) m_pDC->TextOut(x, y, name);
            if (CQNCtrlPoint* pCtrl = pBlock->m_arrStaffNameCtrl.GetAt(i))
                pCtrl->m_rect = RECT{x, y, x + size.cx, y + size.cy};
            m_pDC->SetTextColor(oldColour);
        }
    }
    m_pDC->SetTextAlign(oldAlign);
    m_pDC->SelectObject(pOldFont);
}

CSize CQNStaffNameMsg::DrawMsg(CDC* pDC, CRect* pRect, CQNCtrlTool* pCtrlTool, CFontDatas*, short, int bSelectFont) {
    if (!pDC || !pRect) return CSize(0, 0);
    CFont font;
    CFont* pOldFont = nullptr;
    UINT oldAlign = 0;
    COLORREF oldColour = 0;
    const bool bOwnFont = bSelectFont != 0 && pCtrlTool;
    if (bOwnFont) {
        const LOGFONTA lf = StaffNameLogFont(*pCtrlTool, pDC->GetDeviceCaps(LOGPIXELSY));
        if (font.CreateFontIndirect(&lf)) pOldFont = pDC->SelectObject(&font);
        oldAlign = pDC->SetTextAlign(0);
        oldColour = pDC->SetTextColor(pCtrlTool->m_crColor5);
    }
    const int n = m_pHead ? m_wHeadLen : 0;
    const char* text = reinterpret_cast<const char*>(m_pHead);
    const CSize size = n > 0 ? pDC->GetTextExtent(text, n) : CSize(0, 0);
    if (n > 0) MyDrawTextOut(pDC, pRect->left - size.cx, pRect->top - (size.cy >> 1), text, n);
    if (bOwnFont) {
        pDC->SetTextColor(oldColour);
        pDC->SetTextAlign(oldAlign);
        if (pOldFont) pDC->SelectObject(pOldFont);
    }
    return size;
}
