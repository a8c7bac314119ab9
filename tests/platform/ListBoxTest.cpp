#include <gtest/gtest.h>

#include <vector>

#include "Controls.h"
#include "Host.h"

namespace {

WPARAM Index(int i) { return static_cast<WPARAM>(static_cast<intptr_t>(i)); }
LPARAM Text(const char* s) { return reinterpret_cast<LPARAM>(s); }

const char* const kItems[] = {"Maj", "min", "MAJ", "dim", "maj7"};

struct FindCase {
    int start;
    const char* text;
    int exact;   // FindStringExact: whole text, case ignored, after start, wrapping
    int prefix;  // FindString: prefix, case ignored, after start, wrapping
};

const FindCase kFindCases[] = {
    {-1, "maj", 0, 0},    // whole list from the top
    {0, "maj", 2, 2},     // starts after the index
    {2, "MAJ", 0, 4},     // wraps round to the top
    {1, "MIN", 1, 1},     // the start item itself is reached last
    {-1, "ma", -1, 0},    // exact needs the whole text
    {3, "maj7", 4, 4},    //
    {99, "dim", 3, 3},    // a start outside the list searches it all
    {-1, "aug", -1, -1},  // nothing matches
    {-1, "", -1, 0},      // the empty prefix matches every item
};

template <class Box>
void Fill(Box& box) {
    for (const char* item : kItems) box.AddString(item);
}

TEST(ListBox, SearchesIgnoreCaseStartAfterTheIndexAndWrap) {
    CListBox list;
    CComboBox combo;
    Fill(list);
    Fill(combo);
    for (const FindCase& c : kFindCases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << " text '" << c.text << "'");
        EXPECT_EQ(SendMessageA(list.m_hWnd, LB_FINDSTRINGEXACT, Index(c.start), Text(c.text)), c.exact);
        EXPECT_EQ(SendMessageA(combo.m_hWnd, CB_FINDSTRINGEXACT, Index(c.start), Text(c.text)), c.exact);
        EXPECT_EQ(list.FindStringExact(c.start, c.text), c.exact);
        EXPECT_EQ(SendMessageA(list.m_hWnd, LB_FINDSTRING, Index(c.start), Text(c.text)), c.prefix);
        EXPECT_EQ(combo.FindString(c.start, c.text), c.prefix);
    }
    CListBox empty;
    EXPECT_EQ(empty.FindStringExact(-1, "maj"), LB_ERR);
    EXPECT_EQ(empty.FindString(-1, ""), LB_ERR);
}

TEST(ListBox, InvalidSelectionClearsIt) {
    CListBox list;
    Fill(list);
    EXPECT_EQ(list.GetCurSel(), -1);
    for (const int bad : {5, 99, -2, -1}) {
        ASSERT_EQ(list.SetCurSel(1), 1);
        EXPECT_EQ(list.SetCurSel(bad), -1) << bad;
        EXPECT_EQ(list.GetCurSel(), -1) << bad;
    }
    CComboBox combo;
    Fill(combo);
    combo.SetCurSel(4);
    EXPECT_EQ(SendMessageA(combo.m_hWnd, CB_SETCURSEL, Index(-1), 0), CB_ERR);
    EXPECT_EQ(combo.GetCurSel(), -1);
}

TEST(ListBox, SelectStringLeavesTheSelectionWhenNothingMatches) {
    CListBox list;
    Fill(list);
    EXPECT_EQ(list.SelectString(-1, "DI"), 3);
    EXPECT_EQ(list.GetCurSel(), 3);
    EXPECT_EQ(list.SelectString(-1, "sus"), LB_ERR);
    EXPECT_EQ(list.GetCurSel(), 3);
}

TEST(ListBox, InsertAndDeleteKeepTheSelectionOnItsItem) {
    CListBox list;
    Fill(list);
    list.SetCurSel(2);                           // "MAJ"
    EXPECT_EQ(list.InsertString(0, "aug"), 0);   // before it: it moves down
    EXPECT_EQ(list.GetCurSel(), 3);
    EXPECT_EQ(list.InsertString(-1, "sus"), 6);  // -1 appends
    EXPECT_EQ(list.InsertString(8, "x"), LB_ERR);
    EXPECT_EQ(list.DeleteString(0), 6);          // before it: it moves up
    EXPECT_EQ(list.GetCurSel(), 2);
    EXPECT_EQ(list.DeleteString(4), 5);          // after it: no change
    EXPECT_EQ(list.GetCurSel(), 2);
    EXPECT_EQ(list.DeleteString(2), 4);          // the selected item itself
    EXPECT_EQ(list.GetCurSel(), -1);
    EXPECT_EQ(list.DeleteString(4), LB_ERR);
    CString s;
    list.GetText(3, s);
    EXPECT_STREQ(s, "sus");
}

