// Time slots of a measure column, the natural and proportional widths, placing notes
// from the slots, fitting a line's measures and moving measures between lines.
#include <algorithm>
#include <vector>

#include "DocFixture.h"
#include "HostEntry.h"
#include "ScoreFixture.h"
#include "model/QNBlock.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/SelRect.h"
#include "notation/Spacing.h"

namespace {

// Line spacing of the symbol fixture.
constexpr int kLs = 16;

struct Event {
    BYTE kind;
    WORD code;  // length code
    BYTE voice;
    short start;
};

}  // namespace

class ColumnSpacingTest : public ScoreTest {
protected:
    void TearDown() override {
        ResetSpacingState();
        ScoreTest::TearDown();
    }
    // Adds events to a measure with x in time order and their start times set.
    void Fill(CQNMeas* m, const std::vector<Event>& events) {
        for (const Event& e : events) {
            CQNMsg* p = AddSymbol(m, e.kind, static_cast<short>(e.start * 256 / m->WholeCount), 0, e.code, e.voice);
            p->CalcPlayTime();
            p->m_nStartTime = e.start;
        }
    }
    static std::vector<LONG> Starts() {
        std::vector<LONG> v;
        for (const NoteTimeSlot& s : g_listSpacingSlot) v.push_back(s.lStartTime);
        return v;
    }
    static std::vector<int> Counts() { return {g_arrSegmentCount.begin(), g_arrSegmentCount.end()}; }
};

TEST_F(ColumnSpacingTest, SegmentsFollowTheDenominator) {
    struct Case {
        short num, den;
        std::vector<short> starts;  // quarters (eighths in 6/8) of voice 1
        std::vector<int> counts;
    };
    const Case cases[] = {
        {4, 4, {0, 240, 480, 720}, {1, 1, 1, 1}},   // 4 segments of 240
        {3, 4, {0, 179, 180, 540}, {2, 1, 0, 1}},   // 4 segments of 180
        {6, 8, {0, 90, 180, 630}, {1, 1, 1, 0, 0, 0, 0, 1}},  // 8 segments of 90
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.num << "/" << c.den);
        CQNSystem sys;
        sys.m_pDoc = &doc;
        sys.Initialize(&sys, QNOBJ_SYSTEM);
        ASSERT_EQ(sys.Create(1, 1, 1, c.num, c.den), 1);
        CQNMeas* m = sys.GetMeas(0, 0);
        std::vector<Event> ev;
        for (short s : c.starts) ev.push_back({QNMSG_NOTE, 5, 1, s});
        Fill(m, ev);
        ResetSpacingState();
        m->GetNotePosByStartTime();
        EXPECT_EQ(Counts(), c.counts);
        ResetSpacingState();
    }
}

TEST_F(ColumnSpacingTest, AnOverfullVoiceAddsASegmentAndVoicesMergeIntoTheDominantOne) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    // Voice 1: two halves and a quarter past the end; voice 2: four quarters, one
    // with an accidental between voice 1's slots.
    Fill(m, {{QNMSG_NOTE, 2, 1, 0}, {QNMSG_NOTE, 2, 1, 480}, {QNMSG_NOTE, 3, 1, 960},
             {QNMSG_NOTE, 3, 2, 0}, {QNMSG_NOTE, 3, 2, 240}});
    ResetSpacingState();
    m->GetNotePosByStartTime();
    EXPECT_EQ(g_lSpacingMaxLength, 1200);
    EXPECT_EQ(Counts(), (std::vector<int>{1, 1, 1, 0, 1}));
    EXPECT_EQ(Starts(), (std::vector<LONG>{0, 240, 480, 960}));
}

