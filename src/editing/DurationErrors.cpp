// The search for measures whose voices do not fill their time signature.
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNStaff.h"

int CQNDoc::FindError(int& nStaff, int& nMeas, int nFirst, int nLast) {
    const int nCount = GetMeasCount(-1, 0);
    if (nFirst < 0) nFirst = 0;
    if (nLast < 0 || nLast >= nCount) nLast = nCount - 1;
    const int nStaves = GetStavesCount(-1);
    for (int m = nFirst; m <= nLast; ++m) {
        // The search goes on after the previous finding.
        if (m < nMeas) continue;
        for (int s = m == nMeas ? nStaff + 1 : 0; s < nStaves; ++s) {
            CQNStaff* pStaff = GetStaff(s, 0);
            CQNMeas* pMeas = pStaff ? pStaff->GetMeas(m) : nullptr;
            if (!pMeas) continue;
            // A time signature with no length of its own (given as text) is not judged.
            const int expected = pMeas->GetPakTime(pMeas->m_nDenominator, pMeas->m_nNumerator);
            const int filled = pMeas->GetCurWholeCount();
            if (expected <= 0 || filled == 0 || filled == expected) continue;
            nStaff = s;
            nMeas = m;
            return filled < expected ? -1 : -2;
        }
    }
    nStaff = -1;
    nMeas = -1;
    return 0;
}
