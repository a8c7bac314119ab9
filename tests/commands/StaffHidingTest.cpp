// Hiding staves in lines and showing them again.
#include <functional>

#include "DocFixture.h"
#include "StreamFixture.h"
#include "model/SelRect.h"

class StaffHidingTest : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        ASSERT_EQ(doc->CreateDocument(3, 9, 1, 4, 4), 1);  // three lines of three staves
        ASSERT_EQ(doc->Open(), 1);
    }
    void SelectStaff(int s) {
        auto* sel = new tagSelRect;
        sel->m_nKind = SELRECT_STAFF;
        sel->m_pStaff = Score()->GetStaff(static_cast<short>(s));
        doc->m_arrSelRect.Add(sel);
    }
    std::vector<CQNStaff*> Shown(const CQNBlock* b) {
        std::vector<CQNStaff*> v;
        for (short i = 0; i < b->GetStaffNum(); ++i) v.push_back(b->GetStaff(i));
        return v;
    }
    std::vector<LONG> Tops() {
        std::vector<LONG> v;
        for (short b = 0; b < Page(0)->GetBlockNum(); ++b) v.push_back(Line(0, b)->m_rcBlock.top);
        return v;
    }
};

TEST_F(StaffHidingTest, SelectedStavesGoAndTheLinesBelowMoveUp) {
    const std::vector<LONG> tops = Tops();
    ASSERT_EQ(Ys(Line(0, 0)), (std::vector<int>{40, 140, 240}));
    SelectStaff(1);
    SelectStaff(2);
    EXPECT_EQ(Line(0, 0)->IsStaffSelected(Score()->GetStaff(1)), 1);
    EXPECT_EQ(Line(0, 0)->IsStaffSelected(Score()->GetStaff(0)), 0);
    EXPECT_EQ(Line(0, 0)->IsStaffVisible(), 0);  // hides nothing yet
    doc->StaffHide(0, 0, nullptr);
    for (short b = 0; b < 3; ++b) {
        EXPECT_EQ(Shown(Line(0, b)), (std::vector<CQNStaff*>{Score()->GetStaff(0)}));
        EXPECT_EQ(Ys(Line(0, b)), (std::vector<int>{40}));
    }
    EXPECT_EQ(Tops(), (std::vector<LONG>{tops[0], tops[1] - 200, tops[2] - 400}));
    EXPECT_EQ(Score()->GetStaffNum(), 3);  // the staves stay in the score
    EXPECT_EQ(doc->IsStaffVisible(), 1);

    // Selecting the last one too: a line keeps it.
    SelectStaff(0);
    doc->StaffHide(0, 0, nullptr);
    EXPECT_EQ(Line(0, 0)->GetStaffNum(), 1);

    // Showing puts them back in system order, each pushing the staves below it down by
    // the line gap, and the lines below move down again.
    doc->StaffVisible(0, 0, nullptr);
    for (short b = 0; b < 3; ++b) {
        EXPECT_EQ(Shown(Line(0, b)),
                  (std::vector<CQNStaff*>{Score()->GetStaff(0), Score()->GetStaff(1), Score()->GetStaff(2)}));
        EXPECT_EQ(Ys(Line(0, b)), (std::vector<int>{40, 80, 120}));
    }
    EXPECT_EQ(Tops(), (std::vector<LONG>{tops[0], tops[1] - 120, tops[2] - 240}));
    EXPECT_EQ(doc->IsStaffVisible(), 0);
}

TEST_F(StaffHidingTest, WithoutASelectionTheCaretStaffOfTheCaretLine) {
    const std::vector<LONG> tops = Tops();
    doc->m_nCurStaff = 0;
    doc->m_pCurStaff = Score()->GetStaff(0);
    doc->m_bModified = 0;
    doc->StaffHide(0, 0, nullptr);
    EXPECT_EQ(doc->m_bModified, 1);
    EXPECT_EQ(Shown(Line(0, 0)), (std::vector<CQNStaff*>{Score()->GetStaff(1), Score()->GetStaff(2)}));
    EXPECT_EQ(Shown(Line(0, 1)).size(), 3u);
    EXPECT_EQ(Tops(), (std::vector<LONG>{tops[0], tops[1] - 100, tops[2] - 100}));
    EXPECT_EQ(doc->m_pCurStaff, Score()->GetStaff(1));  // the caret moved onto a shown staff
    EXPECT_EQ(doc->IsStaffVisible(), 1);

    // Showing touches only the caret line: staff 0 comes back on top.
    doc->StaffVisible(0, 0, nullptr);
    EXPECT_EQ(Shown(Line(0, 0)).front(), Score()->GetStaff(0));
    EXPECT_EQ(Ys(Line(0, 0)), (std::vector<int>{40, 80, 180}));
    EXPECT_EQ(doc->IsStaffVisible(), 0);

    // A line of one staff keeps it.
    ASSERT_EQ(doc->DeleteStaves(1, 2, 0), 2);
    doc->RemoveAllSelRect(1, 0);
    doc->m_pCurStaff = Score()->GetStaff(0);
    doc->StaffHide(0, 0, nullptr);
    EXPECT_EQ(Line(0, 0)->GetStaffNum(), 1);
}

