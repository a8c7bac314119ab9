// A note: head, stem, flag or grace slash, ledger lines, dots and parentheses, all as
// characters of the music font; then its marks and attached symbols.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Font.h"
#include "model/CtrlTool.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "render/GlyphTables.h"
#include "render/ScoreView.h"
#include "render/detail/NoteGeometry.h"
#include "render/detail/StaffFont.h"
#include "render/detail/ViewInternals.h"

thread_local int g_nLastHeadWidth = 0;

namespace {

// NOT(destination XOR (brush OR source)): black source pixels take the brush colour on
// white, white source pixels leave the destination alone.
constexpr DWORD kRopPaintGlyph = 0x00A90189;

constexpr short kHeadNone = 0, kHeadStandard = 1, kHeadCross = 2, kHeadSlash = 3, kHeadBox = 4, kHeadBox2 = 5;
constexpr short kFirstDrumHead = 6, kLastDrumHead = 26, kFirstTabHead = 100;
constexpr WORD kFlagChordHeight = 0x0008;
constexpr WORD kFlagCross = QNFLAG_ON_STAFF_ABOVE | QNFLAG_ON_STAFF_BELOW;

// The head glyph of a style; 0 draws none. Styles without a glyph of their own (27 to
// 99, negative ones) draw the standard head.
BYTE HeadGlyph(short style, int code) {
    if (style == kHeadNone) return 0;
    if (style == kHeadCross) return codeCrossHead[3];
    if (style == kHeadSlash) return codeSlashHead[code];
    if (style == kHeadBox) return codeBoxHead[1];
    if (style == kHeadBox2) return codeBoxHead[0];
    if (style >= kFirstDrumHead && style <= kLastDrumHead) return codeDrumHead[style - kFirstDrumHead];
    if (style >= kFirstTabHead) return static_cast<BYTE>(style & 0xFF);
    return codeStdHead[code];
}

// The fret number a tablature head shows: one digit up to 9, else the last two.
CString FretText(short style) {
    const int v = style - kFirstTabHead;
    char text[3] = {0, 0, 0};
    if (v < 10) {
        text[0] = static_cast<char>(style - 52);
    } else {
        text[0] = static_cast<char>('0' + (v / 10) % 10);
        text[1] = static_cast<char>('0' + v % 10);
    }
    return CString(text);
}

}  // namespace

short DrawnStemLength(const CQNMsg& note, int nFontSize) {
    const int F = nFontSize;
    const int size = note.m_wSize != 0 ? note.m_wSize : 16;
    // Wide arithmetic: a stem length read from a damaged file may be any 32-bit value.
    int64_t t = note.m_lNoteHeight;
    const int64_t mag = t < 0 ? -t : t;
    if (mag > F) t = (t < 0 ? -1 : 1) * (F + ((mag - F) * 16) / size);
    return static_cast<short>(std::clamp<int64_t>(t, -32768, 32767));
}

short DrawnNoteHeight(const CQNMsg& note, int nFontSize, short nLineSpace) {
    return NoteLengthIndex(note) <= 1 ? nLineSpace : DrawnStemLength(note, nFontSize);
}

bool ChordGivesHeight(const CQNMsg& note) { return (note.m_wFlags & kFlagChordHeight) != 0; }

short HeadHandleShift(const CQNMsg& note, short nStem, short nLineSpace) {
    return note.m_wSize < 16 && nStem < 0 ? static_cast<short>(MulDiv(nLineSpace, note.m_wSize, 16)) : 0;
}

CQNMeas* NoteMeasure(const CQNMsg& msg) {
    // The parent itself says what it is: a member a routine moved under a beam or chord
    // may still say a measure holds it.
    if (msg.m_byParentType != QNOBJ_MEAS || !msg.m_pParent || msg.m_pParent->m_byObjectType != QNOBJ_MEAS)
        return nullptr;
    return static_cast<CQNMeas*>(msg.m_pParent);
}

int NoteLengthIndex(const CQNMsg& msg) { return std::min<int>(msg.m_wLengthCode, 8); }

