#include <cstring>

#include "EditFixture.h"
#include "notation/DrumKit.h"

namespace {

POINT Plus(POINT p, LONG dx, LONG dy) { return POINT{p.x + dx, p.y + dy}; }

}  // namespace

TEST_F(EditTest, TheNearestLineIsMeasuredToTheNearerEdge) {
    Line(0, 1)->m_rcBlock.top = 380;    // a gap of 40 below line 0 (bottom 340)
    ossiaLine->m_rcBlock.bottom = 84;  // 16 above line 0 (top 100)
    struct Case {
        LONG x, y;
        CQNBlock* want;
        const char* what;
    };
    const Case cases[] = {
        {300, 360, Line(0, 0), "halfway between two lines: the upper one"},
        {300, 361, Line(0, 1), "one nearer the lower line"},
        {300, 230, Line(0, 0), "inside a line"},
        {300, 92, ossiaLine, "as near an ossia line as a line: the ossia line"},
        {300, 93, Line(0, 0), "nearer the line"},
        {100, 92, Line(0, 0), "outside the ossia line's span"},
        {300, 57, ossiaLine, "inside the ossia line"},
        // Far below: 32768 from line 0's bottom, which as a 16-bit distance would read
        // as the nearest.
        {300, 340 + 32768, Line(0, 1), "a far point"},
    };
    for (const Case& c : cases) {
        CQNBlock* got = nullptr;
        EXPECT_NE(doc->GetPointedNearMeas(POINT{c.x, c.y}, nullptr, 0, &got), nullptr) << c.what;
        EXPECT_EQ(got, c.want) << c.what;
    }
    EXPECT_EQ(doc->GetPointedMeas(POINT{300, 92}, nullptr, 0, nullptr), ossiaStaff->GetMeas(1));
}

TEST_F(EditTest, MakingTheNearestMeasureCurrent) {
    doc->m_nCurPage = 0;
    doc->m_nCaretMeasNo = 1;
    // Staff 1 (50 %), column 1 of line 1, at 1/2 of the content and a line spacing up.
    POINT rel{0, 0};
    CQNBlock* line = nullptr;
    CQNMeas* m = doc->GetPointedNearMeas(At(Line(0, 1), 1, 1, 128, -10), &rel, 1, &line);
    ASSERT_EQ(m, Meas(1, 4));
    EXPECT_EQ(line, Line(0, 1));
    EXPECT_EQ(rel.x, m->MeasXToAbsX(128));
    EXPECT_EQ(rel.y, -5);  // drawn pixels from the bottom line
    EXPECT_EQ(doc->m_pCurMeas, m);
    EXPECT_EQ(doc->m_pCurBlock, Line(0, 1));
    EXPECT_EQ(doc->m_nCurBlock, 1);
    EXPECT_EQ(doc->m_pCurStaff, Score()->GetStaff(1));
    EXPECT_EQ(doc->m_nCurStaff, 1);
    EXPECT_EQ(doc->m_nCurMeas, 1);
    EXPECT_EQ(doc->m_nCaretMeasNo, 3 + 1 + 1);
    EXPECT_EQ(doc->m_pCurSystem, Score());
    EXPECT_EQ(doc->m_nCurPage, 0);

    // An ossia line counts in the list of ossia lines.
    EXPECT_EQ(doc->GetPointedNearMeas(POINT{300, 57}, nullptr, 1, nullptr), ossiaStaff->GetMeas(1));
    EXPECT_EQ(doc->m_pCurBlock, ossiaLine);
    EXPECT_EQ(doc->m_nCurBlock, 0);
    EXPECT_EQ(doc->m_nCaretMeasNo, 2);

    // Without make-current nothing moves; without a page nothing is found.
    doc->GetPointedNearMeas(At(Line(0, 0), 2, 2, 0, 0), nullptr, 0, nullptr);
    EXPECT_EQ(doc->m_pCurBlock, ossiaLine);
    doc->m_nCurPage = 3;
    EXPECT_EQ(doc->GetPointedNearMeas(POINT{300, 57}, nullptr, 1, nullptr), nullptr);
    EXPECT_EQ(doc->GetPointedNoteMsg(POINT{300, 57}, 0), nullptr);
    EXPECT_EQ(doc->GetCtrlPointedMsg(POINT{300, 57}, 0, 1, POINT{0, 0}), nullptr);
    EXPECT_EQ(doc->GetPointMyMeas(POINT{300, 150}, nullptr), nullptr);
}

