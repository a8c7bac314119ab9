// An object's list of child entries: pointers to entries the object owns, with the
// members of the engine's pointer arrays. Its storage comes from the arena of the
// object that holds the list (BlockArena.h), so that a loaded symbol's list goes with
// the arena; elsewhere from the heap.
#pragma once

#include <cassert>

#include "../platform/wintypes.h"
#include "PointerListBlock.h"

struct tagMSGENTRY;

class CMsgEntryArray {
public:
    CMsgEntryArray() = default;
    // Frees the list, not the entries (their owner deletes them).
    ~CMsgEntryArray() { FreeBlock(); }
    CMsgEntryArray(const CMsgEntryArray&) = delete;
    CMsgEntryArray& operator=(const CMsgEntryArray&) = delete;

    int GetSize() const { return ptrlist::Size(m_pBlock); }
    int GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return GetSize() == 0 ? TRUE : FALSE; }
    int GetUpperBound() const { return GetSize() - 1; }

    tagMSGENTRY* GetAt(int nIndex) const {
        assert(nIndex >= 0 && nIndex < GetSize());
        return Data()[nIndex];
    }
    tagMSGENTRY*& ElementAt(int nIndex) {
        assert(nIndex >= 0 && nIndex < GetSize());
        return Data()[nIndex];
    }
    tagMSGENTRY* operator[](int nIndex) const { return GetAt(nIndex); }
    tagMSGENTRY*& operator[](int nIndex) { return ElementAt(nIndex); }
    void SetAt(int nIndex, tagMSGENTRY* p) {
        ptrlist::Took(this, p);
        ElementAt(nIndex) = p;
    }
    // The pointers, null when the list is empty.
    tagMSGENTRY** GetData() { return GetSize() ? Data() : nullptr; }
    tagMSGENTRY* const* GetData() const { return GetSize() ? Data() : nullptr; }

    // New slots are null; a size of 0 or less empties the list.
    void SetSize(int nNewSize, int nGrowBy = -1) {
        (void)nGrowBy;
        ptrlist::SetSize<tagMSGENTRY>(m_pBlock, nNewSize, this);
    }
    // Room for n entries at least; the size stays.
    void Reserve(int n) {
        if (n > 0) ptrlist::Reserve<tagMSGENTRY>(m_pBlock, n, this);
    }
    // Appends; the new element's index.
    int Add(tagMSGENTRY* p) { return ptrlist::Add(m_pBlock, p, this); }
    void InsertAt(int nIndex, tagMSGENTRY* p, int nCount = 1) { ptrlist::InsertAt(m_pBlock, nIndex, p, nCount, this); }
    void RemoveAt(int nIndex, int nCount = 1) { ptrlist::RemoveAt<tagMSGENTRY>(m_pBlock, nIndex, nCount); }
    // Empties the list (the entries are not deleted).
    void RemoveAll() { FreeBlock(); }
    void FreeExtra() {}

private:
    tagMSGENTRY** Data() const { return ptrlist::Data<tagMSGENTRY>(m_pBlock); }
    void FreeBlock() {
        ptrlist::FreeBlock(m_pBlock);
        m_pBlock = nullptr;
    }

    ptrlist::Block* m_pBlock = nullptr;
};
