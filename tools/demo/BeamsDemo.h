// Beams, ties, slurs and tuplets drawn by the view.
#pragma once

#include <string>

// A two-staff score of two lines with beamed groups of eighths to 32nds (a stub, a
// secondary break, sloped beams, a beam across the staves, a grace beam), ties within
// a measure and across the line break, slurs above and below, a free slur, and
// tuplets of every style: outDir/beams.png, a 96 dpi screen pass.
void WriteBeamsPicture(const std::string& outDir);
