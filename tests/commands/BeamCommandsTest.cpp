// Beams over the selection and the orientation of a beam, on the editing host's score
// (line spacing 10, treble clef).
#include <algorithm>
#include <vector>

#include "EditFixture.h"
#include "MeasureShape.h"
#include "PitchNotes.h"
#include "model/SelRect.h"
#include "model/StreamRecords.h"

namespace {

class BeamCommandsTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        doc->m_bUndoEnabled = 0;
    }
    void TearDown() override {
        doc->ResetBackup();
        EditTest::TearDown();
    }
    void Select(short kind, CQNStaff* staff, RECT r = RECT{0, 0, 0, 0}) {
        auto* sel = new tagSelRect;
        sel->m_nKind = kind;
        sel->m_pStaff = staff;
        sel->m_pPage = kind == SELRECT_AREA ? Page(0) : nullptr;
        sel->m_rect = r;
        doc->m_arrSelRect.Add(sel);
    }
    void SelectStaff(int s) { Select(SELRECT_STAFF, Score()->GetStaff(static_cast<short>(s))); }
    void Unselect() { doc->RemoveAllSelRect(1, 0); }
    // An area of line 0, staff 0, column col around the notes from x a to x b (1/256).
    void SelectArea(int col, short a, short b) {
        const POINT p = At(Line(0, 0), 0, col, a, 0);
        const POINT q = At(Line(0, 0), 0, col, b, 0);
        Select(SELRECT_AREA, nullptr, RECT{p.x - 1, p.y - 30, q.x + 1, q.y + 30});
    }
    // Eighths (length code 4) of a voice at the given x, on G4.
    static std::vector<CQNMsg*> Eighths(CQNMeas* m, std::vector<short> xs, BYTE voice = 1, WORD code = 4) {
        std::vector<CQNMsg*> out;
        for (short x : xs) {
            CQNMsg* n = Put(m, QNMSG_NOTE, x, -10, code, voice);
            GiveKey(n, 67);
            out.push_back(n);
        }
        return out;
    }
    static std::vector<int> Shape(CQNMeas* m) { return MeasureShape(m); }
};

