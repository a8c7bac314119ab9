#include "chords/FretBoard.h"

#include <cstring>

#include "Kernel.h"
#include "chords/ChordRootBass.h"
#include "chords/MemRecord.h"
#include "model/ByteOrder.h"
#include "model/SharedHelpers.h"

short nFretBase[kFretStrings] = {4, 9, 14, 19, 23, 28};

namespace {

constexpr const char* kEmptyFretLine = "000000,00000000,0";
// The profile value is read into this many bytes, terminator included.
constexpr int kFretLineBuffer = 24;

}  // namespace

// ---- pattern -------------------------------------------------------------------------------

CFretInfo::CFretInfo() { SetFretEmpty(); }

CFretInfo::CFretInfo(CString) { SetFretEmpty(); }

CFretInfo& CFretInfo::operator=(const CFretInfo& other) {
    if (this == &other) return *this;
    std::memcpy(m_byFret, other.m_byFret, sizeof m_byFret);
    std::memcpy(m_byBarre, other.m_byBarre, sizeof m_byBarre);
    m_nBaseFret = other.m_nBaseFret;
    return *this;
}

void CFretInfo::SetFretEmpty() {
    for (signed char& f : m_byFret) f = kFretUnset;
    std::memset(m_byBarre, 0, sizeof m_byBarre);
    m_nBaseFret = 0;
}

int CFretInfo::IsFretEmpty() const {
    for (const signed char f : m_byFret)
        if (f != kFretUnset && f != kFretMuted) return 0;
    for (const auto& b : m_byBarre)
        if (b[0] != b[1]) return 0;
    return 1;
}

short CFretInfo::GetMidiKeyOfString(int nString) const {
    if (nString < 0 || nString >= kFretStrings) return -1;
    const int f = m_byFret[nString];
    if (f == 0) return nFretBase[nString];
    if (f >= 1 && f <= 4) return static_cast<short>(nFretBase[nString] + m_nBaseFret + f);
    return -1;
}

int CFretInfo::FretInfoToLineString(CString& strLine) const {
    strLine.Empty();
    for (const signed char f : m_byFret) strLine += BYTEToAscii(static_cast<BYTE>(f + 2));
    strLine += ',';
    for (const auto& b : m_byBarre) {
        strLine += BYTEToAscii(b[0]);
        strLine += BYTEToAscii(b[1]);
    }
    strLine += ',';
    strLine += BYTEToAscii(static_cast<BYTE>(m_nBaseFret & 0xFF));
    return IsFretEmpty() ? 0 : 1;
}

int CFretInfo::LineStringToFretInfo(const CString& strLine) {
    const int len = strLine.GetLength();
    int comma = strLine.Find(',');
    const int fretEnd = comma < 0 ? len : comma;
    for (int i = 0; i < fretEnd && i < kFretStrings; ++i)
        m_byFret[i] = static_cast<signed char>(AsciiToBYTE(strLine[i]) - 2);
    if (comma < 0 || comma + 1 >= len) return 0;

    const int from = comma + 1;
    comma = strLine.Find(',', from);
    const int barreEnd = comma < 0 ? len : comma;
    for (int i = 0; i < kFretBarres && from + 2 * i + 1 < barreEnd; ++i) {
        m_byBarre[i][0] = AsciiToBYTE(strLine[from + 2 * i]);
        m_byBarre[i][1] = AsciiToBYTE(strLine[from + 2 * i + 1]);
    }
    if (comma < 0 || comma + 1 >= len) return 0;
    m_nBaseFret = AsciiToBYTE(strLine[comma + 1]);
    return 1;
}

int CFretInfo::AddPrefixToSurfixName(CString& strName) {
    BYTE mask = 0;
    for (int i = 0; i < 4 && i < strName.GetLength(); ++i)
        if (strName[i] >= 'A' && strName[i] <= 'Z') mask |= static_cast<BYTE>(8 >> i);
    CString prefix("~");
    prefix += BYTEToAscii(mask);
    strName = prefix + strName;
    return 1;
}

int CFretInfo::ProfilePlace(short nRoot, short nBass, const CString& strSurfix, CString& strSection,
                            CString& strKey) {
    CString name(strSurfix);
    name.Remove(' ');
    if (name.IsEmpty()) return 0;
    if (name == "(Major)") name = "(major)";
    strKey = procChordRtBsInfo.GetRealRootName(nRoot);
    if (nBass != 0 && nBass != nRoot + 1) strKey += "/" + procChordRtBsInfo.GetRealBaseName(nBass);
    AddPrefixToSurfixName(name);
    strSection = name;
    return 1;
}

