// The texts of a score: title, header and footer, staff names, lyrics, an old chord
// symbol, an old fret board and a user-drawn symbol, drawn by the view.
#pragma once

#include <string>

class CCustomSymbolObject;

// Draws a one-page score with its texts into outDir/text.png (a 96 dpi screen pass).
void WriteTextPage(const std::string& outDir);

// The word "Fine" in bold italic serif at (dX, dY) of a user-drawn symbol, as the
// host's symbol editor writes it (the caller's picture takes it).
CCustomSymbolObject* FineWord(int dX, int dY);
