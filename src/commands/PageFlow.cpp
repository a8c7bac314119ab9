// Re-flowing the score: measures over the lines (every line, the caret's line or one
// addressed line gets a new measure count) and lines over the pages (every page, or the
// current one, gets a new line count). The measures themselves never change.
#include <algorithm>
#include <vector>

#include "model/ErrorHandling.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/SelRect.h"

void CQNDoc::FlowMeasuresOverLines(short nStartPage, const CQNBlock* pTarget, short n) {
    const bool bEvery = pTarget == nullptr;
    LONG shift = 0;
    const CQNBlock* pLast = nullptr;
    for (short p = std::max<short>(nStartPage, 0); p < GetPageNum(); ++p) {
        CQNPage* pPage = GetPage(p);
        const bool bLastPage = p == GetPageNum() - 1;
        for (short b = 0; b < pPage->GetBlockNum(); ++b) {
            CQNBlock* pBlock = pPage->GetBlock(b);
            const LONG nScore = GetMeasCount(0, 0);
            const LONG first = static_cast<WORD>(pBlock->m_nFirstMeas) + shift;
            LONG wanted = pBlock->m_nMeasCount;
            if (bEvery || pBlock == pTarget) {
                wanted = n;
                shift += n - pBlock->m_nMeasCount;
            } else if (bLastPage && b == pPage->GetBlockNum() - 1) {
                wanted = pBlock->m_nPlanMeasCount;
            }
            if (first >= nScore) {
                // The measures are used up: this line and the ones after it go, and
                // every later page with lines; the page too when none of its lines
                // kept measures.
                for (short q = static_cast<short>(GetPageNum() - 1); q > p; --q) {
                    if (GetPage(q)->GetBlockNum() == 0) continue;
                    delete GetPage(q);
                    m_arrPage.RemoveAt(q);
                }
                if (b == 0) {
                    delete pPage;
                    m_arrPage.RemoveAt(p);
                } else {
                    while (pPage->GetBlockNum() > b) pPage->RemoveBlock(static_cast<short>(pPage->GetBlockNum() - 1));
                }
                return;
            }
            // A line keeps at least one measure; the score's end may leave it fewer than
            // it wants.
            const LONG count = std::max<LONG>(std::min(wanted, nScore - first), 1);
            pBlock->m_nFirstMeas = static_cast<short>(first);
            const LONG d = count - pBlock->m_nMeasCount;
            if (d > 0) pBlock->AddMeas(static_cast<short>(d));
            else if (d < 0) pBlock->DeleteMeas(static_cast<short>(-d));
            if (bEvery) pBlock->m_nPlanMeasCount = pBlock->m_nMeasCount;
            pLast = pBlock;
        }
    }
    // What the lines left over goes onto lines after the last one (topped up to the
    // page setup's count first when every line was given it).
    if (pLast) MakeAddPage(static_cast<WORD>(pLast->m_nFirstMeas) + pLast->m_nMeasCount, bEvery ? 0 : 1);
}

int CQNDoc::SetMeasCountOfLines(short nStartPage, const CQNBlock* pTarget, short n) {
    // A line of no measures would never take up the rest of the score.
    if (n < 1) return 0;
    // No undo step of its own: an earlier pending one may name lines and pages the
    // re-flow deletes.
    DropObjectBackups();
    FlowMeasuresOverLines(nStartPage, pTarget, n);
    if (!pTarget && m_nCurPage < 0) m_nCurPage = 0;
    const CQNPage* pCur = GetPage(m_nCurPage);
    const CQNBlock* pLine = pCur ? pCur->GetBlock(m_nCurBlock) : nullptr;
    if (pLine && m_nCurMeas >= pLine->m_nMeasCount) m_nCurMeas = 0;
    RepairCaret();
    PruneSelection();
    UpdateMeasXY(-1);
    m_bModified = 1;
    return 1;
}

int CQNDoc::SetAllBlockMeasCount(short n) {
    if (n < 1) return 0;
    m_FileInfo.m_nMeasPerBlock = n;
    return SetMeasCountOfLines(0, nullptr, n);
}

int CQNDoc::SetSelBlockMeasCount(short n) {
    CQNPage* pPage = GetPage(m_nCurPage);
    CQNBlock* pLine = pPage && m_nCurPage >= 0 ? pPage->GetBlock(m_nCurBlock) : nullptr;
    // Without a current line there is nothing to give the count to.
    if (!pLine) return 0;
    return SetMeasCountOfLines(m_nCurPage, pLine, n);
}

int CQNDoc::SetAnyBlockMeasCount(short nPage, short nLine, short n) {
    CQNPage* pPage = nPage >= 0 ? GetPage(nPage) : nullptr;
    CQNBlock* pLine = pPage ? pPage->GetBlock(nLine) : nullptr;
    if (!pLine) return 0;
    return SetMeasCountOfLines(nPage, pLine, n);
}

