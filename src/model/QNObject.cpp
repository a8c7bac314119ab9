#include "model/QNObject.h"

#include <cstring>
#include <new>

#include "File.h"
#include "model/ByteOrder.h"
#include "model/ErrorHandling.h"
#include "model/QNCtrlPoint.h"
#include "model/QNMsg.h"
#include "model/QNSystem.h"

CQNSystem* g_pCurSystem = nullptr;

int& ChildWalkDepth::Level() {
    static int level = 0;
    return level;
}

namespace {

// The old object record's fixed header.
constexpr int kOldObjectHeaderSize = 12;

// Resolves an entry's key without dropping anything but what the map itself drops.
CQNMsg* Resolve(const tagMSGENTRY* e) {
    if (!e || !g_pCurSystem || !CQNSystem::IsLive(g_pCurSystem)) return nullptr;
    return g_pCurSystem->GetMsgFromMap(e->dwKey);
}

}  // namespace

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
      m_pParent(nullptr),
      m_pSystem(nullptr),
      m_pPage(nullptr),
      m_dwKey(0),
      m_lValue(0),
      m_nValue(0),
      m_wHeadLen(0),
      m_pHead(nullptr) {}

CQNObject::~CQNObject() {
    RemoveAllMsg();
    delete[] m_pHead;
    m_pHead = nullptr;
    m_wHeadLen = 0;
}

void CQNObject::Initialize(CQNSystem* pSystem, short nType) {
    m_pSystem = pSystem;
    m_byObjectType = static_cast<BYTE>(nType);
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
    pMsg->m_pSystem = m_pSystem;
    if (pMsg->m_dwKey == 0 || byOwned) pMsg->m_dwKey = m_pSystem->AddMsgToMap(pMsg);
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
    pMsg->m_pSystem = m_pSystem;
    if (pMsg->m_dwKey == 0 && m_pSystem) pMsg->m_dwKey = m_pSystem->AddMsgToMap(pMsg);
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
    for (int i = 0; i < m_arrCtrlPoint.GetSize(); ++i) delete m_arrCtrlPoint.GetAt(i);
    m_arrCtrlPoint.RemoveAll();
}

CQNMsg* CQNObject::GetMsg(short nIndex) {
    if (nIndex < 0 || nIndex >= m_arrMsgEntry.GetSize()) return nullptr;
    tagMSGENTRY* pEntry = m_arrMsgEntry.GetAt(nIndex);
    // Without a system nothing resolves: the entry goes like any stale one, so that a
    // walk that steps back after a null always moves on.
    CQNMsg* pMsg = nullptr;
    if (pEntry && m_pSystem && CQNSystem::IsLive(m_pSystem)) pMsg = m_pSystem->GetMsgFromMap(pEntry->dwKey);
    if (pMsg) return pMsg;
    m_arrMsgEntry.RemoveAt(nIndex);
    delete pEntry;
    return nullptr;
}

short CQNObject::SetHead(short nLen, const BYTE* pHead) {
    delete[] m_pHead;
    m_pHead = nullptr;
    m_wHeadLen = 0;
    if (nLen <= 0) return nLen;
    BYTE* p = new (std::nothrow) BYTE[static_cast<size_t>(nLen)];
    if (!p) {
        ShowErrorMessage(1);
        return 0;
    }
    if (pHead)
        std::memcpy(p, pHead, static_cast<size_t>(nLen));
    else
        std::memset(p, 0, static_cast<size_t>(nLen));
    m_pHead = p;
    m_wHeadLen = static_cast<WORD>(nLen);
    return nLen;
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
    SetHead(static_cast<short>(other.m_pHead ? other.m_wHeadLen : 0), other.m_pHead);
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
    SetHead(static_cast<short>(other.m_pHead ? other.m_wHeadLen : 0), other.m_pHead);
    m_pSystem = other.m_pSystem;
    m_byCurCtrlPoint = other.m_byCurCtrlPoint;
    m_byCtrlPointNum = other.m_byCtrlPointNum;
    m_pParent = other.m_pParent;
    m_pPage = other.m_pPage;
    m_byParentType = other.m_byParentType;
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
    return kOldObjectHeaderSize + m_wHeadLen + 8 * m_arrMsgEntry.GetSize();
}

