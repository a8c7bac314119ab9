// Drawing of the fret-board diagram: a grid glyph of the music font, the barre arcs,
// the muted and open marks on the grid's bottom line and the finger dots in the rows
// of their frets, with a "5fr." label when the diagram starts above the nut.
#include <cstdio>
#include <cstdlib>

#include "Afxgdi.h"
#include "chords/FretBoard.h"
#include "model/SharedHelpers.h"
#include "render/GlyphTables.h"

namespace {

constexpr const char* kFretLabelFace = "Times New Roman";
constexpr short kPlainStyle = 0;
constexpr short kBoldStyle = 8;
// A diagram starting above this base fret gets no label.
constexpr short kLastLabelledBase = 12;
// Rows of the grid: frets 1 to 4 stand in rows 1 to 4, the marks of muted and open
// strings on the bottom line (row 4).
constexpr int kGridRows = 4;
constexpr int kMarkRow = 4;

void DrawGlyph(CDC* pDC, LONG x, LONG y, unsigned char code) {
    const char c = static_cast<char>(code);
    pDC->TextOut(static_cast<int>(x), static_cast<int>(y), &c, 1);
}

}  // namespace

CRect CFretBoard::Draw(CDC* pDC, short nZoom, unsigned long x, unsigned long y) {
    if (!pDC) return CRect(0, 0, 0, 0);
    const COLORREF oldColour = pDC->SetTextColor(m_dwColor);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const CRect rc = DrawFrame(pDC, nZoom, x, y);
    pDC->SetBkMode(oldMode);
    pDC->SetTextColor(oldColour);
    return rc;
}

CRect CFretBoard::DrawFrame(CDC* pDC, short nZoom, unsigned long x, unsigned long y) {
    if (!pDC) return CRect(0, 0, 0, 0);
    LOGFONTA lfLabel{}, lfGlyph{};
    GetDefaultLogFont(lfLabel, static_cast<short>(MulDiv(m_nPointSize, nZoom, 400)), kFretLabelFace, kPlainStyle, pDC);
    GetDefaultLogFont(lfGlyph, static_cast<short>(MulDiv(m_nPointSize, nZoom, 100)), m_szFace, kBoldStyle, pDC);
    ZelkovaLogFontProc(lfGlyph, pDC);
    CFont labelFont, glyphFont;
    labelFont.CreateFontIndirect(&lfLabel);
    glyphFont.CreateFontIndirect(&lfGlyph);
    CFont* pOldFont = pDC->SelectObject(&glyphFont);
    // Every glyph and the label stand on their base line at the given y.
    const UINT oldAlign = pDC->SetTextAlign(TA_LEFT | TA_BASELINE);

    // The grid is as high as its glyph is wide, and a little wider than that.
    const char grid = static_cast<char>(codeBoard[0]);
    const LONG h = pDC->GetTextExtent(&grid, 1).cx;
    const LONG w = MulDiv(h, 105, 100);
    // The x offset is not zoomed (the owner places the diagram), the y offset is.
    const LONG x0 = static_cast<LONG>(x) + m_nX;
    const LONG y0 = static_cast<LONG>(y) + MulDiv(m_nY, nZoom, 100) + h / 4;
    LONG width = w;

    if (m_FretInfo.m_nBaseFret > 0) {
        DrawGlyph(pDC, x0, y0 + h, codeBoard[0]);
        if (m_FretInfo.m_nBaseFret <= kLastLabelledBase) {
            char label[16];
            const int n = std::snprintf(label, sizeof label, "%dfr.", m_FretInfo.m_nBaseFret + 1);
            pDC->SelectObject(&labelFont);
            pDC->TextOut(static_cast<int>(x0 + w), static_cast<int>(y0 + (h >> 2)), label, n);
            width += pDC->GetTextExtent(label, n).cx;
            pDC->SelectObject(&glyphFont);
        }
    } else {
        DrawGlyph(pDC, x0, y0 + h, codeBoard[1]);
    }

    for (int i = 0; i < kFretBarres; ++i) {
        const int from = m_FretInfo.m_byBarre[i][0];
        const int to = m_FretInfo.m_byBarre[i][1];
        if (from == to) continue;
        const int span = std::abs(from - to);
        const int low = from < to ? from : to;
        if (low < kFretStrings && span < kFretStrings)
            DrawGlyph(pDC, x0 + MulDiv(w, low, kFretStrings), y0 + MulDiv(h, i + 4, kGridRows) + (h / 4) / 6,
                      codeArc[span]);
    }

    for (int i = 0; i < kFretStrings; ++i) {
        const int fret = m_FretInfo.m_byFret[i];
        unsigned char code = 0;
        int row = kMarkRow;
        if (fret == -1) {
            code = codeOX[0];
        } else if (fret == 0) {
            code = codeOX[1];
        } else if (fret >= 1 && fret <= kGridRows) {
            code = codeOX[2];
            row = fret;
        } else {
            continue;  // not set
        }
        DrawGlyph(pDC, x0 + MulDiv(w, i, kFretStrings), y0 + MulDiv(h, row, kGridRows), code);
    }

    pDC->SetTextAlign(oldAlign);
    pDC->SelectObject(pOldFont);
    // Both fonts are deleted here, after the old one is back.
    return CRect(0, 0, width, h + h / 3);
}
