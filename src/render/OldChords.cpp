// Old chord symbols (kind 23: root, accidental, suffix with stacked tensions, slash
// bass) and old fret boards (kind 22: a chord name and a guitar grid of music-font
// glyphs).
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Afxgdi.h"
#include "model/CtrlTool.h"
#include "model/PassAllocation.h"
#include "model/QNCtrlPoint.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "render/GlyphTables.h"
#include "render/ScoreView.h"

namespace {

constexpr LONG kHeavy = 900;
constexpr UINT kAlignCentreBaseline = TA_CENTER | TA_BASELINE;
constexpr UINT kAlignLeftBaseline = TA_LEFT | TA_BASELINE;

// The suffix, tension texts and bass root of an old chord symbol's head block, read no
// further than the block holds.
struct ChordParts {
    std::string suffix;
    std::vector<std::string> tensions;
    int bass = -1;  // chordRoot index, -1 when there is none
};

ChordParts ParseChord(const CQNMsg& msg) {
    ChordParts parts;
    const BYTE* p = msg.m_pHead;
    const int len = p ? msg.m_wHeadLen : 0;
    int at = 0;
    const long n = std::clamp<long>(msg.m_lValue, 0, len);
    parts.suffix.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
    at = static_cast<int>(n);
    for (int i = 0; i < msg.m_nCy; ++i) {
        if (at >= len) break;
        const int l = p[at++];
        if (len - at < l) break;
        parts.tensions.emplace_back(reinterpret_cast<const char*>(p + at), static_cast<size_t>(l));
        at += l;
    }
    if (msg.m_nCx >= 0 && at < len && p[at] <= 7 && static_cast<int>(parts.tensions.size()) == std::max<int>(msg.m_nCy, 0))
        parts.bass = p[at];
    return parts;
}

}  // namespace

