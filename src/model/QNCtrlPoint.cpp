#include "model/QNCtrlPoint.h"

#include <cstring>

#include "model/BlockArena.h"
#include "model/BlockPool.h"
#include "model/QNMsg.h"

namespace {
BlockPool& HandlePool() {
    static BlockPool* pool = new BlockPool(sizeof(CQNCtrlPoint));
    return *pool;
}
}  // namespace

IMPLEMENT_DYNAMIC(CQNCtrlPoint, CObject)

void* CQNCtrlPoint::operator new(size_t n, const std::nothrow_t&) noexcept {
    if (n != sizeof(CQNCtrlPoint)) return ::operator new(n, std::nothrow);
    BlockArena* arena = BlockArena::Current();
    return arena ? arena->Allocate(n) : HandlePool().Allocate();
}

void* CQNCtrlPoint::operator new(size_t n) {
    if (void* p = operator new(n, std::nothrow)) return p;
    throw std::bad_alloc();
}

void CQNCtrlPoint::operator delete(void* p, size_t n) noexcept {
    if (n != sizeof(CQNCtrlPoint))
        ::operator delete(p);
    else if (BlockPool* pool = BlockPool::Of(p))
        pool->Free(p);
    else
        HandlePool().Free(p);
}

void CQNCtrlPoint::operator delete(void* p, const std::nothrow_t&) noexcept {
    operator delete(p, sizeof(CQNCtrlPoint));
}

// ---- the list of a symbol's handles ----------------------------------------------------------

namespace {

void FreeListBlock(void* b) {
    if (BlockPool* pool = BlockPool::Of(b))
        pool->Free(b);
    else
        ::operator delete(b);
}

}  // namespace

void CCtrlPointArray::FreeBlock() {
    if (Block* b = GetBlock()) FreeListBlock(b);
    m_word = 0;
}

void CCtrlPointArray::Took(const CQNCtrlPoint* p) const {
    if (!p || BlockArena::IsLoadingAny()) return;
    BlockArena* arena = BlockArena::Of(this);
    if (!arena || BlockArena::Of(p) == arena) return;
    BlockArena::MarkHolder(this);
}

void CCtrlPointArray::Reserve(int n) {
    MakeNow();
    Block* b = GetBlock();
    if (b && b->nCapacity >= n) return;
    // Lists hold a handful of handles: grow to what is asked, by half again when adding.
    const int old = b ? b->nCapacity : 0;
    const int capacity = n > old + old / 2 ? n : old + old / 2;
    const size_t bytes = sizeof(Block) + sizeof(CQNCtrlPoint*) * static_cast<size_t>(capacity);
    BlockArena* arena = BlockArena::For(this);
    void* p = arena ? arena->Allocate(bytes) : nullptr;
    if (!p && arena) BlockArena::MarkHolder(this);  // a loaded symbol's list from elsewhere
    if (!p) p = ::operator new(bytes);
    auto* nb = static_cast<Block*>(p);
    nb->nSize = b ? b->nSize : 0;
    nb->nCapacity = capacity;
    auto** to = reinterpret_cast<CQNCtrlPoint**>(nb + 1);
    if (b) std::memcpy(to, Data(), sizeof(CQNCtrlPoint*) * static_cast<size_t>(b->nSize));
    if (b) FreeListBlock(b);
    m_word = reinterpret_cast<uintptr_t>(nb);
}

void CCtrlPointArray::SetSize(int nNewSize, int nGrowBy) {
    (void)nGrowBy;
    assert(nNewSize >= 0);
    MakeNow();
    if (nNewSize <= 0) {
        FreeBlock();
        return;
    }
    Reserve(nNewSize);
    Block* b = GetBlock();
    for (int i = b->nSize; i < nNewSize; ++i) Data()[i] = nullptr;
    b->nSize = nNewSize;
}

void CCtrlPointArray::SetAtGrow(int nIndex, CQNCtrlPoint* p) {
    assert(nIndex >= 0);
    if (nIndex < 0) return;
    if (nIndex >= GetSize()) SetSize(nIndex + 1);
    Took(p);
    Data()[nIndex] = p;
}

int CCtrlPointArray::Add(CQNCtrlPoint* p) {
    Took(p);
    const int n = GetSize();
    Reserve(n + 1);
    Data()[n] = p;
    GetBlock()->nSize = n + 1;
    return n;
}

void CCtrlPointArray::InsertAt(int nIndex, CQNCtrlPoint* p, int nCount) {
    assert(nIndex >= 0 && nCount >= 0);
    if (nIndex < 0 || nCount <= 0) return;
    Took(p);
    if (nIndex > GetSize()) SetSize(nIndex);
    const int n = GetSize();
    Reserve(n + nCount);
    CQNCtrlPoint** d = Data();
    std::memmove(d + nIndex + nCount, d + nIndex, sizeof(CQNCtrlPoint*) * static_cast<size_t>(n - nIndex));
    for (int i = 0; i < nCount; ++i) d[nIndex + i] = p;
    GetBlock()->nSize = n + nCount;
}

void CCtrlPointArray::RemoveAt(int nIndex, int nCount) {
    const int n = GetSize();
    assert(nIndex >= 0 && nCount >= 0 && nIndex <= n - nCount);
    if (nIndex < 0 || nCount <= 0 || nIndex >= n) return;
    const int end = nCount > n - nIndex ? n : nIndex + nCount;
    CQNCtrlPoint** d = Data();
    std::memmove(d + nIndex, d + end, sizeof(CQNCtrlPoint*) * static_cast<size_t>(n - end));
    GetBlock()->nSize = n - (end - nIndex);
}

void CCtrlPointArray::Copy(const CCtrlPointArray& src) {
    if (&src == this) return;
    const int n = src.GetSize();
    SetSize(n);
    for (int i = 0; i < n; ++i) Took(src.Data()[i]);
    if (n > 0) std::memcpy(Data(), src.Data(), sizeof(CQNCtrlPoint*) * static_cast<size_t>(n));
}

void CCtrlPointArray::SetPending(CQNMsg* pOwner) {
    assert(Count() == 0 && (reinterpret_cast<uintptr_t>(pOwner) & 1) == 0);
    FreeBlock();
    if (pOwner) m_word = reinterpret_cast<uintptr_t>(pOwner) | 1;
}

void CCtrlPointArray::MakePending() const {
    auto* pOwner = reinterpret_cast<CQNMsg*>(m_word & ~static_cast<uintptr_t>(1));
    m_word = 0;
    pOwner->MakeMsgCtrlPoint();
}
