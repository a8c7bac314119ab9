#include <memory>

#include "GestureHost.h"
#include "editing/TempLines.h"
#include "render/MemoryDC.h"

namespace {

// A sprite temporary: a black 9 x 7 block around its first point, which follows the
// mouse.
class SpriteProbe : public CQNMsg, public CTempMsg {
public:
    void DrawDraging(CDC* pDC) override {
        m_rcBound = CRect(-4, -3, 5, 4);
        CRect block(m_rcBound);
        block.OffsetRect(m_ptP.x, m_ptP.y);
        pDC->FillSolidRect(&block, RGB(0, 0, 0));
    }
    void UpdateDragingParameter(CPoint point) override { m_ptP = point; }
};

// The pixels of a picture drawn once at a point on a fresh raster.
std::vector<COLORREF> ProbeShownAt(CPoint at, CQNDoc* pDoc) {
    Raster r;
    SpriteProbe probe;
    probe.OnMouseMove(at, &r.dc, pDoc, 100);
    return r.Pixels();
}

}  // namespace

// Previews never repaint: a sprite drawn twice at one place leaves the view as it was,
// a move leaves exactly one picture, and the first step draws no stray copy.
TEST_F(EditTest, SpritePreviewStepsLeaveOnePicture) {
    Raster r;
    const auto background = r.Pixels();
    SpriteProbe probe;
    probe.OnMouseMove(CPoint(60, 80), &r.dc, doc.get(), 100);
    const auto atA = r.Pixels();
    EXPECT_EQ(Differing(background, atA), 63);  // the block only, nothing at the unset point
    EXPECT_EQ(atA, ProbeShownAt(CPoint(60, 80), doc.get()));
    ASSERT_NE(probe.m_pSprite, nullptr);
    EXPECT_EQ(probe.GetBoundingRect(), CRect(-4, -3, 5, 4));
    EXPECT_EQ(probe.GetOriginalPoint(), CPoint(60, 80));

    probe.OnMouseMove(CPoint(60, 80), &r.dc, doc.get(), 100);  // same point, same zoom
    EXPECT_EQ(r.Pixels(), atA);
    probe.OnMouseMove(CPoint(150, 90), &r.dc, doc.get(), 100);
    EXPECT_EQ(r.Pixels(), ProbeShownAt(CPoint(150, 90), doc.get()));

    // A new zoom at the same point takes the sprite off and leaves it off; the next move
    // shows one picture, none left at the old place.
    probe.OnMouseMove(CPoint(150, 90), &r.dc, doc.get(), 200);
    EXPECT_EQ(r.Pixels(), background);
    EXPECT_EQ(probe.m_bSpriteValid, 0);
    probe.OnMouseMove(CPoint(150, 90), &r.dc, doc.get(), 200);
    EXPECT_EQ(r.Pixels(), background);
    probe.OnMouseMove(CPoint(40, 120), &r.dc, doc.get(), 200);
    EXPECT_EQ(r.Pixels(), ProbeShownAt(CPoint(40, 120), doc.get()));
    EXPECT_EQ(probe.m_nZoom, 200);

    // The sprite blitted twice at one place restores every pixel.
    const auto shown = r.Pixels();
    probe.m_pSprite->MemCopyBits(&r.dc, 200, 30, 0);
    EXPECT_NE(r.Pixels(), shown);
    probe.m_pSprite->MemCopyBits(&r.dc, 200, 30, 0);
    EXPECT_EQ(r.Pixels(), shown);
}

TEST_F(EditTest, SpriteDragErasesTheMovedSymbolUnlessCopying) {
    for (bool alt : {false, true}) {
        SCOPED_TRACE(alt ? "copy" : "move");
        Raster r;
        const auto background = r.Pixels();
        SpriteProbe probe;
        probe.OnMouseMove(CPoint(60, 80), &r.dc, doc.get(), 100);  // the symbol as the view shows it
        const auto shown = r.Pixels();
        {
            KeysHeld keys(alt, false);
            ASSERT_EQ(probe.BeginDrag(CPoint(60, 80), doc.get(), 100, nullptr, 0), 1);
        }
        EXPECT_EQ(probe.m_byCopyMode, alt ? 1 : 0);
        probe.Drag(&r.dc, CPoint(150, 90));
        EXPECT_EQ(probe.m_byCopyMode, alt ? 2 : 0);
        probe.Drag(&r.dc, CPoint(40, 120));
        // Taking the last preview off leaves what the view showed before the drag: the
        // symbol in a copy, nothing in a move.
        probe.m_pSprite->MemCopyBits(&r.dc, 40 - 4, 120 - 3, 0);
        EXPECT_EQ(r.Pixels(), alt ? shown : background);
        // A preview-only temporary makes nothing: the end of its gesture adds no symbol.
        EXPECT_EQ(probe.EndDrag(CPoint(40, 120)), 0);
        EXPECT_EQ(page0()->GetMsgNum(), 0);
    }
}

