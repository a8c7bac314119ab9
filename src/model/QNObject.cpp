#include "model/QNObject.h"

#include <cstring>
#include <new>

#include "File.h"
#include "model/BlockArena.h"
#include "model/BlockPool.h"
#include "model/ErrorHandling.h"
#include "model/QNCtrlPoint.h"
#include "model/QNMsg.h"
#include "model/QNSystem.h"
#include "model/RecordLayout.h"

CQNSystem* g_pCurSystem = nullptr;

int& ChildWalkDepth::Level() {
    // Per thread: pages drawn on several threads walk their symbols at once. Every walk
    // over children asks for it, so it is kept where the thread's static block puts it
    // (a fixed offset) rather than looked up by a call on each use.
    thread_local int level __attribute__((tls_model("initial-exec"))) = 0;
    return level;
}

namespace {

BlockPool& EntryPool() {
    static BlockPool* pool = new BlockPool(sizeof(tagMSGENTRY));
    return *pool;
}

// Head blocks: a note's 12-byte MIDI block and other short heads come from pools.
constexpr size_t kSmallHead = 16;
constexpr size_t kMediumHead = 32;
BlockPool& HeadPool(size_t n) {
    static BlockPool* small = new BlockPool(kSmallHead);
    static BlockPool* medium = new BlockPool(kMediumHead);
    return n <= kSmallHead ? *small : *medium;
}

// A head block of n bytes (n > 0) for the object at pOwner, from the owner's arena when
// it has one (a loaded symbol whose head comes from elsewhere, too long for the arena,
// is marked); null after the out-of-memory message.
BYTE* NewHead(const void* pOwner, size_t n) {
    BYTE* p = nullptr;
    if (BlockArena* arena = BlockArena::For(pOwner)) {
        p = static_cast<BYTE*>(arena->Allocate(n));
        if (!p) BlockArena::MarkHolder(pOwner);
    }
    const bool pooled = KESTRUNE_BLOCK_POOLS && n <= kMediumHead;
    if (!p) p = pooled ? static_cast<BYTE*>(HeadPool(n).Allocate()) : new (std::nothrow) BYTE[n];
    if (!p) ShowErrorMessage(1);
    return p;
}

// The block goes back where it came from, whatever length was recorded with it.
void FreeHead(BYTE* p) {
    if (BlockPool* pool = BlockPool::Of(p))
        pool->Free(p);
    else
        delete[] p;
}

// Resolves an entry's key without dropping anything but what the map itself drops.
CQNMsg* Resolve(const tagMSGENTRY* e) {
    if (!e || !g_pCurSystem || !CQNSystem::IsLive(g_pCurSystem)) return nullptr;
    return g_pCurSystem->GetMsgFromMap(e->dwKey);
}

}  // namespace

void* tagMSGENTRY::operator new(size_t n, const std::nothrow_t&) noexcept {
    if (n != sizeof(tagMSGENTRY)) return ::operator new(n, std::nothrow);
    BlockArena* arena = BlockArena::Current();
    return arena ? arena->Allocate(n) : EntryPool().Allocate();
}

void* tagMSGENTRY::operator new(size_t n) {
    if (void* p = operator new(n, std::nothrow)) return p;
    throw std::bad_alloc();
}

void tagMSGENTRY::operator delete(void* p) noexcept {
    if (BlockPool* pool = BlockPool::Of(p))
        pool->Free(p);
    else
        EntryPool().Free(p);
}
void tagMSGENTRY::operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }

int CompareMsgEntry(const tagMSGENTRY* a, const tagMSGENTRY* b) {
    const CQNMsg* pa = Resolve(a);
    const CQNMsg* pb = Resolve(b);
    if (!pa || !pb) return 0;
    if (pa->m_nX == pb->m_nX) return static_cast<int>(pb->m_nY) - static_cast<int>(pa->m_nY);
    return pa->m_nX < pb->m_nX ? -1 : 1;
}

CQNObject::CQNObject()
    : m_byObjectType(QNOBJ_MSG),
      m_byParentType(0),
      m_byCurCtrlPoint(255),
      m_byCtrlPointNum(0),
      m_dwKey(0),
      m_pParent(nullptr),
      m_pSystem(nullptr),
      m_pPage(nullptr),
      m_lValue(0),
      m_nValue(0),
      m_wHeadLen(0),
      m_pHead(nullptr) {}

