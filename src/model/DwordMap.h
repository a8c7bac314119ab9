// A map from 32-bit keys to small values in one open-addressed table. Adding, finding
// and removing allocate nothing once the table has grown, and emptying it frees no
// nodes: a read or a staff copy enters thousands of keys and lets them all go at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "../platform/wintypes.h"

template <class V>
class DwordMap {
public:
    // The value of the key, added as V{} when the key is new.
    V& operator[](DWORD key) {
        if ((m_count + 1) * 2 > m_slots.size()) Grow();
        size_t i = Home(key);
        for (; m_slots[i].bUsed; i = Next(i))
            if (m_slots[i].key == key) return m_slots[i].value;
        m_slots[i] = Slot{key, V{}, true};
        ++m_count;
        return m_slots[i].value;
    }
    // The key's value, or null when the key is not in the map.
    const V* Find(DWORD key) const {
        const size_t i = IndexOf(key);
        return i == kNone ? nullptr : &m_slots[i].value;
    }
    V* Find(DWORD key) {
        const size_t i = IndexOf(key);
        return i == kNone ? nullptr : &m_slots[i].value;
    }
    // Removes the key; false when it was not in the map.
    bool Erase(DWORD key) {
        size_t i = IndexOf(key);
        if (i == kNone) return false;
        // The entries after it in its run move back, each as far as its home allows, so
        // that no search stops short at the hole.
        for (size_t j = Next(i); m_slots[j].bUsed; j = Next(j)) {
            const size_t home = Home(m_slots[j].key);
            const bool bHomeInGap = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (bHomeInGap) continue;
            m_slots[i] = m_slots[j];
            i = j;
        }
        m_slots[i].bUsed = false;
        --m_count;
        return true;
    }
    void Clear() {
        if (m_count == 0) return;
        // A table grown for a long score is let go rather than kept for the next use.
        if (m_slots.size() > kKeptSlots)
            std::vector<Slot>().swap(m_slots);
        else
            m_slots.assign(m_slots.size(), Slot{});
        m_count = 0;
    }
    size_t Size() const { return m_count; }
    bool Empty() const { return m_count == 0; }

private:
    struct Slot {
        DWORD key = 0;
        V value{};
        bool bUsed = false;
    };
    static constexpr size_t kNone = ~size_t{0};
    static constexpr size_t kKeptSlots = 1024;

    size_t Next(size_t i) const { return (i + 1) & (m_slots.size() - 1); }
    size_t Home(DWORD key) const {
        // Keys come in runs: mix the bits so neighbours spread over the table.
        uint64_t h = key;
        h *= 0x9E3779B97F4A7C15ULL;
        return static_cast<size_t>(h >> 32) & (m_slots.size() - 1);
    }
    size_t IndexOf(DWORD key) const {
        if (m_count == 0) return kNone;
        for (size_t i = Home(key); m_slots[i].bUsed; i = Next(i))
            if (m_slots[i].key == key) return i;
        return kNone;
    }
    void Grow() {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.assign(old.empty() ? 16 : old.size() * 2, Slot{});
        for (const Slot& s : old) {
            if (!s.bUsed) continue;
            size_t i = Home(s.key);
            while (m_slots[i].bUsed) i = Next(i);
            m_slots[i] = s;
        }
    }

    std::vector<Slot> m_slots;  // a power of two of them, at most half used
    size_t m_count = 0;
};
