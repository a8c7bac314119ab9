// Symbols that are one music glyph, or a glyph with a text, at one point: free marks,
// fingering digits, dynamics, breath marks, slides, circles, measure repeats, codas
// and segni, and the markers of stored MIDI events.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "model/ByteOrder.h"
#include "model/CtrlTool.h"
#include "model/QNDoc.h"
#include "model/QNMsg.h"
#include "model/SharedHelpers.h"
#include "render/DrawAdapters.h"
#include "render/GlyphTables.h"
#include "render/ScoreView.h"
#include "render/detail/TextFont.h"
#include "render/detail/SymbolPlace.h"

namespace {

// The glyph of a single-glyph symbol kind; 0 for none.
BYTE SingleGlyph(const CQNMsg& msg) {
    switch (msg.m_byKind) {
        case 47: return codeBreath;
        case 48: return codeFlowerMark;
        case 52: return codeCesura;
        case 53: return msg.m_wLengthCode == 1 ? codeMeasOneRepeat : codeMeasRepeat;
        case 55: case 56: case 57: case 58: return codeSlid[msg.m_byKind - 55];
        case 60: return codeCircleUp;
        case 61: return codeCircleDown;
        case 62: return codeBigCircleDown;
        default: return 0;  // kind 54 has no glyph of its own
    }
}

// A coda text is at most this long.
constexpr int kMaxCodaText = 255;
// The text record of an extended coda: font number, point size, style, then the text.
constexpr int kCodaTextHeader = 5;

}  // namespace

short CScoreView::DrawSingle_Msg(CQNMsg& msg) {
    if (CQNMsg* pOf = OfPass(msg); pOf != &msg) return pOf ? DrawSingle_Msg(*pOf) : 0;
    if (!m_pDC) return 1;
    short x = SymbolDrawX(m_lOrgX, msg);
    const short y = MeasScaledDrawY(m_lOrgY, msg, m_nStaffSizePercent);
    m_pDC->SetTextColor(GetColorByVoice(msg));
    const char c = static_cast<char>(SingleGlyph(msg));
    if (msg.m_byKind == QNMSG_MEASREPEAT) {
        // A one-measure repeat stands for the measure's music: no implied whole rest.
        if (msg.m_wLengthCode == 1) m_bNoRhythm = 0;
        x = static_cast<short>(x - GetTextExtent(c).cx / 2);
    }
    if (c != 0) DrawTextOut(x, y, &c, 1, 0);
    DrawCtrlRectOfMsg(&msg, x, y);
    return 1;
}

short CScoreView::DrawMark(CQNMsg& msg) {
    if (CQNMsg* pOf = OfPass(msg); pOf != &msg) return pOf ? DrawMark(*pOf) : 0;
    if (!m_pDC) return 1;
    const CQNMeas* pMeas = SymbolMeas(msg);
    const short x = static_cast<short>(m_lOrgX + (pMeas ? pMeas->MeasXToAbsX(msg.m_nX) : msg.m_nX));
    const short y = ScaledDrawY(m_lOrgY, msg, m_nStaffSizePercent);
    m_pDC->SetTextColor(GetColorByVoice(msg));
    const unsigned nType = static_cast<WORD>(msg.m_nHeadType);
    const char c = static_cast<char>(nType < std::size(MarkTB) ? MarkTB[nType].byCode : 0);
    if (c != 0) DrawTextOut(x, y, &c, 1, 0);
    return 1;
}

short CScoreView::DrawDynamic(CQNMsg& msg) {
    if (CQNMsg* pOf = OfPass(msg); pOf != &msg) return pOf ? DrawDynamic(*pOf) : 0;
    if (!m_pDC) return 1;
    const char c = static_cast<char>(TableGlyph(CodeDyn, msg.m_wLengthCode));
    const short x = SymbolDrawX(m_lOrgX, msg), y = ScaledDrawY(m_lOrgY, msg, m_nStaffSizePercent);
    const COLORREF crOld = m_pDC->SetTextColor(msg.m_dwColor);
    if (c != 0) DrawTextOut(x, y, &c, 1, 0);
    m_pDC->SetTextColor(crOld);
    DrawCtrlRectOfMsg(&msg, x, y);
    return 1;
}

CSize CQNDynamicMsg::DrawMsg(CDC* pDC, short x, short y) {
    if (!pDC) return CSize(0, 0);
    const char c = static_cast<char>(TableGlyph(CodeDyn, m_wLengthCode));
    CSize size(0, 0);
    const COLORREF crOld = pDC->SetTextColor(m_dwColor);
    if (c != 0) {
        MyDrawTextOut(pDC, x, y, &c, 1);
        size = pDC->GetTextExtent(&c, 1);
    }
    pDC->SetTextColor(crOld);
    m_nAcciGap = x;
    m_nStemDraw = y;
    return size;
}

