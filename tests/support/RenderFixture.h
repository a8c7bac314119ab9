// A document of two five-line staves, 8 px line spacing, lines 600 wide, three
// measures a line, and its view in a drawing pass on a recording DC (zoom 100 %,
// origin 0). Playing and page-border switches are put back after each test.
#pragma once

#include <cstring>

#include "DocFixture.h"
#include "RecordingDC.h"
#include "model/CtrlTool.h"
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
