// Shape temporaries: their starting points per grabbed handle, the drag step of each
// handle, the NOT-XOR outline and the stored shape.
#include "editing/TempShapes.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "model/QNDoc.h"
#include "model/QNMeas.h"

// ---- rectangle -----------------------------------------------------------------------------------

CTempRectMsg::CTempRectMsg() { Initialize(); }
CTempRectMsg::~CTempRectMsg() = default;
CTempRectMsg& CTempRectMsg::operator=(const CTempRectMsg& other) {
    CQNMsg::operator=(other);
    CTempGraphMsg::operator=(other);
    return *this;
}
void CTempRectMsg::Initialize() { m_byKind = QNMSG_RECTANGLE; }

void CTempRectMsg::InitDragingParameter(CPoint point) {
    if (m_pEditMsg) {
        m_lNoteHeight = m_pEditMsg->m_lNoteHeight;
        m_crColor = m_pEditMsg->m_dwColor;
        const CPoint o = EditedViewPos();
        const LONG w = m_pEditMsg->m_nCx, h = EditedDy(m_pEditMsg->m_nCy);
        // The grabbed corner is the one the drag step moves: P for handle 0, Q for 1 to 3.
        switch (m_nPart) {
            case 1:
                m_ptP = CPoint(o.x + w, o.y);
                m_ptQ = CPoint(o.x, o.y + h);
                break;
            case 3:
                m_ptP = CPoint(o.x, o.y + h);
                m_ptQ = CPoint(o.x + w, o.y);
                break;
            default:  // 0, 2, the whole shape, and any other handle
                m_ptP = o;
                m_ptQ = CPoint(o.x + w, o.y + h);
                break;
        }
        m_ptR = point;
        return;
    }
    m_lNoteHeight = SettingsThickness();
    m_crColor = SettingsColour();
    m_ptP = m_ptQ = point;
}

void CTempRectMsg::UpdateDragingParameter(CPoint point) {
    if (!m_pEditMsg) {
        m_ptQ = point;
        return;
    }
    switch (m_nPart) {
        case 0: m_ptP = point; break;
        case 1:
        case 2:
        case 3: m_ptQ = point; break;
        case 4: WholeMove(point, m_ptR, {&m_ptP, &m_ptQ}); break;
        default: break;
    }
}

bool CTempRectMsg::PreviewBox(CDC* pDC, CRect& box, int& w) const {
    w = PenPixels(pDC, m_lNoteHeight);
    box = CRect(m_ptP, m_ptQ);
    box.NormalizeRect();
    return box.Width() >= 2 * w && box.Height() >= 2 * w;
}

void CTempRectMsg::DrawDraging(CDC* pDC) {
    CRect box;
    int w = 0;
    if (!pDC || !PreviewBox(pDC, box, w)) return;
    COutlinePen pen(pDC, w, m_crColor, COutlinePen::Hollow);
    pDC->Rectangle(&box);
}

void CTempRectMsg::MakeMsg(CPoint, CQNMsg* pMsg, CQNMeas*& pMeas) {
    if (m_ptP.x > m_ptQ.x) std::swap(m_ptP.x, m_ptQ.x);
    if (m_ptP.y > m_ptQ.y) std::swap(m_ptP.y, m_ptQ.y);
    CPoint pts[2] = {m_ptP, m_ptQ};
    pMeas = StorePoints(pts, 2);
    pMsg->m_byKind = m_byKind;
    pMsg->m_nX = StoredX(pMeas, pts[0].x);
    pMsg->m_nY = StoredY(pMeas, pts[0].y);
    pMsg->m_nCx = static_cast<short>(pts[1].x - pts[0].x);
    pMsg->m_nCy = StoredY(pMeas, pts[1].y - pts[0].y);
}

// ---- rounded rectangle ---------------------------------------------------------------------------

CTempRoundRectMsg::CTempRoundRectMsg() { Initialize(); }
CTempRoundRectMsg::~CTempRoundRectMsg() = default;
CTempRoundRectMsg& CTempRoundRectMsg::operator=(const CTempRoundRectMsg& other) {
    CTempRectMsg::operator=(other);
    return *this;
}
void CTempRoundRectMsg::Initialize() { m_byKind = QNMSG_ROUNDRECT; }

void CTempRoundRectMsg::DrawDraging(CDC* pDC) {
    CRect box;
    int w = 0;
    if (!pDC || !PreviewBox(pDC, box, w)) return;
    COutlinePen pen(pDC, w, m_crColor, COutlinePen::Hollow);
    const int e = std::min(box.Width(), box.Height()) >> 2;
    pDC->RoundRect(box.left, box.top, box.right, box.bottom, e, e);
}

// ---- ellipse -------------------------------------------------------------------------------------

