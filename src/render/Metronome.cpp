// Metronome marks: a beat note, an equals sign and a second note or a tempo number,
// in two layouts. The older one takes its size from the settings' tempo font; the
// newer one takes fonts and a leading text from the mark's head block.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "model/ByteOrder.h"
#include "model/CtrlTool.h"
#include "model/PassAllocation.h"
#include "model/QNDoc.h"
#include "model/QNPage.h"
#include "model/QNSystem.h"
#include "model/SharedHelpers.h"
#include "render/DrawAdapters.h"
#include "render/GlyphTables.h"
#include "render/ScoreView.h"
#include "render/detail/SymbolPlace.h"
#include "render/detail/TextFont.h"
#include "render/detail/Unzoomed.h"
#include "render/detail/ViewInternals.h"

namespace {

// The head block of a newer mark: number font, size and style; text font, size and
// style; the text.
constexpr int kNumberFields = 5;
constexpr int kTextFields = 10;
constexpr int kMaxText = 255;
// The highest note value codeNote shows.
constexpr unsigned kLastNote = 8;

// The document a mark belongs to, through its system or its page; null without.
CQNDoc* OwnDoc(const CQNMsg& msg) {
    if (msg.m_pSystem && CQNSystem::IsLive(msg.m_pSystem) && msg.m_pSystem->m_pDoc) return msg.m_pSystem->m_pDoc;
    if (msg.m_pPage && msg.m_pPage != DocumentSymbolPage()) return msg.m_pPage->m_pDoc;
    return nullptr;
}

LONG Width(CDC* pDC, BYTE code) {
    const char c = static_cast<char>(code);
    return pDC->GetTextExtent(&c, 1).cx;
}
void Glyph(CDC* pDC, LONG x, LONG y, BYTE code) {
    const char c = static_cast<char>(code);
    MyDrawTextOut(pDC, x, y, &c, 1);
}

// The music font of a mark at a size in tenths of a point.
bool MakeNoteFont(CFont& font, CDC* pDC, int nTenths) {
    LOGFONTA lf{};
    GetDefaultLogFont(lf, static_cast<short>(nTenths), kMusicFontFace, 0, pDC);
    ZelkovaLogFontProc(lf, pDC);
    return font.CreateFontIndirect(&lf) != 0;
}

// The font, colour and alignment a drawing found, put back when it ends.
class SavedTextState {
public:
    SavedTextState(CDC* pDC, COLORREF cr, UINT nAlign)
        : m_pDC(pDC), m_crOld(pDC->SetTextColor(cr)), m_nAlignOld(pDC->SetTextAlign(nAlign)) {}
    ~SavedTextState() {
        if (m_pFontOld) m_pDC->SelectObject(m_pFontOld);
        m_pDC->SetTextAlign(m_nAlignOld);
        m_pDC->SetTextColor(m_crOld);
    }
    SavedTextState(const SavedTextState&) = delete;
    SavedTextState& operator=(const SavedTextState&) = delete;
    // Selects a font; the first font replaced is the one put back.
    void Select(CFont& font) {
        if (!font.m_hObject) return;
        CFont* pOld = m_pDC->SelectObject(&font);
        if (!m_pFontOld) m_pFontOld = pOld;
    }
    // Selects the font found at the start again.
    void Restore() {
        if (m_pFontOld) m_pDC->SelectObject(m_pFontOld);
    }

private:
    CDC* m_pDC;
    COLORREF m_crOld;
    UINT m_nAlignOld;
    CFont* m_pFontOld = nullptr;
};

// What a drawing of a copy of a mark wrote (the text offsets of a first drawing, the
// handles) goes back into the stored mark, and nothing else: passes drawing other pages
// read the other fields of the symbols of earlier measures meanwhile (the measure
// numbers count the multi-measure rests), and a second drawing writes nothing at all.
void KeepDrawnMark(CQNMsg& msg, const CQNMsg& mark) {
    Renew(msg.m_nValue, mark.m_nValue);
    Renew(msg.m_nCx, mark.m_nCx);
    Renew(msg.m_nCy, mark.m_nCy);
    const int n = mark.m_arrCtrlPoint.GetSize();
    if (msg.m_arrCtrlPoint.GetSize() != n) {
        // Handles made by the drawing: the mark takes copies of the copy's.
        msg.DeleteAllCtrlPoints();
        for (int i = 0; i < n; ++i) {
            const CQNCtrlPoint* q = mark.m_arrCtrlPoint.GetAt(i);
            auto* p = q ? new (std::nothrow) CQNCtrlPoint(*q) : new (std::nothrow) CQNCtrlPoint;
            if (!p) break;
            msg.m_arrCtrlPoint.Add(p);
        }
    }
    for (int i = 0; i < std::min(n, msg.m_arrCtrlPoint.GetSize()); ++i) {
        CQNCtrlPoint* p = msg.m_arrCtrlPoint.GetAt(i);
        const CQNCtrlPoint* q = mark.m_arrCtrlPoint.GetAt(i);
        if (!p || !q) continue;
        Renew(p->m_rect.left, q->m_rect.left);
        Renew(p->m_rect.top, q->m_rect.top);
        Renew(p->m_rect.right, q->m_rect.right);
        Renew(p->m_rect.bottom, q->m_rect.bottom);
        Renew(p->m_nKind, q->m_nKind);
    }
    Renew(msg.m_byCtrlPointNum, mark.m_byCtrlPointNum);
}

LONG RectWidth(const CQNCtrlPoint* p) { return p ? p->m_rect.right - p->m_rect.left : 0; }
LONG RectHeight(const CQNCtrlPoint* p) { return p ? p->m_rect.bottom - p->m_rect.top : 0; }

}  // namespace

