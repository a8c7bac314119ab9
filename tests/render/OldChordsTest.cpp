// Old chord symbols and fret boards: the parts of a chord name and where each goes,
// the tension column, the bass, the fret grid's glyphs, and symbols whose indices or
// bytes do not fit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "model/SymbolData.h"

namespace {

using platform::RecordedOp;

class OldChordsTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        Score(3);
        Open();
        View().QNSetOrgXY(0, 0);
        doc->m_CtrlTool.m_lfFont2.lfHeight = 15;  // points: 20 px at 96 dpi
        H = std::abs(MulDiv(15, 96, 72));
        A = (H * 4 + 2) / 5;
        ya = y - A + H / 4;
    }
    std::unique_ptr<CQNMsg> Chord(const char* name) {
        auto p = std::make_unique<CQNMsg>();
        CQNMsg& m = *p;
        EXPECT_EQ(m.TextToQNMsg(name), 1);
        m.m_nX = static_cast<short>(x);
        m.m_nY = static_cast<short>(y);
        m.m_arrCtrlPoint.Add(new CQNCtrlPoint());
        m.m_byCtrlPointNum = 1;
        return p;
    }
    std::vector<const platform::RecordedCall*> Texts() const { return rec->Of(RecordedOp::Text); }
    static std::string Glyph(BYTE c) { return std::string(1, static_cast<char>(c)); }

    LONG x = 100, y = 200;
    int H = 0, A = 0, ya = 0;
};

TEST_F(OldChordsTest, RootAccidentalAndSuffixSitOnTheirLines) {
    auto pm = Chord("C#m7");
    CQNMsg& m = *pm;
    rec->Clear();
    const short width = View().DrawChordText(m);
    const auto t = Texts();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0]->text, "C");
    EXPECT_EQ(t[0]->points[0].x, x);
    EXPECT_EQ(t[0]->points[0].y, y);
    EXPECT_EQ(t[0]->state.fontHeight, -H);
    EXPECT_EQ(t[0]->state.fontWeight, 900);
    EXPECT_EQ(t[1]->text, Glyph(0xA9));
    EXPECT_EQ(t[1]->points[0].y, ya);
    EXPECT_EQ(t[1]->state.fontHeight, MulDiv(11, -H, 8));
    EXPECT_EQ(t[2]->text, "m7");
    EXPECT_EQ(t[2]->points[0].y, y);
    EXPECT_EQ(t[2]->state.fontHeight, MulDiv(-H, 4, 5));
    const LONG suffixW = 2 * ((MulDiv(H, 4, 5) + 1) / 2);
    EXPECT_EQ(width, t[2]->points[0].x + suffixW + 1 - x);
    EXPECT_EQ(m.m_arrCtrlPoint[0]->m_rect.right, width);
    // The settings keep their own weight.
    EXPECT_NE(doc->m_CtrlTool.m_lfFont2.lfWeight, 900);
}

TEST_F(OldChordsTest, TensionsStackInParenthesesAndTheBassFollows) {
    auto pm = Chord("C#m7(9,#11)/Bb");
    CQNMsg& m = *pm;
    rec->Clear();
    View().DrawChordText(m);
    const auto t = Texts();
    std::vector<std::string> texts;
    for (const auto* c : t) texts.push_back(c->text);
    const std::vector<std::string> expected = {"C", Glyph(0xA9), "(", ")", "m7", "9", Glyph(0xA9), "11", "/B",
                                               Glyph(0xAA)};
    ASSERT_EQ(texts, expected);
    const int em = std::abs(MulDiv(-H, 4, 5));
    const int pitch = (em * 4 + 2) / 5;
    EXPECT_EQ(t[2]->state.fontHeight, -2 * pitch);  // as tall as both lines
    EXPECT_EQ(t[2]->points[0].y, ya);
    // Both tension lines centred on the column: "9" on the accidental line, "#11" one
    // pitch higher, its sharp a quarter of H above.
    const LONG cx = t[4]->points[0].x;
    EXPECT_EQ(t[4]->state.textAlign, static_cast<UINT>(TA_CENTER | TA_BASELINE));
    EXPECT_EQ(t[5]->points[0].y, ya);
    const int tem = std::abs(MulDiv(-H, 3, 5));
    const int adv = (tem + 1) / 2;
    EXPECT_EQ(t[5]->points[0].x, cx - adv / 2);
    EXPECT_EQ(t[6]->points[0].y, ya - pitch - H / 4);
    EXPECT_EQ(t[6]->points[0].x, cx - 3 * adv / 2);
    EXPECT_EQ(t[7]->points[0].y, ya - pitch);
    EXPECT_EQ(t[7]->points[0].x, cx - 3 * adv / 2 + adv);
    EXPECT_EQ(t[8]->points[0].y, y);
    EXPECT_EQ(t[9]->points[0].y, ya);

    auto pplain = Chord("C/E");
    CQNMsg& plain = *pplain;
    rec->Clear();
    View().DrawChordText(plain);
    ASSERT_EQ(Texts().size(), 2u);  // an empty suffix writes nothing
    EXPECT_EQ(Texts()[1]->text, "/E");
}

