// Two documents open in one process, as an editor with two windows holds them: what a
// command does in one leaves the other's score as it would be alone.
#include <memory>

#include "DataScore.h"
#include "PlatformFixture.h"
#include "StreamFixture.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"

namespace {

using Bytes = streambytes::Bytes;

class TwoDocumentsTest : public PlatformTest {
protected:
    // The first note of a measure and the page point of its head, the page made current;
    // null when no page shows the measure.
    static CQNMsg* FirstNote(CQNDoc& doc, short nStaff, LONG nMeas, POINT& at) {
        CQNMeas* pMeas = doc.GetMeasure(static_cast<int>(nMeas), nStaff, 0);
        for (short page = 0; pMeas && page < doc.GetPageNum(); ++page) {
            CQNMsg* pNote = nullptr;
            ForEachShownMeas(*doc.GetPage(page), [&](const tagSHOWNMEAS& s) {
                if (s.pMeas != pMeas || s.bOssia) return false;
                pMeas->ResetGetNextMsg(0, 0, 0);
                short cursor = 0;
                while (CQNMsg* p = pMeas->GetNextMsg(cursor)) {
                    if (p->m_byKind != QNMSG_NOTE) continue;
                    pNote = p;
                    at = POINT{s.pBlock->m_rcBlock.left + s.pBlock->MeasX(s.nCol) + pMeas->MeasXToAbsX(p->m_nX),
                               s.pBlock->m_rcBlock.top + s.pBlock->StaffY(s.nStaff) + p->m_nY};
                    break;
                }
                return true;
            });
            if (pNote) {
                doc.JumpToPage(page);
                return pNote;
            }
        }
        return nullptr;
    }
};

// An accidental's gap given in one document sets the width its chords stack their
// accidentals in. A gap given in the other document between the accidental and the
// click that makes the note a chord changed the first one's chord.
TEST_F(TwoDocumentsTest, AnAccidentalGapGivenInOneDocumentLeavesTheOthersChordsAlone) {
    struct Outcome {
        short gap = -1;
        Bytes saved;
    };
    auto run = [](bool bOtherCommand) {
        Outcome out;
        auto a = OpenedDataScore("score.stream");
        auto b = OpenedDataScore("voice-cello.stream");
        if (!a || !b) return out;
        POINT at{};
        CQNMsg* pNote = FirstNote(*a, 1, 2, at);
        if (!pNote) {
            ADD_FAILURE() << "no note in staff 1, measure 2";
            return out;
        }
        EXPECT_EQ(a->SetSymbol(0, at, 2, 0, 34), 1);
        if (bOtherCommand) {
            POINT atB{};
            EXPECT_NE(FirstNote(*b, 0, 0, atB), nullptr);
            EXPECT_EQ(b->SetSymbol(0, atB, 3, 0, 30), 1);
        }
        // A click seven half line spacings above the note joins it as a chord.
        const POINT above{at.x, at.y - 7 * (a->m_nLineSpace / 2)};
        EXPECT_NE(a->GetPointedNearMeas(above, nullptr, 1, nullptr), nullptr);
        CQNMsg* pAdded = a->InsertNewNoteMsg(above, QNMSG_NOTE, 0, pNote->m_wLengthCode, pNote->m_byVoice, 0, 0, 0,
                                             0, 0, 0, 1, 0, 0, 0);
        EXPECT_NE(pAdded, nullptr);
        // A chord's notes name the measure as their parent: the chord lists them.
        const CQNMsg* pChord = FindMsg(a->m_pCurMeas, [pNote](CQNMsg* p) {
            return p->m_byKind == QNMSG_CHORD && FindMsg(p, [pNote](CQNMsg* q) { return q == pNote; });
        });
        EXPECT_NE(pChord, nullptr) << "the click did not make a chord";
        out.gap = pNote->m_nAcciGap;
        out.saved = ExpectSaved(*a);
        return out;
    };
    const Outcome alone = run(false);
    const Outcome beside = run(true);
    EXPECT_EQ(alone.gap, 34);
    EXPECT_EQ(beside.gap, alone.gap);
    EXPECT_FALSE(alone.saved.empty());
    EXPECT_TRUE(beside.saved == alone.saved) << "the saved score differs";
}

}  // namespace
