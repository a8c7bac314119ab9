// Which symbol, and which of its handles, lies under a point: the staff size-percent
// conversions, the handle tests, and the shape test that draws a line or shape into a
// one-pixel bitmap placed at the point and looks whether that pixel turned black;
// and which staff or bar-line handle of a line lies under a point.
#include <algorithm>

#include "chords/ChordSymbol.h"
#include "model/ByteOrder.h"
#include "model/QNBlock.h"
#include "model/QNCtrlPoint.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/SharedHelpers.h"
#include "render/SymbolShapes.h"

POINT g_ptTieSlurHit = {0, 0};

namespace {

// The staff a symbol sits on: through a parent symbol (a sub-symbol) three steps up,
// through a parent measure two; null for anything else.
const CQNObject* SizeStaff(const CQNObject& obj) {
    const CQNObject* parent = obj.m_pParent;
    if (!parent) return nullptr;
    const CQNObject* staff = nullptr;
    if (parent->m_byObjectType == QNOBJ_MSG) {
        if (parent->m_pParent) staff = parent->m_pParent->m_pParent;
    } else if (parent->m_byObjectType == QNOBJ_MEAS) {
        staff = parent->m_pParent;
    } else {
        return nullptr;
    }
    if (!staff || (staff->m_byObjectType != QNOBJ_STAFF && staff->m_byObjectType != QNOBJ_OSSIA)) return nullptr;
    return staff;
}

CQNDoc* SystemDoc(const CQNObject& obj) {
    if (obj.m_pSystem && CQNSystem::IsLive(obj.m_pSystem)) return obj.m_pSystem->m_pDoc;
    return nullptr;
}

CQNDoc* PageDoc(const CQNMsg& m) {
    if (m.m_pPage && m.m_pPage != DocumentSymbolPage()) return m.m_pPage->m_pDoc;
    return nullptr;
}

short LineSpaceOf(const CQNMsg& m) {
    if (const CQNDoc* pDoc = SystemDoc(m)) return pDoc->m_nLineSpace;
    if (const CQNDoc* pDoc = PageDoc(m)) return pDoc->m_nLineSpace;
    return 0;
}

void RecordHit(CQNMsg& m, POINT pt) {
    if (CQNDoc* pDoc = SystemDoc(m)) pDoc->m_ptLastHit = pt;
}

bool IsShapeKind(BYTE kind) {
    switch (kind) {
        case QNMSG_HAIRPIN: case QNMSG_LINE: case QNMSG_ELLIPSE: case QNMSG_RECTANGLE: case QNMSG_ROUNDRECT:
        case QNMSG_NLINE: case QNMSG_MLINE: case QNMSG_FREESLUR: case QNMSG_BENTLINE: case QNMSG_BEZIER:
        case QNMSG_CUSTOM:
            return true;
        default:
            return false;
    }
}

// The origin of a member of a beam or chord: x in its measure's line frame, y scaled.
POINT MemberOrigin(CQNMsg& m) {
    auto* pMeas = dynamic_cast<CQNMeas*>(m.m_pParent);
    const LONG x = pMeas ? pMeas->MeasXToAbsX(m.m_nX) : m.m_nX;
    return POINT{x, m.ConvertYbyZoom(m.m_nY)};
}

// ---- the shape test ---------------------------------------------------------------------

// The shape is drawn into a one-pixel bitmap placed with pt2 on its pixel.
constexpr int kHitBitmapSize = 1;
constexpr int kHitPixel = 0;

// Thin lines are drawn this many pixels wide, so that they can be hit.
constexpr int kMinHitPen = 5;

// A free slur is hit on either half of its box; the handle is the peak's (2) near
// the peak, else the end's (3).
int DrawFreeSlurForHit(CQNMsg& m, CDC& dc, POINT pt2) {
    const FreeSlurPoints points(m);
    CRect first(points.start.x, points.start.y, points.peak.x, points.peak.y);
    CRect second(points.peak.x, points.peak.y, points.end.x, points.end.y);
    first.NormalizeRect();
    second.NormalizeRect();
    if (!first.PtInRect(pt2) && !second.PtInRect(pt2)) return -1;
    // Four times finer around the hit point, so that the arcs keep their curvature
    // at pixel size.
    DrawFreeSlurShape(&dc, m, pt2, 4, POINT{kHitPixel, kHitPixel});
    const LONG d = std::max(4, MulDiv(m.m_wLengthCode, dc.GetDeviceCaps(LOGPIXELSX), 72));
    const LONG kx = static_cast<short>(static_cast<WORD>((4 * points.peak.x) & 0xFFFF));
    CRect peak(kx - 100, points.peak.y, kx + 100, points.peak.y + d);
    peak.NormalizeRect();
    return peak.PtInRect(pt2) ? 2 : 3;
}

// Draws the symbol's shape, through the renderer's routines, with pt2 on the hit
// pixel; the handle index the shape stands for, -1 when the shape is refused
// (nothing drawn).
int DrawForHit(CQNMsg& m, CDC& dc, POINT pt2) {
    const POINT o{pt2.x - kHitPixel, pt2.y - kHitPixel};
    switch (m.m_byKind) {
        case QNMSG_BENTLINE:
        case QNMSG_MLINE: return DrawLineShape(&dc, m, o, kMinHitPen) ? 0 : -1;
        case QNMSG_LINE:
        case QNMSG_NLINE: return DrawLineShape(&dc, m, o, kMinHitPen) ? 2 : -1;
        case QNMSG_HAIRPIN: return DrawLineShape(&dc, m, o, kMinHitPen) ? 3 : -1;
        case QNMSG_ELLIPSE:
        case QNMSG_RECTANGLE:
        case QNMSG_ROUNDRECT:
            // The box must hold the point.
            if (!CRect(BoxShapeRect(m, o)).PtInRect(CPoint(kHitPixel, kHitPixel))) return -1;
            return DrawBoxShape(&dc, m, o, kMinHitPen) ? 4 : -1;
        case QNMSG_FREESLUR: return DrawFreeSlurForHit(m, dc, pt2);
        case QNMSG_BEZIER: return 4;
        case QNMSG_CUSTOM:
            DrawCustomShape(&dc, m, o);
            return 0;
        default: return -1;
    }
}

int ShapeHit(CQNMsg& m, POINT pt, POINT pt2) {
    // A point out of reach lies on no shape, and would not fit the drawing's sums.
    if (!WithinReach(pt2)) return 0;
    CDC dc;
    if (!dc.CreateCompatibleDC(nullptr)) return 0;
    CBitmap bitmap;
    if (!bitmap.CreateBitmap(kHitBitmapSize, kHitBitmapSize, 1, 1, nullptr)) return 0;
    CBitmap* pOldBitmap = dc.SelectObject(&bitmap);
    dc.SetPixel(kHitPixel, kHitPixel, RGB(255, 255, 255));
    CGdiObject* pOldBrush = dc.SelectStockObject(HOLLOW_BRUSH);
    const int r = DrawForHit(m, dc, pt2);
    const bool hit = dc.GetPixel(kHitPixel, kHitPixel) == RGB(0, 0, 0);
    dc.SelectObject(pOldBrush);
    dc.SelectObject(pOldBitmap);
    if (hit && r >= 0) {
        m.m_byCurCtrlPoint = static_cast<BYTE>(r);
        RecordHit(m, pt);
    }
    return hit ? 1 : 0;
}

}  // namespace

