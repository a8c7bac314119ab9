// Line and curve temporaries: their starting points, the drag step of each handle, the
// NOT-XOR outline and the stored symbol.
#include "editing/TempLines.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "User.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"

namespace {

// The moving end m against the fixed end a; with Shift held it snaps to the
// horizontal (under about 30 degrees), the vertical, or else 45 degrees.
CPoint Snapped(CPoint a, CPoint m) {
    if ((GetKeyState(VK_SHIFT) & 0x8000) == 0) return m;
    const LONG dx = std::labs(a.x - m.x), dy = std::labs(a.y - m.y);
    if (dx == 0 || dy == 0) return m;
    if (dy * 64 < dx * 37) return CPoint(m.x, a.y);
    if (dx * 64 < dy * 37) return CPoint(a.x, m.y);
    return CPoint(m.x > a.x ? a.x + dx : a.x - dx, m.y > a.y ? a.y + dx : a.y - dx);
}

void Line(CDC* pDC, CPoint a, CPoint b) {
    pDC->MoveTo(a);
    pDC->LineTo(b);
}

// Half of a free slur, from its end e to the apex a: a quarter of the ellipse centred at
// (a.x, e.y), drawn counter-clockwise, or a straight line where there is no arc.
void SlurHalf(CDC* pDC, CPoint e, CPoint a, bool bFirst) {
    if (e.y == a.y) {
        Line(pDC, e, a);
        return;
    }
    CRect box(e.x, a.y, 2 * a.x - e.x, 2 * e.y - a.y);
    box.NormalizeRect();
    const bool bLeft = bFirst ? e.x <= a.x : e.x < a.x;
    const bool bAbove = a.y < e.y;
    const bool bFromApex = (bAbove && bLeft) || (!bAbove && !bLeft);
    const BOOL ok = bFromApex ? pDC->Arc(&box, a, e) : pDC->Arc(&box, e, a);
    if (!ok) Line(pDC, e, a);
}

}  // namespace

// ---- straight line -----------------------------------------------------------------------------

CTempLineMsg::CTempLineMsg() { Initialize(); }
CTempLineMsg::~CTempLineMsg() = default;
CTempLineMsg& CTempLineMsg::operator=(const CTempLineMsg& other) {
    CQNMsg::operator=(other);
    CTempGraphMsg::operator=(other);
    return *this;
}
void CTempLineMsg::Initialize() {}

void CTempLineMsg::InitDragingParameter(CPoint point) {
    if (m_pEditMsg) {
        m_byKind = m_pEditMsg->m_byKind;
        m_lNoteHeight = m_pEditMsg->m_lNoteHeight;
        m_crColor = m_pEditMsg->m_dwColor;
        m_ptP = EditedViewPos();
        m_ptQ = CPoint(m_ptP.x + m_pEditMsg->m_nCx, m_ptP.y + EditedDy(m_pEditMsg->m_nCy));
        m_ptR = point;
        return;
    }
    m_byKind = QNMSG_LINE;
    m_lNoteHeight = SettingsThickness();
    m_crColor = SettingsColour();
    m_ptP = m_ptQ = point;
}

void CTempLineMsg::UpdateDragingParameter(CPoint point) {
    if (m_pEditMsg && m_nPart == 2)
        WholeMove(point, m_ptR, {&m_ptP, &m_ptQ});
    else if (m_pEditMsg && m_nPart == 0)
        m_ptP = Snapped(m_ptQ, point);
    else
        m_ptQ = Snapped(m_ptP, point);
}

void CTempLineMsg::DrawDraging(CDC* pDC) {
    if (!pDC) return;
    const int w = PenPixels(pDC, m_lNoteHeight);
    if (w <= 1) {
        COutlinePen pen(pDC, w, m_crColor, COutlinePen::KeepBrush);
        Line(pDC, m_ptP, m_ptQ);
        return;
    }
    // A band w thick with vertical ends, filled.
    COutlinePen pen(pDC, 0, m_crColor, COutlinePen::Solid);
    const int h = w / 2;
    const POINT band[4] = {{m_ptP.x, m_ptP.y - h}, {m_ptP.x, m_ptP.y - h + w}, {m_ptQ.x, m_ptQ.y - h + w},
                           {m_ptQ.x, m_ptQ.y - h}};
    pDC->Polygon(band, 4);
}

