// Inserting and deleting measures across the score's staves, the measure limit, and
// the measure queries: counts, the caret's measure, the range the selection covers,
// and a measure by its address.
#include <algorithm>
#include <vector>

#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/SelRect.h"
#include "model/StreamRecords.h"

namespace {

// A score holds at most this many measures; a new score this many staff-measures.
constexpr LONG kMeasureLimit = 32000;

// The measure's rectangle in the page frame of its line.
RECT PageRect(const CQNBlock* pBlock, const CQNMeas* pMeas) {
    RECT r = pMeas->m_rcMeas;
    OffsetRect(&r, pBlock->m_rcBlock.left, pBlock->m_rcBlock.top);
    return r;
}

bool Meets(const RECT& a, const RECT& b) {
    RECT both;
    return IntersectRect(&both, &a, &b) != 0;
}

bool OnPage(const tagSelRect* pSel, const CQNPage* pPage) { return !pSel->m_pPage || pSel->m_pPage == pPage; }

}  // namespace

CQNSystem* CQNDoc::MainSystem() const { return m_arrSystem.GetSize() > 0 ? m_arrSystem.GetAt(0) : nullptr; }

// ---- inserting -------------------------------------------------------------------------------

int CQNDoc::InsertMeasures(int nIndex, int nCount, unsigned long dwFlags, int nStaffCount, unsigned char* pStaffFlags,
                           int bBackup) {
    CQNSystem* pSystem = MainSystem();
    if (!pSystem || nStaffCount != pSystem->GetStaffNum() || (nStaffCount > 0 && !pStaffFlags)) return 0;
    // A count below 1 inserts nothing; refusing it keeps the caret and the undo step.
    if (nCount < 1) return 0;
    const LONG nBefore = pSystem->GetMeasNum();
    if (bBackup && !Backup(1)) return 0;
    const bool bAfter = (dwFlags & 1) != 0;
    // Where each staff takes its measures, and the end bar of its last measure, so that
    // an insertion that runs out of memory part-way can be taken back whole: staves of
    // unequal length, or a caller going on as if the measures were there, would lose
    // what it moves into them.
    struct StaffBefore {
        LONG nAt;
        LONG nSize;
        BYTE byLastEndBar;
    };
    std::vector<StaffBefore> before;
    for (short s = 0; s < pSystem->GetStaffNum(); ++s) {
        const CQNStaff* pStaff = pSystem->GetStaff(s);
        const LONG size = pStaff->GetMeasNum();
        LONG at = size;
        if (pStaffFlags[s] == 1 && !bAfter)
            at = std::clamp<LONG>(nIndex, 0, size);
        else if (pStaffFlags[s] == 1 && nIndex + 1 <= size - 1)
            at = nIndex + 1;
        before.push_back({at, size, size > 0 ? pStaff->GetMeas(size - 1)->m_byEndBar : BYTE{0}});
    }
    bool bMade = true;
    for (short s = 0; bMade && s < pSystem->GetStaffNum(); ++s) {
        CQNStaff* pStaff = pSystem->GetStaff(s);
        if (pStaffFlags[s] == 1 && !bAfter)
            bMade = pStaff->InsertMeas(nIndex, nCount, 0) != 0;
        else if (pStaffFlags[s] == 1 && nIndex + 1 <= pStaff->GetMeasNum() - 1)
            bMade = pStaff->InsertMeas(nIndex + 1, nCount, 1) != 0;
        else
            bMade = pStaff->AddMeas(nCount, nullptr, 255) != 0;
    }
    if (!bMade) {
        for (short s = 0; s < pSystem->GetStaffNum(); ++s) {
            CQNStaff* pStaff = pSystem->GetStaff(s);
            const StaffBefore& b = before[static_cast<size_t>(s)];
            const LONG added = pStaff->GetMeasNum() - b.nSize;
            if (added > 0) pStaff->RemoveMeas(b.nAt, added);
            if (b.nSize > 0) pStaff->GetMeas(b.nSize - 1)->m_byEndBar = b.byLastEndBar;
        }
        return 0;
    }
    // Without a backup no undo step of its own: an earlier pending one would put back
    // lines that no longer fit the measures.
    DropObjectBackups();
    MakeAddPage(nBefore, 0);
    JumpToMeas(bAfter ? nIndex + 1 : nIndex - nCount + 1);
    // A score that had no measures had no caret either; a refused jump leaves it none.
    if (!m_pCurMeas) RepairCaret();
    m_bModified = 1;
    return 1;
}

