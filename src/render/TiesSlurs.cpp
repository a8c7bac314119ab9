// Ties and slurs: which piece of a curve the line being drawn shows, and the curves
// themselves, stacked quarter-ellipse arcs on a quarter-pixel grid.
//
// Fields of a tie or slur as drawn here: x, y the start adjusts and offset x, offset y
// the end adjusts (x in sixteenths of a head width, y in sixteenths of a line spacing);
// the stem-draw short the curve height and the mark-gap short the line-start curve
// height (sixteenths of a line spacing); the 16-bit value the apex x adjust of a slur
// (-1: automatic, none); the head type the segment type while a piece is drawn; the
// length code the thickening side.
#include <algorithm>
#include <cstdint>

#include "model/CtrlTool.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "render/ScoreView.h"
#include "render/detail/CrossingCurves.h"
#include "render/detail/CurveHandles.h"
#include "render/detail/QuarterGrid.h"

namespace {

// The handle count a piece shows; written only when it changes.
void SetCtrlPointNum(CQNMsg& link, BYTE n) {
    if (link.m_byCtrlPointNum != n) link.m_byCtrlPointNum = n;
}

// Segment types of a curve piece.
constexpr short kWholeCurve = 1;
constexpr short kToLineEnd = 2;
constexpr short kFromLineStart = 3;

// Handle kinds of curves.
constexpr short kHandleEnd = 6;
constexpr short kHandleEndRight = 10;
constexpr short kHandleApex = 11;

// A point of the drawing space in the quarter-pixel space: through the device (old
// extents), four units a pixel; truncated.
LONG ToQuarter(LONG v, LONG nViewport, LONG nWindow) {
    if (nWindow == 0) return v * 4;
    return static_cast<LONG>(static_cast<int64_t>(v) * nViewport / nWindow * 4);
}

// The three points after the start of a cubic curve along a quarter ellipse from an end
// to an apex (the ellipse centred level with the end, below or above the apex), or
// back from the apex to the end: the arc DrawQuarterArc draws.
void QuarterArcTo(POINT* out, LONG xEnd, LONG yEnd, LONG xApex, LONG yApex, bool bToApex) {
    constexpr int kKappa = 5523;  // 4/3 (sqrt 2 - 1), in ten-thousandths
    const POINT nearEnd{xEnd, yEnd + MulDiv(yApex - yEnd, kKappa, 10000)};
    const POINT nearApex{xApex + MulDiv(xEnd - xApex, kKappa, 10000), yApex};
    out[0] = bToApex ? nearEnd : nearApex;
    out[1] = bToApex ? nearApex : nearEnd;
    out[2] = bToApex ? POINT{xApex, yApex} : POINT{xEnd, yEnd};
}

}  // namespace

void CScoreView::DrawQuarterArc(LONG xEnd, LONG yEnd, LONG xApex, LONG yApex) {
    CRect box(xEnd, yApex, 2 * xApex - xEnd, 2 * yEnd - yApex);
    box.NormalizeRect();
    // Counter-clockwise on screen runs right, top, left, bottom: from the apex for an
    // end left of an apex above it, or right of an apex below it.
    const bool bApexAbove = yApex < yEnd;
    const bool bEndLeft = xEnd < xApex;
    if (bApexAbove == bEndLeft)
        DrawArc(box.left, box.top, box.right, box.bottom, xApex, yApex, xEnd, yEnd);
    else
        DrawArc(box.left, box.top, box.right, box.bottom, xEnd, yEnd, xApex, yApex);
}

