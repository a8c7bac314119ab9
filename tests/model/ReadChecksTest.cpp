// The reader leaves out the walks over the whole score (stray references, symbols hung
// from nothing) when its records show that they would change nothing. Reading with the
// walks always run and reading as the records tell must give the same result code, the
// same score, the same saved bytes and no symbol left behind, on sound streams and
// damaged ones alike.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "LargeScore.h"
#include "ScoreDescription.h"
#include "StreamFixture.h"
#include "StreamGolden.h"
#include "model/ReadChecks.h"

using namespace streambytes;

namespace {

struct Outcome {
    short result = 0;
    std::vector<std::string> score;
    Bytes saved;
    size_t leftBehind = 0;  // symbols alive after the document is gone
};

Outcome Read(const Bytes& bytes, bool bAlwaysWalk) {
    SystemReadChecks::SetAlwaysWalk(bAlwaysWalk);
    Outcome o;
    const size_t before = CQNMsg::LiveCount();
    {
        auto doc = std::make_unique<CQNDoc>();
        o.result = LoadBytes(*doc, bytes);
        if (o.result == 1) {
            o.score = DescribeScore(*doc);
            o.saved = SaveBytes(*doc);
        }
    }
    o.leftBehind = CQNMsg::LiveCount() - before;
    SystemReadChecks::SetAlwaysWalk(false);
    return o;
}

class ReadChecksTest : public StreamTest {
protected:
    void TearDown() override {
        SystemReadChecks::SetAlwaysWalk(false);
        StreamTest::TearDown();
    }

    static void ExpectSameBothWays(const Bytes& bytes, const std::string& what) {
        const Outcome walked = Read(bytes, true);
        const Outcome told = Read(bytes, false);
        ASSERT_EQ(walked.result, told.result) << what;
        ASSERT_EQ(walked.score.size(), told.score.size()) << what;
        for (size_t i = 0; i < walked.score.size(); ++i) ASSERT_EQ(walked.score[i], told.score[i]) << what;
        EXPECT_EQ(walked.saved, told.saved) << what;
        EXPECT_EQ(walked.leftBehind, 0u) << what;
        EXPECT_EQ(told.leftBehind, 0u) << what;
    }
};

TEST_F(ReadChecksTest, SoundScoresReadAlike) {
    ExpectSameBothWays(GoldenStream(), "golden stream");
    LargeScoreCounts counts;
    auto doc = MakeLargeScore(4, 100, counts);
    ASSERT_TRUE(doc);
    ExpectSameBothWays(SaveBytes(*doc), "benchmark score");
}

// One staff of two measures, or two staves, with the references a damaged stream can
// hold: each is either kept (it names a childless tie, slur or tuplet) or dropped, by
// the walk over its staff or by the one at the end, and symbols that hang from nothing
// are deleted.
TEST_F(ReadChecksTest, DamagedReferencesReadAlike) {
    auto staffOf = [](std::vector<Entry> first, std::vector<Entry> second, std::vector<Entry> staffLevel = {},
                      uint32_t nameKey = 1) {
        Staff staff;
        staff.name = "S";
        staff.entries = {Owned(StaffName(nameKey, "S"))};
        for (Entry& e : staffLevel) staff.entries.push_back(std::move(e));
        Meas a;
        a.entries = std::move(first);
        Meas b;
        b.entries = std::move(second);
        staff.measures = {a, b};
        return staff;
    };
    auto one = [&](std::vector<Entry> first, std::vector<Entry> second = {}, std::vector<Entry> staffLevel = {}) {
        return Stream(SystemRecord({staffOf(std::move(first), std::move(second), std::move(staffLevel))}, {}), {});
    };
    const Msg tiedNote = Note(2, 0, kHalf, 0, {Owned(Link(kTie, 3, 2, 5))});
    Msg tieWithChild = Link(kTie, 3, 2, 5);
    tieWithChild.entries = {Owned(LyricOf(9, "x"))};
    Msg slurAfter = Note(6, 0, kHalf, 0, {Owned(Link(kSlur, 7, 6, 5))});
    Msg dynamic;  // the time order lists it
    dynamic.kind = 27;
    dynamic.key = 4;
    dynamic.x = 64;

    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"a tie named by the next note", one({Owned(tiedNote), Owned(Note(5, 128, kHalf, 480, {Ref(3)}))})},
        {"a reference to a note", one({Owned(tiedNote), Owned(Note(5, 128, kHalf, 480, {Ref(2)}))})},
        {"a reference to nothing", one({Owned(tiedNote), Owned(Note(5, 128, kHalf, 480, {Ref(77)}))})},
        {"a reference to a dynamic",
         one({Owned(dynamic), Owned(Note(5, 128, kHalf, 480, {Ref(4)}))})},
        {"a reference to its owner", one({Owned(Note(5, 128, kHalf, 480, {Ref(5)}))})},
        {"a reference to a tie with a child",
         one({Owned(Note(2, 0, kHalf, 0, {Owned(tieWithChild)})), Owned(Note(5, 128, kHalf, 480, {Ref(3)}))})},
        {"a reference to a slur of the next measure",
         one({Owned(Note(5, 128, kHalf, 480, {Ref(7)}))}, {Owned(slurAfter)})},
        {"a reference on the staff", one({Owned(tiedNote)}, {}, {Ref(3)})},
        // The staff's own symbols are read before its pending links are gathered: this
        // reference keeps the slot of stream key 12, which the tie listed under 12 (its
        // own key is 3) never fills.
        {"a staff symbol's reference that is never resolved",
         one({Owned(Note(2, 0, kHalf, 0, {Entry{12, true, MsgRecord(Link(kTie, 3, 2, 5))}}))}, {},
             {Owned(Note(20, 0, kHalf, 0, {Ref(12)}))})},
        {"a tie owned twice", one({Owned(tiedNote), Owned(Note(5, 128, kHalf, 480, {Owned(Link(kTie, 3, 2, 5))}))})},
        {"a note inside a note", one({Owned(Note(2, 0, kHalf, 0, {Owned(Note(4, 0, kHalf, 0))}))})},
        {"a reference to a tie of a later staff",
         Stream(SystemRecord({staffOf({Owned(Note(5, 128, kHalf, 480, {Ref(3)}))}, {}),
                              staffOf({Owned(Note(2, 0, kHalf, 0, {Owned(Link(kTie, 3, 2, 5))}))}, {}, {}, 30)},
                             {}),
                {})},
        {"a reference to a note of a later staff",
         Stream(SystemRecord({staffOf({Owned(Note(5, 128, kHalf, 480, {Ref(2)}))}, {}),
                              staffOf({Owned(Note(2, 0, kHalf, 0))}, {}, {}, 30)},
                             {}),
                {})},
    };
    for (const Case& c : cases) {
        ExpectSameBothWays(c.bytes, c.what);
        if (HasFatalFailure()) return;
    }
}

TEST_F(ReadChecksTest, ChangedBytesReadAlike) {
    const Bytes golden = GoldenStream();
    std::mt19937 rng(20261213);
    std::uniform_int_distribution<size_t> where(4, golden.size() - 5);  // the length fields stay
    std::uniform_int_distribution<int> value(0, 255);
    for (int i = 0; i < 500; ++i) {
        Bytes bytes = golden;
        for (int n = 0; n < 1 + i % 3; ++n) bytes[where(rng)] = static_cast<uint8_t>(value(rng));
        ExpectSameBothWays(bytes, "change " + std::to_string(i));
        if (HasFatalFailure()) return;
    }
}

}  // namespace
