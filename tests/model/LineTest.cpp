#include <cstring>

#include "File.h"
#include "MemFileBytes.h"
#include "DocFixture.h"
#include "HostEntry.h"

TEST_F(DocTest, StavesAreStackedByLineSpacingAndGap) {
    ASSERT_EQ(doc->CreateDocument(3, 3, 1, 4, 4), 1);
    CQNBlock* b = Line(0, 0);
    // A staff of the score the line does not show (a line shows a staff once).
    CQNStaff* extra = Score()->GetStaff(2);
    ASSERT_EQ(b->DeleteStaff(2, 1), 1);
    EXPECT_EQ(Ys(b), (std::vector<int>{40, 140}));
    ASSERT_GE(b->m_arrChordPos.GetSize(), 2);
    EXPECT_EQ(b->m_arrChordPos[0]->nChordPos, 10);
    EXPECT_EQ(b->m_arrChordPos[1]->pStaff, Score()->GetStaff(1));

    EXPECT_EQ(b->InsertStaff(0, extra), 0);
    EXPECT_EQ(Ys(b), (std::vector<int>{40, 140, 240}));
    EXPECT_EQ(b->GetStaff(0), extra);
    EXPECT_EQ(b->DeleteStaff(1, 1), 1);
    EXPECT_EQ(Ys(b), (std::vector<int>{40, 140}));
    EXPECT_EQ(b->GetStaffNum(), 2);
}

TEST_F(DocTest, DeletingSeveralStavesTakesTheirOffsetsToo) {
    ASSERT_EQ(doc->CreateDocument(3, 3, 1, 4, 4), 1);
    CQNBlock* b = Line(0, 0);
    ASSERT_EQ(Ys(b), (std::vector<int>{40, 140, 240}));
    EXPECT_EQ(b->DeleteStaff(0, 2), 2);
    EXPECT_EQ(b->GetStaffNum(), 1);
    EXPECT_EQ(Ys(b), (std::vector<int>{40}));
    EXPECT_EQ(b->DeleteStaff(0, 5), 1);  // only what is there
    EXPECT_EQ(b->DeleteStaff(0, 1), 0);
    EXPECT_TRUE(Ys(b).empty());
}

// The first measure's head is the one drawing the line gives it: clef and 4/4, 78 wide.
TEST_F(DocTest, MeasuresShareTheLineAndTheFirstKeepsItsHead) {
    CQNBlock* b = ExampleLine(6);  // the measures the line grows into exist
    EXPECT_EQ(Xs(b), (std::vector<int>{0, 226, 412, 600}));
    EXPECT_EQ(b->DeleteMeas(1), 2);
    EXPECT_EQ(Xs(b), (std::vector<int>{0, 78 + 261, 600}));
    host::DrawOnce(*doc, doc->m_CtrlTool.m_lDpiX);
    EXPECT_EQ(Meas(0, 0)->m_nContentX, 78);
    EXPECT_EQ(b->AddMeas(2), 5);
    EXPECT_EQ(Xs(b), (std::vector<int>{0, 78 + 130, 338, 468, 600}));
    EXPECT_EQ(b->AdjustMeasWidth(), 1);
    EXPECT_EQ(Xs(b), (std::vector<int>{0, 171, 313, 455, 600}));
}

// A line's first measure gets its head (clef, time signature) on top of its share, so
// that its notes get the room the next measure's get: whether the line was spread before
// any drawing, after one, or after a re-flow made a measure from the middle of a line
// its first. Spreading again once a drawing has measured the heads changes nothing.
TEST_F(DocTest, TheFirstMeasureOfALineKeepsItsRoomForNotesBeforeAnyDrawing) {
    ASSERT_EQ(doc->CreateDocument(2, 9, 1, 4, 4), 1);
    // Spread again before any drawing, the score complete (the second staff gets its
    // bass clef after the lines are made).
    for (short b = 0; b < Page(0)->GetBlockNum(); ++b) Line(0, b)->InitMeasPos();
    const int dpi = doc->m_CtrlTool.m_lDpiX;
    const int ls = doc->m_nLineSpace;
    const auto spreadAgainChangesNothing = [&] {
        for (short b = 0; b < Page(0)->GetBlockNum(); ++b) {
            CQNBlock* line = Line(0, b);
            const std::vector<int> before = Xs(line);
            line->InitMeasPos();
            EXPECT_EQ(Xs(line), before) << "line " << b;
        }
    };
    host::DrawOnce(*doc, dpi);
    // Line 0 opens with clef and time signature, line 1 with the clef.
    for (LONG first : {0, 3}) {
        SCOPED_TRACE(first);
        EXPECT_GT(Meas(0, first)->m_nContentX, 2 * ls);
        // The next one starts with a gap after its bar line; the first has it in its head.
        EXPECT_NEAR(Meas(0, first)->m_nWidth, Meas(0, first + 1)->m_nWidth, 2 * ls);
    }
    spreadAgainChangesNothing();
    // Four measures on line 0 leave measures 7 and 8 to the last line: 7 was drawn in
    // the middle of a line, with a bar line's small head.
    ASSERT_EQ(doc->SetBlockMeasCount(0, 0, 4), 1);
    ASSERT_EQ(Counts(0), (std::vector<int>{4, 3, 2}));
    host::DrawOnce(*doc, dpi);
    spreadAgainChangesNothing();
}