TEST_F(EditTest, TheLineStaffAndMeasureUnderAPoint) {
    const POINT inside = At(Line(0, 1), 2, 2, 64, -10);
    EXPECT_EQ(doc->GetPointedSystem(inside), Score());
    EXPECT_EQ(doc->m_pCurBlock, Line(0, 1));
    EXPECT_EQ(doc->GetPointedStaff(inside), Score()->GetStaff(2));
    EXPECT_EQ(doc->m_pCurMeas, Meas(2, 5));
    POINT rel{0, 0};
    EXPECT_EQ(doc->GetPointMyMeas(inside, &rel), Meas(2, 5));
    EXPECT_EQ(rel.y, -10);
    // Between the lines there is no line; GetPointedSystem says so in the current line.
    EXPECT_EQ(doc->GetPointedSystem(POINT{300, 360}), nullptr);
    EXPECT_EQ(doc->m_pCurBlock, nullptr);
    EXPECT_EQ(doc->GetPointedStaff(POINT{300, 360}), nullptr);
    EXPECT_EQ(doc->GetPointMyMeas(POINT{300, 360}, nullptr), nullptr);
    EXPECT_EQ(doc->GetBlockByMeas(Meas(1, 4)), Line(0, 1));
}

TEST_F(EditTest, ANoteIsHitByItsHeadAndRecordsItsChord) {
    CQNMeas* m = Meas(1, 1);  // on the 50 % staff
    CQNMsg* chord = AddSymbol(m, QNMSG_CHORD, 64, 0, 0);
    Put(chord, QNMSG_NOTE, 64, 0);
    CQNMsg* upper = Put(chord, QNMSG_NOTE, 64, -30);
    CQNMsg* other = Put(m, QNMSG_NOTE, 192, -10, 3, 1);
    // The accidental handle of the other note, left of its head.
    other->m_arrCtrlPoint.GetAt(1)->m_rect = RECT{-14, -5, -4, 5};
    doc->m_nCaretMeasNo = 1;

    EXPECT_EQ(doc->GetPointedNoteMsg(Plus(At(Line(0, 0), 1, 1, 64, -30), 3, 0), 0), upper);
    EXPECT_EQ(doc->m_pPointedChord, chord);
    EXPECT_EQ(doc->m_pPointedBeam, nullptr);
    EXPECT_EQ(doc->m_pCurMeas, m);
    EXPECT_EQ(doc->m_nCurStaff, 1);
    EXPECT_EQ(doc->m_nCaretMeasNo, 2);
    // 30 up at full size is 15 up on this staff: 30 drawn pixels up is another place.
    EXPECT_EQ(doc->GetPointedNoteMsg(Plus(At(Line(0, 0), 1, 1, 64, -60), 3, 0), 0), nullptr);

    const POINT onHead = Plus(At(Line(0, 0), 1, 1, 192, -10), 3, 0);
    const POINT onAccidental = Plus(onHead, -12, 0);
    EXPECT_EQ(doc->GetPointedNoteMsg(onHead, 0), other);
    EXPECT_EQ(doc->m_pPointedChord, nullptr);
    EXPECT_EQ(doc->GetPointedNoteMsg(onHead, 2), nullptr);  // voice 2 only
    EXPECT_EQ(doc->GetPointedNoteMsg(onAccidental, 0), nullptr);

    // The handle test finds it, and leaves the current place unless asked.
    doc->m_nCurStaff = 0;
    doc->m_pCurMeas = nullptr;
    EXPECT_EQ(doc->GetCtrlPointedMsg(onAccidental, 0, 0, POINT{0, 0}), other);
    EXPECT_EQ(other->m_byCurCtrlPoint, 1);
    EXPECT_EQ(doc->m_nCurStaff, 0);
    EXPECT_EQ(doc->m_pCurMeas, nullptr);
    EXPECT_EQ(doc->GetCtrlPointedMsg(onAccidental, 0, 1, POINT{0, 0}), other);
    EXPECT_EQ(doc->m_nCurStaff, 1);
    EXPECT_EQ(doc->m_pCurMeas, m);
}

