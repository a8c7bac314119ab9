// The pitch report of the demo host.
#pragma once

// Prints, for a short melody written once in C major and once in D major, each note's
// staff position, its MIDI key and the accidental it shows.
void ReportPitches();
