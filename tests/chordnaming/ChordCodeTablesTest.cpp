#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "chordnaming/AutoStaff.h"

namespace {

// The tables written the way a musician lists them: "a-b: codes" (or "none") for a
// pair, "{a, b, c}: codes" for the six orders of a triple, and one rule per line.
const char* const kMajorPairs =
    "1-2: none; 1-3: 1, 6; 1-4: 4; 1-5: 1; 1-6: 6, 4; 1-7: none; 2-1: none; 2-3: none; 2-4: 2, 12; 2-5: 5; "
    "2-6: 2; 2-7: 5; 3-1: 1; 3-2: none; 3-4: none; 3-5: 1, 3; 3-6: 6, 4; 3-7: 3, 13, 9; 4-1: 4; 4-2: 2, 12; "
    "4-3: none; 4-5: none; 4-6: 4, 2; 4-7: 12; 5-1: 1; 5-2: 5; 5-3: 1, 3; 5-4: none; 5-6: none; 5-7: 5, 3; "
    "6-1: 4, 6; 6-2: 2; 6-3: 6; 6-4: 4, 2; 6-5: none; 6-7: none; 7-1: none; 7-2: 5; 7-3: 3, 13, 9; 7-4: 12; "
    "7-5: 5, 3; 7-6: none; 1-1: 1, 6; 2-2: 5, 2; 3-3: 1, 3; 4-4: 4; 5-5: 5, 3; 6-6: 4, 6; 7-7: 5; 8-8: 10; "
    "11-11: 9; 2-10: 8; 10-2: 8; 10-10: 8; 9-9: none; 12-12: none; 3-11: 9; 11-3: 9; 7-11: 9; 11-7: 9";
const char* const kMinorPairs =
    "1-2: none; 1-3: 1, 6; 1-4: 4; 1-5: 1; 1-6: 6, 4; 1-7: none; 2-1: none; 2-3: none; 2-4: 7, 12; 2-5: 5; "
    "2-6: 11; 2-7: 7; 3-1: 1; 3-2: none; 3-4: none; 3-5: 1, 3; 3-6: 6, 4; 3-7: 3; 4-1: 4; 4-2: 7, 12; "
    "4-3: none; 4-5: none; 4-6: 4, 11; 4-7: 7; 5-1: 1; 5-2: 5; 5-3: 1, 3; 5-4: none; 5-6: none; 5-7: 3; "
    "6-1: 4, 6; 6-2: 11; 6-3: 6; 6-4: 4, 11; 6-5: none; 6-7: none; 7-1: none; 7-2: 7; 7-3: 3; 7-4: 7; "
    "7-5: 3; 7-6: none; 1-1: 1; 2-2: 5, 7; 3-3: 1, 3; 4-4: 4; 5-5: 3, 5; 6-6: 4, 6; 7-7: 7, 5; 12-12: 5; "
    "11-11: 8; 10-2: 8; 2-10: 8; 11-2: 8; 2-11: 8; 11-10: 8; 10-11: 8; 1-11: 8; 11-1: 8; 1-10: 8; 10-1: 8; "
    "9-9: none; 10-10: none; 8-8: none";
const char* const kMajorTriples =
    "{1, 3, 5}: 1; {4, 6, 1}: 4; {5, 7, 2}: 5; {5, 2, 4}: 12; {7, 2, 4}: 12; {5, 7, 4}: 12; {2, 4, 6}: 2, 12; "
    "{3, 5, 7}: 3, 13; {6, 1, 3}: 6, 4; {3, 11, 7}: 9; {6, 8, 3}: 10; {2, 10, 6}: 8; {2, 10, 1}: 8; "
    "{2, 6, 1}: 8";
const char* const kMinorTriples =
    "{1, 3, 5}: 1; {4, 6, 1}: 4; {5, 7, 2}: 14; {5, 7, 4}: 7, 15; {5, 12, 2}: 5; {5, 2, 4}: 12; "
    "{12, 2, 4}: 12; {5, 12, 4}: 12; {2, 4, 6}: 11, 12; {3, 5, 7}: 3, 13; {6, 1, 3}: 6, 4; {7, 2, 4}: 7, 15; "
    "{2, 10, 11}: 8; {2, 10, 1}: 8; {10, 11, 1}: 8; {2, 11, 1}: 8";
const char* const kMajorRules =
    "1 6 3 4 5 1; 1 6 3 4 12 1; 1 6 3 4 5; 1 6 3 4 12; 1 3 2 5 1; 1 3 2 12 1; 1 4 5 1; 1 4 12 1; 1 2 5 1; "
    "1 2 12 1; 1 6 3 4; 1 4 3 1; 4 5 1; 4 12 1; 2 5 1; 1 2 5; 2 12 1; 1 2 12; 1 6 4; 2 8 5; 1 9 6; 8 5; 4 5; "
    "5 1; 12 1";
const char* const kMinorRules =
    "1 4 6 7 3; 6 7 3 1; 4 6 7 3; 1 4 7 3; 1 4 5 1; 1 4 12 1; 1 2 5 1; 1 2 12 1; 1 5 1; 1 4 1; 4 5 1; "
    "4 12 1; 6 7 3; 5 1; 12 1; 7 3; 6 7";

struct Row {
    std::vector<int> steps;
    std::vector<int> codes;
};

// Numbers of a text, whatever stands between them.
std::vector<int> Numbers(const std::string& text) {
    std::string s = text;
    for (char& c : s)
        if (c < '0' || c > '9') c = ' ';
    std::istringstream in(s);
    std::vector<int> out;
    for (int n; in >> n;) out.push_back(n);
    return out;
}

std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, sep);) parts.push_back(part);
    return parts;
}

