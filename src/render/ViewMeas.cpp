// Drawing of one measure and the dispatch of a symbol to the routine of its kind.
#include "chords/ChordSymbol.h"
#include "model/CtrlTool.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "render/GlyphTables.h"
#include "render/ScoreView.h"
#include "render/detail/ViewInternals.h"

namespace {

// Kinds placed from the measure's content start (the rhythmic ones); all others are
// placed from its left edge.
bool IsRhythmic(BYTE byKind) {
    switch (byKind) {
        case 1: case 3: case 18: case 20: case 37: case 44: return true;
        default: return false;
    }
}

// View flags bit: a measure without rhythmic symbols shows a whole rest.
constexpr WORD kViewWholeRest = 0x80;

}  // namespace

short CScoreView::QNDrawMeas(CQNMeas& measIn, short nColumn, int bEndingsOnly) {
    // A host's object when the pass draws a copy of its document.
    CQNMeas* pMeasOf = OfPass(measIn);
    if (!pMeasOf) return 0;
    CQNMeas& meas = *pMeasOf;
    const LONG ox = m_lOrgX, oy = m_lOrgY;
    const LONG x0 = ox + meas.m_nMeasX;
    const LONG x1 = ox + meas.m_rcMeas.left;
    const LONG y0 = oy + meas.m_nStaffY;

    if (CQNCtrlTool::m_fPlaying && !m_bPrint) {
        CRect rc(meas.m_rcMeas);
        rc.OffsetRect(ox, oy);
        const LONG h = rc.Height();
        rc.top -= h;
        rc.bottom += h;
        CRect hit;
        if (!hit.IntersectRect(&rc, &m_rcUpdate)) return 0;
    }

    if (meas.m_byEndingPos > 0) {
        if (nColumn == 0 && (meas.m_byEndingPos == 1 || meas.m_byEndingPos == 4)) {
            const int lead = m_pCtrlTool ? m_pCtrlTool->m_wSetting10 : 4;
            const LONG g = lead * m_nLineSpace / 4;
            QNSetOrgXY(x0 - g, y0);
            DrawEndings(static_cast<short>(x0 - x1 - g));
        } else {
            QNSetOrgXY(x1, y0);
            DrawEndings(-1);
        }
    }
    if (bEndingsOnly) {
        QNSetOrgXY(ox, oy);
        return 1;
    }

    m_bNoRhythm = 1;
    for (short i = 0; CQNMsg* pMsg = meas.GetMsgFrom(i); ++i) {
        if (IsRhythmic(pMsg->m_byKind)) {
            m_bNoRhythm = 0;
            QNSetOrgXY(x0, y0);
        } else {
            QNSetOrgXY(x1, y0);
        }
        QNDrawMsg(*pMsg, 0);
    }

    bool bEmpty = m_bNoRhythm != 0;
    // Notes of the neighbouring staves shown on this one fill it.
    if (m_pDownMeas && m_pDownMeas->UpMsgArray.GetSize() > 0) bEmpty = false;
    if (m_pUpMeas && m_pUpMeas->DownMsgArray.GetSize() > 0) bEmpty = false;
    // So does a measure-repeat sign over it.
    if (meas.m_bNoAutoRest) bEmpty = false;
    if (m_pPrevMeas && m_pPrevMeas->m_bNoAutoRest == 1) bEmpty = false;

    const CQNStaff* pStaff = meas.GetParentStaff();
    const BYTE byLineType = pStaff ? pStaff->m_byLineType : 1;
    if (bEmpty && byLineType >= 1 && byLineType <= 3 && m_pCtrlTool && (m_pCtrlTool->m_wVoiceMask & kViewWholeRest) &&
        m_pDC) {
        const int s = m_pDoc ? m_pDoc->m_nLineSpace : m_nLineSpace;
        const short x = static_cast<short>(x0 + (meas.m_nWidth >> 1) - s);
        short dy = static_cast<short>(-2 * s - s / 2);
        if (byLineType == 3) dy = static_cast<short>(dy + s);
        const LONG y = MulDiv(dy, m_nStaffSizePercent, 100) + y0;
        const short filter = m_pCtrlTool->m_wCurVoice;
        m_pDC->SetTextColor(m_pCtrlTool->m_crVoice[filter == 0 || filter == 8 ? 8 : 0]);
        const char glyph = static_cast<char>(codeRest[1]);
        DrawTextOut(x, y, &glyph, 1, 0);
    }
    QNSetOrgXY(ox, oy);
    return 1;
}

