// Damaged streams: every cut of the golden stream and a thousand changed bytes either
// load cleanly or fail with -1; the sanitizers watch for anything read out of bounds.
#include <gtest/gtest.h>

#include <random>

#include "StreamFixture.h"
#include "StreamGolden.h"
#include "model/QNSystem.h"

using namespace streambytes;

class StreamFuzzTest : public StreamTest {
protected:
    // Loads the bytes; a document that loads must save again and its stream load too.
    static void LoadsCleanlyOrFails(const Bytes& bytes, const char* what, size_t at) {
        auto doc = std::make_unique<CQNDoc>();
        const short r = LoadBytes(*doc, bytes);
        ASSERT_TRUE(r == 1 || r == -1) << what << " " << at;
        if (r != 1) return;
        short saved = 0;
        const Bytes again = SaveBytes(*doc, &saved);
        ASSERT_EQ(saved, 1) << what << " " << at;
        ASSERT_TRUE(Loaded(again)) << what << " " << at;
    }
};

TEST_F(StreamFuzzTest, EveryCutOfTheGoldenStream) {
    const Bytes golden = GoldenStream();
    for (size_t n = 0; n < golden.size(); ++n) {
        // The file ends early, its length field unchanged (the closing length field
        // is not read) ...
        Bytes cut(golden.begin(), golden.begin() + static_cast<long>(n));
        if (n < golden.size() - 4) {
            EXPECT_EQ(LoadBytes(*std::make_unique<CQNDoc>(), cut), -1) << "file cut at " << n;
        }
        // ... and the stream itself ends early, its length field telling the truth,
        // so that every record reader meets the end.
        if (n < 4) continue;
        const uint32_t inner = static_cast<uint32_t>(n - 4);
        for (int i = 0; i < 4; ++i) cut[i] = static_cast<uint8_t>(inner >> (8 * i));
        LoadsCleanlyOrFails(cut, "stream cut at", n);
        if (HasFatalFailure()) return;
    }
}

TEST_F(StreamFuzzTest, AThousandChangedBytes) {
    const Bytes golden = GoldenStream();
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<size_t> where(4, golden.size() - 5);  // the length fields stay
    std::uniform_int_distribution<int> value(0, 255);
    int loaded = 0;
    for (int i = 0; i < 1000; ++i) {
        Bytes bytes = golden;
        const size_t at = where(rng);
        uint8_t v = static_cast<uint8_t>(value(rng));
        if (v == bytes[at]) v ^= 0xFF;
        bytes[at] = v;
        auto doc = std::make_unique<CQNDoc>();
        const short r = LoadBytes(*doc, bytes);
        ASSERT_TRUE(r == 1 || r == -1) << "byte " << at;
        if (r == 1) {
            ++loaded;
            short saved = 0;
            SaveBytes(*doc, &saved);
            ASSERT_EQ(saved, 1) << "byte " << at;
        }
    }
    // Most single changes hit a field whose value any reader takes.
    EXPECT_GT(loaded, 100);
}

namespace {

// A beam or chord of the given kind: the notes it owns, plus references to keys.
Msg Container(uint8_t kind, uint32_t key, std::vector<Entry> entries) {
    Msg m;
    m.kind = kind;
    m.key = key;
    m.entries = std::move(entries);
    return m;
}

Staff OneStaff(const std::string& name, uint32_t nameKey, std::vector<Meas> measures) {
    Staff st;
    st.name = name;
    st.entries = {Owned(StaffName(nameKey, name))};
    st.measures = std::move(measures);
    return st;
}

}  // namespace

TEST_F(StreamFuzzTest, ContainersListingThemselvesOrEachOtherLoadOrFail) {
    constexpr uint8_t kBeam = 20, kChord = 37;
    auto beam = [&](uint32_t key, uint32_t note, std::vector<Entry> refs) {
        std::vector<Entry> e = {Owned(Note(note, 0, kEighth, 0)), Owned(Note(note + 1, 20, kEighth, 120))};
        e.insert(e.end(), refs.begin(), refs.end());
        return Owned(Container(kBeam, key, e));
    };
    auto chord = [&](uint32_t key, uint32_t note, std::vector<Entry> refs) {
        std::vector<Entry> e = {Owned(Note(note, 0, kWhole, 0)), Owned(Note(note + 1, 0, kWhole, 0))};
        e.insert(e.end(), refs.begin(), refs.end());
        return Owned(Container(kChord, key, e));
    };
    struct Case {
        const char* what;
        std::vector<Staff> staves;
    };
    const Case cases[] = {
        {"beam lists itself", {OneStaff("A", 1, {Measure(40, 1, {beam(10, 11, {Ref(10)})})})}},
        {"chord lists itself", {OneStaff("A", 1, {Measure(40, 1, {chord(20, 21, {Ref(20)})})})}},
        {"chord inside a beam lists the beam",
         {OneStaff("A", 1,
                   {Measure(40, 1,
                            {Owned(Container(kBeam, 30, {Owned(Container(kChord, 31, {Owned(Note(32, 0, kEighth, 0)),
                                                                                     Ref(30)})),
                                                         Owned(Note(33, 20, kEighth, 120)), Ref(31)}))})})}},
        {"beams of two measures list each other",
         {OneStaff("A", 1, {Measure(40, 1, {beam(40, 41, {Ref(50)})}), Measure(10, 1, {beam(50, 51, {Ref(40)})})})}},
        {"chords of two staves list each other",
         {OneStaff("A", 1, {Measure(40, 1, {chord(60, 61, {Ref(70)})})}),
          OneStaff("B", 2, {Measure(40, 1, {chord(70, 71, {Ref(60)})})})}},
    };
    for (const Case& c : cases) {
        const size_t live = CQNMsg::LiveCount();
        {
            auto doc = std::make_unique<CQNDoc>();
            const short r = LoadBytes(*doc, Stream(SystemRecord(c.staves, {}), {}));
            ASSERT_TRUE(r == 1 || r == -1) << c.what;
            if (r == 1) {
                // No symbol keeps a member that leads back to itself or out of its tree.
                CQNSystem* pSystem = doc->m_arrSystem.GetAt(0);
                for (int k = 1; k < pSystem->m_arrMsgMap.GetSize(); ++k) {
                    CQNMsg* pMsg = pSystem->GetMsgFromMap(static_cast<DWORD>(k));
                    if (!pMsg) continue;
                    for (int i = 0; i < pMsg->m_arrMsgEntry.GetSize(); ++i) {
                        const tagMSGENTRY* e = pMsg->m_arrMsgEntry.GetAt(i);
                        EXPECT_NE(pSystem->GetMsgFromMap(e->dwKey), pMsg) << c.what;
                        if (e->byOwned != 1) {
                            const CQNMsg* pTarget = pSystem->GetMsgFromMap(e->dwKey);
                            EXPECT_TRUE(pTarget && pTarget->m_byKind != kBeam && pTarget->m_byKind != kChord)
                                << c.what;
                        }
                    }
                }
                short saved = 0;
                const Bytes again = SaveBytes(*doc, &saved);
                EXPECT_EQ(saved, 1) << c.what;
                EXPECT_TRUE(Loaded(again)) << c.what;
            }
        }
        EXPECT_EQ(CQNMsg::LiveCount(), live) << c.what;
    }
}