std::vector<Row> Rows(const char* table) {
    std::vector<Row> rows;
    for (const std::string& entry : Split(table, ';')) {
        const size_t colon = entry.find(':');
        rows.push_back({Numbers(entry.substr(0, colon)), Numbers(entry.substr(colon + 1))});
    }
    return rows;
}

std::vector<int> Codes(const BYTE* codes, int n) { return std::vector<int>(codes, codes + n); }

class ChordTablesTest : public ::testing::Test {
protected:
    void SetUp() override { staff.MakeChordCodeTable(); }
    void TearDown() override { staff.DeleteContents(); }

    CAutoStaff staff;
};

TEST_F(ChordTablesTest, EveryPairIsItsOwnRowAndFoundThere) {
    for (const bool minor : {false, true}) {
        SCOPED_TRACE(minor ? "minor" : "major");
        auto& table = minor ? staff.m_arr2MollCode : staff.m_arr2DurCode;
        const std::vector<Row> rows = Rows(minor ? kMinorPairs : kMajorPairs);
        ASSERT_EQ(table.GetSize(), minor ? 64 : 60);
        ASSERT_EQ(static_cast<int>(rows.size()), table.GetSize());
        for (int i = 0; i < table.GetSize(); ++i) {
            const Row& row = rows[i];
            const CAuto2Code& e = *table.GetAt(i);
            SCOPED_TRACE(::testing::Message() << "row " << i << ": " << row.steps[0] << "-" << row.steps[1]);
            EXPECT_EQ(e.m_byFirst, row.steps[0]);
            EXPECT_EQ(e.m_bySecond, row.steps[1]);
            EXPECT_EQ(Codes(e.m_byCode, e.m_byCodeCount), row.codes);
            // The search lands on this row: no pair is listed twice.
            const BYTE a = static_cast<BYTE>(row.steps[0]);
            const BYTE b = static_cast<BYTE>(row.steps[1]);
            EXPECT_EQ(minor ? staff.Search2MollCode(a, b) : staff.Search2DurCode(a, b), i);
        }
        // Every step has a pair with itself; every degree pairs with every other.
        for (BYTE s = 1; s <= 12; ++s) EXPECT_GE(minor ? staff.Search2MollCode(s, s) : staff.Search2DurCode(s, s), 0);
        for (BYTE a = 1; a <= 7; ++a)
            for (BYTE b = 1; b <= 7; ++b)
                EXPECT_GE(minor ? staff.Search2MollCode(a, b) : staff.Search2DurCode(a, b), 0) << +a << "-" << +b;
        EXPECT_EQ(minor ? staff.Search2MollCode(0, 0) : staff.Search2DurCode(0, 0), -1);
        EXPECT_EQ(minor ? staff.Search2MollCode(9, 3) : staff.Search2DurCode(9, 3), -1);
    }
}

TEST_F(ChordTablesTest, EveryTripleGroupHoldsItsSixOrders) {
    for (const bool minor : {false, true}) {
        SCOPED_TRACE(minor ? "minor" : "major");
        auto& table = minor ? staff.m_arr3MollCode : staff.m_arr3DurCode;
        const std::vector<Row> groups = Rows(minor ? kMinorTriples : kMajorTriples);
        ASSERT_EQ(table.GetSize(), minor ? 96 : 84);
        ASSERT_EQ(static_cast<int>(groups.size()) * 6, table.GetSize());
        for (int g = 0; g < static_cast<int>(groups.size()); ++g) {
            std::vector<int> sorted = groups[g].steps;
            std::sort(sorted.begin(), sorted.end());
            std::vector<std::vector<int>> seen;
            for (int k = 0; k < 6; ++k) {
                const int i = g * 6 + k;
                const CAuto3Code& e = *table.GetAt(i);
                std::vector<int> steps = {e.m_byFirst, e.m_bySecond, e.m_byThird};
                SCOPED_TRACE(::testing::Message() << "row " << i << ": " << steps[0] << "," << steps[1] << "," << steps[2]);
                EXPECT_EQ(Codes(e.m_byCode, e.m_byCodeCount), groups[g].codes);
                EXPECT_EQ(minor ? staff.Search3MollCode(e.m_byFirst, e.m_bySecond, e.m_byThird)
                                : staff.Search3DurCode(e.m_byFirst, e.m_bySecond, e.m_byThird),
                          i);
                seen.push_back(steps);
                std::sort(steps.begin(), steps.end());
                EXPECT_EQ(steps, sorted);
            }
            std::sort(seen.begin(), seen.end());
            EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << "an order is missing";
        }
        // A repeated step matches no triple.
        EXPECT_EQ(minor ? staff.Search3MollCode(1, 1, 3) : staff.Search3DurCode(1, 1, 3), -1);
        EXPECT_EQ(minor ? staff.Search3MollCode(1, 2, 5) : staff.Search3DurCode(1, 2, 5), -1);
    }
}

