// The undo part of the demo host: edits undone and redone.
#pragma once

// Builds a score of two staves and four measures with a few notes, then, for each of
// two edits (a measure added at the end, the second staff of the first line moved
// down), saves the score, makes the edit, undoes it and redoes it, and prints whether
// the score saved after the undo is byte for byte the score saved before the edit and
// the one after the redo the edited one, each saved with its symbol keys numbered
// afresh by reading it back. Call between KestruneInitialize and KestruneShutdown.
void ReportUndoDemo();
