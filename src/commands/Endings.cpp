// Endings (volta brackets) over a run of measures of one staff, and bar-line types over
// a run of measures of every staff.
#include <algorithm>
#include <cstring>

#include "model/ErrorHandling.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"

namespace {

// Flags bit of SetEndingRepeat that removes the ending.
constexpr unsigned long kRemoveEnding = 0x4000;

// The measure next to a run that takes over part of an ending: the bracket is cut there,
// so the measure before the run (bBefore) ends the old bracket and the one after it
// starts the rest. The neighbour has been backed up too, so that undo restores the whole
// bracket.
bool IsCut(const CQNMeas* pMeas, bool bBefore) {
    const BYTE alone = bBefore ? kEndingStart : kEndingEnd;  // becomes a bracket of its own
    return pMeas && (pMeas->m_byEndingPos == alone || pMeas->m_byEndingPos == kEndingMiddle);
}

void CutNeighbour(CQNMeas* pMeas, bool bBefore) {
    if (!IsCut(pMeas, bBefore)) return;
    const BYTE alone = bBefore ? kEndingStart : kEndingEnd;
    const BYTE middleTo = bBefore ? kEndingEnd : kEndingStart;  // what a middle measure becomes
    pMeas->m_byEndingPos = pMeas->m_byEndingPos == alone ? BYTE{kEndingSingle} : middleTo;
}

}  // namespace

int CQNDoc::SetEndingRepeat(int nFirst, int nLast, unsigned long dwFlags, CString strText, unsigned long dwValue) {
    CQNPage* pPage = GetPage(m_nCurPage);
    CQNBlock* pOssia = pPage ? pPage->IsOssiaSelected() : nullptr;
    if (!IsEnoughMemory(1000000)) return 0;
    CQNStaff* pStaff = pOssia ? (pOssia->GetStaffNum() > 0 ? pOssia->GetStaff(0) : nullptr) : m_pCurStaff;
    if (!pStaff) return 0;
    // A step of its own: the range, and the neighbours whose brackets are cut, are
    // backed up before anything changes.
    ResetBackup();
    for (int i = nFirst; i <= nLast; ++i) {
        CQNMeas* pMeas = pStaff->GetMeas(i);
        if (!pMeas) break;
        if (!pMeas->ObjectBackup()) return 0;
        if (pMeas->m_byEndingPos == kEndingNone) continue;
        CQNMeas* pBefore = i == nFirst && nFirst > 0 ? pStaff->GetMeas(i - 1) : nullptr;
        CQNMeas* pAfter = i == nLast && nLast + 1 < pStaff->GetMeasNum() ? pStaff->GetMeas(i + 1) : nullptr;
        if ((IsCut(pBefore, true) && !pBefore->ObjectBackup()) || (IsCut(pAfter, false) && !pAfter->ObjectBackup()))
            return 0;
    }
    for (int i = nFirst; i <= nLast; ++i) {
        CQNMeas* pMeas = pStaff->GetMeas(i);
        if (!pMeas) break;
        if (i == nFirst && nFirst > 0 && pMeas->m_byEndingPos != kEndingNone) CutNeighbour(pStaff->GetMeas(i - 1), true);
        if (i == nLast && nLast + 1 < pStaff->GetMeasNum() && pMeas->m_byEndingPos != kEndingNone)
            CutNeighbour(pStaff->GetMeas(i + 1), false);
        if (dwFlags & kRemoveEnding) {
            pMeas->DeleteEnding();
            continue;
        }
        pMeas->m_byEndingType = static_cast<BYTE>(dwFlags & 0xFF);
        if (nFirst == nLast)
            pMeas->m_byEndingPos = kEndingSingle;
        else
            pMeas->m_byEndingPos = i == nFirst ? kEndingStart : (i == nLast ? kEndingEnd : kEndingMiddle);
        pMeas->m_byEndingStyle = static_cast<BYTE>(dwValue & 0xFF);
        std::memset(pMeas->m_szEndingText, 0, sizeof pMeas->m_szEndingText);
        const int n = std::min<int>(strText.GetLength(), sizeof pMeas->m_szEndingText - 1);
        std::memcpy(pMeas->m_szEndingText, static_cast<const char*>(strText), static_cast<size_t>(n));
    }
    m_bModified = 1;
    return 1;
}

int CQNDoc::SetMeasBarTypeEx(int a, int b, int nType, int bStart, int nSystem) {
    if (!IsEnoughMemory(1000000)) return 0;
    const int nFirst = std::max(std::min(a, b), 0);
    const int nLast = std::max(a, b);
    // A step of its own; every measure is backed up before the first bar line changes.
    ResetBackup();
    for (int pass = 0; pass < 2; ++pass) {
        for (int s = 0; s < GetStavesCount(0); ++s) {
            CQNStaff* pStaff = GetStaff(s, nSystem);
            // Measures past the staff's end are skipped; so is the rest of the range.
            const int nEnd = pStaff ? std::min<int>(nLast, pStaff->GetMeasNum() - 1) : -1;
            for (int i = nFirst; i <= nEnd; ++i) {
                CQNMeas* pMeas = GetMeasure(i, s, nSystem);
                if (!pMeas) continue;
                if (pass == 0) {
                    if (!pMeas->ObjectBackup()) return 0;
                } else if (bStart) {
                    pMeas->m_byStartBar = static_cast<BYTE>(nType);
                } else {
                    pMeas->m_byEndBar = static_cast<BYTE>(nType);
                }
            }
        }
    }
    m_bModified = 1;
    return 1;
}
