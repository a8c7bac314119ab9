// Where a key signature's accidentals sit on a staff of a clef.
#pragma once

// The place of accidental i (0 first) of a key of kind nKind (1 sharps, 2 flats) under
// clef nClef, in half line spacings from the bottom line, negative upward. Clef 9, a
// second treble form, takes the treble places. 0 and *pPos untouched for a kind, clef or
// index with no place (clef 0 or above 9, more than seven accidentals).
int KeyPosition(int nKind, int nClef, int i, short* pPos);
