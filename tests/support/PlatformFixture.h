// A test that starts and ends with the platform layer as a fresh process has it: no
// fonts, windows, host answers or event log left over from another test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "Host.h"

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override { platform::ResetPlatformState(); }
    void TearDown() override { platform::ResetPlatformState(); }
};

// A platform test whose documents find the music font the build made, so that its
// glyphs are drawn and measured (without it, the font mapper's stand-in is).
class MusicFontTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
#ifdef KESTRUNE_MUSIC_FONT_PATH
        platform::Settings().fontFolders = {std::filesystem::path(KESTRUNE_MUSIC_FONT_PATH).parent_path().string()};
#endif
    }
};
