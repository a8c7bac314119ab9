// Head widths of the curves' and marks' placement, and the placement of slides.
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

TEST_F(NoteMarksTest, SlidePlacedBySideAndStemAndToggledAway) {
    ASSERT_EQ(doc->CreateDocument(1, 1, 1, 4, 4), 1);
    SIZE* sizes = &doc->GlyphSize(1, 0);  // the flat table: slide kind k uses entry k + 16
    for (int k = 55; k <= 58; ++k) sizes[k + 16] = SIZE{8, 6};
    CQNMsg* note = AddSymbol(Meas(0, 0), QNMSG_NOTE, 64, -20, 3);
    struct Case {
        int below;
        WORD code;
        short stem;  // as last drawn: negative up
        short x, y;
    } const cases[] = {
        {0, 1, 0, 16 / 2 - 4, (-(10 + 6)) >> 1},  {1, 1, 0, 16 / 2 - 4 - 1, 10 + 6},
        {0, 3, -30, 5, ((-30 + 6) >> 1)},          {1, 3, -30, 0, 10 + 6},
        {0, 3, 30, -5, (30 + 6) >> 1},              {1, 3, 30, 0, -10},
    };
    doc->m_pPointedChord = nullptr;
    for (const Case& c : cases) {
        note->m_wLengthCode = c.code;
        note->m_nStemDraw = c.stem;
        CQNMsg slide;
        slide.m_byKind = 56;
        ASSERT_EQ(doc->SetDefaultPosOfSlide(c.below, note, &slide), 1);
        EXPECT_EQ(slide.m_nX, c.x) << c.below << " " << c.code << " " << c.stem;
        EXPECT_EQ(slide.m_nY, c.y) << c.below << " " << c.code << " " << c.stem;
    }
    // A note with a slide of any kind loses it to the next, which is not placed.
    AddSymbol(note, 58, 0);
    ASSERT_EQ(note->GetMsgNum(), 1);
    CQNMsg slide;
    slide.m_byKind = 56;
    EXPECT_EQ(doc->SetDefaultPosOfSlide(0, note, &slide), 0);
    EXPECT_EQ(note->GetMsgNum(), 0);
    EXPECT_EQ(doc->SetDefaultPosOfSlide(0, note, &slide), 1);
}

}  // namespace
