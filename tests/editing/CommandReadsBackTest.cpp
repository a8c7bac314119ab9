// Commands on saved scores, as random editing from outside drove them, that left the
// score in memory otherwise than a read of its save gives it. Each starts from its
// stream, opened and drawn as a host opens it.
#include <functional>
#include <string>
#include <vector>

#include "DataScore.h"
#include "PlatformFixture.h"
#include "RandomEdits.h"
#include "StreamFixture.h"
#include "StreamRecordMap.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/SelRect.h"

namespace {

using Bytes = streambytes::Bytes;

class CommandReadsBackTest : public PlatformTest {
protected:
    static std::unique_ptr<CQNDoc> Opened(const char* name) { return OpenedDataScore(name); }

    static void SelectEveryPage(CQNDoc& doc) {
        doc.RemoveAllSelRect(1, 0);
        doc.JumpToPage(0);
        doc.SelectCurrentPage();
        doc.SelectAllPages();
    }

    static void ExpectReadsBack(CQNDoc& doc) {
        const std::string parting = streammap::ReloadParting(doc);
        EXPECT_EQ(parting, "") << "the reload differs in " << parting;
    }

    // The piece with a 5:4 tuplet over chords on staff 1, that staff split by a key
    // into a new staff below it; the split staff's first measure, or null.
    static CQNMeas* SplitAfterTuplet(CQNDoc& doc, unsigned char bySplitKey) {
        doc.ResetBackup();
        doc.SplitStaff(1, 0, bySplitKey, 2, 0x2, 0, 0, nullptr);
        ExpectReadsBack(doc);
        return doc.GetMeasure(0, 1, 0);
    }

    struct Row {
        const char* stream;
        std::function<void(CQNDoc&)> run;
    };
    void ExpectEachReadsBack(const std::vector<Row>& rows) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.stream);
            auto doc = Opened(row.stream);
            ASSERT_TRUE(doc);
            row.run(*doc);
            ExpectReadsBack(*doc);
        }
    }
};

// A read times each measure by its symbols' places: at one x by their y (and the order
// they are listed in). Commands that placed symbols anew after timing them, or timed a
// measure before a symbol joined its list, left another time order than a read gives.
TEST_F(CommandReadsBackTest, SymbolsPlacedAnewAreTimedByTheirNewPlaces) {
    ExpectEachReadsBack({
        // Whole rests made dotted halves: each rest is placed for its new length after
        // its measure was timed, and two rests at one x swap.
        {"duration-all-pages.stream",
         [](CQNDoc& d) {
             SelectEveryPage(d);
             d.ResetBackup();
             EXPECT_EQ(d.ChangeDurationSelNote(0, 2, 1, 1, 19, 0), 1);
         }},
        {"duration-tuplet-rests.stream",
         [](CQNDoc& d) {
             SelectEveryPage(d);
             d.ResetBackup();
             d.SetTuplet(1, 0x0908, 0, 0);
             d.InsertRestToMeas(2, 4, 1);
             d.InsertRestToMeas(2, 4, 1);
             d.ResetBackup();
             EXPECT_EQ(d.ChangeDurationSelNote(0, 2, 1, 1, 41, 0), 1);
         }},
        // A staff put in below a staff whose notes are shown on the staff below: they
        // come home to the places of their own staff.
        {"staves-insert.stream",
         [](CQNDoc& d) {
             d.RemoveAllSelRect(1, 0);
             CQNMeas* pMeas = d.m_arrSystem.GetAt(0)->GetMeas(0, 3);
             ASSERT_NE(pMeas, nullptr);
             RECT all{0, 0, 2000, 2000};
             d.AddSelRect(SELRECT_MEAS, &all, pMeas, nullptr, d.GetBlockByMeas(pMeas));
             d.ResetBackup();
             EXPECT_EQ(d.InsertStaves(0, 2, 0, 1, 1002, 0, 0), 1);
         }},
        // A beamed note deleted at the caret: the voice is spaced again, its whole rest
        // placed by its length left of the beam.
        {"delete-at-caret.stream",
         [](CQNDoc& d) {
             d.RemoveAllSelRect(1, 0);
             d.JumpToPage(0);
             CQNBlock* line = d.GetPage(0)->GetBlock(2);
             ASSERT_NE(line, nullptr);
             d.AddSelRect(SELRECT_BLOCK_STAFF, &line->m_rcBlock, nullptr, line->GetStaff(3), line);
             d.JumpToMeas(7);
             d.m_nCaretX = 52;
             d.ResetBackup();
             EXPECT_EQ(d.DeleteMsgOnCaret(1, 0, 0, 0), 1);
         }},
        // A mark added into one of three notes at one x, after a host's selection: the
        // mark is listed in the time order of the note's measure and changes where the
        // note goes among the others.
        {"mark-into-note.stream",
         [](CQNDoc& d) {
             editfuzz::Rng rng(0x6c8285200c459f0fULL);
             editfuzz::Ctx c{d, rng, nullptr, 0, std::nullopt, {}, {}};
             c.RandomSelection();
             ASSERT_EQ(d.Backup(1), 1);
             const int k = editfuzz::CommandIndex("AddMsg into a symbol");
             ASSERT_GE(k, 0);
             EXPECT_EQ(editfuzz::Commands()[static_cast<size_t>(k)].run(c), editfuzz::Result::Done);
         }},
        // A chord made in voice 2 of a staff selected whole: listing it sorts the
        // measure's list, which swaps a voice-1 rest and note at one x.
        {"makechord-staff.stream",
         [](CQNDoc& d) {
             d.RemoveAllSelRect(1, 0);
             d.AddSelRect(SELRECT_STAFF, nullptr, nullptr, d.GetStaff(0, 0), nullptr);
             d.ResetBackup();
             d.MakeChord(2);
         }},
        // A new staff height: two beamed notes at one x, moved in whole half spacings,
        // come to one height, where a read orders them by their list.
        {"staff-height.stream",
         [](CQNDoc& d) {
             d.ResetBackup();
             d.UpdatePosYA(40);
             EXPECT_EQ(d.m_nStaffHeight, 40);
         }},
    });
}

