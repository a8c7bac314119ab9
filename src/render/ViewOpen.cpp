// A drawing pass of the view: binding a device context and a document, the metrics
// every drawing routine uses, the glyph-size table of the document, zoom and origin.
#include <algorithm>
#include <mutex>
#include <new>

#include "Font.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/PassCopy.h"
#include "model/QNPage.h"
#include "model/SharedHelpers.h"
#include "render/ScoreView.h"
#include "render/detail/PassObjects.h"
#include "render/detail/ViewInternals.h"

namespace {

// The fonts every pass starts with, in the order they are made.
constexpr short kStandardPercents[] = {100, 50, 75, 150, 200};
constexpr int kFontCacheSize = 10;

// Views on several threads may open passes on one document at once, each to draw its
// own pages. An opening brings the document to the device under this lock, and writes
// only values that change: opening at the resolution and staff height the document is
// already at leaves it untouched while the other passes draw from it.
std::mutex& OpeningMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

}  // namespace

short CScoreView::QNOpen(CDC* pDC, CQNDoc* pDoc, int bPrint) {
    if (!pDC || !pDC->m_hDC || !pDoc) return -1;
    // A pass left open is closed first: its fonts and the context it changed go back.
    if (m_pDC) QNClose();
    std::lock_guard<std::mutex> opening(OpeningMutex());
    // A measuring pass reads the document as it stands: what an opening writes into it
    // (resolution, metrics, spacing, glyph sizes) is left to the next real pass.
    const bool bMeasuring = m_nMeasuring != kDrawing;
    if (bMeasuring) bPrint = 0;
    const int nDpiX = pDC->GetDeviceCaps(LOGPIXELSX);
    const int nDpiY = pDC->GetDeviceCaps(LOGPIXELSY);

    // A pass at the screen's resolution draws the document; one at another resolution
    // draws the copy kept for it, and the view goes back to the document, as it was
    // before, when the pass closes.
    CQNDoc* pDraw = pDoc;
    std::shared_ptr<PassCopy> pHold;
    if (!bMeasuring) {
        pDraw = pDoc->DocumentForPass(POINT{nDpiX, nDpiY}, bPrint, &pHold);
        if (!pDraw) return -1;
    }
    auto* pCache = new (std::nothrow) tagFONTCACHE[kFontCacheSize];
    if (!pCache) return -1;
    if (pDraw != pDoc) KeepScreenState();
    m_pPassCopy = std::move(pHold);
    m_bPrint = bPrint;
    m_pHostDoc = pDoc;
    m_pDoc = pDraw;
    pDoc = pDraw;
    m_pCtrlTool = &pDoc->m_CtrlTool;
    FreeFontCache();
    m_pFontCache = pCache;
    m_nFontCacheCount = 0;
    m_nLogPixelsX = nDpiX;
    m_nLogPixelsY = nDpiY;

    // The document's metrics follow its staff size at the device's resolution before
    // anything is measured: fonts made at a height the opening then leaves would lay the
    // heads out otherwise than every later pass does.
    if (!bMeasuring) BringToDevice(*pDoc);

    EnumFontFamiliesA(pDC->m_hDC, nullptr, GetLogFont, reinterpret_cast<LPARAM>(&m_lfMusic));

    const short h = pDoc->m_nStaffHeight;
    for (short nPercent : kStandardPercents) {
        LOGFONTA lf = m_lfMusic;
        lf.lfHeight = -(h * nPercent / 100);
        lf.lfWidth = 0;
        HFONT hFont = CreateFontIndirectA(&lf);
        if (!hFont) {
            FreeFontCache();
            if (m_pDoc != m_pHostDoc) BackToScreenState();
            return -1;
        }
        m_pFontCache[m_nFontCacheCount].nPercent = nPercent;
        m_pFontCache[m_nFontCacheCount].hFont = hFont;
        ++m_nFontCacheCount;
    }
    m_lfMusic.lfHeight = -h;
    m_lfMusic.lfWidth = 0;
    m_nLineSpace = pDoc->m_nLineSpace;

    m_pDC = pDC;
    m_hSaveFont = SelectFontObject(m_pFontCache[0].hFont);
    m_nSaveRop2 = static_cast<short>(pDC->SetROP2(R2_COPYPEN));
    m_nSaveBkMode = static_cast<short>(pDC->SetBkMode(TRANSPARENT));
    m_nSaveTextAlign = static_cast<short>(pDC->SetTextAlign(TA_BASELINE | TA_LEFT));
    // The map mode the context came with, so that closing the pass brings it back
    // whether or not the pass zoomed.
    m_nSaveMapMode = pDC->GetMapMode();

    if (bMeasuring) {
        m_nFontSize = pDoc->m_nFontSize;
        m_nStaffHeight = h;
        m_nLineSpace = static_cast<short>(std::max(h >> 2, 1));
        m_nLastStaffHeight = h;
        return 1;
    }
    ReadyForPages(*pDoc);
    m_arrPassPagesChecked.clear();
    return 1;
}

