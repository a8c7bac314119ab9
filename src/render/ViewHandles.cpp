// The selection handles the view draws over symbols and measures on screen.
#include "model/CtrlTool.h"
#include "model/QNBlock.h"
#include "model/QNCtrlPoint.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "render/ScoreView.h"

namespace {

// Kinds that never show handles: rests, marks, dynamics, clefs, free slurs and the
// symbols drawn as one glyph.
bool HasNoHandles(BYTE byKind) {
    switch (byKind) {
        case 3: case 8: case 27: case 31: case 46: case 47: case 48: case 52: case 53:
        case 55: case 56: case 57: case 58: case 60: case 61: case 62:
            return true;
        default:
            return false;
    }
}

// The centre of a handle moved by (dx, dy); halves truncate toward zero.
POINT Centre(const CQNCtrlPoint& ctrl, int dx, int dy) {
    const RECT& r = ctrl.m_rect;
    return POINT{static_cast<LONG>((static_cast<long long>(r.left) + r.right) / 2 + dx),
                 static_cast<LONG>((static_cast<long long>(r.top) + r.bottom) / 2 + dy)};
}

// The handle at an index of an object's list, null past its end.
CQNCtrlPoint* HandleAt(const CQNObject& obj, int i) {
    return i >= 0 && i < obj.m_arrCtrlPoint.GetSize() ? obj.m_arrCtrlPoint.GetAt(i) : nullptr;
}

}  // namespace

void CScoreView::DrawCtrlRectOfMsg(CQNMsg* pMsg, int dx, int dy) {
    if (CQNMsg* pOf = pMsg ? OfPass(*pMsg) : nullptr; pOf != pMsg) {
        if (pOf) DrawCtrlRectOfMsg(pOf, dx, dy);
        return;
    }
    if (!pMsg || !m_pDC || HasNoHandles(pMsg->m_byKind) || m_bPrint || !CQNCtrlTool::m_fControlVisible) return;
    const SHORT nVoiceFilter = m_pCtrlTool ? m_pCtrlTool->m_wCurVoice : 0;
    if (nVoiceFilter != 0 && nVoiceFilter != pMsg->m_byVoice) return;

    CPen* pOldPen = m_pDC->SelectObject(&m_penSelect);
    int nFirst = 0, nLast = pMsg->m_byCtrlPointNum;
    switch (pMsg->m_byKind) {
        case QNMSG_TIE:
        case QNMSG_SLUR:
            // The piece of the curve the current line shows: the one being drawn (the
            // other piece's handles are the other line's), else the stored type.
            switch (m_nCurvePiece != 0 ? m_nCurvePiece : pMsg->m_nHeadType) {
                case 1: nLast = 3; break;               // both ends in this line
                case 2: nLast = 2; break;               // goes on into the next line
                case 3: nFirst = 2; nLast = 4; break;  // comes from the previous line
                default: break;
            }
            break;
        case QNMSG_OCTAVE:
        case QNMSG_PEDAL:
            nFirst = 1;
            break;
        default:
            break;
    }
    const bool bNote = pMsg->m_byKind == QNMSG_NOTE;
    const bool bText = pMsg->m_byKind == QNMSG_TITLE || pMsg->m_byKind == QNMSG_RICHTEXT;
    for (int i = nFirst; i < nLast; ++i) {
        CQNCtrlPoint* pCtrl = HandleAt(*pMsg, i);
        if (!pCtrl) continue;
        // A note's mark and accidental handles stand for things it may not have.
        if (bNote && ((i == 1 && !pMsg->m_byMark1) || (i == 2 && !pMsg->m_byMark2) ||
                      (i == 3 && (pMsg->m_byAccidental & 0x07) == 0)))
            continue;
        if (!bText && (i == 0 || bNote))
            DrawCtrlPoint(pCtrl, dx, dy);
        else
            DrawCtrlRect(pCtrl, dx, dy, 0);
    }
    if (pMsg->m_byKind == QNMSG_BEZIER) {
        // The control arms: from each end point to its control point.
        for (int i = 0; i < 4; i += 2) {
            const CQNCtrlPoint* pEnd = HandleAt(*pMsg, i);
            const CQNCtrlPoint* pControl = HandleAt(*pMsg, i + 1);
            if (!pEnd || !pControl) continue;
            const POINT a = Centre(*pEnd, dx, dy), b = Centre(*pControl, dx, dy);
            m_pDC->MoveTo(a.x, a.y);
            m_pDC->LineTo(b.x, b.y);
        }
    }
    if (pOldPen) m_pDC->SelectObject(pOldPen);
}

void CScoreView::DrawCtrlRect(CQNCtrlPoint* pCtrl, int dx, int dy, int /*nUnused*/) { DrawCtrlPoint(pCtrl, dx, dy); }

void CScoreView::DrawCtrlPoint(CQNCtrlPoint* pCtrl, int dx, int dy) {
    if (!pCtrl || !m_pDC) return;
    const RECT& r = pCtrl->m_rect;
    m_pDC->MoveTo(r.left + dx, r.top + dy);
    m_pDC->LineTo(r.right + dx, r.top + dy);
    m_pDC->LineTo(r.right + dx, r.bottom + dy);
    m_pDC->LineTo(r.left + dx, r.bottom + dy);
    m_pDC->LineTo(r.left + dx, r.top + dy);
}

void CScoreView::DrawCtrlRectOfMeas(CQNMeas* pMeas) {
    if (!pMeas || !m_pDC || m_bPrint || !CQNCtrlTool::m_fControlVisible) return;
    const WORD wMode = m_pCtrlTool ? m_pCtrlTool->m_wCtrlRectMode : 0;
    if (wMode == 2) return;
    int nCount = pMeas->m_arrCtrlPoint.GetSize();
    if (wMode == 1 && nCount > 0) nCount = 1;
    const int dy = m_lOrgY - 4 * (m_pDoc ? m_pDoc->m_nLineSpace : 0);
    CPen* pOldPen = m_pDC->SelectObject(&m_penSelect);
    for (int i = 0; i < nCount; ++i) DrawCtrlRect(HandleAt(*pMeas, i), m_lOrgX, dy, 0);
    if (pOldPen) m_pDC->SelectObject(pOldPen);
}

void CScoreView::DrawCtrlRectOfBlock(CQNBlock& /*block*/) {}