short CScoreView::DrawGerneralFont(CQNMsg& msg) {
    if (CQNMsg* pOf = OfPass(msg); pOf != &msg) return pOf ? DrawGerneralFont(*pOf) : 0;
    const unsigned nDigit = static_cast<WORD>(msg.m_nValue);
    if (nDigit > 5) return -1;
    if (!m_pDC) return 1;
    const char c = static_cast<char>(codeSmallDigit[nDigit]);
    const short x = SymbolDrawX(m_lOrgX, msg), y = MeasScaledDrawY(m_lOrgY, msg, m_nStaffSizePercent);
    const COLORREF crOld = m_pDC->SetTextColor(GetColorByVoice(msg));
    DrawTextOut(x, y, &c, 1, 0);
    m_pDC->SetTextColor(crOld);
    DrawCtrlRectOfMsg(&msg, x, y);
    return 1;
}

short CScoreView::DrawCoda(CQNMsg& msg) {
    if (CQNMsg* pOf = OfPass(msg); pOf != &msg) return pOf ? DrawCoda(*pOf) : 0;
    if (msg.m_nHeadType == 1) return DrawCodaEx(msg);
    if (msg.m_nValue == 0) return -1;
    if (!m_pDC) return 1;
    const short x0 = SymbolDrawX(m_lOrgX, msg), y = ScaledDrawY(m_lOrgY, msg, m_nStaffSizePercent);
    LONG x = x0;
    const COLORREF crOld = m_pDC->SetTextColor(msg.m_dwColor);
    const CQNCtrlTool* pTool = m_pCtrlTool ? m_pCtrlTool : (m_pDoc ? &m_pDoc->m_CtrlTool : nullptr);
    if ((msg.m_nValue & 0x01) && pTool) {
        // The settings' coda font keeps points; the copy gets the pixels of the staff's size.
        LOGFONTA lf = pTool->m_lfFont6;
        lf.lfHeight = NegativePixelHeight(lf.lfHeight, m_nLogPixelsY * m_nStaffSizePercent, 7200);
        CFont font;
        CFont* pOldFont = font.CreateFontIndirect(&lf) ? m_pDC->SelectObject(&font) : nullptr;
        // The text ends at its first zero byte or at the end of the head block.
        BYTE* pHead = nullptr;
        const int nHead = msg.GetHead(pHead);
        const char* pText = reinterpret_cast<const char*>(pHead);
        const int nText = pHead ? static_cast<int>(std::find(pText, pText + std::min(nHead, kMaxCodaText), '\0') - pText)
                                : 0;
        if (nText > 0) DrawTextOut(x, y, pText, nText, 0);
        x += m_pDC->GetTextExtent(pText ? pText : "", nText).cx + m_nFixedGap1;
        if (pOldFont) m_pDC->SelectObject(pOldFont);
    }
    const char c = static_cast<char>(TableGlyph(codeCoda, msg.m_wLengthCode));
    if ((msg.m_nValue & 0x02) && c != 0) DrawTextOut(x, y, &c, 1, 0);
    m_pDC->SetTextColor(crOld);
    DrawCtrlRectOfMsg(&msg, x0, y);
    return 1;
}

