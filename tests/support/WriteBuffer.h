// A buffer that a record writer grows (pointer, used length, capacity), freed at the
// end of the test.
#pragma once

#include <vector>

#include "wintypes.h"

struct BufferOwner {
    BufferOwner() = default;
    BufferOwner(const BufferOwner&) = delete;
    BufferOwner& operator=(const BufferOwner&) = delete;
    ~BufferOwner() { delete[] p; }
    // The bytes written so far.
    std::vector<BYTE> Bytes() const { return std::vector<BYTE>(p, p + used); }

    BYTE* p = nullptr;
    DWORD used = 0;
    DWORD cap = 0;
};