CTempEllipseMsg::CTempEllipseMsg() { Initialize(); }
CTempEllipseMsg::~CTempEllipseMsg() = default;
CTempEllipseMsg& CTempEllipseMsg::operator=(const CTempEllipseMsg& other) {
    CQNMsg::operator=(other);
    CTempGraphMsg::operator=(other);
    return *this;
}
// The kind is set when a drag starts.
void CTempEllipseMsg::Initialize() {}

void CTempEllipseMsg::InitDragingParameter(CPoint point) {
    if (m_pEditMsg) {
        m_byKind = m_pEditMsg->m_byKind;
        m_lNoteHeight = m_pEditMsg->m_lNoteHeight;
        m_crColor = m_pEditMsg->m_dwColor;
        const CPoint o = EditedViewPos();
        const CPoint far(o.x + m_pEditMsg->m_nCx, o.y + EditedDy(m_pEditMsg->m_nCy));
        // For the left edge Q is the top-left corner, which the drag step moves.
        m_ptP = m_nPart == 1 ? far : o;
        m_ptQ = m_nPart == 1 ? o : far;
        m_ptR = point;
        return;
    }
    m_byKind = QNMSG_ELLIPSE;
    m_lNoteHeight = SettingsThickness();
    m_crColor = SettingsColour();
    m_ptP = m_ptQ = point;
}

void CTempEllipseMsg::UpdateDragingParameter(CPoint point) {
    if (!m_pEditMsg) {
        m_ptQ = point;
        return;
    }
    switch (m_nPart) {
        case 0: m_ptP.y = point.y; break;
        case 1:
        case 3: m_ptQ.x = point.x; break;
        case 2: m_ptQ.y = point.y; break;
        case 4: WholeMove(point, m_ptR, {&m_ptP, &m_ptQ}); break;
        default: break;
    }
}

void CTempEllipseMsg::DrawDraging(CDC* pDC) {
    if (!pDC) return;
    const int w = PenPixels(pDC, m_lNoteHeight);
    CRect box(m_ptP, m_ptQ);
    box.NormalizeRect();
    if (box.Width() < 2 * w || box.Height() < 2 * w) return;
    COutlinePen pen(pDC, w, m_crColor, COutlinePen::Hollow);
    pDC->Ellipse(&box);
}

void CTempEllipseMsg::MakeMsg(CPoint, CQNMsg* pMsg, CQNMeas*& pMeas) {
    // Whole corners change places; a second corner above the first stays above.
    if (m_ptP.x > m_ptQ.x) std::swap(m_ptP, m_ptQ);
    CPoint pts[2] = {m_ptP, m_ptQ};
    pMeas = StorePoints(pts, 2);
    pMsg->m_byKind = QNMSG_ELLIPSE;
    pMsg->m_nX = StoredX(pMeas, pts[0].x);
    pMsg->m_nY = StoredY(pMeas, pts[0].y);
    pMsg->m_nCx = static_cast<short>(pts[1].x - pts[0].x);
    pMsg->m_nCy = StoredY(pMeas, pts[1].y - pts[0].y);
}

// ---- bracket with a peak -------------------------------------------------------------------------

CTempInversMMsg::CTempInversMMsg() { Initialize(); }
CTempInversMMsg::~CTempInversMMsg() = default;
CTempInversMMsg& CTempInversMMsg::operator=(const CTempInversMMsg& other) {
    CQNMsg::operator=(other);
    CTempGraphMsg::operator=(other);
    m_ptF = other.m_ptF;
    return *this;
}
void CTempInversMMsg::Initialize() { m_byKind = QNMSG_MLINE; }

int CTempInversMMsg::PeakInset() const {
    return MulDiv(m_pDoc ? m_pDoc->m_nLineSpace : 0, CurrentPercent(), 100);
}

void CTempInversMMsg::InitDragingParameter(CPoint point) {
    m_lNoteHeight = 1;
    if (m_pEditMsg) {
        m_crColor = m_pEditMsg->m_dwColor;
        m_ptP = EditedViewPos();
        // Both offsets are horizontal distances.
        m_ptQ = CPoint(m_ptP.x + m_pEditMsg->m_nCx, m_ptP.y);
        m_ptR = CPoint(m_ptP.x + m_pEditMsg->m_nCy, m_ptP.y);
        m_ptF = point;
        return;
    }
    m_crColor = SettingsColour();
    m_ptP = m_ptQ = m_ptR = point;
}