// A staff split by key after a tuplet over chords: the chord's lowest note, which owns
// the bracket the next chord lists, leaves for the new staff and becomes a rest that
// its chord lets go. The bracket stays with the chord; no note goes on listing a
// bracket that is gone, which a read drops.
TEST_F(CommandReadsBackTest, AChordNoteSplitOffHandsItsTupletToTheChord) {
    auto doc = Opened("split-after-tuplet.stream");
    ASSERT_TRUE(doc);
    CQNMeas* pMeas = SplitAfterTuplet(*doc, 50);
    ASSERT_NE(pMeas, nullptr);
    // The first chord keeps the bracket on its note that stays; the second lists it.
    std::vector<CQNMsg*> chords;
    ForEachMsg(pMeas, [&chords](CQNMsg* p) {
        if (p->m_byKind == QNMSG_CHORD) chords.push_back(p);
    });
    ASSERT_EQ(chords.size(), 2u);
    CQNMsg* pCarrier = chords[0]->GetMsg(0);
    ASSERT_NE(pCarrier, nullptr);
    CQNMsg* pBracket = FindMsg(pCarrier, [](CQNMsg* p) { return p->m_byKind == QNMSG_TUPLET; });
    ASSERT_NE(pBracket, nullptr);
    EXPECT_EQ(pBracket->m_lValue, static_cast<LONG>(pCarrier->m_dwKey));
    EXPECT_EQ(pBracket->m_pParent, pCarrier);
    CQNMsg* pLister = chords[1]->GetMsg(0);
    ASSERT_NE(pLister, nullptr);
    EXPECT_NE(FindMsg(pLister, [pBracket](CQNMsg* p) { return p == pBracket; }), nullptr);
}

// Every note of the staff split off: each chord is left with rests only and becomes a
// rest itself, which takes the bracket its notes held.
TEST_F(CommandReadsBackTest, AChordWhoseNotesAllSplitOffKeepsItsTupletAsARest) {
    auto doc = Opened("split-after-tuplet.stream");
    ASSERT_TRUE(doc);
    CQNMeas* pMeas = SplitAfterTuplet(*doc, 127);
    ASSERT_NE(pMeas, nullptr);
    const CQNMsg* pBracket = nullptr;
    ForEachMsg(pMeas, [&pBracket](CQNMsg* p) {
        EXPECT_NE(p->m_byKind, QNMSG_CHORD);
        if (!pBracket && p->m_byKind == QNMSG_REST)
            pBracket = FindMsg(p, [](CQNMsg* q) { return q->m_byKind == QNMSG_TUPLET; });
    });
    ASSERT_NE(pBracket, nullptr);
    EXPECT_EQ(pBracket->m_pParent->m_byObjectType, QNOBJ_MSG);
    EXPECT_EQ(static_cast<const CQNMsg*>(pBracket->m_pParent)->m_dwKey, static_cast<DWORD>(pBracket->m_lValue));
}

}  // namespace
