// Clefs, key signatures and the line-start heads, as the recording DC sees them
// (s = 8, staff height 32; the origin is put on a staff's bottom line at y = 100).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "RenderFixture.h"
#include "model/QNBlock.h"
#include "model/QNStaff.h"

namespace {

using platform::RecordedOp;

class ClefsKeysTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        Score(3);
        Open();
        m = Meas(0, 1);
        m->m_nMeasX = 0;
        m->m_nStaffY = 0;
        m->m_nWidth = 256;
        View().QNSetOrgXY(0, 100);
        View().m_pCtrlTool->m_bySetting38 = 0;
    }
    LONG Width(BYTE code) { return View().GetTextExtent(static_cast<char>(code)).cx; }
    std::vector<POINT> At(BYTE code) const {
        std::vector<POINT> out;
        for (const auto* c : Glyphs(code)) out.push_back(c->points[0]);
        return out;
    }
    // A key-signature state carried from column to column.
    struct KeyState {
        BYTE kind = 0;
        short count = 0;
    };
    void SetKey(CQNMeas* meas, BYTE kind, BYTE count, BYTE attr = 0x02) {
        meas->m_byClef = 1;
        meas->m_byKeyKind = kind;
        meas->m_byKeyCount = count;
        meas->m_byViewAttr = attr;
        meas->m_byStartBar = 0;
        meas->m_byEndBar = 1;
    }

    CQNMeas* m = nullptr;
};

TEST_F(ClefsKeysTest, HeadClefsDrawTheirGlyphsAtTheClefLead) {
    const LONG lead = 4;  // clef lead 2 quarters of 8
    struct Case {
        BYTE clef, glyph;
        LONG dy;
        BYTE second;
        LONG sx, sy;
    };
    const Case cases[] = {
        {1, 0x26, 0, 0, 0, 0},     {2, 0x24, 0, 0, 0, 0},   {3, 0x25, 0, 0, 0, 0},
        {4, 0x25, -8, 0, 0, 0},    {5, 0x26, 0, 0x87, 8, -46}, {6, 0x26, 0, 0x87, 6, 23},
        {7, 0x24, 0, 0x87, 6, 0},  {8, 0x23, -8, 0, 0, 0},  {9, 0x26, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.clef));
        rec->Clear();
        m->m_byClef = c.clef;
        EXPECT_EQ(View().DrawMeasClef(*m), lead + Width(c.glyph));
        const auto main = At(c.glyph);
        ASSERT_EQ(main.size(), 1u);
        EXPECT_EQ(main[0].x, lead);
        EXPECT_EQ(main[0].y, 100 + c.dy);
        const auto second = At(0x87);
        if (!c.second) {
            EXPECT_TRUE(second.empty());
            continue;
        }
        ASSERT_EQ(second.size(), 1u);
        EXPECT_EQ(second[0].x, lead + c.sx);
        EXPECT_EQ(second[0].y, 100 + MulDiv(c.sy, 8, 8));
    }
    // No clef, or a clef number past the table: nothing.
    for (BYTE clef : {0, 10, 200}) {
        rec->Clear();
        m->m_byClef = clef;
        EXPECT_EQ(View().DrawMeasClef(*m), 0);
        EXPECT_TRUE(rec->Of(RecordedOp::Text).empty());
    }
}

TEST_F(ClefsKeysTest, TablatureShowsTabAndOneLineOrDashedStavesNoClef) {
    CQNStaff* staff = m->GetParentStaff();
    ASSERT_NE(staff, nullptr);
    m->m_byClef = 1;
    staff->m_byLineType = 5;
    staff->m_byLines = 6;
    EXPECT_EQ(View().DrawMeasClef(*m), 1);
    const auto texts = rec->Of(RecordedOp::Text);
    ASSERT_EQ(texts.size(), 3u);
    const int H = 8 * 5, t = H / 3;
    const char* letters[] = {"T", "A", "B"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(texts[i]->text, letters[i]);
        EXPECT_EQ(texts[i]->points[0].y, 100 - H + (i + 1) * t);
        EXPECT_EQ(texts[i]->points[0].x, 4 + Width(0x26) / 2);
        EXPECT_TRUE(texts[i]->state.textAlign & TA_CENTER);
        EXPECT_EQ(texts[i]->state.fontFace, "Times New Roman");
    }
    EXPECT_FALSE(dc.GetTextAlign() & TA_CENTER);
    for (BYTE type : {3, 4}) {
        rec->Clear();
        staff->m_byLineType = type;
        EXPECT_EQ(View().DrawMeasClef(*m), 0);
        EXPECT_TRUE(rec->calls.empty());
    }
}

