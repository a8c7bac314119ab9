#include "chords/ChordSuffix.h"

#include <cstring>

#include "chords/MemRecord.h"
#include "model/ByteOrder.h"
#include "model/SharedHelpers.h"

// ---- intervals --------------------------------------------------------------------------

CChordSurfixInfo::CChordSurfixInfo(const CChordSurfixInfo& other) { *this = other; }

CChordSurfixInfo& CChordSurfixInfo::operator=(const CChordSurfixInfo& other) {
    if (this == &other) return *this;
    m_arrInfo.RemoveAll();
    for (int i = 0; i < other.m_arrInfo.GetSize(); ++i) m_arrInfo.Add(other.m_arrInfo.GetAt(i));
    return *this;
}

unsigned char CChordSurfixInfo::GetAt(int i) const {
    if (i < 0 || i >= m_arrInfo.GetSize()) return 255;
    return m_arrInfo.GetAt(i);
}

// ---- suffix -----------------------------------------------------------------------------

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

CChordSurfix::CChordSurfix() : m_nTensionCount(0) {
    std::memset(m_byTensionAcci, 0, sizeof m_byTensionAcci);
    std::memset(m_byTensionDigit, 0, sizeof m_byTensionDigit);
}

CChordSurfix& CChordSurfix::operator=(const CChordSurfix& other) {
    if (this == &other) return *this;
    SetRealName(other.m_strRealName);
    m_Info = other.m_Info;
    return *this;
}

void CChordSurfix::SetRealName(const CString& strName) {
    m_strRealName = strName;
    RealToShortName();
    AnalyzeName();
}

void CChordSurfix::RealToShortName() {
    m_strShortName = m_strRealName;
    m_strShortName.Remove('~');
    m_strShortName.Remove('_');
}

void CChordSurfix::ResetNames() {
    m_strUpper.Empty();
    m_strBase.Empty();
    m_strTension.Empty();
}

int CChordSurfix::IsTension(const CString& strText) const {
    const int n = strText.GetLength();
    if (n < 3 || strText[0] != '(' || strText[n - 1] != ')') return 0;
    // Items between the brackets: [b#$]?digit+, separated by commas; a comma right
    // before the closing bracket ends the list.
    int i = 1;
    while (i < n - 1) {
        if (strText[i] == 'b' || strText[i] == '#' || strText[i] == '$') ++i;
        const int digitsFrom = i;
        while (i < n - 1 && IsDigit(strText[i])) ++i;
        if (i == digitsFrom) return 0;
        if (i == n - 1) break;
        if (strText[i] != ',') return 0;
        ++i;
    }
    return 1;
}

void CChordSurfix::AnalyzeName() {
    ResetNames();
    m_nTensionCount = 0;
    std::memset(m_byTensionAcci, 0, sizeof m_byTensionAcci);
    std::memset(m_byTensionDigit, 0, sizeof m_byTensionDigit);
    const CString& name = m_strRealName;
    const int len = name.GetLength();
    if (len == 0) return;

    bool raised = false;
    int pos = 0;
    if (name[0] == '~') {
        raised = true;
        pos = 1;
    } else if (name[0] == '_') {
        pos = 1;
    }
    while (pos < len) {
        int marker = -1;
        for (int k = pos; k < len && marker < 0; ++k)
            if (name[k] == '~' || name[k] == '_') marker = k;
        if (marker == pos) {
            // Of two adjacent markers only the first takes effect.
            ++pos;
            continue;
        }
        const int pieceEnd = marker < 0 ? len : marker;
        const CString piece = name.Mid(pos, pieceEnd - pos);
        if (!raised)
            m_strBase += piece;
        else if (IsTension(piece))
            m_strTension = piece;
        else
            m_strUpper += piece;
        if (marker < 0) break;
        raised = name[marker] == '~';
        pos = marker + 1;
    }

    if (m_strBase.Find("(major)") >= 0) {
        ResetNames();
        return;
    }
    if (m_strTension.IsEmpty()) return;

    // Parse the tension list after its opening bracket.
    int item = 0;
    int at = 0;  // character position within the item
    const int tlen = m_strTension.GetLength();
    for (int k = 1; k < tlen; ++k) {
        const char c = m_strTension[k];
        if (c == ')') {
            m_nTensionCount = static_cast<short>(item + 1);
            break;
        }
        if (c == ',') {
            m_nTensionCount = static_cast<short>(item + 1);
            if (++item >= kMaxTensions) break;
            at = 0;
            continue;
        }
        BYTE* digit = m_byTensionDigit[item];
        if (at == 0) {
            if (IsDigit(c)) {
                digit[0] = static_cast<BYTE>(c);
                digit[2] = 1;
                m_byTensionAcci[item] = 0;
                at = 2;  // the next character is the second digit
            } else {
                m_byTensionAcci[item] = static_cast<BYTE>(AsciiToAcci(c));
                at = 1;
            }
        } else if (at == 1) {
            digit[0] = static_cast<BYTE>(c);
            digit[2] = 1;
            at = 2;
        } else if (at == 2) {
            digit[1] = static_cast<BYTE>(c);
            digit[2] = 2;
            at = 3;
        }
    }
}

CString CChordSurfix::StringFromInfo() const {
    CString s;
    for (int i = 0; i < m_Info.GetSize(); ++i) s += BYTEToAscii(m_Info.GetAt(i));
    return s;
}

void CChordSurfix::InfoFromString(const CString& strInfo) {
    m_Info.Reset();
    for (int i = 0; i < strInfo.GetLength(); ++i) m_Info.AddInfo(AsciiToBYTE(strInfo[i]));
}

int CChordSurfix::WriteToMem(BYTE*& pBuffer, DWORD* pUsed, DWORD* pCapacity) {
    // Only what the record reader gives back is written, so a long name reads back as
    // it was stored; the interval count is one byte.
    const int nName = std::min(m_strRealName.GetLength(), kMaxMemString);
    // A suffix cannot hold more intervals than a chord has notes; a longer list is
    // stored cut rather than failing the whole score's save.
    const int nInfo = std::min(m_Info.GetSize(), 255);
    const DWORD need = static_cast<DWORD>(nName + nInfo + 3);
    if (!GrowChordRecordBuffer(pBuffer, pUsed, pCapacity, need)) return 0;
    BYTE* p = pBuffer + *pUsed;
    PutLE16(p, static_cast<WORD>(nName));
    if (nName > 0) std::memcpy(p + 2, static_cast<LPCSTR>(m_strRealName), static_cast<size_t>(nName));
    p[2 + nName] = static_cast<BYTE>(nInfo);
    for (int i = 0; i < nInfo; ++i) p[3 + nName + i] = m_Info.GetAt(i);
    *pUsed += need;
    return 1;
}

int CChordSurfix::ReadFromMem(const BYTE* pBuffer, DWORD* pPos, DWORD* pEnd) {
    if (!pBuffer || !pPos || !pEnd) return 0;
    DWORD pos = *pPos;
    CString name;
    if (!ReadRecordString(pBuffer, &pos, pEnd, name)) return 0;
    if (pos >= *pEnd) return 0;
    const BYTE n = pBuffer[pos++];
    if (n > *pEnd - pos) return 0;
    SetRealName(name);
    for (int i = 0; i < n; ++i) m_Info.AddInfo(pBuffer[pos + i]);
    *pPos = pos + n;
    return 1;
}