void CScoreView::BringToDevice(CQNDoc& doc) {
    const short nOldSpace = doc.m_nLineSpace;
    Renew(doc.m_nStaffHeight, StaffPixels(doc.m_nStaffPoint, m_nLogPixelsY));
    Renew(doc.m_nLineSpace, doc.m_nStaffHeight >> 2);
    Renew(doc.m_nFontSize, MulDiv(28, doc.m_nStaffHeight, 32));
    // An ossia line reaches four line spacings below its staff: with another spacing
    // its lines are laid out again, as a read of the score lays them out.
    if (doc.m_nLineSpace != nOldSpace) {
        for (int p = 0; p < doc.m_arrPage.GetSize(); ++p) {
            CQNPage* pPage = doc.m_arrPage.GetAt(p);
            for (int i = 0; pPage && i < pPage->m_arrOssiaBlock.GetSize(); ++i)
                if (CQNBlock* pOssia = pPage->m_arrOssiaBlock.GetAt(i)) pOssia->UpdateMeasXY(0, 0, 0);
        }
    }
}

void CScoreView::ReadyForPages(CQNDoc& doc) {
    Renew(doc.m_nFontSize, MulDiv(28, doc.m_nStaffHeight, 32));
    UpdatePosY(doc.m_nFontSize);

    // The glyph sizes and handles are measured again when the staff height changed
    // since the document's last pass, whichever view drew it (views on several threads
    // draw one document). A print pass leaves them to the next screen pass.
    if (doc.m_nStaffHeight != doc.m_nOpenedStaffHeight) {
        doc.m_nOpenedStaffHeight = doc.m_nStaffHeight;
        if (!m_bPrint) {
            FillGlyphSizeTable();
            doc.UpdateMsgCtrlRect();
        }
    }
    Renew(m_nLastStaffHeight, doc.m_nStaffHeight);
    // Before any page of the pass is drawn, and under the opening lock: the passes of
    // other threads wait for it.
    SettleWhatPagesShare();
}

bool CScoreView::PassReadsPage(int nPage) {
    if (!m_pPassCopy || !m_pHostDoc || m_pDoc == m_pHostDoc || nPage < 0) return true;
    const auto page = static_cast<size_t>(nPage);
    if (page < m_arrPassPagesChecked.size() && m_arrPassPagesChecked[page]) return true;
    std::lock_guard<std::mutex> opening(OpeningMutex());
    // What the page draws from changed since the copy was made (whoever changed it, flag
    // or no flag): the copy another thread's pass made since may show it, else one is
    // made now. The settings, metrics and fonts were found the same as the pass opened,
    // so the view's own state holds for the new copy.
    if (!PassPageAsCopied(*m_pHostDoc, *m_pPassCopy, nPage)) {
        std::shared_ptr<PassCopy> hold;
        CQNDoc* pCopy = m_pHostDoc->DocumentForPass(m_pPassCopy->ptDpi, m_bPrint, &hold);
        if (pCopy && hold && (hold == m_pPassCopy || !PassPageAsCopied(*m_pHostDoc, *hold, nPage)))
            pCopy = m_pHostDoc->DocumentForPass(m_pPassCopy->ptDpi, m_bPrint, &hold, true);
        if (pCopy && hold && pCopy != m_pDoc) {
            m_pPassCopy = std::move(hold);
            m_pDoc = pCopy;
            m_pCtrlTool = &pCopy->m_CtrlTool;
            m_pCurPage = nullptr;
            m_pCurMeas = m_pPrevMeas = m_pUpMeas = m_pDownMeas = nullptr;
            BringToDevice(*pCopy);
            ReadyForPages(*pCopy);
            m_arrPassPagesChecked.clear();
        }
        // No copy shows the page as it stands (the score cannot be written): the page
        // is not drawn from one that shows it as it was.
        if (!pCopy || !m_pPassCopy || m_pDoc != pCopy) return false;
    }
    if (m_arrPassPagesChecked.size() <= page) m_arrPassPagesChecked.resize(page + 1, false);
    m_arrPassPagesChecked[page] = true;
    return true;
}

