// The generated score of the stream benchmark is a sound score: the benchmark's
// numbers mean something only if what it saves and loads is what a user would write.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Host.h"
#include "LargeScore.h"
#include "PlatformFixture.h"
#include "StreamFixture.h"
#include "model/QNMeas.h"
#include "model/QNSystem.h"

namespace {

// The last upper-voice note of a measure and the tie it starts (null when missing).
void TieOverTheBar(CQNMeas* meas, CQNMsg*& from, CQNMsg*& tie) {
    from = tie = nullptr;
    for (short i = 0; i < meas->GetMsgNum(); ++i) {
        CQNMsg* b = meas->GetMsg(i);
        if (b->m_byVoice == 1 && b->m_nX == 12 * 16) from = b->GetMsg(3);
    }
    if (!from) return;
    for (short i = 0; i < from->GetMsgNum(); ++i)
        if (from->GetMsg(i)->m_byKind == QNMSG_TIE) tie = from->GetMsg(i);
}

class LargeScoreTest : public PlatformTest {};

TEST_F(LargeScoreTest, SmallScoreHasTheIntendedShape) {
    LargeScoreCounts counts;
    auto doc = MakeLargeScore(2, 3, counts);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(counts.notes, 2 * 3 * 28);
    EXPECT_EQ(counts.rests, 2 * 3 * 4);
    EXPECT_EQ(counts.beams, 2 * 3 * 8);
    EXPECT_EQ(counts.ties, 2 * 2);  // over each bar of each staff
    EXPECT_EQ(counts.lyrics, 2 * 3 * 4);

    CQNSystem* score = doc->m_arrSystem.GetAt(0);
    CQNMeas* first = score->GetMeas(0, 0);
    CQNMeas* second = score->GetMeas(0, 1);
    ASSERT_EQ(first->GetMsgNum(), 8);  // the beams alone
    CQNMsg* beam = first->GetMsg(0);
    ASSERT_EQ(beam->m_byKind, QNMSG_BEAM);
    ASSERT_EQ(beam->GetMsgNum(), 4);
    CQNMsg* note = beam->GetMsg(1);
    EXPECT_EQ(note->m_pParent, first);
    EXPECT_EQ(note->m_wHeadLen, MidiNoteData::kSize);
    EXPECT_EQ(note->m_nStartTime, 60);
    EXPECT_EQ(first->GetMsg(7)->GetMsg(3)->m_nStartTime, 900);  // the last sixteenth

    // The tie hangs on the last upper-voice note of measure 1 and names both notes.
    CQNMsg* from = nullptr;
    CQNMsg* tie = nullptr;
    TieOverTheBar(first, from, tie);
    ASSERT_NE(from, nullptr);
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(static_cast<DWORD>(tie->m_lValue), from->m_dwKey);
    CQNMsg* to = score->GetMsgFromMap(static_cast<DWORD>(tie->m_lNoteHeight));
    ASSERT_NE(to, nullptr);
    EXPECT_EQ(to->m_pParent, second);
    EXPECT_EQ(to->m_nX, 0);
    EXPECT_TRUE(to->m_wFlags & QNFLAG_TIE_LAST);
    EXPECT_TRUE(from->m_wFlags & QNFLAG_TIE_FIRST);
}

TEST_F(LargeScoreTest, GeneratedScoreSavesLoadsAndSavesTheSame) {
    LargeScoreCounts counts;
    auto doc = MakeLargeScore(2, 3, counts);
    ASSERT_NE(doc, nullptr);
    std::vector<BYTE> first = ExpectSaved(*doc);
    auto back = std::make_unique<CQNDoc>();
    ASSERT_EQ(LoadBytes(*back, first), 1);
    // A load names the staves and numbers the keys in stream order; from then on a
    // save and a load change nothing.
    std::vector<BYTE> second = ExpectSaved(*back);
    std::vector<BYTE> third = ExpectSaved(*ExpectLoaded(second));
    EXPECT_EQ(ExpectSaved(*ExpectLoaded(third)), third);

    // The tie over the first bar still joins the two notes in the loaded score.
    CQNSystem* score = back->m_arrSystem.GetAt(0);
    CQNMeas* firstMeas = score->GetMeas(0, 0);
    CQNMsg* from = nullptr;
    CQNMsg* tie = nullptr;
    TieOverTheBar(firstMeas, from, tie);
    ASSERT_NE(from, nullptr);
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(static_cast<DWORD>(tie->m_lValue), from->m_dwKey);
    CQNMsg* to = score->GetMsgFromMap(static_cast<DWORD>(tie->m_lNoteHeight));
    ASSERT_NE(to, nullptr);
    EXPECT_EQ(to->m_pParent, score->GetMeas(0, 1));
    bool listed = false;
    for (short i = 0; i < to->GetMsgNum(); ++i) listed |= to->GetMsg(i) == tie;
    EXPECT_TRUE(listed);
}

TEST_F(LargeScoreTest, FullSizeReachesFiftyThousandSymbols) {
    LargeScoreCounts counts;
    auto doc = MakeLargeScore(4, 400, counts);
    ASSERT_NE(doc, nullptr);
    EXPECT_GE(counts.notes + counts.rests, 50000);
    EXPECT_EQ(counts.ties, 4 * 399);
    EXPECT_GT(doc->GetPageNum(), 10);
}

}  // namespace