TEST_F(BeamCommandsTest, AGroupPerMeasureAndASelectedBeamDissolvesEveryRange) {
    for (int col : {0, 1}) Eighths(Meas(0, col), {20, 100, 180});
    Eighths(Meas(0, 0), {60}, 2);
    SelectStaff(0);
    doc->BindByBeamGroup(0, 0);  // voice 0 matches nothing
    EXPECT_EQ(Shape(Meas(0, 0)), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(doc->m_bModified, 1);

    doc->BindByBeamGroup(1, 0);
    for (int col : {0, 1}) {
        SCOPED_TRACE(col);
        std::vector<int> shape = Shape(Meas(0, col));
        EXPECT_EQ(shape, col == 0 ? (std::vector<int>{23, 1}) : (std::vector<int>{23}));
    }
    // Beams of measure 1 are in the key list now: both measures are freed.
    doc->BindByBeamGroup(1, 0);
    EXPECT_EQ(Shape(Meas(0, 0)), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(Shape(Meas(0, 1)), (std::vector<int>{1, 1, 1}));

    // The beat form beams eight eighths beat by beat and dissolves the same way.
    std::vector<short> xs;
    for (short i = 0; i < 8; ++i) xs.push_back(static_cast<short>(i * 32));
    Eighths(Meas(0, 2), xs);
    Meas(0, 2)->UpdateStartTime(1, 1, 0, 0);
    doc->BindByBeamBeat(1, 0, 0);
    const std::vector<int> beats = Shape(Meas(0, 2));
    EXPECT_GE(beats.size(), 2u);
    for (int k : beats) EXPECT_GT(k, 21);  // beams only, each of at least two
    doc->BindByBeamBeat(1, 0, 0);
    EXPECT_EQ(Shape(Meas(0, 2)), std::vector<int>(8, 1));
}

TEST_F(BeamCommandsTest, DissolvingLeavesOtherVoicesAndUnselectedMeasures) {
    Eighths(Meas(0, 0), {20, 100});
    Eighths(Meas(0, 0), {60, 140}, 2);
    Eighths(Meas(1, 0), {20, 100});
    for (auto [staff, voice] : {std::pair{0, 1}, {0, 2}, {1, 1}})
        ASSERT_NE(Meas(staff, 0)->BindGroupByBeam(static_cast<unsigned char>(voice), 0, 255, 0), nullptr);
    SelectStaff(0);
    doc->DisAssembleBeam(1);
    EXPECT_EQ(Shape(Meas(0, 0)), (std::vector<int>{1, 22, 1}));
    EXPECT_EQ(Shape(Meas(1, 0)), (std::vector<int>{22}));
}

TEST_F(BeamCommandsTest, ARunInsideABeamBreaksTheSecondaryBeamsAroundIt) {
    struct Case {
        const char* name;
        std::vector<BYTE> kinds;   // members in order (1 note, 3 rest)
        int dotted;                // member with a dot, -1 none
        short first, last;         // selected members
        std::vector<bool> breaks;  // the break flag of each member afterwards
        std::vector<bool> tails;   // the tail flag of each member afterwards
    };
    const Case cases[] = {
        {"second and third of four", {1, 1, 1, 1}, -1, 1, 2, {false, true, false, true}, {false, false, false, false}},
        {"a rest after the run joins it", {1, 1, 3, 1}, -1, 1, 1, {false, true, false, true}, {false, false, false, false}},
        {"after a dotted first", {1, 1, 1, 1}, 0, 1, 1, {false, true, true, false}, {false, true, false, false}},
        {"two after a dotted note", {1, 1, 1, 1}, 0, 2, 3, {false, false, true, false}, {false, true, false, false}},
        {"the first member", {1, 1, 1, 1}, -1, 0, 0, {false, true, false, false}, {false, false, false, false}},
    };
    const short xs[4] = {20, 80, 140, 200};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQNMeas* m = Meas(0, 0);
        m->RemoveAllMsg();
        Unselect();
        for (int i = 0; i < 4; ++i) {
            CQNMsg* p = Put(m, c.kinds[i], xs[i], -10, 6);
            if (i == c.dotted) p->m_byDots = 1;
        }
        CQNMsg* beam = m->BindGroupByBeam(1, 0, 255, 0);
        ASSERT_NE(beam, nullptr);
        ASSERT_EQ(beam->GetMsgNum(), 4);
        if (c.last > c.first) beam->GetMsg(c.last)->MakeSubBeam(1);  // a stale break inside the run goes
        SelectArea(0, xs[c.first], xs[c.last]);
        doc->MakeSubBeam(0);
        for (short i = 0; i < 4; ++i) {
            EXPECT_EQ((beam->GetMsg(i)->m_wFlags & QNFLAG_SUBBEAM_BREAK) != 0, c.breaks[i]) << i;
            EXPECT_EQ((beam->GetMsg(i)->m_wFlags & QNFLAG_TAIL) != 0, c.tails[i]) << i;
        }
    }
    // Another voice than the beam's is left alone.
    CQNMsg* beam = Meas(0, 0)->GetMsg(0);
    beam->GetMsg(2)->MakeSubBeam(0);
    Unselect();
    SelectArea(0, xs[0], xs[1]);
    doc->MakeSubBeam(2);
    EXPECT_FALSE(beam->GetMsg(2)->m_wFlags & QNFLAG_SUBBEAM_BREAK);
}

// An area is in the coordinates of the page it was drawn on: one of another page breaks
// nothing on the current page, whose measures the undo step (taken by each area's own
// page) does not hold.
TEST_F(BeamCommandsTest, AnAreaOfAnotherPageBreaksNoBeamOfTheCurrentPage) {
    CQNPage* other = AddEmptyPage();
    CQNMeas* m = Meas(0, 0);
    Eighths(m, {20, 80, 140, 200});
    CQNMsg* beam = m->BindGroupByBeam(1, 0, 255, 0);
    ASSERT_NE(beam, nullptr);
    SelectArea(0, 80, 140);
    doc->m_arrSelRect.GetAt(0)->m_pPage = other;
    ASSERT_EQ(doc->GetCurrentPage(), Page(0));
    auto breaks = [beam] {
        std::vector<bool> v;
        ForEachMsg(beam, [&v](CQNMsg* p) { v.push_back((p->m_wFlags & QNFLAG_SUBBEAM_BREAK) != 0); });
        return v;
    };
    doc->MakeSubBeam(0);
    EXPECT_EQ(breaks(), (std::vector<bool>{false, false, false, false}));
    doc->m_arrSelRect.GetAt(0)->m_pPage = Page(0);
    doc->MakeSubBeam(0);
    EXPECT_EQ(breaks(), (std::vector<bool>{false, true, false, true}));
}

TEST_F(BeamCommandsTest, GraceMarksOfABeamAreMadeToAgree) {
    auto beamOf = [this](int col, std::vector<bool> grace, bool beamGrace) {
        std::vector<CQNMsg*> notes = Eighths(Meas(0, col), {20, 100, 180});
        CQNMsg* beam = Meas(0, col)->BindGroupByBeam(1, 0, 255, 0);
        EXPECT_NE(beam, nullptr);
        for (size_t i = 0; i < notes.size(); ++i)
            if (grace[i]) notes[i]->m_wFlags |= QNFLAG_GRACE;
        if (beamGrace) beam->m_wFlags |= QNFLAG_GRACE;
        return beam;
    };
    CQNMsg* mixed = beamOf(0, {true, false, true}, true);
    CQNMsg* grace = beamOf(1, {true, true, true}, false);
    CQNMsg* marked = beamOf(2, {false, false, false}, true);
    SettleMeasAsRead(*Meas(0, 0));  // timed as read: the grace notes take no time
    doc->UpdateBeamOfGraceNote();
    auto flags = [](CQNMsg* beam) {
        std::vector<bool> v{(beam->m_wFlags & QNFLAG_GRACE) != 0};
        ForEachMsg(beam, [&v](CQNMsg* p) { v.push_back((p->m_wFlags & QNFLAG_GRACE) != 0); });
        return v;
    };
    EXPECT_EQ(flags(mixed), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(flags(grace), (std::vector<bool>{false, true, true, true}));
    EXPECT_EQ(flags(marked), (std::vector<bool>{false, false, false, false}));
    // The notes that were grace notes take time now: the measure is timed as a read of
    // the score times it, eighth after eighth.
    std::vector<short> starts;
    ForEachMsg(mixed, [&starts](CQNMsg* p) { starts.push_back(p->m_nStartTime); });
    EXPECT_EQ(starts, (std::vector<short>{0, 120, 240}));
}

}  // namespace

namespace {

// Rising eighths with stems down: the beam lies at the lowest stem end and its end is
// raised half a line spacing toward the notes; a thirty-second moves it one line
// spacing further away, a sixty-fourth (code 8) two.
TEST_F(BeamCommandsTest, ABeamLiesAtItsFarthestStemEndAndSlopesByHalfASpace) {
    struct Case {
        WORD middleCode;
        int away;  // line spacings beyond the stem end
    };
    const Case cases[] = {{4, 0}, {6, 1}, {8, 2}};
    int col = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.middleCode);
        CQNMeas* m = Meas(0, col++);
        std::vector<CQNMsg*> notes = Eighths(m, {20, 100, 180});
        const short ys[3] = {0, -10, -20};
        for (int i = 0; i < 3; ++i) notes[i]->m_nY = ys[i];
        notes[1]->m_wLengthCode = c.middleCode;
        CQNMsg* beam = m->BindGroupByBeam(1, 0, 255, 0);
        ASSERT_NE(beam, nullptr);
        beam->BeamDirection(0, 1, 0, 1);
        LONG lowest = -10000;
        for (CQNMsg* n : notes) {
            EXPECT_GT(n->m_lNoteHeight, 0);  // stems down
            lowest = std::max<LONG>(lowest, n->m_nY + n->m_lNoteHeight);
        }
        EXPECT_EQ(beam->m_lNoteHeight, 21);
        EXPECT_EQ(beam->m_nY, lowest + 10 * c.away);
        EXPECT_EQ(beam->m_nCy, lowest + 10 * c.away - 5);
        EXPECT_EQ(beam->m_nX, 20);
        EXPECT_EQ(beam->m_nCx, 180);

        // Stems up over the same notes: the highest stem end, the start lowered by half
        // a space toward the notes.
        beam->BeamDirection(0, 1, 0, 0);
        LONG highest = 10000;
        for (CQNMsg* n : notes) highest = std::min<LONG>(highest, n->m_nY + n->m_lNoteHeight);
        EXPECT_EQ(beam->m_lNoteHeight, -21);
        EXPECT_EQ(beam->m_nCy, highest - 10 * c.away);
        EXPECT_EQ(beam->m_nY, highest - 10 * c.away + 5);
    }
    // A flat beam keeps both ends at one height; without the heights flag they stay.
    CQNMeas* m = Meas(1, 0);
    Eighths(m, {20, 100});
    CQNMsg* flat = m->BindGroupByBeam(1, 0, 255, 0);
    ASSERT_NE(flat, nullptr);
    flat->BeamDirection(0, 1, 0, 1);
    EXPECT_EQ(flat->m_nY, flat->m_nCy);
    flat->m_nY = 99;
    flat->BeamDirection(0, 0, 0, 0);
    EXPECT_EQ(flat->m_nY, 99);
    EXPECT_LT(flat->GetMsg(0)->m_lNoteHeight, 0);
}

}  // namespace

