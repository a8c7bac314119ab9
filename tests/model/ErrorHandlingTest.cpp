#include <gtest/gtest.h>

#include "PlatformFixture.h"
#include "model/ErrorHandling.h"
#include "platform.h"

namespace {

class ErrorHandlingTest : public PlatformTest {};

TEST_F(ErrorHandlingTest, OnlyCodeOneSpeaksAndNoLetsTheProgramGoOn) {
    ShowErrorMessage(2);
    EXPECT_TRUE(platform::EventLog().empty());
    ShowErrorMessage(1);  // nobody answers: No
    ASSERT_EQ(platform::EventLog().size(), 1u);
    EXPECT_EQ(platform::EventLog()[0].text, "Out of Memory !!!");
    EXPECT_EQ(platform::EventLog()[0].type & MB_TYPEMASK, MB_YESNO);
    EXPECT_EQ(platform::EventLog()[0].answer, IDNO);
}

TEST_F(ErrorHandlingTest, AnsweringYesEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            platform::DefaultHost().messageBoxAnswers.push_back(IDYES);
            ShowErrorMessage(1);
            std::exit(3);  // not reached
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ErrorHandlingTest, MemoryCheckComparesTheClampedFigure) {
    struct Case { uint64_t available; LONG asked; int want; };
    const Case cases[] = {
        {2'000'000, 1'000'000, 1},
        {999'999, 1'000'000, 0},
        {uint64_t{64} << 30, 1'000'000, 1},  // a 64-bit figure must not read as negative
        {0, 0, 1},
    };
    for (const Case& c : cases) {
        platform::ResetPlatformState();
        platform::DefaultHost().availableMemory = c.available;
        EXPECT_EQ(IsEnoughMemory(c.asked), c.want) << c.available;
        EXPECT_EQ(platform::EventLog().size(), c.want ? 0u : 1u);
    }
}

}  // namespace