TEST_F(ClefsKeysTest, AClefChangeIsDrawnAtThreeQuartersAndALineStartClefAtTheClefLead) {
    View().QNSetOrgXY(30, 96);
    CQNMsg clef(m, POINT{0, 0}, 31, 0, 0, 1, 0, 0, 0, 0);
    clef.m_wLengthCode = 8;  // percussion
    clef.m_byAccidental = 1;
    clef.m_nX = 0;
    clef.m_nY = 0;
    const CSize ext = dc.GetViewportExt();
    EXPECT_EQ(View().DrawClef(clef), Width(0x23));
    EXPECT_EQ(dc.GetViewportExt().cx, ext.cx);
    EXPECT_EQ(dc.GetViewportExt().cy, ext.cy);
    auto pts = At(0x23);
    ASSERT_EQ(pts.size(), 1u);
    EXPECT_EQ(pts[0].x, (30 + 4) * 4 / 3);
    EXPECT_EQ(pts[0].y, 96 * 4 / 3 - MulDiv(13, 8, 8));
    // Without the line-start flag it is placed through the measure's own x.
    rec->Clear();
    clef.m_byAccidental = 0;
    clef.m_wLengthCode = 2;
    View().DrawClef(clef);
    pts = At(0x24);
    ASSERT_EQ(pts.size(), 1u);
    EXPECT_EQ(pts[0].x, (30 + m->MeasXToAbsX(0)) * 4 / 3);
    EXPECT_EQ(pts[0].y, 96 * 4 / 3 - 8);
    clef.m_wLengthCode = 0;
    EXPECT_EQ(View().DrawClef(clef), -1);
}

TEST_F(ClefsKeysTest, AKeySignatureSymbolAndItsParentheses) {
    CQNMsg key;
    key.m_byKind = 21;
    key.m_nX = 50;
    key.m_nY = -12;
    key.m_wLengthCode = 0;
    EXPECT_EQ(View().DrawKeysign(key), 1);
    EXPECT_TRUE(rec->calls.empty());
    key.m_wLengthCode = 2;
    key.m_byParen = 1;
    View().DrawKeysign(key);
    const auto texts = rec->Of(RecordedOp::Text);
    ASSERT_EQ(texts.size(), 3u);
    const LONG w = Width(codeAcci[2]);
    EXPECT_EQ(texts[0]->points[0].x, 50);
    EXPECT_EQ(texts[0]->points[0].y, 88);
    EXPECT_EQ(texts[1]->text, "(");
    EXPECT_EQ(texts[1]->points[0].x, 50 - 4 - w);
    EXPECT_EQ(texts[1]->points[0].y, 96);
    EXPECT_EQ(texts[2]->text, ")");
    EXPECT_EQ(texts[2]->points[0].x, 50 + w + 4);
    EXPECT_EQ(texts[2]->points[0].y, 96);
}

