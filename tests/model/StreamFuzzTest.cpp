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
