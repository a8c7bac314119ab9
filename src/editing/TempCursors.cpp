// The note, rest and accidental cursors: one picture per sprite build, drawn around the
// first point with the music font of the document's staff size.
#include "editing/TempCursors.h"

#include <algorithm>

#include "editing/TempFont.h"
#include "model/QNDoc.h"
#include "render/GlyphTables.h"

namespace {

constexpr BYTE kNoteCursor = 128;
constexpr BYTE kAcciCursor = 130;
constexpr short kFretHeads = 100;  // head styles from here on show a tablature fret number
constexpr WORD kParenthesised = 6;
constexpr UINT kBaselineLeft = TA_BASELINE | TA_LEFT;

// One glyph of the music font: its extent, drawn at (x, y) when bDraw.
CSize Glyph(CDC* pDC, BYTE code, int x, int y, bool bDraw = true) {
    const char c = static_cast<char>(code);
    const CSize size = pDC->GetTextExtent(&c, 1);
    if (bDraw) pDC->TextOut(x, y, &c, 1);
    return size;
}

// The head glyph of a note cursor by head style and length index; 0 for none.
BYTE HeadGlyph(short nHeadType, BYTE len) {
    switch (nHeadType) {
        case 1: return TableGlyph(codeStdHead, len);
        case 2: return TableGlyph(codeCrossHead, len);
        case 3: return TableGlyph(codeSlashHead, len);
        case 4: return codeBoxHead[1];
        case 5: return codeBoxHead[0];
        default: return 0;
    }
}

}  // namespace

// ---- note and rest ---------------------------------------------------------------------------

CTempNoteMsg::CTempNoteMsg(short nKind) {
    m_byKind = static_cast<BYTE>(nKind);
    m_nHeadType = 1;
    m_wLengthCode = 0;
    m_dwColor = 0;
    m_bSpriteValid = 0;
}

CTempNoteMsg::~CTempNoteMsg() = default;

CTempNoteMsg& CTempNoteMsg::operator=(const CTempNoteMsg& other) {
    CQNMsg::operator=(other);
    CTempMsg::operator=(other);
    return *this;
}

void CTempNoteMsg::DrawDraging(CDC* pDC) {
    if (!pDC || !m_pDoc) return;
    const int ls = m_pDoc->m_nLineSpace;
    const BYTE len = LOBYTE(m_wLengthCode), dots = HIBYTE(m_wLengthCode);
    const bool bFret = m_nHeadType >= kFretHeads;
    const bool bNote = m_byKind == kNoteCursor;
    // A fret number is written at one and a half line spacings.
    const int tenths = bFret ? (3 * ls) / 2 * 10 : m_pDoc->m_nStaffPoint * 10;
    CTempFont font(pDC, CTempFont::MusicLogFont(pDC, tenths), kBaselineLeft);
    const CPoint p = m_ptP;

    // A length index outside the glyph tables has no head, rest or flag glyph.
    const BYTE head = bNote ? HeadGlyph(m_nHeadType, len) : TableGlyph(codeRest, len);
    CSize h(0, 0);
    if (head != 0) h = Glyph(pDC, head, p.x, p.y);

    if (bFret) {
        const int f = m_nHeadType - kFretHeads;
        char digits[2];
        int n = 0;
        if (m_nHeadType < kFretHeads + 10) {
            digits[n++] = static_cast<char>('0' + f);
        } else {
            digits[n++] = static_cast<char>('0' + f / 10);
            digits[n++] = static_cast<char>('0' + f % 10);
        }
        const CSize t = pDC->GetTextExtent(digits, n);
        pDC->TextOut(p.x - t.cx / 2, p.y, digits, n);
        // The sprite covers the centred digits (and a rest glyph drawn with them).
        CRect rc(-(t.cx / 2) - 1, -t.cy - 1, t.cx - t.cx / 2 + 1, t.cy / 2 + 1);
        if (head != 0) rc.UnionRect(&rc, CRect(-1, -h.cy - 1, h.cx + 1, h.cy / 2 + 1));
        m_rcBound = rc;
        m_bSpriteValid = 1;
        return;
    }

    CSize s(0, 0), f(0, 0), d(0, 0);
    if (bNote && len > 1) s = Glyph(pDC, codeUpBar, p.x, p.y);
    if (bNote && len >= 4 && len <= 8) f = Glyph(pDC, codeUpTail[len], p.x, p.y);
    const int dx = p.x + MulDiv(h.cx, 3, 2), dy = p.y + (h.cx >> 1);
    if (dots == 1) {
        d = Glyph(pDC, codeDot, dx, dy);
    } else if (dots == 2) {
        d = Glyph(pDC, codeDot, dx, dy);
        Glyph(pDC, codeDot, dx + ls, dy);
        d.cx *= 2;
    }
    m_rcBound.left = -(h.cx >> 1) - 1;
    m_rcBound.right = f.cx + 2 * h.cx + d.cx + 2;
    if (bNote) {
        m_rcBound.top = -(s.cy + (h.cx >> 1) + 1);
        m_rcBound.bottom = (h.cx >> 1) + 1;
    } else {
        m_rcBound.top = -(h.cy >> 1) - 1;
        m_rcBound.bottom = (h.cy >> 1) + 1;
    }
    m_bSpriteValid = 1;
}

// ---- accidental ------------------------------------------------------------------------------

CTempAcciMsg::CTempAcciMsg() {
    m_byKind = kAcciCursor;
    m_nHeadType = 0;
    m_wLengthCode = 5;
}

CTempAcciMsg::~CTempAcciMsg() = default;

CTempAcciMsg& CTempAcciMsg::operator=(const CTempAcciMsg& other) {
    CQNMsg::operator=(other);
    CTempMsg::operator=(other);
    return *this;
}

void CTempAcciMsg::DrawDraging(CDC* pDC) {
    if (!pDC || !m_pDoc) return;
    CTempFont font(pDC, CTempFont::MusicLogFont(pDC, m_pDoc->m_nStaffPoint * 10), kBaselineLeft);
    // The rectangle of the measuring call places the drawing: the glyph's baseline lands
    // on the point, the parentheses a little higher.
    const CRect r = m_rcBound;
    const bool bParen = m_wLengthCode == kParenthesised;
    // An index outside the accidental table has no glyph.
    const BYTE g = TableGlyph(codeAcci, static_cast<long>(m_nHeadType) + 1);
    int x = m_ptP.x + r.left;
    const int y = m_ptP.y + r.bottom;
    const int yParen = y + MulDiv(r.top, 85, 100);
    LONG w = 0;
    if (bParen) {
        const LONG pw = pDC->GetTextExtent("(", 1).cx;
        pDC->TextOut(x, yParen, "(", 1);
        w = pw;
        x += pw;
    }
    LONG gh = 0;
    if (g != 0) {
        const CSize gs = Glyph(pDC, g, x, y + r.top);
        w += gs.cx;
        gh = gs.cy;
        x += gs.cx;
    }
    if (bParen) {
        w += pDC->GetTextExtent(")", 1).cx;
        pDC->TextOut(x, yParen, ")", 1);
    }
    m_rcBound = CRect(-(w + MulDiv(m_pDoc->m_nLineSpace, 3, 4)), -(gh >> 1), 0, gh >> 1);
    m_bSpriteValid = 1;
}
