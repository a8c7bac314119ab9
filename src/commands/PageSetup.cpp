// A new page setup: paper, margins, first-line top and indent. Pages take the new
// printable area, lines and page-level symbols stretch with its width, and the first
// line of each page moves to the new top and indent.
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"

void CQNDoc::ChangePageInfo(POINT ptPaper, RECT rcMargin, short nFirstTop, short nIndent, POINT ptDpi) {
    CQNFileInfo& fi = m_FileInfo;
    const short nOldTop = fi.m_nFirstBlockTop;
    const short nOldIndent = fi.m_nLeftIndent;
    const LONG nOldWidth = fi.m_lPrintWidth;
    const LONG nOldHeight = fi.m_lPrintHeight;
    // The record stores a new indent without counting it as a change; the lines must
    // still move to it.
    if (!fi.SetLogicPageInfo(ptPaper, rcMargin, nFirstTop, nIndent, fi.m_nBlockGap, fi.m_nStaffGap, ptDpi) &&
        fi.m_nLeftIndent == nOldIndent)
        return;
    // No undo step of its own: an earlier pending one would put back pages and lines
    // shaped for the old setup.
    DropObjectBackups();

    for (int p = 0; p < m_arrPage.GetSize(); ++p)
        if (CQNPage* pPage = m_arrPage.GetAt(p))
            pPage->ChangePageInfo(fi.m_lPrintWidth, fi.m_lPrintHeight, nOldWidth, nOldHeight, 1, 0);

    const bool bTop = fi.m_nFirstBlockTop != nOldTop;
    const bool bIndent = fi.m_nLeftIndent != nOldIndent;
    if (bTop || bIndent) {
        for (int p = 0; p < m_arrPage.GetSize(); ++p) {
            CQNPage* pPage = m_arrPage.GetAt(p);
            CQNBlock* pBlock = pPage ? pPage->GetBlock(0) : nullptr;
            if (!pBlock) return;
            const POINT ptOld{pBlock->MeasX(0) + pBlock->m_rcBlock.left, pBlock->m_rcBlock.top};
            const POINT ptNew{bIndent ? fi.m_nLeftIndent : ptOld.x, bTop ? fi.m_nFirstBlockTop : ptOld.y};
            // Staff 0 moves by minus the old place, then by the new one; the lines below follow.
            pBlock->SetStaffPos(0, POINT{-ptOld.x, -ptOld.y}, 0);
            pBlock->SetStaffPos(0, ptNew, 0);
            pBlock->SetMeasPos(-1, POINT{fi.m_lPrintWidth, 0}, 0);
            pBlock->UpdateMeasXY(1, 1, 0);
        }
    }
    m_bModified = 1;
}

void CQNPage::ChangePageInfo(int nNewWidth, int nNewHeight, int nOldWidth, int nOldHeight, int bDoX, int bDoY) {
    if (m_pDoc) Create(&m_pDoc->m_FileInfo);
    for (auto* pList : {&m_arrBlock, &m_arrOssiaBlock})
        for (int i = 0; i < pList->GetSize(); ++i)
            if (CQNBlock* pBlock = pList->GetAt(i))
                pBlock->ChangePageInfo(nNewWidth, nNewHeight, nOldWidth, nOldHeight, bDoX, bDoY);
    if (bDoX && nOldWidth > 0) {
        for (short i = 0; i < GetMsgNum(); ++i)
            if (CQNMsg* pMsg = GetMsg(i)) pMsg->m_nX = static_cast<short>(MulDiv(pMsg->m_nX, nNewWidth, nOldWidth));
    }
}

void CQNBlock::ChangePageInfo(int nNewWidth, int nNewHeight, int nOldWidth, int nOldHeight, int bDoX, int bDoY) {
    if (bDoX && nOldWidth > 0) {
        m_rcBlock.left = MulDiv(m_rcBlock.left, nNewWidth, nOldWidth);
        m_rcBlock.right = MulDiv(m_rcBlock.right, nNewWidth, nOldWidth);
        for (int i = 0; i < m_arrMeasX.GetSize(); ++i)
            m_arrMeasX[i] = static_cast<WORD>(MulDiv(MeasX(i), nNewWidth, nOldWidth));
    }
    if (bDoY && nOldHeight > 0) {
        m_rcBlock.top = MulDiv(m_rcBlock.top, nNewHeight, nOldHeight);
        m_rcBlock.bottom = MulDiv(m_rcBlock.bottom, nNewHeight, nOldHeight);
        CWordArray old;
        old.Copy(m_arrStaffY);
        for (int i = 1; i < m_arrStaffY.GetSize(); ++i) {
            const int d = GetQuantStaffPos(static_cast<short>(old[i]) - static_cast<short>(old[i - 1]));
            m_arrStaffY[i] = static_cast<WORD>(StaffY(i - 1) + MulDiv(d, nNewHeight, nOldHeight));
        }
    }
    if (bDoX || bDoY) UpdateMeasXY(1, 1, 0);
}