CQNObject::~CQNObject() {
    RemoveAllMsg();
    FreeHead(m_pHead);
    m_pHead = nullptr;
    m_wHeadLen = 0;
}

void CQNObject::Initialize(CQNSystem* pSystem, short nType) {
    m_pSystem = pSystem;
    m_byObjectType = static_cast<BYTE>(nType);
}

void CQNObject::TakeMsgEntry(CQNObject& from, short nIndex) {
    CQNMsg* pMsg = from.GetMsg(nIndex);
    if (!pMsg) return;
    tagMSGENTRY* pEntry = from.m_arrMsgEntry.GetAt(nIndex);
    from.m_arrMsgEntry.RemoveAt(nIndex);
    pEntry->byOwned = 1;
    AdoptMsg(pMsg, 1);
    m_arrMsgEntry.Add(pEntry);
    g_pCurSystem = m_pSystem;
    SortMsgEntries();
}

void CQNObject::AdoptMsg(CQNMsg* pMsg, int bParent) {
    if (bParent) {
        pMsg->m_pParent = this;
        pMsg->m_byParentType = m_byObjectType;
    } else {
        pMsg->m_pParent = m_pParent;
        pMsg->m_byParentType = m_pParent ? m_pParent->m_byObjectType : 0;
    }
}

bool CQNObject::HeldByMap(const CQNMsg* pMsg) const {
    // A key names a slot of one system's map only: the same number in this map is some
    // other symbol's, or nobody's, and an entry under it would find the wrong symbol.
    if (pMsg->m_dwKey == 0 || !m_pSystem) return false;
    bool bStale = false;
    return m_pSystem->PeekMsgInMap(pMsg->m_dwKey, bStale) == pMsg;
}

short CQNObject::AddMsg(CQNMsg* pMsg, unsigned char byOwned, int bParent) {
    if (!m_pSystem) return -1;
    if (!pMsg) return 0;
    // The stream form counts children in one byte: a longer list could not be written.
    if (m_arrMsgEntry.GetSize() >= kMaxMsgEntries) return 0;
    auto* pEntry = new (std::nothrow) tagMSGENTRY;
    if (!pEntry) {
        ShowErrorMessage(1);
        return 0;
    }
    if (pMsg->m_byVoice == 0) pMsg->m_byVoice = 1;
    if (pMsg->m_dwKey == 0 || byOwned) {
        const DWORD key = m_pSystem->AddMsgToMap(pMsg);
        if (key == 0) {  // a full map takes no symbol: it stays the caller's
            delete pEntry;
            return 0;
        }
        pMsg->m_dwKey = key;
    }
    if (pMsg->m_pSystem != m_pSystem) pMsg->m_arrCtrlPoint.MakeNow();  // made where they were left
    pMsg->m_pSystem = m_pSystem;
    AdoptMsg(pMsg, bParent);
    pEntry->dwKey = pMsg->m_dwKey;
    pEntry->byOwned = byOwned;
    m_arrMsgEntry.Add(pEntry);
    g_pCurSystem = m_pSystem;
    SortMsgEntries();
    return 1;
}

void CQNObject::SortMsgEntries() {
    // An insertion sort: the lists are short (at most 255), it is stable, and it stays
    // within bounds even though unresolved entries compare equal to everything.
    tagMSGENTRY** p = m_arrMsgEntry.GetData();
    const int n = m_arrMsgEntry.GetSize();
    for (int i = 1; i < n; ++i) {
        tagMSGENTRY* e = p[i];
        int j = i;
        while (j > 0 && CompareMsgEntry(e, p[j - 1]) < 0) {
            p[j] = p[j - 1];
            --j;
        }
        p[j] = e;
    }
}

short CQNObject::InsertMsg(short nIndex, CQNMsg* pMsg, unsigned char byOwned, int bParent) {
    if (!pMsg || m_arrMsgEntry.GetSize() >= kMaxMsgEntries) return -1;
    auto* pEntry = new (std::nothrow) tagMSGENTRY;
    if (!pEntry) {
        ShowErrorMessage(1);
        return -1;
    }
    if (m_pSystem && !HeldByMap(pMsg)) {
        const DWORD key = m_pSystem->AddMsgToMap(pMsg);
        if (key == 0) {  // a full map takes no symbol: it stays the caller's
            delete pEntry;
            return -1;
        }
        pMsg->m_dwKey = key;
    }
    if (pMsg->m_pSystem != m_pSystem) pMsg->m_arrCtrlPoint.MakeNow();  // made where they were left
    pMsg->m_pSystem = m_pSystem;
    AdoptMsg(pMsg, bParent);
    pEntry->dwKey = pMsg->m_dwKey;
    pEntry->byOwned = byOwned;
    if (nIndex < 0) nIndex = 0;
    if (nIndex > m_arrMsgEntry.GetSize()) nIndex = static_cast<short>(m_arrMsgEntry.GetSize());
    m_arrMsgEntry.InsertAt(nIndex, pEntry);
    return nIndex;
}

