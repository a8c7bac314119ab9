// Placing and moving a custom symbol: page-level placement, the size given by the host,
// the drag steps per handle, and a sprite rebuilt from the head block, which may come
// damaged from a stored score.
#include "CustomBlock.h"
#include "GestureHost.h"
#include "RecordingDC.h"
#include "chords/CustomSymbol.h"
#include "editing/TempCustomSymbol.h"
#include "model/QNDoc.h"
#include "model/QNPage.h"
#include "render/MemoryDC.h"

namespace {

std::vector<LONG> XY(POINT p) { return {p.x, p.y}; }
std::vector<LONG> Box(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

class CustomTempTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        doc->m_bUndoEnabled = 1;
        doc->m_CtrlTool.m_lSetting3 = static_cast<LONG>(RGB(0, 120, 0));
        doc->m_CtrlTool.m_wSetting1 = 2;
        doc->m_CtrlTool.m_wCurVoice = 0x0102;
        // A line 40 long and a box, black, two pixels wide.
        block = CustomBlock(0)
                    .Stroke(CUSTOM_LINE, 1, {{0, 0}, {40, 0}})
                    .Stroke(CUSTOM_RECTANGLE, 1, {{0, 10}, {20, 30}})
                    .Bytes();
    }
    void Fill(CTempCustomSymbolMsg& t, const std::vector<BYTE>& head) {
        EXPECT_GT(t.SetHead(static_cast<short>(head.size()), head.data()), 0);
    }
    // The page-level symbols of a page.
    static std::vector<CQNMsg*> OnPage(CQNPage* page) {
        std::vector<CQNMsg*> v;
        for (short i = 0; i < page->GetMsgNum(); ++i) v.push_back(page->GetMsg(i));
        return v;
    }
    POINT View(POINT page) { return POINT{page.x + Origin().x, page.y + Origin().y}; }

    std::vector<BYTE> block;
};

// Dropped over a measure or on a page without lines, it is the current page's, at the
// point relative to the page, with its picture.
TEST_F(CustomTempTest, DroppedSymbolsArePageLevel) {
    CQNPage* empty = AddEmptyPage();
    for (int p : {0, 1}) {
        SCOPED_TRACE(p);
        doc->m_nCurPage = static_cast<short>(p);
        CQNPage* page = p == 0 ? page0() : empty;
        const POINT at = p == 0 ? At(Line(0, 0), 0, 1, 128, -20) : POINT{70, 90};
        CTempCustomSymbolMsg t;
        Fill(t, block);
        // The host previews it under the mouse, then places it there.
        Raster raster;
        ASSERT_EQ(t.OnMouseMove(View(at), &raster.dc, doc.get(), 100), 1);
        EXPECT_EQ(t.EndDrag(View(at)), 1);
        const auto msgs = OnPage(page);
        ASSERT_EQ(msgs.size(), 1u);
        const CQNMsg& m = *msgs[0];
        EXPECT_EQ(std::vector<int>({m.m_byKind, m.m_byParentType, m.m_nX, m.m_nY, m.m_byVoice}),
                  std::vector<int>({QNMSG_CUSTOM, QNOBJ_PAGE, static_cast<int>(at.x), static_cast<int>(at.y), 2}));
        EXPECT_EQ(m.m_pPage, page);
        EXPECT_EQ(m.m_pParent, nullptr);
        EXPECT_EQ(m.m_dwColor, RGB(0, 120, 0));
        BYTE* head = nullptr;
        EXPECT_EQ(m.GetHead(head), static_cast<short>(block.size()));
    }
    EXPECT_EQ(Meas(0, 1)->GetMsgNum(), 0);
}

