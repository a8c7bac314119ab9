// A measure read from a stream is timed in one pass over all voices; the reader used to
// run the pass again for each voice 1-8. Both ways must leave the same score: every
// symbol's times, flags and child list, every measure's list and time order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LargeScore.h"
#include "ScoreDescription.h"
#include "StreamFixture.h"
#include "StreamGolden.h"
#include "model/QNMeas.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/StreamRecords.h"

using namespace streambytes;

namespace {

class RetimeOnceTest : public StreamTest {
protected:
    void TearDown() override {
        SetRetimeEveryVoice(false);
        StreamTest::TearDown();
    }

    // Loads the bytes once per way and compares the two scores line by line.
    static void ExpectSameBothWays(const Bytes& bytes) {
        SetRetimeEveryVoice(true);
        auto everyVoice = Loaded(bytes);
        SetRetimeEveryVoice(false);
        auto once = Loaded(bytes);
        ASSERT_TRUE(everyVoice);
        ASSERT_TRUE(once);
        const std::vector<std::string> a = DescribeScore(*everyVoice);
        const std::vector<std::string> b = DescribeScore(*once);
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "line " << i;
        EXPECT_EQ(SaveBytes(*everyVoice), SaveBytes(*once));
    }
};

TEST_F(RetimeOnceTest, TheGoldenStreamLoadsAlikeBothWays) { ExpectSameBothWays(GoldenStream()); }

// The score of the stream benchmark, at its full size.
TEST_F(RetimeOnceTest, TheBenchmarkScoreLoadsAlikeBothWays) {
    LargeScoreCounts counts;
    auto doc = MakeLargeScore(4, 400, counts);
    ASSERT_TRUE(doc);
    ExpectSameBothWays(SaveBytes(*doc));
}

// Damaged trees that the time-order walk cuts on its first pass, so that a second walk
// sees another tree: the per-voice passes must still run for them.
TEST_F(RetimeOnceTest, TreesTheFirstPassCutsLoadAlikeBothWays) {
    auto note = [](uint32_t key, int16_t x, uint8_t voice) {
        Msg n = Note(key, x, kQuarter, 0);
        n.voice = voice;
        return n;
    };
    Msg inner;
    inner.kind = 20;
    inner.key = 3;
    inner.voice = 2;
    inner.entries = {Owned(note(4, 0, 2))};
    Msg outer;  // a beam whose only member is a beam: empty after the first walk
    outer.kind = 20;
    outer.key = 2;
    outer.voice = 2;
    outer.entries = {Owned(inner)};
    Msg host = note(5, 64, 1);  // a note holding a note: the inner one is unlinked
    host.entries = {Owned(note(6, 64, 1))};
    Msg beam;  // a regular beam of voice 1 after them
    beam.kind = 20;
    beam.key = 7;
    beam.voice = 1;
    beam.entries = {Owned(note(8, 128, 1)), Owned(note(9, 192, 1))};

    Staff staff;
    staff.name = "S";
    staff.entries = {Owned(StaffName(1, "S"))};
    staff.measures = {Measure(0, 1, {Owned(outer), Owned(host), Owned(beam)})};
    ExpectSameBothWays(Stream(SystemRecord({staff}, {}), {}));
}

}  // namespace