CQNStaff* CScoreView::GetNoteViewStaff(const CQNMsg& note) {
    CQNMeas* pMeas = NoteMeasure(note);
    if (!pMeas) return nullptr;
    if (note.m_wFlags & QNFLAG_ON_STAFF_ABOVE)
        if (CQNMeas* pUp = pMeas->GetUpMeas()) return pUp->GetParentStaff();
    if (note.m_wFlags & QNFLAG_ON_STAFF_BELOW)
        if (CQNMeas* pDown = pMeas->GetDownMeas()) return pDown->GetParentStaff();
    return pMeas->GetParentStaff();
}

CSize CScoreView::GetNoteHeadSize() { return GetTextExtent(static_cast<char>(codeStdHead[2])); }

short CScoreView::DrawNote(CQNMsg& note, int nPass, unsigned char byMode, int bStem, int bNoFlag, int bDisplaced) {
    if (CQNMsg* pOf = OfPass(note); pOf != &note)
        return pOf ? DrawNote(*pOf, nPass, byMode, bStem, bNoFlag, bDisplaced) : 0;
    if (!m_pDC || !m_pDC->m_hDC || !m_pDoc) return 0;
    CQNMeas* pMeas = NoteMeasure(note);
    const LONG ox = m_lOrgX, oy = m_lOrgY;
    const short saveLine = m_nLineSpace, savePercent = m_nStaffSizePercent;

    // A note shown on a staff of another size takes that staff's spacing and font.
    std::unique_ptr<ScopedStaffFont> staffFont;
    if (const CQNStaff* pStaff = GetNoteViewStaff(note)) {
        const short p = pStaff->m_nValue;
        if (p > 0 && p != m_nStaffSizePercent && m_nStaffSizePercent > 0) {
            m_nLineSpace = static_cast<short>(MulDiv(m_nLineSpace, p, m_nStaffSizePercent));
            m_nStaffSizePercent = p;
            if (m_nLogPixelsY > 0)
                staffFont = std::make_unique<ScopedStaffFont>(m_pDC, MulDiv(m_nLineSpace, 2880, m_nLogPixelsY));
        }
    }
    const short P = m_nStaffSizePercent;
    const short s = m_nLineSpace;

    LONG x = ox + (pMeas ? (static_cast<LONG>(pMeas->m_nWidth) * note.m_nX) >> 8 : note.m_nX);
    LONG y;
    if (note.m_wFlags & QNFLAG_ON_STAFF_BELOW) {
        y = m_nDownStaffY != -1 ? m_nDownStaffY + MulDiv(note.m_nCy, P, 100)
                                : oy + note.m_nY - note.m_nCy + MulDiv(note.m_nCy, P, 100);
    } else if (note.m_wFlags & QNFLAG_ON_STAFF_ABOVE) {
        y = m_nUpStaffY != -1 ? m_nUpStaffY + MulDiv(note.m_nCy, P, 100)
                              : oy + note.m_nY - note.m_nCy + MulDiv(note.m_nCy, P, 100);
    } else {
        y = oy + MulDiv(note.m_nY, P, 100);
    }
    const LONG markX = x;

    const COLORREF crOld = m_pDC->SetTextColor(GetColorByVoice(note));
    const UINT alignOld = m_pDC->GetTextAlign();
    auto restore = [&] {
        m_pDC->SetTextAlign(alignOld);
        QNSetOrgXY(ox, oy);
        m_pDC->SetTextColor(crOld);
        m_nLineSpace = saveLine;
        m_nStaffSizePercent = savePercent;
    };
    if (IsVoiceHidden(note)) {
        restore();
        return 0;
    }

    // The part of a long stem beyond one stem character follows the note's size.
    const int size = note.m_wSize != 0 ? note.m_wSize : 16;
    const short stem = DrawnStemLength(note, m_nFontSize);

    if (stem < 0 && note.m_wLengthCode > 1) {
        m_pDC->SetTextAlign(TA_RIGHT | TA_BASELINE);
        x += GetNoteHeadSize().cx;
    } else {
        m_pDC->SetTextAlign(TA_LEFT | TA_BASELINE);
    }

    HFONT hSmallOld = nullptr;
    const bool small = size != 16;
    if (small) {
        hSmallOld = SelectFont(static_cast<short>(size * 100 / 16));
        m_nStaffSizePercent = static_cast<short>(size * 100 / 16);
    }
    m_nHeadStaffPercent = P;
    const short w = DrawHead(note, static_cast<short>(x), static_cast<short>(y), stem, !bDisplaced, byMode);
    m_nHeadStaffPercent = 0;
    if (bStem == 1 && byMode != 2)
        DrawNoteBar_Tail(note, static_cast<short>(x), static_cast<short>(y), w, stem, nPass, byMode, bNoFlag);
    if (small) {
        SelectFontObject(hSmallOld);
        m_nStaffSizePercent = 100;
    }
    // Written only where it changes: a staff's own note is drawn by every line that
    // shows the staff, and has it from the pass's opening (SettleStaffSymbols).
    if (!ChordGivesHeight(note)) Renew(note.m_nStemDraw, DrawnNoteHeight(note, m_nFontSize, s));

    m_pDC->SetTextAlign(TA_LEFT | TA_BASELINE);
    int shift = 0;
    if (bDisplaced) shift = stem > 0 ? -w : w;
    QNSetOrgXY(markX + shift, y);
    DrawNoteMarks(note, w, byMode);
    if (byMode == 0) DrawSubMsgs(note, 1, shift);

    restore();
    staffFont.reset();
    return stem;
}