TEST_F(OldChordsTest, IndicesAndBytesTheSymbolDoesNotHoldAreLeftOut) {
    struct Case {
        const char* what;
        WORD root;
        short acci;
        long n;
        short bass;
        std::vector<std::string> drawn;
    };
    const Case cases[] = {
        {"root past the table", 9, 0, 2, -1, {"m7"}},
        {"accidental past the table", 0, 7, 2, -1, {"C", "m7"}},
        {"suffix longer than the block", 0, 0, 5000, -1, {"C", std::string("m7\0\x09", 4)}},
        {"bass accidental past the table", 0, 0, 2, 6, {"C", "m7", "/E"}},
    };
    for (const Case& c : cases) {
        auto pm = Chord("Cm7/E");
        CQNMsg& m = *pm;
        m.m_wLengthCode = c.root;
        m.m_nValue = c.acci;
        m.m_lValue = c.n;
        m.m_nCx = c.bass;
        if (c.n > 3) {
            const BYTE bytes[] = {'m', '7', 0, 9};
            EXPECT_GT(m.SetHead(4, bytes), 0);
        }
        rec->Clear();
        View().DrawChordText(m);
        std::vector<std::string> texts;
        for (const auto* t : Texts()) texts.push_back(t->text);
        EXPECT_EQ(texts, c.drawn) << c.what;
    }
    // A bass root byte past the table, and tensions that run past the block.
    auto pm = Chord("Cm7/E");
    CQNMsg& m = *pm;
    m.m_pHead[2] = 9;
    rec->Clear();
    View().DrawChordText(m);
    EXPECT_EQ(Texts().size(), 2u);
    auto ptens = Chord("C(9,11)");
    ptens->m_nCy = 40;
    rec->Clear();
    View().DrawChordText(*ptens);
    EXPECT_EQ(Texts().size(), 1u + 2u + 2u);  // root, parentheses, the two tensions the block holds
}

class OldFretBoardTest : public OldChordsTest {
protected:
    // An old fret board named "Am" with the given rows and words.
    std::unique_ptr<CQNMsg> Board(WORD lengthCode, WORD marks, std::vector<BYTE> dots, std::vector<BYTE> barres) {
        tagFRETDATA data{};
        data.nRoot = 5;
        data.byTextLen = 2;
        data.szText[0] = 'A';
        data.szText[1] = 'm';
        for (size_t i = 0; i < 4; ++i) {
            data.byFret[i] = i < dots.size() ? dots[i] : 0;
            data.byFret[4 + i] = i < barres.size() ? barres[i] : 0;
        }
        auto p = std::make_unique<CQNMsg>();
        CQNMsg& m = *p;
        m.FretDataToMsg(data);
        m.m_wLengthCode = lengthCode;
        m.m_nValue = static_cast<short>(marks);
        m.m_nX = static_cast<short>(x);
        m.m_nY = static_cast<short>(y);
        return p;
    }
    std::vector<const platform::RecordedCall*> Grid() const {
        std::vector<const platform::RecordedCall*> out;
        for (const auto* t : Texts())
            if (t->state.fontHeight == -2 * H) out.push_back(t);
        return out;
    }
};