TEST_F(DocTest, AnIndentPlacesTheFirstMeasureOfANewLine) {
    ASSERT_EQ(doc->CreateDocument(1, 1, 1, 4, 4), 1);
    CQNBlock* b = Page(0)->AddBlock(Score(), 0, 2, POINT{1, 500}, 12);
    ASSERT_NE(b, nullptr);
    // (600 - 12 - 76) / 2 = 256 each, the first measure 76 more for its clef and 4/4.
    EXPECT_EQ(Xs(b), (std::vector<int>{12, 12 + 76 + 256, 600}));
    EXPECT_EQ(b->AddMeas(1), 4);
    EXPECT_EQ(Xs(b)[0], 12);  // later additions keep the first bar line
    EXPECT_EQ(b->m_nPlanMeasCount, 3);
}

TEST_F(DocTest, ALineNeverLosesItsLastMeasure) {
    CQNBlock* b = ExampleLine();
    EXPECT_EQ(b->DeleteMeas(3), 3);
    EXPECT_EQ(b->DeleteMeas(7), 3);
    EXPECT_EQ(Xs(b), (std::vector<int>{0, 226, 412, 600}));

    CQNBlock empty;
    empty.m_rcBlock = RECT{0, 0, 600, 0};
    EXPECT_EQ(empty.AddMeas(0), 0);  // nothing to share the width with
    EXPECT_EQ(empty.m_nMeasCount, 0);
    EXPECT_TRUE(Xs(&empty).empty());
    empty.InitMeasPos();
    EXPECT_EQ(empty.AdjustMeasWidth(), 1);
}

TEST_F(DocTest, StaffPositionsSnapTowardZero) {
    ASSERT_EQ(doc->CreateDocument(1, 1, 1, 4, 4), 1);
    CQNBlock* b = Line(0, 0);
    const int cases[][2] = {{-25, -20}, {25, 20}, {9, 0}, {-9, 0}, {0, 0}, {40, 40}};
    for (const auto& c : cases) EXPECT_EQ(b->GetQuantStaffPos(c[0]), c[1]) << c[0];
    doc->m_nLineSpace = 0;
    EXPECT_EQ(b->GetQuantStaffPos(25), 0);
}

TEST_F(DocTest, TheNearestMeasureSplitsStavesHalfWayBetweenThem) {
    CQNBlock* b = ExampleLine();
    const LONG left = b->m_rcBlock.left, top = b->m_rcBlock.top;
    struct Case {
        LONG x, y;
        int staff, col;
    } cases[] = {
        {100, 70, 0, 0},  {100, 71, 1, 0},  {-50, -300, 0, 0}, {226, 10, 0, 0},
        {227, 10, 0, 1},  {900, 500, 1, 2}, {412, 141, 1, 1},
    };
    for (const Case& c : cases) {
        int staff = -1, col = -1;
        POINT out{};
        CQNMeas* m = b->GetNearMeasFromPoint(POINT{left + c.x, top + c.y}, &out, &staff, &col);
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(staff, c.staff);
        EXPECT_EQ(col, c.col);
        EXPECT_EQ(m, Meas(c.staff, c.col));
        EXPECT_EQ(out.x, c.x - Xs(b)[c.col]);
        EXPECT_EQ(out.y, c.y - Ys(b)[c.staff]);
    }
}

TEST_F(DocTest, TheMeasureUnderAPoint) {
    CQNBlock* b = ExampleLine();
    const LONG left = b->m_rcBlock.left, top = b->m_rcBlock.top;
    int staff = -1, col = -1;
    POINT out{};
    EXPECT_EQ(b->GetMeasFromPoint(POINT{left + 300, top + 120}, &out, &staff, &col), Meas(1, 1));
    EXPECT_EQ(staff, 1);
    EXPECT_EQ(col, 1);
    EXPECT_EQ(out.x, 300 - 226);
    EXPECT_EQ(out.y, 120 - 140);
    EXPECT_EQ(b->GetMeasFromPoint(POINT{left + 300, top + 60}, &out, nullptr, nullptr), nullptr);  // between staves
    EXPECT_EQ(Page(0)->GetMeasFromPoint(POINT{left + 10, top + 10}, &out), Meas(0, 0));
}

