#include "import/VarnokBase.h"

#include <cstring>

#include "Kernel.h"
#include "import/ByteSwap.h"

void CUBaseObj::SwapShort(short& v) { SwapWORD(&v); }
void CUBaseObj::SwapWord(WORD& v) { SwapWORD(&v); }
void CUBaseObj::SwapLong(LONG& v) { SwapDWORD(&v); }
void CUBaseObj::SwapLong(DWORD& v) { SwapDWORD(&v); }

void CUBaseObj::SwapWord(const WORD* pSource, WORD* pDest, int n) {
    for (int i = 0; i < n; ++i) {
        WORD v = pSource[i];
        SwapWORD(&v);
        pDest[i] = v;
    }
}

void CUBaseObj::SwapLong(const DWORD* pSource, DWORD* pDest, int n) {
    for (int i = 0; i < n; ++i) {
        DWORD v = pSource[i];
        SwapDWORD(&v);
        pDest[i] = v;
    }
}

Fixed CUBaseObj::Short2Fixed(short n) { return static_cast<Fixed>(static_cast<DWORD>(static_cast<WORD>(n)) << 16); }

short CUBaseObj::FixRound(Fixed f) {
    // In 64 bits: the sum must not overflow near the top of the range.
    return static_cast<short>((static_cast<long long>(f) + 0x8000) >> 16);
}

short CUBaseObj::Fixed2Short(Fixed f) {
    if (f >= 0) return FixRound(f);
    return static_cast<short>(-((-static_cast<long long>(f) + 0x8000) >> 16));
}

// ---- the list ------------------------------------------------------------------------------

CUList::~CUList() { DeleteChain(m_pHead); }

CUJoin* CUList::GetAt(short nIndex) const {
    if (nIndex < 0) return nullptr;
    CUJoin* p = m_pHead;
    for (short i = 0; p && i < nIndex; ++i) p = p->m_pNext;
    return p;
}

short CUList::GetCount() const {
    short n = 0;
    for (const CUJoin* p = m_pHead; p; p = p->m_pNext) ++n;
    return n;
}

bool CUList::InsertAt(short nIndex, CUJoin* pNode) {
    const short count = GetCount();
    if (!pNode || nIndex < 0 || nIndex > count || count >= kMaxListNodes) return false;
    CUJoin* pAfter = nIndex == 0 ? nullptr : GetAt(static_cast<short>(nIndex - 1));
    CUJoin* pBefore = pAfter ? pAfter->m_pNext : m_pHead;
    pNode->m_pPrev = pAfter;
    pNode->m_pNext = pBefore;
    if (pBefore) pBefore->m_pPrev = pNode;
    if (pAfter)
        pAfter->m_pNext = pNode;
    else
        m_pHead = pNode;
    return true;
}

CUJoin* CUList::Append(CUJoin* pLast, CUJoin* pNode) {
    pNode->m_pPrev = pLast;
    pNode->m_pNext = nullptr;
    if (pLast)
        pLast->m_pNext = pNode;
    else
        m_pHead = pNode;
    return pNode;
}

void CUList::RemoveRange(short nFirst, short nLast) {
    const short count = GetCount();
    if (nFirst < 0 || nLast < 0 || nFirst >= count || nLast >= count || nFirst > nLast) return;
    CUJoin* pFirst = GetAt(nFirst);
    CUJoin* pBefore = pFirst->m_pPrev;
    CUJoin* p = pFirst;
    for (short i = nFirst; i <= nLast; ++i) {
        CUJoin* pNext = p->m_pNext;
        delete p;
        p = pNext;
    }
    if (p) p->m_pPrev = pBefore;
    if (pBefore)
        pBefore->m_pNext = p;
    else
        m_pHead = p;
}

void CUList::DeleteChain(CUJoin* pNode) {
    if (!pNode) return;
    if (pNode->m_pPrev)
        pNode->m_pPrev->m_pNext = nullptr;
    else if (pNode == m_pHead)
        m_pHead = nullptr;
    while (pNode) {
        CUJoin* pNext = pNode->m_pNext;
        delete pNode;
        pNode = pNext;
    }
}

CUList* CUList::Dup() const {
    auto* pCopy = new CUList;
    CUJoin* pLast = nullptr;
    for (const CUJoin* p = m_pHead; p; p = p->m_pNext)
        if (CUJoin* pDup = p->Dup()) pLast = pCopy->Append(pLast, pDup);
    return pCopy;
}

short CUList::Find(const CUJoin* pNode) const {
    short i = 0;
    for (const CUJoin* p = m_pHead; p; p = p->m_pNext, ++i)
        if (p == pNode) return i;
    return -1;
}

CUJoin* CUList::GetLast() const {
    CUJoin* p = m_pHead;
    while (p && p->m_pNext) p = p->m_pNext;
    return p;
}

// ---- movable memory ------------------------------------------------------------------------

HGLOBAL AllocGlobalBlock(DWORD dwBytes) { return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, dwBytes); }

void* LockGlobalBlock(HGLOBAL hBlock) { return hBlock ? GlobalLock(hBlock) : nullptr; }

void UnlockGlobalBlock(HGLOBAL hBlock) {
    if (hBlock) GlobalUnlock(hBlock);
}

void FreeGlobalBlock(HGLOBAL hBlock) {
    if (!hBlock) return;
    GlobalUnlock(hBlock);
    GlobalFree(hBlock);
}

void CopyBytes(void* pDest, const void* pSource, DWORD dwCount) {
    if (dwCount) std::memmove(pDest, pSource, dwCount);
}
