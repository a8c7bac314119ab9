// The note-entry report and picture of the demo host.
#pragma once

#include <string>

// Enters a short two-voice passage note by note (chords, beamed eighths in 4/4 and 6/8,
// rests) and prints each measure's chords and beam groups.
void ReportNoteEntry();

// Enters a melody by clicks at the caret and a bass line by index, gives the lower staff
// the bass clef, saves and reads the score back and draws it: outDir/entry.png.
void WriteEntryPicture(const std::string& outDir);
