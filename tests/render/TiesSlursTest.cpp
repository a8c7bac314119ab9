// Ties and slurs: which piece each line draws, the quarter-pixel arcs and their count,
// handles, free slurs, refusals; and the ink of a tie on a raster.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <queue>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Gdi.h"
#include "PdfRaster.h"
#include "RenderFixture.h"
#include "SymbolBuilders.h"
#include "UndoFixture.h"
#include "model/QNCtrlPoint.h"

namespace {

using platform::RecordedOp;

// Staff 0 laid out by hand: lines of three measures, the line at x 50 and its staff's
// bottom line at y 300; measure j of a line spans 20 + 200 j .. 220 + 200 j, with its
// content 180 wide from 10 past its left edge.
class TiesSlursTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        Score(4);
        Open();
        for (int j = 0; j < 4; ++j) {
            CQNMeas* m = Meas(0, j);
            const LONG left = 20 + 200 * (j % 3);
            m->m_rcMeas = RECT{left, 0, left + 200, 0};
            m->m_nMeasX = static_cast<short>(left + 10);
            m->m_nContentX = 10;
            m->m_nWidth = 180;
        }
        Line(0, 2);
    }
    CQNMeas* Meas(int staff, int j) { return doc->GetStaff(staff, 0)->GetMeas(j); }
    // The view as line drawing leaves it for a line of measures first..last.
    void Line(LONG first, LONG last) {
        View().m_lFirstMeasNo = first;
        View().m_lLastMeasNo = last;
        View().m_lMeasOrgX = 50;
        View().m_lMeasOrgY = 300;
        View().m_nStaffSizePercent = 100;
    }
    // A note with a head handle centred on its reference point.
    CQNMsg* Note(int j, short x, short y = -12) {
        CQNMsg* n = AddShownSymbol(Meas(0, j), QNMSG_NOTE, x, y, 3);
        n->m_arrCtrlPoint.GetAt(0)->m_rect = RECT{0, -4, 9, 4};
        return n;
    }
    // The origin note drawing sets for a note: its head's left edge and its y.
    void At(const CQNMsg* n) {
        const CQNMeas* m = static_cast<const CQNMeas*>(n->m_pParent);
        View().QNSetOrgXY(50 + m->m_nMeasX + ((m->m_nWidth * n->m_nX) >> 8), 300 + n->m_nY);
    }
    // A tie with one head width of start inset, half a space up and a curve a space high.
    CQNMsg* Tie(CQNMsg* a, CQNMsg* b, BYTE kind = QNMSG_TIE) {
        CQNMsg* t = Link(a, b, kind);
        t->m_nX = 16;
        t->m_nY = -8;
        t->m_nCx = 0;
        t->m_nCy = 0;
        t->m_nStemDraw = -16;
        t->m_nMarkGap = -16;
        t->m_nValue = 0;
        t->m_wLengthCode = 0;
        return t;
    }
    POINT HandleCentre(const CQNMsg* m, int i) const {
        const RECT& r = m->m_arrCtrlPoint.GetAt(i)->m_rect;
        EXPECT_EQ(r.right - r.left, 6);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
};

