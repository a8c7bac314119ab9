// The suffix lists: an ordered catalogue of chord suffixes with a current entry, read
// from and written to a suffix file and shown in the host's list boxes. Chord symbols
// look their suffixes up in one global list, the chord namer in the other.
//
// Suffix file: one text line per suffix, in list order: the full name, '=', the
// intervals as base-36 characters, CR LF ("m~7=343\r\n").
#pragma once

#include "ChordSuffix.h"

class CListBox;

class CChordSurfixProc {
public:
    CChordSurfixProc() = default;
    CChordSurfixProc(const CChordSurfixProc&) = delete;
    // Copies of every entry of the source; the current entry becomes the copy of the
    // source's current one (by full name), or null.
    CChordSurfixProc& operator=(const CChordSurfixProc& other);
    virtual ~CChordSurfixProc();

    // Appends; the list takes ownership.
    void AddSurfix(CChordSurfix* pSurfix);
    POSITION GetFirstSurfixPos() const { return m_listSurfix.GetHeadPosition(); }
    // The entry at the position; advances the position.
    CChordSurfix* GetNextSurfix(POSITION& pos) const;
    // The first entry whose short (full) name equals the key, both with all blanks
    // removed, case-sensitive; null when none.
    POSITION FindSurfixShortName(const CString& strName) const;
    POSITION FindSurfixRealName(const CString& strName) const;
    // The entry found (or null) becomes the current entry.
    CChordSurfix* FindShortAndSetCurSurfix(const CString& strName);
    CChordSurfix* FindRealAndSetCurSurfix(const CString& strName);
    void DeleteAt(POSITION pos);
    void DeleteAllSurfixes();
    int GetCount() const { return m_listSurfix.GetCount(); }

    // Empties the box and adds every short name in list order; 1.
    int SetSurfixNamesToList(CListBox& box) const;
    // Selects the current entry's short name in the box (case-sensitive) and returns its
    // index, or -1. Without a current entry the first item is selected and becomes the
    // current entry (0), or -1 for an empty box.
    int SetCurSurfixSelInList(CListBox& box);
    // The current entry becomes the entry of the box's selected short name (or null);
    // the selected index, or -1 when nothing is selected.
    int GetCurSurfixFromListSel(CListBox& box);

    // The folder is taken under szCurDirectory when it is relative. Reading empties the
    // list, then: 1 when the file was read; 0 when the folder did not exist (it is
    // created, the list stays empty) or the file cannot be opened or held in memory.
    int ReadSurfixInfos(const CString& strFolder, const CString& strFile);
    // Creates the folder when missing and writes every entry: 1, or 0 when the file
    // cannot be created or written whole.
    [[nodiscard]] int WriteSurfixInfos(const CString& strFolder, const CString& strFile) const;

    CTypedPtrList<CPtrList, CChordSurfix*> m_listSurfix{10};
    CChordSurfix* m_pCurSurfix = nullptr;

private:
    // The entries of a suffix file's text (up to its first NUL within nLength bytes),
    // appended in file order.
    void ParseSurfixText(const char* pText, DWORD nLength);
};

// The suffix catalogue of chord symbols, and the chord namer's list; both start empty
// and are filled by the host.
extern CChordSurfixProc procChordSurfix;
extern CChordSurfixProc procCustomSurfix;
