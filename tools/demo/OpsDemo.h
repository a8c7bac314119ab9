// The operations report of the demo host.
#pragma once

// Prints a melody before and after it is moved up a fifth with the key, a two-hand
// passage before and after its staff is split at middle C, and the note values and
// rests guessed for a measure of performed durations.
void ReportOperations();
