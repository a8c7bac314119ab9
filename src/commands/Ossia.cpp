// Ossia staves: copies of a passage of one staff, shown by lines placed freely on a page.
// The commands that act on "the selected staves" act on an ossia line's staves instead
// when one is selected.
#include <algorithm>
#include <vector>

#include "model/CopyIdMap.h"
#include "model/ErrorHandling.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/SelRect.h"
#include "model/SharedHelpers.h"
#include "model/StreamRecords.h"
#include "notation/DrumKit.h"

namespace {

// Whether a selection entry selects a staff shown in the line.
bool SelectsStaffOf(const tagSelRect& sel, CQNPage* pPage, CQNBlock* pBlock) {
    if (sel.m_pPage && sel.m_pPage != pPage && sel.m_nKind != SELRECT_STAFF) return false;
    switch (sel.m_nKind) {
        case SELRECT_AREA: {
            RECT r = sel.m_rect;
            return pBlock->IsStaffSelected(nullptr, &r) != 0;
        }
        case SELRECT_MEAS:
        case SELRECT_BLOCK_STAFF:
            return sel.m_pBlock == pBlock;
        case SELRECT_STAFF:
            for (short s = 0; s < pBlock->GetStaffNum(); ++s)
                if (pBlock->GetStaff(s) == sel.m_pStaff) return true;
            return false;
        default:
            return false;
    }
}

}  // namespace

CQNBlock* CQNPage::IsOssiaSelected() {
    if (m_pDoc) {
        for (int b = 0; b < m_arrOssiaBlock.GetSize(); ++b) {
            CQNBlock* pBlock = m_arrOssiaBlock.GetAt(b);
            if (!pBlock) continue;
            for (int e = 0; e < m_pDoc->m_arrSelRect.GetSize(); ++e) {
                const tagSelRect* pSel = m_pDoc->m_arrSelRect.GetAt(e);
                if (pSel && SelectsStaffOf(*pSel, this, pBlock)) return pBlock;
            }
        }
        // The caret's line counts only as one of this page's: taken for this page's, an
        // ossia line of another page would be deleted while that page still lists it.
        for (int b = 0; b < m_arrOssiaBlock.GetSize(); ++b)
            if (m_arrOssiaBlock.GetAt(b) == m_pDoc->m_pCurBlock) return m_pDoc->m_pCurBlock;
    }
    return nullptr;
}

int CQNDoc::IsOssiaSelected() {
    CQNPage* pPage = GetPage(m_nCurPage);
    return pPage && pPage->IsOssiaSelected() ? 1 : 0;
}

// ---- making an ossia ---------------------------------------------------------------------

CQNStaff* CQNSystem::InsertOssia(int nStaff, int nFirst, int nLast, unsigned char byViewAttr, unsigned long) {
    CQNStaff* pSource = nStaff >= 0 && nStaff < GetStaffNum() ? m_arrStaff.GetAt(nStaff) : nullptr;
    // A range the source staff does not hold gives no ossia (the copy would be empty).
    if (!pSource || nFirst < 0 || nLast < nFirst || nLast >= pSource->GetMeasNum()) return nullptr;
    auto* pOssia = new (std::nothrow) CQNStaff;
    if (!pOssia) {
        ShowErrorMessage(1);
        return nullptr;
    }
    RemoveAllCopyIdMap();
    pOssia->Initialize(this, QNOBJ_OSSIA);
    if (pSource->m_byLineType >= 2 && pSource->m_byLineType <= 4) {
        BYTE* pHead = nullptr;
        if (pSource->GetHead(pHead) == DrumKitHead::kSize && pHead &&
            pOssia->SetHead(DrumKitHead::kSize, pHead) != DrumKitHead::kSize) {
            delete pOssia;
            return nullptr;
        }
    }
    m_arrOssiaStaff.Add(pOssia);
    pOssia->m_byClef = pSource->m_byClef;
    pOssia->m_byLines = pSource->m_byLines;
    pOssia->m_byLineType = pSource->m_byLineType;
    pOssia->m_byVisible = byViewAttr;
    // The copies get keys of their own; links inside the range are re-pointed at them.
    // A copied note that ends a link starting before the range lets go of it: the link
    // stays the source's, and its note would name a link that is not its own.
    bKeepCopyId = 0;
    const int ok = pOssia->CopyMeasFrom(pSource, nFirst, nLast);
    bKeepCopyId = 1;
    DropUnresolvedPendingLinks();
    if (!ok) return nullptr;
    return pOssia;
}

