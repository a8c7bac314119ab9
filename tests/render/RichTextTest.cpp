// Rich-text blocks: layout of runs into lines (alignment, line positions), the frame,
// sizes, the font state carried from block to block, hidden blocks, and damaged items.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "Host.h"
#include "RenderFixture.h"
#include "model/FontDatas.h"
#include "render/DrawAdapters.h"

namespace {

using platform::RecordedOp;

// Builds a tagged text.
struct Stream {
    std::vector<BYTE> b;
    Stream& W16(int v) {
        b.push_back(static_cast<BYTE>(v & 0xFF));
        b.push_back(static_cast<BYTE>((v >> 8) & 0xFF));
        return *this;
    }
    Stream& Align(int v) { b.push_back(1); return W16(v); }
    Stream& Font(int v) { b.push_back(2); return W16(v); }
    Stream& Style(BYTE v) { b.push_back(3); b.push_back(v); return *this; }
    Stream& Size(int v) { b.push_back(4); return W16(v); }
    Stream& Colour(COLORREF c) {
        b.push_back(5);
        W16(static_cast<int>(c & 0xFFFF));
        return W16(static_cast<int>(c >> 16));
    }
    Stream& Run(const std::string& s) {
        b.push_back(6);
        W16(static_cast<int>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Stream& LinePos(int v) { b.push_back(7); W16(0); return W16(v); }
    Stream& Leading(int v) { b.push_back(9); return W16(v); }
    Stream& Break() { b.push_back(10); return *this; }
};

class RichTextTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        font = doc->m_FontDatas.GetFontNumber("DejaVu Sans");
    }
    CSize Draw(const std::vector<BYTE>& bytes, CRect rc, WORD headType = 0, short hidden = 0) {
        CQNTextMsg text;
        text.m_byKind = 6;
        text.m_nHeadType = static_cast<short>(headType);
        text.m_nValue = hidden;
        EXPECT_GT(text.SetHead(static_cast<short>(bytes.size()), bytes.data()), 0);
        rec->Clear();
        return text.DrawMsg(&dc, &rc, &doc->m_CtrlTool, &doc->m_FontDatas, 100, 1, 0);
    }
    std::vector<const platform::RecordedCall*> Texts() const { return rec->Of(RecordedOp::Text); }
    short font = 0;
};

// Fake metrics at 96 dpi, 12 pt: em 16, ascent 13, descent 3, 8 px a character.
TEST_F(RichTextTest, OneRunIsOneLineAndAFrameInsideAddsItsInset) {
    const auto s = Stream().Font(font).Size(12).Run("abcd");
    const int before = platform::LiveGdiObjectCount();
    const CSize size = Draw(s.b, CRect(100, 100, 400, 300), 0x0001);
    const int m = MulDiv(5, 96, 72);
    const auto frames = rec->Of(RecordedOp::Rectangle);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->points[0].x, 100 + m / 2);
    EXPECT_EQ(frames[0]->points[1].y, 300 - m / 2);
    EXPECT_EQ(frames[0]->state.penColour, 0u);
    const auto texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "abcd");
    EXPECT_EQ(texts[0]->points[0].x, 100 + m);
    EXPECT_EQ(texts[0]->points[0].y, 100 + m + 16);  // the line's ascent is taken as ascent + descent
    EXPECT_EQ(size.cx, 32 + m);
    EXPECT_EQ(size.cy, m + 16 + 3);
    EXPECT_EQ(platform::LiveGdiObjectCount(), before);

    // A frame outside leaves the text at the rectangle's corner.
    Draw(s.b, CRect(100, 100, 400, 300), 0x0101);
    ASSERT_EQ(rec->Of(RecordedOp::Rectangle).size(), 1u);
    EXPECT_EQ(rec->Of(RecordedOp::Rectangle)[0]->points[0].x, 100 - m / 2);
    EXPECT_EQ(Texts()[0]->points[0].x, 100);
}