void CTempLineMsg::MakeMsg(CPoint, CQNMsg* pMsg, CQNMeas*& pMeas) {
    if (m_ptP.x > m_ptQ.x) std::swap(m_ptP, m_ptQ);
    CPoint pts[2] = {m_ptP, m_ptQ};
    pMeas = StorePoints(pts, 2);
    pMsg->m_byKind = QNMSG_LINE;
    pMsg->m_nX = StoredX(pMeas, pts[0].x);
    pMsg->m_nY = StoredY(pMeas, pts[0].y);
    pMsg->m_nCx = static_cast<short>(pts[1].x - pts[0].x);
    pMsg->m_nCy = StoredY(pMeas, pts[1].y - pts[0].y);
}

// ---- elbow, octave and pedal lines ---------------------------------------------------------------

CTempCurvedLineMsg::CTempCurvedLineMsg() { Initialize(); }
CTempCurvedLineMsg::~CTempCurvedLineMsg() = default;
CTempCurvedLineMsg& CTempCurvedLineMsg::operator=(const CTempCurvedLineMsg& other) {
    CQNMsg::operator=(other);
    CTempGraphMsg::operator=(other);
    return *this;
}
void CTempCurvedLineMsg::Initialize() { m_byKind = QNMSG_BENTLINE; }

void CTempCurvedLineMsg::InitDragingParameter(CPoint point) {
    if (m_pEditMsg) {
        m_lNoteHeight = m_pEditMsg->m_lNoteHeight;
        m_crColor = m_pEditMsg->m_dwColor;
        m_ptP = EditedViewPos();
        m_ptQ = CPoint(m_ptP.x + m_pEditMsg->m_nCx, m_ptP.y + EditedDy(m_pEditMsg->m_nCy));
        m_ptR = point;
        return;
    }
    m_lNoteHeight = SettingsThickness();
    m_crColor = SettingsColour();
    m_ptP = m_ptQ = point;
}

void CTempCurvedLineMsg::UpdateDragingParameter(CPoint point) {
    if (!m_pEditMsg) {
        m_ptQ = point;
        return;
    }
    switch (m_nPart) {
        case 0: WholeMove(point, m_ptR, {&m_ptP, &m_ptQ}); break;
        case 1: m_ptQ.x = point.x; break;
        case 2: m_ptQ = point; break;
        default: break;
    }
}

void CTempCurvedLineMsg::DrawDraging(CDC* pDC) {
    if (!pDC) return;
    const int w = m_lValue != 0 ? 0 : PenPixels(pDC, m_lNoteHeight);
    COutlinePen pen(pDC, w, m_crColor, COutlinePen::KeepBrush);
    const POINT elbow[3] = {m_ptP, {m_ptQ.x, m_ptP.y}, m_ptQ};
    pDC->Polyline(elbow, 3);
}

void CTempCurvedLineMsg::MakeMsg(CPoint, CQNMsg* pMsg, CQNMeas*& pMeas) {
    CPoint pts[2] = {m_ptP, m_ptQ};
    pMeas = StorePoints(pts, 2);
    // Octave and pedal lines: head style and length code by the variant; the first two
    // hang half a line spacing lower than the press point.
    const short nHalf = static_cast<short>(m_pDoc ? m_pDoc->m_nLineSpace >> 1 : 0);
    switch (m_lValue) {
        case 0: pMsg->m_byKind = QNMSG_BENTLINE; break;
        case 1:
        case 2:
            pMsg->m_byKind = QNMSG_OCTAVE;
            pMsg->m_nHeadType = 0;
            pMsg->m_wLengthCode = static_cast<WORD>(m_lValue);
            pts[0].y += nHalf;
            break;
        case 3:
        case 4:
            pMsg->m_byKind = QNMSG_OCTAVE;
            pMsg->m_nHeadType = 1;
            pMsg->m_wLengthCode = static_cast<WORD>(m_lValue - 2);
            break;
        default: break;
    }
    pMsg->m_nX = StoredX(pMeas, pts[0].x);
    pMsg->m_nY = StoredY(pMeas, pts[0].y);
    pMsg->m_nCx = static_cast<short>(pts[1].x - pts[0].x);
    pMsg->m_nCy = StoredY(pMeas, pts[1].y - pts[0].y);
}

