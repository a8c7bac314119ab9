// Headers and footers: the page filter and shown number, the macros, the placement by
// alignment and mirror, and blocks that are too short or whose texts run past the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Host.h"
#include "RenderFixture.h"
#include "model/QNMsg.h"
#include "render/DrawAdapters.h"

namespace {

using platform::RecordedOp;

struct Entry {
    tagHEADER_FOOTER rec;
    std::string text;
};

tagHEADER_FOOTER Rec(BYTE align, BYTE mirror, WORD first, WORD offset, BYTE points = 12) {
    return tagHEADER_FOOTER{0, points, 0, align, mirror, first, offset, 0, 0};
}

std::vector<BYTE> Block(std::vector<Entry> entries) {
    std::vector<BYTE> out;
    for (Entry& e : entries) {
        e.rec.byTextLen = static_cast<BYTE>(e.text.size());
        BYTE b[tagHEADER_FOOTER::kSize];
        e.rec.ToBytes(b);
        out.insert(out.end(), b, b + sizeof b);
        out.insert(out.end(), e.text.begin(), e.text.end());
    }
    return out;
}

class HeaderFooterTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        Score(3);
        Open();
        View().QNSetOrgXY(0, 0);
    }
    void SetBlock(CQNMsg& msg, const std::vector<BYTE>& bytes) {
        EXPECT_GT(msg.SetHead(static_cast<short>(bytes.size()), bytes.data()), 0);
    }
    // What the message draws on a page number (1-based).
    std::vector<const platform::RecordedCall*> Draw(CQNMsg& msg, int pageNo, int bHeader) {
        rec->Clear();
        View().m_nPageNo = pageNo;
        View().DrawHeaderFooterMsg(*Page(0), msg, bHeader);
        return rec->Of(RecordedOp::Text);
    }
    const RECT& Rp() { return Page(0)->m_rcPage; }
};

TEST_F(HeaderFooterTest, TheFirstPageHidesTextsAndTheOffsetNumbersThePagesShown) {
    struct Case {
        WORD first, offset;
        int page;
        const char* shown;  // null: nothing drawn
    };
    const Case cases[] = {
        {0, 1, 1, "1"}, {1, 1, 1, nullptr}, {1, 1, 2, "1"}, {0, 1, 3, "3"}, {2, 5, 4, "6"}, {0, 0, 1, "0"},
    };
    for (const Case& c : cases) {
        SetBlock(doc->m_HeaderMsg, Block({{Rec(0, 0, c.first, c.offset), "#P"}, {Rec(0, 0, 0xFFFF, 0), "x"}}));
        const auto texts = Draw(doc->m_HeaderMsg, c.page, 1);
        if (!c.shown) {
            EXPECT_TRUE(texts.empty()) << c.first << " " << c.page;
            continue;
        }
        ASSERT_EQ(texts.size(), 1u) << c.first << " " << c.page;
        EXPECT_EQ(texts[0]->text, c.shown);
        // The header hangs from the page's top, in the record's size.
        EXPECT_EQ(texts[0]->points[0].y, Rp().top + 2);
        EXPECT_EQ(texts[0]->state.textAlign, static_cast<UINT>(TA_TOP | TA_LEFT));
        EXPECT_EQ(texts[0]->state.fontHeight, -MulDiv(12, 96, 72));
    }
}

TEST_F(HeaderFooterTest, AlignmentAndMirrorPlaceTheFooterOnEvenAndOddPages) {
    struct Case {
        BYTE align, mirror;
        int page;
        LONG x;
        UINT align2;
    };
    const RECT r = Rp();
    const Case cases[] = {
        {2, 1, 1, r.right, TA_RIGHT}, {2, 1, 2, r.left, TA_LEFT}, {2, 1, 3, r.right, TA_RIGHT},
        {0, 1, 2, r.right, TA_RIGHT}, {0, 1, 3, r.left, TA_LEFT},  {2, 0, 2, r.right, TA_RIGHT},
        {1, 1, 2, (r.left + r.right) / 2, TA_CENTER},
        {7, 0, 1, r.left, TA_LEFT},  // a value the record should not hold: left
    };
    for (const Case& c : cases) {
        SetBlock(doc->m_FooterMsg, Block({{Rec(c.align, c.mirror, 0, 1), "f"}, {Rec(0, 0, 0xFFFF, 0), ""}}));
        const auto texts = Draw(doc->m_FooterMsg, c.page, 0);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->points[0].x, c.x) << int(c.align) << " page " << c.page;
        EXPECT_EQ(texts[0]->points[0].y, r.bottom - 2);
        EXPECT_EQ(texts[0]->state.textAlign, static_cast<UINT>(TA_BASELINE | c.align2)) << int(c.align);
    }
}