short CScoreView::DrawChordText(CQNMsg& msg) {
    if (CQNMsg* pOf = OfPass(msg); pOf != &msg) return pOf ? DrawChordText(*pOf) : 0;
    if (!m_pDC || !m_pCtrlTool) return 0;
    const int H = std::abs(MulDiv(m_pCtrlTool->m_lfFont2.lfHeight, m_nLogPixelsY, 72));
    // Chord texts are heavy; the settings keep the weight the user chose.
    LOGFONTA lfText = m_pCtrlTool->m_lfFont2;
    lfText.lfWeight = kHeavy;
    auto textFont = [&](CFont& f, LONG height) {
        LOGFONTA lf = lfText;
        lf.lfHeight = height;
        f.CreateFontIndirect(&lf);
    };
    auto musicFont = [&](CFont& f, LONG height) {
        LOGFONTA lf = m_lfMusic;
        lf.lfHeight = height;
        lf.lfWidth = 0;
        f.CreateFontIndirect(&lf);
    };
    CFont rootFont, suffixFont, tensionFont, acciFont, tensionAcciFont;
    textFont(rootFont, -H);
    textFont(suffixFont, MulDiv(-H, 4, 5));
    textFont(tensionFont, MulDiv(-H, 3, 5));
    musicFont(acciFont, MulDiv(11, -H, 8));
    musicFont(tensionAcciFont, MulDiv(15, -H, 16));

    const HFONT hPrevFont = SelectFontObject(rootFont);
    TEXTMETRICA tm{};
    m_pDC->GetTextMetrics(&tm);
    const LONG A = tm.tmAscent;
    const COLORREF oldColour = m_pDC->SetTextColor(GetColorByVoice(msg));

    CQNMeas* pMeas = msg.m_byParentType == QNOBJ_MEAS ? static_cast<CQNMeas*>(msg.m_pParent) : nullptr;
    LONG x = m_lOrgX + (pMeas ? pMeas->GetRealPosX(&msg) : msg.m_nX);
    const LONG y = m_lOrgY + msg.m_nY;
    const LONG x0 = x;
    LONG top = y;
    const LONG ya = y - A + H / 4;

    // A root or accidental index outside its table draws nothing for that part.
    if (msg.m_wLengthCode <= 7) {
        const char root = chordRoot[msg.m_wLengthCode];
        DrawTextOut(x, y, &root, 1, 0);
        const LONG w = GetTextExtent(root).cx;
        x += w + 1;
        top = std::min(top, ya - w);
    }
    if (msg.m_nValue >= 0 && msg.m_nValue <= 3 && chordAcci[msg.m_nValue] != 0) {
        SelectFontObject(acciFont);
        const char acci = static_cast<char>(chordAcci[msg.m_nValue]);
        DrawTextOut(x, ya, &acci, 1, 0);
        const LONG w = GetTextExtent(acci).cx;
        x += w + 1;
        top = std::min(top, ya - w);
    }

    const ChordParts parts = ParseChord(msg);
    const int n = static_cast<int>(parts.suffix.size());
    const char* suffix = parts.suffix.c_str();
    if (parts.tensions.empty()) {
        SelectFontObject(suffixFont);
        DrawTextOut(x, y, suffix, n, 0);
        const LONG w = n > 0 ? GetTextExtent(suffix, n).cx : 0;
        x += w + 1;
        top = std::min(top, y - w);
    } else {
        SelectFontObject(suffixFont);
        const LONG bw = n > 0 ? GetTextExtent(suffix, n).cx : 0;
        TEXTMETRICA sm{};
        m_pDC->GetTextMetrics(&sm);
        const LONG pitch = sm.tmAscent + sm.tmExternalLeading;
        LONG mw = 0;
        for (const std::string& t : parts.tensions)
            if (!t.empty()) mw = std::max(mw, GetTextExtent(t.c_str(), static_cast<int>(t.size())).cx);
        const LONG th = static_cast<LONG>(parts.tensions.size()) * pitch;
        {
            CFont parenFont;
            textFont(parenFont, -th);
            SelectFontObject(parenFont);
            const LONG pw = GetTextExtent('(').cx;
            mw += 2 * (pw + 1);
            const LONG cw = std::max(bw, mw);
            const LONG cx = x + cw / 2;
            DrawTextOut(static_cast<int>(cx - mw / 2), static_cast<int>(ya), CString("("), 0);
            DrawTextOut(static_cast<int>(cx + mw / 2 - pw), static_cast<int>(ya), CString(")"), 0);
            SelectFontObject(suffixFont);

            const UINT oldAlign = m_pDC->SetTextAlign(kAlignCentreBaseline);
            DrawTextOut(cx, y, suffix, n, 0);
            LONG yl = ya;
            for (const std::string& t : parts.tensions) {
                SelectFontObject(tensionFont);
                const int L = static_cast<int>(t.size());
                const LONG tw = L > 0 ? m_pDC->GetTextExtent(t.c_str(), L).cx : 0;
                m_pDC->SetTextAlign(kAlignLeftBaseline);
                const LONG tx = cx - tw / 2;
                if (L > 0 && (t[0] == '#' || t[0] == 'b')) {
                    SelectFontObject(tensionAcciFont);
                    const char glyph = static_cast<char>(codeAcci[t[0] == '#' ? 1 : 2]);
                    DrawTextOut(tx, yl - H / 4, &glyph, 1, 0);
                    SelectFontObject(tensionFont);
                    const LONG sw = GetTextExtent(t[0]).cx;
                    DrawTextOut(tx + sw, yl, t.c_str() + 1, L - 1, 0);
                } else {
                    DrawTextOut(tx, yl, t.c_str(), L, 0);
                }
                yl -= pitch;
            }
            m_pDC->SetTextAlign(oldAlign);
            x += cw + 1;
            top = std::min(top, yl);
            SelectFontObject(rootFont);  // the parenthesis font is deleted here
        }
    }

    if (msg.m_nCx >= 0 && parts.bass >= 0) {
        SelectFontObject(rootFont);
        const char bass[2] = {'/', chordRoot[parts.bass]};
        DrawTextOut(x, y, bass, 2, 0);
        const LONG w = GetTextExtent(bass, 2).cx;
        x += w + 1;
        top = std::min(top, y - w);
        if (msg.m_nCx > 0 && msg.m_nCx <= 3 && chordAcci[msg.m_nCx] != 0) {
            SelectFontObject(acciFont);
            const char acci = static_cast<char>(chordAcci[msg.m_nCx]);
            DrawTextOut(x, ya, &acci, 1, 0);
            const LONG wa = GetTextExtent(acci).cx;
            x += wa + 1;
            top = std::min(top, ya - wa);
        }
    }

    SelectFontObject(hPrevFont);
    m_pDC->SetTextColor(oldColour);
    if (msg.m_arrCtrlPoint.GetSize() > 0 && msg.m_arrCtrlPoint.GetAt(0))
        msg.m_arrCtrlPoint.GetAt(0)->m_rect = RECT{0, top - y + m_nLineSpace, x - x0, 0};
    return static_cast<short>(x - x0);
}

