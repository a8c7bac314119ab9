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

int g_bMidiFileRead = 0;

int GetMidiFileRead() { return g_bMidiFileRead; }

int SetMidiFileRead(int bRead) {
    g_bMidiFileRead = bRead;
    return g_bMidiFileRead;
}