TEST_F(ClefsKeysTest, TheOlderHeadCancelsTheKeyLeftAndTheRunningKeyFollowsSymbols) {
    View().QNSetOrgXY(0, 100);
    View().m_nCtxKeyKind = 1;
    View().m_nCtxKeyCount = 3;
    m->m_byClef = 1;
    m->m_byKeyKind = 2;
    m->m_byKeyCount = 2;
    EXPECT_EQ(View().DrawMeasKey(*m), 1);
    const auto naturals = At(codeAcci[3]);
    const auto flats = At(codeAcci[2]);
    ASSERT_EQ(naturals.size(), 3u);
    ASSERT_EQ(flats.size(), 2u);
    const short sharpPos[] = {-8, -5, -9};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(naturals[i].y, 100 + sharpPos[i] * 4);
    EXPECT_EQ(flats[0].y, 100 - 16);
    EXPECT_EQ(flats[1].y, 100 - 28);
    EXPECT_LT(naturals[2].x, flats[0].x);
    m->m_byClef = 0;
    EXPECT_EQ(View().DrawMeasKey(*m), 0);

    // Running key: two sharps in treble.
    View().m_byCtxClef = 1;
    View().m_nCtxKeyKind = 1;
    View().m_nCtxKeyCount = 2;
    CQNMsg sym;
    sym.m_byKind = 21;
    sym.m_wLengthCode = 3;
    sym.m_nY = -8 * 4;  // a natural on the first sharp's place: not the last one
    View().ChangeKeySign(sym);
    EXPECT_EQ(View().m_nCtxKeyCount, 2);
    sym.m_nY = -5 * 4;  // on the last
    View().ChangeKeySign(sym);
    EXPECT_EQ(View().m_nCtxKeyCount, 1);
    View().m_nCtxKeyCount = 2;
    sym.m_wLengthCode = 1;
    sym.m_nY = -9 * 4;  // the third sharp's place
    View().ChangeKeySign(sym);
    EXPECT_EQ(View().m_nCtxKeyCount, 3);
    sym.m_wLengthCode = 2;  // a flat in a sharp key changes nothing
    View().ChangeKeySign(sym);
    EXPECT_EQ(View().m_nCtxKeyCount, 3);
}

TEST_F(ClefsKeysTest, KeyRoomOfALineReservesNaturalsAfterAKeyColumn) {
    for (int s = 0; s < 2; ++s)
        for (int j = 0; j < 3; ++j) {
            Meas(s, j)->m_byKeyKind = 0;
            Meas(s, j)->m_byKeyCount = 0;
        }
    Meas(1, 0)->m_byKeyKind = 1;
    Meas(1, 0)->m_byKeyCount = 4;
    CQNBlock* block = Line(0, 0);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->m_nFirstMeas, 0);
    ASSERT_GE(block->m_nMeasCount, 3);
    View().CalcMaxKey(block);
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(Meas(s, 0)->m_byNaturalCount, 4);
        EXPECT_EQ(Meas(s, 0)->m_byKeyGap, Width(codeAcci[1]));
        EXPECT_EQ(Meas(s, 1)->m_byNaturalCount, 4);
        EXPECT_EQ(Meas(s, 1)->m_byKeyGap, Width(codeAcci[3]));
        EXPECT_EQ(Meas(s, 2)->m_byNaturalCount, 0);
        EXPECT_EQ(Meas(s, 2)->m_byKeyGap, 0);
    }
    // (gap 2 + width) x 4 - gap + lead 8
    EXPECT_EQ(View().CalcKeyOffset(Meas(0, 1)), (2 + Width(codeAcci[3])) * 4 - 2 + 8);
}

