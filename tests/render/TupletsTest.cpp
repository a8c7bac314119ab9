// Tuplet numbers, ratios, brackets, arcs and handles on the recording surface.
#include <gtest/gtest.h>

#include <string>

#include "RenderFixture.h"
#include "SymbolBuilders.h"
#include "model/QNCtrlPoint.h"

namespace {

using platform::RecordedOp;

// A measure whose content is 256 wide: F at x 0 and L at x 128, both with stems 28 up
// from y -8; the tuplet's origin is L at (200, 300), so the bracket runs from x 72 to
// 200 a line spacing above the stem tips, at 264, hooks 5 long.
class TupletsTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        savedVisible = CQNCtrlTool::m_fControlVisible;
        CQNCtrlTool::m_fControlVisible = 0;
        Score(1);
        Open();
        meas = doc->GetStaff(0, 0)->GetMeas(0);
        meas->m_nWidth = 256;
        F = Note(0);
        L = Note(128);
        tuplet = Bracket(F, L);
        View().QNSetOrgXY(200, 300);
        View().m_nStaffSizePercent = 100;
    }
    void TearDown() override {
        CQNCtrlTool::m_fControlVisible = savedVisible;
        RenderTest::TearDown();
    }
    CQNMsg* Note(short x) {
        CQNMsg* n = AddSymbol(meas, QNMSG_NOTE, x, -8, 4);
        n->m_nStemDraw = -28;
        return n;
    }
    CQNMsg* Bracket(CQNMsg* a, CQNMsg* b) {
        CQNMsg* t = NewSymbol(QNMSG_TUPLET);
        EXPECT_EQ(a->CQNObject::AddMsg(t, 1, 0), 1);
        if (b != a) {
            EXPECT_GT(b->TemporaryMsg(t), 0);
        }
        t->m_lValue = static_cast<LONG>(a->m_dwKey);
        t->m_lNoteHeight = static_cast<LONG>(b->m_dwKey);
        t->m_nY = -8;  // a line spacing above the stem tips
        t->m_nCy = -8;
        t->m_nValue = 3;
        t->m_nMarkGap = 5;     // hooks
        t->m_nStemDraw = -3;   // number y offset
        t->m_nAcciGap = 0;     // number x offset
        t->m_wFlags = 2;
        return t;
    }
    int Width(BYTE c) { return View().GetTextExtent(static_cast<char>(c)).cx; }
    std::string Texts() const {
        std::string out;
        for (const auto* c : rec->Of(RecordedOp::Text)) out += c->text;
        return out;
    }

    LONG savedVisible = 1;
    CQNMeas* meas = nullptr;
    CQNMsg* F = nullptr;
    CQNMsg* L = nullptr;
    CQNMsg* tuplet = nullptr;
};

TEST_F(TupletsTest, ATripletBracketLeavesAGapForItsNumber) {
    const int tw = Width(0x82);
    ASSERT_GT(tw, 0);
    ASSERT_EQ(View().DrawMeasTuplet(*tuplet), 1);
    const auto texts = rec->Of(RecordedOp::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(static_cast<BYTE>(texts[0]->text[0]), 0x82);
    EXPECT_EQ(texts[0]->points[0].x, 136 - tw / 2);
    EXPECT_EQ(texts[0]->points[0].y, 264 - 3);
    EXPECT_EQ(texts[0]->state.textAlign, static_cast<UINT>(TA_LEFT | TA_BASELINE));
    // Two hooked halves, the gap s + tw centred on the middle.
    const int half = (8 + tw) >> 1;
    const auto lines = rec->Of(RecordedOp::Line);
    ASSERT_EQ(lines.size(), 4u);
    const POINT want[4][2] = {{{72, 264}, {72, 269}},
                              {{72, 269}, {136 - half, 269}},
                              {{136 + half, 269}, {200, 269}},
                              {{200, 269}, {200, 264}}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[i]->points[0].x, want[i][0].x) << i;
        EXPECT_EQ(lines[i]->points[0].y, want[i][0].y) << i;
        EXPECT_EQ(lines[i]->points[1].x, want[i][1].x) << i;
        EXPECT_EQ(lines[i]->points[1].y, want[i][1].y) << i;
    }
    // Half a point wide at 96 dpi: one pixel.
    EXPECT_EQ(lines[0]->state.penWidth, 1);
    // Four handles relative to (72, 264 + 28): number, start, middle, end.
    ASSERT_EQ(tuplet->m_byCtrlPointNum, 4);
    EXPECT_EQ(tuplet->m_arrCtrlPoint.GetAt(0)->m_nKind, 11);
    const RECT& num = tuplet->m_arrCtrlPoint.GetAt(0)->m_rect;
    EXPECT_EQ(num.left, 136 - 72 - 3);
    EXPECT_EQ(num.right, num.left + 6);
    EXPECT_EQ(num.top, -28 - 3 + 264 - 264 - 8 - 3);
    EXPECT_EQ(num.bottom, -28 - 3 - 4 + 3);
    const POINT centres[] = {{0, -28}, {64, -28 + 5}, {128, -28}};
    for (int i = 1; i <= 3; ++i) {
        const RECT& r = tuplet->m_arrCtrlPoint.GetAt(i)->m_rect;
        EXPECT_EQ((r.left + r.right) / 2, centres[i - 1].x) << i;
        EXPECT_EQ((r.top + r.bottom) / 2, centres[i - 1].y) << i;
    }
}

