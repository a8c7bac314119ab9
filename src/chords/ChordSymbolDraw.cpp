// Drawing of a chord symbol: the name (root, accidental, suffix on the base line, raised
// suffix text, the stacked tensions in brackets, slash bass), the fret-board diagram and
// the rhythm pattern's name, each when shown; the three handles follow the drawing.
#include <algorithm>
#include <cstring>

#include "Afxgdi.h"
#include "chords/ChordRootBass.h"
#include "chords/ChordSymbol.h"
#include "model/CtrlTool.h"
#include "model/PassAllocation.h"
#include "model/QNCtrlPoint.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNSystem.h"
#include "model/SharedHelpers.h"

namespace {

constexpr const char* kNameFace = "Times New Roman";
constexpr const char* kBracketFace = "ZelkovaA";
constexpr short kBold = 8;

// A font of the name, made for one call and deleted with it.
struct NameFont {
    LOGFONTA lf{};
    CFont font;
    NameFont(CDC* pDC, int nTenths, const char* face, short style, bool music) {
        GetDefaultLogFont(lf, static_cast<short>(std::clamp(nTenths, -32767, 32767)), face, style, pDC);
        if (music) ZelkovaLogFontProc(lf, pDC);
        font.CreateFontIndirect(&lf);
    }
};

CSize Extent(CDC* pDC, CFont& font, const char* text, int n) {
    CFont* pOld = pDC->SelectObject(&font);
    const CSize s = n > 0 ? pDC->GetTextExtent(text, n) : CSize(0, 0);
    pDC->SelectObject(pOld);
    return s;
}

int Out(CDC* pDC, CFont& font, int x, int y, const char* text, int n) {
    if (n <= 0) return 0;
    CFont* pOld = pDC->SelectObject(&font);
    pDC->TextOut(x, y, text, n);
    const int w = pDC->GetTextExtent(text, n).cx;
    pDC->SelectObject(pOld);
    return w;
}

// Style bits of a LOGFONT: italic 1, strike-out 2, underline 4, bold 8.
short StyleOf(const LOGFONTA& lf) {
    return static_cast<short>((lf.lfItalic ? 1 : 0) | (lf.lfStrikeOut ? 2 : 0) | (lf.lfUnderline ? 4 : 0) |
                              (lf.lfWeight >= 700 ? 8 : 0));
}

}  // namespace

