// CFileFind: the entries of a folder that match a pattern.
//
// Patterns are "folder\mask" (either separator) with '*' and '?' wildcards, matched
// without regard to case; "*.*" matches every name, a mask ending in '.' matches names
// without an extension. Entries come sorted by name (without regard to case), so the
// order is the same on every run. A pattern without wildcards finds that one entry,
// which lets a caller test whether a folder exists and is a folder.
//
// The loop is the usual one: FindNextFile moves to the next entry and returns
// non-zero while more entries follow it.
//
//     CFileFind find;
//     BOOL more = find.FindFile("Groups\\*.grp");
//     while (more) { more = find.FindNextFile(); use(find.GetFileTitle()); }
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "String.h"
#include "wintypes.h"

class CFileFind {
public:
    CFileFind() = default;
    virtual ~CFileFind() = default;

    // Null means "*.*" in the current directory. TRUE when anything matched.
    virtual BOOL FindFile(LPCSTR pstrName = nullptr, DWORD dwUnused = 0);
    virtual BOOL FindNextFile();
    void Close();

    // Of the current entry (empty, 0 or FALSE before the first FindNextFile).
    CString GetFileName() const;
    CString GetFilePath() const;   // GetRoot() + GetFileName()
    CString GetFileTitle() const;  // the name without its extension
    // The folder of the pattern with a trailing separator, as the caller wrote it,
    // made absolute against the current directory when it was relative.
    CString GetRoot() const;
    DWORD GetLength() const;  // 0xFFFFFFFF for files too long for 32 bits
    BOOL IsDirectory() const;
    BOOL IsDots() const;  // "." or ".."
    BOOL IsReadOnly() const;
    // TRUE when the entry has every attribute of dwMask (FILE_ATTRIBUTE_...).
    BOOL MatchesMask(DWORD dwMask) const;

private:
    struct Entry {
        std::string name;
        uint64_t size = 0;
        DWORD attributes = 0;
    };
    const Entry* Current() const;

    std::vector<Entry> m_entries;
    std::string m_root;
    int m_index = -1;
};
