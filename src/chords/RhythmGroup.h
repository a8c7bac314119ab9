// Rhythm groups: the patterns offered to the user, in named groups. A group is a text
// file in a folder the host names, one pattern a line ("Bossa=bossa1.qnc\r\n": the
// pattern name, '=', the pattern file name); a "/" of a group name stands as "~" in
// its file name. One global list holds every group of the folder for the process.
#pragma once

#include "Rhythm.h"
#include "../platform/platform.h"

class CComboBox;
class CListBox;

// Host string: the extension of group files.
constexpr UINT IDS_RTM_GROUP_EXT = 125;

class CRtmGrpInfo {
public:
    CRtmGrpInfo() = default;
    CRtmGrpInfo(const CRtmGrpInfo&) = delete;
    ~CRtmGrpInfo();
    // Copies of every entry and the name; the current entry becomes the first copy
    // named as the source's current one.
    CRtmGrpInfo& operator=(const CRtmGrpInfo& other);

    POSITION GetFirstRtmInfoPos() const { return m_listRtmInfo.GetHeadPosition(); }
    // The entry at the position; advances the position.
    RHYTHM_INFO* GetNextRtmInfo(POSITION& pos) const { return m_listRtmInfo.GetNext(pos); }
    // Appends; the group owns the entry from then on.
    void AddRtmInfo(RHYTHM_INFO* pInfo);
    void DeleteAllRtmInfos();
    void DeleteAt(POSITION pos);
    // The first entry of that pattern name (exact, case-sensitive), or null.
    POSITION FindRtmPatName(const CString& strName) const;
    // The first entry of that name becomes the current entry: 1; 0 when none (the
    // current entry is then cleared).
    int FindAndSetCurRtmPat(const CString& strName);

    // The group file "<folder>\<name>.<ext>" (a relative folder under the program
    // directory). Reading empties the group: 1 when the file was read, 0 for an empty
    // name or a missing, empty or unreadable file. Writing: 1, or 0 when the name is
    // empty or the file cannot be written.
    int ReadRtmInfos(const CString& strFolder);
    [[nodiscard]] int WriteRtmInfos(const CString& strFolder) const;

    // The pattern names into the box, in list order; 1.
    int SetRtmNamesToCombo(CComboBox& box) const;
    int SetRtmNamesToList(CListBox& box) const;
    // Selects the current entry's name (case-sensitive) and returns its index; -1
    // without a current entry or when the box does not hold its name.
    int SetCurRtmSelInCombo(CComboBox& box) const;
    int SetCurRtmSelInList(CListBox& box) const;
    // The current entry becomes the entry named by the box's selection (none when it
    // names none); the selection index, or -1 when nothing is selected.
    int GetCurRtmFromComboSel(CComboBox& box);
    int GetCurRtmFromListSel(CListBox& box);

    CTypedPtrList<CPtrList, RHYTHM_INFO*> m_listRtmInfo{10};
    CString m_strName;
    RHYTHM_INFO* m_pCurRtmInfo = nullptr;

private:
    // The entries of a group file's text (up to its first NUL within nLength bytes).
    void ParseRtmText(const char* pText, DWORD nLength);
    int GetCurRtmFromText(int nSel, const CString& strText);
};

class CRtmGrpInfoProc {
public:
    CRtmGrpInfoProc() = default;
    CRtmGrpInfoProc(const CRtmGrpInfoProc&) = delete;
    ~CRtmGrpInfoProc();
    // Deep copies of every group; the current group becomes the first copy named as
    // the source's current one.
    CRtmGrpInfoProc& operator=(const CRtmGrpInfoProc& other);

    POSITION GetFirstRtmGrpInfoPos() const { return m_listRtmGrpInfo.GetHeadPosition(); }
    CRtmGrpInfo* GetNextRtmGrpInfo(POSITION& pos) const { return m_listRtmGrpInfo.GetNext(pos); }
    // Appends; the list owns the group from then on.
    void AddGroupInfo(CRtmGrpInfo* pGroup);
    void DeleteAllGroupInfos();
    // Deletes the first group of that name from the list (its file stays): 1; 0 when
    // none.
    int DelGroupInfo(CString& strName);
    POSITION FindRtmGrpName(const CString& strName) const;
    // The first group of that name becomes the current group: 1; 0 when none (the
    // current group is then cleared).
    int FindAndSetCurRtmGrp(const CString& strName);
    // The current group's FindAndSetCurRtmPat; 1 without a current group.
    int FindAndSetCurRtmPat(const CString& strName);

    // Reading empties the list and takes one group per group file of the folder, in
    // the order of the listing: 1; 0 when the folder did not exist (it is created).
    // Writing creates the folder when missing and writes every group's file: 1, or 0
    // when any group's file could not be written (the others are written).
    int ReadGroupInfos(const CString& strFolder);
    [[nodiscard]] int WriteGroupInfos(const CString& strFolder);

    int SetGroupNamesToCombo(CComboBox& box) const;
    int SetCurGrpSelInCombo(CComboBox& box) const;
    // The current group becomes the group named by the box's selection; the selection
    // index, or -1 (current group kept) when nothing is selected.
    int GetCurGrpFromComboSel(CComboBox& box);
    // The current group's function of that name; -1 without a current group.
    int SetCurRtmSelInCombo(CComboBox& box) const;
    int SetCurRtmSelInList(CListBox& box) const;
    int GetCurRtmFromComboSel(CComboBox& box);
    int GetCurRtmFromListSel(CListBox& box);

    CTypedPtrList<CPtrList, CRtmGrpInfo*> m_listRtmGrpInfo{10};
    CRtmGrpInfo* m_pCurRtmGrpInfo = nullptr;
};

// Every rhythm group of the process; empty until the host reads its folder.
extern CRtmGrpInfoProc procRtmGrpInfo;