void CTempInversMMsg::UpdateDragingParameter(CPoint point) {
    if (!m_pEditMsg) {
        m_ptP.y = point.y;
        m_ptQ.x = (m_ptP.x + point.x) / 2;
        m_ptR.x = point.x;
        return;
    }
    if (m_nPart == 0) {
        WholeMove(point, m_ptF, {&m_ptP, &m_ptQ, &m_ptR});
        return;
    }
    if (m_nPart == 1)
        m_ptR.x = point.x;
    else
        m_ptQ.x = point.x;
    m_ptP.y = point.y;
    const LONG hs = PeakInset();
    if (m_ptP.x < m_ptR.x)
        m_ptQ.x = std::min(std::max(m_ptQ.x, m_ptP.x + hs), m_ptR.x - hs);
    else
        m_ptQ.x = std::max(std::min(m_ptQ.x, m_ptP.x - hs), m_ptR.x + hs);
}

void CTempInversMMsg::DrawDraging(CDC* pDC) {
    if (!pDC) return;
    LONG hs = PeakInset();
    const LONG span = std::labs(m_ptR.x - m_ptP.x);
    if (span < 2 * hs) hs = span / 2;
    COutlinePen pen(pDC, PenPixels(pDC, m_lNoteHeight), m_crColor, COutlinePen::KeepBrush);
    const LONG y = m_ptP.y;
    const POINT pts[7] = {{m_ptP.x, y - hs},      {m_ptP.x, y},      {m_ptQ.x - hs, y},    {m_ptQ.x, y - hs},
                          {m_ptQ.x + hs, y},      {m_ptR.x, y},      {m_ptR.x, y - hs}};
    pDC->Polyline(pts, 7);
}

void CTempInversMMsg::MakeMsg(CPoint, CQNMsg* pMsg, CQNMeas*& pMeas) {
    if (m_ptP.x > m_ptR.x) std::swap(m_ptP.x, m_ptR.x);
    CPoint pts[3] = {m_ptP, m_ptQ, m_ptR};
    pMeas = StorePoints(pts, 3);
    pMsg->m_byKind = m_byKind;
    pMsg->m_nX = StoredX(pMeas, pts[0].x);
    pMsg->m_nY = StoredY(pMeas, pts[0].y);
    // Horizontal distances, in pixels also in a measure.
    pMsg->m_nCx = static_cast<short>(pts[1].x - pts[0].x);
    pMsg->m_nCy = static_cast<short>(pts[2].x - pts[0].x);
}

// ---- zigzag stroke -------------------------------------------------------------------------------

CTempInversNMsg::CTempInversNMsg() { Initialize(); }
CTempInversNMsg::~CTempInversNMsg() = default;
CTempInversNMsg& CTempInversNMsg::operator=(const CTempInversNMsg& other) {
    CQNMsg::operator=(other);
    CTempGraphMsg::operator=(other);
    return *this;
}
void CTempInversNMsg::Initialize() { m_byKind = QNMSG_NLINE; }

void CTempInversNMsg::InitDragingParameter(CPoint point) {
    m_lNoteHeight = 1;
    if (m_pEditMsg) {
        m_crColor = m_pEditMsg->m_dwColor;
        m_ptP = EditedViewPos();
        m_ptQ = CPoint(m_ptP.x + m_pEditMsg->m_nCx, m_ptP.y + EditedDy(m_pEditMsg->m_nCy));
        m_ptR = point;
        return;
    }
    m_crColor = SettingsColour();
    m_ptP = m_ptQ = point;
}

void CTempInversNMsg::UpdateDragingParameter(CPoint point) {
    if (!m_pEditMsg) {
        m_ptQ = point;
        return;
    }
    switch (m_nPart) {
        case 0: m_ptP = point; break;
        case 1: m_ptQ = point; break;
        case 2: WholeMove(point, m_ptR, {&m_ptP, &m_ptQ}); break;
        default: break;
    }
}

void CTempInversNMsg::DrawDraging(CDC* pDC) {
    if (!pDC || m_ptP == m_ptQ) return;
    const LONG s = m_pDoc ? m_pDoc->m_nLineSpace : 0;
    COutlinePen pen(pDC, PenPixels(pDC, m_lNoteHeight), m_crColor, COutlinePen::KeepBrush);
    const POINT pts[4] = {{m_ptP.x, m_ptP.y - s}, m_ptP, m_ptQ, {m_ptQ.x, m_ptQ.y + s}};
    pDC->Polyline(pts, 4);
}

void CTempInversNMsg::MakeMsg(CPoint, CQNMsg* pMsg, CQNMeas*& pMeas) {
    CPoint pts[2] = {m_ptP, m_ptQ};
    pMeas = StorePoints(pts, 2);
    pMsg->m_byKind = m_byKind;
    pMsg->m_nX = StoredX(pMeas, pts[0].x);
    pMsg->m_nY = StoredY(pMeas, pts[0].y);
    pMsg->m_nCx = static_cast<short>(pts[1].x - pts[0].x);
    pMsg->m_nCy = StoredY(pMeas, pts[1].y - pts[0].y);
}
