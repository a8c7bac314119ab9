// User-drawn symbols (kind 80): the picture is rebuilt from the head block at every
// drawing, placed on the page, drawn and freed; the symbol records its box.
#include "chords/CustomSymbol.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "render/ScoreView.h"

short CScoreView::DrawCustomSymbolMsg(CQNMsg& msg) {
    if (CQNMsg* pOf = OfPass(msg); pOf != &msg) return pOf ? DrawCustomSymbolMsg(*pOf) : 0;
    if (!m_pDC) return 1;
    BYTE* pHead = nullptr;
    const short len = msg.GetHead(pHead);
    // The block comes from a stored score or a clipboard blob: one whose counts, ends,
    // lengths or values do not fit it draws no picture.
    CCustomSymbol picture;
    if (pHead && len > 0 && picture.ReadDataBlock(pHead, len) && m_pCurPage) {
        const RECT& rp = m_pCurPage->m_rcPage;
        const POINT d{msg.m_nX + rp.left, msg.m_nY + rp.top};
        const POINT back{-d.x, -d.y};
        for (POSITION pos = picture.m_listObject.GetHeadPosition(); pos;) picture.m_listObject.GetNext(pos)->OffsetStroke(d);
        for (POSITION pos = picture.m_listObject.GetHeadPosition(); pos;)
            picture.m_listObject.GetNext(pos)->DrawStroke(m_pDC, 0, 0);
        for (POSITION pos = picture.m_listObject.GetHeadPosition(); pos;)
            picture.m_listObject.GetNext(pos)->OffsetStroke(back);
    }
    picture.RemoveAll();

    CQNMeas* pMeas = msg.m_byParentType == QNOBJ_MEAS ? static_cast<CQNMeas*>(msg.m_pParent) : nullptr;
    const short x1 = static_cast<short>(m_lOrgX + (pMeas ? pMeas->GetRealPosX(&msg) : msg.m_nX));
    const short y1 = static_cast<short>(m_lOrgY + MulDiv(msg.m_nY, m_nStaffSizePercent, 100));
    const short x2 = static_cast<short>(x1 + msg.m_nCx);
    const short y2 = static_cast<short>(y1 + MulDiv(msg.m_nCy, m_nStaffSizePercent, 100));
    DrawCtrlRectOfMsg(&msg, x1, y1);
    msg.m_nAcciGap = x1;
    msg.m_nStemDraw = y1;
    msg.m_nDotGap = x2;
    msg.m_nMarkGap = y2;
    return 1;
}