// ---- free slur -----------------------------------------------------------------------------------

CTempPageSlurMsg::CTempPageSlurMsg() { Initialize(); }
CTempPageSlurMsg::~CTempPageSlurMsg() = default;
CTempPageSlurMsg& CTempPageSlurMsg::operator=(const CTempPageSlurMsg& other) {
    CQNMsg::operator=(other);
    CTempGraphMsg::operator=(other);
    m_ptF = other.m_ptF;
    return *this;
}
void CTempPageSlurMsg::Initialize() { m_byKind = QNMSG_FREESLUR; }

void CTempPageSlurMsg::InitDragingParameter(CPoint point) {
    if (m_pEditMsg) {
        const CQNMsg& e = *m_pEditMsg;
        m_wLengthCode = e.m_wLengthCode;
        m_crColor = e.m_dwColor;
        m_ptP = EditedViewPos();
        m_ptQ = CPoint(m_ptP.x + e.m_nValue, m_ptP.y + static_cast<short>(EditedDy(e.m_lValue)));
        m_ptR = CPoint(m_ptP.x + e.m_nCx, m_ptP.y + EditedDy(e.m_nCy));
        m_ptF = point;
        return;
    }
    m_wLengthCode = static_cast<WORD>(SettingsThickness());
    m_crColor = SettingsColour();
    m_ptP = m_ptQ = m_ptR = point;
}

void CTempPageSlurMsg::UpdateDragingParameter(CPoint point) {
    if (!m_pEditMsg) {
        // A new slur arches 10 units above its higher end.
        m_ptR = point;
        m_ptQ = CPoint((m_ptP.x + m_ptR.x) >> 1, std::min(m_ptP.y, m_ptR.y) - 10);
        return;
    }
    switch (m_nPart) {
        case 0: m_ptP = point; break;
        case 1: m_ptR = point; break;
        case 2: m_ptQ = point; break;
        case 3: WholeMove(point, m_ptF, {&m_ptP, &m_ptQ, &m_ptR}); break;
        default: break;
    }
}

void CTempPageSlurMsg::DrawDraging(CDC* pDC) {
    if (!pDC || (m_ptP.x == m_ptQ.x && m_ptQ.x == m_ptR.x)) return;
    COutlinePen pen(pDC, 0, m_crColor, COutlinePen::KeepBrush);
    SlurHalf(pDC, m_ptP, m_ptQ, true);
    SlurHalf(pDC, m_ptR, m_ptQ, false);
}

void CTempPageSlurMsg::MakeMsg(CPoint, CQNMsg* pMsg, CQNMeas*& pMeas) {
    if (m_ptP.x > m_ptR.x) std::swap(m_ptP, m_ptR);
    // The ends and the apex never share an x: the second end steps aside, away from
    // the apex.
    if (m_ptP.x == m_ptR.x) m_ptR.x = m_ptQ.x > m_ptR.x ? m_ptP.x - 1 : m_ptP.x + 1;
    if (m_ptQ.x == m_ptR.x) m_ptR.x = m_ptP.x < m_ptR.x ? m_ptQ.x + 1 : m_ptQ.x - 1;
    CPoint pts[3] = {m_ptP, m_ptQ, m_ptR};
    pMeas = StorePoints(pts, 3);
    pMsg->m_byKind = m_byKind;
    pMsg->m_nX = StoredX(pMeas, pts[0].x);
    pMsg->m_nY = StoredY(pMeas, pts[0].y);
    pMsg->m_nCx = static_cast<short>(pts[2].x - pts[0].x);
    pMsg->m_nCy = StoredY(pMeas, pts[2].y - pts[0].y);
    pMsg->m_nValue = static_cast<short>(pts[1].x - pts[0].x);
    pMsg->m_lValue = StoredY(pMeas, pts[1].y - pts[0].y);
    pMsg->m_wLengthCode = m_wLengthCode;
}

// ---- hairpin -------------------------------------------------------------------------------------

CTempDeCreMsg::CTempDeCreMsg() { Initialize(); }
CTempDeCreMsg::~CTempDeCreMsg() = default;
CTempDeCreMsg& CTempDeCreMsg::operator=(const CTempDeCreMsg& other) {
    CQNMsg::operator=(other);
    CTempGraphMsg::operator=(other);
    m_ptF = other.m_ptF;
    return *this;
}
void CTempDeCreMsg::Initialize() {}

