// The tuplet report of the demo host.
#pragma once

// Enters two triplets of eighths (stems up, then stems down) and two plain eighths into
// a 3/4 measure and prints the brackets the engine made with their computed geometry.
void ReportTuplets();
