// Types the view's own sources share. The document holds its view by value, so
// ScoreView.h is read by nearly every engine source; what only the drawing code needs
// lives here, and a change to it rebuilds the view alone.
#pragma once

#include "wintypes.h"

// One cached music font: a percentage of the staff height and the font made for it.
struct tagFONTCACHE {
    short nPercent;
    HFONT hFont;
};

// Writes a field only where its value changes: pages drawn on several threads at once
// read what another page's pass would otherwise write back unchanged, and an opening at
// the resolution a document is at leaves it untouched.
template <class T, class U>
void Renew(T& field, U value) {
    if (field != static_cast<T>(value)) field = static_cast<T>(value);
}
