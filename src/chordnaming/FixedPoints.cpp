// The slots the namer decides outright before any progression rule is consulted: the
// tonic at the start and at the end, a dominant before the end, and the slots whose
// notes leave no doubt. To reach a tonic or a dominant a measure may be divided into
// halves or joined again.
#include "chordnaming/AutoStaff.h"

namespace {

bool IsDominant(BYTE byCode) { return byCode == 5 || byCode == 12; }

// Tones of the dominant chords by scale step; the seventh adds step 4.
constexpr BYTE kMajorDominant[] = {5, 7, 2, 4};
constexpr BYTE kMinorDominant[] = {5, 12, 2, 4};

}  // namespace

// ---- measure level ------------------------------------------------------------------------------

unsigned char CAutoMeas::SearchAreaCode(int nArea) {
    CAutoStaff& staff = *m_pOwner;
    if (staff.IsMinor()) return staff.SearchMollAreaCode(&m_Candidate[nArea], &m_CandCode[nArea]);
    return staff.SearchDurAreaCode(&m_Candidate[nArea], &m_CandCode[nArea]);
}

unsigned char CAutoMeas::DevideCode() {
    m_bySplit = 1;
    ProduceCandidate();
    InitCandCodeValue();
    SearchCode(0);
    SearchAreaCode(1);
    SearchAreaCode(2);
    CalcuCodeWeight();
    return 1;
}

unsigned char CAutoMeas::CombineCode() {
    m_bySplit = 0;
    ProduceCandidate();
    InitCandCodeValue();
    SearchCode(0);
    CalcuCodeWeight();
    return 1;
}

unsigned char CAutoMeas::CalcuCodePercent(unsigned char byCode, unsigned char byArea) {
    if (byArea >= kAutoAreas || !IsDominant(byCode)) return 0;
    const BYTE* pSteps = m_pOwner && m_pOwner->IsMinor() ? kMinorDominant : kMajorDominant;
    const int nSteps = byCode == 12 ? 4 : 3;
    const DWORD dwTotal = m_dwDuration[byArea][0];
    if (dwTotal == 0) return 0;
    DWORD dwSum = 0;
    for (int i = 0; i < nSteps; ++i) dwSum += m_dwDuration[byArea][pSteps[i]];
    return static_cast<unsigned char>(dwSum * 100 / dwTotal);
}

unsigned char CAutoMeas::SetFunctionCode(unsigned char byCode, unsigned char byArea) {
    if (byArea >= kAutoAreas) return 0;
    tagCandCode& r = m_CandCode[byArea];
    r.byCode[0] = byCode;
    r.byChosen = byCode;
    r.byFlags |= AUTOCODE_FIXED | AUTOCODE_FUNCTION;
    if (r.byCodeCount == 0) r.byCodeCount = 1;
    return 1;
}

void CAutoMeas::FixFirst(unsigned char byArea) {
    tagCandCode& r = m_CandCode[byArea];
    r.byChosen = r.byCode[0];
    r.byFlags |= AUTOCODE_FIXED;
}

void CAutoMeas::FixTonic(unsigned char byArea) {
    tagCandCode& r = m_CandCode[byArea];
    r.byCode[0] = 1;
    r.byChosen = 1;
    r.byFlags |= AUTOCODE_FIXED | AUTOCODE_FUNCTION;
}

bool CAutoMeas::HasCode(unsigned char byArea, unsigned char byCode) const {
    const tagCandCode& r = m_CandCode[byArea];
    for (int i = 0; i < r.byCodeCount && i < kAutoMaxCodes; ++i)
        if (r.byCode[i] == byCode) return true;
    return false;
}

unsigned char CAutoMeas::LastDominant(unsigned char byArea) const {
    const tagCandCode& r = m_CandCode[byArea];
    BYTE byLast = 0;
    for (int i = 0; i < r.byCodeCount && i < kAutoMaxCodes; ++i)
        if (IsDominant(r.byCode[i])) byLast = r.byCode[i];
    return byLast;
}

unsigned char CAutoMeas::SetFixedPoint() {
    for (BYTE byArea = 0; byArea < kAutoAreas; ++byArea) {
        const tagCandCode& r = m_CandCode[byArea];
        if ((r.byFlags & AUTOCODE_FIXED) || r.byCodeCount == 0) continue;
        // A single chord is taken when it rests on a pair or a triple, or on one step
        // that fills the area.
        const bool bSingleHolds = (r.byFlags & AUTOCODE_SINGLE) && (r.byMatch >= 2 || r.byCoverage[0] >= 90);
        // The whole measure also takes the first of several chords of one step that
        // fills it.
        const bool bCoveredStep =
            byArea == 0 && !(r.byFlags & AUTOCODE_SINGLE) && (r.byFlags & AUTOCODE_COVERED) && r.byMatch == 1;
        if (bSingleHolds || bCoveredStep) FixFirst(byArea);
    }
    return 1;
}

