// A large score read back from its stream is drawn page by page: every line is laid
// out and every page comes back drawn.
#include <gtest/gtest.h>

#include <cstdlib>

#include "File.h"
#include "LargeScore.h"
#include "PlatformFixture.h"
#include "RecordingDC.h"
#include "model/QNBlock.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "render/GlyphTables.h"
#include "render/ScoreView.h"

namespace {

class LargeScoreRenderTest : public PlatformTest {};

TEST_F(LargeScoreRenderTest, EveryPageOfAReadLargeScoreIsDrawn) {
    LargeScoreCounts counts;
    auto written = MakeLargeScore(4, 400, counts);
    ASSERT_NE(written, nullptr);
    CMemFile out(1 << 20);
    ASSERT_EQ(written->Save(&out), 1);
    const DWORD n = out.GetLength();
    BYTE* bytes = out.Detach();

    CQNDoc doc;
    CMemFile in(bytes, n);
    ASSERT_EQ(doc.Load(&in, 3), 1);
    ASSERT_GT(doc.GetPageNum(), 1);

    CDC dc;
    ASSERT_TRUE(dc.Attach(platform::CreateRecordingDC(96)));
    ASSERT_EQ(doc.m_View.QNOpen(&dc, &doc, 0), 1);
    platform::Recording& rec = *platform::RecordingOf(dc.m_hDC);
    for (short p = 0; p < doc.GetPageNum(); ++p) {
        SCOPED_TRACE(p);
        rec.Clear();
        CQNPage* page = doc.GetPage(p);
        ASSERT_EQ(doc.m_View.QNDrawPage(*page, CRect(0, 0, 5000, 5000), p), 1);
        size_t staffGlyphs = 0;
        for (const auto* c : rec.Of(platform::RecordedOp::Text))
            staffGlyphs += c->text.size() == 1 && static_cast<BYTE>(c->text[0]) == code5Line;
        EXPECT_GE(staffGlyphs, static_cast<size_t>(page->GetBlockNum()) * 4);
        for (short b = 0; b < page->GetBlockNum(); ++b) {
            const CQNBlock* line = page->GetBlock(b);
            for (short j = 0; j < line->m_nMeasCount; ++j) {
                const CQNMeas* m = line->GetStaff(0)->GetMeas(line->m_nFirstMeas + j);
                ASSERT_NE(m, nullptr);
                EXPECT_GE(m->m_nWidth, 1);
            }
        }
    }
    doc.m_View.QNClose();
    HDC h = dc.Detach();
    ::DeleteDC(h);
    std::free(bytes);
}

}  // namespace