bool CScoreView::DrawingGivesNoteHeight(const CQNMsg& note) const {
    // What DrawNote asks before it draws, and of a note it has drawn.
    return m_pDC && m_pDC->m_hDC && m_pDoc && !IsVoiceHidden(note) && !ChordGivesHeight(note);
}

bool CScoreView::IsVoiceHidden(const CQNMsg& msg) const {
    if (!m_pCtrlTool || msg.m_byVoice > 8) return false;
    const unsigned bit = 0x80u << msg.m_byVoice;
    return (m_pCtrlTool->m_wVoiceMask & bit) != 0 && msg.m_byVoice != m_pCtrlTool->m_wCurVoice;
}

short CScoreView::DrawHead(CQNMsg& note, short x0, short y0, short nStem, int bNotDisplaced, unsigned char byMode) {
    if (CQNMsg* pOf = OfPass(note); pOf != &note) return pOf ? DrawHead(*pOf, x0, y0, nStem, bNotDisplaced, byMode) : 0;
    if (!m_pDC || !m_pDC->m_hDC || !m_pDoc) return 0;
    const short style = note.m_nHeadType;
    const int code = NoteLengthIndex(note);
    const BYTE glyph = HeadGlyph(style, code);
    const short s = m_nLineSpace;
    LONG x = x0, y = y0;

    const short w = static_cast<short>(GetTextExtent(static_cast<char>(glyph ? glyph : codeStdHead[1])).cx);
    g_nLastHeadWidth = w;

    // The head handle follows the head; a second in a chord sits across the stem.
    const short connect = static_cast<short>(note.m_lValue & 0xFFFF);
    if (style == kHeadSlash || bNotDisplaced) {
        note.NoteCtrlOffset(HeadHandleShift(note, nStem, s));
    } else if (!(style == kHeadCross && connect == 1)) {
        const short m = static_cast<short>(nStem < 0 ? w - 1 : -(w - 1));
        x += m;
        note.NoteCtrlOffset(m);
    }
    if (style == kHeadCross && connect == 1) x += nStem <= 0 ? w / 2 : -(w / 2);

    m_pDC->SetTextColor(GetColorByVoice(note));
    // A note outside any measure (a preview) is drawn as on a plain five-line staff.
    const CQNMeas* pMeas = NoteMeasure(note);
    const CQNStaff* pStaff = pMeas ? pMeas->GetParentStaff() : nullptr;
    if (pMeas && !pStaff) return 0;
    const BYTE lineType = pStaff ? pStaff->m_byLineType : 1;
    const short staffPercent = pStaff ? pStaff->m_nValue : 100;
    const UINT align = m_pDC->GetTextAlign();
    const bool right = (align & TA_RIGHT) == TA_RIGHT && (align & TA_CENTER) != TA_CENTER;
    const LONG left = right ? x - w : x;  // the head's left edge

    if (style >= kFirstTabHead) {
        const short docS = m_pDoc->m_nLineSpace;
        LONG H = docS * 7 / 4;
        if (lineType == 5) {
            H = MulDiv(H, staffPercent, 100);
            if (docS != 0)
                y = y - MulDiv(note.m_nY, staffPercent, 100) +
                    (MulDiv(note.m_nY, 2, docS) * MulDiv(docS, staffPercent, 100)) / 2;
        }
        LOGFONTA lf{};
        lf.lfHeight = H;
        lf.lfWidth = H * 2 / 5;
        lf.lfCharSet = 1;
        std::strcpy(lf.lfFaceName, "Times New Roman");
        CFont font;
        font.CreateFontIndirect(&lf);
        CFont* pOld = font.m_hObject ? m_pDC->SelectObject(&font) : nullptr;
        CString text = FretText(style);
        const LONG tw = GetTextExtent(text).cx;
        LONG d = tw / 2;
        if (nStem > 0) d = -d;
        if (lineType == 5) d = -d;
        const LONG half = MulDiv(docS, staffPercent, 100) / 2;
        // The string's line stops short of the number: a band of the paper's colour,
        // the text's width and a little more, clears it behind the digits without
        // reaching the strings above and below.
        if (lineType == 5 && byMode == 0 && half > 0 && m_pCtrlTool) {
            const UINT a = m_pDC->GetTextAlign();
            LONG l = x + d;
            if ((a & TA_CENTER) == TA_CENTER)
                l -= tw / 2;
            else if ((a & TA_RIGHT) == TA_RIGHT)
                l -= tw;
            const LONG pad = std::max<LONG>(1, half / 4);
            const RECT gap{l - pad, y - half + 1, l + tw + pad, y + half};
            CBrush paper(m_pCtrlTool->m_crPaper);
            m_pDC->FillRect(&gap, &paper);
        }
        DrawTextOut(x + d, y + half, text, byMode);
        g_nLastHeadWidth = tw;
        if (pOld) m_pDC->SelectObject(pOld);
        font.DeleteObject();
    } else if (glyph) {
        const char c = static_cast<char>(glyph);
        DrawTextOut(x, y, &c, 1, byMode);
    }

    // Ledger lines outside the staff, reaching a third of a spacing past the head.
    if (lineType != 5 && style != kHeadNone && s > 0) {
        LONG R = m_lOrgY;
        LONG step = y - R >= 0 ? s : -s;
        if (note.m_wFlags & kFlagCross) {
            if (m_nDownStaffY != -1) {
                if (y >= m_nDownStaffY) {
                    R = m_nDownStaffY;
                    step = s;
                } else if (note.m_wFlags & QNFLAG_ON_STAFF_BELOW) {
                    R = m_nDownStaffY;
                    step = -s;
                }
            }
            if (m_nUpStaffY != -1) {
                if (y <= m_nUpStaffY) {
                    R = m_nUpStaffY;
                    step = -s;
                } else if (note.m_wFlags & QNFLAG_ON_STAFF_ABOVE) {
                    R = m_nUpStaffY;
                    step = s;
                }
            }
        }
        const LONG n = std::labs(y - R) / s;
        const LONG over = MulDiv(s, 3, 9);
        // Most notes need no ledger line: the glyph is measured only for one that does.
        const LONG ledgerW = n >= (step < 0 ? 5 : 1) ? GetTextExtent(static_cast<char>(codeShortLine)).cx : 0;
        const bool wide = (style == kHeadStandard) && note.m_wLengthCode <= 1;
        const char line = static_cast<char>(codeShortLine);
        m_pDC->SetTextAlign(TA_LEFT | TA_BASELINE);
        // Only the lines within a page's reach of the head: a head or staff placed absurdly
        // far apart would otherwise cost millions of lines no page shows.
        constexpr LONG kReach = 0x7FFF;
        const LONG first = std::max<LONG>(step < 0 ? 5 : 1, n - kReach / s);
        for (LONG i = first; i <= n; ++i) {
            const LONG ly = R + i * step;
            DrawTextOut(left - over, ly, &line, 1, byMode);
            DrawTextOut(left + w + over - ledgerW, ly, &line, 1, byMode);
            if (wide) DrawTextOut(left, ly, &line, 1, byMode);
        }
        m_pDC->SetTextAlign(align);
    }

    // Dots: in the space of the note, or the space above when it sits on a line.
    const int k = note.m_byDots & 0x7F;
    if (k >= 1 && k <= 4 && s > 0) {
        const short percent = m_nHeadStaffPercent > 0 ? m_nHeadStaffPercent : m_nStaffSizePercent;
        const int v = MulDiv(note.m_nY, percent, 100) * 2 / s;
        const bool onLine = v % 2 == 0;
        LONG dy = y;
        if (onLine) dy = !bNotDisplaced && nStem >= 0 ? y + s / 2 : y - s / 2;
        LONG dx = left + w + DotGap(note.m_nDotGap, s);
        if (note.m_wFlags & QNFLAG_DOT_DISPLACED) dx += w - 1;
        m_pDC->SetTextAlign(TA_LEFT | TA_BASELINE);
        DrawDots(dx, dy, k, byMode, !bNotDisplaced && nStem < 0 ? s : 0);
        m_pDC->SetTextAlign(align);
    }

    if (note.m_byParen) {
        // Four pixels from either side of the head, on one baseline where the font's
        // parentheses enclose it; placed from the head's left edge so that an up-stem
        // head (drawn right-aligned) gets them at the same distances.
        const char open = static_cast<char>(codeParenthLeft), close = static_cast<char>(codeParenthRight);
        m_pDC->SetTextAlign(TA_LEFT | TA_BASELINE);
        DrawTextOut(left - 4 - GetTextExtent(open).cx, y + s, &open, 1, byMode);
        DrawTextOut(left + w + 4, y + s, &close, 1, byMode);
        m_pDC->SetTextAlign(align);
    }
    return static_cast<short>(g_nLastHeadWidth);
}