CRect CChordSymbol::DrawFrame(CDC* pDC, LOGFONT* pFont, short nZoom, unsigned long x, unsigned long y) {
    if (!pDC) return CRect(0, 0, 0, 0);
    // Sizes in tenths of a point before the zoom: root, accidental, suffix, tension
    // accidental, tension digits, brackets.
    int root = 120, acci = 140, suffix = 100, tenAcci = 100, digits = 80, bracket = 130;
    char face[LF_FACESIZE] = {};
    std::strncpy(face, kNameFace, LF_FACESIZE - 1);
    short style = kBold;
    if (pFont) {
        const int S = pFont->lfHeight * 10;
        root = S;
        suffix = MulDiv(S, 8, 10);
        acci = MulDiv(suffix, 3, 2);
        tenAcci = suffix;
        digits = MulDiv(suffix, 8, 10);
        bracket = MulDiv(suffix, 13, 10);
        std::memcpy(face, pFont->lfFaceName, LF_FACESIZE);
        face[LF_FACESIZE - 1] = 0;
        style = StyleOf(*pFont);
    }
    auto zoom = [nZoom](int v) { return MulDiv(v, nZoom, 100); };

    const int px = m_byParentType == QNOBJ_MEAS && m_pParent ? static_cast<CQNMeas*>(m_pParent)->GetRealPosX(this) : m_nX;
    const int x0 = static_cast<int>(static_cast<long>(x)) + px;
    const int y0 = static_cast<int>(static_cast<long>(y)) + MulDiv(m_nY, nZoom, 100);

    NameFont fRoot(pDC, zoom(root), face, style, false);
    NameFont fAcci(pDC, zoom(acci), face, style, true);
    NameFont fSuffix(pDC, zoom(suffix), face, style, false);
    NameFont fTenAcci(pDC, zoom(tenAcci), face, style, true);
    NameFont fDigits(pDC, zoom(digits), face, style, false);

    const UINT oldAlign = pDC->SetTextAlign(TA_BASELINE | TA_LEFT);
    CFont* pOldFont = pDC->SelectObject(&fRoot.font);

    // 1. Root letter and its accidental, raised by half the letter's height.
    const CString rootName = procChordRtBsInfo.GetRootName(m_nRoot);
    const char letter = rootName.GetLength() > 0 ? rootName[0] : 'C';
    const CSize rootExt = Extent(pDC, fRoot.font, &letter, 1);
    int W = rootExt.cx;
    const int H = rootExt.cy;
    Out(pDC, fRoot.font, x0, y0, &letter, 1);
    if (const char a = AsciiToAcci(procChordRtBsInfo.GetRootTemp(m_nRoot)); a != 0) W += Out(pDC, fAcci.font, x0 + W, y0 - (H >> 1), &a, 1);

    // 2. The base text; digits drop a little ('7' the most).
    const CString& base = m_Surfix.m_strBase;
    int B = 0, bw = 0;
    if (!base.IsEmpty()) {
        B = Extent(pDC, fSuffix.font, base, base.GetLength()).cy;
        const int q = B / 5;
        int cx = x0 + W;
        for (int i = 0; i < base.GetLength(); ++i) {
            const char c = base[i];
            const int drop = c == '7' ? q : (c >= '0' && c <= '9') ? (q >> 1) : 0;
            cx += Out(pDC, fSuffix.font, cx, y0 + drop, &c, 1);
        }
        bw = cx - (x0 + W);
    } else {
        B = Extent(pDC, fSuffix.font, "A", 1).cy;
    }
    const int y1 = y0 + B / 5 + (B >> 2);

    // 4. The raised text starts where the base text does.
    const CString& upper = m_Surfix.m_strUpper;
    int rw = 0, R = 0;
    if (!upper.IsEmpty()) {
        R = Extent(pDC, fSuffix.font, upper, upper.GetLength()).cy;
        rw = Out(pDC, fSuffix.font, x0 + W, y1 - B, upper, upper.GetLength());
    } else {
        R = Extent(pDC, fSuffix.font, "A", 1).cy;
    }

    // 5. Tensions, stacked upwards between brackets as tall as the stack.
    int T = 0, stack = 0;
    const bool tensions = !m_Surfix.m_strTension.IsEmpty() && m_Surfix.m_nTensionCount > 0;
    if (tensions) {
        const int count = std::min<int>(m_Surfix.m_nTensionCount, kMaxTensions);
        int tx = W + rw, lift = 0, size = bracket;
        short bracketStyle = kBold;
        if (count > 1) {
            lift = B / 5;
            size = bracket * count;
            bracketStyle = 0;
        }
        NameFont fBracket(pDC, zoom(size), kBracketFace, bracketStyle, false);
        const int open = Out(pDC, fBracket.font, x0 + tx, y1 - B - lift, "(", 1);
        tx += open;
        int A = 0, AH = 0;
        for (int i = 0; i < count; ++i)
            if (m_Surfix.m_byTensionAcci[i]) {
                const char g = static_cast<char>(m_Surfix.m_byTensionAcci[i]);
                const CSize s = Extent(pDC, fTenAcci.font, &g, 1);
                A = s.cx;
                AH = s.cy;
                break;
            }
        int ty = -B, widest = 0;
        for (int i = 0; i < count; ++i) {
            if (m_Surfix.m_byTensionAcci[i]) {
                const char g = static_cast<char>(m_Surfix.m_byTensionAcci[i]);
                Out(pDC, fTenAcci.font, x0 + tx, y1 + ty - (AH >> 3), &g, 1);
            }
            const int n = std::clamp<int>(m_Surfix.m_byTensionDigit[i][2], 0, 2);
            const char d[2] = {static_cast<char>(m_Surfix.m_byTensionDigit[i][0]),
                               static_cast<char>(m_Surfix.m_byTensionDigit[i][1])};
            const CSize ds = Extent(pDC, fDigits.font, d, n);
            Out(pDC, fDigits.font, x0 + tx + A, y1 + ty, d, n);
            const int step = std::max(0, MulDiv(ds.cy, 8, 10));
            ty -= step;
            stack += step;
            widest = std::max(widest, A + static_cast<int>(ds.cx));
        }
        tx += widest;
        const int close = Out(pDC, fBracket.font, x0 + tx, y1 - B - lift, ")", 1);
        T = open + widest + close;
    }

    // 6, 7. Name width, then the slash bass on the base line.
    int NW = W + std::max(bw, rw + T);
    if (m_nBass > 0) {
        const CString bassName = procChordRtBsInfo.GetBaseName(m_nBass);
        const char slash[2] = {'/', bassName.GetLength() > 0 ? bassName[0] : 'C'};
        const int sw = Out(pDC, fRoot.font, x0 + NW, y0, slash, 2);
        int aw = 0;
        if (const char a = AsciiToAcci(procChordRtBsInfo.GetBaseTemp(m_nBass)); a != 0)
            aw = Out(pDC, fAcci.font, x0 + NW + sw, y0 - (H >> 1), &a, 1);
        NW += sw + aw;
    }

    // 8. The rectangle relative to the name's origin.
    int top = -H;
    if (tensions)
        top = -stack - B + B / 5 + (B >> 2);
    else if (!upper.IsEmpty())
        top = -R - B + B / 5 + (B >> 2);
    pDC->SetTextAlign(oldAlign);
    pDC->SelectObject(pOldFont);
    return CRect(0, top, NW, (H >> 2) + B / 5);
}

