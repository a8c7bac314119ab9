// Time in ticks: a quarter note is TimeBase (240) ticks; a measure lasts
// numerator x 4 x TimeBase / denominator ticks, held in a signed 16-bit field.
#pragma once

#include "../platform/wintypes.h"

// The longest length code (a 128th); codes above it are timed as it.
constexpr int kMaxLengthCode = 8;
// Ticks per quarter note of every system.
constexpr LONG kDefaultTimeBase = 240;

// Whether a time signature gives a measure length that fits the 16-bit length field:
// both parts positive and numerator x 4 x timeBase / denominator at most 32767.
bool IsValidTimeSignature(LONG nNumerator, LONG nDenominator, LONG nTimeBase = kDefaultTimeBase);
// The same for a stored signature, where an additive text form (display kind 3) may
// leave the numerator at -1 to be summed from its text.
bool IsValidStoredTimeSignature(BYTE byTimeSigKind, LONG nNumerator, LONG nDenominator);
