// The storage shared by a symbol's pointer lists (its child entries, its handles): one
// block holding a count, a capacity and the pointers. A loaded symbol's block comes from
// the arena the symbol lives in (BlockArena.h), so that it goes with the arena; any
// other from the heap.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstring>

namespace ptrlist {

struct Block {
    int nSize;
    int nCapacity;
};

// A block of n bytes for the list of the object at pHolder: from the holder's arena
// when it has one (a holder whose arena cannot give it is marked), else from the heap,
// or from the engine's pools of blocks while a PooledBlocks lives. Throws
// std::bad_alloc, as the pointer arrays do.
void* NewBlock(const void* pHolder, size_t n);

// While one lives, a short list's block that comes from no arena comes from the
// engine's pools of blocks (BlockPool.h) rather than the heap: a deep copy of a staff
// makes a list or two for each of its symbols. Like the pools, used from the model's
// thread only (a copy, not a drawing pass); the blocks are freed like any other.
class PooledBlocks {
public:
    PooledBlocks() { ++s_nDepth; }
    ~PooledBlocks() { --s_nDepth; }
    PooledBlocks(const PooledBlocks&) = delete;
    PooledBlocks& operator=(const PooledBlocks&) = delete;
    static bool Active() { return s_nDepth > 0; }

private:
    static int s_nDepth;
};
// Gives a block back to its arena or the heap; null is ignored.
void FreeBlock(Block* b);
// A loaded symbol's list that takes a pointer from outside its arena marks its holder
// (BlockArena::MarkHolder).
void Took(const void* pHolder, const void* p);

template <class T>
T** Data(const Block* b) {
    return reinterpret_cast<T**>(const_cast<Block*>(b) + 1);
}

inline int Size(const Block* b) { return b ? b->nSize : 0; }

// Room for n pointers at least. A list grows to 1, 3, 7, 15 ... pointers: with the
// header its blocks then fill the arena's sizes (16, 32, 64 ... bytes) exactly.
template <class T>
void Reserve(Block*& b, int n, const void* pHolder) {
    if (b && b->nCapacity >= n) return;
    const int old = b ? b->nCapacity : 0;
    int capacity = old ? 2 * old + 1 : 1;
    while (capacity < n) capacity = 2 * capacity + 1;
    auto* nb = static_cast<Block*>(NewBlock(pHolder, sizeof(Block) + sizeof(T*) * static_cast<size_t>(capacity)));
    nb->nSize = Size(b);
    nb->nCapacity = capacity;
    if (b) std::memcpy(Data<T>(nb), Data<T>(b), sizeof(T*) * static_cast<size_t>(b->nSize));
    FreeBlock(b);
    b = nb;
}

// New slots are null; a size of 0 or less empties the list.
template <class T>
void SetSize(Block*& b, int nNewSize, const void* pHolder) {
    assert(nNewSize >= 0);
    if (nNewSize <= 0) {
        FreeBlock(b);
        b = nullptr;
        return;
    }
    Reserve<T>(b, nNewSize, pHolder);
    for (int i = b->nSize; i < nNewSize; ++i) Data<T>(b)[i] = nullptr;
    b->nSize = nNewSize;
}

// Appends; the new element's index.
template <class T>
int Add(Block*& b, T* p, const void* pHolder) {
    Took(pHolder, p);
    const int n = Size(b);
    Reserve<T>(b, n + 1, pHolder);
    Data<T>(b)[n] = p;
    b->nSize = n + 1;
    return n;
}

template <class T>
void InsertAt(Block*& b, int nIndex, T* p, int nCount, const void* pHolder) {
    assert(nIndex >= 0 && nCount >= 0);
    if (nIndex < 0 || nCount <= 0) return;
    Took(pHolder, p);
    if (nIndex > Size(b)) SetSize<T>(b, nIndex, pHolder);
    const int n = Size(b);
    Reserve<T>(b, n + nCount, pHolder);
    T** d = Data<T>(b);
    std::memmove(d + nIndex + nCount, d + nIndex, sizeof(T*) * static_cast<size_t>(n - nIndex));
    for (int i = 0; i < nCount; ++i) d[nIndex + i] = p;
    b->nSize = n + nCount;
}

template <class T>
void RemoveAt(Block* b, int nIndex, int nCount) {
    const int n = Size(b);
    assert(nIndex >= 0 && nCount >= 0 && nIndex <= n - nCount);
    if (nIndex < 0 || nCount <= 0 || nIndex >= n) return;
    const int end = nCount > n - nIndex ? n : nIndex + nCount;
    T** d = Data<T>(b);
    std::memmove(d + nIndex, d + end, sizeof(T*) * static_cast<size_t>(n - end));
    b->nSize = n - (end - nIndex);
}

}  // namespace ptrlist
