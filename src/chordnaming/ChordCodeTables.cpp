// The candidate tables: for major and for minor, which chord codes hold an ordered pair
// of scale steps and which hold a triple, and the searches that turn an area's
// candidate steps into chord codes. The tables are rebuilt at the start of every run
// from the constant data below.
#include "chordnaming/AutoStaff.h"

namespace {

struct PairRow {
    BYTE a, b;
    BYTE codes[3];  // 0 ends the list
};
struct TripleGroup {
    BYTE steps[3];  // the group stands for all six orders of these steps
    BYTE codes[2];
};

constexpr PairRow kMajorPairs[] = {
    {1, 2, {}},        {1, 3, {1, 6}},     {1, 4, {4}},        {1, 5, {1}},   {1, 6, {6, 4}},  {1, 7, {}},
    {2, 1, {}},        {2, 3, {}},         {2, 4, {2, 12}},    {2, 5, {5}},   {2, 6, {2}},     {2, 7, {5}},
    {3, 1, {1}},       {3, 2, {}},         {3, 4, {}},         {3, 5, {1, 3}}, {3, 6, {6, 4}}, {3, 7, {3, 13, 9}},
    {4, 1, {4}},       {4, 2, {2, 12}},    {4, 3, {}},         {4, 5, {}},    {4, 6, {4, 2}},  {4, 7, {12}},
    {5, 1, {1}},       {5, 2, {5}},        {5, 3, {1, 3}},     {5, 4, {}},    {5, 6, {}},      {5, 7, {5, 3}},
    {6, 1, {4, 6}},    {6, 2, {2}},        {6, 3, {6}},        {6, 4, {4, 2}}, {6, 5, {}},     {6, 7, {}},
    {7, 1, {}},        {7, 2, {5}},        {7, 3, {3, 13, 9}}, {7, 4, {12}},  {7, 5, {5, 3}},  {7, 6, {}},
    {1, 1, {1, 6}},    {2, 2, {5, 2}},     {3, 3, {1, 3}},     {4, 4, {4}},   {5, 5, {5, 3}},  {6, 6, {4, 6}},
    {7, 7, {5}},       {8, 8, {10}},       {11, 11, {9}},      {2, 10, {8}},  {10, 2, {8}},    {10, 10, {8}},
    {9, 9, {}},        {12, 12, {}},       {3, 11, {9}},       {11, 3, {9}},  {7, 11, {9}},    {11, 7, {9}},
};

constexpr PairRow kMinorPairs[] = {
    {1, 2, {}},      {1, 3, {1, 6}},   {1, 4, {4}},     {1, 5, {1}},     {1, 6, {6, 4}},  {1, 7, {}},
    {2, 1, {}},      {2, 3, {}},       {2, 4, {7, 12}}, {2, 5, {5}},     {2, 6, {11}},    {2, 7, {7}},
    {3, 1, {1}},     {3, 2, {}},       {3, 4, {}},      {3, 5, {1, 3}},  {3, 6, {6, 4}},  {3, 7, {3}},
    {4, 1, {4}},     {4, 2, {7, 12}},  {4, 3, {}},      {4, 5, {}},      {4, 6, {4, 11}}, {4, 7, {7}},
    {5, 1, {1}},     {5, 2, {5}},      {5, 3, {1, 3}},  {5, 4, {}},      {5, 6, {}},      {5, 7, {3}},
    {6, 1, {4, 6}},  {6, 2, {11}},     {6, 3, {6}},     {6, 4, {4, 11}}, {6, 5, {}},      {6, 7, {}},
    {7, 1, {}},      {7, 2, {7}},      {7, 3, {3}},     {7, 4, {7}},     {7, 5, {3}},     {7, 6, {}},
    {1, 1, {1}},     {2, 2, {5, 7}},   {3, 3, {1, 3}},  {4, 4, {4}},     {5, 5, {3, 5}},  {6, 6, {4, 6}},
    {7, 7, {7, 5}},  {12, 12, {5}},    {11, 11, {8}},   {10, 2, {8}},    {2, 10, {8}},    {11, 2, {8}},
    {2, 11, {8}},    {11, 10, {8}},    {10, 11, {8}},   {1, 11, {8}},    {11, 1, {8}},    {1, 10, {8}},
    {10, 1, {8}},    {9, 9, {}},       {10, 10, {}},    {8, 8, {}},
};

constexpr TripleGroup kMajorTriples[] = {
    {{1, 3, 5}, {1}},     {{4, 6, 1}, {4}},   {{5, 7, 2}, {5}},     {{5, 2, 4}, {12}},  {{7, 2, 4}, {12}},
    {{5, 7, 4}, {12}},    {{2, 4, 6}, {2, 12}}, {{3, 5, 7}, {3, 13}}, {{6, 1, 3}, {6, 4}}, {{3, 11, 7}, {9}},
    {{6, 8, 3}, {10}},    {{2, 10, 6}, {8}},  {{2, 10, 1}, {8}},    {{2, 6, 1}, {8}},
};

constexpr TripleGroup kMinorTriples[] = {
    {{1, 3, 5}, {1}},       {{4, 6, 1}, {4}},     {{5, 7, 2}, {14}},    {{5, 7, 4}, {7, 15}},
    {{5, 12, 2}, {5}},      {{5, 2, 4}, {12}},    {{12, 2, 4}, {12}},   {{5, 12, 4}, {12}},
    {{2, 4, 6}, {11, 12}},  {{3, 5, 7}, {3, 13}}, {{6, 1, 3}, {6, 4}},  {{7, 2, 4}, {7, 15}},
    {{2, 10, 11}, {8}},     {{2, 10, 1}, {8}},    {{10, 11, 1}, {8}},   {{2, 11, 1}, {8}},
};

// The six orders of a group, as positions of its three steps.
constexpr BYTE kOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};

