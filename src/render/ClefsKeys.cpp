// Clefs and key signatures: the clef of a measure head, clef-change and key-signature
// symbols, and the key area of the older measure head with its running key.
#include <algorithm>

#include "model/CtrlTool.h"
#include "model/QNBlock.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "render/GlyphTables.h"
#include "render/ScoreView.h"
#include "render/detail/KeyPositions.h"
#include "render/detail/StaffFont.h"

namespace {

constexpr BYTE kLineTab = 5;
constexpr BYTE kLineDashed = 4;
constexpr BYTE kLineOne = 3;

// A clef's table entry, null for none or a number outside the table.
const STMARK* ClefMark(int nClef) {
    if (nClef <= 0 || nClef >= static_cast<int>(std::size(ClefTB)) || ClefTB[nClef].byCode == 0) return nullptr;
    return &ClefTB[nClef];
}

}  // namespace

int KeyPosition(int nKind, int nClef, int i, short* pPos) {
    if (nKind < 1 || nKind > 2 || nClef < 1 || nClef > 9 || i < 0 || i > 6) return 0;
    // The second treble code has no row of its own: it is a treble clef.
    const int row = nClef == 9 ? 0 : nClef - 1;
    *pPos = nKeyPos[nKind - 1][row][i];
    return 1;
}

short CScoreView::DrawMeasClef(CQNMeas& meas) {
    if (CQNMeas* pOf = OfPass(meas); pOf != &meas) return pOf ? DrawMeasClef(*pOf) : 0;
    if (!m_pDC) return 0;
    const int clefLead = m_pCtrlTool ? m_pCtrlTool->m_wClefGap : 2;
    const int lead = MulDiv(clefLead, MulDiv(m_nLineSpace, m_nLineSizePercent, 100), 4);
    const CQNStaff* pStaff = meas.GetParentStaff();
    const BYTE lineType = pStaff ? pStaff->m_byLineType : 1;
    if (lineType == kLineOne || lineType == kLineDashed) return 0;
    const STMARK* pMark = ClefMark(meas.m_byClef);
    if (!pMark) return 0;
    const int p = pStaff && pStaff->m_nValue > 0 ? pStaff->m_nValue : 100;
    const int s = MulDiv(m_nLineSpace, p, 100);
    if (lineType == kLineTab) {
        const int H = s * ((pStaff ? pStaff->m_byLines : 6) - 1);
        const int t = H / 3;
        const int glyphW = GetTextExtent(static_cast<char>(pMark->byCode)).cx;
        CFont font;
        font.CreatePointFont(t * 10, "Times New Roman");
        CFont* pOld = m_pDC->SelectObject(&font);
        const UINT oldAlign = m_pDC->SetTextAlign(m_pDC->GetTextAlign() | TA_CENTER);
        const LONG x = m_lOrgX + meas.m_nMeasX + lead + glyphW / 2;
        DrawTextOut(x, m_lOrgY - H + t, "T", 1, 0);
        DrawTextOut(x, m_lOrgY - H + 2 * t, "A", 1, 0);
        DrawTextOut(x, m_lOrgY - H + 3 * t, "B", 1, 0);
        m_pDC->SetTextAlign(oldAlign);
        if (pOld) m_pDC->SelectObject(pOld);
        return 1;
    }
    const int nTenths =
        p != 100 && m_nLogPixelsY > 0 ? MulDiv(MulDiv(m_nLineSpace, 720, m_nLogPixelsY), p, 25) : 0;
    ScopedStaffFont font(m_pDC, nTenths);
    const LONG x = m_lOrgX + meas.m_nMeasX + lead;
    LONG y = m_lOrgY;
    if (meas.m_byClef == 4) y += MulDiv(pMark->nOffsetY, s, 8);
    if (meas.m_byClef == 8) y -= s;
    const char glyph = static_cast<char>(pMark->byCode);
    DrawTextOut(x, y, &glyph, 1, 0);
    if (pMark->bySecondCode) {
        const char second = static_cast<char>(pMark->bySecondCode);
        DrawTextOut(x + pMark->nOffsetX, y + MulDiv(pMark->nOffsetY, s, 8), &second, 1, 0);
    }
    return static_cast<short>(lead + GetTextExtent(glyph).cx);
}

