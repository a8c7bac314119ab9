// The stretches of undecided chord slots between two decided ones, and how they are
// filled: a progression rule fits a stretch when every undecided slot offers the
// rule's chord and every slot decided as a function already holds it. Longer rules and
// longer stretches go first; filling repeats until no stretch changes.
#include "chordnaming/AutoStaff.h"

// ---- CAutoSegment: slots ------------------------------------------------------------------------

unsigned char CAutoSegment::SetLeftPoint(LONG lMeas, BYTE byArea) {
    m_Left = tagElement{lMeas, byArea};
    return 1;
}

unsigned char CAutoSegment::SetRightPoint(LONG lMeas, BYTE byArea) {
    m_Right = tagElement{lMeas, byArea};
    return 1;
}

unsigned char CAutoSegment::SetNumber(BYTE byNumber) {
    m_byNumber = byNumber;
    return 1;
}

unsigned char CAutoSegment::AddElement(LONG lMeas, BYTE byArea) {
    m_arrElement.Add(new tagElement{lMeas, byArea});
    return 1;
}

tagCandCode* CAutoSegment::Slot(const tagElement* pElement) {
    if (!pElement || !m_pOwner || pElement->byArea >= kAutoAreas) return nullptr;
    CAutoMeas* pMeas = m_pOwner->GetMeas(pElement->lMeas);
    return pMeas ? &pMeas->m_CandCode[pElement->byArea] : nullptr;
}

tagCandCode* CAutoSegment::Slot(int nIndex) {
    if (nIndex < 0 || nIndex >= m_arrElement.GetSize()) return nullptr;
    return Slot(m_arrElement.GetAt(nIndex));
}

int CAutoSegment::FindCode(int nIndex, BYTE byCode) {
    const tagCandCode* r = Slot(nIndex);
    if (!r) return -1;
    for (int k = 0; k < r->byCodeCount && k < kAutoMaxCodes; ++k)
        if (r->byCode[k] == byCode) return k;
    return -1;
}

unsigned char CAutoSegment::SetCode(int nIndex, int nCodeIndex) {
    tagCandCode* r = Slot(nIndex);
    if (!r || nCodeIndex < 0 || nCodeIndex >= kAutoMaxCodes) return 0;
    r->byCode[0] = r->byCode[nCodeIndex];
    r->byChosen = r->byCode[nCodeIndex];
    r->byFlags |= AUTOCODE_FIXED;
    return 1;
}

unsigned char CAutoSegment::GetFunctionCode(int nIndex) {
    const tagCandCode* r = Slot(nIndex);
    return r ? r->byChosen : 0;
}

unsigned char CAutoSegment::GetFunctionCode(tagElement* pElement) {
    const tagCandCode* r = Slot(pElement);
    return r ? r->byChosen : 0;
}

unsigned char CAutoSegment::GetTemp(int nIndex) {
    const tagCandCode* r = Slot(nIndex);
    return r ? r->byTemp : 0;
}

unsigned char CAutoSegment::SetTemp(int nIndex, int nCodeIndex) {
    tagCandCode* r = Slot(nIndex);
    if (!r || nCodeIndex < 0 || nCodeIndex >= kAutoMaxCodes) return 0;
    r->byTemp = r->byCode[nCodeIndex];
    return 1;
}

unsigned char CAutoSegment::SetTempCode(int nIndex, BYTE byCode) {
    tagCandCode* r = Slot(nIndex);
    if (!r) return 0;
    r->byTemp = byCode;
    return 1;
}

unsigned char CAutoSegment::IsSystemMask(int nIndex) {
    const tagCandCode* r = Slot(nIndex);
    return r ? r->byFlags & AUTOCODE_FUNCTION : 0;
}

unsigned char CAutoSegment::SetSystemMask(int nIndex) {
    tagCandCode* r = Slot(nIndex);
    if (!r) return 0;
    r->byFlags |= AUTOCODE_FUNCTION;
    return 1;
}

