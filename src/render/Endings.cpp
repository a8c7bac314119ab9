// The volta brackets of repeat endings, one measure's piece at a time, and the handles
// the editing code drags them by.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "model/CtrlTool.h"
#include "model/PassAllocation.h"
#include "model/QNCtrlPoint.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNStaff.h"
#include "render/ScoreView.h"
#include "render/detail/Unzoomed.h"
#include "render/detail/ViewInternals.h"

namespace {

// Handle kinds of the ending's corners.
constexpr short kHandleLeft = 6, kHandleHook = 11, kHandleRight = 10;
constexpr int kHandleHalf = 3;

bool EndsHere(BYTE pos) { return pos == kEndingEnd || pos == kEndingSingle; }

// A new handle of a kind at the end of a measure's list, made and listed under the lock
// passes allocate with (the list's block comes from the pools too); false when memory
// runs out.
bool AddHandle(CQNMeas& meas, short nKind) {
    PassAllocationLock lock(PassAllocationMutex());
    auto* p = new (std::nothrow) CQNCtrlPoint();
    if (!p) return false;
    p->m_nKind = nKind;
    meas.m_arrCtrlPoint.Add(p);
    return true;
}

// The ending text's font at the pass's resolution.
LOGFONTA EndingFont(const CQNCtrlTool& tool, int nDpiY) {
    LOGFONTA lf = tool.m_lfFont3;
    lf.lfHeight = -std::abs(MulDiv(lf.lfHeight, nDpiY, 72));
    return lf;
}

// A measure's handles go back to their pool under the lock passes allocate with.
void DropHandles(CQNMeas& meas) {
    PassAllocationLock lock(PassAllocationMutex());
    meas.DeleteAllCtrlPoints();
}

void PlaceHandle(CQNMeas& meas, int i, LONG x, LONG y) {
    if (i >= meas.m_arrCtrlPoint.GetSize() || !meas.m_arrCtrlPoint[i]) return;
    meas.m_arrCtrlPoint[i]->m_rect = RECT{x - kHandleHalf, y - kHandleHalf, x + kHandleHalf, y + kHandleHalf};
}

}  // namespace

