// Drawing of one page: paper, border, title, lines, page-level symbols and the page's
// furniture.
#include "model/CtrlTool.h"
#include "model/FileInfo.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "render/DrawAdapters.h"
#include "render/ScoreView.h"

namespace {

constexpr COLORREF kPageBorderColour = 0x808080;

}  // namespace

short CScoreView::QNDrawPage(CQNPage& page, CRect rcUpdate, int nPageIndex) {
    m_nPageNo = nPageIndex + 1;
    m_nStaffSizePercent = 100;
    m_pCurPage = &page;
    m_rcUpdate = rcUpdate;
    if (!m_pDoc || !m_pDC) return 1;
    // What the thread drew before (another page, on a thread that drew others) must
    // not show on this one: a lyric of a rest takes the head width drawn last, and a
    // text that sets no font the font met last.
    g_nLastHeadWidth = 0;
    CQNTextMsg::ResetRememberedFont();

    const CQNFileInfo& info = m_pDoc->m_FileInfo;
    if (!m_bPrint) {
        const LONG paperW = info.m_nLeftMargin + info.m_lPrintWidth + info.m_nRightMargin;
        const LONG paperH = info.m_nTopMargin + info.m_lPrintHeight + info.m_nBottomMargin;
        m_pDC->FillSolidRect(0, 0, paperW, paperH, m_pCtrlTool ? m_pCtrlTool->m_crPaper : 0xFFFFFF);
    }

    // Kept here rather than in the view, so that a page drawn inside another keeps
    // the outer page's origin.
    LONG savedX = 0, savedY = 0;
    QNGetOrgXY(savedX, savedY);
    const RECT& rp = page.m_rcPage;
    QNSetOrgXY(rp.left, rp.top);

    if (CQNCtrlTool::m_fPageLineVisible && !m_bPrint) {
        CPen pen(PS_DOT, 0, kPageBorderColour);
        CPen* pOld = m_pDC->SelectObject(&pen);
        m_pDC->MoveTo(rp.left, rp.top);
        m_pDC->LineTo(rp.right, rp.top);
        m_pDC->LineTo(rp.right, rp.bottom);
        m_pDC->LineTo(rp.left, rp.bottom);
        m_pDC->LineTo(rp.left, rp.top);
        m_pDC->SelectObject(pOld);
    }

    if (nPageIndex == m_pDoc->GetFirstPageIndex(1)) QNDrawMsg(m_pDoc->m_TitleMsg, 0);

    const bool bCull = CQNCtrlTool::m_fPlaying != 0;
    for (short i = 0; i < page.GetBlockNum(); ++i) {
        CQNBlock* pBlock = page.GetBlock(i);
        if (!pBlock) continue;
        if (bCull && !m_bPrint) {
            const RECT& rb = pBlock->m_rcBlock;
            // A line without staves is culled without a margin.
            const short nStaves = pBlock->GetStaffNum();
            const LONG margin = nStaves > 0 ? (rb.bottom - rb.top) / nStaves : 0;
            if (m_lOrgY + rb.top - margin > rcUpdate.bottom || m_lOrgY + rb.bottom + margin < rcUpdate.top) continue;
        }
        QNDrawBlock(*pBlock);
    }
    for (int i = 0; i < page.m_arrOssiaBlock.GetSize(); ++i) {
        CQNBlock* pBlock = page.m_arrOssiaBlock.GetAt(i);
        if (!pBlock) continue;
        const RECT& rb = pBlock->m_rcBlock;
        if (bCull && (m_lOrgY + rb.top > rcUpdate.bottom || m_lOrgY + rb.bottom < rcUpdate.top)) continue;
        QNDrawBlock(*pBlock);
    }
    m_nStaffSizePercent = 100;

    for (short i = 0; i < page.GetMsgNum(); ++i)
        if (CQNMsg* pMsg = page.GetMsg(i)) QNDrawMsg(*pMsg, 0);

    QNDrawStaffName(page, nPageIndex);
    QNSetOrgXY(savedX, savedY);
    DrawHeaderFooterMsg(page, m_pDoc->m_HeaderMsg, 1);
    DrawHeaderFooterMsg(page, m_pDoc->m_FooterMsg, 0);
    return 1;
}
