// Multi-measure rests: runs of empty measures compressed into one measure holding a
// rest (kind 44) that stands for all of them; the measures it replaces are deleted.
#include <algorithm>
#include <cstring>
#include <new>

#include "model/ByteOrder.h"
#include "model/ErrorHandling.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/StreamRecords.h"

namespace {

// The rest's bar and the measure count above it sit this far above the staff's bottom
// line.
constexpr short kLongRestY = 16;

// The bar of a multi-measure rest spans the given percentage of the measure, centred,
// with its font as the head block. The percentage is held to 0..100 so that the bar
// stays inside the measure. False when memory runs out for the font (a rest that has
// one rewrites it in place).
bool StyleLongRest(CQNMsg& rest, int nPercent, const LOGFONTA& font) {
    const int w = MulDiv(256, std::clamp(nPercent, 0, 100), 100);
    rest.m_nX = static_cast<short>((256 - w) / 2);
    rest.m_nCx = static_cast<short>(rest.m_nX + w);
    rest.m_nY = kLongRestY;
    rest.m_nCy = kLongRestY;
    BYTE head[kLogFontRecordSize];
    PutLogFontRecord(head, font);
    if (rest.m_pHead && rest.m_wHeadLen == kLogFontRecordSize)
        std::memcpy(rest.m_pHead, head, sizeof head);
    else if (rest.SetHead(kLogFontRecordSize, head) != kLogFontRecordSize)
        return false;
    return true;
}

}  // namespace

int CQNSystem::IsRestMeas(LONG nMeas) {
    for (short s = 0; s < GetStaffNum(); ++s) {
        CQNStaff* pStaff = GetStaff(s);
        CQNMeas* pMeas = pStaff ? pStaff->GetMeas(nMeas) : nullptr;
        if (!pMeas) break;
        pMeas->ResetGetNextMsg(0, 0, 0);
        short cursor = 0;
        while (CQNMsg* p = pMeas->GetNextMsg(cursor))
            if (p->m_byKind == QNMSG_NOTE) return 0;
    }
    return 1;
}

void CQNDoc::CompressRest(LONG nFirst, short nCount, int nPercent, LOGFONTA font) {
    CQNSystem* pSystem = MainSystem();
    if (!pSystem || nCount < 2 || nFirst < 0) return;
    for (short s = 0; s < pSystem->GetStaffNum(); ++s) {
        CQNStaff* pStaff = pSystem->GetStaff(s);
        if (!pStaff) break;
        // A measure that is a multi-measure rest already stands for its own count.
        LONG nMeasures = 0;
        for (LONG i = nFirst; i < nFirst + nCount; ++i) {
            CQNMeas* pMeas = pStaff->GetMeas(i);
            if (!pMeas) break;
            const WORD nHeld = pMeas->IsRestCompMeas(nullptr);
            nMeasures += nHeld ? nHeld : 1;
        }
        CQNMeas* pMeas = pStaff->GetMeas(nFirst);
        if (!pMeas) break;
        // No undo step: the replaced measures are deleted, and an earlier pending step
        // may name them (a shortage of memory part-way leaves a change behind too).
        DropObjectBackups();
        auto* pRest = new (std::nothrow) CQNMsg;
        if (!pRest) {
            ShowErrorMessage(1);
            return;
        }
        pRest->Initialize(pMeas->m_pSystem, QNOBJ_MSG);
        pRest->m_byKind = QNMSG_LONGREST;
        pRest->m_nValue = static_cast<short>(std::min<LONG>(nMeasures, 0x7FFF));
        pRest->m_dwColor = 0;
        if (!StyleLongRest(*pRest, nPercent, font)) {
            delete pRest;
            return;
        }
        pMeas->RemoveAllMsg();
        if (pMeas->AddMsg(pRest, 1) != 1) {
            delete pRest;
            return;
        }
        SettleMeasAsRead(*pMeas);
    }
    DeleteMeasure(static_cast<int>(nFirst + 1), static_cast<int>(nFirst + nCount - 1), 1);
    m_bModified = 1;
}

void CQNDoc::CompressRestMeas(LONG nFirst, LONG nLast, int nPercent, LOGFONTA font) {
    CQNSystem* pSystem = MainSystem();
    CQNStaff* pFirstStaff = pSystem && pSystem->GetStaffNum() > 0 ? pSystem->GetStaff(0) : nullptr;
    if (!pFirstStaff) return;
    // Measures past the score's end are neither empty nor full: the range stops there.
    nFirst = std::max<LONG>(nFirst, 0);
    nLast = std::min<LONG>(nLast, pSystem->GetMeasNum() - 1);
    if (nLast < nFirst) return;

    // The multi-measure rests there are take the new width and font.
    for (short s = 0; s < pSystem->GetStaffNum(); ++s) {
        CQNStaff* pStaff = pSystem->GetStaff(s);
        for (LONG i = nLast; pStaff && i >= nFirst; --i) {
            CQNMeas* pMeas = pStaff->GetMeas(i);
            if (!pMeas) break;
            ForEachMsg(pMeas, [&](CQNMsg* p) {
                if (p->m_byKind != QNMSG_LONGREST) return;
                // No undo step of its own: an earlier pending one would undo part of this.
                DropObjectBackups();
                static_cast<void>(StyleLongRest(*p, nPercent, font));
            });
        }
    }

    // Runs of empty measures of one time signature and key, walked backwards so that
    // the measures a compression deletes lie behind the walk.
    bool bInRun = false;
    LONG nEnd = 0;
    short nNumerator = 4, nDenominator = 4;
    BYTE byKeys = 1;
    auto remember = [&](LONG i) {
        const CQNMeas* pMeas = pFirstStaff->GetMeas(i);
        nEnd = i;
        nNumerator = pMeas ? pMeas->m_nNumerator : 0;
        nDenominator = pMeas ? pMeas->m_nDenominator : 0;
        byKeys = pMeas ? pMeas->m_byKeyCount : 0;
    };
    auto same = [&](LONG i) {
        const CQNMeas* pMeas = pFirstStaff->GetMeas(i);
        return pMeas && pMeas->m_nNumerator == nNumerator && pMeas->m_nDenominator == nDenominator &&
               pMeas->m_byKeyCount == byKeys;
    };
    auto compress = [&](LONG from, LONG to) {
        CompressRest(from, static_cast<short>(std::min<LONG>(to - from + 1, 0x7FFF)), nPercent, font);
    };
    for (LONG i = nLast; i >= nFirst; --i) {
        const bool bEmpty = pSystem->IsRestMeas(i) != 0;
        if (!bInRun) {
            if (bEmpty) {
                bInRun = true;
                remember(i);
            }
        } else if (!bEmpty) {
            compress(i + 1, nEnd);
            bInRun = false;
        } else if (same(i)) {
            if (i == nFirst) compress(i, nEnd);
        } else {
            compress(i + 1, nEnd);
            remember(i);
        }
    }
    m_bModified = 1;
}

int CQNDoc::CompressRestMeas(int nPercent, LOGFONTA font, unsigned long dwMode) {
    int nFirst = 0, nLast = 0;
    if (dwMode == 1) {
        GetSelMeasNumRange(nFirst, nLast);
        if (nLast <= nFirst) return 0;
    } else if (dwMode == 2) {
        CQNSystem* pSystem = MainSystem();
        if (!pSystem) return 0;
        nLast = static_cast<int>(pSystem->GetMeasNum()) - 1;
    } else {
        return 0;
    }
    CompressRestMeas(static_cast<LONG>(nFirst), static_cast<LONG>(nLast), nPercent, font);
    m_bModified = 1;
    return 1;
}
