// The drag protocol shared by every temporary: the sprite, the cursor preview, the drag
// steps, the end of a gesture and the conversions between view points and stored
// symbols.
#include "editing/TempMsg.h"

#include <new>
#include <utility>

#include "Gdi.h"
#include "User.h"
#include "model/CtrlTool.h"
#include "model/ErrorHandling.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/SharedHelpers.h"
#include "render/MemoryDC.h"

namespace {

// Where the first point stands before anything set it: far off the view, so that no
// picture of a first preview step can land on it.
constexpr LONG kUnsetPoint = -30000;
// The sprite is measured at points parked off the visible part of the view.
constexpr LONG kParkFirst = -1000;
constexpr LONG kParkOther = -500;
// What CQNDoc::AddMsg asks of free memory before it adds: checked before a moved
// symbol is deleted, so that a refusal leaves it where it was.
constexpr LONG kAddMemory = 1000000;

int Percent(const CQNStaff* pStaff) { return pStaff && pStaff->m_nValue > 0 ? pStaff->m_nValue : 100; }

bool KeyHeld(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

}  // namespace

// ---- construction ------------------------------------------------------------------------------

CTempMsg::CTempMsg()
    : m_rcBound(0, 0, 0, 0),
      m_bSpriteValid(0),
      m_pEditMsg(nullptr),
      m_pDoc(nullptr),
      m_pPage(nullptr),
      m_pCtrlTool(nullptr),
      m_pFontDatas(nullptr),
      m_nPart(0),
      m_nZoom(100),
      m_byCopyMode(0),
      m_ptP(kUnsetPoint, kUnsetPoint),
      m_ptQ(kUnsetPoint, kUnsetPoint),
      m_ptR(kUnsetPoint, kUnsetPoint),
      m_crColor(0),
      m_pSprite(nullptr) {}

CTempMsg::CTempMsg(const CTempMsg& other) : CTempMsg() { *this = other; }

CTempMsg& CTempMsg::operator=(const CTempMsg& other) {
    if (this == &other) return *this;
    m_rcBound = other.m_rcBound;
    m_pEditMsg = other.m_pEditMsg;
    m_pDoc = other.m_pDoc;
    m_pPage = other.m_pPage;
    m_pCtrlTool = other.m_pCtrlTool;
    m_pFontDatas = other.m_pFontDatas;
    m_nPart = other.m_nPart;
    m_nZoom = other.m_nZoom;
    m_byCopyMode = other.m_byCopyMode;
    m_ptP = other.m_ptP;
    m_ptQ = other.m_ptQ;
    m_ptR = other.m_ptR;
    m_crColor = other.m_crColor;
    m_bMade = other.m_bMade;
    m_bEnded = other.m_bEnded;
    // Two temporaries never share a sprite: this one keeps its own surface, rebuilt at
    // its next preview step, and its picture is not on the view.
    m_bSpriteValid = 0;
    m_bShown = false;
    return *this;
}

CTempMsg::~CTempMsg() { delete m_pSprite; }

// ---- the sprite --------------------------------------------------------------------------------

int CTempMsg::CalcBoundingRect(CDC* pDC, short, short) {
    CDC screen;
    const bool bScreen = pDC == nullptr;
    if (bScreen) {
        screen.Attach(::GetDC(nullptr));
        pDC = &screen;
    }
    const CPoint p = m_ptP, q = m_ptQ, r = m_ptR;
    m_ptP = CPoint(kParkFirst, kParkFirst);
    m_ptQ = m_ptR = CPoint(kParkOther, kParkOther);
    DrawDraging(pDC);  // sets the bounding rectangle
    m_bSpriteValid = 1;
    if (!m_pSprite) m_pSprite = new CMemoryDC;
    m_pSprite->CreateMemDC(pDC, m_rcBound, 1);
    m_ptP = CPoint(0, 0);
    m_ptQ = CPoint(q.x - p.x, q.y - p.y);
    m_ptR = CPoint(r.x - p.x, r.y - p.y);
    DrawDraging(m_pSprite->m_pDC);
    m_ptP = p;
    m_ptQ = q;
    m_ptR = r;
    if (bScreen) ::ReleaseDC(nullptr, screen.Detach());
    return 1;
}

CRect CTempMsg::GetBoundingRect() const { return m_rcBound; }

void CTempMsg::BlitSprite(CDC* pDC) {
    if (!m_pSprite || !pDC) return;
    const POINT at = MovedPoint(m_ptP, m_rcBound.left, m_rcBound.top);
    m_pSprite->MemCopyBits(pDC, at.x, at.y, 0);
}

// ---- the gesture ---------------------------------------------------------------------------------

void CTempMsg::RememberDoc(CQNDoc* pDoc) {
    m_pDoc = pDoc;
    m_pCtrlTool = &pDoc->m_CtrlTool;
    m_pFontDatas = &pDoc->m_FontDatas;
    m_pPage = pDoc->GetCurrentPage();
}

short CTempMsg::OnMouseMove(CPoint point, CDC* pDC, CQNDoc* pDoc, short nZoom) {
    if (!pDoc) return 1;
    // Every host point of a gesture is held within reach of the page: far off stays far
    // off, and the preview's and the drop's sums of it fit.
    point = HeldInReach(point);
    RememberDoc(pDoc);
    // A sprite of another zoom is taken off the view and rebuilt at the next move.
    if (m_bSpriteValid && nZoom != m_nZoom) {
        m_bSpriteValid = 0;
        if (m_bShown) BlitSprite(pDC);
        m_bShown = false;
    }
    m_nZoom = nZoom;
    if (point == m_ptP) return 1;
    if (!m_bSpriteValid) CalcBoundingRect(pDC, static_cast<short>(pDoc->m_nStaffPoint * 10), pDoc->m_nLineSpace);
    // Only a picture that is on the view is erased: the first step, and the first after
    // a zoom change, have none, and an erase blit would draw a stray copy.
    if (m_bShown) BlitSprite(pDC);
    m_ptP = point;
    BlitSprite(pDC);
    m_bShown = true;
    return 1;
}

short CTempMsg::BeginDrag(CPoint point, CQNDoc* pDoc, short nZoom, CQNMsg* pEdited, int nPart) {
    if (!pDoc) return -1;
    RememberDoc(pDoc);
    m_pEditMsg = pEdited;
    m_nPart = static_cast<short>(nPart);
    m_nZoom = nZoom;
    m_byCopyMode = KeyHeld(VK_MENU) ? 1 : 0;
    m_bEnded = false;
    point = HeldInReach(point);
    // A moved symbol is on the view: the first step's erase takes it away. A new one
    // shows only what a cursor preview left.
    if (pEdited) m_bShown = true;
    InitDragingParameter(point);
    MyShowCursor(0);
    return 1;
}

short CTempMsg::Drag(CDC* pDC, CPoint point) {
    if (m_bEnded) return 0;
    point = HeldInReach(point);
    if (!m_bSpriteValid)
        CalcBoundingRect(pDC, static_cast<short>(m_pDoc ? m_pDoc->m_nStaffPoint * 10 : 0),
                         m_pDoc ? m_pDoc->m_nLineSpace : 0);
    // In a move the first erase lands on the symbol as the view shows it and takes it
    // away while it moves; a copy leaves it.
    if (m_byCopyMode == 1)
        m_byCopyMode = 2;
    else if (m_bShown)
        BlitSprite(pDC);
    UpdateDragingParameter(point);
    BlitSprite(pDC);
    m_bShown = true;
    return 1;
}

short CTempGraphMsg::Drag(CDC* pDC, CPoint point) {
    if (Ended()) return 0;
    if (m_pEditMsg && m_pEditMsg->m_byKind == QNMSG_CUSTOM) {
        CTempMsg::Drag(pDC, point);
        return 1;
    }
    point = HeldInReach(point);
    // The outline of a new symbol is not on the view before its first step: erasing it
    // there would leave a mark of the degenerate shape at the press point.
    if (m_byCopyMode == 1)
        m_byCopyMode = 2;
    else if (m_bShown)
        DrawDraging(pDC);
    UpdateDragingParameter(point);
    DrawDraging(pDC);
    m_bShown = true;
    return 1;
}

bool CTempMsg::TakeEnd() {
    if (m_bEnded) return false;
    m_bEnded = true;
    return true;
}

bool CTempMsg::BackupHolder(const CQNMsg& msg) const {
    // A page-level symbol, as CQNDoc::DeleteMsg tells one: the page that lists it.
    if (msg.m_byParentType == QNOBJ_PAGE || (msg.m_pPage && msg.m_pPage != DocumentSymbolPage())) {
        for (int p = 0; m_pDoc && p < m_pDoc->m_arrPage.GetSize(); ++p) {
            CQNPage* pPage = m_pDoc->m_arrPage.GetAt(p);
            for (short i = 0; pPage && i < pPage->GetMsgNum(); ++i)
                if (pPage->GetMsg(i) == &msg) return BackupPageOnce(*m_pDoc, *pPage) != 0;
        }
        return true;
    }
    CQNObject* pHolder = msg.m_pParent;
    for (int depth = 0; pHolder && depth < kMaxChildDepth; ++depth, pHolder = pHolder->m_pParent) {
        switch (pHolder->m_byObjectType) {
            case QNOBJ_MSG: continue;  // a note or chord: the measure above it
            case QNOBJ_MEAS: return static_cast<CQNMeas*>(pHolder)->ObjectBackup() != 0;
            case QNOBJ_STAFF:
            case QNOBJ_OSSIA: return static_cast<CQNStaff*>(pHolder)->ObjectBackup() != 0;
            default: return true;
        }
    }
    return true;
}

short CTempMsg::EndDrag(CPoint point) {
    if (!TakeEnd()) return 0;
    MyShowCursor(1);
    if (!m_pDoc) return 0;
    CQNMsg work;
    const bool bNew = m_pEditMsg == nullptr;
    if (!bNew) {
        work = *m_pEditMsg;
        // A head block that could not be copied (memory) would move the symbol without it.
        if (m_pEditMsg->m_pHead && m_pEditMsg->m_wHeadLen && !work.m_pHead) return 0;
    }
    CQNMeas* pMeas = nullptr;
    m_bMade = false;
    MakeMsg(HeldInReach(point), &work, pMeas);
    // Points that make no symbol (a preview-only temporary, a hairpin without width)
    // add nothing and leave a moved symbol where it was.
    if (!m_bMade || work.m_byKind == 0) return 0;
    work.MakeMsgCtrlPoint();
    // Where the add would be refused for memory, a moved symbol is not taken away first.
    if (!bNew && m_byCopyMode == 0 && !IsEnoughMemory(kAddMemory)) return 0;
    // The gesture's step replaces the pending one.
    m_pDoc->ResetBackup();
    CQNMsg* pAdded = nullptr;
    if (bNew) {
        // The working symbol starts without head bytes; what MakeMsg put there (the
        // text of a new text box) is the symbol's own and stays.
        work.m_dwColor = SettingsColour();
        work.m_wSize = 16;
        work.m_byParen = 0;
        work.m_byVoice = static_cast<BYTE>(m_pCtrlTool->m_wCurVoice & 0xFF);
        work.m_lNoteHeight = SettingsThickness();
        if (pMeas) {
            if (pMeas->ObjectBackup()) pAdded = m_pDoc->AddMsg(pMeas, &work, 1, 0);
        } else if (m_pPage) {
            if (m_pPage->Backup()) pAdded = m_pDoc->AddMsg(m_pPage, &work, 1, 1);
        }
        return pAdded ? 1 : 0;
    }
    CQNMsg* pOld = m_pEditMsg;
    // Every backup before the symbol is taken away: the symbol moves only when it can
    // come back. The step holds where it was and where it goes, which may be another
    // measure, or the gesture's page for a symbol that leaves its measure or page.
    if (!BackupHolder(*pOld)) return 0;
    if (pMeas ? !pMeas->ObjectBackup() : m_pPage && !BackupPageOnce(*m_pDoc, *m_pPage)) return 0;
    // Deleted before the add: adding some kinds clears their measure column, which
    // could take the edited symbol away under this pointer.
    if (m_byCopyMode == 0) m_pDoc->DeleteMsg(pOld, CQNCtrlTool::m_fIsAutoPos);
    m_pEditMsg = nullptr;
    if (pMeas) {
        pAdded = m_pDoc->AddMsg(pMeas, &work, 1, 0);
    } else if (m_pPage) {
        pAdded = m_pDoc->AddMsg(m_pPage, &work, 1, 0);
    }
    return pAdded ? 1 : 0;
}

void CTempMsg::MakeMsg(CPoint, CQNMsg*, CQNMeas*&) {}
void CTempMsg::DrawDraging(CDC*) {}
void CTempMsg::UpdateDragingParameter(CPoint) {}
void CTempMsg::InitDragingParameter(CPoint) {}

// ---- settings and conversions ------------------------------------------------------------------

// The settings record keeps the colour and the line thickness of new symbols in two of
// its fields that are not stored with it: the host sets them from its tool bar.
COLORREF CTempMsg::SettingsColour() const { return m_pCtrlTool ? static_cast<COLORREF>(m_pCtrlTool->m_lSetting3) : 0; }

LONG CTempMsg::SettingsThickness() const { return m_pCtrlTool ? static_cast<LONG>(m_pCtrlTool->m_wSetting1) : 0; }

int CTempMsg::CurrentPercent() const { return Percent(m_pDoc ? m_pDoc->m_pCurStaff : nullptr); }

int CTempMsg::EditedPercent() const {
    if (!m_pEditMsg || m_pEditMsg->m_byParentType == QNOBJ_PAGE) return 100;
    return CurrentPercent();
}

CPoint CTempMsg::ViewPosOf(const CQNMsg& s) const {
    const CQNPage* pPage = m_pPage;
    const bool bMeas = s.m_byParentType == QNOBJ_MEAS;
    const CQNBlock* pBlock = m_pDoc ? m_pDoc->m_pCurBlock : nullptr;
    const CQNMeas* pCur = m_pDoc ? m_pDoc->m_pCurMeas : nullptr;
    LONG x = pPage ? pPage->m_rcPage.left : 0;
    LONG y = (pPage ? pPage->m_rcPage.top : 0) + MulDiv(s.m_nY, bMeas ? CurrentPercent() : 100, 100);
    const CQNMeas* pOwn = bMeas && s.m_pParent && s.m_pParent->m_byObjectType == QNOBJ_MEAS
                              ? static_cast<const CQNMeas*>(s.m_pParent)
                              : pCur;
    if (bMeas && pOwn) {
        x += static_cast<short>(pOwn->MeasXToAbsX(s.m_nX));
        if (pBlock && pCur) {
            x += pBlock->m_rcBlock.left + pCur->m_rcMeas.left;
            y += pBlock->m_rcBlock.top + pCur->m_nStaffY;
        }
    } else {
        x += s.m_nX;
    }
    return CPoint(x, y);
}

CQNMeas* CTempMsg::StorePoints(CPoint* pts, int nCount, bool bToMeasure) {
    if (m_pPage) {
        for (int i = 0; i < nCount; ++i) pts[i] = RelativeTo(pts[i], m_pPage->m_rcPage.left, m_pPage->m_rcPage.top);
    }
    CQNMeas* pMeas = nullptr;
    if (bToMeasure) {
        POINT rel{0, 0};
        pMeas = m_pDoc ? m_pDoc->GetPointedMeas(pts[0], &rel, 1, nullptr) : nullptr;
        if (pMeas && m_pDoc->m_pCurBlock) {
            const RECT& rb = m_pDoc->m_pCurBlock->m_rcBlock;
            for (int i = 0; i < nCount; ++i)
                pts[i] = RelativeTo(pts[i], static_cast<long long>(rb.left) + pMeas->m_rcMeas.left,
                                    static_cast<long long>(rb.top) + pMeas->m_nStaffY);
        }
    }
    // A place a symbol's 16-bit fields cannot hold makes no symbol: cut to 16 bits it
    // would land somewhere near.
    m_bMade = true;
    for (int i = 0; i < nCount; ++i)
        if (!FitsInShorts(pts[i])) m_bMade = false;
    return pMeas;
}

short CTempMsg::StoredX(const CQNMeas* pMeas, LONG x) {
    return pMeas ? pMeas->AbsXToMeasX(static_cast<short>(x)) : static_cast<short>(x);
}

short CTempMsg::StoredY(const CQNMeas* pMeas, LONG y) {
    return static_cast<short>(pMeas ? MulDiv(y, 100, Percent(pMeas->GetParentStaff())) : y);
}

void CTempMsg::WholeMove(CPoint point, CPoint& last, std::initializer_list<CPoint*> pts) {
    const LONG dx = point.x - last.x, dy = point.y - last.y;
    for (CPoint* p : pts) p->Offset(dx, dy);
    last = point;
}

// ---- the outline pen -----------------------------------------------------------------------------

int PenPixels(CDC* pDC, LONG lPoints) { return MulDiv(lPoints, pDC->GetDeviceCaps(LOGPIXELSY), 72); }

COutlinePen::COutlinePen(CDC* pDC, int nWidth, COLORREF cr, Brush brush) : m_pDC(pDC) {
    m_nOldRop = pDC->SetROP2(R2_NOTXORPEN);
    // A filled band is edged by a solid hairline.
    if (nWidth <= 0 && brush != Solid)
        m_pen.CreatePen(PS_DOT, 0, cr);
    else
        m_pen.CreatePen(PS_SOLID, nWidth, cr);
    m_pOldPen = pDC->SelectObject(&m_pen);
    if (brush == Hollow) {
        m_pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
    } else if (brush == Solid) {
        m_brush.CreateSolidBrush(cr);
        m_pOldBrush = pDC->SelectObject(&m_brush);
    }
}

COutlinePen::~COutlinePen() {
    if (m_pOldBrush) m_pDC->SelectObject(m_pOldBrush);
    if (m_pOldPen) m_pDC->SelectObject(m_pOldPen);
    m_pDC->SetROP2(m_nOldRop);
}
