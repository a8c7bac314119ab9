// Inserting and deleting pages. Lines refer to the score's measures by number, so a
// page insertion inserts measures into every staff and a page deletion removes the
// measures its lines showed; afterwards the lines are numbered again in page order.
#include <algorithm>
#include <new>
#include <utility>

#include "model/ErrorHandling.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/StreamRecords.h"

namespace {

// Bit 0 of the page insertion flags: after page a, else before it; bit 1: empty pages.
constexpr unsigned long kPageAfter = 1;
constexpr unsigned long kPageEmpty = 2;

LONG MeasuresOf(const CQNPage* pPage) {
    LONG n = 0;
    for (short b = 0; b < pPage->GetBlockNum(); ++b) n += pPage->GetBlock(b)->m_nMeasCount;
    return n;
}

}  // namespace

CQNPage* CQNDoc::TemplatePage(int a) const {
    for (int p = std::min(a, GetPageNum() - 1); p >= 0; --p)
        if (GetPage(static_cast<short>(p))->GetBlockNum() > 0) return GetPage(static_cast<short>(p));
    return nullptr;
}

void CQNDoc::RenumberLines() {
    LONG next = 0;
    for (short p = 0; p < GetPageNum(); ++p) {
        CQNPage* pPage = GetPage(p);
        for (short b = 0; b < pPage->GetBlockNum(); ++b) {
            CQNBlock* pBlock = pPage->GetBlock(b);
            pBlock->m_nFirstMeas = static_cast<short>(next);
            next += pBlock->m_nMeasCount;
        }
    }
}

CQNPage* CQNDoc::NewPageAt(int nIndex) {
    auto* pPage = new (std::nothrow) CQNPage;
    if (!pPage) {
        ShowErrorMessage(1);
        return nullptr;
    }
    pPage->m_pDoc = this;
    pPage->Create(&m_FileInfo);
    if (nIndex >= GetPageNum())
        m_arrPage.Add(pPage);
    else
        m_arrPage.InsertAt(std::max(nIndex, 0), pPage);
    return pPage;
}

// ---- inserting -------------------------------------------------------------------------------

int CQNDoc::InsertPage(int a, int nCount, unsigned long dwFlags) {
    if (a < 0 || a >= GetPageNum() || !GetPage(static_cast<short>(a)) || nCount < 1) return 0;
    CQNSystem* pSystem = MainSystem();
    CQNPage* pCurPage = m_pCurPage;
    const int after = (dwFlags & kPageAfter) ? 1 : 0;
    // No undo step of its own: an earlier pending one would put back pages and lines
    // that no longer fit the score.
    if (dwFlags & kPageEmpty) {
        for (int i = 0; i < nCount; ++i) {
            if (!NewPageAt(a + after)) return 0;
            DropObjectBackups();
        }
        JumpToPage(a + after);
        m_bModified = 1;
        return 1;
    }
    if (!pSystem) return 0;

    CQNPage* pTemplate = TemplatePage(a);
    LONG e = static_cast<LONG>(m_FileInfo.UsableBlockPerPage()) * m_FileInfo.UsableMeasPerBlock();
    LONG d = 0;
    if (pTemplate) {
        e = MeasuresOf(pTemplate);
        d = static_cast<WORD>(pTemplate->GetBlock(0)->m_nFirstMeas);
        if (dwFlags == kPageAfter) d += e;
    }
    // Measures that cannot all be made (memory) are made on no staff: nothing changes.
    const short r = d == pSystem->GetMeasNum() ? pSystem->AddMeas(e * nCount) : pSystem->InsertMeas(d, e * nCount);
    if (r <= 0 && e * nCount > 0) return 0;
    DropObjectBackups();

    if (pTemplate) {
        for (int i = 0; i < nCount; ++i) {
            CQNPage* pPage = NewPageAt(after ? a + 1 : a);
            if (!pPage) return 0;
            if (after) ++a;
            for (short b = 0; b < pTemplate->GetBlockNum(); ++b) {
                CQNBlock* pSource = pTemplate->GetBlock(b);
                if (pSource->GetStaffNum() == 0 ||
                    !pSource->GetStaff(0)->GetMeas(static_cast<WORD>(pSource->m_nFirstMeas)))
                    break;
                auto* pLine = new (std::nothrow) CQNBlock;
                if (!pLine || !pLine->CreateFrom(pSource)) {
                    delete pLine;
                    ShowErrorMessage(1);
                    return 0;
                }
                pLine->m_pPage = pPage;
                // The names are placed afresh on the page's first line below.
                pLine->RemoveStaffNamePoint();
                pLine->m_nFirstMeas = static_cast<short>(d);
                d += pSource->m_nMeasCount;
                // The measures share the width evenly after the first one's head.
                const CQNMeas* pHead = pSource->GetStaff(0)->GetMeas(static_cast<WORD>(pSource->m_nFirstMeas));
                const int h = std::max<int>(pHead->m_nContentX, 0);
                const int w = pSource->m_rcBlock.right - pSource->m_rcBlock.left;
                const int n = pSource->m_nMeasCount;
                const int x0 = pSource->m_arrMeasX.GetSize() > 0 ? pSource->MeasX(0) : pSource->m_nIndent;
                const int step = n > 0 ? (w - h - x0) / n : 0;
                pLine->m_arrMeasX.SetSize(n + 1);
                pLine->m_arrMeasX[0] = static_cast<WORD>(x0);
                for (int k = 1; k <= n; ++k)
                    pLine->m_arrMeasX[k] = static_cast<WORD>(pLine->MeasX(k - 1) + step + (k == 1 ? h : 0));
                pLine->m_nPlanMeasCount = m_FileInfo.m_nMeasPerBlock;
                pPage->m_arrBlock.Add(pLine);
            }
        }
    } else if (!InsertMakeEndPage(static_cast<short>(a + after), pSystem, 0, e * nCount)) {
        return 0;
    }

    RenumberLines();
    for (short p = 0; p < GetPageNum(); ++p) {
        CQNPage* pPage = GetPage(p);
        for (short b = 0; b < pPage->GetBlockNum(); ++b) pPage->GetBlock(b)->UpdateMeasXY(1, 0, 1);
        if (pCurPage == pPage) m_nCurPage = p;
    }
    MakeAllPageStaffName();
    // The caret's page kept its place in the list; its line now shows other measures.
    RepairCaret();
    m_bModified = 1;
    return 1;
}

