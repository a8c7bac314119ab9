// The texts of a score: title, header and footer, staff names, lyrics, an old chord
// symbol, an old fret board and a user-drawn symbol, drawn by the view.
#pragma once

#include <string>

// Draws a one-page score with its texts into outDir/text.png (a 96 dpi screen pass).
void WriteTextPage(const std::string& outDir);
