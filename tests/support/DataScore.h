// The saved scores of the test data (tests/data), opened as a host opens them.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "HostEntry.h"
#include "StreamFixture.h"

// A score of the test data loaded as a host loads it, not yet drawn; null, with a failure
// reported, when it cannot be read, and null when it does not load.
inline std::unique_ptr<CQNDoc> LoadedDataScore(const char* name) {
    streambytes::Bytes bytes;
    const std::string path = std::string(KESTRUNE_TEST_DATA_DIR) + "/" + name;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        for (int ch; (ch = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<BYTE>(ch));
        std::fclose(f);
    }
    EXPECT_FALSE(bytes.empty()) << "cannot read " << path;
    return bytes.empty() ? nullptr : Loaded(bytes);
}

// A score of the test data loaded and drawn once at 96 dpi; null, with a failure
// reported, when it cannot be read or loaded.
inline std::unique_ptr<CQNDoc> OpenedDataScore(const char* name) {
    auto doc = LoadedDataScore(name);
    EXPECT_TRUE(doc) << name;
    if (doc) host::DrawOnce(*doc);
    return doc;
}
