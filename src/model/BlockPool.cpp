#include "model/BlockPool.h"

#include <atomic>
#include <mutex>
#include <new>
#include <shared_mutex>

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

constexpr size_t kSlabSize = BlockPool::kSlabBytes;

size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

constexpr uintptr_t kSlabMask = ~static_cast<uintptr_t>(kSlabSize - 1);

// The slabs of every pool, by base address: a pointer is tested against its slab only
// when the slab exists. Never destroyed, so that blocks freed during exit still find it.
PointerSet& Slabs() {
    static PointerSet* slabs = new PointerSet;
    return *slabs;
}

// Guards Slabs(): threads drawing pages of one document at once ask about pointers
// while one of them may make or give back a slab. Taken only on a miss of the answers
// below and when a slab comes or goes, so that it costs nothing measurable.
std::shared_mutex& SlabsMutex() {
    static auto* mutex = new std::shared_mutex;
    return *mutex;
}

// Answers of Slabs() by slab address, direct-mapped: a score's blocks lie in a few
// hundred slabs and most questions are about one asked before, so that the set is
// asked rarely. Each answer is one word (the slab address, bit 0 set when it is a
// slab), so that a thread never reads half of another's answer. Kept right when a slab
// is made or given back.
constexpr size_t kAnswers = 4096;
std::atomic<uintptr_t> g_answers[kAnswers];

std::atomic<uintptr_t>& AnswerFor(const void* s) {
    return g_answers[(reinterpret_cast<uintptr_t>(s) >> 16) & (kAnswers - 1)];
}

void SetAnswer(const void* s, bool bSlab) {
    AnswerFor(s).store(reinterpret_cast<uintptr_t>(s) | (bSlab ? 1 : 0), std::memory_order_relaxed);
}

bool IsSlab(const void* s) {
    const uintptr_t answer = AnswerFor(s).load(std::memory_order_relaxed);
    if ((answer & ~uintptr_t{1}) == reinterpret_cast<uintptr_t>(s)) return (answer & 1) != 0;
    std::shared_lock lock(SlabsMutex());
    const bool bSlab = Slabs().Contains(s);
    SetAnswer(s, bSlab);
    return bSlab;
}

// Slabs given back by the pools, kept for the next ones (up to kReserveMax): a closed
// score's slabs serve the next score without going back to the system and faulting in
// again, as the heap itself keeps what is freed below its trim threshold. Chained
// through their first word. Without pools (the sanitizer build) nothing is kept, so
// that a freed slab is the heap's again.
constexpr size_t kReserveMax = KESTRUNE_BLOCK_POOLS ? (size_t{32} << 20) / kSlabSize : 0;
void* g_pReserve = nullptr;
size_t g_nReserve = 0;

void* TakeSlab() {
    if (void* p = g_pReserve) {
        g_pReserve = *static_cast<void**>(p);
        --g_nReserve;
        return p;
    }
    return ::operator new(kSlabSize, std::align_val_t(kSlabSize), std::nothrow);
}

void GiveSlab(void* p) {
    if (g_nReserve < kReserveMax) {
        *static_cast<void**>(p) = g_pReserve;
        g_pReserve = p;
        ++g_nReserve;
        return;
    }
    ::operator delete(p, std::align_val_t(kSlabSize));
}

}  // namespace

void BlockPool::ReleaseReserve() {
    while (void* p = g_pReserve) {
        g_pReserve = *static_cast<void**>(p);
        ::operator delete(p, std::align_val_t(kSlabSize));
    }
    g_nReserve = 0;
}

// A slab: this header, the in-use bits of its blocks, then the blocks. Free blocks that
// were handed out before are chained through their first word; the rest of the slab is
// taken in order.
// slabs with a free block are linked through pPrev/pNext, every slab through
// pAllPrev/pAllNext. A pool with marks keeps a second bit array (the marks) after the
// in-use bits.
struct BlockPool::Slab {
    BlockPool* pPool;
    Slab* pPrev;
    Slab* pNext;
    Slab* pAllPrev;
    Slab* pAllNext;
    void* pFree;
    uint32_t nUsed;
    uint32_t nCarved;
    bool bOpen;
    uint64_t* Bits() { return reinterpret_cast<uint64_t*>(this + 1); }
    const uint64_t* Bits() const { return reinterpret_cast<const uint64_t*>(this + 1); }
};

BlockPool::BlockPool(size_t nBlockSize, bool bSlabs)
    : m_nBlockSize(RoundUp(nBlockSize ? nBlockSize : 1, 8)), m_bSlabs(bSlabs) {
    SetUp();
}

BlockPool::BlockPool(size_t nBlockSize, void* pArena, bool bMarks)
    : m_nBlockSize(RoundUp(nBlockSize ? nBlockSize : 1, 8)), m_bSlabs(true), m_pArena(pArena), m_bMarks(bMarks) {
    SetUp();
}

