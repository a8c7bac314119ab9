// The chord-name report of the demo host.
#pragma once

#include <string>

// Writes a suffix catalogue into a folder under outDir, reads it back as the chord
// symbols' catalogue, and prints what a table of typed chord names becomes: root, suffix
// with its drawn parts and tensions, bass, and the chord's notes.
void ReportChordNames(const std::string& outDir);