TEST_F(EditTest, PageSymbolsAreHitLastWithThePointUnchanged) {
    CQNMsg text;
    text.m_byKind = QNMSG_RICHTEXT;
    text.m_nX = 300;
    text.m_nY = 360;  // between the lines, in page pixels
    text.m_nCx = 40;
    text.m_nCy = 12;
    CQNMsg* copy = doc->AddMsg(page0(), &text, 0, 0);
    ASSERT_NE(copy, nullptr);
    doc->m_pCurBlock = nullptr;
    EXPECT_EQ(doc->GetCtrlPointedMsg(POINT{303, 363}, 0, 1, POINT{0, 0}), copy);
    EXPECT_EQ(doc->m_pCurBlock, nullptr);
    EXPECT_EQ(doc->GetCtrlPointedMsg(POINT{303 + 50, 363 + 60}, 0, 1, POINT{0, 0}), nullptr);
}

TEST_F(EditTest, StaffAndBarLineHandles) {
    // Every handle a line has is found at its place in the page frame.
    for (int b = 0; b < 2; ++b) {
        CQNBlock* line = Line(0, b);
        for (int i = 0; i < line->m_arrStaffCtrl.GetSize(); ++i) {
            const RECT& r = line->m_arrStaffCtrl.GetAt(i)->m_rect;
            const POINT p{line->m_rcBlock.left + (r.left + r.right) / 2, line->m_rcBlock.top + (r.top + r.bottom) / 2};
            short staff = -2;
            doc->m_pCurBlock = nullptr;
            EXPECT_EQ(doc->GetCtrlPointedStaff(p, &staff, 1), line);
            EXPECT_EQ(staff, i);
            EXPECT_EQ(doc->m_pCurBlock, line);
        }
        ASSERT_GT(line->m_arrBarCtrl.GetSize(), 0);
        const RECT& r = line->m_arrBarCtrl.GetAt(0)->m_rect;
        const POINT p{line->m_rcBlock.left + (r.left + r.right) / 2, line->m_rcBlock.top + (r.top + r.bottom) / 2};
        short bar = -2, staff = -2;
        EXPECT_EQ(doc->GetCtrlPointedMeas(p, &bar, 0, &staff), line);
        EXPECT_EQ(bar, 0);
    }
    short staff = 7, bar = 7;
    EXPECT_EQ(doc->GetCtrlPointedStaff(POINT{300, 360}, &staff, 1), nullptr);
    EXPECT_EQ(staff, -1);
    EXPECT_EQ(doc->GetCtrlPointedMeas(POINT{300, 360}, &bar, 1, nullptr), nullptr);
    EXPECT_EQ(bar, -1);
}

