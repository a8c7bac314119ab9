#include "import/EncRecords.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "File.h"
#include "import/EncDoc.h"
#include "import/EncSymbol.h"
#include "model/ByteOrder.h"

namespace {

// Reads a PAGE or LINE record's tag and length. -1 (the file left where it was) when
// the tag is another one; 0 when the file ends, or the record is shorter than its
// fixed part or runs past the file's end. On 1 the file stands at the record's start
// and `length` is its whole length (dwSize + 8).
int ReadSizedHead(CFile& file, const char* tag, bool bBigEndian, WORD fixedSize, DWORD& length) {
    BYTE head[8];
    if (!EncReadAll(file, head, 4)) return 0;
    if (!EncTagIs(head, tag)) return file.Seek(-4, CFile::current) < 0 ? 0 : -1;
    if (!EncReadAll(file, head + 4, 4)) return 0;
    if (bBigEndian) SwapDWORD(head + 4);
    const uint64_t whole = uint64_t{GetLE32(head + 4)} + 8;
    // The whole record must lie inside the file, and hold the fixed part.
    if (whole < fixedSize || whole - 8 > EncRemaining(file)) return 0;
    if (file.Seek(-8, CFile::current) < 0) return 0;
    length = static_cast<DWORD>(whole);
    return 1;
}

// The sort of the note and group lists: ascending x, then descending height, then
// ascending voice.
short SortX(const CEncSymbol* p) { return static_cast<short>(p->DataWord(0)); }
int SortHeight(const CEncSymbol* p) {
    if (p->WhatIsSymbol() == ENC_GROUP) return p->DataByte(EncGroup::byHeight);
    return static_cast<signed char>(p->DataByte(EncNote::byY));
}
bool SortsBefore(const CEncSymbol* a, const CEncSymbol* b) {
    if (SortX(a) != SortX(b)) return SortX(a) < SortX(b);
    if (SortHeight(a) != SortHeight(b)) return SortHeight(a) > SortHeight(b);
    return a->WhatIsVoice() < b->WhatIsVoice();
}

void SortSymbols(CEncSymbolArray& arr) {
    if (arr.GetSize() > 1) std::sort(arr.GetData(), arr.GetData() + arr.GetSize(), SortsBefore);
}

void DeleteSymbols(CEncSymbolArray& arr) {
    for (int i = 0; i < arr.GetSize(); ++i) delete arr.GetAt(i);
    arr.RemoveAll();
}

}  // namespace

// ---- track ------------------------------------------------------------------------------------

CEncTrack::CEncTrack() { std::fill(std::begin(m_nStaffIndex), std::end(m_nStaffIndex), short{-1}); }

int CEncTrack::Read(CFile& file) {
    BYTE tag[4];
    if (!EncReadAll(file, tag, 4) || file.Seek(-4, CFile::current) < 0) return 0;
    if (!(tag[0] == 'T' && tag[1] == 'K') && tag[0] != 0) return -1;
    return EncReadAll(file, m_byRecord, EncTrack::kSize) ? 1 : 0;
}

// ---- page -------------------------------------------------------------------------------------

CEncPage::~CEncPage() {
    for (int i = 0; i < m_arrSystem.GetSize(); ++i) delete m_arrSystem.GetAt(i);
}

int CEncPage::Read(CFile& file) {
    DWORD length = 0;
    const bool bBig = m_pDoc && m_pDoc->m_bBigEndian;
    const int head = ReadSizedHead(file, kEncTagPage, bBig, EncPage::kSize, length);
    if (head != 1) return head;
    // Only the fixed part is kept: the rest is passed over, not read into memory.
    if (!EncReadAll(file, m_byRecord, EncPage::kSize) ||
        file.Seek(static_cast<LONG>(length - EncPage::kSize), CFile::current) < 0)
        return 0;
    if (bBig) SwapEncFields(m_byRecord, kEncPageFields);
    return 1;
}

void CEncPage::Test() const {
    for (int i = 0; i < m_arrSystem.GetSize(); ++i) (void)m_arrSystem.GetAt(i);
}

// ---- line -------------------------------------------------------------------------------------

CEncSystem::~CEncSystem() {
    for (int i = 0; i < m_arrStaff.GetSize(); ++i) delete m_arrStaff.GetAt(i);
}

int CEncSystem::Read(CFile& file) {
    if (!m_pDoc) return 0;
    DWORD length = 0;
    const bool bBig = m_pDoc->m_bBigEndian != 0;
    const int head = ReadSizedHead(file, kEncTagLine, bBig, EncLine::kSize, length);
    if (head != 1) return head;
    std::unique_ptr<BYTE[]> record(new (std::nothrow) BYTE[length]);
    if (!record || !EncReadAll(file, record.get(), length)) return 0;
    std::memcpy(m_byRecord, record.get(), EncLine::kSize);
    if (bBig) SwapEncFields(m_byRecord, kEncLineFields);
    const WORD page = GetLE16(m_byRecord + EncLine::wPageNo);
    if (page >= m_pDoc->m_arrPage.GetSize()) return 0;
    m_pDoc->m_arrPage.GetAt(page)->m_arrSystem.Add(this);
    for (int pos = EncLine::kSize; length - static_cast<DWORD>(pos) >= EncLineStaff::kSize;) {
        auto* pStaff = new CEncStaff;
        pStaff->m_pSystem = this;
        pStaff->Read(record.get(), pos);
        m_arrStaff.Add(pStaff);
    }
    return 1;
}

