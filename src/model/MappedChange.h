// A score-wide pass over the symbols of the system's map, for a command that takes no
// undo step of its own.
#pragma once

#include "QNDoc.h"
#include "QNSystem.h"

// Changes every symbol the map answers that the test picks. Once the test picks any, the
// pending step of single objects goes first, before the walk: the earlier step would
// undo part of the pass, and the map lists that step's copies too, so dropping the step
// inside the walk frees symbols the walk is yet to visit. True when anything was picked.
template <class T, class F>
bool ChangeMapped(CQNDoc& doc, CQNSystem* pSystem, T test, F change) {
    if (!FindMapped(pSystem, test)) return false;
    doc.DropObjectBackups();
    ForEachMapped(pSystem, [&](CQNMsg& m) {
        if (test(m)) change(m);
    });
    return true;
}