short CScoreView::DrawCodaEx(CQNMsg& msg) {
    if (CQNMsg* pOf = OfPass(msg); pOf != &msg) return pOf ? DrawCodaEx(*pOf) : 0;
    if (!m_pDC) return 1;
    const int P = m_nStaffSizePercent;
    const short x0 = SymbolDrawX(m_lOrgX, msg), y0 = MeasScaledDrawY(m_lOrgY, msg, P);
    LONG x = x0, y = y0;
    const COLORREF crOld = m_pDC->SetTextColor(msg.m_dwColor);
    const BYTE lo = static_cast<BYTE>(msg.m_wLengthCode & 0xFF), hi = static_cast<BYTE>(msg.m_wLengthCode >> 8);
    const char glyph = static_cast<char>(TableGlyph(codeCoda, hi));
    const bool bTwoHandles = msg.m_arrCtrlPoint.GetSize() == 2;
    int n = 0;
    // Each part moves the next on by its width and the stored gaps.
    const auto advance = [&](LONG w) {
        x += w + msg.m_nCx;
        y += MulDiv(msg.m_nCy, P, 100);
    };
    const auto placeHandle = [&](LONG w, LONG h) {
        const RECT r{x - x0, y - y0 - h, x - x0 + w, y - y0};
        if (n == 0) {
            SetHandle(msg, 0, r.left, r.top, r.right, r.bottom);
            n = 1;
        } else if (n == 1 && bTwoHandles) {
            SetHandle(msg, 1, r.left, r.top, r.right, r.bottom);
            n = 2;
        }
    };

    if (lo == 1 && msg.m_nValue == 0 && glyph != 0) {
        DrawTextOut(x, y, &glyph, 1, 0);
        const LONG w = GetTextExtent(glyph).cx;
        SetHandle(msg, 0, 0, -w, w, 0);
        n = 1;
        advance(w);
    }
    BYTE* pHead = nullptr;
    const int nHead = msg.GetHead(pHead);
    // A record too short for its font fields has no text.
    if (pHead && nHead >= kCodaTextHeader) {
        const short nFont = static_cast<short>(GetLE16(pHead));
        const short nPoints = static_cast<short>(GetLE16(pHead + 2));
        const LONG height = -MulDiv(nPoints, m_nLogPixelsY * P, 7200);
        const LOGFONTA lf = MakeTextLogFont(m_pDoc ? &m_pDoc->m_FontDatas : nullptr, nFont, pHead[4], height);
        CFont font;
        CFont* pOldFont = font.CreateFontIndirect(&lf) ? m_pDC->SelectObject(&font) : nullptr;
        const char* pText = reinterpret_cast<const char*>(pHead + kCodaTextHeader);
        const int nText = std::min(nHead - kCodaTextHeader, kMaxCodaText);
        DrawTextOut(x, y, pText, nText, 0);
        const CSize ext = m_pDC->GetTextExtent(pText, nText);
        placeHandle(ext.cx, ext.cy);
        advance(ext.cx);
        if (pOldFont) m_pDC->SelectObject(pOldFont);
    }
    if (lo == 1 && msg.m_nValue == 1 && glyph != 0) {
        DrawTextOut(x, y, &glyph, 1, 0);
        const LONG w = GetTextExtent(glyph).cx;
        placeHandle(w, w);
    }
    m_pDC->SetTextColor(crOld);
    return 1;
}

short CScoreView::DrawMidiShortMsg(CQNMsg& msg) {
    if (CQNMsg* pOf = OfPass(msg); pOf != &msg) return pOf ? DrawMidiShortMsg(*pOf) : 0;
    if (m_bPrint || !CQNCtrlTool::m_bShowMidiEvent || msg.m_wLengthCode == 0 || !m_pDC) return 1;
    const CQNMeas* pMeas = SymbolMeas(msg);
    const short x = static_cast<short>(m_lOrgX + (pMeas ? pMeas->MeasXToAbsX(msg.m_nX) : msg.m_nX));
    const short Y = MeasScaledDrawY(m_lOrgY, msg, m_nStaffSizePercent);
    CFont font;
    CFont* pOldFont = font.CreatePointFont(100, "Times", m_pDC) ? m_pDC->SelectObject(&font) : nullptr;
    const COLORREF crOld = m_pDC->SetTextColor(0);

    const DWORD dwEvent = static_cast<DWORD>(msg.m_lValue);
    const BYTE status = static_cast<BYTE>(dwEvent & 0xF0);
    // Programs and controllers are shown counted from 1.
    const int d1 = static_cast<BYTE>(((dwEvent >> 8) & 0xFF) + 1);
    const int d2 = static_cast<int>((dwEvent >> 16) & 0xFF);
    char text[64];
    if (status == 0xC0)
        std::snprintf(text, sizeof text, "(Program %d)", d1);
    else
        std::snprintf(text, sizeof text, "(Controller%d, Value%d)", d1, d2);

    // An arrow from a marker far above the staff down to it, or from below up to it.
    const LONG s = m_nLineSpace;
    const int dir = msg.m_nY < -5 * s ? 1 : (msg.m_nY > s ? -1 : 0);
    if (dir != 0) {
        CPen pen(PS_SOLID, 1, RGB(0x80, 0x80, 0x80));
        CPen* pOldPen = m_pDC->SelectObject(&pen);
        const LONG tip = Y + dir * 2 * s;
        m_pDC->MoveTo(x, Y);
        m_pDC->LineTo(x, tip);
        m_pDC->LineTo(x + 3, tip - dir * 3);
        m_pDC->MoveTo(x, tip);
        m_pDC->LineTo(x - 3, tip - dir * 3);
        m_pDC->SelectObject(pOldPen);
    }
    const int nText = static_cast<int>(std::strlen(text));
    MyDrawTextOut(m_pDC, x, Y, text, nText);
    const CSize ext = m_pDC->GetTextExtent(text, nText);
    SetHandle(msg, 0, -3, -ext.cy - 3, ext.cx + 3, 3);
    m_pDC->SetTextColor(crOld);
    if (pOldFont) m_pDC->SelectObject(pOldFont);
    return 1;
}
