// Candidate steps and chords of every area: the steps a chord of the area should hold
// (its centre or centres, then the chord tones present), the chords the tables give
// for them, how much of the area's sounding time those steps cover, and the flags that
// mark strong evidence.
#include "chordnaming/AutoStaff.h"

namespace {

// Fills a candidate record: centres first (rank 1), then one rank per further step. A
// record is full at twelve pairs; steps beyond them are left out.
class CandidateWriter {
public:
    explicit CandidateWriter(tagCandidate& cand) : m_cand(cand) {}

    void Centre(BYTE byStep) {
        if (m_cand.byCount >= kAutoMaxCandidates) return;
        Put(byStep, 1);
        ++m_cand.byCenterCount;
        m_cand.byRankEntries[1] = m_cand.byCenterCount;
    }
    void Step(BYTE byStep) {
        if (m_cand.byCount >= kAutoMaxCandidates) return;
        const auto byRank = static_cast<BYTE>(m_cand.byRankCount + 1);
        Put(byStep, byRank);
        m_cand.byRankEntries[byRank] = 1;
    }
    // The present steps of a table that are none of the given centres.
    void Present(const tagPresentNode* pTable, BYTE byCentre1, BYTE byCentre2) {
        for (int i = 1; i <= pTable[0].byStep && i < kAutoSteps; ++i) {
            const BYTE s = pTable[i].byStep;
            if (s != byCentre1 && s != byCentre2) Step(s);
        }
    }

private:
    void Put(BYTE byStep, BYTE byRank) {
        m_cand.byPair[m_cand.byCount][0] = byStep;
        m_cand.byPair[m_cand.byCount][1] = byRank;
        ++m_cand.byCount;
        m_cand.byRankCount = byRank;
    }

    tagCandidate& m_cand;
};

}  // namespace

// ---- measure level ------------------------------------------------------------------------------

unsigned char CAutoMeas::ProduceCandidate() {
    InitCandidateValue();
    if (m_byAreaMode == 0) return 1;
    const BYTE a = m_byCenter[1];
    const BYTE b = m_byCenter[2];
    CandidateWriter whole(m_Candidate[0]);
    if (!m_bySplit && m_byAreaMode == 1) {
        whole.Centre(m_byCenter[0]);
        whole.Present(m_Present[0], m_byCenter[0], m_byCenter[0]);
        return 1;
    }
    // Both half centres lead the whole measure; a step present in both halves is
    // listed twice.
    whole.Centre(a);
    whole.Centre(b);
    whole.Present(m_Present[1], a, b);
    whole.Present(m_Present[2], a, b);
    if (!m_bySplit) return 1;
    CandidateWriter half(m_Candidate[1]);
    half.Centre(a);
    half.Present(m_Present[1], a, a);
    CandidateWriter second(m_Candidate[2]);
    second.Centre(b);
    second.Present(m_Present[2], b, b);
    return 1;
}

unsigned char CAutoMeas::SearchCode(int nArea) {
    CAutoStaff& staff = *m_pOwner;
    if (staff.IsMinor()) return staff.SearchMollCode(&m_Candidate[nArea], &m_CandCode[nArea]);
    return staff.SearchDurCode(&m_Candidate[nArea], &m_CandCode[nArea]);
}

unsigned char CAutoMeas::ProduceCandCode() {
    InitCandCodeValue();
    SearchCode(0);
    if (m_bySplit) {
        SearchCode(1);
        SearchCode(2);
    }
    return 1;
}

unsigned char CAutoMeas::CalcuCodeWeight() {
    for (int nArea = 0; nArea < kAutoAreas; ++nArea) {
        tagCandCode& result = m_CandCode[nArea];
        if (result.byCodeCount == 0) continue;
        const tagCandidate& cand = m_Candidate[nArea];
        const int n = result.byMatch < cand.byCount ? result.byMatch : cand.byCount;
        DWORD dwSum = 0;
        for (int k = 0; k < n; ++k) {
            // A missing centre (step 0) covers nothing; index 0 holds the total.
            const BYTE s = cand.byPair[k][0];
            if (s > 0 && s < kAutoSteps) dwSum += m_dwDuration[nArea][s];
        }
        const DWORD dwTotal = m_dwDuration[nArea][0];
        result.byCoverage[0] = dwTotal ? static_cast<BYTE>(dwSum * 100 / dwTotal) : 0;
    }
    return 1;
}

unsigned char CAutoMeas::SetTypeCode(unsigned char byThreshold) {
    for (tagCandCode& result : m_CandCode) {
        if (result.byCodeCount != 0 && result.byCoverage[0] >= byThreshold) result.byFlags |= AUTOCODE_COVERED;
        if (result.byCodeCount == 1) result.byFlags |= AUTOCODE_SINGLE;
    }
    return 1;
}

unsigned char CAutoMeas::ProduceCenterCode() {
    if (m_bySplit) return 1;
    InitCandCodeValue();
    tagCandidate& whole = m_Candidate[0];
    const BYTE byCount = whole.byCount;
    whole.byCount = whole.byCenterCount;
    SearchCode(0);
    whole.byCount = byCount;
    return 1;
}

unsigned char CAutoMeas::GetCode(unsigned char byArea) {
    if (byArea >= kAutoAreas) return 0;
    const tagCandCode& result = m_CandCode[byArea];
    if (result.byFlags & AUTOCODE_FIXED) return result.byChosen;
    return result.byCodeCount ? result.byCode[0] : 0;
}

// ---- staff level --------------------------------------------------------------------------------

unsigned char CAutoStaff::ProduceCandCode() {
    for (int i = 0; i < m_arrMeas.GetSize(); ++i) {
        CAutoMeas* pMeas = m_arrMeas.GetAt(i);
        pMeas->ProduceCandCode();
        pMeas->CalcuCodeWeight();
    }
    return 1;
}

unsigned char CAutoStaff::SetTypeCode() {
    for (int i = 0; i < m_arrMeas.GetSize(); ++i) m_arrMeas.GetAt(i)->SetTypeCode(90);
    return 1;
}

unsigned char CAutoStaff::LinkCandCode(int nValue) {
    SetTypeCode();
    MakeSegment();
    // Every pass that links fixes slots, so the stretches shrink until none is left or
    // none can be linked. The count is taken whole: an 8-bit sum could read 0 after 256
    // linked segments and stop too early.
    while (LinkSegments(nValue) != 0) SetSegment();
    return 1;
}
