#include "import/EncSymbol.h"

#include <cstring>

#include "File.h"
#include "import/EncDoc.h"
#include "import/EncRecords.h"
#include "model/ByteOrder.h"

const char* const g_EncSuffixTable[kEncSuffixCount] = {
    "",          "m",      "+",        "dim",       "dim7",      "5",        "6",         "6/9",
    "(add2)",    "(add9)", "omit3",    "omit5",     "maj7",      "maj7(b5)", "maj7(6/9)", "maj7(+5)",
    "maj7(#11)", "maj9",   "maj9(b5)", "maj9(+5)",  "maj9(#11)", "maj13",    "maj13(b5)", "maj13(#11)",
    "7",         "7(b5)",  "7(b9)",    "7(#9)",     "7(#11)",    "7(b5,b9)", "7(b5,#9)",  "7(b9,#9)",
    "9",         "9(b5)",  "9(#11)",   "11",        "13",        "13(b5)",   "13(b9)",    "13(#9)",
    "13(#11)",   "+7",     "+7(b9)",   "+7(#9)",    "+9",        "sus2",     "sus2,sus4", "sus4",
    "7sus4",     "9sus4",  "13sus4",   "m(add2)",   "m(add9)",   "m6",       "m6/9",      "m7",
    "m(maj7)",   "m7(b5)", "m7(add4)", "m7(add11)", "m9",        "m9(maj7)", "m11",       "m13",
};

CEncSymbol::CEncSymbol() = default;

CEncSymbol::~CEncSymbol() {
    if (m_nDataLen > 0) delete[] m_pData;
}

void CEncSymbol::Take(const BYTE* pRecord, int length) {
    std::memcpy(m_byHead, pRecord, EncSymbolHead::kSize);
    if (m_nDataLen > 0) delete[] m_pData;
    m_pData = nullptr;
    m_nDataLen = length - EncSymbolHead::kSize;
    if (m_nDataLen > 0) {
        m_pData = new BYTE[static_cast<size_t>(m_nDataLen)];
        std::memcpy(m_pData, pRecord + EncSymbolHead::kSize, static_cast<size_t>(m_nDataLen));
    }
    if (!m_pMeas || !m_pMeas->m_pDoc || !m_pMeas->m_pDoc->m_bBigEndian) return;
    SwapWORD(m_byHead + EncSymbolHead::wTime);
    ForEachEncSymbolWord(WhatIsSymbol(), Kind(), m_nDataLen, [&](int at) { SwapWORD(m_pData + at); });
}

int CEncSymbol::Read(const BYTE* pArea, DWORD& pos) {
    if (!m_pMeas || !pArea) return 0;
    const DWORD area = m_pMeas->GetNotesSize();
    if (pos > area || area - pos < 4) return 0;
    const int length = pArea[pos + EncSymbolHead::byLength];
    if (length < EncSymbolHead::kSize || static_cast<DWORD>(length) > area - pos) return 0;
    Take(pArea + pos, length);
    pos += static_cast<DWORD>(length);
    return 1;
}

int CEncSymbol::Read(CFile& file) {
    BYTE record[EncSymbolHead::kMaxSize];
    if (!EncReadAll(file, record, 4) || file.Seek(-4, CFile::current) < 0) return 0;
    const int length = record[EncSymbolHead::byLength];
    if (length < EncSymbolHead::kSize || !EncReadAll(file, record, static_cast<DWORD>(length))) return 0;
    Take(record, length);
    return 1;
}

int CEncSymbol::GetStaffIndex() const {
    if (!m_pMeas || !m_pMeas->m_pDoc) return -1;
    const CEncDoc* pDoc = m_pMeas->m_pDoc;
    const int track = GetTrackNo();
    if (track >= pDoc->m_arrTrack.GetSize()) return -1;
    const CEncTrack* pTrack = pDoc->m_arrTrack.GetAt(track);
    const int s = GetStaffInTrack();
    return pTrack->m_nStaffIndex[s < pTrack->GetStaffNum() ? s : 0];
}

int CEncSymbol::GetSufix(CString& str) const {
    if ((m_byHead[EncSymbolHead::byType_Voice] & 0x70) == 0) return 1;
    if (Kind() >= kEncSuffixCount) return 0;
    str = g_EncSuffixTable[Kind()];
    return 1;
}

WORD CEncSymbol::DataWord(int at) const { return at >= 0 && at + 2 <= m_nDataLen ? GetLE16(m_pData + at) : 0; }

BYTE CEncSymbol::DataByte(int at) const { return at >= 0 && at < m_nDataLen ? m_pData[at] : 0; }