short CScoreView::UpdatePosY(short nFontSize) {
    if (!m_pDoc) return 1;
    CQNDoc& doc = *m_pDoc;
    CQNCtrlTool& settings = doc.m_CtrlTool;
    // The settings' block spacing and staff spacing, in line spacings.
    const short nBlockSpace = settings.m_wSetting15;
    const short nStaffSpace = settings.m_wSetting17;
    if (nFontSize == m_nFontSize) {
        if (!doc.m_bSpaceDone) {
            doc.UpdateBlockSpace(nBlockSpace);
            doc.UpdateStaffSpace(nStaffSpace);
            doc.m_bSpaceDone = 1;
        }
        return 1;
    }
    m_nFontSize = nFontSize;
    m_nStaffHeight = doc.m_nStaffHeight;
    m_nLineSpace = static_cast<short>(m_nStaffHeight >> 2);
    if (m_nLineSpace == 0) m_nLineSpace = 1;
    Renew(settings.m_wSetting14, nFontSize);  // the settings' music-font size
    if (!doc.m_bSpaceDone) {
        // Spacing a fresh document is part of its making, not an edit to undo; a host
        // that turned undo off keeps it off.
        const LONG bUndoEnabled = doc.m_bUndoEnabled;
        doc.m_bUndoEnabled = 0;
        doc.UpdateBlockSpace(nBlockSpace);
        doc.UpdateStaffSpace(nStaffSpace);
        doc.m_bSpaceDone = 1;
        doc.m_bUndoEnabled = bUndoEnabled;
    }
    return 1;
}

short CScoreView::QNClose() {
    if (m_pDC && m_pDC->m_hDC) {
        if (m_pFontCache) SelectFontObject(m_hSaveFont);
        m_pDC->SetROP2(m_nSaveRop2);
        m_pDC->SetBkMode(m_nSaveBkMode);
        m_pDC->SetMapMode(m_nSaveMapMode);
        m_pDC->SetTextAlign(static_cast<UINT>(static_cast<unsigned short>(m_nSaveTextAlign)));
    }
    FreeFontCache();
    m_hSaveFont = nullptr;
    // Nothing draws on the context once the pass is over.
    m_pDC = nullptr;
    if (m_pPassCopy) BackToScreenState();
    return 1;
}

void CScoreView::KeepScreenState() {
    m_screenState = ScreenState{m_pDoc,         m_pCtrlTool,          m_bPrint,        m_nLogPixelsX,
                                m_nLogPixelsY,  m_nZoomPercent,       m_lOrgX,         m_lOrgY,
                                m_rcUpdate,     m_lfMusic,            m_nStaffHeight,  m_nLineSpace,
                                m_nFontSize,    m_nLastStaffHeight,   m_nStaffSizePercent, m_nLineSizePercent,
                                m_nPageNo,      m_pCurPage,           m_pCurMeas,      m_pPrevMeas,
                                m_pUpMeas,      m_pDownMeas};
}

