// The music-font pictures of the demo host.
#pragma once

#include <string>

// Writes two PNGs into outDir, drawn with the platform layer's text calls:
//  - glyph-sheet.png: every code 0x20..0xFF the music font maps, drawn large on a faint
//    staff (baseline = bottom line) with its hex code beneath;
//  - short-staff.png: a glyph-placement check, not a rendered document: treble, bass
//    and alto staves with clef, key and time signature, notes with stems, flags, dots,
//    ledger lines and accidentals, and rests, at two staff sizes, each glyph placed by
//    this program.
// Lists the files it wrote (Wrote), or prints why they could not be written.
void WriteGlyphSheet(const std::string& outDir);
