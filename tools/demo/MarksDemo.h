// The marks picture: ties and slurs over beam ends, marks, a tremolo and colour put on
// selected notes, and the title texts read back.
#pragma once

#include <string>

void WriteMarksDemo(const std::string& outDir);