CSize CQNMetronomMsg::DrawMsg(CDC* pDC, CRect* pAnchor, CQNCtrlTool*, CFontDatas* pFontDatas, short nPercent, int) {
    if (!pDC || !pAnchor) return CSize(0, 0);
    return m_wFlags == 1 ? DrawVersion1(pDC, pAnchor, pFontDatas, nPercent)
                         : DrawVersion0(pDC, pAnchor, pFontDatas, nPercent);
}

CSize CQNMetronomMsg::DrawVersion0(CDC* pDC, CRect* pAnchor, CFontDatas*, short) {
    const CQNDoc* pDoc = OwnDoc(*this);
    const LOGFONTA lfTempo = pDoc ? pDoc->m_CtrlTool.m_lfFont7 : CQNCtrlTool().m_lfFont7;
    const short s = static_cast<short>(static_cast<int64_t>(lfTempo.lfHeight) * 10);
    if (static_cast<WORD>(m_nHeadType) > kLastNote) return CSize(0, 0);
    // A mark drawn before its handles were built gets them now.
    if (m_arrCtrlPoint.GetSize() == 0) MakeMsgCtrlPoint();

    LONG x = static_cast<short>(pAnchor->left), y = static_cast<short>(pAnchor->top);
    const LONG x0 = x;
    CFont noteFont;
    MakeNoteFont(noteFont, pDC, s);
    // The small shifts below (equals bars, dots, number, parentheses, handle) scale
    // with the note font's height in pixels, as in the newer layout; taken from its
    // size in tenths of a point they would be nearly eight times too large at 96 dpi
    // and tear the equals sign apart.
    const int h = std::abs(MulDiv(s, pDC->GetDeviceCaps(LOGPIXELSY), 720));
    SavedTextState state(pDC, m_dwColor, TA_RIGHT | TA_BASELINE);
    state.Select(noteFont);
    if (m_byParen) Glyph(pDC, x - 1, y + (h >> 5), codeParenthLeft);
    pDC->SetTextAlign(TA_LEFT | TA_BASELINE);

    const BYTE first = codeNote[m_nHeadType];
    Glyph(pDC, x, y, first);
    const LONG dotW = Width(pDC, codeDot);
    if (m_byAccidental != 0) {
        const LONG w = m_nHeadType < 2 ? Width(pDC, first) : Width(pDC, codeStdHead[3]);
        x += w / 2 + 4;
        for (int i = 0; i < m_byAccidental; ++i, x += dotW) Glyph(pDC, x, y, codeDot);
    } else {
        x += Width(pDC, first) + 4;
    }
    const LONG m = Width(pDC, codeMinus);
    x += m / 2 + 4;
    Glyph(pDC, x, y, codeMinus);
    Glyph(pDC, x, y - (h >> 2), codeMinus);
    x += m + 5;

    if (m_wLengthCode <= kLastNote) {
        const BYTE second = codeNote[m_wLengthCode];
        Glyph(pDC, x, y, second);
        const LONG w2 = m_wLengthCode < 3 ? Width(pDC, second) : Width(pDC, codeStdHead[3]);
        x += w2 / 2 + 4;
        if (m_byDots != 0) {
            for (int i = 0; i < m_byDots; ++i, x += dotW) Glyph(pDC, x, y + (h >> 3), codeDot);
            x += w2 + 4;
        }
        y += (h >> 4);
        x += 4;
    } else {
        // The settings keep the tempo font in points.
        LOGFONTA lf = lfTempo;
        lf.lfHeight = NegativePixelHeight(lfTempo.lfHeight, pDC->GetDeviceCaps(LOGPIXELSY), 72);
        CFont numberFont;
        if (numberFont.CreateFontIndirect(&lf)) pDC->SelectObject(&numberFont);
        pDC->SetTextColor(m_dwColor);
        pDC->SetTextAlign(TA_LEFT | TA_BASELINE);
        char text[16];
        std::snprintf(text, sizeof text, "%d", static_cast<short>(m_lValue & 0xFFFF));
        const int n = static_cast<int>(std::strlen(text));
        const CSize ext = pDC->GetTextExtent(text, n);
        y += (h >> 5);
        MyDrawTextOut(pDC, x, y, text, n);
        x += ext.cx;
        if (noteFont.m_hObject) pDC->SelectObject(&noteFont);
    }
    pDC->SetTextAlign(TA_LEFT | TA_BASELINE);
    if (m_byParen) Glyph(pDC, x + 1, y, codeParenthRight);
    state.Restore();

    CQNCtrlPoint* p = SymbolHandle(*this, 0);
    if (!p) return CSize(0, 0);
    p->m_rect.right = x - x0;
    p->m_rect.top = -((h >> 2) + (h >> 1));
    return CSize(RectWidth(p), RectHeight(p));
}

