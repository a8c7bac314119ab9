// A test that starts and ends with the platform layer as a fresh process has it: no
// fonts, windows, host answers or event log left over from another test.
#pragma once

#include <gtest/gtest.h>

#include "Host.h"

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override { platform::ResetPlatformState(); }
    void TearDown() override { platform::ResetPlatformState(); }
};
