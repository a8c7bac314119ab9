#include "model/FontDatas.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "model/ErrorHandling.h"
#include "model/Library.h"

// The legacy names stand for faces of older scores (8, 10, 6, 8, 8 and 8 bytes); only
// their bytes matter, as they are compared byte for byte.
const FONTSUBST FontSubstTable[6] = {
    {"Gothic-1", "TAL Gothic"},   {"GothicTall", "TAL Gothic"}, {"Chong1", "TAL ChongBong"},
    {"ChongBg2", "TAL ChongBong"}, {"Gothic-2", "TAL Gothic"},   {"Myongzo1", "TAL Myongzo"},
};

namespace {
constexpr int kMaxName = 255;
}  // namespace

CFontDatas::CFontDatas() : m_pFontHead(nullptr) {}

CFontDatas::~CFontDatas() {
    Initalize();
    for (int i = 0; i < m_arrOrgFontName.GetSize(); ++i) delete m_arrOrgFontName.GetAt(i);
    m_arrOrgFontName.RemoveAll();
}

void CFontDatas::Initalize() {
    tagFONTNODE* p = m_pFontHead;
    while (p) {
        tagFONTNODE* next = p->pNext;
        delete[] p->pbyName;
        delete p;
        p = next;
    }
    m_pFontHead = nullptr;
}

tagFONTNODE* CFontDatas::AppendNode(const char* pName, int nLength, short nNumber) {
    nLength = std::clamp(nLength, 0, kMaxName);
    auto* node = new (std::nothrow) tagFONTNODE;
    if (!node) {
        ShowErrorMessage(1);
        return nullptr;
    }
    node->pbyName = new (std::nothrow) BYTE[static_cast<size_t>(nLength) + 1];
    if (!node->pbyName) {
        delete node;
        ShowErrorMessage(1);
        return nullptr;
    }
    node->pbyName[0] = static_cast<BYTE>(nLength);
    if (nLength > 0) std::memcpy(node->pbyName + 1, pName, static_cast<size_t>(nLength));
    node->nNumber = nNumber;
    node->pNext = nullptr;
    tagFONTNODE** tail = &m_pFontHead;
    while (*tail) tail = &(*tail)->pNext;
    *tail = node;
    return node;
}

short CFontDatas::GetNewNumber() {
    short n = 1;
    for (const tagFONTNODE* p = m_pFontHead; p; p = p->pNext)
        if (p->nNumber >= n) n = static_cast<short>(p->nNumber + 1);
    return n;
}

short CFontDatas::GetFontNumber(const char* pszFace) {
    if (!pszFace) pszFace = "";
    const int n = static_cast<int>(strnlen(pszFace, kMaxName));
    for (const tagFONTNODE* p = m_pFontHead; p; p = p->pNext)
        if (p->pbyName[0] == n && std::memcmp(p->pbyName + 1, pszFace, static_cast<size_t>(n)) == 0)
            return p->nNumber;
    const tagFONTNODE* node = AppendNode(pszFace, n, GetNewNumber());
    return node ? node->nNumber : 0;
}

int CFontDatas::GetFontName(int nNumber, char* pszName) {
    if (!pszName) return 0;
    for (const tagFONTNODE* p = m_pFontHead; p; p = p->pNext) {
        if ((p->nNumber & 0xFF) != (nNumber & 0xFF)) continue;
        std::memcpy(pszName, p->pbyName + 1, p->pbyName[0]);
        pszName[p->pbyName[0]] = '\0';
        return 1;
    }
    return 0;
}

int CFontDatas::ReadFontInfo(short& nNumber, char* pszName, BYTE& byLength) {
    for (const tagFONTNODE* p = m_pFontHead; p; p = p->pNext) {
        if ((p->nNumber & 0xFF) <= (nNumber & 0xFF)) continue;
        nNumber = p->nNumber;
        byLength = p->pbyName[0];
        if (pszName) std::memcpy(pszName, p->pbyName + 1, byLength);
        return 1;
    }
    return 0;
}

void CFontDatas::GetNearestFontName(char* pszName, char* pszResult) {
    if (!pszResult) return;
    // Taken aside first: the caller may pass one buffer for both.
    char result[kMaxName + 1] = {};
    if (pszName) {
        const char* chosen = pszName;
        for (const FONTSUBST& row : FontSubstTable) {
            if (std::strcmp(pszName, row.szLegacy) == 0) {
                chosen = row.szCurrent;
                break;
            }
        }
        std::memcpy(result, chosen, strnlen(chosen, kMaxName));
    }
    std::memset(pszResult, 0, 4);
    const size_t n = std::strlen(result);
    std::memcpy(pszResult, result, n);
    pszResult[n] = '\0';
}