short CScoreView::DrawFretboard(CQNMsg& msg, int bShowGrid) {
    if (CQNMsg* pOf = OfPass(msg); pOf != &msg) return pOf ? DrawFretboard(*pOf, bShowGrid) : 0;
    if (!m_pDC || !m_pCtrlTool) return 1;
    const short savedX = msg.m_nX, savedY = msg.m_nY;
    const BYTE* p = msg.m_pHead;
    const int len = p ? msg.m_wHeadLen : 0;
    // The name's length as far as the block holds it.
    const int n = static_cast<int>(std::clamp<long>(msg.m_lValue, 0, len));
    if (n != 0) {
        // The copy comes from the pools.
        PassAllocationLock lock(PassAllocationMutex());
        CQNMsg name;
        name = msg;
        if (name.TextToQNMsg(CString(reinterpret_cast<const char*>(p), n)) == 1) {
            DrawChordText(name);
            if (msg.m_arrCtrlPoint.GetSize() > 0 && msg.m_arrCtrlPoint.GetAt(0) && name.m_arrCtrlPoint.GetSize() > 0 &&
                name.m_arrCtrlPoint.GetAt(0))
                *msg.m_arrCtrlPoint.GetAt(0) = *name.m_arrCtrlPoint.GetAt(0);
        }
    }
    if (!bShowGrid) return 1;

    const int H = std::abs(MulDiv(m_pCtrlTool->m_lfFont2.lfHeight, m_nLogPixelsY, 72));
    LOGFONTA lf = m_lfMusic;
    lf.lfHeight = -2 * H;
    lf.lfWidth = 0;
    CFont gridFont;
    gridFont.CreateFontIndirect(&lf);
    const HFONT hPrevFont = SelectFontObject(gridFont);
    m_pDC->SetTextAlign(kAlignLeftBaseline);

    auto glyph = [&](LONG x, LONG y, BYTE code) {
        const char c = static_cast<char>(code);
        DrawTextOut(x, y, &c, 1, 0);
    };
    const LONG gw = GetTextExtent(static_cast<char>(codeBoard[0])).cx;
    const LONG fs = MulDiv(2 * H, 3, 4) / 4;
    msg.m_nY = static_cast<short>(msg.m_nY + 2 * H);
    CQNMeas* pMeas = msg.m_byParentType == QNOBJ_MEAS ? static_cast<CQNMeas*>(msg.m_pParent) : nullptr;
    const LONG gx = m_lOrgX + (pMeas ? pMeas->GetRealPosX(&msg) : msg.m_nX);
    const LONG gy = m_lOrgY + msg.m_nY;
    auto X = [&](int i) { return gx + MulDiv(i * gw, 20, 110); };
    const COLORREF oldColour = m_pDC->SetTextColor(msg.m_dwColor);

    const BYTE base = static_cast<BYTE>((msg.m_wLengthCode >> 8) + 1);
    if (base > 1 && base < 8) {
        glyph(gx, gy, codeBoard[0]);
        glyph(gx, gy, codeFr[base]);
    } else {
        glyph(gx, gy, codeBoard[1]);
    }
    auto barre = [&](BYTE v, LONG y) {
        if (v == 0) return;
        const int lo = v & 15, hi = v >> 4, span = hi - lo;
        if (span > 0 && span < 6) glyph(X(lo), y, codeArc[span]);
    };
    barre(static_cast<BYTE>(msg.m_wLengthCode & 0xFF), gy);
    // Dot and barre rows follow the name; rows the block does not hold are empty.
    auto row = [&](int at) -> BYTE { return at < len ? p[at] : 0; };
    for (int j = 0; j < 4; ++j) barre(row(n + 4 + j), gy + (j + 1) * fs);
    int marks = static_cast<WORD>(msg.m_nValue) & 0xFFF;
    for (int i = 0; i < 6; ++i, marks >>= 2) {
        if ((marks & 3) == 2) glyph(X(i), gy, codeOX[1]);
        if ((marks & 3) == 3) glyph(X(i), gy, codeOX[0]);
    }
    for (int j = 0; j < 4; ++j) {
        const BYTE dots = row(n + j) & 0x3F;
        for (int i = 0; i < 6; ++i)
            if (dots & (1 << i)) glyph(X(i), gy - 4 * fs + (j + 1) * fs, codeOX[2]);
    }

    SelectFontObject(hPrevFont);
    m_pDC->SetTextColor(oldColour);
    msg.m_nX = savedX;
    msg.m_nY = savedY;
    return 1;
}
