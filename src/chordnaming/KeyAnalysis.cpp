// From notes to harmonic facts: the key the melody ends in, the scale step of every
// note, how long and how strongly each step sounds per measure and half, the centre
// step of each, its chord tones, and whether a measure carries one chord or two.
#include <algorithm>

#include "chordnaming/AutoCodeName.h"
#include "chordnaming/AutoStaff.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNStaff.h"

namespace {

// Tonics by key index: 0 no accidentals, 1 to 7 sharps, 8 to 14 flats.
constexpr int kKeyIndexes = 15;
constexpr BYTE kMajorTonic[kKeyIndexes] = {60, 67, 62, 69, 64, 71, 66, 61, 65, 70, 63, 68, 61, 66, 71};
constexpr BYTE kMinorTonic[kKeyIndexes] = {69, 64, 71, 66, 61, 68, 63, 70, 62, 67, 60, 65, 70, 63, 68};

// Scale step by semitones above the tonic.
constexpr BYTE kMajorStep[12] = {1, 8, 2, 9, 3, 4, 10, 5, 11, 6, 12, 7};
constexpr BYTE kMinorStep[12] = {1, 8, 2, 3, 9, 4, 10, 5, 6, 11, 7, 12};

// The key index of a key signature. A signature the tables do not know (more than
// seven accidentals, an unknown kind) counts as none.
int KeyIndex(BYTE byKind, LONG lCount) {
    if (lCount <= 0 || lCount > 7) return 0;
    if (byKind == 1) return lCount;
    if (byKind == 2) return lCount + 7;
    return 0;
}

// Present-table order: longer first, then fewer notes, then heavier beats.
bool PresentBefore(const tagPresentNode& a, const tagPresentNode& b) {
    if (a.dwDuration != b.dwDuration) return a.dwDuration > b.dwDuration;
    if (a.byCount != b.byCount) return a.byCount < b.byCount;
    return a.byWeight > b.byWeight;
}

}  // namespace

// ---- staff level --------------------------------------------------------------------------------

unsigned char CAutoStaff::GetRelativity(unsigned char byKey, unsigned char byBase) {
    const int d = (static_cast<int>(byKey) - byBase) % 12;
    return static_cast<unsigned char>(d < 0 ? d + 12 : d);
}

unsigned char CAutoMeas::GetRelativity(unsigned char byKey, unsigned char byBase) {
    return CAutoStaff::GetRelativity(byKey, byBase);
}

unsigned char CAutoStaff::Preprocess() {
    MakeChordCodeTable();
    CalcuWeakMelody();
    CalcuDurOrMoll();
    CalcuStepInform();
    return 1;
}

unsigned char CAutoStaff::CalcuWeakMelody() {
    CQNDoc* pDoc = m_pOwner ? m_pOwner->m_pDoc : nullptr;
    CQNStaff* pStaff = pDoc ? pDoc->GetStaff(0, 0) : nullptr;
    CQNMeas* pMeas = pStaff ? pStaff->GetMeas(0) : nullptr;
    m_byPickUp = pMeas && pMeas->GetPeakUpMeasTime(1) != 0 ? 1 : 0;
    return 1;
}

unsigned char CAutoStaff::CalcuDurOrMoll() {
    // What stands when no measure decides, and when the staff has no measure at all.
    m_byMode = AUTOMODE_NONOTES;
    m_byTonic = kMajorTonic[0];
    m_byKeyKind = 0;
    m_lKeyMeas = 0;
    for (int i = m_arrMeas.GetSize() - 1; i >= 0; --i) {
        if (m_arrMeas.GetAt(i)->CalcuDurOrMoll()) {
            m_lKeyMeas = i;
            break;
        }
    }
    return 1;
}

unsigned char CAutoStaff::CalcuStepInform() {
    for (int i = 0; i < m_arrMeas.GetSize(); ++i) m_arrMeas.GetAt(i)->CalcuStepInform();
    return 1;
}

unsigned char CAutoStaff::DecideCenterLevel() {
    for (int i = 0; i < m_arrMeas.GetSize(); ++i) {
        CAutoMeas* pMeas = m_arrMeas.GetAt(i);
        pMeas->DecideCenter(0);
        if (pMeas->m_bySplit) {
            pMeas->DecideCenter(1);
            pMeas->DecideCenter(2);
        }
    }
    return 1;
}

