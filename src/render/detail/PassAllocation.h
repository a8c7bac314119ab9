// The lock over what a drawing pass allocates from the symbol pools.
#pragma once

#include <mutex>

// Pages of one document may be drawn on several threads at once. The symbol pools are
// not locked (loading depends on their speed), so the little a pass takes from them (a
// symbol copied to be drawn, handles made at a symbol's first drawing) is made and
// freed under this lock (recursive: a copied symbol may make handles as it draws).
inline std::recursive_mutex& PassAllocationMutex() {
    static auto* mutex = new std::recursive_mutex;
    return *mutex;
}
using PassAllocationLock = std::lock_guard<std::recursive_mutex>;
