// Adding staves to a score: into the system and into every line that shows it.
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"

namespace {

// The staff type that inserts a brace pair per count.
constexpr int kStaffTypePair = 1001;

// Puts a line's staves back into system order; their offsets stay by position.
void SortBySystemOrder(CQNBlock* pBlock) {
    CQNStaff** p = pBlock->m_arrStaff.GetData();
    const int n = pBlock->m_arrStaff.GetSize();
    for (int i = 1; i < n; ++i) {
        CQNStaff* s = p[i];
        int j = i;
        while (j > 0 && s->GetIndexInSystem() < p[j - 1]->GetIndexInSystem()) {
            p[j] = p[j - 1];
            --j;
        }
        p[j] = s;
    }
}

short LastOffset(const CQNBlock* pBlock) {
    const int n = pBlock->m_arrStaffY.GetSize();
    return n > 0 ? static_cast<short>(pBlock->m_arrStaffY[n - 1]) : 0;
}

}  // namespace

int CQNDoc::InsertStaves(int nStaff, int nCount, int nSystem, unsigned long bAfter, int nType, int nValue1,
                         int nValue2) {
    if (nSystem < 0) nSystem = m_nCurSystem;
    if (nSystem < 0 || nSystem >= m_arrSystem.GetSize() || nCount < 1) return 0;
    CQNSystem* pSystem = m_arrSystem.GetAt(nSystem);
    if (!pSystem || nStaff < 0 || nStaff >= pSystem->GetStaffNum()) return 0;
    // Staves enter every line of every page: the whole document is the undo step.
    if (!Backup(1)) return 0;
    const short at = static_cast<short>(bAfter ? nStaff + 1 : nStaff);
    if (pSystem->InsertStaff(at, static_cast<short>(nCount), static_cast<short>(nType), nValue1, nValue2) < 0) return 0;
    const int n = nType == kStaffTypePair ? 2 * nCount : nCount;

    for (int p = 0; p < m_arrPage.GetSize(); ++p) {
        CQNPage* pPage = m_arrPage.GetAt(p);
        LONG shift = 0;
        for (int b = 0; b < pPage->m_arrBlock.GetSize(); ++b) {
            CQNBlock* pBlock = pPage->m_arrBlock.GetAt(b);
            // A line of another system shows none of these staves.
            if (!pBlock || pBlock->m_pSystem != pSystem) continue;
            const short before = LastOffset(pBlock);
            for (int k = 0; k < n; ++k) {
                CQNStaff* pNew = pSystem->GetStaff(static_cast<short>(at + k));
                const short pos = static_cast<short>(at + k);
                if (pos <= pBlock->GetStaffNum())
                    pBlock->InsertStaff(pos, pNew);
                else
                    pBlock->AddStaff(pNew);
            }
            if (bAfter) SortBySystemOrder(pBlock);
            OffsetRect(&pBlock->m_rcBlock, 0, shift);
            shift += LastOffset(pBlock) - before;
        }
        pPage->UpdateMeasXY();
    }

    m_pCurStaff = nullptr;
    m_pCurMeas = nullptr;
    if (m_pCurBlock && m_nCurStaff >= 0 && m_nCurStaff < m_pCurBlock->GetStaffNum()) {
        m_pCurStaff = m_pCurBlock->GetStaff(m_nCurStaff);
        if (m_pCurStaff) m_pCurMeas = m_pCurStaff->GetMeas(m_pCurBlock->m_nFirstMeas + m_nCurMeas);
    }
    m_bModified = 1;
    return 1;
}
