// Rests with their dots and ledger strokes, slash rests, multi-measure rests, and the
// previews of a note or rest at a plain position.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/CtrlTool.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "render/GlyphTables.h"
#include "render/ScoreView.h"
#include "render/detail/NoteGeometry.h"

namespace {

constexpr short kSlashRest = 2;
// Rests of length code 9 and above have no glyph.
constexpr int kRestCodes = static_cast<int>(sizeof codeRest / sizeof codeRest[0]);

// Dot heights of rests in eighths of a line spacing, by length code: half a space up
// for the long rests, one space more for each shorter value from the sixteenth on.
int RestDotEighths(int code) { return code <= 4 ? 0 : -8 * (code - 4); }

// The glyph of a rest: the half rest is the whole rest's block drawn on a line.
BYTE RestGlyph(int code) { return code == 2 ? codeRest[1] : codeRest[code]; }

}  // namespace

short CScoreView::DrawRest(CQNMsg& rest, unsigned char byMode) {
    if (CQNMsg* pOf = OfPass(rest); pOf != &rest) return pOf ? DrawRest(*pOf, byMode) : 0;
    const int code = rest.m_wLengthCode;
    if (code >= kRestCodes) return -1;
    if (!m_pDC || !m_pDC->m_hDC || !m_pDoc) return 1;
    const BYTE v = rest.m_byVoice;
    if (m_pCtrlTool && v >= 1 && v <= 8 && !(m_pCtrlTool->m_wVoiceMask & (1u << (v - 1))) &&
        v != m_pCtrlTool->m_wCurVoice)
        return 1;

    const LONG ox = m_lOrgX, oy = m_lOrgY;
    const CQNMeas* pMeas = NoteMeasure(rest);
    const LONG x = ox + (pMeas ? (static_cast<LONG>(pMeas->m_nWidth) * rest.m_nX) >> 8 : rest.m_nX);
    const short P = m_nStaffSizePercent;
    const LONG y = oy + MulDiv(rest.m_nY, P, 100);
    const COLORREF cr = GetColorByVoice(rest);
    const COLORREF crOld = m_pDC->SetTextColor(cr);
    const short docS = m_pDoc->m_nLineSpace;
    const LONG sp = MulDiv(docS, P, 100);
    const BYTE glyph = RestGlyph(code);
    const char c = static_cast<char>(glyph);
    const LONG glyphW = GetTextExtent(c).cx;

    if (rest.m_nHeadType == kSlashRest) {
        DrawSlashRest(x, y + sp, cr, byMode);
    } else {
        rest.m_nStemDraw = static_cast<short>(-m_pDoc->GlyphSize(7, code).cy);
        const LONG gy = code == 1 ? y - sp / 2 : y;
        DrawTextOut(x, gy, &c, 1, byMode);
        if (code == 1 || code == 2) {
            const CQNStaff* pStaff = pMeas ? pMeas->GetParentStaff() : nullptr;
            const int steps = docS != 0 ? rest.m_nY / docS : 0;
            const bool outside = rest.m_nY > 0 || (code == 1 && steps < -3) || (code == 2 && steps < -4) ||
                                 (pStaff && pStaff->m_byLineType == 3);
            if (outside) {
                const char stroke = static_cast<char>(codeRest[2]);
                DrawTextOut(x, code == 1 ? gy - sp / 2 : y, &stroke, 1, byMode);
            }
        }
        const int k = rest.m_byDots & 0x7F;
        if (k > 0) {
            // sp is already the staff's spacing: scaling by its percent again would
            // move the dots of a small staff's rests onto its lines.
            const LONG dy = y + MulDiv(RestDotEighths(code) - 4, sp, 8);
            DrawDots(x + DotGap(rest.m_nDotGap, sp) + glyphW, dy, k, byMode);
        }
    }

    if (byMode == 0) {
        QNSetOrgXY(x, y);
        DrawNoteMarks(rest, static_cast<short>(glyphW), 0);
        DrawSubMsgs(rest, 1, 0);
        QNSetOrgXY(ox, oy);
        DrawCtrlRectOfMsg(&rest, x, y);
    }
    m_pDC->SetTextColor(crOld);
    return 1;
}

void CScoreView::DrawSlashRest(int x, int y, COLORREF cr, unsigned char byMode) {
    if (!m_pDC || !m_pDC->m_hDC) return;
    const int s = m_nLineSpace;
    CBrush brush;
    brush.CreateSolidBrush(cr);
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, cr);
    CBrush* pOldBrush = m_pDC->SelectObject(&brush);
    CPen* pOldPen = m_pDC->SelectObject(&pen);
    const int ropOld = byMode ? m_pDC->SetROP2(R2_NOTXORPEN) : 0;
    const POINT pts[4] = {{x, y}, {x + 2 * s, y - 2 * s}, {x + 2 * s + (s >> 2), y - 2 * s}, {x + (s >> 2), y}};
    m_pDC->Polygon(pts, 4);
    if (byMode) m_pDC->SetROP2(ropOld);
    m_pDC->SelectObject(pOldPen);
    m_pDC->SelectObject(pOldBrush);
    pen.DeleteObject();
    brush.DeleteObject();
}