unsigned char CAutoStaff::ThinkHarmonyAB() {
    for (int i = 0; i < m_arrMeas.GetSize(); ++i) {
        CAutoMeas* pMeas = m_arrMeas.GetAt(i);
        if (!pMeas->m_bySplit) continue;
        pMeas->ThinkHarmony();
        if (pMeas->m_bySplit) pMeas->AlterBArea();
    }
    return 1;
}

unsigned char CAutoStaff::DecideNonChordNode() {
    for (int i = 0; i < m_arrMeas.GetSize(); ++i) m_arrMeas.GetAt(i)->DecideNonChordNode();
    return 1;
}

unsigned char CAutoStaff::RegisterPresentNode() {
    for (int i = 0; i < m_arrMeas.GetSize(); ++i) m_arrMeas.GetAt(i)->RegisterPresentNode();
    return 1;
}

unsigned char CAutoStaff::ProduceCandNote() {
    AlterCenterNode();
    AlterDevide();
    for (int i = 0; i < m_arrMeas.GetSize(); ++i) m_arrMeas.GetAt(i)->ProduceCandidate();
    return 1;
}

unsigned char CAutoStaff::AlterCenterNode() {
    for (int i = 0; i < m_arrMeas.GetSize(); ++i) {
        CAutoMeas* pMeas = m_arrMeas.GetAt(i);
        if (pMeas->m_bySplit && pMeas->AlterCenter()) pMeas->ReCalcPresentNode();
    }
    return 1;
}

unsigned char CAutoStaff::AlterDevide() {
    for (int i = 0; i < m_arrMeas.GetSize(); ++i) m_arrMeas.GetAt(i)->AlterDevide();
    return 1;
}

// ---- measure level ------------------------------------------------------------------------------

unsigned char CAutoMeas::CalcuDurOrMoll() {
    CAutoStaff& staff = *m_pOwner;
    if (m_arrNode.GetSize() == 0) {
        staff.m_byMode = AUTOMODE_NONOTES;
        return 0;
    }
    staff.m_byKeyKind = m_byKeyKind;
    const int nKey = KeyIndex(m_byKeyKind, m_lKeyCount);
    const BYTE byLast = m_arrNode.GetAt(m_arrNode.GetSize() - 1)->m_byMidiKey;
    if (GetRelativity(byLast, kMajorTonic[nKey]) == 0) {
        staff.m_byMode = AUTOMODE_MAJOR;
        staff.m_byTonic = kMajorTonic[nKey];
        return 1;
    }
    if (GetRelativity(byLast, kMinorTonic[nKey]) == 0) {
        staff.m_byMode = AUTOMODE_MINOR;
        staff.m_byTonic = kMinorTonic[nKey];
        return 1;
    }
    // Undecided: the steps are counted from the major tonic of the signature.
    staff.m_byMode = AUTOMODE_UNDECIDED;
    staff.m_byTonic = kMajorTonic[nKey];
    return 0;
}

unsigned char CAutoMeas::CalcuStepInform() {
    const CAutoStaff& staff = *m_pOwner;
    const BYTE* pSteps = staff.IsMinor() ? kMinorStep : kMajorStep;
    for (int i = 0; i < m_arrNode.GetSize(); ++i) {
        CAutoNode& node = *m_arrNode.GetAt(i);
        node.m_byStep = pSteps[GetRelativity(node.m_byMidiKey, staff.m_byTonic)];
        auto add = [this, &node](int nArea) {
            for (const int s : {0, static_cast<int>(node.m_byStep)}) {
                ++m_byCount[nArea][s];
                m_dwDuration[nArea][s] += node.m_dwDuration;
                m_byWeight[nArea][s] += node.m_byBeatWeight;
            }
        };
        add(0);
        if (m_bySplit) add(node.m_byFirstHalf ? 1 : 2);
    }
    return 1;
}