template <size_t N>
void MakePairs(CTypedPtrArray<CPtrArray, CAuto2Code*>& table, const PairRow (&rows)[N]) {
    for (const PairRow& row : rows) {
        auto* pEntry = new CAuto2Code(row.a, row.b);
        for (BYTE code : row.codes)
            if (code) pEntry->m_byCode[pEntry->m_byCodeCount++] = code;
        table.Add(pEntry);
    }
}

template <size_t N>
void MakeTriples(CTypedPtrArray<CPtrArray, CAuto3Code*>& table, const TripleGroup (&groups)[N]) {
    for (const TripleGroup& group : groups) {
        for (const auto& order : kOrders) {
            auto* pEntry =
                new CAuto3Code(group.steps[order[0]], group.steps[order[1]], group.steps[order[2]]);
            for (BYTE code : group.codes)
                if (code) pEntry->m_byCode[pEntry->m_byCodeCount++] = code;
            table.Add(pEntry);
        }
    }
}

int FindPair(CTypedPtrArray<CPtrArray, CAuto2Code*>& table, BYTE a, BYTE b) {
    for (int i = 0; i < table.GetSize(); ++i) {
        const CAuto2Code* p = table.GetAt(i);
        if (p->m_byFirst == a && p->m_bySecond == b) return i;
    }
    return -1;
}

int FindTriple(CTypedPtrArray<CPtrArray, CAuto3Code*>& table, BYTE a, BYTE b, BYTE c) {
    for (int i = 0; i < table.GetSize(); ++i) {
        const CAuto3Code* p = table.GetAt(i);
        if (p->m_byFirst == a && p->m_bySecond == b && p->m_byThird == c) return p->m_byCodeCount ? i : -1;
    }
    return -1;
}

// The tables of one mode and the search steps shared by the plain and the area search.
struct ModeTables {
    CTypedPtrArray<CPtrArray, CAuto2Code*>& pairs;
    CTypedPtrArray<CPtrArray, CAuto3Code*>& triples;

    CAuto2Code* Pair(BYTE a, BYTE b) const {
        const int i = FindPair(pairs, a, b);
        return i >= 0 ? pairs.GetAt(i) : nullptr;
    }
    CAuto3Code* Triple(BYTE a, BYTE b, BYTE c) const {
        const int i = FindTriple(triples, a, b, c);
        return i >= 0 ? triples.GetAt(i) : nullptr;
    }
};

BYTE Step(const tagCandidate& cand, int k) { return cand.byPair[k][0]; }

// Appends codes as far as the record has room (a half's search can add a second list).
void AppendCodes(tagCandCode& result, const BYTE* pCodes, int nCount) {
    for (int i = 0; i < nCount && result.byCodeCount < kAutoMaxCodes; ++i) result.byCode[result.byCodeCount++] = pCodes[i];
}

// The codes of an entry, none when there is no entry.
template <class Entry>
void CopyEntry(tagCandCode& result, const Entry* pEntry) {
    result.byCodeCount = 0;
    if (pEntry) AppendCodes(result, pEntry->m_byCode, pEntry->m_byCodeCount);
}

// The search of fewer than three candidate steps, and of a triple of the first two
// steps with a later one: true when that settled the record.
bool SearchFirst(const ModeTables& t, const tagCandidate& cand, tagCandCode& result) {
    const int n = cand.byCount < kAutoMaxCandidates ? cand.byCount : kAutoMaxCandidates;
    const BYTE s0 = Step(cand, 0);
    if (n == 0) {
        result.byMatch = 0;
        result.byCodeCount = 0;
        return true;
    }
    if (n == 1) {
        result.byMatch = 1;
        CopyEntry(result, t.Pair(s0, s0));
        return true;
    }
    if (n == 2) {
        result.byMatch = 2;
        const CAuto2Code* pEntry = t.Pair(s0, Step(cand, 1));
        if (!pEntry) {
            result.byMatch = 1;
            pEntry = t.Pair(s0, s0);
        }
        CopyEntry(result, pEntry);
        return true;
    }
    result.byMatch = 3;
    for (int k = 2; k < n; ++k) {
        if (const CAuto3Code* pEntry = t.Triple(s0, Step(cand, 1), Step(cand, k))) {
            CopyEntry(result, pEntry);
            return true;
        }
    }
    return false;
}

