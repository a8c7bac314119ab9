// The chord-symbol demo: chord symbols with fret boards over a melody, and old chord
// forms converted on loading.
#pragma once

#include <string>

class CQNDoc;

// Installs a suffix catalogue, a fret profile and a chord conversion file under
// outDir/chords; puts chord symbols with fret boards over an eight-measure melody,
// saves and loads the score and prints its chords; loads a score of old chord texts and
// old fret boards and prints what they became, and what chord names of an imported
// score become; draws the melody with its chords into outDir/chords.png.
void WriteChordsPicture(const std::string& outDir);

// Draws the first page of a lead sheet; the page pass draws each chord symbol with its
// fret board and, when rhythms are shown, its rhythm pattern's name. False when nothing
// was written.
bool DrawLeadSheet(CQNDoc& doc, const std::string& path);