int CFretInfo::ReadInfoFromProfile(short nRoot, short nBass, CString& strSurfix, const CString& strProfile) {
    CString section, key;
    if (!ProfilePlace(nRoot, nBass, strSurfix, section, key)) return 0;
    char buf[kFretLineBuffer] = {};
    GetPrivateProfileStringA(section, key, kEmptyFretLine, buf, kFretLineBuffer, strProfile);
    LineStringToFretInfo(CString(buf));
    return IsFretEmpty() ? 0 : 1;
}

int CFretInfo::WriteInfoToProfile(short nRoot, short nBass, CString& strSurfix, const CString& strProfile) {
    // A suffix of blanks alone has no section of its own: it is refused as an empty one
    // is, so that writing and reading agree.
    CString section, key;
    if (strSurfix.IsEmpty() || !ProfilePlace(nRoot, nBass, strSurfix, section, key)) return 0;
    CString line;
    if (!FretInfoToLineString(line))
        WritePrivateProfileStringA(section, key, nullptr, strProfile);
    else
        WritePrivateProfileStringA(section, key, line, strProfile);
    return 1;
}

int CFretInfo::WriteToMem(BYTE*& pBuffer, DWORD* pUsed, DWORD* pCapacity) {
    if (!GrowChordRecordBuffer(pBuffer, pUsed, pCapacity, 20, kFretRecordGrowth)) return 0;
    BYTE* p = pBuffer + *pUsed;
    PutLE16(p, static_cast<WORD>(m_nBaseFret));
    for (int i = 0; i < kFretStrings; ++i) p[2 + i] = static_cast<BYTE>(m_byFret[i]);
    for (int i = 0; i < kFretBarres; ++i) {
        p[8 + 2 * i] = m_byBarre[i][0];
        p[9 + 2 * i] = m_byBarre[i][1];
    }
    *pUsed += kFretRecordSize;
    return 1;
}

int CFretInfo::ReadFromMem(const BYTE* pBuffer, DWORD* pPos, DWORD* pEnd) {
    if (!pBuffer || BytesLeft(pPos, pEnd) < kFretRecordSize) return 0;
    const BYTE* p = pBuffer + *pPos;
    m_nBaseFret = static_cast<short>(GetLE16(p));
    for (int i = 0; i < kFretStrings; ++i) m_byFret[i] = static_cast<signed char>(p[2 + i]);
    for (int i = 0; i < kFretBarres; ++i) {
        m_byBarre[i][0] = p[8 + 2 * i];
        m_byBarre[i][1] = p[9 + 2 * i];
    }
    *pPos += kFretRecordSize;
    return 1;
}

// ---- fret-board symbol ---------------------------------------------------------------------

CFretBoard::CFretBoard(short nPointSize, const char* pszFace) : m_nPointSize(nPointSize) {
    m_byKind = QNMSG_FRETBOARD;
    SetFace(pszFace);
}

void CFretBoard::SetFace(const char* pszFace) {
    std::memset(m_szFace, 0, sizeof m_szFace);
    if (pszFace) std::strncpy(m_szFace, pszFace, sizeof m_szFace - 1);
}

CFretBoard& CFretBoard::operator=(const CFretBoard& other) {
    if (this == &other) return *this;
    CQNMsg::operator=(other);
    m_FretInfo = other.m_FretInfo;
    m_nPointSize = other.m_nPointSize;
    std::memcpy(m_szFace, other.m_szFace, sizeof m_szFace);
    return *this;
}

int CFretBoard::WriteToMem(BYTE*& pBuffer, DWORD* pUsed, DWORD* pCapacity) {
    m_nValue = m_nPointSize;
    if (!Write(pBuffer, pUsed, pCapacity, 0)) return 0;
    return m_FretInfo.WriteToMem(pBuffer, pUsed, pCapacity);
}

int CFretBoard::ReadFromMem(const BYTE* pBuffer, DWORD* pPos, DWORD* pEnd) {
    if (!Read(pBuffer, pPos, pEnd)) return 0;
    m_nPointSize = m_nValue;
    if (!m_FretInfo.ReadFromMem(pBuffer, pPos, pEnd)) return 0;
    m_byKind = QNMSG_FRETBOARD;
    SetFace(kFretFace);
    return 1;
}