TEST_F(HeaderFooterTest, MacrosTakeThePageNumberAndTheLocalClock) {
    platform::DefaultHost().fixedLocal = SYSTEMTIME{2024, 3, 2, 5, 9, 7, 30, 0};
    platform::DefaultHost().fixedUtc = SYSTEMTIME{2000, 1, 6, 1, 1, 1, 0, 0};
    SetBlock(doc->m_HeaderMsg, Block({{Rec(0, 0, 0, 1), "#P-#p #D #d #T #t"}, {Rec(0, 0, 0xFFFF, 0), ""}}));
    const int before = platform::LiveGdiObjectCount();
    const auto texts = Draw(doc->m_HeaderMsg, 3, 1);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "3-3 2024/3/5 2024/3/5 09:07 09:07");
    EXPECT_EQ(platform::LiveGdiObjectCount(), before);  // the font is deleted again
}

TEST_F(HeaderFooterTest, TheOriginMovesTheTextsAndBothEntriesAreDrawn) {
    SetBlock(doc->m_HeaderMsg, Block({{Rec(0, 0, 0, 1), "left"}, {Rec(2, 0, 0, 1), "right"}}));
    View().QNSetOrgXY(7, 11);
    const auto texts = Draw(doc->m_HeaderMsg, 1, 1);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->text, "left");
    EXPECT_EQ(texts[0]->points[0].x, Rp().left + 7);
    EXPECT_EQ(texts[0]->points[0].y, Rp().top + 2 + 11);
    EXPECT_EQ(texts[1]->text, "right");
    EXPECT_EQ(texts[1]->points[0].x, Rp().right + 7);
}

TEST_F(HeaderFooterTest, ShortOrOverrunningBlocksDrawOnlyWhatLiesInside) {
    std::vector<BYTE> full = Block({{Rec(0, 0, 0, 1), "abcdefghijk"}, {Rec(2, 0, 0, 1), ""}});
    ASSERT_EQ(full.size(), 23u + 12u);
    // 23 bytes: under two records, nothing at all.
    SetBlock(doc->m_HeaderMsg, std::vector<BYTE>(full.begin(), full.begin() + 23));
    EXPECT_TRUE(Draw(doc->m_HeaderMsg, 1, 1).empty());

    // The first text claims more bytes than the block holds: nothing is read past it.
    std::vector<BYTE> overrun = Block({{Rec(0, 0, 0, 1), "ab"}, {Rec(0, 0, 0, 1), "cd"}});
    overrun[10] = 200;
    SetBlock(doc->m_HeaderMsg, overrun);
    EXPECT_TRUE(Draw(doc->m_HeaderMsg, 1, 1).empty());

    // The second record is cut short: the first text is drawn alone.
    std::vector<BYTE> cut = Block({{Rec(0, 0, 0, 1), "abcdefghijklmnopqrstuvwxyz"}, {Rec(0, 0, 0, 1), "zz"}});
    cut.resize(cut.size() - 5);
    SetBlock(doc->m_HeaderMsg, cut);
    const auto texts = Draw(doc->m_HeaderMsg, 1, 1);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "abcdefghijklmnopqrstuvwxyz");
}

TEST_F(HeaderFooterTest, APageDrawsItsHeaderAndFooterAgainstTheHostsOrigin) {
    SetBlock(doc->m_HeaderMsg, Block({{Rec(0, 0, 0, 1), "head #P"}, {Rec(0, 0, 0xFFFF, 0), ""}}));
    SetBlock(doc->m_FooterMsg, Block({{Rec(2, 0, 0, 1), "foot"}, {Rec(0, 0, 0xFFFF, 0), ""}}));
    View().QNSetOrgXY(5, 7);
    rec->Clear();
    View().QNDrawPage(*Page(0), CRect(0, 0, 5000, 5000), 0);
    std::vector<const platform::RecordedCall*> found;
    for (const auto* t : rec->Of(RecordedOp::Text))
        if (t->text == "head 1" || t->text == "foot") found.push_back(t);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->points[0].x, Rp().left + 5);
    EXPECT_EQ(found[0]->points[0].y, Rp().top + 2 + 7);
    EXPECT_EQ(found[1]->points[0].x, Rp().right + 5);
    EXPECT_EQ(found[1]->points[0].y, Rp().bottom - 2 + 7);
    LONG x = 0, y = 0;
    View().QNGetOrgXY(x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 7);
}

}  // namespace
