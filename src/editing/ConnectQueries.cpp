// Where the staff groups of a line (bar lines, brackets, braces) begin and end.
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNStaff.h"

namespace {

enum { kStart = 0, kEnd = 1, kMiddle = 2 };

const CQNStaff* StaffAt(const CQNBlock& block, int i) {
    return i >= 0 && i < block.GetStaffNum() ? block.GetStaff(static_cast<short>(i)) : nullptr;
}

}  // namespace

int CQNDoc::IsConnectStaffEnd(CQNBlock& block, int nStaff, BYTE byMask) {
    const CQNStaff* pStaff = StaffAt(block, nStaff);
    if (!pStaff || (pStaff->m_byBracket[kEnd] & byMask)) return 1;
    const CQNStaff* pNext = StaffAt(block, nStaff + 1);
    if (!pNext) return 1;
    if (!((pNext->m_byBracket[kEnd] | pNext->m_byBracket[kMiddle]) & byMask)) return 1;
    return (pNext->m_byBracket[kStart] & byMask) ? 1 : 0;
}

int CQNDoc::IsConnectStaff(CQNBlock& block, int nTarget, BYTE byMask) {
    for (int i = 0; i < nTarget && i < block.GetStaffNum(); ++i) {
        const CQNStaff* pStaff = StaffAt(block, i);
        if (!pStaff || !((pStaff->m_byBracket[kStart] | pStaff->m_byBracket[kMiddle]) & byMask)) continue;
        // A group opens at i; it holds the target unless it ends before it. The staff
        // that opens it may end it too (a group of one staff).
        int j = i;
        while (j < nTarget && !IsConnectStaffEnd(block, j, byMask)) ++j;
        if (j >= nTarget) return 1;
        i = j;
    }
    return 0;
}