TEST_F(TiesSlursTest, ATieInOneLineIsDrawnOnceByItsOwner) {
    CQNMsg* a = Note(0, 64);
    CQNMsg* b = Note(0, 192);
    CQNMsg* tie = Tie(a, b);
    At(b);
    EXPECT_EQ(View().DrawTieSlur(*tie, 0), 1);
    EXPECT_TRUE(rec->Of(RecordedOp::Arc).empty());

    At(a);  // (125, 288)
    EXPECT_EQ(View().DrawTieSlur(*tie, 1), 1);
    EXPECT_EQ(tie->m_nHeadType, 0);
    EXPECT_EQ(tie->m_byCtrlPointNum, 3);
    // Head width 10 (staff 32): start at 125 + 10, 288 - 4; apex a space up at the
    // middle; end at the end note's head, 50 + 20 + 145.
    struct H {
        LONG x, y;
        short kind;
    } const want[] = {{135, 284, 6}, {175, 276, 11}, {215, 284, 10}};
    for (int i = 0; i < 3; ++i) {
        const POINT c = HandleCentre(tie, i);
        EXPECT_EQ(c.x, want[i].x) << i;
        EXPECT_EQ(c.y, want[i].y) << i;
        EXPECT_EQ(tie->m_arrCtrlPoint.GetAt(i)->m_nKind, want[i].kind) << i;
    }
    // Thickness 5/16 of s = 8 is 2 pixels: 8 quarter pixels, 4 arcs a half.
    const auto arcs = rec->Of(RecordedOp::Arc);
    ASSERT_EQ(arcs.size(), 8u);
    for (const auto* c : arcs) {
        EXPECT_EQ(c->state.windowExt.cx, 4);
        EXPECT_EQ(c->state.viewportExt.cx, 1);
    }
    // The last left half: box 540 .. 860 wide, from one quarter pixel under... to the
    // apex 4 quarter pixels above the stored one, from the apex to the start.
    const auto* last = arcs[6];
    EXPECT_EQ(last->points[0].x, 540);
    EXPECT_EQ(last->points[0].y, 276 * 4 - 4);
    EXPECT_EQ(last->points[1].x, 2 * 700 - 540);
    EXPECT_EQ(last->points[1].y, 2 * 284 * 4 - (276 * 4 - 4));
    EXPECT_EQ(last->points[2].x, 700);
    EXPECT_EQ(last->points[3].x, 540);
    EXPECT_EQ(last->points[3].y, 284 * 4);
    // Extents are back.
    EXPECT_EQ(dc.GetWindowExt(), CSize(1, 1));
    EXPECT_EQ(dc.GetViewportExt(), CSize(1, 1));
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
}

TEST_F(TiesSlursTest, ANotesAttachedSymbolsDrawItsCurvesByOwnership) {
    CQNMsg* a = Note(0, 64);
    CQNMsg* b = Note(0, 192);
    CQNMsg* tie = Tie(a, b);
    tie->m_nCy = 5;  // the end's y adjust follows the start's when drawn
    At(b);
    EXPECT_EQ(View().DrawSubMsgs(*b, 1, 0), 1);
    EXPECT_TRUE(rec->Of(RecordedOp::Arc).empty());
    At(a);
    EXPECT_EQ(View().DrawSubMsgs(*a, 0, 0), 1);
    EXPECT_TRUE(rec->Of(RecordedOp::Arc).empty());
    EXPECT_EQ(View().DrawSubMsgs(*a, 1, 0), 1);
    EXPECT_EQ(rec->Of(RecordedOp::Arc).size(), 8u);
    EXPECT_EQ(tie->m_nCy, tie->m_nY);
}

TEST_F(TiesSlursTest, ATieAcrossALineBreakIsTwoPieces) {
    CQNMsg* a = Note(0, 64);
    CQNMsg* b = Note(3, 64);
    CQNMsg* tie = Tie(a, b);
    At(a);
    EXPECT_EQ(View().DrawTieSlur(*tie, 1), 1);
    EXPECT_EQ(tie->m_byCtrlPointNum, 4);
    EXPECT_EQ(HandleCentre(tie, 0).x, 135);
    // To the right edge of the line's last measure: 50 + 620.
    EXPECT_EQ(HandleCentre(tie, 1).x, (135 + 670) >> 1);
    EXPECT_EQ(HandleCentre(tie, 1).y, 276);
    EXPECT_EQ(rec->Of(RecordedOp::Arc).size(), 8u);

    rec->Clear();
    Line(3, 3);
    At(b);  // (125, 288)
    EXPECT_EQ(View().DrawTieSlur(*tie, 0), 1);
    // From two spaces left of the line's first draw x (50 + 30) to the end note, at
    // the line-start curve height; at the tie's own y, as the start piece is.
    EXPECT_EQ(HandleCentre(tie, 2).x, 125);
    EXPECT_EQ(HandleCentre(tie, 2).y, 284);
    EXPECT_EQ(tie->m_arrCtrlPoint.GetAt(2)->m_nKind, 6);
    EXPECT_EQ(HandleCentre(tie, 3).x, (64 + 125) >> 1);
    EXPECT_EQ(HandleCentre(tie, 3).y, 276);
    EXPECT_EQ(tie->m_arrCtrlPoint.GetAt(3)->m_nKind, 11);
    const auto arcs = rec->Of(RecordedOp::Arc);
    ASSERT_EQ(arcs.size(), 8u);
    EXPECT_EQ(std::min(arcs[0]->points[0].x, arcs[0]->points[1].x), 64 * 4);
    EXPECT_EQ(tie->m_nHeadType, 0);
}

