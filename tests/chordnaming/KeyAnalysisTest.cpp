#include <gtest/gtest.h>

#include <vector>

#include "NamerFixture.h"

namespace {

// A staff model with its tables and one loose measure model, for the rules that work
// on sums alone.
class MeasModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        staff.MakeChordCodeTable();
        staff.m_byMode = AUTOMODE_MAJOR;
    }
    void TearDown() override { staff.DeleteContents(); }

    CAutoNode* AddNode(BYTE key) {
        auto* n = new CAutoNode(&meas);
        n->m_byMidiKey = key;
        meas.m_arrNode.Add(n);
        return n;
    }

    CAutoStaff staff;
    CAutoMeas meas{&staff};
};

TEST_F(MeasModelTest, TonicsAndStepsFollowTheKeySignature) {
    // Tonic of the major key and of its relative minor, by key index.
    const int major[15] = {60, 67, 62, 69, 64, 71, 66, 61, 65, 70, 63, 68, 61, 66, 71};
    const int minor[15] = {69, 64, 71, 66, 61, 68, 63, 70, 62, 67, 60, 65, 70, 63, 68};
    CAutoNode* last = AddNode(0);
    for (int k = 0; k < 15; ++k) {
        SCOPED_TRACE(::testing::Message() << "key index " << k);
        meas.m_byKeyKind = static_cast<BYTE>(k == 0 ? 0 : k <= 7 ? 1 : 2);
        meas.m_lKeyCount = k <= 7 ? k : k - 7;
        last->m_byMidiKey = static_cast<BYTE>(major[k] + 12);  // any octave
        EXPECT_EQ(meas.CalcuDurOrMoll(), 1);
        EXPECT_EQ(staff.m_byMode, AUTOMODE_MAJOR);
        EXPECT_EQ(staff.m_byTonic, major[k]);
        EXPECT_EQ(staff.m_byKeyKind, meas.m_byKeyKind);
        last->m_byMidiKey = static_cast<BYTE>(minor[k] - 24);
        EXPECT_EQ(meas.CalcuDurOrMoll(), 1);
        EXPECT_EQ(staff.m_byMode, AUTOMODE_MINOR);
        EXPECT_EQ(staff.m_byTonic, minor[k]);
        // Elsewhere nothing is decided; steps count from the major tonic.
        last->m_byMidiKey = static_cast<BYTE>(major[k] + 2);
        EXPECT_EQ(meas.CalcuDurOrMoll(), 0);
        EXPECT_EQ(staff.m_byMode, AUTOMODE_UNDECIDED);
        EXPECT_EQ(staff.m_byTonic, major[k]);
    }
    // Signatures the tables do not know count as none.
    for (const auto& [kind, count] : {std::pair{1, 8}, {2, 12}, {0, 3}, {5, 2}}) {
        meas.m_byKeyKind = static_cast<BYTE>(kind);
        meas.m_lKeyCount = count;
        last->m_byMidiKey = 48;
        EXPECT_EQ(meas.CalcuDurOrMoll(), 1) << kind << "/" << count;
        EXPECT_EQ(staff.m_byTonic, 60);
    }

    // Steps by semitones above the tonic.
    const int majorSteps[12] = {1, 8, 2, 9, 3, 4, 10, 5, 11, 6, 12, 7};
    const int minorSteps[12] = {1, 8, 2, 3, 9, 4, 10, 5, 6, 11, 7, 12};
    for (const bool isMinor : {false, true}) {
        CAutoMeas m(&staff);
        m.m_bySplit = 0;
        staff.m_byMode = isMinor ? AUTOMODE_MINOR : AUTOMODE_MAJOR;
        staff.m_byTonic = isMinor ? 69 : 62;
        for (int i = 0; i < 12; ++i) {
            auto* n = new CAutoNode(&m);
            n->m_byMidiKey = static_cast<BYTE>(staff.m_byTonic + i + (i % 2 ? 12 : -12));
            m.m_arrNode.Add(n);
        }
        m.CalcuStepInform();
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(m.m_arrNode.GetAt(i)->m_byStep, (isMinor ? minorSteps : majorSteps)[i]) << i;
    }
}

