// Tempo, key and bar-line commands on measure ranges: on a ten-measure score of two
// staves in two sharps, and on the editing host's score with its ossia line.
#include <vector>

#include "EditFixture.h"
#include "UndoFixture.h"
#include "model/SelRect.h"

namespace {

constexpr BYTE kSingle = 16;
constexpr BYTE kDouble = 4;
constexpr BYTE kFinal = 3;

class KeyBarTest : public UndoTest {
protected:
    void SetUp() override {
        UndoTest::SetUp();
        ASSERT_EQ(doc->CreateDocument(2, 10, 1, 4, 4), 1);
        for (int s = 0; s < 2; ++s) Staff(s)->ChangeKeySignature(0, 9, 1, 2, 0);
        doc->m_bModified = 0;
    }
    void TearDown() override {
        doc->ResetBackup();
        UndoTest::TearDown();
    }
    std::vector<int> EndBars(int meas) {
        return {Meas(0, meas)->m_byEndBar, Meas(1, meas)->m_byEndBar};
    }
    std::vector<int> StartBars(int meas) {
        return {Meas(0, meas)->m_byStartBar, Meas(1, meas)->m_byStartBar};
    }
};

TEST_F(KeyBarTest, BarTypesAtBothEndsOfARange) {
    ASSERT_EQ(EndBars(2), (std::vector<int>{kSingle, kSingle}));
    const std::vector<int> before5 = EndBars(5);
    EXPECT_EQ(doc->SetMeasBarType(5, 2, kDouble, -1, 0), 1);
    EXPECT_EQ(StartBars(2), (std::vector<int>{kDouble, kDouble}));
    EXPECT_EQ(EndBars(2), (std::vector<int>{kSingle, kSingle}));
    EXPECT_EQ(EndBars(5), before5);
    EXPECT_EQ(doc->SetMeasBarType(3, 3, kDouble, kFinal, 0), 1);
    EXPECT_EQ(StartBars(3), (std::vector<int>{kDouble, kDouble}));
    EXPECT_EQ(EndBars(3), (std::vector<int>{kFinal, kFinal}));
    EXPECT_EQ(doc->m_bModified, 1);

    // The backups join the step already pending: measure 7 of staff 0 was first.
    doc->ResetBackup();
    ASSERT_EQ(Meas(0, 7)->ObjectBackup(), 1);
    EXPECT_EQ(doc->SetMeasBarType(8, 8, kDouble, -1, 0), 1);
    EXPECT_EQ(Objects(), (std::vector<void*>{Meas(0, 7), Meas(0, 8), Meas(1, 8)}));

    doc->m_bModified = 0;
    const std::vector<int> start0 = StartBars(0);
    {
        const MemoryShortage shortMemory;
        EXPECT_EQ(doc->SetMeasBarType(0, 0, kDouble, kDouble, 0), 0);
    }
    EXPECT_EQ(StartBars(0), start0);
    EXPECT_EQ(doc->m_bModified, 0);

    // The memory check passes but a measure's backup cannot be made: no bar changes.
    doc->ResetBackup();
    const std::vector<int> end1 = EndBars(1);
    alloc_hook::FailCheckedAfter(0);
    EXPECT_EQ(doc->SetMeasBarType(0, 1, kDouble, kDouble, 0), 0);
    alloc_hook::Disarm();
    EXPECT_EQ(StartBars(0), start0);
    EXPECT_EQ(EndBars(1), end1);
    EXPECT_EQ(doc->m_bModified, 0);
}

TEST_F(KeyBarTest, AKeyChangeMarksItsBarsWhenTheKindChanges) {
    struct Case {
        BYTE kind;
        int count;
        int bar3;
    };
    for (const Case c : {Case{1, 3, kSingle}, Case{2, 2, kDouble}}) {
        SCOPED_TRACE(c.kind);
        for (int s = 0; s < 2; ++s) Staff(s)->ChangeKeySignature(0, 9, 1, 2, 0);
        doc->ChangeKeySignature(4, 7, 0, c.kind, c.count, 0x04, 0);
        EXPECT_EQ(Meas(0, 5)->m_byKeyKind, c.kind);
        EXPECT_EQ(Meas(0, 5)->m_byKeyCount, c.count);
        EXPECT_EQ(Meas(1, 5)->m_byKeyCount, 2);  // another staff
        EXPECT_EQ(EndBars(3), (std::vector<int>{c.bar3, c.bar3}));
        EXPECT_EQ(EndBars(7), (std::vector<int>{c.bar3, c.bar3}));
    }
}

TEST_F(KeyBarTest, KeyCommandsRefuseWhatTheyCannotAddress) {
    doc->m_nCurSystem = 0;
    doc->ChangeKeySignature(0, 1, 1, 2, 3, 0, -1);  // the current system
    EXPECT_EQ(Meas(1, 0)->m_byKeyKind, 2);
    EXPECT_EQ(doc->m_bModified, 1);
    doc->m_bModified = 0;
    for (int system : {1, 0}) {
        const int staff = system == 0 ? 2 : 0;  // system 1 does not exist, staff 2 neither
        doc->ChangeKeySignature(0, 1, staff, 2, 4, 0, system);
        CQNMsg sign;
        sign.m_byKind = QNMSG_KEYSIGN;
        EXPECT_EQ(doc->ChangeCustomKeySign(0, 1, staff, sign, 0, system), 0);
    }
    doc->ChangeKeySignature(0, 1, 0, 2, 4, 0x08, 0);  // staff 0 is not selected
    EXPECT_EQ(Meas(0, 0)->m_byKeyKind, 1);
    EXPECT_EQ(doc->m_bModified, 0);
    Select(SELRECT_STAFF, nullptr, nullptr, Staff(0), nullptr);
    doc->ChangeKeySignature(0, 1, 0, 2, 4, 0x08, 0);
    EXPECT_EQ(Meas(0, 0)->m_byKeyKind, 2);
}

TEST_F(KeyBarTest, UserMadeKeySignaturesComeAndGo) {
    CQNMsg sign;
    sign.m_byKind = QNMSG_KEYSIGN;
    sign.m_nX = 10;
    EXPECT_EQ(doc->ChangeCustomKeySign(0, 3, 0, sign, 0, 0), 1);
    EXPECT_EQ(Meas(0, 3)->m_byEndBar, kDouble);
    EXPECT_EQ(Meas(0, 2)->m_byEndBar, kSingle);
    EXPECT_EQ(Meas(0, 1)->m_byKeyKind, 0);
    EXPECT_EQ(doc->ChangeCustomKeySign(8, 9, 0, sign, 0, 0), 1);
    EXPECT_EQ(Meas(0, 9)->m_byEndBar, kFinal);

    // A second one in measure 1: both go, and the symbols with them.
    ASSERT_EQ(doc->ChangeCustomKeySign(1, 1, 0, sign, 0x04, 0), 1);
    CQNMeas* m = Meas(0, 1);
    ASSERT_EQ(m->GetMsgNum(), 2);
    const DWORD keys[2] = {m->GetMsg(0)->m_dwKey, m->GetMsg(1)->m_dwKey};
    doc->m_pCurSystem = Score();
    doc->m_bModified = 0;
    doc->ResetKeySign(0, 1, 2, 0);
    EXPECT_EQ(m->GetMsgNum(), 0);
    for (DWORD key : keys) EXPECT_EQ(Score()->GetMsgFromMap(key), nullptr);
    EXPECT_EQ(Meas(0, 2)->GetMsgNum(), 0);
    EXPECT_EQ(Meas(0, 3)->GetMsgNum(), 1);  // past the range
    EXPECT_EQ(doc->m_bModified, 1);

    // Memory runs out at the first copy: the command says so, and the range stops.
    doc->m_bModified = 0;
    alloc_hook::FailCheckedAfter(0);
    EXPECT_EQ(doc->ChangeCustomKeySign(4, 6, 1, sign, 0x04, 0), 0);
    alloc_hook::Disarm();
    EXPECT_EQ(doc->m_bModified, 1);
    EXPECT_EQ(Meas(1, 4)->GetMsgNum(), 0);
    EXPECT_EQ(Meas(1, 5)->m_byKeyKind, 1);
    EXPECT_EQ(OutOfMemoryMessages(), 1);
}

// ---- with an ossia line -------------------------------------------------------------------------

class OssiaKeyTempoTest : public EditTest {};

TEST_F(OssiaKeyTempoTest, TempoOfTheCurrentColumnOnNormalLinesOnly) {
    doc->m_pCurBlock = ossiaLine;
    doc->m_pCurMeas = ossiaStaff->GetMeas(1);
    doc->ChangeTempo(90, 0);
    EXPECT_EQ(doc->m_bModified, 1);
    for (int s = 0; s < 3; ++s) EXPECT_NE(Meas(s, 1)->m_nTempo, 90);
    EXPECT_NE(ossiaStaff->GetMeas(1)->m_nTempo, 90);

    doc->m_pCurBlock = Line(0, 0);
    doc->m_pCurMeas = Meas(1, 1);
    doc->ChangeTempo(90, 0);
    for (int s = 0; s < 3; ++s) EXPECT_EQ(Meas(s, 1)->m_nTempo, 90);
    EXPECT_NE(Meas(0, 2)->m_nTempo, 90);
}

TEST_F(OssiaKeyTempoTest, ASelectedOssiaLineTakesTheKeyAndTheBars) {
    doc->m_pCurPage = Page(0);
    doc->m_nCurPage = 0;
    doc->m_pCurBlock = ossiaLine;
    const BYTE start = Meas(0, 1)->m_byStartBar;
    doc->ChangeKeySignature(1, 1, 2, 2, 3, 0x08, 0);  // the flag does not apply
    EXPECT_EQ(ossiaStaff->GetMeas(1)->m_byKeyKind, 2);
    EXPECT_EQ(Meas(2, 1)->m_byKeyKind, 0);
    EXPECT_EQ(doc->SetMeasBarType(1, 1, kDouble, -1, 0), 1);
    EXPECT_EQ(ossiaStaff->GetMeas(1)->m_byStartBar, kDouble);
    EXPECT_EQ(Meas(0, 1)->m_byStartBar, start);
    doc->ResetBackup();
}

}  // namespace
