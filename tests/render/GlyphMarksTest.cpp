// Glyph marks, dynamics, codas and MIDI event markers as the recording DC sees them
// (96 dpi, s = 8). Symbols are page-level unless a case puts them in a measure.
#include <gtest/gtest.h>

#include <cmath>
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

class GlyphMarksTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        Score(3);
        Open();
        View().QNSetOrgXY(0, 100);
    }
    static void Fill(CQNMsg& m, BYTE kind, short x, short y, int nHandles = 1) {
        m.m_byKind = kind;
        m.m_nX = x;
        m.m_nY = y;
        m.m_byVoice = 1;
        m.m_dwColor = RGB(0x11, 0x22, 0x33);
        GiveHandles(m, nHandles);
    }
    LONG Width(BYTE code) { return View().GetTextExtent(static_cast<char>(code)).cx; }
    // The texts drawn, in order.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto* c : rec->Of(RecordedOp::Text)) out.push_back(c->text);
        return out;
    }
    // The width of a text of n characters under the fake metrics of a non-music face.
    static LONG PlainWidth(const platform::RecordedCall* c) {
        return static_cast<LONG>(c->text.size()) * std::lround(std::labs(c->state.fontHeight) * 0.5);
    }
    // A text record of an extended coda: font number, points, style, text.
    static std::vector<BYTE> CodaRecord(short nFont, short nPoints, const char* text) {
        std::vector<BYTE> b(5);
        PutLE16(b.data(), static_cast<WORD>(nFont));
        PutLE16(b.data() + 2, static_cast<WORD>(nPoints));
        b[4] = 0;
        b.insert(b.end(), text, text + std::strlen(text));
        return b;
    }
};

TEST_F(GlyphMarksTest, SingleGlyphSymbolsDrawTheirTableGlyphAndLeaveTheColourSet) {
    struct Case {
        BYTE kind;
        WORD code;
        BYTE glyph;
    };
    const Case cases[] = {
        {47, 0, 0x6D}, {48, 0, 0x6C}, {52, 0, 0x6A}, {55, 0, 0x66}, {56, 0, 0x67}, {57, 0, 0x68},
        {58, 0, 0x69}, {60, 0, 0x2F}, {61, 0, 0x2E}, {62, 0, 0x27}, {53, 0, 0x8F}, {53, 1, 0x90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind) * 10 + c.code);
        rec->Clear();
        dc.SetTextColor(0);
        View().m_bNoRhythm = 1;
        CQNMsg m;
        Fill(m, c.kind, 40, 20);
        m.m_wLengthCode = c.code;
        EXPECT_EQ(View().QNDrawMsg(m, 0), 1);
        const auto texts = rec->Of(RecordedOp::Text);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(static_cast<BYTE>(texts[0]->text[0]), c.glyph);
        // Measure repeats are centred on their point.
        EXPECT_EQ(texts[0]->points[0].x, c.kind == 53 ? 40 - Width(c.glyph) / 2 : 40);
        EXPECT_EQ(texts[0]->points[0].y, 120);
        EXPECT_EQ(dc.GetTextColor(), RGB(0x11, 0x22, 0x33));
        EXPECT_EQ(View().m_bNoRhythm, c.kind == 53 && c.code == 1 ? 0 : 1);
    }
    // Kind 54 has no glyph.
    rec->Clear();
    CQNMsg m;
    Fill(m, 54, 40, 20);
    EXPECT_EQ(View().QNDrawMsg(m, 0), 1);
    EXPECT_TRUE(rec->Of(RecordedOp::Text).empty());
    // A free mark draws its table glyph and leaves its colour set too.
    dc.SetTextColor(0);
    CQNMsg mark;
    Fill(mark, QNMSG_MARK, 40, 20);
    mark.m_nHeadType = 17;
    EXPECT_EQ(View().QNDrawMsg(mark, 0), 1);
    ASSERT_EQ(Glyphs(MarkTB[17].byCode).size(), 1u);
    EXPECT_EQ(dc.GetTextColor(), RGB(0x11, 0x22, 0x33));
}

TEST_F(GlyphMarksTest, AOneMeasureRepeatKeepsItsMeasureFromAnImpliedWholeRest) {
    CQNMeas* meas = Meas(0, 1);
    meas->m_nMeasX = 120;
    meas->m_nStaffY = 40;
    meas->m_nWidth = 200;
    meas->m_rcMeas = RECT{100, 0, 330, 50};
    CQNMsg* sign = AddSymbol(meas, QNMSG_MEASREPEAT, 128, -16, 0);
    View().QNDrawMeas(*meas, 1, 0);
    EXPECT_EQ(Glyphs(codeRest[1]).size(), 1u);
    rec->Clear();
    sign->m_wLengthCode = 1;
    View().QNDrawMeas(*meas, 1, 0);
    EXPECT_TRUE(Glyphs(codeRest[1]).empty());
    EXPECT_EQ(Glyphs(codeMeasOneRepeat).size(), 1u);
}

