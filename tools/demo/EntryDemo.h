// The note-entry report of the demo host.
#pragma once

// Enters a short two-voice passage note by note (chords, beamed eighths in 4/4 and 6/8,
// rests) and prints each measure's chords and beam groups.
void ReportNoteEntry();
