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
