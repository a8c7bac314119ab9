#include "chords/RhythmGroup.h"

#include <cstring>
#include <memory>
#include <new>

#include "Controls.h"
#include "FileFind.h"
#include "chords/ChordFolders.h"
#include "model/SharedHelpers.h"

CRtmGrpInfoProc procRtmGrpInfo;

namespace {

CString GroupFileExtension() {
    CString ext;
    ext.LoadString(IDS_RTM_GROUP_EXT);
    return ext;
}

// The first index of `c` at or after `from` in the text's n characters; n when none.
DWORD FindChar(const char* pText, DWORD n, DWORD from, char c) {
    while (from < n && pText[from] != c) ++from;
    return from;
}

// Selects the first item equal to the name (case-sensitive): its index, or -1.
template <class Box>
int SelectName(Box& box, const CString& strName) {
    const int found = FindStringWithCase(&box, -1, strName);
    if (found >= 0) box.SetCurSel(found);
    return found;
}

}  // namespace

// ---- one group -------------------------------------------------------------------------------

CRtmGrpInfo::~CRtmGrpInfo() { DeleteAllRtmInfos(); }

CRtmGrpInfo& CRtmGrpInfo::operator=(const CRtmGrpInfo& other) {
    if (this == &other) return *this;
    DeleteAllRtmInfos();
    m_strName = other.m_strName;
    for (POSITION pos = other.GetFirstRtmInfoPos(); pos;) {
        auto* pCopy = new (std::nothrow) RHYTHM_INFO(*other.GetNextRtmInfo(pos));
        if (!pCopy) break;
        AddRtmInfo(pCopy);
    }
    if (other.m_pCurRtmInfo) FindAndSetCurRtmPat(other.m_pCurRtmInfo->strName);
    return *this;
}

void CRtmGrpInfo::AddRtmInfo(RHYTHM_INFO* pInfo) {
    if (pInfo) m_listRtmInfo.AddTail(pInfo);
}

void CRtmGrpInfo::DeleteAllRtmInfos() {
    while (!m_listRtmInfo.IsEmpty()) delete m_listRtmInfo.RemoveHead();
    m_pCurRtmInfo = nullptr;
}

void CRtmGrpInfo::DeleteAt(POSITION pos) {
    if (!pos) return;
    RHYTHM_INFO* p = m_listRtmInfo.GetAt(pos);
    m_listRtmInfo.RemoveAt(pos);
    if (p == m_pCurRtmInfo) m_pCurRtmInfo = nullptr;
    delete p;
}

POSITION CRtmGrpInfo::FindRtmPatName(const CString& strName) const {
    for (POSITION pos = m_listRtmInfo.GetHeadPosition(); pos;) {
        const POSITION at = pos;
        if (m_listRtmInfo.GetNext(pos)->strName == strName) return at;
    }
    return nullptr;
}

int CRtmGrpInfo::FindAndSetCurRtmPat(const CString& strName) {
    const POSITION pos = FindRtmPatName(strName);
    m_pCurRtmInfo = pos ? m_listRtmInfo.GetAt(pos) : nullptr;
    return pos ? 1 : 0;
}

void CRtmGrpInfo::ParseRtmText(const char* pText, DWORD nLength) {
    const DWORD n = static_cast<DWORD>(strnlen(pText, nLength));
    DWORD p = 0;
    while (p < n) {
        const DWORD start = p;
        if (pText[p] == '\r') {
            p += 2;
            continue;
        }
        // A line without '=' ends the parse: the search stops at the line's end, so
        // that no name takes in a line break.
        const DWORD eq = FindChar(pText, n, p, '=');
        if (eq == n || FindChar(pText, eq, p, '\r') < eq) return;
        auto* pInfo = new (std::nothrow) RHYTHM_INFO;
        if (!pInfo) return;
        pInfo->strName = CString(pText + start, static_cast<int>(eq - start));
        AddRtmInfo(pInfo);
        const DWORD file = eq + 1;
        if (file >= n) return;
        // A last line without CR LF keeps its whole file name.
        const DWORD cr = FindChar(pText, n, eq, '\r');
        pInfo->strFileName = CString(pText + file, static_cast<int>(cr - file));
        p = cr + 1;
        if (p < n && pText[p] == '\n') ++p;
    }
}