void CTempDeCreMsg::InitDragingParameter(CPoint point) {
    if (m_pEditMsg) {
        const CQNMsg& e = *m_pEditMsg;
        m_byKind = e.m_byKind;
        m_crColor = e.m_dwColor;
        m_ptP = EditedViewPos();
        m_ptQ = CPoint(m_ptP.x + e.m_nValue, m_ptP.y + EditedDy(e.m_lValue));
        m_ptR = CPoint(m_ptP.x + e.m_nValue, m_ptP.y + EditedDy(e.m_nCy));
        m_ptF = point;
        return;
    }
    m_byKind = QNMSG_HAIRPIN;
    m_crColor = SettingsColour();
    m_ptP = m_ptQ = m_ptR = point;
}

void CTempDeCreMsg::UpdateDragingParameter(CPoint point) {
    if (!m_pEditMsg) {
        // A new hairpin opens symmetrically about the apex's height.
        m_ptQ = point;
        m_ptR = CPoint(point.x, 2 * m_ptP.y - point.y);
        return;
    }
    // One open end moved, the other mirrors it.
    auto openEnd = [point](CPoint& moved, CPoint& other) {
        const LONG dy = point.y - moved.y;
        moved = point;
        other.x = point.x;
        other.y -= dy;
    };
    switch (m_nPart) {
        case 0: m_ptP = point; break;
        case 1: openEnd(m_ptQ, m_ptR); break;
        case 2: openEnd(m_ptR, m_ptQ); break;
        case 3: WholeMove(point, m_ptF, {&m_ptP, &m_ptQ, &m_ptR}); break;
        default: break;
    }
}

void CTempDeCreMsg::DrawDraging(CDC* pDC) {
    if (!pDC) return;
    COutlinePen pen(pDC, PenPixels(pDC, 1), m_crColor, COutlinePen::KeepBrush);
    const POINT legs[3] = {m_ptQ, m_ptP, m_ptR};
    pDC->Polyline(legs, 3);
}

void CTempDeCreMsg::MakeMsg(CPoint, CQNMsg* pMsg, CQNMeas*& pMeas) {
    // Apex and open ends on one x make no hairpin.
    if (m_ptP.x == m_ptQ.x) return;
    if (m_ptQ.y > m_ptR.y) std::swap(m_ptQ, m_ptR);
    CPoint pts[3] = {m_ptP, m_ptQ, m_ptR};
    pMeas = StorePoints(pts, 3);
    pMsg->m_byKind = QNMSG_HAIRPIN;
    pMsg->m_nX = StoredX(pMeas, pts[0].x);
    pMsg->m_nY = StoredY(pMeas, pts[0].y);
    pMsg->m_nCx = 0;
    pMsg->m_nCy = StoredY(pMeas, pts[2].y - pts[0].y);
    pMsg->m_nValue = static_cast<short>(pts[1].x - pts[0].x);
    pMsg->m_lValue = StoredY(pMeas, pts[1].y - pts[0].y);
}

// ---- trill line ----------------------------------------------------------------------------------

CTempTrillsMsg::CTempTrillsMsg() { Initialize(); }
CTempTrillsMsg::~CTempTrillsMsg() = default;
CTempTrillsMsg& CTempTrillsMsg::operator=(const CTempTrillsMsg& other) {
    CQNMsg::operator=(other);
    CTempGraphMsg::operator=(other);
    return *this;
}
void CTempTrillsMsg::Initialize() { m_byKind = QNMSG_TRILL; }

void CTempTrillsMsg::InitDragingParameter(CPoint point) {
    if (m_pEditMsg) {
        m_lNoteHeight = m_pEditMsg->m_lNoteHeight;
        m_crColor = m_pEditMsg->m_dwColor;
        m_ptP = EditedViewPos();
        m_ptQ = CPoint(m_ptP.x + m_pEditMsg->m_nCx, m_ptP.y);
        return;
    }
    m_lNoteHeight = SettingsThickness();
    m_crColor = SettingsColour();
    m_ptP = m_ptQ = point;
}