TEST_F(GlyphMarksTest, PageLevelSymbolsKeepOrScaleTheirYByTheirRule) {
    View().m_nStaffSizePercent = 75;
    struct Case {
        const char* what;
        BYTE kind;
        short head;
        WORD code;
        short value;
        bool scaled;
    };
    const Case cases[] = {
        {"single glyph", 47, 0, 0, 0, false}, {"fingering digit", 42, 0, 0, 3, false},
        {"extended coda", 12, 1, 0x0201, 0, false}, {"free mark", 8, 1, 0, 0, true},
        {"dynamic", 27, 0, 5, 0, true},           {"coda", 12, 0, 2, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rec->Clear();
        CQNMsg m;
        Fill(m, c.kind, 10, 40, 2);
        m.m_nHeadType = c.head;
        m.m_wLengthCode = c.code;
        m.m_nValue = c.value;
        View().QNDrawMsg(m, 0);
        const auto texts = rec->Of(RecordedOp::Text);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->points[0].y, c.scaled ? 130 : 140);
    }
}

TEST_F(GlyphMarksTest, CodaPartsChooseTextGlyphOrBoth) {
    EXPECT_EQ(View().m_nFixedGap1, 8);
    struct Case {
        short parts;
        short result;
        std::vector<std::string> texts;
    };
    const std::string glyph(1, static_cast<char>(codeCoda[2]));
    const Case cases[] = {
        {0, -1, {}}, {1, 1, {"D.S."}}, {2, 1, {glyph}}, {3, 1, {"D.S.", glyph}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parts);
        rec->Clear();
        CQNMsg m;
        Fill(m, QNMSG_CODA, 10, 40);
        m.m_wLengthCode = 2;
        m.m_nValue = c.parts;
        // The text is read up to its zero byte.
        const BYTE head[] = {'D', '.', 'S', '.', 0, 'x'};
        EXPECT_GT(m.SetHead(sizeof head, head), 0);
        EXPECT_EQ(View().DrawCoda(m), c.result);
        EXPECT_EQ(Texts(), c.texts);
        const auto texts = rec->Of(RecordedOp::Text);
        if (c.parts == 3) {
            ASSERT_EQ(texts.size(), 2u);
            EXPECT_EQ(texts[1]->points[0].x, 10 + PlainWidth(texts[0]) + 8);
            EXPECT_EQ(texts[1]->points[0].y, 140);
        }
    }
    // A text without its zero byte ends with the head block.
    rec->Clear();
    CQNMsg m;
    Fill(m, QNMSG_CODA, 10, 40);
    m.m_nValue = 1;
    const BYTE head[] = {'F', 'i', 'n', 'e'};
    EXPECT_GT(m.SetHead(sizeof head, head), 0);
    View().DrawCoda(m);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Fine"}));
}