int CRtmGrpInfo::ReadRtmInfos(const CString& strFolder) {
    DeleteAllRtmInfos();
    if (m_strName.IsEmpty()) return 0;
    const CString path = FolderUnderProgram(strFolder) + "\\" + m_strName + "." + GroupFileExtension();
    std::unique_ptr<char[]> buffer;
    DWORD length = 0, got = 0;
    if (!ReadWholeFile(path, buffer, length, got) || length < 1 || got != length) return 0;
    ParseRtmText(buffer.get(), got);
    return 1;
}

int CRtmGrpInfo::WriteRtmInfos(const CString& strFolder) const {
    if (m_strName.IsEmpty()) return 0;
    CFile file;
    const CString path = FolderUnderProgram(strFolder) + "\\" + m_strName + "." + GroupFileExtension();
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite)) return 0;
    for (POSITION pos = GetFirstRtmInfoPos(); pos;) {
        const RHYTHM_INFO* pInfo = GetNextRtmInfo(pos);
        const CString line = pInfo->strName + "=" + pInfo->strFileName + "\r\n";
        file.Write(static_cast<LPCSTR>(line), static_cast<UINT>(line.GetLength()));
    }
    // A full disk must not pass for a written group.
    const bool written = !file.HasError();
    file.Close();
    return written && !file.HasError() ? 1 : 0;
}

int CRtmGrpInfo::SetRtmNamesToCombo(CComboBox& box) const {
    box.ResetContent();
    for (POSITION pos = GetFirstRtmInfoPos(); pos;) box.AddString(GetNextRtmInfo(pos)->strName);
    return 1;
}

int CRtmGrpInfo::SetRtmNamesToList(CListBox& box) const {
    box.ResetContent();
    for (POSITION pos = GetFirstRtmInfoPos(); pos;) box.AddString(GetNextRtmInfo(pos)->strName);
    return 1;
}

int CRtmGrpInfo::SetCurRtmSelInCombo(CComboBox& box) const {
    return m_pCurRtmInfo ? SelectName(box, m_pCurRtmInfo->strName) : -1;
}

int CRtmGrpInfo::SetCurRtmSelInList(CListBox& box) const {
    return m_pCurRtmInfo ? SelectName(box, m_pCurRtmInfo->strName) : -1;
}

int CRtmGrpInfo::GetCurRtmFromText(int nSel, const CString& strText) {
    FindAndSetCurRtmPat(strText);
    return nSel;
}

int CRtmGrpInfo::GetCurRtmFromComboSel(CComboBox& box) {
    m_pCurRtmInfo = nullptr;
    const int sel = box.GetCurSel();
    if (sel < 0) return -1;
    CString text;
    box.GetLBText(sel, text);
    return GetCurRtmFromText(sel, text);
}

int CRtmGrpInfo::GetCurRtmFromListSel(CListBox& box) {
    m_pCurRtmInfo = nullptr;
    const int sel = box.GetCurSel();
    if (sel < 0) return -1;
    CString text;
    box.GetText(sel, text);
    return GetCurRtmFromText(sel, text);
}

// ---- all groups ------------------------------------------------------------------------------

CRtmGrpInfoProc::~CRtmGrpInfoProc() { DeleteAllGroupInfos(); }

CRtmGrpInfoProc& CRtmGrpInfoProc::operator=(const CRtmGrpInfoProc& other) {
    if (this == &other) return *this;
    DeleteAllGroupInfos();
    for (POSITION pos = other.GetFirstRtmGrpInfoPos(); pos;) {
        auto* pCopy = new (std::nothrow) CRtmGrpInfo;
        if (!pCopy) break;
        *pCopy = *other.GetNextRtmGrpInfo(pos);
        AddGroupInfo(pCopy);
    }
    if (other.m_pCurRtmGrpInfo) FindAndSetCurRtmGrp(other.m_pCurRtmGrpInfo->m_strName);
    return *this;
}

void CRtmGrpInfoProc::AddGroupInfo(CRtmGrpInfo* pGroup) {
    if (pGroup) m_listRtmGrpInfo.AddTail(pGroup);
}

void CRtmGrpInfoProc::DeleteAllGroupInfos() {
    while (!m_listRtmGrpInfo.IsEmpty()) delete m_listRtmGrpInfo.RemoveHead();
    m_pCurRtmGrpInfo = nullptr;
}

