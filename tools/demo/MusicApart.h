// A page's music checked for signs drawn into one another, from the drawing's own record
// of the glyphs it put on the page.
#pragma once

#include <string>
#include <vector>

namespace platform {
class Recording;
}

// What a page's drawing ran together, one line each with the places in device pixels:
// two heads of different times, an accidental or a dot on a head, stem or flag, a flag
// on a head, and a clef, a key's accidental and a time signature on one another.
// Chord heads in one column or either side of a stem, as the heads of two voices at one
// time stand, are not faults.
std::vector<std::string> MusicOverlaps(const platform::Recording& rec);
