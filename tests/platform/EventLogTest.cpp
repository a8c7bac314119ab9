// The default host's event log: a host that keeps the default and never clears it does
// not grow without bound.
#include <gtest/gtest.h>

#include "Host.h"
#include "PlatformFixture.h"

namespace {

using EventLogTest = PlatformTest;

// The newest events stay, in order; the oldest go and are counted, and clearing the log
// starts the count again.
TEST_F(EventLogTest, KeepsTheNewestEventsAndCountsThoseThatWent) {
    const auto& log = platform::EventLog();
    for (const size_t total : {platform::kEventLogLimit, 3 * platform::kEventLogLimit + 7}) {
        SCOPED_TRACE(total);
        platform::ClearEventLog();
        for (size_t i = 0; i < total; ++i) platform::Host().MessageBeep(static_cast<UINT>(i));
        EXPECT_LE(log.size(), platform::kEventLogLimit);
        EXPECT_GE(log.size(), platform::kEventLogLimit / 2);
        const uint64_t dropped = platform::DroppedEventCount();
        EXPECT_EQ(log.size() + dropped, total);
        size_t outOfPlace = 0;
        for (size_t i = 0; i < log.size(); ++i)
            outOfPlace += log[i].kind != platform::HostEvent::Beep || log[i].type != dropped + i;
        EXPECT_EQ(outOfPlace, 0u);
    }
    platform::ClearEventLog();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(platform::DroppedEventCount(), 0u);
}

}  // namespace
