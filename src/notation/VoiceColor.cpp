// Colours by voice for the rhythmic symbols of the current system.
#include "model/QNDoc.h"
#include "model/QNMsg.h"
#include "model/QNSystem.h"

void CQNDoc::SetVoiceColor(unsigned long* pColors, int* pEnabled) {
    CQNSystem* pSystem = m_pCurSystem;
    if (pColors && pEnabled && pSystem && CQNSystem::IsLive(pSystem)) {
        for (int k = 1; k < pSystem->m_arrMsgMap.GetSize(); ++k) {
            CQNMsg* p = pSystem->GetMsgFromMap(static_cast<DWORD>(k));
            if (!p || !(IsRhythmicKind(p->m_byKind) || p->m_byKind == QNMSG_LONGREST)) continue;
            const int v = p->m_byVoice;
            // The colours are indexed by voice number, the switches from voice 1 at 0.
            if (v < 1 || v > 8 || pEnabled[v - 1] != 1 || p->m_dwColor == static_cast<DWORD>(pColors[v])) continue;
            // No undo step of its own: an earlier pending one would undo part of this.
            DropObjectBackups();
            p->m_dwColor = static_cast<DWORD>(pColors[v]);
        }
    }
    m_bModified = 1;
}
