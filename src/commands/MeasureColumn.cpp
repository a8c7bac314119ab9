// Direct writes into one measure column, without the caret: a symbol into the measure
// of a staff, a time signature into a measure index of every staff (or of the selected
// ossia line's staves), and the clef byte of one measure.
#include <vector>

#include "model/StreamRecords.h"
#include "model/ErrorHandling.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "notation/TimeModel.h"

namespace {

// The time signature, its visibility, length and pick-up mark of one measure.
void PutTimeSignature(CQNMeas& meas, unsigned char byNumerator, unsigned char byDenominator, int bShow, int bPickUp,
                      int bRetime) {
    meas.m_nNumerator = byNumerator;
    meas.m_nDenominator = byDenominator;
    if (bShow)
        meas.m_byViewAttr = static_cast<BYTE>((meas.m_byViewAttr & ~0x40) | 0x04);
    else
        meas.m_byViewAttr = static_cast<BYTE>((meas.m_byViewAttr & ~0x04) | 0x40);
    meas.CalcWholeCount();
    meas.m_byTimeSigKind = 0;
    meas.m_nValue = static_cast<short>(bPickUp ? (meas.m_nValue | QNMEAS_PICKUP) : (meas.m_nValue & ~QNMEAS_PICKUP));
    if (bRetime)
        for (unsigned char v = 1; v <= 8; ++v) meas.UpdateStartTime(v, 1, 1, 0);
    // Timed as a read of the score times it, retimed or not: a read times every measure
    // by its signature, so the saved score reads back alike.
    SettleMeasAsRead(meas);
}

}  // namespace

int CQNDoc::AddMsg(short nStaff, LONG nMeas, CQNMsg* pMsg) {
    CQNSystem* pSystem = MainSystem();
    if (!pSystem || !pMsg || nStaff < 0 || nStaff >= pSystem->GetStaffNum()) return 0;
    CQNStaff* pStaff = pSystem->GetStaff(nStaff);
    CQNMeas* pMeas = pStaff ? pStaff->GetMeas(nMeas) : nullptr;
    if (!pMeas || !AddMsg(pMeas, pMsg, 1, 0)) return 0;
    m_bModified = 1;
    return 1;
}

int CQNDoc::SetPakToMeas(LONG nMeas, unsigned char byNumerator, unsigned char byDenominator, int bShow, int bPickUp,
                         int bRetime) {
    CQNPage* pPage = GetPage(m_nCurPage);
    CQNBlock* pOssia = pPage ? pPage->IsOssiaSelected() : nullptr;
    if (!IsEnoughMemory(1000000)) return 0;
    CQNSystem* pSystem = MainSystem();
    if (!pSystem) return 0;
    // A signature without beats or without a note value has no length: the measures
    // would claim it while keeping their old one.
    if (!IsValidTimeSignature(byNumerator, byDenominator)) return 0;
    if (pOssia) {
        // The ossia's measures are backed up before the first one changes.
        for (short s = 0; s < pOssia->GetStaffNum(); ++s) {
            CQNStaff* pStaff = pOssia->GetStaff(s);
            CQNMeas* pMeas = pStaff ? pStaff->GetMeas(nMeas) : nullptr;
            if (!pMeas) break;
            if (!pMeas->ObjectBackup()) return 0;
        }
        for (short s = 0; s < pOssia->GetStaffNum(); ++s) {
            CQNStaff* pStaff = pOssia->GetStaff(s);
            CQNMeas* pMeas = pStaff ? pStaff->GetMeas(nMeas) : nullptr;
            if (!pMeas) break;
            PutTimeSignature(*pMeas, byNumerator, byDenominator, bShow, bPickUp, bRetime);
        }
    } else {
        // No undo step here (the ossia's backups join the pending step): an earlier
        // pending step would undo part of the new signature.
        for (short s = 0; s < pSystem->GetStaffNum(); ++s) {
            CQNStaff* pStaff = pSystem->GetStaff(s);
            CQNMeas* pMeas = pStaff ? pStaff->GetMeas(nMeas) : nullptr;
            if (!pMeas) break;
            if (s == 0) DropObjectBackups();
            PutTimeSignature(*pMeas, byNumerator, byDenominator, bShow, bPickUp, bRetime);
            // The measure after a change shows the signature in force again.
            CQNMeas* pNext = bShow ? pStaff->GetMeas(nMeas + 1) : nullptr;
            if (pNext) pNext->m_byViewAttr = static_cast<BYTE>((pNext->m_byViewAttr & ~0x40) | 0x04);
        }
    }
    m_bModified = 1;
    return 1;
}

int CQNDoc::SetClefToMeas(short nStaff, LONG nMeas, unsigned char byClef) {
    CQNMeas* pMeas = GetMeasure(nMeas, nStaff, 0);
    if (!pMeas) return 0;
    DropObjectBackups();
    pMeas->m_byClef = byClef;
    m_bModified = 1;
    return 1;
}
