// A set of pointers in one open-addressed table: insertion and removal allocate
// nothing, which matters when every symbol of a large score enters and leaves it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class PointerSet {
public:
    void Insert(const void* p) {
        if (!p) return;
        if ((m_used + 1) * 2 > m_slots.size()) Grow();
        size_t i = Home(p);
        size_t tomb = kNone;
        for (;; i = (i + 1) & Mask()) {
            const uintptr_t v = m_slots[i];
            if (v == Key(p)) return;
            if (v == kEmpty) break;
            if (v == kTomb && tomb == kNone) tomb = i;
        }
        if (tomb != kNone) {
            m_slots[tomb] = Key(p);
        } else {
            m_slots[i] = Key(p);
            ++m_used;
        }
        ++m_count;
    }

    void Erase(const void* p) {
        const size_t i = Find(p);
        if (i == kNone) return;
        m_slots[i] = kTomb;
        --m_count;
    }

    bool Contains(const void* p) const { return Find(p) != kNone; }
    size_t Size() const { return m_count; }

private:
    static constexpr uintptr_t kEmpty = 0;
    static constexpr uintptr_t kTomb = 1;
    static constexpr size_t kNone = ~size_t{0};

    // Pointers are stored inverted, so that the leak checker does not take the set for
    // an owner: a symbol nothing else holds is reported as leaked. An inverted object
    // address is never 0 or 1.
    static uintptr_t Key(const void* p) { return ~reinterpret_cast<uintptr_t>(p); }
    static const void* Pointer(uintptr_t v) { return reinterpret_cast<const void*>(~v); }
    size_t Mask() const { return m_slots.size() - 1; }
    size_t Home(const void* p) const {
        // Objects are aligned: mix the bits so neighbours spread over the table.
        uint64_t h = Key(p);
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        return static_cast<size_t>(h) & Mask();
    }
    size_t Find(const void* p) const {
        if (!p || m_slots.empty()) return kNone;
        for (size_t i = Home(p);; i = (i + 1) & Mask()) {
            const uintptr_t v = m_slots[i];
            if (v == Key(p)) return i;
            if (v == kEmpty) return kNone;
        }
    }
    void Grow() {
        // Tombstones are dropped on the way; the table doubles only when it is full of
        // live entries.
        std::vector<uintptr_t> old;
        old.swap(m_slots);
        size_t size = old.empty() ? 1024 : old.size();
        while (m_count * 4 >= size) size *= 2;
        m_slots.assign(size, kEmpty);
        m_used = 0;
        m_count = 0;
        for (uintptr_t v : old)
            if (v != kEmpty && v != kTomb) Insert(Pointer(v));
    }

    std::vector<uintptr_t> m_slots;
    size_t m_used = 0;   // slots not empty (live entries and tombstones)
    size_t m_count = 0;  // live entries
};