// The size is measured from the box's own corner wherever the box lies (left of x = 0
// too), and the caller's box comes back as it was given.
TEST_F(RichTextTest, TheSizeIsMeasuredFromTheBoxWhereverItLies) {
    const auto s = Stream().Font(font).Size(12).Run("abcd");
    const int m = MulDiv(5, 96, 72);
    struct Case {
        const char* name;
        CRect box;
        WORD frame;
        LONG width;
    };
    const Case cases[] = {
        {"inside, right of the origin", CRect(100, 100, 400, 300), 0x0000, 32 + m},
        {"inside, far left of the origin", CRect(-1000, -1000, -500, -500), 0x0000, 32 + m},
        {"outside, right of the origin", CRect(100, 100, 400, 300), 0x0100, 32},
        {"outside, far left of the origin", CRect(-1000, -1000, -500, -500), 0x0100, 32},
        {"outside and framed, far left", CRect(-1000, -1000, -500, -500), 0x0101, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQNTextMsg text;
        text.m_byKind = 6;
        text.m_nHeadType = static_cast<short>(c.frame);
        EXPECT_GT(text.SetHead(static_cast<short>(s.b.size()), s.b.data()), 0);
        CRect box = c.box;
        const CSize size = text.DrawMsg(&dc, &box, &doc->m_CtrlTool, &doc->m_FontDatas, 100, 1, 0);
        EXPECT_EQ(size.cx, c.width);
        EXPECT_EQ(std::vector<LONG>({box.left, box.top, box.right, box.bottom}),
                  std::vector<LONG>({c.box.left, c.box.top, c.box.right, c.box.bottom}));
    }
}

TEST_F(RichTextTest, SizeZeroIsThirteenPointsInLayoutAndOutput) {
    platform::FontCreationLog log;
    Draw(Stream().Font(font).Size(0).Run("ab").Break().b, CRect(0, 0, 300, 300));
    ASSERT_FALSE(log.Fonts().empty());
    for (const LOGFONTA& lf : log.Fonts()) EXPECT_EQ(lf.lfHeight, -MulDiv(13, 96, 72));
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0]->state.fontHeight, -MulDiv(13, 96, 72));
}

TEST_F(RichTextTest, AlignmentPlacesEachLine) {
    struct Case {
        int align;
        LONG x;  // in an area of (7, 7, 293, ...) for the 16-px line "ab"
    };
    const int m = MulDiv(5, 96, 72);
    const LONG left = m, right = 300 - m;
    const Case cases[] = {{-2, left}, {1, (left + right - 16) / 2}, {-1, right - 16}};
    // A line ended by a break, or by the CR LF of its run (which is not written, and so
    // takes no room in the line).
    const std::vector<BYTE> ended[] = {Stream().Font(font).Size(12).Run("ab").Break().b,
                                       Stream().Font(font).Size(12).Run("ab\r\n").b,
                                       Stream().Font(font).Size(12).Run("ab\r").b};
    for (const Case& c : cases) {
        for (size_t e = 0; e < std::size(ended); ++e) {
            SCOPED_TRACE(e);
            std::vector<BYTE> b = Stream().Align(c.align).b;
            b.insert(b.end(), ended[e].begin(), ended[e].end());
            Draw(b, CRect(0, 0, 300, 300));
            ASSERT_EQ(Texts().size(), 1u);
            EXPECT_EQ(Texts()[0]->text, "ab");
            EXPECT_EQ(Texts()[0]->points[0].x, c.x) << c.align;
        }
    }
}

TEST_F(RichTextTest, LinePositionsMoveTheNextLineByTheirDifferenceLessTheLineAbove) {
    auto lines = [&](bool positioned) {
        Stream s;
        s.Font(font).Size(12);
        if (positioned) s.LinePos(100);
        s.Run("ab\r\n");
        if (positioned) s.LinePos(160);
        s.Run("cd\r\n");
        Draw(s.b, CRect(0, 0, 300, 600));
        const auto texts = Texts();
        EXPECT_EQ(texts.size(), 2u);
        if (texts.size() < 2) return LONG{0};
        EXPECT_EQ(texts[0]->text, "ab");  // the line end is not written
        return texts[1]->points[0].y - texts[0]->points[0].y;
    };
    // First line 19 high, put at 100 display pixels; the second at 160: 160 - 100 - 19.
    EXPECT_EQ(lines(true) - lines(false), 160 - 100 - 19);
}

