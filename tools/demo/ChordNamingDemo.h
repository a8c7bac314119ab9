// The chord-naming report of the demo host.
#pragma once

#include <string>

// Enters a melody, runs the chord namer's analysis on it and prints the key it found and,
// per measure, the centre steps and the candidate chords with their codes; lets the namer
// write its chords into the score and draws the pages with them into outDir/autochords.png.
void ReportChordNaming(const std::string& outDir);
