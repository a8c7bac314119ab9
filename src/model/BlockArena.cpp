#include "model/BlockArena.h"

#include <algorithm>
#include <new>
#include <utility>

BlockArena* BlockArena::s_pCurrent = nullptr;
bool BlockArena::s_bLoading = false;

namespace {

// Every arena of the process, shared ones that outlived their document included.
std::vector<BlockArena*>& Arenas() {
    static std::vector<BlockArena*>* arenas = new std::vector<BlockArena*>;
    return *arenas;
}

constexpr size_t kSmallest = 8;

}  // namespace

BlockArena::BlockArena(size_t nSymbolSize) : m_symbols(nSymbolSize, this, true) { Arenas().push_back(this); }

BlockArena::~BlockArena() {
    if (s_pCurrent == this) s_pCurrent = nullptr;
    m_symbols.ReleaseAll();
    for (BlockPool* pool : m_pSized) {
        if (!pool) continue;
        pool->ReleaseAll();
        delete pool;
    }
    auto& arenas = Arenas();
    arenas.erase(std::remove(arenas.begin(), arenas.end(), this), arenas.end());
}

BlockPool& BlockArena::PoolFor(size_t n) {
    // The smallest power of two from 8 up that holds n.
    const int c = n <= kSmallest ? 0 : 64 - __builtin_clzll(static_cast<unsigned long long>(n - 1)) - 3;
    if (!m_pSized[c]) m_pSized[c] = new BlockPool(kSmallest << c, this, false);
    return *m_pSized[c];
}

void* BlockArena::Allocate(size_t n) {
    if (n > kMaxBlock) return nullptr;
    return PoolFor(n).Allocate();
}

BlockArena::Scope::Scope(BlockArena* pArena, bool bLoading) : m_pOuter(s_pCurrent), m_bOuterLoading(s_bLoading) {
    s_pCurrent = pArena;
    s_bLoading = bLoading;
}

BlockArena::Scope::~Scope() {
    s_pCurrent = m_pOuter;
    s_bLoading = m_bOuterLoading;
}

void BlockArena::MarkHolder(const void* p) {
    BlockPool* pool = BlockPool::Of(p);
    const auto* arena = pool ? static_cast<const BlockArena*>(pool->Arena()) : nullptr;
    if (arena && arena->IsSymbolPool(pool)) pool->Mark(p);
}

std::vector<void*> BlockArena::Close() {
    if (m_bShared) return {};
    m_bClosing = true;
    return m_symbols.Marked();
}

bool BlockArena::IsLeftToArena(const void* p) {
    BlockPool* pool = BlockPool::Of(p);
    const auto* arena = pool ? static_cast<const BlockArena*>(pool->Arena()) : nullptr;
    return arena && arena->m_bClosing && arena->IsSymbolPool(pool) && pool->IsInUseUnmarked(p);
}

size_t BlockArena::AllSymbolsInUse() {
    size_t n = 0;
    for (const BlockArena* a : Arenas()) n += a->SymbolsInUse();
    return n;
}

void BlockArena::Release(BlockArena* pArena) {
    if (!pArena) return;
    if (!pArena->m_bShared) {
        delete pArena;
        return;
    }
    // Its blocks live on elsewhere: the pools give back each slab as it empties, and
    // the arena stays listed so that they are still found.
    if (s_pCurrent == pArena) s_pCurrent = nullptr;
    pArena->m_symbols.KeepNoEmptySlab();
    for (BlockPool* pool : pArena->m_pSized)
        if (pool) pool->KeepNoEmptySlab();
}

DocArena::~DocArena() { BlockArena::Release(m_pArena); }

void DocArena::Reset() {
    BlockArena::Release(m_pArena);
    m_pArena = nullptr;
}

void DocArena::Swap(DocArena& other) { std::swap(m_pArena, other.m_pArena); }

BlockArena* DocArena::Make(size_t nSymbolSize) {
    if (!m_pArena) m_pArena = new (std::nothrow) BlockArena(nSymbolSize);
    return m_pArena;
}