LONG CScoreView::DotGap(short nGap, short s) {
    // A head's right edge is where an up-stem stands: a dot any closer than a third of
    // a spacing runs into the stem (or the head) and is lost in it.
    return std::max<LONG>(nGap, std::max(1, s / 3));
}

void CScoreView::DrawDots(LONG x, LONG y, int nCount, unsigned char byMode, LONG nSecondDy) {
    const char dot = static_cast<char>(codeDot);
    LONG dotW = GetTextExtent(dot).cx;
    // On a small staff the dot glyph is narrower than a pixel's diagonal and may cover
    // no pixel centre at all: the dots then come from the smallest larger cached music
    // font whose dot is kMinDotWidth wide. The dot glyph sits centred on its baseline,
    // so a larger one keeps its place.
    HFONT hOld = nullptr;
    bool bSwapped = false;
    for (const short nPercent : {150, 200, 300, 400}) {
        if (dotW >= kMinDotWidth || !m_pFontCache) break;
        const HFONT hReplaced = SelectFont(nPercent);
        if (!bSwapped) hOld = hReplaced;
        bSwapped = true;
        dotW = GetTextExtent(dot).cx;
    }
    for (int i = 0; i < nCount; ++i, x += 2 * dotW) {
        DrawTextOut(x, y, &dot, 1, byMode);
        if (nSecondDy != 0) DrawTextOut(x, y + nSecondDy, &dot, 1, byMode);
    }
    if (bSwapped && hOld) SelectFontObject(hOld);
}

