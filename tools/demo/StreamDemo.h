// The score stream part of the demo host: a short score saved as a stream file and
// read back into a new document.
#pragma once

#include <string>

// Builds a score of two staves and four measures in 4/4 with a few notes and rests,
// saves it as "score.stream" in the output folder, loads that file into a new document
// and prints what it read back: staves, measures, symbols per staff, pages and lines.
// Call between KestruneInitialize and KestruneShutdown.
void ReportStreamDemo(const std::string& outDir);
