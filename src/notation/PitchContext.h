// The arithmetic shared by the pitch, key-signature and accidental passes: clef
// references, key tables and the measure a note is read in.
#pragma once

#include <vector>

#include "../model/QNMeas.h"
#include "../model/QNMsg.h"

namespace pitch {

// Semitones of the steps C D E F G A B above C.
inline constexpr BYTE kDiatonicSemitones[7] = {0, 2, 4, 5, 7, 9, 11};
// The steps a flat key signature alters, in order (B E A D G C F); sharps read it
// backwards.
inline constexpr BYTE kKeyOrderFlats[7] = {6, 2, 5, 1, 4, 0, 3};

// Accidental codes of the low three bits of a note's accidental byte.
enum : BYTE { kNone = 0, kSharp = 1, kFlat = 2, kNatural = 3, kDoubleSharp = 4, kDoubleFlat = 5 };

// Semitones an accidental code adds: +1, -1, 0, +2, -2; 0 for none or an unknown code.
int AccidentalDelta(int code);

// The staff geometry pitch is read in: line spacing s, one step h = s >> 1 and one
// octave 4s - h.
struct StaffSteps {
    int s = 0;
    int h = 0;
    int oct = 0;
    explicit StaffSteps(int nLineSpace) : s(nLineSpace), h(nLineSpace >> 1), oct(4 * nLineSpace - (nLineSpace >> 1)) {}
};

// The position value of y = 0 for a clef; false for a clef without one (8 and values
// outside 1..9).
bool ClefReference(int clef, const StaffSteps& st, int& r);

// Natural pitch and step of a staff position under a clef that has a reference; a
// clef without one, or a staff without line spacing, reads as pitch 64, step 0.
// Not clamped.
int NaturalPitchAt(int clef, int y, const StaffSteps& st, int* pStep);

// The document's line spacing a symbol is laid out with, 0 without a document.
short LineSpaceOf(const CQNMsg& msg);

// The measure a note or rest belongs to (its parent, also for members of chords and
// beams), null when the parent is not a measure.
CQNMeas* ParentMeas(const CQNMsg& msg);
// The measure a note is shown in: above for 0x200, below for 0x400, its own measure
// otherwise or when that neighbour does not exist.
CQNMeas* ShownMeas(const CQNMsg& msg);

// A staff drawn with percussion lines: line types 2 and 3 (and 4 where the caller
// asks).
bool IsDrumMeas(const CQNMeas* pMeas, bool bWithType4);

// Per step, the accidental code a measure's key signature gives it (0 none).
void KeyTable(const CQNMeas* pMeas, BYTE table[7]);

// Whether a note carries a MIDI block: without one it has no stored key to be placed
// from, and the passes leave its position alone.
inline bool HasMidiBlock(const CQNMsg& msg) { return msg.m_pHead && msg.m_wHeadLen >= 1; }

// The clef of a clef-change symbol.
inline int ClefOf(const CQNMsg& clefChange) { return clefChange.m_wLengthCode & 0xFF; }

// The keys of a measure's time-order list, copied so that a pass may change the
// measure while it walks them.
std::vector<DWORD> TimeOrderCopy(CQNMeas& meas, int nMode, int bCross);

// Whether every note of a measure (cross-staff notes shown in it included) sounds its
// stored key where it stands, so that placing the notes from their keys under the clef
// they already have would move none of them. False on a drum staff, whose notes are
// placed from the drum table instead.
bool NotesSoundTheirKeys(CQNMeas& meas);

}  // namespace pitch
