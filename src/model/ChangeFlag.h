// The document's modified flag, which also stamps every time it is set: whatever was
// made from the score (a copy drawn for a pass at another resolution) tells by the stamp
// whether the score may have changed since, without a walk of the score.
#pragma once

#include <atomic>
#include <cstdint>

#include "../platform/wintypes.h"

class ChangeFlag {
public:
    ChangeFlag() : m_nStamp(NextStamp()) {}
    ChangeFlag(LONG bValue) : m_bValue(bValue), m_nStamp(NextStamp()) {}  // NOLINT: reads and writes as a LONG
    ChangeFlag(const ChangeFlag& other) : m_bValue(other.m_bValue), m_nStamp(NextStamp()) {}
    ChangeFlag& operator=(const ChangeFlag& other) { return *this = other.m_bValue; }
    ChangeFlag& operator=(LONG bValue) {
        m_bValue = bValue;
        m_nStamp = NextStamp();
        return *this;
    }
    operator LONG() const { return m_bValue; }  // NOLINT
    // Unique to the last time the flag was set or cleared, in any document: two flags
    // never share one, and an exchange of two flags gives both new ones.
    uint64_t Stamp() const { return m_nStamp; }

private:
    static uint64_t NextStamp() {
        static std::atomic<uint64_t> next{1};
        return next.fetch_add(1, std::memory_order_relaxed);
    }
    LONG m_bValue = 0;
    uint64_t m_nStamp;
};
