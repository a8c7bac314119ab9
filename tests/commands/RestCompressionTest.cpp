// Multi-measure rests: which measures count as empty, how runs are cut, the rest's
// count and geometry, and the selection and score forms.
#include <cstring>
#include <string>

#include "SymbolBuilders.h"
#include "UndoFixture.h"
#include "model/ByteOrder.h"

namespace {

class RestCompressionTest : public UndoTest {
protected:
    void SetUp() override {
        UndoTest::SetUp();
        std::strcpy(font.lfFaceName, "Serif");
        font.lfHeight = -14;
        font.lfWeight = 700;
    }
    void Build(int nMeasures) {
        ASSERT_EQ(doc->CreateDocument(2, nMeasures, 1, 4, 4), 1);
        doc->m_nCurPage = 0;
    }
    // The multi-measure rest a measure holds, or null.
    static CQNMsg* RestOf(CQNMeas* m) {
        for (short i = 0; i < m->GetMsgNum(); ++i)
            if (CQNMsg* p = m->GetMsg(i); p && p->m_byKind == QNMSG_LONGREST) return p;
        return nullptr;
    }
    // Per measure of a staff: the count of its multi-measure rest, 0 for none.
    std::vector<int> Rests(int staff) {
        std::vector<int> counts;
        for (LONG i = 0; i < Staff(staff)->GetMeasNum(); ++i) counts.push_back(Meas(staff, i)->IsRestCompMeas(nullptr));
        return counts;
    }
    LOGFONTA font{};
};

TEST_F(RestCompressionTest, RunsEndAtNotesAndAtAChangeOfTimeSignature) {
    Build(10);
    // 0..4 empty in 4/4, 5..7 empty in 3/4, a note in 8 (lower staff), 9 empty.
    for (LONG i = 5; i <= 7; ++i) ASSERT_EQ(doc->SetPakToMeas(i, 3, 4, 1, 0, 0), 1);
    AddSymbol(Meas(1, 8), QNMSG_NOTE, 100);
    AddSymbol(Meas(0, 6), QNMSG_REST, 100);  // rests leave a measure empty
    EXPECT_EQ(Score()->IsRestMeas(8), 0);
    EXPECT_EQ(Score()->IsRestMeas(6), 1);
    doc->ResetBackup();
    doc->m_bModified = 0;
    EXPECT_EQ(doc->CompressRestMeas(50, font, 2), 1);
    EXPECT_EQ(Rests(0), (std::vector<int>{5, 3, 0, 0}));
    EXPECT_EQ(Rests(1), (std::vector<int>{5, 3, 0, 0}));
    EXPECT_EQ(Meas(0, 1)->m_nNumerator, 3);
    EXPECT_EQ(Meas(1, 2)->GetMsgNum(), 1);  // the note's measure
    EXPECT_EQ(doc->m_bModified, 1);
    EXPECT_EQ(Types(), std::vector<short>{});  // deleted measures cannot come back

    // The rest: centred over half the measure, the font as its head, nothing else left.
    CQNMsg* rest = RestOf(Meas(1, 0));
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(Meas(1, 0)->GetMsgNum(), 1);
    EXPECT_EQ(rest->m_nX, 64);
    EXPECT_EQ(rest->m_nCx, 192);
    EXPECT_EQ(rest->m_nY, 16);
    EXPECT_EQ(rest->m_nCy, 16);
    EXPECT_EQ(rest->m_dwColor, 0u);
    ASSERT_EQ(rest->m_wHeadLen, kLogFontRecordSize);
    LOGFONTA back{};
    GetLogFontRecord(rest->m_pHead, back);
    EXPECT_EQ(back.lfHeight, -14);
    EXPECT_EQ(back.lfWeight, 700);
    EXPECT_EQ(std::string(back.lfFaceName), "Serif");
    EXPECT_EQ(doc->GetMeasCount(0, 1), 10);  // the score still lasts ten measures
    // A note inside a beam counts as much as one alone.
    EXPECT_EQ(Score()->IsRestMeas(3), 1);
    AddSymbol(AddSymbol(Meas(1, 3), QNMSG_BEAM, 40), QNMSG_NOTE, 40, 0, 4);
    EXPECT_EQ(Score()->IsRestMeas(3), 0);
}

TEST_F(RestCompressionTest, ARunTakesInTheRestsItMeetsAndALoneEmptyMeasureStays) {
    Build(9);
    AddSymbol(Meas(0, 6), QNMSG_NOTE, 100);
    AddSymbol(Meas(1, 8), QNMSG_NOTE, 100);
    doc->CompressRestMeas(0, 3, 100, font);
    EXPECT_EQ(Rests(0), (std::vector<int>{4, 0, 0, 0, 0, 0}));
    // The rest of 4 and the two empty measures after it: one rest of 6; the empty
    // measure between the notes stays as it is.
    doc->CompressRestMeas(0, 5, 100, font);
    EXPECT_EQ(Rests(0), (std::vector<int>{6, 0, 0, 0}));
    EXPECT_EQ(Rests(1), (std::vector<int>{6, 0, 0, 0}));
    EXPECT_EQ(Score()->GetMeasNum(), 4);
    // A range past the end, backwards, or of one measure changes nothing.
    const auto before = Canonical();
    doc->CompressRestMeas(3, 500, 100, font);
    doc->CompressRestMeas(3, 1, 100, font);
    doc->CompressRest(3, 1, 100, font);
    EXPECT_EQ(Canonical(), before);
}

TEST_F(RestCompressionTest, TheWidthPercentIsHeldInsideTheMeasure) {
    Build(6);
    AddSymbol(Meas(0, 3), QNMSG_NOTE, 100);
    struct Case {
        int percent;
        short x, cx;
    };
    for (const Case& c : {Case{100, 0, 256}, Case{150, 0, 256}, Case{-20, 128, 128}, Case{25, 96, 160}}) {
        SCOPED_TRACE(c.percent);
        // The second call restyles the rest the first one made.
        doc->CompressRestMeas(0, 2, 100, font);
        doc->CompressRestMeas(0, 0, c.percent, font);
        CQNMsg* rest = RestOf(Meas(0, 0));
        ASSERT_NE(rest, nullptr);
        EXPECT_EQ(rest->m_nX, c.x);
        EXPECT_EQ(rest->m_nCx, c.cx);
    }
    // A new run over the same width rule.
    doc->CompressRest(2, 2, 400, font);
    EXPECT_EQ(Rests(0), (std::vector<int>{3, 0, 2}));
    EXPECT_EQ(RestOf(Meas(0, 2))->m_nX, 0);
    EXPECT_EQ(RestOf(Meas(0, 2))->m_nCx, 256);
}

TEST_F(RestCompressionTest, TheSelectionFormNeedsTwoMeasuresAndOtherModesAreRefused) {
    Build(6);
    const auto before = Canonical();
    Select(SELRECT_MEAS, Page(0), Line(0, 0), Staff(0), Meas(0, 1));
    EXPECT_EQ(doc->CompressRestMeas(50, font, 1), 0);
    EXPECT_EQ(doc->CompressRestMeas(50, font, 0), 0);
    EXPECT_EQ(doc->CompressRestMeas(50, font, 3), 0);
    EXPECT_EQ(Canonical(), before);
    doc->RemoveAllSelRect(1, 0);
    Select(SELRECT_BLOCK_STAFF, Page(0), Line(0, 1), Staff(0), nullptr);  // measures 3..5
    EXPECT_EQ(doc->CompressRestMeas(50, font, 1), 1);
    EXPECT_EQ(Rests(0), (std::vector<int>{0, 0, 0, 3}));
}

}  // namespace