TEST_F(ColumnSpacingTest, TheRoomAnEventNeeds) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    struct Case {
        BYTE kind;
        WORD code;
        WORD flags;
        BYTE acc;
        int left, right;
    };
    const Case cases[] = {
        {QNMSG_NOTE, 3, 0, 0, 0, kLs * 3 / 2},              // quarter
        {QNMSG_NOTE, 4, 0, 0, 0, kLs * 5 / 2},              // unbeamed eighth
        {QNMSG_NOTE, 4, QNFLAG_BEAMED, 0, 0, kLs * 3 / 2},  // beamed eighth
        // An accidental 5 left of the head, with its room clear of the previous head:
        {QNMSG_NOTE, 3, 0, 1, 5 + kLs * 3 / 2, kLs * 3 / 2},         // sharp
        {QNMSG_NOTE, 3, 0, 3, 5 + kLs * 3 / 2, kLs * 3 / 2},         // natural
        {QNMSG_NOTE, 3, 0, 5, 5 + 2 * kLs, kLs * 3 / 2},             // double flat, the widest
        {QNMSG_NOTE, 3, 0, 0x08 | 2, 5 + kLs * 5 / 2, kLs * 3 / 2},  // flat in parentheses
        {QNMSG_REST, 3, 0, 0, 0, kLs},
        {QNMSG_CLEF, 3, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CQNMsg* p = AddSymbol(m, c.kind, 0, 0, c.code);
        p->m_wFlags = c.flags;
        p->m_byAccidental = c.acc;
        p->m_nAcciGap = 5;
        p->m_nDotGap = 0;
        WORD l = 1, r = 1;
        p->GetNoteLeftWidth(l, r);
        EXPECT_EQ(l, c.left) << int(c.kind) << " " << c.code;
        EXPECT_EQ(r, c.right) << int(c.kind) << " " << c.code;
    }
    // A chord needs what its widest note needs.
    CQNMsg* chord = AddSymbol(m, QNMSG_CHORD, 0);
    CQNMsg* flat = AddSymbol(chord, QNMSG_NOTE, 0, -8, 4);
    flat->m_byAccidental = 2;
    flat->m_nAcciGap = 0;
    AddSymbol(chord, QNMSG_NOTE, 0, 0, 3);
    WORD l = 0, r = 0;
    chord->GetNoteLeftWidth(l, r);
    EXPECT_EQ(l, kLs * 3 / 2);
    EXPECT_EQ(r, kLs * 5 / 2);
    // Dots never shrink a note's room; dots set far out (beside a chord's second)
    // widen it.
    for (const auto& [gap, right] : {std::pair{4, kLs * 3 / 2}, std::pair{3 * kLs, 3 * kLs}}) {
        CQNMsg* dotted = AddSymbol(m, QNMSG_NOTE, 0, 0, 3);
        dotted->m_byDots = 1;
        dotted->m_nDotGap = static_cast<short>(gap);
        dotted->GetNoteLeftWidth(l, r);
        EXPECT_EQ(r, right) << "dot gap " << gap;
    }
}

TEST_F(ColumnSpacingTest, NaturalModelSharesTheWidthBySegmentCounts) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    m->m_nWidth = 103;
    // Segments hold 2, 0, 1, 1 events: 2 + 1 + 1 + 1 = 5 shares of 103 / 5 = 20.
    Fill(m, {{QNMSG_NOTE, 4, 1, 0}, {QNMSG_NOTE, 4, 1, 120}, {QNMSG_NOTE, 2, 1, 480}, {QNMSG_NOTE, 3, 1, 720}});
    const short w = system.GetGoodMeasWidthInNatural(0, 1);
    EXPECT_EQ(std::vector<int>(g_arrSegmentWidth.begin(), g_arrSegmentWidth.end()), (std::vector<int>{40, 20, 20, 23}));
    EXPECT_EQ(w, 5 * 3 * kLs);  // the minimum: three line spacings an event
    // Slots left in 1/256 of T, in ascending order.
    ASSERT_EQ(g_listSpacingSlot.size(), 4u);
    for (size_t i = 1; i < g_listSpacingSlot.size(); ++i)
        EXPECT_GT(g_listSpacingSlot[i].wPosX, g_listSpacingSlot[i - 1].wPosX);
    EXPECT_EQ(system.GetGoodMeasWidthInNatural(1, 1), 0);   // no such measure
    EXPECT_EQ(system.GetGoodMeasWidthInNatural(-1, 1), 0);
}

