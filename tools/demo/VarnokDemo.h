// The Varnok page import of the demo host: a generated big-endian page imported into a
// new document as a host does it.
#pragma once

#include <string>

// Imports a generated Varnok page (two staff lines of a tune in G: a chord, beams, a
// slide, a rest, a dotted note and lyrics) into a new document and writes its page to
// "import-varnok.png". Call between KestruneInitialize and KestruneShutdown.
void WriteVarnokImportPicture(const std::string& outDir);
