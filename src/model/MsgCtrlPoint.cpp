// The drag handles each kind of symbol gets: templates of handle points and kinds, and
// the boxes of music glyphs, rests, note heads, accidentals and dots.
#include <new>
#include <vector>

#include "chords/ChordSymbol.h"
#include "model/BlockArena.h"
#include "model/ErrorHandling.h"
#include "model/QNCtrlPoint.h"
#include "model/QNDoc.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNSystem.h"

namespace {

struct HandleTemplate {
    short x, y, kind;
};

// A 6 x 6 square centred on a point.
RECT Square(LONG x, LONG y) { return RECT{x - 3, y - 3, x + 3, y + 3}; }

bool IsPageLevel(const CQNMsg& m) { return m.m_pPage != nullptr && m.m_pPage != DocumentSymbolPage(); }

// The document whose glyph sizes a symbol takes: its system's, or its page's for a
// page-level symbol; null without either.
const CQNDoc* GlyphDoc(const CQNMsg& m) {
    if (m.m_pSystem && CQNSystem::IsLive(m.m_pSystem) && m.m_pSystem->m_pDoc) return m.m_pSystem->m_pDoc;
    if (IsPageLevel(m)) return m.m_pPage->m_pDoc;
    return nullptr;
}

// The box (0, -h, w, 0) of glyph table n entry k, and h in *pHeight. A symbol without a
// document, or an entry the table does not have (a type value out of range), gets an
// empty box.
RECT GlyphBox(const CQNDoc* pDoc, int nTable, int nEntry, LONG* pWidth = nullptr, LONG* pHeight = nullptr) {
    if (pWidth) *pWidth = 0;
    if (pHeight) *pHeight = 0;
    if (!pDoc || nTable < 1 || nTable > kGlyphTableCount || nEntry < 0 || nEntry >= kGlyphTableSize[nTable - 1])
        return RECT{0, 0, 0, 0};
    const SIZE& s = pDoc->GlyphSize(nTable, nEntry);
    if (pWidth) *pWidth = s.cx;
    if (pHeight) *pHeight = s.cy;
    return RECT{0, -s.cy, s.cx, 0};
}

void MoveRect(RECT& r, LONG dx, LONG dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
}

std::vector<HandleTemplate> TemplateOf(CQNMsg& m) {
    const short cx = m.m_nCx, cy = m.m_nCy, s = m.m_nValue;
    const short t = static_cast<short>(m.m_lValue & 0xFFFF);
    switch (m.m_byKind) {
        case 4: case 6: case 27: case 42: case 47: case 48: case 53:
        case 55: case 56: case 57: case 58: case 59: case 60: case 61: case 62:
            return {{2, 2, 6}};
        case QNMSG_METRONOME:
            return {{0, 0, 6}, {cx, m.ConvertYbyZoom(cy), 6}};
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
        case QNMSG_CHORDSYMBOL: {
            // The fret board and the rhythm pattern sit at their offsets from the chord;
            // a symbol that is not (yet) a chord symbol keeps them at its origin.
            const auto* pChord = dynamic_cast<const CChordSymbol*>(&m);
            if (!pChord) return {{0, 0, 6}, {0, 0, 6}, {0, 0, 6}};
            const HandleTemplate fret{pChord->m_FretBoard.m_nX, pChord->m_FretBoard.m_nY, 6};
            if (pChord->m_pRhythm) return {{0, 0, 6}, fret, {pChord->m_pRhythm->m_nX, pChord->m_pRhythm->m_nY, 6}};
            return {{0, 0, 6}, fret, {0, 0, 6}};
        }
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

// Handle i's rectangle of a symbol whose template put it at (x, y).
RECT HandleRect(const CQNMsg& m, int i, short x, short y) {
    const CQNDoc* pDoc = GlyphDoc(m);
    LONG w = 0, h = 0;
    switch (m.m_byKind) {
        case QNMSG_MARK: {
            const int type = m.m_nHeadType;
            RECT r = GlyphBox(pDoc, 1, type - 1, &w, &h);
            switch (type) {
                case 15: case 16: case 31: case 32: case 41: case 42: case 43: case 44: case 45: case 46: case 48:
                    MoveRect(r, 0, h >> 1);
                    break;
                default: break;
            }
            return r;
        }
        case QNMSG_CLEF: {
            const int type = m.m_wLengthCode;
            RECT r = GlyphBox(pDoc, 2, type - 1, &w, &h);
            if (type == 4) MoveRect(r, 0, (-h) >> 1);
            if (type == 7 && IsPageLevel(m)) MoveRect(r, 0, -h);
            return r;
        }
        case QNMSG_DYNAMIC: {
            const int type = m.m_wLengthCode;
            RECT r = GlyphBox(pDoc, 3, type - 1, &w, &h);
            if (type >= 1 && type <= 3) MoveRect(r, 0, h >> 1);
            return r;
        }
        case QNMSG_OCTAVE:
            return i == 0 ? GlyphBox(pDoc, 5, m.m_wLengthCode - 1) : Square(x, y);
        case QNMSG_PEDAL:
            return i == 0 ? GlyphBox(pDoc, 4, 7) : Square(x, y);
        case QNMSG_CAESURA: return GlyphBox(pDoc, 4, 0);
        case QNMSG_BREATH: return GlyphBox(pDoc, 4, 1);
        case 55: return GlyphBox(pDoc, 4, 2);
        case 56: return GlyphBox(pDoc, 4, 3);
        case 57: return GlyphBox(pDoc, 4, 4);
        case 58: return GlyphBox(pDoc, 4, 5);
        case QNMSG_FLOWER: return GlyphBox(pDoc, 4, 6);
        case 62: return GlyphBox(pDoc, 4, 10);
        case 60:
        case 61: {
            RECT r = GlyphBox(pDoc, 4, m.m_byKind == 60 ? 8 : 9, &w, &h);
            MoveRect(r, (-w) >> 2, h >> 1);
            return r;
        }
        case QNMSG_MEASREPEAT: {
            GlyphBox(pDoc, 9, m.m_wLengthCode == 1 ? 0 : 1, &w, &h);
            if (IsPageLevel(m)) return RECT{0, -h, w, 0};
            return RECT{-(w >> 1), -h, w >> 1, 0};
        }
        case QNMSG_RICHTEXT:
            return RECT{x, y, x + m.m_nCx, y + m.m_nCy};
        case QNMSG_CHORDSYMBOL: {
            // The rhythm pattern's handle has a place only where the pattern is drawn:
            // on a page, or when rhythms are shown. The chord symbol's drawing sizes
            // the handles.
            if (i == 2) {
                const auto* pChord = dynamic_cast<const CChordSymbol*>(&m);
                const bool shown = IsPageLevel(m) || CQNCtrlTool::m_bShowRhythm != 0 ||
                                   (pDoc && pDoc->m_CtrlTool.m_bShowRhythmDoc != 0);
                if (!pChord || !pChord->m_pRhythm || !shown) return RECT{0, 0, 0, 0};
            }
            return RECT{x, y, x, y};
        }
        default:
            return Square(x, y);
    }
}

// A handle of a symbol comes from the symbol's arena (see BlockArena.h).
CQNCtrlPoint* NewHandle(const CQNMsg& owner) {
    const BlockArena::Scope scope(BlockArena::For(&owner));
    auto* p = new (std::nothrow) CQNCtrlPoint;
    if (!p) ShowErrorMessage(1);
    return p;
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
                CQNCtrlPoint* p = NewHandle(*this);
                if (!p) return;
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
    // x, y and kind of each handle in a row; a template of a few handles (every one but
    // the longest) on the stack.
    constexpr size_t kShort = 16;
    short shortFlat[3 * kShort];
    std::vector<short> longFlat;
    short* flat = shortFlat;
    if (handles.size() > kShort) {
        longFlat.resize(3 * handles.size());
        flat = longFlat.data();
    }
    for (size_t i = 0; i < handles.size(); ++i) {
        flat[3 * i] = handles[i].x;
        flat[3 * i + 1] = handles[i].y;
        flat[3 * i + 2] = handles[i].kind;
    }
    m_byCtrlPointNum = static_cast<BYTE>(handles.size());
    UpdateMsgCtrlPointers(flat);
    if (m_byKind == QNMSG_TRILL && m_arrCtrlPoint.GetSize() >= 3 && m_arrCtrlPoint.GetAt(2))
        m_arrCtrlPoint.GetAt(2)->m_rect = RECT{-3, -3, m_nCx + 3, m_nCy + 3};
}

void CQNMsg::UpdateMsgCtrlPointers(const short* pTemplate) {
    if (m_arrCtrlPoint.GetSize() == 0) {
        // The list is sized once; when memory runs out it keeps the handles made.
        m_arrCtrlPoint.SetSize(m_byCtrlPointNum);
        for (int i = 0; i < m_byCtrlPointNum; ++i) {
            CQNCtrlPoint* p = NewHandle(*this);
            if (!p) {
                m_arrCtrlPoint.SetSize(i);
                return;
            }
            m_arrCtrlPoint.SetAt(i, p);
        }
    }
    // A reused list longer than the template keeps its surplus handles as they are.
    const int count = m_arrCtrlPoint.GetSize() < m_byCtrlPointNum ? m_arrCtrlPoint.GetSize() : m_byCtrlPointNum;
    for (int i = 0; i < count; ++i) {
        CQNCtrlPoint* p = m_arrCtrlPoint.GetAt(i);
        if (!p) continue;
        const short x = pTemplate[3 * i], y = pTemplate[3 * i + 1];
        p->m_nKind = pTemplate[3 * i + 2];
        p->m_rect = HandleRect(*this, i, x, y);
    }
}

void CQNMsg::MakeNoteCtrlPoint() {
    // Unmade handles stay unmade: they are made when first asked for, from the fields
    // and glyph sizes as they are then, which is what making them now would give unless
    // those change first (and then making them later is right). A pass that measures
    // every symbol's handles again would otherwise make three for every note it has
    // never drawn.
    if ((m_byKind == QNMSG_NOTE || m_byKind == QNMSG_REST) && m_arrCtrlPoint.IsPending()) return;
    // Head and rest boxes come from the document's glyph sizes; without a document
    // only the accidental and dot handles are looked after.
    const CQNDoc* pDoc = (m_pSystem && CQNSystem::IsLive(m_pSystem)) ? m_pSystem->m_pDoc : nullptr;
    if ((m_byKind == QNMSG_NOTE || m_byKind == QNMSG_REST) && pDoc) {
        const bool fresh = m_arrCtrlPoint.GetSize() == 0;
        if (fresh) {
            m_arrCtrlPoint.SetSize(3);  // sized once; when memory runs out it keeps the handles made
            for (int i = 0; i < 3; ++i) {
                CQNCtrlPoint* p = NewHandle(*this);
                if (!p) {
                    m_arrCtrlPoint.SetSize(i);
                    return;
                }
                m_arrCtrlPoint.SetAt(i, p);
            }
            m_byCtrlPointNum = 3;
        }
        if (m_byKind == QNMSG_NOTE) {
            if (CQNCtrlPoint* p0 = m_arrCtrlPoint.GetAt(0)) p0->m_nKind = 6;
            NoteCtrlOffset(0);
            for (int i = 1; i < 3 && i < m_arrCtrlPoint.GetSize(); ++i)
                if (m_arrCtrlPoint.GetAt(i)) m_arrCtrlPoint.GetAt(i)->m_rect = RECT{0, 0, 0, 0};
        } else if (CQNCtrlPoint* p0 = m_arrCtrlPoint.GetAt(0)) {
            LONG w = 0, h = 0;
            const int type = m_wLengthCode;
            RECT r = GlyphBox(pDoc, 7, type, &w, &h);
            if (type == 3) MoveRect(r, 0, h >> 1);
            p0->m_nKind = 6;
            p0->m_rect = r;
        }
    }
    MakeNoteMarkCtrl();
}

void CQNMsg::NoteCtrlOffset(short dx) {
    // Unmade handles get the head's standard place when they are made.
    if (dx == 0 && m_arrCtrlPoint.IsPending()) return;
    if (m_byKind != QNMSG_NOTE || m_arrCtrlPoint.GetSize() == 0 || !m_arrCtrlPoint.GetAt(0)) return;
    const CQNDoc* pDoc = (m_pSystem && CQNSystem::IsLive(m_pSystem)) ? m_pSystem->m_pDoc : nullptr;
    LONG w = 0, h = 0;
    GlyphBox(pDoc, 6, m_wLengthCode & 0xFF, &w, &h);
    // A size word of 0 (set by the size-reset command) is drawn at full size.
    const LONG z = m_wSize != 0 ? m_wSize : 16;
    const LONG halfH = ((h >> 1) * z) >> 4;
    RECT r{0, -halfH, (w * z) >> 4, halfH};
    if (r.top > -1) r.top = -1;
    if (r.right < 1) r.right = 1;
    if (r.bottom < 1) r.bottom = 1;
    if (dx != 0) MoveRect(r, dx, 0);
    // Written only where it changes: a staff's own note is drawn by every line that
    // shows the staff, on pages drawn at once, and has its handle from the pass's opening.
    RECT& rect = m_arrCtrlPoint.GetAt(0)->m_rect;
    if (rect.left != r.left || rect.top != r.top || rect.right != r.right || rect.bottom != r.bottom) rect = r;
}

void CQNMsg::MakeNoteMarkCtrl() {
    if (m_byKind == QNMSG_BEAM || m_byKind == QNMSG_CHORD) {
        // A beam holds notes and chords, a chord notes. Damaged lists that name beams,
        // chords or the symbol itself again go no further: walking them would repeat
        // the same symbols exponentially often.
        const BYTE kind = m_byKind;
        ForEachMsg(this, [kind](CQNMsg* pChild) {
            if (pChild->m_byKind == QNMSG_NOTE || (kind == QNMSG_BEAM && pChild->m_byKind == QNMSG_CHORD))
                pChild->MakeNoteMarkCtrl();
        });
        return;
    }
    // Unmade handles are made from the fields as they are then: nothing to follow now.
    if (m_byKind != QNMSG_NOTE || m_arrCtrlPoint.IsPending() || m_arrCtrlPoint.GetSize() == 0) return;
    const LONG hh = DocLineSpace() >> 1;
    if (m_arrCtrlPoint.GetSize() > 1 && m_arrCtrlPoint.GetAt(1)) {
        CQNCtrlPoint* p = m_arrCtrlPoint.GetAt(1);
        if (m_byAccidental != 0) {
            const bool doubleFlat = (m_byAccidental & 0x0F) == 5;
            p->m_nKind = 10;
            RECT r{-m_nAcciGap - (doubleFlat ? 2 * hh : hh), -hh, -m_nAcciGap + hh, hh};
            MoveRect(r, -hh, 0);
            if (doubleFlat) r.left -= hh >> 1;
            if (m_byAccidental & 0x08) MoveRect(r, -3, 0);
            p->m_rect = r;
        } else {
            p->m_rect = RECT{0, 0, 0, 0};
        }
    }
    if (m_arrCtrlPoint.GetSize() > 2 && m_arrCtrlPoint.GetAt(2)) {
        CQNCtrlPoint* p = m_arrCtrlPoint.GetAt(2);
        if (m_byDots != 0) {
            // Two dots reach one half spacing further: 3 half spacings in all.
            p->m_nKind = 10;
            RECT r{m_nDotGap - hh, -hh, m_nDotGap + (m_byDots == 2 ? 2 * hh : hh), hh};
            MoveRect(r, 2 * hh, -(hh >> 1));
            p->m_rect = r;
        } else {
            p->m_rect = RECT{0, 0, 0, 0};
        }
    }
}