void CTempTrillsMsg::UpdateDragingParameter(CPoint point) {
    if (!m_pEditMsg) {
        // A new trill only grows to the right.
        if (point.x > m_ptP.x) m_ptQ.x = point.x;
        return;
    }
    // The moved end stops at the other: the ends never cross.
    if (m_nPart == 0) {
        m_ptP = point;
        m_ptQ.y = point.y;
        if (m_ptP.x > m_ptQ.x) m_ptP.x = m_ptQ.x;
    } else if (m_nPart == 1) {
        m_ptQ = point;
        m_ptP.y = point.y;
        if (m_ptP.x > m_ptQ.x) m_ptQ.x = m_ptP.x;
    }
}

void CTempTrillsMsg::DrawDraging(CDC* pDC) {
    if (!pDC) return;
    COutlinePen pen(pDC, 0, m_crColor, COutlinePen::KeepBrush);
    Line(pDC, m_ptP, m_ptQ);
}

void CTempTrillsMsg::MakeMsg(CPoint, CQNMsg* pMsg, CQNMeas*& pMeas) {
    if (m_ptP.x > m_ptQ.x) std::swap(m_ptP.x, m_ptQ.x);
    if (m_ptP.y > m_ptQ.y) std::swap(m_ptP.y, m_ptQ.y);
    CPoint pts[2] = {m_ptP, m_ptQ};
    pMeas = StorePoints(pts, 2);
    pMsg->m_byKind = QNMSG_TRILL;
    pMsg->m_nX = StoredX(pMeas, pts[0].x);
    pMsg->m_nY = StoredY(pMeas, pts[0].y);
    pMsg->m_nCx = static_cast<short>(pts[1].x - pts[0].x);
    pMsg->m_nCy = 0;
    pMsg->m_wLengthCode = 0;
    pMsg->m_lValue = m_lValue;
}

// ---- arpeggio ------------------------------------------------------------------------------------

CTempRollChordMsg::CTempRollChordMsg() { Initialize(); }
CTempRollChordMsg::~CTempRollChordMsg() = default;
CTempRollChordMsg& CTempRollChordMsg::operator=(const CTempRollChordMsg& other) {
    CQNMsg::operator=(other);
    CTempGraphMsg::operator=(other);
    return *this;
}
void CTempRollChordMsg::Initialize() {}

void CTempRollChordMsg::InitDragingParameter(CPoint point) {
    if (m_pEditMsg) {
        m_byKind = m_pEditMsg->m_byKind;
        m_lNoteHeight = m_pEditMsg->m_lNoteHeight;
        m_crColor = m_pEditMsg->m_dwColor;
        m_ptP = EditedViewPos();
        m_ptQ = CPoint(m_ptP.x + m_pEditMsg->m_nCx, m_ptP.y + EditedDy(m_pEditMsg->m_nCy));
        return;
    }
    m_byKind = QNMSG_ARPEGGIO;
    m_lNoteHeight = SettingsThickness();
    m_crColor = SettingsColour();
    m_ptP = m_ptQ = point;
}

void CTempRollChordMsg::UpdateDragingParameter(CPoint point) {
    if (m_pEditMsg && m_nPart == 0) {
        const LONG dx = point.x - m_ptP.x, dy = point.y - m_ptP.y;
        m_ptP = point;
        m_ptQ.Offset(dx, dy);
        m_ptR.Offset(dx, dy);
        return;
    }
    m_ptQ = point;
}

void CTempRollChordMsg::DrawDraging(CDC* pDC) {
    if (!pDC) return;
    m_ptQ.x = m_ptP.x;  // an arpeggio stands upright
    COutlinePen pen(pDC, 0, m_crColor, COutlinePen::KeepBrush);
    Line(pDC, m_ptP, m_ptQ);
}

void CTempRollChordMsg::MakeMsg(CPoint, CQNMsg* pMsg, CQNMeas*& pMeas) {
    m_ptQ.x = m_ptP.x;
    CPoint pts[2] = {m_ptP, m_ptQ};
    pMeas = StorePoints(pts, 2);
    pMsg->m_byKind = m_byKind;
    pMsg->m_nX = StoredX(pMeas, pts[0].x);
    pMsg->m_nY = StoredY(pMeas, pts[0].y);
    pMsg->m_nCx = 0;
    pMsg->m_nCy = StoredY(pMeas, pts[1].y - pts[0].y);
    pMsg->m_wLengthCode = m_wLengthCode;
}
