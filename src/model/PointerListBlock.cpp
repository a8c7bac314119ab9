#include "model/PointerListBlock.h"

#include <new>

#include "model/BlockArena.h"

namespace ptrlist {

void* NewBlock(const void* pHolder, size_t n) {
    if (BlockArena* arena = BlockArena::For(pHolder)) {
        if (void* p = arena->Allocate(n)) return p;
        BlockArena::MarkHolder(pHolder);
    }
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
