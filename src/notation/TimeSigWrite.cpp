// Time signatures written into one measure column of the score, as the host sets them.
// Neither form takes an undo step: once a column is there to write, an earlier pending
// step goes, since undoing it would put back part of the column's old signature.
#include <cstring>
#include <vector>

#include "model/StreamRecords.h"
#include "model/ErrorHandling.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"

namespace {

// Display kind of a time signature shown as its text (such as 3+2+2).
constexpr BYTE kTextTimeSig = 3;

// A text into the 16-byte field: at most 15 characters and the terminator.
void PutTimeSigText(CQNMeas& meas, const char* pszText) {
    std::memset(meas.TimeSigText, 0, sizeof meas.TimeSigText);
    if (pszText) std::memcpy(meas.TimeSigText, pszText, strnlen(pszText, sizeof meas.TimeSigText - 1));
}

// The measure at an index of every staff of the score system; none without one.
std::vector<CQNMeas*> ScoreColumn(CQNDoc& doc, LONG nMeas) {
    std::vector<CQNMeas*> column;
    CQNSystem* pSystem = doc.m_arrSystem.GetSize() > 0 ? doc.m_arrSystem.GetAt(0) : nullptr;
    if (!pSystem) return column;
    for (short s = 0; s < pSystem->GetStaffNum(); ++s)
        if (CQNMeas* m = pSystem->GetStaff(s) ? pSystem->GetStaff(s)->GetMeas(nMeas) : nullptr) column.push_back(m);
    return column;
}

// The column a time signature goes into: measure nMeas of the selected ossia line's
// staves when the current page has one selected, else of every staff of the score.
std::vector<CQNMeas*> TargetColumn(CQNDoc& doc, LONG nMeas, bool& bOssia) {
    CQNBlock* pOssia = doc.m_pCurPage ? doc.m_pCurPage->IsOssiaSelected() : nullptr;
    bOssia = pOssia != nullptr;
    if (!pOssia) return ScoreColumn(doc, nMeas);
    std::vector<CQNMeas*> column;
    for (short s = 0; s < pOssia->GetStaffNum(); ++s)
        if (CQNMeas* m = pOssia->GetStaff(s) ? pOssia->GetStaff(s)->GetMeas(nMeas) : nullptr) column.push_back(m);
    return column;
}

void Retime(CQNMeas& m) {
    for (unsigned char v = 1; v <= 8; ++v) m.UpdateStartTime(v, 1, 1, 0);
}

}  // namespace

int CQNDoc::SetPakToMeas(LONG nMeas, unsigned char byKind, unsigned char byNumerator, unsigned char byDenominator,
                         char* pszText, char*, int bShown, int bPickUp, int bRetime) {
    if (m_arrSystem.GetSize() == 0 || !m_arrSystem.GetAt(0)) return 0;
    if (!pszText || pszText[0] == '\0') return -1;
    // A selected ossia line takes the signature on its own staves only.
    bool bOssia = false;
    const std::vector<CQNMeas*> column = TargetColumn(*this, nMeas, bOssia);
    if (!column.empty()) DropObjectBackups();
    for (CQNMeas* m : column) {
        m->m_byTimeSigKind = byKind;
        m->m_nNumerator = byNumerator;
        m->m_nDenominator = byDenominator;
        if (bShown)
            m->m_byViewAttr = static_cast<BYTE>((m->m_byViewAttr & ~0x44) | 0x04);
        else
            m->m_byViewAttr = static_cast<BYTE>((m->m_byViewAttr | 0x40) & ~0x04);
        if (byKind == kTextTimeSig) PutTimeSigText(*m, pszText);
        m->CalcWholeCount();
        m->m_nValue = static_cast<short>(bPickUp ? (m->m_nValue | QNMEAS_PICKUP) : (m->m_nValue & ~QNMEAS_PICKUP));
        if (bRetime) Retime(*m);
        // Timed as a read of the score times it, retimed or not: a read times every
        // measure by its signature, so the saved score reads back alike.
        SettleMeasAsRead(*m);
    }
    m_bModified = 1;
    return 1;
}

int CQNDoc::SetPakToMeas(LONG nMeas, short nTempo, short nWholeCount, unsigned char byKind, unsigned char byNumerator,
                         unsigned char byDenominator, char* pszText, char*) {
    if (m_arrSystem.GetSize() == 0 || !m_arrSystem.GetAt(0)) return 0;
    const std::vector<CQNMeas*> column = ScoreColumn(*this, nMeas);
    if (!column.empty()) DropObjectBackups();
    for (CQNMeas* m : column) {
        m->m_nTempo = nTempo;
        m->WholeCount = nWholeCount;
        m->m_byTimeSigKind = byKind;
        m->m_nNumerator = byNumerator;
        m->m_nDenominator = byDenominator;
        if (byKind == kTextTimeSig) PutTimeSigText(*m, pszText);
        // Its notes timed as a read of the score times them, so that it reads back alike.
        SettleMeasAsRead(*m);
    }
    m_bModified = 1;
    return 1;
}