short CQNObject::TemporaryMsg(CQNMsg* pMsg) {
    if (!pMsg || m_arrMsgEntry.GetSize() >= kMaxMsgEntries) return 0;
    auto* pEntry = new (std::nothrow) tagMSGENTRY;
    if (!pEntry) {
        ShowErrorMessage(1);
        return 0;
    }
    pEntry->dwKey = pMsg->m_dwKey;
    pEntry->byOwned = 0;
    m_arrMsgEntry.Add(pEntry);
    return static_cast<short>(m_arrMsgEntry.GetSize());
}

void CQNObject::RemoveMsgAt(short nIndex) {
    if (nIndex < 0 || nIndex >= m_arrMsgEntry.GetSize()) return;
    tagMSGENTRY* pEntry = m_arrMsgEntry.GetAt(nIndex);
    // Take the entry out first: deleting the symbol may walk lists that reach this one.
    m_arrMsgEntry.RemoveAt(nIndex);
    if (pEntry && pEntry->byOwned && m_pSystem && CQNSystem::IsLive(m_pSystem))
        m_pSystem->RemoveMsgFromMap(pEntry->dwKey);
    delete pEntry;
}

void CQNObject::RemoveAllMsg() {
    const bool deleteSymbols = m_pSystem && CQNSystem::IsLive(m_pSystem);
    if (deleteSymbols && m_pSystem->IsClosing()) {
        // The whole system goes and no list of it is walked again: the owned symbols go
        // first to last, the order they were made in (and mostly lie in memory), so that
        // the walk streams through the map and the blocks instead of zigzagging; the
        // list itself is freed once at the end.
        for (int i = 0; i < m_arrMsgEntry.GetSize(); ++i) {
            tagMSGENTRY* pEntry = m_arrMsgEntry.GetAt(i);
            m_arrMsgEntry.SetAt(i, nullptr);
            if (pEntry && pEntry->byOwned) m_pSystem->RemoveMsgFromMap(pEntry->dwKey);
            delete pEntry;
        }
        m_arrMsgEntry.RemoveAll();
        DeleteAllCtrlPoints();
        return;
    }
    while (m_arrMsgEntry.GetSize() > 0) {
        const int last = m_arrMsgEntry.GetSize() - 1;
        tagMSGENTRY* pEntry = m_arrMsgEntry.GetAt(last);
        m_arrMsgEntry.RemoveAt(last);
        if (pEntry && pEntry->byOwned && deleteSymbols) m_pSystem->RemoveMsgFromMap(pEntry->dwKey);
        delete pEntry;
    }
    DeleteAllCtrlPoints();
}

void CQNObject::DeleteAllCtrlPoints() {
    m_arrCtrlPoint.DropPending();
    for (int i = 0; i < m_arrCtrlPoint.GetSize(); ++i) delete m_arrCtrlPoint.GetAt(i);
    m_arrCtrlPoint.RemoveAll();
}

int& ReadOnlyLookups::Level() {
    thread_local int level __attribute__((tls_model("initial-exec"))) = 0;
    return level;
}

CQNMsg* CQNObject::GetMsg(short nIndex) {
    if (nIndex < 0 || nIndex >= m_arrMsgEntry.GetSize()) return nullptr;
    tagMSGENTRY* pEntry = m_arrMsgEntry.GetAt(nIndex);
    // Without a system nothing resolves: the entry goes like any stale one, so that a
    // walk that steps back after a null always moves on.
    CQNMsg* pMsg = nullptr;
    if (pEntry && m_pSystem && CQNSystem::IsLive(m_pSystem)) pMsg = m_pSystem->GetMsgFromMap(pEntry->dwKey);
    if (pMsg || ReadOnlyLookups::Active()) return pMsg;
    m_arrMsgEntry.RemoveAt(nIndex);
    delete pEntry;
    return nullptr;
}

