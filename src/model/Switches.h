// The process-wide switches the model reads: one set for every document of the
// process, turned on and off by the importers, the MIDI-file reader and the host.
// They are defined, and start out, in Switches.cpp.
#pragma once

#include "../platform/wintypes.h"

class CQNMsg;

// ---- score import -------------------------------------------------------------------------
// 1 while an imported score is converted: hit tests compare x exactly, note insertion
// skips its accidental and tuplet follow-ups, and a line's layout and drags keep the
// measures' symbols where the import put them.
extern int g_bImportPlacement;
// The type word given to tuplet brackets made while g_bImportPlacement is set.
extern WORD g_wImportTupletType;
// The chord the note inserted last joined, null when none.
extern CQNMsg* g_pImportJoinedChord;
// 1 normally; while 0, deleting tuplet brackets stops at the first one met and sets
// g_bTupletFound instead.
extern int g_bTupletDelete;
extern int g_bTupletFound;

// ---- ties and slurs ---------------------------------------------------------------------
// The side of new ties and slurs: 0 automatic (the start note's voice decides), 1
// every one above, 2 every one below.
extern int g_nTieSlurDirection;
// Stores the side mode and returns it.
int SetTieSlurDirection(int nMode);
// The stem and tie direction of each voice 1 to 8 (a CQNMsg::ChangeNoteDirection mode,
// 0 automatic) that a vertical nudge and measure-content copy give the notes they move.
extern BYTE g_byNoteTailTieUpDown[8];
// Copies 8 bytes (voices 1 to 8) into that table; nothing for null.
void SetNoteTailTieUpDown(const void* pTable);

// ---- MIDI-file reading -----------------------------------------------------------------------
// 1 while a score is built from a MIDI file: start-time updates then leave each
// symbol's second time as the file gave it.
extern int g_bMidiFileRead;
int GetMidiFileRead();
// Stores the flag and returns it.
int SetMidiFileRead(int bRead);
