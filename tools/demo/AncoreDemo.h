// The foreign-score part of the demo host: an "Ancore" score file, written in both byte
// orders from one description, read back by the engine's reader.
#pragma once

#include <string>

// Writes "small-scow.enc" and "small-sco5.enc" into the output folder, reads each
// through a CFile and prints its blocks: tracks and their staves, pages and their
// lines, measures and their symbol lists, and the chunks. Call between
// KestruneInitialize and KestruneShutdown.
void ReportAncoreDemo(const std::string& outDir);

// Imports a generated two-staff "Ancore" file (title, notes, rests, marks, endings)
// into a new document and writes its first page to "import-ancore.png".
void WriteAncoreImportPicture(const std::string& outDir);
// The whole import of a generated song (out/import-ancore-full.png).
void WriteAncoreFullImportPicture(const std::string& outDir);
