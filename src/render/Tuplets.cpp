// Tuplet numbers, ratios, brackets and arcs.
//
// Fields of a tuplet as drawn here: x, y the bracket start's offset from the first
// note's stem tip, offset x, offset y the end's from the last note; the mark-gap short
// the hook length, the stem-draw short the number's y offset and the accidental-gap
// short its x offset (pixels); the 16-bit value the ratio (low byte the number shown,
// high byte the second number of the ratio form); the flags word the style (low byte)
// and the ratio switch 0x100; the parenthesis byte the layout-pending mark.
#include <algorithm>
#include <cstdio>
#include <utility>
#include <string>
#include <vector>

#include "model/CtrlTool.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNSystem.h"
#include "render/GlyphTables.h"
#include "render/ScoreView.h"
#include "render/detail/CurveHandles.h"
#include "render/detail/NoteGeometry.h"

namespace {

constexpr WORD kRatioForm = 0x100;
enum TupletStyle { kBracket = 0, kArcs = 1, kBracketGap = 2, kArcsGap = 3, kNumberOnly = 4, kHidden = 5 };
constexpr short kHandleEnd = 6;
constexpr short kHandleApex = 11;

// The tuplet digits of a number text: '0'..'9' and the colon; anything else has no
// glyph and is left out.
std::string TupletGlyphs(const char* pszText) {
    std::string out;
    for (const char* p = pszText; *p; ++p) {
        if (*p >= '0' && *p <= '9')
            out.push_back(static_cast<char>(codeTuplet[*p - '0']));
        else if (*p == ':')
            out.push_back(static_cast<char>(codeTupletDoubleDot));
    }
    return out;
}

// Whether the line drew that end of the tuplet.
bool Drawn(const std::vector<const CQNMsg*>& ends, const CQNMsg* pTuplet) {
    return std::find(ends.begin(), ends.end(), pTuplet) != ends.end();
}

}  // namespace

short CScoreView::DrawMeasTuplet(CQNMsg& tuplet) { return DrawMeasTuplet(tuplet, true, true); }

short CScoreView::TupletEndHeight(const CQNMsg& end) const {
    // As DrawNote gives a note its height and DrawRest a rest; other kinds' drawing
    // gives them none.
    if (end.m_byKind == QNMSG_NOTE) return DrawnNoteHeight(end, m_nFontSize, m_nLineSpace);
    if (end.m_byKind == QNMSG_REST && m_pDoc && end.m_wLengthCode < sizeof codeRest)
        return static_cast<short>(-m_pDoc->GlyphSize(7, end.m_wLengthCode).cy);
    return end.m_nStemDraw;
}

void CScoreView::DrawTupletWhenEndsAre(CQNMsg& tuplet, const CQNMsg* pEnd) {
    const bool bFirst = pEnd && static_cast<DWORD>(tuplet.m_lValue) == pEnd->m_dwKey;
    const bool bLast = pEnd && static_cast<DWORD>(tuplet.m_lNoteHeight) == pEnd->m_dwKey;
    if (!m_pLineTuplets) {
        // Outside a line's drawing: from its last note, or where it is listed.
        if (!pEnd || bLast) DrawMeasTuplet(tuplet);
        return;
    }
    LineTuplets& line = *m_pLineTuplets;
    if (bFirst && !Drawn(line.firstsDrawn, &tuplet)) line.firstsDrawn.push_back(&tuplet);
    if (bLast && !Drawn(line.lastsDrawn, &tuplet)) line.lastsDrawn.push_back(&tuplet);
    if (pEnd && !bLast) return;
    if (pEnd && Drawn(line.firstsDrawn, &tuplet)) {
        DrawMeasTuplet(tuplet, true, true);
        return;
    }
    line.waiting.push_back(PendingTuplet{&tuplet, m_lOrgX, m_lOrgY, m_nStaffSizePercent, m_nLineSpace});
}

void CScoreView::DrawPendingTuplets() {
    if (!m_pLineTuplets) return;
    std::vector<PendingTuplet> waiting;
    waiting.swap(m_pLineTuplets->waiting);
    const LONG ox = m_lOrgX, oy = m_lOrgY;
    const short percent = m_nStaffSizePercent, space = m_nLineSpace;
    for (const PendingTuplet& t : waiting) {
        m_lOrgX = t.lOrgX;
        m_lOrgY = t.lOrgY;
        m_nStaffSizePercent = t.nStaffSizePercent;
        m_nLineSpace = t.nLineSpace;
        DrawMeasTuplet(*t.pTuplet, Drawn(m_pLineTuplets->firstsDrawn, t.pTuplet),
                       Drawn(m_pLineTuplets->lastsDrawn, t.pTuplet));
    }
    m_lOrgX = ox;
    m_lOrgY = oy;
    m_nStaffSizePercent = percent;
    m_nLineSpace = space;
}

