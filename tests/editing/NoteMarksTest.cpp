// Head widths of the curves' and marks' placement.
#include <gtest/gtest.h>

#include "DocFixture.h"
#include "SymbolBuilders.h"

namespace {

using NoteMarksTest = DocTest;

TEST_F(NoteMarksTest, HeadWidthIsAShareOfTheStaffHeightByLength) {
    ASSERT_EQ(doc->m_nStaffHeight, 40);
    struct Case {
        int code;
        int width;
    } const cases[] = {{0, 25}, {1, 16}, {2, 12}, {3, 12}, {8, 12}, {-1, 12}};
    for (const Case& c : cases) {
        EXPECT_EQ(doc->GetHeadWidth(c.code), c.width) << c.code;
        CQNMsg note;
        note.m_byKind = QNMSG_NOTE;
        note.m_wLengthCode = static_cast<WORD>(c.code & 0xFF);
        if (c.code >= 0) {
            EXPECT_EQ(doc->GetHeadWidth(&note), c.width) << c.code;
        }
    }
    // Anything but a note is a line spacing wide.
    CQNMsg rest;
    rest.m_byKind = QNMSG_REST;
    rest.m_wLengthCode = 0;
    EXPECT_EQ(doc->GetHeadWidth(&rest), 10);
    EXPECT_EQ(doc->GetHeadWidth(static_cast<CQNMsg*>(nullptr)), 10);
}

}  // namespace
