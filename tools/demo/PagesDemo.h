// Pages of a score drawn by the view, as a person would look at them.
#pragma once

#include <string>

#include "wintypes.h"

class CQNDoc;

// The paper of the document's pages at its current resolution.
SIZE PaperPixels(const CQNDoc& doc);
// A screen pass at 96 dpi that draws nothing: the document takes that resolution.
void EmptyScreenPass(CQNDoc& doc);

// Enters a short song for voice and cello through the engine's routines, lays it out,
// saves it as outDir/piece.stream and draws that file as `--render` does: outDir/page-N.png
// (a screen pass at 96 dpi) and outDir/score.pdf (a print pass, one PDF page per page).
void WritePages(const std::string& outDir);

// Reads a saved score stream and draws it the same way. A file that cannot be read
// whole is reported and nothing is written. 0 done, 1 failed.
int RenderScoreFile(const std::string& path, const std::string& outDir);

// Lets the view find the music font the build made.
void FindBuiltMusicFont();
