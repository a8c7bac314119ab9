// What the commands on the selected notes act on, in select-all mode too.
#pragma once

#include <vector>

class CQNDoc;
class CQNMsg;

// The selected symbols in key-list order, the list refilled first (in select-all mode
// it holds every symbol of the score's staves and ossia staves: measure by measure,
// each one's list in order, a beam or chord before its members).
std::vector<CQNMsg*> SelectedSymbols(CQNDoc& doc);

// The undo backup of a command on the selection: the selected measures, or the whole
// document in select-all mode. 0 when it cannot be taken.
int BackupSelection(CQNDoc& doc);