namespace {

void WriteOldObjectHeader(const CQNObject& o, BYTE* out) {
    const WORD n = o.m_pHead ? o.m_wHeadLen : 0;
    out[0] = static_cast<BYTE>(o.m_arrMsgEntry.GetSize() & 0xFF);
    out[1] = 0;
    PutLE16(out + 2, static_cast<WORD>(o.m_nValue));
    PutLE16(out + 4, n);
    PutLE16(out + 6, static_cast<WORD>(n + kOldObjectHeaderSize));
    PutLE32(out + 8, static_cast<DWORD>(o.m_lValue));
}

void WriteEntry(const tagMSGENTRY* e, BYTE* out) {
    PutLE32(out, e ? e->dwKey : 0);
    out[4] = e ? e->byOwned : 0;
    out[5] = out[6] = out[7] = 0;
}

}  // namespace

short CQNObject::Save(CFile* pFile) {
    if (!pFile) return 0;
    BYTE header[kOldObjectHeaderSize];
    WriteOldObjectHeader(*this, header);
    pFile->Write(header, sizeof header);
    const WORD n = m_pHead ? m_wHeadLen : 0;
    if (n) pFile->Write(m_pHead, n);
    for (int i = 0; i < m_arrMsgEntry.GetSize(); ++i) {
        BYTE entry[8];
        WriteEntry(m_arrMsgEntry.GetAt(i), entry);
        pFile->Write(entry, sizeof entry);
    }
    return static_cast<short>(n + kOldObjectHeaderSize);
}

short CQNObject::CopyToBuff(unsigned char* pBuff) {
    if (!pBuff) return 0;
    WriteOldObjectHeader(*this, pBuff);
    int at = kOldObjectHeaderSize;
    const WORD n = m_pHead ? m_wHeadLen : 0;
    if (n) std::memcpy(pBuff + at, m_pHead, n);
    at += n;
    for (int i = 0; i < m_arrMsgEntry.GetSize(); ++i, at += 8) WriteEntry(m_arrMsgEntry.GetAt(i), pBuff + at);
    return static_cast<short>(at);
}

short CQNObject::Load(CFile* pFile) {
    if (!pFile) return 0;
    BYTE header[kOldObjectHeaderSize];
    if (pFile->Read(header, sizeof header) != sizeof header) return 0;
    const int count = header[0];
    const WORD n = GetLE16(header + 4);
    // The record's size (header and head) is stored beside the head length and is the
    // 16-bit signed result: one that disagrees, or does not fit, is a damaged record.
    const WORD stored = GetLE16(header + 6);
    if (n > 0x7FFF - kOldObjectHeaderSize || stored != n + kOldObjectHeaderSize) return 0;
    // Read everything first, so that a short record changes nothing.
    BYTE* pHead = nullptr;
    if (n) {
        pHead = new (std::nothrow) BYTE[n];
        if (!pHead) {
            ShowErrorMessage(1);
            return 0;
        }
        if (pFile->Read(pHead, n) != n) {
            delete[] pHead;
            return 0;
        }
    }
    std::vector<tagMSGENTRY> entries(static_cast<size_t>(count));
    for (tagMSGENTRY& e : entries) {
        BYTE raw[8];
        if (pFile->Read(raw, sizeof raw) != sizeof raw) {
            delete[] pHead;
            return 0;
        }
        e.dwKey = GetLE32(raw);
        e.byOwned = raw[4];
    }
    if (m_arrMsgEntry.GetSize() + count > kMaxMsgEntries) {
        delete[] pHead;
        return 0;
    }
    m_nValue = static_cast<short>(GetLE16(header + 2));
    m_lValue = static_cast<LONG>(GetLE32(header + 8));
    delete[] m_pHead;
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
    return static_cast<short>(stored);
}
