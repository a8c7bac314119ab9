// The drag handles each kind of symbol gets.
#include <new>
#include <vector>

#include "model/ErrorHandling.h"
#include "model/QNCtrlPoint.h"
#include "model/QNDoc.h"
#include "model/QNMsg.h"
#include "model/QNSystem.h"

namespace {

struct HandleTemplate {
    short x, y, kind;
};

// A 6 x 6 square centred on a point.
RECT Square(short x, short y) { return RECT{x - 3, y - 3, x + 3, y + 3}; }

// Kinds whose first handle is the box of a music glyph; the glyph sizes live with the
// document, and a symbol that reaches no document keeps an empty rectangle there.
bool HasGlyphBox(BYTE kind) {
    switch (kind) {
        case QNMSG_MARK:
        case QNMSG_CLEF:
        case QNMSG_DYNAMIC:
        case QNMSG_CAESURA:
        case QNMSG_BREATH:
        case 55:
        case 56:
        case 57:
        case 58:
        case QNMSG_FLOWER:
        case 60:
        case 61:
        case 62:
        case QNMSG_MEASREPEAT:
            return true;
        default:
            return false;
    }
}

std::vector<HandleTemplate> TemplateOf(const CQNMsg& m) {
    const short cx = m.m_nCx, cy = m.m_nCy, s = m.m_nValue;
    const short t = static_cast<short>(m.m_lValue & 0xFFFF);
    switch (m.m_byKind) {
        case 4: case 6: case 27: case 42: case 47: case 48: case 53:
        case 55: case 56: case 57: case 58: case 59: case 60: case 61: case 62:
            return {{2, 2, 6}};
        case QNMSG_METRONOME:
            return {{0, 0, 6}, {cx, cy, 6}};  // second point scaled by the staff size below
        case QNMSG_TIE:
            return {{0, 0, 6}, {0, 0, 11}, {0, 0, 10}, {0, 0, 11}};
        case QNMSG_SLUR:
            return {{0, 0, 6}, {0, 0, 6}, {0, 0, 6}, {0, 0, 6}};
        case QNMSG_CODA:
            if ((m.m_wLengthCode & 0xFF) == 1) return {{0, 0, 6}, {0, 0, 6}};
            return {{0, 0, 6}};
        case QNMSG_ARPEGGIO:
            return {{0, 0, 6}, {cx, cy, 6}};
        case QNMSG_OCTAVE:
        case QNMSG_PEDAL:
            return {{0, 0, 6}, {cx, -5, 10}, {cx, cy, 11}};
        case QNMSG_TUPLET:
            if ((m.m_wFlags & 0xFF) == 4) return {{0, 0, 6}};
            return {{0, 0, 11}, {0, 0, 6}, {0, 0, 11}, {0, 0, 6}};
        case QNMSG_HAIRPIN:
            return {{0, 0, 6}, {s, t, 6}, {s, cy, 6}, {0, 0, 6}};
        case QNMSG_OLDFRET:
        case QNMSG_OLDCHORD:
            return {{0, 0, 6}};
        case QNMSG_LINE:
        case QNMSG_NLINE:
        case QNMSG_TRILL:
            return {{0, 0, 6}, {cx, cy, 6}, {0, 0, 6}};
        case QNMSG_LYRIC:
            return {{0, 0, 10}};
        case QNMSG_CLEF:
            return {{6, -12, 10}};
        case QNMSG_ELLIPSE:
            return {{static_cast<short>(cx >> 1), 0, 11},
                    {0, static_cast<short>(cy >> 1), 10},
                    {static_cast<short>(cx >> 1), cy, 11},
                    {cx, static_cast<short>(cy >> 1), 10},
                    {static_cast<short>(cx >> 1), 0, 6}};
        case QNMSG_RECTANGLE:
        case QNMSG_ROUNDRECT:
            return {{0, 0, 6}, {0, cy, 6}, {cx, cy, 6}, {cx, 0, 6}, {0, 0, 6}};
        case QNMSG_MLINE:
            return {{0, 0, 6}, {cy, 0, 6}, {cx, 0, 10}};
        case QNMSG_FREESLUR:
            return {{0, 0, 6}, {cx, cy, 6}, {s, t, 6}, {0, 0, 6}};
        case QNMSG_BENTLINE:
            return {{0, 0, 6}, {cx, 0, 10}, {cx, cy, 6}};
        case QNMSG_CHORDSYMBOL:
            // The fret-board and rhythm-pattern points belong to the chord-symbol data;
            // until it is attached both sit at the origin.
            return {{0, 0, 6}, {0, 0, 6}, {0, 0, 6}};
        case QNMSG_BEZIER:
            return {{0, 0, 6},
                    {s, t, 6},
                    {static_cast<short>(m.m_wFlags), static_cast<short>(m.m_lNoteHeight & 0xFFFF), 6},
                    {cx, cy, 6},
                    {0, 0, 6}};
        case QNMSG_CUSTOM:
            return {{0, 0, 6}, {0, cy, 11}, {cx, cy, 8}, {cx, 0, 10}, {0, 0, 6}};
        default:
            return {{0, 0, 6}};
    }
}

}  // namespace

