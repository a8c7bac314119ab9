// The custom-symbol temporary: its sprite is the drawing of the head block at the drag
// point; placing makes a page-level symbol of the current page.
#include "editing/TempCustomSymbol.h"

#include "Gdi.h"
#include "chords/CustomSymbol.h"
#include "model/CtrlTool.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/SharedHelpers.h"
#include "render/MemoryDC.h"

namespace {

template <class F>
void ForEachObject(CCustomSymbol& picture, F f) {
    for (POSITION pos = picture.m_listObject.GetHeadPosition(); pos;) f(*picture.m_listObject.GetNext(pos));
}

}  // namespace

CTempCustomSymbolMsg::CTempCustomSymbolMsg() { Initialize(); }

CTempCustomSymbolMsg& CTempCustomSymbolMsg::operator=(const CTempCustomSymbolMsg& other) {
    CQNMsg::operator=(other);
    CTempGraphMsg::operator=(other);
    m_lExtra = other.m_lExtra;
    return *this;
}

void CTempCustomSymbolMsg::Initialize() {
    m_byKind = QNMSG_CUSTOM;
    m_lExtra = 0;
}

// ---- points ------------------------------------------------------------------------------------

void CTempCustomSymbolMsg::InitDragingParameter(CPoint point) {
    m_ptP = ViewPosOf(*this);
    m_ptR = point - m_ptP;
    // A whole move goes by the mouse's steps from the press point.
    if (m_pEditMsg && m_nPart == 4) m_ptR = point;
    m_bSpriteValid = 0;
}

void CTempCustomSymbolMsg::UpdateDragingParameter(CPoint point) {
    if (!m_pEditMsg) {
        m_ptQ = point;
        return;
    }
    switch (m_nPart) {
        case 0: m_ptP = point - m_ptR; break;
        case 1:
        case 2:
        case 3: m_ptQ = point; break;
        case 4: WholeMove(point, m_ptR, {&m_ptP, &m_ptQ}); break;
        default: break;
    }
}

// ---- the sprite ---------------------------------------------------------------------------------

void CTempCustomSymbolMsg::DrawDraging(CDC* pDC) {
    if (!m_pSprite) m_pSprite = new CMemoryDC;
    CCustomSymbol picture;
    BYTE* pHead = nullptr;
    const short len = GetHead(pHead);
    // The block comes from a stored score: one whose counts or ends do not fit it
    // gives no picture.
    if (pHead && len > 0) picture.ReadDataBlock(pHead, len);
    CRect u(0, 0, 0, 0);
    ForEachObject(picture, [&u](CCustomSymbolObject& o) {
        const CRect r = o.GetBoundingRect(0);
        u.UnionRect(&u, &r);
    });
    m_rcBound = u;
    // The measuring call rebuilds the surface for the target; the drawing call is made
    // on the surface itself, which the protocol has just built over this rectangle.
    const bool bOnSprite = m_pSprite->m_bCreated && pDC == m_pSprite->m_pDC;
    if (!bOnSprite) {
        if (u.IsRectEmpty())
            m_pSprite->DestroyMemDC();
        else
            m_pSprite->CreateMemDC(pDC, u, 1);
    }
    if (!m_pSprite->m_bCreated) return;

    CDC* pSpriteDC = m_pSprite->m_pDC;
    ForEachObject(picture, [this](CCustomSymbolObject& o) { o.OffsetStroke(m_ptP); });
    CGdiObject* pOldBrush = pSpriteDC->SelectStockObject(NULL_BRUSH);
    const int nOldMode = pSpriteDC->SetBkMode(TRANSPARENT);
    ForEachObject(picture, [pSpriteDC](CCustomSymbolObject& o) { o.DrawStroke(pSpriteDC, 0, 0); });
    pSpriteDC->SetBkMode(nOldMode);
    if (pOldBrush) pSpriteDC->SelectObject(pOldBrush);
    const POINT back{-m_ptP.x, -m_ptP.y};
    ForEachObject(picture, [back](CCustomSymbolObject& o) { o.OffsetStroke(back); });
}

// ---- placing -------------------------------------------------------------------------------------

CQNMsg* CTempCustomSymbolMsg::MakeMsg(CPoint point, CQNMeas*&) {
    // Always a symbol of the page, whatever lies under the point.
    CPoint pt = point;
    StorePoints(&pt, 1, false);
    m_nX = static_cast<short>(pt.x);
    m_nY = static_cast<short>(pt.y);
    if (m_pDoc) {
        m_pSystem = m_pDoc->m_pCurSystem;
        // The page is kept as its page, not as its parent.
        CQNObject::m_pPage = m_pDoc->GetCurrentPage();
    }
    m_pParent = nullptr;
    m_byParentType = QNOBJ_PAGE;
    return this;
}

void CTempCustomSymbolMsg::MakeMsg(CPoint point, CQNMsg* pMsg, CQNMeas*& pMeas) {
    *pMsg = *MakeMsg(point, pMeas);
}

short CTempCustomSymbolMsg::AddCustomSymbolMsg(CPoint point, CRect rect) {
    // It ends the gesture as EndDrag does: once.
    if (!TakeEnd() || !m_pDoc) return 0;
    CQNMsg out;
    if (m_pEditMsg) out = *m_pEditMsg;
    CQNMeas* pMeas = nullptr;
    out = *MakeMsg(HeldInReach(point), pMeas);
    if (!PointsStored()) return 0;
    out.m_nCx = static_cast<short>(rect.Width());
    out.m_nCy = static_cast<short>(rect.Height());
    out.MakeMsgCtrlPoint();
    CQNPage* pPage = CTempMsg::m_pPage;
    if (!pPage) return 0;
    // The gesture's step replaces the pending one.
    m_pDoc->ResetBackup();
    if (!m_pEditMsg) {
        out.m_dwColor = SettingsColour();
        out.m_wSize = 16;
        out.m_byParen = 0;
        out.m_byVoice = static_cast<BYTE>(m_pCtrlTool->m_wCurVoice & 0xFF);
        out.m_lNoteHeight = SettingsThickness();
        if (!pPage->Backup()) return 0;
        return m_pDoc->AddMsg(pPage, &out, 1, 1) ? 1 : 0;
    }
    CQNMsg* pOld = m_pEditMsg;
    // The symbol moves only where its undo backup could be taken: of where it was, and
    // of the page it goes to, which a symbol of a measure or of another page leaves
    // for.
    if (!BackupHolder(*pOld) || !BackupPageOnce(*m_pDoc, *pPage)) return 0;
    if (m_byCopyMode == 0) m_pDoc->DeleteMsg(pOld, CQNCtrlTool::m_fIsAutoPos);
    m_pEditMsg = nullptr;
    return m_pDoc->AddMsg(pPage, &out, 1, 0) ? 1 : 0;
}
