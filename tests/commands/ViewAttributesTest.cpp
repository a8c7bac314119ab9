// Shown header elements of measures and staves, and the beam and chord child check.
#include "DocFixture.h"
#include "SymbolBuilders.h"

class ViewAttributesTest : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        ASSERT_EQ(doc->CreateDocument(2, 9, 1, 4, 4), 1);
        doc->m_bModified = 0;
    }
};

TEST_F(ViewAttributesTest, MeasureMarksOverrideAndReturnToTheStaff) {
    for (short m = 3; m <= 5; ++m) Meas(0, m)->m_byViewAttr = 0x0F;
    doc->SetMeasViewAttr(0, 3, 5, 0x20);  // hide the key signature here
    for (short m = 3; m <= 5; ++m) {
        const unsigned char by = doc->GetMeasViewAttr(0, m);
        EXPECT_EQ(by & 0x20, 0x20);
        EXPECT_EQ(by & 0x02, 0);
        EXPECT_EQ(by & 0x0D, 0x0D);  // the other elements are untouched
    }
    EXPECT_EQ(doc->GetMeasViewAttr(0, 2), 0x0F);
    EXPECT_EQ(doc->m_bModified, 1);

    doc->SetMeasViewAttr(0, 3, 5, 0x02);  // follow the staff again
    for (short m = 3; m <= 5; ++m) EXPECT_EQ(doc->GetMeasViewAttr(0, m), 0x0F);

    doc->SetMeasViewAttr(0, 4, 4, 0x11);  // mark with value: shown here
    EXPECT_EQ(doc->GetMeasViewAttr(0, 4), 0x1F);
}

TEST_F(ViewAttributesTest, AddressesThatAreNotThereAnswerZeroAndChangeNothing) {
    EXPECT_EQ(doc->GetMeasViewAttr(-1, 0), 0);  // no ossia selected
    EXPECT_EQ(doc->GetMeasViewAttr(2, 0), 0);   // past the last staff
    EXPECT_EQ(doc->GetMeasViewAttr(0, 9), 0);   // past the last measure
    EXPECT_EQ(doc->GetMeasViewAttr(0, -1), 0);
    int percent = 77;
    EXPECT_EQ(doc->GetStaffViewAttr(-1, percent), 0);
    EXPECT_EQ(percent, 77);
    doc->SetStaffViewAttr(5, 0x80, 0, 50);
    doc->SetMeasViewAttr(-1, 0, 3, 0x20);
    EXPECT_EQ(doc->m_bModified, 0);
    // A range running past the end stops at the last measure.
    doc->SetMeasViewAttr(1, 7, 20, 0x40);
    EXPECT_EQ(doc->GetMeasViewAttr(1, 8) & 0x40, 0x40);
}

TEST_F(ViewAttributesTest, StaffBitsChangeOnlyWhereMarked) {
    CQNStaff* staff = Score()->GetStaff(1);
    ASSERT_EQ(staff->m_byVisible, 15);
    doc->SetStaffViewAttr(1, 0x80, 0, 80);
    EXPECT_EQ(staff->m_byVisible, 0x07);
    EXPECT_EQ(staff->m_nValue, 80);
    doc->SetStaffViewAttr(1, 0x88, 0, 100);
    EXPECT_EQ(staff->m_byVisible, 0x0F);
    doc->SetStaffViewAttr(1, 0x21, 0, 100);  // key hidden; clef has no mark, so unchanged
    EXPECT_EQ(staff->m_byVisible, 0x0D);
    int percent = -5;
    EXPECT_EQ(doc->GetStaffViewAttr(1, percent), 0x0D);
    EXPECT_EQ(percent, -5);  // a main-system staff does not report its size
    EXPECT_EQ(doc->m_bModified, 1);
}

TEST_F(ViewAttributesTest, TheStructureCheckKeepsOnlyNotesRestsAndChordsInBeams) {
    CQNMeas* meas = Meas(0, 0);
    CQNMsg* beam = AddSymbol(meas, QNMSG_BEAM, 10);
    AddSymbol(beam, QNMSG_NOTE, 10);
    CQNMsg* chord = AddSymbol(beam, QNMSG_CHORD, 20);
    AddSymbol(chord, QNMSG_NOTE, 20);
    AddSymbol(chord, QNMSG_DYNAMIC, 21);  // wrongly inside the chord inside the beam
    AddSymbol(beam, QNMSG_LYRIC, 30);     // wrongly inside the beam
    AddSymbol(meas, QNMSG_LYRIC, 40);     // a lyric of the measure is fine
    Score()->TestSystemStruct();
    ASSERT_EQ(beam->GetMsgNum(), 2);
    EXPECT_EQ(beam->GetMsg(0)->m_byKind, QNMSG_NOTE);
    EXPECT_EQ(beam->GetMsg(1), chord);
    ASSERT_EQ(chord->GetMsgNum(), 1);
    EXPECT_EQ(chord->GetMsg(0)->m_byKind, QNMSG_NOTE);
    EXPECT_EQ(meas->GetMsgNum(), 2);
}
