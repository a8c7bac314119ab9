#include <gtest/gtest.h>

#include <vector>

#include "NamerFixture.h"

namespace {

std::vector<int> Steps(const tagCandidate& c) {
    std::vector<int> out;
    for (int i = 0; i < c.byCount; ++i) out.push_back(c.byPair[i][0]);
    return out;
}
std::vector<int> Ranks(const tagCandidate& c) {
    std::vector<int> out;
    for (int i = 0; i < c.byCount; ++i) out.push_back(c.byPair[i][1]);
    return out;
}
std::vector<int> Codes(const tagCandCode& r) { return std::vector<int>(r.byCode, r.byCode + r.byCodeCount); }

TEST_F(NamerTest, ASplitMeasureListsBothCentresFirstAndEachHalfItsOwn) {
    Build(1);
    Enter(0, {{C4, QUARTER}, {E4, QUARTER}, {D4, QUARTER}, {F4, QUARTER}});
    ASSERT_EQ(namer.Open(doc.get()), 1);
    ASSERT_TRUE(namer.Candidates());
    CAutoMeas& m = namer.Meas(0);
    ASSERT_EQ(m.m_bySplit, 1);
    EXPECT_EQ(m.m_byAreaMode, 2);
    const tagCandidate& whole = m.m_Candidate[0];
    EXPECT_EQ(Steps(whole), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Ranks(whole), (std::vector<int>{1, 1, 2, 3}));
    EXPECT_EQ(whole.byCenterCount, 2);
    EXPECT_EQ(whole.byRankCount, 3);
    EXPECT_EQ(std::vector<int>(whole.byRankEntries + 1, whole.byRankEntries + 4), (std::vector<int>{2, 1, 1}));
    EXPECT_EQ(Steps(m.m_Candidate[1]), (std::vector<int>{1, 3}));
    EXPECT_EQ(m.m_Candidate[1].byCenterCount, 1);
    EXPECT_EQ(Steps(m.m_Candidate[2]), (std::vector<int>{2, 4}));
    // C and D make no chord together; each half has its own.
    EXPECT_EQ(m.m_CandCode[0].byMatch, 2);
    EXPECT_EQ(Codes(m.m_CandCode[0]), std::vector<int>{});
    EXPECT_EQ(Codes(m.m_CandCode[1]), (std::vector<int>{1, 6}));
    EXPECT_EQ(Codes(m.m_CandCode[2]), (std::vector<int>{2, 12}));
    EXPECT_EQ(m.m_CandCode[1].byCoverage[0], 100);
    EXPECT_EQ(m.m_CandCode[2].byFlags, AUTOCODE_COVERED);
    EXPECT_EQ(m.GetCode(0), 0);
    EXPECT_EQ(m.GetCode(1), 1);
    EXPECT_EQ(m.GetCode(2), 2);
}

TEST_F(NamerTest, AMeasureOfItsCentreAloneTakesThePairOfTheCentre) {
    Build(3);
    Enter(0, {{C4, WHOLE}});
    Enter(1, {{D4, HALF}, {D4, HALF}});
    Enter(2, {{F4, WHOLE}});
    ASSERT_EQ(namer.Open(doc.get()), 1);
    ASSERT_TRUE(namer.Candidates());
    const struct {
        std::vector<int> codes;
        BYTE flags;
    } expected[] = {
        {{1, 6}, AUTOCODE_COVERED},
        {{5, 2}, AUTOCODE_COVERED},
        {{4}, AUTOCODE_COVERED | AUTOCODE_SINGLE},
    };
    for (int i = 0; i < 3; ++i) {
        CAutoMeas& m = namer.Meas(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(m.m_Candidate[0].byCount, 1);
        EXPECT_EQ(m.m_CandCode[0].byMatch, 1);
        EXPECT_EQ(Codes(m.m_CandCode[0]), expected[i].codes);
        EXPECT_EQ(m.m_CandCode[0].byCoverage[0], 100);
        EXPECT_EQ(m.m_CandCode[0].byFlags, expected[i].flags);
    }
}

class CandidateModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        staff.MakeChordCodeTable();
        staff.m_byMode = AUTOMODE_MAJOR;
    }
    void TearDown() override { staff.DeleteContents(); }

    static void Present(CAutoMeas& m, int area, const std::vector<int>& steps) {
        int i = 0;
        for (int s : steps) m.m_Present[area][++i] = tagPresentNode{static_cast<BYTE>(s), 1, 1, 60};
        m.m_Present[area][0].byStep = static_cast<BYTE>(i);
    }

    CAutoStaff staff;
};

