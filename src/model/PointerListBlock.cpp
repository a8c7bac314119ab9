#include "model/PointerListBlock.h"

#include <new>

#include "model/BlockArena.h"

namespace ptrlist {

int PooledBlocks::s_nDepth = 0;

namespace {

// Blocks of 16, 32 ... 256 bytes: a list of 1, 3 ... 31 pointers with its header.
constexpr size_t kSmallest = 16;
constexpr int kClasses = 5;

void* PooledBlock(size_t n) {
    if (n > kSmallest << (kClasses - 1)) return nullptr;
    static BlockPool* pools[kClasses] = {};
    int c = 0;
    while ((kSmallest << c) < n) ++c;
    if (!pools[c]) pools[c] = new (std::nothrow) BlockPool(kSmallest << c);
    return pools[c] ? pools[c]->Allocate() : nullptr;
}

}  // namespace

void* NewBlock(const void* pHolder, size_t n) {
    if (BlockArena* arena = BlockArena::For(pHolder)) {
        if (void* p = arena->Allocate(n)) return p;
        BlockArena::MarkHolder(pHolder);
    }
    if (PooledBlocks::Active())
        if (void* p = PooledBlock(n)) return p;
    return ::operator new(n);
}

void FreeBlock(Block* b) {
    if (!b) return;
    if (BlockPool* pool = BlockPool::Of(b))
        pool->Free(b);
    else
        ::operator delete(b);
}

void Took(const void* pHolder, const void* p) {
    if (!p || BlockArena::IsLoadingAny()) return;
    BlockArena* arena = BlockArena::Of(pHolder);
    if (!arena || BlockArena::Of(p) == arena) return;
    BlockArena::MarkHolder(pHolder);
}

}  // namespace ptrlist
