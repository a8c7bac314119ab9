// The endings picture: a time signature changed over a range, a repeat with first and
// second endings, a tempo ramp with its metronome mark, a bass part pasted from another
// score, and the empty measures at the end compressed into one multi-measure rest.
#pragma once

#include <string>

// Builds the score as a host does and writes outDir/endings.png with its first page.
void WriteEndingsDemo(const std::string& outDir);
