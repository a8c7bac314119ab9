// The layout of a line: the relayout that writes every shown measure's place and
// rectangle and rebuilds the staff and bar-line handles. The handles are hit-tested
// in CtrlPointHits.cpp and dragged in editing/LineDrags.cpp.
#include <algorithm>
#include <new>

#include "model/ErrorHandling.h"
#include "model/QNBlock.h"
#include "model/QNCtrlPoint.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNStaff.h"
#include "model/Switches.h"

namespace {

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

void CQNBlock::FitBottomToStaves() {
    if (GetStaffNum() == 0 || m_arrStaffY.GetSize() == 0) return;
    m_rcBlock.bottom = m_rcBlock.top + LastStaffY() + (m_byBlockKind == QNBLOCK_OSSIA ? 4 * LineSpace() : 0);
}

void CQNBlock::UpdateMeasXY(int, int bCrossStaff, int bBackup) {
    if (GetStaffNum() == 0) return;
    DeleteHandles();
    const int ls = LineSpace();
    FitBottomToStaves();
    if (m_arrMeasX.GetSize() < m_nMeasCount + 1) return;
    const int h = StaffGap() / 2;
    const CQNStaff* pFirstStaff = m_arrStaff.GetAt(0);
    const int t0 = StaffY(0) - ls * ((pFirstStaff ? pFirstStaff->m_byLines : 5) - 1);
    // The line ends at its last measure that has a width, whatever the staves' heights:
    // a one-line staff at the top has a measure rectangle of no height when the line is
    // laid out before its page gives it a staff gap (as a read does).
    LONG right = 0;
    const int nStaves = std::min<int>(GetStaffNum(), m_arrStaffY.GetSize());
    for (int i = 0; i < nStaves; ++i) {
        CQNStaff* pStaff = m_arrStaff.GetAt(i);
        if (!pStaff) continue;
        const int y = StaffY(i);
        for (int j = 0; j < m_nMeasCount; ++j) {
            CQNMeas* m = pStaff->GetMeas(m_nFirstMeas + j);
            if (!m) break;
            m->m_nMeasX = MeasX(j);
            m->m_nStaffY = static_cast<short>(y);
            m->m_rcMeas.left = MeasX(j);
            m->m_rcMeas.right = MeasX(j + 1);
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
                const int x = MeasX(j);
                CQNCtrlPoint* p = NewHandle(x - 3, t0 - 3, x + 3, t0 + 3, QNCTRL_BAR);
                if (!p) return;
                m_arrBarCtrl.Add(p);
            }
            if (width > 0) right = std::max(right, m->m_rcMeas.right);
        }
        const int x0 = MeasX(0);
        CQNCtrlPoint* p = NewHandle(x0 - 2, y - ls * (pStaff->m_byLines - 1), x0 + 2, y, QNCTRL_STAFF);
        if (!p) return;
        // Single-line and percussion staves are drawn two spaces lower.
        if (pStaff->m_byLineType >= 3 && pStaff->m_byLineType != 5 && GetDoc()) OffsetRect(&p->m_rect, 0, 2 * ls);
        m_arrStaffCtrl.Add(p);
    }
    if (m_nMeasCount != 0) {
        const int x = MeasX(m_nMeasCount);
        const short kind = m_arrBarCtrl.GetSize() == m_nMeasCount - 1 ? QNCTRL_LINE_END : QNCTRL_BAR;
        CQNCtrlPoint* p = NewHandle(x - 3, t0 - 3, x + 3, t0 + 3, kind);
        if (!p) return;
        m_arrBarCtrl.Add(p);
    }
    m_rcBlock.right = m_rcBlock.left + right;
    if (m_byBlockKind == QNBLOCK_OSSIA || !bCrossStaff) return;
    // Cross-staff notes follow the staves' new distance, column by column; a column
    // whose notes cross staves has its undo backup taken first.
    for (int k = 0; k < m_nMeasCount; ++k) {
        for (int i = 0; bBackup && i < GetStaffNum(); ++i) {
            CQNStaff* pStaff = m_arrStaff.GetAt(i);
            CQNMeas* m = pStaff ? pStaff->GetMeas(m_nFirstMeas + k) : nullptr;
            if (!m) break;
            if (m->UpMsgArray.GetSize() == 0 && m->DownMsgArray.GetSize() == 0) continue;
            // Positions follow from the staves' distance: without memory for the backup
            // they are placed all the same, as the line they belong to asks.
            static_cast<void>(m->ObjectBackup());
            break;
        }
        for (int i = 0; i < nStaves; ++i) {
            CQNStaff* pStaff = m_arrStaff.GetAt(i);
            if (CQNMeas* m = pStaff ? pStaff->GetMeas(m_nFirstMeas + k) : nullptr) m->SetPosByUpDownStaff(1, 1, 0);
        }
    }
}
