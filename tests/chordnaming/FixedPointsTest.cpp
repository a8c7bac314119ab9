#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "NamerFixture.h"

namespace {

TEST_F(ModelTest, StrongSlotsKeepTheirFirstChord) {
    const struct {
        const char* name;
        int area;
        int codes;
        BYTE flags;
        BYTE match;
        BYTE coverage;
        bool fixed;
    } cases[] = {
        {"single on one step, 89 percent", 0, 1, AUTOCODE_SINGLE, 1, 89, false},
        {"single on one step, 90 percent", 0, 1, AUTOCODE_SINGLE, 1, 90, true},
        {"single on a pair", 0, 1, AUTOCODE_SINGLE, 2, 10, true},
        {"single on a triple", 0, 1, AUTOCODE_SINGLE, 3, 10, true},
        {"several, one step well covered", 0, 2, AUTOCODE_COVERED, 1, 95, true},
        {"several, a pair well covered", 0, 2, AUTOCODE_COVERED, 2, 95, false},
        {"several, one step not well covered", 0, 2, 0, 1, 80, false},
        {"half, single, 90 percent", 1, 1, AUTOCODE_SINGLE, 1, 90, true},
        {"half, single, 89 percent", 2, 1, AUTOCODE_SINGLE, 1, 89, false},
        {"half, single on a pair", 2, 1, AUTOCODE_SINGLE, 2, 0, true},
        {"half, several, one step well covered", 1, 2, AUTOCODE_COVERED, 1, 95, false},
        {"no chord", 0, 0, AUTOCODE_SINGLE, 2, 100, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAutoMeas m(&staff);
        tagCandCode& r = m.m_CandCode[c.area];
        r.byCodeCount = static_cast<BYTE>(c.codes);
        r.byCode[0] = 6;
        r.byCode[1] = 4;
        r.byFlags = c.flags;
        r.byMatch = c.match;
        r.byCoverage[0] = c.coverage;
        m.SetFixedPoint();
        EXPECT_EQ(r.byFlags, c.fixed ? c.flags | AUTOCODE_FIXED : c.flags);
        EXPECT_EQ(r.byChosen, c.fixed ? 6 : 0);
    }
    // A slot already decided keeps its chord.
    CAutoMeas m(&staff);
    Strong(m, 0, {6, 4}, 4);
    m.m_CandCode[0].byFlags |= AUTOCODE_SINGLE;
    m.SetFixedPoint();
    EXPECT_EQ(m.m_CandCode[0].byChosen, 4);
}

// The measure before a tonic end: the dominant of the whole measure needs more than a
// fifth of its time in four beats, a fifth in three.
TEST_F(ModelTest, TheDominantBeforeTheEndNeedsMoreThanAFifthUnlessInThreeFour) {
    const struct {
        bool threeFour;
        DWORD fifth;    // time on G of 100
        BYTE chosen;
    } cases[] = {{true, 20, 5}, {false, 20, 0}, {false, 21, 5}, {true, 19, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.threeFour ? "3/4 " : "4/4 ") << c.fifth);
        staff.DeleteContents();
        staff.MakeChordCodeTable();
        CAutoMeas& p = Add(c.threeFour);
        // C with a passing G: the centre alone names C, not a dominant.
        p.m_Candidate[0].byPair[0][0] = 1;
        p.m_Candidate[0].byCount = 1;
        p.m_Candidate[0].byCenterCount = 1;
        Codes(p, 0, {1, 6}, 0, 0, 1, 80);
        Durations(p, 0, {{1, 100 - c.fifth}, {5, c.fifth}});
        Durations(p, 2, {{1, 50}});
        CAutoMeas& end = Add();
        Function(end, 0, {1}, 1);
        staff.SetBeforeEndMeasCode();
        EXPECT_EQ(p.m_bySplit, 0);
        EXPECT_EQ(p.m_CandCode[0].byChosen, c.chosen);
        EXPECT_EQ(p.m_CandCode[0].byFlags, c.chosen ? AUTOCODE_FIXED | AUTOCODE_FUNCTION : 0);
    }
}

TEST_F(ModelTest, ASecondHalfWithMoreOfTheDominantTakesItAlone) {
    CAutoMeas& p = Add();
    Centres(p, 1, 1, 5);
    p.m_bySplit = 0;
    Codes(p, 0, {1, 6}, 0, 0, 2, 80);
    p.m_Candidate[0].byCount = p.m_Candidate[0].byCenterCount = 1;
    p.m_Candidate[0].byPair[0][0] = 1;
    Durations(p, 0, {{1, 70}, {5, 30}});
    Durations(p, 2, {{1, 20}, {5, 30}});
    CAutoMeas& end = Add();
    Function(end, 0, {1}, 1);
    staff.SetBeforeEndMeasCode();
    ASSERT_EQ(p.m_bySplit, 1);
    EXPECT_EQ(p.m_CandCode[2].byChosen, 5);
    EXPECT_EQ(p.m_CandCode[2].byFlags, AUTOCODE_FIXED | AUTOCODE_FUNCTION);
    EXPECT_EQ(p.m_CandCode[1].byFlags, 0);
}

TEST_F(ModelTest, NoDominantIsSoughtWhenThePieceDoesNotEndOnTheTonic) {
    CAutoMeas& p = Add();
    Codes(p, 0, {5, 3});
    CAutoMeas& end = Add();
    Function(end, 0, {4}, 4);
    staff.SetBeforeEndMeasCode();
    EXPECT_EQ(p.m_CandCode[0].byFlags, 0);
    EXPECT_EQ(p.m_CandCode[0].byChosen, 0);
}

TEST_F(ModelTest, AnEndWithoutTheTonicTriesItsSecondHalf) {
    // F and A, then C: the whole measure names F; its second half alone is C.
    CAutoMeas& toC = Add();
    Centres(toC, 4, 4, 1, {6});
    Durations(toC, 0, {{4, 30}, {6, 30}, {1, 30}, {7, 10}});
    toC.CalcuCodeWeight();
    ASSERT_FALSE(toC.HasCode(0, 1));
    staff.SetEndMeasCode();
    ASSERT_EQ(toC.m_bySplit, 1);
    EXPECT_EQ(toC.m_CandCode[2].byChosen, 1);
    EXPECT_EQ(toC.m_CandCode[2].byFlags, AUTOCODE_FIXED | AUTOCODE_FUNCTION);

    // F and A, then D: no half reaches the tonic, and the measure is one again.
    staff.DeleteContents();
    staff.MakeChordCodeTable();
    CAutoMeas& toD = Add();
    Centres(toD, 4, 4, 2, {6});
    Durations(toD, 0, {{4, 30}, {6, 30}, {2, 30}, {7, 10}});
    toD.CalcuCodeWeight();
    staff.SetEndMeasCode();
    EXPECT_EQ(toD.m_bySplit, 0);
    EXPECT_EQ(toD.m_CandCode[0].byFlags & AUTOCODE_FIXED, 0);
    EXPECT_EQ(toD.m_CandCode[0].byCode[0], 2);
}

TEST_F(ModelTest, WeakFixedPointsInsideThePieceAreLeftToTheRules) {
    // Seven measures fixed as C with 70 percent (measure 1: 71); measure 2 in 3/4;
    // measure 3 has one centre in both halves, measure 4 C then G.
    for (int i = 0; i < 7; ++i) {
        CAutoMeas& m = Add(i == 2);
        Centres(m, 1, 1, i == 3 ? 1 : 5);
        m.m_bySplit = 0;
        Codes(m, 0, {1, 6}, AUTOCODE_FIXED, 1, 2, i == 1 ? 71 : 70);
    }
    staff.AlterFixedPointByWeight(70);
    // The first measure and the last two are never reconsidered.
    for (int i : {0, 1, 2, 5, 6}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(staff.GetMeas(i)->m_bySplit, 0);
        EXPECT_EQ(staff.GetMeas(i)->m_CandCode[0].byFlags, AUTOCODE_FIXED);
    }
    CAutoMeas& same = *staff.GetMeas(3);
    EXPECT_EQ(same.m_bySplit, 0);
    EXPECT_EQ(same.m_CandCode[0].byFlags, 0);
    CAutoMeas& two = *staff.GetMeas(4);
    EXPECT_EQ(two.m_bySplit, 1);
    EXPECT_EQ(two.GetCode(1), 1);
    EXPECT_EQ(two.GetCode(2), 5);
    for (const tagCandCode& r : two.m_CandCode) EXPECT_EQ(r.byFlags, 0);
}

TEST_F(ModelTest, ScoresTooShortForAStartOrAnEndAreLeftAlone) {
    staff.m_byPickUp = 1;
    staff.MakeSegment();  // no measure at all
    CAutoMeas& only = Add();
    Function(only, 0, {1}, 1);
    staff.MakeSegment();  // a pick-up and nothing after it; a tonic end with nothing before
    EXPECT_EQ(only.m_CandCode[0].byCodeCount, 0);
    staff.m_byPickUp = 0;
    Function(only, 0, {1}, 1);
    staff.SetBeforeEndMeasCode();
    EXPECT_EQ(only.m_CandCode[0].byChosen, 1);
    EXPECT_EQ(staff.m_arrSegment.GetSize(), 0);
}

TEST_F(NamerTest, APickUpGetsNoChordAndTheTonicGoesToTheFirstFullMeasure) {
    Build(3);
    Metre(0, 4, 4, 1);
    Enter(0, {{G4, QUARTER}});
    Enter(1, {{C4, QUARTER}, {E4, QUARTER}, {G4, QUARTER}, {E4, QUARTER}});
    Enter(2, {{C5, WHOLE}});
    ASSERT_EQ(namer.Open(doc.get()), 1);
    ASSERT_EQ(namer.Analyse(0), 1);
    ASSERT_EQ(namer.Model().m_byPickUp, 1);
    for (const tagCandCode& r : namer.Meas(0).m_CandCode) EXPECT_EQ(r.byCodeCount, 0);
    EXPECT_EQ(namer.Meas(1).GetCode(0), 1);
    EXPECT_TRUE(namer.Meas(1).m_CandCode[0].byFlags & AUTOCODE_FIXED);
}

}  // namespace
