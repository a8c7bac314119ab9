// What sits on a note or rest: the marks above and below, the accidental before the
// head (written, cautionary, or shown from the pitch) and the attached symbols.
#include "model/CtrlTool.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "render/GlyphTables.h"
#include "render/ScoreView.h"
#include "render/detail/NoteGeometry.h"
#include "render/detail/ViewInternals.h"

namespace {

constexpr BYTE kMarkParen = 0x80;
constexpr int kMarkAtHeadRight = 3;  // this mark stands at the head's right edge
constexpr BYTE kAcciCautionary = 0x08;
constexpr int kMarkCount = static_cast<int>(sizeof MarkTB / sizeof MarkTB[0]);
constexpr int kAcciCount = static_cast<int>(sizeof codeAcci / sizeof codeAcci[0]);

// The text of a mark byte: its glyph, in parentheses with bit 0x80; empty for none or
// a number past the mark table.
CString MarkText(BYTE byMark) {
    const int m = byMark & 0x7F;
    if (m >= kMarkCount || MarkTB[m].byCode == 0) return CString();
    const char glyph = static_cast<char>(MarkTB[m].byCode);
    if (!(byMark & kMarkParen)) return CString(&glyph, 1);
    const char text[3] = {'(', glyph, ')'};
    return CString(text, 3);
}

// The accidental the pitch calls for: the written key of the staff position against
// the sounding key, -2..2 semitones; none for other differences.
int DerivedAccidental(CQNMsg& note) {
    const CQNMeas* pMeas = NoteMeasure(note);
    if (!pMeas) return 0;
    const int d = note.GetDoReMiFromPosY(pMeas->m_byClef, 0, 0) - note.GetMidiKey();
    static const int kByDelta[5] = {4, 1, 0, 2, 5};
    return d >= -2 && d <= 2 ? kByDelta[d + 2] : 0;
}

}  // namespace

short CScoreView::DrawNoteMarks(CQNMsg& note, short w, unsigned char byMode) {
    if (CQNMsg* pOf = OfPass(note); pOf != &note) return pOf ? DrawNoteMarks(*pOf, w, byMode) : 0;
    if (!m_pDC || !m_pDC->m_hDC) return 1;
    const UINT alignOld = m_pDC->SetTextAlign(TA_CENTER | TA_BASELINE);
    const LONG ox = m_lOrgX, oy = m_lOrgY;
    const int up = note.m_byMark1 & 0x7F;

    const CString upText = MarkText(note.m_byMark1);
    if (!upText.IsEmpty()) {
        const LONG my = oy - note.m_nStemDraw;
        DrawTextOut(up == kMarkAtHeadRight ? ox + w : ox + w / 2, my, upText, byMode);
        const STMARK& r = MarkTB[up];
        if (r.bySecondCode) {
            const char c = static_cast<char>(r.bySecondCode);
            DrawTextOut(ox + w / 2 + r.nOffsetX, my + r.nOffsetY, &c, 1, byMode);
        }
    }
    const CString downText = MarkText(note.m_byMark2);
    if (!downText.IsEmpty()) {
        const LONG my = oy + note.m_nMarkGap;
        DrawTextOut(up == kMarkAtHeadRight ? ox : ox + w / 2, my, downText, byMode);
        const STMARK& r = MarkTB[note.m_byMark2 & 0x7F];
        if (r.bySecondCode) {
            const char c = static_cast<char>(r.bySecondCode);
            DrawTextOut(ox + w / 2 + r.nOffsetX, my + r.nOffsetY, &c, 1, byMode);
        }
    }

    if (note.m_byKind == QNMSG_NOTE) {
        m_pDC->SetTextAlign(TA_RIGHT | TA_BASELINE);
        HFONT hOld = nullptr;
        const bool small = note.m_wSize != 16 && note.m_wSize != 0;
        if (small) hOld = SelectFont(static_cast<short>(note.m_wSize * 100 / 16));
        LONG ax = ox - note.m_nAcciGap;
        int a = note.m_byAccidental;
        if (a == 0 && (note.m_wFlags & QNFLAG_MARKED_NEW)) a = DerivedAccidental(note);
        // A tied-to note repeats its accidental only across a bar line, or when asked to.
        bool shown = true;
        if (note.m_wFlags & QNFLAG_TIE_LAST) {
            const bool autoAcci = m_pCtrlTool && m_pCtrlTool->m_byMarkNewNotes != 0;
            shown = autoAcci || note.IsTieEndNoteInDiffMeas() != 0;
        }
        // Codes 6 and 7 of the three bits name no accidental.
        const int index = a & 7;
        const BYTE glyph = index < kAcciCount ? codeAcci[index] : 0;
        if (shown && !(a & kAcciCautionary)) {
            if (glyph) {
                const char c = static_cast<char>(glyph);
                DrawTextOut(ax, oy, &c, 1, byMode);
            }
        } else if (shown) {
            const LONG e = MulDiv(6, m_nLineSpace, 8);
            const char open = static_cast<char>(codeParenthLeft), close = static_cast<char>(codeParenthRight);
            DrawTextOut(ax, oy + e, &close, 1, byMode);
            ax -= GetTextExtent(close).cx + 1;
            if (glyph) {
                const char c = static_cast<char>(glyph);
                DrawTextOut(ax, oy, &c, 1, byMode);
                ax -= GetTextExtent(c).cx + 1;
            }
            DrawTextOut(ax, oy + e, &open, 1, byMode);
        }
        if (small) SelectFontObject(hOld);
    }
    m_pDC->SetTextAlign(alignOld);
    return 1;
}

short CScoreView::DrawSubMsgs(CQNMsg& note, unsigned char bDrawLinks, int nShift) {
    if (CQNMsg* pOf = OfPass(note); pOf != &note) return pOf ? DrawSubMsgs(*pOf, bDrawLinks, nShift) : 0;
    const ChildWalkDepth depth;
    if (ChildWalkDepth::TooDeep()) return 1;
    const LONG ox = m_lOrgX, oy = m_lOrgY;
    ForEachMsgAt(&note, [&](CQNMsg* pChild, short i) {
        const tagMSGENTRY* pEntry = note.m_arrMsgEntry.GetAt(i);
        const int bOwned = pEntry && pEntry->byOwned ? 1 : 0;
        switch (pChild->m_byKind) {
            case QNMSG_TIE:
                // A tie is laid out again from its own y each time its start note draws
                // it; the piece its end note's line shows reads that y itself, since the
                // two may stand on pages drawn at once.
                if (bOwned) Renew(pChild->m_nCy, pChild->m_nY);
                if (bDrawLinks) DrawTieSlur(*pChild, bOwned);
                break;
            case QNMSG_SLUR:
                if (bDrawLinks) DrawTieSlur(*pChild, bOwned);
                break;
            case QNMSG_TUPLET:
                // A tuplet is drawn once, from its last note, when its first is drawn too.
                if (bDrawLinks) {
                    QNSetOrgXY(ox - nShift, oy);
                    DrawTupletWhenEndsAre(*pChild, &note);
                    QNSetOrgXY(ox, oy);
                }
                break;
            default:
                QNSetOrgXY(ox - nShift, oy);
                QNDrawMsg(*pChild, 0);
                QNSetOrgXY(ox, oy);
                break;
        }
        return MsgWalk::Next;
    });
    return 1;
}

void CScoreView::CorrectSubMsgPos(CQNMsg& note, int nUnused1, int nUnused2, int nValue) {
    (void)nUnused1;
    (void)nUnused2;
    note.m_nStemDraw = static_cast<short>(nValue);
}
