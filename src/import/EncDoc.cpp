#include "import/EncDoc.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "File.h"
#include "Window.h"
#include "import/EncSymbol.h"
#include "model/ByteOrder.h"
#include "model/ErrorHandling.h"

// ---- reading helpers --------------------------------------------------------------------------

DWORD EncRemaining(const CFile& file) {
    const DWORD position = file.GetPosition();
    const DWORD length = file.GetLength();
    return position < length ? length - position : 0;
}

bool EncReadAll(CFile& file, void* p, DWORD n) { return n <= EncRemaining(file) && file.Read(p, n) == n; }

bool EncTagIs(const void* p, const char* tag) { return std::strncmp(static_cast<const char*>(p), tag, 4) == 0; }

namespace {

void Progress(CDialog* pWnd, int percent, const char* text) {
    if (pWnd)
        SendMessageA(pWnd->GetSafeHwnd(), kEncProgressMessage, static_cast<WPARAM>(percent),
                     reinterpret_cast<LPARAM>(text));
}

// Destroys every object of a list and empties it.
template <class Array>
void DeleteAll(Array& arr) {
    for (int i = 0; i < arr.GetSize(); ++i) delete arr.GetAt(i);
    arr.RemoveAll();
}

// A chunk's bytes, or null when they cannot be had.
std::unique_ptr<BYTE[]> ReadChunk(CFile& file, DWORD length) {
    std::unique_ptr<BYTE[]> bytes(new (std::nothrow) BYTE[length ? length : 1]);
    if (!bytes || !EncReadAll(file, bytes.get(), length)) return nullptr;
    return bytes;
}

}  // namespace

ENC_TEXTDATA::~ENC_TEXTDATA() {
    delete[] pPos;
    delete[] pSubText;
    delete[] pszString;
}

// ---- document ---------------------------------------------------------------------------------

CEncDoc::CEncDoc() {
    std::memset(m_byHeader, 0, sizeof m_byHeader);
    std::memset(m_byTitle, 0, sizeof m_byTitle);
    std::memset(m_byColour, 0, sizeof m_byColour);
}

CEncDoc::~CEncDoc() {
    DeleteAll(m_arrTrack);
    DeleteAll(m_arrPage);
    DeleteAll(m_arrMeas);
    DeleteAll(m_arrText);
    delete[] m_pPrinter;
}

int CEncDoc::GetStaffCount() const {
    int n = 0;
    for (int i = 0; i < m_arrTrack.GetSize(); ++i) n += m_arrTrack.GetAt(i)->GetStaffNum();
    return n;
}

int CEncDoc::Read(CDialog* pWnd, CFile& file) {
    const uint64_t needed = uint64_t{file.GetLength()} * 3;
    if (needed > 0x7FFFFFFF || !IsEnoughMemory(static_cast<LONG>(needed))) return 0;
    file.SeekToBegin();
    Progress(pWnd, 0, "Reading the header of Ancore file ...");
    if (!ReadHeader(file)) return 0;
    Progress(pWnd, 10, "Reading the tracks of Ancore file ...");
    if (!ReadTracks(file)) return 0;
    Progress(pWnd, 30, "Reading the pages of Ancore file ...");
    if (!ReadPages(file)) return 0;
    Progress(pWnd, 40, "Reading the systems of Ancore file ...");
    if (!ReadLines(file)) return 0;
    Progress(pWnd, 50, "Reading the measures of Ancore file ...");
    if (!ReadMeasures(file)) return 0;
    if (!ReadChunks(pWnd, file)) return 0;
    Progress(pWnd, 100, "End the reading of Ancore file ...");
    return 1;
}

int CEncDoc::ReadHeader(CFile& file) {
    BYTE head[8];
    if (!EncReadAll(file, head, sizeof head)) return 0;
    if (EncTagIs(head, kEncTagBig))
        m_bBigEndian = 1;
    else if (!EncTagIs(head, kEncTagLittle))
        return 0;
    if (m_bBigEndian) SwapDWORD(head + 4);
    const DWORD size = GetLE32(head + 4);
    if (size != EncHeader::kSize && size != EncHeader::kOtherSize) return 0;
    if (file.Seek(0, CFile::begin) < 0 || !EncReadAll(file, m_byHeader, EncHeader::kSize)) return 0;
    if (m_bBigEndian) SwapEncFields(m_byHeader, kEncHeaderFields);
    return 1;
}