int CQNBlock::Create(CQNPage* pPage, POINT pt, int nStaff, int nFirst, int nLast, CQNStaff* pOssia) {
    m_byBlockKind = QNBLOCK_OSSIA;
    m_nIndent = 0;
    m_pPage = pPage;
    m_pSystem = pOssia->m_pSystem;
    m_nFirstMeas = 0;
    m_rcBlock = RECT{pt.x, pt.y, pt.x, pt.y};
    CQNStaff* pSource = m_pSystem && nStaff >= 0 && nStaff < m_pSystem->GetStaffNum() ? m_pSystem->m_arrStaff.GetAt(nStaff)
                                                                                        : nullptr;
    // The measures are as wide as the source's are laid out.
    auto widthOf = [](const CQNMeas* p) { return p->m_rcMeas.right - p->m_rcMeas.left; };
    LONG nTotal = 0;
    for (int i = nFirst; pSource && i <= nLast; ++i)
        if (CQNMeas* p = pSource->GetMeas(i)) nTotal += widthOf(p);
    const LONG nPageWidth = pPage ? pPage->m_rcPage.right - pPage->m_rcPage.left : nTotal;
    m_arrMeasX.RemoveAll();
    // On a narrower page every bar line is scaled from where it stands in the source,
    // so that the widths' rounding never carries the line past the page.
    LONG x = 0, source = 0;
    for (int i = nFirst; pSource && i <= nLast; ++i) {
        CQNMeas* p = pSource->GetMeas(i);
        if (!p) break;
        source += widthOf(p);
        const LONG next = nPageWidth < nTotal ? MulDiv(source, nPageWidth, nTotal) : source;
        m_arrMeasX.Add(static_cast<WORD>(x));
        m_rcBlock.right += next - x;
        x = next;
    }
    m_arrMeasX.Add(static_cast<WORD>(m_rcBlock.right - m_rcBlock.left));

    CQNDoc* pDoc = GetDoc();
    const int ls = pDoc ? pDoc->m_nLineSpace : g_nLineSpacing;
    m_arrStaffY.RemoveAll();
    m_arrStaffY.Add(static_cast<WORD>(2 * ls * (pOssia->m_byLines - 1)));
    m_arrStaff.RemoveAll();
    m_arrStaff.Add(pOssia);
    auto* pPos = new (std::nothrow) tagCHORDPOS{20, pOssia};
    if (!pPos) {
        ShowErrorMessage(1);
        return 0;
    }
    m_arrChordPos.Add(pPos);
    m_nMeasCount = static_cast<short>(pOssia->GetMeasNum());
    m_nPlanMeasCount = m_nMeasCount;
    UpdateMeasXY(1, 0, 1);
    return 1;
}

int CQNPage::InsertOssia(POINT pt, int nStaff, int nFirst, int nLast, CQNStaff* pOssia) {
    if (!pOssia) return 0;
    auto* pBlock = new (std::nothrow) CQNBlock;
    if (!pBlock) {
        ShowErrorMessage(1);
        return 0;
    }
    if (!pBlock->Create(this, pt, nStaff, nFirst, nLast, pOssia)) {
        delete pBlock;
        return 0;
    }
    m_arrOssiaBlock.Add(pBlock);
    return 1;
}