TEST_F(EditTest, EndingHandlesAreKeptFromTheTopLine) {
    // An ending over measures 2 and 3 of staff 1 (50 %): the start's corner handles and
    // the end's handle, as drawing leaves them (from the staff's top line, up negative).
    CQNMeas* start = Meas(1, 1);
    CQNMeas* end = Meas(1, 2);
    start->m_byEndingPos = 1;
    end->m_byEndingPos = 2;
    for (const RECT r : {RECT{-3, -23, 3, -17}, RECT{17, -23, 23, -17}}) {
        auto* h = new CQNCtrlPoint;
        h->m_rect = r;
        start->m_arrCtrlPoint.Add(h);
    }
    auto* h = new CQNCtrlPoint;
    h->m_rect = RECT{180, -23, 186, -17};
    end->m_arrCtrlPoint.Add(h);
    CQNBlock* line = Line(0, 0);
    // The top line of a 50 % staff is 20 above its bottom line.
    auto onHandle = [&](int col, LONG x) {
        return POINT{line->m_rcBlock.left + line->MeasX(col) + x, line->m_rcBlock.top + line->StaffY(1) - 20 - 20};
    };
    short part = -1;
    EXPECT_EQ(doc->GetCtrlPointedEnding(onHandle(1, 0), &part, 0), start);
    EXPECT_EQ(part, 0);
    EXPECT_EQ(doc->GetCtrlPointedEnding(onHandle(1, 20), &part, 0), start);
    EXPECT_EQ(part, 1);
    EXPECT_EQ(doc->GetCtrlPointedEnding(onHandle(1, 20), &part, 1), nullptr);
    EXPECT_EQ(doc->GetCtrlPointedEnding(onHandle(2, 183), &part, 0), end);
    EXPECT_EQ(part, 3);
    part = 9;
    EXPECT_EQ(doc->GetCtrlPointedEnding(Plus(onHandle(1, 0), 0, 10), &part, 0), nullptr);
    EXPECT_EQ(part, 9);
}

TEST_F(EditTest, ThePitchUnderAPoint) {
    // Treble clef: the bottom line is E4 (64), the top line F5 (77); the 50 % staff
    // takes its drawn half size into account.
    EXPECT_EQ(doc->GetMidiKey(At(Line(0, 0), 0, 1, 64, 0)), 64);
    EXPECT_EQ(doc->GetMidiKey(At(Line(0, 0), 0, 1, 64, -40)), 77);
    EXPECT_EQ(doc->GetMidiKey(At(Line(0, 0), 1, 1, 64, -40)), 77);
    // In the head of a measure (left of its content) and outside the measures: 0.
    const POINT head = At(Line(0, 0), 0, 0, 0, 0);
    EXPECT_EQ(doc->GetMidiKey(Plus(head, -10, 0)), 0);
    EXPECT_EQ(doc->GetMidiKey(POINT{300, 360}), 0);
}

TEST_F(EditTest, ThePitchUnderAPointOnADrumStaffFollowsTheKitsHead) {
    DrumKitEntry kit;
    std::memset(&kit, 0, sizeof kit);
    std::memset(kit.byKeyByHeadStep, 255, sizeof kit.byKeyByHeadStep);
    kit.byHeadByStep[11] = 3;          // a line spacing above the bottom line: head 3
    kit.byKeyByHeadStep[2][11] = 42;   // which there plays key 42
    kit.byKeyByHeadStep[0][11] = 36;   // where head 1 would play 36
    CPtrArray table;
    table.Add(&kit);
    SetDrumTable(&table);
    CQNStaff* drums = Score()->GetStaff(1);  // the 50 % staff
    drums->m_byLineType = 2;
    BYTE head[DrumKitHead::kSize];
    CurrentDrumKitHead().ToBytes(head);
    EXPECT_GT(drums->SetHead(DrumKitHead::kSize, head), 0);
    Meas(1, 1)->m_byClef = 8;
    EXPECT_EQ(doc->GetMidiKey(At(Line(0, 0), 1, 1, 64, -10)), 42);
    kit.byHeadByStep[11] = 1;
    EXPECT_EQ(doc->GetMidiKey(At(Line(0, 0), 1, 1, 64, -10)), 36);
    SetDrumTable(nullptr);
}