void CFontDatas::AddNewFont(short nNumber, const char* pszName, BYTE byLength) {
    char name[kMaxName + 1] = {};
    if (pszName) std::memcpy(name, pszName, byLength);
    char nearest[kMaxName + 1] = {};
    GetNearestFontName(name, nearest);
    AppendNode(nearest, static_cast<int>(std::strlen(nearest)), nNumber);
}

const tagORGFONTNAME* CFontDatas::FindOrgName(BYTE byNumber) const {
    for (int i = 0; i < m_arrOrgFontName.GetSize(); ++i) {
        const tagORGFONTNAME* org = m_arrOrgFontName.GetAt(i);
        if (org && org->byNumber == byNumber) return org;
    }
    return nullptr;
}

LONG CFontDatas::GetBufferSize() {
    LONG size = 0;
    for (const tagFONTNODE* p = m_pFontHead; p; p = p->pNext) {
        const tagORGFONTNAME* org = FindOrgName(static_cast<BYTE>(p->nNumber));
        size += 2 + (org ? static_cast<LONG>(strnlen(org->szName, kMaxName)) : p->pbyName[0]);
    }
    return size;
}

LONG CFontDatas::SaveBuffer(char* pBuffer, LONG lSize) {
    if (!pBuffer || lSize <= 0) return 0;
    LONG at = 0;
    for (const tagFONTNODE* p = m_pFontHead; p; p = p->pNext) {
        const tagORGFONTNAME* org = FindOrgName(static_cast<BYTE>(p->nNumber));
        const char* name = org ? org->szName : reinterpret_cast<const char*>(p->pbyName + 1);
        const LONG n = org ? static_cast<LONG>(strnlen(org->szName, kMaxName)) : p->pbyName[0];
        if (at + 2 + n > lSize) break;
        pBuffer[at] = static_cast<char>(p->nNumber & 0xFF);
        pBuffer[at + 1] = static_cast<char>(n);
        std::memcpy(pBuffer + at + 2, name, static_cast<size_t>(n));
        at += 2 + n;
    }
    return at;
}

void CFontDatas::LoadBuffer(char* pBuffer, LONG lLength) {
    if (!pBuffer || lLength <= 0) return;
    int k = 0;
    for (const tagFONTNODE* p = m_pFontHead; p; p = p->pNext) ++k;

    const auto* buf = reinterpret_cast<const BYTE*>(pBuffer);
    LONG at = 0;
    while (at < lLength) {
        if (lLength - at < 2) break;  // no room for number and length
        const int number = buf[at] + k;
        const BYTE n = buf[at + 1];
        if (lLength - at - 2 < n) break;  // the name runs past the end
        const char* name = reinterpret_cast<const char*>(buf + at + 2);
        at += 2 + n;
        // A shifted number past 255 would wrap onto a number already in use.
        if (number > 0xFF) continue;

        if (auto* org = new (std::nothrow) tagORGFONTNAME) {
            org->byNumber = static_cast<BYTE>(number);
            std::memcpy(org->szName, name, n);
            org->szName[n] = '\0';
            m_arrOrgFontName.Add(org);
        } else {
            ShowErrorMessage(1);
        }
        AddNewFont(static_cast<short>(number), name, n);
    }
}

CFontDatas& CFontDatas::operator=(const CFontDatas& other) {
    if (&other == this) return *this;
    Initalize();
    for (const tagFONTNODE* p = other.m_pFontHead; p; p = p->pNext)
        AddNewFont(p->nNumber, reinterpret_cast<const char*>(p->pbyName + 1), p->pbyName[0]);
    return *this;
}

BYTE CFontDatas::GetPitchAndFamily(BYTE byNumber) {
    char name[kMaxName + 1];
    if (!GetFontName(byNumber, name)) return 0;
    return GetInstalledFontPitchAndFamily(CString(name));
}

BYTE CFontDatas::GetPitchAndFamily(CString& strFace) { return GetInstalledFontPitchAndFamily(strFace); }

BYTE CFontDatas::GetCharSet(BYTE byNumber) {
    char name[kMaxName + 1];
    if (!GetFontName(byNumber, name)) return 0;
    return GetInstalledFontCharSet(CString(name));
}

BYTE CFontDatas::GetCharSet(CString& strFace) { return GetInstalledFontCharSet(strFace); }