int CQNDoc::FlowLinesOverPages(short nStartPage, short k, bool bEvery) {
    // A page must take at least one line, or the lines left over would ask for new
    // pages without end.
    if (k < 1) return 0;
    // No undo step of its own: an earlier pending one may name pages that go.
    DropObjectBackups();
    nStartPage = std::max<short>(nStartPage, 0);
    if (bEvery) m_FileInfo.m_nBlockPerPage = k;

    std::vector<CQNBlock*> lines;
    std::vector<short> quota;
    for (short p = nStartPage; p < GetPageNum(); ++p) {
        CQNPage* pPage = GetPage(p);
        quota.push_back(bEvery || p == nStartPage ? k : pPage->GetBlockNum());
        for (short b = 0; b < pPage->GetBlockNum(); ++b) lines.push_back(pPage->GetBlock(b));
        pPage->m_arrBlock.RemoveAll();
    }
    const POINT first = lines.empty() ? POINT{0, 0} : POINT{lines[0]->m_rcBlock.left, lines[0]->m_rcBlock.top};

    size_t next = 0;
    short p = nStartPage;
    for (size_t q = 0; q < quota.size(); ++q) {
        CQNPage* pPage = GetPage(p);
        if (next < lines.size()) {
            const bool bFirst = next == 0;
            for (short i = 0; i < quota[q] && next < lines.size(); ++i) pPage->AddBlock(lines[next++], 0);
            if (bFirst && pPage->GetBlockNum() > 0) {
                CQNBlock* pTop = pPage->GetBlock(0);
                const LONG dy = first.y - pTop->m_rcBlock.top;
                if (dy != 0) pTop->SetStaffPos(0, POINT{0, dy}, 0);
            }
            ++p;
            continue;
        }
        // Out of lines. The current page's command keeps a page that still carries
        // something of its own.
        const bool bDelete = bEvery ? quota[q] != 0
                                    : pPage->m_arrOssiaBlock.GetSize() == 0 && pPage->GetMsgNum() == 0;
        // A score with measures keeps a page, even one without lines to fill it.
        if (bDelete && (GetPageNum() > 1 || GetMeasCount(0, 0) == 0)) {
            delete pPage;
            m_arrPage.RemoveAt(p);
        } else {
            ++p;
        }
    }
    while (next < lines.size()) {
        CQNPage* pPage = NewPage();
        // NewPage has reported the shortage; the lines not placed stay unattached.
        if (!pPage) {
            for (; next < lines.size(); ++next) delete lines[next];
            RepairCaret();
            PruneSelection();
            return 0;
        }
        for (short i = 0; i < m_FileInfo.UsableBlockPerPage() && next < lines.size(); ++i)
            pPage->AddBlock(lines[next++], 0);
    }

    const CQNPage* pCur = GetPage(std::min<short>(std::max<short>(m_nCurPage, 0), GetPageNum() - 1));
    const CQNBlock* pLine = pCur ? pCur->GetBlock(std::min<short>(m_nCurBlock, pCur->GetBlockNum() - 1)) : nullptr;
    if (pLine && m_nCurMeas >= pLine->m_nMeasCount) m_nCurMeas = 0;
    RepairCaret();
    PruneSelection();
    m_bModified = 1;
    return 1;
}

int CQNDoc::SetAllPageBlockCount(short n) { return FlowLinesOverPages(0, n, true); }

int CQNDoc::SetSelPageBlockCount(short n) {
    if (m_nCurPage < 0 || m_nCurPage >= GetPageNum()) return 0;
    return FlowLinesOverPages(m_nCurPage, n, false);
}

short CQNDoc::GetBlockCountOnCurrentPage() {
    const CQNPage* pPage = m_nCurPage >= 0 ? GetPage(m_nCurPage) : nullptr;
    return pPage ? pPage->GetBlockNum() : 0;
}

short CQNDoc::GetMeasCountOnCurrentBlock() {
    const CQNPage* pPage = m_nCurPage >= 0 ? GetPage(m_nCurPage) : nullptr;
    const CQNBlock* pLine = pPage ? pPage->GetBlock(m_nCurBlock) : nullptr;
    return pLine ? pLine->m_nMeasCount : 0;
}

short CQNDoc::GetMeasCountOnSelBlock() {
    for (int i = 0; i < m_arrSelRect.GetSize(); ++i) {
        tagSelRect* pSel = m_arrSelRect.GetAt(i);
        for (short p = 0; p < GetPageNum(); ++p) {
            CQNPage* pPage = GetPage(p);
            if (pSel->m_pPage && pSel->m_pPage != pPage) continue;
            for (short b = 0; b < pPage->GetBlockNum(); ++b) {
                CQNBlock* pLine = pPage->GetBlock(b);
                bool bHit = false;
                switch (pSel->m_nKind) {
                    case SELRECT_AREA: {
                        RECT r;
                        bHit = IntersectRect(&r, &pLine->m_rcBlock, &pSel->m_rect) != 0;
                        break;
                    }
                    case SELRECT_BLOCK_STAFF: bHit = pSel->m_pBlock == pLine; break;
                    case SELRECT_STAFF: bHit = pLine->GetStaffIndex(pSel->m_pStaff) >= 0; break;
                    default: break;
                }
                if (bHit) return pLine->m_nMeasCount;
            }
        }
    }
    return m_FileInfo.m_nMeasPerBlock;
}

short CQNDoc::GetFirstPageIndex(int bWithBlocks) {
    if (bWithBlocks != 1) return 0;
    for (int p = 0; p < m_arrPage.GetSize(); ++p) {
        const CQNPage* pPage = m_arrPage.GetAt(p);
        if (pPage && pPage->GetBlockNum() > 0) return static_cast<short>(p);
    }
    return 0;
}
