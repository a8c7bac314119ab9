// Lines and shapes of an "Ancore" measure: straight and bent lines, three-point slurs,
// hairpins, brackets, the two wavy ornament lines, arpeggios, trill lines, rectangles,
// ellipses and the MIDI-event marker. Their x values are the file's measure x, passed
// to the measure as they stand; a width reaching into later measures adds their
// widths (EncSpan).
#include <cstdlib>
#include <utility>

#include "EncConvert.h"
#include "EncDoc.h"
#include "EncRecords.h"
#include "EncSymbol.h"
#include "../model/ByteOrder.h"
#include "../model/QNDoc.h"
#include "../model/QNMeas.h"
#include "../model/QNMsg.h"

namespace {

// The data of the three-point kinds and of the shapes, by byte offset.
namespace At {
constexpr int wXs = 0, wYs = 2, wXm = 4, wYm = 6, wMeasNumb1 = 8, wXe = 10, wYe = 12, wMeasNumb2 = 14;
constexpr int byLineWidth = 14, byForm = 16;
constexpr int byMidi = 17;
}  // namespace At

short W(const CEncSymbol* s, int at) { return static_cast<short>(s->DataWord(at)); }
WORD U(const CEncSymbol* s, int at) { return s->DataWord(at); }

// A message of the kind in the symbol's colour.
void Prepare(CQNMsg& msg, const CEncDoc* pEnc, const CEncSymbol* pSymbol, BYTE kind, BYTE voice) {
    msg.m_byKind = kind;
    msg.m_byVoice = voice;
    msg.m_dwColor = EncSymbolColour(pEnc, pSymbol);
}

// A form of 1 or 2 (3 for the hairpin) draws a line from its other end.
bool Turned(const CEncSymbol* s) {
    const BYTE form = s->DataByte(At::byForm);
    return form == 1 || form == 2;
}

}  // namespace

int CQNDoc::EncToQNC_PageSlur(CEncDoc* pEnc, CEncSystem*, CEncMeas*, CEncSymbol* pSymbol, CQNMeas* pTarget,
                              BYTE byVoice, int m) {
    const short ls = m_nLineSpace, half = static_cast<short>(ls / 2);
    const WORD xs = U(pSymbol, At::wXs), xm = U(pSymbol, At::wXm), xe = U(pSymbol, At::wXe);
    const WORD n1 = U(pSymbol, At::wMeasNumb1), n2 = U(pSymbol, At::wMeasNumb2);
    // A point beyond the width of its measure makes no slur at all.
    if (xs > EncMeasWidth(pEnc, m) || xe > EncMeasWidth(pEnc, m + n1) || xm > EncMeasWidth(pEnc, m + n2)) return 1;
    const short ys = W(pSymbol, At::wYs);
    CQNMsg msg;
    Prepare(msg, pEnc, pSymbol, QNMSG_FREESLUR, byVoice);
    msg.m_wLengthCode = 1;
    msg.m_nX = pTarget->AbsXToMeasX(static_cast<short>(xs));
    msg.m_nY = static_cast<short>(ls - ys * half);
    msg.m_nCx = static_cast<short>(EncSpan(pEnc, m, xs, xe, n1, false));
    msg.m_nCy = static_cast<short>(-(half * (W(pSymbol, At::wYe) - ys)));
    msg.m_nValue = static_cast<short>(EncSpan(pEnc, m, xs, xm, n2, false));
    msg.m_lValue = -(half * (W(pSymbol, At::wYm) - ys));
    return AddMsg(pTarget, &msg, 1, 0) ? 1 : 0;
}

