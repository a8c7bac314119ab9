// One note of the melody the chord namer analyses: where it falls in its measure, how
// long it sounds, its scale step and whether it is a chord tone of its measure's centre.
#pragma once

#include "../platform/wintypes.h"

class CAutoMeas;
class CQNMsg;

class CAutoNode {
public:
    CAutoNode() = default;
    // A note of that measure: it counts for half A and as a chord tone until the
    // analysis says otherwise.
    explicit CAutoNode(CAutoMeas* pOwner);
    CAutoNode(const CAutoNode&) = default;
    CAutoNode& operator=(const CAutoNode&) = default;
    virtual ~CAutoNode() = default;

    // ---- the model (chordnaming/AutoModel.cpp) --------------------------------------------
    // Key, half, beat weight, length from a note of the owner's measure; 1.
    unsigned char UpdateParm(CQNMsg* pNote);

    // ---- chord tones (chordnaming/KeyAnalysis.cpp) -----------------------------------------
    // Kind 0: the whole-measure flag; kind 1: the flag for the note's half. 1.
    unsigned char DecideNonChord(unsigned char byKind);

    CAutoMeas* m_pOwner = nullptr;
    BYTE m_byStep = 0;          // scale step 1 to 12, 0 before the steps are known
    BYTE m_byLengthCode = 0;    // length code in the low nibble, dot count in the high one
    BYTE m_byBeatWeight = 0;    // weight of the beat it starts on, 0 between beats
    BYTE m_byLong = 0;          // 1 when it lasts at least one beat
    BYTE m_byFirstHalf = 0;     // 1 when it belongs to half A
    BYTE m_byMidiKey = 0;       // sounding key
    DWORD m_dwDuration = 0;     // sounding length in ticks
    BYTE m_byChordTone = 0;     // chord tone of the measure's centre(s), not a centre itself
    BYTE m_byAreaChordTone = 0; // the same for the centre of its half
    BYTE m_byReserved1 = 0;
    BYTE m_byReserved2 = 0;

protected:
    // chordnaming/KeyAnalysis.cpp
    unsigned char DecideNonChordMeas();
    unsigned char DecideNonChordArea();
};