// Line positions and leading are kept in display pixels; a printer page converts them
// to its own resolution.
TEST_F(RichTextTest, LinePositionsAndLeadingAreDisplayPixelsOnAPrinterPage) {
    HDC hPrinter = platform::CreateRecordingDC(300);
    ASSERT_NE(hPrinter, nullptr);
    CDC printer;
    ASSERT_TRUE(printer.Attach(hPrinter));
    platform::Recording* pr = platform::RecordingOf(hPrinter);
    auto step = [&](std::vector<BYTE> bytes) {
        CQNTextMsg text;
        text.m_byKind = 6;
        EXPECT_GT(text.SetHead(static_cast<short>(bytes.size()), bytes.data()), 0);
        CRect rc(0, 0, 2000, 3000);
        pr->Clear();
        text.DrawMsg(&printer, &rc, &doc->m_CtrlTool, &doc->m_FontDatas, 100, 1, 0);
        const auto texts = pr->Of(RecordedOp::Text);
        EXPECT_EQ(texts.size(), 2u);
        return texts.size() < 2 ? LONG{0} : texts[1]->points[0].y - texts[0]->points[0].y;
    };
    const LONG plain = step(Stream().Font(font).Size(12).Run("ab\r\n").Run("cd\r\n").b);
    const LONG placed =
        step(Stream().Font(font).Size(12).LinePos(100).Run("ab\r\n").LinePos(160).Run("cd\r\n").b);
    EXPECT_EQ(placed - plain, MulDiv(160, 300, 96) - MulDiv(100, 300, 96) - plain);
    const LONG led = step(Stream().Leading(10).Font(font).Size(12).Run("ab\r\n").Run("cd\r\n").b);
    EXPECT_EQ(led - plain, MulDiv(10, 300, 96));
    printer.Detach();
    ::DeleteDC(hPrinter);
}

TEST_F(RichTextTest, MacrosTakeThePageNumberAndTheLocalClock) {
    platform::DefaultHost().fixedLocal = SYSTEMTIME{2024, 3, 2, 5, 9, 7, 30, 0};
    platform::DefaultHost().fixedUtc = SYSTEMTIME{2000, 1, 6, 1, 1, 1, 0, 0};
    Draw(Stream().Font(font).Size(12).Run("#P #p #D #t").Break().b, CRect(0, 0, 300, 300));
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0]->text, "1 1 2024/3/5 9:7");
}

TEST_F(RichTextTest, AHiddenBlockDrawsNothing) {
    const CSize size = Draw(Stream().Font(font).Size(12).Run("ab").b, CRect(0, 0, 300, 300), 0x0001, 1);
    EXPECT_EQ(size, CSize(0, 0));
    EXPECT_TRUE(rec->calls.empty());
}

TEST_F(RichTextTest, ABlockWithoutFontTagsGoesOnInTheLastFontMet) {
    Draw(Stream().Font(font).Size(20).Style(1).Colour(RGB(200, 0, 0)).Run("first").Break().b, CRect(0, 0, 300, 300));
    dc.SetTextColor(RGB(0, 0, 255));
    Draw(Stream().Run("second").Break().b, CRect(0, 0, 300, 300));
    ASSERT_EQ(Texts().size(), 1u);
    const auto& st = Texts()[0]->state;
    EXPECT_EQ(st.fontHeight, -MulDiv(20, 96, 72));
    EXPECT_EQ(st.fontWeight, 700);
    EXPECT_EQ(st.fontFace, "DejaVu Sans");
    EXPECT_EQ(st.textColour, RGB(200, 0, 0));
    EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 255));  // the context's colour is put back

    CQNTextMsg::ResetRememberedFont();
    Draw(Stream().Run("third").Break().b, CRect(0, 0, 300, 300));
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_NE(Texts()[0]->state.fontHeight, -MulDiv(20, 96, 72));
}

TEST_F(RichTextTest, DamagedItemsEndTheTextWithoutReadingPastTheBlock) {
    const auto good = Stream().Font(font).Size(12).Run("ok").Break();
    struct Case {
        const char* what;
        std::vector<BYTE> tail;
    };
    const Case cases[] = {
        {"run longer than the block", {6, 100, 0, 'x'}},
        {"negative run length", {6, 0xFB, 0xFF, 'x', 'y'}},
        {"size without its payload", {4, 12}},
        {"colour cut short", {5, 1, 2}},
        {"line position cut short", {7, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> bytes = good.b;
        bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
        Draw(bytes, CRect(0, 0, 300, 300));
        ASSERT_EQ(Texts().size(), 1u) << c.what;
        EXPECT_EQ(Texts()[0]->text, "ok") << c.what;
    }
    // Every cut of a longer text is read within its length (ASan watches).
    const auto full = Stream().Align(1).Font(font).Style(7).Size(14).Colour(5).LinePos(30).Run("one\r\n").Break().Run(
        "two #P");
    for (size_t n = 1; n <= full.b.size(); ++n)
        Draw(std::vector<BYTE>(full.b.begin(), full.b.begin() + static_cast<long>(n)), CRect(0, 0, 300, 300));
}

}  // namespace
