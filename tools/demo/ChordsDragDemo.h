// The chord-drag report and picture: chord symbols with fret boards dropped onto notes
// and their fret boards dragged into place, a lyric and a staff name moved, a custom
// symbol placed, all with the mouse.
#pragma once

#include <string>

// Plays the gestures, prints what each did and writes outDir/chords-drag.png.
void WriteChordsDragDemo(const std::string& outDir);
