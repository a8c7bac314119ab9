// The write buffer of the chord, fret and rhythm records. These writers grow the
// buffer in large steps: unless more than 300 bytes would stay free behind the n bytes
// they append, the buffer is replaced by one of used + n + `extra` bytes.
#pragma once

#include <cstring>
#include <new>

#include "../model/SharedHelpers.h"
#include "../platform/wintypes.h"

// Headroom and growth of the chord and rhythm records, and of the fret pattern.
constexpr DWORD kChordRecordHeadroom = 300;
constexpr DWORD kChordRecordGrowth = 50000;
constexpr DWORD kFretRecordGrowth = 5000;

// Makes room for n more bytes: 1, or 0 when the larger buffer cannot be had (the
// buffer, used length and capacity then stay as they were). No message is shown.
inline int GrowChordRecordBuffer(BYTE*& pBuffer, DWORD* pUsed, DWORD* pCapacity, DWORD n,
                                 DWORD extra = kChordRecordGrowth) {
    if (!pUsed || !pCapacity) return 0;
    const uint64_t used = *pUsed;
    if (used > *pCapacity || (used > 0 && !pBuffer)) return 0;
    if (static_cast<uint64_t>(*pCapacity) > used + n + kChordRecordHeadroom && pBuffer) return 1;
    const uint64_t size = used + n + extra;
    if (size > 0xFFFFFFFFu) return 0;
    BYTE* pNew = new (std::nothrow) BYTE[static_cast<size_t>(size)];
    if (!pNew) return 0;
    if (used > 0) std::memcpy(pNew, pBuffer, static_cast<size_t>(used));
    delete[] pBuffer;
    pBuffer = pNew;
    *pCapacity = static_cast<DWORD>(size);
    return 1;
}

// Bytes left between the read position and the end; 0 when the position is past it.
inline DWORD BytesLeft(const DWORD* pPos, const DWORD* pEnd) {
    if (!pPos || !pEnd || *pPos > *pEnd) return 0;
    return *pEnd - *pPos;
}


// A length-prefixed string of a record, bounded by *pEnd (ReadCStringFromMem only
// reads the buffer it is given).
inline int ReadRecordString(const BYTE* pBuffer, DWORD* pPos, DWORD* pEnd, CString& str) {
    return ReadCStringFromMem(const_cast<BYTE*>(pBuffer), pPos, pEnd, str);
}
