// The chord namer's model: a staff, its measures and their notes, filled from the score
// and freed at the end of a run.
#include <cstring>

#include "chordnaming/AutoStaff.h"
#include "chords/Rhythm.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"

namespace {

// Beat weights of the metres the namer knows. The first half of a 3/4 measure is no
// natural place for a second chord, so 3/4 measures start as one.
struct MetreWeights {
    BYTE byNumerator;
    BYTE byDenominator;
    BYTE byWeight[6];
    BYTE bySplit;
};
constexpr MetreWeights kMetres[] = {
    {4, 4, {3, 1, 2, 1}, 1},
    {2, 4, {2, 1}, 1},
    {6, 8, {3, 1, 1, 2, 1, 1}, 1},
    {3, 4, {3, 1, 1}, 0},
};

// The sounding length of a note from its MIDI block; 0 without a whole block.
DWORD SoundingDuration(const CQNMsg& note) {
    BYTE* pHead = nullptr;
    if (note.GetHead(pHead) < MidiNoteData::kSize || !pHead) return 0;
    return MidiNoteData::FromBytes(pHead).dwDuration;
}

template <class T>
void FreeAll(CTypedPtrArray<CPtrArray, T*>& arr) {
    for (int i = 0; i < arr.GetSize(); ++i) delete arr.GetAt(i);
    arr.RemoveAll();
}

}  // namespace

// ---- CAutoNode --------------------------------------------------------------------------------

CAutoNode::CAutoNode(CAutoMeas* pOwner) : m_pOwner(pOwner), m_byFirstHalf(1), m_byChordTone(1), m_byAreaChordTone(1) {}

unsigned char CAutoNode::UpdateParm(CQNMsg* pNote) {
    const CAutoMeas& meas = *m_pOwner;
    m_byMidiKey = pNote->GetMidiKey();
    const DWORD dwDuration = SoundingDuration(*pNote);
    m_byLengthCode = static_cast<BYTE>((pNote->m_wLengthCode & 0x0F) | ((pNote->m_byDots & 0x0F) << 4));
    const LONG lStart = pNote->m_nStartTime;
    m_byFirstHalf = 1;
    if (meas.m_bySplit && lStart >= meas.m_lLength / 2) m_byFirstHalf = 0;
    // Beats past the twelfth have no weight of their own.
    m_byBeatWeight = 0;
    const int nBeats = meas.m_byNumerator < 12 ? meas.m_byNumerator : 12;
    for (int i = 0; i < nBeats; ++i)
        if (lStart == i * meas.m_lBeat) m_byBeatWeight = meas.m_byBeatWeight[i];
    m_byLong = meas.m_lBeat <= 0 || dwDuration >= static_cast<DWORD>(meas.m_lBeat) ? 1 : 0;
    m_dwDuration = dwDuration;
    return 1;
}

// ---- CAutoMeas --------------------------------------------------------------------------------

CAutoMeas::CAutoMeas()
    : m_byThreeFour(0), m_pOwner(nullptr), m_pRhythm(nullptr), m_lKeyCount(0), m_byKeyKind(0), m_lLength(0),
      m_lBeat(0), m_byNumerator(0), m_byDenominator(0), m_bySplit(1), m_byFitsBoth(1), m_byBeatWeight{}, m_byCenter{},
      m_byAreaMode(0), m_byWeight{}, m_byCount{}, m_dwDuration{}, m_Present{}, m_Candidate{}, m_CandCode{} {}

CAutoMeas::CAutoMeas(CAutoStaff* pOwner) : CAutoMeas() {
    m_pOwner = pOwner;
    InitValue();
}

CAutoMeas::~CAutoMeas() {
    for (int i = 0; i < m_arrNode.GetSize(); ++i) delete m_arrNode.GetAt(i);
    m_arrNode.RemoveAll();
    // A pattern taken from an old chord symbol that no new one took over.
    delete m_pRhythm;
}

unsigned char CAutoMeas::InitValue() {
    std::memset(m_byWeight, 0, sizeof m_byWeight);
    std::memset(m_byCount, 0, sizeof m_byCount);
    std::memset(m_dwDuration, 0, sizeof m_dwDuration);
    std::memset(m_byCenter, 0, sizeof m_byCenter);
    m_byAreaMode = 0;
    InitPresentValue();
    m_bySplit = 1;
    m_byFitsBoth = 1;
    m_byThreeFour = 0;
    m_pRhythm = nullptr;
    return 1;
}

unsigned char CAutoMeas::InitPresentValue() {
    for (auto& table : m_Present)
        for (int i = 0; i < kAutoSteps; ++i) table[i] = tagPresentNode{static_cast<BYTE>(i), 0, 0, 0};
    return 1;
}

unsigned char CAutoMeas::InitCandidateValue() {
    for (tagCandidate& c : m_Candidate) c = tagCandidate{};
    return 1;
}

unsigned char CAutoMeas::InitCandCodeValue() {
    for (tagCandCode& c : m_CandCode) c = tagCandCode{};
    return 1;
}

unsigned char CAutoMeas::UpdateParm(CQNMeas* pMeas) {
    m_byNumerator = static_cast<BYTE>(pMeas->m_nNumerator);
    m_byDenominator = static_cast<BYTE>(pMeas->m_nDenominator);
    m_lLength = pMeas->WholeCount;
    // A measure without a numerator has no beats.
    m_lBeat = m_byNumerator ? m_lLength / m_byNumerator : 0;
    m_byKeyKind = pMeas->m_byKeyKind;
    m_lKeyCount = pMeas->m_byKeyCount;
    m_bySplit = 1;
    m_byThreeFour = 0;
    // Metres the namer does not know weigh no beat.
    std::memset(m_byBeatWeight, 0, sizeof m_byBeatWeight);
    for (const MetreWeights& metre : kMetres) {
        if (metre.byNumerator != m_byNumerator || metre.byDenominator != m_byDenominator) continue;
        std::memcpy(m_byBeatWeight, metre.byWeight, metre.byNumerator);
        m_bySplit = metre.bySplit;
        m_byThreeFour = metre.byNumerator == 3 ? 1 : 0;
    }
    return 1;
}

// ---- CAutoStaff -------------------------------------------------------------------------------

unsigned char CAutoStaff::UpdateParm(CQNStaff* pStaff) {
    m_byClef = pStaff ? pStaff->m_byClef : 0;
    return 1;
}

unsigned char CAutoStaff::DeleteContents() {
    FreeAll(m_arrSegment);
    FreeAll(m_arr2DurCode);
    FreeAll(m_arr3DurCode);
    FreeAll(m_arr2MollCode);
    FreeAll(m_arr3MollCode);
    FreeAll(m_arrDurRule);
    FreeAll(m_arrMollRule);
    FreeAll(m_arrMeas);
    return 1;
}

// ---- CAutoSegment -----------------------------------------------------------------------------

CAutoSegment::~CAutoSegment() { FreeAll(m_arrElement); }