CQNMsg* CQNObject::GetMsgFrom(short& nIndex) {
    if (nIndex < 0) nIndex = 0;
    while (nIndex < GetMsgNum()) {
        if (CQNMsg* pMsg = GetMsg(nIndex)) return pMsg;
        // Removed, the next entry has moved into its place; kept, it is stepped over.
        if (ReadOnlyLookups::Active()) ++nIndex;
    }
    return nullptr;
}

short CQNObject::SetHead(short nLen, const BYTE* pHead) {
    if (nLen <= 0) {
        ClearHead();
        return nLen;
    }
    // The new block is made before the old one goes: when memory runs out the object
    // keeps the bytes it had (and a source inside the old block stays readable).
    BYTE* p = NewHead(this, static_cast<size_t>(nLen));
    if (!p) return 0;
    if (pHead)
        std::memcpy(p, pHead, static_cast<size_t>(nLen));
    else
        std::memset(p, 0, static_cast<size_t>(nLen));
    FreeHead(m_pHead);
    m_pHead = p;
    m_wHeadLen = static_cast<WORD>(nLen);
    return nLen;
}

void CQNObject::ClearHead() {
    FreeHead(m_pHead);
    m_pHead = nullptr;
    m_wHeadLen = 0;
}

short CQNObject::GetHead(BYTE*& pHead) const {
    pHead = m_pHead;
    return m_pHead ? static_cast<short>(m_wHeadLen) : 0;
}

CQNObject& CQNObject::operator=(const CQNObject& other) {
    if (this == &other) return *this;
    m_byObjectType = other.m_byObjectType;
    m_lValue = other.m_lValue;
    m_nValue = other.m_nValue;
    const short nHead = static_cast<short>(other.m_pHead ? other.m_wHeadLen : 0);
    // Like a handle that cannot be copied, a head block stops the copy.
    if (SetHead(nHead, other.m_pHead) != nHead) return *this;
    m_pSystem = other.m_pSystem;
    if (other.m_arrCtrlPoint.GetSize() > 0) {
        DeleteAllCtrlPoints();
        for (int i = 0; i < other.m_arrCtrlPoint.GetSize(); ++i) {
            const CQNCtrlPoint* pSrc = other.m_arrCtrlPoint.GetAt(i);
            auto* pCopy = new (std::nothrow) CQNCtrlPoint;
            if (!pCopy) {
                ShowErrorMessage(1);
                return *this;
            }
            if (pSrc) *pCopy = *pSrc;
            m_arrCtrlPoint.Add(pCopy);
        }
    }
    m_byCurCtrlPoint = other.m_byCurCtrlPoint;
    m_byCtrlPointNum = other.m_byCtrlPointNum;
    m_pParent = other.m_pParent;
    m_pPage = other.m_pPage;
    m_byParentType = other.m_byParentType;
    return *this;
}

void CQNObject::Copy(CQNObject& other) {
    if (this == &other) return;
    m_byObjectType = other.m_byObjectType;
    m_lValue = other.m_lValue;
    m_nValue = other.m_nValue;
    const short nHead = static_cast<short>(other.m_pHead ? other.m_wHeadLen : 0);
    // Like a handle that cannot be copied, a head block stops the copy.
    if (SetHead(nHead, other.m_pHead) != nHead) return;
    m_pSystem = other.m_pSystem;
    m_byCurCtrlPoint = other.m_byCurCtrlPoint;
    m_byCtrlPointNum = other.m_byCtrlPointNum;
    m_pParent = other.m_pParent;
    m_pPage = other.m_pPage;
    m_byParentType = other.m_byParentType;
    // The handles become the other's: kept ones would follow them in the list while the
    // count copied above names only the other's.
    DeleteAllCtrlPoints();
    for (int i = 0; i < other.m_arrCtrlPoint.GetSize(); ++i) {
        const CQNCtrlPoint* pSrc = other.m_arrCtrlPoint.GetAt(i);
        auto* pCopy = new (std::nothrow) CQNCtrlPoint;
        if (!pCopy) {
            ShowErrorMessage(1);
            return;
        }
        if (pSrc) *pCopy = *pSrc;
        m_arrCtrlPoint.Add(pCopy);
    }
}

int CQNObject::GetOldRecordSize() const {
    return ObjectHeaderLayout::kRecordSize + m_wHeadLen + EntryLayout::kRecordSize * m_arrMsgEntry.GetSize();
}