unsigned char CAutoSegment::ClearSystemMask(int nIndex) {
    tagCandCode* r = Slot(nIndex);
    if (!r) return 0;
    r->byFlags &= static_cast<BYTE>(~0x1F);
    return 1;
}

unsigned char CAutoSegment::IsSkelt(int nIndex) {
    const tagCandCode* r = Slot(nIndex);
    return r ? r->byFlags & AUTOCODE_FIXED : 0;
}

unsigned char CAutoSegment::InitTempValue() {
    for (int i = 0; i < GetCount(); ++i) SetTempCode(i, 0);
    return 1;
}

// ---- CAutoSegment: rules ------------------------------------------------------------------------

unsigned char CAutoSegment::FindRules(CTypedPtrArray<CPtrArray, CAutoKBRule*>& rules, int nStart, int nLength) {
    if (nStart < 0 || nLength <= 0 || nStart + nLength > GetCount()) return 0;
    for (int r = 0; r < rules.GetSize(); ++r) {
        const CAutoKBRule& rule = *rules.GetAt(r);
        if (rule.m_byLength != nLength) continue;
        InitTempValue();
        for (int k = 0; k < nLength; ++k) {
            const BYTE c = rule.m_byCode[k];
            const int e = nStart + k;
            if (IsSystemMask(e)) {
                // A function is kept: the rule must name it.
                if (GetFunctionCode(e) == c) SetTempCode(e, c);
            } else if (const int i = FindCode(e, c); i >= 0) {
                SetTemp(e, i);
            }
        }
        bool bFits = true;
        for (int k = 0; k < nLength; ++k) bFits = bFits && GetTemp(nStart + k) != 0;
        if (bFits) return 1;
    }
    return 0;
}

unsigned char CAutoSegment::FindDurKBRules(int nStart, int nLength) {
    return m_pOwner ? FindRules(m_pOwner->m_arrDurRule, nStart, nLength) : 0;
}

unsigned char CAutoSegment::FindMollKBRules(int nStart, int nLength) {
    return m_pOwner ? FindRules(m_pOwner->m_arrMollRule, nStart, nLength) : 0;
}

unsigned char CAutoSegment::FindDurKBRules() { return FindDurKBRules(0, GetCount()); }

unsigned char CAutoSegment::FindMollKBRules() { return FindMollKBRules(0, GetCount()); }

unsigned char CAutoSegment::FindByMode(int nStart, int nLength) {
    if (!m_pOwner) return 0;
    return m_pOwner->IsMinor() ? FindMollKBRules(nStart, nLength) : FindDurKBRules(nStart, nLength);
}

unsigned char CAutoSegment::LinkBybTemp(int nStart, int nLength) {
    for (int e = nStart; e < nStart + nLength; ++e) {
        tagCandCode* r = Slot(e);
        if (!r) continue;
        r->byChosen = r->byTemp;
        // A slot fixed by its notes alone now serves the progression as a function.
        if (r->byFlags & AUTOCODE_FIXED)
            r->byFlags |= AUTOCODE_FUNCTION;
        else
            r->byFlags |= AUTOCODE_FIXED | AUTOCODE_RULE;
    }
    return 1;
}

unsigned char CAutoSegment::LinkBybTemp() {
    for (int e = 0; e < GetCount(); ++e) {
        tagCandCode* r = Slot(e);
        if (!r || (r->byFlags & AUTOCODE_FIXED)) continue;
        r->byChosen = r->byTemp;
        r->byFlags |= AUTOCODE_FIXED | AUTOCODE_RULE;
    }
    return 1;
}

unsigned char CAutoSegment::LinkCode(int) {
    const int n = GetCount();
    auto apply = [this](int nStart, int nLength) {
        LinkBybTemp(nStart, nLength);
        InitTempValue();
        return static_cast<unsigned char>(1);
    };
    for (int nLength = n; nLength >= 3; --nLength)
        if (FindByMode(0, nLength)) return apply(0, nLength);
    for (int i = 1; i <= n - 3; ++i)
        if (FindByMode(i, n - i)) return apply(i, n - i);
    return 0;
}

