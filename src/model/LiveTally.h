// How many objects of a kind are alive in the process: a member of this type counts
// its owner, copies included, so that a test can tell that nothing of a document
// outlived it.
#pragma once

#include <atomic>
#include <cstddef>

template <class Owner>
class LiveTally {
public:
    LiveTally() noexcept { ++Count(); }
    LiveTally(const LiveTally&) noexcept { ++Count(); }
    LiveTally& operator=(const LiveTally&) noexcept { return *this; }
    ~LiveTally() { --Count(); }
    static size_t Alive() noexcept { return Count().load(); }

private:
    static std::atomic<size_t>& Count() noexcept {
        static std::atomic<size_t> n{0};
        return n;
    }
};
