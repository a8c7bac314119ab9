#include "DocFixture.h"
#include "SymbolBuilders.h"

namespace {

using ArpeggioSpanTest = DocTest;

TEST_F(ArpeggioSpanTest, AnArpeggioCountsTheStavesBelowThatItReaches) {
    ASSERT_EQ(doc->CreateDocument(3, 3, 1, 4, 4), 1);
    CQNMeas* own = Meas(0, 1);
    const short gap = static_cast<short>(Meas(1, 1)->m_nStaffY - own->m_nStaffY);
    ASSERT_GT(gap, doc->m_nLineSpace);
    CQNMsg* arpeggio = AddSymbol(own, QNMSG_ARPEGGIO, 10, -40);
    arpeggio->m_nCy = 0;  // within its own staff
    EXPECT_EQ(arpeggio->GetAlpegioInfo(), 1);
    // A staff counts when the arpeggio reaches to one line spacing above its bottom line.
    arpeggio->m_nCy = static_cast<short>(gap - doc->m_nLineSpace - 1);
    EXPECT_EQ(arpeggio->GetAlpegioInfo(), 1);
    arpeggio->m_nCy = static_cast<short>(gap - doc->m_nLineSpace);
    EXPECT_EQ(arpeggio->GetAlpegioInfo(), 2);
    arpeggio->m_nCy = static_cast<short>(2 * gap);  // through all three
    EXPECT_EQ(arpeggio->GetAlpegioInfo(), 3);
    // Drawn upwards, the ends are swapped first.
    std::swap(arpeggio->m_nY, arpeggio->m_nCy);
    EXPECT_EQ(arpeggio->GetAlpegioInfo(), 3);
    CQNMsg* note = AddSymbol(own, QNMSG_NOTE, 100);
    EXPECT_EQ(note->GetAlpegioInfo(), 0);
}

}  // namespace
