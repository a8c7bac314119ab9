#include "model/QNCtrlPoint.h"

#include <cstring>

#include "model/BlockArena.h"
#include "model/BlockPool.h"
#include "model/PassAllocation.h"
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

void CCtrlPointArray::FreeBlock() {
    ptrlist::FreeBlock(GetBlock());
    m_word = 0;
}

void CCtrlPointArray::SetSize(int nNewSize, int nGrowBy) {
    (void)nGrowBy;
    MakeNow();
    ptrlist::Block* b = GetBlock();
    ptrlist::SetSize<CQNCtrlPoint>(b, nNewSize, this);
    m_word = reinterpret_cast<uintptr_t>(b);
}

void CCtrlPointArray::SetAtGrow(int nIndex, CQNCtrlPoint* p) {
    assert(nIndex >= 0);
    if (nIndex < 0) return;
    if (nIndex >= GetSize()) SetSize(nIndex + 1);
    ptrlist::Took(this, p);
    Data()[nIndex] = p;
}

void CCtrlPointArray::Reserve(int n) {
    MakeNow();
    if (n <= 0) return;
    ptrlist::Block* b = GetBlock();
    ptrlist::Reserve<CQNCtrlPoint>(b, n, this);
    m_word = reinterpret_cast<uintptr_t>(b);
}

int CCtrlPointArray::Add(CQNCtrlPoint* p) {
    MakeNow();
    ptrlist::Block* b = GetBlock();
    const int n = ptrlist::Add(b, p, this);
    m_word = reinterpret_cast<uintptr_t>(b);
    return n;
}

void CCtrlPointArray::InsertAt(int nIndex, CQNCtrlPoint* p, int nCount) {
    MakeNow();
    ptrlist::Block* b = GetBlock();
    ptrlist::InsertAt(b, nIndex, p, nCount, this);
    m_word = reinterpret_cast<uintptr_t>(b);
}

void CCtrlPointArray::RemoveAt(int nIndex, int nCount) {
    MakeNow();
    ptrlist::RemoveAt<CQNCtrlPoint>(GetBlock(), nIndex, nCount);
}

void CCtrlPointArray::Copy(const CCtrlPointArray& src) {
    if (&src == this) return;
    const int n = src.GetSize();
    SetSize(n);
    for (int i = 0; i < n; ++i) ptrlist::Took(this, src.Data()[i]);
    if (n > 0) std::memcpy(Data(), src.Data(), sizeof(CQNCtrlPoint*) * static_cast<size_t>(n));
}

void CCtrlPointArray::SetPending(CQNMsg* pOwner) {
    assert(Count() == 0 && (reinterpret_cast<uintptr_t>(pOwner) & 1) == 0);
    FreeBlock();
    if (pOwner) m_word = reinterpret_cast<uintptr_t>(pOwner) | 1;
}

void CCtrlPointArray::MakePending() const {
    // Threads drawing pages of a score just read make its notes' handles at once, from
    // the score's one arena.
    PassAllocationLock lock(PassAllocationMutex());
    if ((m_word & 1) == 0) return;  // made meanwhile by the thread that held the lock
    auto* pOwner = reinterpret_cast<CQNMsg*>(m_word & ~static_cast<uintptr_t>(1));
    m_word = 0;
    pOwner->MakeMsgCtrlPoint();
}
