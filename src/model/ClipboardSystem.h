// The temporary system through which copied staves travel, shared by the clipboard
// blob and the drag of the selection.
#pragma once

#include "../platform/platform.h"

class CQNDoc;
class CQNSystem;
struct tagSelRect;

// A clipboard system bound to the document (not in its system list), its key table
// empty; null after the out-of-memory message.
CQNSystem* NewClipboardSystem(CQNDoc& doc);

// Copies what one selection entry covers (voice 0: every voice) into the clipboard
// system as staves and measures, leading empty measures dropped and the shown
// accidentals of ordinary staves recomputed. 1, or -1 when memory ran out.
int CopySelectionEntry(CQNDoc& doc, CQNSystem& clip, tagSelRect& entry, BYTE byVoice);
