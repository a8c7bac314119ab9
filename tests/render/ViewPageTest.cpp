// Page drawing: paper and border on screen only, culling of lines while playing, the
// origin kept, and the pixels of a drawn page.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "Gdi.h"
#include "RenderFixture.h"

namespace {

using platform::RecordedOp;

class ViewPageTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        Score(15);  // five lines on the first page
    }
    SIZE Paper() const {
        const CQNFileInfo& fi = doc->m_FileInfo;
        return SIZE{fi.m_nLeftMargin + fi.m_lPrintWidth + fi.m_nRightMargin,
                    fi.m_nTopMargin + fi.m_lPrintHeight + fi.m_nBottomMargin};
    }
    short Draw(CRect update = CRect(0, 0, 5000, 5000)) { return View().QNDrawPage(*Page(0), update, 0); }
    // The y of the first staff's bottom line of every line drawn.
    std::set<LONG> LinesDrawn() const {
        std::set<LONG> ys;
        for (const auto* c : Glyphs(code5Line)) ys.insert(c->points[0].y);
        return ys;
    }
    LONG FirstStaffY(int line) { return Page(0)->m_rcPage.top + Line(0, line)->m_rcBlock.top + Ys(Line(0, line))[0]; }
};

TEST_F(ViewPageTest, TheScreenGetsPaperAndADottedBorderAndPrintingNeither) {
    CQNCtrlTool::m_fPageLineVisible = 1;
    Open(0);
    ASSERT_EQ(Draw(), 1);
    const auto fills = rec->Of(RecordedOp::FillRect);
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills[0]->points[0].x, 0);
    EXPECT_EQ(fills[0]->points[0].y, 0);
    EXPECT_EQ(fills[0]->points[1].x, Paper().cx);
    EXPECT_EQ(fills[0]->points[1].y, Paper().cy);
    EXPECT_EQ(fills[0]->colour, RGB(255, 255, 255));
    int dotted = 0;
    for (const auto* l : rec->Of(RecordedOp::Line)) {
        if (l->state.penStyle != PS_DOT) continue;
        EXPECT_EQ(l->state.penColour, 0x808080u);
        ++dotted;
    }
    EXPECT_EQ(dotted, 4);

    Open(1);
    ASSERT_EQ(Draw(), 1);
    EXPECT_TRUE(rec->Of(RecordedOp::FillRect).empty());
    for (const auto* l : rec->Of(RecordedOp::Line)) EXPECT_NE(l->state.penStyle, static_cast<UINT>(PS_DOT));
    EXPECT_FALSE(LinesDrawn().empty());
}

TEST_F(ViewPageTest, WhilePlayingLinesOutsideTheUpdateAndItsMarginAreSkipped) {
    CQNCtrlTool::m_fPlaying = 1;
    Open(0);  // the pass spaces the lines first
    const CQNBlock& b = *Line(0, 2);
    const LONG oy = Page(0)->m_rcPage.top;
    const LONG margin = (b.m_rcBlock.bottom - b.m_rcBlock.top) / b.GetStaffNum();
    ASSERT_GT(margin, 0);
    const LONG top = oy + b.m_rcBlock.top - margin, bottom = oy + b.m_rcBlock.bottom + margin;
    struct Case {
        LONG updateTop, updateBottom;
        int print;
        bool drawn;
    };
    const Case cases[] = {
        {0, top, 0, true},       // ends at the margin's top
        {0, top - 1, 0, false},  // one above it
        {bottom, 5000, 0, true},
        {bottom + 1, 5000, 0, false},
        {0, top - 1, 1, true},  // printing draws every line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.updateTop << ".." << c.updateBottom << " print " << c.print);
        Open(c.print);
        ASSERT_EQ(Draw(CRect(0, c.updateTop, 5000, c.updateBottom)), 1);
        EXPECT_EQ(LinesDrawn().count(FirstStaffY(2)) == 1, c.drawn);
    }
    CQNCtrlTool::m_fPlaying = 0;
    Open(0);
    Draw(CRect(0, 0, 1, 1));
    EXPECT_EQ(LinesDrawn().size(), 10u) << "not playing: all five lines of two staves";
}

