// The chord-name report of the demo host.
#pragma once

#include <cstddef>
#include <string>

class CChordSurfixProc;
class CChordSymbol;

// Fills a suffix list from rows of {name, intervals as base-36 characters}, as a host
// fills its catalogue.
void AddSuffixes(CChordSurfixProc& list, const char* const (*rows)[2], std::size_t count);
template <std::size_t N>
void AddSuffixes(CChordSurfixProc& list, const char* const (&rows)[N][2]) {
    AddSuffixes(list, rows, N);
}

// Writes a suffix catalogue into a folder under outDir, reads it back as the chord
// symbols' catalogue, and prints what a table of typed chord names becomes: root, suffix
// with its drawn parts and tensions, bass, and the chord's notes.
void ReportChordNames(const std::string& outDir);

// Root, suffix (bound to the catalogue) and bass of a chord symbol from a typed name, as a
// host's chord dialog fills one.
void ParseChordName(const char* typed, CChordSymbol& chord);