short CScoreView::DrawClef(CQNMsg& msg) {
    if (CQNMsg* pOf = OfPass(msg); pOf != &msg) return pOf ? DrawClef(*pOf) : 0;
    const STMARK* pMark = ClefMark(static_cast<short>(msg.m_wLengthCode));
    if (!pMark) return -1;
    if (!m_pDC) return 0;
    const int nClef = msg.m_wLengthCode;
    const CSize ext = m_pDC->GetViewportExt();
    m_pDC->SetViewportExt(ext.cx * 3 / 4, ext.cy * 3 / 4);
    const COLORREF crOld = m_pDC->SetTextColor(msg.m_dwColor);
    LONG X = m_lOrgX + msg.m_nX, Y = m_lOrgY + msg.m_nY;
    CQNMeas* pMeas = msg.m_byParentType == QNOBJ_MEAS ? static_cast<CQNMeas*>(msg.m_pParent) : nullptr;
    if (pMeas) {
        if (msg.m_nX <= 0 && msg.m_byAccidental == 1) {
            const int clefLead = m_pCtrlTool ? m_pCtrlTool->m_wClefGap : 2;
            X = m_lOrgX + MulDiv(msg.m_nX, pMeas->m_nWidth, 256) +
                MulDiv(clefLead, MulDiv(m_nLineSpace, m_nLineSizePercent, 100), 4);
        } else {
            X = m_lOrgX + pMeas->MeasXToAbsX(msg.m_nX);
        }
        Y = m_lOrgY + MulDiv(msg.m_nY, m_nStaffSizePercent, 100);
    }
    const int s = m_nLineSpace;
    const LONG X2 = X * 4 / 3;
    LONG Y2 = Y * 4 / 3;
    switch (nClef) {
        case 4: Y2 -= MulDiv(s + s / 2, 4, 3); break;
        case 8: Y2 -= MulDiv(13, s, 8); break;
        case 2: case 7: Y2 -= s; break;
        default: Y2 -= MulDiv(5, s, 8); break;
    }
    const char glyph = static_cast<char>(pMark->byCode);
    const short w = static_cast<short>(GetTextExtent(glyph).cx);
    DrawTextOut(X2, Y2, &glyph, 1, 0);
    if (pMark->bySecondCode) {
        const char second = static_cast<char>(pMark->bySecondCode);
        DrawTextOut(X2 + pMark->nOffsetX, Y2 + MulDiv(pMark->nOffsetY, s, 8), &second, 1, 0);
    }
    m_pDC->SetTextColor(crOld);
    m_pDC->SetViewportExt(ext.cx, ext.cy);
    DrawCtrlRectOfMsg(&msg, X, Y);
    return w;
}

short CScoreView::DrawKeysign(CQNMsg& msg) {
    if (CQNMsg* pOf = OfPass(msg); pOf != &msg) return pOf ? DrawKeysign(*pOf) : 0;
    const int code = msg.m_wLengthCode;
    if (!m_pDC || code <= 0 || code >= static_cast<int>(std::size(codeAcci)) || codeAcci[code] == 0) return 1;
    CQNMeas* pMeas = msg.m_byParentType == QNOBJ_MEAS ? static_cast<CQNMeas*>(msg.m_pParent) : nullptr;
    const LONG X = m_lOrgX + (pMeas ? pMeas->GetRealPosX(&msg) : msg.m_nX);
    const LONG Y = m_lOrgY + MulDiv(msg.m_nY, m_nStaffSizePercent, 100);
    const COLORREF crOld = m_pDC->SetTextColor(GetColorByVoice(msg));
    const char glyph = static_cast<char>(codeAcci[code]);
    const LONG w = GetTextExtent(glyph).cx;
    DrawTextOut(X, Y, &glyph, 1, 0);
    if (msg.m_byParen) {
        DrawTextOut(X - 4 - w, Y + m_nLineSpace, "(", 1, 0);
        DrawTextOut(X + w + 4, Y + m_nLineSpace, ")", 1, 0);
    }
    m_pDC->SetTextColor(crOld);
    return 1;
}

short CScoreView::DrawMeasKey(CQNMeas& meas) {
    if (CQNMeas* pOf = OfPass(meas); pOf != &meas) return pOf ? DrawMeasKey(*pOf) : 0;
    if (meas.m_byClef == 0) return 0;
    if (!m_pDC) return 1;
    const int keyLead = m_nKeyLead != kNoLead ? m_nKeyLead : m_pCtrlTool ? m_pCtrlTool->m_wKeyGap : 4;
    const int lead = MulDiv(keyLead, m_nLineSpace, 4);
    LONG x = m_lOrgX + meas.m_nMeasX + lead;
    const LONG y = m_lOrgY + meas.m_nStaffY;
    const int clef = meas.m_byClef;
    // The older head counts 4 device units per half spacing, that of the default staff.
    const auto put = [&](int code, int kind, int i) {
        short p = 0;
        if (!KeyPosition(kind, clef, i, &p)) return;
        const char glyph = static_cast<char>(codeAcci[code]);
        DrawTextOut(x, y + p * 4, &glyph, 1, 0);
        x += GetTextExtent(glyph).cx + lead;
    };
    const int ctxKind = m_nCtxKeyKind, ctxCount = std::clamp<int>(m_nCtxKeyCount, 0, 7);
    const int kind = meas.m_byKeyKind, count = std::min<int>(meas.m_byKeyCount, 7);
    const auto advance = [&] {
        if (meas.m_byNaturalCount) meas.m_nMeasX = static_cast<short>(meas.m_nMeasX + CalcKeyOffset(&meas));
    };
    if (ctxKind != 0 && ctxKind != kind) {
        meas.m_byNaturalCount = static_cast<BYTE>(meas.m_byNaturalCount + ctxCount);
        for (int i = 0; i < ctxCount; ++i) put(3, ctxKind, i);
        if (kind == 0) {
            advance();
            return 1;
        }
    } else if (ctxKind == kind && ctxCount > count) {
        for (int i = count; i < ctxCount; ++i) put(3, ctxKind, i);
    }
    if (ctxKind == 0 && kind == 0) {
        advance();
        return 1;
    }
    if (kind >= 1 && kind <= 2)
        for (int i = 0; i < count; ++i) put(kind, kind, i);
    meas.m_nMeasX = static_cast<short>(meas.m_nMeasX + CalcKeyOffset(&meas));
    return 1;
}

