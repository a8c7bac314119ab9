// What the commands on the selected notes act on, in select-all mode too.
#pragma once

#include <functional>
#include <vector>

#include "../platform/wintypes.h"

class CQNBlock;
class CQNDoc;
class CQNMeas;
class CQNMsg;

// The selected symbols in key-list order, the list refilled first (in select-all mode
// it holds every symbol of the score's staves and ossia staves: measure by measure,
// each one's list in order, a beam or chord before its members).
std::vector<CQNMsg*> SelectedSymbols(CQNDoc& doc);

// The undo backup of a command on the selection: the selected measures, or the whole
// document in select-all mode. 0 when it cannot be taken.
[[nodiscard]] int BackupSelection(CQNDoc& doc);

// The hit point of a symbol shown in column nCol and staff nStaff of a line: the left
// edge and vertical middle of its first handle, in the page frame the selection
// rectangles use. False for a symbol without handles.
bool SelectionHitPoint(CQNMsg* pMsg, const CQNMeas* pMeas, const CQNBlock* pBlock, int nCol, int nStaff, POINT& pt);

// Walks the key list of selection entry nEntry (refilled first) as x ranges per
// measure. Symbols that do not resolve or are not of the voice (exactly: voice 0
// matches nothing) are passed over. A symbol opens(kind) says yes to opens a range in
// its measure (first x = last x = its x) or, in the same measure, widens it (the last
// x up, and the first x down too with bWidenLeft); one of another measure flushes the
// open range first. The walk's end flushes the last range (bLast true). Every other
// symbol of the voice goes to other.
void ForEachSelectedRange(CQNDoc& doc, int nEntry, int nVoice, bool (*opens)(BYTE kind), bool bWidenLeft,
                          const std::function<void(CQNMsg&)>& other,
                          const std::function<void(CQNMeas&, short x1, short x2, bool bLast)>& flush);