int CQNDoc::EncToQNC_TwoLines(CEncDoc* pEnc, CEncMeas*, CEncSymbol* pSymbol, CQNMeas* pTarget, BYTE, int m) {
    const short ls = m_nLineSpace, half = static_cast<short>(ls / 2);
    const short xs = W(pSymbol, At::wXs);
    const LONG ys = ls - W(pSymbol, At::wYs) * half;
    const LONG ym = ls - W(pSymbol, At::wYm) * half;
    const LONG ye = ls - W(pSymbol, At::wYe) * half;
    // Two joined straight lines: start to middle, middle to end.
    CQNMsg msg;
    Prepare(msg, pEnc, pSymbol, QNMSG_LINE, 0);
    msg.m_lNoteHeight = 1;
    const LONG w1 = EncSpan(pEnc, m, xs, W(pSymbol, At::wXm), U(pSymbol, At::wMeasNumb2), true);
    msg.m_nX = pTarget->AbsXToMeasX(xs);
    msg.m_nY = static_cast<short>(ys);
    msg.m_nCx = static_cast<short>(w1);
    msg.m_nCy = static_cast<short>(ym - ys);
    if (!AddMsg(pTarget, &msg, 1, 0)) return 0;
    msg.m_nX = pTarget->AbsXToMeasX(static_cast<short>(xs + w1));
    msg.m_nY = static_cast<short>(ym);
    msg.m_nCx = static_cast<short>(EncSpan(pEnc, m, xs, W(pSymbol, At::wXe), U(pSymbol, At::wMeasNumb1), true) - w1);
    msg.m_nCy = static_cast<short>(ye - ym);
    return AddMsg(pTarget, &msg, 1, 0) ? 1 : 0;
}

int CQNDoc::EncToQNC_Crescendo(CEncDoc* pEnc, CEncSystem*, CEncMeas*, CEncSymbol* pSymbol, CQNMeas* pTarget,
                               BYTE byVoice, int m) {
    const short ls = m_nLineSpace;
    CQNMsg msg;
    Prepare(msg, pEnc, pSymbol, QNMSG_HAIRPIN, byVoice);
    msg.m_wLengthCode = 1;
    msg.m_nX = pTarget->AbsXToMeasX(W(pSymbol, 4));
    LONG y = ls + W(pSymbol, 6);
    LONG width = EncSpan(pEnc, m, W(pSymbol, 4), W(pSymbol, 10), U(pSymbol, 8), false) - ls / 2;
    const LONG h = (W(pSymbol, 12) - W(pSymbol, 6)) >> 1;
    msg.m_nCy = static_cast<short>(h);
    msg.m_nValue = static_cast<short>(width);
    msg.m_lValue = -h;
    y += std::abs(h);
    const BYTE form = pSymbol->DataByte(At::byForm);
    if (form == 1 || form == 3) {
        // The closing form is drawn from its wide end, back to the start.
        msg.m_nX = pTarget->AbsXToMeasX(static_cast<short>(W(pSymbol, 0) + width));
        msg.m_nValue = static_cast<short>(-width);
        width = -width;
    }
    msg.m_nY = static_cast<short>(y);
    msg.m_nCx = static_cast<short>(width);
    return AddMsg(pTarget, &msg, 1, 0) ? 1 : 0;
}

int CQNDoc::EncToQNC_InversN(CEncDoc* pEnc, CEncSystem*, CEncMeas*, CEncSymbol* pSymbol, CQNMeas* pTarget,
                             BYTE byVoice, int m) {
    CQNMsg msg;
    Prepare(msg, pEnc, pSymbol, QNMSG_NLINE, byVoice);
    msg.m_wLengthCode = 1;
    msg.m_lNoteHeight = 1;
    msg.m_nX = pTarget->AbsXToMeasX(W(pSymbol, 0));
    msg.m_nY = static_cast<short>(m_nLineSpace + W(pSymbol, 12));
    msg.m_nCx = static_cast<short>(EncSpan(pEnc, m, W(pSymbol, 0), W(pSymbol, 10), U(pSymbol, 8), false));
    msg.m_nCy = static_cast<short>(-m_nLineSpace);
    return AddMsg(pTarget, &msg, 1, 0) ? 1 : 0;
}

