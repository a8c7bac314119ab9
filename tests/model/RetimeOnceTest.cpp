// A measure read from a stream is timed in one pass over all voices; the reader used to
// run the pass again for each voice 1-8. Both ways must leave the same score: every
// symbol's times, flags and child list, every measure's list and time order.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "LargeScore.h"
#include "StreamFixture.h"
#include "StreamGolden.h"
#include "model/QNMeas.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/StreamRecords.h"

using namespace streambytes;

namespace {

std::string Entries(const CQNObject& o) {
    std::string s;
    for (int i = 0; i < o.m_arrMsgEntry.GetSize(); ++i) {
        const tagMSGENTRY* e = o.m_arrMsgEntry.GetAt(i);
        s += " " + std::to_string(e->dwKey) + (e->byOwned ? "o" : "r");
    }
    return s;
}

// One line per measure and per symbol of the loaded score.
std::vector<std::string> Describe(const CQNDoc& doc) {
    std::vector<std::string> lines;
    const CQNSystem* score = doc.m_arrSystem.GetAt(0);
    for (const auto* list : {&score->m_arrStaff, &score->m_arrOssiaStaff}) {
        for (int s = 0; s < list->GetSize(); ++s) {
            const CQNStaff* staff = list->GetAt(s);
            for (LONG m = 0; m < staff->GetMeasNum(); ++m) {
                const CQNMeas* meas = staff->GetMeas(m);
                std::string line = "staff " + std::to_string(s) + " meas " + std::to_string(m) + " whole " +
                                   std::to_string(meas->WholeCount) + " children" + Entries(*meas) + " order";
                for (int i = 0; i < meas->NextMsgArray.GetSize(); ++i)
                    line += " " + std::to_string(meas->NextMsgArray.GetAt(i));
                lines.push_back(line);
            }
        }
    }
    for (int k = 1; k < score->m_arrMsgMap.GetSize(); ++k) {
        const CQNMsg* p = score->m_arrMsgMap.GetAt(k);
        if (!p) continue;
        char text[200];
        std::snprintf(text, sizeof text,
                      "key %d kind %d voice %d start %d second %d play %d flags %04x parent %d/%u value %ld/%d "
                      "height %ld head %u children",
                      k, p->m_byKind, p->m_byVoice, p->m_nStartTime, p->m_nSecondTime, p->m_nPlayTime, p->m_wFlags,
                      p->m_byParentType,
                      p->m_pParent && p->m_byParentType == QNOBJ_MSG ? p->m_pParent->m_dwKey : 0u,
                      static_cast<long>(p->m_lValue), p->m_nValue, static_cast<long>(p->m_lNoteHeight), p->m_wHeadLen);
        std::string line = text + Entries(*p) + " head";
        for (WORD i = 0; p->m_pHead && i < p->m_wHeadLen; ++i) line += " " + std::to_string(p->m_pHead[i]);
        lines.push_back(line);
    }
    return lines;
}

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
        const std::vector<std::string> a = Describe(*everyVoice);
        const std::vector<std::string> b = Describe(*once);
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
