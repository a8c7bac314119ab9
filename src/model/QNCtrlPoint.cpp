#include "model/QNCtrlPoint.h"

#include "model/BlockPool.h"

namespace {
BlockPool& HandlePool() {
    static BlockPool* pool = new BlockPool(sizeof(CQNCtrlPoint));
    return *pool;
}
}  // namespace

IMPLEMENT_DYNAMIC(CQNCtrlPoint, CObject)

void* CQNCtrlPoint::operator new(size_t n, const std::nothrow_t&) noexcept {
    return n == sizeof(CQNCtrlPoint) ? HandlePool().Allocate() : ::operator new(n, std::nothrow);
}

void* CQNCtrlPoint::operator new(size_t n) {
    if (void* p = operator new(n, std::nothrow)) return p;
    throw std::bad_alloc();
}

void CQNCtrlPoint::operator delete(void* p, size_t n) noexcept {
    if (n == sizeof(CQNCtrlPoint))
        HandlePool().Free(p);
    else
        ::operator delete(p);
}

void CQNCtrlPoint::operator delete(void* p, const std::nothrow_t&) noexcept {
    operator delete(p, sizeof(CQNCtrlPoint));
}