TEST_F(ClefsKeysTest, LineStartKeyCancelsBeforeOrAfterTheBarLineByMode) {
    const LONG lead = 8, gap = 2, sharpW = Width(codeAcci[1]), step = sharpW + gap, half = 4;
    Meas(0, 0)->m_byClef = 1;
    SetKey(Meas(0, 0), 2, 2);
    SetKey(m, 1, 3);
    // Mode 0: two naturals right to left before the bar line, reported as out room.
    {
        KeyState st;
        short extra = -1;
        View().DrawMeasKeySignA(Meas(0, 0), &st.kind, &st.count, 0, 1, &extra);
        EXPECT_EQ(extra, 0);
        rec->Clear();
        const short w = View().DrawMeasKeySignA(m, &st.kind, &st.count, 100, 0, &extra);
        EXPECT_EQ(extra, 2 * step);
        const auto nat = At(codeAcci[3]);
        ASSERT_EQ(nat.size(), 2u);
        EXPECT_EQ(nat[0].x, -lead - sharpW - half);  // the second flat's place first
        EXPECT_EQ(nat[0].y, 100 - 7 * 4);
        EXPECT_EQ(nat[1].x, -lead - sharpW - half - step);
        EXPECT_EQ(nat[1].y, 100 - 4 * 4);
        EXPECT_EQ(At(codeAcci[1]).size(), 3u);
        EXPECT_EQ(w, 3 * step + lead);
        EXPECT_EQ(st.kind, 1);
        EXPECT_EQ(st.count, 3);
    }
    // Mode 1: the naturals follow the lead, then the sharps.
    {
        View().m_pCtrlTool->m_bySetting38 = 1;
        KeyState st{2, 2};
        short extra = -1;
        rec->Clear();
        const short w = View().DrawMeasKeySignA(m, &st.kind, &st.count, 100, 0, &extra);
        EXPECT_EQ(extra, 0);
        const auto nat = At(codeAcci[3]);
        const auto sharps = At(codeAcci[1]);
        ASSERT_EQ(nat.size(), 2u);
        ASSERT_EQ(sharps.size(), 3u);
        EXPECT_EQ(nat[0].x, 100 + lead);
        EXPECT_EQ(nat[1].x, 100 + lead + step);
        EXPECT_EQ(sharps[0].x, 100 + lead + 2 * step);
        EXPECT_EQ(w, 5 * step + lead);
    }
    // Mode 2: naturals only when the key goes to none in the courtesy column.
    for (int courtesy : {0, 1}) {
        SCOPED_TRACE(courtesy);
        View().m_pCtrlTool->m_bySetting38 = 2;
        View().m_bCourtesy = courtesy;
        SetKey(m, 0, 0);
        KeyState st{2, 2};
        short extra = 0;
        rec->Clear();
        View().DrawMeasKeySignA(m, &st.kind, &st.count, 100, 0, &extra);
        EXPECT_EQ(At(codeAcci[3]).size(), courtesy ? 2u : 0u);
        SetKey(m, 1, 3);
        st = KeyState{2, 2};
        rec->Clear();
        View().DrawMeasKeySignA(m, &st.kind, &st.count, 100, 0, &extra);
        EXPECT_TRUE(At(codeAcci[3]).empty());
    }
    View().m_bCourtesy = 0;
}

TEST_F(ClefsKeysTest, AnUnchangedKeyIsNotDrawnButKeepsTheBarNudge) {
    const LONG lead = 8;
    SetKey(m, 1, 3);
    struct Case {
        BYTE startBar, endBar;
        short result;
    };
    for (const Case& c : {Case{0, 1, 0}, Case{0, 4, short(lead - 2)}, Case{2, 1, short(lead + 2)}}) {
        m->m_byStartBar = c.startBar;
        m->m_byEndBar = c.endBar;
        KeyState st{1, 3};
        short extra = 0;
        rec->Clear();
        EXPECT_EQ(View().DrawMeasKeySignA(m, &st.kind, &st.count, 100, 0, &extra), c.result);
        EXPECT_TRUE(rec->Of(RecordedOp::Text).empty());
    }
    // Both flags force it; 0x20 alone hides it and leaves the previous key.
    m->m_byEndBar = 1;
    m->m_byStartBar = 0;
    m->m_byViewAttr = 0x22;
    KeyState st{1, 3};
    short extra = 0;
    View().DrawMeasKeySignA(m, &st.kind, &st.count, 100, 0, &extra);
    EXPECT_EQ(At(codeAcci[1]).size(), 3u);
    m->m_byViewAttr = 0x20;
    st = KeyState{2, 5};
    EXPECT_EQ(View().DrawMeasKeySignA(m, &st.kind, &st.count, 100, 0, &extra), 0);
    EXPECT_EQ(st.kind, 2);
    EXPECT_EQ(st.count, 5);
}

