// The selection-handles picture of the demo host.
#pragma once

#include <string>

// Writes handles.png into outDir: a note with marks, an accidental and a dot, a beamed
// group and a tie on one staff, each with the handles the view draws for it in blue. The
// engine does not draw notes yet, so the symbols themselves are set here with the music
// font's code tables; the handles are the engine's. Prints where the file went.
void WriteHandlesPicture(const std::string& outDir);
