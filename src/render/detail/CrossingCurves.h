// Ties and slurs whose notes stand in two measures, and so possibly in two lines, drawn a
// piece from each.
#pragma once

#include "model/QNMsg.h"
#include "model/QNSystem.h"

// Whether a tie or slur joins notes of two measures (so possibly of two lines); also
// when a note does not resolve.
inline bool CurveCrossesBarLine(const CQNMsg& link) {
    CQNSystem* pSystem = link.m_pSystem;
    if (!pSystem || !CQNSystem::IsLive(pSystem)) return true;
    const CQNMsg* pStart = pSystem->GetMsgFromMap(static_cast<DWORD>(link.m_lValue));
    const CQNMsg* pEnd = pSystem->GetMsgFromMap(static_cast<DWORD>(link.m_lNoteHeight));
    return !pStart || !pEnd || pStart->m_pParent != pEnd->m_pParent;
}
