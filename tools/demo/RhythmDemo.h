// The rhythm-pattern demo of the demo host.
#pragma once

#include <string>

// Writes a two-measure accompaniment pattern as a score file under outDir/rhythm, files
// it in a rhythm group, loads it under the progression C Am F G7, prints the events it
// plays under each chord, and draws the chords with the pattern's name under them and
// the accompaniment they play into outDir/rhythm.png.
void WriteRhythmPicture(const std::string& outDir);