int CEncDoc::ReadTracks(CFile& file) {
    for (;;) {
        auto* pTrack = new CEncTrack;
        pTrack->m_pDoc = this;
        const int got = pTrack->Read(file);
        if (got != 1) {
            delete pTrack;
            // A track has room for four staves: a file that gives one more is refused.
            if (got == -1 && !m_arrTrack.IsEmpty()) break;
            DeleteAll(m_arrTrack);
            return 0;
        }
        m_arrTrack.Add(pTrack);
        if (pTrack->GetStaffNum() > EncTrack::kMaxStaves) {
            DeleteAll(m_arrTrack);
            return 0;
        }
    }
    // The staff indices are signed 16-bit numbers: a file of more staves is refused
    // rather than numbered round into negative indices.
    if (GetStaffCount() > 0x7FFF) {
        DeleteAll(m_arrTrack);
        return 0;
    }
    short index = 0;
    for (int t = 0; t < m_arrTrack.GetSize(); ++t) {
        CEncTrack* pTrack = m_arrTrack.GetAt(t);
        for (int s = 0; s < pTrack->GetStaffNum(); ++s) pTrack->m_nStaffIndex[s] = index++;
    }
    return 1;
}

int CEncDoc::ReadPages(CFile& file) {
    for (;;) {
        auto* pPage = new CEncPage;
        pPage->m_pDoc = this;
        const int got = pPage->Read(file);
        if (got == 1) {
            m_arrPage.Add(pPage);
            continue;
        }
        delete pPage;
        if (got == -1 && !m_arrPage.IsEmpty()) return 1;
        DeleteAll(m_arrPage);
        return 0;
    }
}

int CEncDoc::ReadLines(CFile& file) {
    for (;;) {
        auto* pLine = new CEncSystem;
        pLine->m_pDoc = this;
        const int got = pLine->Read(file);
        // A line read is already filed under its page.
        if (got == 1) continue;
        delete pLine;
        return got == -1 ? 1 : 0;
    }
}

int CEncDoc::ReadMeasures(CFile& file) {
    const WORD count = GetLE16(m_byHeader + EncHeader::wMeasNumb);
    for (WORD m = 0; m < count; ++m) {
        auto* pMeas = new CEncMeas;
        pMeas->m_pDoc = this;
        if (!pMeas->Read(file)) {
            delete pMeas;
            return 0;
        }
        // An ending that the next measure does not go on with keeps its right end.
        if (!m_arrMeas.IsEmpty()) {
            BYTE* last = m_arrMeas.GetAt(m_arrMeas.GetUpperBound())->m_byRecord;
            if (last[EncMeas::byBoldaSymbol] != 0 && pMeas->m_byRecord[EncMeas::byBoldaSymbol] == 0 &&
                last[EncMeas::byRtFixDisp] == 0)
                last[EncMeas::byRtFixDisp] = 1;
        }
        m_arrMeas.Add(pMeas);
    }
    m_arrMeasStart.assign(1, 0);
    for (int m = 0; m < m_arrMeas.GetSize(); ++m)
        m_arrMeasStart.push_back(m_arrMeasStart.back() +
                                 GetLE16(m_arrMeas.GetAt(m)->m_byRecord + EncMeas::wMeasDistance));
    return 1;
}

int CEncDoc::ReadChunkHead(CFile& file, char* tag, DWORD& length) const {
    BYTE head[8];
    if (!EncReadAll(file, head, sizeof head)) return 0;
    std::memcpy(tag, head, 4);
    if (m_bBigEndian) SwapDWORD(head + 4);
    length = GetLE32(head + 4);
    return length <= EncRemaining(file) ? 1 : 0;
}

int CEncDoc::ReadChunks(CDialog* pWnd, CFile& file) {
    char tag[4];
    DWORD length = 0;
    Progress(pWnd, 90, "Reading the printer info of Ancore file ...");
    if (!ReadChunkHead(file, tag, length)) return 0;
    if (EncTagIs(tag, kEncTagPrinter)) {
        std::unique_ptr<BYTE[]> bytes = ReadChunk(file, length);
        if (!bytes) return 0;
        m_pPrinter = bytes.release();
        m_dwPrinterLen = length;
        if (!ReadChunkHead(file, tag, length)) return 0;
    }
    Progress(pWnd, 92, "Reading the title info of Ancore file ...");
    if (EncTagIs(tag, kEncTagTitle)) {
        if (length == EncTitle::kSize) {
            if (!EncReadAll(file, m_byTitle, EncTitle::kSize)) return 0;
            if (m_bBigEndian) ForEachEncTitleWord([&](int at) { SwapWORD(m_byTitle + at); });
        } else if (file.Seek(static_cast<LONG>(length), CFile::current) < 0) {
            return 0;
        }
        if (!ReadChunkHead(file, tag, length)) return 0;
    }
    Progress(pWnd, 97, "Reading the text info of Ancore file ...");
    if (EncTagIs(tag, kEncTagText)) {
        std::unique_ptr<BYTE[]> bytes = ReadChunk(file, length);
        if (!bytes || !ReadTexts(bytes.get(), length) || !ReadChunkHead(file, tag, length)) return 0;
    }
    Progress(pWnd, 98, "Reading the font info of Ancore file ...");
    if (EncTagIs(tag, kEncTagFont)) {
        std::unique_ptr<BYTE[]> bytes = ReadChunk(file, length);
        if (!bytes) return 0;
        ReadFonts(bytes.get(), length);
        if (!ReadChunkHead(file, tag, length)) return 0;
    }
    Progress(pWnd, 99, "Reading the font info of Ancore file ...");
    if (EncTagIs(tag, kEncTagColour)) {
        const DWORD kept = std::min<DWORD>(length, EncColour::kSize);
        if (!EncReadAll(file, m_byColour, kept) || file.Seek(static_cast<LONG>(length - kept), CFile::current) < 0)
            return 0;
        if (m_bBigEndian) ForEachEncColourWord([&](int at) { SwapWORD(m_byColour + at); });
        if (!ReadChunkHead(file, tag, length)) return 0;
    }
    // The drum chunk is required and not used: its length was checked against the
    // file, so it is passed over without reading it into memory.
    if (!EncTagIs(tag, kEncTagDrum)) return 0;
    return file.Seek(static_cast<LONG>(length), CFile::current) >= 0 ? 1 : 0;
}