// ---- size percent ------------------------------------------------------------------------

short CQNObject::ConvertYbyZoom(short y) {
    const CQNObject* staff = SizeStaff(*this);
    if (!staff) return y;
    return static_cast<short>(MulDiv(y, static_cast<WORD>(staff->m_nValue), 100));
}

short CQNObject::InvertYbyZoom(short y) {
    const CQNObject* staff = SizeStaff(*this);
    if (!staff) return y;
    // A staff without a size percent is taken at full size.
    const int p = static_cast<WORD>(staff->m_nValue);
    return static_cast<short>(MulDiv(y, 100, p == 0 ? 100 : p));
}

void CQNObject::ConvertRectByZoom(CRect rcIn, CRect& rcOut, short nIndex) {
    rcOut = rcIn;
    const CQNObject* staff = SizeStaff(*this);
    auto* self = dynamic_cast<CQNMsg*>(this);
    if (!staff || !self) return;
    const int p = static_cast<WORD>(staff->m_nValue);
    switch (self->m_byKind) {
        case QNMSG_RICHTEXT: case QNMSG_OCTAVE: case QNMSG_TUPLET: case QNMSG_BEAM: case QNMSG_LYRIC:
        case QNMSG_CUSTOM:
            return;
        case QNMSG_METRONOME: case QNMSG_HAIRPIN: case QNMSG_LINE: case QNMSG_ELLIPSE: case QNMSG_RECTANGLE:
        case QNMSG_ROUNDRECT: case QNMSG_NLINE: case QNMSG_MLINE: case QNMSG_FREESLUR: case QNMSG_BENTLINE: {
            const LONG c = rcIn.top + (rcIn.Height() >> 1);
            if (c != 0) rcOut.OffsetRect(0, MulDiv(c, p, 100) - c);
            return;
        }
        case QNMSG_CHORDSYMBOL: {
            // The fret board and the rhythm pattern keep their size; their offsets from
            // the chord scale with the staff. A symbol without chord-symbol data has
            // them at its origin, which the percentage does not move.
            const auto* pChord = dynamic_cast<const CChordSymbol*>(self);
            if (!pChord) return;
            if (nIndex == 1) rcOut.OffsetRect(0, MulDiv(pChord->m_FretBoard.m_nY, p - 100, 100));
            if (nIndex == 2 && pChord->m_pRhythm) rcOut.OffsetRect(0, MulDiv(pChord->m_pRhythm->m_nY, p - 100, 100));
            return;
        }
        case QNMSG_ARPEGGIO:
            if (nIndex == 0) {
                rcOut.top = MulDiv(rcIn.top, p, 100);
                rcOut.bottom = MulDiv(rcIn.bottom, p, 100);
            }
            return;
        default:
            if (nIndex == 0) {
                rcOut.SetRect(MulDiv(rcIn.left, p, 100), MulDiv(rcIn.top, p, 100), MulDiv(rcIn.right, p, 100),
                              MulDiv(rcIn.bottom, p, 100));
            }
            return;
    }
}