// A slur broken by a line end is drawn as a tie's two pieces; its span is the piece in
// its start note's line (from the adjusted start to the line's right edge), which the
// piece at the next line's start leaves as it is. A tie keeps no span.
TEST_F(TiesSlursTest, ASlurAcrossALineBreakKeepsTheSpanOfItsFirstPiece) {
    for (BYTE kind : {QNMSG_SLUR, QNMSG_TIE}) {
        SCOPED_TRACE(kind);
        CQNMsg* a = Note(0, 64);
        CQNMsg* b = Note(3, 64);
        CQNMsg* link = Tie(a, b, kind);
        link->m_nDotGap = 4;
        Line(0, 2);
        At(a);
        EXPECT_EQ(View().DrawTieSlur(*link, 1), 1);
        Line(3, 3);
        At(b);
        EXPECT_EQ(View().DrawTieSlur(*link, 0), 1);
        EXPECT_EQ(link->m_nDotGap, kind == QNMSG_SLUR ? 670 - 135 : 4);
    }
}

TEST_F(TiesSlursTest, ZoomAndThickeningSideChangeTheArcs) {
    CQNMsg* a = Note(0, 64);
    CQNMsg* b = Note(0, 192);
    CQNMsg* tie = Tie(a, b);
    ASSERT_EQ(View().QNSetExpandTimes(200, 200), 1);
    rec->Clear();
    At(a);
    EXPECT_EQ(View().DrawTieSlur(*tie, 1), 1);
    // Twice the device pixels: 8 arcs a half, at device coordinates x 4.
    const auto arcs = rec->Of(RecordedOp::Arc);
    ASSERT_EQ(arcs.size(), 16u);
    EXPECT_EQ(arcs[0]->points[3].x, 135 * 2 * 4);
    EXPECT_EQ(dc.GetWindowExt(), CSize(100, 100));

    // The thickening side moves the stack away from the apex first.
    ASSERT_EQ(View().QNSetExpandTimes(100, 100), 1);
    rec->Clear();
    tie->m_wLengthCode = 1;
    EXPECT_EQ(View().DrawTieSlur(*tie, 1), 1);
    const auto thick = rec->Of(RecordedOp::Arc);
    ASSERT_EQ(thick.size(), 8u);
    EXPECT_EQ(thick[0]->points[2].y, 276 * 4 + 4 - 1);
    EXPECT_EQ(thick[6]->points[2].y, 276 * 4);
}

TEST_F(TiesSlursTest, AnInLineSlurRunsBetweenItsNotesThroughItsApex) {
    CQNMsg* a = Note(0, 64, -12);
    CQNMsg* b = Note(0, 192, -20);
    CQNMsg* slur = Tie(a, b, QNMSG_SLUR);
    slur->m_nValue = -1;  // automatic apex: the middle
    At(a);
    EXPECT_EQ(View().DrawTieSlur(*slur, 1), 1);
    EXPECT_EQ(slur->m_byCtrlPointNum, 3);
    // End at 215, 300 - 20 (no end adjust); apex a space above the middle of the adjusted ends.
    const POINT s = HandleCentre(slur, 0), k = HandleCentre(slur, 1), e = HandleCentre(slur, 2);
    EXPECT_EQ(s.x, 135);
    EXPECT_EQ(s.y, 284);
    EXPECT_EQ(e.x, 215);
    EXPECT_EQ(e.y, 280);
    EXPECT_EQ(k.x, (135 + 215) >> 1);
    EXPECT_EQ(k.y, ((284 + 280) >> 1) - 8);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(slur->m_arrCtrlPoint.GetAt(i)->m_nKind, 6);
    const auto arcs = rec->Of(RecordedOp::Arc);
    ASSERT_EQ(arcs.size(), 8u);
    // The right half ends at the slur's own end height.
    EXPECT_EQ(arcs[1]->points[2].y, 280 * 4);
}