TEST_F(GlyphMarksTest, AnExtendedCodaGivesItsPartsTheHandlesItHas) {
    const short font = doc->m_FontDatas.GetFontNumber("DejaVu Sans");
    const std::vector<BYTE> record = CodaRecord(font, 12, "Coda");
    const BYTE g = codeCoda[2];
    struct Case {
        const char* what;
        WORD code;
        short parts;
        int handles;
        std::vector<std::string> texts;
    };
    const std::string glyph(1, static_cast<char>(g));
    const Case cases[] = {
        {"glyph first, two handles", 0x0201, 0, 2, {glyph, "Coda"}},
        {"glyph first, one handle", 0x0201, 0, 1, {glyph, "Coda"}},
        {"glyph after, two handles", 0x0201, 1, 2, {"Coda", glyph}},
        {"no glyph", 0x0200, 0, 2, {"Coda"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rec->Clear();
        CQNMsg m;
        Fill(m, QNMSG_CODA, 10, 40, c.handles);
        m.m_nHeadType = 1;
        m.m_wLengthCode = c.code;
        m.m_nValue = c.parts;
        m.m_nCx = 6;  // gap after each part
        EXPECT_GT(m.SetHead(static_cast<short>(record.size()), record.data()), 0);
        EXPECT_EQ(View().DrawCoda(m), 1);
        EXPECT_EQ(Texts(), c.texts);
        const auto texts = rec->Of(RecordedOp::Text);
        const LONG w = Width(g);
        if (c.code == 0x0200) {
            EXPECT_EQ(Handle(m, 0)[0], 0);  // the text's box
            EXPECT_EQ(Handle(m, 1), (std::vector<LONG>{0, 0, 0, 0}));
            continue;
        }
        const auto* text = texts[c.parts == 0 ? 1 : 0];
        EXPECT_EQ(text->state.fontFace, "DejaVu Sans");
        const LONG tw = PlainWidth(text);
        if (c.parts == 0) {
            EXPECT_EQ(Handle(m, 0), (std::vector<LONG>{0, -w, w, 0}));
            EXPECT_EQ(text->points[0].x, 10 + w + 6);
            if (c.handles == 2) {
                EXPECT_EQ(Handle(m, 1)[0], w + 6);
                EXPECT_EQ(Handle(m, 1)[2], w + 6 + tw);
            }
        } else {
            EXPECT_EQ(Handle(m, 0)[2], tw);
            EXPECT_EQ(Handle(m, 1), (std::vector<LONG>{tw + 6, -w, tw + 6 + w, 0}));
        }
    }
    // A record too short for its font fields draws no text.
    rec->Clear();
    CQNMsg m;
    Fill(m, QNMSG_CODA, 10, 40, 2);
    m.m_nHeadType = 1;
    m.m_wLengthCode = 0x0201;
    const BYTE shortRecord[] = {1, 0, 12};
    EXPECT_GT(m.SetHead(sizeof shortRecord, shortRecord), 0);
    EXPECT_EQ(View().DrawCoda(m), 1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{glyph}));
}

TEST_F(GlyphMarksTest, IndicesOutsideTheirGlyphTablesDrawNothing) {
    struct Case {
        const char* what;
        BYTE kind;
        short head;
        WORD code;
        short value;
    };
    const Case cases[] = {
        {"dynamic 16", QNMSG_DYNAMIC, 0, 16, 0},       {"dynamic 0xFFFF", QNMSG_DYNAMIC, 0, 0xFFFF, 0},
        {"coda 8", QNMSG_CODA, 0, 8, 2},               {"extended coda 8", QNMSG_CODA, 1, 0x0801, 0},
        {"mark 52", QNMSG_MARK, 52, 0, 0},             {"mark -1", QNMSG_MARK, -1, 0, 0},
        {"pedal sign 4", QNMSG_PEDAL, 0, 4, 0},        {"digit 6", QNMSG_GLYPH, 0, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rec->Clear();
        CQNMsg m;
        Fill(m, c.kind, 10, 40, 3);
        m.m_nHeadType = c.head;
        m.m_wLengthCode = c.code;
        m.m_nValue = c.value;
        EXPECT_EQ(View().QNDrawMsg(m, 0), 1);
        EXPECT_TRUE(rec->Of(RecordedOp::Text).empty());
    }
    CQNMsg digit;
    Fill(digit, QNMSG_GLYPH, 10, 40);
    digit.m_nValue = 6;
    EXPECT_EQ(View().DrawGerneralFont(digit), -1);
    digit.m_nValue = 5;
    EXPECT_EQ(View().DrawGerneralFont(digit), 1);
    EXPECT_EQ(Glyphs(codeSmallDigit[5]).size(), 1u);
}

TEST_F(GlyphMarksTest, TheDynamicAdapterDrawsOnAnyContextAndRecordsItsPoint) {
    CQNDynamicMsg m;
    m.m_wLengthCode = 3;
    m.m_dwColor = RGB(1, 2, 3);
    dc.SetTextColor(RGB(4, 5, 6));
    const CSize size = m.DrawMsg(&dc, 30, 50);
    const auto texts = rec->Of(RecordedOp::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(static_cast<BYTE>(texts[0]->text[0]), CodeDyn[3]);
    EXPECT_EQ(texts[0]->state.textColour, RGB(1, 2, 3));
    EXPECT_EQ(dc.GetTextColor(), RGB(4, 5, 6));
    const char c = static_cast<char>(CodeDyn[3]);
    EXPECT_EQ(size.cx, dc.GetTextExtent(&c, 1).cx);
    EXPECT_EQ(m.m_nAcciGap, 30);
    EXPECT_EQ(m.m_nStemDraw, 50);
}

TEST_F(GlyphMarksTest, MidiMarkersShowTheEventCountedFromOneWithAnArrowToTheStaff) {
    const LONG savedShow = CQNCtrlTool::m_bShowMidiEvent;
    CQNCtrlTool::m_bShowMidiEvent = 1;
    struct Case {
        LONG event;
        short y;
        const char* text;
        std::vector<LONG> arrow;  // shaft start and tip y, 0 0 for none
    };
    const Case cases[] = {
        {0xC0, 0, "(Program 1)", {}},
        {0xB0 | (7 << 8) | (100 << 16), 0, "(Controller8, Value100)", {}},
        {0xC3 | (255 << 8), -40, "(Program 0)", {}},  // 255 + 1 stays a byte; -5 s has no arrow
        {0xC0, -48, "(Program 1)", {52, 68}},         // high above: the arrow points down
        {0xC0, 8, "(Program 1)", {}},
        {0xC0, 16, "(Program 1)", {116, 100}},        // below: the arrow points up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SCOPED_TRACE(c.y);
        rec->Clear();
        CQNMsg m;
        Fill(m, QNMSG_MIDIEVENT, 20, c.y);
        m.m_wLengthCode = 1;
        m.m_lValue = c.event;
        EXPECT_EQ(View().QNDrawMsg(m, 0), 1);
        EXPECT_EQ(Texts(), std::vector<std::string>{c.text});
        const auto texts = rec->Of(RecordedOp::Text);
        EXPECT_EQ(texts[0]->state.fontFace, "Times");
        EXPECT_EQ(texts[0]->state.textColour, 0u);
        const auto lines = rec->Of(RecordedOp::Line);
        if (c.arrow.empty()) {
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_EQ(lines.size(), 3u);
            EXPECT_EQ(lines[0]->points[0].y, c.arrow[0]);
            EXPECT_EQ(lines[0]->points[1].y, c.arrow[1]);
            EXPECT_EQ(lines[0]->state.penColour, RGB(0x80, 0x80, 0x80));
            const LONG back = c.arrow[1] > c.arrow[0] ? -3 : 3;
            EXPECT_EQ(lines[1]->points[1].x, 23);
            EXPECT_EQ(lines[1]->points[1].y, c.arrow[1] + back);
            EXPECT_EQ(lines[2]->points[1].x, 17);
        }
        EXPECT_EQ(Handle(m, 0)[0], -3);
        EXPECT_EQ(Handle(m, 0)[3], 3);
        EXPECT_GT(Handle(m, 0)[2], 3);
    }
    // Never in print, with the switch off, or for an event not to be shown.
    CQNMsg m;
    Fill(m, QNMSG_MIDIEVENT, 20, 0);
    m.m_wLengthCode = 0;
    rec->Clear();
    View().DrawMidiShortMsg(m);
    m.m_wLengthCode = 1;
    CQNCtrlTool::m_bShowMidiEvent = 0;
    View().DrawMidiShortMsg(m);
    CQNCtrlTool::m_bShowMidiEvent = 1;
    Open(1);
    View().DrawMidiShortMsg(m);
    EXPECT_TRUE(rec->calls.empty());
    CQNCtrlTool::m_bShowMidiEvent = savedShow;
}

}  // namespace

namespace {

// Symbols of every kind these routines draw, with field values as a damaged score may
// hold them: each draw ends, reads nothing outside its tables and leaves no object
// behind.
TEST_F(GlyphMarksTest, DamagedFieldsNeverCrashHangOrLeak) {
    const BYTE kinds[] = {5,  8,  12, 13, 16, 17, 19, 24, 27, 33, 38, 39, 40, 41, 42,
                          43, 47, 48, 52, 53, 54, 55, 56, 57, 58, 60, 61, 62, 66, 68, 74};
    const LONG savedShow = CQNCtrlTool::m_bShowMidiEvent;
    CQNCtrlTool::m_bShowMidiEvent = 1;
    unsigned seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<WORD>(seed >> 16);
    };
    const int objects = platform::LiveGdiObjectCount();
    for (int round = 0; round < 12; ++round) {
        for (const BYTE kind : kinds) {
            SCOPED_TRACE(int(kind));
            rec->Clear();
            CQNMsg m;
            Fill(m, kind, static_cast<short>(next()), static_cast<short>(next()), next() % 4);
            m.m_nCx = static_cast<short>(next());
            m.m_nCy = static_cast<short>(next());
            m.m_nHeadType = static_cast<short>(round % 3 == 0 ? next() % 3 : next());
            m.m_wLengthCode = next();
            m.m_nValue = static_cast<short>(next());
            m.m_lValue = static_cast<LONG>((static_cast<DWORD>(next()) << 16) | next());
            m.m_lNoteHeight = static_cast<LONG>((static_cast<DWORD>(next()) << 16) | next());
            m.m_wFlags = static_cast<WORD>(next() % 2);
            m.m_byAccidental = static_cast<BYTE>(next());
            m.m_byDots = static_cast<BYTE>(next());
            BYTE head[40];
            for (BYTE& b : head) b = static_cast<BYTE>(next());
            static_cast<void>(m.SetHead(static_cast<short>(next() % sizeof head), head));
            View().m_nStaffSizePercent = static_cast<short>(round % 2 ? 100 : 1 + next() % 300);
            EXPECT_EQ(View().QNDrawMsg(m, 0), 1);
        }
    }
    EXPECT_EQ(platform::LiveGdiObjectCount(), objects);
    CQNCtrlTool::m_bShowMidiEvent = savedShow;
}

}  // namespace
