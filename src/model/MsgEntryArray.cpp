#include "model/MsgEntryArray.h"

#include <cstring>
#include <new>

#include "model/BlockArena.h"

namespace {

// A loaded symbol's list that cannot have its block from the arena marks the symbol.
void* NewListBlock(const void* pOwner, size_t n) {
    if (BlockArena* arena = BlockArena::For(pOwner)) {
        if (void* p = arena->Allocate(n)) return p;
        BlockArena::MarkHolder(pOwner);
    }
    return ::operator new(n);
}

}  // namespace

void CMsgEntryArray::FreeBlock() {
    if (m_pBlock) {
        if (BlockPool* pool = BlockPool::Of(m_pBlock))
            pool->Free(m_pBlock);
        else
            ::operator delete(m_pBlock);
    }
    m_pBlock = nullptr;
}

void CMsgEntryArray::Took(const tagMSGENTRY* p) const {
    if (!p || BlockArena::IsLoadingAny()) return;
    BlockArena* arena = BlockArena::Of(this);
    if (!arena || BlockArena::Of(p) == arena) return;
    BlockArena::MarkHolder(this);
}

void CMsgEntryArray::Reserve(int n) {
    if (m_pBlock && m_pBlock->nCapacity >= n) return;
    // A list grows to 1, 3, 7, 15 ... pointers: with the header its blocks then fill
    // the arena's sizes (16, 32, 64 ... bytes) exactly.
    const int old = m_pBlock ? m_pBlock->nCapacity : 0;
    int capacity = old ? 2 * old + 1 : 1;
    while (capacity < n) capacity = 2 * capacity + 1;
    auto* nb = static_cast<Block*>(NewListBlock(this, sizeof(Block) + sizeof(tagMSGENTRY*) * static_cast<size_t>(capacity)));
    nb->nSize = m_pBlock ? m_pBlock->nSize : 0;
    nb->nCapacity = capacity;
    if (m_pBlock) std::memcpy(reinterpret_cast<tagMSGENTRY**>(nb + 1), Data(), sizeof(tagMSGENTRY*) * static_cast<size_t>(m_pBlock->nSize));
    FreeBlock();
    m_pBlock = nb;
}

void CMsgEntryArray::SetSize(int nNewSize, int nGrowBy) {
    (void)nGrowBy;
    assert(nNewSize >= 0);
    if (nNewSize <= 0) {
        FreeBlock();
        return;
    }
    Reserve(nNewSize);
    for (int i = m_pBlock->nSize; i < nNewSize; ++i) Data()[i] = nullptr;
    m_pBlock->nSize = nNewSize;
}

int CMsgEntryArray::Add(tagMSGENTRY* p) {
    Took(p);
    const int n = GetSize();
    Reserve(n + 1);
    Data()[n] = p;
    m_pBlock->nSize = n + 1;
    return n;
}

void CMsgEntryArray::InsertAt(int nIndex, tagMSGENTRY* p, int nCount) {
    assert(nIndex >= 0 && nCount >= 0);
    if (nIndex < 0 || nCount <= 0) return;
    Took(p);
    if (nIndex > GetSize()) SetSize(nIndex);
    const int n = GetSize();
    Reserve(n + nCount);
    tagMSGENTRY** d = Data();
    std::memmove(d + nIndex + nCount, d + nIndex, sizeof(tagMSGENTRY*) * static_cast<size_t>(n - nIndex));
    for (int i = 0; i < nCount; ++i) d[nIndex + i] = p;
    m_pBlock->nSize = n + nCount;
}

void CMsgEntryArray::RemoveAt(int nIndex, int nCount) {
    const int n = GetSize();
    assert(nIndex >= 0 && nCount >= 0 && nIndex <= n - nCount);
    if (nIndex < 0 || nCount <= 0 || nIndex >= n) return;
    const int end = nCount > n - nIndex ? n : nIndex + nCount;
    tagMSGENTRY** d = Data();
    std::memmove(d + nIndex, d + end, sizeof(tagMSGENTRY*) * static_cast<size_t>(n - end));
    m_pBlock->nSize = n - (end - nIndex);
}