unsigned char CAutoMeas::DecideCenter(unsigned char byArea) {
    switch (byArea) {
        case 0: return DecideCenterMeas();
        case 1: return DecideCenterAArea();
        case 2: return DecideCenterBArea();
        default: return 0;
    }
}

unsigned char CAutoMeas::DecideCenterMeas() { return DecideCenterOf(0); }

unsigned char CAutoMeas::DecideCenterAArea() { return DecideCenterOf(1); }

unsigned char CAutoMeas::DecideCenterBArea() { return DecideCenterOf(2); }

unsigned char CAutoMeas::DecideCenterOf(unsigned char byArea) {
    // The longest step; on equal length a later step wins only by a heavier weight.
    const DWORD* pDuration = m_dwDuration[byArea];
    const BYTE* pWeight = m_byWeight[byArea];
    BYTE byBest = 0;
    DWORD dwBest = 0;
    for (BYTE s = 1; s < kAutoSteps; ++s) {
        if (pDuration[s] > dwBest) {
            byBest = s;
            dwBest = pDuration[s];
        } else if (pDuration[s] == dwBest && pWeight[byBest] < pWeight[s]) {
            byBest = s;
        }
    }
    SetCenterValue(byBest, byArea);
    return 1;
}

unsigned char CAutoMeas::SetCenterValue(unsigned char byStep, unsigned char byArea) {
    if (byArea >= kAutoAreas || byStep >= kAutoSteps) return 0;
    m_byCenter[byArea] = byStep;
    return 1;
}

unsigned char CAutoMeas::ThinkHarmony() {
    const BYTE a = m_byCenter[1];
    const BYTE b = m_byCenter[2];
    if (a == 0 || b == 0)
        m_bySplit = 0;
    else if (a == b)
        m_byFitsBoth = 1;
    else
        m_byFitsBoth = m_pOwner->IsChordPair(a, b) ? 1 : 0;
    return 1;
}

unsigned char CAutoMeas::AlterBArea() {
    // A measure whose notes take no time has no second half to speak of.
    const DWORD dwTotal = m_dwDuration[0][0];
    if (dwTotal == 0) {
        m_bySplit = 0;
        return 1;
    }
    const auto byShare = static_cast<BYTE>(m_dwDuration[2][0] * 100 / dwTotal);
    if (byShare < 31) m_bySplit = 0;
    return 1;
}

unsigned char CAutoMeas::DecideNonChordNode() {
    for (int i = 0; i < m_arrNode.GetSize(); ++i) {
        CAutoNode* pNode = m_arrNode.GetAt(i);
        pNode->DecideNonChord(0);
        if (m_bySplit) pNode->DecideNonChord(1);
    }
    return 1;
}

unsigned char CAutoNode::DecideNonChord(unsigned char byKind) {
    if (byKind == 0) return DecideNonChordMeas();
    if (byKind == 1) return DecideNonChordArea();
    return 1;
}

unsigned char CAutoNode::DecideNonChordMeas() {
    CAutoMeas& meas = *m_pOwner;
    if (!meas.m_bySplit) {
        const BYTE c = meas.m_byCenter[0];
        m_byChordTone = m_byStep != c && meas.m_pOwner->IsChordPair(c, m_byStep) ? 1 : 0;
        return 1;
    }
    if (m_byStep == meas.m_byCenter[1] || m_byStep == meas.m_byCenter[2]) {
        m_byChordTone = 0;
        return 1;
    }
    const BYTE c = meas.m_byCenter[m_byFirstHalf ? 1 : 2];
    m_byChordTone = meas.m_pOwner->IsChordPair(c, m_byStep) ? 1 : 0;
    return 1;
}

unsigned char CAutoNode::DecideNonChordArea() {
    CAutoMeas& meas = *m_pOwner;
    const BYTE c = meas.m_byCenter[m_byFirstHalf ? 1 : 2];
    m_byAreaChordTone = m_byStep != c && meas.m_pOwner->IsChordPair(c, m_byStep) ? 1 : 0;
    return 1;
}