// ---- hit tests --------------------------------------------------------------------------

int CQNObject::GetCtrlPoint(tagPOINT pt, tagPOINT pt2, int bRhythmicOnly) {
    auto* self = dynamic_cast<CQNMsg*>(this);
    if (!self) return 0;
    CQNMsg& m = *self;
    if (m.m_byKind == QNMSG_LYRIC) {
        const CQNObject* note = m.m_pParent;
        if (note) {
            if (const auto* noteMsg = dynamic_cast<const CQNMsg*>(note)) pt = MovedPoint(pt, 0, noteMsg->m_nY);
            // The verse's line offset in the measure's head block; none counts as 0.
            const CQNObject* meas = note->m_pParent;
            LONG offset = 0;
            if (meas && meas->m_pHead && m.m_nY >= 0 && 2 * static_cast<LONG>(m.m_nY) + 2 <= meas->m_wHeadLen)
                offset = static_cast<short>(GetLE16(meas->m_pHead + 2 * m.m_nY));
            pt = MovedPoint(pt, 0, -offset);
        }
        pt = MovedPoint(pt, -(LineSpaceOf(m) >> 1), 0);
    } else if (m.m_byKind == QNMSG_TIE || m.m_byKind == QNMSG_SLUR) {
        pt = g_ptTieSlurHit;
    }
    const CQNDoc* pDoc = SystemDoc(m);
    for (int i = 0; i < m_arrCtrlPoint.GetSize(); ++i) {
        if (m.m_byKind == QNMSG_NOTE && bRhythmicOnly == 1 && i > 0) return 0;
        const CQNCtrlPoint* pHandle = m_arrCtrlPoint.GetAt(i);
        if (!pHandle) continue;
        CRect r(pHandle->m_rect);
        if (m.m_byKind == QNMSG_NOTE && pDoc && !pDoc->m_pPointedBeam && (m.m_wLengthCode & 0xFF) >= 4 && i == 2 &&
            m.m_lNoteHeight < 0)
            r.OffsetRect(pDoc->m_nLineSpace >> 1, 0);
        if (m.m_byKind == QNMSG_CHORDSYMBOL) {
            // Only the parts the chord shows can be hit. A symbol without chord-symbol
            // data tells name and fret board by its packed value and has no rhythm.
            const auto* pChord = dynamic_cast<const CChordSymbol*>(&m);
            const bool showName = pChord ? pChord->m_bShowName != 0 : (static_cast<WORD>(m.m_nValue) >> 8) != 0;
            const bool showFret = pChord ? pChord->m_bShowFret != 0 : (m.m_nValue & 0xFF) != 0;
            if (i == 0 && !showName) continue;
            if (i == 1 && !showFret) continue;
            if (i == 2 && !(pChord && pChord->m_pRhythm)) continue;
        }
        CRect shown;
        ConvertRectByZoom(r, shown, static_cast<short>(i));
        if (shown.PtInRect(pt)) {
            m_byCurCtrlPoint = static_cast<BYTE>(i);
            RecordHit(m, pt);
            return 1;
        }
    }
    if (!IsShapeKind(m.m_byKind)) return 0;
    return ShapeHit(m, pt, pt2);
}

