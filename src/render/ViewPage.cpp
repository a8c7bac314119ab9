// Drawing of one page: paper, border, title, lines, page-level symbols and the page's
// furniture.
#include <mutex>

#include "model/CtrlTool.h"
#include "model/FileInfo.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMsg.h"
#include "model/QNObject.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "render/DrawAdapters.h"
#include "render/ScoreView.h"

namespace {

constexpr COLORREF kPageBorderColour = 0x808080;

// Two lines showing a measure of one staff.
bool ShareMeasures(const CQNBlock& a, const CQNBlock& b) {
    if (a.m_nFirstMeas >= b.m_nFirstMeas + b.m_nMeasCount || b.m_nFirstMeas >= a.m_nFirstMeas + a.m_nMeasCount)
        return false;
    for (short i = 0; i < a.GetStaffNum(); ++i)
        if (a.GetStaff(i) && b.GetStaffIndex(a.GetStaff(i)) >= 0) return true;
    return false;
}

// Whether a line of the page shows measures a line of another page shows too. Drawing a
// line writes the places of its measures and then reads them back, so two such pages
// drawn at once would read each other's places.
bool SharesMeasuresWithAnotherPage(const CQNDoc& doc, const CQNPage& page) {
    for (short i = 0; i < page.GetBlockNum(); ++i) {
        const CQNBlock* pLine = page.GetBlock(i);
        if (!pLine) continue;
        for (short k = 0; k < doc.GetPageNum(); ++k) {
            const CQNPage* pOther = doc.GetPage(k);
            if (!pOther || pOther == &page) continue;
            for (short j = 0; j < pOther->GetBlockNum(); ++j)
                if (const CQNBlock* p = pOther->GetBlock(j); p && ShareMeasures(*pLine, *p)) return true;
        }
    }
    return false;
}

// Held while such a page is drawn (recursive: a page may be drawn inside another).
std::recursive_mutex& SharedMeasuresMutex() {
    static auto* mutex = new std::recursive_mutex;
    return *mutex;
}

}  // namespace

short CScoreView::QNDrawPage(CQNPage& pageIn, CRect rcUpdate, int nPageIndex) {
    // A host's object when the pass draws a copy of its document.
    CQNPage* pPageOf = OfPass(pageIn);
    if (!pPageOf) return -1;
    CQNPage& page = *pPageOf;
    m_nPageNo = nPageIndex + 1;
    m_nStaffSizePercent = 100;
    m_pCurPage = &page;
    m_rcUpdate = rcUpdate;
    if (!m_pDoc || !m_pDC) return 1;
    // Pages whose lines show measures of no other page's line are drawn side by side.
    std::unique_lock<std::recursive_mutex> shared(SharedMeasuresMutex(), std::defer_lock);
    if (SharesMeasuresWithAnotherPage(*m_pDoc, page)) shared.lock();
    // The lists the page's drawing walks are walked by the pages beside it too.
    const ReadOnlyLookups listsUnchanged;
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
