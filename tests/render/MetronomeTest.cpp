// Metronome marks in both layouts, as the recording DC sees them (96 dpi; document line
// spacing 8).
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "SymbolBuilders.h"
#include "model/ByteOrder.h"
#include "render/DrawAdapters.h"

namespace {

using platform::RecordedOp;

class MetronomeTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        Score(3);
        Open();
        doc->m_CtrlTool.m_lfFont7.lfHeight = 12;  // the tempo font, in points
        font = doc->m_FontDatas.GetFontNumber("DejaVu Sans");
        mark = AddShownSymbol(Meas(0, 0), QNMSG_METRONOME, 0, 0);
        mark->m_nHeadType = 3;     // quarter
        mark->m_wLengthCode = 4;   // eighth
        mark->m_dwColor = RGB(5, 6, 7);
        ASSERT_EQ(mark->m_arrCtrlPoint.GetSize(), 2);
    }
    // A head block: number font, size, style; text font, size, style; text.
    std::vector<BYTE> Head(short nSize, const char* text = nullptr, short nTextSize = 10) const {
        std::vector<BYTE> b(text ? 10 : 10, 0);
        PutLE16(b.data(), static_cast<WORD>(font));
        PutLE16(b.data() + 2, static_cast<WORD>(nSize));
        PutLE16(b.data() + 5, static_cast<WORD>(font));
        PutLE16(b.data() + 7, static_cast<WORD>(nTextSize));
        if (text) b.insert(b.end(), text, text + std::strlen(text));
        return b;
    }
    void SetV1(const std::vector<BYTE>& head) {
        mark->m_wFlags = 1;
        EXPECT_GT(mark->SetHead(static_cast<short>(head.size()), head.data()), 0);
    }
    // Draws a copy of the mark at (50, 100) and keeps what the drawing wrote.
    CSize Draw(short nPercent = 100) {
        CQNMetronomMsg m;
        m = *mark;
        CRect anchor(50, 100, 50, 100);
        const CSize size = m.DrawMsg(&dc, &anchor, nullptr, &doc->m_FontDatas, nPercent, 0);
        *mark = m;
        return size;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto* c : rec->Of(RecordedOp::Text)) out.push_back(c->text);
        return out;
    }
    // The advance of a call's text under the fake metrics, in logical units at 1:1.
    static LONG Advance(const platform::RecordedCall* c) {
        LONG w = 0;
        for (char ch : c->text)
            w += platform::FakeAdvance(c->state.fontFace.c_str(), static_cast<BYTE>(ch), std::labs(c->state.fontHeight));
        return w;
    }
    const platform::RecordedCall* Call(BYTE code, size_t n = 0) const {
        const auto all = Glyphs(code);
        return n < all.size() ? all[n] : nullptr;
    }
    static std::vector<LONG> Rect(const CQNMsg& m, int i) {
        const RECT& r = m.m_arrCtrlPoint[i]->m_rect;
        return {r.left, r.top, r.right, r.bottom};
    }

    short font = 0;
    CQNMsg* mark = nullptr;
};

TEST_F(MetronomeTest, TheLayoutsShowTheTempoNumberAndDotsTheirOwnWay) {
    struct Case {
        WORD flags;
        const char* number;
        size_t dots;
    };
    for (const Case& c : {Case{0, "120", 2}, Case{1, "65656", 1}}) {
        SCOPED_TRACE(c.flags);
        rec->Clear();
        if (c.flags == 1) SetV1(Head(12));
        mark->m_wFlags = c.flags;
        mark->m_wLengthCode = 0xFFFF;
        mark->m_lValue = 65536 + 120;
        mark->m_byAccidental = 2;
        EXPECT_EQ(View().DrawMetronome(*mark), 1);
        const auto texts = Texts();
        EXPECT_EQ(texts.back(), c.number);
        EXPECT_EQ(Glyphs(codeDot).size(), c.dots);
        EXPECT_EQ(rec->Of(RecordedOp::Text).front()->state.textColour, RGB(5, 6, 7));
    }
}

TEST_F(MetronomeTest, ANewerMarkWithoutTextStartsItsNotesAtTheAnchor) {
    SetV1(Head(12));  // 10 bytes: no text
    const CSize size = Draw();
    // g = (16 px of a 12-point font) / 4; the notes stand half a line spacing up.
    const LONG g = 4;
    const auto* first = Call(codeNote[3]);
    const auto* minus = Call(codeMinus);
    const auto* second = Call(codeNote[4]);
    ASSERT_TRUE(first && minus && second);
    EXPECT_EQ(first->points[0].x, 50);
    EXPECT_EQ(first->points[0].y, 96);
    EXPECT_EQ(minus->points[0].x, 50 + Advance(first) + g);
    EXPECT_EQ(minus->points[0].y, 100);
    EXPECT_EQ(Call(codeMinus, 1)->points[0].y, 100 - g);
    // A quarter leaves the whole gap after it, an eighth half of it.
    EXPECT_EQ(second->points[0].x, minus->points[0].x + Advance(minus) + g);
    const LONG width = second->points[0].x + Advance(second) + g / 2 - 50;
    EXPECT_EQ(size.cx, width);
    EXPECT_EQ(size.cy, 3 * g);
    EXPECT_EQ(Rect(*mark, 0)[2] - Rect(*mark, 0)[0], width);
    EXPECT_EQ(Rect(*mark, 0)[3] - Rect(*mark, 0)[1], 3 * g);
    EXPECT_EQ(mark->m_nValue, 0);
}