int CQNDoc::InsertOssia(POINT pt, int nSystem, int nStaff, int nFirst, int nLast, unsigned char byViewAttr,
                        unsigned long dwUnused, int nSizePercent) {
    CQNPage* pPage = GetPage(m_nCurPage);
    CQNSystem* pSystem = nSystem >= 0 && nSystem < m_arrSystem.GetSize() ? m_arrSystem.GetAt(nSystem) : nullptr;
    if (!pPage || !pSystem) return 0;
    m_bModified = 1;
    const int nOssiaStaves = pSystem->m_arrOssiaStaff.GetSize();
    CQNStaff* pOssia = pSystem->InsertOssia(nStaff, nFirst - 1, nLast - 1, byViewAttr, dwUnused);
    // No undo step of its own: undoing a pending page step over the new line would take
    // the line off the page and leave its staff.
    if (pSystem->m_arrOssiaStaff.GetSize() != nOssiaStaves) DropObjectBackups();
    if (!pOssia) return 0;
    // No undo step of its own: an earlier pending step of the page would take the new
    // line off it and leave its staff behind.
    DropObjectBackups();
    pOssia->m_nValue = static_cast<short>(nSizePercent);
    const int nResult = pPage->InsertOssia(pt, nStaff, nFirst - 1, nLast - 1, pOssia);
    if (nResult) {
        // The caret goes into the new line.
        CQNBlock* pBlock = pPage->m_arrOssiaBlock.GetAt(pPage->m_arrOssiaBlock.GetSize() - 1);
        m_pCurBlock = pBlock;
        m_pCurStaff = pOssia;
        m_pCurMeas = pOssia->GetMeas(0);
        m_pCurSystem = m_pCurMeas ? m_pCurMeas->m_pSystem : pSystem;
        m_nCurBlock = m_nCurStaff = m_nCurMeas = 0;
        m_nCaretMeasNo = static_cast<short>(pBlock->m_nFirstMeas + 1);
    }
    return nResult;
}

int CQNDoc::SetSelOssiaAttr(unsigned long dwAttr) {
    CQNStaff* pOssia = SelectedOssiaStaff();
    if (!pOssia) return 0;
    // No undo step of its own: an earlier pending one would undo part of this.
    if (pOssia->m_byVisible != static_cast<BYTE>(dwAttr >> 24)) DropObjectBackups();
    pOssia->m_byVisible = static_cast<BYTE>(dwAttr >> 24);
    return 1;
}

CQNStaff* CQNDoc::SelectedOssiaStaff() {
    CQNPage* pPage = GetPage(m_nCurPage);
    CQNBlock* pBlock = pPage ? pPage->IsOssiaSelected() : nullptr;
    return pBlock && pBlock->GetStaffNum() > 0 ? pBlock->GetStaff(0) : nullptr;
}

// ---- measures of an ossia ----------------------------------------------------------------

short CQNBlock::AddMeasInOssia(int nIndex, unsigned long dwFlags, short nCount, unsigned short wWidth) {
    const int nSize = m_arrMeasX.GetSize();
    if (nIndex < 0 || nIndex >= nSize || nCount <= 0) return static_cast<short>(nSize);
    m_nMeasCount = static_cast<short>(m_nMeasCount + nCount);
    m_rcBlock.right += nCount * wWidth;
    const WORD x0 = m_arrMeasX[nIndex];
    // Shifting the later entries first or inserting first gives the same list.
    (void)dwFlags;
    for (int i = nIndex + 1; i < nSize; ++i) m_arrMeasX[i] = static_cast<WORD>(m_arrMeasX[i] + nCount * wWidth);
    for (short k = 0; k < nCount; ++k) m_arrMeasX.InsertAt(nIndex + 1 + k, static_cast<WORD>(x0 + (k + 1) * wWidth));
    return static_cast<short>(m_arrMeasX.GetSize());
}

