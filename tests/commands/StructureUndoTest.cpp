// Every structure command against the saved score: a command that takes an undo step
// is undone by one Feedback to the same bytes; one that takes none leaves no step; a
// refused one leaves the bytes and its result as said.
#include <cstring>
#include <functional>

#include "PitchNotes.h"
#include "UndoFixture.h"

namespace {

class StructureUndoTest : public UndoTest {
public:
    // Eighths at x 0, 64, 128 and 192 of measure 0 of staff 0.
    void Eighths() {
        for (short x : {0, 64, 128, 192}) AddSymbol(Meas(0, 0), QNMSG_NOTE, x, -10, 4);
    }
    // Four sixteenths there, beamed.
    CQNMsg* BeamedSixteenths() {
        for (short x : {0, 32, 64, 96}) AddSymbol(Meas(0, 0), QNMSG_NOTE, x, -10, 5);
        CQNMsg* beam = Meas(0, 0)->BindGroupByBeam(1, 0, 255, 0);
        EXPECT_NE(beam, nullptr);
        return beam;
    }
};

// The selection the commands on the selected notes act on: staff 0 of the score, or the
// area of page 0's first line.
void SelectStaff0(CQNDoc& d) {
    auto* e = new tagSelRect;
    e->m_nKind = SELRECT_STAFF;
    e->m_pStaff = d.MainSystem()->GetStaff(0);
    d.m_arrSelRect.Add(e);
}
// An area of page 0's first line around the second and third of the sixteenths.
void SelectLineArea(CQNDoc& d) {
    auto* e = new tagSelRect;
    e->m_nKind = SELRECT_AREA;
    e->m_pPage = d.GetPage(0);
    const CQNBlock* line = d.GetPage(0)->GetBlock(0);
    const CQNMeas* m = d.MainSystem()->GetMeas(0, 0);
    const LONG x0 = line->m_rcBlock.left + line->MeasX(0);
    const LONG y = line->m_rcBlock.top + line->StaffY(0);
    e->m_rect = RECT{x0 + m->MeasXToAbsX(32) - 1, y - 40, x0 + m->MeasXToAbsX(64) + 1, y + 20};
    d.m_arrSelRect.Add(e);
}

enum class Expect { Undone, NoStep, Refused };

TEST_F(StructureUndoTest, EveryCommandIsOneUndoStepOrNoneAndRefusalsChangeNothing) {
    struct Case {
        const char* name;
        Expect expect;
        int result;
        std::function<int(CQNDoc&)> run;
        std::function<void(StructureUndoTest&)> prepare = nullptr;
        std::vector<short> types = {5};  // the undo records an undone command leaves
    };
    static unsigned char both[2] = {1, 1};
    static unsigned char firstOnly[2] = {1, 0};
    const Case cases[] = {
        {"measures inserted with a backup", Expect::Undone, 1,
         [](CQNDoc& d) { return d.InsertMeasures(4, 2, 0, 2, firstOnly, 1); }},
        {"measures appended with a backup", Expect::Undone, 1,
         [](CQNDoc& d) { return d.InsertMeasures(9, 3, 1, 2, both, 1); }},
        {"brace pair", Expect::Undone, 1, [](CQNDoc& d) { return d.InsertStaves(0, 1, 0, 0, 1001, 0, 0); }},
        {"ordinary staff after the last", Expect::Undone, 1,
         [](CQNDoc& d) { return d.InsertStaves(1, 2, 0, 1, 1002, 0, 0); }},
        {"one-line staff", Expect::Undone, 1, [](CQNDoc& d) { return d.InsertStaves(1, 1, 0, 0, 1003, 0, 0); }},
        {"drum staff", Expect::Undone, 1, [](CQNDoc& d) { return d.InsertStaves(0, 1, 0, 1, 1004, 0, 0); }},
        {"second drum staff", Expect::Undone, 1, [](CQNDoc& d) { return d.InsertStaves(1, 1, 0, 1, 1005, 0, 0); }},

        {"lines aligned left", Expect::Undone, 1, [](CQNDoc& d) { return d.ScoreOrder(0); },
         [](StructureUndoTest& t) { t.Line(0, 1)->ShiftToRight(40); }, {6, 6, 6}},
        {"lines re-spaced", Expect::Undone, 1, [](CQNDoc& d) { return d.ScoreOrder(1); },
         [](StructureUndoTest& t) { OffsetRect(&t.Line(0, 2)->m_rcBlock, 0, 30); }, {7}},
        {"measures spread evenly", Expect::Undone, 1, [](CQNDoc& d) { return d.ScoreOrder(3); },
         [](StructureUndoTest& t) { t.Line(0, 0)->SetMeasWidth(0, 100); }, {6, 6, 6}},
        {"measure widths", Expect::Undone, 0, [](CQNDoc& d) {
             d.SetMeasWidth(100, 5, 6);
             return 0;
         }, nullptr, {6, 6}},

        {"ending over three measures", Expect::Undone, 1,
         [](CQNDoc& d) { return d.SetEndingRepeat(4, 6, 1, "1.", 0); }, nullptr, {2, 2, 2}},
        {"ending cut out of another", Expect::Undone, 1, [](CQNDoc& d) { return d.SetEndingRepeat(5, 5, 2, "2.", 0); },
         [](StructureUndoTest& t) { ASSERT_EQ(t.doc->SetEndingRepeat(4, 6, 1, "1.", 0), 1); }, {2, 2, 2}},
        {"bar types", Expect::Undone, 1, [](CQNDoc& d) { return d.SetMeasBarTypeEx(3, 2, 4, 0, 0); }, nullptr,
         {2, 2, 2, 2}},
        {"tempo ramp", Expect::Undone, 0, [](CQNDoc& d) {
             d.SetTempo(0, 1, 60, 90, 1);
             return 0;
         }, nullptr, {2, 2, 2, 2}},
        {"staff pasted with backups", Expect::Undone, 1,
         [](CQNDoc& d) { return d.GetStaff(0, 0)->Paste(d.GetStaff(1, 0), 0, 0, 0, 1, 1, 1); }, nullptr, {2}},

        {"time signature into a column", Expect::NoStep, 1, [](CQNDoc& d) { return d.SetPakToMeas(3, 3, 4, 1, 0, 1); }},
        {"clef byte", Expect::NoStep, 1, [](CQNDoc& d) { return d.SetClefToMeas(1, 4, 4); }},
        {"symbol into a measure", Expect::NoStep, 1, [](CQNDoc& d) {
             CQNMsg dynamic;
             dynamic.m_byKind = QNMSG_DYNAMIC;
             return d.AddMsg(static_cast<short>(0), 2, &dynamic);
         }},
        {"empty measures compressed", Expect::NoStep, 1,
         [](CQNDoc& d) { return d.CompressRestMeas(60, LOGFONTA{}, 2); }},
        {"measures per line", Expect::NoStep, 1, [](CQNDoc& d) { return d.SetAllBlockMeasCount(4); }},
        {"measures of the caret line", Expect::NoStep, 1, [](CQNDoc& d) { return d.SetSelBlockMeasCount(1); }},
        {"measures of an addressed line", Expect::NoStep, 1, [](CQNDoc& d) { return d.SetAnyBlockMeasCount(0, 1, 2); }},
        {"lines per page", Expect::NoStep, 1, [](CQNDoc& d) { return d.SetAllPageBlockCount(2); }},
        {"lines of the current page", Expect::NoStep, 1, [](CQNDoc& d) { return d.SetSelPageBlockCount(4); }},
        {"indent of the even pages", Expect::NoStep, 0, [](CQNDoc& d) {
             d.UpdateStaffLeftIndent(1, 30);
             return 0;
         }},
        {"staff and line gaps", Expect::NoStep, 0, [](CQNDoc& d) {
             d.UpdateScoreSpace(3, 7);
             return 0;
         }},
        {"flagged staff hidden", Expect::NoStep, 0, [](CQNDoc& d) {
             d.StaffHide(0, 1, firstOnly);
             return 0;
         }},
        {"caret staff hidden and shown", Expect::NoStep, 0, [](CQNDoc& d) {
             d.StaffHide(0, 0, nullptr);
             d.StaffVisible(0, 0, nullptr);
             return 0;
         }},

        {"measures inserted without a backup", Expect::NoStep, 1,
         [](CQNDoc& d) { return d.InsertMeasures(4, 2, 1, 2, both, 0); }},
        {"measures deleted", Expect::NoStep, 2, [](CQNDoc& d) { return d.DeleteMeasure(2, 3, 0); }},
        {"measures deleted on a staff", Expect::NoStep, 1, [](CQNDoc& d) { return d.DeleteMeasOnStaff(2, 3, 1, 0); }},
        {"staff deleted", Expect::NoStep, 1, [](CQNDoc& d) { return d.DeleteStaves(1, 1, 0); }},
        {"staves swapped", Expect::NoStep, 1, [](CQNDoc& d) { return d.MoveStaff(0, 1, 0); }},
        {"staff retyped", Expect::NoStep, 0, [](CQNDoc& d) {
             d.ChangeStaffType(1, 1004, 0, 0, 0);
             return 0;
         }},
        {"pages inserted", Expect::NoStep, 1, [](CQNDoc& d) { return d.InsertPage(0, 1, 1); }},
        {"empty page inserted", Expect::NoStep, 1, [](CQNDoc& d) { return d.InsertPage(1, 1, 2); }},
        {"page deleted", Expect::NoStep, 0, [](CQNDoc& d) { return d.DeletePages(1, 1); }},
        {"score re-flowed", Expect::NoStep, 0, [](CQNDoc& d) {
             d.m_FileInfo.m_nMeasPerBlock = 2;
             d.UpdatePage(1);
             return 0;
         }},

        {"secondary beams broken around a run", Expect::Undone, 0, [](CQNDoc& d) {
             // The measure's content width and the handles, as drawing leaves them.
             d.MainSystem()->GetMeas(0, 0)->m_nWidth = 160;
             d.UpdateMsgCtrlRect();
             SelectLineArea(d);
             d.MakeSubBeam(1);
             return 0;
         }, [](StructureUndoTest& t) { t.BeamedSixteenths(); }, {2}},
        {"caret column placed by time", Expect::Undone, 0, [](CQNDoc& d) {
             d.NoteSpaceOrder(0);
             return 0;
         }, [](StructureUndoTest& t) {
             // The score's other note (measure 5 of staff 1, under the same clef as the
             // column) has a key its place does not give: the pass, which re-applies
             // the clef to the column alone, leaves it there.
             GiveKey(AddSymbol(t.Meas(0, 0), QNMSG_NOTE, 100), 64);
             GiveKey(t.Meas(1, 5)->GetMsg(0), 64);
         }, {2, 2}},
        {"note deleted at the caret", Expect::Undone, 1, [](CQNDoc& d) {
             d.m_nCaretX = 0;
             return d.DeleteMsgOnCaret(1, 0, 0, 0);
         }, [](StructureUndoTest& t) { AddSymbol(t.Meas(0, 0), QNMSG_NOTE, 0); }, {2}},
        {"beamed as a group", Expect::NoStep, 0, [](CQNDoc& d) {
             SelectStaff0(d);
             d.BindByBeamGroup(1, 0);
             return 0;
         }, [](StructureUndoTest& t) { t.Eighths(); }},
        {"beamed by beats", Expect::NoStep, 0, [](CQNDoc& d) {
             SelectStaff0(d);
             d.BindByBeamBeat(1, 0, 0);
             return 0;
         }, [](StructureUndoTest& t) { t.Eighths(); }},
        {"beams dissolved", Expect::NoStep, 0, [](CQNDoc& d) {
             SelectStaff0(d);
             d.DisAssembleBeam(1);
             return 0;
         }, [](StructureUndoTest& t) { t.BeamedSixteenths(); }},
        {"note-mark distances", Expect::NoStep, 0, [](CQNDoc& d) {
             d.UpdateNoteMarkPos(3, 5);
             return 0;
         }},
        {"stem modes by voice", Expect::NoStep, 0, [](CQNDoc& d) {
             unsigned char modes[8] = {2, 2, 2, 2, 2, 2, 2, 2};
             d.UpdateNoteDirection(1, modes);
             return 0;
         }},
        {"grace marks of a beam", Expect::NoStep, 0, [](CQNDoc& d) {
             d.UpdateBeamOfGraceNote();
             return 0;
         }, [](StructureUndoTest& t) { t.BeamedSixteenths()->GetMsg(1)->m_wFlags |= QNFLAG_GRACE; }},
        {"nothing at the caret", Expect::Refused, 0, [](CQNDoc& d) {
             d.m_nCaretX = 200;
             return d.DeleteMsgOnCaret(1, 0, 0, 0);
         }},

        {"measure flags for too few staves", Expect::Refused, 0,
         [](CQNDoc& d) { return d.InsertMeasures(0, 2, 0, 1, both, 1); }},
        {"no measures to insert", Expect::Refused, 0, [](CQNDoc& d) { return d.InsertMeasures(0, 0, 0, 2, both, 1); }},
        {"deletion past the end", Expect::Refused, -2, [](CQNDoc& d) { return d.DeleteMeasure(11, 12, 0); }},
        {"deletion a shorter staff refuses", Expect::Refused, -2, [](CQNDoc& d) { return d.DeleteMeasure(9, 9, 0); },
         [](StructureUndoTest& t) { ASSERT_EQ(t.Staff(1)->RemoveMeas(8, 2), 2); }},
        {"deletion on a missing staff", Expect::Refused, 0, [](CQNDoc& d) { return d.DeleteMeasOnStaff(0, 0, 2, 0); }},
        {"deletion on a missing system", Expect::Refused, 0, [](CQNDoc& d) { return d.DeleteMeasOnStaff(0, 0, 0, 3); }},
        {"deletion on a staff past its end", Expect::Refused, 0,
         [](CQNDoc& d) { return d.DeleteMeasOnStaff(11, 11, 1, 0); }},
        {"staves before a missing staff", Expect::Refused, 0,
         [](CQNDoc& d) { return d.InsertStaves(2, 1, 0, 0, 1002, 0, 0); }},
        {"staves into a missing system", Expect::Refused, 0,
         [](CQNDoc& d) { return d.InsertStaves(0, 1, 1, 0, 1002, 0, 0); }},
        {"staves of a missing system deleted", Expect::Refused, -1, [](CQNDoc& d) { return d.DeleteStaves(0, 0, 2); }},
        {"staves deleted backwards", Expect::Refused, -1, [](CQNDoc& d) { return d.DeleteStaves(1, -3, 0); }},
        {"swap with a missing staff", Expect::Refused, 0, [](CQNDoc& d) { return d.MoveStaff(0, 2, 0); }},
        {"retyping a missing staff", Expect::Refused, 0, [](CQNDoc& d) {
             d.ChangeStaffType(2, 1004, 0, 0, 0);
             return 0;
         }},
        {"page insertion at a missing page", Expect::Refused, 0, [](CQNDoc& d) { return d.InsertPage(2, 1, 0); }},
        {"page deletion past the end", Expect::Refused, -1, [](CQNDoc& d) { return d.DeletePages(2, 3); }},
        {"no measures a line", Expect::Refused, 0, [](CQNDoc& d) { return d.SetAllBlockMeasCount(0); }},
        {"no measures for the caret line", Expect::Refused, 0, [](CQNDoc& d) { return d.SetSelBlockMeasCount(-1); }},
        {"measures of a missing line", Expect::Refused, 0, [](CQNDoc& d) { return d.SetAnyBlockMeasCount(1, 1, 2); }},
        {"no lines a page", Expect::Refused, 0, [](CQNDoc& d) { return d.SetAllPageBlockCount(0); }},
        {"no lines for the current page", Expect::Refused, 0, [](CQNDoc& d) { return d.SetSelPageBlockCount(0); }},
        {"alignment of a missing page", Expect::Refused, 0, [](CQNDoc& d) { return d.ScoreOrderPage(0, 2); }},
        {"staff of a missing system hidden", Expect::Refused, 0, [](CQNDoc& d) {
             d.StaffHide(1, 1, both);
             return 0;
         }},

        {"time signature without a length", Expect::Refused, 0,
         [](CQNDoc& d) { return d.SetPakToMeas(3, 3, 0, 1, 0, 1); }},
        {"clef of a missing staff", Expect::Refused, 0, [](CQNDoc& d) { return d.SetClefToMeas(2, 4, 2); }},
        {"symbol into a missing measure", Expect::Refused, 0, [](CQNDoc& d) {
             CQNMsg dynamic;
             dynamic.m_byKind = QNMSG_DYNAMIC;
             return d.AddMsg(static_cast<short>(0), 10, &dynamic);
         }},
        {"compression without a selection", Expect::Refused, 0,
         [](CQNDoc& d) { return d.CompressRestMeas(60, LOGFONTA{}, 1); }},
        {"paste past the staff's end", Expect::Refused, -1,
         [](CQNDoc& d) { return d.GetStaff(0, 0)->Paste(d.GetStaff(1, 0), 0, 0, 10, 1, 1, 1); }},

        {"measure at a bad address", Expect::Refused, 0, [](CQNDoc& d) {
             CQNMeas m;
             return d.SetMeasure(10, m, 0, 0);
         }},
        {"staff at a bad address", Expect::Refused, 0, [](CQNDoc& d) {
             CQNStaff s;
             return d.SetStaff(2, s, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.reset();
        DocTest::SetUp();
        doc->m_FileInfo.m_nBlockPerPage = 3;
        ASSERT_EQ(doc->CreateDocument(2, 10, 1, 4, 4), 1);  // page 0: lines 0, 3, 6; page 1: 9
        std::strcpy(Staff(1)->m_szName, "Bass");
        doc->MakeAllPageStaffName();
        AddSymbol(Meas(1, 5), QNMSG_NOTE, 64);
        if (c.prepare) c.prepare(*this);
        if (HasFatalFailure()) return;
        // The score as a host has it after opening the file.
        const CQNFileInfo setup = doc->m_FileInfo;
        for (int round = 0; round < 2; ++round) {
            doc = Loaded(ExpectSaved(*doc));
            ASSERT_TRUE(doc);
            doc->m_FileInfo = setup;
        }
        doc->ResetBackup();
        const auto before = ExpectSaved(*doc);
        const auto canonicalBefore = Canonical();

        EXPECT_EQ(c.run(*doc), c.result);
        const auto after = ExpectSaved(*doc);
        switch (c.expect) {
            case Expect::Undone:
                EXPECT_NE(after, before);
                EXPECT_EQ(Types(), c.types);
                EXPECT_EQ(doc->Feedback(), 1);
                EXPECT_EQ(Canonical(), canonicalBefore);  // a measure put back holds copies under other keys
                break;
            case Expect::NoStep:
                EXPECT_NE(after, before);
                EXPECT_EQ(Types(), (std::vector<short>{}));
                break;
            case Expect::Refused:
                EXPECT_EQ(after, before);
                EXPECT_EQ(Types(), (std::vector<short>{}));
                break;
        }
    }
}

}  // namespace
