#include "chords/Rhythm.h"

#include <algorithm>
#include <cstring>

#include "chords/MemRecord.h"
#include "model/ByteOrder.h"
#include "model/ErrorHandling.h"
#include "model/SharedHelpers.h"

namespace {

// Fixed bytes of the pattern record around its events and parts.
constexpr DWORD kRtmHeadSize = 16;
constexpr DWORD kRtmPartHeadSize = 4;

template <class T>
void DeleteAll(CTypedPtrArray<CPtrArray, T*>& arr) {
    for (int i = 0; i < arr.GetSize(); ++i) delete arr.GetAt(i);
    arr.RemoveAll();
}

// Reads count elements of `size` bytes each into new T records appended to arr, taking
// at most T's own size of each and reading a shorter one's missing tail as zero.
template <class T>
bool ReadElements(const BYTE* p, DWORD count, DWORD size, CTypedPtrArray<CPtrArray, T*>& arr) {
    BYTE bytes[T::kSize];
    for (DWORD i = 0; i < count; ++i) {
        std::memset(bytes, 0, sizeof bytes);
        std::memcpy(bytes, p + static_cast<size_t>(i) * size, std::min<DWORD>(size, T::kSize));
        auto* pRec = new (std::nothrow) T(T::FromBytes(bytes));
        if (!pRec) return false;
        arr.Add(pRec);
    }
    return true;
}

// A string of a rhythm record: only what the string reader gives back is written, so
// that a name reads back as it was stored.
CString StoredName(const CString& s) { return s.Left(kMaxMemString); }

}  // namespace

// ---- event and part records ---------------------------------------------------------------

void RTM_EVENT::ToBytes(BYTE out[kSize]) const {
    out[0] = byReserved0;
    out[1] = byKey;
    out[2] = byVelocity;
    out[3] = byPart;
    PutLE32(out + 4, dwReserved);
    PutLE32(out + 8, dwValue);
    PutLE16(out + 12, static_cast<WORD>(nTime));
    out[14] = byValue2;
    out[15] = byChannel;
}

RTM_EVENT RTM_EVENT::FromBytes(const BYTE in[kSize]) {
    RTM_EVENT e;
    e.byReserved0 = in[0];
    e.byKey = in[1];
    e.byVelocity = in[2];
    e.byPart = in[3];
    e.dwReserved = GetLE32(in + 4);
    e.dwValue = GetLE32(in + 8);
    e.nTime = static_cast<short>(GetLE16(in + 12));
    e.byValue2 = in[14];
    e.byChannel = in[15];
    return e;
}

void RTM_PART::ToBytes(BYTE out[kSize]) const {
    out[0] = byVolume;
    out[1] = byChannel;
    out[2] = byBank;
    out[3] = byProgram;
    PutLE16(out + 4, static_cast<WORD>(nTranspose));
}

RTM_PART RTM_PART::FromBytes(const BYTE in[kSize]) {
    RTM_PART p;
    p.byVolume = in[0];
    p.byChannel = in[1];
    p.byBank = in[2];
    p.byProgram = in[3];
    p.nTranspose = static_cast<short>(GetLE16(in + 4));
    return p;
}

// ---- pattern data --------------------------------------------------------------------------

CRtmData::~CRtmData() { DeleteAllEvents(); }

void CRtmData::DeleteAllEvents() {
    DeleteAll(m_arrPlayEvent);
    DeleteAll(m_arrEvent);
    DeleteAll(m_arrPart);
}

CRtmData& CRtmData::operator=(const CRtmData& other) {
    // An assignment has no result to give; callers that must know use CopyFrom.
    (void)CopyFrom(other);
    return *this;
}

int CRtmData::CopyFrom(const CRtmData& other) {
    if (this == &other) return 1;
    DeleteAllEvents();
    m_nMeasCount = other.m_nMeasCount;
    m_nMeasLength = other.m_nMeasLength;
    m_bLoaded = other.m_bLoaded;
    // Half a pattern would play wrong notes: a copy that runs out of memory is empty.
    auto fail = [this] {
        DeleteAllEvents();
        ShowErrorMessage(1);
        return 0;
    };
    for (int i = 0; i < other.m_arrEvent.GetSize(); ++i) {
        auto* p = new (std::nothrow) RTM_EVENT(*other.m_arrEvent.GetAt(i));
        if (!p) return fail();
        m_arrEvent.Add(p);
    }
    for (int i = 0; i < other.m_arrPart.GetSize(); ++i) {
        auto* p = new (std::nothrow) RTM_PART(*other.m_arrPart.GetAt(i));
        if (!p) return fail();
        m_arrPart.Add(p);
    }
    return 1;
}

DWORD CRtmData::GetRecordSize() const {
    return kRtmHeadSize + RTM_EVENT::kSize * static_cast<DWORD>(m_arrEvent.GetSize()) + kRtmPartHeadSize +
           RTM_PART::kSize * static_cast<DWORD>(m_arrPart.GetSize());
}

