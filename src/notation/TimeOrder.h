// The order of a measure's time-order list.
#pragma once

#include "../platform/wintypes.h"

// Order of two keys of the list, resolved through g_pCurSystem: smaller x first; at one
// x the larger y first among symbols of one kind, and note and slide marks before the
// symbols they are attached to. Keys that do not resolve compare equal.
int CompareTimeOrder(const DWORD* pKeyA, const DWORD* pKeyB);

// How many entries the time-order walks have taken out of child lists so far (empty
// beams, and rhythmic symbols nested where they do not belong). A caller that compares
// it around a walk learns whether the walk changed the tree.
unsigned TimeOrderUnlinkCount();