TEST_F(TiesSlursTest, FreeSlursDrawTheirOwnGeometry) {
    CQNMsg* slur = AddSymbol(Meas(0, 0), QNMSG_FREESLUR, 0, -20, 0);
    slur->m_nCx = 40;
    slur->m_nCy = 0;
    slur->m_nValue = 20;
    slur->m_lValue = -10;
    View().QNSetOrgXY(70, 300);
    // No thickness: a dotted hairline.
    EXPECT_EQ(View().DrawSlur(*slur, 0, -1, -1, -1, -1, 0, 0), 1);
    auto arcs = rec->Of(RecordedOp::Arc);
    ASSERT_FALSE(arcs.empty());
    EXPECT_EQ(arcs[0]->state.penStyle, static_cast<UINT>(PS_DOT));
    EXPECT_EQ(slur->m_nAcciGap, 80);   // drawn left: 70 + 10
    EXPECT_EQ(slur->m_nStemDraw, 280);  // drawn top
    EXPECT_EQ(slur->m_nDotGap, 40);     // drawn right, as a width

    // One point at 96 dpi: one pixel, two quarter-pixel passes, solid.
    rec->Clear();
    slur->m_wLengthCode = 1;
    EXPECT_EQ(View().DrawSlur(*slur, 0, -1, -1, -1, -1, 0, 0), 1);
    arcs = rec->Of(RecordedOp::Arc);
    ASSERT_EQ(arcs.size(), 4u);
    EXPECT_EQ(arcs[0]->state.penStyle, static_cast<UINT>(PS_SOLID));

    // Ends and apex on one vertical: nothing.
    rec->Clear();
    slur->m_nCx = 0;
    slur->m_nValue = 0;
    EXPECT_EQ(View().DrawSlur(*slur, 0, -1, -1, -1, -1, 0, 0), -1);
    EXPECT_TRUE(rec->calls.empty());
}

TEST_F(TiesSlursTest, StaleOrWrongEndsDrawNothing) {
    CQNMsg* a = Note(0, 64);
    CQNMsg* b = Note(0, 192);
    CQNMsg* rest = AddSymbol(Meas(0, 1), QNMSG_REST, 10);
    CQNMsg* tie = Tie(a, b);
    At(a);
    for (LONG key : {LONG{0}, LONG{-5}, LONG{0x7FFFFFF0}, static_cast<LONG>(rest->m_dwKey)}) {
        SCOPED_TRACE(key);
        tie->m_lNoteHeight = key;
        EXPECT_EQ(View().DrawTieSlur(*tie, 1), -1);
        EXPECT_EQ(View().DrawTieSlur(*tie, 0), -1);
    }
    EXPECT_TRUE(rec->calls.empty());
    // A curve without width is drawn as nothing, its handles still placed.
    tie->m_lNoteHeight = static_cast<LONG>(b->m_dwKey);
    tie->m_nHeadType = 1;
    EXPECT_EQ(View().DrawTie(*tie, 100, 200, 100, 0, 0), -1);
    EXPECT_TRUE(rec->Of(RecordedOp::Arc).empty());
    EXPECT_EQ(HandleCentre(tie, 0).x, 100);
}

// Pixels of a tie on a raster: one connected stroke, thicker in the middle than at
// its ends, arching to the side its curve height says.
TEST_F(TiesSlursTest, ATieIsOneCurveArchingToItsSide) {
    for (int side : {-1, 1}) {
        SCOPED_TRACE(side);
        View().QNClose();
        CDC raster;
        ASSERT_TRUE(raster.Attach(platform::CreateRasterDC(200, 100, 96)));
        raster.PatBlt(0, 0, 200, 100, WHITENESS);
        ASSERT_EQ(View().QNOpen(&raster, doc.get(), 0), 1);
        CQNMsg tie;
        tie.m_byKind = QNMSG_TIE;
        tie.m_nHeadType = 1;
        tie.m_nStemDraw = static_cast<short>(16 * side);  // a line spacing
        EXPECT_EQ(View().DrawTie(tie, 20, 50, 180, 0, 0), 1);
        View().QNClose();
        std::set<std::pair<int, int>> ink;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
                if (platform::ReadPixel(raster.m_hDC, x, y) != RGB(255, 255, 255)) ink.insert({x, y});
        ASSERT_FALSE(ink.empty());
        // Connected (8-neighbourhood).
        std::set<std::pair<int, int>> seen{*ink.begin()};
        std::queue<std::pair<int, int>> todo;
        todo.push(*ink.begin());
        while (!todo.empty()) {
            const auto [x, y] = todo.front();
            todo.pop();
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    if (ink.count({x + dx, y + dy}) && seen.insert({x + dx, y + dy}).second) todo.push({x + dx, y + dy});
        }
        EXPECT_EQ(seen.size(), ink.size());
        // The ends lie at the given points; the middle a line spacing to the side.
        int minX = 200, maxX = 0, colTop = 100, colBottom = -1;
        for (const auto& [x, y] : ink) {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            if (x == 100) colTop = std::min(colTop, y), colBottom = std::max(colBottom, y);
        }
        // (An arc leaves out its last pixel, as every one-pixel line does.)
        EXPECT_NEAR(minX, 20, 2);
        EXPECT_NEAR(maxX, 180, 2);
        ASSERT_GE(colBottom, 0);
        EXPECT_NEAR((colTop + colBottom) / 2.0, 50 + 8 * side - side, 2);
        EXPECT_GE(colBottom - colTop + 1, 2);  // two pixels thick at the apex
        int endTop = 100, endBottom = -1;
        for (const auto& [x, y] : ink)
            if (x == 21) endTop = std::min(endTop, y), endBottom = std::max(endBottom, y);
        EXPECT_LE(endBottom - endTop, colBottom - colTop);
        raster.Detach();
    }
}


