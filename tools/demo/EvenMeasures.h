// Lines whose measures read equally tight, as a user gets them by dragging bar lines.
#pragma once

#include <vector>

#include "wintypes.h"

class CQNBlock;
class CQNDoc;

// The room a laid-out line leaves for the notes of its measures: its width less each
// measure's fixed room, which is appended to pFixed when it is given. 0 when the line
// shows no measures. The areas are those of the last drawing.
LONG NoteRoom(const CQNBlock& line, std::vector<LONG>* pFixed = nullptr);

// Moves the inner bar lines of a laid-out line so that every measure's note area is
// equally wide, each measure keeping its own fixed room (the line's head, a repeat bar,
// the courtesy signs at the end); the line's ends stay. A measure whose entry in least
// asks for a wider area (in drawing pixels) gets it, the others sharing what is left.
// The areas are those of the last drawing, so the line is drawn first.
void EvenNoteAreas(CQNBlock& line, const std::vector<LONG>& least);

// The same for every line of the first page: draws the page for the areas, evens each
// line, draws it again, and spaces the notes of every measure in its new area.
void EvenFirstPageLines(CQNDoc& doc, const char* pszLabel);