void CQNMsg::MakeMsgCtrlPoint() {
    switch (m_byKind) {
        case QNMSG_NOTE:
        case QNMSG_REST:
        case QNMSG_BEAM:
        case QNMSG_CHORD:
            MakeNoteCtrlPoint();
            return;
        case QNMSG_LONGREST:
            if (m_arrCtrlPoint.GetSize() == 0) {
                auto* p = new (std::nothrow) CQNCtrlPoint;
                if (!p) {
                    ShowErrorMessage(1);
                    return;
                }
                m_arrCtrlPoint.Add(p);
                m_byCtrlPointNum = 1;
            }
            return;
        case QNMSG_TUPLET: {
            const int style = m_wFlags & 0xFF;
            if (style == 5) {
                m_byCtrlPointNum = 0;
                return;
            }
            if (style > 5) return;
            break;
        }
        default:
            break;
    }
    const std::vector<HandleTemplate> handles = TemplateOf(*this);
    std::vector<short> flat;
    for (const HandleTemplate& h : handles) {
        flat.push_back(h.x);
        flat.push_back(h.y);
        flat.push_back(h.kind);
    }
    m_byCtrlPointNum = static_cast<BYTE>(handles.size());
    UpdateMsgCtrlPointers(flat.data());
}

void CQNMsg::UpdateMsgCtrlPointers(const short* pTemplate) {
    if (m_arrCtrlPoint.GetSize() == 0) {
        for (int i = 0; i < m_byCtrlPointNum; ++i) {
            auto* p = new (std::nothrow) CQNCtrlPoint;
            if (!p) {
                ShowErrorMessage(1);
                return;
            }
            m_arrCtrlPoint.Add(p);
        }
    }
    const int count = m_arrCtrlPoint.GetSize() < m_byCtrlPointNum ? m_arrCtrlPoint.GetSize() : m_byCtrlPointNum;
    for (int i = 0; i < count; ++i) {
        CQNCtrlPoint* p = m_arrCtrlPoint.GetAt(i);
        if (!p) continue;
        const short x = pTemplate[3 * i], y = pTemplate[3 * i + 1];
        p->m_nKind = pTemplate[3 * i + 2];
        if (i == 0 && HasGlyphBox(m_byKind)) {
            p->m_rect = RECT{0, 0, 0, 0};
        } else if ((m_byKind == QNMSG_OCTAVE || m_byKind == QNMSG_PEDAL) && i == 0) {
            p->m_rect = RECT{0, 0, 0, 0};
        } else if (m_byKind == QNMSG_RICHTEXT) {
            p->m_rect = RECT{x, y, x + m_nCx, y + m_nCy};
        } else if (m_byKind == QNMSG_CHORDSYMBOL) {
            p->m_rect = RECT{x, y, x, y};
        } else {
            p->m_rect = Square(x, y);
        }
    }
    if (m_byKind == QNMSG_TRILL && count >= 3 && m_arrCtrlPoint.GetAt(2))
        m_arrCtrlPoint.GetAt(2)->m_rect = RECT{-3, -3, m_nCx + 3, m_nCy + 3};
}

