// A 64-bit hash of bytes, eight at a time: tells whether what is written of a score now
// is what was written of it before, without keeping the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class ContentHash {
public:
    void Add(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        m_nLength += n;
        for (; n >= 8; b += 8, n -= 8) {
            uint64_t w;
            std::memcpy(&w, b, 8);
            Mix(w);
        }
        if (n > 0) {
            uint64_t w = 0;
            std::memcpy(&w, b, n);
            Mix(w ^ (uint64_t{0xA5} << 56));
        }
    }
    template <class T>
    void AddValue(const T& value) {
        Add(&value, sizeof value);
    }
    uint64_t Value() const {
        uint64_t h = m_nHash ^ m_nLength;
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        h *= 0xC4CEB9FE1A85EC53ull;
        return h ^ (h >> 33);
    }

private:
    void Mix(uint64_t w) {
        w *= 0x87C37B91114253D5ull;
        w = (w << 31) | (w >> 33);
        w *= 0x4CF5AD432745937Full;
        m_nHash ^= w;
        m_nHash = ((m_nHash << 27) | (m_nHash >> 37)) * 5 + 0x52DCE729;
    }
    uint64_t m_nHash = 0x9E3779B97F4A7C15ull;
    uint64_t m_nLength = 0;
};
