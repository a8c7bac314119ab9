// The layout of a line: the relayout that writes every shown measure's place and
// rectangle and rebuilds the staff and bar-line handles, the hit tests of those
// handles, and the drags of staves, bar lines and line edges, with the document's
// operations that carry a drag on to the following lines.
//
// Undo backups of the lines a drag changes are not taken yet: the backup flag is
// passed along but nothing is recorded.
#include <algorithm>
#include <new>
#include <vector>

#include "model/ErrorHandling.h"
#include "model/QNBlock.h"
#include "model/QNCtrlPoint.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/Switches.h"

namespace {

short At(const CWordArray& a, int i) { return static_cast<short>(a[i]); }

short LastOf(const CWordArray& a) { return a.GetSize() > 0 ? At(a, a.GetSize() - 1) : 0; }

CQNCtrlPoint* NewHandle(LONG l, LONG t, LONG r, LONG b, short nKind) {
    auto* p = new (std::nothrow) CQNCtrlPoint(RECT{l, t, r, b});
    if (!p) {
        ShowErrorMessage(1);
        return nullptr;
    }
    p->m_nKind = nKind;
    return p;
}

}  // namespace

void CQNBlock::UpdateMeasXY(int, int bCrossStaff, int bBackup) {
    (void)bCrossStaff;
    (void)bBackup;
    if (GetStaffNum() == 0) return;
    DeleteHandles();
    const int ls = LineSpace();
    // The line reaches down to its last staff (an ossia line 4 spaces further).
    if (m_arrStaffY.GetSize() > 0)
        m_rcBlock.bottom = m_rcBlock.top + LastOf(m_arrStaffY) +
                           (m_byBlockKind == QNBLOCK_OSSIA ? 4 * ls : 0);
    if (m_arrMeasX.GetSize() < m_nMeasCount + 1) return;
    const int h = StaffGap() / 2;
    const CQNStaff* pFirstStaff = m_arrStaff.GetAt(0);
    const int t0 = At(m_arrStaffY, 0) - ls * ((pFirstStaff ? pFirstStaff->m_byLines : 5) - 1);
    RECT U{0, 0, 0, 0};
    const int nStaves = std::min<int>(GetStaffNum(), m_arrStaffY.GetSize());
    for (int i = 0; i < nStaves; ++i) {
        CQNStaff* pStaff = m_arrStaff.GetAt(i);
        if (!pStaff) continue;
        const int y = At(m_arrStaffY, i);
        for (int j = 0; j < m_nMeasCount; ++j) {
            CQNMeas* m = pStaff->GetMeas(m_nFirstMeas + j);
            if (!m) break;
            m->m_nMeasX = At(m_arrMeasX, j);
            m->m_nStaffY = static_cast<short>(y);
            m->m_rcMeas.left = At(m_arrMeasX, j);
            m->m_rcMeas.right = At(m_arrMeasX, j + 1);
            const LONG width = m->m_rcMeas.right - m->m_rcMeas.left;
            if (m->m_byEndingPos == 2 || m->m_byEndingPos == 4) {
                const LONG inset = std::min<LONG>(static_cast<short>(m->m_dwKey & 0xFFFF), width - 10);
                m->m_dwKey = static_cast<DWORD>(static_cast<LONG>(static_cast<short>(inset)));
            }
            m->m_rcMeas.top = i == 0 ? 0 : y - h - 4 * ls;
            m->m_rcMeas.bottom = y + h;
            if (width <= m->m_nContentX) {
                m->m_nWidth = 0;
            } else if (g_bImportPlacement) {
                const short w = static_cast<short>(width - m->m_nContentX);
                m->MsgPosCorrect(m->m_nContentX, w);
                m->m_nWidth = w;
            }
            if (i == 0 && j > 0) {
                const int x = At(m_arrMeasX, j);
                CQNCtrlPoint* p = NewHandle(x - 3, t0 - 3, x + 3, t0 + 3, QNCTRL_BAR);
                if (!p) return;
                m_arrBarCtrl.Add(p);
            }
            UnionRect(&U, &U, &m->m_rcMeas);
        }
        const int x0 = At(m_arrMeasX, 0);
        CQNCtrlPoint* p = NewHandle(x0 - 2, y - ls * (pStaff->m_byLines - 1), x0 + 2, y, QNCTRL_STAFF);
        if (!p) return;
        // Single-line and percussion staves are drawn two spaces lower.
        if (pStaff->m_byLineType >= 3 && pStaff->m_byLineType != 5 && GetDoc()) OffsetRect(&p->m_rect, 0, 2 * ls);
        m_arrStaffCtrl.Add(p);
    }
    if (m_nMeasCount != 0) {
        const int x = At(m_arrMeasX, m_nMeasCount);
        const short kind = m_arrBarCtrl.GetSize() == m_nMeasCount - 1 ? QNCTRL_LINE_END : QNCTRL_BAR;
        CQNCtrlPoint* p = NewHandle(x - 3, t0 - 3, x + 3, t0 + 3, kind);
        if (!p) return;
        m_arrBarCtrl.Add(p);
    }
    m_rcBlock.right = m_rcBlock.left + U.right;
    // Cross-staff notes follow the staves' new distance once cross-staff placement
    // exists; until then a staff move leaves them where they are.
}