unsigned char CAutoSegment::RepairCadence() {
    const int n = GetCount();
    if (n < 3) return 1;
    const BYTE byRight = GetFunctionCode(n - 1);
    const BYTE byLeft = GetFunctionCode(0);
    const int p = n - 2;
    auto setFirstOf = [this](int nIndex, BYTE a, BYTE b) {
        int k = FindCode(nIndex, a);
        if (k < 0) k = FindCode(nIndex, b);
        if (k >= 0) SetCode(nIndex, k);
    };
    if (byRight == 1) {
        if (!(n == 3 && (byLeft == 5 || byLeft == 12))) setFirstOf(p, 5, 12);
    } else if (byRight == 5 || byRight == 12) {
        if (!(n == 3 && byLeft == 8)) setFirstOf(p, 8, 2);
    }
    if (byLeft == 5 || byLeft == 12) {
        if (const int k = FindCode(1, 1); k >= 0) SetCode(1, k);
    } else if (byLeft == 8) {
        setFirstOf(1, 5, 12);
    }
    return 1;
}

unsigned char CAutoSegment::LinkDurCode(int) { return RepairCadence(); }

unsigned char CAutoSegment::LinkMollCode(int) { return RepairCadence(); }

// ---- CAutoStaff ---------------------------------------------------------------------------------

unsigned char CAutoStaff::SetSegment() {
    for (int i = 0; i < m_arrSegment.GetSize(); ++i) delete m_arrSegment.GetAt(i);
    m_arrSegment.RemoveAll();

    enum class State { BeforeFirst, AfterFixed, Inside };
    State state = State::BeforeFirst;
    tagElement last{};
    CAutoSegment* pOpen = nullptr;
    auto visit = [&](LONG lMeas, BYTE byArea) {
        const tagCandCode& r = GetMeas(lMeas)->m_CandCode[byArea];
        if (r.byCodeCount == 0) return;
        const bool bFixed = (r.byFlags & AUTOCODE_FIXED) != 0;
        switch (state) {
            case State::BeforeFirst:
                if (!bFixed) return;
                break;
            case State::AfterFixed:
                if (!bFixed) {
                    pOpen = new CAutoSegment(this);
                    pOpen->SetLeftPoint(last.lMeas, last.byArea);
                    pOpen->AddElement(last.lMeas, last.byArea);
                    pOpen->AddElement(lMeas, byArea);
                    state = State::Inside;
                    return;
                }
                break;
            case State::Inside:
                pOpen->AddElement(lMeas, byArea);
                if (!bFixed) return;
                pOpen->SetRightPoint(lMeas, byArea);
                pOpen->SetNumber(static_cast<BYTE>(pOpen->GetCount()));
                m_arrSegment.Add(pOpen);
                pOpen = nullptr;
                break;
        }
        last = tagElement{lMeas, byArea};
        state = State::AfterFixed;
    };
    for (int i = 0; i < m_arrMeas.GetSize(); ++i) {
        if (!m_arrMeas.GetAt(i)->m_bySplit) {
            visit(i, 0);
        } else {
            visit(i, 1);
            visit(i, 2);
        }
    }
    // Undecided slots after the last decided one lead nowhere.
    delete pOpen;
    return 1;
}

unsigned char CAutoStaff::SetDupCodeSegment(unsigned char) { return SetSegment(); }

int CAutoStaff::LinkSegments(int nValue) {
    int nLinked = 0;
    for (int i = 0; i < m_arrSegment.GetSize(); ++i) nLinked += m_arrSegment.GetAt(i)->LinkCode(nValue);
    return nLinked;
}

unsigned char CAutoStaff::LinkCode(int nValue) { return static_cast<unsigned char>(LinkSegments(nValue)); }
