// Measure drawing: the generated whole rest, culling while playing, and the symbol
// dispatch that leaves the origin as it found i
#include <gtest/gtest.h>

#include <functional>

#include "RenderFixture.h"

namespace {

using platform::RecordedOp;

class ViewMeasTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        Score(3);
        Open();
        m = Meas(0, 1);
        m->m_nMeasX = 120;  // content origin x0 = 120 + origin
        m->m_nStaffY = 40;
        m->m_nWidth = 200;
        m->m_rcMeas = RECT{100, 0, 330, 50};
        View().QNSetOrgXY(10, 20);
    }
    CQNMsg* Add(BYTE kind) {
        auto* msg = new CQNMsg(m, POINT{0, 0}, kind, 0, 0, 1, 0, 0, 0, 0);
        m->AddMsg(msg, 1);
        return msg;
    }
    // Where the whole rest was drawn, or (-1, -1).
    POINT Rest() const {
        const auto rests = Glyphs(codeRest[1]);
        return rests.empty() ? POINT{-1, -1} : rests[0]->points[0];
    }

    CQNMeas* m = nullptr;
};

TEST_F(ViewMeasTest, AMeasureWithoutRhythmGetsAWholeRest) {
    // x0 + cw / 2 - s = 130 + 100 - 8, y0 - 2.5 s = 60 - 20.
    const POINT centre{222, 40};
    struct Case {
        const char* what;
        std::function<void()> setup;
        POINT expected;
    };
    const Case cases[] = {
        {"a dynamic only", [this] { Add(27); }, centre},
        {"a note", [this] { Add(QNMSG_NOTE); }, {-1, -1}},
        {"view flag clear", [this] { doc->m_CtrlTool.m_wVoiceMask &= ~0x80; }, {-1, -1}},
        {"a note crossing up from below",
         [this] {
             View().m_pDownMeas = Meas(1, 1);
             Meas(1, 1)->UpMsgArray.Add(7);
         },
         {-1, -1}},
        {"a note crossing down from above",
         [this] {
             View().m_pUpMeas = Meas(1, 1);
             Meas(1, 1)->DownMsgArray.Add(7);
         },
         {-1, -1}},
        {"a two-measure repeat before", [this] { View().m_pPrevMeas = Meas(0, 0), Meas(0, 0)->m_bNoAutoRest = 1; },
         {-1, -1}},
        {"a one-measure repeat before", [this] { View().m_pPrevMeas = Meas(0, 0), Meas(0, 0)->m_bNoAutoRest = 2; },
         centre},
        {"a repeat here", [this] { m->m_bNoAutoRest = 2; }, {-1, -1}},
        {"a one-line staff", [this] { doc->GetStaff(0, 0)->m_byLineType = 3; }, {222, 48}},
        {"a dashed staff", [this] { doc->GetStaff(0, 0)->m_byLineType = 4; }, {-1, -1}},
        {"a staff at 75 %", [this] { View().m_nStaffSizePercent = 75; }, {222, 45}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.setup();
        rec->Clear();
        EXPECT_EQ(View().QNDrawMeas(*m, 1, 0), 1);
        EXPECT_EQ(Rest().x, c.expected.x);
        EXPECT_EQ(Rest().y, c.expected.y);
    }
}

TEST_F(ViewMeasTest, TheRestTakesTheVoiceColourOfTheFilter) {
    doc->m_CtrlTool.m_crVoice[8] = RGB(0, 0, 9);
    doc->m_CtrlTool.m_crVoice[0] = RGB(9, 0, 0);
    for (short filter : {0, 8, 3}) {
        rec->Clear();
        doc->m_CtrlTool.m_wCurVoice = filter;
        View().QNDrawMeas(*m, 1, 0);
        ASSERT_EQ(Glyphs(codeRest[1]).size(), 1u);
        EXPECT_EQ(Glyphs(codeRest[1])[0]->state.textColour, filter == 3 ? RGB(9, 0, 0) : RGB(0, 0, 9));
    }
}

TEST_F(ViewMeasTest, WhilePlayingAMeasureFarFromTheUpdateIsSkippedUnlessPrinting) {
    CQNCtrlTool::m_fPlaying = 1;
    // The measure spans y 20..70 with the origin; grown by its height: -30..120.
    View().m_rcUpdate = RECT{0, 121, 1000, 300};
    EXPECT_EQ(View().QNDrawMeas(*m, 1, 0), 0);
    EXPECT_TRUE(rec->calls.empty());
    View().m_rcUpdate = RECT{0, 119, 1000, 300};
    EXPECT_EQ(View().QNDrawMeas(*m, 1, 0), 1);
    EXPECT_FALSE(rec->calls.empty());

    Open(1);
    m->m_rcMeas = RECT{100, 0, 330, 50};
    View().m_rcUpdate = RECT{0, 1000, 1000, 2000};
    EXPECT_EQ(View().QNDrawMeas(*m, 1, 0), 1);
}

TEST_F(ViewMeasTest, TheDispatchLeavesTheOriginAndDrawsNothingForKindsWithoutARoutine) {
    for (int kind : {0, 9, 10, 63, 64, 70, 71, 73, 81, 100, 135, 31, 69}) {
        SCOPED_TRACE(kind);
        CQNMsg msg;
        msg.m_byKind = static_cast<BYTE>(kind);
        EXPECT_EQ(View().QNDrawMsg(msg, 0), 1);
        LONG x = 0, y = 0;
        View().QNGetOrgXY(x, y);
        EXPECT_EQ(x, 10);
        EXPECT_EQ(y, 20);
    }
    EXPECT_TRUE(rec->calls.empty());
    EXPECT_EQ(View().QNDrawMeas(*m, 0, 0), 1);
    LONG x = 0, y = 0;
    View().QNGetOrgXY(x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
}

TEST_F(ViewMeasTest, ANoteGetsItsNoteHeightFromTheStemLengthBeforeItIsDrawn) {
    CQNMsg note;
    note.m_byKind = QNMSG_NOTE;
    note.m_lNoteHeight = 0x0001FFF0;
    note.m_wFlags = 0x0008;  // a chord's note height: the note drawing keeps it
    View().QNDrawMsg(note, 0);
    EXPECT_EQ(note.m_nStemDraw, -16);
}

TEST_F(ViewMeasTest, EndingsOnlyDrawsNoSymbolsAndNoRest) {
    Add(27);
    EXPECT_EQ(View().QNDrawMeas(*m, 1, 1), 1);
    EXPECT_TRUE(Glyphs(codeRest[1]).empty());
}

}  // namespace