// ---- handle hit tests ---------------------------------------------------------------------------

namespace {

// How much shorter a staff is drawn at its size than at full size.
int ShrinkOf(const CQNStaff* pStaff, int ls) {
    if (!pStaff) return 0;
    const int full = ls * (pStaff->m_byLines - 1);
    return full - MulDiv(full, pStaff->m_nValue, 100);
}

}  // namespace

short CQNBlock::GetCtrlPointedStaff(POINT p) {
    const CQNDoc* pDoc = m_pSystem ? m_pSystem->m_pDoc : nullptr;
    const int ls = pDoc ? pDoc->m_nLineSpace : 0;
    for (int i = 0; i < m_arrStaffCtrl.GetSize(); ++i) {
        const CQNCtrlPoint* pCtrl = m_arrStaffCtrl.GetAt(i);
        if (!pCtrl) continue;
        RECT r = pCtrl->m_rect;
        r.top += ShrinkOf(i < GetStaffNum() ? m_arrStaff.GetAt(i) : nullptr, ls);
        if (PtInRect(&r, p)) return static_cast<short>(i);
    }
    return -1;
}

short CQNBlock::GetCtrlPointedMeas(POINT p, short* pStaff) {
    if (pStaff) *pStaff = -1;
    const CQNDoc* pDoc = m_pSystem ? m_pSystem->m_pDoc : nullptr;
    const int ls = pDoc ? pDoc->m_nLineSpace : 0;
    const int nStaves = std::min<int>(GetStaffNum(), m_arrStaffY.GetSize());
    if (nStaves == 0) return -1;
    auto top = [&](int j) {
        const CQNStaff* s = m_arrStaff.GetAt(j);
        return At(m_arrStaffY, j) - ls * ((s ? s->m_byLines : 5) - 1);
    };
    for (int k = 0; k < m_arrBarCtrl.GetSize(); ++k) {
        const CQNCtrlPoint* pCtrl = m_arrBarCtrl.GetAt(k);
        if (!pCtrl) continue;
        for (int j = 0; j < nStaves; ++j) {
            RECT r = pCtrl->m_rect;
            r.top += ShrinkOf(m_arrStaff.GetAt(j), ls);
            OffsetRect(&r, 0, top(j) - top(0));
            if (PtInRect(&r, p)) {
                if (pStaff) *pStaff = static_cast<short>(j);
                return static_cast<short>(k);
            }
        }
    }
    return -1;
}

// ---- drags ----------------------------------------------------------------------------------------