short CQNDoc::InsertMeasEnble(short nCount) {
    const LONG nNow = GetMeasCount(0, 0);
    if (nNow + static_cast<LONG>(nCount) <= kMeasureLimit) return -1;
    return static_cast<short>(kMeasureLimit - nNow);
}

short CQNDoc::CreateNewScoreEnable(short nStaves, short nMeasures) {
    return static_cast<LONG>(nStaves) * nMeasures <= kMeasureLimit ? -1 : static_cast<short>(kMeasureLimit);
}

// ---- deleting --------------------------------------------------------------------------------

int CQNDoc::DeleteMeasure(int nFirst, int nLast, int) {
    CQNSystem* pSystem = MainSystem();
    if (!pSystem) return 0;
    LONG n = static_cast<LONG>(nLast) - nFirst + 1;
    // Every staff must be able to lose the range before any does: a staff that refused
    // after others had lost measures would leave the staves of unequal length.
    {
        LONG k = n;
        for (short s = 0; s < pSystem->GetStaffNum(); ++s) {
            const LONG size = pSystem->GetStaff(s)->GetMeasNum();
            if (size < k) k = size;
            k = std::min(k, size - nFirst);
            if (nFirst < 0 || k < 0) return -2;
        }
    }
    DropObjectBackups();
    for (short s = 0; s < pSystem->GetStaffNum(); ++s) {
        CQNStaff* pStaff = pSystem->GetStaff(s);
        if (pStaff->GetMeasNum() < n) n = pStaff->GetMeasNum();
        n = pStaff->RemoveMeas(nFirst, n);
    }
    // A tie or slur of the measures gone may be named by notes anywhere else.
    DropStrayReferencesInScore(*pSystem);
    if (pSystem->GetStaffNum() == 0) return static_cast<int>(n);
    const LONG nCount = pSystem->GetStaff(static_cast<short>(pSystem->GetStaffNum() - 1))->GetMeasNum();

    for (short p = 0; p < GetPageNum(); ++p) {
        CQNPage* pPage = GetPage(p);
        for (short b = 0; b < pPage->GetBlockNum(); ++b) {
            CQNBlock* pBlock = pPage->GetBlock(b);
            if (pBlock->m_pSystem != pSystem) continue;
            const LONG first = static_cast<WORD>(pBlock->m_nFirstMeas);
            if (first >= nCount) {
                pPage->RemoveBlock(b--);
            } else if (first + pBlock->m_nMeasCount < nCount) {
                pBlock->UpdateMeasXY(1, 0, 1);
            } else {
                const LONG cut = pBlock->m_nMeasCount - (nCount - first);
                // A line keeps at least one measure; one that would keep none goes.
                if (cut >= pBlock->m_nMeasCount)
                    pPage->RemoveBlock(b--);
                else
                    pBlock->DeleteMeas(static_cast<short>(cut));
            }
        }
        // A page left with nothing on it goes, but not the last page of a score that
        // still has measures; the caret is repaired below.
        if (pPage->GetBlockNum() == 0 && pPage->m_arrOssiaBlock.GetSize() == 0 && pPage->GetMsgNum() == 0 &&
            (GetPageNum() > 1 || nCount == 0)) {
            m_arrPage.RemoveAt(p--);
            delete pPage;
        }
    }
    if (nFirst > GetMeasCount(0, 0)) nFirst = GetMeasCount(0, 0) - 1;
    PruneSelection();
    // The caret goes to the measure before the range; from measure 0 the jump is
    // refused and the caret only comes back inside what is left.
    JumpToMeas(nFirst);
    RepairCaret();
    m_bModified = 1;
    return static_cast<int>(n);
}