TEST_F(ColumnSpacingTest, NaturalWidthOfAWideMeasureFollowsTheTail) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    m->m_nWidth = 1000;
    Fill(m, {{QNMSG_NOTE, 2, 1, 0}, {QNMSG_NOTE, 2, 1, 480}});
    // Two halves: segments 2 events... widths 250 each; the last slot at 500, the
    // tail MulDiv(480, 1000, 960) = 500: 1000 > minimum 6 x 16.
    EXPECT_EQ(system.GetGoodMeasWidthInNatural(0, 1), 1000);
    // Half, quarter, eighth, eighth: counts 1, 0, 1, 2 give widths 200, 200, 200, 400;
    // the last eighth at 600 + 120 / 240 x 400 = 800 leaves 120 ticks, a tail of
    // 125, and T = 800 + 125 + one line spacing, in which the slots are left.
    CQNSystem sys;
    sys.m_pDoc = &doc;
    sys.Initialize(&sys, QNOBJ_SYSTEM);
    ASSERT_EQ(sys.Create(1, 1, 1, 4, 4), 1);
    CQNMeas* m2 = sys.GetMeas(0, 0);
    m2->m_nWidth = 1000;
    Fill(m2, {{QNMSG_NOTE, 2, 1, 0}, {QNMSG_NOTE, 3, 1, 480}, {QNMSG_NOTE, 4, 1, 720}, {QNMSG_NOTE, 4, 1, 840}});
    EXPECT_EQ(sys.GetGoodMeasWidthInNatural(0, 1), 925);
    ASSERT_EQ(g_listSpacingSlot.size(), 4u);
    EXPECT_EQ(g_listSpacingSlot.back().wPosX, MulDiv(800, 256, 925 + kLs));
    ResetSpacingState();
}

TEST_F(ColumnSpacingTest, ProportionalShortestGapIsThreeLineSpacings) {
    Build(1, 1, 2, 4);
    Fill(Meas(0, 0), {{QNMSG_NOTE, 3, 1, 0}, {QNMSG_NOTE, 3, 1, 240}});
    EXPECT_EQ(system.GetGoodMeasWidthInMath(0, 1), 2 * 3 * kLs);
    EXPECT_TRUE(g_listSpacingSlot.empty());
}

TEST_F(ColumnSpacingTest, DegenerateTimesNeitherHangNorDivideByZero) {
    // Two zero-length events at one start, and another after them.
    Build(1, 2);
    CQNMeas* m = Meas(0, 0);
    Fill(m, {{QNMSG_NOTE, 9, 1, 0}, {QNMSG_NOTE, 9, 1, 0}, {QNMSG_NOTE, 3, 1, 240}});
    const short w = system.GetGoodMeasWidthInMath(0, 1);
    EXPECT_GT(w, 0);
    EXPECT_GT(system.GetGoodMeasWidthInNatural(0, 1), 0);

    // 1/64 time: a measure of 15 ticks cannot be cut into 64 segments.
    CQNMeas* tiny = Meas(0, 1);
    tiny->m_nDenominator = 64;
    tiny->m_nNumerator = 1;
    tiny->WholeCount = 15;
    tiny->m_nWidth = 100;
    Fill(tiny, {{QNMSG_NOTE, 7, 1, 0}, {QNMSG_NOTE, 7, 1, 3}});
    EXPECT_GT(system.GetGoodMeasWidthInNatural(1, 1), 0);
    EXPECT_GT(system.GetGoodMeasWidthInMath(1, 1), 0);
}

