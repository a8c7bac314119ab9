// Fixed-size blocks for the small objects a score holds by the hundred thousand:
// symbols, child entries, handles and short head blocks. Blocks are carved from 64 KiB
// slabs, so that taking or giving back one costs a few instructions and no heap header,
// and a slab is given back once its last block is freed (one empty slab per pool is
// kept for the next allocation). Slabs given back are kept for the next ones up to a
// bound (see ReleaseReserve), the rest go back to the heap.
//
// Whether a pointer is a block in use is answered from its slab without reading the
// block, so that a pointer that may be stale can be tested (the symbols' liveness).
//
// In a build with AddressSanitizer (the sanitizer and fuzz builds) the engine's pools
// hand out heap blocks of their own: a use after free is then caught, and a block
// nothing holds any more is reported as leaked. A pool made with slabs there anyway
// (its tests) keeps its free blocks poisoned.
//
// A pool may belong to an arena (BlockArena.h), which gives all of its slabs back at
// once, blocks in use or not; such a pool can also mark blocks (one bit each).
//
// Like the rest of the model, the pools are used from one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define KESTRUNE_BLOCK_POOLS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTRUNE_BLOCK_POOLS 0
#endif
#endif
#ifndef KESTRUNE_BLOCK_POOLS
#define KESTRUNE_BLOCK_POOLS 1
#endif

class BlockPool {
public:
    // Blocks of nBlockSize bytes (rounded up to 8), aligned to 8 at least; carved from
    // slabs, or with bSlabs false each one a heap block of its own.
    explicit BlockPool(size_t nBlockSize, bool bSlabs = KESTRUNE_BLOCK_POOLS != 0);
    // A pool of an arena: always slabs; with bMarks a mark bit per block.
    BlockPool(size_t nBlockSize, void* pArena, bool bMarks);
    // Gives back the slabs left without blocks in use (the engine's pools live as long
    // as the process; a pool of a test goes out of scope).
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    size_t BlockSize() const { return m_nBlockSize; }
    // A block, or null when memory runs out.
    void* Allocate();
    // Gives back a block of this pool; null is ignored.
    void Free(void* p);
    // Whether p is a block of this pool that is handed out now. p may be any pointer.
    bool IsInUse(const void* p) const;
    // Blocks handed out now (0 when every block is a heap block of its own).
    size_t InUse() const { return m_nInUse; }

    // The pool whose slab holds p, null for any other pointer.
    static BlockPool* Of(const void* p);
    // Slabs are this large and aligned to their size; the slab address p would lie in.
    static constexpr size_t kSlabBytes = size_t{1} << 16;
    static uintptr_t SlabAddress(const void* p) {
        return reinterpret_cast<uintptr_t>(p) & ~static_cast<uintptr_t>(kSlabBytes - 1);
    }
    // The arena the pool belongs to, null for a pool of its own.
    void* Arena() const { return m_pArena; }

    // Marks (a pool made with bMarks): the block holding p, which is in use, is marked
    // until it is freed. p may point anywhere into the block.
    void Mark(const void* p);
    bool IsMarked(const void* p) const;
    // Whether p, known to lie in a slab of this pool (Of(p) is this pool), is the start
    // of a block in use that is not marked.
    bool IsInUseUnmarked(const void* p) const;
    // The marked blocks in use now.
    std::vector<void*> Marked() const;
    // Gives every slab back to the heap, blocks in use or not: the pool is empty.
    void ReleaseAll();
    // Empty slabs go back to the heap from now on, the last one too.
    void KeepNoEmptySlab();
    // Slabs given back are kept for reuse, up to 32 MiB (as much as the heap keeps at
    // most below its trim threshold); this gives them back to the heap now.
    static void ReleaseReserve();

private:
    struct Slab;
    Slab* NewSlab();
    void ReleaseSlab(Slab* s);
    void Link(Slab* s);
    void Unlink(Slab* s);
    size_t IndexOf(const Slab* s, const void* p) const;
    void SetUp();
    Slab* SlabOf(const void* p) const;

    size_t m_nBlockSize;
    bool m_bSlabs;
    uint64_t m_nInverse = 0; // 2^32 / block size, rounded up: offsets divide by a multiply
    size_t m_nFirst = 0;     // offset of the first block in a slab
    size_t m_nPerSlab = 0;   // blocks in a slab
    Slab* m_pOpen = nullptr; // slabs with a free block
    Slab* m_pAll = nullptr;  // every slab (the pools of an arena only)
    size_t m_nInUse = 0;
    void* m_pArena = nullptr;
    bool m_bMarks = false;
    bool m_bKeepOne = true;
};
