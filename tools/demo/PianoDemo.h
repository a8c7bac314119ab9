// A two-line piano score showing what opens a line and what joins and numbers it.
#pragma once

#include <string>

// Draws outDir/piano.png: a grand staff with its brace, treble and bass clefs, a key
// change with its courtesy key at the end of line 1, a time change, measure numbers and
// first and second endings. Call after WritePages, which lets the view find the music
// font the build made.
void WritePiano(const std::string& outDir);
