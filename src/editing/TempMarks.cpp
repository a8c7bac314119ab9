// The measure-symbol and note-mark cursors: the picture of the chosen family member
// around the first point, and the mark cursor's borrowed look.
#include "editing/TempMarks.h"

#include <cstdio>
#include <cstring>

#include "editing/TempFont.h"
#include "model/CtrlTool.h"
#include "model/QNDoc.h"
#include "model/QNStaff.h"
#include "model/SharedHelpers.h"
#include "render/GlyphTables.h"

namespace {

enum : BYTE {
    kClefCursor = 131,
    kArticulation = 133,
    kSingleGlyph = 134,
    kDynamic = 135,
    kPedal = 136,
    kFingering = 137,
    kTimeSignature = 138,
    kKeySignature = 139,
};
constexpr short kTablatureClef = 8;
constexpr short kNoKey = 7;
constexpr UINT kBaselineLeft = TA_BASELINE | TA_LEFT;
constexpr UINT kBaselineCentre = TA_BASELINE | TA_CENTER;
constexpr const char* kTextFace = "Times New Roman";

CSize Extent(CDC* pDC, BYTE code) {
    const char c = static_cast<char>(code);
    return pDC->GetTextExtent(&c, 1);
}

CSize Glyph(CDC* pDC, BYTE code, int x, int y) {
    const char c = static_cast<char>(code);
    pDC->TextOut(x, y, &c, 1);
    return pDC->GetTextExtent(&c, 1);
}

// The bar line or measure repeat of an index; whether it stands a line spacing higher.
BYTE BarGlyph(short i, bool& bRaised) {
    bRaised = false;
    switch (i) {
        case 0: return codeBarLine[0][1];
        case 1: return codeBarLine[0][4];
        case 2: return codeBarLine[1][3];
        case 3: return codeBarLine[0][6];
        case 4: return codeBarLine[0][5];
        case 5: bRaised = true; return codeMeasOneRepeat;
        case 6: bRaised = true; return codeMeasRepeat;
        case 7: return codeBarLine[0][2];
        case 8: return codeBarLine[1][2];
        default: return 0;
    }
}

// The single-glyph marks by index.
BYTE SingleMarkGlyph(short i) {
    switch (i) {
        case 2: return codeFlowerMark;
        case 3: return codePedal[3];
        case 4:
        case 5:
        case 6:
        case 7: return codeSlid[i - 4];
        case 8: return codeCesura;
        case 9: return codeBreath;
        case 10: return codeCircleUp;
        case 11: return codeCircleDown;
        case 14: return codeBigCircleDown;
        default: return 0;
    }
}

// The fingering character by index: the letters p i m a c P H T, then the digits 1 to 8.
char FingeringChar(short i) {
    static const char kLetters[] = "pimacPHT";
    if (i >= 0 && i < 8) return kLetters[i];
    if (i >= 8 && i < 16) return static_cast<char>(i + 41);
    return 0;
}

// The glyph of an articulation or ornament mark: the record's glyph, 0 outside the table.
BYTE MarkGlyph(long nRecord) {
    constexpr long kRecords = sizeof(MarkTB) / sizeof(MarkTB[0]);
    return nRecord >= 0 && nRecord < kRecords ? MarkTB[nRecord].byCode : 0;
}

int Percent(const CQNStaff* pStaff) { return pStaff->m_nValue > 0 ? pStaff->m_nValue : 100; }

}  // namespace

// ---- symbols along a measure -----------------------------------------------------------------

CTempMsgAlongMeas::CTempMsgAlongMeas() {
    m_byKind = kClefCursor;
    m_nHeadType = 0;
}

CTempMsgAlongMeas::~CTempMsgAlongMeas() = default;

CTempMsgAlongMeas& CTempMsgAlongMeas::operator=(const CTempMsgAlongMeas& other) {
    CQNMsg::operator=(other);
    CTempMsg::operator=(other);
    return *this;
}

