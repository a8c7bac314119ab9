// The collection classes: arrays, lists with stable positions, and maps.
//
// Arrays are contiguous and indexable; new slots (SetSize, SetAtGrow, InsertAt past the
// end) are value-initialised, i.e. zero or null. Lists are doubly linked node lists: a
// POSITION is a node and stays valid while other elements are added or removed. Maps
// keep their associations in a node list indexed by a hash table, so that a POSITION
// from GetStartPosition/GetNextAssoc walks them in insertion order.
//
// Indices and counts are `int`, as on the 32-bit platform the engine was written for,
// so they print with "%d" and compare with the engine's int counters. An index out of
// range is a programming error: it asserts in debug builds.
#pragma once

#include <cassert>
#include <functional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Object.h"
#include "String.h"
#include "wintypes.h"

// ---- arrays ----------------------------------------------------------------------------

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
public:
    CArray() = default;

    int GetSize() const { return static_cast<int>(m_data.size()); }
    int GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_data.empty() ? TRUE : FALSE; }
    int GetUpperBound() const { return GetSize() - 1; }

    // nGrowBy is an allocation hint only. New slots are zero/null; a negative size empties.
    void SetSize(int nNewSize, int nGrowBy = -1) {
        (void)nGrowBy;
        assert(nNewSize >= 0);
        m_data.resize(nNewSize > 0 ? static_cast<size_t>(nNewSize) : 0);
    }
    void FreeExtra() { m_data.shrink_to_fit(); }
    void RemoveAll() {
        m_data.clear();
        m_data.shrink_to_fit();
    }

    const TYPE& GetAt(int nIndex) const {
        assert(Valid(nIndex));
        return m_data[static_cast<size_t>(nIndex)];
    }
    TYPE& GetAt(int nIndex) {
        assert(Valid(nIndex));
        return m_data[static_cast<size_t>(nIndex)];
    }
    void SetAt(int nIndex, ARG_TYPE newElement) {
        assert(Valid(nIndex));
        m_data[static_cast<size_t>(nIndex)] = newElement;
    }
    TYPE& ElementAt(int nIndex) { return GetAt(nIndex); }
    const TYPE& ElementAt(int nIndex) const { return GetAt(nIndex); }
    const TYPE& operator[](int nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](int nIndex) { return GetAt(nIndex); }

    // Direct access to the elements; null when the array is empty.
    const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
    TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }

    // Sets the element, first growing the array with zero/null slots when needed.
    void SetAtGrow(int nIndex, ARG_TYPE newElement) {
        assert(nIndex >= 0);
        if (nIndex < 0) return;
        if (nIndex >= GetSize()) {
            TYPE value(newElement);  // newElement may live in this array
            m_data.resize(static_cast<size_t>(nIndex) + 1);
            m_data[static_cast<size_t>(nIndex)] = std::move(value);
        } else {
            m_data[static_cast<size_t>(nIndex)] = newElement;
        }
    }
    // Appends; returns the new element's index.
    int Add(ARG_TYPE newElement) {
        m_data.push_back(newElement);
        return GetSize() - 1;
    }
    // Appends a copy of src; returns the index of its first element (the old size).
    int Append(const CArray& src) {
        const int nOldSize = GetSize();
        if (&src == this) {
            const std::vector<TYPE> copy(m_data);
            m_data.insert(m_data.end(), copy.begin(), copy.end());
        } else {
            m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
        }
        return nOldSize;
    }
    void Copy(const CArray& src) {
        if (&src != this) m_data = src.m_data;
    }

    // Inserts nCount copies at nIndex, shifting the rest up; an index at or past the end
    // grows the array (with zero/null slots in between).
    void InsertAt(int nIndex, ARG_TYPE newElement, int nCount = 1) {
        assert(nIndex >= 0 && nCount >= 0);
        if (nIndex < 0 || nCount <= 0) return;
        TYPE value(newElement);  // newElement may live in this array
        if (nIndex >= GetSize()) m_data.resize(static_cast<size_t>(nIndex));
        m_data.insert(m_data.begin() + nIndex, static_cast<size_t>(nCount), value);
    }
    // Inserts all elements of pNewArray at nStartIndex.
    void InsertAt(int nStartIndex, const CArray* pNewArray) {
        assert(pNewArray && nStartIndex >= 0);
        if (!pNewArray || nStartIndex < 0 || pNewArray->m_data.empty()) return;
        const std::vector<TYPE> copy(pNewArray->m_data);  // the source may be this array
        if (nStartIndex >= GetSize()) m_data.resize(static_cast<size_t>(nStartIndex));
        m_data.insert(m_data.begin() + nStartIndex, copy.begin(), copy.end());
    }
    // Removes nCount elements from nIndex, shifting the rest down. A range reaching past
    // the end asserts and removes what is there.
    void RemoveAt(int nIndex, int nCount = 1) {
        assert(nIndex >= 0 && nCount >= 0 && nIndex <= GetSize() - nCount);
        if (nIndex < 0 || nCount <= 0 || nIndex >= GetSize()) return;
        const int nEnd = nCount > GetSize() - nIndex ? GetSize() : nIndex + nCount;
        m_data.erase(m_data.begin() + nIndex, m_data.begin() + nEnd);
    }