TEST_F(ColumnSpacingTest, StavesMergeAndOthersAreInterpolated) {
    Build(2, 1);
    CQNMeas* top = Meas(0, 0);
    CQNMeas* low = Meas(1, 0);
    top->m_nWidth = low->m_nWidth = 400;
    Fill(top, {{QNMSG_NOTE, 3, 1, 0}, {QNMSG_NOTE, 3, 1, 240}, {QNMSG_NOTE, 3, 1, 480}, {QNMSG_NOTE, 3, 1, 720}});
    // Voice 2 of the lower staff: a half and an eighth between two of the slots.
    Fill(low, {{QNMSG_NOTE, 2, 1, 0}, {QNMSG_NOTE, 4, 1, 600}});
    system.GetGoodMeasWidthInNatural(0, 1);
    EXPECT_EQ(Starts(), (std::vector<LONG>{0, 240, 480, 720}));
    const std::vector<NoteTimeSlot> slots = g_listSpacingSlot;
    top->SetNotePosByStartTime();
    low->SetNotePosByStartTime();
    EXPECT_EQ(top->GetMsg(1)->m_nX, slots[1].wPosX);
    CQNMsg* eighth = FindMsg(low, [](CQNMsg* p) { return p->m_nStartTime == 600; });
    ASSERT_NE(eighth, nullptr);
    EXPECT_EQ(eighth->m_nX, (slots[2].wPosX + slots[3].wPosX) / 2);
    EXPECT_EQ(g_listSpacingSlot.size(), 5u);  // the eighth became a slot
}

TEST_F(ColumnSpacingTest, BeamsAndChordsMoveWithTheirMembers) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    CQNMsg* beam = AddSymbol(m, QNMSG_BEAM, 0);
    AddSymbol(beam, QNMSG_NOTE, 0, 0, 4);
    AddSymbol(beam, QNMSG_NOTE, 10, 0, 4);
    beam->SetNotePos(50);
    EXPECT_EQ(beam->GetMsg(0)->m_nX, 50);
    EXPECT_EQ(beam->m_nX, 50);
    EXPECT_EQ(beam->m_nCx, 50);
    CQNMsg* chord = AddSymbol(m, QNMSG_CHORD, 0);
    AddSymbol(chord, QNMSG_NOTE, 0, 0);
    AddSymbol(chord, QNMSG_NOTE, 0, -8);
    chord->SetNotePos(77);
    EXPECT_EQ(chord->m_nX, 77);
    EXPECT_EQ(chord->GetMsg(1)->m_nX, 77);
    CQNMsg* clef = AddSymbol(m, QNMSG_CLEF, 3);
    clef->SetNotePos(90);
    EXPECT_EQ(clef->m_nX, 3);
}

// ---- lines and pages ---------------------------------------------------------------------

class LineFlowTest : public DocTest {
protected:
    void TearDown() override {
        ResetSpacingState();
        DocTest::TearDown();
    }
    // Sixteen sixteenths: far more than a third of a line gives.
    static CQNMeas* Crowd(CQNMeas* m) {
        for (short i = 0; i < 16; ++i) {
            CQNMsg* n = AddSymbol(m, QNMSG_NOTE, static_cast<short>(i * 16), 0, 5);
            n->CalcPlayTime();
            n->m_nStartTime = static_cast<short>(i * 60);
        }
        return m;
    }
    // A new document for each case of a table.
    void Fresh() {
        TearDown();
        SetUp();
    }
    std::vector<int> AllCounts() {
        std::vector<int> v;
        for (int p = 0; p < doc->GetPageNum(); ++p)
            for (int c : Counts(p)) v.push_back(c);
        return v;
    }
};