short CScoreView::DrawNoteBar_Tail(CQNMsg& note, short x, short y, short w, short nStem, int nUnused,
                                   unsigned char byMode, int bNoFlag) {
    if (CQNMsg* pOf = OfPass(note); pOf != &note)
        return pOf ? DrawNoteBar_Tail(*pOf, x, y, w, nStem, nUnused, byMode, bNoFlag) : 0;
    (void)nUnused;
    const CSize off = GetFontBarPos(note, w, nStem);
    const LONG sx = x + off.cx, sy = y + off.cy;
    if (note.m_wLengthCode <= 1 || nStem == 0) return 1;
    const int code = NoteLengthIndex(note);
    const int F = m_nFontSize;
    CPoint tip;
    if (nStem > -F && nStem < F) {
        DrawNoteFontBar(static_cast<short>(sx), static_cast<short>(sy), nStem, byMode);
        tip = CPoint(sx, nStem < 0 ? sy + nStem + F : sy + nStem - F);
    } else {
        tip = DrawNoteFontBar(static_cast<short>(sx), static_cast<short>(sy),
                              static_cast<short>(MulDiv(nStem, m_nStaffSizePercent, 100)), byMode);
    }
    if (code == 4 && (note.m_wFlags & QNFLAG_GRACE) && !bNoFlag) {
        const char slash = static_cast<char>(nStem < 0 ? codeGraceAdd[0] : codeGraceAdd[1]);
        DrawTextOut(nStem < 0 ? tip.x + w - w / 4 : tip.x - w / 4, tip.y, &slash, 1, byMode);
    }
    if ((tip.x != -1 || tip.y != -1) && code != 2 && !bNoFlag) {
        const BYTE flag = nStem > 0 ? codeDownTail[code] : codeUpTail[code];
        if (flag) {
            const char c = static_cast<char>(flag);
            DrawTextOut(tip.x, tip.y, &c, 1, byMode);
        }
    }
    return 1;
}

