// The record objects of an "Ancore" file below the document: tracks, pages, the lines
// of a page and their staves, and measures with their symbol lists. Each keeps its
// record's bytes as laid out in EncLayout.h, little-endian whatever the file's order;
// the document (EncDoc.h) creates them, reads them and owns them.
//
// The readers of tracks, pages and lines read one record each: 1 when they read it, -1
// when the record at the position is not one of theirs (the file is left where it
// was), 0 when the file is bad or ends. The document reads them one after the other,
// so a file of many records costs no depth of calls.
#pragma once

#include "../platform/Collections.h"
#include "../platform/String.h"
#include "EncLayout.h"
#include "../platform/wintypes.h"

class CEncDoc;
class CEncSymbol;
class CEncSystem;
class CEncStaff;
class CFile;

using CEncSymbolArray = CTypedPtrArray<CPtrArray, CEncSymbol*>;

class CEncTrack {
public:
    CEncTrack();
    virtual ~CEncTrack() = default;
    CEncTrack(const CEncTrack&) = delete;
    CEncTrack& operator=(const CEncTrack&) = delete;

    // A record is a track when it begins with "TK" or a zero byte.
    int Read(CFile& file);
    void PrintOutOfStatus(CString& str) const;

    int GetStaffNum() const { return m_byRecord[EncTrack::byStaffNum]; }

    BYTE m_byRecord[EncTrack::kSize] = {};
    CEncDoc* m_pDoc = nullptr;
    // The global index of each staff of the track; -1 for the slots it does not use.
    short m_nStaffIndex[EncTrack::kMaxStaves];
};

class CEncPage {
public:
    CEncPage() = default;
    virtual ~CEncPage();
    CEncPage(const CEncPage&) = delete;
    CEncPage& operator=(const CEncPage&) = delete;

    int Read(CFile& file);
    void Test() const;
    void PrintOutOfStatus(CString& str) const;

    CTypedPtrArray<CPtrArray, CEncSystem*> m_arrSystem;
    BYTE m_byRecord[EncPage::kSize] = {};
    CEncDoc* m_pDoc = nullptr;
};

// One line of a page.
class CEncSystem {
public:
    CEncSystem() = default;
    virtual ~CEncSystem();
    CEncSystem(const CEncSystem&) = delete;
    CEncSystem& operator=(const CEncSystem&) = delete;

    // Also files the line under its page (wPageNo), which must exist.
    int Read(CFile& file);
    void PrintOutOfStatus(CString& str) const;

    CTypedPtrArray<CPtrArray, CEncStaff*> m_arrStaff;
    BYTE m_byRecord[EncLine::kSize] = {};
    CEncDoc* m_pDoc = nullptr;
};

class CEncStaff {
public:
    CEncStaff() = default;
    virtual ~CEncStaff() = default;
    CEncStaff(const CEncStaff&) = delete;
    CEncStaff& operator=(const CEncStaff&) = delete;

    // Takes the 30 bytes at pos of a LINE record (the caller has checked they are
    // there) and advances pos by 30. Always 1.
    int Read(const BYTE* pRecord, int& pos);
    void PrintOutOfStatus(CString& str) const;

    BYTE m_byRecord[EncLineStaff::kSize] = {};
    CEncSystem* m_pSystem = nullptr;
};

class CEncMeas {
public:
    CEncMeas() = default;
    virtual ~CEncMeas();
    CEncMeas(const CEncMeas&) = delete;
    CEncMeas& operator=(const CEncMeas&) = delete;

    // Finds the next "MEAS" tag, reads the head and files the symbols of the area.
    int Read(CFile& file);
    // An x of the file's units in 1/256 of the measure's note area.
    short AbsXToMeasX(short x) const;
    void Test() const;
    void PrintOutOfStatus(CString& str) const;

    DWORD GetNotesSize() const;

    CEncSymbolArray m_arrClef;    // type 1, file order
    CEncSymbolArray m_arrKey;     // type 2, file order
    CEncSymbolArray m_arrNote;    // types 8 and 9, sorted
    CEncSymbolArray m_arrGroup;   // type 4, sorted
    CEncSymbolArray m_arrTie;     // type 3, file order
    CEncSymbolArray m_arrOctave;  // type 5 of kinds 16 to 19, file order
    CEncSymbolArray m_arrOther;   // every other symbol, file order
    // Never filled by the reader.
    CEncSymbolArray m_arrSymbol;
    BYTE m_byRecord[EncMeas::kSize] = {};
    CEncDoc* m_pDoc = nullptr;

private:
    // Files one symbol into its list, or destroys it when its track or staff does
    // not exist.
    void AddSymbol(CEncSymbol* pSymbol);
};