int CRtmGrpInfoProc::DelGroupInfo(CString& strName) {
    const POSITION pos = FindRtmGrpName(strName);
    if (!pos) return 0;
    CRtmGrpInfo* p = m_listRtmGrpInfo.GetAt(pos);
    m_listRtmGrpInfo.RemoveAt(pos);
    if (p == m_pCurRtmGrpInfo) m_pCurRtmGrpInfo = nullptr;
    delete p;
    return 1;
}

POSITION CRtmGrpInfoProc::FindRtmGrpName(const CString& strName) const {
    for (POSITION pos = m_listRtmGrpInfo.GetHeadPosition(); pos;) {
        const POSITION at = pos;
        if (m_listRtmGrpInfo.GetNext(pos)->m_strName == strName) return at;
    }
    return nullptr;
}

int CRtmGrpInfoProc::FindAndSetCurRtmGrp(const CString& strName) {
    const POSITION pos = FindRtmGrpName(strName);
    m_pCurRtmGrpInfo = pos ? m_listRtmGrpInfo.GetAt(pos) : nullptr;
    return pos ? 1 : 0;
}

int CRtmGrpInfoProc::FindAndSetCurRtmPat(const CString& strName) {
    return m_pCurRtmGrpInfo ? m_pCurRtmGrpInfo->FindAndSetCurRtmPat(strName) : 1;
}

int CRtmGrpInfoProc::ReadGroupInfos(const CString& strFolder) {
    DeleteAllGroupInfos();
    const CString folder = FolderUnderProgram(strFolder);
    if (!FolderExisted(folder)) return 0;
    CFileFind find;
    BOOL more = find.FindFile(folder + "\\*." + GroupFileExtension());
    while (more) {
        more = find.FindNextFile();
        auto* pGroup = new (std::nothrow) CRtmGrpInfo;
        if (!pGroup) break;
        pGroup->m_strName = find.GetFileTitle();
        // A group whose file is empty or unreadable stays, without entries.
        pGroup->ReadRtmInfos(strFolder);
        pGroup->m_strName.Replace('~', '/');
        AddGroupInfo(pGroup);
    }
    return 1;
}

int CRtmGrpInfoProc::WriteGroupInfos(const CString& strFolder) {
    // A missing folder is made here; one that cannot be made fails the writes below.
    (void)FolderExisted(FolderUnderProgram(strFolder));
    // Every group is tried; one that could not be written must not pass for saved.
    int result = 1;
    for (POSITION pos = GetFirstRtmGrpInfoPos(); pos;) {
        CRtmGrpInfo* pGroup = GetNextRtmGrpInfo(pos);
        pGroup->m_strName.Replace('/', '~');
        if (!pGroup->WriteRtmInfos(strFolder)) result = 0;
        pGroup->m_strName.Replace('~', '/');
    }
    return result;
}

int CRtmGrpInfoProc::SetGroupNamesToCombo(CComboBox& box) const {
    box.ResetContent();
    for (POSITION pos = GetFirstRtmGrpInfoPos(); pos;) box.AddString(GetNextRtmGrpInfo(pos)->m_strName);
    return 1;
}

int CRtmGrpInfoProc::SetCurGrpSelInCombo(CComboBox& box) const {
    return m_pCurRtmGrpInfo ? SelectName(box, m_pCurRtmGrpInfo->m_strName) : -1;
}

int CRtmGrpInfoProc::GetCurGrpFromComboSel(CComboBox& box) {
    const int sel = box.GetCurSel();
    if (sel < 0) return -1;
    CString text;
    box.GetLBText(sel, text);
    FindAndSetCurRtmGrp(text);
    return sel;
}

int CRtmGrpInfoProc::SetCurRtmSelInCombo(CComboBox& box) const {
    return m_pCurRtmGrpInfo ? m_pCurRtmGrpInfo->SetCurRtmSelInCombo(box) : -1;
}

int CRtmGrpInfoProc::SetCurRtmSelInList(CListBox& box) const {
    return m_pCurRtmGrpInfo ? m_pCurRtmGrpInfo->SetCurRtmSelInList(box) : -1;
}

int CRtmGrpInfoProc::GetCurRtmFromComboSel(CComboBox& box) {
    return m_pCurRtmGrpInfo ? m_pCurRtmGrpInfo->GetCurRtmFromComboSel(box) : -1;
}

int CRtmGrpInfoProc::GetCurRtmFromListSel(CListBox& box) {
    return m_pCurRtmGrpInfo ? m_pCurRtmGrpInfo->GetCurRtmFromListSel(box) : -1;
}
