// A drag handle of a symbol: a rectangle relative to the symbol's origin and a kind.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <new>

#include "../platform/Geometry.h"
#include "../platform/Object.h"
#include "../platform/wintypes.h"
#include "PointerListBlock.h"

class CQNMsg;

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

// A symbol's list of handles: pointers to handles the symbol owns, with the members of
// the engine's pointer arrays. It takes one pointer in the symbol (a score holds
// symbols by the hundred thousand).
//
// A note or rest that is read from a stream (or copied into a system with a document,
// CQNMsg::CreateFrom) leaves its handles unmade until something asks for them:
// most are never hit, dragged or drawn in a session, and three handles cost more than
// the rest of a note. The list then remembers its owner, and the first call of any
// member (const ones too) makes them, as the owner's MakeMsgCtrlPoint would have made
// them when it was read. Only DropPending, RemoveAll and CountMade leave unmade handles
// unmade.
class CCtrlPointArray {
public:
    CCtrlPointArray() = default;
    // Frees the list, not the handles (their owner deletes them).
    ~CCtrlPointArray() { FreeBlock(); }
    CCtrlPointArray(const CCtrlPointArray&) = delete;
    CCtrlPointArray& operator=(const CCtrlPointArray&) = delete;

    int GetSize() const {
        MakeNow();
        return Count();
    }
    int GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return GetSize() == 0 ? TRUE : FALSE; }
    int GetUpperBound() const { return GetSize() - 1; }

    CQNCtrlPoint* GetAt(int nIndex) const {
        MakeNow();
        assert(nIndex >= 0 && nIndex < Count());
        return Data()[nIndex];
    }
    CQNCtrlPoint*& ElementAt(int nIndex) {
        MakeNow();
        assert(nIndex >= 0 && nIndex < Count());
        return Data()[nIndex];
    }
    CQNCtrlPoint* operator[](int nIndex) const { return GetAt(nIndex); }
    CQNCtrlPoint*& operator[](int nIndex) { return ElementAt(nIndex); }
    void SetAt(int nIndex, CQNCtrlPoint* p) {
        ptrlist::Took(this, p);
        ElementAt(nIndex) = p;
    }
    // The pointers, null when the list is empty.
    CQNCtrlPoint** GetData() {
        MakeNow();
        return Count() ? Data() : nullptr;
    }
    CQNCtrlPoint* const* GetData() const {
        MakeNow();
        return Count() ? Data() : nullptr;
    }

    // New slots are null; a size of 0 or less empties the list.
    void SetSize(int nNewSize, int nGrowBy = -1);
    void SetAtGrow(int nIndex, CQNCtrlPoint* p);
    // Room for n handles at least; the size stays.
    void Reserve(int n);
    // Appends; the new element's index.
    int Add(CQNCtrlPoint* p);
    void InsertAt(int nIndex, CQNCtrlPoint* p, int nCount = 1);
    void RemoveAt(int nIndex, int nCount = 1);
    // Empties the list (the handles are not deleted); unmade handles are forgotten.
    void RemoveAll() { FreeBlock(); }
    void FreeExtra() {}
    // Copies the pointers of another list (the handles are shared, as with any pointer
    // array).
    void Copy(const CCtrlPointArray& src);

    // ---- handles made on demand ------------------------------------------------------------
    // Leaves the handles of pOwner, a note or rest with a document whose list is empty,
    // unmade: the first call of a member makes them with pOwner->MakeMsgCtrlPoint().
    void SetPending(CQNMsg* pOwner);
    bool IsPending() const { return (m_word & 1) != 0; }
    // Makes unmade handles now; nothing else changes.
    void MakeNow() const {
        if (m_word & 1) MakePending();
    }
    // Forgets unmade handles (a symbol that is being deleted needs none).
    void DropPending() {
        if (m_word & 1) m_word = 0;
    }
    // The handles made so far; unmade ones are not made by asking.
    int CountMade() const { return IsPending() ? 0 : Count(); }

private:
    // The list's storage (PointerListBlock.h).
    ptrlist::Block* GetBlock() const { return (m_word & 1) ? nullptr : reinterpret_cast<ptrlist::Block*>(m_word); }
    int Count() const { return ptrlist::Size(GetBlock()); }
    CQNCtrlPoint** Data() const { return ptrlist::Data<CQNCtrlPoint>(GetBlock()); }
    // Frees the storage (or forgets unmade handles): the list is empty.
    void FreeBlock();
    void MakePending() const;

    // 0: empty; a Block pointer; or the owner's address with bit 0 set while its handles
    // are unmade.
    mutable uintptr_t m_word = 0;
};
