// After an edit the score in memory is the one its save reads back: saved, read and
// saved again it gives the same bytes. A read times every voice of a measure from its
// tree, drops empty beams and chords and references to symbols that are gone, and lays
// ossia lines out under the document's line spacing; a command that leaves a measure
// timed otherwise would play one way now and another once the file is opened again.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "HostEntry.h"
#include "PlatformFixture.h"
#include "RandomEditContext.h"
#include "StreamFixture.h"
#include "StreamRecordMap.h"
#include "model/QNMeas.h"
#include "model/QNBlock.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/SelRect.h"
#include "model/StreamRecords.h"

namespace {

using Bytes = streambytes::Bytes;

class EditReadsBackTest : public PlatformTest {
protected:
    // Two staves, four measures of 4/4. Above: a quarter, a quarter rest, two beamed
    // eighths and a quarter in each measure, the last of measure 2 tied over the bar;
    // below: two halves. Saved and read back twice as a host opens it, then drawn.
    void SetUp() override {
        PlatformTest::SetUp();
        CQNDoc made;
        editfuzz::PrepareSetup(made, 4, 2);
        ASSERT_EQ(made.CreateDocument(2, 4, 1, 4, 4), 1);
        host::DrawOnce(made);
        std::vector<CQNMsg*> first, last;
        for (LONG m = 0; m < 4; ++m) {
            first.push_back(host::Note(made, 0, m, 0, 3, 4));
            host::Rest(made, 0, m, 240, 3);
            host::Note(made, 0, m, 480, 4, 6);
            host::Note(made, 0, m, 600, 4, 5);
            last.push_back(host::Note(made, 0, m, 720, 3, 4));
            host::Note(made, 1, m, 0, 2, -2);
            host::Note(made, 1, m, 480, 2, 0);
        }
        ASSERT_TRUE(host::Tie(made, last[2], first[3]));
        setup = made.m_FileInfo;
        bytes = ExpectSaved(made);
        for (int round = 0; round < 2; ++round) {
            auto again = Loaded(bytes);
            ASSERT_TRUE(again);
            again->m_FileInfo = setup;
            host::DrawOnce(*again);
            bytes = ExpectSaved(*again);
        }
    }

    std::unique_ptr<CQNDoc> Fresh() {
        auto doc = Loaded(bytes);
        if (!doc) return doc;
        doc->m_FileInfo = setup;
        host::DrawOnce(*doc);
        doc->ResetBackup();
        return doc;
    }

    static void SelectMeasure(CQNDoc& doc, short staff, LONG meas) {
        CQNMeas* pMeas = doc.GetMeasure(meas, staff, 0);
        ASSERT_NE(pMeas, nullptr);
        RECT all{0, 0, 2000, 2000};
        doc.AddSelRect(SELRECT_MEAS, &all, pMeas, nullptr, doc.GetBlockByMeas(pMeas));
    }

    static void SelectEveryPage(CQNDoc& doc) {
        doc.JumpToPage(0);
        doc.SelectCurrentPage();
        doc.SelectAllPages();
    }

    // The notes and rests of a measure in time order.
    static std::vector<CQNMsg*> Events(CQNDoc& doc, short staff, LONG meas) {
        std::vector<CQNMsg*> out;
        CQNMeas* pMeas = doc.GetMeasure(meas, staff, 0);
        if (!pMeas) return out;
        pMeas->ResetGetNextMsg(0, 0, 0);
        short cursor = 0;
        while (CQNMsg* p = pMeas->GetNextMsg(cursor))
            if (p->m_byKind == QNMSG_NOTE || p->m_byKind == QNMSG_REST) out.push_back(p);
        return out;
    }

    // Saved, read back and saved again: the same bytes, or the record where they part.
    static void ExpectReadsBack(CQNDoc& doc) {
        const std::string parting = streammap::ReloadParting(doc);
        EXPECT_EQ(parting, "") << "the reload differs in " << parting;
    }

