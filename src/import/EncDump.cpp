// The text dumps of the "Ancore" records: one line per field, in the order of the
// record's field table, for looking into a file while its import is examined.
#include <cstdarg>

#include "import/EncDoc.h"
#include "import/EncRecords.h"
#include "import/EncSymbol.h"
#include "model/ByteOrder.h"

namespace {

void Append(CString& str, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(CString& str, const char* format, ...) {
    va_list args;
    va_start(args, format);
    CString line;
    line.FormatV(format, args);
    va_end(args);
    str += line;
}

DWORD FieldValue(const BYTE* p, int size) {
    if (size == 1) return *p;
    if (size == 2) return GetLE16(p);
    return GetLE32(p);
}

template <size_t N>
void DumpFields(const BYTE* rec, const EncField (&fields)[N], CString& str) {
    for (const EncField& f : fields) {
        const BYTE* p = rec + f.at;
        switch (f.show) {
            case EncShow::Number:
                Append(str, "%s = %x\r\n", f.name, FieldValue(p, f.size));
                break;
            case EncShow::Text: {
                int n = 0;
                while (n < f.size && p[n]) ++n;
                Append(str, "%s = %s\r\n", f.name, static_cast<LPCSTR>(CString(reinterpret_cast<const char*>(p), n)));
                break;
            }
            case EncShow::Quad:
                Append(str, "%s = %x,%x,%x,%x\r\n", f.name, p[0], p[1], p[2], p[3]);
                break;
            case EncShow::Each:
                for (int i = 0; i < f.size; ++i) Append(str, "%d %s = %d\r\n", i, f.name, p[i]);
                break;
            case EncShow::Bytes:
                for (int i = 0; i < f.size; i += 8) {
                    if (i == 0)
                        Append(str, "%s =  ", f.name);
                    else
                        str += CString(' ', f.indent);
                    for (int k = i; k < f.size && k < i + 8; ++k) Append(str, k == i ? "%02x" : ",%02x", p[k]);
                    str += "\r\n";
                }
                break;
        }
    }
}

}  // namespace

void CEncDoc::PrintOutOfStatus(CString& str) const {
    Append(str, "Track Count = %d\r\n", m_arrTrack.GetSize());
    Append(str, "Page Count = %d\r\n", m_arrPage.GetSize());
    Append(str, "Meas Count = %d\r\n", m_arrMeas.GetSize());
    DumpFields(m_byHeader, kEncHeaderFields, str);
}

void CEncDoc::PrintOutText(const ENC_TEXTDATA* pText, CString& str) {
    if (!pText) return;
    Append(str, "wTextSize = %d\r\n", pText->wTextSize);
    Append(str, "wReserved1 = 0x%x\r\n", pText->wPosCount);
    Append(str, "wReserved2 = 0x%x\r\n", pText->wSubTextCount);
    for (int i = 0; i < pText->wPosCount; ++i) {
        const BYTE* p = pText->pPos + i * EncText::kPosSize;
        Append(str, "\r\nPos and Count %d\r\n", i + 1);
        Append(str, "wPos = 0x%x\r\n", GetLE16(p));
        Append(str, "wProperty = 0x%x\r\n", GetLE16(p + 2));
    }
    for (int i = 0; i < pText->wSubTextCount; ++i) {
        const BYTE* p = pText->pSubText + i * EncText::kSubTextSize;
        Append(str, "\r\nSub Text Data %d\r\n", i + 1);
        Append(str, "wFontNo = 0x%x\r\n", GetLE16(p));
        Append(str, "wFontHt = 0x%x\r\n", GetLE16(p + 2));
        Append(str, "wReserved3 = 0x%x\r\n", GetLE16(p + 4));
    }
    Append(str, "\r\nszString = %s\r\n", pText->pszString ? pText->pszString : "");
    Append(str, "nStringLen = 0x%x\r\n", pText->nStringLen);
}

void CEncTrack::PrintOutOfStatus(CString& str) const { DumpFields(m_byRecord, kEncTrackFields, str); }

void CEncPage::PrintOutOfStatus(CString& str) const {
    Append(str, "System Count = %d\r\n", m_arrSystem.GetSize());
    DumpFields(m_byRecord, kEncPageFields, str);
}

void CEncSystem::PrintOutOfStatus(CString& str) const { DumpFields(m_byRecord, kEncLineFields, str); }

void CEncStaff::PrintOutOfStatus(CString& str) const { DumpFields(m_byRecord, kEncLineStaffFields, str); }

void CEncMeas::PrintOutOfStatus(CString& str) const {
    Append(str, "Symbol Count = %d\r\n", m_arrSymbol.GetSize());
    DumpFields(m_byRecord, kEncMeasFields, str);
}

void CEncSymbol::PrintOutOfStatus(CString& str) const {
    Append(str, "wTime = %x\r\n", GetLE16(m_byHead + EncSymbolHead::wTime));
    Append(str, "byType_Voice = %02x\r\n", m_byHead[EncSymbolHead::byType_Voice]);
    Append(str, "byLength = %x\r\n", m_byHead[EncSymbolHead::byLength]);
    Append(str, "byStaff = %x\r\n", m_byHead[EncSymbolHead::byStaff]);
    Append(str, "byKind = %x\r\n", m_byHead[EncSymbolHead::byKind]);
    Append(str, "byParam1 = %x\r\n", m_byHead[EncSymbolHead::byParam1]);
    Append(str, "byParam2 = %x\r\n", m_byHead[EncSymbolHead::byParam2]);
    Append(str, "wColor = %x\r\n", m_byHead[EncSymbolHead::wColor]);
    Append(str, "Symbol Data Len = %x \r\n", static_cast<unsigned>(m_nDataLen));
    auto word = [&](int at) { return static_cast<short>(DataWord(at)); };
    if (WhatIsSymbol() == ENC_NOTE) {
        str += "\r\nSymbol is Note\r\n";
        str += "\r\n";
        Append(str, "byAccidental = %02x\r\n", DataByte(EncNote::byAccidental));
        Append(str, "byDot = %02x\r\n", DataByte(EncNote::byDot));
        Append(str, "byKeyNo = %x\r\n", DataByte(EncNote::byKeyNo));
        Append(str, "byRelease = %x\r\n", DataByte(EncNote::byRelease));
        Append(str, "byStmHt = %x\r\n", DataByte(EncNote::byStmHt));
        Append(str, "byTuplet = %x\r\n", DataByte(EncNote::byTuplet));
        Append(str, "byVelocity = %x\r\n", DataByte(EncNote::byVelocity));
        Append(str, "byY = %x\r\n", DataByte(EncNote::byY));
        Append(str, "wDuration = %x \r\n", DataWord(EncNote::wDuration));
        Append(str, "wX = %x \r\n", DataWord(EncNote::wX));
        Append(str, "wReserved = %x \r\n", DataWord(EncNote::wReserved));
        if (DataByte(EncNote::byDot) & EncNote::kUpMarkFlag) {
            Append(str, "UpMark = %x \r\n", DataByte(EncNote::UpMark));
            Append(str, "UpMarkPos = %x \r\n", DataByte(EncNote::UpMarkPos));
        }
        if (DataByte(EncNote::byDot) & EncNote::kDownMarkFlag) {
            Append(str, "DownMark = %x \r\n", DataByte(EncNote::DownMark));
            Append(str, "DownMarkPos = %x \r\n", DataByte(EncNote::DownMarkPos));
        }
    } else if (m_nDataLen == 18) {
        static const char* const kLine[] = {"wXs", "wYs", "wXm", "wYm", "wMeasNumb1", "wXe", "wYe", "wMeasNumb2"};
        for (int i = 0; i < 8; ++i) Append(str, "%s = %d \r\n", kLine[i], word(2 * i));
        Append(str, "wReserved = %x \r\n", DataWord(16));
    } else if (m_nDataLen == 24) {
        static const char* const kText[] = {"wX",      "wY",      "wLeft",   "wTop",      "wMeasNumb",  "wRight",
                                            "wBottom", "wFontN0", "wFontHt", "wFontProp", "wFontAlign", "wStringNo"};
        for (int i = 0; i < 12; ++i) Append(str, "%s = %d \r\n", kText[i], word(2 * i));
    } else {
        for (int i = 0; i < m_nDataLen; ++i) Append(str, (i % 8 == 7) ? "%02x\r\n" : "%02x ", m_pData[i]);
    }
}