namespace {

void WriteOldObjectHeader(const CQNObject& o, BYTE* out) {
    ObjectHeaderFields f;
    f.byCount = static_cast<BYTE>(o.m_arrMsgEntry.GetSize() & 0xFF);
    f.nValue = o.m_nValue;
    f.wHeadLen = o.m_pHead ? o.m_wHeadLen : 0;
    f.dwHeaderValue = static_cast<DWORD>(o.m_lValue);
    PutObjectHeader(out, f);
}

void WriteEntry(const tagMSGENTRY* e, BYTE* out) { PutEntry(out, e ? *e : tagMSGENTRY{}, RecordForm::Old); }

}  // namespace

short CQNObject::Save(CFile* pFile) {
    if (!pFile) return 0;
    BYTE header[ObjectHeaderLayout::kRecordSize];
    WriteOldObjectHeader(*this, header);
    pFile->Write(header, sizeof header);
    const WORD n = m_pHead ? m_wHeadLen : 0;
    if (n) pFile->Write(m_pHead, n);
    for (int i = 0; i < m_arrMsgEntry.GetSize(); ++i) {
        BYTE entry[EntryLayout::kRecordSize];
        WriteEntry(m_arrMsgEntry.GetAt(i), entry);
        pFile->Write(entry, sizeof entry);
    }
    return static_cast<short>(n + ObjectHeaderLayout::kRecordSize);
}

short CQNObject::CopyToBuff(unsigned char* pBuff) {
    if (!pBuff) return 0;
    WriteOldObjectHeader(*this, pBuff);
    int at = ObjectHeaderLayout::kRecordSize;
    const WORD n = m_pHead ? m_wHeadLen : 0;
    if (n) std::memcpy(pBuff + at, m_pHead, n);
    at += n;
    for (int i = 0; i < m_arrMsgEntry.GetSize(); ++i, at += EntryLayout::kRecordSize)
        WriteEntry(m_arrMsgEntry.GetAt(i), pBuff + at);
    return static_cast<short>(at);
}

short CQNObject::Load(CFile* pFile) {
    if (!pFile) return 0;
    BYTE raw[ObjectHeaderLayout::kRecordSize];
    if (pFile->Read(raw, sizeof raw) != sizeof raw) return 0;
    const ObjectHeaderFields header = GetObjectHeader(raw);
    const int count = header.byCount;
    const WORD n = header.wHeadLen;
    // The record's size (header and head) is stored beside the head length and is the
    // 16-bit signed result: one that disagrees, or does not fit, is a damaged record.
    constexpr int kSize = ObjectHeaderLayout::kRecordSize;
    if (n > 0x7FFF - kSize || header.wRecordLen != n + kSize) return 0;
    // Read everything first, so that a short record changes nothing.
    BYTE* pHead = nullptr;
    if (n) {
        pHead = NewHead(this, n);
        if (!pHead) return 0;
        if (pFile->Read(pHead, n) != n) {
            FreeHead(pHead);
            return 0;
        }
    }
    std::vector<tagMSGENTRY> entries(static_cast<size_t>(count));
    for (tagMSGENTRY& e : entries) {
        BYTE entry[EntryLayout::kRecordSize];
        if (pFile->Read(entry, sizeof entry) != sizeof entry) {
            FreeHead(pHead);
            return 0;
        }
        GetEntry(entry, e, RecordForm::Old);
    }
    if (m_arrMsgEntry.GetSize() + count > kMaxMsgEntries) {
        FreeHead(pHead);
        return 0;
    }
    // Into a live score a record's owning entries would make second owners (see
    // CQNSystem::TakesOldRecordLive): the record is refused, the object unchanged.
    if (m_pSystem && CQNSystem::TakesOldRecordLive(m_pSystem))
        for (const tagMSGENTRY& e : entries)
            if (e.byOwned) {
                FreeHead(pHead);
                return 0;
            }
    m_nValue = header.nValue;
    m_lValue = static_cast<LONG>(header.dwHeaderValue);
    FreeHead(m_pHead);
    m_pHead = pHead;
    m_wHeadLen = n;
    for (const tagMSGENTRY& e : entries) {
        auto* pEntry = new (std::nothrow) tagMSGENTRY(e);
        if (!pEntry) {
            ShowErrorMessage(1);
            return 0;
        }
        m_arrMsgEntry.Add(pEntry);
    }
    return static_cast<short>(header.wRecordLen);
}
