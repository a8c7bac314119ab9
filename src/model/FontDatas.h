// The document's font table: text symbols store a small font number instead of a face
// name. The table writes and reads itself as a byte buffer for the host, and shows a
// few legacy face names as their current faces while writing them back unchanged.
#pragma once

#include "../platform/Collections.h"
#include "../platform/String.h"
#include "../platform/wintypes.h"

// One table entry: pbyName is an owned block of one length byte n and n name bytes.
struct tagFONTNODE {
    BYTE* pbyName;
    short nNumber;  // compared by its low byte
    tagFONTNODE* pNext;
};

// A face name exactly as a buffer brought it in, under its number after the load.
struct tagORGFONTNAME {
    BYTE byNumber;
    char szName[256];
};

// Legacy face names and the current faces they are shown as, searched in order.
struct FONTSUBST {
    const char* szLegacy;
    const char* szCurrent;
};
extern const FONTSUBST FontSubstTable[6];

class CFontDatas {
public:
    CFontDatas();
    ~CFontDatas();
    CFontDatas(const CFontDatas&) = delete;
    // Replaces the entries by copies of the other's (legacy names substituted again);
    // the as-loaded name records of neither table change.
    CFontDatas& operator=(const CFontDatas& other);

    // The number of a face (case-sensitive, names cut at 255 bytes); a face not yet in
    // the table gets a new number. 0 when memory runs out.
    short GetFontNumber(const char* pszFace);
    // 1 and the face of the number, NUL-terminated, in pszName (room for 256 bytes);
    // 0 when no entry has that number.
    int GetFontName(int nNumber, char* pszName);
    // Appends an entry for the first byLength bytes of pszName under nNumber, after
    // legacy-name substitution; neither name nor number is checked for duplicates.
    void AddNewFont(short nNumber, const char* pszName, BYTE byLength);

    // Bytes SaveBuffer writes: per entry, number, length and name bytes.
    LONG GetBufferSize();
    // Writes the entries (a loaded entry under its name as loaded) while they fit in
    // lSize bytes; returns the bytes written.
    LONG SaveBuffer(char* pBuffer, LONG lSize);
    // Appends the fonts of a buffer, their numbers shifted by the count of entries
    // already held. Entries that run past the end, or whose shifted number would not
    // fit a byte, are not taken.
    void LoadBuffer(char* pBuffer, LONG lLength);

    // Of the face in the installed-font list: by number (0 for a number not in the
    // table) or by name.
    BYTE GetPitchAndFamily(BYTE byNumber);
    BYTE GetPitchAndFamily(CString& strFace);
    BYTE GetCharSet(BYTE byNumber);
    BYTE GetCharSet(CString& strFace);

    // The current face of a legacy name, else the name itself, NUL-terminated.
    void GetNearestFontName(char* pszName, char* pszResult);
    // Frees every entry; the as-loaded name records stay.
    void Initalize();

    tagFONTNODE* m_pFontHead;
    CTypedPtrArray<CPtrArray, tagORGFONTNAME*> m_arrOrgFontName;

protected:
    short GetNewNumber();

private:
    // The first entry in list order whose number is larger than nNumber: its number,
    // name bytes (not terminated) and length. 0 at the end.
    int ReadFontInfo(short& nNumber, char* pszName, BYTE& byLength);
    // Appends a node {length-prefixed copy of name, number}; null when memory runs out.
    tagFONTNODE* AppendNode(const char* pName, int nLength, short nNumber);
    const tagORGFONTNAME* FindOrgName(BYTE byNumber) const;
};
