// A page of notes, chords, marks, accidentals and rests drawn by the view.
#pragma once

#include <string>

// Enters a one-staff score symbol by symbol through the document's entry function and
// draws its page in a 96 dpi screen pass: outDir/notes.png.
void WriteNotesPage(const std::string& outDir);
