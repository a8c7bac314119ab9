#include <cstring>

#include "File.h"
#include "MemFileBytes.h"
#include "DocFixture.h"

TEST_F(DocTest, StavesAreStackedByLineSpacingAndGap) {
    ASSERT_EQ(doc->CreateDocument(2, 3, 1, 4, 4), 1);
    CQNBlock* b = Line(0, 0);
    EXPECT_EQ(Ys(b), (std::vector<int>{40, 140}));
    ASSERT_EQ(b->m_arrChordPos.GetSize(), 2);
    EXPECT_EQ(b->m_arrChordPos[0]->nChordPos, 10);
    EXPECT_EQ(b->m_arrChordPos[1]->pStaff, Score()->GetStaff(1));

    CQNStaff* extra = Score()->GetStaff(1);  // any five-line staff will do for the offsets
    EXPECT_EQ(b->InsertStaff(0, extra), 0);
    EXPECT_EQ(Ys(b), (std::vector<int>{40, 140, 240}));
    EXPECT_EQ(b->m_arrChordPos[2]->nChordPos, 20);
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

TEST_F(DocTest, MeasuresShareTheLineAndTheFirstKeepsItsHead) {
    CQNBlock* b = ExampleLine(6);  // the measures the line grows into exist
    EXPECT_EQ(Xs(b), (std::vector<int>{0, 226, 412, 600}));
    EXPECT_EQ(b->DeleteMeas(1), 2);
    EXPECT_EQ(Xs(b), (std::vector<int>{0, 320, 600}));
    EXPECT_EQ(b->AddMeas(2), 5);
    EXPECT_EQ(Xs(b), (std::vector<int>{0, 180, 320, 460, 600}));
    EXPECT_EQ(b->AdjustMeasWidth(), 1);
    EXPECT_EQ(Xs(b), (std::vector<int>{0, 171, 313, 455, 600}));
}

TEST_F(DocTest, AnIndentPlacesTheFirstMeasureOfANewLine) {
    ASSERT_EQ(doc->CreateDocument(1, 1, 1, 4, 4), 1);
    CQNBlock* b = Page(0)->AddBlock(Score(), 0, 2, POINT{1, 500}, 12);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Xs(b), (std::vector<int>{12, 306, 600}));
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
}
