// The ossia picture: a score rescaled to another resolution and staff size, with an
// ossia over three measures.
#pragma once

#include <string>

// Rescales a two-staff score from 96 to 144 dpi and to a smaller staff, puts an ossia
// over measures 2 to 4 of the upper staff, and writes outDir/ossia.png with page 1.
void WriteOssiaDemo(const std::string& outDir);