CSize CQNMetronomMsg::DrawVersion1(CDC* pDC, CRect* pAnchor, CFontDatas* pFontDatas, short nPercent) {
    const CQNDoc* pDoc = OwnDoc(*this);
    if (m_arrCtrlPoint.GetSize() < 2) MakeMsgCtrlPoint();
    const int dpi = pDC->GetDeviceCaps(LOGPIXELSY);

    // A block too short for its number fields takes font 0 at the settings' tempo
    // size; one too short for the text fields has no text.
    BYTE* pHead = nullptr;
    const int nHead = GetHead(pHead);
    short nNumberFont = 0, nNumberSize = 0, nTextFont = 0, nTextSize = 0;
    BYTE byNumberStyle = 0, byTextStyle = 0;
    const char* pText = nullptr;
    int nText = 0;
    if (pHead && nHead >= kNumberFields) {
        nNumberFont = static_cast<short>(GetLE16(pHead));
        nNumberSize = static_cast<short>(GetLE16(pHead + 2));
        byNumberStyle = pHead[4];
    } else {
        nNumberSize = static_cast<short>(pDoc ? pDoc->m_CtrlTool.m_lfFont7.lfHeight : CQNCtrlTool().m_lfFont7.lfHeight);
    }
    if (pHead && nHead >= kTextFields) {
        nTextFont = static_cast<short>(GetLE16(pHead + 5));
        nTextSize = static_cast<short>(GetLE16(pHead + 7));
        byTextStyle = pHead[9];
        pText = reinterpret_cast<const char*>(pHead + kTextFields);
        nText = std::min(nHead - kTextFields, kMaxText);
    }
    const bool bText = nText > 0;
    const int n = MulDiv(nNumberSize, nPercent, 100), t = MulDiv(nTextSize, nPercent, 100);
    const int g = std::abs(MulDiv(n, dpi, 72)) >> 2;

    short x = static_cast<short>(pAnchor->left), y = static_cast<short>(pAnchor->top);
    CFont noteFont;
    MakeNoteFont(noteFont, pDC, n * 10 + (n * 10) / 3);
    SavedTextState state(pDC, m_dwColor, TA_LEFT | TA_BASELINE);

    if (bText) {
        const LOGFONTA lf = MakeTextLogFont(pFontDatas, nTextFont, byTextStyle, -(t * dpi / 72));
        CFont textFont;
        if (textFont.CreateFontIndirect(&lf)) state.Select(textFont);
        MyDrawTextOut(pDC, x, y, pText, nText);
        // The notes' offset is kept in the mark: measured at the document's scale.
        CSize ext;
        {
            const UnzoomedScale unzoomed(pDC);
            ext = pDC->GetTextExtent(pText, nText);
        }
        if (m_nValue == 0) {
            // The first drawing puts the notes a gap after the text; later the user's
            // dragging moves them.
            m_nValue = 1;
            m_nCx = static_cast<short>(ext.cx + g);
            m_nCy = 0;
            MakeMsgCtrlPoint();
        }
        if (CQNCtrlPoint* p = SymbolHandle(*this, 0)) {
            p->m_rect.right = p->m_rect.left + ext.cx;
            p->m_rect.top = p->m_rect.bottom - ext.cy;
        }
        x = static_cast<short>(x + m_nCx);
        y = static_cast<short>(y + MulDiv(m_nCy, nPercent, 100));
        state.Restore();
    }

    state.Select(noteFont);
    const short xs = x;
    if (m_byParen) {
        Glyph(pDC, x, y, codeParenthLeft);
        x = static_cast<short>(x + Width(pDC, codeParenthLeft) + g);
    }
    LONG H = 3 * g;
    if (static_cast<WORD>(m_nHeadType) <= kLastNote) {
        // The notes stand half a line spacing above the baseline.
        const short L = pDoc ? pDoc->m_nLineSpace : 0;
        const short yn = static_cast<short>(y - (L >> 1));
        // A note of that length code, then one dot when it has any; shorter notes (4
        // and on) are followed by half the gap.
        auto noteAndDot = [&](int code, bool bDot) {
            const BYTE note = codeNote[code];
            Glyph(pDC, x, yn, note);
            x = static_cast<short>(x + Width(pDC, note) + (code >= 4 ? g / 2 : g));
            if (bDot) {
                Glyph(pDC, x, yn, codeDot);
                x = static_cast<short>(x + Width(pDC, codeDot) + g);
            }
        };
        noteAndDot(m_nHeadType, m_byAccidental != 0);
        Glyph(pDC, x, y, codeMinus);
        Glyph(pDC, x, y - g, codeMinus);
        x = static_cast<short>(x + Width(pDC, codeMinus) + g);
        if (m_wLengthCode <= kLastNote) {
            noteAndDot(m_wLengthCode, m_byDots != 0);
        } else {
            const LOGFONTA lf = MakeTextLogFont(pFontDatas, nNumberFont, byNumberStyle, -(n * dpi / 72));
            CFont numberFont;
            if (numberFont.CreateFontIndirect(&lf)) pDC->SelectObject(&numberFont);
            char text[16];
            std::snprintf(text, sizeof text, "%d", static_cast<int>(m_lValue));
            const int len = static_cast<int>(std::strlen(text));
            MyDrawTextOut(pDC, x, y, text, len);
            const CSize ext = pDC->GetTextExtent(text, len);
            x = static_cast<short>(x + ext.cx + g);
            H = ext.cy;
            if (noteFont.m_hObject) pDC->SelectObject(&noteFont);
        }
    }
    if (m_byParen) Glyph(pDC, x, y, codeParenthRight);
    state.Restore();

    CQNCtrlPoint* pPart = SymbolHandle(*this, bText ? 1 : 0);
    if (pPart) {
        pPart->m_rect.right = pPart->m_rect.left + (x - xs);
        pPart->m_rect.top = pPart->m_rect.bottom - H;
    }
    if (!bText) return CSize(x - xs, H);
    const CQNCtrlPoint* p0 = SymbolHandle(*this, 0);
    return CSize(std::max(RectWidth(p0), RectWidth(pPart)), std::max(RectHeight(p0), RectHeight(pPart)));
}