int CQNDoc::InsertMeasuresInOssia(int nIndex, int nCount, unsigned long dwFlags) {
    CQNPage* pPage = GetPage(m_nCurPage);
    CQNBlock* pBlock = pPage ? pPage->IsOssiaSelected() : nullptr;
    if (!pBlock || pBlock->GetStaffNum() == 0) return 0;
    // The measure the new ones go next to must be there.
    CQNMeas* pAt = pBlock->GetStaff(0) ? pBlock->GetStaff(0)->GetMeas(nIndex) : nullptr;
    if (!pAt || nCount <= 0) return 0;
    const unsigned short w = static_cast<unsigned short>(pAt->m_rcMeas.right - pAt->m_rcMeas.left);
    const bool bAfter = dwFlags & 1;
    // What each staff was given, so that a refusal on a later staff (or part-way through
    // one) takes it all back: the ossia's staves never differ in measure count.
    struct Added {
        CQNStaff* pStaff;
        LONG nAt, nCount;
        CQNMeas* pLast;
        BYTE byLastBar;
    };
    std::vector<Added> added;
    added.reserve(static_cast<size_t>(pBlock->GetStaffNum()));
    for (short s = 0; s < pBlock->GetStaffNum(); ++s) {
        CQNStaff* pStaff = pBlock->GetStaff(s);
        if (!pStaff) continue;
        const LONG before = pStaff->GetMeasNum();
        CQNMeas* pLast = pStaff->GetMeas(before - 1);
        const BYTE byLastBar = pLast ? pLast->m_byEndBar : 0;
        short r = 0;
        LONG at = 0;
        if (!bAfter) {
            at = std::clamp<LONG>(nIndex, 0, before);
            r = pStaff->InsertMeas(nIndex, nCount, 0);
        } else if (nIndex + 1 >= before) {
            at = before;
            r = pStaff->AddMeas(nCount, nullptr, 255);
        } else {
            at = nIndex + 1;
            r = pStaff->InsertMeas(nIndex + 1, nCount, 0);
        }
        added.push_back({pStaff, at, pStaff->GetMeasNum() - before, pLast, byLastBar});
        if (r != 1) {
            for (const Added& a : added) {
                if (a.nCount > 0) (void)a.pStaff->RemoveMeas(a.nAt, a.nCount);
                if (a.pLast) a.pLast->m_byEndBar = a.byLastBar;
            }
            return 0;
        }
        if (CQNMeas* pNewLast = pStaff->GetMeas(pStaff->GetMeasNum() - 1)) pNewLast->m_byEndBar = 1;
    }
    // No undo step of its own: an earlier pending one would put back the line or
    // measures that no longer fit the staves.
    DropObjectBackups();
    pBlock->AddMeasInOssia(nIndex, dwFlags, static_cast<short>(nCount), w);
    pBlock->UpdateMeasXY(1, 0, 1);
    m_bModified = 1;
    return 1;
}

short CQNBlock::DeleteMeasInOssia(int nIndex, short nCount) {
    const int nSize = m_arrMeasX.GetSize();
    // Clamp to the entries there are: the last entry (the line's width) stays.
    if (nIndex < 0 || nIndex >= nSize - 1 || nCount <= 0) return static_cast<short>(nSize);
    if (nIndex + nCount > nSize - 1) nCount = static_cast<short>(nSize - 1 - nIndex);
    const int d = m_arrMeasX[nIndex + nCount] - m_arrMeasX[nIndex];
    m_nMeasCount = static_cast<short>(m_nMeasCount - nCount);
    m_rcBlock.right -= d;
    m_arrMeasX.RemoveAt(nIndex, nCount);
    for (int i = nIndex; i < m_arrMeasX.GetSize(); ++i) m_arrMeasX[i] = static_cast<WORD>(m_arrMeasX[i] - d);
    return static_cast<short>(m_arrMeasX.GetSize());
}

int CQNDoc::DeleteMeasuresInOssia(short a, int b) {
    CQNPage* pPage = GetPage(m_nCurPage);
    CQNBlock* pBlock = pPage ? pPage->IsOssiaSelected() : nullptr;
    if (!pBlock || pBlock->GetStaffNum() == 0 || !pBlock->GetStaff(0)) return 0;
    const int nFrom = a < b ? a : b;
    const int nCount = (a > b ? a - b : b - a) + 1;
    if (nFrom < 0) return 0;
    // A pending undo step may name the measures or the line about to go.
    ResetBackup();
    for (short s = 0; s < pBlock->GetStaffNum(); ++s) {
        CQNStaff* pStaff = pBlock->GetStaff(s);
        if (pStaff) pStaff->RemoveMeas(nFrom, nCount);
    }
    // A tie or slur of the measures gone may be named by a note of a measure that stays.
    if (CQNSystem* pSystem = pBlock->GetStaff(0)->m_pSystem) DropStrayReferencesInScore(*pSystem);
    if (pBlock->GetStaff(0)->GetMeasNum() == 0) {
        // The line goes; its staff stays in the system's ossia list.
        ForgetLine(pBlock);
        delete pBlock;
        return 1;
    }
    pBlock->DeleteMeasInOssia(nFrom, static_cast<short>(nCount));
    pBlock->UpdateMeasXY(1, 0, 1);
    m_bModified = 1;
    return 1;
}