private:
    bool Valid(int nIndex) const { return nIndex >= 0 && nIndex < GetSize(); }

    std::vector<TYPE> m_data;
};

class CPtrArray : public CArray<void*, void*> {
    DECLARE_DYNAMIC(CPtrArray)
};
class CObArray : public CArray<CObject*, CObject*> {
    DECLARE_DYNAMIC(CObArray)
};
class CByteArray : public CArray<BYTE, BYTE> {
    DECLARE_DYNAMIC(CByteArray)
};
class CWordArray : public CArray<WORD, WORD> {
    DECLARE_DYNAMIC(CWordArray)
};
class CDWordArray : public CArray<DWORD, DWORD> {
    DECLARE_DYNAMIC(CDWordArray)
};
class CUIntArray : public CArray<UINT, UINT> {
    DECLARE_DYNAMIC(CUIntArray)
};
class CStringArray : public CArray<CString, const CString&> {
    DECLARE_DYNAMIC(CStringArray)
};

// An array of TYPE pointers over CPtrArray or CObArray.
template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
    using Base = BASE_CLASS;
    using Slot = decltype(std::declval<Base&>().ElementAt(0));

public:
    TYPE GetAt(int nIndex) const { return static_cast<TYPE>(Base::GetAt(nIndex)); }
    TYPE& ElementAt(int nIndex) { return reinterpret_cast<TYPE&>(Base::ElementAt(nIndex)); }
    void SetAt(int nIndex, TYPE ptr) { Base::SetAt(nIndex, ptr); }
    void SetAtGrow(int nIndex, TYPE newElement) { Base::SetAtGrow(nIndex, newElement); }
    int Add(TYPE newElement) { return Base::Add(newElement); }
    int Append(const CTypedPtrArray& src) { return Base::Append(src); }
    void Copy(const CTypedPtrArray& src) { Base::Copy(src); }
    void InsertAt(int nIndex, TYPE newElement, int nCount = 1) { Base::InsertAt(nIndex, newElement, nCount); }
    void InsertAt(int nStartIndex, const CTypedPtrArray* pNewArray) { Base::InsertAt(nStartIndex, pNewArray); }
    TYPE operator[](int nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](int nIndex) { return ElementAt(nIndex); }
    TYPE* GetData() { return reinterpret_cast<TYPE*>(Base::GetData()); }
    const TYPE* GetData() const { return reinterpret_cast<const TYPE*>(Base::GetData()); }

    static_assert(sizeof(std::remove_reference_t<Slot>) == sizeof(TYPE), "a typed array holds pointers");
};

// ---- lists -----------------------------------------------------------------------------

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
    struct CNode {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };

