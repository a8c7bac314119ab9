// Staff paste from another part's staff: one voice pasted in front of what a measure
// holds, with and without fitting, and the source left as it was.
#include <tuple>

#include "EditHooks.h"
#include "PitchNotes.h"
#include "UndoFixture.h"

namespace {

constexpr WORD kHalf = 2;

class StaffPasteTest : public UndoTest {
protected:
    void SetUp() override {
        UndoTest::SetUp();
        ASSERT_EQ(doc->CreateDocument(2, 4, 1, 4, 4), 1);
        for (int s = 0; s < 2; ++s)
            for (int j = 0; j < 4; ++j) {
                CQNMeas* m = Meas(s, j);
                m->m_nWidth = static_cast<short>(m->m_rcMeas.right - m->m_rcMeas.left - m->m_nContentX);
            }
    }
    CQNMsg* Half(CQNMeas* m, short x, BYTE voice, BYTE key) {
        CQNMsg* n = AddSymbol(m, QNMSG_NOTE, x, -20, kHalf, voice);
        GiveKey(n, key);
        n->CalcPlayTime();
        m->UpdateStartTime(voice, 1, 0, 0);
        return n;
    }
    // What a paste could change on a symbol of the source.
    static auto State(CQNMsg* n) {
        return std::make_tuple(n->m_byVoice, n->m_dwColor, n->m_nX, n->m_nCx, n->m_nPlayTime, n->GetMidiKey());
    }
    static std::vector<LONG> Geometry(CQNMeas* m) {
        return {m->m_rcMeas.left, m->m_rcMeas.top, m->m_rcMeas.right, m->m_rcMeas.bottom, m->m_nWidth, m->m_nContentX};
    }
};

TEST_F(StaffPasteTest, AVoicePastedInFrontPushesTheVoiceRightAndFittingDropsTheOverflow) {
    // The source: the upper staff's first measure, one half note of voice 1.
    CQNMsg* source = Half(Meas(0, 0), 0, 1, 72);
    Staff(0)->m_nKey = 0;
    Staff(1)->m_nKey = 0;
    const auto sourceBefore = State(source);
    const auto geometryBefore = Geometry(Meas(0, 0));

    for (const int fit : {0, 1}) {
        SCOPED_TRACE(fit);
        CQNMeas* dest = Meas(1, 1 + fit);
        CQNMsg* first = Half(dest, 0, 2, 60);
        CQNMsg* second = Half(dest, 128, 2, 62);
        CQNMsg* other = Half(dest, 0, 1, 55);  // another voice stays where it is
        ASSERT_EQ(Staff(1)->Paste(Staff(0), 2, 0, 1 + fit, fit, 0, 0), 1);
        EXPECT_EQ(g_lLastPasteMeas, 1 + fit);
        // The pasted half (in voice 2 now) at the front, the old halves a half later.
        std::vector<CQNMsg*> pasted;
        int voice2 = 0;
        for (short i = 0; i < dest->GetMsgNum(); ++i) {
            CQNMsg* p = dest->GetMsg(i);
            if (!p || p->m_byKind != QNMSG_NOTE || p->m_byVoice != 2) continue;
            ++voice2;
            if (p != first && p != second) pasted.push_back(p);
        }
        EXPECT_EQ(voice2, fit ? 2 : 3);
        ASSERT_EQ(pasted.size(), 1u);
        EXPECT_EQ(pasted[0]->m_nX, 0);
        EXPECT_EQ(pasted[0]->m_nStartTime, 0);
        EXPECT_EQ(pasted[0]->GetMidiKey(), 72);
        EXPECT_EQ(first->m_nX, 128);
        EXPECT_EQ(first->m_nStartTime, 480);
        EXPECT_EQ(other->m_nX, 0);
        if (fit) {
            // The second old half no longer fits the measure: it is gone.
            EXPECT_FALSE(CQNMsg::IsValidMsg(second, Score()));
            EXPECT_EQ(g_nLastPasteX, 256);
        } else {
            EXPECT_EQ(second->m_nStartTime, 960);
        }
        // The source staff keeps its voice, place and geometry.
        EXPECT_EQ(State(source), sourceBefore);
        EXPECT_EQ(Geometry(Meas(0, 0)), geometryBefore);
    }
    // Pasting into a measure past the staff's end is refused.
    EXPECT_EQ(Staff(1)->Paste(Staff(0), 2, 0, 4, 1, 0, 0), -1);
}

// Deleting from an x walks the measure in time order: a beam that starts left of the
// point loses only its members right of it; grace notes and other symbols stay.
TEST_F(StaffPasteTest, DeletingFromAnXTakesBeamMembersRightOfItOnly) {
    CQNMeas* m = Meas(1, 0);
    CQNMsg* beam = AddSymbol(m, QNMSG_BEAM, 20, 0, 4);
    CQNMsg* left = AddSymbol(beam, QNMSG_NOTE, 20, -10, 4);
    CQNMsg* mid = AddSymbol(beam, QNMSG_NOTE, 60, -10, 4);
    CQNMsg* right = AddSymbol(beam, QNMSG_NOTE, 100, -10, 4);
    beam->m_nCx = 100;
    CQNMsg* chord = AddSymbol(m, QNMSG_CHORD, 150);
    AddSymbol(chord, QNMSG_NOTE, 150, -10);
    CQNMsg* grace = AddSymbol(m, QNMSG_NOTE, 200, -10, 4);
    grace->m_wFlags |= QNFLAG_GRACE;
    CQNMsg* text = AddSymbol(m, QNMSG_DYNAMIC, 220);
    m->DeleteMsg(static_cast<short>(50));
    auto alive = [this](CQNMsg* p) { return CQNMsg::IsValidMsg(p, Score()) != 0; };
    EXPECT_TRUE(alive(beam));
    EXPECT_TRUE(alive(left));
    EXPECT_FALSE(alive(mid));
    EXPECT_FALSE(alive(right));
    EXPECT_FALSE(alive(chord));
    EXPECT_TRUE(alive(grace));
    EXPECT_TRUE(alive(text));
    ASSERT_EQ(beam->GetMsgNum(), 1);
    EXPECT_EQ(beam->GetMsg(0), left);

    // From the measure's start everything rhythmic but the grace note goes.
    m->DeleteMsg(static_cast<short>(0));
    EXPECT_FALSE(alive(beam));
    EXPECT_FALSE(alive(left));
    EXPECT_TRUE(alive(grace));
    EXPECT_EQ(m->GetMsgNum(), 2);
}

// A paste that runs out of memory at any one allocation copies the half note and the
// dynamic, or reports the paste as failed: a symbol left out is never reported as pasted.
TEST_F(StaffPasteTest, ASymbolThePasteCouldNotCopyFailsThePaste) {
    Half(Meas(0, 0), 0, 1, 72);
    AddSymbol(Meas(0, 0), QNMSG_DYNAMIC, 100);
    int failures = 0;
    for (long k = 0;; ++k) {
        ASSERT_LT(k, 200);
        CQNMeas* dest = Meas(1, 1);
        while (dest->GetMsgNum() > 0) dest->RemoveMsgAt(0);
        alloc_hook::FailOneChecked(k);
        const short r = Staff(1)->Paste(Staff(0), 0, 0, 1, 0, 0, 0);
        alloc_hook::Disarm();
        const bool tried = alloc_hook::Refused() > 0;
        int notes = 0, dynamics = 0;
        ForEachMsg(dest, [&](CQNMsg* p) {
            notes += p->m_byKind == QNMSG_NOTE;
            dynamics += p->m_byKind == QNMSG_DYNAMIC;
        });
        if (notes == 1 && dynamics == 1) {
            EXPECT_EQ(r, 1) << "allocation " << k;
        } else {
            EXPECT_EQ(r, -1) << "allocation " << k;
            ++failures;
        }
        if (!tried) break;  // every allocation was tried
    }
    EXPECT_GT(failures, 0);
}

}  // namespace

namespace {

// A measure's symbols copied in again by a second copy routine (no paste between to
// start the key table afresh) are copies of their own: each symbol is listed once, and
// the score saves and loads back.
TEST_F(StaffPasteTest, ASecondCopyOfTheSameSymbolsTakesKeysOfItsOwn) {
    Half(Meas(0, 1), 0, 1, 72);
    Half(Meas(0, 1), 128, 1, 74);
    CQNMeas* dest = Meas(0, 0);
    (void)dest->CopyMsg(0, 0, Meas(0, 1), 1, 1);
    ASSERT_EQ(dest->CopyMsgFrom(64, 1, Meas(0, 1), 0, 0), 1);
    for (short i = 0; i < dest->GetMsgNum(); ++i)
        for (short k = 0; k < i; ++k) EXPECT_NE(dest->m_arrMsgEntry.GetAt(i)->dwKey, dest->m_arrMsgEntry.GetAt(k)->dwKey);
    CMemFile out;
    ASSERT_EQ(doc->Save(&out), 1);
    out.SeekToBegin();
    CQNDoc back;
    EXPECT_EQ(back.Load(&out, 3), 1);
}

}  // namespace