// ---- staff level --------------------------------------------------------------------------------

unsigned char CAutoStaff::MakeSegment() {
    SetStartMeasCode();
    SetEndMeasCode();
    SetBeforeEndMeasCode();
    SetFixedPoint();
    AlterFixedPointByWeight(70);
    SetSegment();
    return 1;
}

int CAutoStaff::GetEndMeasIndex() {
    const int n = m_arrMeas.GetSize();
    if (n == 0) return -1;
    return m_lKeyMeas > 0 && m_lKeyMeas < n ? m_lKeyMeas : n - 1;
}

unsigned char CAutoStaff::SetStartMeasCode() {
    int nStart = 0;
    if (m_byPickUp) {
        // The pick-up carries no chord; the tonic goes to the first full measure.
        if (CAutoMeas* pPickUp = GetMeas(0))
            for (tagCandCode& r : pPickUp->m_CandCode) r.byCodeCount = 0;
        nStart = 1;
    }
    CAutoMeas* pMeas = GetMeas(nStart);
    if (!pMeas) return 1;  // a score too short to have a start measure
    CAutoMeas& m = *pMeas;
    // The first half, once divided, takes the tonic when it can.
    auto tonicOfA = [&m] {
        const tagCandCode& a = m.m_CandCode[1];
        if (a.byCodeCount && a.byCoverage[0] != 100 && m.HasCode(1, 1)) m.FixTonic(1);
    };
    if (!m.m_bySplit) {
        const tagCandCode& r = m.m_CandCode[0];
        if (r.byCodeCount == 0) return 1;
        if (r.byCoverage[0] == 100 && r.byMatch == 3) {
            m.FixFirst(0);
        } else if (m.HasCode(0, 1)) {
            m.FixTonic(0);
        } else if (m.m_Candidate[0].byCount > 2) {
            if (!m.m_byThreeFour) m.DevideCode();
            tonicOfA();
        }
        return 1;
    }
    const tagCandCode& a = m.m_CandCode[1];
    if (a.byCodeCount == 0) return 1;
    if (a.byCoverage[0] == 100 && a.byMatch == 3) {
        m.FixFirst(1);
    } else if (m.HasCode(1, 1)) {
        m.FixTonic(1);
    } else if (!m.m_byThreeFour) {
        m.DevideCode();
        tonicOfA();
    }
    return 1;
}

unsigned char CAutoStaff::SetEndMeasCode() {
    CAutoMeas* pMeas = GetMeas(GetEndMeasIndex());
    if (!pMeas) return 1;
    CAutoMeas& m = *pMeas;
    if (!m.m_bySplit) {
        const tagCandCode& r = m.m_CandCode[0];
        if (r.byCodeCount == 0) return 1;
        if (r.byCoverage[0] == 100 && r.byMatch == 3) {
            m.FixFirst(0);
        } else if (m.HasCode(0, 1)) {
            m.FixTonic(0);
        } else if (m.m_Candidate[0].byCount > 2) {
            // The second half may still end on the tonic; when it cannot, the measure
            // is one again.
            m.DevideCode();
            if (m.m_CandCode[2].byCodeCount) {
                if (m.HasCode(2, 1))
                    m.FixTonic(2);
                else
                    m.CombineCode();
            }
        }
        return 1;
    }
    const tagCandCode& b = m.m_CandCode[2];
    if (b.byCodeCount == 0) return 1;
    if (b.byCoverage[0] == 100 && b.byMatch == 3) {
        m.FixFirst(2);
    } else if (m.HasCode(2, 1)) {
        m.FixTonic(2);
    } else {
        m.DevideCode();
        if (b.byCodeCount && b.byCoverage[0] != 100 && m.HasCode(2, 1)) m.FixTonic(2);
    }
    return 1;
}

namespace {

// The dominant of a 3/4 measure (or of a joined or split slot): the one with more of
// the area's time, 5 on a tie, when it has at least a fifth of it.
void DominantAtLeast20(CAutoMeas& m, BYTE byArea) {
    const BYTE p5 = m.CalcuCodePercent(5, byArea);
    const BYTE p12 = m.CalcuCodePercent(12, byArea);
    if (p5 < p12) {
        if (p12 >= 20) m.SetFunctionCode(12, byArea);
    } else if (p5 >= 20) {
        m.SetFunctionCode(5, byArea);
    }
}

}  // namespace