void CAutoMeas::AddPresent(int nArea, const CAutoNode& node) {
    tagPresentNode* pTable = m_Present[nArea];
    pTable[node.m_byStep].byStep = node.m_byStep;
    for (const int i : {0, static_cast<int>(node.m_byStep)}) {
        ++pTable[i].byCount;
        pTable[i].dwDuration += node.m_dwDuration;
        pTable[i].byWeight += node.m_byBeatWeight;
    }
}

unsigned char CAutoMeas::RegisterPresentNode() {
    InitPresentValue();
    for (int i = 0; i < m_arrNode.GetSize(); ++i) {
        const CAutoNode& node = *m_arrNode.GetAt(i);
        if (node.m_byChordTone) AddPresent(0, node);
        if (m_bySplit && node.m_byAreaChordTone) AddPresent(node.m_byFirstHalf ? 1 : 2, node);
    }
    SortPresentNode();
    return 1;
}

unsigned char CAutoMeas::SortPresentNode() {
    for (int nArea = 0; nArea < (m_bySplit ? kAutoAreas : 1); ++nArea) {
        // Equal entries keep their step order.
        std::stable_sort(m_Present[nArea] + 1, m_Present[nArea] + kAutoSteps, PresentBefore);
        CalcuPresentNodeNum(static_cast<unsigned char>(nArea));
    }
    return 1;
}

unsigned char CAutoMeas::CalcuPresentNodeNum(unsigned char byArea) {
    if (byArea >= kAutoAreas) return 0;
    tagPresentNode* pTable = m_Present[byArea];
    pTable[0].byStep = static_cast<BYTE>(
        std::count_if(pTable + 1, pTable + kAutoSteps, [](const tagPresentNode& e) { return e.dwDuration != 0; }));
    return 1;
}

unsigned char CAutoMeas::AlterCenter() {
    // A half takes its strongest chord tone as centre when that sounds longer in the
    // whole measure than the centre it had, and is not the other half's centre.
    unsigned char byChanged = 0;
    for (const int nHalf : {1, 2}) {
        const tagPresentNode* pTable = m_Present[nHalf];
        const BYTE byOther = m_byCenter[3 - nHalf];
        if (pTable[0].byStep == 0) continue;
        const BYTE byStep = pTable[1].byStep;
        if (byStep != byOther && m_dwDuration[0][byStep] > m_dwDuration[0][m_byCenter[nHalf]]) {
            m_byCenter[nHalf] = byStep;
            byChanged = 1;
        }
    }
    return byChanged;
}

unsigned char CAutoMeas::ReCalcPresentNode() {
    ThinkHarmony();
    DecideNonChordNode();
    RegisterPresentNode();
    return 1;
}

tagPresentNode* CAutoMeas::GetSuperPresentNode() {
    auto first = [this](int nHalf) -> tagPresentNode* {
        tagPresentNode* pTable = m_Present[nHalf];
        for (int i = 1; i <= pTable[0].byStep && i < kAutoSteps; ++i)
            if (pTable[i].byStep != m_byCenter[1] && pTable[i].byStep != m_byCenter[2]) return &pTable[i];
        return nullptr;
    };
    tagPresentNode* pA = first(1);
    tagPresentNode* pB = first(2);
    if (!pA) return pB;
    if (!pB) return pA;
    return pB->dwDuration > pA->dwDuration ? pB : pA;
}

unsigned char CAutoMeas::AlterDevide() {
    if (!m_bySplit) {
        m_byAreaMode = m_byCenter[0] ? 1 : 0;
        return 1;
    }
    const BYTE a = m_byCenter[1];
    const BYTE b = m_byCenter[2];
    if (a == b) {
        m_byAreaMode = 1;
        m_bySplit = 0;
        return 1;
    }
    m_byAreaMode = 2;
    const tagPresentNode* pSuper = GetSuperPresentNode();
    if (!pSuper) {
        if (m_byFitsBoth) m_bySplit = 0;
    } else if (m_byFitsBoth) {
        m_bySplit = 0;
    } else {
        // A chord tone stronger than a centre asks for one chord over the measure.
        const DWORD dwSuper = m_dwDuration[0][pSuper->byStep];
        if (dwSuper > m_dwDuration[0][a] || dwSuper > m_dwDuration[0][b]) m_bySplit = 0;
    }
    return 1;
}