void CScoreView::DrawStackedArcs(CQNMsg& link, LONG x1, LONG y1, LONG x2, LONG y2, LONG ax, LONG ay, int T,
                                 bool bDotted, bool b16) {
    CPen pen(bDotted ? PS_DOT : PS_SOLID, 1, GetColorByVoice(link));
    CPen* pOldPen = m_pDC->SelectObject(&pen);
    {
        ScopedExtents extents(m_pDC);
        const CSize we = extents.Window(), ve = extents.Viewport();
        m_pDC->SetWindowExt(4, 4);
        m_pDC->SetViewportExt(1, 1);
        const auto qx = [&](LONG v) {
            const LONG q = ToQuarter(v, ve.cx, we.cx);
            return b16 ? static_cast<short>(q) : q;
        };
        const auto qy = [&](LONG v) {
            const LONG q = ToQuarter(v, ve.cy, we.cy);
            return b16 ? static_cast<short>(q) : q;
        };
        const LONG qx1 = qx(x1), qy1 = qy(y1), qx2 = qx(x2), qy2 = qy(y2), qax = qx(ax);
        LONG qay = qy(ay);
        LONG nPasses = ToQuarter(T, ve.cy, we.cy) / 2;
        // The stack grows from the apex away from the thickening side.
        if (link.m_wLengthCode != 0) qay += nPasses;
        if (!bDotted && nPasses > 1 && m_pDC->GetDeviceCaps(TECHNOLOGY) == DT_RASPRINTER) {
            // A printer gets the band the passes cover as one outline, from the first
            // pass's arcs back along the last one's, filled and edged with the pen: the
            // same shape without a stroke for every quarter pixel.
            const LONG first = qay - 1, last = qay - nPasses;
            POINT curve[12];
            QuarterArcTo(curve, qx1, qy1, qax, first, true);
            QuarterArcTo(curve + 3, qx2, qy2, qax, first, false);
            QuarterArcTo(curve + 6, qx2, qy2, qax, last, true);
            QuarterArcTo(curve + 9, qx1, qy1, qax, last, false);
            CBrush brush(GetColorByVoice(link));
            CBrush* pOldBrush = m_pDC->SelectObject(&brush);
            m_pDC->BeginPath();
            m_pDC->MoveTo(static_cast<int>(qx1), static_cast<int>(qy1));
            m_pDC->PolyBezierTo(curve, 12);
            m_pDC->CloseFigure();
            m_pDC->EndPath();
            m_pDC->StrokeAndFillPath();
            m_pDC->SelectObject(pOldBrush);
            nPasses = 0;
        }
        for (LONG i = 0; i < nPasses; ++i) {
            --qay;
            DrawQuarterArc(qx1, qy1, qax, qay);
            DrawQuarterArc(qx2, qy2, qax, qay);
        }
    }
    m_pDC->SelectObject(pOldPen);
}

short CScoreView::DrawTieSlur(CQNMsg& link, int bOwned) {
    if (CQNMsg* pOf = OfPass(link); pOf != &link) return pOf ? DrawTieSlur(*pOf, bOwned) : 0;
    CQNMsg* pStart = LinkedNote(link, link.m_lValue);
    CQNMsg* pEnd = LinkedNote(link, link.m_lNoteHeight);
    CQNMsg* pOther = bOwned ? pEnd : pStart;
    CQNMsg* pSelf = bOwned ? pStart : pEnd;
    if (!pOther || pOther->m_byKind != QNMSG_NOTE || !pSelf || pSelf->m_byKind != QNMSG_NOTE || !m_pDoc) return -1;
    CQNMeas* pOtherMeas = NoteMeas(pOther);
    CQNStaff* pOtherStaff = pOtherMeas ? pOtherMeas->GetParentStaff() : nullptr;
    const LONG nIndex = pOtherStaff ? pOtherStaff->GetMeasIndex(pOtherMeas) : -1;
    // A curve whose other note stands in another line is drawn a piece from each line,
    // and the pages on both sides of a break may be drawn at once, on threads: each piece
    // writes only its own handles (the list was made whole as the pass opened), and what
    // belongs to the whole curve (its handle count and piece type, its y) only the start
    // note's drawing writes.
    if (nIndex == -1) return -1;
    // The measures of this line on the staff of the note being drawn.
    CQNMeas* pSelfMeas = NoteMeas(pSelf);
    CQNStaff* pStaff = pSelfMeas ? pSelfMeas->GetParentStaff() : pOtherStaff;

    const LONG ox = m_lOrgX, oy = m_lOrgY;
    short nResult = 1;
    if (nIndex < m_lFirstMeasNo) {
        CQNMeas* pFirst = pStaff ? pStaff->GetMeas(m_lFirstMeasNo) : nullptr;
        const LONG x1 = m_lMeasOrgX + (pFirst ? pFirst->m_nMeasX : 0);
        m_nCurvePiece = kFromLineStart;
        if (bOwned) SetCtrlPointNum(link, 4);
        nResult = DrawTie(link, x1, oy, ox, 0, m_pDoc->GetHeadWidth(pEnd));
    } else if (nIndex > m_lLastMeasNo) {
        CQNMeas* pLast = pStaff ? pStaff->GetMeas(m_lLastMeasNo) : nullptr;
        const LONG x2 = m_lMeasOrgX + (pLast ? pLast->m_rcMeas.right : 0);
        m_nCurvePiece = kToLineEnd;
        if (bOwned) SetCtrlPointNum(link, 4);
        nResult = DrawTie(link, ox, oy, x2, m_pDoc->GetHeadWidth(pStart), 0);
    } else {
        // The owner draws a curve that lies in one line. Its end is where the end note's
        // head is drawn, which the end note's drawing in this pass may move (a grace
        // note's or a second's head): while a line is drawn the curve waits for the
        // line's notes, so that the first pass after a change draws it as every later one.
        if (!bOwned) return 1;
        if (m_pPendingCurves) {
            m_pPendingCurves->push_back(
                PendingCurve{&link, ox, oy, m_lMeasOrgX, m_lMeasOrgY, m_nStaffSizePercent, m_nLineSpace});
            return 1;
        }
        nResult = DrawCurveInLine(link, *pStart, *pEnd, *pOtherMeas);
    }
    m_nCurvePiece = 0;
    if (bOwned && link.m_nHeadType != 0) link.m_nHeadType = 0;
    (void)nResult;
    return 1;
}

