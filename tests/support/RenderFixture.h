// A document of two five-line staves, 8 px line spacing, lines 600 wide, three
// measures a line, and its view in a drawing pass on a recording DC (zoom 100 %,
// origin 0). Playing and page-border switches are put back after each test.
#pragma once

#include <cstring>
#include <vector>

#include "DocFixture.h"
#include "RecordingDC.h"
#include "model/CtrlTool.h"
#include "model/QNMsg.h"
#include "render/GlyphTables.h"
#include "render/ScoreView.h"

class RenderTest : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        savedPlaying = CQNCtrlTool::m_fPlaying;
        savedPageLine = CQNCtrlTool::m_fPageLineVisible;
        doc->SetScoreFontSize(9);  // staff 32 px, line spacing 8
        // The face the fake metrics know as the music font.
        std::strcpy(doc->m_View.m_lfMusic.lfFaceName, kMusicFontFace);
        hdc = platform::CreateRecordingDC(96);
        ASSERT_NE(hdc, nullptr);
        ASSERT_TRUE(dc.Attach(hdc));
        rec = platform::RecordingOf(hdc);
    }
    void TearDown() override {
        View().QNClose();
        dc.Detach();
        ::DeleteDC(hdc);
        CQNCtrlTool::m_fPlaying = savedPlaying;
        CQNCtrlTool::m_fPageLineVisible = savedPageLine;
        DocTest::TearDown();
    }

    CScoreView& View() { return doc->m_View; }
    // A screen pass, or a print pass, on the recording; what opening drew is cleared.
    void Open(int bPrint = 0) {
        View().QNClose();
        ASSERT_EQ(View().QNOpen(&dc, doc.get(), bPrint), 1);
        ASSERT_EQ(View().m_nLineSpace, 8);
        rec->Clear();
    }
    // A score of that many measures on two staves without line-start heads.
    void Score(int nMeasures) {
        ASSERT_EQ(doc->CreateDocument(2, nMeasures, 1, 4, 4), 1);
        for (int s = 0; s < 2; ++s) doc->GetStaff(s, 0)->m_byVisible = 0;
    }
    // Gives a symbol n empty handles, as the handle building would before a drawing.
    static void GiveHandles(CQNMsg& m, int n) {
        for (int i = 0; i < n; ++i) m.m_arrCtrlPoint.Add(new CQNCtrlPoint(RECT{0, 0, 0, 0}));
        m.m_byCtrlPointNum = static_cast<BYTE>(n);
    }
    // Handle i of a symbol as {left, top, right, bottom}.
    static std::vector<LONG> Handle(const CQNMsg& m, int i) {
        const RECT& r = m.m_arrCtrlPoint[i]->m_rect;
        return {r.left, r.top, r.right, r.bottom};
    }
    // The text outputs of one glyph, in order.
    std::vector<const platform::RecordedCall*> Glyphs(BYTE code) const {
        std::vector<const platform::RecordedCall*> out;
        for (const auto* c : rec->Of(platform::RecordedOp::Text))
            if (c->text.size() == 1 && static_cast<BYTE>(c->text[0]) == code) out.push_back(c);
        return out;
    }

    CDC dc;
    HDC hdc = nullptr;
    platform::Recording* rec = nullptr;
    LONG savedPlaying = 0;
    LONG savedPageLine = 1;
};
