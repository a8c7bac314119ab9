// Endings over a run of measures of one staff, and bar types over every staff.
#include <climits>
#include <string>

#include "SymbolBuilders.h"
#include "UndoFixture.h"
#include "model/QNCtrlPoint.h"

namespace {

class EndingsTest : public UndoTest {
protected:
    void SetUp() override {
        UndoTest::SetUp();
        ASSERT_EQ(doc->CreateDocument(2, 10, 1, 4, 4), 1);
        doc->m_nCurPage = 0;
        doc->m_pCurStaff = Staff(1);
        doc->ResetBackup();
    }
    std::vector<int> Codes(int staff, int first, int last) {
        std::vector<int> codes;
        for (int i = first; i <= last; ++i) codes.push_back(Meas(staff, i)->m_byEndingPos);
        return codes;
    }
};

TEST_F(EndingsTest, RunsGetTheirPlacesAndCutTheEndingsTheyMeet) {
    struct Case {
        const char* name;
        int existingFirst, existingLast;  // -1: none
        int first, last;
        unsigned long flags;
        std::vector<int> codes;  // measures 3..9
    };
    const Case cases[] = {
        {"three measures", -1, -1, 4, 6, 0x01, {0, 1, 3, 2, 0, 0, 0}},
        {"one measure", -1, -1, 5, 5, 0x01, {0, 0, 4, 0, 0, 0, 0}},
        {"inside a longer ending", 4, 8, 5, 6, 0x02, {0, 4, 1, 2, 1, 2, 0}},
        {"over its start", 4, 8, 3, 4, 0x02, {1, 2, 1, 3, 3, 2, 0}},
        {"removed from its middle", 4, 8, 5, 6, 0x4000, {0, 4, 0, 0, 1, 2, 0}},
        {"removed whole", 4, 8, 4, 8, 0x4000, {0, 0, 0, 0, 0, 0, 0}},
        {"past the staff's end", -1, -1, 8, 12, 0x01, {0, 0, 0, 0, 0, 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 10; ++i) Meas(1, i)->DeleteEnding();
        if (c.existingFirst >= 0) {
            ASSERT_EQ(doc->SetEndingRepeat(c.existingFirst, c.existingLast, 1, "1.", 0), 1);
        }
        doc->m_bModified = 0;
        EXPECT_EQ(doc->SetEndingRepeat(c.first, c.last, c.flags, "2.", 2), 1);
        EXPECT_EQ(Codes(1, 3, 9), c.codes);
        EXPECT_EQ(Codes(0, 3, 9), std::vector<int>(7, 0));  // only the current staff
        EXPECT_EQ(doc->m_bModified, 1);
    }
}

TEST_F(EndingsTest, FlagsValueAndTextAreStoredAndRemovalClearsTheBracket) {
    EXPECT_EQ(doc->SetEndingRepeat(2, 3, 0x1203, "1. 2. 3. 4. 5. 6. 7.", 0x105), 1);
    CQNMeas* m = Meas(1, 2);
    EXPECT_EQ(m->m_byEndingType, 0x03);
    EXPECT_EQ(m->m_byEndingStyle, 0x05);
    EXPECT_EQ(std::string(m->m_szEndingText), "1. 2. 3. 4. 5. ");
    // The bracket as drawn once, on a pick-up measure.
    m->m_nValue = QNMEAS_PICKUP | QNMEAS_ENDING_LAID;
    m->m_arrCtrlPoint.Add(new CQNCtrlPoint);
    EXPECT_EQ(doc->SetEndingRepeat(2, 3, 0x4000, "", 0), 1);
    EXPECT_EQ(m->m_byEndingType, 0);
    EXPECT_EQ(m->m_byEndingPos, 0);
    EXPECT_EQ(m->m_szEndingText[0], '\0');
    EXPECT_EQ(m->m_arrCtrlPoint.GetSize(), 0);
    // The layout mark goes with the bracket; the pick-up mark belongs to the time
    // signature and stays.
    EXPECT_EQ(m->m_nValue, QNMEAS_PICKUP);
}

TEST_F(EndingsTest, OneUndoStepRestoresTheEndingAndTheNeighboursItCut) {
    ASSERT_EQ(doc->SetEndingRepeat(4, 8, 1, "1.", 0), 1);
    const CQNFileInfo setup = doc->m_FileInfo;
    doc = Loaded(ExpectSaved(*doc));
    ASSERT_TRUE(doc);
    doc->m_FileInfo = setup;
    doc->m_nCurPage = 0;
    doc->m_pCurStaff = Staff(1);
    doc->ResetBackup();
    const auto before = Canonical();
    EXPECT_EQ(doc->SetEndingRepeat(5, 6, 2, "2.", 0), 1);
    EXPECT_EQ(Types(), (std::vector<short>{2, 2, 2, 2}));
    EXPECT_EQ(doc->Feedback(), 1);
    EXPECT_EQ(Canonical(), before);
    EXPECT_EQ(Codes(1, 4, 8), (std::vector<int>{1, 3, 3, 3, 2}));
}

TEST_F(EndingsTest, AnOssiaLineTakesTheEndingOnItsFirstStaff) {
    ASSERT_EQ(doc->InsertOssia(POINT{30, 900}, 0, 0, 2, 4, 0x0F, 0, 70), 1);
    ASSERT_EQ(doc->IsOssiaSelected(), 1);
    EXPECT_EQ(doc->SetEndingRepeat(0, 1, 1, "1.", 0), 1);
    CQNStaff* ossia = Score()->m_arrOssiaStaff.GetAt(0);
    EXPECT_EQ(ossia->GetMeas(0)->m_byEndingPos, 1);
    EXPECT_EQ(ossia->GetMeas(1)->m_byEndingPos, 2);
    EXPECT_EQ(Codes(1, 0, 1), (std::vector<int>{0, 0}));
    // Short of memory nothing changes.
    platform::DefaultHost().availableMemory = 999'999;
    EXPECT_EQ(doc->SetEndingRepeat(2, 2, 1, "1.", 0), 0);
    EXPECT_EQ(doc->SetMeasBarTypeEx(0, 1, 4, 1, 0), 0);
    platform::DefaultHost().availableMemory.reset();
    EXPECT_EQ(ossia->GetMeas(2)->m_byEndingPos, 0);
}

TEST_F(EndingsTest, BarTypesGoOnEveryStaffOverTheRangeInEitherOrder) {
    const BYTE plain = Meas(0, 1)->m_byStartBar;
    EXPECT_EQ(doc->SetMeasBarTypeEx(4, 2, 4, 1, 0), 1);
    EXPECT_EQ(doc->SetMeasBarTypeEx(9, INT_MAX, 3, 0, 0), 1);  // the missing ones skipped
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(Meas(s, 1)->m_byStartBar, plain);
        for (int i = 2; i <= 4; ++i) EXPECT_EQ(Meas(s, i)->m_byStartBar, 4);
        EXPECT_EQ(Meas(s, 5)->m_byStartBar, plain);
        EXPECT_EQ(Meas(s, 4)->m_byEndBar, Meas(s, 1)->m_byEndBar);
        EXPECT_EQ(Meas(s, 9)->m_byEndBar, 3);
    }
    // The second call is a step of its own: measure 9 of each staff.
    EXPECT_EQ(Types(), (std::vector<short>{2, 2}));
}

}  // namespace
