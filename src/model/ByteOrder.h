// Little-endian field access for the records of the score stream, clipboard blobs
// and settings: every record is written field by field, never by copying a struct.
#pragma once

#include <cstddef>
#include <type_traits>

#include "../platform/wintypes.h"

inline void PutLE16(BYTE* p, WORD v) {
    p[0] = static_cast<BYTE>(v & 0xFF);
    p[1] = static_cast<BYTE>(v >> 8);
}
inline void PutLE32(BYTE* p, DWORD v) {
    p[0] = static_cast<BYTE>(v & 0xFF);
    p[1] = static_cast<BYTE>((v >> 8) & 0xFF);
    p[2] = static_cast<BYTE>((v >> 16) & 0xFF);
    p[3] = static_cast<BYTE>(v >> 24);
}
inline WORD GetLE16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
inline DWORD GetLE32(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

// A RECT as stored in records: left, top, right, bottom, 32 bits each.
constexpr int kRectRecordSize = 16;

inline void PutRectRecord(BYTE* p, const RECT& r) {
    PutLE32(p, static_cast<DWORD>(r.left));
    PutLE32(p + 4, static_cast<DWORD>(r.top));
    PutLE32(p + 8, static_cast<DWORD>(r.right));
    PutLE32(p + 12, static_cast<DWORD>(r.bottom));
}
inline RECT GetRectRecord(const BYTE* p) {
    return RECT{static_cast<LONG>(GetLE32(p)), static_cast<LONG>(GetLE32(p + 4)), static_cast<LONG>(GetLE32(p + 8)),
                static_cast<LONG>(GetLE32(p + 12))};
}

// A LOGFONTA as stored in records: 60 bytes, five 32-bit fields, eight bytes, then the
// 32-byte face name.
constexpr int kLogFontRecordSize = 60;
constexpr int kLogFontFaceOffset = 28;

inline void PutLogFontRecord(BYTE* p, const LOGFONTA& lf) {
    PutLE32(p + 0, static_cast<DWORD>(lf.lfHeight));
    PutLE32(p + 4, static_cast<DWORD>(lf.lfWidth));
    PutLE32(p + 8, static_cast<DWORD>(lf.lfEscapement));
    PutLE32(p + 12, static_cast<DWORD>(lf.lfOrientation));
    PutLE32(p + 16, static_cast<DWORD>(lf.lfWeight));
    p[20] = lf.lfItalic;
    p[21] = lf.lfUnderline;
    p[22] = lf.lfStrikeOut;
    p[23] = lf.lfCharSet;
    p[24] = lf.lfOutPrecision;
    p[25] = lf.lfClipPrecision;
    p[26] = lf.lfQuality;
    p[27] = lf.lfPitchAndFamily;
    for (int i = 0; i < LF_FACESIZE; ++i) p[kLogFontFaceOffset + i] = static_cast<BYTE>(lf.lfFaceName[i]);
}

// Reads a stored LOGFONTA. A face of 32 bytes from a file has no terminator: the field
// is always made a C string (the stored bytes stay wherever the record is kept).
inline void GetLogFontRecord(const BYTE* p, LOGFONTA& lf) {
    lf.lfHeight = static_cast<LONG>(GetLE32(p + 0));
    lf.lfWidth = static_cast<LONG>(GetLE32(p + 4));
    lf.lfEscapement = static_cast<LONG>(GetLE32(p + 8));
    lf.lfOrientation = static_cast<LONG>(GetLE32(p + 12));
    lf.lfWeight = static_cast<LONG>(GetLE32(p + 16));
    lf.lfItalic = p[20];
    lf.lfUnderline = p[21];
    lf.lfStrikeOut = p[22];
    lf.lfCharSet = p[23];
    lf.lfOutPrecision = p[24];
    lf.lfClipPrecision = p[25];
    lf.lfQuality = p[26];
    lf.lfPitchAndFamily = p[27];
    for (int i = 0; i < LF_FACESIZE; ++i) lf.lfFaceName[i] = static_cast<CHAR>(p[kLogFontFaceOffset + i]);
    lf.lfFaceName[LF_FACESIZE - 1] = '\0';
}

// ---- field tables --------------------------------------------------------------------------
// One field of a record that a class holds: its offset and the member. A table of these,
// walked by the writer and by the reader alike, describes a record once.
template <typename Class, typename T>
struct RecordField {
    int at;
    T Class::*member;
};

inline void PutRecordValue(BYTE* p, BYTE v) { *p = v; }
inline void PutRecordValue(BYTE* p, WORD v) { PutLE16(p, v); }
inline void PutRecordValue(BYTE* p, SHORT v) { PutLE16(p, static_cast<WORD>(v)); }
inline void PutRecordValue(BYTE* p, DWORD v) { PutLE32(p, v); }
inline void PutRecordValue(BYTE* p, LONG v) { PutLE32(p, static_cast<DWORD>(v)); }
inline void PutRecordValue(BYTE* p, const LOGFONTA& v) { PutLogFontRecord(p, v); }
inline void GetRecordValue(const BYTE* p, BYTE& v) { v = *p; }
inline void GetRecordValue(const BYTE* p, WORD& v) { v = GetLE16(p); }
inline void GetRecordValue(const BYTE* p, SHORT& v) { v = static_cast<SHORT>(GetLE16(p)); }
inline void GetRecordValue(const BYTE* p, DWORD& v) { v = GetLE32(p); }
inline void GetRecordValue(const BYTE* p, LONG& v) { v = static_cast<LONG>(GetLE32(p)); }
inline void GetRecordValue(const BYTE* p, LOGFONTA& v) { GetLogFontRecord(p, v); }
// An array of numbers: its elements one after the other, each as wide as its type.
template <typename T, size_t N>
void PutRecordValue(BYTE* p, const T (&v)[N]) {
    static_assert(std::is_arithmetic_v<T>);
    for (size_t i = 0; i < N; ++i) PutRecordValue(p + i * sizeof(T), v[i]);
}
template <typename T, size_t N>
void GetRecordValue(const BYTE* p, T (&v)[N]) {
    static_assert(std::is_arithmetic_v<T>);
    for (size_t i = 0; i < N; ++i) GetRecordValue(p + i * sizeof(T), v[i]);
}

template <typename Class, typename T, size_t N>
void PutRecordFields(BYTE* rec, const Class& object, const RecordField<Class, T> (&fields)[N]) {
    for (const auto& f : fields) PutRecordValue(rec + f.at, object.*f.member);
}
template <typename Class, typename T, size_t N>
void GetRecordFields(const BYTE* rec, Class& object, const RecordField<Class, T> (&fields)[N]) {
    for (const auto& f : fields) GetRecordValue(rec + f.at, object.*f.member);
}