TEST_F(ViewPageTest, OssiaLinesAreCulledWithoutMarginEvenWhenPrinting) {
    CQNCtrlTool::m_fPlaying = 1;
    doc->m_CtrlTool.m_crOssia = RGB(1, 2, 3);
    auto* ossia = new CQNBlock;
    ASSERT_EQ(ossia->Create(Page(0), POINT{1, 1500}, doc->m_arrSystem.GetAt(0), 0, 3), 1);
    ossia->m_byBlockKind = QNBLOCK_OSSIA;
    Page(0)->m_arrOssiaBlock.Add(ossia);
    Open(0);
    const LONG oy = Page(0)->m_rcPage.top;
    const LONG top = oy + ossia->m_rcBlock.top, bottom = oy + ossia->m_rcBlock.bottom;
    ASSERT_GT(bottom, top);
    const auto ossiaDrawn = [&] {
        for (const auto* c : Glyphs(code5Line))
            if (c->state.textColour == RGB(1, 2, 3)) return true;
        return false;
    };
    struct Case {
        LONG updateTop, updateBottom;
        int print;
        bool drawn;
    };
    const Case cases[] = {
        {0, top, 0, true}, {0, top - 1, 0, false}, {bottom, 9000, 0, true},
        {bottom + 1, 9000, 0, false}, {0, top - 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.updateTop << ".." << c.updateBottom << " print " << c.print);
        Open(c.print);
        ASSERT_EQ(Draw(CRect(0, c.updateTop, 9000, c.updateBottom)), 1);
        EXPECT_EQ(ossiaDrawn(), c.drawn);
    }
}

TEST_F(ViewPageTest, TheOriginIsTheSameAfterThePage) {
    Open(0);
    View().QNSetOrgXY(5, 7);
    ASSERT_EQ(Draw(), 1);
    LONG x = 0, y = 0;
    View().QNGetOrgXY(x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 7);
}

TEST_F(ViewPageTest, FirstPageIndexIsTheFirstPageWithLines) {
    EXPECT_EQ(doc->GetFirstPageIndex(1), 0);
    EXPECT_EQ(doc->GetFirstPageIndex(0), 0);
    doc->m_arrPage.InsertAt(0, new CQNPage);
    EXPECT_EQ(doc->GetFirstPageIndex(1), 1);
    EXPECT_EQ(doc->GetFirstPageIndex(2), 0);
}

#ifdef KESTRUNE_MUSIC_FONT_PATH
// A drawn page, probed by pixels: paper of the page-setup size, and every line's ten
// staff lines 8 px apart, running to the line's right edge and no further.
TEST_F(ViewPageTest, ADrawnPageShowsPaperAndStaffLinesToTheLinesEnd) {
    // A document whose view has the music font file registered.
    platform::Settings().fontFolders = {std::filesystem::path(KESTRUNE_MUSIC_FONT_PATH).parent_path().string()};
    const CQNFileInfo setup = doc->m_FileInfo;
    doc = std::make_unique<CQNDoc>();
    doc->SetScoreFontSize(9);
    doc->m_FileInfo = setup;
    Score(15);
    const SIZE paper = Paper();
    CDC raster;
    ASSERT_TRUE(raster.Attach(platform::CreateRasterDC(paper.cx + 20, paper.cy + 20, 96)));
    raster.FillSolidRect(0, 0, paper.cx + 20, paper.cy + 20, RGB(0, 0, 200));
    ASSERT_EQ(View().QNOpen(&raster, doc.get(), 0), 1);
    ASSERT_EQ(Draw(), 1);
    View().QNClose();
    const auto dark = [&](int x, int y) {
        const COLORREF c = platform::ReadPixel(raster.m_hDC, x, y);
        return GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128;
    };
    EXPECT_EQ(platform::ReadPixel(raster.m_hDC, paper.cx - 1, paper.cy - 1), RGB(255, 255, 255));
    EXPECT_EQ(platform::ReadPixel(raster.m_hDC, paper.cx + 5, paper.cy + 5), RGB(0, 0, 200));


    const RECT& rp = Page(0)->m_rcPage;
    for (short l = 0; l < Page(0)->GetBlockNum(); ++l) {
        SCOPED_TRACE(l);
        const CQNBlock& b = *Line(0, l);
        const int right = rp.left + b.m_rcBlock.right;
        std::vector<int> rows;
        for (int y = rp.top + b.m_rcBlock.top - 40; y < rp.top + b.m_rcBlock.bottom + 10; ++y)
            if (dark(right - 12, y)) rows.push_back(y);  // left of a final bar
        ASSERT_EQ(rows.size(), 10u);
        // The glyph's strokes lie inside the staff: the top line on the staff's top
        // row, the bottom line on the row just above the bottom line's y.
        const int y0 = rp.top + b.m_rcBlock.top + Ys(&b)[0];
        EXPECT_EQ(rows[0], y0 - 32);
        EXPECT_NEAR(rows[4], y0, 1);
        for (int i : {1, 2, 3, 4, 6, 7, 8, 9}) EXPECT_NEAR(rows[i] - rows[i - 1], 8, 1);
        for (int y : rows) EXPECT_FALSE(dark(right, y)) << "past the right edge at y " << y;
    }
    HDC h = raster.Detach();
    ::DeleteDC(h);
}
#endif

}  // namespace
