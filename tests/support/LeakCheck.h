// The leak checker's answer at once, for a test that ends threads or drops objects and
// would otherwise hear of a leak only at the exit of the whole program.
#pragma once

#if defined(__has_include)
#if __has_include(<sanitizer/lsan_interface.h>) && (defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_LEAK__))
#include <sanitizer/lsan_interface.h>
#define KESTRUNE_LEAK_CHECK 1
#endif
#endif

// Nonzero when memory the process allocated is no longer reachable (the checker prints
// where it was allocated); always 0 in a build without the leak checker.
inline int LeaksNow() {
#ifdef KESTRUNE_LEAK_CHECK
    return __lsan_do_recoverable_leak_check();
#else
    return 0;
#endif
}