unsigned char CAutoStaff::SetBeforeEndMeasCode() {
    const int nEnd = GetEndMeasIndex();
    CAutoMeas* pEnd = GetMeas(nEnd);
    if (!pEnd) return 1;
    CAutoMeas& e = *pEnd;
    // Only a piece that ends on the tonic is led there by a dominant.
    if (e.m_CandCode[e.m_bySplit ? 2 : 0].byChosen != 1) return 1;

    if (e.m_bySplit) {
        // The slot before the end is the end measure's own first half.
        const tagCandCode& a = e.m_CandCode[1];
        if (IsDominant(a.byCodeCount ? a.byCode[0] : 0)) {
            e.SetFunctionCode(a.byCode[0], 1);
        } else if (a.byCodeCount) {
            if (a.byCoverage[0] == 100 && a.byMatch == 3)
                e.FixFirst(1);
            else if (const BYTE byDom = e.LastDominant(1))
                e.SetFunctionCode(byDom, 1);
            else
                DominantAtLeast20(e, 1);
        }
        return 1;
    }

    // A piece of one measure has no slot before its end.
    CAutoMeas* pPrev = GetMeas(nEnd - 1);
    if (!pPrev) return 1;
    CAutoMeas& p = *pPrev;
    if (p.m_bySplit) {
        const tagCandCode& b = p.m_CandCode[2];
        if (IsDominant(b.byCodeCount ? b.byCode[0] : 0)) {
            p.SetFunctionCode(b.byCode[0], 2);
        } else if (b.byCodeCount) {
            if (b.byCoverage[0] == 100 && b.byMatch == 3) {
                p.FixFirst(2);
            } else if (const BYTE byDom = p.LastDominant(2)) {
                p.SetFunctionCode(byDom, 2);
            } else {
                p.CombineCode();
                DominantAtLeast20(p, 0);
            }
        }
        return 1;
    }

    const tagCandCode& r = p.m_CandCode[0];
    if (r.byCodeCount == 0) return 1;
    if (IsDominant(r.byCode[0])) {
        p.SetFunctionCode(r.byCode[0], 0);
        return 1;
    }
    if (r.byCoverage[0] == 100 && r.byMatch == 3) {
        p.FixFirst(0);
        return 1;
    }
    // The centres alone may name a dominant the other tones hid.
    p.ProduceCenterCode();
    if (const BYTE byDom = p.LastDominant(0)) {
        p.SetFunctionCode(byDom, 0);
        return 1;
    }
    if (p.m_byThreeFour) {
        DominantAtLeast20(p, 0);
        return 1;
    }
    // A four-beat measure takes the dominant of the whole measure, or divides and takes
    // it in its second half when that half holds at least as much of it; either needs
    // more than a fifth of the time.
    auto stronger = [&p](BYTE byArea, BYTE& byCode) {
        const BYTE p5 = p.CalcuCodePercent(5, byArea);
        const BYTE p12 = p.CalcuCodePercent(12, byArea);
        byCode = p5 < p12 ? 12 : 5;
        return p5 < p12 ? p12 : p5;
    };
    BYTE c0 = 0;
    BYTE cB = 0;
    const BYTE p0 = stronger(0, c0);
    const BYTE pB = stronger(2, cB);
    if (pB < p0) {
        if (p0 > 20) p.SetFunctionCode(c0, 0);
    } else if (pB > 20) {
        p.DevideCode();
        p.SetFunctionCode(cB, 2);
    }
    return 1;
}

unsigned char CAutoStaff::SetFixedPoint() {
    for (int i = 0; i < m_arrMeas.GetSize(); ++i) m_arrMeas.GetAt(i)->SetFixedPoint();
    return 1;
}

unsigned char CAutoStaff::AlterFixedPointByWeight(unsigned char byLimit) {
    for (int i = 1; i <= m_arrMeas.GetSize() - 3; ++i) {
        CAutoMeas& m = *m_arrMeas.GetAt(i);
        const tagCandCode& r = m.m_CandCode[0];
        if (m.m_bySplit || m.m_byThreeFour || !(r.byFlags & AUTOCODE_FIXED) || r.byCoverage[0] > byLimit) continue;
        if (m.m_byCenter[1] == 0 || m.m_byCenter[2] == 0) continue;
        m.DevideCode();
        if (m.GetCode(1) == m.GetCode(2)) m.CombineCode();
    }
    return 1;
}
