// The record tree of one "Ancore" score file: the document reads the whole file from a
// host CFile into tracks, pages with their lines, measures with their symbols, and the
// printer, title, text, font and colour chunks, which the conversion passes then walk.
// A big-endian ("SCO5") file is turned around field by field as it is read.
#pragma once

#include <cstdint>
#include <vector>

#include "../platform/Collections.h"
#include "../platform/String.h"
#include "EncLayout.h"
#include "EncRecords.h"
#include "../platform/wintypes.h"

class CDialog;
class CFile;

// One entry of the TEXT chunk.
struct ENC_TEXTDATA {
    ENC_TEXTDATA() = default;
    ~ENC_TEXTDATA();
    ENC_TEXTDATA(const ENC_TEXTDATA&) = delete;
    ENC_TEXTDATA& operator=(const ENC_TEXTDATA&) = delete;

    WORD wTextSize = 0;
    WORD wPosCount = 0;        // the file's wReserved1
    WORD wSubTextCount = 0;    // the file's wReserved2
    BYTE* pPos = nullptr;      // wPosCount entries of 4 bytes: wPos, wProperty
    BYTE* pSubText = nullptr;  // wSubTextCount entries of 6 bytes: wFontNo, wFontHt, wReserved3
    char* pszString = nullptr;
    short nStringLen = 0;
};

// The progress message sent to the reader's window: percentage, address of the text.
constexpr UINT kEncProgressMessage = 0x401;

class CEncDoc {
public:
    CEncDoc();
    virtual ~CEncDoc();
    CEncDoc(const CEncDoc&) = delete;
    CEncDoc& operator=(const CEncDoc&) = delete;

    // Reads the whole file from its start, reporting progress to pWnd when given. 1
    // when the file was read, 0 on any failure; after a failure the object is only fit
    // to be destroyed.
    int Read(CDialog* pWnd, CFile& file);
    void Test() const;
    void PrintOutOfStatus(CString& str) const;
    static void PrintOutText(const ENC_TEXTDATA* pText, CString& str);

    int GetStaffCount() const;

    CTypedPtrArray<CPtrArray, CEncTrack*> m_arrTrack;
    CTypedPtrArray<CPtrArray, CEncPage*> m_arrPage;
    CTypedPtrArray<CPtrArray, CEncMeas*> m_arrMeas;
    CTypedPtrArray<CPtrArray, ENC_TEXTDATA*> m_arrText;
    BYTE m_byHeader[EncHeader::kSize];
    BYTE m_byTitle[EncTitle::kSize];
    BYTE m_byColour[EncColour::kSize];
    DWORD m_dwPrinterLen = 0;
    BYTE* m_pPrinter = nullptr;
    CStringArray m_arrFontName;
    // Filled by the import: entry i is the document font number of font name i.
    CWordArray m_arrFontMap;
    // 1 when the file was of the big-endian kind, else 0.
    LONG m_bBigEndian = 0;
    // Filled with the MEAS records: entry m is the sum of the wMeasDistance of records
    // 0 to m - 1 (one entry more than records), so that a span over many measures is
    // added up in one step.
    std::vector<int64_t> m_arrMeasStart;

private:
    int ReadHeader(CFile& file);
    int ReadTracks(CFile& file);
    int ReadPages(CFile& file);
    int ReadLines(CFile& file);
    int ReadMeasures(CFile& file);
    // Steps 8 to 13: the chunks, ending with the required DRUM chunk.
    int ReadChunks(CDialog* pWnd, CFile& file);
    // Reads a chunk's tag and length; 0 when the file ends or the length runs past it.
    int ReadChunkHead(CFile& file, char* tag, DWORD& length) const;
    int ReadTexts(const BYTE* pChunk, DWORD length);
    void ReadFonts(const BYTE* pChunk, DWORD length);
};

// ---- reading helpers shared by the record readers ----------------------------------------------

// Bytes from the file's position to its end.
DWORD EncRemaining(const CFile& file);
// Reads exactly n bytes; false on a short read.
bool EncReadAll(CFile& file, void* p, DWORD n);
// The four bytes at p are the tag (a zero byte in the tag ends the comparison).
bool EncTagIs(const void* p, const char* tag);