TEST_F(LineFlowTest, LoweringACountPushesMeasuresOnAndRaisingItDeletesEmptiedPages) {
    ASSERT_EQ(doc->CreateDocument(1, 15, 1, 4, 4), 1);
    ASSERT_EQ(doc->GetPageNum(), 1);
    EXPECT_EQ(doc->SetBlockMeasCount(0, 0, 2), 1);
    EXPECT_EQ(doc->GetPageNum(), 2);
    EXPECT_EQ(AllCounts(), (std::vector<int>{2, 3, 3, 3, 3, 1}));
    EXPECT_EQ(Line(1, 0)->m_nFirstMeas, 14);
    EXPECT_EQ(doc->SetBlockMeasCount(0, 0, 3), 1);
    EXPECT_EQ(doc->GetPageNum(), 1);
    EXPECT_EQ(AllCounts(), (std::vector<int>{3, 3, 3, 3, 3}));
    EXPECT_EQ(doc->SetBlockMeasCount(0, 1, 6), 1);
    EXPECT_EQ(AllCounts(), (std::vector<int>{3, 6, 3, 3}));
    EXPECT_EQ(Line(0, 3)->m_nFirstMeas, 12);
}

TEST_F(LineFlowTest, ASelectionOnALineTheReflowDeletesGoesWithIt) {
    // Fifteen measures on lines of three; the first count lays the lines out, the
    // second deletes the line (or the whole page) whose first measure is selected.
    struct Case {
        short layout, page, line, reflow;
    };
    for (const Case c : {Case{3, 0, 4, 6}, Case{2, 1, 0, 3}}) {
        Fresh();
        ASSERT_EQ(doc->CreateDocument(1, 15, 1, 4, 4), 1);
        ASSERT_EQ(doc->SetBlockMeasCount(0, 0, c.layout), 1);
        CQNBlock* kept = Line(0, 0);
        CQNBlock* gone = Line(c.page, c.line);
        ASSERT_NE(gone, nullptr);
        CQNMeas* m = Meas(0, 0);
        doc->AddSelRect(SELRECT_MEAS, &m->m_rcMeas, m, kept->GetStaff(0), kept);
        m = Meas(0, gone->m_nFirstMeas);
        doc->AddSelRect(SELRECT_MEAS, &m->m_rcMeas, m, gone->GetStaff(0), gone);
        ASSERT_EQ(doc->m_arrSelRect.GetSize(), 2);
        ASSERT_EQ(doc->SetBlockMeasCount(0, 0, c.reflow), 1);
        ASSERT_EQ(doc->m_arrSelRect.GetSize(), 1) << c.page << "/" << c.line;
        EXPECT_EQ(doc->m_arrSelRect.GetAt(0)->m_pBlock, kept);
        EXPECT_TRUE(doc->m_bHasSelection);
    }
}

TEST_F(LineFlowTest, AOneMeasureLineIsNeverReflowed) {
    ASSERT_EQ(doc->CreateDocument(1, 6, 1, 4, 4), 1);
    ASSERT_EQ(doc->SetBlockMeasCount(0, 0, 1), 1);
    // Sixteen sixteenths want far more than the line gives.
    Crowd(Meas(0, 0));
    doc->ChangeCurrentBlockMeasNum(0, 0, 0);
    EXPECT_EQ(Line(0, 0)->m_nMeasCount, 1);
    EXPECT_TRUE(g_listSpacingSlot.empty());
}

TEST_F(LineFlowTest, CrowdedMeasuresLeaveTheLineOneAtATime) {
    ASSERT_EQ(doc->CreateDocument(1, 9, 1, 4, 4), 1);
    // The middle measure of the first line is crowded.
    Crowd(Meas(0, 1));
    doc->ChangeCurrentBlockMeasNum(0, 0, 0);
    EXPECT_LT(Line(0, 0)->m_nMeasCount, 3);
    int total = 0;
    for (int c : AllCounts()) total += c;
    EXPECT_EQ(total, 9);
}