int CQNDoc::DeleteMeasOnStaff(int nFirst, int nLast, int nStaff, int nSystem) {
    if (nSystem < 0) nSystem = 0;
    if (nSystem >= m_arrSystem.GetSize()) return 0;
    CQNSystem* pSystem = m_arrSystem.GetAt(nSystem);
    if (pSystem->GetStaffNum() == 1) return DeleteMeasure(nFirst, nLast, nSystem) >= 0 ? 1 : 0;
    if (nStaff < 0 || nStaff >= pSystem->GetStaffNum()) return 0;
    CQNStaff* pStaff = pSystem->GetStaff(static_cast<short>(nStaff));
    const CQNMeas* pFirst = pStaff->GetMeas(nFirst);
    const BYTE byClef = pFirst ? pFirst->m_byClef : pStaff->m_byClef;
    if (pFirst && nLast >= nFirst) DropObjectBackups();
    const short nRemoved = pStaff->RemoveMeas(nFirst, static_cast<LONG>(nLast) - nFirst + 1);
    if (nRemoved < 0) return 0;
    // A tie or slur of the measures gone may be named by notes anywhere else.
    DropStrayReferencesInScore(*pSystem);
    CQNStaff* pRef = pSystem->GetStaff(static_cast<short>(nStaff != 0 ? 0 : pSystem->GetStaffNum() - 1));
    CQNMeas* pTemplate = nFirst == 0 ? pRef->GetMeas(0) : nullptr;
    // As many come back as went: a range reaching past the end must not make this
    // staff longer than the others.
    if (nRemoved > 0 && pStaff->AddMeas(nRemoved, pTemplate, byClef) <= 0) return 0;
    PruneSelection();
    for (LONG j = 0; j < pRef->GetMeasNum(); ++j) {
        CQNMeas* pMeas = pStaff->GetMeas(j);
        if (!pMeas) break;
        pMeas->m_byStartBar = pRef->GetMeas(j)->m_byStartBar;
        pMeas->m_byEndBar = pRef->GetMeas(j)->m_byEndBar;
    }
    for (short p = 0; p < GetPageNum(); ++p) {
        CQNPage* pPage = GetPage(p);
        for (short b = 0; b < pPage->GetBlockNum(); ++b) {
            CQNBlock* pBlock = pPage->GetBlock(b);
            if (pBlock->m_pSystem != pSystem ||
                static_cast<WORD>(pBlock->m_nFirstMeas) + pBlock->m_nMeasCount < nFirst)
                continue;
            pBlock->UpdateMeasXY(1, 0, 1);
            if (pBlock == m_pCurBlock && m_nCurStaff >= 0 && m_nCurStaff < pBlock->GetStaffNum())
                m_pCurMeas = pBlock->GetStaff(m_nCurStaff)->GetMeas(static_cast<WORD>(pBlock->m_nFirstMeas) + m_nCurMeas);
        }
    }
    return 1;
}

int CQNDoc::IsUndoEnableMeasDel(int, int, int) { return 0; }

// ---- counts and ranges -------------------------------------------------------------------------

int CQNDoc::GetMeasCountInOssia() {
    CQNPage* pPage = GetPage(m_nCurPage);
    CQNBlock* pOssia = pPage ? pPage->IsOssiaSelected() : nullptr;
    if (!pOssia || pOssia->GetStaffNum() == 0) return -1;
    return pOssia->GetStaff(0)->GetMeasNum();
}

int CQNDoc::GetCurrentMeasNum() {
    if (!m_pCurBlock) return -1;
    return static_cast<WORD>(m_pCurBlock->m_nFirstMeas) + m_nCurMeas;
}

int CQNDoc::GetSelMeasCount() {
    if (m_arrSelRect.GetSize() == 0) return -1;
    int nCount = 0;
    for (short p = 0; p < GetPageNum(); ++p) {
        CQNPage* pPage = GetPage(p);
        for (short b = 0; b < pPage->GetBlockNum(); ++b) {
            CQNBlock* pBlock = pPage->GetBlock(b);
            if (pBlock->m_pSystem != MainSystem()) continue;
            bool bNextBlock = false;
            for (short s = 0; s < pBlock->GetStaffNum() && !bNextBlock; ++s) {
                CQNStaff* pStaff = pBlock->GetStaff(s);
                for (int j = 0; j < pBlock->m_nMeasCount && !bNextBlock; ++j) {
                    CQNMeas* pMeas = pStaff->GetMeas(static_cast<WORD>(pBlock->m_nFirstMeas) + j);
                    if (!pMeas) break;
                    const RECT rc = PageRect(pBlock, pMeas);
                    for (int e = 0; e < m_arrSelRect.GetSize(); ++e) {
                        const tagSelRect* pSel = m_arrSelRect.GetAt(e);
                        if (!OnPage(pSel, pPage)) continue;
                        if (pSel->m_nKind == SELRECT_AREA && Meets(rc, pSel->m_rect)) {
                            ++nCount;
                            break;
                        }
                        if (pSel->m_nKind == SELRECT_BLOCK_STAFF && pSel->m_pBlock == pBlock) {
                            nCount += pBlock->m_nMeasCount;
                            bNextBlock = true;
                            break;
                        }
                        if (pSel->m_nKind == SELRECT_STAFF && pSel->m_pStaff == pStaff)
                            return pStaff->GetMeasNum() > 0 ? static_cast<int>(pStaff->GetMeasNum()) : -1;
                    }
                }
            }
        }
    }
    return nCount > 0 ? nCount : -1;
}

