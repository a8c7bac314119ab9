// The drags of a line's staves, bar lines and edges, and the document's operations
// that carry a drag on to the following lines.
//
// With the backup flag set, a drag takes the undo backup of every line it changes
// before changing it; a line the pending step holds already keeps its backup.
#include <vector>

#include "model/ErrorHandling.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/SharedHelpers.h"
#include "model/Switches.h"

// ---- drags of one line ----------------------------------------------------------------------------

namespace {

// Whether the pending step holds the line already. Its shadow is then the line as it
// was before the step; a second backup would replace it by the line as it is now, and
// a drag joining the step (after a measure width, say) would undo to a score no command
// made.
bool HeldByStep(const CQNBlock* pBlock) {
    const CQNDoc* pDoc = pBlock->GetDoc();
    if (!pDoc || !pBlock->m_pShadow) return false;
    for (int i = 0; i < pDoc->m_arrBackup.GetSize(); ++i) {
        const UndoRecord* pRecord = pDoc->m_arrBackup.GetAt(i);
        if (pRecord && pRecord->nType == 6 && pRecord->pObject == pBlock) return true;
    }
    return false;
}

// The line's undo backup, after the memory check for its page: false when memory is
// short.
bool BackupLine(CQNBlock* pBlock) {
    if (HeldByStep(pBlock)) return true;
    if (pBlock->m_pPage && !IsEnoughMemory(pBlock->m_pPage->GetPageMemSize())) return false;
    return pBlock->ObjectBackup() != 0;
}

// The undo backups of the lines below this one on its page, which a move of its staves
// shifts: taken before anything moves; false when memory runs out.
bool BackupLinesBelow(CQNBlock* pBlock) {
    CQNPage* pPage = pBlock->m_pPage;
    bool bBelow = false;
    for (int i = 0; pPage && i < pPage->m_arrBlock.GetSize(); ++i) {
        CQNBlock* pLine = pPage->m_arrBlock.GetAt(i);
        if (bBelow && !HeldByStep(pLine) && !pLine->ObjectBackup()) return false;
        if (pLine == pBlock) bBelow = true;
    }
    return true;
}

}  // namespace

int CQNBlock::SetStaffPos(short nStaff, POINT pt, int bBackup) {
    if (nStaff < 0 || nStaff >= m_arrStaffY.GetSize()) return 0;
    // Staff places and line offsets are 16-bit: a drag they cannot hold changes nothing.
    if (!FitsInShorts(pt)) return 0;
    const int ls = LineSpace();
    if (nStaff > 0 && StaffY(nStaff - 1) >= pt.y) pt.y = StaffY(nStaff - 1);
    if (nStaff > 0 && !FitsInShorts(POINT{0, pt.y + 4 * ls - StaffY(nStaff)})) return 0;
    if (bBackup && (!BackupLine(this) || !BackupLinesBelow(this))) return 0;
    int d = pt.y;
    if (nStaff > 0) {
        d = GetQuantStaffPos(static_cast<short>(pt.y + 4 * ls - StaffY(nStaff)));
        for (int k = nStaff; k < m_arrStaffY.GetSize(); ++k)
            m_arrStaffY[k] = static_cast<WORD>(StaffY(k) + d);
        m_rcBlock.bottom += d;
    }
    auto moveSelf = [&]() {
        if (nStaff == 0) OffsetRect(&m_rcBlock, 0, d);
        SetMeasPos(0, pt, 0);
    };
    if (!m_pPage) {
        moveSelf();
    } else if (m_byBlockKind == QNBLOCK_OSSIA) {
        for (int i = 0; i < m_pPage->m_arrOssiaBlock.GetSize(); ++i)
            if (m_pPage->m_arrOssiaBlock.GetAt(i) == this) moveSelf();
    } else {
        bool bAfter = false;
        for (int i = 0; i < m_pPage->m_arrBlock.GetSize(); ++i) {
            CQNBlock* pBlock = m_pPage->m_arrBlock.GetAt(i);
            if (pBlock == this) {
                moveSelf();
                bAfter = true;
            } else if (bAfter) {
                OffsetRect(&pBlock->m_rcBlock, 0, d);
            }
        }
    }
    UpdateMeasXY(1, 1, bBackup);
    SetModified();
    return 1;
}

