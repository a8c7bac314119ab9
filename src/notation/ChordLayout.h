// Chord note layout: the sort orders of beam members and of a chord's accidentals (the
// width of one accidental column is the document's, CQNDoc::m_nAccidentalWidth).
#pragma once

#include "../model/QNObject.h"

class CQNMsg;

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