TEST_F(ChordTablesTest, RulesHoldTheirProgressionsInOrder) {
    for (const bool minor : {false, true}) {
        SCOPED_TRACE(minor ? "minor" : "major");
        auto& table = minor ? staff.m_arrMollRule : staff.m_arrDurRule;
        const std::vector<std::string> rows = Split(minor ? kMinorRules : kMajorRules, ';');
        ASSERT_EQ(table.GetSize(), minor ? 17 : 25);
        ASSERT_EQ(static_cast<int>(rows.size()), table.GetSize());
        for (int i = 0; i < table.GetSize(); ++i) {
            const CAutoKBRule& r = *table.GetAt(i);
            const std::vector<int> codes = Numbers(rows[i]);
            EXPECT_EQ(Codes(r.m_byCode, r.m_byLength), codes) << "rule " << i + 1;
            EXPECT_EQ(r.m_byFirst, codes.front());
            EXPECT_EQ(r.m_byLast, codes.back());
            EXPECT_EQ(r.m_byCode[r.m_byLength], 0);
        }
    }
}

struct SearchCase {
    const char* name;
    bool minor;
    bool area;
    std::vector<BYTE> steps;
    int match;
    std::vector<int> codes;
};

TEST_F(ChordTablesTest, CandidateStepsLeadToCodes) {
    const SearchCase cases[] = {
        {"no steps", false, false, {}, 0, {}},
        {"one step finds its own pair", false, false, {1}, 1, {1, 6}},
        {"9-9 holds no chord", false, false, {9}, 1, {}},
        {"12-12 holds no chord", false, false, {12}, 1, {}},
        {"minor 8-8", true, false, {8}, 1, {}},
        {"minor 9-9", true, false, {9}, 1, {}},
        {"minor 10-10", true, false, {10}, 1, {}},
        {"minor 12-12", true, false, {12}, 1, {5}},
        {"two steps", false, false, {2, 4}, 2, {2, 12}},
        {"two steps without a pair fall back to the first", false, false, {8, 3}, 1, {10}},
        {"1,2,5: the empty pair 1-2 is taken", false, false, {1, 2, 5}, 2, {}},
        {"5,7,2 major", false, false, {5, 7, 2}, 3, {5}},
        {"5,7,2 minor", true, false, {5, 7, 2}, 3, {14}},
        {"the triple may take a later step", false, false, {5, 7, 9, 2}, 3, {5}},
        {"3,7,1: no triple, pair 3-7", false, false, {3, 7, 1}, 2, {3, 13, 9}},
        {"a later pair when the first has no entry", false, false, {11, 1, 3}, 2, {9}},
        {"no pair at all", false, false, {8, 9, 12}, 1, {10}},
        {"a missing centre", false, false, {0, 3, 5}, 1, {}},
        {"area: 1-2 and the codes of 1-3", false, true, {1, 2, 3}, 2, {1, 6}},
        {"area: a triple as the plain search", false, true, {5, 7, 2}, 3, {5}},
        {"area: the codes of both pairs fill the record", false, true, {3, 7, 6}, 2, {3, 13, 9, 6, 4}},
        {"area: the own pair and the third", false, true, {8, 9, 10}, 1, {10}},
        {"area: only two steps", false, true, {1, 3}, 2, {1, 6}},
        {"area minor", true, true, {2, 4, 11}, 2, {7, 12, 8}},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        tagCandidate cand{};
        for (BYTE s : c.steps) cand.byPair[cand.byCount++][0] = s;
        tagCandCode result{};
        if (c.area)
            c.minor ? staff.SearchMollAreaCode(&cand, &result) : staff.SearchDurAreaCode(&cand, &result);
        else
            c.minor ? staff.SearchMollCode(&cand, &result) : staff.SearchDurCode(&cand, &result);
        EXPECT_EQ(result.byMatch, c.match);
        EXPECT_EQ(Codes(result.byCode, result.byCodeCount), c.codes);
    }
}

}  // namespace