int CQNBlock::SetMeasPos(short nBar, POINT pt, int bBackup) {
    if (nBar == -1) nBar = m_nMeasCount;
    if (nBar < 0 || nBar > m_nMeasCount || m_arrMeasX.GetSize() < m_nMeasCount + 1) return 0;
    // Bar line places are 16-bit: a drag they cannot hold changes nothing.
    if (!FitsInShorts(pt)) return 0;
    if (bBackup && !BackupLine(this)) return 0;
    // Without a page the line may go anywhere.
    const RECT P = m_pPage ? m_pPage->m_rcPage : RECT{-0x40000000, -0x40000000, 0x3FFFFFFF, 0x3FFFFFFF};
    const LONG W = m_rcBlock.right - m_rcBlock.left;
    auto x = [this](int i) { return static_cast<LONG>(MeasX(i)); };
    if (nBar == m_nMeasCount) {
        const LONG e = P.left + m_rcBlock.left + pt.x;
        if (e > P.right) {
            pt.x -= e - P.right;
        } else if (pt.x < 0) {
            return 1;
        }
        const LONG f = x(m_nMeasCount);
        m_arrMeasX[m_nMeasCount] = static_cast<WORD>(pt.x);
        // Stretching needs room between the first bar line and the old right end.
        if (!g_bImportPlacement && W - x(0) > 0) {
            for (int i = 1; i < m_nMeasCount; ++i)
                m_arrMeasX[i] = static_cast<WORD>(x(0) + MulDiv(W + pt.x - f - x(0), x(i) - x(0), W - x(0)));
        }
        m_rcBlock.right += pt.x - f;
    } else if (nBar == 0) {
        if (m_rcBlock.left + pt.x < 0) {
            pt.x = -m_rcBlock.left;
        } else if (P.left + m_rcBlock.left + pt.x > P.right) {
            return 0;
        }
        if (m_rcBlock.left + pt.x > m_rcBlock.right) return 0;
        // The inner bar lines are rescaled by the old width: a line without width has
        // no proportions to keep.
        if (W <= 0) return 0;
        m_rcBlock.left += pt.x;
        const LONG W2 = m_rcBlock.right - m_rcBlock.left;
        for (int i = 1; i < m_nMeasCount; ++i) m_arrMeasX[i] = static_cast<WORD>(MulDiv(W2, x(i) - x(0), W));
        m_arrMeasX[m_nMeasCount] = static_cast<WORD>(W2);
        m_arrMeasX[0] = 0;
    } else {
        const CQNStaff* pStaff = GetStaffNum() > 0 ? m_arrStaff.GetAt(0) : nullptr;
        const CQNMeas* pMeas = pStaff ? pStaff->GetMeas(m_nFirstMeas + nBar) : nullptr;
        const LONG head = pMeas ? pMeas->m_nContentX : 0;
        if (pt.x <= x(nBar - 1) + head || pt.x >= x(nBar + 1)) return 0;
        m_arrMeasX[nBar] = static_cast<WORD>(pt.x);
    }
    UpdateMeasXY(1, 0, 1);
    SetModified();
    return 1;
}

int CQNBlock::SetStaffPosByDelta(short nStaff, int nDy, int bBackup) {
    if (m_arrStaffCtrl.GetSize() == 0 || nStaff < 0 || nStaff >= m_arrStaffCtrl.GetSize() ||
        nStaff >= m_arrStaffY.GetSize() || !FitsInShorts(POINT{0, nDy}))
        return 0;
    if (nStaff > 0 && StaffY(nStaff - 1) >= StaffY(nStaff) + nDy) return 0;
    if (bBackup && (!BackupLine(this) || !BackupLinesBelow(this))) return 0;
    nDy = GetQuantStaffPos(nDy);
    // The first staff is the line's own position: moving the line is SetStaffPos's job.
    if (nStaff == 0) return 0;
    for (int k = nStaff; k < m_arrStaffY.GetSize(); ++k) m_arrStaffY[k] = static_cast<WORD>(StaffY(k) + nDy);
    m_rcBlock.bottom += nDy;
    if (m_pPage) {
        bool bAfter = false;
        for (int i = 0; i < m_pPage->m_arrBlock.GetSize(); ++i) {
            CQNBlock* pBlock = m_pPage->m_arrBlock.GetAt(i);
            if (!bAfter) {
                if (pBlock == this) bAfter = true;
                continue;
            }
            OffsetRect(&pBlock->m_rcBlock, 0, nDy);
        }
    }
    UpdateMeasXY(1, 1, bBackup);
    SetModified();
    return 1;
}

// ---- drags carried on through the document -----------------------------------------------------

