// Direct writes into a measure column: a time signature over every staff or over the
// selected ossia line's staves, the clef byte of one measure, and a symbol into one
// measure.
#include "SymbolBuilders.h"
#include "UndoFixture.h"

namespace {

class MeasureColumnTest : public UndoTest {
protected:
    void SetUp() override {
        UndoTest::SetUp();
        ASSERT_EQ(doc->CreateDocument(2, 9, 1, 4, 4), 1);
        doc->m_nCurPage = 0;
        doc->ResetBackup();
    }
};

TEST_F(MeasureColumnTest, ATimeSignatureGoesIntoEveryStaffAndShowsAgainOnTheNextMeasure) {
    Meas(1, 4)->m_byViewAttr = 0x40;
    Meas(0, 3)->m_byTimeSigKind = 3;
    EXPECT_EQ(doc->SetPakToMeas(3, 3, 4, 1, 1, 1), 1);
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        const CQNMeas* m = Meas(s, 3);
        EXPECT_EQ(m->m_nNumerator, 3);
        EXPECT_EQ(m->m_nDenominator, 4);
        EXPECT_EQ(m->WholeCount, 720);
        EXPECT_EQ(m->m_byTimeSigKind, 0);
        EXPECT_EQ(m->m_byViewAttr & 0x44, 0x04);
        EXPECT_EQ(m->m_nValue & QNMEAS_PICKUP, QNMEAS_PICKUP);
        EXPECT_EQ(Meas(s, 4)->m_byViewAttr & 0x44, 0x04);  // shown again, still 4/4
        EXPECT_EQ(Meas(s, 4)->m_nNumerator, 4);
        EXPECT_EQ(Meas(s, 4)->WholeCount, 960);
    }
    EXPECT_EQ(Types(), std::vector<short>{});  // the score's staves take no backup
    EXPECT_EQ(doc->m_bModified, 1);

    // Hidden: marked hidden, the next measure untouched; the pick-up mark goes.
    Meas(0, 6)->m_byViewAttr = 0x40;
    EXPECT_EQ(doc->SetPakToMeas(5, 6, 8, 0, 0, 0), 1);
    EXPECT_EQ(Meas(0, 5)->m_byViewAttr & 0x44, 0x40);
    EXPECT_EQ(Meas(0, 6)->m_byViewAttr & 0x44, 0x40);
    EXPECT_EQ(Meas(0, 5)->m_nValue & QNMEAS_PICKUP, 0);

    // The last measure: only itself.
    EXPECT_EQ(doc->SetPakToMeas(8, 2, 2, 1, 0, 0), 1);
    EXPECT_EQ(Meas(1, 8)->m_nNumerator, 2);

    // Past the end: nothing changes and the result is still 1.
    const auto before = Canonical();
    EXPECT_EQ(doc->SetPakToMeas(9, 2, 4, 1, 0, 1), 1);
    EXPECT_EQ(Canonical(), before);
    // A signature without a length is refused; so is the command short of memory.
    EXPECT_EQ(doc->SetPakToMeas(2, 3, 0, 1, 0, 1), 0);
    EXPECT_EQ(doc->SetPakToMeas(2, 0, 4, 1, 0, 1), 0);
    platform::DefaultHost().availableMemory = 999'999;
    EXPECT_EQ(doc->SetPakToMeas(2, 3, 4, 1, 0, 1), 0);
    platform::DefaultHost().availableMemory.reset();
    EXPECT_EQ(Canonical(), before);
}

TEST_F(MeasureColumnTest, WithAnOssiaLineSelectedOnlyItsStavesChangeEachBackedUp) {
    ASSERT_EQ(doc->InsertOssia(POINT{30, 900}, 0, 0, 2, 4, 0x0F, 0, 70), 1);
    ASSERT_EQ(doc->IsOssiaSelected(), 1);
    CQNStaff* ossia = Score()->m_arrOssiaStaff.GetAt(0);
    doc->ResetBackup();
    EXPECT_EQ(doc->SetPakToMeas(1, 5, 4, 1, 0, 1), 1);
    EXPECT_EQ(ossia->GetMeas(1)->m_nNumerator, 5);
    EXPECT_EQ(ossia->GetMeas(1)->WholeCount, 1200);
    EXPECT_EQ(ossia->GetMeas(2)->m_byViewAttr & 0x40, 0);  // no next-measure rule here
    EXPECT_EQ(Meas(0, 1)->m_nNumerator, 4);
    EXPECT_EQ(Meas(1, 1)->m_nNumerator, 4);
    EXPECT_EQ(Objects(), std::vector<void*>{ossia->GetMeas(1)});
    EXPECT_EQ(Types(), std::vector<short>{2});
    EXPECT_EQ(doc->Feedback(), 1);
    EXPECT_EQ(Score()->m_arrOssiaStaff.GetAt(0)->GetMeas(1)->m_nNumerator, 4);
}

TEST_F(MeasureColumnTest, TheClefByteChangesAloneAndASymbolGoesIntoAnAddressedMeasure) {
    CQNMsg* note = AddSymbol(Meas(1, 2), QNMSG_NOTE, 100, -15);
    const BYTE next = Meas(1, 3)->m_byClef;
    EXPECT_EQ(doc->SetClefToMeas(1, 2, 4), 1);
    EXPECT_EQ(Meas(1, 2)->m_byClef, 4);
    EXPECT_EQ(Meas(1, 3)->m_byClef, next);
    EXPECT_EQ(note->m_nY, -15);
    EXPECT_EQ(doc->SetClefToMeas(2, 2, 2), 0);
    EXPECT_EQ(doc->SetClefToMeas(1, 9, 2), 0);

    CQNMsg text;
    text.m_byKind = QNMSG_DYNAMIC;
    text.m_nX = 40;
    EXPECT_EQ(doc->AddMsg(static_cast<short>(-1), 0, &text), 0);
    EXPECT_EQ(doc->AddMsg(static_cast<short>(2), 0, &text), 0);
    EXPECT_EQ(doc->AddMsg(static_cast<short>(0), 9, &text), 0);
    doc->m_bModified = 0;
    EXPECT_EQ(doc->AddMsg(static_cast<short>(1), 4, &text), 1);
    EXPECT_EQ(doc->m_bModified, 1);
    ASSERT_EQ(Meas(1, 4)->GetMsgNum(), 1);
    EXPECT_EQ(Meas(1, 4)->GetMsg(0)->m_nX, 40);
    EXPECT_NE(Meas(1, 4)->GetMsg(0), &text);
    EXPECT_EQ(Types(), std::vector<short>{});
}

}  // namespace