TEST_F(ClefsKeysTest, KeysOnClefNineUseTrebleAndImpossibleCountsStopAtSeven) {
    SetKey(m, 1, 9);
    m->m_byClef = 9;
    KeyState st;
    short extra = 0;
    View().DrawMeasKeySignA(m, &st.kind, &st.count, 0, 1, &extra);
    const auto sharps = At(codeAcci[1]);
    ASSERT_EQ(sharps.size(), 7u);
    const short treble[] = {-8, -5, -9, -6, -3, -7, -4};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(sharps[i].y, 100 + treble[i] * 4);
    // A running key on a clef past the table changes nothing.
    View().m_byCtxClef = 12;
    View().m_nCtxKeyKind = 1;
    View().m_nCtxKeyCount = 2;
    CQNMsg sym;
    sym.m_wLengthCode = 1;
    sym.m_nY = -36;
    View().ChangeKeySign(sym);
    EXPECT_EQ(View().m_nCtxKeyCount, 2);
}

TEST_F(ClefsKeysTest, StartBarsAtALineStartLieRightOfX) {
    const LONG thin = 1, half = 4;
    struct Case {
        BYTE type;
        short room;
        std::vector<std::pair<LONG, LONG>> strokes;
    };
    const Case cases[] = {
        {1, short(thin), {{50, 51}}},
        {16, short(thin), {{50, 51}}},
        {2, short(half), {{50 + half - thin, 50 + half}, {50 - half, 50}}},
        {3, short(half), {{50 + half - thin, 50 + half}, {50 - half, 50}}},
        {4, short(half + 2 * thin), {{50, 51}, {50 + half, 50 + half + thin}}},
        {6, short(half + 2 * thin), {}},
        {5, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        rec->Clear();
        m->m_byStartBar = c.type;
        EXPECT_EQ(View().DrawMeasLeftBarA(m, 50), c.room);
        std::vector<std::pair<LONG, LONG>> strokes;
        for (const auto* r : rec->Of(RecordedOp::Rectangle)) {
            strokes.emplace_back(r->points[0].x, r->points[1].x);
            EXPECT_EQ(r->points[0].y, 100 - 32);
            EXPECT_EQ(r->points[1].y, 100);
        }
        EXPECT_EQ(strokes, c.strokes);
        EXPECT_EQ(At(codeDot).size(), c.type == 2 ? 2u : 0u);
        EXPECT_EQ(rec->Of(RecordedOp::Line).size(), c.type == 6 ? 1u : 0u);
    }
}

TEST_F(ClefsKeysTest, ATimeSignatureIsRedrawnOnlyWhenItChangesOrIsForced) {
    CQNMeas* prev = Meas(0, 0);
    struct Case {
        BYTE prevKind;
        short prevNum;
        BYTE kind;
        short num, den;
        const char* text;
        BYTE attr;
        bool drawn;
    };
    const Case cases[] = {
        {0, 4, 0, 4, 4, "", 0, false},           // unchanged
        {0, 4, 0, 4, 4, "", 0x44, true},         // forced
        {0, 4, 0, 4, 4, "", 0x40, false},        // hidden
        {0, 4, 0, 3, 4, "", 0, true},            // another numerator
        {0, 7, 3, 7, 8, "3+2+2", 0, true},       // another display kind
        {1, 4, 1, 4, 4, "", 0, false},           // the same sign
        {0, 4, 5, 4, 4, "", 0x44, false},        // no such kind: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " " << c.num << " " << int(c.attr));
        prev->m_byTimeSigKind = c.prevKind;
        prev->m_nNumerator = c.prevNum;
        prev->m_nDenominator = c.kind == 3 ? 8 : 4;
        m->m_byTimeSigKind = c.kind;
        m->m_nNumerator = c.num;
        m->m_nDenominator = c.den;
        std::memset(m->TimeSigText, 0, sizeof m->TimeSigText);
        std::strcpy(m->TimeSigText, c.text);
        m->m_byViewAttr = c.attr;
        m->m_nMeasX = -1;
        rec->Clear();
        const short w = View().DrawMeasTimeSignA(m, 0, 1, 30);
        EXPECT_EQ(w > 0, c.drawn);
        EXPECT_EQ(rec->Of(RecordedOp::Text).empty(), !c.drawn);
        if (c.drawn) {
            EXPECT_EQ(m->m_nMeasX, 30);
        }
        if (c.attr != 0x40) {
            EXPECT_EQ(View().m_byCtxTimeSigKind, c.kind);
        }
    }
    // The first measure of the staff always shows its time.
    m->m_byTimeSigKind = 0;
    m->m_nNumerator = 4;
    m->m_nDenominator = 4;
    m->m_byViewAttr = 0;
    EXPECT_GT(View().DrawMeasTimeSignA(Meas(0, 0), 0, 0, 0), 0);
}

TEST_F(ClefsKeysTest, InsideALineOnlyALineStartClefSymbolIsDrawn) {
    m->m_byClef = 2;
    BYTE state = 0;
    EXPECT_EQ(View().DrawMeasClefA(m, &state, 20, 0), 0);
    EXPECT_EQ(state, 0);
    auto* late = new CQNMsg(m, POINT{0, 0}, 31, 0, 0, 1, 0, 0, 0, 0);
    late->m_wLengthCode = 3;
    late->m_nX = 40;
    late->m_byAccidental = 1;
    m->AddMsg(late, 1);
    auto* start = new CQNMsg(m, POINT{0, 0}, 31, 0, 0, 1, 0, 0, 0, 0);
    start->m_wLengthCode = 1;
    start->m_nX = 0;
    start->m_byAccidental = 1;
    m->AddMsg(start, 1);
    EXPECT_EQ(View().DrawMeasClefA(m, &state, 20, 0), Width(0x26));
    EXPECT_TRUE(At(0x25).empty());
    // A line start draws the measure's own clef and reports it.
    rec->Clear();
    EXPECT_EQ(View().DrawMeasClefA(m, &state, 20, 1), 4 + Width(0x24));
    EXPECT_EQ(state, 2);
    EXPECT_EQ(m->m_nMeasX, 20);
    ASSERT_EQ(At(0x24).size(), 1u);
    EXPECT_EQ(At(0x24)[0].x, 24);
}

TEST_F(ClefsKeysTest, TheOlderHeadDrawsThePartsItIsAskedForAndKeepsTheContext) {
    m->m_byClef = 2;
    m->m_byKeyKind = 2;
    m->m_byKeyCount = 1;
    m->m_nMeasX = 10;
    View().m_nCtxKeyKind = 0;
    View().m_nCtxKeyCount = 0;
    View().m_byHeadParts = 1 | 2;
    EXPECT_EQ(View().DrawMeasHead(*m, 0), 1);
    EXPECT_EQ(At(0x24).size(), 1u);
    EXPECT_EQ(At(codeAcci[2]).size(), 1u);
    EXPECT_EQ(View().m_byCtxClef, 2);
    EXPECT_EQ(View().m_nCtxKeyKind, 2);
    EXPECT_EQ(View().m_nCtxKeyCount, 1);
    rec->Clear();
    View().m_byHeadParts = 0;
    View().DrawMeasHead(*m, 0);
    EXPECT_TRUE(rec->Of(RecordedOp::Text).empty());
}

}  // namespace

