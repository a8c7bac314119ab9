// List boxes and combo boxes as in-memory models: item texts, item data and the
// current selection. The member functions are the LB_/CB_ messages sent to the box, so
// engine code may use either and a host's box sees both.
//
// Platform rules: a box is unsorted (AddString appends); SetCurSel of an invalid index or
// -1 clears the selection and answers -1; the searches ignore ASCII case, start after the
// given index (-1 or an index outside the list: from the top) and wrap round to the top;
// FindString matches a prefix, FindStringExact the whole text; -1 when nothing matches.
#pragma once

#include <cstdint>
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

// What list boxes and combo boxes share. Every member is the box's own message sent
// to its window procedure, as on the system the engine was written for: a host's box
// that overrides WindowProc (to show the items in a widget of its own) sees every
// change the engine makes, whichever way the engine made it.
class BoxWindow : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void ResetContent() { Send(m_set.reset); }
    int AddString(LPCSTR lpszItem) { return Result(Send(m_set.add, 0, Text(lpszItem))); }
    int InsertString(int nIndex, LPCSTR lpszItem) { return Result(Send(m_set.insert, Index(nIndex), Text(lpszItem))); }
    int DeleteString(UINT nIndex) { return Result(Send(m_set.remove, nIndex)); }
    int GetCount() const { return Result(Send(m_set.count)); }
    int GetCurSel() const { return Result(Send(m_set.getCurSel)); }
    int SetCurSel(int nSelect) { return Result(Send(m_set.setCurSel, Index(nSelect))); }
    int FindString(int nStartAfter, LPCSTR lpszItem) const {
        return Result(Send(m_set.find, Index(nStartAfter), Text(lpszItem)));
    }
    int FindStringExact(int nIndexStart, LPCSTR lpszFind) const {
        return Result(Send(m_set.findExact, Index(nIndexStart), Text(lpszFind)));
    }
    int SelectString(int nStartAfter, LPCSTR lpszItem) {
        return Result(Send(m_set.select, Index(nStartAfter), Text(lpszItem)));
    }
    DWORD_PTR GetItemData(int nIndex) const { return static_cast<DWORD_PTR>(Send(m_set.getData, Index(nIndex))); }
    int SetItemData(int nIndex, DWORD_PTR dwItemData) {
        return Result(Send(m_set.setData, Index(nIndex), static_cast<LPARAM>(dwItemData)));
    }

protected:
    explicit BoxWindow(const ListModel::Messages& set) : m_set(set) {}
    // Straight to the window procedure, so that a box works before and after it has a
    // live handle.
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return const_cast<BoxWindow*>(this)->WindowProc(message, wParam, lParam);
    }
    static WPARAM Index(int i) { return static_cast<WPARAM>(static_cast<intptr_t>(i)); }
    static LPARAM Text(LPCSTR text) { return reinterpret_cast<LPARAM>(text); }
    static int Result(LRESULT r) { return static_cast<int>(r); }
    // The item's text by the box's length and text messages; -1 for an invalid index
    // (the buffer must hold the length + 1 bytes).
    int ItemText(int nIndex, LPSTR lpszBuffer) const {
        return Result(Send(m_set.getText, Index(nIndex), Text(lpszBuffer)));
    }
    int ItemTextLength(int nIndex) const { return Result(Send(m_set.getTextLen, Index(nIndex))); }
    // Empty for an invalid index.
    void ItemText(int nIndex, CString& rString) const;

private:
    const ListModel::Messages& m_set;
    ListModel m_model;
};

}  // namespace platform

class CListBox : public platform::BoxWindow {
public:
    CListBox() : BoxWindow(platform::ListModel::kListBox) {}
    int GetText(int nIndex, LPSTR lpszBuffer) const { return ItemText(nIndex, lpszBuffer); }  // GetTextLen + 1 bytes
    void GetText(int nIndex, CString& rString) const { ItemText(nIndex, rString); }
    int GetTextLen(int nIndex) const { return ItemTextLength(nIndex); }
};

class CComboBox : public platform::BoxWindow {
public:
    CComboBox() : BoxWindow(platform::ListModel::kComboBox) {}
    int GetLBText(int nIndex, LPSTR lpszText) const { return ItemText(nIndex, lpszText); }  // GetLBTextLen + 1 bytes
    void GetLBText(int nIndex, CString& rString) const { ItemText(nIndex, rString); }
    int GetLBTextLen(int nIndex) const { return ItemTextLength(nIndex); }
};
