// The selection picture: commands on selected notes of a staff and a tablature staff.
#pragma once

#include <string>

// Selects passages of a two-staff score (the lower one a guitar tablature), ties,
// slurs, nudges and merges them as the host's commands do, prints what each command
// did and writes outDir/selection.png.
void WriteSelectionDemo(const std::string& outDir);
