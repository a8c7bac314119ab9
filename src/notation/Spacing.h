// The working state of horizontal spacing: the time slots of one measure column.
//
// One spacing operation runs at a time (all calls come on the host's thread), so the
// state is process-wide and shared by every document. Whoever starts a new column
// empties it first (ResetSpacingState).
#pragma once

#include <vector>

#include "../platform/wintypes.h"

// One time position of a measure column, with the room its events need.
struct NoteTimeSlot {
    LONG lStartTime = 0;    // ticks from the start of the measure
    LONG lTimeGap = 0;      // ticks to the next slot (proportional model only)
    WORD wLeftWidth = 0;    // pixels needed left of x (an accidental)
    WORD wRightWidth = 0;   // pixels needed right of x (head, flag, dots)
    WORD wPosX = 0xFFFF;    // unplaced; pixels while a model runs; then 1/256 of T
};

// The slots of the current column in ascending start time.
extern std::vector<NoteTimeSlot> g_listSpacingSlot;
// Per segment: the largest number of events one voice of one staff has in it.
extern std::vector<WORD> g_arrSegmentCount;
// Per segment: its width in pixels (natural model).
extern std::vector<WORD> g_arrSegmentWidth;
// Length of the column's content: the longest of the measure length and every voice.
extern LONG g_lSpacingMaxLength;

// Empties the slot list and both arrays.
void ResetSpacingState();
