// Handles that curve and bracket drawing writes: squares of ±3 pixels around a point.
#pragma once

#include <new>

#include "model/PassAllocation.h"
#include "model/QNCtrlPoint.h"
#include "model/QNMsg.h"

// Makes the symbol hold at least nCount handles (new ones get kind 0); false when
// memory runs out.
inline bool EnsureHandles(CQNMsg& msg, int nCount) {
    if (msg.m_arrCtrlPoint.GetSize() >= nCount) return true;
    PassAllocationLock lock(PassAllocationMutex());
    while (msg.m_arrCtrlPoint.GetSize() < nCount) {
        auto* p = new (std::nothrow) CQNCtrlPoint;
        if (!p) return false;
        msg.m_arrCtrlPoint.Add(p);
    }
    return true;
}

// Handle i becomes the square of ±3 around (x, y); a kind below 0 keeps the old kind.
inline void SetHandle(CQNMsg& msg, int i, LONG x, LONG y, short nKind) {
    if (!EnsureHandles(msg, i + 1)) return;
    CQNCtrlPoint* p = msg.m_arrCtrlPoint.GetAt(i);
    if (!p) return;
    p->m_rect = RECT{x - 3, y - 3, x + 3, y + 3};
    if (nKind >= 0) p->m_nKind = nKind;
}