short CScoreView::QNDrawMsg(CQNMsg& msgIn, unsigned char bOffscreen) {
    // A host's object when the pass draws a copy of its document.
    CQNMsg* pMsgOf = OfPass(msgIn);
    if (!pMsgOf) return 0;
    CQNMsg& msg = *pMsgOf;
    const LONG ox = m_lOrgX, oy = m_lOrgY;
    // Each kind goes to the routine that draws it; a kind whose routine is not part of
    // the view draws nothing. Ties and slurs come with the notes they bind, staff
    // names, headers and footers with the page.
    switch (msg.m_byKind) {
        case 1:
            // The note height the note's marks read is the stem length's low half where
            // the note's drawing gives it none. Written only where it changes: a staff's
            // own note is drawn by every line that shows the staff.
            if (!DrawingGivesNoteHeight(msg)) Renew(msg.m_nStemDraw, static_cast<short>(msg.m_lNoteHeight & 0xFFFF));
            DrawNote(msg, 1, bOffscreen, 1, 0, 0);
            break;
        case 3: DrawRest(msg, bOffscreen); break;
        case 37: DrawChord(msg, 1, 1, 1, 0); break;
        case 44: DrawLongrest(msg); break;
        case 4: case 6:
            DrawMultiText(msg);
            break;
        case 18: DrawTupletWhenEndsAre(msg, nullptr); break;
        case 20: DrawBeam(msg); break;
        case 46: DrawSlur(msg, 0, -1, -1, -1, -1, 0, 0); break;
        case 21:
            DrawKeysign(msg);
            break;
        case 22:
            DrawFretboard(msg, CQNCtrlTool::m_fGuitarVisible);
            break;
        case 23:
            DrawChordText(msg);
            break;
        case 25:
            DrawTextMsg(msg);
            break;
        case 31:
            // A line-start clef at the measure's start belongs to the head.
            if (msg.m_nX > 0 || msg.m_byAccidental == 0) DrawClef(msg);
            break;
        case 5: DrawMetronome(msg); break;
        case 8: DrawMark(msg); break;
        case 12: DrawCoda(msg); break;
        case 13: DrawRolled_chord(msg); break;
        case 16: case 17: DrawVabPedal(msg); break;
        case 19: DrawCDCrescendo(msg); break;
        case 24: DrawMsgLine(msg); break;
        case 27: DrawDynamic(msg); break;
        case 33: DrawTrills(msg); break;
        case 38: DrawEllipse(msg); break;
        case 39: DrawRectangle(msg); break;
        case 40: DrawRoundRectangle(msg); break;
        case 41: DrawN(msg); break;
        case 42: DrawGerneralFont(msg); break;
        case 43: DrawInversM(msg); break;
        case 47: case 48: case 52: case 53: case 54: case 55: case 56: case 57: case 58: case 60: case 61: case 62:
            DrawSingle_Msg(msg);
            break;
        case 66: DrawMidiShortMsg(msg); break;
        case 68: DrawCurvedLine(msg); break;
        case 69:
            // A chord symbol draws itself; a message of that kind that is not one draws nothing.
            if (auto* pChord = dynamic_cast<CChordSymbol*>(&msg); pChord && m_pDC)
                pChord->Draw(m_pDC, m_pCtrlTool ? &m_pCtrlTool->m_lfFont2 : nullptr, m_nStaffSizePercent,
                             static_cast<unsigned long>(m_lOrgX), static_cast<unsigned long>(m_lOrgY));
            break;
        case 74: DrawBezierLine(msg); break;
        case 80:
            DrawCustomSymbolMsg(msg);
            break;
        default:
            break;
    }
    QNSetOrgXY(ox, oy);
    return 1;
}
