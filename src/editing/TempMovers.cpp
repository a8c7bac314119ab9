// Moving a lyric sideways and dragging a staff name: the sprite of the text follows the
// mouse; the lyric's new offset is written back, the staff name's travel is handed to
// the caller.
#include "editing/TempMovers.h"

#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/SharedHelpers.h"

// ---- lyric ---------------------------------------------------------------------------------------

CTempLyricMsg& CTempLyricMsg::operator=(const CTempLyricMsg& other) {
    CQNLyricMsg::operator=(other);
    CTempMsg::operator=(other);
    return *this;
}

short CTempLyricMsg::BeginDrag(CPoint point, CQNDoc* pDoc, short nZoom, CQNMsg* pEdited, int nPart) {
    if (CTempMsg::BeginDrag(point, pDoc, nZoom, pEdited, nPart) < 0) return -1;
    m_byCopyMode = 0;
    return 1;
}

void CTempLyricMsg::InitDragingParameter(CPoint point) {
    m_ptP = CPoint(m_nX, m_nY);
    m_ptR = CPoint(point.x - m_ptP.x, point.y - m_ptP.y);
    m_bSpriteValid = 0;
    // The box the lyric's last drawing left around its drawing point, a little taller.
    m_rcBound = CRect(m_nAcciGap, m_nStemDraw, m_nDotGap, m_nMarkGap + 2);
}

void CTempLyricMsg::UpdateDragingParameter(CPoint point) {
    // A lyric only moves sideways, and only as far as its 16-bit offset reaches.
    m_ptP.x = point.x - m_ptR.x;
    if (FitsInShorts(POINT{m_ptP.x, 0})) m_nX = static_cast<short>(m_ptP.x);
}

void CTempLyricMsg::DrawDraging(CDC* pDC) {
    CRect rc(m_ptP, m_ptQ);
    CQNLyricMsg::DrawMsg(pDC, &rc, m_pCtrlTool, m_pFontDatas, 100, 0);
}

short CTempLyricMsg::EndDrag(CPoint) {
    if (!TakeEnd()) return 0;
    if (!m_pEditMsg || !FitsInShorts(POINT{m_ptP.x, 0}) || m_pEditMsg->m_nX == m_nX) return 1;
    if (m_pDoc) {
        // The step of the move replaces the pending one; a lyric whose backup cannot be
        // taken (memory) stays.
        m_pDoc->ResetBackup();
        if (!BackupHolder(*m_pEditMsg)) return 0;
        m_pDoc->m_bModified = 1;
    }
    m_pEditMsg->m_nX = m_nX;
    return 1;
}

// ---- staff name ------------------------------------------------------------------------------------

CTempStaffNameMsg& CTempStaffNameMsg::operator=(const CTempStaffNameMsg& other) {
    CQNStaffNameMsg::operator=(other);
    CTempMsg::operator=(other);
    return *this;
}

short CTempStaffNameMsg::BeginDrag(CPoint point, CQNDoc* pDoc, short nZoom, CQNMsg* pEdited, int nPart) {
    if (CTempMsg::BeginDrag(point, pDoc, nZoom, pEdited, nPart) < 0) return -1;
    m_byCopyMode = 0;
    return 1;
}

void CTempStaffNameMsg::InitDragingParameter(CPoint point) {
    m_ptP = CPoint(m_nX, m_nY);
    m_ptR = CPoint(point.x - m_ptP.x, point.y - m_ptP.y);
    m_bSpriteValid = 0;
    m_nCx = 0;
    m_nCy = 0;
}

void CTempStaffNameMsg::UpdateDragingParameter(CPoint point) {
    // The name's travel, kept only as far as its 16-bit offsets reach.
    m_ptP = point - m_ptR;
    const POINT travel{m_ptP.x - m_nX, m_ptP.y - m_nY};
    if (!FitsInShorts(travel)) return;
    m_nCx = static_cast<short>(travel.x);
    m_nCy = static_cast<short>(travel.y);
}

void CTempStaffNameMsg::DrawDraging(CDC* pDC) {
    CRect rc(m_ptP, m_ptQ);
    const CSize size = CQNStaffNameMsg::DrawMsg(pDC, &rc, m_pCtrlTool, m_pFontDatas, 100, 1);
    if (m_bSpriteValid) return;
    // The name lies left of the point, centred on it vertically.
    m_rcBound = CRect(-size.cx, -(size.cy / 2), 0, size.cy / 2);
    m_bSpriteValid = 1;
    CQNStaffNameMsg::DrawMsg(pDC, &rc, m_pCtrlTool, m_pFontDatas, 100, 1);
}

short CTempStaffNameMsg::EndDrag(CPoint) {
    if (!TakeEnd()) return 0;
    // The caller changes the page by the travel: its step replaces the pending one.
    if (m_pDoc && CTempMsg::m_pPage) {
        m_pDoc->ResetBackup();
        if (!CTempMsg::m_pPage->Backup()) return 0;
    }
    return 1;
}
