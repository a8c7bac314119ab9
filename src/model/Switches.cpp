#include "model/Switches.h"

int g_bImportPlacement = 0;
WORD g_wImportTupletType = 0;
CQNMsg* g_pImportJoinedChord = nullptr;
int g_bTupletDelete = 1;
int g_bTupletFound = 0;

int g_nTieSlurDirection = 0;

int SetTieSlurDirection(int nMode) {
    g_nTieSlurDirection = nMode;
    return g_nTieSlurDirection;
}

BYTE g_byNoteTailTieUpDown[8] = {};

void SetNoteTailTieUpDown(const void* pTable) {
    if (!pTable) return;
    const auto* p = static_cast<const BYTE*>(pTable);
    for (int v = 0; v < 8; ++v) g_byNoteTailTieUpDown[v] = p[v];
}

int g_bMidiFileRead = 0;

int GetMidiFileRead() { return g_bMidiFileRead; }

int SetMidiFileRead(int bRead) {
    g_bMidiFileRead = bRead;
    return g_bMidiFileRead;
}
