// Staves of the score: inserting, deleting, retyping and swapping them in the system
// and in every line that shows them, and the staff queries (counts, the selected
// staves, the caret's staff, a staff and its name).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/SelRect.h"
#include "model/StreamRecords.h"
#include "notation/DrumKit.h"

namespace {

// Staff type codes of InsertStaves and ChangeStaffType.
constexpr int kStaffTypePair = 1001;
constexpr int kStaffTypeNormal = 1002;
constexpr int kStaffTypeSingleLine = 1003;
constexpr int kStaffTypeDrum = 1004;
constexpr int kStaffTypeDrumAlt = 1005;
constexpr int kStaffTypeOwnLines = 1006;

constexpr BYTE kLineTypeDrum = 2;
constexpr BYTE kLineTypeOwnLines = 5;
constexpr BYTE kClefPercussion = 8;
constexpr BYTE kClefTablature = 9;
constexpr BYTE kDrumChannel = 9;

// The staves the selection covered when last counted, for the whole program. Each is
// kept with its system, so that a staff deleted since (or a score closed since) reads
// as no staff rather than as freed memory.
std::vector<std::pair<CQNSystem*, CQNStaff*>> g_selectedStaves;

void SetChannels(CQNStaff* pStaff, BYTE byChannel) {
    for (BYTE& c : pStaff->m_byChannel) c = byChannel;
}

bool OnPage(const tagSelRect* pSel, const CQNPage* pPage) { return !pSel->m_pPage || pSel->m_pPage == pPage; }

// Whether a selection entry names the staff within the line.
bool SelectsStaff(tagSelRect* pSel, CQNBlock* pBlock, CQNStaff* pStaff) {
    switch (pSel->m_nKind) {
        case SELRECT_AREA: return pBlock->IsStaffSelected(pStaff, &pSel->m_rect) != 0;
        case SELRECT_BLOCK_STAFF:
        case SELRECT_STAFF: return pSel->m_pStaff == pStaff;
        default: return false;
    }
}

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

}  // namespace

