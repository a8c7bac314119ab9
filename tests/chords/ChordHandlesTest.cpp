// The handles of a chord symbol follow its parts: the fret board's and the rhythm
// pattern's places, and only the parts it shows can be hit.
#include <gtest/gtest.h>

#include "chords/ChordSymbol.h"
#include "model/CtrlTool.h"
#include "model/QNCtrlPoint.h"
#include "ScoreFixture.h"

namespace {

class ChordHandlesTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        savedShowRhythm = CQNCtrlTool::m_bShowRhythm;
        Build(1, 1);
        chord = new CChordSymbol;
        chord->m_FretBoard.m_nX = 10;
        chord->m_FretBoard.m_nY = -40;
        ASSERT_EQ(Meas(0, 0)->AddMsg(chord, 1), 1);
    }
    void TearDown() override {
        CQNCtrlTool::m_bShowRhythm = savedShowRhythm;
        ScoreTest::TearDown();
    }
    RECT Handle(int i) { return chord->m_arrCtrlPoint.GetAt(i)->m_rect; }
    // The extents the chord's drawing gives its name, fret board and rhythm name.
    void Drawn() {
        chord->m_arrCtrlPoint.GetAt(0)->m_rect = RECT{0, -20, 30, 0};
        chord->m_arrCtrlPoint.GetAt(1)->m_rect = RECT{10, -80, 40, -40};
        chord->m_arrCtrlPoint.GetAt(2)->m_rect = RECT{0, 10, 30, 20};
    }
    int Hit(LONG x, LONG y) {
        chord->m_byCurCtrlPoint = 99;
        return chord->GetCtrlPoint(POINT{x, y}, POINT{0, 0}, 0) ? chord->m_byCurCtrlPoint : -1;
    }

    CChordSymbol* chord = nullptr;
    LONG savedShowRhythm = 0;
};

TEST_F(ChordHandlesTest, HandlesSitAtTheFretBoardAndTheRhythm) {
    ASSERT_EQ(chord->m_arrCtrlPoint.GetSize(), 3);
    EXPECT_EQ(Handle(1).left, 10);
    EXPECT_EQ(Handle(1).top, -40);
    EXPECT_EQ(Handle(2).left, 0);
    EXPECT_EQ(Handle(2).right, 0);

    chord->m_pRhythm = new CRhythm;
    chord->m_pRhythm->m_nX = 6;
    chord->m_pRhythm->m_nY = 25;
    CQNCtrlTool::m_bShowRhythm = 0;
    doc.m_CtrlTool.m_bShowRhythmDoc = 0;
    chord->MakeMsgCtrlPoint();
    EXPECT_EQ(Handle(2).left, 0);  // not shown: no place
    EXPECT_EQ(Handle(2).top, 0);
    doc.m_CtrlTool.m_bShowRhythmDoc = 1;
    chord->MakeMsgCtrlPoint();
    EXPECT_EQ(Handle(2).left, 6);
    EXPECT_EQ(Handle(2).top, 25);
}

TEST_F(ChordHandlesTest, OnlyShownPartsAreHit) {
    Drawn();
    chord->m_bShowName = 1;
    chord->m_bShowFret = 0;
    EXPECT_EQ(Hit(5, -5), 0);
    EXPECT_EQ(Hit(20, -60), -1);
    EXPECT_EQ(Hit(5, 15), -1);  // no rhythm

    chord->m_bShowName = 0;
    chord->m_bShowFret = 1;
    chord->m_pRhythm = new CRhythm;
    EXPECT_EQ(Hit(5, -5), -1);
    EXPECT_EQ(Hit(20, -60), 1);
    EXPECT_EQ(Hit(5, 15), 2);
}

TEST_F(ChordHandlesTest, StaffSizeMovesTheFretBoardByItsOffset) {
    Drawn();
    chord->m_bShowFret = 1;
    Staff(0)->m_nValue = 150;
    // The fret board's offset -40 becomes -60: its handle moves up by 20, keeping its size.
    EXPECT_EQ(Hit(20, -90), 1);
    EXPECT_EQ(Hit(20, -50), -1);
    CRect out;
    chord->ConvertRectByZoom(CRect(0, -20, 30, 0), out, 0);
    EXPECT_EQ(out, CRect(0, -20, 30, 0));  // the name's handle stays
}

}  // namespace
