// Staff names: right-aligned before the brace room and a brace's tip, centred on their
// points, the handles written also for names too far left, the page and line they
// belong to, and the staff-name adapter.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "RenderFixture.h"
#include "render/DrawAdapters.h"

namespace {

using platform::RecordedOp;

class StaffNamesTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        Score(30);  // two pages of five lines
        std::strcpy(doc->GetStaff(0, 0)->m_szName, "Vn");
        doc->GetStaff(1, 0)->m_szName[0] = '\0';
        Open();
        Line(0, 0)->SetStaffNamePoint();
        Line(1, 0)->SetStaffNamePoint();
        View().m_rcUpdate = RECT{0, 0, 5000, 5000};
        View().QNSetOrgXY(100, 20);
    }
    std::vector<const platform::RecordedCall*> Draw(int page) {
        rec->Clear();
        View().QNDrawStaffName(*Page(page), page);
        return rec->Of(RecordedOp::Text);
    }
    // Where the name of staff i of the line ends on the right, and its vertical centre.
    POINT Anchor(int page, int i) {
        CQNBlock* b = Line(page, 0);
        const POINT* p = b->m_arrStaffNamePt[i];
        return POINT{100 + b->m_rcBlock.left + b->MeasX(0) + p->x - View().GetDispXByBrace(*b) -
                         View().GetBraceReach(*b),
                     20 + b->m_rcBlock.top + b->StaffY(i) + p->y};
    }
    CRect Handle(int page, int i) { return CRect(Line(page, 0)->m_arrStaffNameCtrl[i]->m_rect); }
};

TEST_F(StaffNamesTest, NamesEndBeforeTheBraceRoomCentredOnTheirPoints) {
    for (bool brace : {false, true}) {
        if (brace) {
            doc->GetStaff(0, 0)->m_byBracket[0] = 4;
            doc->GetStaff(1, 0)->m_byBracket[1] = 4;
            ASSERT_GT(View().GetDispXByBrace(*Line(0, 0)), 0);
        }
        const auto texts = Draw(0);
        ASSERT_EQ(texts.size(), 1u);  // the empty name has no point
        EXPECT_EQ(Line(0, 0)->m_arrStaffNamePt[1], nullptr);
        EXPECT_EQ(texts[0]->text, "Vn");
        EXPECT_EQ(texts[0]->state.textAlign, 0u);
        EXPECT_EQ(texts[0]->state.fontHeight, -MulDiv(doc->m_CtrlTool.m_lfFont4.lfHeight, 96, 72));
        const CRect h = Handle(0, 0);
        const POINT a = Anchor(0, 0);
        EXPECT_EQ(h.right, a.x) << brace;
        EXPECT_EQ(h.top, a.y - (h.Height() >> 1));
        EXPECT_EQ(texts[0]->points[0].x, h.left);
        EXPECT_EQ(texts[0]->points[0].y, h.top);
        EXPECT_GT(h.Width(), 0);
    }
    // The handle is found again by the line's hit test.
    EXPECT_EQ(Line(0, 0)->GetStaffNameIndex(Handle(0, 0).CenterPoint()), 0);
    EXPECT_EQ(Line(0, 0)->GetStaffNameIndex(POINT{-500, -500}), -1);
}

// A name centred beside a brace, its right end where a line's own name point puts it
// or moved right by the braces' room as an import does, ends left of the brace's tip.
TEST_F(StaffNamesTest, ANameBesideABraceEndsLeftOfItsTip) {
    doc->GetStaff(0, 0)->m_byBracket[0] = 4;
    doc->GetStaff(1, 0)->m_byBracket[1] = 4;
    CQNBlock* line = Line(0, 0);
    POINT* point = line->m_arrStaffNamePt[0];
    point->y = (line->StaffY(1) - line->StaffY(0)) / 2;  // at the brace's middle
    const LONG room = View().GetDispXByBrace(*line);
    for (const LONG shift : {LONG{0}, room}) {
        SCOPED_TRACE(shift);
        point->x = static_cast<LONG>(-doc->m_nLineSpace) + shift;
        rec->Clear();
        View().QNSetOrgXY(100 + line->m_rcBlock.left, 20 + line->m_rcBlock.top);
        View().DrawConnect(*line);
        const auto curves = rec->Of(RecordedOp::Bezier);
        ASSERT_FALSE(curves.empty());
        const LONG tip = curves[0]->points[3].x;  // the upper half's path runs out to the tip
        View().QNSetOrgXY(100, 20);
        Draw(0);
        EXPECT_LT(Handle(0, 0).right, tip);
    }
}

TEST_F(StaffNamesTest, ANameTooFarLeftIsNotWrittenButItsHandleIsSet) {
    Line(0, 0)->m_arrStaffNamePt[0]->x = -1000;
    EXPECT_TRUE(Draw(0).empty());
    const CRect h = Handle(0, 0);
    EXPECT_EQ(h.right, Anchor(0, 0).x);
    EXPECT_LT(h.left, 10);
}