TEST_F(MetronomeTest, TheFirstDrawingPlacesTheNotesAfterTheTextAndLaterOnesKeepTheOffsets) {
    SetV1(Head(12, "Allegro"));
    Draw();
    const auto* text = rec->Of(RecordedOp::Text).front();
    EXPECT_EQ(text->text, "Allegro");
    EXPECT_EQ(text->state.fontFace, "DejaVu Sans");
    EXPECT_EQ(text->state.fontHeight, -13);
    const LONG tw = Advance(text), g = 4;
    EXPECT_EQ(mark->m_nValue, 1);
    EXPECT_EQ(mark->m_nCx, tw + g);
    EXPECT_EQ(mark->m_nCy, 0);
    EXPECT_EQ(Call(codeNote[3])->points[0].x, 50 + tw + g);
    EXPECT_EQ(Rect(*mark, 0)[2] - Rect(*mark, 0)[0], tw);

    // The user moved the notes; the view's drawing keeps them where they were put.
    mark->m_nCx = 60;
    mark->m_nCy = 10;
    rec->Clear();
    View().QNSetOrgXY(0, 0);
    View().DrawMetronome(*mark);
    const LONG x = Meas(0, 0)->GetRealPosX(mark);
    EXPECT_EQ(Call(codeNote[3])->points[0].x, x + 60);
    EXPECT_EQ(Call(codeMinus)->points[0].y, 10);
    EXPECT_EQ(mark->m_nCx, 60);
    EXPECT_EQ(mark->m_nCy, 10);
}

TEST_F(MetronomeTest, AtHalfSizeFontsAndOffsetYHalveButOffsetXDoesNot) {
    SetV1(Head(12, "Largo"));
    mark->m_nValue = 1;
    mark->m_nCx = 40;
    mark->m_nCy = 10;
    Draw(50);
    EXPECT_EQ(rec->Of(RecordedOp::Text).front()->state.fontHeight, -(5 * 96 / 72));
    const auto* note = Call(codeNote[3]);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->points[0].x, 90);
    EXPECT_EQ(note->points[0].y, 100 + 5 - 4);
    const LONG half = std::labs(note->state.fontHeight);
    rec->Clear();
    Draw(100);
    EXPECT_GT(std::labs(Call(codeNote[3])->state.fontHeight), 2 * half - 2);
}

TEST_F(MetronomeTest, ShortHeadBlocksAndLongTextsStayInsideTheBlock) {
    // Fewer than five bytes: font 0 at the settings' size, no text.
    const BYTE tiny[] = {1, 0};
    mark->m_wFlags = 1;
    EXPECT_GT(mark->SetHead(sizeof tiny, tiny), 0);
    const CSize size = Draw();
    EXPECT_EQ(size.cy, 12);
    EXPECT_EQ(Glyphs(codeNote[3]).size(), 1u);
    // A text beyond 255 bytes is cut there.
    rec->Clear();
    const std::string longText(300, 'a');
    SetV1(Head(12, longText.c_str()));
    Draw();
    EXPECT_EQ(rec->Of(RecordedOp::Text).front()->text.size(), 255u);
}

TEST_F(MetronomeTest, DamagedTempoFontSizesStillDraw) {
    // Sizes from a damaged settings record: no arithmetic runs past its type.
    for (const LONG h : {LONG{INT32_MAX}, LONG{INT32_MIN}, LONG{-1610612736}}) {
        SCOPED_TRACE(h);
        rec->Clear();
        doc->m_CtrlTool.m_lfFont7.lfHeight = h;
        mark->m_wLengthCode = 0xFFFF;
        Draw();
        const BYTE tiny[] = {1};
        mark->m_wFlags = 1;
        EXPECT_GT(mark->SetHead(sizeof tiny, tiny), 0);
        Draw();
        mark->m_wFlags = 0;
    }
}

TEST_F(MetronomeTest, AnOlderMarkWithoutAFirstNoteDrawsNothing) {
    mark->m_nHeadType = 9;
    const std::vector<LONG> before = Rect(*mark, 0);
    const CSize size = Draw();
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, 0);
    EXPECT_TRUE(rec->calls.empty());
    EXPECT_EQ(Rect(*mark, 0), before);
}

TEST_F(MetronomeTest, AnOlderMarkSpacesItsNotesByTheTempoFont) {
    mark->m_byParen = 1;
    // The document's own tempo font sizes the mark: a 12-point note font is 16 pixels
    // high (equals bars 4 apart, the handle 4 + 8 high), a 24-point one 32.
    struct Case {
        LONG points, bars, top;
    };
    for (const Case& c : {Case{12, 4, -12}, Case{24, 8, -24}}) {
        SCOPED_TRACE(c.points);
        rec->Clear();
        doc->m_CtrlTool.m_lfFont7.lfHeight = c.points;
        const CSize size = Draw();
        EXPECT_EQ(Call(codeMinus, 1)->points[0].y, 100 - c.bars);
        EXPECT_EQ(Call(codeParenthLeft)->points[0].x, 49);
        EXPECT_EQ(Call(codeParenthLeft)->state.textAlign & TA_RIGHT, static_cast<UINT>(TA_RIGHT));
        const auto* right = Call(codeParenthRight);
        ASSERT_TRUE(right);
        EXPECT_EQ(Rect(*mark, 0)[2], right->points[0].x - 1 - 50);
        EXPECT_EQ(Rect(*mark, 0)[1], c.top);
        EXPECT_EQ(size.cx, Rect(*mark, 0)[2] - Rect(*mark, 0)[0]);
    }
}

}  // namespace