int CRtmData::WriteToMem(BYTE*& pBuffer, DWORD* pUsed, DWORD* pCapacity) {
    const int nEvents = m_arrEvent.GetSize();
    const int nParts = m_arrPart.GetSize();
    // The part count is a signed 16-bit field.
    if (nParts > 0x7FFF) return 0;
    const DWORD size = GetRecordSize();
    if (!GrowChordRecordBuffer(pBuffer, pUsed, pCapacity, size)) return 0;
    BYTE* p = pBuffer + *pUsed;
    // The leading word counts four bytes more than the record holds; readers skip it.
    PutLE32(p, size + 4);
    PutLE16(p + 4, static_cast<WORD>(RTM_EVENT::kSize));
    PutLE16(p + 6, static_cast<WORD>(m_nMeasCount));
    PutLE16(p + 8, static_cast<WORD>(m_nMeasLength));
    PutLE32(p + 10, static_cast<DWORD>(nEvents));
    PutLE16(p + 14, static_cast<WORD>(RTM_EVENT::kSize));
    p += kRtmHeadSize;
    for (int i = 0; i < nEvents; ++i, p += RTM_EVENT::kSize) m_arrEvent.GetAt(i)->ToBytes(p);
    PutLE16(p, static_cast<WORD>(nParts));
    PutLE16(p + 2, static_cast<WORD>(RTM_PART::kSize));
    p += kRtmPartHeadSize;
    for (int i = 0; i < nParts; ++i, p += RTM_PART::kSize) m_arrPart.GetAt(i)->ToBytes(p);
    *pUsed += size;
    return 1;
}

int CRtmData::ReadFromMem(const BYTE* pBuffer, DWORD* pPos, DWORD* pEnd) {
    DeleteAllEvents();
    if (!pBuffer || BytesLeft(pPos, pEnd) < kRtmHeadSize) return 0;
    const BYTE* base = pBuffer + *pPos;
    uint64_t left = BytesLeft(pPos, pEnd);
    const short nMeasCount = static_cast<short>(GetLE16(base + 6));
    const short nMeasLength = static_cast<short>(GetLE16(base + 8));
    const DWORD nEvents = GetLE32(base + 10);
    const DWORD nEventSize = GetLE16(base + 14);
    uint64_t at = kRtmHeadSize;
    // Every count must fit the bytes that remain before anything is allocated. An
    // element shorter than half its known size is refused: each element becomes an
    // object of its own, and tiny elements would let a small file ask for a great deal
    // of memory.
    const uint64_t eventBytes = static_cast<uint64_t>(nEvents) * nEventSize;
    if ((nEvents > 0 && nEventSize < RTM_EVENT::kSize / 2) || eventBytes + kRtmPartHeadSize > left - at) return 0;
    const BYTE* pEvents = base + at;
    at += eventBytes;
    const short nParts = static_cast<short>(GetLE16(base + at));
    const DWORD nPartSize = GetLE16(base + at + 2);
    at += kRtmPartHeadSize;
    if (nParts < 0) return 0;
    const uint64_t partBytes = static_cast<uint64_t>(nParts) * nPartSize;
    if ((nParts > 0 && nPartSize < RTM_PART::kSize / 2) || partBytes > left - at) return 0;
    const BYTE* pParts = base + at;
    at += partBytes;

    if (!ReadElements(pEvents, nEvents, nEventSize, m_arrEvent) ||
        !ReadElements(pParts, static_cast<DWORD>(nParts), nPartSize, m_arrPart)) {
        DeleteAllEvents();
        return 0;
    }
    m_nMeasCount = nMeasCount;
    m_nMeasLength = nMeasLength;
    m_bLoaded = 1;
    *pPos += static_cast<DWORD>(at);
    return 1;
}

// ---- rhythm symbol -----------------------------------------------------------------------

CRhythm::CRhythm() {
    m_dwColor = 0;
    m_byKind = QNMSG_RHYTHM;
}

CRhythm& CRhythm::operator=(const CRhythm& other) {
    // An assignment has no result to give; callers that must know use CopyFrom.
    (void)CopyFrom(other);
    return *this;
}

int CRhythm::CopyFrom(const CRhythm& other) {
    if (this == &other) return 1;
    CQNMsg::operator=(other);
    m_RtmInfo = other.m_RtmInfo;
    m_strGrpName = other.m_strGrpName;
    return m_RtmData.CopyFrom(other.m_RtmData);
}

int CRhythm::WriteToMem(BYTE*& pBuffer, DWORD* pUsed, DWORD* pCapacity) {
    if (!Write(pBuffer, pUsed, pCapacity, 0)) return 0;
    const CString names[3] = {StoredName(m_strGrpName), StoredName(m_RtmInfo.strName),
                              StoredName(m_RtmInfo.strFileName)};
    DWORD need = 0;
    for (const CString& s : names) need += 2 + static_cast<DWORD>(s.GetLength());
    if (!GrowChordRecordBuffer(pBuffer, pUsed, pCapacity, need)) return 0;
    for (const CString& s : names)
        if (!WriteCStringToMem(pBuffer, pUsed, pCapacity, s)) return 0;
    return m_RtmData.WriteToMem(pBuffer, pUsed, pCapacity);
}

int CRhythm::ReadFromMem(const BYTE* pBuffer, DWORD* pPos, DWORD* pEnd) {
    if (!pPos || !pEnd || !Read(pBuffer, pPos, pEnd)) return 0;
    DWORD pos = *pPos;
    CString names[3];
    for (CString& s : names)
        if (!ReadRecordString(pBuffer, &pos, pEnd, s)) return 0;
    if (!m_RtmData.ReadFromMem(pBuffer, &pos, pEnd)) return 0;
    m_strGrpName = names[0];
    m_RtmInfo.strName = names[1];
    m_RtmInfo.strFileName = names[2];
    *pPos = pos;
    return 1;
}