// Engine code fills a box by message and reads it by member, or the other way round.
TEST(ListBox, MessagesAndMembersShareOneModel) {
    CListBox list;
    EXPECT_EQ(SendMessageA(list.m_hWnd, LB_ADDSTRING, 0, Text("Swing")), 0);
    EXPECT_EQ(list.AddString("Bossa"), 1);
    EXPECT_EQ(list.AddString(nullptr), LB_ERR);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(SendMessageA(list.m_hWnd, LB_GETCOUNT, 0, 0), 2);

    CString s;
    list.GetText(0, s);
    EXPECT_STREQ(s, "Swing");
    const LRESULT len = SendMessageA(list.m_hWnd, LB_GETTEXTLEN, 1, 0);
    ASSERT_EQ(len, 5);
    std::vector<char> buf(static_cast<size_t>(len) + 1, '?');
    EXPECT_EQ(SendMessageA(list.m_hWnd, LB_GETTEXT, 1, Text(buf.data())), 5);
    EXPECT_STREQ(buf.data(), "Bossa");
    EXPECT_EQ(SendMessageA(list.m_hWnd, LB_GETTEXT, 2, Text(buf.data())), LB_ERR);
    EXPECT_EQ(list.GetTextLen(2), LB_ERR);
    list.GetText(7, s);
    EXPECT_STREQ(s, "");

    list.SetCurSel(1);
    EXPECT_EQ(SendMessageA(list.m_hWnd, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessageA(list.m_hWnd, LB_SETITEMDATA, 1, 0x1234), LB_OKAY);
    EXPECT_EQ(list.GetItemData(1), 0x1234u);
    EXPECT_EQ(list.SetItemData(5, 1), LB_ERR);
    EXPECT_EQ(SendMessageA(list.m_hWnd, LB_GETITEMDATA, 5, 0), LB_ERR);

    SendMessageA(list.m_hWnd, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetCurSel(), -1);

    CComboBox combo;
    SendMessageA(combo.m_hWnd, CB_ADDSTRING, 0, Text("Waltz"));
    combo.AddString("Tango");
    EXPECT_EQ(SendMessageA(combo.m_hWnd, CB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(combo.GetCurSel(), 1);
    combo.GetLBText(combo.GetCurSel(), s);
    EXPECT_STREQ(s, "Tango");
    EXPECT_EQ(combo.GetLBTextLen(0), 5);
    EXPECT_EQ(SendMessageA(combo.m_hWnd, CB_GETLBTEXTLEN, 2, 0), CB_ERR);
    // List-box messages mean something else to a combo box: they are only recorded.
    EXPECT_EQ(SendMessageA(combo.m_hWnd, LB_GETCOUNT, 0, 0), 0);
    ASSERT_EQ(combo.GetMessageLog().size(), 1u);
    EXPECT_EQ(combo.GetMessageLog()[0].message, LB_GETCOUNT);
}

// A host's box that shows the items in a widget of its own watches its messages.
struct WatchedList : CListBox {
    std::vector<UINT> seen;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        seen.push_back(message);
        return CListBox::WindowProc(message, wParam, lParam);
    }
};

TEST(ListBox, MembersReachAHostsWindowProcedure) {
    WatchedList list;
    list.AddString("Swing");
    list.ResetContent();
    list.AddString("Bossa");
    list.SetCurSel(0);
    CString s;
    list.GetText(list.GetCurSel(), s);
    EXPECT_STREQ(s, "Bossa");
    EXPECT_EQ(list.seen, (std::vector<UINT>{LB_ADDSTRING, LB_RESETCONTENT, LB_ADDSTRING, LB_SETCURSEL, LB_GETCURSEL,
                                            LB_GETTEXTLEN, LB_GETTEXT}));
}

}  // namespace
