// The search for measures whose voices do not fill their time signature.
#include <gtest/gtest.h>

#include "DocFixture.h"

namespace {

class DurationErrorsTest : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        ASSERT_EQ(doc->CreateDocument(2, 4, 1, 4, 4), 1);
    }
    // Quarter notes of a voice entered one after another into a measure.
    void Quarters(short staff, LONG meas, int count, BYTE voice = 1) {
        for (int i = 0; i < count; ++i) {
            CQNMsg proto;
            proto.m_byKind = QNMSG_NOTE;
            proto.m_byVoice = voice;
            proto.m_wLengthCode = 3;
            proto.m_nX = static_cast<short>(i * 50 + 10);
            proto.m_nY = -20;
            ASSERT_NE(doc->InsertNewNoteMsg(staff, meas, &proto, 0, 0, 0, 0, nullptr, 0), nullptr);
        }
    }
};

TEST_F(DurationErrorsTest, ShortAndLongMeasuresAreFoundInOrderAndEmptyOnesPassed) {
    Quarters(0, 0, 4);  // full
    Quarters(1, 1, 3);  // too short
    Quarters(0, 2, 4);
    Quarters(0, 2, 1, 2);  // a second voice does not add up with the first
    Quarters(1, 2, 5);     // too long
    // Measure 3 stays empty on both staves.
    int staff = -1, meas = -1;
    EXPECT_EQ(doc->FindError(staff, meas, -5, 99), -1);
    EXPECT_EQ(staff, 1);
    EXPECT_EQ(meas, 1);
    // The search goes on after the previous finding.
    EXPECT_EQ(doc->FindError(staff, meas, 0, -1), -2);
    EXPECT_EQ(staff, 1);
    EXPECT_EQ(meas, 2);
    EXPECT_EQ(doc->FindError(staff, meas, 0, -1), 0);
    EXPECT_EQ(staff, -1);
    EXPECT_EQ(meas, -1);
    // A range that leaves the faulty measures out finds nothing.
    EXPECT_EQ(doc->FindError(staff, meas, 3, 3), 0);
}

TEST_F(DurationErrorsTest, AMeasureInThreeFourIsJudgedByItsOwnSignature) {
    CQNMeas* m = doc->GetStaff(0, 0)->GetMeas(0);
    m->m_nNumerator = 3;
    m->CalcWholeCount();
    Quarters(0, 0, 3);
    int staff = -1, meas = -1;
    EXPECT_EQ(doc->FindError(staff, meas, 0, 3), 0);
    Quarters(0, 1, 3);
    EXPECT_EQ(doc->FindError(staff, meas, 0, 3), -1);
    EXPECT_EQ(meas, 1);
}

}  // namespace