short CScoreView::DrawCurveInLine(CQNMsg& link, CQNMsg& start, CQNMsg& end, CQNMeas& endMeas) {
    const auto centreY = [](const CQNMsg& p) {
        const CQNCtrlPoint* h = p.m_arrCtrlPoint.GetSize() > 0 ? p.m_arrCtrlPoint.GetAt(0) : nullptr;
        return h ? (h->m_rect.top + h->m_rect.bottom) / 2 : 0;
    };
    const CQNCtrlPoint* hEnd = end.m_arrCtrlPoint.GetSize() > 0 ? end.m_arrCtrlPoint.GetAt(0) : nullptr;
    const LONG x1 = m_lOrgX, y1 = m_lOrgY + centreY(start);
    const LONG x2 =
        m_lMeasOrgX + endMeas.m_rcMeas.left + endMeas.MeasXToAbsX(end.m_nX) + (hEnd ? hEnd->m_rect.left : 0);
    const LONG y2 = m_lMeasOrgY + MulDiv(end.m_nY, m_nStaffSizePercent, 100) + centreY(end);
    m_nCurvePiece = kWholeCurve;
    SetCtrlPointNum(link, 3);
    const int w1 = m_pDoc->GetHeadWidth(&start), w2 = m_pDoc->GetHeadWidth(&end);
    const short nResult =
        link.m_byKind == QNMSG_TIE ? DrawTie(link, x1, y1, x2, w1, w2) : DrawSlur(link, 1, x1, y1, x2, y2, w1, w2);
    m_nCurvePiece = 0;
    return nResult;
}

void CScoreView::DrawPendingCurves() {
    if (!m_pPendingCurves) return;
    std::vector<PendingCurve> curves;
    curves.swap(*m_pPendingCurves);
    const LONG ox = m_lOrgX, oy = m_lOrgY, mx = m_lMeasOrgX, my = m_lMeasOrgY;
    const short percent = m_nStaffSizePercent, space = m_nLineSpace;
    for (const PendingCurve& c : curves) {
        CQNMsg& link = *c.pLink;
        // The notes are looked up again: nothing has changed them since, but the curve
        // is drawn only while both are notes of a measure.
        CQNMsg* pStart = LinkedNote(link, link.m_lValue);
        CQNMsg* pEnd = LinkedNote(link, link.m_lNoteHeight);
        CQNMeas* pEndMeas = NoteMeas(pEnd);
        if (!pStart || pStart->m_byKind != QNMSG_NOTE || !pEnd || pEnd->m_byKind != QNMSG_NOTE || !pEndMeas) continue;
        m_lOrgX = c.lOrgX;
        m_lOrgY = c.lOrgY;
        m_lMeasOrgX = c.lMeasOrgX;
        m_lMeasOrgY = c.lMeasOrgY;
        m_nStaffSizePercent = c.nStaffSizePercent;
        m_nLineSpace = c.nLineSpace;
        DrawCurveInLine(link, *pStart, *pEnd, *pEndMeas);
    }
    m_lOrgX = ox;
    m_lOrgY = oy;
    m_lMeasOrgX = mx;
    m_lMeasOrgY = my;
    m_nStaffSizePercent = percent;
    m_nLineSpace = space;
}