TEST_F(StaffHidingTest, FlaggedStavesGoOnEveryPage) {
    ASSERT_EQ(doc->SetAllPageBlockCount(1), 1);  // three pages of one line
    unsigned char flags[3] = {1, 0, 1};         // the staff after the unflagged one goes too
    doc->StaffHide(0, 1, flags);
    for (int p = 0; p < 3; ++p) EXPECT_EQ(Shown(Line(p, 0)), (std::vector<CQNStaff*>{Score()->GetStaff(1)}));
    doc->StaffHide(0, 1, nullptr);  // no flags: nothing
    doc->StaffHide(3, 0, nullptr);  // no such system
    EXPECT_EQ(Line(0, 0)->GetStaffNum(), 1);
}

// Staff 0 hidden in every line, then staff 1, the one every line still shows, deleted:
// the measures must stay on a line of some page, whatever re-flows the pages next.
class HiddenStaffDeletionTest : public DocTest {};

TEST_F(HiddenStaffDeletionTest, TheMeasuresKeepALineAndAPage) {
    struct Case {
        const char* what;
        std::function<void(CQNDoc&)> command;
    };
    const Case cases[] = {
        {"lines of the current page set", [](CQNDoc& d) { EXPECT_EQ(d.SetSelPageBlockCount(2), 1); }},
        {"multi-measure rest expanded", [](CQNDoc& d) { d.UnCompressRestMeas(0); }},
        {"lines of every page set", [](CQNDoc& d) { EXPECT_EQ(d.SetAllPageBlockCount(2), 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc = std::make_unique<CQNDoc>();
        doc->SetScoreFontSize(10);
        // Two staves of five measures, measures 1 and 2 one multi-measure rest: four.
        ASSERT_EQ(doc->CreateDocument(2, 5, 1, 4, 4), 1);
        ASSERT_EQ(doc->Open(), 1);
        doc->CompressRest(1, 2, 50, LOGFONTA{});
        auto* sel = new tagSelRect;
        sel->m_nKind = SELRECT_STAFF;
        sel->m_pStaff = Score()->GetStaff(0);
        doc->m_arrSelRect.Add(sel);
        doc->m_bHasSelection = 1;
        doc->StaffHide();
        doc->RemoveAllSelRect(1, 0);
        doc->SelectAllPages();
        ASSERT_EQ(doc->DeleteStaves(1, 1, 0), 1);
        c.command(*doc);

        ASSERT_EQ(Score()->GetStaffNum(), 1);
        const LONG nMeasures = doc->GetMeasCount(0, 0);
        ASSERT_GT(nMeasures, 0);
        EXPECT_GE(doc->GetPageNum(), 1);
        // Every measure on a line that shows the staff left.
        std::vector<int> shown(static_cast<size_t>(nMeasures), 0);
        for (short p = 0; p < doc->GetPageNum(); ++p) {
            for (short b = 0; b < Page(p)->GetBlockNum(); ++b) {
                const CQNBlock* line = Line(p, b);
                EXPECT_EQ(line->GetStaffNum(), 1);
                if (line->GetStaffNum() < 1 || line->GetStaff(0) != Score()->GetStaff(0)) continue;
                for (LONG m = static_cast<WORD>(line->m_nFirstMeas);
                     m < static_cast<WORD>(line->m_nFirstMeas) + line->m_nMeasCount && m < nMeasures; ++m)
                    ++shown[static_cast<size_t>(m)];
            }
        }
        EXPECT_EQ(shown, std::vector<int>(static_cast<size_t>(nMeasures), 1));
        const streambytes::Bytes saved = ExpectSaved(*doc);
        auto again = Loaded(saved);
        ASSERT_TRUE(again);
        EXPECT_EQ(SaveBytes(*again), saved);
    }
}
