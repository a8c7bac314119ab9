// The cursors picture: every note, rest, accidental, measure-symbol and mark cursor as
// the host shows it under the mouse, and a text, a dynamic and a tempo mark placed by
// gesture.
#pragma once

#include <string>

// Writes outDir/cursors.png and prints what the gestures made.
void WriteCursorsPicture(const std::string& outDir);
