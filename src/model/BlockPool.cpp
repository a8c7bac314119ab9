#include "model/BlockPool.h"

#include <atomic>
#include <new>

#include "model/PointerSet.h"

#if KESTRUNE_BLOCK_POOLS
#define POISON_BLOCK(p, n) ((void)(p), (void)(n))
#define UNPOISON_BLOCK(p, n) ((void)(p), (void)(n))
#else
#include <sanitizer/asan_interface.h>
#define POISON_BLOCK(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define UNPOISON_BLOCK(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#endif

namespace {

constexpr size_t kSlabSize = size_t{1} << 16;

size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

constexpr uintptr_t kSlabMask = ~static_cast<uintptr_t>(kSlabSize - 1);

// The slabs of every pool, by base address: a pointer is tested against its slab only
// when the slab exists. Never destroyed, so that blocks freed during exit still find it.
PointerSet& Slabs() {
    static PointerSet* slabs = new PointerSet;
    return *slabs;
}

// The slab last found in Slabs(), or null. Symbols are made and deleted a slab's worth
// at a time, so most questions are about the slab of the one before; a released slab
// is forgotten here before its memory goes back.
// Threads drawing at once may each set it (a plain load and store on the machine).
std::atomic<const void*> g_pLastSlab{nullptr};

bool IsSlab(const void* s) {
    if (s == g_pLastSlab.load(std::memory_order_relaxed)) return true;
    if (!Slabs().Contains(s)) return false;
    g_pLastSlab.store(s, std::memory_order_relaxed);
    return true;
}

}  // namespace

// A slab: this header, the in-use bits of its blocks, then the blocks. Free blocks that
// were handed out before are chained through their first word; the rest of the slab is
// taken in order.
struct BlockPool::Slab {
    BlockPool* pPool;
    Slab* pPrev;
    Slab* pNext;
    void* pFree;
    uint32_t nUsed;
    uint32_t nCarved;
    bool bOpen;
    uint64_t* Bits() { return reinterpret_cast<uint64_t*>(this + 1); }
    const uint64_t* Bits() const { return reinterpret_cast<const uint64_t*>(this + 1); }
};

BlockPool::BlockPool(size_t nBlockSize, bool bSlabs)
    : m_nBlockSize(RoundUp(nBlockSize ? nBlockSize : 1, 8)), m_bSlabs(bSlabs) {
    // Room for the blocks after the header and one bit per block.
    size_t n = (kSlabSize - sizeof(Slab)) * 8 / (8 * m_nBlockSize + 1);
    for (;;) {
        m_nFirst = RoundUp(sizeof(Slab) + RoundUp(n, 64) / 8, 16);
        if (m_nFirst + n * m_nBlockSize <= kSlabSize) break;
        --n;
    }
    m_nPerSlab = n;
    // Exact for every multiple of the block size below the slab size.
    m_nInverse = ((uint64_t{1} << 32) + m_nBlockSize - 1) / m_nBlockSize;
}

BlockPool::~BlockPool() {
    for (Slab* s = m_pOpen; s;) {
        Slab* next = s->pNext;
        if (s->nUsed == 0) ReleaseSlab(s);
        s = next;
    }
}

BlockPool::Slab* BlockPool::NewSlab() {
    void* p = ::operator new(kSlabSize, std::align_val_t(kSlabSize), std::nothrow);
    if (!p) return nullptr;
    auto* s = new (p) Slab{this, nullptr, nullptr, nullptr, 0, 0, false};
    uint64_t* bits = s->Bits();
    for (size_t i = 0; i < RoundUp(m_nPerSlab, 64) / 64; ++i) bits[i] = 0;
    POISON_BLOCK(reinterpret_cast<char*>(s) + m_nFirst, m_nPerSlab * m_nBlockSize);
    Slabs().Insert(s);
    return s;
}

void BlockPool::ReleaseSlab(Slab* s) {
    Unlink(s);
    Slabs().Erase(s);
    if (g_pLastSlab.load(std::memory_order_relaxed) == s) g_pLastSlab.store(nullptr, std::memory_order_relaxed);
    s->~Slab();
    UNPOISON_BLOCK(s, kSlabSize);
    ::operator delete(static_cast<void*>(s), std::align_val_t(kSlabSize));
}

void BlockPool::Link(Slab* s) {
    s->pPrev = nullptr;
    s->pNext = m_pOpen;
    if (m_pOpen) m_pOpen->pPrev = s;
    m_pOpen = s;
    s->bOpen = true;
}

void BlockPool::Unlink(Slab* s) {
    if (!s->bOpen) return;
    if (s->pPrev) s->pPrev->pNext = s->pNext;
    else m_pOpen = s->pNext;
    if (s->pNext) s->pNext->pPrev = s->pPrev;
    s->pPrev = s->pNext = nullptr;
    s->bOpen = false;
}

size_t BlockPool::IndexOf(const Slab* s, const void* p) const {
    const uint64_t at = reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(s) - m_nFirst;
    return static_cast<size_t>((at * m_nInverse) >> 32);
}

void* BlockPool::Allocate() {
    if (!m_bSlabs) return ::operator new(m_nBlockSize, std::nothrow);
    Slab* s = m_pOpen;
    if (!s) {
        s = NewSlab();
        if (!s) return nullptr;
        Link(s);
    }
    void* p;
    if (s->pFree) {
        p = s->pFree;
        UNPOISON_BLOCK(p, m_nBlockSize);
        s->pFree = *static_cast<void**>(p);
    } else {
        p = reinterpret_cast<char*>(s) + m_nFirst + s->nCarved * m_nBlockSize;
        UNPOISON_BLOCK(p, m_nBlockSize);
        ++s->nCarved;
    }
    const size_t i = IndexOf(s, p);
    s->Bits()[i / 64] |= uint64_t{1} << (i % 64);
    ++s->nUsed;
    ++m_nInUse;
    if (!s->pFree && s->nCarved == m_nPerSlab) Unlink(s);
    return p;
}

void BlockPool::Free(void* p) {
    if (!p) return;
    if (!m_bSlabs) {
        ::operator delete(p);
        return;
    }
    auto* s = reinterpret_cast<Slab*>(reinterpret_cast<uintptr_t>(p) & kSlabMask);
    const size_t i = IndexOf(s, p);
    s->Bits()[i / 64] &= ~(uint64_t{1} << (i % 64));
    *static_cast<void**>(p) = s->pFree;
    POISON_BLOCK(p, m_nBlockSize);
    s->pFree = p;
    --s->nUsed;
    --m_nInUse;
    if (!s->bOpen) Link(s);
    // An empty slab goes back to the heap unless it is the only one left to take from.
    if (s->nUsed == 0 && (s->pPrev || s->pNext)) ReleaseSlab(s);
}

bool BlockPool::IsInUse(const void* p) const {
    if (!p || !m_bSlabs) return false;
    const auto* s = reinterpret_cast<const Slab*>(reinterpret_cast<uintptr_t>(p) & kSlabMask);
    if (!IsSlab(s) || s->pPool != this) return false;
    const uintptr_t at = reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(s);
    if (at < m_nFirst) return false;
    const size_t i = IndexOf(s, p);
    return i < s->nCarved && m_nFirst + i * m_nBlockSize == at && (s->Bits()[i / 64] >> (i % 64) & 1) != 0;
}

BlockPool* BlockPool::Of(const void* p) {
    if (!p) return nullptr;
    const auto* s = reinterpret_cast<const Slab*>(reinterpret_cast<uintptr_t>(p) & kSlabMask);
    return IsSlab(s) ? s->pPool : nullptr;
}
