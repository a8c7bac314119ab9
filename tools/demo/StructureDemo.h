// The structure report and picture: measures, staves and pages inserted and deleted.
#pragma once

#include <string>

// Prints the score's structure after each step and writes outDir/structure.png, the
// first page before and after.
void WriteStructureDemo(const std::string& outDir);