TEST_F(OldFretBoardTest, TheGridShowsBaseFretBarresMarksAndDots) {
    struct Case {
        const char* what;
        WORD lengthCode, marks;
        std::vector<BYTE> dots, barres;
        std::vector<BYTE> glyphs;
    };
    const Case cases[] = {
        {"nut", 0x0000, 0, {}, {}, {0x97}},
        {"base fret 4", 0x0300, 0, {}, {}, {0x98, 0xA3}},
        {"top barre 1 to 5", 0x0051, 0, {}, {}, {0x97, 0x9F}},
        {"barre spans 6 and 0", 0x0060, 0, {}, {0x33}, {0x97}},
        {"open and muted", 0x0000, 0x00E, {}, {}, {0x97, 0x9A, 0x99}},
        {"dots", 0x0000, 0, {0x01, 0x00, 0x22}, {0, 0x31}, {0x97, 0x9D, 0x9B, 0x9B, 0x9B}},
    };
    for (const Case& c : cases) {
        auto pm = Board(c.lengthCode, c.marks, c.dots, c.barres);
        CQNMsg& m = *pm;
        rec->Clear();
        EXPECT_EQ(View().DrawFretboard(m, 1), 1);
        std::vector<BYTE> glyphs;
        for (const auto* g : Grid()) glyphs.push_back(static_cast<BYTE>(g->text[0]));
        EXPECT_EQ(glyphs, c.glyphs) << c.what;
        EXPECT_EQ(m.m_nX, x);
        EXPECT_EQ(m.m_nY, y);
    }
    // Positions: the grid at the point moved down 2H; string i at MulDiv(i gw, 20, 110).
    auto pm = Board(0x0051, 0x00E, {0x04}, {});
    CQNMsg& m = *pm;
    rec->Clear();
    View().DrawFretboard(m, 1);
    const auto g = Grid();
    ASSERT_EQ(g.size(), 5u);
    const LONG gy = y + 2 * H;
    const LONG gw = platform::FakeAdvance(kMusicFontFace, 0x98, 2.0 * H);
    auto X = [&](int i) { return x + MulDiv(i * gw, 20, 110); };
    EXPECT_EQ(g[0]->points[0].x, x);
    EXPECT_EQ(g[0]->points[0].y, gy);
    EXPECT_EQ(g[0]->state.textAlign, static_cast<UINT>(TA_LEFT | TA_BASELINE));
    const LONG fs = MulDiv(2 * H, 3, 4) / 4;
    EXPECT_EQ(g[1]->points[0].y, gy);             // the top barre
    EXPECT_EQ(g[1]->points[0].x, X(1));
    EXPECT_EQ(g[2]->points[0].x, X(0));           // open string 0
    EXPECT_EQ(g[3]->points[0].x, X(1));           // muted string 1
    EXPECT_EQ(g[4]->points[0].y, gy - 3 * fs);    // the dot of row 1 on string 2
    EXPECT_EQ(g[4]->points[0].x, X(2));
}

TEST_F(OldFretBoardTest, WithoutTheGridOnlyTheNameIsDrawn) {
    auto pm = Board(0x0300, 0x00E, {0x3F}, {0x51});
    CQNMsg& m = *pm;
    m.m_arrCtrlPoint.Add(new CQNCtrlPoint());
    m.m_byCtrlPointNum = 1;
    rec->Clear();
    View().DrawFretboard(m, 0);
    std::vector<std::string> texts;
    for (const auto* t : Texts()) texts.push_back(t->text);
    EXPECT_EQ(texts, (std::vector<std::string>{"A", "m"}));
    EXPECT_GT(m.m_arrCtrlPoint[0]->m_rect.right, 0);  // the name's box
    EXPECT_EQ(m.m_byKind, QNMSG_OLDFRET);
    // The whole view dispatch follows the program-wide switch.
    const LONG saved = CQNCtrlTool::m_fGuitarVisible;
    CQNCtrlTool::m_fGuitarVisible = 0;
    rec->Clear();
    View().QNDrawMsg(m, 0);
    EXPECT_TRUE(Grid().empty());
    CQNCtrlTool::m_fGuitarVisible = saved;
}

}  // namespace
