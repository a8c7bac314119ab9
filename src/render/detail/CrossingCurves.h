// The lock over ties and slurs whose notes stand in two lines: the pages on both sides of
// a break may be drawn on two threads at once, and both draw such a curve (a piece each)
// and lay out the tie's y.
#pragma once

#include <mutex>

#include "model/QNMsg.h"
#include "model/QNSystem.h"

inline std::mutex& CrossingCurvesMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

// Whether a tie or slur joins notes of two measures (so possibly of two lines); also
// when a note does not resolve.
inline bool CurveCrossesBarLine(const CQNMsg& link) {
    CQNSystem* pSystem = link.m_pSystem;
    if (!pSystem || !CQNSystem::IsLive(pSystem)) return true;
    const CQNMsg* pStart = pSystem->GetMsgFromMap(static_cast<DWORD>(link.m_lValue));
    const CQNMsg* pEnd = pSystem->GetMsgFromMap(static_cast<DWORD>(link.m_lNoteHeight));
    return !pStart || !pEnd || pStart->m_pParent != pEnd->m_pParent;
}