// Without a context the sprite is built on the screen's, and blits like any other.
TEST_F(EditTest, ASpriteBuiltOnTheScreensContext) {
    SpriteProbe probe;
    probe.m_ptP = CPoint(0, 0);
    ASSERT_EQ(probe.CalcBoundingRect(nullptr, 0, 0), 1);
    ASSERT_NE(probe.m_pSprite, nullptr);
    Raster r;
    const auto background = r.Pixels();
    probe.m_pSprite->MemCopyBits(&r.dc, 50, 50, 0);
    EXPECT_EQ(Differing(background, r.Pixels()), 63);
    probe.m_pSprite->MemCopyBits(&r.dc, 50, 50, 0);
    EXPECT_EQ(r.Pixels(), background);
}

// A moved custom symbol is previewed as a sprite even by an outline temporary.
TEST_F(EditTest, AGrabbedCustomSymbolTakesTheSpritePath) {
    CQNMsg custom;
    custom.m_byKind = QNMSG_CUSTOM;
    custom.m_byParentType = QNOBJ_PAGE;
    CTempLineMsg temp;
    Raster r;
    ASSERT_EQ(temp.BeginDrag(CPoint(100, 100), doc.get(), 100, &custom, 2), 1);
    temp.Drag(&r.dc, CPoint(120, 110));
    EXPECT_NE(temp.m_pSprite, nullptr);
    EXPECT_EQ(temp.m_bSpriteValid, 1);
}

// The gesture's step is taken at its end: until then the pending one stays.
TEST_F(EditTest, BeginDragNeedsADocumentAndKeepsThePendingUndoStep) {
    CTempLineMsg line;
    EXPECT_EQ(line.BeginDrag(CPoint(10, 10), nullptr, 150, nullptr, 3), -1);
    EXPECT_EQ(line.m_pDoc, nullptr);
    EXPECT_EQ(line.m_nZoom, 100);
    EXPECT_EQ(line.m_nPart, 0);
    EXPECT_EQ(line.EndDrag(CPoint(20, 20)), 0);  // no gesture: nothing to make

    EXPECT_EQ(page0()->Backup(), 1);
    ASSERT_GT(doc->m_arrBackup.GetSize(), 0);
    const int pending = doc->m_arrBackup.GetSize();
    EXPECT_EQ(line.BeginDrag(CPoint(10, 10), doc.get(), 150, nullptr, 3), 1);
    EXPECT_EQ(doc->m_arrBackup.GetSize(), pending);
    EXPECT_EQ(line.m_pDoc, doc.get());
    EXPECT_EQ(line.CTempMsg::m_pPage, page0());  // the symbol part has a page of its own
    EXPECT_EQ(line.m_pCtrlTool, &doc->m_CtrlTool);
    EXPECT_EQ(line.m_pFontDatas, &doc->m_FontDatas);
    EXPECT_EQ(line.m_nZoom, 150);
    EXPECT_EQ(line.m_nPart, 3);
}

// A temporary goes whole through either base, sprite and all; a copy owns no sprite.
TEST_F(EditTest, TemporariesOwnTheirSpriteAlone) {
    auto withSprite = [](CTempMsg& t) {
        t.m_rcBound = CRect(0, 0, 8, 8);
        EXPECT_EQ(t.CalcBoundingRect(nullptr, 0, 0), 1);  // on the screen's context
        EXPECT_NE(t.m_pSprite, nullptr);
        EXPECT_EQ(t.m_bSpriteValid, 1);
    };
    CQNMsg* asMsg = new CTempLineMsg;
    withSprite(*static_cast<CTempLineMsg*>(asMsg));
    delete asMsg;
    CTempMsg* asTemp = new CTempLineMsg;
    withSprite(*asTemp);
    delete asTemp;

    CTempLineMsg a, b;
    withSprite(a);
    a.m_ptQ = CPoint(7, 9);
    b = a;
    EXPECT_EQ(b.m_pSprite, nullptr);
    EXPECT_EQ(b.m_bSpriteValid, 0);
    EXPECT_EQ(b.m_ptQ, CPoint(7, 9));
    CTempMsg copied(a);
    EXPECT_EQ(copied.m_pSprite, nullptr);
    EXPECT_EQ(copied.m_bSpriteValid, 0);
    EXPECT_NE(a.m_pSprite, nullptr);
}