int CQNDoc::EncToQNC_InversM(CEncDoc* pEnc, CEncSystem*, CEncMeas*, CEncSymbol* pSymbol, CQNMeas* pTarget,
                             BYTE byVoice, int m) {
    CQNMsg msg;
    Prepare(msg, pEnc, pSymbol, QNMSG_MLINE, byVoice);
    msg.m_wLengthCode = 1;
    msg.m_lNoteHeight = 1;
    msg.m_nX = pTarget->AbsXToMeasX(W(pSymbol, 0));
    msg.m_nY = static_cast<short>(m_nLineSpace + W(pSymbol, 12));
    const short width = static_cast<short>(EncSpan(pEnc, m, W(pSymbol, 0), W(pSymbol, 10), U(pSymbol, 8), false));
    msg.m_nCy = width;
    msg.m_nCx = static_cast<short>(width >> 1);
    return AddMsg(pTarget, &msg, 1, 0) ? 1 : 0;
}

int CQNDoc::EncToQNC_Alpegio(CEncDoc* pEnc, CEncSystem*, CEncMeas*, CEncSymbol* pSymbol, CQNMeas* pTarget,
                             BYTE byVoice, int m) {
    const short xm = W(pSymbol, At::wXm);
    if (xm > EncMeasWidth(pEnc, m)) return 1;
    // The symbol keeps its points top first, so that its height is not negative.
    if (W(pSymbol, At::wYe) < W(pSymbol, At::wYm) && pSymbol->m_nDataLen >= At::wYe + 2) {
        std::swap(pSymbol->m_pData[At::wYm], pSymbol->m_pData[At::wYe]);
        std::swap(pSymbol->m_pData[At::wYm + 1], pSymbol->m_pData[At::wYe + 1]);
    }
    const short ym = W(pSymbol, At::wYm), ye = W(pSymbol, At::wYe), xe = W(pSymbol, At::wXe);
    const WORD n = U(pSymbol, At::wMeasNumb1);
    CQNMsg msg;
    Prepare(msg, pEnc, pSymbol, QNMSG_ARPEGGIO, byVoice);
    msg.m_wLengthCode = pSymbol->Kind() == 54 ? 1 : 0;
    msg.m_lNoteHeight = 1;
    msg.m_nX = pTarget->AbsXToMeasX(xm);
    msg.m_nY = static_cast<short>(m_nLineSpace + ym);
    if (n != 0) {
        if (pEnc->m_arrMeas.GetSize() < n) return 1;
        msg.m_nCx = static_cast<short>(EncSpan(pEnc, m, xm, xe, n, false));
    } else {
        msg.m_nCx = static_cast<short>(xe - xm);
    }
    msg.m_nCy = static_cast<short>(ye - ym);
    return AddMsg(pTarget, &msg, 1, 0) ? 1 : 0;
}

int CQNDoc::EncToQNC_Trill(CEncDoc* pEnc, CEncSystem*, CEncMeas*, CEncSymbol* pSymbol, CQNMeas* pTarget,
                           BYTE byVoice, int m) {
    const short ls = m_nLineSpace;
    const short xm = W(pSymbol, At::wXm), ym = W(pSymbol, At::wYm);
    CQNMsg line;
    Prepare(line, pEnc, pSymbol, QNMSG_TRILL, byVoice);
    line.m_lValue = pSymbol->Kind() == 55 ? 1 : 0;
    line.m_lNoteHeight = 1;
    const short x0 = pTarget->AbsXToMeasX(xm);
    // The wavy line starts after the trill sign, three spacings on.
    const int area = pTarget->m_nWidth > 0 ? pTarget->m_nWidth : 1;
    line.m_nX = static_cast<short>(x0 + MulDiv(3 * ls, 256, area));
    line.m_nY = static_cast<short>(ls + ym);
    line.m_nCx =
        static_cast<short>(EncSpan(pEnc, m, xm, W(pSymbol, At::wXe), U(pSymbol, At::wMeasNumb1), false) - 3 * ls);
    line.m_nCy = static_cast<short>(W(pSymbol, At::wYe) - ym);
    if (!AddMsg(pTarget, &line, 1, 0)) return 0;
    CQNMsg sign;
    Prepare(sign, pEnc, pSymbol, QNMSG_MARK, byVoice);
    sign.m_nHeadType = 25;
    sign.m_nX = x0;
    sign.m_nY = line.m_nY;
    return AddMsg(pTarget, &sign, 1, 0) ? 1 : 0;
}

