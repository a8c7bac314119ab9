// Lines whose measures read equally tight, as a user gets them by dragging bar lines.
#pragma once

class CQNBlock;
class CQNDoc;

// Moves the inner bar lines of a laid-out line so that every measure's note area is
// equally wide, each measure keeping its own fixed room (the line's head, a repeat bar,
// the courtesy signs at the end); the line's ends stay. The areas are those of the last
// drawing, so the line is drawn (or measured) first.
void EvenNoteAreas(CQNBlock& line);

// The same for every line of the first page: draws the page for the areas, evens each
// line, draws it again, and spaces the notes of every measure in its new area.
void EvenFirstPageLines(CQNDoc& doc, const char* pszLabel);
