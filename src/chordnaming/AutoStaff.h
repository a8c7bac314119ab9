// The chord namer's model of the analysed staff: the key it decided, its measures, and
// the candidate tables and progression rules the analysis consults. The model lives for
// one naming run and refers to no score object after the run has read it.
#pragma once

#include "AutoMeas.h"
#include "AutoSegment.h"
#include "ChordCodeTables.h"
#include "../platform/Collections.h"
#include "KBRule.h"
#include "../platform/wintypes.h"
#include "../platform/String.h"

class CQNAutoCodeName;
class CChordSymbol;
class CQNStaff;

// Modes of the melody.
enum : BYTE {
    AUTOMODE_MINOR = 0,
    AUTOMODE_MAJOR = 1,
    AUTOMODE_UNDECIDED = 2,  // no measure ends on a tonic
    AUTOMODE_NONOTES = 3,
};

class CAutoStaff {
public:
    CAutoStaff() = default;
    explicit CAutoStaff(CQNAutoCodeName* pOwner) : m_pOwner(pOwner), m_lKeyMeas(0) {}
    CAutoStaff(const CAutoStaff&) = delete;
    CAutoStaff& operator=(const CAutoStaff&) = delete;
    // Leaves the elements to DeleteContents.
    virtual ~CAutoStaff() = default;

    // ---- the model (chordnaming/AutoModel.cpp) --------------------------------------------
    // The staff's clef byte; 1.
    unsigned char UpdateParm(CQNStaff* pStaff);
    // Frees the segments, tables, rules and measures with what they own; 1.
    unsigned char DeleteContents();

    // ---- key, steps, centres and halves (chordnaming/KeyAnalysis.cpp) ---------------------
    // Tables and rules, pick-up flag, mode and steps; 1.
    unsigned char Preprocess();
    unsigned char CalcuWeakMelody();
    unsigned char CalcuDurOrMoll();
    unsigned char CalcuStepInform();
    unsigned char DecideCenterLevel();
    unsigned char ThinkHarmonyAB();
    unsigned char DecideNonChordNode();
    unsigned char RegisterPresentNode();
    unsigned char ProduceCandNote();
    unsigned char AlterCenterNode();
    unsigned char AlterDevide();
    // (key - base) as an interval class 0 to 11.
    static unsigned char GetRelativity(unsigned char byKey, unsigned char byBase);
    // Whether the ordered pair of steps names a chord in the mode: its entry of the
    // two-step table exists and holds a code.
    bool IsChordPair(unsigned char byFirst, unsigned char bySecond);

    // ---- candidate tables (chordnaming/ChordCodeTables.cpp) --------------------------------
    unsigned char MakeChordCodeTable();
    unsigned char Make2DurCodeTable();
    unsigned char Make3DurCodeTable();
    unsigned char Make2MollCodeTable();
    unsigned char Make3MollCodeTable();
    // Index of the entry with these steps in this order; -1. The two-step searches find
    // entries without codes too, the three-step ones do not.
    int Search2DurCode(unsigned char a, unsigned char b);
    int Search2MollCode(unsigned char a, unsigned char b);
    int Search3DurCode(unsigned char a, unsigned char b, unsigned char c);
    int Search3MollCode(unsigned char a, unsigned char b, unsigned char c);
    // Match size, codes and code count of a result record from a candidate record; 1.
    unsigned char SearchDurCode(tagCandidate* pCand, tagCandCode* pCode);
    unsigned char SearchMollCode(tagCandidate* pCand, tagCandCode* pCode);
    // The same for a half, adding the codes of the pair of the first and third step.
    unsigned char SearchDurAreaCode(tagCandidate* pCand, tagCandCode* pCode);
    unsigned char SearchMollAreaCode(tagCandidate* pCand, tagCandCode* pCode);

    // ---- progression rules (chordnaming/KBRules.cpp) ---------------------------------------
    unsigned char MakeDurKBRuleTable();
    unsigned char MakeMollKBRuleTable();

    // ---- candidates (chordnaming/Candidates.cpp) -------------------------------------------
    unsigned char ProduceCandCode();
    unsigned char SetTypeCode();
    unsigned char LinkCandCode(int nValue);

    // ---- fixed points (chordnaming/FixedPoints.cpp) ----------------------------------------
    // Start, end, before-end and strong slots, weak ones released, then the segments; 1.
    unsigned char MakeSegment();
    unsigned char SetStartMeasCode();
    unsigned char SetEndMeasCode();
    unsigned char SetBeforeEndMeasCode();
    unsigned char SetFixedPoint();
    // Measures fixed as a whole on weak evidence (coverage at most the limit) are
    // divided, and combined again when both halves lead to one chord; either way they
    // are left to the progression rules. 1.
    unsigned char AlterFixedPointByWeight(unsigned char byLimit);
    // The measure that ends the piece harmonically: the key measure, or the last.
    int GetEndMeasIndex();

    // ---- segments and progression rules (chordnaming/Segments.cpp) -------------------------
    // Rebuilds the segments between fixed slots; 1.
    unsigned char SetSegment();
    unsigned char SetDupCodeSegment(unsigned char byUnused);
    // Links every segment; the number of segments a rule was applied to, in 8 bits.
    unsigned char LinkCode(int nValue);

    // ---- writing chord symbols (chordnaming/ChordOutput.cpp) -------------------------------
    // Writes the chosen chords into the score: 1, or 0 when one could not be added
    // (memory; the writing stops there).
    unsigned char InsertChordCode();
    // Root number (index of the chord root table) of a chord code in the key.
    LONG CalcuRoot(unsigned char byCode);
    unsigned char SetCodeName(CChordSymbol* pSymbol, CString strName);

    // Measure model i, null out of range.
    CAutoMeas* GetMeas(int i) { return i >= 0 && i < m_arrMeas.GetSize() ? m_arrMeas.GetAt(i) : nullptr; }
    // Modes 1, 2 and 3 take the major tables.
    bool IsMinor() const { return m_byMode == AUTOMODE_MINOR; }
    // The rules of the mode.
    CTypedPtrArray<CPtrArray, CAutoKBRule*>& Rules() { return IsMinor() ? m_arrMollRule : m_arrDurRule; }

    CQNAutoCodeName* m_pOwner = nullptr;
    LONG m_lKeyMeas = 0;      // the measure whose last note decided the mode
    BYTE m_byClef = 0;
    BYTE m_byMode = AUTOMODE_NONOTES;
    BYTE m_byTonic = 60;      // MIDI key 60 to 71
    BYTE m_byKeyKind = 0;     // of the last measure with notes the mode decision examined
    CTypedPtrArray<CPtrArray, CAutoSegment*> m_arrSegment;
    CTypedPtrArray<CPtrArray, CAutoMeas*> m_arrMeas;
    CTypedPtrArray<CPtrArray, CAuto2Code*> m_arr2DurCode;
    CTypedPtrArray<CPtrArray, CAuto3Code*> m_arr3DurCode;
    CTypedPtrArray<CPtrArray, CAuto2Code*> m_arr2MollCode;
    CTypedPtrArray<CPtrArray, CAuto3Code*> m_arr3MollCode;
    CTypedPtrArray<CPtrArray, CAutoKBRule*> m_arrDurRule;
    CTypedPtrArray<CPtrArray, CAutoKBRule*> m_arrMollRule;
    BYTE m_byPickUp = 0;

protected:
    // The segments a rule was applied to in one pass, counted in full.
    int LinkSegments(int nValue);
};