// The host's rectangle gives the size; a move leaves the old place, Alt keeps it.
TEST_F(CustomTempTest, AddWithASize) {
    {
        CTempCustomSymbolMsg t;
        Fill(t, block);
        ASSERT_EQ(t.BeginDrag(View(POINT{100, 100}), doc.get(), 100, nullptr, 0), 1);
        EXPECT_EQ(t.AddCustomSymbolMsg(View(POINT{100, 100}), CRect(5, 5, 205, 105)), 1);
    }
    auto msgs = OnPage(page0());
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(std::vector<int>({msgs[0]->m_nX, msgs[0]->m_nY, msgs[0]->m_nCx, msgs[0]->m_nCy,
                                static_cast<int>(msgs[0]->m_lNoteHeight), msgs[0]->m_wSize}),
              std::vector<int>({100, 100, 200, 100, 2, 16}));
    msgs[0]->m_dwColor = RGB(1, 2, 3);

    for (bool alt : {true, false}) {
        SCOPED_TRACE(alt);
        CQNMsg* edited = OnPage(page0()).back();
        const size_t before = OnPage(page0()).size();
        CTempCustomSymbolMsg t;
        t.CQNMsg::operator=(*edited);
        {
            KeysHeld keys(alt, false);
            ASSERT_EQ(t.BeginDrag(View(POINT{110, 110}), doc.get(), 100, edited, 0), 1);
        }
        t.Drag(nullptr, View(POINT{150, 130}));
        EXPECT_EQ(t.AddCustomSymbolMsg(View(POINT{140, 120}), CRect(0, 0, 50, 60)), 1);
        msgs = OnPage(page0());
        ASSERT_EQ(msgs.size(), alt ? before + 1 : before);
        const CQNMsg& m = *msgs.back();
        // A moved symbol keeps its colour; only place and size change.
        EXPECT_EQ(std::vector<int>({m.m_nX, m.m_nY, m.m_nCx, m.m_nCy}), std::vector<int>({140, 120, 50, 60}));
        EXPECT_EQ(m.m_dwColor, RGB(1, 2, 3));
    }
    ASSERT_EQ(doc->Feedback(), 1);  // the move is one undo step: the copy comes back
    EXPECT_EQ(OnPage(page0()).size(), 2u);
}

// Handle 0 drags the symbol by its grab, 1 to 3 only the second point, 4 both points by
// the mouse's steps; a new symbol's drag moves only the second point and draws nothing
// on the view.
TEST_F(CustomTempTest, DragStepsByHandle) {
    struct Row {
        int part;
        std::vector<LONG> p, q;
    };
    // Page-level at (30, 40): its anchor is the page origin plus that.
    const CPoint anchor(Origin().x + 30, Origin().y + 40);
    const Row rows[] = {
        {0, {anchor.x + 25, anchor.y - 5}, {0, 0}},
        {2, {anchor.x, anchor.y}, {300, 200}},
        {4, {anchor.x + 25, anchor.y - 5}, {25, -5}},
    };
    CQNMsg stored;
    stored.m_byKind = QNMSG_CUSTOM;
    stored.m_byParentType = QNOBJ_PAGE;
    stored.m_nX = 30;
    stored.m_nY = 40;
    CQNMsg* edited = doc->AddMsg(page0(), &stored, 1, 0);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.part);
        CTempCustomSymbolMsg t;
        t.CQNMsg::operator=(*edited);
        ASSERT_EQ(t.BeginDrag(anchor + CSize(10, 10), doc.get(), 100, edited, r.part), 1);
        EXPECT_EQ(XY(t.GetOriginalPoint()), XY(anchor));
        t.m_ptQ = CPoint(0, 0);
        t.UpdateDragingParameter(CPoint(280, 180));
        t.UpdateDragingParameter(anchor + CSize(35, 5));
        if (r.part == 2) t.UpdateDragingParameter(CPoint(300, 200));
        EXPECT_EQ(XY(t.GetOriginalPoint()), r.p);
        EXPECT_EQ(XY(t.m_ptQ), r.q);
    }

    CTempCustomSymbolMsg fresh;
    Fill(fresh, block);
    HDC hdc = platform::CreateRecordingDC(96);
    CDC dc;
    dc.Attach(hdc);
    ASSERT_EQ(fresh.BeginDrag(CPoint(100, 100), doc.get(), 100, nullptr, 0), 1);
    const CPoint p = fresh.GetOriginalPoint();
    fresh.Drag(&dc, CPoint(140, 150));
    fresh.Drag(&dc, CPoint(160, 170));
    EXPECT_TRUE(platform::RecordingOf(hdc)->calls.empty());
    EXPECT_EQ(XY(fresh.m_ptQ), XY(CPoint(160, 170)));
    EXPECT_EQ(XY(fresh.GetOriginalPoint()), XY(p));
    dc.Detach();
    ::DeleteDC(hdc);
}