// ---- staff of a line --------------------------------------------------------------------------

int CEncStaff::Read(const BYTE* pRecord, int& pos) {
    std::memcpy(m_byRecord, pRecord + pos, EncLineStaff::kSize);
    pos += EncLineStaff::kSize;
    if (m_pSystem && m_pSystem->m_pDoc && m_pSystem->m_pDoc->m_bBigEndian)
        SwapEncFields(m_byRecord, kEncLineStaffFields);
    return 1;
}

// ---- measure ----------------------------------------------------------------------------------

CEncMeas::~CEncMeas() {
    for (CEncSymbolArray* arr : {&m_arrClef, &m_arrKey, &m_arrNote, &m_arrGroup, &m_arrTie, &m_arrOctave, &m_arrOther})
        DeleteSymbols(*arr);
}

DWORD CEncMeas::GetNotesSize() const { return GetLE32(m_byRecord + EncMeas::dwNotesSize); }

namespace {

// Moves the file to the next "MEAS" tag at or after its position; false when the
// file ends first. Reads the file in blocks rather than a byte at a time.
bool SeekMeasTag(CFile& file) {
    BYTE block[4096];
    for (;;) {
        const DWORD start = file.GetPosition();
        const UINT got = file.Read(block, sizeof block);
        if (got < 4) return false;
        for (UINT i = 0; i + 4 <= got; ++i) {
            if (std::memcmp(block + i, kEncTagMeas, 4) == 0)
                return file.Seek(static_cast<LONG>(start + i), CFile::begin) >= 0;
        }
        // The last three bytes may begin a tag that the next block ends.
        if (got < sizeof block) return false;
        if (file.Seek(static_cast<LONG>(start + got - 3), CFile::begin) < 0) return false;
    }
}

}  // namespace

int CEncMeas::Read(CFile& file) {
    if (!m_pDoc || !SeekMeasTag(file) || !EncReadAll(file, m_byRecord, EncMeas::kSize)) return 0;
    if (m_pDoc->m_bBigEndian) SwapEncFields(m_byRecord, kEncMeasFields);
    const DWORD area = GetNotesSize();
    if (area > EncRemaining(file)) return 0;
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[area ? area : 1]);
    if (!buffer || !EncReadAll(file, buffer.get(), area)) return 0;
    for (DWORD pos = 0; pos < area;) {
        auto* pSymbol = new CEncSymbol;
        pSymbol->m_pMeas = this;
        if (!pSymbol->Read(buffer.get(), pos)) {
            // A record that does not fit ends the list; what came before it stays.
            delete pSymbol;
            break;
        }
        AddSymbol(pSymbol);
    }
    SortSymbols(m_arrNote);
    SortSymbols(m_arrGroup);
    return 1;
}

void CEncMeas::AddSymbol(CEncSymbol* pSymbol) {
    const int track = pSymbol->GetTrackNo();
    if (track >= m_pDoc->m_arrTrack.GetSize() ||
        pSymbol->GetStaffInTrack() >= m_pDoc->m_arrTrack.GetAt(track)->GetStaffNum()) {
        delete pSymbol;
        return;
    }
    switch (pSymbol->WhatIsSymbol()) {
        case ENC_CLEF:
            m_arrClef.Add(pSymbol);
            break;
        case ENC_KEY:
            m_arrKey.Add(pSymbol);
            break;
        case ENC_TIE:
            m_arrTie.Add(pSymbol);
            break;
        case ENC_GROUP:
            m_arrGroup.Add(pSymbol);
            break;
        case ENC_OTHER:
            if (pSymbol->Kind() >= 16 && pSymbol->Kind() <= 19)
                m_arrOctave.Add(pSymbol);
            else
                m_arrOther.Add(pSymbol);
            break;
        case ENC_REST:
        case ENC_NOTE:
            m_arrNote.Add(pSymbol);
            break;
        default:
            m_arrOther.Add(pSymbol);
            break;
    }
}

short CEncMeas::AbsXToMeasX(short x) const {
    int w = static_cast<short>(GetLE16(m_byRecord + EncMeas::byLineRoot));
    if (w == 0) w = GetLE16(m_byRecord + EncMeas::wMeasDistance) - m_byRecord[EncMeas::byPakArea];
    return static_cast<short>(MulDiv(x, 256, w));
}

void CEncMeas::Test() const {
    for (const CEncSymbolArray* arr :
         {&m_arrClef, &m_arrKey, &m_arrNote, &m_arrGroup, &m_arrTie, &m_arrOctave, &m_arrOther})
        for (int i = 0; i < arr->GetSize(); ++i) (void)arr->GetAt(i);
}
