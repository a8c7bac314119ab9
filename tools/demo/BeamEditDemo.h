// The beam-editing picture: beams over selections and deleting at the caret.
#pragma once

#include <string>

// Enters the same passage twice (the engine beams it on entry), then edits the second
// copy as a host's beam commands and delete key do: a measure re-beamed as one group,
// the secondary beams of a run broken, a measure un-beamed, notes deleted at the caret
// one by one. Prints each step and writes outDir/beam-edit.png.
void WriteBeamEditDemo(const std::string& outDir);