short CScoreView::DrawEndings(short) {
    CQNMeas* pMeas = m_pCurMeas;
    if (!m_pDC || !m_pDoc || !pMeas || pMeas->m_byEndingPos == 0 || pMeas->m_byEndingPos > kEndingSingle) return 1;
    CQNMeas& meas = *pMeas;
    const CQNCtrlTool* pTool = m_pCtrlTool ? m_pCtrlTool : &m_pDoc->m_CtrlTool;
    const COLORREF cr = pTool->m_crColor4;
    const int docLS = m_pDoc->m_nLineSpace > 0 ? m_pDoc->m_nLineSpace : m_nLineSpace;
    const BYTE pos = meas.m_byEndingPos;
    const bool bStart = pos == kEndingStart || pos == kEndingSingle;

    CPen pen;
    if (!pen.CreatePen(PS_SOLID, MulDiv(1, m_nLogPixelsY, 144), cr)) return -1;
    const LOGFONTA lf = EndingFont(*pTool, m_nLogPixelsY);
    CFont font;
    const bool bFont = font.CreateFontIndirect(&lf);
    CFont* pOldFont = bFont ? m_pDC->SelectObject(&font) : nullptr;

    char text[sizeof meas.m_szEndingText + 1];
    std::memcpy(text, meas.m_szEndingText, sizeof meas.m_szEndingText);
    text[sizeof meas.m_szEndingText] = '\0';
    const int len = static_cast<int>(std::strlen(text));
    CQNStaff* pStaff = meas.GetParentStaff();

    CSize extent(0, 0);
    TEXTMETRICA tm{};
    bool bHandlesOk = true;
    if (bStart) {
        extent = GetTextExtent(text, len);
        {
            // The text's handle, kept in the document, is measured at its scale.
            const UnzoomedScale unzoomed(m_pDC);
            m_pDC->GetTextMetrics(&tm);
        }
        // Handles made for another position (the measure was an ending's end, or a
        // start before it became a single measure) are made again for this one; the
        // geometry was settled as the pass opened (SettleEndings).
        const int nHandles = pos == kEndingSingle ? 4 : 3;
        if (meas.m_arrCtrlPoint.GetSize() != nHandles) {
            DropHandles(meas);
            const short kinds[4] = {kHandleLeft, kHandleLeft, kHandleHook, kHandleRight};
            for (int i = 0; i < nHandles && bHandlesOk; ++i) bHandlesOk = AddHandle(meas, kinds[i]);
            meas.m_byCtrlPointNum = static_cast<BYTE>(meas.m_arrCtrlPoint.GetSize());
        }
    } else if (pos == kEndingEnd && meas.m_arrCtrlPoint.GetSize() != 1) {
        DropHandles(meas);
        bHandlesOk = AddHandle(meas, kHandleRight);
        if (bHandlesOk) meas.m_byCtrlPointNum = 1;
    }
    if (!bHandlesOk) {
        if (pOldFont) m_pDC->SelectObject(pOldFont);
        return 1;
    }

    const LONG h = (meas.m_byEndingHeight * docLS) >> 2;
    const LONG yTop = m_lOrgY - 4 * m_nLineSpace;
    LONG x = m_lOrgX;
    if (!bStart && m_pPrevMeas == nullptr) x += std::max(0, meas.m_nContentX - 2 * m_nLineSpace);
    if (bStart) {
        x += meas.m_nEndingOffset * docLS / 4;
        if (m_pPrevMeas && EndsHere(m_pPrevMeas->m_byEndingPos) &&
            (m_pPrevMeas->m_byEndBar == 1 || m_pPrevMeas->m_byEndBar == 16))
            x += m_nLineSpace / 2;
        if (len > 0) {
            const COLORREF crOld = m_pDC->SetTextColor(cr);
            DrawTextOut(x + meas.m_nEndingTextX, yTop + meas.m_nEndingTextY - h, text, len, 0);
            m_pDC->SetTextColor(crOld);
        }
    }

    LONG shrink = 0;
    const LONG index = pStaff ? pStaff->GetMeasIndex(&meas) : -1;
    const CQNMeas* pNext = index >= 0 ? pStaff->GetMeas(index + 1) : nullptr;
    if (pNext && pNext->m_byEndingPos != 0 && EndsHere(pos) && meas.m_byEndBar != 0 && meas.m_byEndBar != 1 &&
        !m_bLastMeasOfLine)
        shrink = meas.m_byEndBar == 2 ? m_nLineSpace : m_nLineSpace / 2;
    LONG right = m_lMeasOrgX + meas.m_rcMeas.right - shrink;
    if (EndsHere(pos)) right -= static_cast<LONG>(meas.m_dwKey);

    const LONG hook = meas.m_lValue;
    const bool bDashed = meas.m_byEndingStyle > 1;
    CPen* pOldPen = m_pDC->SelectObject(&pen);
    const auto line = [&](LONG ax, LONG ay, LONG bx, LONG by, bool bDash) {
        if (bDash) {
            DrawThickDash(ax, ay, bx, by, cr, 1);
        } else {
            m_pDC->MoveTo(ax, ay);
            m_pDC->LineTo(bx, by);
        }
    };
    const auto closeRight = [&] {
        if (meas.m_byEndingStyle == 0) line(right, yTop - h, right, yTop - hook, false);
        if (meas.m_byEndingStyle == 2) line(right, yTop - h, right, yTop - hook, true);
    };
    if (bStart) {
        line(x, yTop - hook, x, yTop - h, bDashed);
        line(x, yTop - h, right, yTop - h, bDashed);
        if (pos == kEndingSingle) closeRight();
    } else {
        line(x, yTop - h, right, yTop - h, bDashed);
        if (pos == kEndingEnd) closeRight();
    }
    m_pDC->SelectObject(pOldPen);

    // Handles relative to the measure's left edge and the staff's top line.
    const LONG left = m_lMeasOrgX + meas.m_rcMeas.left;
    if (bStart) {
        PlaceHandle(meas, 0, x - left, -h);
        if (meas.m_arrCtrlPoint.GetSize() > 1 && meas.m_arrCtrlPoint[1]) {
            const LONG tx = x + meas.m_nEndingTextX - left, ty = meas.m_nEndingTextY - h;
            meas.m_arrCtrlPoint[1]->m_rect = RECT{tx, ty - tm.tmAscent, tx + extent.cx, ty};
        }
        PlaceHandle(meas, 2, x - left, -hook);
        if (pos == kEndingSingle) PlaceHandle(meas, 3, right - left, -h);
    } else if (pos == kEndingEnd) {
        PlaceHandle(meas, 0, right - left, -h);
    }
    if (pOldFont) m_pDC->SelectObject(pOldFont);
    return 1;
}