namespace {

TEST_F(ClefsKeysTest, StemOffsetsByConnectionModeHeadAndDirection) {
    struct Case {
        short mode, style, stem;
        LONG dx, dy;
    };
    const Case cases[] = {
        {0, 1, -20, 9, 0},  {0, 1, 20, 0, 0},  {0, 1, 0, 9, 0},   {0, 2, -20, 9, -2}, {0, 3, 20, 0, 2},
        {0, 4, -20, 9, 2},  {0, 4, 20, 0, -2}, {1, 2, -20, 9, 0}, {1, 1, 0, 0, 0},    {1, 3, -20, 0, 0},
        {2, 1, -20, 5, -6}, {3, 1, -20, 0, 0},
    };
    CQNMsg note;
    note.m_byKind = QNMSG_NOTE;
    note.m_nCx = 5;
    note.m_nCy = -4;
    View().m_nStaffSizePercent = 150;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.style << " " << c.stem);
        note.m_lValue = static_cast<LONG>(0x00030000) | static_cast<WORD>(c.mode);  // a tuplet type above
        note.m_nHeadType = c.style;
        const CSize d = View().GetBarPos(note, 9, c.stem);
        EXPECT_EQ(d.cx, c.dx);
        EXPECT_EQ(d.cy, c.dy);
    }
    View().m_nStaffSizePercent = 100;
}

}  // namespace