void Search(const ModeTables& t, const tagCandidate& cand, tagCandCode& result) {
    if (SearchFirst(t, cand, result)) return;
    const int n = cand.byCount < kAutoMaxCandidates ? cand.byCount : kAutoMaxCandidates;
    const BYTE s0 = Step(cand, 0);
    // The first pair that exists is taken, also when it holds no chord.
    result.byMatch = 2;
    for (int k = 1; k < n; ++k) {
        if (const CAuto2Code* pEntry = t.Pair(s0, Step(cand, k))) {
            CopyEntry(result, pEntry);
            return;
        }
    }
    result.byMatch = 1;
    CopyEntry(result, t.Pair(s0, s0));
}

void SearchArea(const ModeTables& t, const tagCandidate& cand, tagCandCode& result) {
    if (SearchFirst(t, cand, result)) return;
    const BYTE s0 = Step(cand, 0);
    result.byMatch = 2;
    const CAuto2Code* pEntry = t.Pair(s0, Step(cand, 1));
    if (!pEntry) {
        result.byMatch = 1;
        pEntry = t.Pair(s0, s0);
    }
    CopyEntry(result, pEntry);
    const CAuto2Code* pThird = t.Pair(s0, Step(cand, 2));
    if (pThird && pThird->m_byCodeCount) AppendCodes(result, pThird->m_byCode, pThird->m_byCodeCount);
}

}  // namespace

unsigned char CAutoStaff::MakeChordCodeTable() {
    Make2DurCodeTable();
    Make3DurCodeTable();
    Make2MollCodeTable();
    Make3MollCodeTable();
    MakeDurKBRuleTable();
    MakeMollKBRuleTable();
    return 1;
}

unsigned char CAutoStaff::Make2DurCodeTable() {
    MakePairs(m_arr2DurCode, kMajorPairs);
    return 1;
}

unsigned char CAutoStaff::Make3DurCodeTable() {
    MakeTriples(m_arr3DurCode, kMajorTriples);
    return 1;
}

unsigned char CAutoStaff::Make2MollCodeTable() {
    MakePairs(m_arr2MollCode, kMinorPairs);
    return 1;
}

unsigned char CAutoStaff::Make3MollCodeTable() {
    MakeTriples(m_arr3MollCode, kMinorTriples);
    return 1;
}

int CAutoStaff::Search2DurCode(unsigned char a, unsigned char b) { return FindPair(m_arr2DurCode, a, b); }

int CAutoStaff::Search2MollCode(unsigned char a, unsigned char b) { return FindPair(m_arr2MollCode, a, b); }

int CAutoStaff::Search3DurCode(unsigned char a, unsigned char b, unsigned char c) {
    return FindTriple(m_arr3DurCode, a, b, c);
}

int CAutoStaff::Search3MollCode(unsigned char a, unsigned char b, unsigned char c) {
    return FindTriple(m_arr3MollCode, a, b, c);
}

unsigned char CAutoStaff::SearchDurCode(tagCandidate* pCand, tagCandCode* pCode) {
    Search(ModeTables{m_arr2DurCode, m_arr3DurCode}, *pCand, *pCode);
    return 1;
}

unsigned char CAutoStaff::SearchMollCode(tagCandidate* pCand, tagCandCode* pCode) {
    Search(ModeTables{m_arr2MollCode, m_arr3MollCode}, *pCand, *pCode);
    return 1;
}

unsigned char CAutoStaff::SearchDurAreaCode(tagCandidate* pCand, tagCandCode* pCode) {
    SearchArea(ModeTables{m_arr2DurCode, m_arr3DurCode}, *pCand, *pCode);
    return 1;
}

unsigned char CAutoStaff::SearchMollAreaCode(tagCandidate* pCand, tagCandCode* pCode) {
    SearchArea(ModeTables{m_arr2MollCode, m_arr3MollCode}, *pCand, *pCode);
    return 1;
}

bool CAutoStaff::IsChordPair(unsigned char byFirst, unsigned char bySecond) {
    const int i = IsMinor() ? Search2MollCode(byFirst, bySecond) : Search2DurCode(byFirst, bySecond);
    if (i < 0) return false;
    return (IsMinor() ? m_arr2MollCode : m_arr2DurCode).GetAt(i)->m_byCodeCount > 0;
}
