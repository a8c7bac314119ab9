// List boxes and combo boxes as in-memory models: item texts, item data and the
// current selection. The member functions and the LB_/CB_ messages sent to the box act
// on the same model, so engine code may use either.
//
// Platform rules: a box is unsorted (AddString appends); SetCurSel of an invalid index or
// -1 clears the selection and answers -1; the searches ignore ASCII case, start after the
// given index (-1 or an index outside the list: from the top) and wrap round to the top;
// FindString matches a prefix, FindStringExact the whole text; -1 when nothing matches.
#pragma once

#include <string>
#include <vector>

#include "Window.h"

namespace platform {

class ListModel {
public:
    // The message numbers of one kind of box (LB_ for list boxes, CB_ for combo boxes).
    struct Messages {
        UINT add, insert, remove, reset, count, getCurSel, setCurSel, getText, getTextLen, find, findExact,
            select, getData, setData;
    };
    static const Messages kListBox;
    static const Messages kComboBox;

    int Add(LPCSTR text);                // new index, or -1 for a null text
    int Insert(int index, LPCSTR text);  // index -1 appends; -1 for an invalid index
    int Delete(int index);               // remaining count, or -1
    void Reset();
    int Count() const { return static_cast<int>(m_items.size()); }
    int CurSel() const { return m_curSel; }
    int SetCurSel(int index);
    const std::string* Text(int index) const;  // null for an invalid index
    // Copies the text and its terminator (the caller sized the buffer by its length);
    // the length, or -1 for an invalid index or a null buffer.
    int CopyText(int index, char* buffer) const;
    int Find(int start, LPCSTR text, bool exact) const;
    int Select(int start, LPCSTR text);  // prefix search; the selection stays when not found
    DWORD_PTR Data(int index) const;     // LB_ERR (as DWORD_PTR) for an invalid index
    int SetData(int index, DWORD_PTR data);

    // Handles one message of the box; false when the message is not one of `set`.
    bool Handle(const Messages& set, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

private:
    struct Item {
        std::string text;
        DWORD_PTR data = 0;
    };
    bool Valid(int index) const { return index >= 0 && index < Count(); }

    std::vector<Item> m_items;
    int m_curSel = -1;
};

}  // namespace platform

class CListBox : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void ResetContent() { m_model.Reset(); }
    int AddString(LPCSTR lpszItem) { return m_model.Add(lpszItem); }
    int InsertString(int nIndex, LPCSTR lpszItem) { return m_model.Insert(nIndex, lpszItem); }
    int DeleteString(UINT nIndex);
    int GetCount() const { return m_model.Count(); }
    int GetCurSel() const { return m_model.CurSel(); }
    int SetCurSel(int nSelect) { return m_model.SetCurSel(nSelect); }
    int GetText(int nIndex, LPSTR lpszBuffer) const;  // buffer must hold GetTextLen + 1 bytes
    void GetText(int nIndex, CString& rString) const;
    int GetTextLen(int nIndex) const;
    int FindString(int nStartAfter, LPCSTR lpszItem) const { return m_model.Find(nStartAfter, lpszItem, false); }
    int FindStringExact(int nIndexStart, LPCSTR lpszFind) const { return m_model.Find(nIndexStart, lpszFind, true); }
    int SelectString(int nStartAfter, LPCSTR lpszItem) { return m_model.Select(nStartAfter, lpszItem); }
    DWORD_PTR GetItemData(int nIndex) const { return m_model.Data(nIndex); }
    int SetItemData(int nIndex, DWORD_PTR dwItemData) { return m_model.SetData(nIndex, dwItemData); }

private:
    platform::ListModel m_model;
};

class CComboBox : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void ResetContent() { m_model.Reset(); }
    int AddString(LPCSTR lpszString) { return m_model.Add(lpszString); }
    int InsertString(int nIndex, LPCSTR lpszString) { return m_model.Insert(nIndex, lpszString); }
    int DeleteString(UINT nIndex);
    int GetCount() const { return m_model.Count(); }
    int GetCurSel() const { return m_model.CurSel(); }
    int SetCurSel(int nSelect) { return m_model.SetCurSel(nSelect); }
    int GetLBText(int nIndex, LPSTR lpszText) const;  // buffer must hold GetLBTextLen + 1 bytes
    void GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const;
    int FindString(int nStartAfter, LPCSTR lpszString) const { return m_model.Find(nStartAfter, lpszString, false); }
    int FindStringExact(int nIndexStart, LPCSTR lpszFind) const { return m_model.Find(nIndexStart, lpszFind, true); }
    int SelectString(int nStartAfter, LPCSTR lpszString) { return m_model.Select(nStartAfter, lpszString); }
    DWORD_PTR GetItemData(int nIndex) const { return m_model.Data(nIndex); }
    int SetItemData(int nIndex, DWORD_PTR dwItemData) { return m_model.SetData(nIndex, dwItemData); }

private:
    platform::ListModel m_model;
};
