// One symbol record of a measure of an "Ancore" file: its 10-byte head and its
// type-specific data, both little-endian whatever the file's byte order.
#pragma once

#include "../platform/String.h"
#include "EncLayout.h"
#include "../platform/wintypes.h"

class CEncMeas;
class CFile;

class CEncSymbol {
public:
    CEncSymbol();
    virtual ~CEncSymbol();
    CEncSymbol(const CEncSymbol&) = delete;
    CEncSymbol& operator=(const CEncSymbol&) = delete;

    // Takes the record at `pos` of its measure's symbol area (dwNotesSize bytes) and
    // advances pos past it. 0, with pos and the symbol unchanged, when the record's
    // length is below 10 or reaches past the area, or the symbol has no measure.
    int Read(const BYTE* pArea, DWORD& pos);
    // The same from a file positioned at a symbol record; on success the file stands
    // after the record.
    int Read(CFile& file);

    // High and low four bits of byType_Voice.
    BYTE WhatIsSymbol() const { return static_cast<BYTE>(m_byHead[EncSymbolHead::byType_Voice] >> 4); }
    BYTE WhatIsVoice() const { return static_cast<BYTE>(m_byHead[EncSymbolHead::byType_Voice] & 0x0F); }
    int WhichStaff() const { return m_byHead[EncSymbolHead::byStaff]; }
    // Track number (low six bits of byStaff) and staff within the track (high two).
    int GetTrackNo() const { return m_byHead[EncSymbolHead::byStaff] & 0x3F; }
    int GetStaffInTrack() const { return m_byHead[EncSymbolHead::byStaff] >> 6; }
    // The global staff index: the track's staff, or its first staff when the track
    // has no such staff; -1 when the track does not exist.
    int GetStaffIndex() const;
    // The chord-suffix text of a chord symbol (below).
    int GetSufix(CString& str) const;

    BYTE Kind() const { return m_byHead[EncSymbolHead::byKind]; }
    // The 16-bit or 8-bit data value at `at`, 0 when the data is shorter.
    WORD DataWord(int at) const;
    BYTE DataByte(int at) const;

    void PrintOutOfStatus(CString& str) const;

    CEncMeas* m_pMeas = nullptr;
    LONG m_nDataLen = 0;
    BYTE* m_pData = nullptr;
    BYTE m_byHead[EncSymbolHead::kSize] = {};

private:
    // Keeps the whole record of `length` bytes and converts a big-endian one.
    void Take(const BYTE* pRecord, int length);
};

// The texts of the 64 chord suffixes a chord symbol's byKind names.
constexpr int kEncSuffixCount = 64;
extern const char* const g_EncSuffixTable[kEncSuffixCount];