public:
    // nBlockSize is an allocation hint only.
    explicit CList(int nBlockSize = 10) { (void)nBlockSize; }
    ~CList() override { RemoveAll(); }

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0 ? TRUE : FALSE; }

    TYPE& GetHead() {
        assert(m_pHead);
        return m_pHead->data;
    }
    const TYPE& GetHead() const {
        assert(m_pHead);
        return m_pHead->data;
    }
    TYPE& GetTail() {
        assert(m_pTail);
        return m_pTail->data;
    }
    const TYPE& GetTail() const {
        assert(m_pTail);
        return m_pTail->data;
    }

    // Removes the first (last) element and returns it; the list must not be empty.
    TYPE RemoveHead() {
        assert(m_pHead);
        TYPE value(std::move(m_pHead->data));
        FreeNode(m_pHead);
        return value;
    }
    TYPE RemoveTail() {
        assert(m_pTail);
        TYPE value(std::move(m_pTail->data));
        FreeNode(m_pTail);
        return value;
    }

    POSITION AddHead(ARG_TYPE newElement) { return Link(NewNode(newElement), nullptr, m_pHead); }
    POSITION AddTail(ARG_TYPE newElement) { return Link(NewNode(newElement), m_pTail, nullptr); }
    // Adds copies of every element of pNewList in their order; pNewList may be this list
    // (the count is taken first, so the walk never reaches the copies).
    void AddHead(const CList* pNewList) {
        if (!pNewList) return;
        const CNode* p = pNewList->m_pTail;
        for (int n = pNewList->m_nCount; n > 0; --n, p = p->pPrev) AddHead(p->data);
    }
    void AddTail(const CList* pNewList) {
        if (!pNewList) return;
        const CNode* p = pNewList->m_pHead;
        for (int n = pNewList->m_nCount; n > 0; --n, p = p->pNext) AddTail(p->data);
    }

    void RemoveAll() {
        while (m_pHead) FreeNode(m_pHead);
    }

    POSITION GetHeadPosition() const { return ToPos(m_pHead); }
    POSITION GetTailPosition() const { return ToPos(m_pTail); }
    // Returns the element at rPosition and moves rPosition to the next (previous) one,
    // null after the last (first).
    TYPE& GetNext(POSITION& rPosition) {
        CNode* p = ToNode(rPosition);
        assert(p);
        rPosition = ToPos(p->pNext);
        return p->data;
    }
    const TYPE& GetNext(POSITION& rPosition) const {
        const CNode* p = ToNode(rPosition);
        assert(p);
        rPosition = ToPos(p->pNext);
        return p->data;
    }
    TYPE& GetPrev(POSITION& rPosition) {
        CNode* p = ToNode(rPosition);
        assert(p);
        rPosition = ToPos(p->pPrev);
        return p->data;
    }
    const TYPE& GetPrev(POSITION& rPosition) const {
        const CNode* p = ToNode(rPosition);
        assert(p);
        rPosition = ToPos(p->pPrev);
        return p->data;
    }

    TYPE& GetAt(POSITION position) {
        assert(position);
        return ToNode(position)->data;
    }
    const TYPE& GetAt(POSITION position) const {
        assert(position);
        return ToNode(position)->data;
    }
    void SetAt(POSITION pos, ARG_TYPE newElement) {
        assert(pos);
        if (pos) ToNode(pos)->data = newElement;
    }
    void RemoveAt(POSITION position) {
        assert(position);
        if (position) FreeNode(ToNode(position));
    }

    // A null position inserts at the head (InsertBefore) or the tail (InsertAfter).
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement) {
        if (!position) return AddHead(newElement);
        CNode* pOld = ToNode(position);
        return Link(NewNode(newElement), pOld->pPrev, pOld);
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement) {
        if (!position) return AddTail(newElement);
        CNode* pOld = ToNode(position);
        return Link(NewNode(newElement), pOld, pOld->pNext);
    }

    // The first element equal to searchValue after startAfter (from the head when null).
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const {
        CNode* p = startAfter ? ToNode(startAfter)->pNext : m_pHead;
        for (; p; p = p->pNext)
            if (p->data == searchValue) return ToPos(p);
        return nullptr;
    }
    // The position of the nIndex-th element (0 = head), null when out of range.
    POSITION FindIndex(int nIndex) const {
        if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
        CNode* p = m_pHead;
        while (nIndex-- > 0) p = p->pNext;
        return ToPos(p);
    }