int CQNDoc::EncToQNC_PolyLine(CEncDoc* pEnc, CEncSystem*, CEncMeas*, CEncSymbol* pSymbol, CQNMeas* pTarget,
                              BYTE byVoice, int) {
    const short ls = m_nLineSpace;
    CQNMsg msg;
    Prepare(msg, pEnc, pSymbol, QNMSG_LINE, byVoice);
    msg.m_lNoteHeight = 1;
    msg.m_nX = pTarget->AbsXToMeasX(W(pSymbol, 4));
    // The upright, then a hook of one spacing at each of its ends.
    LONG y = ls + W(pSymbol, 6);
    LONG height = W(pSymbol, 12) - W(pSymbol, 6);
    if (Turned(pSymbol)) {
        y += height;
        height = -height;
    }
    msg.m_nY = static_cast<short>(y);
    msg.m_nCx = 0;
    msg.m_nCy = static_cast<short>(height);
    if (!AddMsg(pTarget, &msg, 1, 0)) return 0;
    msg.m_nCx = ls;
    msg.m_nCy = 0;
    if (!AddMsg(pTarget, &msg, 1, 0)) return 0;
    msg.m_nY = static_cast<short>(y + height);
    return AddMsg(pTarget, &msg, 1, 0) ? 1 : 0;
}

int CQNDoc::EncToQNC_Graphic(CEncDoc* pEnc, CEncSystem*, CEncMeas*, CEncSymbol* pSymbol, CQNMeas* pTarget,
                             BYTE byVoice, int m) {
    BYTE kind = QNMSG_LINE;
    switch (pSymbol->Kind()) {
        case 25: kind = QNMSG_RECTANGLE; break;
        case 26: kind = QNMSG_ROUNDRECT; break;
        case 27: kind = QNMSG_ELLIPSE; break;
        default: break;
    }
    CQNMsg msg;
    Prepare(msg, pEnc, pSymbol, kind, byVoice);
    msg.m_lNoteHeight = pSymbol->Kind() == 44 ? 0 : pSymbol->DataByte(At::byLineWidth);
    msg.m_nX = pTarget->AbsXToMeasX(W(pSymbol, 4));
    LONG y = m_nLineSpace + W(pSymbol, 6);
    LONG height = W(pSymbol, 12) - W(pSymbol, 6);
    if (kind == QNMSG_LINE && Turned(pSymbol)) {
        y += height;
        height = -height;
    }
    msg.m_nY = static_cast<short>(y);
    msg.m_nCx = static_cast<short>(EncSpan(pEnc, m, W(pSymbol, 4), W(pSymbol, 10), U(pSymbol, 8), true));
    msg.m_nCy = static_cast<short>(height);
    return AddMsg(pTarget, &msg, 1, 0) ? 1 : 0;
}

int CQNDoc::EncToQNC_MidiMsg(CEncDoc* pEnc, CEncSystem*, CEncMeas*, CEncSymbol* pSymbol, CQNMeas* pTarget,
                             BYTE byVoice, int) {
    const short ls = m_nLineSpace, half = static_cast<short>(ls / 2);
    CQNMsg msg;
    Prepare(msg, pEnc, pSymbol, QNMSG_MIDIEVENT, byVoice);
    msg.m_wLengthCode = 0;
    msg.m_nX = pTarget->AbsXToMeasX(W(pSymbol, 0));
    msg.m_nY = static_cast<short>(ls - W(pSymbol, 2) * half);
    msg.m_lValue = static_cast<LONG>(pSymbol->DataByte(At::byMidi) | (pSymbol->DataByte(At::byMidi + 1) << 8) |
                                     (pSymbol->DataByte(At::byMidi + 2) << 16));
    return AddMsg(pTarget, &msg, 1, 0) ? 1 : 0;
}