// The sprite is the drawing of the head block with its origin at the point; it is built
// once and moved by blits, which leave no trace behind.
TEST_F(CustomTempTest, SpriteShowsThePictureAtThePoint) {
    // The picture as the chord classes write it.
    CCustomSymbol source;
    ASSERT_EQ(source.ReadDataBlock(block.data(), static_cast<int>(block.size())), 1);
    CByteArray written;
    ASSERT_EQ(source.WriteDataBlock(written), 1);
    CRect expected(0, 0, 0, 0);
    for (POSITION pos = source.m_listObject.GetHeadPosition(); pos;) {
        const CRect r = source.m_listObject.GetNext(pos)->GetBoundingRect(0);
        expected.UnionRect(&expected, &r);
    }

    CTempCustomSymbolMsg t;
    EXPECT_GT(t.SetHead(static_cast<short>(written.GetSize()), written.GetData()), 0);
    Raster raster(320, 240);
    raster.dc.FillSolidRect(0, 0, 320, 240, RGB(255, 255, 255));
    const auto blank = raster.Pixels();
    auto px = [&](int x, int y) { return raster.Pixels()[static_cast<size_t>(y * 320 + x)]; };
    ASSERT_EQ(t.OnMouseMove(CPoint(100, 60), &raster.dc, doc.get(), 100), 1);
    EXPECT_EQ(Box(t.GetBoundingRect()), Box(expected));
    EXPECT_NE(px(120, 60), RGB(255, 255, 255));   // on the line
    EXPECT_NE(px(100, 80), RGB(255, 255, 255));   // the box's left side
    EXPECT_EQ(px(110, 80), RGB(255, 255, 255));   // inside it: hollow
    ASSERT_EQ(t.OnMouseMove(CPoint(150, 160), &raster.dc, doc.get(), 100), 1);
    EXPECT_EQ(px(120, 60), RGB(255, 255, 255));
    EXPECT_NE(px(170, 160), RGB(255, 255, 255));
    // The same move again changes nothing; a move back restores the first picture.
    ASSERT_EQ(t.OnMouseMove(CPoint(150, 160), &raster.dc, doc.get(), 100), 1);
    ASSERT_EQ(t.OnMouseMove(CPoint(100, 60), &raster.dc, doc.get(), 100), 1);
    ASSERT_EQ(t.OnMouseMove(CPoint(150, 160), &raster.dc, doc.get(), 100), 1);
    t.OnMouseMove(CPoint(150, 160), &raster.dc, doc.get(), 120);  // a new zoom takes it off
    EXPECT_EQ(raster.Pixels(), blank);
}

// A head block that holds nothing, or whose counts run past its end, gives an empty
// sprite and no picture; nothing outside the block is read.
TEST_F(CustomTempTest, EmptyOrDamagedHeadBlocks) {
    const std::vector<BYTE> empty = CustomBlock(0).Bytes();
    std::vector<BYTE> overrun = block;
    overrun[16] = 200;  // 200 strokes of 40 bytes in a block of a hundred-odd
    std::vector<BYTE> cut(block.begin(), block.begin() + 70);
    for (const std::vector<BYTE>& head : {empty, overrun, cut}) {
        CTempCustomSymbolMsg t;
        Fill(t, head);
        Raster raster;
        const auto before = raster.Pixels();
        ASSERT_EQ(t.OnMouseMove(CPoint(100, 60), &raster.dc, doc.get(), 100), 1);
        EXPECT_TRUE(t.GetBoundingRect().IsRectEmpty());
        ASSERT_NE(t.m_pSprite, nullptr);
        EXPECT_FALSE(t.m_pSprite->m_bCreated && !t.m_pSprite->m_rcArea.IsRectEmpty());
        EXPECT_EQ(raster.Pixels(), before);
    }
}

}  // namespace