short CScoreView::DrawTie(CQNMsg& link, int x1, int y1, int x2, int w1, int w2) {
    if (CQNMsg* pOf = OfPass(link); pOf != &link) return pOf ? DrawTie(*pOf, x1, y1, x2, w1, w2) : 0;
    if (!m_pDC) return -1;
    const int s = m_nLineSpace, P = m_nStaffSizePercent;
    const int nThickness = m_pCtrlTool ? m_pCtrlTool->m_wTieSlur[3] : 5;
    const int T = std::max(1, (nThickness * s) >> 4);
    const auto byHead = [P](int v, int w) { return MulDiv(v, w * P, 1600); };
    const auto bySpace = [P, s](int v) { return MulDiv(v, P * s, 1600); };

    const short nType = m_nCurvePiece != 0 ? m_nCurvePiece : link.m_nHeadType;
    int A = y1;
    if (nType == kFromLineStart) {
        x2 += byHead(link.m_nCx, w2);
        // A tie's end takes the tie's own y (its start note's drawing copies it to the end
        // adjust, on a page that may be drawn at once); a slur's end has its own.
        y1 += bySpace(link.m_byKind == QNMSG_TIE ? link.m_nY : link.m_nCy);
        A = y1 + bySpace(link.m_nMarkGap);
        if (x1 <= x2 + s / 2) x1 -= 2 * s;
    } else {
        x1 += byHead(link.m_nX, w1);
        y1 += bySpace(link.m_nY);
        A = y1 + bySpace(link.m_nStemDraw);
        if (nType != kToLineEnd) x2 += byHead(link.m_nCx, w2);
    }
    const int mid = (x1 + x2) >> 1;
    switch (nType) {
        case kWholeCurve:
            SetHandle(link, 0, x1, y1, kHandleEnd);
            SetHandle(link, 1, mid, A, kHandleApex);
            SetHandle(link, 2, x2, y1, kHandleEndRight);
            break;
        case kToLineEnd:
            SetHandle(link, 0, x1, y1, kHandleEnd);
            SetHandle(link, 1, mid, A, kHandleApex);
            break;
        case kFromLineStart:
            SetHandle(link, 2, x2, y1, kHandleEnd);
            SetHandle(link, 3, mid, A, kHandleApex);
            break;
        default:
            break;
    }
    if (x1 == mid && mid == x2) return -1;
    // A slur broken by the line end keeps, as its span, the piece its start note's line
    // shows: a free slur made from it covers that piece.
    if (link.m_byKind == QNMSG_SLUR && nType == kToLineEnd) link.m_nDotGap = static_cast<short>(x2 - x1);

    DrawStackedArcs(link, x1, y1, x2, y1, mid, A, T, false, false);
    DrawCtrlRectOfMsg(&link, 0, 0);
    return 1;
}

short CScoreView::DrawSlur(CQNMsg& link, int bInLine, int x1, int y1, int x2, int y2, int w1, int w2) {
    if (CQNMsg* pOf = OfPass(link); pOf != &link) return pOf ? DrawSlur(*pOf, bInLine, x1, y1, x2, y2, w1, w2) : 0;
    if (!m_pDC) return -1;
    const int s = m_nLineSpace, P = m_nStaffSizePercent;
    const auto byHead = [P](int v, int w) { return MulDiv(v, w * P, 1600); };
    const auto bySpace = [P, s](int v) { return MulDiv(v, P * s, 1600); };
    int ax = 0, ay = 0, T = 0;
    int nFirstX = 0, nFirstY = 0;
    if (bInLine) {
        x1 += byHead(link.m_nX, w1);
        y1 += bySpace(link.m_nY);
        x2 += byHead(link.m_nCx, w2);
        y2 += bySpace(link.m_nCy);
        // An automatic apex adjust (-1) leaves the apex in the middle.
        const int nApexAdjust = link.m_nValue == -1 ? 0 : link.m_nValue;
        ax = ((x1 + x2) >> 1) + bySpace(nApexAdjust);
        ay = ((y1 + y2) >> 1) + bySpace(link.m_nStemDraw);
        const int nThickness = m_pCtrlTool ? m_pCtrlTool->m_wTieSlur[3] : 5;
        T = (nThickness * s) >> 4;
        SetHandle(link, 0, x1, y1, kHandleEnd);
        SetHandle(link, 1, ax, ay, kHandleEnd);
        SetHandle(link, 2, x2, y2, kHandleEnd);
    } else {
        CQNMeas* pMeas = NoteMeas(&link);
        x1 = m_lOrgX + (pMeas ? pMeas->GetRealPosX(&link) : link.m_nX);
        y1 = m_lOrgY + link.m_nY;
        x2 = x1 + link.m_nCx;
        y2 = y1 + link.m_nCy;
        ax = x1 + link.m_nValue;
        ay = y1 + static_cast<short>(link.m_lValue & 0xFFFF);
        T = MulDiv(link.m_wLengthCode, m_nLogPixelsY, 72);
        link.m_nAcciGap = static_cast<short>(x1);  // drawn left
        link.m_nStemDraw = static_cast<short>(y1);  // drawn top
        nFirstX = x1;
        nFirstY = y1;
    }
    // No thickness: a dotted hairline.
    const bool bDotted = T <= 0;
    if (bDotted) T = 1;
    if (x1 == ax && ax == x2) return -1;
    link.m_nDotGap = static_cast<short>(x2 - x1);  // drawn right: a note slur's span

    DrawStackedArcs(link, x1, y1, x2, y2, ax, ay, T, bDotted, true);
    if (bInLine)
        DrawCtrlRectOfMsg(&link, 0, 0);
    else
        DrawCtrlRectOfMsg(&link, nFirstX, nFirstY);
    return 1;
}