void CTempMsgAlongMeas::DrawDraging(CDC* pDC) {
    if (!pDC || !m_pDoc) return;
    const CQNStaff* pStaff = m_pDoc->GetStaff(0, 0);
    if (!pStaff) return;
    const int pct = Percent(pStaff);
    const int ls = m_pDoc->m_nLineSpace;
    const int v = m_pDoc->m_View.m_nStaffSizePercent > 0 ? m_pDoc->m_View.m_nStaffSizePercent : 100;
    // The screen's resolution, which the view may have left for a print or a picture
    // since; before the document was shown, the view's, and before the view was ever
    // bound, the context's.
    const int dpiScreen = m_pDoc->ScreenResolution().y;
    const int dpiView = m_pDoc->m_View.m_nLogPixelsY;
    const int dpiY = dpiScreen > 0 ? dpiScreen : dpiView > 0 ? dpiView : pDC->GetDeviceCaps(LOGPIXELSY);
    const UINT nEntryAlign = pDC->GetTextAlign();
    // The staff height at the first staff's size, in tenths of a point.
    const int tenths = MulDiv(MulDiv(ls, 720, dpiY), pct, 25);
    CTempFont font(pDC, CTempFont::MusicLogFont(pDC, tenths, false), kBaselineLeft);

    int x = m_ptP.x + m_rcBound.left, y = m_ptP.y;
    const short i = m_nHeadType;
    LONG w = 0, h = 0;

    if (m_byKind == kClefCursor && i == kTablatureClef) {
        // "T", "A", "B" stacked over the staff's height in a text font, drawn with the
        // alignment the context had on entry.
        font.Release();
        const int hh = ls * (pStaff->m_byLines - 1), t = hh / 3;
        LOGFONTA lf{};
        GetDefaultLogFont(lf, static_cast<short>(t * 10), kTextFace, 0, nullptr);
        lf.lfWeight = 0;
        CTempFont text(pDC, lf, nEntryAlign);
        w = pDC->GetTextExtent("T", 1).cx;
        h = hh;
        pDC->TextOut(x, y - hh - 2, "T", 1);
        pDC->TextOut(x, y - hh + t - 2, "A", 1);
        pDC->TextOut(x, y - hh + 2 * t - 2, "B", 1);
    } else if (m_byKind == kTimeSignature) {
        const int num = HIBYTE(static_cast<WORD>(i)), den = i & 0x7F;
        const bool bSymbol = (i & 0x80) != 0 && num == den && (num == 2 || num == 4);
        pDC->SetTextAlign(kBaselineCentre);
        if (bSymbol) {
            const BYTE code = num == 2 ? 0x3A : 0x3B;
            const CSize ext = Extent(pDC, code);
            w = ext.cx;
            h = ext.cy;
            x += MulDiv(w, v, 2 * pct);
            Glyph(pDC, code, x, y - MulDiv(ls, pct, 100));
        } else {
            // A symbol form the font has no character for shows its numbers.
            char szDen[8], szNum[8];
            const int nDen = std::snprintf(szDen, sizeof szDen, "%d", den);
            const int nNum = std::snprintf(szNum, sizeof szNum, "%d", num);
            const CSize extDen = pDC->GetTextExtent(szDen, nDen), extNum = pDC->GetTextExtent(szNum, nNum);
            w = static_cast<short>(extDen.cx > extNum.cx ? extDen.cx : extNum.cx);
            h = extDen.cy;
            x += MulDiv(w, v, 2 * pct);
            pDC->TextOut(x, y, szDen, nDen);
            pDC->TextOut(x, y - MulDiv(2 * ls, pct, 100), szNum, nNum);
        }
    } else if (m_byKind == kKeySignature) {
        // An index outside the keys draws no accidental, like the key without any.
        const bool bKnown = i >= 0 && i <= 14;
        const int c = bKnown ? (i < kNoKey ? kNoKey - i : i - kNoKey) : 0;
        const int table = i < kNoKey ? 0 : 1;
        const BYTE code = c == 0 ? 0 : (table == 0 ? 0xA9 : 0xAA);
        const CSize ext = Extent(pDC, code);
        w = ext.cx;
        h = ext.cy;
        const SHORT keyGap = m_pCtrlTool ? m_pCtrlTool->m_wKeyGap : m_pDoc->m_CtrlTool.m_wKeyGap;
        const int gap = MulDiv(keyGap, MulDiv(ls, v, 100), 4);
        const int a = MulDiv(Extent(pDC, 0xA9).cx, v, pct);
        for (int k = 0; k < c; ++k) {
            Glyph(pDC, code, x, y + nKeyPos[table][0][k] * ls / 2);
            x += gap + a;
            w += gap + a;
        }
    } else {
        BYTE m = 0, m2 = 0;
        int dx = 0, dy = 0;
        if (m_byKind == kClefCursor) {
            // Records 1 to 9 of the clef table; any other index has no glyph.
            if (i >= 0 && i < kTablatureClef) {
                const STMARK& rec = ClefTB[i + 1];
                m = rec.byCode;
                m2 = rec.bySecondCode;
                dx = rec.nOffsetX;
                dy = MulDiv(rec.nOffsetY, ls, 8);
                if (i == 3 || i == 7) y -= ls;
            }
        } else {
            bool bRaised = false;
            m = BarGlyph(i, bRaised);
            if (bRaised) y -= ls;
            x += 4;
        }
        if (m != 0) {
            const CSize ext = Glyph(pDC, m, x, y);
            w = ext.cx;
            h = ext.cy;
        }
        if (m2 != 0) h += Glyph(pDC, m2, x + dx, y + dy).cy / 2;
    }
    m_rcBound = CRect(-(w / 2) - 8, -h, w / 2 + 1, h / 2);
    m_bSpriteValid = 1;
}

