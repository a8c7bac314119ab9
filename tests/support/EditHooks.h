// Hooks of the editing test host: free memory as the platform reports it, checked
// allocations that fail on demand, and the out-of-memory messages the library showed.
#pragma once

#include <algorithm>
#include <string>

#include "Host.h"

// While it lives, the free-memory check (IsEnoughMemory) fails.
class MemoryShortage {
public:
    MemoryShortage() { platform::DefaultHost().availableMemory = 0; }
    ~MemoryShortage() { platform::DefaultHost().availableMemory.reset(); }
    MemoryShortage(const MemoryShortage&) = delete;
    MemoryShortage& operator=(const MemoryShortage&) = delete;
};

// Checked allocations (new (std::nothrow)) of this test program: while armed, the first
// n succeed and every later one answers null. Ordinary new is never failed. Defined
// in support/AllocationHook.cpp, linked into the test programs that use it.
namespace alloc_hook {
void FailCheckedAfter(long n);
// Only the checked allocation after the first n fails; those after it succeed again,
// so that a failure the library drops goes on to look like success.
void FailOneChecked(long n);
void Disarm();
// Checked allocations refused since the hook was last armed.
long Refused();
}  // namespace alloc_hook

// The out-of-memory messages (ShowErrorMessage(1)) in the host's event log; the host
// answers No, so the library carries on.
inline int OutOfMemoryMessages() {
    const auto& log = platform::EventLog();
    return static_cast<int>(std::count_if(log.begin(), log.end(), [](const platform::HostEvent& e) {
        return e.kind == platform::HostEvent::MessageBox && e.text == "Out of Memory !!!";
    }));
}