int CQNDoc::InsertMakeEndPage(short nIndex, CQNSystem* pSystem, LONG nFirst, LONG nCount) {
    CQNPage* pPage = NewPageAt(nIndex);
    if (!pPage) return 0;
    const LONG nPerBlock = m_FileInfo.UsableMeasPerBlock();
    const LONG nPerPage = m_FileInfo.UsableBlockPerPage();
    while (nCount > 0) {
        CQNBlock* pLast = pPage->GetBlock(static_cast<short>(pPage->GetBlockNum() - 1));
        if (pLast && pLast->m_nMeasCount < nPerBlock) {
            const LONG n = std::min(nCount, nPerBlock - pLast->m_nMeasCount);
            for (LONG i = 0; i < n; ++i) pLast->AddMeas(1);
            nFirst += n;
            nCount -= n;
            continue;
        }
        if (pPage->GetBlockNum() >= nPerPage) {
            // In front of the page just filled: the lines are numbered in page order
            // afterwards.
            pPage = NewPageAt(nIndex);
            if (!pPage) return 0;
        }
        const LONG n = std::min(nCount, nPerBlock);
        if (!pPage->AddBlock(pSystem, nFirst, n)) return 0;
        nFirst += n;
        nCount -= n;
    }
    UpdateMeasXY(-1);
    return 1;
}

short CQNDoc::InsertPageEnable(int a, int nCount, unsigned long dwFlags) {
    if (dwFlags & kPageEmpty) return -1;
    const CQNPage* pTemplate = TemplatePage(a);
    const LONG m = pTemplate ? MeasuresOf(pTemplate)
                             : static_cast<LONG>(m_FileInfo.m_nBlockPerPage) * m_FileInfo.m_nMeasPerBlock;
    const LONG need = std::min<LONG>(std::max<LONG>(m, 0) * std::max(nCount, 0), 32767);
    const short r = InsertMeasEnble(static_cast<short>(need));
    if (r == -1) return -1;
    // A page of no measures fits without end; none is counted.
    return m > 0 ? static_cast<short>(r / m) : 0;
}

// ---- deleting --------------------------------------------------------------------------------

