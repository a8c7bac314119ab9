// Process-wide tables split into shards by the address they are keyed by.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Threads drawing pages at once each make, look up and free their own objects: with
// a table split into shards, each under its own lock, they seldom wait on one another.
constexpr size_t kShards = 64;

inline size_t ShardOf(const void* p) {
    const auto v = reinterpret_cast<uintptr_t>(p);
    return static_cast<size_t>((v >> 4) ^ (v >> 12)) % kShards;
}

}  // namespace platform
