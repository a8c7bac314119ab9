// Note values from performed durations, and rests for a voice's silences.
#pragma once

#include "../platform/wintypes.h"

// Entries of the guessing table: 1 a whole note ... 8 a hundred-twenty-eighth; the
// ninth only ends the search.
constexpr int kGuessLengths = 9;

// Tick lengths of the note values, filled by CQNMeas::PrepGuess (entry 0 unused);
// zeros until then, when no duration finds a value.
extern WORD g_wGuessLength[kGuessLengths + 1];