void CQNDoc::ForgetLine(CQNBlock* pBlock) {
    // Whichever page lists the line lets go of it: a page left listing it would draw and
    // save a freed line.
    for (short p = 0; p < GetPageNum(); ++p) {
        auto& lines = GetPage(p)->m_arrOssiaBlock;
        for (int i = lines.GetSize() - 1; i >= 0; --i)
            if (lines.GetAt(i) == pBlock) lines.RemoveAt(i);
    }
}

void CQNDoc::DeleteOssia() {
    CQNPage* pPage = GetPage(m_nCurPage);
    if (!pPage) return;
    POINT corner{0, 0};
    while (CQNBlock* pBlock = pPage->IsOssiaSelected()) {
        // A pending undo step may name the staves or the line about to go.
        ResetBackup();
        m_bModified = 1;
        for (short s = 0; s < pBlock->GetStaffNum(); ++s) {
            CQNStaff* pStaff = pBlock->GetStaff(s);
            CQNSystem* pSystem = pStaff ? pStaff->m_pSystem : nullptr;
            if (!pSystem) continue;
            for (int i = 0; i < pSystem->m_arrOssiaStaff.GetSize(); ++i)
                if (pSystem->m_arrOssiaStaff.GetAt(i) == pStaff) {
                    pSystem->m_arrOssiaStaff.RemoveAt(i);
                    delete pStaff;
                    break;
                }
        }
        corner = POINT{pBlock->m_rcBlock.left, pBlock->m_rcBlock.top};
        ForgetLine(pBlock);
        delete pBlock;
    }
    RemoveAllSelRect(1, 0);
    if (!m_pCurBlock) SetEditStatus(corner);
}

// ---- picking a staff by its left edge ---------------------------------------------------

CQNStaff* CQNBlock::GetSelStaff(int x, int y) {
    if (m_arrMeasX.GetSize() == 0) return nullptr;
    const int x0 = MeasX(0);
    if (x < x0 - 20 || x > x0) return nullptr;
    CQNDoc* pDoc = GetDoc();
    const int ls = pDoc ? pDoc->m_nLineSpace : g_nLineSpacing;
    for (short i = 0; i < GetStaffNum() && i < m_arrStaffY.GetSize(); ++i) {
        const int y0 = StaffY(i);
        if (y >= y0 - 4 * ls && y <= y0) return GetStaff(i);
    }
    return nullptr;
}

CQNStaff* CQNDoc::GetSelStaff(POINT pt, CQNBlock*& pLine) {
    pLine = nullptr;
    CQNPage* pPage = GetPage(m_nCurPage);
    if (!pPage) return nullptr;
    auto tryLine = [&](CQNBlock* pBlock) -> CQNStaff* {
        if (!pBlock) return nullptr;
        const POINT p = RelativeTo(pt, pBlock->m_rcBlock.left, pBlock->m_rcBlock.top);
        CQNStaff* pStaff = pBlock->GetSelStaff(p.x, p.y);
        if (pStaff) pLine = pBlock;
        return pStaff;
    };
    for (short b = 0; b < pPage->GetBlockNum(); ++b)
        if (CQNStaff* p = tryLine(pPage->GetBlock(b))) return p;
    for (int b = 0; b < pPage->m_arrOssiaBlock.GetSize(); ++b)
        if (CQNStaff* p = tryLine(pPage->m_arrOssiaBlock.GetAt(b))) return p;
    return nullptr;
}