    CQNFileInfo setup;
    Bytes bytes;
};

// Commands that change a measure's notes and used to leave its times (or its second
// times) as no read gives them.
TEST_F(EditReadsBackTest, ACommandOnNotesLeavesTheTimesAReadGives) {
    struct Row {
        const char* name;
        std::function<void(CQNDoc&)> run;
    };
    const Row rows[] = {
        {"whole rests into measures with notes", [](CQNDoc& d) { d.InsertRestToMeas(0, 2, 1); }},
        {"notes made rests",
         [](CQNDoc& d) {
             SelectMeasure(d, 0, 1);
             d.ChangeSelNoteToRest(0);
         }},
        {"rests made notes, every page",
         [](CQNDoc& d) {
             SelectEveryPage(d);
             d.ChangeSelNoteToRest(0);
         }},
        {"grace notes",
         [](CQNDoc& d) {
             SelectMeasure(d, 0, 0);
             d.ChangeToGrace(0);
         }},
        {"voice 1 to 4, every page",
         [](CQNDoc& d) {
             SelectEveryPage(d);
             d.ChangeVoice(1, 4);
         }},
        {"a note deleted and its voice re-spaced beside a whole rest",
         [](CQNDoc& d) {
             d.InsertRestToMeas(0, 1, 1);
             CQNMsg* last = nullptr;
             for (CQNMsg* p : Events(d, 0, 0))
                 if (p->m_byKind == QNMSG_NOTE && p->m_pParent == d.GetMeasure(0, 0, 0)) last = p;
             ASSERT_NE(last, nullptr);
             EXPECT_EQ(d.DeleteMsg(last, 1), 1);
         }},
        {"a MIDI program change of no length added to a measure",
         [](CQNDoc& d) {
             CQNMsg event;
             event.m_byKind = QNMSG_MIDIEVENT;
             event.m_byVoice = 1;
             event.m_nX = 128;
             event.m_lValue = 0xC0 | (40 << 8);
             EXPECT_NE(d.AddMsg(d.GetMeasure(1, 0, 0), &event, 1, 0), nullptr);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto doc = Fresh();
        ASSERT_TRUE(doc);
        const Bytes before = ExpectSaved(*doc);
        row.run(*doc);
        EXPECT_NE(ExpectSaved(*doc), before);
        ExpectReadsBack(*doc);
    }
}

// Measures that go take the ties their notes own from the notes they end on: no list
// keeps naming a symbol that is gone.
TEST_F(EditReadsBackTest, MeasuresThatGoTakeTheirTiesFromTheOtherEnd) {
    for (bool compress : {false, true}) {
        SCOPED_TRACE(compress ? "compressed to a multi-measure rest" : "deleted");
        auto doc = Fresh();
        ASSERT_TRUE(doc);
        CQNMsg* end = Events(*doc, 0, 3).front();
        ASSERT_EQ(end->GetMsgNum(), 1);  // the tie's end lists it
        if (compress)
            doc->CompressRest(1, 2, 60, LOGFONTA{});
        else
            EXPECT_GE(doc->DeleteMeasure(2, 2, 0), 0);
        EXPECT_EQ(end->GetMsgNum(), 0);
        ExpectReadsBack(*doc);
    }
}

// A staff that goes takes its slurs from the notes of the staves that stay: a slur
// from a note of the upper staff to one of the lower staff is listed by its end note,
// which a reload drops once the slur has gone.
TEST_F(EditReadsBackTest, StavesThatGoTakeTheirSlursFromTheStavesThatStay) {
    auto doc = Fresh();
    ASSERT_TRUE(doc);
    const std::vector<CQNMsg*> above = Events(*doc, 0, 0);
    CQNMsg* below = Events(*doc, 1, 0).back();
    // The editing commands slur within a staff; a read score may slur across staves. The
    // slur made on the upper staff has its end handed to the note below.
    ASSERT_TRUE(host::Slur(*doc, above.front(), above.back()));
    ASSERT_EQ(above.back()->GetMsgNum(), 1);
    CQNMsg* slur = above.back()->GetMsg(0);
    ASSERT_EQ(slur->m_byKind, QNMSG_SLUR);
    above.back()->RemoveMsgAt(0);
    slur->m_lNoteHeight = static_cast<LONG>(below->m_dwKey);
    ASSERT_GE(below->AddMsg(slur, 0, 1), 0);
    {
        SCOPED_TRACE("across staves");
        ExpectReadsBack(*doc);
    }

    ASSERT_GE(doc->DeleteStaves(0, 0, 0), 0);
    EXPECT_EQ(below->GetMsgNum(), 0);
    ExpectReadsBack(*doc);
}

// A slur joining two staves outlives the undo and redo of an edit on either staff: the
// notes put back have new keys, and the slur's ends and its listing by the end note
// follow them. A read score's end that does not list its slur (only damage makes one)
// names no note.
TEST_F(EditReadsBackTest, ASlurAcrossStavesFollowsTheUndoOfEitherStaff) {
    for (short edited : {0, 1}) {
        SCOPED_TRACE(edited);
        auto doc = Fresh();
        ASSERT_TRUE(doc);
        const std::vector<CQNMsg*> above = Events(*doc, 0, 0);
        CQNMsg* below = Events(*doc, 1, 0).back();
        ASSERT_TRUE(host::Slur(*doc, above.front(), above.back()));
        CQNMsg* slur = above.back()->GetMsg(0);
        above.back()->RemoveMsgAt(0);
        slur->m_lNoteHeight = static_cast<LONG>(below->m_dwKey);
        ASSERT_GE(below->AddMsg(slur, 0, 1), 0);
        // As a host opens it: the score read back.
        auto read = Loaded(ExpectSaved(*doc));
        ASSERT_TRUE(read);
        read->m_FileInfo = setup;
        host::DrawOnce(*read);
        read->ResetBackup();
        const Bytes before = editfuzz::Canonical(*read);
        SelectMeasure(*read, edited, 0);
        read->SetVelocitySelNote(0, 33, 0, 1);
        read->RemoveAllSelRect(1, 0);
        const Bytes after = editfuzz::Canonical(*read);
        read->Feedback();
        EXPECT_EQ(streammap::DifferingRecord(*read, editfuzz::Canonical(*read), before), "");
        read->Feedback();
        EXPECT_EQ(streammap::DifferingRecord(*read, editfuzz::Canonical(*read), after), "");
    }
    // The same slur, its end not listing it.
    auto doc = Fresh();
    ASSERT_TRUE(doc);
    const std::vector<CQNMsg*> above = Events(*doc, 0, 0);
    ASSERT_TRUE(host::Slur(*doc, above.front(), above.back()));
    above.back()->RemoveMsgAt(0);
    above.front()->GetMsg(above.front()->GetMsgNum() - 1)->m_lNoteHeight = static_cast<LONG>(Events(*doc, 1, 0).back()->m_dwKey);
    auto read = Loaded(ExpectSaved(*doc));
    ASSERT_TRUE(read);
    CQNMsg* first = Events(*read, 0, 0).front();
    CQNMsg* link = first->GetMsg(first->GetMsgNum() - 1);
    ASSERT_EQ(link->m_byKind, QNMSG_SLUR);
    EXPECT_EQ(link->m_lValue, static_cast<LONG>(first->m_dwKey));
    EXPECT_EQ(link->m_lNoteHeight, 0);
}

// A drawing pass opens the document at the line spacing of its staff size; after a
// staff height of another spacing the ossia lines reach as far below their staff as a
// read lays them out.
TEST_F(EditReadsBackTest, DrawingAfterANewStaffHeightLaysOssiaLinesOutAsARead) {
    auto doc = Fresh();
    ASSERT_TRUE(doc);
    doc->JumpToPage(0);
    ASSERT_EQ(doc->InsertOssia(POINT{30, 900}, 0, 0, 2, 3, 0x0F, 0, 70), 1);
    ExpectReadsBack(*doc);
    doc->UpdatePosYA(48);
    ExpectReadsBack(*doc);
    host::DrawOnce(*doc);
    ExpectReadsBack(*doc);
}

// A one-line staff on top of a line: its measures have no height while a read lays the
// line out (before the page gives it a staff gap), and the line keeps its right edge
// all the same.
TEST_F(EditReadsBackTest, ALineWithAOneLineStaffOnTopKeepsItsRightEdge) {
    auto doc = Fresh();
    ASSERT_TRUE(doc);
    doc->ChangeStaffType(0, 1006, 1, 1, 100);  // its own lines: one
    EXPECT_GE(doc->DeleteStaves(1, 1, 0), 0);
    doc->UpdateScoreSpace(5, 3);
    ExpectReadsBack(*doc);
}

// Fitting the measures to their notes places each symbol by its time; one timed past
// the column's last place keeps its x, and an earlier one of its voice may be placed
// right of it. The measure is timed by its places again, as a read times it.
TEST_F(EditReadsBackTest, FittingMeasuresTimesThemByTheirNewPlaces) {
    auto doc = Fresh();
    ASSERT_TRUE(doc);
    // Three eighths of a second voice made double-dotted quarters: 0, 420 and 840, the
    // last still where its eighth stood, left of where 420 goes.
    for (int tick : {0, 120, 240}) ASSERT_NE(host::Note(*doc, 1, 0, tick, 4, 1, 2), nullptr);
    host::DrawOnce(*doc);
    SelectMeasure(*doc, 1, 0);
    ASSERT_EQ(doc->ChangeDurationSelNote(2, 3, 1, 2, -1, 0), 1);
    ExpectReadsBack(*doc);
    doc->SetNoteSpace(0, 0, 3, 1, 0, 1);
    ExpectReadsBack(*doc);
}

// A staff made a drum staff takes home the notes it showed on the staff above; at one
// x the lower note goes first, so a note coming home may change the order of its voice
// and the times a read gives it.
TEST_F(EditReadsBackTest, ADrumStaffTimesTheNotesItTakesHome) {
    auto doc = Fresh();
    ASSERT_TRUE(doc);
    CQNMeas* pMeas = doc->GetMeasure(0, 1, 0);
    const std::vector<CQNMsg*> halves = Events(*doc, 1, 0);
    ASSERT_EQ(halves.size(), 2u);
    CQNMsg* across = halves[0];  // the lower, shown on the staff above
    CQNMsg* home = halves[1];
    home->m_nX = across->m_nX;
    across->m_wFlags |= QNFLAG_ON_STAFF_ABOVE;
    across->SetPosByUpDownStaff(1, 0);
    SettleMeasAsRead(*pMeas);
    ASSERT_EQ(pMeas->UpMsgArray.GetSize(), 1);
    ASSERT_GT(across->m_nSecondTime, home->m_nSecondTime);
    ExpectReadsBack(*doc);

    doc->ChangeStaffType(1, 1004, 8, 5, 100);
    EXPECT_EQ(pMeas->UpMsgArray.GetSize(), 0);
    ExpectReadsBack(*doc);
}

// A note or rest shown on the staff above or below takes its height from the staves'
// distance; at one x the lower symbol goes first, so a staff drag that moves it past
// another symbol of its x changes the times a read gives them. The drag times the
// measure anew. In the sequence a host met, the measure's notes were put on the staff
// above while that staff was hidden on their line (placed from where it last stood),
// and the first drag of a staff on a line showing both placed them again.
TEST_F(EditReadsBackTest, AStaffDragTimesTheNotesItPlacesOnAnotherStaff) {
    {
        SCOPED_TRACE("a drag of each staff in turn");
        for (short staff : {1, 0}) {
            auto doc = Fresh();
            ASSERT_TRUE(doc);
            CQNMeas* pMeas = doc->GetMeasure(0, 1, 0);
            const std::vector<CQNMsg*> halves = Events(*doc, 1, 0);
            ASSERT_EQ(halves.size(), 2u);
            halves[1]->m_nX = halves[0]->m_nX;
            halves[0]->m_wFlags |= QNFLAG_ON_STAFF_ABOVE;
            halves[0]->SetPosByUpDownStaff(1, 0);
            SettleMeasAsRead(*pMeas);
            ExpectReadsBack(*doc);
            CQNBlock* line = doc->GetBlockByMeas(pMeas);
            ASSERT_NE(line, nullptr);
            for (int dy : {40, -30}) {
                EXPECT_EQ(doc->SetStaffPosByDelta(staff, POINT{0, dy}, line, 1), 1);
                host::DrawOnce(*doc);
                ExpectReadsBack(*doc);
            }
        }
    }
    SCOPED_TRACE("the sequence a host met, on the demo's score");
    Bytes demo;
    if (FILE* f = std::fopen((std::string(KESTRUNE_TEST_DATA_DIR) + "/score.stream").c_str(), "rb")) {
        for (int ch; (ch = std::fgetc(f)) != EOF;) demo.push_back(static_cast<BYTE>(ch));
        std::fclose(f);
    }
    auto doc = Loaded(demo);
    ASSERT_TRUE(doc);
    host::DrawOnce(*doc);
    unsigned char hidden[2] = {1, 0};
    doc->StaffHide(0, 1, hidden);  // the upper staff, on every line
    host::DrawOnce(*doc);
    SelectMeasure(*doc, 1, 3);
    doc->SetMsgUpStaffView(0);
    doc->RemoveAllSelRect(1, 0);
    host::DrawOnce(*doc);
    ASSERT_EQ(doc->SetAllBlockMeasCount(1), 1);  // measure 3 comes to a new line of both staves
    host::DrawOnce(*doc);
    doc->InsertRestToMeas(3, 4, 1);  // a whole rest at the x of the rest shown above
    host::DrawOnce(*doc);
    ExpectReadsBack(*doc);
    EXPECT_EQ(doc->SetStaffPosByDelta(0, POINT{0, -9}, doc->GetPage(0)->GetBlock(0), 1), 1);
    host::DrawOnce(*doc);
    ExpectReadsBack(*doc);
}

}  // namespace
