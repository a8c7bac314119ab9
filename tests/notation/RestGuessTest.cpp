#include <vector>

#include "ScoreFixture.h"
#include "notation/RestGuess.h"

namespace {

class RestGuessTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        CQNMeas::PrepGuess(240);
    }
    // A note of the voice performed at a start for a duration, as a MIDI read leaves it.
    CQNMsg* Performed(CQNMeas* m, short start, short ticks, BYTE voice = 1) {
        CQNMsg* n = AddSymbol(m, QNMSG_NOTE, static_cast<short>(start * 256 / m->WholeCount), 0, 3, voice);
        n->m_nSecondTime = start;
        n->m_nStartTime = start;
        n->m_nPlayTime = ticks;
        return n;
    }
    // (start, length code, dots) of the rests of a voice, by start.
    struct RestSeen {
        short start;
        WORD code;
        BYTE dots;
        bool operator==(const RestSeen&) const = default;
    };
    static std::vector<RestSeen> Rests(CQNMeas* m, BYTE voice) {
        std::vector<RestSeen> rests;
        ForEachMsg(m, [&](CQNMsg* p) {
            if (p->m_byKind == QNMSG_REST && p->m_byVoice == voice)
                rests.push_back({p->m_nStartTime, p->m_wLengthCode, p->m_byDots});
        });
        return rests;
    }
};

TEST_F(RestGuessTest, TableHalvesFromAWholeNote) {
    const std::vector<WORD> expected = {960, 480, 240, 120, 60, 30, 15, 7, 3};
    EXPECT_EQ(std::vector<WORD>(g_wGuessLength + 1, g_wGuessLength + 10), expected);
}

TEST_F(RestGuessTest, DurationsTakeTheNearestValue) {
    struct Case {
        unsigned long duration;
        short result;
        WORD code;
        BYTE dots;
    } cases[] = {
        {200, 1, 3, 0},   // quarter
        {195, 1, 3, 0},   // more than three quarters of a quarter
        {360, 1, 3, 1},   // dotted quarter
        {420, 1, 2, 0},   // half
        {1000, 1, 1, 0},  // whole
        {1680, 1, 1, 2},  // double-dotted whole
        {45, 1, 6, 1},    // dotted thirty-second
    };
    for (const Case& c : cases) {
        CQNMsg note;
        EXPECT_EQ(note.CalcNoteRestKind(240, c.duration, 64), c.result) << c.duration;
        EXPECT_EQ(note.m_wLengthCode, c.code) << c.duration;
        EXPECT_EQ(note.m_byDots, c.dots) << c.duration;
    }
}

TEST_F(RestGuessTest, DurationsWithoutAValueAreRefused) {
    CQNMsg note;
    note.m_wLengthCode = 4;
    EXPECT_EQ(note.CalcNoteRestKind(240, 2, 64), -1);  // rounds to nothing
    EXPECT_EQ(note.m_wLengthCode, 4);
    // A grid finer than a tick would divide by zero.
    EXPECT_EQ(note.CalcNoteRestKind(240, 200, 1000), -1);
    EXPECT_EQ(note.CalcNoteRestKind(240, 200, 0), -1);
    EXPECT_EQ(note.m_wLengthCode, 4);
    // Without a table no value fits.
    CQNMeas::PrepGuess(0);
    EXPECT_EQ(note.CalcNoteRestKind(240, 200, 64), -1);
}

TEST_F(RestGuessTest, SilencesAtBothEndsGetRests) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    Performed(m, 240, 240);
    Performed(m, 480, 240);
    EXPECT_EQ(m->MakeRests(1, 240, 0), 1);
    const std::vector<RestSeen> expected = {{0, 3, 0}, {720, 3, 0}};
    EXPECT_EQ(Rests(m, 1), expected);
}

TEST_F(RestGuessTest, AVoiceThatStopsEarlyWithoutAnEarlierGapGetsNone) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    Performed(m, 0, 240);
    Performed(m, 240, 240);
    EXPECT_EQ(m->MakeRests(1, 240, 5), 1);
    EXPECT_TRUE(Rests(m, 1).empty());
}

TEST_F(RestGuessTest, EmptyMeasuresAndOtherVoices) {
    Build(1, 2);
    EXPECT_EQ(Meas(0, 0)->MakeRests(1, 240, 5), 0);
    CQNMeas* m = Meas(0, 1);
    Performed(m, 240, 240, 2);
    EXPECT_EQ(m->MakeRests(1, 240, 5), 1);
    EXPECT_TRUE(Rests(m, 1).empty());
    // A measure without a time signature has no beats to fill.
    m->m_nNumerator = 0;
    EXPECT_EQ(m->MakeRests(2, 240, 5), 0);
    EXPECT_TRUE(Rests(m, 2).empty());
}

TEST_F(RestGuessTest, RestsFallOnBeatsAndTheLastOnlyFillsWhatIsLeft) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    Performed(m, 120, 300);  // silent before, and from 420 on
    EXPECT_EQ(m->MakeRests(1, 240, 5), 1);
    // Every rest of a silence carries its start; the last beat shrinks to the 180
    // ticks the voice has left, a dotted eighth.
    const std::vector<RestSeen> expected = {{0, 3, 0}, {420, 3, 0}, {420, 4, 1}};
    EXPECT_EQ(Rests(m, 1), expected);
}

}  // namespace