TEST_F(TupletsTest, NumbersRatiosAndStyles) {
    struct Case {
        const char* name;
        WORD flags;
        short ratio;
        std::string text;
        size_t lines, arcs;
    } const cases[] = {
        {"bracket", 0, 3, "\x82", 4, 0},
        {"arcs", 1, 3, "\x82", 0, 2},
        {"arcs with a gap", 3, 5, "\x84", 0, 2},
        {"number only", 4, 7, "\x86", 0, 0},
        {"ratio 3:2", 0x104, 0x0203, "\x82\x7E\x81", 0, 0},
        {"two digits", 4, 12, "\x80\x81", 0, 0},
        {"nothing", 5, 3, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec->Clear();
        tuplet->m_wFlags = c.flags;
        tuplet->m_nValue = c.ratio;
        ASSERT_EQ(View().DrawMeasTuplet(*tuplet), 1);
        EXPECT_EQ(Texts(), c.text);
        EXPECT_EQ(rec->Of(RecordedOp::Line).size(), c.lines);
        EXPECT_EQ(rec->Of(RecordedOp::Arc).size(), c.arcs);
        if (c.text.empty()) {
            EXPECT_TRUE(rec->calls.empty());
        }
    }
    // The ratio's characters advance by their own widths from the centred start.
    rec->Clear();
    tuplet->m_wFlags = 0x104;
    tuplet->m_nValue = 0x0203;
    ASSERT_EQ(View().DrawMeasTuplet(*tuplet), 1);
    const auto texts = rec->Of(RecordedOp::Text);
    ASSERT_EQ(texts.size(), 3u);
    const int tw = Width(0x82) + Width(0x7E) + Width(0x81);
    EXPECT_EQ(texts[0]->points[0].x, 136 - tw / 2);
    EXPECT_EQ(texts[1]->points[0].x, texts[0]->points[0].x + Width(0x82));
    EXPECT_EQ(texts[2]->points[0].x, texts[1]->points[0].x + Width(0x7E));
}

TEST_F(TupletsTest, StyleFiveLeavesTheHandlesAsTheyWere) {
    tuplet->m_wFlags = 5;
    tuplet->m_byCtrlPointNum = 2;
    const int before = tuplet->m_arrCtrlPoint.GetSize();
    ASSERT_EQ(View().DrawMeasTuplet(*tuplet), 1);
    EXPECT_EQ(tuplet->m_byCtrlPointNum, 2);
    EXPECT_EQ(tuplet->m_arrCtrlPoint.GetSize(), before);
}

TEST_F(TupletsTest, AOneNoteTupletShowsItsNumberWithOneHandle) {
    CQNMsg* one = Bracket(L, L);
    one->m_wFlags = 0;
    one->m_nCx = -4;
    ASSERT_EQ(View().DrawMeasTuplet(*one), 1);
    EXPECT_EQ(one->m_nCx, 10);  // stored
    EXPECT_EQ(Texts(), "\x82");
    EXPECT_TRUE(rec->Of(RecordedOp::Line).empty());
    EXPECT_EQ(one->m_byCtrlPointNum, 1);
    EXPECT_EQ(one->m_arrCtrlPoint.GetAt(0)->m_nKind, 6);
}

TEST_F(TupletsTest, EndsCloserThanTheGapDrawOnlyTheNumber) {
    L->m_nX = 4;  // the bracket is 4 wide, the gap s + tw
    ASSERT_EQ(View().DrawMeasTuplet(*tuplet), 1);
    EXPECT_TRUE(rec->Of(RecordedOp::Line).empty());
    EXPECT_EQ(Texts(), "\x82");
}

TEST_F(TupletsTest, APendingLayoutIsDoneBeforeDrawing) {
    tuplet->m_byParen = 1;
    tuplet->m_nY = 100;  // far off until laid out: stems up put it half a space above
    ASSERT_EQ(View().DrawMeasTuplet(*tuplet), 1);
    EXPECT_EQ(tuplet->m_byParen, 0);
    EXPECT_EQ(tuplet->m_nY, -4);
    const auto texts = rec->Of(RecordedOp::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_LT(texts[0]->points[0].y, 300 - 28);
}

TEST_F(TupletsTest, ANotesAttachedSymbolsDrawTheTupletFromItsLastNoteOnly) {
    EXPECT_EQ(View().DrawSubMsgs(*F, 1, 0), 1);
    EXPECT_TRUE(rec->Of(RecordedOp::Text).empty());
    EXPECT_EQ(View().DrawSubMsgs(*L, 0, 0), 1);
    EXPECT_TRUE(rec->Of(RecordedOp::Text).empty());
    EXPECT_EQ(View().DrawSubMsgs(*L, 1, 0), 1);
    EXPECT_EQ(Texts(), "\x82");
}

TEST_F(TupletsTest, AMissingOrStaleNoteDrawsNothing) {
    for (LONG key : {LONG{0}, LONG{-1}, LONG{0x7FFFFFF0}}) {
        SCOPED_TRACE(key);
        tuplet->m_lValue = key;
        EXPECT_EQ(View().DrawMeasTuplet(*tuplet), -1);
        tuplet->m_lValue = static_cast<LONG>(F->m_dwKey);
        tuplet->m_lNoteHeight = key;
        EXPECT_EQ(View().DrawMeasTuplet(*tuplet), -1);
        tuplet->m_lNoteHeight = static_cast<LONG>(L->m_dwKey);
    }
    EXPECT_TRUE(rec->calls.empty());
}

}  // namespace