TEST_F(MeasModelTest, TheCentreIsTheLongestStepAndTiesNeedAHeavierWeight) {
    const struct {
        const char* name;
        std::vector<std::vector<int>> steps;  // {step, duration, weight}
        int centre;
    } cases[] = {
        {"longest", {{1, 240, 3}, {5, 480, 1}}, 5},
        {"equal length and weight: the lower", {{1, 480, 1}, {5, 480, 1}}, 1},
        {"equal length, heavier higher", {{1, 480, 1}, {5, 480, 2}}, 5},
        {"equal length, lighter higher", {{3, 480, 2}, {12, 480, 1}}, 3},
        {"three equal, the heaviest wins", {{2, 120, 1}, {4, 120, 3}, {6, 120, 2}}, 4},
        {"nothing sounds", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAutoMeas m(&staff);
        for (const auto& s : c.steps) {
            m.m_dwDuration[0][s[0]] = static_cast<DWORD>(s[1]);
            m.m_byWeight[0][s[0]] = static_cast<BYTE>(s[2]);
            m.m_dwDuration[0][0] += static_cast<DWORD>(s[1]);
            m.m_byWeight[0][0] = static_cast<BYTE>(m.m_byWeight[0][0] + s[2]);
        }
        EXPECT_EQ(m.DecideCenter(0), 1);
        EXPECT_EQ(m.m_byCenter[0], c.centre);
    }
    EXPECT_EQ(meas.DecideCenter(3), 0);
    EXPECT_EQ(meas.SetCenterValue(13, 0), 0);
    EXPECT_EQ(meas.SetCenterValue(4, 3), 0);
    EXPECT_EQ(meas.SetCenterValue(12, 2), 1);
    EXPECT_EQ(meas.m_byCenter[2], 12);
}

TEST_F(MeasModelTest, ASecondHalfBelowThirtyOnePercentIsNoHalf) {
    const struct {
        DWORD total, second;
        int split;
    } cases[] = {{100, 30, 0}, {100, 31, 1}, {960, 240, 0}, {960, 480, 1}, {0, 0, 0}};
    for (const auto& c : cases) {
        CAutoMeas m(&staff);
        m.m_dwDuration[0][0] = c.total;
        m.m_dwDuration[2][0] = c.second;
        m.AlterBArea();
        EXPECT_EQ(m.m_bySplit, c.split) << c.second << " of " << c.total;
    }
}

TEST_F(MeasModelTest, TheFinalSplitWeighsTheStrongestChordToneAgainstTheCentres) {
    // Half centres 1 and 2 (no chord together unless the flag says so); the present
    // steps of each half and the whole-measure durations decide.
    const struct {
        const char* name;
        int fitsBoth;
        std::vector<std::pair<int, DWORD>> presentA, presentB;  // step, duration in the half
        std::vector<std::pair<int, DWORD>> whole;               // whole-measure durations
        int split;
        int superStep;
    } cases[] = {
        {"no chord tone, one chord fits both", 1, {}, {}, {{1, 480}, {2, 480}}, 0, 0},
        {"no chord tone, two chords", 0, {}, {}, {{1, 480}, {2, 480}}, 1, 0},
        {"a chord tone and one chord fits both", 1, {{3, 120}}, {}, {{1, 480}, {2, 480}, {3, 120}}, 0, 3},
        {"a weak chord tone keeps two chords", 0, {{3, 120}}, {{4, 240}}, {{1, 480}, {2, 480}, {3, 120}, {4, 240}},
         1, 4},
        {"a chord tone longer than a centre", 0, {{3, 240}}, {}, {{1, 480}, {2, 200}, {3, 240}}, 0, 3},
        {"equal chord tones: half A's", 0, {{3, 120}}, {{4, 120}}, {{1, 480}, {2, 480}, {3, 120}, {4, 120}}, 1,
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAutoMeas m(&staff);
        m.m_byCenter[1] = 1;
        m.m_byCenter[2] = 2;
        m.m_byFitsBoth = static_cast<BYTE>(c.fitsBoth);
        auto fill = [&m](int area, const std::vector<std::pair<int, DWORD>>& present) {
            int i = 0;
            for (const auto& [step, dur] : present) {
                m.m_Present[area][++i] = tagPresentNode{static_cast<BYTE>(step), 1, 0, dur};
                m.m_Present[area][0].dwDuration += dur;
            }
            m.m_Present[area][0].byStep = static_cast<BYTE>(i);
        };
        fill(1, c.presentA);
        fill(2, c.presentB);
        for (const auto& [step, dur] : c.whole) m.m_dwDuration[0][step] = dur;
        const tagPresentNode* super = m.GetSuperPresentNode();
        EXPECT_EQ(super ? super->byStep : 0, c.superStep);
        m.AlterDevide();
        EXPECT_EQ(m.m_byAreaMode, 2);
        EXPECT_EQ(m.m_bySplit, c.split);
    }
}

// ---- on scores -------------------------------------------------------------------------------

struct ModeCase {
    const char* name;
    BYTE keyKind;
    int keyCount;
    std::vector<short> lastNotes;  // the last note of each measure; 0 for a measure of rests
    int mode;
    int tonic;
    int keyMeas;
};

class ModeTest : public NamerTest {};

TEST_F(ModeTest, TheLastMeasureEndingOnATonicDecidesTheMode) {
    constexpr short kRest = 100;
    const ModeCase cases[] = {
        {"major tonic at the end", 0, 0, {D4, C5}, AUTOMODE_MAJOR, 60, 1},
        {"relative minor tonic at the end", 0, 0, {D4, A4}, AUTOMODE_MINOR, 69, 1},
        {"an earlier measure decides", 0, 0, {D4, C4, F4}, AUTOMODE_MAJOR, 60, 1},
        {"no measure decides", 0, 0, {D4, F4}, AUTOMODE_UNDECIDED, 60, 0},
        {"two sharps: D major", 1, 2, {E4, D5}, AUTOMODE_MAJOR, 62, 1},
        {"two sharps: B minor", 1, 2, {E4, B4}, AUTOMODE_MINOR, 71, 1},
        {"one flat: D minor", 2, 1, {G4, D4}, AUTOMODE_MINOR, 62, 1},
        {"no notes at all", 0, 0, {kRest, kRest}, AUTOMODE_NONOTES, 60, 0},
        {"rests at the end", 0, 0, {C4, kRest}, AUTOMODE_MAJOR, 60, 0},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        DocTest::SetUp();  // a fresh document
        Build(static_cast<LONG>(c.lastNotes.size()));
        if (c.keyCount) Key(c.keyKind, c.keyCount);
        for (size_t m = 0; m < c.lastNotes.size(); ++m) {
            if (c.lastNotes[m] == kRest)
                Enter(static_cast<LONG>(m), {Rest(WHOLE)});
            else
                Enter(static_cast<LONG>(m), {{G4, HALF}, {c.lastNotes[m], HALF}});
        }
        ASSERT_EQ(namer.Open(doc.get()), 1);
        ASSERT_EQ(namer.Analyse(0), 1);
        EXPECT_EQ(namer.Model().m_byMode, c.mode);
        EXPECT_EQ(namer.Model().m_byTonic, c.tonic);
        EXPECT_EQ(namer.Model().m_lKeyMeas, c.keyMeas);
        EXPECT_EQ(namer.Model().m_byKeyKind, c.keyCount ? c.keyKind : 0);
        namer.DeleteContents();
    }
}

std::vector<int> Steps(const tagCandidate& c) {
    std::vector<int> out;
    for (int i = 0; i < c.byCount; ++i) out.push_back(c.byPair[i][0]);
    return out;
}

std::vector<int> PresentSteps(const CAutoMeas& m, int area) {
    std::vector<int> out;
    for (int i = 1; i <= m.m_Present[area][0].byStep; ++i) out.push_back(m.m_Present[area][i].byStep);
    return out;
}

TEST_F(NamerTest, EqualHalfCentresMakeOneChordAroundTheWholeCentre) {
    Build(1);
    Enter(0, {{C4, QUARTER}, {E4, QUARTER}, {C4, QUARTER}, {G4, QUARTER}});
    ASSERT_EQ(namer.Open(doc.get()), 1);
    ASSERT_EQ(namer.Analyse(0), 1);
    CAutoMeas& m = namer.Meas(0);
    EXPECT_EQ(std::vector<int>(m.m_byCenter, m.m_byCenter + 3), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(m.m_bySplit, 0);
    EXPECT_EQ(m.m_byAreaMode, 1);
    EXPECT_EQ(Steps(m.m_Candidate[0]), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(m.m_Candidate[0].byCenterCount, 1);
    EXPECT_EQ(m.m_Candidate[1].byCount, 0);
    EXPECT_EQ(m.m_CandCode[0].byMatch, 3);
    EXPECT_EQ(m.m_CandCode[0].byCodeCount, 1);
    EXPECT_EQ(m.m_CandCode[0].byCode[0], 1);
}

TEST_F(NamerTest, AShortSecondHalfAndThreeFourStayWhole) {
    Build(2);
    Metre(1, 3, 4);
    Enter(0, {{C4, HALF, 1}, {D4, QUARTER}});  // the second half holds 25 percent
    Enter(1, {{C4, QUARTER}, {D4, QUARTER}, {F4, QUARTER}});
    ASSERT_EQ(namer.Open(doc.get()), 1);
    ASSERT_EQ(namer.Analyse(0), 1);
    EXPECT_EQ(namer.Meas(0).m_bySplit, 0);
    EXPECT_EQ(namer.Meas(0).m_byCenter[0], 1);
    CAutoMeas& threeFour = namer.Meas(1);
    EXPECT_EQ(threeFour.m_bySplit, 0);
    EXPECT_EQ(threeFour.m_byCenter[1], 0);
    EXPECT_EQ(threeFour.m_byCenter[2], 0);
    EXPECT_EQ(threeFour.m_dwDuration[1][0], 0u);
    // Weight breaks the tie of three equal steps: C on the downbeat.
    EXPECT_EQ(threeFour.m_byCenter[0], 1);
}

TEST_F(NamerTest, PresentStepsSortByLengthThenFewerNotes) {
    Build(2, 3, 4);
    Enter(0, {{C4, HALF}, {E4, EIGHTH}, {G4, SIXTEENTH}, {G4, SIXTEENTH}});
    Enter(1, {{C4, HALF}, {G4, EIGHTH}, {E4, SIXTEENTH}, {E4, SIXTEENTH}});
    ASSERT_EQ(namer.Open(doc.get()), 1);
    ASSERT_EQ(namer.Analyse(0), 1);
    EXPECT_EQ(PresentSteps(namer.Meas(0), 0), (std::vector<int>{3, 5}));
    EXPECT_EQ(PresentSteps(namer.Meas(1), 0), (std::vector<int>{5, 3}));
    const tagPresentNode& sum = namer.Meas(1).m_Present[0][0];
    EXPECT_EQ(sum.byCount, 3);
    EXPECT_EQ(sum.dwDuration, 240u);
    // The centre is no present step; the melody's chord holds all three.
    EXPECT_EQ(Steps(namer.Meas(1).m_Candidate[0]), (std::vector<int>{1, 5, 3}));
    EXPECT_EQ(namer.Meas(1).m_CandCode[0].byCode[0], 1);
}

TEST_F(NamerTest, AHalfTakesAChordToneThatSoundsLongerAsItsCentre) {
    Build(1);
    // E sounds in both halves: longer over the measure than C, the first half's centre.
    Enter(0, {{C4, QUARTER}, {E4, EIGHTH}, {E4, EIGHTH}, {G4, QUARTER}, {E4, QUARTER}});
    ASSERT_EQ(namer.Open(doc.get()), 1);
    ASSERT_EQ(namer.Analyse(0), 1);
    CAutoMeas& m = namer.Meas(0);
    EXPECT_EQ(std::vector<int>(m.m_byCenter, m.m_byCenter + 3), (std::vector<int>{3, 3, 5}));
    EXPECT_EQ(PresentSteps(m, 1), (std::vector<int>{1}));
    EXPECT_EQ(m.m_byAreaMode, 2);
    EXPECT_EQ(m.m_bySplit, 0);  // one chord serves both centres
    EXPECT_EQ(Steps(m.m_Candidate[0]), (std::vector<int>{3, 5, 1}));
    EXPECT_EQ(m.m_Candidate[0].byCenterCount, 2);
    EXPECT_EQ(m.m_CandCode[0].byMatch, 3);
    EXPECT_EQ(m.m_CandCode[0].byCode[0], 1);
}

}  // namespace

namespace {

TEST_F(NamerTest, AShortMarkedFirstMeasureIsAPickUp) {
    const struct {
        const char* name;
        int marked;
        bool full;
        int pickUp;
    } cases[] = {
        {"marked and short", 1, false, 1},
        {"marked but full", 1, true, 0},
        {"short, not marked", 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DocTest::SetUp();
        Build(2);
        Metre(0, 4, 4, c.marked);
        if (c.full)
            Enter(0, {{G4, WHOLE}});
        else
            Enter(0, {{G4, QUARTER}});
        Enter(1, {{C4, WHOLE}});
        ASSERT_EQ(namer.Open(doc.get()), 1);
        ASSERT_EQ(namer.Analyse(0), 1);
        EXPECT_EQ(namer.Model().m_byPickUp, c.pickUp);
        namer.DeleteContents();
    }
}

}  // namespace
