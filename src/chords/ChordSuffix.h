// Chord suffixes: everything of a chord name after its root ('m', '7', "(major)"),
// with the chord's intervals and the pieces the name is drawn in.
#pragma once

#include "../platform/platform.h"

// The chord's intervals: one byte per step, the semitones from one chord tone to the
// next, starting at the root (a major triad is 4, 3).
class CChordSurfixInfo {
public:
    CChordSurfixInfo() = default;
    CChordSurfixInfo(const CChordSurfixInfo& other);
    CChordSurfixInfo& operator=(const CChordSurfixInfo& other);
    virtual ~CChordSurfixInfo() = default;

    // Byte i, or 255 outside the list.
    unsigned char GetAt(int i) const;
    int GetSize() const { return m_arrInfo.GetSize(); }
    int IsEmpty() const { return m_arrInfo.GetSize() == 0 ? 1 : 0; }
    void AddInfo(unsigned char by) { m_arrInfo.Add(by); }
    void InsertHead(unsigned char by) { m_arrInfo.InsertAt(0, by); }
    void Reset() { m_arrInfo.RemoveAll(); }

private:
    CByteArray m_arrInfo;
};

// Most tensions a suffix shows in its bracketed list.
constexpr int kMaxTensions = 3;

// One chord suffix. The full name carries layout markers: '~' raises the text after
// it, '_' returns to the base line. Everything but the full name and the intervals is
// derived from the full name (SetRealName).
class CChordSurfix {
public:
    CChordSurfix();
    CChordSurfix(const CChordSurfix& other) = default;
    // Takes the source's full name through SetRealName and a copy of its intervals.
    CChordSurfix& operator=(const CChordSurfix& other);
    virtual ~CChordSurfix() = default;

    // Reads the record {u16 length L, L name bytes, u8 count N, N interval bytes},
    // appending the intervals: 1, or 0 when the record runs past *pEnd (nothing taken).
    [[nodiscard]] virtual int ReadFromMem(const BYTE* pBuffer, DWORD* pPos, DWORD* pEnd);
    // Appends that record: 1, or 0 when the buffer cannot be grown (buffer and used
    // length then unchanged). A name longer than the reader keeps is stored cut to what
    // it keeps, and at most 255 intervals (the count is one byte) are stored.
    [[nodiscard]] virtual int WriteToMem(BYTE*& pBuffer, DWORD* pUsed, DWORD* pCapacity);

    void SetRealName(const CString& strName);
    CString GetRealName() const { return m_strRealName; }
    CString GetShortName() const { return m_strShortName; }
    CChordSurfixInfo GetInfo() const { return m_Info; }
    void SetInfo(const CChordSurfixInfo& info) { m_Info = info; }
    void ResetInfo() { m_Info.Reset(); }

    void RealToShortName();
    void ResetNames();
    // Derives the raised, base and tension texts and the parsed tensions.
    void AnalyzeName();
    // 1 when the text is a bracketed tension list such as "(b9,#11)".
    int IsTension(const CString& strText) const;
    // One base-36 character per interval.
    CString StringFromInfo() const;
    void InfoFromString(const CString& strInfo);

    CString m_strRealName;
    CString m_strShortName;
    CChordSurfixInfo m_Info;
    CString m_strUpper;    // drawn raised
    CString m_strBase;     // drawn on the base line
    CString m_strTension;  // drawn as the bracketed tension list, brackets included
    short m_nTensionCount;
    BYTE m_byTensionAcci[kMaxTensions];       // music-font accidental glyph, 0 for none
    BYTE m_byTensionDigit[kMaxTensions][3];   // first digit, second digit, digit count
};