int CQNDoc::InsertStaves(int nStaff, int nCount, int nSystem, unsigned long bAfter, int nType, int nValue1,
                         int nValue2, int bBackup) {
    if (nSystem < 0) nSystem = m_nCurSystem;
    if (nSystem < 0 || nSystem >= m_arrSystem.GetSize() || nCount < 1) return 0;
    CQNSystem* pSystem = m_arrSystem.GetAt(nSystem);
    if (!pSystem || nStaff < 0 || nStaff >= pSystem->GetStaffNum()) return 0;
    // Staves enter every line of every page: the whole document is the undo step. With
    // none, a pending step of single objects goes: it would put back lines without the
    // new staves.
    if (bBackup && !Backup(1)) return 0;
    if (!bBackup) DropObjectBackups();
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
            const short before = pBlock->LastStaffY();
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
            shift += pBlock->LastStaffY() - before;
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

// ---- retyping --------------------------------------------------------------------------------

void CQNDoc::ChangeStaffType(int nStaff, int nType, int nClef, int nLines, int nSizePercent) {
    CQNStaff* pStaff = GetStaff(nStaff, 0);
    if (!pStaff) return;
    // No undo step of its own: an earlier pending one would undo part of this.
    DropObjectBackups();
    if (pStaff->m_byLineType == kLineTypeDrum && nType != kStaffTypeDrum) pStaff->ClearHead();
    if (pStaff->m_byLineType == kLineTypeOwnLines) {
        pStaff->m_nValue = 100;
        pStaff->m_byLines = 5;
    }
    const bool bDrum = nType == kStaffTypeDrum || nType == kStaffTypeDrumAlt;
    if (bDrum && !pStaff->m_pHead && !SetDrumHead(pStaff)) return;
    switch (nType) {
        case kStaffTypeNormal: pStaff->m_byLineType = 1; break;
        case kStaffTypeSingleLine:
            pStaff->m_byLineType = 4;
            SetChannels(pStaff, kDrumChannel);
            break;
        case kStaffTypeDrum:
            pStaff->m_byClef = kClefPercussion;
            pStaff->m_byLineType = kLineTypeDrum;
            SetChannels(pStaff, kDrumChannel);
            break;
        case kStaffTypeDrumAlt:
            pStaff->m_byLineType = 3;
            SetChannels(pStaff, kDrumChannel);
            break;
        case kStaffTypeOwnLines:
            pStaff->m_byLineType = kLineTypeOwnLines;
            pStaff->m_byLines = static_cast<BYTE>(nLines);
            pStaff->m_nValue = static_cast<short>(nSizePercent);
            break;
        default: break;
    }
    if (bDrum) {
        for (LONG j = 0; j < pStaff->GetMeasNum(); ++j) {
            CQNMeas* pMeas = pStaff->GetMeas(j);
            pMeas->m_byClef = pStaff->m_byClef;
            pMeas->DeleteAllUpDownMsg(1, 1);
        }
        if (nType == kStaffTypeDrum) return;
    }
    if (nType == kStaffTypeDrumAlt) nClef = kClefPercussion;
    if (nType == kStaffTypeOwnLines) nClef = kClefTablature;
    if (CQNMeas* pFirst = pStaff->GetMeas(0)) UpdateClefType(pFirst, static_cast<short>(nClef), 0);
}

// ---- deleting and swapping ---------------------------------------------------------------------

int CQNDoc::DeleteStaves(int nFirst, int nLast, int nSystem) {
    if (nSystem < 0) nSystem = m_nCurSystem;
    if (nSystem < 0 || nSystem >= m_arrSystem.GetSize()) return -1;
    CQNSystem* pSystem = MainSystem();
    if (nFirst < 0) nFirst = 0;
    if (nLast >= pSystem->GetStaffNum()) nLast = pSystem->GetStaffNum() - 1;
    const int n = nLast - nFirst + 1;
    // The system must take the removal before any line loses a staff.
    if (n < 0 || nFirst + n > pSystem->GetStaffNum()) return -1;
    std::vector<CQNStaff*> gone;
    for (int s = nFirst; s < nFirst + n; ++s) gone.push_back(pSystem->GetStaff(static_cast<short>(s)));
    // A line that shows only staves about to go (the others hidden there) would go with
    // them, and its measures would be on no line and, once the pages are re-flowed, on
    // no page: it shows the score's first staff that stays instead.
    CQNStaff* pStays = nullptr;
    for (short s = 0; s < pSystem->GetStaffNum() && !pStays; ++s)
        if (s < nFirst || s >= nFirst + n) pStays = pSystem->GetStaff(s);
    auto showsOnlyGone = [&gone](const CQNBlock* pBlock) {
        for (short k = 0; k < pBlock->GetStaffNum(); ++k)
            if (std::find(gone.begin(), gone.end(), pBlock->GetStaff(k)) == gone.end()) return false;
        return pBlock->GetStaffNum() > 0;
    };
    DropObjectBackups();

    for (short p = 0; p < GetPageNum(); ++p) {
        CQNPage* pPage = GetPage(p);
        LONG shift = 0;
        for (short b = 0; b < pPage->GetBlockNum(); ++b) {
            CQNBlock* pBlock = pPage->GetBlock(b);
            const short before = pBlock->LastStaffY();
            const bool bShowStays = pStays && pBlock->m_pSystem == pSystem && showsOnlyGone(pBlock);
            if (bShowStays) static_cast<void>(pBlock->InsertStaff(0, pStays));
            for (CQNStaff* pStaff : gone) pBlock->DeleteStaff(pStaff);
            if (pBlock->GetStaffNum() > 0) {
                OffsetRect(&pBlock->m_rcBlock, 0, -shift);
                // The staff shown instead may be taller than what the line showed.
                shift += bShowStays ? before - pBlock->LastStaffY() : std::abs(pBlock->LastStaffY() - before);
                continue;
            }
            const bool bCurrent = pBlock == m_pCurBlock;
            pPage->RemoveBlock(b--);
            if (bCurrent) {
                m_pCurBlock = nullptr;
                JumpToPage(p);
            }
        }
        pPage->UpdateMeasXY();
    }
    // A tie or slur of the staves gone may be named by notes of the others (across
    // staves, or from an ossia line): RemoveStaff drops those references.
    if (pSystem->RemoveStaff(static_cast<short>(nFirst), static_cast<short>(n)) < 0) return -1;
    g_selectedStaves.clear();
    PruneSelection();

    if (!m_pCurBlock || m_pCurBlock->GetStaffNum() == 0) {
        m_nCurPage = m_nCurBlock = m_nCurStaff = m_nCurMeas = -1;
        m_pCurBlock = nullptr;
        m_pCurStaff = nullptr;
        m_pCurMeas = nullptr;
        m_bModified = 1;
        return n;
    }
    if (m_pCurBlock->GetStaffNum() - 1 < m_nCurStaff) m_nCurStaff = static_cast<short>(m_pCurBlock->GetStaffNum() - 1);
    if (m_nCurStaff < 0) m_nCurStaff = 0;
    m_pCurStaff = m_pCurBlock->GetStaff(m_nCurStaff);
    m_pCurMeas = m_pCurStaff->GetMeas(static_cast<WORD>(m_pCurBlock->m_nFirstMeas) + m_nCurMeas);
    m_bModified = 1;
    return n;
}

int CQNDoc::MoveStaff(int a, int b, unsigned long) {
    CQNSystem* pSystem = MainSystem();
    if (!pSystem || a < 0 || b < 0 || a >= pSystem->GetStaffNum() || b >= pSystem->GetStaffNum()) return 0;
    CQNStaff* pA = pSystem->GetStaff(static_cast<short>(a));
    CQNStaff* pB = pSystem->GetStaff(static_cast<short>(b));
    // No undo step of its own: an earlier pending one would put back staves or
    // measures in places they no longer hold.
    if (a != b) DropObjectBackups();
    pSystem->m_arrStaff[a] = pB;
    pSystem->m_arrStaff[b] = pA;
    for (short p = 0; p < GetPageNum(); ++p) {
        CQNPage* pPage = GetPage(p);
        for (short l = 0; l < pPage->GetBlockNum(); ++l) {
            CQNBlock* pBlock = pPage->GetBlock(l);
            if (pBlock->m_pSystem != pSystem) continue;
            const short i = pBlock->GetStaffIndex(pA);
            const short j = pBlock->GetStaffIndex(pB);
            if (i < 0 || j < 0) continue;
            // A name travels with its staff.
            if (pBlock->m_arrStaffNamePt.GetSize() > std::max(i, j)) {
                std::swap(pBlock->m_arrStaffNamePt[i], pBlock->m_arrStaffNamePt[j]);
                if (pBlock->m_arrStaffNameCtrl.GetSize() > std::max(i, j))
                    std::swap(pBlock->m_arrStaffNameCtrl[i], pBlock->m_arrStaffNameCtrl[j]);
            }
            std::swap(pBlock->m_arrStaff[i], pBlock->m_arrStaff[j]);
            // Each measure of the line keeps the rectangle of the position it now takes.
            // A line that shows one of the two keeps it where it was, and so do its
            // measures: given the other staff's rectangles there, they were squeezed to
            // the width of measures that line never laid out.
            const LONG nEnd = std::min<LONG>({pBlock->m_nFirstMeas + pBlock->m_nMeasCount, pA->GetMeasNum(), pB->GetMeasNum()});
            for (LONG m = std::max<LONG>(pBlock->m_nFirstMeas, 0); m < nEnd; ++m)
                std::swap(pA->GetMeas(m)->m_rcMeas, pB->GetMeas(m)->m_rcMeas);
        }
    }
    m_bModified = 1;
    return 1;
}

int CQNDoc::IsUndoEnableStaffDel(int, int, int) { return 0; }

// ---- queries -----------------------------------------------------------------------------------

int CQNDoc::GetSelStavesCount(int nSystem) {
    if (nSystem < 0) nSystem = m_nCurSystem;
    if (nSystem < 0 || nSystem >= m_arrSystem.GetSize()) return -1;
    CQNSystem* pSystem = m_arrSystem.GetAt(nSystem);
    g_selectedStaves.clear();
    for (short s = 0; s < pSystem->GetStaffNum(); ++s) {
        CQNStaff* pStaff = pSystem->GetStaff(s);
        for (short p = 0; p < GetPageNum(); ++p) {
            CQNPage* pPage = GetPage(p);
            bool bHit = false;
            for (short l = 0; l < pPage->GetBlockNum() && !bHit; ++l) {
                CQNBlock* pBlock = pPage->GetBlock(l);
                if (pBlock->m_pSystem != pSystem) continue;
                for (int e = 0; e < m_arrSelRect.GetSize() && !bHit; ++e) {
                    tagSelRect* pSel = m_arrSelRect.GetAt(e);
                    if (OnPage(pSel, pPage) && SelectsStaff(pSel, pBlock, pStaff)) bHit = true;
                }
            }
            if (bHit) g_selectedStaves.emplace_back(pSystem, pStaff);
        }
    }
    return g_selectedStaves.empty() ? -1 : static_cast<int>(g_selectedStaves.size());
}

int CQNDoc::GetSelStaffNum(int i) {
    if (i < 0 || i >= static_cast<int>(g_selectedStaves.size())) return -1;
    const auto& [pSystem, pStaff] = g_selectedStaves[static_cast<size_t>(i)];
    if (!CQNSystem::IsLive(pSystem)) return -1;
    for (short s = 0; s < pSystem->GetStaffNum(); ++s)
        if (pSystem->GetStaff(s) == pStaff) return s;
    return -1;
}

int CQNDoc::GetSelStaffNumRange(int& nFirst, int& nLast) {
    nFirst = nLast = -1;
    for (short p = 0; p < GetPageNum(); ++p) {
        CQNPage* pPage = GetPage(p);
        for (short l = 0; l < pPage->GetBlockNum(); ++l) {
            CQNBlock* pBlock = pPage->GetBlock(l);
            for (short k = 0; k < pBlock->GetStaffNum(); ++k) {
                for (int e = 0; e < m_arrSelRect.GetSize(); ++e) {
                    tagSelRect* pSel = m_arrSelRect.GetAt(e);
                    if (!OnPage(pSel, pPage) || !SelectsStaff(pSel, pBlock, pBlock->GetStaff(k))) continue;
                    if (nFirst == -1)
                        nFirst = nLast = k;
                    else if (k > nLast)
                        nLast = k;
                }
            }
        }
    }
    return nFirst == -1 ? -1 : 0;
}

int CQNDoc::GetCurrentStaffNum() {
    if (!m_pCurStaff || (m_pCurBlock && m_pCurBlock->m_byBlockKind == QNBLOCK_OSSIA)) return 0;
    const short s = m_pCurStaff->GetIndexInSystem();
    return s < 0 ? 0 : s;
}

int CQNDoc::GetStaffSelStatus(int nStaff, int) {
    if (nStaff < 0 || nStaff >= GetStavesCount(0)) return 0;
    return IsStaffSelected(static_cast<short>(nStaff));
}

int CQNDoc::SetStaff(int nStaff, const CQNStaff& value, int nSystem) {
    if (nSystem < 0) nSystem = m_nCurSystem;
    CQNStaff* pStaff = GetStaff(nStaff, nSystem);
    if (!pStaff) return 0;
    if (pStaff == &value) return 1;
    // The value's settings, and its measures' settings into the staff's own measures.
    // The measures stay, with their symbols: the lines, the caret, the selection and the
    // symbol map name them, and a staff given fresh measures would lose its music and
    // leave its system's staves of different lengths. The staff stays where it is too.
    CQNSystem* pOwner = pStaff->m_pSystem;
    CQNObject* pParent = pStaff->m_pParent;
    CQNPage* pPage = pStaff->m_pPage;
    const BYTE byParentType = pStaff->m_byParentType;
    const BYTE byObjectType = pStaff->m_byObjectType;
    pStaff->CQNObject::operator=(value);
    pStaff->m_byObjectType = byObjectType;
    pStaff->m_pSystem = pOwner;
    pStaff->m_pParent = pParent;
    pStaff->m_pPage = pPage;
    pStaff->m_byParentType = byParentType;
    pStaff->m_byClef = value.m_byClef;
    pStaff->m_byLineType = value.m_byLineType;
    pStaff->m_byLines = value.m_byLines;
    std::memcpy(pStaff->m_szName, value.m_szName, sizeof pStaff->m_szName);
    std::memcpy(pStaff->m_byBracket, value.m_byBracket, sizeof pStaff->m_byBracket);
    for (int i = 0; i < pStaff->m_arrMeas.GetSize() && i < value.m_arrMeas.GetSize(); ++i) {
        CQNMeas* pMeas = pStaff->m_arrMeas.GetAt(i);
        const CQNMeas* pFrom = value.m_arrMeas.GetAt(i);
        if (!pMeas || !pFrom || pMeas == pFrom) continue;
        const BYTE byMeasType = pMeas->m_byObjectType;
        *pMeas = *pFrom;
        pMeas->m_byObjectType = byMeasType;
        pMeas->m_pSystem = pOwner;
        pMeas->m_pParent = pStaff;
        pMeas->m_pPage = nullptr;
        pMeas->m_byParentType = pStaff->m_byObjectType;
    }
    m_bModified = 1;
    return 1;
}

CString CQNDoc::GetStaffName(int nStaff, int) {
    const CQNStaff* pStaff = GetStaff(nStaff, 0);
    if (!pStaff) return CString("");
    // The field holds up to 32 characters and need not end in a terminator.
    return CString(pStaff->m_szName, static_cast<int>(strnlen(pStaff->m_szName, sizeof pStaff->m_szName)));
}