void CScoreView::BackToScreenState() {
    const ScreenState& k = m_screenState;
    // Bound to the host's document whatever it was bound to before: routines outside a
    // pass (a beam's handles, a drag's cursor) read the document through the view.
    m_pDoc = m_pHostDoc ? m_pHostDoc : k.pDoc;
    m_pCtrlTool = m_pDoc ? &m_pDoc->m_CtrlTool : k.pCtrlTool;
    m_bPrint = k.bPrint;
    m_nLogPixelsX = k.nLogPixelsX;
    m_nLogPixelsY = k.nLogPixelsY;
    m_nZoomPercent = k.nZoomPercent;
    m_lOrgX = k.lOrgX;
    m_lOrgY = k.lOrgY;
    m_rcUpdate = k.rcUpdate;
    m_lfMusic = k.lfMusic;
    m_nStaffHeight = k.nStaffHeight;
    m_nLineSpace = k.nLineSpace;
    m_nFontSize = k.nFontSize;
    m_nLastStaffHeight = k.nLastStaffHeight;
    m_nStaffSizePercent = k.nStaffSizePercent;
    m_nLineSizePercent = k.nLineSizePercent;
    m_nPageNo = k.nPageNo;
    // Nothing of the copy stays named by the view: the copy goes once no pass holds it.
    m_pCurPage = k.pCurPage;
    m_pCurMeas = k.pCurMeas;
    m_pPrevMeas = k.pPrevMeas;
    m_pUpMeas = k.pUpMeas;
    m_pDownMeas = k.pDownMeas;
    m_pPassCopy.reset();
}

// A host's object is looked for in the copy once the page it stands on is found as the
// copy has it.
template <class T>
T* CScoreView::OfPassObject(T& object, T* (*find)(CQNDoc&, CQNDoc&, T&)) {
    if (!m_pPassCopy || !m_pHostDoc || m_pDoc == m_pHostDoc) return &object;
    // The copy's own objects (what the pass's drawing hands itself) are found at once.
    if (find(*m_pHostDoc, *m_pDoc, object) == &object) return &object;
    // The check may bind the view to a new copy: the object is looked for after it.
    if (!PassReadsPage(passobjects::PageOf(*m_pHostDoc, object))) return nullptr;
    return find(*m_pHostDoc, *m_pDoc, object);
}
CQNPage* CScoreView::OfPass(CQNPage& page) { return OfPassObject(page, passobjects::Page); }
CQNBlock* CScoreView::OfPass(CQNBlock& line) { return OfPassObject(line, passobjects::Line); }
CQNMeas* CScoreView::OfPass(CQNMeas& meas) { return OfPassObject(meas, passobjects::Measure); }
CQNMsg* CScoreView::OfPass(CQNMsg& msg) { return OfPassObject(msg, passobjects::Symbol); }

void CScoreView::FreeFontCache() {
    if (m_pFontCache) {
        for (int i = 0; i < m_nFontCacheCount; ++i) DeleteObject(m_pFontCache[i].hFont);
        delete[] m_pFontCache;
        m_pFontCache = nullptr;
    }
    m_nFontCacheCount = 0;
    for (HFONT hFont : m_arrDroppedFonts) DeleteObject(hFont);
    m_arrDroppedFonts.clear();
}

short CScoreView::QNSetExpandTimes(short wx, short wy, short vx, short vy) {
    // A zero window extent has no scale: the mapping stays as it is.
    if (!m_pDC || wx == 0 || wy == 0) return 0;
    m_pDC->SetMapMode(MM_ANISOTROPIC);
    m_pDC->SetWindowExt(wx, wy);
    m_pDC->SetViewportExt(vx, vy);
    m_nZoomPercent = vy * 100 / wy;
    return 1;
}

short CScoreView::QNSetExpandTimes(short nXPercent, short nYPercent) {
    return QNSetExpandTimes(100, 100, nXPercent, nYPercent);
}

void CScoreView::QNGetOrgXY(LONG& x, LONG& y) const {
    x = m_lOrgX;
    y = m_lOrgY;
}

short CScoreView::QNSetOrgXY(LONG x, LONG y) {
    m_lOrgX = x;
    m_lOrgY = y;
    return 1;
}

void CScoreView::FillGlyphSizeTable() {
    if (!m_pDoc) return;
    m_pDoc->FillSymbolSize([this](BYTE code) -> LONG { return GetTextExtent(static_cast<char>(code)).cx; }, true);
}
