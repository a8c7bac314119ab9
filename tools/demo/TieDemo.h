// The ties, slurs and cross-staff report of the demo host.
#pragma once

// Enters a short piano passage, ties two notes in a measure and two across the bar
// line, slurs a beamed group, shows a bass note on the treble staff, and prints the
// geometry the engine computed for each.
void ReportTiesAndSlurs();
