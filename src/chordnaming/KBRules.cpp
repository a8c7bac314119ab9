// The progression rules the chord namer fills undecided stretches from, longest and
// most cadential first; rebuilt at the start of every run from the data below.
#include "chordnaming/AutoStaff.h"

namespace {

struct RuleRow {
    BYTE codes[6];  // 0 ends the rule
};

constexpr RuleRow kMajorRules[] = {
    {{1, 6, 3, 4, 5, 1}}, {{1, 6, 3, 4, 12, 1}}, {{1, 6, 3, 4, 5}}, {{1, 6, 3, 4, 12}}, {{1, 3, 2, 5, 1}},
    {{1, 3, 2, 12, 1}},   {{1, 4, 5, 1}},        {{1, 4, 12, 1}},   {{1, 2, 5, 1}},     {{1, 2, 12, 1}},
    {{1, 6, 3, 4}},       {{1, 4, 3, 1}},        {{4, 5, 1}},       {{4, 12, 1}},       {{2, 5, 1}},
    {{1, 2, 5}},          {{2, 12, 1}},          {{1, 2, 12}},      {{1, 6, 4}},        {{2, 8, 5}},
    {{1, 9, 6}},          {{8, 5}},              {{4, 5}},          {{5, 1}},           {{12, 1}},
};

constexpr RuleRow kMinorRules[] = {
    {{1, 4, 6, 7, 3}}, {{6, 7, 3, 1}},  {{4, 6, 7, 3}}, {{1, 4, 7, 3}}, {{1, 4, 5, 1}}, {{1, 4, 12, 1}},
    {{1, 2, 5, 1}},    {{1, 2, 12, 1}}, {{1, 5, 1}},    {{1, 4, 1}},    {{4, 5, 1}},    {{4, 12, 1}},
    {{6, 7, 3}},       {{5, 1}},        {{12, 1}},      {{7, 3}},       {{6, 7}},
};

template <size_t N>
void MakeRules(CTypedPtrArray<CPtrArray, CAutoKBRule*>& table, const RuleRow (&rows)[N]) {
    for (const RuleRow& row : rows) {
        auto* pRule = new CAutoKBRule;
        for (BYTE code : row.codes)
            if (code) pRule->m_byCode[pRule->m_byLength++] = code;
        pRule->UpdateParm();
        table.Add(pRule);
    }
}

}  // namespace

unsigned char CAutoKBRule::UpdateParm() {
    m_byFirst = m_byCode[0];
    m_byLast = m_byLength ? m_byCode[m_byLength - 1] : 0;
    return 1;
}

unsigned char CAutoStaff::MakeDurKBRuleTable() {
    MakeRules(m_arrDurRule, kMajorRules);
    return 1;
}

unsigned char CAutoStaff::MakeMollKBRuleTable() {
    MakeRules(m_arrMollRule, kMinorRules);
    return 1;
}
