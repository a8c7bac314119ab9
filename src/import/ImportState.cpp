#include "import/ImportState.h"

int g_bImportPlacement = 0;
WORD g_wImportTupletType = 0;
CQNMsg* g_pImportJoinedChord = nullptr;
int g_bTupletDelete = 1;
int g_bTupletFound = 0;