TEST_F(DocTest, AStaffIsSelectedByARectangleAroundAllItsMeasures) {
    CQNBlock* b = ExampleLine();
    const LONG left = b->m_rcBlock.left, top = b->m_rcBlock.top;
    RECT inside{left + 10, top + 10, left + 20, top + 20};
    RECT around{left - 1, top - 1, left + 601, top + 44};
    RECT elsewhere{left + 2000, top, left + 2100, top + 50};
    EXPECT_EQ(b->IsStaffSelected(Score()->GetStaff(0), &inside), 0);
    EXPECT_EQ(b->IsStaffSelected(Score()->GetStaff(0), &around), 1);
    EXPECT_EQ(b->IsStaffSelected(Score()->GetStaff(1), &around), 0);
    EXPECT_EQ(b->IsStaffSelected(nullptr, &around), 1);
    EXPECT_EQ(b->IsStaffSelected(nullptr, &elsewhere), 0);
    CQNStaff stranger;
    EXPECT_EQ(b->IsStaffSelected(&stranger, &around), 0);
}

TEST_F(DocTest, StaffNamePointsFollowTheNames) {
    ASSERT_EQ(doc->CreateDocument(2, 3, 1, 4, 4), 1);
    CQNBlock* b = Line(0, 0);
    std::strcpy(Score()->GetStaff(1)->m_szName, "Bass");
    b->SetStaffNamePoint();
    ASSERT_EQ(b->m_arrStaffNamePt.GetSize(), 2);
    EXPECT_EQ(b->m_arrStaffNamePt[0], nullptr);
    ASSERT_NE(b->m_arrStaffNamePt[1], nullptr);
    EXPECT_EQ(b->m_arrStaffNamePt[1]->x, -10);
    EXPECT_EQ(b->m_arrStaffNamePt[1]->y, -20);
    EXPECT_EQ(R(b->m_arrStaffNameCtrl[1]->m_rect), (std::vector<LONG>{-3, -3, 3, 3}));
    b->m_arrStaffNamePt[1]->x = -50;  // moved by the user
    b->SetStaffNamePoint();
    EXPECT_EQ(b->m_arrStaffNamePt[1]->x, -50);
    Score()->GetStaff(1)->m_szName[0] = '\0';
    b->SetStaffNamePoint();
    EXPECT_EQ(b->m_arrStaffNamePt[1], nullptr);
    EXPECT_EQ(b->m_arrStaffNameCtrl[1], nullptr);
}

TEST_F(DocTest, TheOldLineRecordReadsBackAndRefusesBadBytes) {
    CQNBlock* b = ExampleLine();
    CMemFile file;
    ASSERT_EQ(b->Save(&file), 1);
    EXPECT_EQ(file.GetLength(), static_cast<DWORD>(28 + 3 * 2 + 2 * 3));
    file.SeekToBegin();
    CQNBlock copy;
    copy.m_pSystem = Score();
    ASSERT_EQ(copy.Load(&file), 1);
    EXPECT_EQ(copy.m_nMeasCount, 3);
    EXPECT_EQ(Xs(&copy), Xs(b));
    EXPECT_EQ(Ys(&copy), Ys(b));
    EXPECT_EQ(R(copy.m_rcBlock), R(b->m_rcBlock));
    EXPECT_EQ(copy.GetStaff(1), Score()->GetStaff(1));

    const std::vector<BYTE> bytes = MemFileBytes(file);
    auto load = [&](std::vector<BYTE> v) {
        CMemFile f;
        f.Write(v.data(), static_cast<UINT>(v.size()));
        f.SeekToBegin();
        CQNBlock line;
        line.m_pSystem = Score();
        return line.Load(&f);
    };
    for (size_t cut : {size_t{0}, size_t{10}, size_t{27}, size_t{30}, bytes.size() - 1})
        EXPECT_EQ(load(std::vector<BYTE>(bytes.begin(), bytes.begin() + static_cast<long>(cut))), -1) << cut;
    std::vector<BYTE> badIndex = bytes;
    badIndex[28 + 3] = 9;  // a staff the system does not have
    EXPECT_EQ(load(badIndex), -1);
    std::vector<BYTE> negative = bytes;
    negative[2] = 0xFF;
    negative[3] = 0xFF;
    EXPECT_EQ(load(negative), -1);
    // A line naming a staff twice is refused by Load, so Save does not write one.
    b->m_arrStaff.SetAt(1, b->GetStaff(0));
    CMemFile twice;
    EXPECT_EQ(b->Save(&twice), -1);
    b->m_arrStaff.SetAt(1, Score()->GetStaff(1));
}
