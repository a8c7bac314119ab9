// The view's dispatch hands a chord symbol to its own drawing, with the settings'
// chord-symbol font, the view's staff size and its origin.
#include <gtest/gtest.h>

#include <string>

#include "RenderFixture.h"
#include "chords/ChordSymbol.h"
#include "model/QNMeas.h"
#include "model/QNStaff.h"

namespace {

class ChordSymbolViewTest : public RenderTest {};

TEST_F(ChordSymbolViewTest, TheDispatchLetsAChordSymbolDrawItself) {
    Score(1);
    CQNMeas* meas = doc->GetStaff(0, 0)->GetMeas(0);
    ASSERT_NE(meas, nullptr);
    auto* chord = new CChordSymbol;
    chord->m_nRoot = 10;  // G
    chord->m_nX = 24;
    chord->m_nY = -30;
    ASSERT_EQ(meas->AddMsg(chord, 1), 1);
    doc->m_CtrlTool.m_lfFont2.lfHeight = 12;  // points
    Open();
    View().QNSetOrgXY(100, 200);
    EXPECT_EQ(View().QNDrawMsg(*chord, 0), 1);
    const platform::RecordedCall* root = nullptr;
    for (const platform::RecordedCall* c : rec->Of(platform::RecordedOp::Text))
        if (c->text == "G") root = c;
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->points[0].x, 100 + meas->GetRealPosX(chord));
    EXPECT_EQ(root->points[0].y, 170);
    EXPECT_EQ(root->state.fontHeight, -16);  // 12 pt at 96 dpi
    EXPECT_EQ(chord->m_nAcciGap, 100);
    EXPECT_EQ(chord->m_nStemDraw, 200);
    EXPECT_FALSE(CRect(chord->m_arrCtrlPoint[0]->m_rect).IsRectEmpty());

    // A symbol of that kind that is not a chord symbol draws nothing.
    CQNMsg plain;
    plain.m_byKind = QNMSG_CHORDSYMBOL;
    rec->Clear();
    EXPECT_EQ(View().QNDrawMsg(plain, 0), 1);
    EXPECT_TRUE(rec->calls.empty());
}

}  // namespace
