// The lock over what a drawing pass allocates from the symbol pools and arenas.
#pragma once

#include <mutex>

// Pages of one document may be drawn on several threads at once. The symbol pools and a
// loaded score's arena are not locked (loading depends on their speed), so the little a
// pass takes from them (a symbol copied to be drawn, handles made at a symbol's first
// drawing, the handles a just-read note makes when first asked for) is made and freed
// under this lock (recursive: a copied symbol may make handles as it draws).
inline std::recursive_mutex& PassAllocationMutex() {
    static auto* mutex = new std::recursive_mutex;
    return *mutex;
}
using PassAllocationLock = std::lock_guard<std::recursive_mutex>;
