// A drag handle of a symbol: a rectangle relative to the symbol's origin and a kind.
#pragma once

#include <cstddef>
#include <new>

#include "../platform/Geometry.h"
#include "../platform/Object.h"

// Nothing derives from a handle: deleting one by the hundred thousand needs no virtual call.
class CQNCtrlPoint final : public CObject {
    DECLARE_DYNAMIC(CQNCtrlPoint)

public:
    CQNCtrlPoint() : m_rect{0, 0, 0, 0}, m_nKind(0) {}
    explicit CQNCtrlPoint(const tagRECT& rect) : m_rect(rect), m_nKind(0) {}
    ~CQNCtrlPoint() override = default;
    CQNCtrlPoint(const CQNCtrlPoint& other) : CObject(), m_rect(other.m_rect), m_nKind(other.m_nKind) {}
    CQNCtrlPoint& operator=(const CQNCtrlPoint& other) {
        m_rect = other.m_rect;
        m_nKind = other.m_nKind;
        return *this;
    }
    operator CRect() const { return CRect(m_rect); }

    // Handles come from a pool of blocks (see BlockPool.h): a note holds three.
    static void* operator new(size_t n);
    static void* operator new(size_t n, const std::nothrow_t&) noexcept;
    static void operator delete(void* p, size_t n) noexcept;
    static void operator delete(void* p, const std::nothrow_t&) noexcept;

    RECT m_rect;
    short m_nKind;
};
