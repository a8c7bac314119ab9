// Look-ups the note, chord, mark and rest drawing share.
#pragma once

class CQNMeas;
class CQNMsg;

// The measure a note or rest belongs to; null for one outside a measure (a preview).
CQNMeas* NoteMeasure(const CQNMsg& msg);
// The length code as an index into the 9-entry glyph tables (longer codes clamp to 8).
int NoteLengthIndex(const CQNMsg& msg);
// The stem length a note is drawn with, from its stored one: the part beyond one stem
// character (nFontSize) follows the note's size; clamped to 16 bits.
short DrawnStemLength(const CQNMsg& note, int nFontSize);
// The note height a note's drawing leaves in it (m_nStemDraw), which its marks read: a
// line spacing for a whole note or longer, else the drawn stem length.
short DrawnNoteHeight(const CQNMsg& note, int nFontSize, short nLineSpace);
// Whether a chord's drawing gives the note its height (the note's own drawing leaves it).
bool ChordGivesHeight(const CQNMsg& note);
// Where the head handle of a note drawn in its place goes: a small note with its stem
// down has it shifted right by its share of a line spacing.
short HeadHandleShift(const CQNMsg& note, short nStem, short nLineSpace);
// The member a chord of one member draws as a note; null for a chord of none or several.
CQNMsg* LoneChordMember(CQNMsg& chord);
