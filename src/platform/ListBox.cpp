#include <algorithm>
#include <cstring>

#include "Controls.h"

namespace platform {
namespace {

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether `item` equals `text` (exact) or begins with it, ASCII letters folded.
bool Matches(const std::string& item, const char* text, size_t length, bool exact) {
    if (exact ? item.size() != length : item.size() < length) return false;
    for (size_t i = 0; i < length; ++i)
        if (FoldAscii(item[i]) != FoldAscii(text[i])) return false;
    return true;
}

// Index arguments travel in WPARAM; -1 arrives as all bits set.
int IndexOf(WPARAM wParam) { return static_cast<int>(static_cast<intptr_t>(wParam)); }

const char* TextOf(LPARAM lParam) { return reinterpret_cast<const char*>(lParam); }

}  // namespace

const ListModel::Messages ListModel::kListBox{
    LB_ADDSTRING,       LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT, LB_GETCOUNT,
    LB_GETCURSEL,       LB_SETCURSEL,    LB_GETTEXT,      LB_GETTEXTLEN,   LB_FINDSTRING,
    LB_FINDSTRINGEXACT, LB_SELECTSTRING, LB_GETITEMDATA,  LB_SETITEMDATA};

const ListModel::Messages ListModel::kComboBox{
    CB_ADDSTRING,       CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT, CB_GETCOUNT,
    CB_GETCURSEL,       CB_SETCURSEL,    CB_GETLBTEXT,    CB_GETLBTEXTLEN, CB_FINDSTRING,
    CB_FINDSTRINGEXACT, CB_SELECTSTRING, CB_GETITEMDATA,  CB_SETITEMDATA};

int ListModel::Add(LPCSTR text) {
    if (!text) return LB_ERR;
    m_items.push_back({text, 0});
    return Count() - 1;
}

int ListModel::Insert(int index, LPCSTR text) {
    if (!text) return LB_ERR;
    if (index == -1) return Add(text);
    if (index < 0 || index > Count()) return LB_ERR;
    m_items.insert(m_items.begin() + index, Item{text, 0});
    if (m_curSel >= index) ++m_curSel;
    return index;
}

int ListModel::Delete(int index) {
    if (!Valid(index)) return LB_ERR;
    m_items.erase(m_items.begin() + index);
    if (m_curSel == index)
        m_curSel = -1;
    else if (m_curSel > index)
        --m_curSel;
    return Count();
}

void ListModel::Reset() {
    m_items.clear();
    m_curSel = -1;
}

int ListModel::SetCurSel(int index) {
    m_curSel = Valid(index) ? index : -1;
    return m_curSel;
}

const std::string* ListModel::Text(int index) const { return Valid(index) ? &m_items[index].text : nullptr; }

int ListModel::CopyText(int index, char* buffer) const {
    if (!Valid(index) || !buffer) return LB_ERR;
    const std::string& text = m_items[index].text;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<int>(text.size());
}

int ListModel::Find(int start, LPCSTR text, bool exact) const {
    const int n = Count();
    if (!text || n == 0) return LB_ERR;
    if (start < 0 || start >= n) start = -1;
    const size_t length = std::strlen(text);
    for (int k = 1; k <= n; ++k) {
        const int i = (start + k) % n;
        if (Matches(m_items[i].text, text, length, exact)) return i;
    }
    return LB_ERR;
}

int ListModel::Select(int start, LPCSTR text) {
    const int found = Find(start, text, false);
    if (found >= 0) m_curSel = found;
    return found;
}

DWORD_PTR ListModel::Data(int index) const {
    return Valid(index) ? m_items[index].data : static_cast<DWORD_PTR>(static_cast<intptr_t>(LB_ERR));
}

int ListModel::SetData(int index, DWORD_PTR data) {
    if (!Valid(index)) return LB_ERR;
    m_items[index].data = data;
    return LB_OKAY;
}

bool ListModel::Handle(const Messages& set, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    const int index = IndexOf(wParam);
    if (message == set.add) {
        result = Add(TextOf(lParam));
    } else if (message == set.insert) {
        result = Insert(index, TextOf(lParam));
    } else if (message == set.remove) {
        result = Delete(index);
    } else if (message == set.reset) {
        Reset();
        result = 0;
    } else if (message == set.count) {
        result = Count();
    } else if (message == set.getCurSel) {
        result = CurSel();
    } else if (message == set.setCurSel) {
        result = SetCurSel(index);
    } else if (message == set.getText) {
        result = CopyText(index, reinterpret_cast<char*>(lParam));
    } else if (message == set.getTextLen) {
        const std::string* text = Text(index);
        result = text ? static_cast<LRESULT>(text->size()) : LB_ERR;
    } else if (message == set.find) {
        result = Find(index, TextOf(lParam), false);
    } else if (message == set.findExact) {
        result = Find(index, TextOf(lParam), true);
    } else if (message == set.select) {
        result = Select(index, TextOf(lParam));
    } else if (message == set.getData) {
        result = static_cast<LRESULT>(Data(index));
    } else if (message == set.setData) {
        result = SetData(index, static_cast<DWORD_PTR>(lParam));
    } else {
        return false;
    }
    return true;
}

}  // namespace platform

// ---- boxes ---------------------------------------------------------------------------------

namespace platform {

LRESULT BoxWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (m_model.Handle(m_set, message, wParam, lParam, result)) return result;
    return CWnd::WindowProc(message, wParam, lParam);
}

void BoxWindow::ItemText(int nIndex, CString& rString) const {
    rString.Empty();
    const int length = ItemTextLength(nIndex);
    if (length < 0) return;
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const int copied = ItemText(nIndex, text.data());
    if (copied >= 0) rString = CString(text.data(), std::min(copied, length));
}

}  // namespace platform