short CScoreView::ChangeKeySign(CQNMsg& msg) {
    const int clef = m_byCtxClef, code = msg.m_wLengthCode;
    const int kind = m_nCtxKeyKind, count = m_nCtxKeyCount;
    if (clef == 0 || clef > 9 || code == 0) return 1;
    if (code != kind && code != 3) return 1;
    if (code == 3 && (kind == 0 || count == 0)) return 1;
    const int p = msg.m_nY / 4;
    short pos = 0;
    if (code == 3) {
        if (KeyPosition(kind, clef, count - 1, &pos) && pos == p) m_nCtxKeyCount = static_cast<short>(count - 1);
        return 1;
    }
    for (int i = std::max(count, 0); i <= 6; ++i) {
        if (KeyPosition(kind, clef, i, &pos) && pos == p) {
            m_nCtxKeyCount = static_cast<short>(i + 1);
            break;
        }
    }
    return 1;
}

short CScoreView::CalcKeyOffset(CQNMeas* pMeas) {
    if (CQNMeas* pOf = pMeas ? OfPass(*pMeas) : nullptr; pOf != pMeas) return pOf ? CalcKeyOffset(pOf) : 0;
    if (!pMeas) return 0;
    const int keyLead = m_nKeyLead != kNoLead ? m_nKeyLead : m_pCtrlTool ? m_pCtrlTool->m_wKeyGap : 4;
    const int keySpace = m_pCtrlTool ? m_pCtrlTool->m_wKeyGap2 : 1;
    const int gap = MulDiv(keySpace, m_nLineSpace, 4);
    const int lead = MulDiv(keyLead, m_nLineSpace, 4);
    return static_cast<short>((gap + pMeas->m_byKeyGap) * pMeas->m_byNaturalCount - gap + lead);
}

void CScoreView::CalcMaxKey(CQNBlock* pBlock) {
    if (CQNBlock* pOf = pBlock ? OfPass(*pBlock) : nullptr; pOf != pBlock) {
        if (pOf) CalcMaxKey(pOf);
        return;
    }
    if (!pBlock) return;
    const short nStaves = pBlock->GetStaffNum();
    int prevMax = 0;
    for (LONG m = 0; m < pBlock->m_nMeasCount; ++m) {
        const LONG index = static_cast<WORD>(pBlock->m_nFirstMeas) + m;
        int maxCount = 0, maxKind = 0;
        for (short k = 0; k < nStaves; ++k) {
            const CQNStaff* pStaff = pBlock->GetStaff(k);
            const CQNMeas* pMeas = pStaff ? pStaff->GetMeas(index) : nullptr;
            if (pMeas && pMeas->m_byKeyCount > maxCount) {
                maxCount = pMeas->m_byKeyCount;
                maxKind = pMeas->m_byKeyKind;
            }
        }
        int reserved = 0, width = 0;
        if (maxCount > 0) {
            reserved = maxCount;
            if (maxKind >= 1 && maxKind <= 2 && m_pDC) width = GetTextExtent(static_cast<char>(codeAcci[maxKind])).cx;
        } else if (prevMax > 0) {
            reserved = prevMax;
            if (m_pDC) width = GetTextExtent(static_cast<char>(codeAcci[3])).cx;
        }
        for (short k = 0; k < nStaves; ++k) {
            CQNStaff* pStaff = pBlock->GetStaff(k);
            if (CQNMeas* pMeas = pStaff ? pStaff->GetMeas(index) : nullptr) {
                pMeas->m_byNaturalCount = static_cast<BYTE>(reserved);
                pMeas->m_byKeyGap = static_cast<BYTE>(width);
            }
        }
        prevMax = maxCount;
    }
}