// A host that builds a score and re-flows it before showing it gets the lines of one
// that shows it first: the widths the re-flow weighs are those a drawing gives, not the
// none of a line never drawn (which put one measure on every line).
TEST_F(LineFlowTest, AScoreReflowedBeforeItsFirstDrawingGetsTheLinesOfOneDrawnFirst) {
    struct Score {
        const char* name;
        short staves;
        LONG measures;
        void (*enter)(CQNDoc&, LONG measures);
    };
    const Score scores[] = {
        {"quarters with a crowded measure", 1, 8,
         [](CQNDoc& d, LONG n) {
             for (LONG m = 0; m < n; ++m) {
                 if (m == 2)
                     for (int t = 0; t < 960; t += 60) host::Note(d, 0, m, t, 5, 4);
                 else
                     for (int t = 0; t < 960; t += 240) host::Note(d, 0, m, t, 3, 2 + t / 240);
             }
         }},
        {"eighths over halves", 2, 9,
         [](CQNDoc& d, LONG n) {
             for (LONG m = 0; m < n; ++m) {
                 for (int t = 0; t < 960; t += 120) host::Note(d, 0, m, t, 4, 3 + (t / 120) % 3);
                 host::Note(d, 1, m, 0, 2, 2);
                 host::Note(d, 1, m, 480, 2, 0);
             }
         }},
    };
    using Layout = std::vector<std::vector<int>>;  // per line: page, first, count, bar lines
    const auto layOut = [&](const Score& score, bool drawFirst) {
        Fresh();
        const int dpi = doc->m_CtrlTool.m_lDpiX;
        EXPECT_EQ(doc->CreateDocument(score.staves, score.measures, 1, 4, 4), 1);
        score.enter(*doc, score.measures);
        if (drawFirst) host::DrawOnce(*doc, dpi);
        doc->SetNoteSpace(0, 0, score.measures - 1, 1, 1, 1);
        host::DrawOnce(*doc, dpi);
        Layout lines;
        for (int p = 0; p < doc->GetPageNum(); ++p)
            for (short b = 0; b < Page(p)->GetBlockNum(); ++b) {
                const CQNBlock* line = Line(p, b);
                std::vector<int> v{p, line->m_nFirstMeas, line->m_nMeasCount};
                for (int x : Xs(line)) v.push_back(x);
                lines.push_back(v);
            }
        return lines;
    };
    for (const Score& score : scores) {
        SCOPED_TRACE(score.name);
        const Layout drawnFirst = layOut(score, true);
        const Layout reflowedFirst = layOut(score, false);
        EXPECT_EQ(reflowedFirst, drawnFirst);
        int widest = 0;
        for (const auto& line : reflowedFirst) widest = std::max(widest, line[2]);
        EXPECT_GT(widest, 1);
    }
}

TEST_F(LineFlowTest, ReSpacingNotesOnlyKeepsEveryWidth) {
    ASSERT_EQ(doc->CreateDocument(2, 6, 1, 4, 4), 1);
    CQNMeas* m = Meas(0, 1);
    for (short i = 0; i < 4; ++i) {
        CQNMsg* n = AddSymbol(m, QNMSG_NOTE, static_cast<short>(i * 10), 0, 3);
        n->CalcPlayTime();
        n->m_nStartTime = static_cast<short>(i * 240);
        n->MakeMsgCtrlPoint();
    }
    std::vector<int> before;
    for (int s = 0; s < 2; ++s)
        for (int j = 0; j < 6; ++j) before.push_back(Meas(s, j)->m_nWidth);
    const std::vector<int> xs = Xs(Line(0, 0));
    for (int mode : {0, 1}) {
        doc->SetNoteSpace(mode, 0, 5, 0, 0, 1);
        std::vector<int> after;
        for (int s = 0; s < 2; ++s)
            for (int j = 0; j < 6; ++j) after.push_back(Meas(s, j)->m_nWidth);
        EXPECT_EQ(after, before);
        EXPECT_EQ(Xs(Line(0, 0)), xs);
        EXPECT_TRUE(g_listSpacingSlot.empty());
    }
    // The notes are in time order, strictly left to right.
    for (short i = 1; i < 4; ++i) EXPECT_GT(m->GetMsg(i)->m_nX, m->GetMsg(i - 1)->m_nX);
    EXPECT_EQ(doc->m_bModified, 1);
}