CQNMsg* CQNObject::GetCtrlPointedMsg(tagPOINT pt, int bRhythmicOnly, tagPOINT pt2) {
    auto* self = dynamic_cast<CQNMsg*>(this);
    if (!self || self->m_byKind == QNMSG_CHORD || self->m_byKind == QNMSG_BEAM) return nullptr;
    if (bRhythmicOnly == 0) {
        CQNMsg* pHit = nullptr;
        ForEachMsgAt(this, [&](CQNMsg* pChild, short i) {
            const tagMSGENTRY* pEntry = m_arrMsgEntry.GetAt(i);
            const bool tieOrSlur = pChild->m_byKind == QNMSG_TIE || pChild->m_byKind == QNMSG_SLUR;
            if (!tieOrSlur && !(pEntry && pEntry->byOwned)) return MsgWalk::Next;
            const POINT p = MovedPoint(pt, -pChild->m_nX, -pChild->ConvertYbyZoom(pChild->m_nY));
            pHit = pChild->GetCtrlPointedMsg(p, 0, POINT{0, 0});
            return pHit ? MsgWalk::Stop : MsgWalk::Next;
        });
        if (pHit) return pHit;
    }
    return GetCtrlPoint(pt, pt2, bRhythmicOnly) ? self : nullptr;
}

CQNMsg* CQNObject::GetCtrlPointedChordBeamMsg(tagPOINT pt, int bRhythmicOnly) {
    auto* self = dynamic_cast<CQNMsg*>(this);
    if (!self || (self->m_byKind != QNMSG_BEAM && self->m_byKind != QNMSG_CHORD)) return nullptr;
    const bool beam = self->m_byKind == QNMSG_BEAM;
    CQNDoc* pDoc = SystemDoc(*self);
    if (beam) {
        const POINT o = MemberOrigin(*self);
        if (GetCtrlPoint(MovedPoint(pt, -o.x, -o.y), POINT{0, 0}, 0)) return self;
    }
    CQNMsg* pHit = nullptr;
    ForEachMsgAt(this, [&](CQNMsg* pChild, short) {
        if (pChild->m_byKind == QNMSG_CHORD) {
            pHit = pChild->GetCtrlPointedChordBeamMsg(pt, bRhythmicOnly);
            if (pHit && pDoc) {
                pDoc->m_pPointedBeam = self;
                pDoc->m_pPointedChord = pChild;
            }
        } else {
            const POINT o = MemberOrigin(*pChild);
            pHit = pChild->GetCtrlPointedMsg(MovedPoint(pt, -o.x, -o.y), bRhythmicOnly, POINT{0, 0});
            if (pHit && pDoc) {
                if (beam)
                    pDoc->m_pPointedBeam = self;
                else
                    pDoc->m_pPointedChord = self;
            }
        }
        return pHit ? MsgWalk::Stop : MsgWalk::Next;
    });
    return pHit;
}

