// Headers and footers: two texts each, with page-number, time and date macros.
#include <cstdio>
#include <string>

#include "Kernel.h"
#include "model/FontDatas.h"
#include "model/QNDoc.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/SharedHelpers.h"
#include "render/DrawAdapters.h"
#include "render/ScoreView.h"
#include "render/detail/TextFont.h"

void CScoreView::DrawHeaderFooterMsg(CQNPage& page, CQNMsg& msg, int bHeader) {
    CQNPage* pPageOf = OfPass(page);
    CQNMsg* pMsgOf = OfPass(msg);
    if (pPageOf != &page || pMsgOf != &msg) {
        if (pPageOf && pMsgOf) DrawHeaderFooterMsg(*pPageOf, *pMsgOf, bHeader);
        return;
    }
    BYTE* pHead = nullptr;
    const int len = msg.GetHead(pHead);
    if (!pHead || len < 2 * tagHEADER_FOOTER::kSize) return;
    // Two entries, each a record and its text; what does not lie inside the block is
    // left out (the block comes from a stored score).
    int at = 0;
    for (int entry = 0; entry < 2; ++entry) {
        if (len - at < tagHEADER_FOOTER::kSize) return;
        tagHEADER_FOOTER rec = tagHEADER_FOOTER::FromBytes(pHead + at);
        at += tagHEADER_FOOTER::kSize;
        if (len - at < rec.byTextLen) return;
        DrawHeaderFooter(page, &rec, reinterpret_cast<const char*>(pHead + at), rec.byTextLen, bHeader);
        at += rec.byTextLen;
    }
}

void CScoreView::DrawHeaderFooter(CQNPage& page, tagHEADER_FOOTER* pRecord, const char* pszText, int nLength,
                                  int bHeader) {
    if (CQNPage* pOf = OfPass(page); pOf != &page) {
        if (pOf) DrawHeaderFooter(*pOf, pRecord, pszText, nLength, bHeader);
        return;
    }
    if (!m_pDC || !pRecord || !pszText || nLength <= 0) return;
    if (m_nPageNo <= static_cast<int>(pRecord->wFirstPage)) return;

    char number[16];
    std::snprintf(number, sizeof number, "%d", m_nPageNo - pRecord->wFirstPage + pRecord->wNumOffset - 1);
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char date[32], time[16];
    std::snprintf(date, sizeof date, "%d/%d/%d", now.wYear, now.wMonth, now.wDay);
    std::snprintf(time, sizeof time, "%02d:%02d", now.wHour, now.wMinute);
    const CString str = ReplaceTextMacros(CString(pszText, nLength), number, time, date);

    const LOGFONTA lf = MakeTextLogFont(m_pDoc ? &m_pDoc->m_FontDatas : nullptr, pRecord->nFont, pRecord->byStyle,
                                        -MulDiv(pRecord->byPoint, m_nLogPixelsY, 72));
    CFont font;
    if (!font.CreateFontIndirect(&lf)) return;
    CFont* pOldFont = m_pDC->SelectObject(&font);

    const RECT& rp = page.m_rcPage;
    LONG y = bHeader ? rp.top + 2 : rp.bottom - 2;
    UINT align = bHeader ? TA_TOP : TA_BASELINE;
    const bool bEven = (m_nPageNo % 2) == 0;
    const bool bSwap = pRecord->byMirror != 0 && bEven;
    LONG x = rp.left;
    switch (pRecord->byAlign) {
        case 1:
            x = (rp.left + rp.right) / 2;
            align |= TA_CENTER;
            break;
        case 2:
            if (bSwap) {
                x = rp.left;
                align |= TA_LEFT;
            } else {
                x = rp.right;
                align |= TA_RIGHT;
            }
            break;
        default:  // left; a value the record should not hold is taken as left too
            if (bSwap) {
                x = rp.right;
                align |= TA_RIGHT;
            } else {
                align |= TA_LEFT;
            }
            break;
    }
    const UINT oldAlign = m_pDC->SetTextAlign(align);
    x += m_lOrgX;
    y += m_lOrgY;
    MyDrawTextOut(m_pDC, x, y, str);
    m_pDC->SetTextAlign(oldAlign);
    m_pDC->SelectObject(pOldFont);
}
