// User-drawn symbols on the page: the picture placed at the page's position of the
// symbol and the head block left as it was, damaged blocks drawing no picture, and the
// text measures of their text objects.
#include <gtest/gtest.h>

#include <vector>

#include "CustomBlock.h"
#include "RenderFixture.h"
#include "render/TextMeasures.h"

namespace {

using platform::RecordedOp;

class CustomSymbolsTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        Score(3);
        Open();
        View().m_pCurPage = Page(0);
        View().QNSetOrgXY(Page(0)->m_rcPage.left, Page(0)->m_rcPage.top);
        msg.m_byKind = 80;
        msg.m_nX = 120;
        msg.m_nY = 80;
        msg.m_nCx = 40;
        msg.m_nCy = 20;
    }
    void SetBlock(const std::vector<BYTE>& b) { EXPECT_GT(msg.SetHead(static_cast<short>(b.size()), b.data()), 0); }
    // Everything drawn but text.
    size_t Shapes() const {
        size_t n = 0;
        for (const auto& c : rec->calls)
            if (c.op != RecordedOp::Text) ++n;
        return n;
    }
    CQNMsg msg;
};

TEST_F(CustomSymbolsTest, ThePictureStandsAtThePagePositionAndTheBlockStaysAsItWas) {
    const auto block = CustomBlock(7)
                           .Stroke(3, 1, {{0, 0}, {40, 20}}, 1, 0)
                           .Text({{"ab", 2, 3, 16, 14}})
                           .Bytes();
    SetBlock(block);
    for (int pass = 0; pass < 2; ++pass) {
        rec->Clear();
        EXPECT_EQ(View().QNDrawMsg(msg, 0), 1);
        const auto rects = rec->Of(RecordedOp::Rectangle);
        ASSERT_EQ(rects.size(), 1u);
        const RECT& rp = Page(0)->m_rcPage;
        EXPECT_EQ(rects[0]->points[0].x, rp.left + 120);
        EXPECT_EQ(rects[0]->points[0].y, rp.top + 80);
        EXPECT_EQ(rects[0]->points[1].x, rp.left + 160);
        EXPECT_EQ(rects[0]->points[1].y, rp.top + 100);
        const auto texts = rec->Of(RecordedOp::Text);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->text, "ab");
        ASSERT_EQ(msg.m_wHeadLen, block.size());
        EXPECT_EQ(std::vector<BYTE>(msg.m_pHead, msg.m_pHead + msg.m_wHeadLen), block);
        // The box, from the view's origin.
        EXPECT_EQ(msg.m_nAcciGap, rp.left + 120);
        EXPECT_EQ(msg.m_nStemDraw, rp.top + 80);
        EXPECT_EQ(msg.m_nDotGap, rp.left + 160);
        EXPECT_EQ(msg.m_nMarkGap, rp.top + 100);
    }
}

TEST_F(CustomSymbolsTest, AnEmptyPictureStillRecordsItsBox) {
    SetBlock(CustomBlock(0).Bytes());
    rec->Clear();
    EXPECT_EQ(View().DrawCustomSymbolMsg(msg), 1);
    EXPECT_EQ(Shapes(), 0u);
    EXPECT_EQ(msg.m_nDotGap - msg.m_nAcciGap, 40);
    EXPECT_EQ(msg.m_nMarkGap - msg.m_nStemDraw, 20);
}

TEST_F(CustomSymbolsTest, DamagedBlocksDrawNoPicture) {
    const auto good = CustomBlock(0).Stroke(2, 1, {{0, 0}, {30, 0}}).Text({{"x", 0, 0, 8, 14}}).Bytes();
    auto patch32 = [&](size_t at, DWORD v) {
        auto b = good;
        for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<BYTE>(v >> (8 * i));
        return b;
    };
    const size_t pointsAt = 20 + 40;
    const size_t textsAt = pointsAt + 4 + 2 * 16;
    const size_t itemsAt = textsAt + 4 + 4;
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
    };
    std::vector<Case> cases = {
        {"stroke count past the block", patch32(16, 1000)},
        {"huge stroke count", patch32(16, 0x7FFFFFFF)},
        {"point count past the block", patch32(pointsAt, 5000)},
        {"text object count past the block", patch32(textsAt, 0x10000)},
        {"item count past the block", patch32(itemsAt, 300)},
        {"stroke end past the points", patch32(20, 9)},
        {"text end past the items", patch32(textsAt + 4, 0x00050000 | 10)},
        {"text length past the block", patch32(itemsAt + 4 + 108, 0x1000)},
        {"negative count", patch32(16, 0xFFFFFFFF)},
    };
    // End indices that run backwards.
    auto back = CustomBlock(0).Stroke(2, 1, {{0, 0}, {30, 0}}).Stroke(2, 1, {{0, 0}, {0, 30}}).Bytes();
    back[20 + 40] = 1;  // the second stroke ends before the first
    cases.push_back({"stroke ends decreasing", back});
    for (const Case& c : cases) {
        SetBlock(c.bytes);
        rec->Clear();
        EXPECT_EQ(View().DrawCustomSymbolMsg(msg), 1) << c.what;
        EXPECT_EQ(Shapes(), 0u) << c.what;
        EXPECT_TRUE(rec->Of(RecordedOp::Text).empty()) << c.what;
    }
    // Every cut of a good block is read within its length (ASan watches).
    for (size_t n = 1; n < good.size(); ++n) {
        SetBlock(std::vector<BYTE>(good.begin(), good.begin() + static_cast<long>(n)));
        View().DrawCustomSymbolMsg(msg);
    }
}

TEST_F(CustomSymbolsTest, TextMeasuresOfTextObjects) {
    LOGFONTA lf{};
    lf.lfHeight = -20;
    std::strcpy(lf.lfFaceName, "DejaVu Sans");
    // Another face: the extent from the corner (fake metrics: 10 px a character).
    EXPECT_EQ(GetTextRect(&dc, "abc", &lf), CRect(0, 0, 30, 20));
    EXPECT_EQ(GetAveCharWidth(nullptr, &lf), 0);
    EXPECT_GT(GetAveCharWidth(&dc, &lf), 0);
    // A blank has no ink.
    EXPECT_EQ(GetTextInkRect(&dc, " ", &lf), CRect(0, 0, 3, 3));
    EXPECT_EQ(GetTextInkRect(&dc, "", &lf), CRect(0, 0, 3, 3));
    // The music face: the ink box, widened by 3, lies inside the text's cell.
    std::strcpy(lf.lfFaceName, kMusicFontFace);
    lf.lfHeight = -40;
    const CRect ink = GetTextRect(&dc, CString(static_cast<char>(0xA9), 1), &lf);
    EXPECT_GT(ink.Width(), 3);
    EXPECT_GT(ink.Height(), 3);
    EXPECT_EQ(ink, GetTextInkRect(&dc, CString(static_cast<char>(0xA9), 1), &lf));
}

}  // namespace
