// Colours by voice for the rhythmic symbols of the current system.
#include "model/MappedChange.h"
#include "model/QNDoc.h"
#include "model/QNMsg.h"
#include "model/QNSystem.h"

void CQNDoc::SetVoiceColor(unsigned long* pColors, int* pEnabled) {
    CQNSystem* pSystem = m_pCurSystem;
    if (pColors && pEnabled && pSystem && CQNSystem::IsLive(pSystem)) {
        auto recoloured = [pColors, pEnabled](const CQNMsg& m) {
            if (!IsRhythmicKind(m.m_byKind) && m.m_byKind != QNMSG_LONGREST) return false;
            const int v = m.m_byVoice;
            // The colours are indexed by voice number, the switches from voice 1 at 0.
            return v >= 1 && v <= 8 && pEnabled[v - 1] == 1 && m.m_dwColor != static_cast<DWORD>(pColors[v]);
        };
        // No undo step of its own: an earlier pending one would undo part of this.
        ChangeMapped(*this, pSystem, recoloured,
                     [pColors](CQNMsg& m) { m.m_dwColor = static_cast<DWORD>(pColors[m.m_byVoice]); });
    }
    m_bModified = 1;
}
