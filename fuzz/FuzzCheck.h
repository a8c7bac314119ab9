// What every fuzz target checks around one input.
//
// The leak checker reports only memory that nothing points to: a symbol an input made
// that something long-lived still points at (a process-wide table or list, a symbol of
// another document) is not reported. So the targets also compare the count of live
// symbols before an input with the count once everything the input made is gone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Host.h"
#include "model/QNMsg.h"

namespace fuzzcheck {

[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "==fuzz== %s\n", what);
    std::fflush(stderr);
    std::abort();
}

// Aborts with the message unless the condition holds.
inline void Expect(bool ok, const char* what) {
    if (!ok) Fail(what);
}

// Runs one input: `body` makes, checks and destroys everything of the input. Aborts
// when more symbols are alive afterwards than before. The default host logs every
// event (a document asks it for strings it does not have), so the log is emptied
// after each input; over millions of inputs it would fill the memory.
template <class Body>
int Run(Body body) {
    const size_t before = CQNMsg::LiveCount();
    body();
    platform::ClearEventLog();
    const size_t after = CQNMsg::LiveCount();
    if (after > before) {
        std::fprintf(stderr, "==fuzz== live symbols grew from %zu to %zu: %zu symbol(s) of this input were never freed\n",
                     before, after, after - before);
        std::fflush(stderr);
        std::abort();
    }
    return 0;
}

}  // namespace fuzzcheck