TEST_F(TiesSlursTest, APrintedTieCoversTheBandTheScreenTieCovers) {
    // The same tie on a screen raster and on a PDF printer of the same resolution (the
    // printer draws the stack of arcs as one outline); the PDF rendered back by poppler.
    const std::string path = ::testing::TempDir() + "printed-tie.pdf";
    HDC printer = platform::CreateVectorDC(path, platform::VectorFormat::Pdf, 150, 75, 96);  // 200 x 100 px
    ASSERT_NE(printer, nullptr);
    HDC screen = platform::CreateRasterDC(200, 100, 96);
    ::PatBlt(screen, 0, 0, 200, 100, WHITENESS);
    DOCINFOA info{};
    info.cbSize = sizeof info;
    info.lpszDocName = "tie";
    ASSERT_GT(::StartDocA(printer, &info), 0);
    ASSERT_GT(::StartPage(printer), 0);
    for (HDC hdc : {screen, printer}) {
        View().QNClose();
        CDC target;
        ASSERT_TRUE(target.Attach(hdc));
        ASSERT_EQ(View().QNOpen(&target, doc.get(), hdc == printer ? 1 : 0), 1);
        CQNMsg tie;
        tie.m_byKind = QNMSG_TIE;
        tie.m_nHeadType = 1;
        tie.m_nStemDraw = -32;  // two line spacings up
        EXPECT_EQ(View().DrawTie(tie, 20, 60, 180, 0, 0), 1);
        View().QNClose();
        target.Detach();
    }
    ASSERT_GT(::EndPage(printer), 0);
    ASSERT_GT(::EndDoc(printer), 0);
    ::DeleteDC(printer);
    int width = 0;
    const std::vector<std::string> printed = RenderedRows(path, width, 96);
    std::remove(path.c_str());
    if (printed.empty()) {
        ::DeleteDC(screen);
        GTEST_SKIP() << "pdftoppm is not installed";
    }
    ASSERT_EQ(width, 200);
    // Column by column, the ink runs over the same rows (a pixel of rounding either way).
    int thickest = 0;
    for (int x = 30; x <= 170; x += 10) {
        int top[2] = {100, 100}, bottom[2] = {-1, -1};
        for (int y = 0; y < 100; ++y) {
            const bool ink[2] = {::GetPixel(screen, x, y) != RGB(255, 255, 255),
                                 static_cast<unsigned char>(printed[static_cast<size_t>(y)][static_cast<size_t>(x)]) < 128};
            for (int k = 0; k < 2; ++k)
                if (ink[k]) top[k] = std::min(top[k], y), bottom[k] = std::max(bottom[k], y);
        }
        SCOPED_TRACE(x);
        ASSERT_GE(bottom[0], 0);
        ASSERT_GE(bottom[1], 0);
        EXPECT_NEAR(top[1], top[0], 1);
        EXPECT_NEAR(bottom[1], bottom[0], 1);
        thickest = std::max(thickest, bottom[1] - top[1] + 1);
    }
    EXPECT_GE(thickest, 2);  // two pixels at the apex, as on the screen
    ::DeleteDC(screen);
}
}  // namespace
