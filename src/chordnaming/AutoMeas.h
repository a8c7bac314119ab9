// One measure of the melody the chord namer analyses: its metre and beat weights, its
// notes, and for each of its three areas (0 the whole measure, 1 half A, 2 half B) the
// per-step sums, the centre, the chord tones present and the candidate chords.
#pragma once

#include "AutoNode.h"
#include "../platform/Collections.h"
#include "../platform/wintypes.h"

class CAutoStaff;
class CChordSymbol;
class CQNMeas;
class CQNMsg;
class CRhythm;

// Areas of a measure.
constexpr int kAutoAreas = 3;
// Index 0 of a per-step table holds the totals, 1 to 12 the scale steps.
constexpr int kAutoSteps = 13;
// A candidate record holds at most this many (step, rank) pairs.
constexpr int kAutoMaxCandidates = 12;
// A result record holds at most this many chord codes.
constexpr int kAutoMaxCodes = 5;

// Bits of a result record's flags.
enum : BYTE {
    AUTOCODE_FIXED = 0x01,
    AUTOCODE_FUNCTION = 0x10,
    AUTOCODE_RULE = 0x20,
    AUTOCODE_COVERED = 0x40,
    AUTOCODE_SINGLE = 0x80,
};

// A step that is a chord tone of an area's centre. Entry 0 of a table sums them: its
// step byte counts the present steps.
struct tagPresentNode {
    BYTE byStep;
    BYTE byCount;
    BYTE byWeight;
    DWORD dwDuration;
};

// The steps a chord of an area should hold: the centre(s) first, then the present steps.
struct tagCandidate {
    BYTE byPair[kAutoMaxCandidates][2];  // (step, rank)
    BYTE byCount;                        // pairs used
    BYTE byCenterCount;                  // leading pairs that are centres, 1 or 2
    BYTE byRankCount;
    // Pairs of each rank, index 1 to 12 (index 0 unused): one slot more than the ranks
    // need, so that the twelfth rank of twelve single pairs has its place.
    BYTE byRankEntries[kAutoMaxCandidates + 1];
};

// The chords an area's candidate steps lead to and what was decided about them.
struct tagCandCode {
    BYTE byMatch;                    // candidate steps the table match used, 0 to 3
    BYTE byCodeCount;
    BYTE byCode[kAutoMaxCodes];      // in table order; the first is the area's default
    BYTE byCoverage[kAutoMaxCodes];  // only the first: percent of the area's duration
    BYTE byFlags;
    BYTE byChosen;
    BYTE byTemp;
};

class CAutoMeas {
public:
    CAutoMeas();
    // A measure of that staff, its sums and records cleared.
    explicit CAutoMeas(CAutoStaff* pOwner);
    CAutoMeas(const CAutoMeas&) = delete;
    CAutoMeas& operator=(const CAutoMeas&) = delete;
    // Frees its notes and a rhythm pattern it still holds.
    virtual ~CAutoMeas();

    // ---- the model (chordnaming/AutoModel.cpp) --------------------------------------------
    // Metre, key signature and beat weights from a measure of the score; 1.
    unsigned char UpdateParm(CQNMeas* pMeas);

    // ---- key, steps, centres and halves (chordnaming/KeyAnalysis.cpp) ---------------------
    // 1 when the measure's last note stands on a tonic of its key signature (and sets the
    // staff's mode and tonic), else 0.
    unsigned char CalcuDurOrMoll();
    unsigned char CalcuStepInform();
    // Area 0, 1 or 2: 1; another area: 0.
    unsigned char DecideCenter(unsigned char byArea);
    // 0 without storing for an area above 2 or a step above 12.
    unsigned char SetCenterValue(unsigned char byStep, unsigned char byArea);
    unsigned char ThinkHarmony();
    unsigned char AlterBArea();
    unsigned char DecideNonChordNode();
    unsigned char RegisterPresentNode();
    unsigned char SortPresentNode();
    unsigned char CalcuPresentNodeNum(unsigned char byArea);
    // 1 when a half centre changed.
    unsigned char AlterCenter();
    unsigned char ReCalcPresentNode();
    unsigned char AlterDevide();
    // The strongest present step that is neither half centre; null.
    tagPresentNode* GetSuperPresentNode();
    // (key - base) as an interval class 0 to 11.
    static unsigned char GetRelativity(unsigned char byKey, unsigned char byBase);