int CEncDoc::ReadTexts(const BYTE* pChunk, DWORD length) {
    if (length < EncText::kHeadSize) return 1;
    // Entries follow the head back to back; one that does not fit its chunk (its head,
    // its position and sub-text entries) ends the list, and a text runs at most to
    // its entry's end.
    for (DWORD at = EncText::kHeadSize; length - at >= EncText::kEntryHeadSize;) {
        BYTE head[EncText::kEntryHeadSize];
        std::memcpy(head, pChunk + at, sizeof head);
        if (m_bBigEndian)
            for (int i = 0; i < EncText::kEntryHeadSize; i += 2) SwapWORD(head + i);
        const WORD textSize = GetLE16(head + EncText::wTextSize);
        const DWORD entry = std::min<DWORD>(DWORD{textSize} + 2, length - at);
        const WORD posCount = GetLE16(head + EncText::wReserved1);
        const WORD subCount = GetLE16(head + EncText::wReserved2);
        const DWORD posBytes = DWORD{posCount} * EncText::kPosSize;
        const DWORD subBytes = DWORD{subCount} * EncText::kSubTextSize;
        const DWORD textAt = EncText::kEntryHeadSize + posBytes + subBytes;
        if (entry < textAt) break;
        std::unique_ptr<ENC_TEXTDATA> pText(new (std::nothrow) ENC_TEXTDATA);
        if (!pText) return 0;
        pText->wTextSize = textSize;
        pText->wPosCount = posCount;
        pText->wSubTextCount = subCount;
        const BYTE* p = pChunk + at;
        pText->pPos = new (std::nothrow) BYTE[posBytes ? posBytes : 1];
        pText->pSubText = new (std::nothrow) BYTE[subBytes ? subBytes : 1];
        const BYTE* text = p + textAt;
        const DWORD room = entry - textAt;
        const void* end = std::memchr(text, 0, room);
        DWORD n = end ? static_cast<DWORD>(static_cast<const BYTE*>(end) - text) : room;
        if (n > 0 && text[n - 1] == EncText::kEndMark) --n;
        pText->pszString = new (std::nothrow) char[n + 1];
        if (!pText->pPos || !pText->pSubText || !pText->pszString) return 0;
        std::memcpy(pText->pPos, p + EncText::kEntryHeadSize, posBytes);
        std::memcpy(pText->pSubText, p + EncText::kEntryHeadSize + posBytes, subBytes);
        if (m_bBigEndian) {
            for (DWORD i = 0; i < posBytes; i += 2) SwapWORD(pText->pPos + i);
            for (DWORD i = 0; i < subBytes; i += 2) SwapWORD(pText->pSubText + i);
        }
        std::memcpy(pText->pszString, text, n);
        pText->pszString[n] = '\0';
        pText->nStringLen = static_cast<short>(std::min<DWORD>(n, 0x7FFF));
        m_arrText.Add(pText.release());
        at += DWORD{textSize} + 2;
        if (at > length) break;
    }
    return 1;
}

void CEncDoc::ReadFonts(const BYTE* pChunk, DWORD length) {
    // Every zero byte ends one entry; bytes after the last one are no name.
    DWORD start = 0;
    for (DWORD i = 0; i < length; ++i) {
        if (pChunk[i] != 0) continue;
        m_arrFontName.Add(CString(reinterpret_cast<const char*>(pChunk + start), static_cast<int>(i - start)));
        start = i + 1;
    }
}

void CEncDoc::Test() const {
    for (int i = 0; i < m_arrTrack.GetSize(); ++i) (void)m_arrTrack.GetAt(i);
    for (int i = 0; i < m_arrMeas.GetSize(); ++i) m_arrMeas.GetAt(i)->Test();
    for (int i = 0; i < m_arrPage.GetSize(); ++i) m_arrPage.GetAt(i)->Test();
}