private:
    static POSITION ToPos(CNode* p) { return reinterpret_cast<POSITION>(p); }
    static CNode* ToNode(POSITION pos) { return reinterpret_cast<CNode*>(pos); }

    static CNode* NewNode(ARG_TYPE value) { return new CNode{nullptr, nullptr, TYPE(value)}; }
    POSITION Link(CNode* p, CNode* pPrev, CNode* pNext) {
        p->pPrev = pPrev;
        p->pNext = pNext;
        (pPrev ? pPrev->pNext : m_pHead) = p;
        (pNext ? pNext->pPrev : m_pTail) = p;
        ++m_nCount;
        return ToPos(p);
    }
    void FreeNode(CNode* p) {
        (p->pPrev ? p->pPrev->pNext : m_pHead) = p->pNext;
        (p->pNext ? p->pNext->pPrev : m_pTail) = p->pPrev;
        --m_nCount;
        delete p;
    }

    CNode* m_pHead = nullptr;
    CNode* m_pTail = nullptr;
    int m_nCount = 0;
};

class CPtrList : public CList<void*, void*> {
    DECLARE_DYNAMIC(CPtrList)
public:
    explicit CPtrList(int nBlockSize = 10) : CList(nBlockSize) {}
};
class CObList : public CList<CObject*, CObject*> {
    DECLARE_DYNAMIC(CObList)
public:
    explicit CObList(int nBlockSize = 10) : CList(nBlockSize) {}
};
class CStringList : public CList<CString, const CString&> {
    DECLARE_DYNAMIC(CStringList)
public:
    explicit CStringList(int nBlockSize = 10) : CList(nBlockSize) {}
};

// A list of TYPE pointers over CPtrList or CObList.
template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
    using Base = BASE_CLASS;

public:
    explicit CTypedPtrList(int nBlockSize = 10) : Base(nBlockSize) {}

    TYPE& GetHead() { return reinterpret_cast<TYPE&>(Base::GetHead()); }
    TYPE GetHead() const { return static_cast<TYPE>(Base::GetHead()); }
    TYPE& GetTail() { return reinterpret_cast<TYPE&>(Base::GetTail()); }
    TYPE GetTail() const { return static_cast<TYPE>(Base::GetTail()); }
    TYPE RemoveHead() { return static_cast<TYPE>(Base::RemoveHead()); }
    TYPE RemoveTail() { return static_cast<TYPE>(Base::RemoveTail()); }
    TYPE& GetNext(POSITION& rPosition) { return reinterpret_cast<TYPE&>(Base::GetNext(rPosition)); }
    TYPE GetNext(POSITION& rPosition) const { return static_cast<TYPE>(Base::GetNext(rPosition)); }
    TYPE& GetPrev(POSITION& rPosition) { return reinterpret_cast<TYPE&>(Base::GetPrev(rPosition)); }
    TYPE GetPrev(POSITION& rPosition) const { return static_cast<TYPE>(Base::GetPrev(rPosition)); }
    TYPE& GetAt(POSITION position) { return reinterpret_cast<TYPE&>(Base::GetAt(position)); }
    TYPE GetAt(POSITION position) const { return static_cast<TYPE>(Base::GetAt(position)); }
    void SetAt(POSITION pos, TYPE newElement) { Base::SetAt(pos, newElement); }
    POSITION AddHead(TYPE newElement) { return Base::AddHead(newElement); }
    POSITION AddTail(TYPE newElement) { return Base::AddTail(newElement); }
    void AddHead(const CTypedPtrList* pNewList) { Base::AddHead(pNewList); }
    void AddTail(const CTypedPtrList* pNewList) { Base::AddTail(pNewList); }
    POSITION InsertBefore(POSITION position, TYPE newElement) { return Base::InsertBefore(position, newElement); }
    POSITION InsertAfter(POSITION position, TYPE newElement) { return Base::InsertAfter(position, newElement); }
    POSITION Find(TYPE searchValue, POSITION startAfter = nullptr) const { return Base::Find(searchValue, startAfter); }
};

// ---- maps ------------------------------------------------------------------------------