CQNMsg* CQNObject::GetPointedNoteMsg(tagRECT rect) {
    auto* self = dynamic_cast<CQNMsg*>(this);
    if (!self || !m_pParent || m_pParent->m_byObjectType != QNOBJ_MEAS) return nullptr;
    CQNMsg* pHit = nullptr;
    ForEachMsgAt(this, [&](CQNMsg* pChild, short) {
        pHit = pChild->GetPointedNoteMsg(rect);
        return pHit ? MsgWalk::Stop : MsgWalk::Next;
    });
    if (pHit) return pHit;
    if (self->m_byKind != QNMSG_NOTE && self->m_byKind != QNMSG_REST) return nullptr;
    CRect area(rect);
    area.InflateRect(0, 3, 2, 2);
    return area.PtInRect(CPoint(self->m_nX, self->m_nY)) ? self : nullptr;
}

// ---- handles of a line ----------------------------------------------------------------------

namespace {

// How much shorter a staff is drawn at its size than at full size.
int ShrinkOf(const CQNStaff* pStaff, int ls) {
    if (!pStaff) return 0;
    const int full = ls * (pStaff->m_byLines - 1);
    return full - MulDiv(full, pStaff->m_nValue, 100);
}

}  // namespace

short CQNBlock::GetCtrlPointedStaff(POINT p) {
    const CQNDoc* pDoc = m_pSystem ? m_pSystem->m_pDoc : nullptr;
    const int ls = pDoc ? pDoc->m_nLineSpace : 0;
    for (int i = 0; i < m_arrStaffCtrl.GetSize(); ++i) {
        const CQNCtrlPoint* pCtrl = m_arrStaffCtrl.GetAt(i);
        if (!pCtrl) continue;
        RECT r = pCtrl->m_rect;
        r.top += ShrinkOf(i < GetStaffNum() ? m_arrStaff.GetAt(i) : nullptr, ls);
        if (PtInRect(&r, p)) return static_cast<short>(i);
    }
    return -1;
}

short CQNBlock::GetCtrlPointedMeas(POINT p, short* pStaff) {
    if (pStaff) *pStaff = -1;
    const CQNDoc* pDoc = m_pSystem ? m_pSystem->m_pDoc : nullptr;
    const int ls = pDoc ? pDoc->m_nLineSpace : 0;
    const int nStaves = std::min<int>(GetStaffNum(), m_arrStaffY.GetSize());
    if (nStaves == 0) return -1;
    auto top = [&](int j) {
        const CQNStaff* s = m_arrStaff.GetAt(j);
        return StaffY(j) - ls * ((s ? s->m_byLines : 5) - 1);
    };
    for (int k = 0; k < m_arrBarCtrl.GetSize(); ++k) {
        const CQNCtrlPoint* pCtrl = m_arrBarCtrl.GetAt(k);
        if (!pCtrl) continue;
        for (int j = 0; j < nStaves; ++j) {
            RECT r = pCtrl->m_rect;
            r.top += ShrinkOf(m_arrStaff.GetAt(j), ls);
            OffsetRect(&r, 0, top(j) - top(0));
            if (PtInRect(&r, p)) {
                if (pStaff) *pStaff = static_cast<short>(j);
                return static_cast<short>(k);
            }
        }
    }
    return -1;
}
