#include "chords/ChordSuffixList.h"

#include <cstring>
#include <memory>
#include <new>

#include "Controls.h"
#include "File.h"
#include "chords/ChordFolders.h"
#include "chords/ChordSymbol.h"
#include "model/SharedHelpers.h"

CChordSurfixProc procChordSurfix;
CChordSurfixProc procCustomSurfix;

namespace {

CString WithoutBlanks(const CString& s) {
    CString t(s);
    t.Remove(' ');
    return t;
}

}  // namespace

CChordSurfixProc::~CChordSurfixProc() { DeleteAllSurfixes(); }

CChordSurfixProc& CChordSurfixProc::operator=(const CChordSurfixProc& other) {
    if (this == &other) return *this;
    DeleteAllSurfixes();
    for (POSITION pos = other.GetFirstSurfixPos(); pos;) {
        const CChordSurfix* pSrc = other.GetNextSurfix(pos);
        auto* pCopy = new (std::nothrow) CChordSurfix;
        if (!pCopy) break;
        *pCopy = *pSrc;
        AddSurfix(pCopy);
    }
    if (other.m_pCurSurfix) FindRealAndSetCurSurfix(other.m_pCurSurfix->GetRealName());
    return *this;
}

void CChordSurfixProc::AddSurfix(CChordSurfix* pSurfix) {
    if (pSurfix) m_listSurfix.AddTail(pSurfix);
}

CChordSurfix* CChordSurfixProc::GetNextSurfix(POSITION& pos) const { return m_listSurfix.GetNext(pos); }

POSITION CChordSurfixProc::FindSurfixShortName(const CString& strName) const {
    const CString key = WithoutBlanks(strName);
    for (POSITION pos = m_listSurfix.GetHeadPosition(); pos;) {
        const POSITION at = pos;
        if (WithoutBlanks(m_listSurfix.GetNext(pos)->GetShortName()) == key) return at;
    }
    return nullptr;
}

POSITION CChordSurfixProc::FindSurfixRealName(const CString& strName) const {
    const CString key = WithoutBlanks(strName);
    for (POSITION pos = m_listSurfix.GetHeadPosition(); pos;) {
        const POSITION at = pos;
        if (WithoutBlanks(m_listSurfix.GetNext(pos)->GetRealName()) == key) return at;
    }
    return nullptr;
}

CChordSurfix* CChordSurfixProc::FindShortAndSetCurSurfix(const CString& strName) {
    const POSITION pos = FindSurfixShortName(strName);
    m_pCurSurfix = pos ? m_listSurfix.GetAt(pos) : nullptr;
    return m_pCurSurfix;
}

CChordSurfix* CChordSurfixProc::FindRealAndSetCurSurfix(const CString& strName) {
    const POSITION pos = FindSurfixRealName(strName);
    m_pCurSurfix = pos ? m_listSurfix.GetAt(pos) : nullptr;
    return m_pCurSurfix;
}

void CChordSurfixProc::DeleteAt(POSITION pos) {
    if (!pos) return;
    CChordSurfix* p = m_listSurfix.GetAt(pos);
    m_listSurfix.RemoveAt(pos);
    if (p == m_pCurSurfix) m_pCurSurfix = nullptr;
    delete p;
}

void CChordSurfixProc::DeleteAllSurfixes() {
    while (!m_listSurfix.IsEmpty()) delete m_listSurfix.RemoveHead();
    m_pCurSurfix = nullptr;
}

// ---- list boxes ----------------------------------------------------------------------------

int CChordSurfixProc::SetSurfixNamesToList(CListBox& box) const {
    box.ResetContent();
    for (POSITION pos = GetFirstSurfixPos(); pos;) box.AddString(GetNextSurfix(pos)->GetShortName());
    return 1;
}

int CChordSurfixProc::SetCurSurfixSelInList(CListBox& box) {
    if (m_pCurSurfix) {
        const int found = FindStringWithCase(&box, -1, m_pCurSurfix->GetShortName());
        if (found >= 0) box.SetCurSel(found);
        return found;
    }
    if (box.GetCount() <= 0) return -1;
    box.SetCurSel(0);
    GetCurSurfixFromListSel(box);
    return 0;
}

int CChordSurfixProc::GetCurSurfixFromListSel(CListBox& box) {
    m_pCurSurfix = nullptr;
    const int sel = box.GetCurSel();
    if (sel < 0) return -1;
    CString text;
    box.GetText(sel, text);
    FindShortAndSetCurSurfix(text);
    return sel;
}

// ---- suffix files ----------------------------------------------------------------------------

void CChordSurfixProc::ParseSurfixText(const char* pText, DWORD nLength) {
    if (!pText) return;
    const DWORD n = static_cast<DWORD>(strnlen(pText, nLength));
    DWORD p = 0;
    while (p < n) {
        DWORD eq = p;
        while (eq < n && pText[eq] != '=') ++eq;
        if (eq == n) return;
        auto* pSurfix = new (std::nothrow) CChordSurfix;
        if (!pSurfix) return;
        pSurfix->SetRealName(CString(pText + p, static_cast<int>(eq - p)));
        AddSurfix(pSurfix);
        if (eq + 1 == n) return;
        DWORD cr = eq + 1;
        while (cr < n && pText[cr] != '\r') ++cr;
        // A last line without CR LF keeps its name but not its intervals.
        if (cr == n) return;
        pSurfix->InfoFromString(CString(pText + eq + 1, static_cast<int>(cr - eq - 1)));
        p = cr + 1;
        if (p < n && pText[p] == '\n') ++p;
    }
}

int CChordSurfixProc::ReadSurfixInfos(const CString& strFolder, const CString& strFile) {
    DeleteAllSurfixes();
    const CString folder = FolderUnderProgram(strFolder);
    if (!FolderExisted(folder)) return 0;
    std::unique_ptr<char[]> buffer;
    DWORD length = 0, got = 0;
    if (!ReadWholeFile(folder + "\\" + strFile, buffer, length, got)) return 0;
    ParseSurfixText(buffer.get(), got);
    return 1;
}

int CChordSurfixProc::WriteSurfixInfos(const CString& strFolder, const CString& strFile) const {
    const CString folder = FolderUnderProgram(strFolder);
    FolderExisted(folder);
    CFile file;
    if (!file.Open(folder + "\\" + strFile, CFile::modeCreate | CFile::modeWrite)) return 0;
    for (POSITION pos = GetFirstSurfixPos(); pos;) {
        const CChordSurfix* pSurfix = GetNextSurfix(pos);
        const CString line = pSurfix->GetRealName() + "=" + pSurfix->StringFromInfo() + "\r\n";
        file.Write(static_cast<LPCSTR>(line), static_cast<UINT>(line.GetLength()));
    }
    // A full disk must not pass for a written catalogue.
    const bool written = !file.HasError();
    file.Close();
    return written && !file.HasError() ? 1 : 0;
}
