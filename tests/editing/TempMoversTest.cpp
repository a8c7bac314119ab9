// Moving a lyric sideways and dragging a staff name: what the drag writes back, the undo
// step it opens, and that Alt never makes a copy.
#include <cstring>

#include "GestureHost.h"
#include "RecordingDC.h"
#include "editing/TempMovers.h"
#include "model/QNDoc.h"
#include "model/QNPage.h"

namespace {

std::vector<LONG> XY(POINT p) { return {p.x, p.y}; }
std::vector<LONG> Box(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

class MoverTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        doc->m_bUndoEnabled = 1;
        note = Put(Meas(0, 0), QNMSG_NOTE, 64, -10);
        lyric = NewSymbol(QNMSG_LYRIC, -3, 12);
        BYTE head[tagLYRICSUNIT::kSize + 3] = {};
        tagLYRICSUNIT unit{0, 0, 12, 0, 3};
        unit.ToBytes(head);
        std::memcpy(head + tagLYRICSUNIT::kSize, "la-", 3);
        EXPECT_GT(lyric->SetHead(sizeof head, head), 0);
        ASSERT_GE(note->AddMsg(lyric, 1, 0), 0);
        // The box the lyric's last drawing left around its drawing point.
        lyric->m_nAcciGap = -9;
        lyric->m_nStemDraw = 0;
        lyric->m_nDotGap = 9;
        lyric->m_nMarkGap = 11;
        doc->m_bModified = 0;
    }
    // The lyric as the host hands it over: a copy in the message part (its x, y the
    // start of the drag), the lyric itself as the edited symbol.
    void Fill(CTempLyricMsg& t) { t.CQNMsg::operator=(*lyric); }
    CQNMsg* LyricOf(CQNMsg* n) {
        return FindMsg(n, [](CQNMsg* p) { return p->m_byKind == QNMSG_LYRIC; });
    }

    CQNMsg* note = nullptr;
    CQNMsg* lyric = nullptr;
};

// Only the horizontal travel counts; a change marks the document and can be undone.
TEST_F(MoverTest, LyricTakesTheHorizontalTravel) {
    struct Row {
        const char* name;
        std::vector<POINT> pts;
        short x;
        LONG modified;
    };
    const Row rows[] = {
        {"vertical only", {{100, 100}, {100, 130}, {100, 80}}, -3, 0},
        {"17 right", {{100, 100}, {110, 120}, {117, 90}}, 14, 1},
        {"back where it began", {{100, 100}, {140, 100}, {100, 100}}, -3, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        lyric->m_nX = -3;
        doc->m_bModified = 0;
        CTempLyricMsg t;
        Fill(t);
        Raster raster;
        EXPECT_EQ(PlayGesture(t, *doc, &raster.dc, r.pts, lyric), 1);
        EXPECT_EQ(lyric->m_nX, r.x);
        EXPECT_EQ(lyric->m_nY, 12);
        // The sprite stands at the lyric's x plus the travel; its y never moves.
        EXPECT_EQ(XY(t.GetOriginalPoint()), XY(CPoint(r.x, 12)));
        EXPECT_EQ(Box(t.GetBoundingRect()), Box(CRect(-9, 0, 9, 13)));
        EXPECT_EQ(doc->m_bModified, r.modified);
    }
    // The drag backed up the note's measure: undo puts the old offset back.
    ASSERT_EQ(doc->Feedback(), 1);
    CQNMsg* restored = LyricOf(FindMsg(Meas(0, 0), [](CQNMsg* p) { return p->m_byKind == QNMSG_NOTE; }));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->m_nX, -3);
}

// Alt held at the press moves all the same: the first step erases the lyric.
TEST_F(MoverTest, AltNeverCopiesALyric) {
    lyric->m_nX = 60;  // where the raster shows it
    lyric->m_nY = 40;
    CTempLyricMsg t;
    Fill(t);
    KeysHeld alt(true, false);
    ASSERT_EQ(t.BeginDrag(POINT{100, 100}, doc.get(), 100, lyric, 0), 1);
    EXPECT_EQ(t.m_byCopyMode, 0);
    Raster raster;
    const auto before = raster.Pixels();
    // The lyric as the view shows it is where the sprite stands: the first step takes
    // it away and draws it 20 on; a step back leaves the picture as the view had it.
    t.CalcBoundingRect(&raster.dc, 0, 0);
    t.Drag(&raster.dc, POINT{120, 100});
    t.Drag(&raster.dc, POINT{100, 100});
    EXPECT_EQ(Differing(raster.Pixels(), before), 0);
}

