// Chord note layout: the width of one accidental column and the sort orders of beam
// members and of a chord's accidentals.
#pragma once

#include "../model/QNObject.h"

class CQNMsg;

// Width of one accidental column in device units; 0 until a caller sets it, when the
// columns stand one line spacing apart.
extern short g_nAccidentalWidth;

// Members of a beam by x (notes and chords); anything else, an unresolved key or equal
// x compares equal. Resolves through g_pCurSystem.
int CompareBeamChildX(const tagMSGENTRY* a, const tagMSGENTRY* b);
// Two notes by y, the larger y (lower note) first; anything else compares equal.
int CompareAccidentalNoteY(const CQNMsg* a, const CQNMsg* b);

// Sorts a child list in place by insertion: stable, and safe with a comparison under
// which some entries compare equal to all (the others keep their order around them).
template <class Compare>
void InsertionSort(CMsgEntryArray& entries, Compare compare) {
    tagMSGENTRY** p = entries.GetData();
    const int n = entries.GetSize();
    for (int i = 1; i < n; ++i) {
        tagMSGENTRY* e = p[i];
        int j = i;
        while (j > 0 && compare(e, p[j - 1]) < 0) {
            p[j] = p[j - 1];
            --j;
        }
        p[j] = e;
    }
}