namespace {

// Stem ends: a note's stem end (a grace note's stem counts half), a rest's own place, a
// container's farthest member; other kinds give none.
TEST_F(BeamCommandsTest, StemEndsOfNotesRestsAndContainers) {
    CQNMeas* m = Meas(0, 0);
    CQNMsg* note = Put(m, QNMSG_NOTE, 20, -10);
    note->m_lNoteHeight = -30;
    CQNMsg* grace = Put(m, QNMSG_NOTE, 40, -10);
    grace->m_lNoteHeight = 30;
    grace->m_wFlags |= QNFLAG_GRACE;
    CQNMsg* rest = Put(m, QNMSG_REST, 60, -20);
    CQNMsg* chord = Put(m, QNMSG_CHORD, 80);
    for (short y : {0, -30, -15}) Put(chord, QNMSG_NOTE, 80, y)->m_lNoteHeight = 30;
    CQNMsg* clef = Put(m, QNMSG_CLEF, 90);
    struct Case {
        CQNMsg* msg;
        int up, upX, upY, down, downX, downY;
    };
    const Case cases[] = {
        {note, 1, 20, -40, 1, 20, 20},
        {grace, 1, 40, -25, 1, 40, 5},
        {rest, 1, 60, -20, 1, 60, -20},
        {chord, 1, 80, -60, 1, 80, 30},
        {clef, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msg->m_byKind);
        tagPOINT up{}, down{};
        EXPECT_EQ(c.msg->GetNoteSteamUpMaxPoint(up), c.up);
        EXPECT_EQ(c.msg->GetNoteSteamDownMaxPoint(down), c.down);
        if (!c.up) continue;
        EXPECT_EQ(up.x, c.upX);
        EXPECT_EQ(up.y, c.upY);
        EXPECT_EQ(down.x, c.downX);
        EXPECT_EQ(down.y, c.downY);
    }
}

// A note's head handle: the head box of its length code at its size, moved right by the
// offset (glyph sizes are one line spacing, 10, here).
TEST_F(BeamCommandsTest, TheHeadHandleIsTheHeadBox) {
    CQNMsg* note = Put(Meas(0, 0), QNMSG_NOTE, 20, -10);
    note->NoteCtrlOffset(0);
    EXPECT_EQ(R(note->m_arrCtrlPoint.GetAt(0)->m_rect), (std::vector<LONG>{0, -5, 10, 5}));
    note->m_wSize = 8;
    note->NoteCtrlOffset(3);
    EXPECT_EQ(R(note->m_arrCtrlPoint.GetAt(0)->m_rect), (std::vector<LONG>{3, -2, 8, 2}));
    note->m_wSize = 1;  // never thinner than a pixel each way
    note->NoteCtrlOffset(0);
    EXPECT_EQ(R(note->m_arrCtrlPoint.GetAt(0)->m_rect), (std::vector<LONG>{0, -1, 1, 1}));
}

}  // namespace