int CQNDoc::SelMeasNumRange(int& nFirst, int& nLast, bool bOssia) {
    if ((!bOssia && m_arrSystem.GetSize() == 0) || m_arrSelRect.GetSize() == 0) return -1;
    nFirst = nLast = -1;
    CQNSystem* pSelSystem = nullptr;
    for (int e = 0; e < m_arrSelRect.GetSize(); ++e) {
        const tagSelRect* pSel = m_arrSelRect.GetAt(e);
        for (short p = 0; p < GetPageNum(); ++p) {
            CQNPage* pPage = GetPage(p);
            if (!OnPage(pSel, pPage)) continue;
            auto& lines = bOssia ? pPage->m_arrOssiaBlock : pPage->m_arrBlock;
            bool bNextPage = false;
            for (int b = 0; b < lines.GetSize() && !bNextPage; ++b) {
                CQNBlock* pBlock = lines.GetAt(b);
                if (pSelSystem && pBlock->m_pSystem != pSelSystem) continue;
                const int first = static_cast<WORD>(pBlock->m_nFirstMeas);
                for (short s = 0; s < pBlock->GetStaffNum() && !bNextPage; ++s) {
                    CQNStaff* pStaff = pBlock->GetStaff(s);
                    for (int j = 0; j < pBlock->m_nMeasCount && !bNextPage; ++j) {
                        CQNMeas* pMeas = pStaff->GetMeas(first + j);
                        if (!pMeas) break;
                        switch (pSel->m_nKind) {
                            case SELRECT_AREA:
                                if (!Meets(PageRect(pBlock, pMeas), pSel->m_rect)) break;
                                if (nFirst == -1) {
                                    nFirst = first + j;
                                    pSelSystem = pBlock->m_pSystem;
                                } else if (pBlock->m_pSystem == pSelSystem) {
                                    nLast = first + j;
                                }
                                break;
                            case SELRECT_MEAS:
                                if (bOssia || pSel->m_pMeas != pMeas) break;
                                nFirst = nLast = first + j;
                                return 0;
                            case SELRECT_BLOCK_STAFF:
                                if (pSel->m_pBlock != pBlock) break;
                                if (nFirst == -1) {
                                    nFirst = first;
                                    nLast = first + pBlock->m_nMeasCount - 1;
                                    pSelSystem = pBlock->m_pSystem;
                                } else if (pBlock->m_pSystem == pSelSystem) {
                                    nLast = std::max(nLast, first + pBlock->m_nMeasCount - 1);
                                }
                                bNextPage = true;
                                break;
                            case SELRECT_STAFF:
                                if (pSel->m_pStaff != pStaff) break;
                                nFirst = 0;
                                nLast = static_cast<int>(pStaff->GetMeasNum()) - 1;
                                return 0;
                            default:
                                break;
                        }
                    }
                }
            }
        }
    }
    if (nFirst == -1) return -1;
    if (nLast == -1) nLast = nFirst;
    for (int i = 0; i < m_arrSystem.GetSize(); ++i)
        if (m_arrSystem.GetAt(i) == pSelSystem) return i;
    return -1;
}

int CQNDoc::GetSelMeasNumRange(int& nFirst, int& nLast) { return SelMeasNumRange(nFirst, nLast, false); }

int CQNDoc::GetSelMeasNumRangeInOssia(int& nFirst, int& nLast) { return SelMeasNumRange(nFirst, nLast, true); }

int CQNDoc::SetMeasure(int nMeas, const CQNMeas& value, int nStaff, int nSystem) {
    CQNMeas* pMeas = GetMeasure(nMeas, nStaff, nSystem);
    if (!pMeas) return 0;
    // The place, box and width are the line's layout of this measure, not settings: a
    // value taken from another measure gave it that measure's, and it was drawn there.
    const short nMeasX = pMeas->m_nMeasX, nStaffY = pMeas->m_nStaffY, nWidth = pMeas->m_nWidth;
    const RECT rcMeas = pMeas->m_rcMeas;
    *pMeas = value;
    pMeas->m_nMeasX = nMeasX;
    pMeas->m_nStaffY = nStaffY;
    pMeas->m_nWidth = nWidth;
    pMeas->m_rcMeas = rcMeas;
    // The value may carry another signature: the measure is timed by it as a read of
    // the saved score times it.
    SettleMeasAsRead(*pMeas);
    return 1;
}