TEST_F(CandidateModelTest, ARecordHoldsTwelvePairsAtMost) {
    CAutoMeas two(&staff);
    two.m_bySplit = 1;
    two.m_byAreaMode = 2;
    two.m_byCenter[1] = 1;
    two.m_byCenter[2] = 2;
    Present(two, 1, {3, 4, 5, 6, 10, 11});
    Present(two, 2, {7, 4, 5, 6, 10, 11});
    two.ProduceCandidate();
    EXPECT_EQ(Steps(two.m_Candidate[0]), (std::vector<int>{1, 2, 3, 4, 5, 6, 10, 11, 7, 4, 5, 6}));
    EXPECT_EQ(Ranks(two.m_Candidate[0]), (std::vector<int>{1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(two.m_Candidate[0].byRankCount, 11);
    EXPECT_EQ(Steps(two.m_Candidate[1]), (std::vector<int>{1, 3, 4, 5, 6, 10, 11}));
    EXPECT_EQ(Steps(two.m_Candidate[2]), (std::vector<int>{2, 7, 4, 5, 6, 10, 11}));

    // One centre and eleven further steps reach the twelfth rank.
    CAutoMeas one(&staff);
    one.m_bySplit = 0;
    one.m_byAreaMode = 1;
    one.m_byCenter[0] = 1;
    Present(one, 0, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    one.ProduceCandidate();
    EXPECT_EQ(one.m_Candidate[0].byCount, 12);
    EXPECT_EQ(one.m_Candidate[0].byRankCount, 12);
    EXPECT_EQ(one.m_Candidate[0].byRankEntries[12], 1);

    // No centre: nothing to harmonise.
    CAutoMeas none(&staff);
    none.m_byAreaMode = 0;
    Present(none, 0, {3});
    none.ProduceCandidate();
    EXPECT_EQ(none.m_Candidate[0].byCount, 0);
    EXPECT_EQ(none.m_Candidate[0].byCenterCount, 0);
}

TEST_F(CandidateModelTest, CoverageCountsTheMatchedLeadingSteps) {
    const struct {
        const char* name;
        std::vector<int> steps;
        int match;
        int codes;
        std::vector<std::pair<int, DWORD>> durations;
        DWORD total;
        int coverage;
    } cases[] = {
        {"ninety percent", {1, 3}, 2, 2, {{1, 60}, {3, 30}}, 100, 90},
        {"only the matched steps", {1, 3, 5}, 2, 1, {{1, 40}, {3, 30}, {5, 30}}, 100, 70},
        {"the leading steps, whatever matched", {1, 9, 3}, 2, 2, {{1, 50}, {9, 10}, {3, 40}}, 100, 60},
        {"nothing sounds", {1}, 1, 2, {}, 0, 0},
        {"a missing centre covers nothing", {0, 3}, 2, 1, {{3, 50}}, 100, 50},
        {"no codes: not measured", {1}, 1, 0, {{1, 100}}, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAutoMeas m(&staff);
        for (int s : c.steps) m.m_Candidate[0].byPair[m.m_Candidate[0].byCount++][0] = static_cast<BYTE>(s);
        m.m_CandCode[0].byMatch = static_cast<BYTE>(c.match);
        m.m_CandCode[0].byCodeCount = static_cast<BYTE>(c.codes);
        for (const auto& [step, dur] : c.durations) m.m_dwDuration[0][step] = dur;
        m.m_dwDuration[0][0] = c.total;
        m.CalcuCodeWeight();
        EXPECT_EQ(m.m_CandCode[0].byCoverage[0], c.coverage);
    }
}

TEST_F(CandidateModelTest, FlagsMarkWellCoveredAndSingleChords) {
    const struct {
        int codes;
        int coverage;
        BYTE flags;
    } cases[] = {
        {2, 90, AUTOCODE_COVERED}, {2, 89, 0}, {1, 10, AUTOCODE_SINGLE}, {1, 90, AUTOCODE_COVERED | AUTOCODE_SINGLE},
        {0, 100, 0},               {3, 100, AUTOCODE_COVERED},
    };
    for (const auto& c : cases) {
        CAutoMeas m(&staff);
        for (tagCandCode& r : m.m_CandCode) {
            r.byCodeCount = static_cast<BYTE>(c.codes);
            r.byCoverage[0] = static_cast<BYTE>(c.coverage);
        }
        m.SetTypeCode(90);
        for (const tagCandCode& r : m.m_CandCode) EXPECT_EQ(r.byFlags, c.flags) << c.codes << " at " << c.coverage;
    }
}

TEST_F(CandidateModelTest, CentreChordsAndTheAreaChord) {
    CAutoMeas m(&staff);
    m.m_bySplit = 0;
    m.m_byAreaMode = 1;
    m.m_byCenter[0] = 5;
    Present(m, 0, {7, 2});
    m.ProduceCandidate();
    m.ProduceCandCode();
    EXPECT_EQ(Codes(m.m_CandCode[0]), std::vector<int>{5});
    EXPECT_EQ(m.m_CandCode[0].byMatch, 3);
    // The centre alone: the pair of the centre, nothing measured.
    m.m_CandCode[0].byCoverage[0] = 100;
    m.ProduceCenterCode();
    EXPECT_EQ(Codes(m.m_CandCode[0]), (std::vector<int>{5, 3}));
    EXPECT_EQ(m.m_CandCode[0].byMatch, 1);
    EXPECT_EQ(m.m_CandCode[0].byCoverage[0], 0);
    EXPECT_EQ(m.m_CandCode[0].byFlags, 0);
    EXPECT_EQ(m.m_Candidate[0].byCount, 3);
    EXPECT_EQ(m.GetCode(0), 5);
    m.m_CandCode[0].byChosen = 12;
    EXPECT_EQ(m.GetCode(0), 5);
    m.m_CandCode[0].byFlags = AUTOCODE_FIXED;
    EXPECT_EQ(m.GetCode(0), 12);
    EXPECT_EQ(m.GetCode(1), 0);
    EXPECT_EQ(m.GetCode(3), 0);
    // A split measure keeps its chords.
    m.m_bySplit = 1;
    m.ProduceCenterCode();
    EXPECT_EQ(m.m_CandCode[0].byChosen, 12);
}

}  // namespace