    // ---- candidates (chordnaming/Candidates.cpp) -------------------------------------------
    unsigned char ProduceCandidate();
    unsigned char ProduceCandCode();
    unsigned char CalcuCodeWeight();
    unsigned char SetTypeCode(unsigned char byThreshold);
    unsigned char ProduceCenterCode();
    // The area's chord: its chosen code when fixed, else its first code; 0 for none.
    unsigned char GetCode(unsigned char byArea);

    // ---- fixed points (chordnaming/FixedPoints.cpp) ----------------------------------------
    // Two chords (halves by the area search) or one, from the centres again; the result
    // records are rebuilt and lose their flags. 1.
    unsigned char DevideCode();
    unsigned char CombineCode();
    // Percent of the area's sounding time on the tones of the dominant (5) or dominant
    // seventh (12); 0 for other codes and silent areas.
    unsigned char CalcuCodePercent(unsigned char byCode, unsigned char byArea);
    // Fixes the area with the code as a harmonic function; 1.
    unsigned char SetFunctionCode(unsigned char byCode, unsigned char byArea);
    // Fixes the areas whose evidence is strong with their first code; 1.
    unsigned char SetFixedPoint();
    // Chosen code := the first code, fixed (flag 0x01 only).
    void FixFirst(unsigned char byArea);
    // codes[0] and chosen code := 1, fixed as a function.
    void FixTonic(unsigned char byArea);
    // Whether one of the area's codes is this one; the last dominant (5 or 12) among them.
    bool HasCode(unsigned char byArea, unsigned char byCode) const;
    unsigned char LastDominant(unsigned char byArea) const;

    // ---- writing chord symbols (chordnaming/ChordOutput.cpp) -------------------------------
    unsigned char SetCodeColor(CChordSymbol* pSymbol, unsigned char byArea);
    unsigned char SetRhythm(CChordSymbol* pSymbol);
    unsigned char SetCodeCordinate(CChordSymbol* pSymbol, CQNMsg* pAt);

    BYTE m_byThreeFour;   // 1 in 3/4
    CAutoStaff* m_pOwner;
    CRhythm* m_pRhythm;   // a pattern kept for the measure's first new chord symbol; owned
    LONG m_lKeyCount;
    BYTE m_byKeyKind;     // 0 none, 1 sharps, 2 flats
    LONG m_lLength;       // ticks
    LONG m_lBeat;         // ticks of one beat, 0 without a numerator
    BYTE m_byNumerator;
    BYTE m_byDenominator;
    BYTE m_bySplit;       // 1 when harmonised as two halves
    CTypedPtrArray<CPtrArray, CAutoNode*> m_arrNode;  // in time order; owned
    BYTE m_byFitsBoth;    // 1 when one chord can serve both half centres
    BYTE m_byBeatWeight[12];
    BYTE m_byCenter[kAutoAreas];
    BYTE m_byAreaMode;    // 0 no candidates, 1 one centre, 2 two centres
    BYTE m_byWeight[kAutoAreas][kAutoSteps];
    BYTE m_byCount[kAutoAreas][kAutoSteps];
    DWORD m_dwDuration[kAutoAreas][kAutoSteps];
    tagPresentNode m_Present[kAutoAreas][kAutoSteps];
    tagCandidate m_Candidate[kAutoAreas];
    tagCandCode m_CandCode[kAutoAreas];

protected:
    // chordnaming/AutoModel.cpp
    unsigned char InitValue();
    unsigned char InitPresentValue();
    unsigned char InitCandidateValue();
    unsigned char InitCandCodeValue();
    // chordnaming/KeyAnalysis.cpp
    unsigned char DecideCenterMeas();
    unsigned char DecideCenterAArea();
    unsigned char DecideCenterBArea();
    // The centre of one area from its sums.
    unsigned char DecideCenterOf(unsigned char byArea);
    // Counts and durations of the nodes into the present table of an area.
    void AddPresent(int nArea, const CAutoNode& node);
    // chordnaming/Candidates.cpp
    unsigned char SearchCode(int nArea);
    // chordnaming/FixedPoints.cpp: the area search of a half.
    unsigned char SearchAreaCode(int nArea);
};
