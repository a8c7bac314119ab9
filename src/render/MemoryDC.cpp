// Off-screen surfaces: the sprite surface of drag previews and the invisible layout
// pass of a line.
#include "render/MemoryDC.h"

#include "Window.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNPage.h"
#include "render/ScoreView.h"

namespace {

// result = NOT(source XOR destination): white leaves the destination, black inverts it.
constexpr DWORD kRopInvertCopy = 0x00990066;

// v scaled by num / den, 0 for a zero denominator.
int Scale(int v, int num, int den) { return den == 0 ? v : static_cast<int>(static_cast<long long>(v) * num / den); }

}  // namespace

CMemoryDC::CMemoryDC()
    : m_pDC(nullptr),
      m_pTargetDC(nullptr),
      m_rcArea(0, 0, 0, 0),
      m_nValue(0),
      m_bCopyBack(0),
      m_pOldBitmap(nullptr),
      m_bCreated(0),
      m_nSaveMapMode(0),
      m_bMadeByCtor(0) {}

CMemoryDC::CMemoryDC(CDC* pTarget, CRect& rcArea, short, int bCopyBack) : CMemoryDC() {
    m_pTargetDC = pTarget;
    m_pDC = pTarget;
    m_bCopyBack = static_cast<short>(bCopyBack);
    if (!rcArea.IsRectEmpty()) {
        m_bMadeByCtor = 1;
        CreateMemDC(pTarget, rcArea, 1);
    }
}

CMemoryDC::~CMemoryDC() {
    if (!m_bCreated) return;
    if (m_bMadeByCtor && m_bCopyBack) MemCopyBits(m_pTargetDC, m_rcArea.left, m_rcArea.top, 0);
    DestroyMemDC();
}

void CMemoryDC::CreateMemDC(CDC* pTarget, CRect& rcArea, short nValue) {
    if (m_bCreated) DestroyMemDC();
    m_bCreated = 1;
    m_rcArea = rcArea;
    m_nValue = nValue;
    m_pTargetDC = pTarget;
    m_pDC = &m_memDC;
    m_memDC.CreateCompatibleDC(pTarget);
    CSize we(1, 1), ve(1, 1);
    if (pTarget) {
        we = pTarget->GetWindowExt();
        ve = pTarget->GetViewportExt();
    }
    // Each direction at its own zoom, so that a sprite fits under unequal zooms too.
    const int w = Scale(m_rcArea.Width(), ve.cx, we.cx);
    const int h = Scale(m_rcArea.Height(), ve.cy, we.cy);
    m_bitmap.CreateCompatibleBitmap(pTarget, w, h);
    m_pOldBitmap = m_memDC.SelectObject(static_cast<CGdiObject*>(&m_bitmap));
    m_nSaveMapMode = m_memDC.SetMapMode(MM_ANISOTROPIC);
    m_memDC.SetWindowExt(we.cx, we.cy);
    m_memDC.SetViewportExt(ve.cx, ve.cy);
    m_memDC.SetWindowOrg(0, 0);
    m_memDC.SetViewportOrg(-Scale(m_rcArea.left, ve.cx, we.cx), -Scale(m_rcArea.top, ve.cy, we.cy));
    m_memDC.SetTextColor(RGB(0, 0, 0));
    m_memDC.SetBkMode(TRANSPARENT);
    m_memDC.FillSolidRect(&m_rcArea, RGB(255, 255, 255));
}

void CMemoryDC::DestroyMemDC() {
    if (!m_bCreated) return;
    m_bCreated = 0;
    if (m_pOldBitmap) m_memDC.SelectObject(m_pOldBitmap);
    m_pOldBitmap = nullptr;
    m_bitmap.DeleteObject();
    m_memDC.DeleteDC();
}

void CMemoryDC::MemCopyBits(CDC* pDest, int x, int y, short) {
    if (!m_bCreated || !pDest || m_rcArea.IsRectEmpty()) return;
    const int sx = m_bMadeByCtor ? x : m_rcArea.left;
    const int sy = m_bMadeByCtor ? y : m_rcArea.top;
    pDest->BitBlt(x, y, m_rcArea.Width(), m_rcArea.Height(), &m_memDC, sx, sy, kRopInvertCopy);
}

short CScoreView::VirtualDrawBlock(CQNBlock& block, CFontDatas*, int) {
    CQNDoc* pKeep = m_pDoc;
    CQNDoc* pDoc = block.m_pPage && block.m_pPage->m_pDoc ? block.m_pPage->m_pDoc : pKeep;
    if (!pDoc) return 1;
    CWinThread* pThread = AfxGetThread();
    CWnd* pWnd = pThread && pThread->m_pMainWnd ? pThread->m_pMainWnd : AfxGetMainWnd();
    CDC* pWindowDC = pWnd ? pWnd->GetDC() : nullptr;
    CDC mem;
    mem.CreateCompatibleDC(pWindowDC);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(pWindowDC, 1, 1);
    CBitmap* pOld = mem.SelectObject(&bitmap);
    m_pDoc = pDoc;
    if (QNOpen(&mem, pDoc, 0) == 1) {
        QNDrawBlock(block);
        QNClose();
    }
    mem.SelectObject(pOld);
    bitmap.DeleteObject();
    mem.DeleteDC();
    if (pWnd && pWindowDC) pWnd->ReleaseDC(pWindowDC);
    m_pDoc = pKeep;
    return 1;
}
