// CString: a length-counted string of 8-bit bytes.
//
// Texts of scores are bytes in the document's own code page; nothing here converts
// encodings, and bytes >= 0x80 (and embedded zero bytes made by (text, n)) are kept.
#pragma once

#include <cstdarg>
#include <string>

#include "wintypes.h"

class CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString(const char* psz);                        // null = empty
    CString(const char* pch, int nLength);           // copies nLength bytes
    CString(const unsigned char* psz);
    CString(char ch, int nRepeat = 1);
    explicit CString(const std::string& s) : m_str(s) {}
    ~CString() = default;

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(const char* psz);
    CString& operator=(const unsigned char* psz);
    CString& operator=(char ch);

    // ---- attributes --------------------------------------------------------------
    int GetLength() const { return static_cast<int>(m_str.size()); }
    BOOL IsEmpty() const { return m_str.empty() ? TRUE : FALSE; }
    void Empty() { m_str.clear(); }
    char GetAt(int nIndex) const;
    char operator[](int nIndex) const { return GetAt(nIndex); }
    void SetAt(int nIndex, char ch);
    operator LPCSTR() const { return m_str.c_str(); }
    const std::string& str() const { return m_str; }

    // ---- concatenation -----------------------------------------------------------
    CString& operator+=(const CString& s);
    CString& operator+=(const char* psz);
    CString& operator+=(char ch);
    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, const char* b);
    friend CString operator+(const char* a, const CString& b);
    friend CString operator+(const CString& a, char b);
    friend CString operator+(char a, const CString& b);

    // ---- comparison (bytewise, as strcmp) ----------------------------------------
    int Compare(const char* psz) const;
    int CompareNoCase(const char* psz) const;  // ASCII letters fold
    int Collate(const char* psz) const { return Compare(psz); }
    int CollateNoCase(const char* psz) const { return CompareNoCase(psz); }

    // ---- extraction (arguments are clamped, never out of range) -------------------
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(const char* pszCharSet) const;
    CString SpanExcluding(const char* pszCharSet) const;

    // ---- changes -----------------------------------------------------------------
    void MakeUpper();  // ASCII only
    void MakeLower();  // ASCII only
    void MakeReverse();
    int Replace(char chOld, char chNew);                 // returns the count replaced
    int Replace(const char* pszOld, const char* pszNew);  // every occurrence
    int Remove(char ch);                                  // returns the count removed
    int Insert(int nIndex, char ch);                      // returns the new length
    int Insert(int nIndex, const char* psz);
    int Delete(int nIndex, int nCount = 1);               // returns the new length
    void TrimLeft();                                      // white space
    void TrimLeft(char chTarget);
    void TrimLeft(const char* pszTargets);
    void TrimRight();
    void TrimRight(char chTarget);
    void TrimRight(const char* pszTargets);
    void Trim() { TrimRight(); TrimLeft(); }

    // ---- searching (-1 when absent) ----------------------------------------------
    int Find(char ch) const { return Find(ch, 0); }
    int Find(char ch, int nStart) const;
    int Find(const char* pszSub) const { return Find(pszSub, 0); }
    int Find(const char* pszSub, int nStart) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* pszCharSet) const;

    // ---- formatting (printf family) ----------------------------------------------
    void Format(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* pszFormat, va_list args);

    // Loads text number nID from the host's string table; FALSE and empty when missing.
    BOOL LoadString(UINT nID);

    // ---- raw buffer access -------------------------------------------------------
    // GetBuffer gives a writable buffer of at least nMinBufLength bytes (plus the
    // terminator); ReleaseBuffer(-1) takes the length up to the first zero byte.
    char* GetBuffer(int nMinBufLength);
    char* GetBufferSetLength(int nNewLength);
    void ReleaseBuffer(int nNewLength = -1);
    void FreeExtra() { m_str.shrink_to_fit(); }
    char* LockBuffer() { return m_str.data(); }
    void UnlockBuffer() {}

private:
    std::string m_str;
};

bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, const char* b);
bool operator==(const char* a, const CString& b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, const char* b);
bool operator!=(const char* a, const CString& b);
bool operator<(const CString& a, const CString& b);
bool operator<(const CString& a, const char* b);
bool operator>(const CString& a, const CString& b);
bool operator<=(const CString& a, const CString& b);
bool operator>=(const CString& a, const CString& b);

// Loads a host string into a caller buffer (size counts the terminator); returns the
// length copied, 0 when the string is missing.
int AfxLoadString(UINT nID, char* pszBuf, UINT nMaxBuf = 256);