namespace {

struct LineRef {
    CQNBlock* pBlock;
    int nPage;
    int nIndex;  // in its page's line list
};

// The lines of the document in page order. The walk starts at the first page, so a
// line on a page before the current one is found too.
std::vector<LineRef> AllLines(CQNDoc& doc) {
    std::vector<LineRef> lines;
    for (int p = 0; p < doc.m_arrPage.GetSize(); ++p) {
        CQNPage* pPage = doc.m_arrPage.GetAt(p);
        for (int b = 0; b < pPage->m_arrBlock.GetSize(); ++b) lines.push_back({pPage->m_arrBlock.GetAt(b), p, b});
    }
    return lines;
}

LONG FirstBarX(const CQNBlock* b) {
    return (b->m_arrMeasX.GetSize() > 0 ? b->MeasX(0) : 0) + b->m_rcBlock.left;
}

LONG FirstStaffY(const CQNBlock* b) {
    return (b->m_arrStaffY.GetSize() > 0 ? b->StaffY(0) : 0) + b->m_rcBlock.top;
}

// Backs up the line at `at` and every later line once, before any of them moves. A
// line's second backup in a step replaces its shadow by the line as it is then; as the
// carried drag moves a later line before that line's own drag, backing up inside each
// drag would keep the already moved state and undo would not bring the line back.
bool BackupLines(const std::vector<LineRef>& lines, size_t at) {
    for (size_t i = at; i < lines.size(); ++i)
        if (!BackupLine(lines[i].pBlock)) return false;
    return true;
}

// Backs up every column of those lines whose notes are shown on another staff: a
// staff's move re-places them, and a line's backup does not hold its measures.
bool BackupCrossStaffColumns(const std::vector<LineRef>& lines, size_t at) {
    for (size_t i = at; i < lines.size(); ++i) {
        const CQNBlock* L = lines[i].pBlock;
        for (int k = 0; k < L->m_nMeasCount; ++k) {
            for (int s = 0; s < L->GetStaffNum(); ++s) {
                CQNStaff* pStaff = L->m_arrStaff.GetAt(s);
                CQNMeas* m = pStaff ? pStaff->GetMeas(L->m_nFirstMeas + k) : nullptr;
                if (!m) break;
                if (m->UpMsgArray.GetSize() == 0 && m->DownMsgArray.GetSize() == 0) continue;
                if (!m->ObjectBackup()) return false;  // the measure's backup takes its column
                break;
            }
        }
    }
    return true;
}

}  // namespace

int CQNDoc::SetStaffPosByDelta(short nStaff, POINT pt, CQNBlock* pBlock, int bBackup) {
    // Line places are 16-bit: a drag they cannot hold changes nothing.
    if (!FitsInShorts(pt)) return 0;
    const std::vector<LineRef> lines = AllLines(*this);
    size_t at = 0;
    while (at < lines.size() && lines[at].pBlock != pBlock) ++at;
    if (at == lines.size()) return 1;
    if (bBackup) {
        if (!BackupLines(lines, at) || !BackupCrossStaffColumns(lines, at)) return 0;
        bBackup = 0;
    }
    const LineRef self = lines[at];
    const LONG x0 = FirstBarX(pBlock);
    const LONG y0 = FirstStaffY(pBlock);
    const bool bOpening = self.nPage == 0 && self.nIndex == 0;
    if (nStaff != 0) {
        pBlock->SetStaffPos(nStaff, pt, bBackup);
        for (size_t i = at + 1; i < lines.size(); ++i) {
            CQNBlock* L = lines[i].pBlock;
            const LONG dx = bOpening ? 0 : pt.x + x0 - FirstBarX(L);
            L->SetStaffPos(nStaff, POINT{dx, pt.y}, bBackup);
        }
        return 1;
    }
    pBlock->SetStaffPos(0, pt, bBackup);
    LONG G = 0;
    if (self.nIndex > 0) {
        const CQNBlock* pPrev = m_arrPage.GetAt(self.nPage)->m_arrBlock.GetAt(self.nIndex - 1);
        G = FirstStaffY(pBlock) - (pPrev->LastStaffY() + pPrev->m_rcBlock.top) - 4 * m_nLineSpace;
    }
    for (size_t i = at + 1; i < lines.size(); ++i) {
        CQNBlock* L = lines[i].pBlock;
        const LONG dx = pt.x + x0 - FirstBarX(L);
        LONG dy = 0;
        if (lines[i].nIndex == 0) {
            dy = self.nIndex == 0 ? pt.y + y0 - FirstStaffY(L) : pt.y;
        } else if (G > 0) {
            // Keep the gap the drag made: L's first top line G below the lowest bottom
            // line of the line before it.
            const CQNBlock* pPrev = m_arrPage.GetAt(lines[i].nPage)->m_arrBlock.GetAt(lines[i].nIndex - 1);
            const LONG want = pPrev->LastStaffY() + pPrev->m_rcBlock.top + G + 4 * m_nLineSpace;
            OffsetRect(&L->m_rcBlock, 0, want - FirstStaffY(L));
        }
        L->SetStaffPos(0, POINT{dx, dy}, bBackup);
    }
    return 1;
}

int CQNDoc::SetMeasPosByDelta(POINT pt, CQNBlock* pBlock, int bBackup) {
    if (!FitsInShorts(pt)) return 0;
    const std::vector<LineRef> lines = AllLines(*this);
    size_t at = 0;
    while (at < lines.size() && lines[at].pBlock != pBlock) ++at;
    if (at == lines.size()) return 1;
    if (bBackup) {
        if (!BackupLines(lines, at)) return 0;
        bBackup = 0;
    }
    pBlock->SetMeasPos(pBlock->m_nMeasCount, POINT{pt.x, 0}, bBackup);
    const LONG r = (pBlock->m_arrMeasX.GetSize() > pBlock->m_nMeasCount ? pBlock->MeasX(pBlock->m_nMeasCount) : 0) +
                   pBlock->m_rcBlock.left;
    for (size_t i = at + 1; i < lines.size(); ++i) {
        CQNBlock* L = lines[i].pBlock;
        L->SetMeasPos(L->m_nMeasCount, POINT{r - L->m_rcBlock.left, 0}, bBackup);
    }
    return 1;
}
