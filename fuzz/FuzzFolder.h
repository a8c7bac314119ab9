// A temporary folder for the targets whose readers take files: one per run, removed
// when the process ends, and the input written into it as a file.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "FuzzCheck.h"

namespace fuzzcheck {

// The name outlives the static destructors, which run before the folder is removed.
inline const std::string& Folder() {
    static const std::string* const folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kestrune-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) Fail("no temporary folder");
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(Folder(), ignored);
        });
        return new std::string(pattern);
    }();
    return *folder;
}

inline void PutFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) Fail("the input file cannot be made");
    const bool ok = (size == 0 || std::fwrite(data, 1, size, f) == size);
    if (std::fclose(f) != 0 || !ok) Fail("the input file cannot be written");
}

}  // namespace fuzzcheck