// A line grabbed by its middle and moved: gone from its old place (undo brings it back),
// or, with Alt, kept beside a second one.
TEST_F(EditTest, MovingAndCopyingAPageLevelLine) {
    CQNPage* empty = AddEmptyPage();
    doc->m_nCurPage = 1;
    CQNMsg proto;
    proto.m_byKind = QNMSG_LINE;
    proto.m_nX = 10;
    proto.m_nY = 20;
    proto.m_nCx = 100;
    proto.m_nCy = 50;
    proto.m_dwColor = RGB(0, 0, 255);
    proto.m_lNoteHeight = 2;
    const POINT o{empty->m_rcPage.left, empty->m_rcPage.top};
    // Whatever staff the last hit test left current, a page-level symbol's pixels are
    // not scaled by its size.
    doc->m_pCurStaff = Score()->GetStaff(1);
    ASSERT_EQ(doc->m_pCurStaff->m_nValue, 50);
    for (bool alt : {false, true}) {
        SCOPED_TRACE(alt ? "copy" : "move");
        while (empty->GetMsgNum() > 0) empty->RemoveMsg(0);
        CQNMsg* line = doc->AddMsg(empty, &proto, 1, 0);
        ASSERT_NE(line, nullptr);
        CTempLineMsg temp;
        const POINT grab{o.x + 60, o.y + 45};
        EXPECT_EQ(PlayGesture(temp, *doc, nullptr, {grab, {grab.x + 15, grab.y}, {grab.x + 30, grab.y + 5}}, line, 2,
                              alt),
                  1);
        EXPECT_EQ(temp.m_pEditMsg, nullptr);
        ASSERT_EQ(empty->GetMsgNum(), alt ? 2 : 1);
        const CQNMsg* moved = empty->GetMsg(static_cast<short>(empty->GetMsgNum() - 1));
        EXPECT_EQ(std::vector<int>({moved->m_byKind, moved->m_nX, moved->m_nY, moved->m_nCx, moved->m_nCy}),
                  std::vector<int>({QNMSG_LINE, 40, 25, 100, 50}));
        // A moved symbol keeps its own colour and thickness.
        EXPECT_EQ(moved->m_dwColor, RGB(0, 0, 255));
        EXPECT_EQ(moved->m_lNoteHeight, 2);
        if (!alt) {
            doc->Feedback();
            ASSERT_EQ(empty->GetMsgNum(), 1);
            EXPECT_EQ(empty->GetMsg(0)->m_nX, 10);
            EXPECT_EQ(empty->GetMsg(0)->m_nY, 20);
        } else {
            EXPECT_EQ(empty->GetMsg(0), line);
        }
    }
}

// A page-level symbol moved on a page with lines becomes a symbol of the nearest
// measure; the page it left is the one backed up.
TEST_F(EditTest, APageLevelLineMovedOntoLinesJoinsTheNearestMeasure) {
    CQNMsg proto;
    proto.m_byKind = QNMSG_LINE;
    proto.m_nX = 260;
    proto.m_nY = 120;
    proto.m_nCx = 90;
    proto.m_nCy = 10;
    CQNMsg* line = doc->AddMsg(page0(), &proto, 1, 0);
    ASSERT_NE(line, nullptr);
    const POINT o = Origin();
    CTempLineMsg temp;
    EXPECT_EQ(PlayGesture(temp, *doc, nullptr, {{o.x + 300, o.y + 125}, {o.x + 301, o.y + 125}}, line, 2), 1);
    EXPECT_EQ(page0()->GetMsgNum(), 0);
    CQNMeas* m = Meas(0, 1);
    ASSERT_EQ(m->GetMsgNum(), 1);
    const CQNMsg* moved = m->GetMsg(0);
    EXPECT_EQ(moved->m_nX, m->AbsXToMeasX(60));
    EXPECT_EQ(moved->m_nY, -20);
    EXPECT_EQ(doc->m_pCurMeas, m);
    EXPECT_EQ(doc->m_nCaretMeasNo, 2);
    bool pageBackedUp = false;
    for (int i = 0; i < doc->m_arrBackup.GetSize(); ++i)
        pageBackedUp |= doc->m_arrBackup.GetAt(i)->pObject == page0();
    EXPECT_TRUE(pageBackedUp);
}

// A move whose add would be refused for memory leaves the symbol where it was.
TEST_F(EditTest, AMoveRefusedForMemoryKeepsTheSymbol) {
    CQNMsg proto;
    proto.m_byKind = QNMSG_LINE;
    proto.m_nX = 64;
    proto.m_nCx = 30;
    CQNMsg* line = doc->AddMsg(Meas(0, 1), &proto, 1, 0);
    ASSERT_NE(line, nullptr);
    const POINT at = At(Line(0, 0), 0, 1, 64, 0);
    ASSERT_EQ(doc->GetPointedNearMeas(at, nullptr, 1, nullptr), Meas(0, 1));
    const POINT o = Origin();
    CTempLineMsg temp;
    short result = 0;
    {
        MemoryShortage shortage;
        result = PlayGesture(temp, *doc, nullptr, {{o.x + at.x, o.y + at.y}, {o.x + at.x + 20, o.y + at.y}}, line, 2);
    }
    EXPECT_EQ(result, 0);
    ASSERT_EQ(Meas(0, 1)->GetMsgNum(), 1);
    EXPECT_EQ(Meas(0, 1)->GetMsg(0), line);
    EXPECT_EQ(line->m_nX, 64);
}