CRect CChordSymbol::Draw(CDC* pDC, LOGFONT* pFont, short nZoom, unsigned long x, unsigned long y) {
    if (!pDC) return CRect(0, 0, 0, 0);
    const COLORREF oldColour = pDC->SetTextColor(m_dwColor);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    CRect name(0, 0, 0, 0);
    if (m_bShowName) name = DrawFrame(pDC, pFont, nZoom, x, y);
    pDC->SetTextColor(oldColour);

    const int px = m_byParentType == QNOBJ_MEAS && m_pParent ? static_cast<CQNMeas*>(m_pParent)->GetRealPosX(this) : m_nX;
    const unsigned long ox = x + static_cast<unsigned long>(px);
    const unsigned long oy = y + static_cast<unsigned long>(MulDiv(m_nY, nZoom, 100));
    CRect fret(0, 0, 0, 0);
    if (m_bShowFret) fret = m_FretBoard.Draw(pDC, nZoom, ox, oy);

    CRect rhythm(0, 0, 0, 0);
    const CQNDoc* pDoc = m_pSystem ? m_pSystem->m_pDoc : nullptr;
    const bool rhythmShown = m_pRhythm && (!m_pSystem || CQNCtrlTool::m_bShowRhythm != 0 ||
                                           (pDoc && pDoc->m_CtrlTool.m_bShowRhythmDoc != 0));
    if (rhythmShown) rhythm = m_pRhythm->Draw(pDC, nZoom, ox, oy);

    {
        // The handles are made at the first drawing: from the pools, under the lock of
        // the passes that draw other pages on other threads.
        PassAllocationLock lock(PassAllocationMutex());
        MakeMsgCtrlPoint();
    }
    pDC->SetBkMode(oldMode);

    CRect handles[3] = {name, fret, CRect(0, 0, 0, 0)};
    handles[1].OffsetRect(m_FretBoard.m_nX, m_FretBoard.m_nY);
    if (rhythmShown) {
        handles[2] = rhythm;
        handles[2].OffsetRect(m_pRhythm->m_nX, m_pRhythm->m_nY);
    }
    CRect result = name;
    for (int i = 0; i < 3; ++i) {
        if (i < m_arrCtrlPoint.GetSize() && m_arrCtrlPoint[i]) m_arrCtrlPoint[i]->m_rect = handles[i];
        result.UnionRect(result, handles[i]);
    }
    m_nAcciGap = static_cast<short>(x);
    m_nStemDraw = static_cast<short>(y);
    return result;
}