int CQNBlock::SetStaffPos(short nStaff, POINT pt, int bBackup) {
    if (nStaff < 0 || nStaff >= m_arrStaffY.GetSize()) return 0;
    const int ls = LineSpace();
    if (nStaff > 0 && At(m_arrStaffY, nStaff - 1) >= pt.y) pt.y = At(m_arrStaffY, nStaff - 1);
    int d = pt.y;
    if (nStaff > 0) {
        d = GetQuantStaffPos(static_cast<short>(pt.y + 4 * ls - At(m_arrStaffY, nStaff)));
        for (int k = nStaff; k < m_arrStaffY.GetSize(); ++k)
            m_arrStaffY[k] = static_cast<WORD>(At(m_arrStaffY, k) + d);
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
    (void)bBackup;
    if (nBar == -1) nBar = m_nMeasCount;
    if (nBar < 0 || nBar > m_nMeasCount || m_arrMeasX.GetSize() < m_nMeasCount + 1) return 0;
    // Without a page the line may go anywhere.
    const RECT P = m_pPage ? m_pPage->m_rcPage : RECT{-0x40000000, -0x40000000, 0x3FFFFFFF, 0x3FFFFFFF};
    const LONG W = m_rcBlock.right - m_rcBlock.left;
    auto x = [this](int i) { return static_cast<LONG>(At(m_arrMeasX, i)); };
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
        nStaff >= m_arrStaffY.GetSize())
        return 0;
    if (nStaff > 0 && At(m_arrStaffY, nStaff - 1) >= At(m_arrStaffY, nStaff) + nDy) return 0;
    nDy = GetQuantStaffPos(nDy);
    // The first staff is the line's own position: moving the line is SetStaffPos's job.
    if (nStaff == 0) return 0;
    for (int k = nStaff; k < m_arrStaffY.GetSize(); ++k) m_arrStaffY[k] = static_cast<WORD>(At(m_arrStaffY, k) + nDy);
    m_rcBlock.bottom += nDy;
    if (m_pPage) {
        bool bAfter = false;
        for (int i = 0; i < m_pPage->m_arrBlock.GetSize(); ++i) {
            CQNBlock* pBlock = m_pPage->m_arrBlock.GetAt(i);
            if (bAfter) OffsetRect(&pBlock->m_rcBlock, 0, nDy);
            if (pBlock == this) bAfter = true;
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
    return (b->m_arrMeasX.GetSize() > 0 ? At(b->m_arrMeasX, 0) : 0) + b->m_rcBlock.left;
}

LONG FirstStaffY(const CQNBlock* b) {
    return (b->m_arrStaffY.GetSize() > 0 ? At(b->m_arrStaffY, 0) : 0) + b->m_rcBlock.top;
}

}  // namespace

int CQNDoc::SetStaffPosByDelta(short nStaff, POINT pt, CQNBlock* pBlock, int bBackup) {
    const std::vector<LineRef> lines = AllLines(*this);
    size_t at = 0;
    while (at < lines.size() && lines[at].pBlock != pBlock) ++at;
    if (at == lines.size()) return 1;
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
        G = FirstStaffY(pBlock) - (LastOf(pPrev->m_arrStaffY) + pPrev->m_rcBlock.top) - 4 * m_nLineSpace;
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
            const LONG want = LastOf(pPrev->m_arrStaffY) + pPrev->m_rcBlock.top + G + 4 * m_nLineSpace;
            OffsetRect(&L->m_rcBlock, 0, want - FirstStaffY(L));
        }
        L->SetStaffPos(0, POINT{dx, dy}, bBackup);
    }
    return 1;
}

int CQNDoc::SetMeasPosByDelta(POINT pt, CQNBlock* pBlock, int bBackup) {
    const std::vector<LineRef> lines = AllLines(*this);
    size_t at = 0;
    while (at < lines.size() && lines[at].pBlock != pBlock) ++at;
    if (at == lines.size()) return 1;
    pBlock->SetMeasPos(pBlock->m_nMeasCount, POINT{pt.x, 0}, bBackup);
    const LONG r = (pBlock->m_arrMeasX.GetSize() > pBlock->m_nMeasCount ? At(pBlock->m_arrMeasX, pBlock->m_nMeasCount) : 0) +
                   pBlock->m_rcBlock.left;
    for (size_t i = at + 1; i < lines.size(); ++i) {
        CQNBlock* L = lines[i].pBlock;
        L->SetMeasPos(L->m_nMeasCount, POINT{r - L->m_rcBlock.left, 0}, bBackup);
    }
    return 1;
}