TEST_F(MoverTest, LyricWithoutDocumentOrEditedSymbol) {
    CTempLyricMsg t;
    Fill(t);
    EXPECT_EQ(t.BeginDrag(POINT{0, 0}, nullptr, 100, lyric, 0), -1);
    EXPECT_EQ(doc->m_arrBackup.GetSize(), 0);
    // A gesture without an edited lyric changes nothing, and still ends well.
    EXPECT_EQ(PlayGesture(t, *doc, nullptr, {{0, 0}, {40, 0}}), 1);
    EXPECT_EQ(lyric->m_nX, -3);
    EXPECT_EQ(doc->m_bModified, 0);
}

class StaffNameTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        doc->m_bUndoEnabled = 1;
        name.m_byKind = QNMSG_STAFFNAME;
        EXPECT_GT(name.SetHead(5, reinterpret_cast<const BYTE*>("Piano")), 0);
        name.m_nX = 40;
        name.m_nY = 200;
    }
    CQNMsg name;
};

// The travel stays in the offsets for the caller; the page is backed up first.
TEST_F(StaffNameTest, TravelIsHandedToTheCaller) {
    struct Row {
        std::vector<POINT> pts;
        bool alt;
        CPoint offsets;
    };
    const Row rows[] = {
        {{{60, 210}, {90, 180}, {60, 210}}, false, {0, 0}},
        {{{60, 210}, {70, 205}, {90, 198}}, false, {30, -12}},
        {{{60, 210}, {55, 230}}, true, {-5, 20}},
    };
    for (const Row& r : rows) {
        doc->ResetBackup();
        CTempStaffNameMsg t;
        t.CQNMsg::operator=(name);
        t.m_nCx = 99;  // whatever the copy carried
        EXPECT_EQ(PlayGesture(t, *doc, nullptr, r.pts, &name, 0, r.alt), 1);
        EXPECT_EQ(t.m_byCopyMode, 0);
        EXPECT_EQ(XY(CPoint(t.m_nCx, t.m_nCy)), XY(r.offsets));
        EXPECT_EQ(XY(t.GetOriginalPoint()), XY(CPoint(40 + r.offsets.x, 200 + r.offsets.y)));
        ASSERT_EQ(doc->m_arrBackup.GetSize(), 1);
        EXPECT_EQ(doc->m_arrBackup[0]->nType, 7);
        EXPECT_EQ(doc->m_arrBackup[0]->pObject, Page(0));
        EXPECT_EQ(name.m_nX, 40);  // nothing of the score changes here
    }
    CTempStaffNameMsg none;
    EXPECT_EQ(none.BeginDrag(POINT{0, 0}, nullptr, 100, &name, 0), -1);
}

// The sprite lies left of the point and is centred on it vertically, in the settings'
// staff-name font.
TEST_F(StaffNameTest, SpriteLiesLeftOfThePoint) {
    CTempStaffNameMsg t;
    t.CQNMsg::operator=(name);
    ASSERT_EQ(t.BeginDrag(POINT{40, 200}, doc.get(), 100, &name, 0), 1);
    HDC hdc = platform::CreateRecordingDC(96);
    CDC dc;
    dc.Attach(hdc);
    platform::Recording* rec = platform::RecordingOf(hdc);
    rec->Clear();
    t.DrawDraging(&dc);
    const auto texts = rec->Of(platform::RecordedOp::Text);
    ASSERT_FALSE(texts.empty());
    const CRect r = t.GetBoundingRect();
    EXPECT_GT(r.Width(), 0);
    EXPECT_EQ(r.right, 0);
    EXPECT_EQ(r.bottom, -r.top);
    EXPECT_EQ(XY(texts[0]->points[0]), XY(CPoint(40 + r.left, 200 + r.top)));
    EXPECT_EQ(texts[0]->state.fontFace, std::string(doc->m_CtrlTool.m_lfFont4.lfFaceName));
    dc.Detach();
    ::DeleteDC(hdc);
}

}  // namespace