TEST_F(LineFlowTest, FittingGivesACrowdedMeasureMoreOfTheLine) {
    ASSERT_EQ(doc->CreateDocument(1, 3, 1, 4, 4), 1);
    CQNBlock* line = Line(0, 0);
    for (int j = 0; j < 3; ++j) Meas(0, j)->m_nWidth = static_cast<short>(line->MeasX(j + 1) - line->MeasX(j));
    Crowd(Meas(0, 1));
    CQNMeas* q = Meas(0, 2);
    CQNMsg* n = AddSymbol(q, QNMSG_NOTE, 0, 0, 1);
    n->CalcPlayTime();
    const int before = line->MeasX(2) - line->MeasX(1);
    line->SetGoodMeasWidth(0, 1);
    EXPECT_GT(line->MeasX(2) - line->MeasX(1), before);
    EXPECT_EQ(line->MeasX(0), 1 - 1);
    EXPECT_EQ(Xs(line).back(), 600);
}

// Enters a note or rest into voice 1 the way the host does, at the x of its tick.
CQNMsg* Enter(CQNDoc& doc, short staff, LONG meas, BYTE kind, WORD code, int tick) {
    CQNMsg proto;
    proto.m_byKind = kind;
    proto.m_byVoice = 1;
    proto.m_wLengthCode = code;
    proto.m_nX = static_cast<short>(tick * 256 / 960);
    return doc.InsertNewNoteMsg(staff, meas, &proto, 0, 1, 1, 0, nullptr, 0);
}

std::vector<int> NoteXs(CQNMeas* m) {
    std::vector<int> v;
    ForEachMsg(m, [&v](CQNMsg* p) {
        if (p->m_byKind == QNMSG_NOTE) v.push_back(p->m_nX);
    });
    return v;
}

TEST_F(LineFlowTest, TheLastNoteKeepsItsRoomBeforeTheBarLine) {
    // A measure not drawn yet has no content width (W 0); a crowded one a tail shorter
    // than its last head. Either way the last note stays clear of the bar line.
    struct Case {
        short width;
        WORD code;
        std::vector<int> xs;
    };
    const Case cases[] = {
        {0, 3, {0, 64, 128, 192}},
        {0, 2, {0, 128}},
        {40, 3, {0, 64, 128, 192}},
    };
    for (int mode : {0, 1}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " width " << c.width << " code " << c.code);
            Fresh();
            ASSERT_EQ(doc->CreateDocument(1, 1, 1, 4, 4), 1);
            CQNMeas* m = Meas(0, 0);
            const int step = 960 >> (c.code - 1);
            for (int tick = 0; tick < 960; tick += step) ASSERT_NE(Enter(*doc, 0, 0, QNMSG_NOTE, c.code, tick), nullptr);
            m->m_nWidth = c.width;
            doc->SetNoteSpace(mode, 0, 0, 0, 0, 1);
            EXPECT_EQ(NoteXs(m), c.xs);
        }
    }
}

TEST_F(LineFlowTest, AGraceNoteMovedForItsFlagTakesTheTimeOfItsNewPlace) {
    // A grace note's time is that of its place: spacing that moves it (here left, so
    // that its flag ends before the next head) leaves it the time that timing the
    // measure again, as reading the score back does, gives it.
    ASSERT_EQ(doc->CreateDocument(1, 1, 1, 4, 4), 1);
    CQNMeas* m = Meas(0, 0);
    for (int tick = 0; tick < 960; tick += 240) ASSERT_NE(Enter(*doc, 0, 0, QNMSG_NOTE, 3, tick), nullptr);
    CQNMsg* grace = AddSymbol(m, QNMSG_NOTE, 124, 0, 4);
    grace->MakeGraceNote();
    m->UpdateStartTime(0, 0, 0, 0);
    ASSERT_EQ(grace->GetStartTime(), 465);
    m->m_nWidth = 217;
    doc->SetNoteSpace(0, 0, 0, 0, 0, 1);
    ASSERT_LT(grace->m_nX, 124);
    const short spaced = grace->GetStartTime();
    m->UpdateStartTime(0, 0, 0, 0);
    EXPECT_EQ(grace->GetStartTime(), spaced);
}