int CQNDoc::DeletePages(int nStart, int nEnd) {
    if (nEnd < nStart) std::swap(nStart, nEnd);
    if (nStart >= GetPageNum()) return -1;
    if (nEnd > GetPageNum() - 1) nEnd = GetPageNum() - 1;
    if (nStart < 0) nStart = 0;
    // The first page always stays.
    if (nEnd - nStart + 1 >= GetPageNum()) nStart = 1;
    if (nStart > nEnd) return nEnd - nStart;
    DropObjectBackups();

    LONG nFirst = -1;
    LONG nSum = 0;
    for (int p = nStart; p <= nEnd; ++p) {
        const CQNPage* pPage = GetPage(static_cast<short>(p));
        if (nFirst < 0 && pPage->GetBlockNum() > 0) nFirst = static_cast<WORD>(pPage->GetBlock(0)->m_nFirstMeas);
        nSum += MeasuresOf(pPage);
    }
    if (CQNSystem* pSystem = MainSystem(); pSystem && nFirst >= 0) {
        pSystem->RemoveMeas(nFirst, nSum);
        // A tie or slur of the measures gone may be named by notes anywhere else.
        DropStrayReferencesInScore(*pSystem);
    }
    for (int i = nStart; i <= nEnd; ++i) {
        delete m_arrPage.GetAt(nStart);
        m_arrPage.RemoveAt(nStart);
    }
    RenumberLines();
    UpdateMeasXY(-1);
    PruneSelection();
    // The caret may have stood on a page that is gone: it is only compared from here.
    if (m_nCurPage >= nStart && m_nCurPage <= nEnd) m_pCurBlock = nullptr;
    JumpToPage(nStart < GetPageNum() ? nStart : GetPageNum() - 1);
    RepairCaret();
    m_bModified = 1;
    return nEnd - nStart;
}

int CQNDoc::IsUndoEnablePageDel(int, int) { return 0; }

// ---- re-flowing ------------------------------------------------------------------------------

void CQNDoc::UpdatePage(int bAllPagesFull) {
    CQNSystem* pSystem = MainSystem();
    CQNPage* pPage = GetPage(0);
    if (!pSystem || !pPage) return;
    // No undo step of its own, and the lines and pages an earlier pending step may name
    // go.
    DropObjectBackups();
    LONG nLeft = pSystem->GetStaff(0) ? pSystem->GetStaff(0)->GetMeasNum() : 0;
    const LONG nPerBlock = m_FileInfo.UsableMeasPerBlock();
    const LONG nPerPage = m_FileInfo.UsableBlockPerPage();
    auto clearLines = [](CQNPage* pP) {
        while (pP->GetBlockNum() > 0) pP->RemoveBlock(static_cast<short>(pP->GetBlockNum() - 1));
    };
    LONG q = pPage->GetBlockNum();
    clearLines(pPage);
    pPage->Create(&m_FileInfo);
    short nPage = 0;
    LONG f = 0;
    while (nLeft > 0) {
        CQNBlock* pLast = pPage->GetBlock(static_cast<short>(pPage->GetBlockNum() - 1));
        if (pLast && pLast->m_nMeasCount < nPerBlock) {
            const LONG n = std::min(nLeft, nPerBlock - pLast->m_nMeasCount);
            for (LONG i = 0; i < n; ++i) pLast->AddMeas(1);
            f += n;
            nLeft -= n;
            continue;
        }
        if (bAllPagesFull) q = nPerPage;
        // A page that is full, or that is to take no lines, passes the measures on.
        while (pPage->GetBlockNum() >= q) {
            if (nPage + 1 < GetPageNum()) {
                pPage = GetPage(++nPage);
                clearLines(pPage);
                if (bAllPagesFull) q = nPerPage;
            } else {
                pPage = NewPageAt(GetPageNum());
                if (!pPage) return;
                ++nPage;
                m_bModified = 1;
                q = nPerPage;
            }
        }
        const LONG n = std::min(nLeft, nPerBlock);
        if (!pPage->AddBlock(pSystem, f, n)) return;
        f += n;
        nLeft -= n;
    }
    while (GetPageNum() > nPage + 1) {
        delete m_arrPage.GetAt(GetPageNum() - 1);
        m_arrPage.RemoveAt(GetPageNum() - 1);
    }
    UpdateMeasXY(-1);
    PruneSelection();

    m_nCurPage = m_nCurBlock = m_nCurStaff = m_nCurMeas = 0;
    m_nCaretMeasNo = 1;
    m_nCurSystem = 0;
    m_pCurSystem = pSystem;
    m_pCurPage = GetPage(0);
    m_pCurBlock = m_pCurPage->GetBlock(0);
    m_pCurStaff = m_pCurBlock && m_pCurBlock->GetStaffNum() > 0 ? m_pCurBlock->GetStaff(0) : nullptr;
    m_pCurMeas = m_pCurStaff ? m_pCurStaff->GetMeas(static_cast<WORD>(m_pCurBlock->m_nFirstMeas)) : nullptr;
    m_bModified = 1;
}

// ---- the current page --------------------------------------------------------------------------

CQNPage* CQNDoc::GetCurrentPage() { return GetPage(m_nCurPage); }

int CQNDoc::GetCurrentPageNum() {
    if (m_nCurPage >= GetPageNum()) {
        m_nCurPage = static_cast<short>(GetPageNum() - 1);
        if (m_nCurPage >= 0) m_pCurPage = GetPage(m_nCurPage);
    }
    return m_nCurPage;
}
