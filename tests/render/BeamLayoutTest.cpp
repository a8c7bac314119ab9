// Beam geometry without a device context: primary line, secondary runs, breaks, stubs,
// line look-ups; and the polygons it fills on a recording context.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "Afxgdi.h"
#include "RecordingDC.h"
#include "model/QNMsg.h"
#include "render/BeamLayout.h"

namespace {

using platform::RecordedOp;

// Notes at x (1/256 of a 256-wide measure, so x is also pixels), all stems up, heads
// on the bottom line and the beam 3.5 line spacings above them.
class BeamLayoutTest : public ::testing::Test {
protected:
    // A chord head is a note its chord draws under the beam.
    CQNMsg* Note(short x, WORD code, WORD flags = 0, short y = 0, LONG stem = -28, bool chordHead = false) {
        notes.push_back(std::make_unique<CQNMsg>());
        CQNMsg* p = notes.back().get();
        p->m_byKind = QNMSG_NOTE;
        p->m_nX = x;
        p->m_nY = y;
        p->m_wLengthCode = code;
        p->m_wFlags = flags;
        p->m_lNoteHeight = stem;
        layout.AddNote(p, chordHead);
        return p;
    }
    void Run(int y0 = -28, int y1 = -28) {
        layout.m_nMainLine[1] = y0;
        layout.m_nMainLine[3] = y1;
        layout.Calculate(param);
    }
    // Params of a normal beam at s = 8: t 4, d 6, w 7, stub 8.
    tagBEAMPARAM param{256, 0, 100, 0, 8, 4, 6, 7, 8, 100, 0};
    CBeamLayout layout;
    std::vector<std::unique_ptr<CQNMsg>> notes;
};

TEST(BeamParamTest, ThicknessAndLevelDistanceFollowTheLineSpacing) {
    struct Case {
        int s;
        bool grace;
        int t, d;
    } const cases[] = {{8, false, 4, 6}, {8, true, 2, 3}, {4, true, 2, 3}, {12, false, 6, 9}, {10, false, 5, 8}};
    for (const Case& c : cases) {
        tagBEAMPARAM p;
        p.SetLineSpace(c.s, c.grace);
        EXPECT_EQ(p.nThick, c.t) << c.s << " " << c.grace;
        EXPECT_EQ(p.nLevelGap, c.d) << c.s << " " << c.grace;
        EXPECT_EQ(p.nStubLength, c.s);
    }
}

TEST_F(BeamLayoutTest, TwoEighthsMakeOnePrimarySegmentMovedToItsCentreLine) {
    Note(0, 4);
    Note(64, 4);
    Run();
    ASSERT_EQ(layout.GetSegmentCount(), 1);
    // Up stems: x0 moves past the head and the stored outer edge down by t/2.
    const tagBEAMSEG& s = layout.m_arrSegs[0];
    EXPECT_EQ(s.x0, 7);
    EXPECT_EQ(s.x1, 71);
    EXPECT_EQ(s.y0, -26);
    EXPECT_EQ(s.y1, -26);

    // Down stems (heads above the beam): the centre line moves up by t - t/2.
    CBeamLayout down;
    for (auto& n : notes) down.AddNote(n.get());
    down.m_nMainLine[1] = 40;
    down.m_nMainLine[3] = 30;
    down.Calculate(param);
    EXPECT_EQ(down.m_arrSegs[0].x0, 0);
    EXPECT_EQ(down.m_arrSegs[0].y0, 38);
    EXPECT_EQ(down.m_arrSegs[0].x1, 64);
    EXPECT_EQ(down.m_arrSegs[0].y1, 28);
}

struct StubCase {
    const char* name;
    std::vector<WORD> codes;
    std::vector<WORD> flags;
    int stubNote;  // index of the note carrying the stub
    int level;
    bool left;
};

TEST_F(BeamLayoutTest, StubsPointByTheirNeighbours) {
    const StubCase cases[] = {
        {"eighth sixteenth eighth: right", {4, 5, 4}, {0, 0, 0}, 1, 1, false},
        {"sixteenth ending eighths: left", {4, 4, 5}, {0, 0, 0}, 2, 1, true},
        {"sixteenth opening eighths: right", {5, 4, 4}, {0, 0, 0}, 0, 1, false},
        {"partial-left flag: left", {4, 5, 4}, {0, 0x04, 0}, 1, 1, true},
        {"shorter note before than after: left", {5, 6, 4}, {0, 0, 0}, 1, 2, true},
        {"longer note before than after: right", {4, 6, 5}, {0, 0, 0}, 1, 2, false},
        {"a break after counts as an eighth: left", {5, 6, 6}, {0, 0, 0x100}, 1, 2, true},
    };
    for (const StubCase& c : cases) {
        SCOPED_TRACE(c.name);
        CBeamLayout l;
        std::vector<std::unique_ptr<CQNMsg>> own;
        for (size_t i = 0; i < c.codes.size(); ++i) {
            own.push_back(std::make_unique<CQNMsg>());
            own.back()->m_nX = static_cast<short>(32 * i);
            own.back()->m_wLengthCode = c.codes[i];
            own.back()->m_wFlags = c.flags[i];
            own.back()->m_lNoteHeight = -28;
            l.AddNote(own.back().get());
        }
        l.m_nMainLine[1] = l.m_nMainLine[3] = -28;
        l.Calculate(param);
        // Find the level-1 segment starting at the stub note's stem.
        const int x = 32 * c.stubNote + 7;
        const tagBEAMSEG* stub = nullptr;
        for (const tagBEAMSEG& s : l.m_arrSegs)
            if (&s != &l.m_arrSegs[0] && s.x0 == x && std::abs(s.x1 - s.x0) == 8) stub = &s;
        ASSERT_NE(stub, nullptr);
        EXPECT_EQ(stub->x1, c.left ? x - 8 : x + 8);
        // Level distances below the primary line, towards the heads.
        EXPECT_EQ(stub->y0, -26 + 6 * c.level);
    }
}

TEST_F(BeamLayoutTest, SecondaryBreakSplitsLevelOneUnderAnUnbrokenPrimary) {
    Note(0, 5);
    Note(32, 5);
    Note(64, 5, 0x100);
    Note(96, 5);
    Run();
    ASSERT_EQ(layout.GetSegmentCount(), 3);
    EXPECT_EQ(layout.m_arrSegs[0].x0, 7);
    EXPECT_EQ(layout.m_arrSegs[0].x1, 103);
    EXPECT_EQ(layout.m_arrSegs[1].x0, 7);
    EXPECT_EQ(layout.m_arrSegs[1].x1, 39);
    EXPECT_EQ(layout.m_arrSegs[2].x0, 71);
    EXPECT_EQ(layout.m_arrSegs[2].x1, 103);
    EXPECT_EQ(layout.m_arrSegs[1].bUp, 1);
    EXPECT_EQ(layout.CountSegmentsAt(7), 2);
    EXPECT_EQ(layout.CountSegmentsAt(71), 1);
}

TEST_F(BeamLayoutTest, LevelsStackOutwardFromThePrimaryOnTheHeadsSide) {
    // Two 32nds: primary, level 1, level 2, each one level distance nearer the heads.
    Note(0, 6);
    Note(64, 6);
    Run();
    ASSERT_EQ(layout.GetSegmentCount(), 3);
    EXPECT_EQ(layout.m_arrSegs[1].y0, -26 + 6);
    EXPECT_EQ(layout.m_arrSegs[2].y0, -26 + 12);
    // Down stems stack upward.
    CBeamLayout down;
    for (auto& n : notes) down.AddNote(n.get());
    down.m_nMainLine[1] = down.m_nMainLine[3] = 40;
    down.Calculate(param);
    EXPECT_EQ(down.m_arrSegs[1].y0, 38 - 6);
    EXPECT_EQ(down.m_arrSegs[2].y0, 38 - 12);
}

TEST_F(BeamLayoutTest, ChordHeadsAtOneXMakeAStubNotARun) {
    Note(0, 4);
    Note(64, 5, 0, 0, -28, true);
    Note(64, 5, 0, -8, -28, true);
    Run();
    ASSERT_EQ(layout.GetSegmentCount(), 2);
    EXPECT_EQ(std::abs(layout.m_arrSegs[1].x1 - layout.m_arrSegs[1].x0), 8);
}

TEST_F(BeamLayoutTest, SortPutsUpStemsLaterAndLowerHeadsFirst) {
    CQNMsg* a = Note(10, 4, 0, -8, -28);  // key 10 + 7
    CQNMsg* b = Note(12, 4, 0, 0, 28);    // key 12
    CQNMsg* c = Note(12, 4, 0, 8, 28);    // key 12, lower head
    Run();
    ASSERT_EQ(layout.GetNoteCount(), 3);
    EXPECT_EQ(layout.m_arrNotes[0], c);
    EXPECT_EQ(layout.m_arrNotes[1], b);
    EXPECT_EQ(layout.m_arrNotes[2], a);
    EXPECT_EQ(layout.m_arrX[2], 10);
    // "Further right" is by x: the up-stem note sorted last lies left of the others.
    EXPECT_EQ(layout.NextIndexRight(0), -1);
    EXPECT_EQ(layout.NextIndexRight(2), -1);
    EXPECT_EQ(layout.NextIndexRight(7), -1);
}

TEST_F(BeamLayoutTest, BeamYAndRange) {
    layout.m_nMainLine[0] = 10;
    layout.m_nMainLine[1] = -20;
    layout.m_nMainLine[2] = 50;
    layout.m_nMainLine[3] = -40;
    EXPECT_EQ(layout.GetBeamY(10), -20);
    EXPECT_EQ(layout.GetBeamY(30), -30);
    EXPECT_EQ(layout.GetBeamY(70), -50);  // outside the ends the line goes on
    EXPECT_EQ(layout.GetBeamY(-10), -10);
    layout.m_arrSegs.push_back(tagBEAMSEG{10, -20, 50, -40, 0});
    layout.m_arrSegs.push_back(tagBEAMSEG{20, -19, 40, -29, 1});
    int lo = 0, hi = 0;
    EXPECT_EQ(layout.GetBeamYRange(30, lo, hi), 2);
    EXPECT_EQ(lo, -30);
    EXPECT_EQ(hi, -24);
    EXPECT_EQ(layout.GetBeamYRange(60, lo, hi), 0);
    EXPECT_EQ(lo, -45);
    EXPECT_EQ(hi, -45);
    layout.m_nMainLine[2] = 10;  // no width
    EXPECT_EQ(layout.GetBeamY(99), -20);
    layout.m_nMainLine[1] = -21;
    layout.m_nMainLine[3] = 11;
    layout.SnapEnds(2);
    EXPECT_EQ(layout.m_nMainLine[1], -22);
    EXPECT_EQ(layout.m_nMainLine[3], 12);
}

TEST_F(BeamLayoutTest, ManyNotesFitAndANewPassFreesTheOldSegments) {
    // More than the 256 a fixed table would hold.
    for (int i = 0; i < 300; ++i) Note(static_cast<short>(i), 5, i % 2 ? 0 : 0x100);
    Run();
    EXPECT_EQ(layout.GetNoteCount(), 300);
    EXPECT_EQ(layout.GetSegmentCount(), 1 + 150);
    Run();
    EXPECT_EQ(layout.GetSegmentCount(), 1 + 150);
}

TEST_F(BeamLayoutTest, DrawFillsQuarterGridPolygonsOnScreenAndPlainOnesWhenPrinting) {
    Note(0, 4);
    Note(64, 4);
    Run();
    HDC hdc = platform::CreateRecordingDC(96);
    CDC dc;
    dc.Attach(hdc);
    const int objects = platform::LiveGdiObjectCount();
    for (int print : {0, 1}) {
        SCOPED_TRACE(print);
        platform::RecordingOf(hdc)->Clear();
        param.bPrint = print;
        param.nColor = 0x0000FF;
        layout.Draw(&dc, param);
        const auto polys = platform::RecordingOf(hdc)->Of(RecordedOp::Polygon);
        ASSERT_EQ(polys.size(), 1u);
        const int f = print ? 1 : 4;
        // Centre -26 at origin 100, thickness 4: rows 72..76.
        const std::vector<POINT> want{{7 * f, 72 * f}, {71 * f, 72 * f}, {71 * f, 76 * f}, {7 * f, 76 * f}};
        ASSERT_EQ(polys[0]->points.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(polys[0]->points[i].x, want[i].x);
            EXPECT_EQ(polys[0]->points[i].y, want[i].y);
        }
        EXPECT_EQ(polys[0]->state.windowExt.cx, f);
        EXPECT_EQ(polys[0]->state.brushColour, 0x0000FFu);
        EXPECT_EQ(dc.GetWindowExt().cx, 1);
        EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    }
    EXPECT_EQ(platform::LiveGdiObjectCount(), objects);
    dc.Detach();
    ::DeleteDC(hdc);
}

}  // namespace