short CScoreView::DrawMeasTuplet(CQNMsg& tuplet, bool bFirstDrawn, bool bLastDrawn) {
    if (CQNMsg* pOf = OfPass(tuplet); pOf != &tuplet) return pOf ? DrawMeasTuplet(*pOf, bFirstDrawn, bLastDrawn) : 0;
    CQNSystem* pSystem = tuplet.m_pSystem && CQNSystem::IsLive(tuplet.m_pSystem) ? tuplet.m_pSystem : nullptr;
    CQNMsg* F = pSystem ? pSystem->GetMsgFromMap(static_cast<DWORD>(tuplet.m_lValue)) : nullptr;
    CQNMsg* L = pSystem ? pSystem->GetMsgFromMap(static_cast<DWORD>(tuplet.m_lNoteHeight)) : nullptr;
    if (!F || !L || !m_pDC) return -1;
    const int Fh = bFirstDrawn ? F->m_nStemDraw : TupletEndHeight(*F);
    const int Lh = bLastDrawn ? L->m_nStemDraw : TupletEndHeight(*L);
    if (tuplet.m_byParen == 1) tuplet.TupletPosOrder(Fh, Lh);
    const bool bOneNote = F == L;
    if (bOneNote && tuplet.m_nCx <= 0) tuplet.m_nCx = 10;

    const int P = m_nStaffSizePercent, s = m_nLineSpace;
    const int nStyle = tuplet.m_wFlags & 0xFF;
    const CQNMeas* pMeas = F->m_byParentType == QNOBJ_MEAS ? static_cast<const CQNMeas*>(F->m_pParent) : nullptr;
    const int nContent = pMeas ? pMeas->m_nWidth : 0;
    int x1 = MulDiv(tuplet.m_nX, P, 100) + m_lOrgX - ((nContent * (L->m_nX - F->m_nX)) >> 8);
    int x2 = MulDiv(tuplet.m_nCx, P, 100) + m_lOrgX;
    int y1 = MulDiv(tuplet.m_nY + F->m_nY - L->m_nY, P, 100) + m_lOrgY + Fh;
    int y2 = MulDiv(tuplet.m_nCy, P, 100) + m_lOrgY + Lh;
    if (x2 < x1) std::swap(x1, x2), std::swap(y1, y2);

    const int mx = (x1 + x2) >> 1, my = (y1 + y2) >> 1;
    int gl = mx, gr = mx, gly = my, gry = my;
    if (nStyle == kHidden) return 1;

    CPen pen;
    if (!pen.CreatePen(PS_SOLID, MulDiv(1, m_nLogPixelsY, 144), GetColorByVoice(tuplet))) return -1;

    char szText[16];
    const int nLow = tuplet.m_nValue & 0xFF, nHigh = (tuplet.m_nValue >> 8) & 0xFF;
    if (tuplet.m_wFlags & kRatioForm)
        std::snprintf(szText, sizeof szText, "%d:%d", nLow, nHigh);
    else
        std::snprintf(szText, sizeof szText, "%d", nLow);
    const std::string glyphs = TupletGlyphs(szText);
    const int tw = glyphs.empty() ? 0 : GetTextExtent(glyphs.data(), static_cast<int>(glyphs.size())).cx;
    if (nStyle == kBracketGap || nStyle == kArcsGap) {
        const int half = (s + tw) >> 1;
        gl = mx - half;
        gr = mx + half;
        if (nStyle == kBracketGap) {
            const int d = x1 == x2 ? 0 : MulDiv(s + tw, (y2 - y1) << 4, (x2 - x1) << 5);
            gly = my - d;
            gry = my + d;
        }
    }

    const int h = tuplet.m_nMarkGap;
    CPen* pOldPen = m_pDC->SelectObject(&pen);
    if (!bOneNote && x1 < x2 && gl >= x1 && gr <= x2) {
        switch (nStyle) {
            case kBracket:
            case kBracketGap:
                m_pDC->MoveTo(x1, y1);
                m_pDC->LineTo(x1, y1 + h);
                m_pDC->LineTo(gl, gly + h);
                m_pDC->MoveTo(gr, gry + h);
                m_pDC->LineTo(x2, y2 + h);
                m_pDC->LineTo(x2, y2);
                break;
            case kArcs:
            case kArcsGap:
                gly += h;
                gry += h;
                if (x1 < gl) DrawQuarterArc(x1, y1, gl, gly);
                if (gr < x2) DrawQuarterArc(x2, y2, gr, gry);
                break;
            default:
                break;
        }
    }
    m_pDC->SelectObject(pOldPen);

    // The number, glyph by glyph.
    const UINT nOldAlign = m_pDC->SetTextAlign(TA_LEFT | TA_BASELINE);
    const COLORREF crOld = m_pDC->SetTextColor(GetColorByVoice(tuplet));
    int x = tuplet.m_nAcciGap + mx - tw / 2;
    const int y = tuplet.m_nStemDraw + my;
    for (char c : glyphs) {
        DrawTextOut(x, y, &c, 1, 0);
        x += GetTextExtent(c).cx;
    }
    m_pDC->SetTextColor(crOld);
    m_pDC->SetTextAlign(nOldAlign);

    // Handles, relative to the tuplet's drawing point (x1, y1 - Fh).
    if (EnsureHandles(tuplet, 1)) {
        CQNCtrlPoint* p = tuplet.m_arrCtrlPoint.GetAt(0);
        const LONG left = tuplet.m_nAcciGap + mx - x1 - 3;
        const LONG top = Fh + tuplet.m_nStemDraw + my - y1 - s - 3;
        const LONG bottom = Fh + tuplet.m_nStemDraw + my - y1 - s / 2 + 3;
        if (p) p->m_rect = RECT{left, top, left + 6, bottom};
        if (nStyle != kNumberOnly) {
            if (bOneNote) {
                tuplet.m_byCtrlPointNum = 1;
                if (p) p->m_nKind = kHandleEnd;
            } else {
                tuplet.m_byCtrlPointNum = 4;
                if (p) p->m_nKind = kHandleApex;
                SetHandle(tuplet, 1, 0, Fh, -1);
                SetHandle(tuplet, 2, mx - x1, Fh + my + h - y1, -1);
                SetHandle(tuplet, 3, x2 - x1, Fh + y2 - y1, -1);
            }
        }
    }
    DrawCtrlRectOfMsg(&tuplet, x1, y1 - Fh);
    return 1;
}