// Hash of a map key: std::hash by default, the bytes of the text for CString keys.
template <class KEY>
struct CMapKeyHash {
    size_t operator()(const KEY& key) const { return std::hash<KEY>{}(key); }
};
template <>
struct CMapKeyHash<CString> {
    size_t operator()(const CString& key) const { return std::hash<std::string>{}(key.str()); }
};

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
    struct CAssoc {
        CAssoc* pNext;
        CAssoc* pPrev;
        KEY key;
        VALUE value;
    };

public:
    // nBlockSize is an allocation hint only.
    explicit CMap(int nBlockSize = 10) { (void)nBlockSize; }
    ~CMap() override { RemoveAll(); }

    int GetCount() const { return static_cast<int>(m_index.size()); }
    int GetSize() const { return GetCount(); }
    BOOL IsEmpty() const { return m_index.empty() ? TRUE : FALSE; }

    BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
        const auto it = m_index.find(KEY(key));
        if (it == m_index.end()) return FALSE;
        rValue = it->second->value;
        return TRUE;
    }
    // The value of key, added as zero/null when the key is new.
    VALUE& operator[](ARG_KEY key) {
        KEY k(key);
        const auto it = m_index.find(k);
        if (it != m_index.end()) return it->second->value;
        CAssoc* p = new CAssoc{nullptr, m_pTail, k, VALUE()};
        (m_pTail ? m_pTail->pNext : m_pHead) = p;
        m_pTail = p;
        m_index.emplace(std::move(k), p);
        return p->value;
    }
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    // Removes the key; FALSE when it was not in the map.
    BOOL RemoveKey(ARG_KEY key) {
        const auto it = m_index.find(KEY(key));
        if (it == m_index.end()) return FALSE;
        CAssoc* p = it->second;
        m_index.erase(it);
        (p->pPrev ? p->pPrev->pNext : m_pHead) = p->pNext;
        (p->pNext ? p->pNext->pPrev : m_pTail) = p->pPrev;
        delete p;
        return TRUE;
    }
    void RemoveAll() {
        m_index.clear();
        while (m_pHead) {
            CAssoc* p = m_pHead;
            m_pHead = p->pNext;
            delete p;
        }
        m_pTail = nullptr;
    }

    // Iteration: pos = GetStartPosition(); while (pos) GetNextAssoc(pos, key, value);
    // The order is that of insertion; callers must not rely on any order.
    POSITION GetStartPosition() const { return reinterpret_cast<POSITION>(m_pHead); }
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
        const CAssoc* p = reinterpret_cast<const CAssoc*>(rNextPosition);
        assert(p);
        if (!p) return;
        rKey = p->key;
        rValue = p->value;
        rNextPosition = reinterpret_cast<POSITION>(p->pNext);
    }

    // Hash table sizing is a hint.
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE) {
        (void)bAllocNow;
        m_index.reserve(hashSize);
    }
    UINT GetHashTableSize() const { return static_cast<UINT>(m_index.bucket_count()); }

private:
    std::unordered_map<KEY, CAssoc*, CMapKeyHash<KEY>> m_index;
    CAssoc* m_pHead = nullptr;
    CAssoc* m_pTail = nullptr;
};

class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
    DECLARE_DYNAMIC(CMapPtrToPtr)
public:
    explicit CMapPtrToPtr(int nBlockSize = 10) : CMap(nBlockSize) {}
};
class CMapPtrToWord : public CMap<void*, void*, WORD, WORD> {
    DECLARE_DYNAMIC(CMapPtrToWord)
public:
    explicit CMapPtrToWord(int nBlockSize = 10) : CMap(nBlockSize) {}
};
class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {
    DECLARE_DYNAMIC(CMapWordToPtr)
public:
    explicit CMapWordToPtr(int nBlockSize = 10) : CMap(nBlockSize) {}
};
class CMapStringToPtr : public CMap<CString, LPCSTR, void*, void*> {
    DECLARE_DYNAMIC(CMapStringToPtr)
public:
    explicit CMapStringToPtr(int nBlockSize = 10) : CMap(nBlockSize) {}
};