TEXTMETRICA CScoreView::EndingFontMetrics() {
    TEXTMETRICA tm{};
    if (!m_pDC || !m_pDoc) return tm;
    const CQNCtrlTool* pTool = m_pCtrlTool ? m_pCtrlTool : &m_pDoc->m_CtrlTool;
    const LOGFONTA lf = EndingFont(*pTool, m_nLogPixelsY);
    CFont font;
    const bool bFont = font.CreateFontIndirect(&lf);
    CFont* pOldFont = bFont ? m_pDC->SelectObject(&font) : nullptr;
    {
        // The geometry kept from it is the document's: measured at its scale.
        const UnzoomedScale unzoomed(m_pDC);
        m_pDC->GetTextMetrics(&tm);
    }
    if (pOldFont) m_pDC->SelectObject(pOldFont);
    return tm;
}

void CScoreView::SettleEndings(CQNStaff& staff, std::optional<TEXTMETRICA>& metrics) {
    if (!m_pDoc) return;
    const int docLS = m_pDoc->m_nLineSpace > 0 ? m_pDoc->m_nLineSpace : std::max<int>(m_nLineSpace, 1);
    const LONG nMeas = staff.GetMeasNum();
    for (LONG index = 0; index < nMeas; ++index) {
        CQNMeas* pMeas = staff.GetMeas(index);
        if (!pMeas) continue;
        CQNMeas& meas = *pMeas;
        const BYTE pos = meas.m_byEndingPos;
        if (pos != kEndingStart && pos != kEndingSingle) continue;
        // A new ending (its start's handles not yet made for its position) takes its
        // geometry from the ending font; the geometry then stays through later font
        // changes until the flag is cleared. Else the bracket would keep no height until
        // the score is read back, and a read sets it.
        const int nHandles = pos == kEndingSingle ? 4 : 3;
        if (meas.m_arrCtrlPoint.GetSize() != nHandles && !(meas.m_nValue & QNMEAS_ENDING_LAID)) {
            if (!metrics) metrics = EndingFontMetrics();
            const TEXTMETRICA& tm = *metrics;
            meas.m_nValue = static_cast<short>(meas.m_nValue | QNMEAS_ENDING_LAID);
            meas.m_byEndingHeight = static_cast<BYTE>(((tm.tmAscent + tm.tmDescent + docLS) * 4) / docLS);
            meas.m_lValue = tm.tmDescent + 2;
            meas.m_nEndingTextX = static_cast<short>(docLS / 2 + 2);
            meas.m_nEndingTextY = static_cast<short>(docLS / 2 + tm.tmAscent);
        }
    }
    PassOnEndings(staff);
}

void CScoreView::PassOnEndings(CQNStaff& staff) {
    const LONG nMeas = staff.GetMeasNum();
    for (LONG index = 0; index < nMeas; ++index) {
        const CQNMeas* pStart = staff.GetMeas(index);
        if (!pStart || pStart->m_byEndingPos != kEndingStart) continue;
        // The following middle and end measures, on this line or the next pages, draw
        // with the start's height and hook. Only what differs is written: passes of
        // other threads read these measures meanwhile.
        for (LONG i = index + 1; i < nMeas; ++i) {
            CQNMeas* pNext = staff.GetMeas(i);
            if (!pNext || (pNext->m_byEndingPos != kEndingEnd && pNext->m_byEndingPos != kEndingMiddle)) break;
            Renew(pNext->m_byEndingHeight, pStart->m_byEndingHeight);
            Renew(pNext->m_lValue, pStart->m_lValue);
            if (pNext->m_byEndingPos == kEndingMiddle) {
                Renew(pNext->m_dwKey, 0);
                if (pNext->m_arrCtrlPoint.GetSize() > 0) DropHandles(*pNext);
            }
            if (pNext->m_byEndingPos == kEndingEnd) break;
        }
    }
}
