// The view's lifetime (the music font registration and the selection pen) and the
// handles of a beam, which the view places when it draws the beam.
#include "render/ScoreView.h"

#include <new>

#include "Font.h"
#include "model/ErrorHandling.h"
#include "model/PassAllocation.h"
#include "model/QNCtrlPoint.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNSystem.h"
#include "render/detail/ViewInternals.h"

CScoreView::CScoreView() {
    m_penSelect.CreatePen(PS_SOLID, 1, RGB(0, 0, 0xFF));
    CreateCustomFont();
}

CScoreView::~CScoreView() {
    // A pass the host never closed still holds the cache fonts.
    FreeFontCache();
    m_penSelect.DeleteObject();
    // Only a registration this view holds is given up: another document's must stay.
    if (m_bFontAdded) RemoveFontResourceA(kMusicFontFile);
    m_bFontAdded = false;
}

int CScoreView::CreateCustomFont() {
    if (m_bFontAdded) return 1;
    m_bFontAdded = AddFontResourceA(kMusicFontFile) > 0;
    return m_bFontAdded ? 1 : -1;
}

void CScoreView::MakeControlPointOfBeam(CQNMsg* pBeam, int* pX, int* pY, int nStartX, int nEndX) {
    if (CQNMsg* pOf = pBeam ? OfPass(*pBeam) : nullptr; pOf != pBeam) {
        if (pOf) MakeControlPointOfBeam(pOf, pX, pY, nStartX, nEndX);
        return;
    }
    if (!pBeam || pBeam->GetMsgNum() == 0) return;
    if (pBeam->m_arrCtrlPoint.GetSize() == 0) {
        PassAllocationLock lock(PassAllocationMutex());
        for (int i = 0; i < 3; ++i) {
            auto* p = new (std::nothrow) CQNCtrlPoint;
            if (!p) {
                ShowErrorMessage(1);
                return;
            }
            p->m_nKind = 11;
            pBeam->m_arrCtrlPoint.Add(p);
        }
        pBeam->m_byCtrlPointNum = 3;
    }
    CQNMsg* pFirst = pBeam->GetMsg(0);
    CQNMsg* pLast = pBeam->GetMsgNum() > 0 ? pBeam->GetMsg(static_cast<short>(pBeam->GetMsgNum() - 1)) : nullptr;
    if (!pFirst || !pLast) return;
    pBeam->m_nX = pFirst->m_nX;
    pBeam->m_nCx = pLast->m_nX;
    const CQNMeas* pMeas = pBeam->m_pParent && pBeam->m_pParent->m_byObjectType == QNOBJ_MEAS
                               ? static_cast<const CQNMeas*>(pBeam->m_pParent)
                               : nullptr;
    int x0 = (pBeam->m_nX * (pMeas ? pMeas->m_nWidth : 0)) >> 8;
    if (pX) *pX = x0;
    if (pY) *pY = pBeam->m_nY;
    x0 += m_lOrgX;
    const CQNDoc* pDoc = pBeam->m_pSystem && CQNSystem::IsLive(pBeam->m_pSystem) ? pBeam->m_pSystem->m_pDoc : nullptr;
    const int h = (pDoc ? pDoc->m_nLineSpace : 0) >> 1;
    const int dx = nEndX - nStartX;
    const int dy = pBeam->m_nCy - pBeam->m_nY;
    const int hx = dx >> 1, hy = dy >> 1;
    const int sx = nStartX - x0;
    // A beam read with fewer handles keeps them as they are.
    auto place = [&](int index, int cx, int cy) {
        if (index >= pBeam->m_arrCtrlPoint.GetSize()) return;
        if (CQNCtrlPoint* p = pBeam->m_arrCtrlPoint.GetAt(index)) p->m_rect = RECT{cx - h, cy - h, cx + h, cy + h};
    };
    place(1, sx, 0);
    place(0, sx + hx, hy);
    place(2, sx + hx * 2, hy * 2);
}
