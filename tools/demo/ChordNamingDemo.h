// The chord-naming report of the demo host.
#pragma once

// Enters a melody, runs the chord namer's analysis on it and prints the key it found and,
// per measure, the centre steps and the candidate chords with their codes.
void ReportChordNaming();