// ---- marks on notes and measures -------------------------------------------------------------

CTempMsgBelongNoteMeas::CTempMsgBelongNoteMeas() : m_wSavedKind(kArticulation), m_nSavedIndex(0) {
    m_byKind = kArticulation;
    m_nHeadType = 0;
}

CTempMsgBelongNoteMeas::~CTempMsgBelongNoteMeas() = default;

CTempMsgBelongNoteMeas& CTempMsgBelongNoteMeas::operator=(const CTempMsgBelongNoteMeas& other) {
    CQNMsg::operator=(other);
    CTempMsg::operator=(other);
    m_wSavedKind = other.m_wSavedKind;
    m_nSavedIndex = other.m_nSavedIndex;
    return *this;
}

void CTempMsgBelongNoteMeas::Initialize(CQNMsg* pMsg) {
    m_wSavedKind = m_byKind;
    m_nSavedIndex = m_nHeadType;
    m_bSpriteValid = 0;
    if (!pMsg) return;
    struct Look {
        BYTE kind;
        short index;
    };
    Look look{m_byKind, m_nHeadType};
    switch (pMsg->m_byKind) {
        case QNMSG_MARK: look = {kArticulation, static_cast<short>(pMsg->m_nHeadType - 1)}; break;
        case QNMSG_DYNAMIC: look = {kDynamic, static_cast<short>(pMsg->m_wLengthCode - 1)}; break;
        case QNMSG_PEDAL: look = {kSingleGlyph, 3}; break;
        case QNMSG_BREATH: look = {kSingleGlyph, 9}; break;
        case QNMSG_FLOWER: look = {kSingleGlyph, 2}; break;
        case QNMSG_CAESURA: look = {kSingleGlyph, 8}; break;
        case 55:
        case 56:
        case 57:
        case 58: look = {kSingleGlyph, static_cast<short>(pMsg->m_byKind - 51)}; break;
        case 60: look = {kSingleGlyph, 10}; break;
        case 61: look = {kSingleGlyph, 11}; break;
        case 62: look = {kSingleGlyph, 14}; break;
        default: break;
    }
    m_byKind = look.kind;
    m_nHeadType = look.index;
}

void CTempMsgBelongNoteMeas::Initialize(CQNCtrlTool*) {
    m_wSavedKind = m_byKind;
    m_nSavedIndex = m_nHeadType;
    m_bSpriteValid = 0;
}

void CTempMsgBelongNoteMeas::Restore() {
    m_byKind = LOBYTE(m_wSavedKind);
    m_nHeadType = m_nSavedIndex;
}

void CTempMsgBelongNoteMeas::InitDragingParameter(CPoint point) { m_ptP = m_ptQ = point; }

void CTempMsgBelongNoteMeas::UpdateDragingParameter(CPoint point) { m_ptP = point; }

void CTempMsgBelongNoteMeas::DrawDraging(CDC* pDC) {
    if (!pDC || !m_pDoc) return;
    const int nOldRop = pDC->SetROP2(R2_NOTXORPEN);
    const int tenths = m_pDoc->m_nStaffPoint * 10;
    const short i = m_nHeadType;
    LOGFONTA lf{};
    BYTE code = 0;
    if (m_byKind == kFingering) {
        GetDefaultLogFont(lf, static_cast<short>(tenths), kTextFace, 1, pDC);
        code = static_cast<BYTE>(FingeringChar(i));
    } else {
        lf = CTempFont::MusicLogFont(pDC, tenths);
        switch (m_byKind) {
            case kArticulation: code = MarkGlyph(static_cast<long>(i) + 1); break;
            case kSingleGlyph: code = SingleMarkGlyph(i); break;
            case kDynamic: code = TableGlyph(CodeDyn, static_cast<long>(i) + 1); break;
            case kPedal: code = i == 1 ? codePedal[2] : codePedal[1]; break;
            default: break;
        }
    }
    {
        CTempFont font(pDC, lf, kBaselineLeft);
        const CSize ext = Glyph(pDC, code, m_ptP.x + m_rcBound.left, m_ptP.y);
        m_rcBound = CRect(-(ext.cx / 2), -ext.cy, ext.cx / 2 + 1, ext.cy / 2);
        m_bSpriteValid = 1;
    }
    pDC->SetROP2(nOldRop);
}