CPoint CScoreView::DrawNoteFontBar(short x, short y, short nLength, unsigned char byMode) {
    if (nLength == 0 || !m_pDC || !m_pDC->m_hDC) return CPoint(-1, -1);
    const char piece = static_cast<char>(nLength > 0 ? codeDownBar : codeUpBar);
    const int len = std::abs(nLength);
    const int Fp = MulDiv(m_nFontSize, m_nStaffSizePercent, 100);
    if (len < Fp) {
        DrawNoteBar(x, y, nLength, byMode, m_pDC->GetTextColor());
        return CPoint(-1, -1);
    }
    // Pieces overlap by half a line spacing so that their ends never show a gap.
    const int step = std::max(1, Fp - m_nLineSpace / 2);
    const bool down = nLength > 0;
    const LONG last = down ? y + len - Fp : y - len + Fp;
    if (byMode == 0) {
        if (down) {
            for (LONG b = y; b < last; b += step) DrawTextOut(x, b, &piece, 1, 0);
        } else {
            for (LONG b = y; b > last; b -= step) DrawTextOut(x, b, &piece, 1, 0);
        }
        DrawTextOut(x, last, &piece, 1, 0);
        return CPoint(x, last);
    }

    // Off-screen: the column is built in a monochrome bitmap and painted in the text
    // colour, so a preview's stem is one blit, not many.
    const CSize pieceSize = GetTextExtent(piece);
    const int zoom = m_nZoomPercent > 0 ? m_nZoomPercent : 100;
    const int bw = std::max(1, static_cast<int>(pieceSize.cx) * zoom / 100);
    const int bh = std::max(1, len * zoom / 100);
    HDC hMem = CreateCompatibleDC(m_pDC->m_hDC);
    HBITMAP hBmp = hMem ? CreateBitmap(bw, bh, 1, 1, nullptr) : nullptr;
    if (!hMem || !hBmp) {
        if (hBmp) DeleteObject(hBmp);
        if (hMem) DeleteDC(hMem);
        return CPoint(x, last);
    }
    HGDIOBJ hOldBmp = SelectObject(hMem, hBmp);
    const CSize windowExt = m_pDC->GetWindowExt();
    const CSize viewportExt = m_pDC->GetViewportExt();
    SetMapMode(hMem, MM_ANISOTROPIC);
    SetWindowExtEx(hMem, windowExt.cx, windowExt.cy, nullptr);
    SetViewportExtEx(hMem, viewportExt.cx, viewportExt.cy, nullptr);
    SetROP2(hMem, R2_COPYPEN);
    SetBkMode(hMem, TRANSPARENT);
    const RECT rc{0, 0, static_cast<LONG>(pieceSize.cx), len};
    FillRect(hMem, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HGDIOBJ hFont = SelectFontObject(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    HGDIOBJ hMemOldFont = SelectObject(hMem, hFont);
    SetTextColor(hMem, RGB(0, 0, 0));
    // The column is built left-aligned in the bitmap and placed by the target's
    // alignment, so a right-aligned stem stays inside it.
    const bool right = (m_pDC->GetTextAlign() & TA_CENTER) == TA_RIGHT;
    SetTextAlign(hMem, TA_LEFT | TA_BASELINE);
    if (down) {
        LONG b = len - Fp;
        for (; b > 0; b -= step) TextOutA(hMem, 0, b, &piece, 1);
        TextOutA(hMem, 0, 0, &piece, 1);
    } else {
        LONG b = len;
        for (; b > Fp; b -= step) TextOutA(hMem, 0, b, &piece, 1);
        TextOutA(hMem, 0, Fp, &piece, 1);
    }
    SelectObject(hMem, hMemOldFont);
    SelectFontObject(static_cast<HFONT>(hFont));
    HBRUSH hBrush = CreateSolidBrush(m_pDC->GetTextColor());
    HGDIOBJ hOldBrush = SelectObject(m_pDC->m_hDC, hBrush);
    BitBlt(m_pDC->m_hDC, right ? x - pieceSize.cx : x, down ? y : y + nLength, static_cast<int>(pieceSize.cx), len, hMem,
           0, 0, kRopPaintGlyph);
    SelectObject(m_pDC->m_hDC, hOldBrush);
    DeleteObject(hBrush);
    SelectObject(hMem, hOldBmp);
    DeleteObject(hBmp);
    DeleteDC(hMem);
    return CPoint(x, last);
}

CPoint CScoreView::DrawNoteBar(short x, short y, short nLength, unsigned char byMode, COLORREF cr) {
    DrawFontLine(x, y, x, y + nLength, byMode, cr, 0);
    return CPoint(x, y);
}

void CScoreView::DrawFontLine(int x1, int y1, int x2, int y2, unsigned char byUnused, COLORREF cr, int nUnused) {
    (void)x2;
    (void)byUnused;
    (void)nUnused;
    if (!m_pDC || !m_pDC->m_hDC || !m_pDoc) return;
    const int bottom = std::max(y1, y2), top = std::min(y1, y2);
    const int len = bottom - top;
    const int Fp = MulDiv(m_nFontSize, m_nStaffSizePercent, 100);
    const bool right = (m_pDC->GetTextAlign() & TA_CENTER) == TA_RIGHT;
    char piece;
    int h;
    if (len < Fp) {
        piece = static_cast<char>(right ? codeUpShortBarRight : codeUpShortBar);
        h = MulDiv(m_pDoc->m_nLineSpace / 2, m_nStaffSizePercent, 100);
    } else {
        piece = static_cast<char>(right ? codeUpBar : codeUpLongBar);
        h = Fp;
    }
    h = std::max(h, 2);
    const int step = std::max(1, h - h / 14 - 1);
    const COLORREF crOld = m_pDC->SetTextColor(cr);
    for (int b = bottom; b > top + h; b -= step) MyDrawTextOut(m_pDC, x1, b, &piece, 1);
    MyDrawTextOut(m_pDC, x1, top + h, &piece, 1);
    m_pDC->SetTextColor(crOld);
}