void BlockPool::SetUp() {
    // Room for the blocks after the header and one bit per block (two with marks).
    const size_t bits = m_bMarks ? 2 : 1;
    size_t n = (kSlabSize - sizeof(Slab)) * 8 / (8 * m_nBlockSize + bits);
    for (;;) {
        m_nFirst = RoundUp(sizeof(Slab) + bits * RoundUp(n, 64) / 8, 16);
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

BlockPool::Slab* BlockPool::SlabOf(const void* p) const {
    auto* s = reinterpret_cast<Slab*>(reinterpret_cast<uintptr_t>(p) & kSlabMask);
    return IsSlab(s) && s->pPool == this ? s : nullptr;
}

void BlockPool::Mark(const void* p) {
    Slab* s = m_bMarks ? SlabOf(p) : nullptr;
    if (!s || reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(s) < m_nFirst) return;
    const size_t i = IndexOf(s, p);
    if (i >= s->nCarved || !(s->Bits()[i / 64] >> (i % 64) & 1)) return;
    s->Bits()[RoundUp(m_nPerSlab, 64) / 64 + i / 64] |= uint64_t{1} << (i % 64);
}

bool BlockPool::IsMarked(const void* p) const {
    const Slab* s = m_bMarks ? SlabOf(p) : nullptr;
    if (!s || reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(s) < m_nFirst) return false;
    const size_t i = IndexOf(s, p);
    return i < s->nCarved && (s->Bits()[RoundUp(m_nPerSlab, 64) / 64 + i / 64] >> (i % 64) & 1) != 0;
}

bool BlockPool::IsInUseUnmarked(const void* p) const {
    const auto* s = reinterpret_cast<const Slab*>(reinterpret_cast<uintptr_t>(p) & kSlabMask);
    const uintptr_t at = reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(s);
    if (at < m_nFirst) return false;
    const size_t i = IndexOf(s, p);
    if (i >= s->nCarved || m_nFirst + i * m_nBlockSize != at || !(s->Bits()[i / 64] >> (i % 64) & 1)) return false;
    return !m_bMarks || !(s->Bits()[RoundUp(m_nPerSlab, 64) / 64 + i / 64] >> (i % 64) & 1);
}

std::vector<void*> BlockPool::Marked() const {
    std::vector<void*> marked;
    if (!m_bMarks) return marked;
    const size_t words = RoundUp(m_nPerSlab, 64) / 64;
    for (Slab* s = m_pAll; s; s = s->pAllNext) {
        for (size_t w = 0; w < words; ++w) {
            uint64_t m = s->Bits()[w] & s->Bits()[words + w];
            while (m) {
                const size_t i = w * 64 + static_cast<size_t>(__builtin_ctzll(m));
                m &= m - 1;
                marked.push_back(reinterpret_cast<char*>(s) + m_nFirst + i * m_nBlockSize);
            }
        }
    }
    return marked;
}

void BlockPool::ReleaseAll() {
    while (m_pAll) ReleaseSlab(m_pAll);
    m_pOpen = nullptr;
    m_nInUse = 0;
}

void BlockPool::KeepNoEmptySlab() {
    m_bKeepOne = false;
    for (Slab* s = m_pOpen; s;) {
        Slab* next = s->pNext;
        if (s->nUsed == 0) ReleaseSlab(s);
        s = next;
    }
}

BlockPool::Slab* BlockPool::NewSlab() {
    void* p = TakeSlab();
    if (!p) return nullptr;
    auto* s = new (p) Slab{this, nullptr, nullptr, nullptr, m_pAll, nullptr, 0, 0, false};
    if (m_pAll) m_pAll->pAllPrev = s;
    m_pAll = s;
    uint64_t* bits = s->Bits();
    for (size_t i = 0; i < (m_bMarks ? 2 : 1) * RoundUp(m_nPerSlab, 64) / 64; ++i) bits[i] = 0;
    POISON_BLOCK(reinterpret_cast<char*>(s) + m_nFirst, m_nPerSlab * m_nBlockSize);
    {
        std::unique_lock lock(SlabsMutex());
        Slabs().Insert(s);
        SetAnswer(s, true);
    }
    return s;
}

void BlockPool::ReleaseSlab(Slab* s) {
    Unlink(s);
    if (s->pAllPrev) s->pAllPrev->pAllNext = s->pAllNext;
    else m_pAll = s->pAllNext;
    if (s->pAllNext) s->pAllNext->pAllPrev = s->pAllPrev;
    {
        std::unique_lock lock(SlabsMutex());
        Slabs().Erase(s);
        SetAnswer(s, false);
    }
    s->~Slab();
    UNPOISON_BLOCK(s, kSlabSize);
    GiveSlab(s);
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
    if (m_bMarks) s->Bits()[RoundUp(m_nPerSlab, 64) / 64 + i / 64] &= ~(uint64_t{1} << (i % 64));
    *static_cast<void**>(p) = s->pFree;
    POISON_BLOCK(p, m_nBlockSize);
    s->pFree = p;
    --s->nUsed;
    --m_nInUse;
    if (!s->bOpen) Link(s);
    // An empty slab goes back to the heap unless it is the only one left to take from.
    if (s->nUsed == 0 && (!m_bKeepOne || s->pPrev || s->pNext)) ReleaseSlab(s);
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
