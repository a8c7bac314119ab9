// Look-ups the note, chord, mark and rest drawing share.
#pragma once

class CQNMeas;
class CQNMsg;

// The measure a note or rest belongs to; null for one outside a measure (a preview).
CQNMeas* NoteMeasure(const CQNMsg& msg);
// The length code as an index into the 9-entry glyph tables (longer codes clamp to 8).
int NoteLengthIndex(const CQNMsg& msg);
