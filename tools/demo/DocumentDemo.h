// The document part of the demo host: a new score laid out into pages and lines.
#pragma once

// Creates a document of two staves and 16 measures in 4/4 on the settings record's
// paper and margins, and prints its structure: pages, lines with their measure ranges
// and bar-line x positions, and staff offsets. Call between KestruneInitialize and
// KestruneShutdown.
void ReportDocument();