void CQNMsg::MakeNoteCtrlPoint() {
    // Head and rest boxes come from the document's glyph sizes; without a document
    // only the accidental and dot handles are looked after.
    if ((m_byKind == QNMSG_NOTE || m_byKind == QNMSG_REST) && m_pSystem && CQNSystem::IsLive(m_pSystem) &&
        m_pSystem->m_pDoc) {
        if (m_arrCtrlPoint.GetSize() == 0) {
            for (int i = 0; i < 3; ++i) {
                auto* p = new (std::nothrow) CQNCtrlPoint;
                if (!p) {
                    ShowErrorMessage(1);
                    return;
                }
                m_arrCtrlPoint.Add(p);
            }
            m_byCtrlPointNum = 3;
        }
        if (CQNCtrlPoint* p0 = m_arrCtrlPoint.GetAt(0)) p0->m_nKind = 6;
        if (m_byKind == QNMSG_NOTE) {
            for (int i = 1; i < 3 && i < m_arrCtrlPoint.GetSize(); ++i)
                if (m_arrCtrlPoint.GetAt(i)) m_arrCtrlPoint.GetAt(i)->m_rect = RECT{0, 0, 0, 0};
        }
    }
    MakeNoteMarkCtrl();
}

void CQNMsg::MakeNoteMarkCtrl() {
    if (m_byKind == QNMSG_BEAM || m_byKind == QNMSG_CHORD) {
        for (short i = 0; i < GetMsgNum(); ++i) {
            CQNMsg* pChild = GetMsg(i);
            if (!pChild) {
                --i;
                continue;
            }
            pChild->MakeNoteMarkCtrl();
        }
        return;
    }
    if (m_byKind != QNMSG_NOTE || m_arrCtrlPoint.GetSize() == 0) return;
    const short lineSpace = DocLineSpace();
    const LONG hh = lineSpace >> 1;
    if (m_arrCtrlPoint.GetSize() > 1 && m_arrCtrlPoint.GetAt(1)) {
        CQNCtrlPoint* p = m_arrCtrlPoint.GetAt(1);
        if (m_byAccidental != 0) {
            const bool doubleFlat = (m_byAccidental & 0x0F) == 5;
            p->m_nKind = 10;
            RECT r{-m_nAcciGap - (doubleFlat ? 2 * hh : hh), -hh, -m_nAcciGap + hh, hh};
            r.left -= hh;
            r.right -= hh;
            if (doubleFlat) r.left -= hh >> 1;
            if (m_byAccidental & 0x08) {
                r.left -= 3;
                r.right -= 3;
            }
            p->m_rect = r;
        } else {
            p->m_rect = RECT{0, 0, 0, 0};
        }
    }
    if (m_arrCtrlPoint.GetSize() > 2 && m_arrCtrlPoint.GetAt(2)) {
        CQNCtrlPoint* p = m_arrCtrlPoint.GetAt(2);
        if (m_byDots != 0) {
            p->m_nKind = 10;
            RECT r{m_nDotGap - hh, -hh, m_nDotGap + hh + (m_byDots == 2 ? 2 * hh : 0), hh};
            r.left += 2 * hh;
            r.right += 2 * hh;
            r.top -= hh >> 1;
            r.bottom -= hh >> 1;
            p->m_rect = r;
        } else {
            p->m_rect = RECT{0, 0, 0, 0};
        }
    }
}