TEST_F(LineFlowTest, FittingAGraceNoteLeavesItBetweenItsNeighboursAndStaysPut) {
    // Fitting places every measure twice. A grace note moved left for its flag, and
    // timed by its new place, must find the slot it made on the first pass on the
    // second one, not walk left again into the previous head; fitting again moves
    // nothing.
    ASSERT_EQ(doc->CreateDocument(1, 3, 1, 4, 4), 1);
    CQNBlock* line = Line(0, 0);
    for (int j = 0; j < 3; ++j) Meas(0, j)->m_nWidth = static_cast<short>(line->MeasX(j + 1) - line->MeasX(j));
    CQNMeas* m = Meas(0, 0);
    std::vector<CQNMsg*> quarters;
    for (int tick = 0; tick < 960; tick += 240) quarters.push_back(Enter(*doc, 0, 0, QNMSG_NOTE, 3, tick));
    ASSERT_EQ(std::count(quarters.begin(), quarters.end(), nullptr), 0);
    CQNMsg* grace = AddSymbol(m, QNMSG_NOTE, 124, 0, 4);
    grace->MakeGraceNote();
    m->UpdateStartTime(0, 0, 0, 0);
    doc->SetNoteSpace(0, 0, 2, 1, 0, 1);
    const std::vector<int> once = NoteXs(m);
    const int ls = doc->m_nLineSpace;
    const int before = m->MeasXToAbsX(quarters[1]->m_nX), at = m->MeasXToAbsX(grace->m_nX),
              after = m->MeasXToAbsX(quarters[2]->m_nX);
    EXPECT_GE(at - before, ls * 3 / 2);
    EXPECT_GE(after - at, ls * 2);
    doc->SetNoteSpace(0, 0, 2, 1, 0, 1);
    EXPECT_EQ(NoteXs(m), once);
}

TEST_F(LineFlowTest, AVoiceTakesItsTimesFromWhatIsWritten) {
    // A voice's events follow one another: quarters entered at beats 3 and 4 of an
    // empty bass measure are its first events and sound from beat 1, so spacing puts
    // them under the treble's first two quarters. Behind a written half rest they stand
    // under beats 3 and 4.
    for (bool bRest : {false, true}) {
        for (int mode : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "rest " << bRest << " mode " << mode);
            Fresh();
            ASSERT_EQ(doc->CreateDocument(2, 1, 1, 4, 4), 1);
            for (int tick = 0; tick < 960; tick += 240) Enter(*doc, 0, 0, QNMSG_NOTE, 3, tick);
            if (bRest) {
                ASSERT_NE(Enter(*doc, 1, 0, QNMSG_REST, 2, 0), nullptr);
            }
            Enter(*doc, 1, 0, QNMSG_NOTE, 3, 480);
            Enter(*doc, 1, 0, QNMSG_NOTE, 3, 720);
            doc->SetNoteSpace(mode, 0, 0, 0, 0, 1);
            const std::vector<int> treble = NoteXs(Meas(0, 0));
            ASSERT_EQ(treble.size(), 4u);
            const std::vector<int> beats = bRest ? std::vector<int>{treble[2], treble[3]}
                                                 : std::vector<int>{treble[0], treble[1]};
            EXPECT_EQ(NoteXs(Meas(1, 0)), beats);
        }
    }
}
