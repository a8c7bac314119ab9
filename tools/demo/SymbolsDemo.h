// The symbols picture of the demo host.
#pragma once

#include <string>

// Writes symbols.png into outDir: hairpins, lines of every style, elbow lines, shapes,
// bracket lines, an octave line, a pedal line, trills, vertical, heavy, horizontal and
// slanted arpeggios, every dynamic, codas and segni, the single-glyph marks, a MIDI
// marker and a metronome mark in each layout, all drawn by the view's symbol routines
// over staves the view draws. Lists the file it wrote (Wrote).
void WriteSymbolsPicture(const std::string& outDir);
