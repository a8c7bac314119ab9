// The bytes a memory file holds, for tests that look at what a writer put there.
#pragma once

#include <vector>

#include "File.h"

// Everything the file holds, whatever its position; the position ends at the end.
inline std::vector<BYTE> MemFileBytes(CMemFile& file) {
    std::vector<BYTE> bytes(file.GetLength());
    file.SeekToBegin();
    if (!bytes.empty()) file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}