// A name ends a line spacing left of where the staves begin, so a line that starts at
// the margin puts its names in the margin. A page setup that indents the first line (and
// changes nothing else) makes room for them inside the printable area (the origin here).
TEST_F(StaffNamesTest, AnIndentOfThePageSetupBringsTheNamesInsideThePrintableArea) {
    const CQNCtrlTool& settings = doc->m_CtrlTool;
    const POINT paper{settings.m_sizePaper.cx, settings.m_sizePaper.cy};
    const POINT dpi{settings.m_lDpiX, settings.m_lDpiY};
    doc->ChangePageInfo(paper, settings.m_rcMargin, 200, 0, dpi);
    Line(0, 0)->SetStaffNamePoint();
    ASSERT_EQ(Draw(0).size(), 1u);
    EXPECT_LT(Handle(0, 0).left, 100);

    doc->ChangePageInfo(paper, settings.m_rcMargin, 200, 150, dpi);
    const auto texts = Draw(0);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_GE(texts[0]->points[0].x, 100);
    EXPECT_GE(Handle(0, 0).left, 100);
    EXPECT_EQ(Handle(0, 0).right, Anchor(0, 0).x);
}

TEST_F(StaffNamesTest, NamesGoOnTheFirstPageWithLinesAndItsFirstLineOnly) {
    // Later lines of the page carry points of their own; they are never drawn.
    Line(0, 1)->SetStaffNamePoint();
    const CRect before = CRect(Line(0, 1)->m_arrStaffNameCtrl[0]->m_rect);
    EXPECT_EQ(Draw(0).size(), 1u);
    EXPECT_EQ(CRect(Line(0, 1)->m_arrStaffNameCtrl[0]->m_rect), before);
    EXPECT_TRUE(Draw(1).empty());
    doc->m_CtrlTool.m_bStaffNameFirstPage = 0;
    EXPECT_EQ(Draw(1).size(), 1u);
    doc->m_CtrlTool.m_bStaffNameFirstPage = 1;

    // With the first page empty the second page is the first with lines.
    CQNPage* p0 = Page(0);
    std::vector<CQNBlock*> kept;
    for (short i = 0; i < p0->GetBlockNum(); ++i) kept.push_back(p0->GetBlock(i));
    p0->m_arrBlock.RemoveAll();
    EXPECT_EQ(doc->GetFirstPageIndex(1), 1);
    EXPECT_TRUE(Draw(0).empty());
    EXPECT_EQ(Draw(1).size(), 1u);
    for (CQNBlock* b : kept) p0->m_arrBlock.Add(b);

    doc->m_CtrlTool.m_bShowStaffName = 0;
    EXPECT_TRUE(Draw(0).empty());
}

TEST_F(StaffNamesTest, ALineWhosePointsAndHandlesDisagreeGetsNoNames) {
    CQNBlock* b = Line(0, 0);
    b->m_arrStaffNameCtrl.SetAtGrow(b->m_arrStaffNameCtrl.GetSize(), nullptr);
    const CRect before = Handle(0, 0);
    EXPECT_TRUE(Draw(0).empty());
    EXPECT_EQ(Handle(0, 0), before);
    b->m_arrStaffNameCtrl.RemoveAt(b->m_arrStaffNameCtrl.GetSize() - 1);
    // A name that fills its field without a terminator stops at the field's end.
    std::memset(doc->GetStaff(0, 0)->m_szName, 'W', sizeof doc->GetStaff(0, 0)->m_szName);
    doc->GetStaff(0, 0)->m_szName[0] = 'Z';
    Line(0, 0)->m_arrStaffNamePt[0]->x = 2000;
    const auto texts = Draw(0);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text.size(), 32u);
}

TEST_F(StaffNamesTest, TheAdapterDrawsInTheStaffNameStyleAndPutsTheContextBack) {
    CQNStaffNameMsg name;
    const char text[] = "Flute";
    EXPECT_GT(name.SetHead(5, reinterpret_cast<const BYTE*>(text)), 0);
    CSize first;
    for (COLORREF colour : {RGB(0, 0, 0), RGB(255, 0, 0)}) {
        dc.SetTextColor(colour);
        dc.SetTextAlign(TA_BASELINE | TA_RIGHT);
        rec->Clear();
        CRect anchor(300, 200, 300, 200);
        const CSize size = name.DrawMsg(&dc, &anchor, &doc->m_CtrlTool, &doc->m_FontDatas, 100, 1);
        if (colour == 0) first = size;
        EXPECT_EQ(size, first);
        const auto texts = rec->Of(RecordedOp::Text);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->points[0].x, 300 - size.cx);
        EXPECT_EQ(texts[0]->points[0].y, 200 - (size.cy >> 1));
        EXPECT_EQ(texts[0]->state.textAlign, 0u);
        EXPECT_EQ(texts[0]->state.textColour, doc->m_CtrlTool.m_crColor5);
        EXPECT_EQ(dc.GetTextColor(), colour);
        EXPECT_EQ(dc.GetTextAlign(), static_cast<UINT>(TA_BASELINE | TA_RIGHT));
    }
}

}  // namespace
