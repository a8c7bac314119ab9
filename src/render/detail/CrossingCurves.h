// Ties and slurs whose notes stand in two measures, and so possibly in two lines, drawn a
// piece from each.
#pragma once

#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNSystem.h"

// The symbol a tie or slur names by a key (its start note's or its end note's).
inline CQNMsg* LinkedNote(const CQNMsg& link, LONG lKey) {
    CQNSystem* pSystem = link.m_pSystem;
    if (!pSystem || !CQNSystem::IsLive(pSystem)) return nullptr;
    return pSystem->GetMsgFromMap(static_cast<DWORD>(lKey));
}

// The measure a note stands in, when a measure is its parent.
inline CQNMeas* NoteMeas(const CQNMsg* pNote) {
    if (!pNote || pNote->m_byParentType != QNOBJ_MEAS) return nullptr;
    return static_cast<CQNMeas*>(pNote->m_pParent);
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
