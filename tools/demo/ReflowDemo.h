// The re-flow picture: measures per line, line alignment and a hidden staff.
#pragma once

#include <string>

// Re-flows a three-staff score to 2, 4 and 6 measures a line, indents and re-aligns
// its lines, hides a staff and shows it again on page 1, and writes outDir/reflow.png with page 1
// after each step (the printable area outlined).
void WriteReflowDemo(const std::string& outDir);