short CScoreView::DrawMetronome(CQNMsg& msg) {
    if (CQNMsg* pOf = OfPass(msg); pOf != &msg) return pOf ? DrawMetronome(*pOf) : 0;
    if (!m_pDC) return 1;
    const CQNMeas* pMeas = SymbolMeas(msg);
    const short x = static_cast<short>(m_lOrgX + (pMeas ? pMeas->GetRealPosX(&msg) : msg.m_nX));
    const short y = static_cast<short>(m_lOrgY + (pMeas ? MulDiv(msg.m_nY, m_nStaffSizePercent, 100) : msg.m_nY));
    // Drawn through the mark's drawing class; what the drawing writes (handles, text
    // offsets) goes back into the stored symbol. The copy comes from the pools.
    PassAllocationLock lock(PassAllocationMutex());
    CQNMetronomMsg mark;
    mark = msg;
    CRect anchor(x, y, x, y);
    mark.DrawMsg(m_pDC, &anchor, m_pCtrlTool, m_pDoc ? &m_pDoc->m_FontDatas : nullptr, 100, 0);
    // A staff's own mark is drawn by every line that shows the staff: the copy each
    // drew is that line's, and the mark keeps nothing of it.
    if (!m_bStaffSymbols) KeepDrawnMark(msg, mark);
    return 1;
}