short CScoreView::DrawLongrest(CQNMsg& rest) {
    if (CQNMsg* pOf = OfPass(rest); pOf != &rest) return pOf ? DrawLongrest(*pOf) : 0;
    if (!m_pDC || !m_pDC->m_hDC) return 1;
    const CQNMeas* pMeas = NoteMeasure(rest);
    const LONG cw = pMeas ? pMeas->m_nWidth : 0;
    const LONG x1 = m_lOrgX + ((cw * rest.m_nX) >> 8);
    const LONG x2 = m_lOrgX + ((cw * rest.m_nCx) >> 8);
    const LONG s = m_nLineSpace;
    const LONG ym = m_lOrgY - 2 * s;

    const COLORREF crOld = m_pDC->SetTextColor(rest.m_dwColor);
    CBrush brush;
    brush.CreateSolidBrush(rest.m_dwColor);
    CPen pen;
    pen.CreatePen(PS_SOLID, 0, rest.m_dwColor);
    CBrush* pOldBrush = m_pDC->SelectObject(&brush);
    CPen* pOldPen = m_pDC->SelectObject(&pen);
    const POINT bar[4] = {{x1, ym - s / 2}, {x2 - 1, ym - s / 2}, {x2 - 1, ym + s / 2}, {x1, ym + s / 2}};
    m_pDC->Polygon(bar, 4);
    m_pDC->SelectObject(pOldPen);
    m_pDC->SelectObject(pOldBrush);
    pen.DeleteObject();
    brush.DeleteObject();

    const UINT alignOld = m_pDC->SetTextAlign(TA_RIGHT | TA_BASELINE);
    const char stroke = static_cast<char>(codeLongRestBar);
    DrawTextOut(x1, ym + s, &stroke, 1, 0);
    DrawTextOut(x2, ym + s, &stroke, 1, 0);

    // The count in the settings' number font, made from a copy so the settings keep
    // their size in points.
    char text[8];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(static_cast<WORD>(rest.m_nValue)));
    LOGFONTA lf = m_pCtrlTool ? m_pCtrlTool->m_lfFont9 : LOGFONTA{};
    lf.lfHeight = -std::labs(MulDiv(lf.lfHeight, m_nStaffSizePercent * m_nLogPixelsY, 7200));
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* pOldFont = font.m_hObject ? m_pDC->SelectObject(&font) : nullptr;
    m_pDC->SetTextAlign(TA_CENTER | TA_BASELINE);
    m_pDC->SetTextColor(m_pCtrlTool ? m_pCtrlTool->m_crColor10 : rest.m_dwColor);
    DrawTextOut((x1 + x2) >> 1, ym - 2 * s, text, static_cast<int>(std::strlen(text)), 0);
    if (pOldFont) m_pDC->SelectObject(pOldFont);
    font.DeleteObject();
    m_pDC->SetTextAlign(alignOld);
    m_pDC->SetTextColor(crOld);
    DrawCtrlRectOfMsg(&rest, x1, ym);
    return 1;
}

short CScoreView::DrawPreviewNoteEx(CQNMsg& note) {
    if (CQNMsg* pOf = OfPass(note); pOf != &note) return pOf ? DrawPreviewNoteEx(*pOf) : 0;
    if (!m_pDC || !m_pDC->m_hDC) return 1;
    const LONG ox = m_lOrgX, oy = m_lOrgY;
    const short x = static_cast<short>(ox + note.m_nX), y = static_cast<short>(oy + note.m_nY);
    const COLORREF crOld = m_pDC->SetTextColor(note.m_dwColor);
    const short stem = static_cast<short>(note.m_lNoteHeight);
    const short w = DrawHead(note, x, y, stem, 1, 0);
    DrawNoteBar_Tail(note, x, y, w, stem, 0, 0, 0);
    QNSetOrgXY(x, y);
    DrawNoteMarks(note, w, 0);
    QNSetOrgXY(ox, oy);
    m_pDC->SetTextColor(crOld);
    return 1;
}

short CScoreView::DrawPreviewRestEx(CQNMsg& rest) {
    if (CQNMsg* pOf = OfPass(rest); pOf != &rest) return pOf ? DrawPreviewRestEx(*pOf) : 0;
    const int code = rest.m_wLengthCode;
    if (code > 8 || RestGlyph(code) == 0) return -1;
    if (!m_pDC || !m_pDC->m_hDC) return 1;
    const LONG x = m_lOrgX + rest.m_nX, y = m_lOrgY + rest.m_nY;
    const COLORREF crOld = m_pDC->SetTextColor(rest.m_dwColor);
    const char c = static_cast<char>(RestGlyph(code));
    DrawTextOut(x, y, &c, 1, 0);
    const int k = rest.m_byDots & 0x7F;
    if (k > 0) {
        const LONG dy = code <= 4 ? y : y + 32 - 8 * code;
        DrawDots(x + DotGap(rest.m_nDotGap, m_nLineSpace) + GetTextExtent(c).cx, dy, k, 0);
    }
    m_pDC->SetTextColor(crOld);
    return 1;
}