TEST_F(EditTest, TiesAreHitInViewCoordinates) {
    CQNMsg* a = Put(Meas(0, 0), QNMSG_NOTE, 0, 0);
    CQNMsg* b = Put(Meas(0, 0), QNMSG_NOTE, 128, 0);
    ASSERT_EQ(doc->BindNoteByTie(a, b, 8, 2, 4, 1, 0, 0), 1);
    CQNMsg* tie = a->GetMsg(static_cast<short>(a->GetTieIndex(1)));
    ASSERT_NE(tie, nullptr);
    // Drawing leaves a tie's handles where it drew them, in view coordinates.
    for (int i = 0; i < tie->m_arrCtrlPoint.GetSize(); ++i) tie->m_arrCtrlPoint.GetAt(i)->m_rect = RECT{0, 0, 0, 0};
    tie->m_arrCtrlPoint.GetAt(0)->m_rect = RECT{400, 300, 410, 310};
    const POINT page{405 - 50, 305 - 60};
    EXPECT_EQ(doc->GetCtrlPointedMsg(page, 0, 0, POINT{0, 0}), tie);
    EXPECT_EQ(doc->GetCtrlPointedMsg(POINT{405, 305}, 0, 0, POINT{0, 0}), nullptr);
}

TEST_F(EditTest, OnAPageWithoutLinesOnlyPageSymbolsAreFound) {
    CQNPage* page = AddEmptyPage();
    CQNMsg text;
    text.m_byKind = QNMSG_RICHTEXT;
    text.m_nX = 100;
    text.m_nY = 100;
    text.m_nCx = 40;
    text.m_nCy = 12;
    CQNMsg* copy = doc->AddMsg(page, &text, 0, 0);
    doc->m_nCurPage = 1;
    doc->m_pCurBlock = Line(0, 0);
    const POINT pt{110, 105};
    EXPECT_EQ(doc->GetPointedNearMeas(pt, nullptr, 1, nullptr), nullptr);
    EXPECT_EQ(doc->GetPointedNoteMsg(pt, 0), nullptr);
    EXPECT_EQ(doc->GetPointedSystem(pt), nullptr);
    EXPECT_EQ(doc->GetCtrlPointedEnding(pt, nullptr, 0), nullptr);
    EXPECT_EQ(doc->GetMidiKey(pt), 0);
    EXPECT_EQ(doc->GetCtrlPointedMsg(pt, 0, 1, POINT{0, 0}), copy);
    EXPECT_EQ(doc->m_pCurPage, page);
    EXPECT_EQ(doc->m_nCurPage, 1);
}

// Points at the ends of the 32-bit range (a host's view far scrolled, or a stray
// message) hit nothing and find the nearest line at the near end, without wrapping.
TEST_F(EditTest, PointsAtTheEndsOfTheRangeHitNothing) {
    constexpr LONG kMin = -2147483647 - 1, kMax = 2147483647;
    for (LONG x : {kMin, kMax, LONG{300}})
        for (LONG y : {kMin, kMax}) {
            const POINT pt{x, y};
            EXPECT_EQ(doc->GetCtrlPointedMsg(pt, 0, 0, POINT{0, 0}), nullptr) << x << "," << y;
            EXPECT_EQ(doc->GetPointedNoteMsg(pt, 0), nullptr) << x << "," << y;
            short staff = -1, bar = -1;
            EXPECT_EQ(doc->GetCtrlPointedStaff(pt, &staff, 0), nullptr) << x << "," << y;
            EXPECT_EQ(doc->GetCtrlPointedMeas(pt, &bar, 0, &staff), nullptr) << x << "," << y;
            CQNBlock* line = nullptr;
            doc->GetPointedNearMeas(pt, nullptr, 0, &line);
            if (x == 300) {
                EXPECT_EQ(line, y == kMax ? Line(0, 1) : ossiaLine) << y;
            }
        }
}
