// One-level undo: the step's records, the swap that undoes and redoes, the saved
// selection, page backups and the whole-document work file.
#include <cstring>
#include <functional>
#include <string>

#include "Kernel.h"
#include "UndoFixture.h"
#include "model/ByteOrder.h"
#include "model/Switches.h"

namespace {

// The work file's bytes, from its start to its end.
std::vector<BYTE> WorkFile(CQNDoc& doc) {
    HANDLE h = doc.m_hBackupFile;
    const DWORD size = GetFileSize(h, nullptr);
    std::vector<BYTE> bytes(size);
    SetFilePointer(h, 0, nullptr, FILE_BEGIN);
    DWORD got = 0;
    if (size) ReadFile(h, bytes.data(), size, &got, nullptr);
    return bytes;
}

void PutWorkFile(CQNDoc& doc, const std::vector<BYTE>& bytes) {
    HANDLE h = doc.m_hBackupFile;
    SetFilePointer(h, 0, nullptr, FILE_BEGIN);
    SetEndOfFile(h);
    DWORD written = 0;
    if (!bytes.empty()) WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace

TEST_F(UndoTest, FeedbackOnceUndoesAMeasureEditAndTwiceRedoesIt) {
    ExampleLine();
    CQNMeas* m = Meas(0, 1);
    doc->m_bModified = 0;
    const auto before = Canonical();
    doc->ResetBackup();
    ASSERT_EQ(m->ObjectBackup(), 1);
    EXPECT_EQ(Types(), (std::vector<short>{2}));
    AddSymbol(m, QNMSG_NOTE, 100, 10);
    const auto after = Canonical();
    ASSERT_NE(after, before);

    EXPECT_EQ(doc->Feedback(), 1);
    EXPECT_EQ(Canonical(), before);
    EXPECT_NE(Meas(0, 1), m);
    EXPECT_EQ(doc->m_bModified, 0);  // the flag of the moment the step began
    EXPECT_EQ(Types(), (std::vector<short>{2}));
    EXPECT_EQ(Objects(), (std::vector<void*>{Meas(0, 1)}));

    EXPECT_EQ(doc->Feedback(), 1);
    EXPECT_EQ(Canonical(), after);
    EXPECT_EQ(Meas(0, 1), m);
}

TEST_F(UndoTest, AnEmptyStepOnlyClearsTheSelection) {
    ExampleLine();
    Select(SELRECT_STAFF, nullptr, nullptr, Staff(0), nullptr);
    const auto before = ExpectSaved(*doc);
    doc->ResetBackup();
    EXPECT_EQ(doc->Feedback(), 1);
    EXPECT_EQ(doc->m_arrSelRect.GetSize(), 0);
    EXPECT_EQ(doc->m_bHasSelection, 0);
    EXPECT_EQ(ExpectSaved(*doc), before);
    EXPECT_TRUE(Types().empty());
}

TEST_F(UndoTest, PageRecordsAreRestoredBeforeTheOthers) {
    ASSERT_EQ(doc->CreateDocument(2, 18, 1, 4, 4), 1);  // 6 lines: two pages
    ASSERT_EQ(doc->GetPageNum(), 2);
    CQNPage* A = Page(0);
    CQNPage* B = Page(1);
    const struct {
        const char* name;
        std::function<void()> step;
    } cases[] = {
        {"A, measure, B",
         [&] {
             EXPECT_EQ(A->Backup(), 1);
             EXPECT_EQ(Meas(0, 0)->ObjectBackup(), 1);
             EXPECT_EQ(B->Backup(), 1);
         }},
        {"line, A, measure, B",
         [&] {
             EXPECT_EQ(Line(0, 1)->ObjectBackup(), 1);
             EXPECT_EQ(A->Backup(), 1);
             EXPECT_EQ(Meas(0, 0)->ObjectBackup(), 1);
             EXPECT_EQ(B->Backup(), 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc->ResetBackup();
        c.step();
        doc->Feedback();
        // The redo step lists what was restored, in the order it was restored; the line
        // of page A gave way to A's record, which holds it as it was.
        EXPECT_EQ(Types(), (std::vector<short>{7, 7, 2}));
        EXPECT_EQ(Objects(), (std::vector<void*>{A, B, Meas(0, 0)}));
    }
}

TEST_F(UndoTest, AStaffRecordCoversItsMeasures) {
    ExampleLine();
    doc->ResetBackup();
    EXPECT_EQ(Meas(0, 0)->ObjectBackup(), 1);
    EXPECT_EQ(Meas(1, 0)->ObjectBackup(), 1);
    ASSERT_NE(Meas(0, 0)->m_pShadow, nullptr);
    ASSERT_EQ(Staff(0)->ObjectBackup(), 1);
    // The staff's measure record went with its shadow; the other staff's stays.
    EXPECT_EQ(Types(), (std::vector<short>{2, 3}));
    EXPECT_EQ(Objects(), (std::vector<void*>{Meas(1, 0), Staff(0)}));
    EXPECT_EQ(Meas(0, 0)->m_pShadow, nullptr);
    // A measure offered after its staff is refused and takes no shadow.
    EXPECT_EQ(Meas(0, 2)->ObjectBackup(), 1);
    EXPECT_EQ(Meas(0, 2)->m_pShadow, nullptr);
    EXPECT_EQ(Types(), (std::vector<short>{2, 3}));
    // So is a second record of the same object.
    EXPECT_EQ(doc->AddBackup(3, Staff(0)), 0);
}

// A routine with no undo step of its own that deletes a measure or a staff the pending
// step names takes that step with it: what lets go of the step, or undoes it, reaches
// nothing freed (under the sanitizers), and undo finds no step to restore.
TEST_F(UndoTest, AnObjectDeletedWithoutAStepTakesThePendingStepNamingIt) {
    const struct {
        const char* name;
        std::function<void()> step;
        std::function<void()> remove;
    } cases[] = {
        {"measure, removed by the score", [&] { ASSERT_EQ(Meas(0, 1)->ObjectBackup(), 1); },
         [&] { Score()->RemoveMeas(1, 1); }},
        {"measure, removed by its staff", [&] { ASSERT_EQ(Meas(1, 2)->ObjectBackup(), 1); },
         [&] { Staff(1)->RemoveMeas(2, 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.reset();
        SetUp();
        ExampleLine();
        doc->ResetBackup();
        c.step();
        ASSERT_EQ(Types().size(), 1u);
        c.remove();
        EXPECT_TRUE(Types().empty()) << "a measure record outlived its measure";
        doc->ResetBackup();
        doc->Feedback();
    }
    // The staff's own record stays when only its measures go (it restores them).
    doc.reset();
    SetUp();
    ExampleLine();
    doc->ResetBackup();
    ASSERT_EQ(Staff(0)->ObjectBackup(), 1);
    Staff(0)->RemoveMeas(0, 1);
    EXPECT_EQ(Types(), (std::vector<short>{3}));
}

// A copy of a measure leaves the ending's x offset behind; the shadow an undo puts back,
// of a measure or of its whole staff, keeps it.
TEST_F(UndoTest, UndoKeepsAMeasuresEndingOffset) {
    for (const bool bStaff : {false, true}) {
        SCOPED_TRACE(bStaff ? "staff record" : "measure record");
        ExampleLine();
        Meas(0, 1)->m_nEndingOffset = 6;
        doc->ResetBackup();
        ASSERT_EQ(bStaff ? Staff(0)->ObjectBackup() : Meas(0, 1)->ObjectBackup(), 1);
        Meas(0, 1)->m_nEndingOffset = 0;
        EXPECT_EQ(doc->Feedback(), 1);
        EXPECT_EQ(Meas(0, 1)->m_nEndingOffset, 6);
    }
}

// A command that backs up a measure, changes it, and then reaches a tie that widens a
// later backup to the whole staff: undo gives back the measure as it was before the
// command, not as the staff backup found it.
TEST_F(UndoTest, AStaffBackupAfterAChangedMeasureKeepsTheMeasuresEarlierState) {
    ExampleLine();
    Link(AddSymbol(Meas(0, 1), QNMSG_NOTE, 200), AddSymbol(Meas(0, 2), QNMSG_NOTE, 0));
    const auto before = Canonical();
    doc->ResetBackup();
    ASSERT_EQ(Meas(0, 0)->ObjectBackup(), 1);
    AddSymbol(Meas(0, 0), QNMSG_NOTE, 64);
    ASSERT_EQ(Meas(0, 1)->ObjectBackup(), 1);  // ties out: the staff
    EXPECT_EQ(Types(), (std::vector<short>{3}));
    AddSymbol(Meas(0, 1), QNMSG_NOTE, 64);
    ExpectUndoAndRedo(before);
}

// Each edit's staff copy takes fresh keys; the next edit lets it go. Were its keys never
// given back, a long staff edited some dozens of times would use up the map, and every
// backup after that would fail. Undo and redo still give their scores with keys taken again.
TEST_F(UndoTest, EditAfterEditTakesTheKeysOfTheCopyLetGo) {
    ExampleLine();
    CQNMsg* note = AddSymbol(Meas(0, 1), QNMSG_NOTE, 200);
    Link(note, AddSymbol(Meas(0, 2), QNMSG_NOTE, 0));
    int slots = 0;
    for (int edit = 0; edit < 4; ++edit) {
        SCOPED_TRACE(edit);
        const auto before = Canonical();
        doc->ResetBackup();
        ASSERT_EQ(Meas(0, 1)->ObjectBackup(), 1);  // ties out: the staff
        note = Meas(0, 1)->GetMsg(0);
        ASSERT_NE(note, nullptr);
        note->m_nY = static_cast<short>(note->m_nY + 4);
        if (edit == 0) slots = Score()->m_arrMsgMap.GetSize();
        EXPECT_EQ(Score()->m_arrMsgMap.GetSize(), slots);
        ExpectUndoAndRedo(before);
    }
}

TEST_F(UndoTest, AWholeDocumentRecordStandsAlone) {
    ExampleLine();
    doc->ResetBackup();
    EXPECT_EQ(Meas(0, 0)->ObjectBackup(), 1);
    ASSERT_EQ(doc->Backup(1), 1);
    EXPECT_EQ(Types(), (std::vector<short>{5}));
    EXPECT_EQ(Meas(0, 0)->m_pShadow, nullptr);
    EXPECT_EQ(Meas(0, 1)->ObjectBackup(), 1);
    EXPECT_EQ(Page(0)->Backup(), 1);
    EXPECT_EQ(Types(), (std::vector<short>{5}));
}

TEST_F(UndoTest, BackupsWidenForTiesAndCrossStaffColumns) {
    struct Case {
        const char* name;
        short nStaves;
        std::function<void(UndoTest&)> build;  // notes and links before the backup of Meas(0, 0)
        std::vector<short> types;
    };
    const Case cases[] = {
        {"tie into the next measure", 2,
         [](UndoTest& t) { Link(AddSymbol(t.Meas(0, 0), QNMSG_NOTE, 200), AddSymbol(t.Meas(0, 1), QNMSG_NOTE, 10)); },
         {3}},
        {"slur into the next measure", 2,
         [](UndoTest& t) {
             Link(AddSymbol(t.Meas(0, 0), QNMSG_NOTE, 200), AddSymbol(t.Meas(0, 1), QNMSG_NOTE, 10), QNMSG_SLUR);
         },
         {3}},
        {"tie within the measure", 2,
         [](UndoTest& t) { Link(AddSymbol(t.Meas(0, 0), QNMSG_NOTE, 10), AddSymbol(t.Meas(0, 0), QNMSG_NOTE, 200)); },
         {2}},
        {"cross-staff column of three staves", 3, [](UndoTest& t) { t.Meas(1, 0)->DownMsgArray.Add(1); },
         {2, 2, 2}},
        // A cross-staff display flags its note; the list follows at the next settle.
        {"cross-staff note flagged, not yet listed", 3,
         [](UndoTest& t) { AddSymbol(t.Meas(1, 0), QNMSG_NOTE, 10)->m_wFlags |= QNFLAG_ON_STAFF_BELOW; },
         {2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.reset();
        SetUp();
        ASSERT_EQ(doc->CreateDocument(c.nStaves, 3, 1, 4, 4), 1);
        c.build(*this);
        doc->ResetBackup();
        EXPECT_EQ(Meas(0, 0)->ObjectBackup(), 1);
        EXPECT_EQ(Types(), c.types);
        if (c.types == std::vector<short>{3}) {
            // Later measures of that staff are covered.
            EXPECT_EQ(Meas(0, 2)->ObjectBackup(), 1);
            EXPECT_EQ(Types(), c.types);
        }
    }
}

// A damaged score that was read can hold a slur whose ends do not agree with the notes
// that list it: an end that names no symbol while a note of the next measure lists the
// slur, or a slur under a symbol that is no note (damage turned a note into a tie). A backup of the measure that holds the
// slur widens to the staff (a measure copy alone, or one the staff's copy takes in once
// the listing note's measure ties out, left that note naming a slur no undo gave back),
// and undo gives back the note of the next measure still listing the slur.
TEST_F(UndoTest, ASlurListedFromAnotherMeasureWidensTheBackupWhateverItsEndsName) {
    struct Case {
        const char* name;
        std::function<void(UndoTest&)> build;
    };
    const Case cases[] = {
        {"an end that names nothing",
         [](UndoTest& t) {
             CQNMsg* slur = Link(AddSymbol(t.Meas(0, 0), QNMSG_NOTE, 200), AddSymbol(t.Meas(0, 1), QNMSG_NOTE, 10),
                                 QNMSG_SLUR);
             slur->m_lNoteHeight = 0;
         }},
        {"a slur under a symbol of the tie's kind",
         [](UndoTest& t) {
             Link(AddSymbol(t.Meas(0, 0), QNMSG_TIE, 200), AddSymbol(t.Meas(0, 1), QNMSG_NOTE, 10), QNMSG_SLUR);
         }},
    };
    for (const Case& c : cases) {
        for (const bool bEarlier : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (bEarlier ? ", then the measure that lists it" : ""));
            doc.reset();
            SetUp();
            ExampleLine();
            c.build(*this);
            const auto before = Canonical();
            doc->ResetBackup();
            ASSERT_EQ(Meas(0, 0)->ObjectBackup(), 1);
            EXPECT_EQ(Types(), (std::vector<short>{3}));
            AddSymbol(Meas(0, 0), QNMSG_NOTE, 64);
            if (bEarlier) {
                // The note that lists the slur ties out: its staff, which the step holds.
                ASSERT_EQ(Meas(0, 1)->ObjectBackup(), 1);
                EXPECT_EQ(Types(), (std::vector<short>{3}));
                AddSymbol(Meas(0, 1), QNMSG_NOTE, 64);
            }
            ExpectUndoAndRedo(before);
        }
    }
}

// A copy a host keeps in a staff's own list (CQNMeas::CopyToStaff) of a note without the
// note that owns its tie goes on naming that tie, which lists no copy back. The undo of
// a backup of the tie's measure, of its staff, or of both in turn, gives the tie a new
// key: the copy names it by that key, as the read of the score of before has it.
TEST_F(UndoTest, ACopyInAStaffsOwnListNamesTheRestoredLinkOfAMeasure) {
    enum class Backup { Measure, Staff, MeasureThenStaff };
    for (const int lister : {1, 0})  // the staff whose own list takes the copy
        for (const Backup backup : {Backup::Measure, Backup::Staff, Backup::MeasureThenStaff}) {
            SCOPED_TRACE("the copy in staff " + std::to_string(lister) + "'s list, backup " +
                         std::to_string(static_cast<int>(backup)));
            doc.reset();
            SetUp();
            ExampleLine();
            Link(AddSymbol(Meas(0, 0), QNMSG_NOTE, 10), AddSymbol(Meas(0, 0), QNMSG_NOTE, 100));
            ASSERT_EQ(Meas(0, 0)->CopyToStaff(Staff(lister), 50, 255), 1);
            const auto before = Canonical();
            doc->ResetBackup();
            if (backup != Backup::Staff) {
                ASSERT_EQ(Meas(0, 0)->ObjectBackup(), 1);
                AddSymbol(Meas(0, 0), QNMSG_REST, 200);
            }
            if (backup != Backup::Measure) {
                ASSERT_EQ(Staff(0)->ObjectBackup(), 1);
                AddSymbol(Meas(0, 0), QNMSG_REST, 150);
            }
            EXPECT_EQ(Types(), (std::vector<short>{static_cast<short>(backup == Backup::Measure ? 2 : 3)}));
            ExpectUndoAndRedo(before);
        }
}

TEST_F(UndoTest, StaffUndoRepointsLinesShadowLinesSelectionAndCaret) {
    ASSERT_EQ(doc->CreateDocument(2, 6, 1, 4, 4), 1);
    CQNStaff* old = Staff(0);
    Select(SELRECT_MEAS, Page(0), Line(0, 0), nullptr, Meas(0, 1));
    doc->m_pCurStaff = old;
    doc->ResetBackup();
    EXPECT_EQ(Page(0)->Backup(), 1);  // shadow lines that show the staff too
    ASSERT_EQ(old->ObjectBackup(), 1);
    AddSymbol(Meas(0, 1), QNMSG_NOTE, 100);
    doc->Feedback();
    CQNStaff* now = Staff(0);
    ASSERT_NE(now, old);
    for (auto* list : {&Page(0)->m_arrBlock, &Page(0)->m_arrBlockShadow}) {
        for (int b = 0; b < list->GetSize(); ++b) {
            EXPECT_EQ(list->GetAt(b)->GetStaff(0), now);
            EXPECT_EQ(list->GetAt(b)->m_arrChordPos.GetAt(0)->pStaff, now);
        }
    }
    ASSERT_EQ(doc->m_arrSelRect.GetSize(), 1);
    EXPECT_EQ(doc->m_arrSelRect.GetAt(0)->m_pMeas, now->GetMeas(1));
    EXPECT_EQ(doc->m_arrSelRect.GetAt(0)->m_pBlock, Line(0, 0));
    EXPECT_EQ(Meas(0, 1)->GetMsgNum(), 0);
}

TEST_F(UndoTest, TwoLineBackupsInOneStepRestoreTheSecondState) {
    ExampleLine();
    CQNBlock* line = Line(0, 0);
    doc->ResetBackup();
    EXPECT_EQ(line->ObjectBackup(), 1);
    line->m_nIndent = 11;
    EXPECT_EQ(line->ObjectBackup(), 1);
    line->m_nIndent = 22;
    EXPECT_EQ(Types(), (std::vector<short>{6}));
    doc->Feedback();
    EXPECT_EQ(Line(0, 0)->m_nIndent, 11);
    EXPECT_EQ(Line(0, 0)->m_pShadow, line);
    doc->Feedback();
    EXPECT_EQ(Line(0, 0), line);
    EXPECT_EQ(line->m_nIndent, 22);
}

TEST_F(UndoTest, PageBackupSwapsLinesSymbolsAndRectangle) {
    ExampleLine();
    CQNMsg text;
    text.m_byKind = QNMSG_RICHTEXT;
    ASSERT_NE(doc->AddMsg(Page(0), &text, 1, 1), nullptr);  // takes the page's backup
    ASSERT_EQ(Page(0)->GetMsgNum(), 1);
    const RECT rc = Page(0)->m_rcPage;
    Page(0)->m_rcPage.right += 50;
    doc->Feedback();
    EXPECT_EQ(Page(0)->GetMsgNum(), 0);
    EXPECT_EQ(R(Page(0)->m_rcPage), R(rc));
    doc->Feedback();
    ASSERT_EQ(Page(0)->GetMsgNum(), 1);
    EXPECT_EQ(Page(0)->GetMsg(0)->m_pPage, Page(0));
    EXPECT_EQ(Page(0)->GetMsg(0)->m_byParentType, QNOBJ_PAGE);
}

TEST_F(UndoTest, TheMidiReadSwitchBlocksEveryBackupAndRestore) {
    ExampleLine();
    doc->ResetBackup();
    SetMidiFileRead(1);
    EXPECT_EQ(doc->Backup(1), 0);
    EXPECT_EQ(Page(0)->Backup(), 1);
    EXPECT_EQ(Page(0)->m_arrBlockShadow.GetSize(), 0);
    EXPECT_EQ(Meas(0, 0)->ObjectBackup(), 1);
    EXPECT_EQ(Meas(0, 0)->m_pShadow, nullptr);
    EXPECT_TRUE(Types().empty());
    SetMidiFileRead(0);
    EXPECT_EQ(Page(0)->Backup(), 1);
    SetMidiFileRead(1);
    CQNBlock* line = Line(0, 0);
    Page(0)->Feedback();
    EXPECT_EQ(Line(0, 0), line);
    SetMidiFileRead(0);
}

TEST_F(UndoTest, AnOssiaMeasureIsLeftOutOfTheSavedSelection) {
    ExampleLine();
    CQNStaff ossia;
    ossia.Initialize(Score(), QNOBJ_OSSIA);
    auto* m = new CQNMeas;
    m->Initialize(Score(), QNOBJ_MEAS);
    m->m_pParent = &ossia;
    ossia.m_arrMeas.Add(m);
    Select(SELRECT_MEAS, Page(0), Line(0, 0), nullptr, m);
    Select(SELRECT_MEAS, Page(0), Line(0, 0), nullptr, Meas(1, 2));
    doc->ResetBackup();
    EXPECT_EQ(Meas(0, 0)->ObjectBackup(), 1);
    doc->Feedback();
    ASSERT_EQ(doc->m_arrSelRect.GetSize(), 1);
    EXPECT_EQ(doc->m_arrSelRect.GetAt(0)->m_pMeas, Meas(1, 2));
}

TEST_F(UndoTest, WholeDocumentBackupRestoresPagesCaretAndTitleAndRedoes) {
    ExampleLine();
    const BYTE title[] = {1, 2, 3, 4, 5};
    EXPECT_GT(doc->m_TitleMsg.SetHead(sizeof title, title), 0);
    doc->m_nCurMeas = 1;
    doc->m_nCurStaff = 1;
    const auto before = Canonical();
    const auto stream = ExpectSaved(*doc);
    doc->ResetBackup();
    ASSERT_EQ(doc->Backup(1), 1);
    EXPECT_EQ(Types(), (std::vector<short>{5}));

    // L counts its own 4 bytes, the records of the stream between its two lengths and
    // the 12-byte caret record.
    std::vector<BYTE> file = WorkFile(*doc);
    const DWORD L = GetLE32(file.data());
    EXPECT_EQ(L, 4 + GetLE32(stream.data()) + 12);
    EXPECT_EQ(file.size(), L);
    // Leftovers of a longer backup lie beyond L and are never read.
    file.insert(file.end(), 300, 0xEE);
    PutWorkFile(*doc, file);

    ASSERT_EQ(doc->AddMeas(6, 0), 1);
    doc->m_TitleMsg.ClearHead();
    doc->m_nCurMeas = 0;
    doc->m_nCurStaff = 0;
    const auto after = Canonical();
    ASSERT_NE(after, before);

    doc->Feedback();
    EXPECT_EQ(Canonical(), before);
    EXPECT_EQ(doc->m_TitleMsg.m_wHeadLen, sizeof title);
    EXPECT_EQ(std::memcmp(doc->m_TitleMsg.m_pHead, title, sizeof title), 0);
    EXPECT_EQ(doc->m_nCurMeas, 1);
    EXPECT_EQ(doc->m_pCurPage, Page(0));
    EXPECT_EQ(doc->m_pCurBlock, Line(0, 0));
    EXPECT_EQ(doc->m_pCurStaff, Staff(1));
    EXPECT_EQ(doc->m_pCurMeas, Meas(1, 1));
    EXPECT_EQ(doc->m_nCaretMeasNo, 2);
    EXPECT_EQ(Types(), (std::vector<short>{5}));

    // Redo and undo again exchange the two scores held in memory: the work file (now
    // damaged) is not read again.
    PutWorkFile(*doc, {0xFF, 0xFF, 0xFF, 0xFF});
    doc->Feedback();
    EXPECT_EQ(Canonical(), after);
    EXPECT_EQ(doc->m_TitleMsg.m_wHeadLen, 0);
    EXPECT_EQ(doc->m_nCurMeas, 0);
    EXPECT_EQ(doc->m_pCurStaff, Staff(0));
    EXPECT_EQ(Types(), (std::vector<short>{5}));
    doc->Feedback();
    EXPECT_EQ(Canonical(), before);
    EXPECT_EQ(doc->m_TitleMsg.m_wHeadLen, sizeof title);
    EXPECT_EQ(doc->m_pCurMeas, Meas(1, 1));
    doc->Feedback();
    EXPECT_EQ(Canonical(), after);
    // A new step lets the held score go.
    doc->ResetBackup();
    EXPECT_EQ(doc->m_pWholeOther, nullptr);
}

TEST_F(UndoTest, ASavedSelectionNeverPointsIntoTheReplacedDocument) {
    ASSERT_EQ(doc->CreateDocument(2, 6, 1, 4, 4), 1);
    Select(SELRECT_AREA, Page(0), nullptr, nullptr, nullptr);
    Select(SELRECT_MEAS, Page(0), Line(0, 1), nullptr, Meas(1, 4));
    Select(SELRECT_BLOCK_STAFF, Page(0), Line(0, 1), Staff(1), nullptr);
    Select(SELRECT_STAFF, nullptr, nullptr, Staff(0), nullptr);
    doc->ResetBackup();
    ASSERT_EQ(doc->Backup(1), 1);
    doc->Feedback();
    ASSERT_EQ(doc->m_arrSelRect.GetSize(), 4);
    const tagSelRect* e[4];
    for (int i = 0; i < 4; ++i) e[i] = doc->m_arrSelRect.GetAt(i);
    EXPECT_EQ(e[0]->m_pPage, Page(0));
    EXPECT_EQ(e[1]->m_pMeas, Meas(1, 4));
    EXPECT_EQ(e[1]->m_pBlock, Line(0, 1));
    EXPECT_EQ(e[1]->m_pBlock->m_nFirstMeas, 3);  // read through the pointer: alive
    EXPECT_EQ(e[2]->m_pStaff, Staff(1));
    EXPECT_EQ(e[2]->m_pBlock, Line(0, 1));
    EXPECT_EQ(e[3]->m_pStaff, Staff(0));
    EXPECT_EQ(doc->m_bHasSelection, 1);
}

TEST_F(UndoTest, ACaretOutsideTheRestoredLineIsLeftWithoutStaffAndMeasure) {
    ExampleLine();
    doc->m_pCurPage = Page(0);
    doc->m_nCurBlock = 3;  // no such line
    doc->m_nCurStaff = 7;
    doc->ResetBackup();
    EXPECT_EQ(Meas(0, 0)->ObjectBackup(), 1);
    doc->Feedback();
    EXPECT_EQ(doc->m_pCurBlock, nullptr);
    EXPECT_EQ(doc->m_pCurMeas, nullptr);
    doc->m_nCurBlock = 0;
    doc->Feedback();
    EXPECT_EQ(doc->m_pCurBlock, Line(0, 0));
    EXPECT_EQ(doc->m_pCurStaff, nullptr);
    EXPECT_EQ(doc->m_pCurMeas, nullptr);
}

TEST_F(UndoTest, ADamagedWorkFileLeavesTheDocumentAsItWas) {
    ExampleLine(6);
    Link(AddSymbol(Meas(0, 0), QNMSG_NOTE, 200), AddSymbol(Meas(0, 1), QNMSG_NOTE, 10));
    doc->ResetBackup();
    ASSERT_EQ(doc->Backup(1), 1);
    const std::vector<BYTE> good = WorkFile(*doc);
    const DWORD L = GetLE32(good.data());
    AddSymbol(Meas(1, 2), QNMSG_REST, 20);
    const auto edited = ExpectSaved(*doc);

    auto expectRefused = [&](const std::vector<BYTE>& bytes, const std::string& what) {
        SCOPED_TRACE(what);
        PutWorkFile(*doc, bytes);
        doc->ResetBackup();
        ASSERT_EQ(doc->AddBackup(5, doc.get()), 1);
        EXPECT_EQ(doc->MyFeedBack(), 0);
        EXPECT_EQ(ExpectSaved(*doc), edited);
    };
    for (DWORD l : {0u, 1u, 3u}) {
        std::vector<BYTE> bytes = good;
        PutLE32(bytes.data(), l);
        expectRefused(bytes, "L = " + std::to_string(l));
    }
    for (DWORD l : {L + 1, 0xFFFFFFFFu}) {
        std::vector<BYTE> bytes = good;
        PutLE32(bytes.data(), l);
        expectRefused(bytes, "L beyond the file: " + std::to_string(l));
    }
    expectRefused({}, "empty file");
    {
        // Through Feedback: nothing restored, and the score still counts as changed.
        PutWorkFile(*doc, {});
        doc->ResetBackup();
        doc->m_bModified = 0;
        ASSERT_EQ(doc->AddBackup(5, doc.get()), 1);
        doc->m_bModified = 1;
        EXPECT_EQ(doc->Feedback(), 1);
        EXPECT_EQ(doc->m_bModified, 1);
        EXPECT_EQ(ExpectSaved(*doc), edited);
    }
    expectRefused({1, 0}, "file shorter than L");
    // Every cut: the file ends early and L says so, or L still claims the whole.
    for (DWORD cut = 4; cut < L; cut += 1) {
        std::vector<BYTE> bytes(good.begin(), good.begin() + cut);
        std::vector<BYTE> claimed = bytes;
        PutLE32(bytes.data(), cut);
        expectRefused(bytes, "cut at " + std::to_string(cut));
        if (cut % 64 == 4) expectRefused(claimed, "file cut at " + std::to_string(cut));
    }
    // A flipped byte may still read as a score; it never reads out of bounds, and
    // what fails leaves the document as it was.
    for (DWORD at = 4; at < L; ++at) {
        SCOPED_TRACE("flipped byte " + std::to_string(at));
        std::vector<BYTE> bytes = good;
        bytes[at] ^= 0xFF;
        PutWorkFile(*doc, bytes);
        doc->ResetBackup();
        doc->AddBackup(5, doc.get());
        const auto saved = ExpectSaved(*doc);
        if (doc->MyFeedBack() == 0) {
            EXPECT_EQ(ExpectSaved(*doc), saved);
        }
    }
}

TEST_F(UndoTest, TheEstimatesFollowTheirFormulas) {
    ASSERT_EQ(doc->CreateDocument(2, 6, 1, 4, 4), 1);
    CQNPage* page = Page(0);
    ASSERT_EQ(page->GetBlockNum(), 2);
    for (int i = 0; i < 3; ++i) {
        CQNMsg text;
        text.m_byKind = QNMSG_RICHTEXT;
        ASSERT_NE(doc->AddMsg(page, &text, 1, 0), nullptr);
    }
    EXPECT_EQ(page->GetPageMemSize(), 184 + 8 + 24 + Line(0, 0)->GetBlockMemSize() + Line(0, 1)->GetBlockMemSize());
    CQNMsg* note = AddSymbol(Meas(0, 0), QNMSG_NOTE, 10);
    AddSymbol(note, QNMSG_LYRIC, 10);
    EXPECT_EQ(note->GetMsgMemSize(), 144 + 12 + 144);
    EXPECT_EQ(Meas(0, 0)->GetMeasMemSize(), 304 + 12 + note->GetMsgMemSize());
    EXPECT_EQ(Staff(1)->GetStaffMemSize(), 184 + 6 * (304 + 4));
    EXPECT_EQ(Score()->GetSysMeasMemSize(0), Meas(0, 0)->GetMeasMemSize() + 304);
}

TEST_F(UndoTest, InvalidRectangleIsTheWidenedMeasureRectangle) {
    ExampleLine();
    SetRectEmpty(&doc->m_rcInvalid);
    CQNBlock* line = Line(0, 0);
    RECT expected = Meas(0, 1)->GetRealMeasRect(0);
    OffsetRect(&expected, line->m_rcBlock.left + Page(0)->m_rcPage.left, line->m_rcBlock.top + Page(0)->m_rcPage.top);
    InflateRect(&expected, 2 * doc->m_nLineSpace, 4);
    EXPECT_EQ(R(doc->SetInvalidRect(line, Meas(0, 1))), R(expected));
    EXPECT_EQ(doc->m_bInvalid, 1);
}

TEST_F(UndoTest, SelectionBackupCoversTheSelectedMeasures) {
    ExampleLine();
    Select(SELRECT_MEAS, Page(0), Line(0, 0), nullptr, Meas(1, 2));
    Select(SELRECT_BLOCK_STAFF, Page(0), Line(0, 0), Staff(0), nullptr);
    doc->ResetBackup();
    EXPECT_EQ(doc->SelMeasBackup(1), 1);
    EXPECT_EQ(Objects(), (std::vector<void*>{Meas(1, 2), Meas(0, 0), Meas(0, 1), Meas(0, 2)}));
    EXPECT_FALSE(IsRectEmpty(&doc->m_rcInvalid));
}

// Every edit the model offers is undone by one Feedback.
TEST_F(UndoTest, EveryEditIsUndoneByOneFeedback) {
    struct Edit {
        const char* name;
        std::function<void(UndoTest&)> run;
    };
    const Edit edits[] = {
        {"add measures",
         [](UndoTest& t) {
             t.doc->ResetBackup();
             ASSERT_EQ(t.doc->Backup(1), 1);
             t.doc->AddMeas(4, 0);
         }},
        {"remove a measure",
         [](UndoTest& t) {
             t.doc->ResetBackup();
             ASSERT_EQ(t.doc->Backup(1), 1);
             t.Score()->RemoveMeas(5, 1);
         }},
        {"remove a staff's measure",
         [](UndoTest& t) {
             t.doc->ResetBackup();
             EXPECT_EQ(t.Staff(1)->ObjectBackup(), 1);
             t.Staff(1)->RemoveMeas(2, 1);
         }},
        {"insert a staff", [](UndoTest& t) { ASSERT_EQ(t.doc->InsertStaves(0, 1, 0, 1, 1002, 5, 100), 1); }},
        {"add a staff",
         [](UndoTest& t) {
             t.doc->ResetBackup();
             ASSERT_EQ(t.doc->Backup(1), 1);
             t.doc->AddStaff(1, 0);
         }},
        {"drag a staff",
         [](UndoTest& t) {
             t.doc->ResetBackup();
             ASSERT_EQ(t.Line(0, 0)->SetStaffPos(1, POINT{0, 90}, 1), 1);
         }},
        {"drag a line", [](UndoTest& t) {
             t.doc->ResetBackup();
             ASSERT_EQ(t.Line(0, 0)->SetStaffPos(0, POINT{5, 20}, 1), 1);
         }},
        {"drag a bar line",
         [](UndoTest& t) {
             t.doc->ResetBackup();
             ASSERT_EQ(t.Line(0, 0)->SetMeasPos(1, POINT{300, 0}, 1), 1);
         }},
        {"move a staff by a delta",
         [](UndoTest& t) {
             t.doc->ResetBackup();
             ASSERT_EQ(t.Line(0, 0)->SetStaffPosByDelta(1, 30, 1), 1);
         }},
        {"carry a staff drag on",
         [](UndoTest& t) {
             t.doc->ResetBackup();
             t.doc->SetStaffPosByDelta(1, POINT{0, 90}, t.Line(0, 0), 1);
         }},
        {"carry a line drag on",
         [](UndoTest& t) {
             t.doc->ResetBackup();
             t.doc->SetStaffPosByDelta(0, POINT{3, 15}, t.Line(0, 0), 1);
         }},
        {"carry a right-end drag on",
         [](UndoTest& t) {
             t.doc->ResetBackup();
             t.doc->SetMeasPosByDelta(POINT{500, 0}, t.Line(0, 0), 1);
         }},
        {"delete a note",
         [](UndoTest& t) {
             t.doc->ResetBackup();
             EXPECT_EQ(t.Meas(0, 2)->ObjectBackup(), 1);
             ASSERT_EQ(t.doc->DeleteMsg(t.Meas(0, 2)->GetMsg(0), 1), 1);
         }},
        {"delete a tie between measures",
         [](UndoTest& t) {
             t.doc->ResetBackup();
             CQNMsg* tie = FindMsg(t.Meas(0, 0)->GetMsg(0), [](CQNMsg* m) { return m->m_byKind == QNMSG_TIE; });
             ASSERT_NE(tie, nullptr);
             ASSERT_EQ(t.doc->DeleteMsg(tie, 1), 1);
         }},
        {"add a page symbol",
         [](UndoTest& t) {
             CQNMsg text;
             text.m_byKind = QNMSG_RICHTEXT;
             text.m_nX = 40;
             ASSERT_NE(t.doc->AddMsg(t.Page(0), &text, 1, 1), nullptr);
         }},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        doc.reset();
        SetUp();
        ASSERT_EQ(doc->CreateDocument(2, 6, 1, 4, 4), 1);
        Link(AddSymbol(Meas(0, 0), QNMSG_NOTE, 200, 10), AddSymbol(Meas(0, 1), QNMSG_NOTE, 10, 10));
        AddSymbol(Meas(0, 2), QNMSG_NOTE, 100, 20);
        const auto before = Canonical();
        e.run(*this);
        if (HasFatalFailure()) return;
        ExpectUndoAndRedo(before);
    }
}

TEST_F(UndoTest, AnOssiaMeasureWithALinkBitBacksUpItsWholeStaff) {
    ExampleLine();
    auto* ossia = new CQNStaff;
    ossia->Initialize(Score(), QNOBJ_OSSIA);
    ossia->m_byParentType = QNOBJ_SYSTEM;
    ossia->m_pParent = Score();
    Score()->m_arrOssiaStaff.Add(ossia);
    ASSERT_EQ(ossia->AddMeas(2, Meas(0, 0), 1), 1);
    CQNMeas* m = ossia->GetMeas(0);
    CQNMsg* a = AddSymbol(m, QNMSG_NOTE, 10);
    doc->ResetBackup();
    EXPECT_EQ(m->ObjectBackup(), 1);
    EXPECT_EQ(Types(), (std::vector<short>{2}));
    Link(a, AddSymbol(m, QNMSG_NOTE, 100));  // a tie that stays in the measure
    doc->ResetBackup();
    EXPECT_EQ(m->ObjectBackup(), 1);
    EXPECT_EQ(Objects(), (std::vector<void*>{ossia}));
    AddSymbol(m, QNMSG_REST, 200);
    doc->Feedback();
    EXPECT_NE(Score()->m_arrOssiaStaff.GetAt(0), ossia);
    EXPECT_EQ(Score()->m_arrOssiaStaff.GetAt(0)->GetMeas(0)->GetMsgNum(), 2);
}

TEST_F(UndoTest, SelectionBackupOfAnAreaAndOfAWholeStaff) {
    ExampleLine();
    CQNBlock* line = Line(0, 0);
    // A small area on the bottom line of the second staff, in its second measure.
    const CQNMeas* target = Meas(1, 1);
    const LONG x = line->m_rcBlock.left + (target->m_rcMeas.left + target->m_rcMeas.right) / 2;
    const LONG y = line->m_rcBlock.top + target->m_nStaffY;
    const RECT area{x - 1, y - 1, x + 1, y + 1};
    Select(SELRECT_AREA, Page(0), nullptr, nullptr, nullptr)->m_rect = area;
    doc->ResetBackup();
    EXPECT_EQ(doc->SelMeasBackup(1), 1);
    // A measure's selection rectangle reaches half its width into its neighbours: the
    // area meets all three measures of the second staff and none of the first.
    EXPECT_EQ(Objects(), (std::vector<void*>{Meas(1, 0), Meas(1, 1), Meas(1, 2)}));

    for (int i = 0; i < doc->m_arrSelRect.GetSize(); ++i) delete doc->m_arrSelRect.GetAt(i);
    doc->m_arrSelRect.RemoveAll();
    Select(SELRECT_STAFF, nullptr, nullptr, Staff(1), nullptr);
    doc->ResetBackup();
    EXPECT_EQ(doc->SelMeasBackup(1), 1);
    EXPECT_EQ(Types(), (std::vector<short>{3}));
    EXPECT_EQ(Objects(), (std::vector<void*>{Staff(1)}));
}

TEST_F(UndoTest, CrossStaffNeighboursJoinStaffAndStaffDragBackups) {
    ASSERT_EQ(doc->CreateDocument(3, 3, 1, 4, 4), 1);
    Meas(0, 1)->DownMsgArray.Add(1);  // notes of staff 0 shown on staff 1
    Meas(2, 2)->UpMsgArray.Add(1);    // and of staff 2 shown on staff 1
    doc->ResetBackup();
    ASSERT_EQ(Staff(1)->ObjectBackup(), 1);
    // Each neighbour measure backs up its whole column; the staff's own are covered.
    EXPECT_EQ(Objects(), (std::vector<void*>{Staff(1), Meas(0, 1), Meas(2, 1), Meas(0, 2), Meas(2, 2)}));

    // A staff drag re-lays the line out: its cross-staff columns are backed up with it.
    doc->ResetBackup();
    CQNBlock* line = Line(0, 0);
    ASSERT_EQ(line->SetStaffPos(2, POINT{0, line->StaffY(2) + 20}, 1), 1);
    EXPECT_EQ(Objects(), (std::vector<void*>{line, Meas(0, 1), Meas(1, 1), Meas(2, 1), Meas(0, 2), Meas(1, 2),
                                              Meas(2, 2)}));
}

TEST_F(UndoTest, AStaffBackupTakesTheNeighboursWhoseNotesItShowsListedOrFlagged) {
    for (const bool bListed : {true, false}) {
        SCOPED_TRACE(bListed ? "listed" : "flagged only");
        doc.reset();
        SetUp();
        ASSERT_EQ(doc->CreateDocument(3, 3, 1, 4, 4), 1);
        CQNMsg* note = AddSymbol(Meas(0, 1), QNMSG_NOTE, 10);  // of staff 0, shown on staff 1
        note->m_wFlags |= QNFLAG_ON_STAFF_BELOW;
        if (bListed) Meas(0, 1)->DownMsgArray.Add(note->m_dwKey);
        doc->ResetBackup();
        ASSERT_EQ(Staff(1)->ObjectBackup(), 1);
        // The neighbour backs up its column; the staff's own measure is covered.
        EXPECT_EQ(Objects(), (std::vector<void*>{Staff(1), Meas(0, 1), Meas(2, 1)}));
    }
}

// A step holds a line once, as it was when the step first took it, whichever of the
// line and its page the step took first: a line offered after its page adds nothing,
// and a page offered after its line keeps the line's older copy.
TEST_F(UndoTest, AStepHoldsALineOnceThroughItsPage) {
    const struct {
        const char* name;
        bool bPageFirst;
    } cases[] = {{"page, then its line", true}, {"line, then its page", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.reset();
        SetUp();
        ExampleLine();
        CQNBlock* line = Line(0, 0);
        const short nIndent = line->m_nIndent;
        doc->ResetBackup();
        EXPECT_EQ(c.bPageFirst ? Page(0)->Backup() : line->ObjectBackup(), 1);
        line->m_nIndent = static_cast<short>(nIndent + 11);
        EXPECT_EQ(c.bPageFirst ? line->ObjectBackup() : Page(0)->Backup(), 1);
        line->m_nIndent = static_cast<short>(nIndent + 22);
        EXPECT_EQ(Types(), (std::vector<short>{7}));
        doc->Feedback();
        EXPECT_EQ(Line(0, 0)->m_nIndent, nIndent);
        doc->Feedback();
        EXPECT_EQ(Line(0, 0), line);
        EXPECT_EQ(line->m_nIndent, nIndent + 22);
    }
}
