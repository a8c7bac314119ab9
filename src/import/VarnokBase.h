// The base of the Varnok page reader: the root class with its byte-order and fixed-point
// helpers, the node of a doubly linked chain and the list that owns such a chain, and
// the movable-memory helpers the variable tables live in.
//
// The page data the host hands in is never changed: every reader takes its fields
// through big-endian reads (GetBE16, GetBE32) from a record whose length it was given,
// so a buffer can be imported any number of times.
#pragma once

#include "ByteSwap.h"
#include "VarnokLayout.h"
#include "../platform/wintypes.h"

// A 16.16 fixed-point value.
using Fixed = LONG;

class CUBaseObj {
public:
    CUBaseObj() = default;
    virtual ~CUBaseObj() = default;
    CUBaseObj(const CUBaseObj&) = delete;
    CUBaseObj& operator=(const CUBaseObj&) = delete;

    // One value turned around in place.
    static void SwapShort(short& v);
    static void SwapWord(WORD& v);
    static void SwapLong(LONG& v);
    static void SwapLong(DWORD& v);
    // n values byte-reversed from one array into another (they may be the same).
    static void SwapWord(const WORD* pSource, WORD* pDest, int n);
    static void SwapLong(const DWORD* pSource, DWORD* pDest, int n);

    // n << 16.
    static Fixed Short2Fixed(short n);
    // (f + 0x8000) >> 16, the shift arithmetic, cut to 16 bits.
    static short FixRound(Fixed f);
    // Rounds half away from zero: FixRound(f) for f >= 0, -FixRound(-f) below.
    static short Fixed2Short(Fixed f);
    // Sums that wrap as the writing program's 32-bit arithmetic did.
    static Fixed FixAdd(Fixed a, Fixed b) {
        return static_cast<Fixed>(static_cast<DWORD>(a) + static_cast<DWORD>(b));
    }
};

class CUJoin : public CUBaseObj {
public:
    CUJoin() = default;
    ~CUJoin() override = default;
    // Every Varnok node duplicates to null.
    virtual CUJoin* Dup() const { return nullptr; }

    CUJoin* m_pPrev = nullptr;
    CUJoin* m_pNext = nullptr;
};

// The most nodes a list holds: its indices and count are 16-bit. A section with more
// records ends there.
constexpr int kMaxListNodes = 0x7FFF;

class CUList : public CUBaseObj {
public:
    CUList() = default;
    // Deletes every node.
    ~CUList() override;

    // Node i (0-based); null for a negative index or one past the end.
    virtual CUJoin* GetAt(short nIndex) const;
    virtual short GetCount() const;
    // Links the node in as node i (0 to the count): false for a null node, an index out
    // of that range or a full list, the list unchanged.
    virtual bool InsertAt(short nIndex, CUJoin* pNode);
    // Deletes nodes first..last; nothing for an index outside the list or first > last.
    virtual void RemoveRange(short nFirst, short nLast);
    // Cuts the chain before the node and deletes it and every node after it.
    virtual void DeleteChain(CUJoin* pNode);
    // A new plain list of the nodes' non-null duplicates (for Varnok nodes, empty).
    virtual CUList* Dup() const;
    // The node's index, -1 when absent.
    virtual short Find(const CUJoin* pNode) const;
    virtual CUJoin* GetLast() const;

    // The first node, to walk the chain by m_pNext.
    CUJoin* GetHead() const { return m_pHead; }

protected:
    // Appends after the given last node (null: the list is empty) and returns the new
    // last node; the parsers keep their last node so a long section costs no walks.
    CUJoin* Append(CUJoin* pLast, CUJoin* pNode);

    CUJoin* m_pHead = nullptr;
};

// Movable zero-filled memory for the variable tables of notes and graphics.
HGLOBAL AllocGlobalBlock(DWORD dwBytes);
void* LockGlobalBlock(HGLOBAL hBlock);
void UnlockGlobalBlock(HGLOBAL hBlock);
// Unlocks, then frees; nothing for null.
void FreeGlobalBlock(HGLOBAL hBlock);
void CopyBytes(void* pDest, const void* pSource, DWORD dwCount);

// Whether n bytes from offset `at` lie inside a span of `length` bytes (in 64 bits, so
// no sum of 32-bit values wraps).
inline bool VarnokFits(DWORD length, unsigned long long at, unsigned long long n) {
    return at <= length && n <= length - at;
}

// Walks the records of a section of `length` bytes at p: calls take(record, record
// length, kind) for each, in order, until it answers false. A record that cannot hold
// its length and kind, or whose length runs past the section, ends the section there:
// a length of 0 would otherwise never advance, and one past the end would read beyond
// the buffer.
template <class Take>
void VarnokWalkSection(const BYTE* p, DWORD length, Take take) {
    DWORD at = 0;
    while (length - at >= VarnokRecord::kLeast) {
        const DWORD n = GetBE32(p + at + VarnokRecord::kLength);
        if (n < VarnokRecord::kLeast || n > length - at) return;
        if (!take(p + at, n, GetBE32(p + at + VarnokRecord::kKind))) return;
        at += n;
    }
}
