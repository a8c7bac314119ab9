// Every editing and structure command that takes an undo step, on a score that has
// what commands tend to reach past (a clef change, ties across lines and pages, lyrics,
// an ossia line, chord symbols, page-level symbols on both pages): one Feedback gives
// back the score of before and a second the command's result, with a selection on both
// pages and with every page selected.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "EditHooks.h"
#include "GestureHost.h"
#include "HostEntry.h"
#include "UndoFixture.h"
#include "chords/ChordSymbol.h"
#include "editing/TempMovers.h"
#include "notation/PitchContext.h"

namespace {

constexpr short kTrebleClef = 1;
constexpr short kBassClef = 2;

class CommandUndoTest : public UndoTest {
public:
    // Two pages of two lines, each line two staves of three 4/4 measures (12 measures).
    // Staff 0 holds a quarter, two beamed eighths and two quarters a measure (measure 1
    // four beamed sixteenths for the third quarter), staff 1 two halves; measure 4 of
    // staff 0 changes to the bass clef in its middle, so measures 5 to 11 carry it. Ties
    // run across the line (2 -> 3) and the page (5 -> 6), a slur over measure 7;
    // measure 8 holds a courtesy natural; the notes of measures 1 and 5 stand a little
    // right of their time places. Lyrics, chord symbols, velocities, marks and a
    // hairpin on both pages; an ossia line on page 0; a text and a line on each page.
    void Build() {
        doc->m_FileInfo.m_nBlockPerPage = 2;
        ASSERT_EQ(doc->CreateDocument(2, 12, 1, 4, 4), 1);
        ASSERT_EQ(doc->GetPageNum(), 2);
        host::DrawOnce(*doc);
        std::vector<CQNMsg*> first, last;
        for (LONG m = 0; m < 12; ++m) {
            first.push_back(host::Note(*doc, 0, m, 0, 3, 4));
            host::Note(*doc, 0, m, 240, 4, 5);
            host::Note(*doc, 0, m, 360, 4, 6);
            if (m == 1)
                for (int t : {480, 540, 600, 660}) host::Note(*doc, 0, m, t, 5, 3);
            else
                host::Note(*doc, 0, m, 480, 3, 3);
            last.push_back(host::Note(*doc, 0, m, 720, 3, 4));
            host::Note(*doc, 1, m, 0, 2, -2);
            host::Note(*doc, 1, m, 480, 2, 0);
            ASSERT_NE(first.back(), nullptr);
            ASSERT_NE(last.back(), nullptr);
        }
        ASSERT_TRUE(host::Tie(*doc, last[2], first[3]));
        ASSERT_TRUE(host::Tie(*doc, last[5], first[6]));
        ASSERT_TRUE(host::Slur(*doc, first[7], last[7]));
        for (int m : {0, 1, 6}) ASSERT_NE(host::Lyric(*doc, first[m], 0, "la"), nullptr);
        first[8]->m_byAccidental = pitch::kNatural;
        ASSERT_EQ(doc->InsertNewClefMsg(Meas(0, 4), kBassClef, Meas(0, 4)->m_nContentX + Meas(0, 4)->m_nWidth / 2), 1);
        for (int m : {0, 7}) {
            auto* chord = new CChordSymbol;
            chord->m_nX = 0;
            chord->m_byVoice = 1;
            ASSERT_EQ(Meas(0, m)->AddMsg(chord, 1), 1);
        }
        // Velocities and marks on the notes of two measures of each page, as a host
        // sets them on a selection.
        for (int m : {0, 1, 6, 7}) SelectMeasure(0, m);
        doc->SetVelocitySelNote(0, 70, 0, 1);
        doc->AddNoteMarkOnSelNote(0, 0, QNMSG_MARK, 3);
        doc->RemoveAllSelRect(1, 0);
        // Nudged by a host, so that placing by time has something to do.
        for (int m : {1, 5}) SelectMeasure(0, m);
        ASSERT_EQ(doc->DetailMsgMove(0, 2), 1);
        doc->RemoveAllSelRect(1, 0);
        CQNMsg hairpin;
        hairpin.m_byKind = QNMSG_HAIRPIN;
        hairpin.m_byVoice = 1;
        hairpin.m_nX = 20;
        hairpin.m_nY = 50;
        hairpin.m_nCx = 120;
        ASSERT_NE(doc->InsertNewMsg(0, 0, &hairpin), nullptr);
        // Lines that a host has moved by hand.
        Line(0, 1)->ShiftToRight(40);
        OffsetRect(&Line(0, 1)->m_rcBlock, 0, 30);
        doc->JumpToPage(0);
        ASSERT_EQ(doc->InsertOssia(POINT{30, 900}, 0, 0, 2, 4, 0x0F, 0, 70), 1);
        for (int p = 0; p < 2; ++p) {
            ASSERT_NE(host::PageText(*doc, *Page(p), RECT{20, 10, 220, 40}, "Sans", {{"Allegro", 14, 1}}), nullptr);
            CQNMsg line;
            line.m_byKind = QNMSG_LINE;
            line.m_nX = 240;
            line.m_nY = 20;
            line.m_nCx = 60;
            ASSERT_NE(doc->AddMsg(Page(p), &line, 0, 0), nullptr);
        }
        doc->MakeAllPageStaffName();
    }

    // The score as a host has it after opening its file and showing it.
    void Reopen() {
        const CQNFileInfo setup = doc->m_FileInfo;
        for (int round = 0; round < 2; ++round) {
            doc = Loaded(ExpectSaved(*doc));
            ASSERT_TRUE(doc);
            doc->m_FileInfo = setup;
        }
        host::DrawOnce(*doc);
    }

    // Builds the score and keeps it as a host has it saved, with its page setup (which
    // the stream does not carry).
    void Keep() {
        Build();
        if (HasFatalFailure()) return;
        Reopen();
        if (HasFatalFailure()) return;
        kept = ExpectSaved(*doc);
        keptSetup = doc->m_FileInfo;
    }
    // A fresh copy of the kept score, shown.
    void Fresh() {
        doc = Loaded(kept);
        ASSERT_TRUE(doc);
        doc->m_FileInfo = keptSetup;
        host::DrawOnce(*doc);
    }
    streambytes::Bytes kept;
    CQNFileInfo keptSetup;

    // Each case of a table on a fresh copy of the kept score, traced by its name.
    template <class Cases, class Check>
    void OnFreshScores(const Cases& cases, Check check) {
        Keep();
        if (HasFatalFailure()) return;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            Fresh();
            if (HasFatalFailure()) return;
            check(c);
            if (HasFatalFailure()) return;
        }
    }

    void SelectMeasure(int staff, int meas) {
        CQNMeas* m = Meas(staff, meas);
        RECT all{0, 0, 2000, 2000};
        doc->AddSelRect(SELRECT_MEAS, &all, m, nullptr, doc->GetBlockByMeas(m));
    }
    // A selection on both pages: an area over the page symbols and the first two
    // measures of each page's first line, and the last measure of page 0's first line.
    void SelectOnBothPages() {
        for (int p = 0; p < 2; ++p) {
            doc->JumpToPage(p);
            const CQNBlock* line = Line(p, 0);
            RECT area{0, 0, line->m_rcBlock.left + line->MeasX(2) - 5, line->m_rcBlock.bottom};
            doc->AddSelRect(SELRECT_AREA, &area, nullptr, nullptr, nullptr);
        }
        SelectMeasure(0, 2);
        doc->JumpToPage(0);
    }
    void SelectEveryPage() {
        doc->JumpToPage(0);
        doc->SelectCurrentPage();
        doc->SelectAllPages();
    }
};

// Where two saved scores part: empty when they are the same.
std::string Parting(const streambytes::Bytes& a, const streambytes::Bytes& b) {
    if (a == b) return "";
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return "from byte " + std::to_string(i) + " of " + std::to_string(a.size()) + " / " + std::to_string(b.size());
}

// The command changed the score from before: one undo gives before back and a second
// the command's result (a failure says where the streams part).
void ExpectUndoThenRedo(CommandUndoTest& t, const streambytes::Bytes& before) {
    const auto after = t.Canonical();
    ASSERT_NE(Parting(after, before), "") << "the command changed nothing";
    EXPECT_EQ(t.doc->Feedback(), 1);
    EXPECT_EQ(Parting(t.Canonical(), before), "") << "undo";
    EXPECT_EQ(t.doc->Feedback(), 1);
    EXPECT_EQ(Parting(t.Canonical(), after), "") << "redo";
}

// The first note (in time order) of a measure of the score.
CQNMsg* FirstNote(CQNDoc& d, short staff, short meas) {
    CQNMeas* m = d.MainSystem()->GetMeas(staff, meas);
    m->ResetGetNextMsg(0, 0, 0);
    short cursor = 0;
    while (CQNMsg* p = m->GetNextMsg(cursor))
        if (p->m_byKind == QNMSG_NOTE) return p;
    return nullptr;
}

// The last note (in time order) of a measure of the score.
CQNMsg* LastNote(CQNDoc& d, short staff, short meas) {
    CQNMeas* m = d.MainSystem()->GetMeas(staff, meas);
    m->ResetGetNextMsg(0, 0, 0);
    short cursor = 0;
    CQNMsg* last = nullptr;
    while (CQNMsg* p = m->GetNextMsg(cursor))
        if (p->m_byKind == QNMSG_NOTE) last = p;
    return last;
}

// The ossia line of page 0, its staff selected in its line.
void SelectOssia(CQNDoc& d) {
    CQNPage* page = d.GetPage(0);
    auto* e = new tagSelRect;
    e->m_nKind = SELRECT_BLOCK_STAFF;
    e->m_pPage = page;
    e->m_pBlock = page->m_arrOssiaBlock.GetAt(0);
    e->m_pStaff = e->m_pBlock->GetStaff(0);
    d.m_arrSelRect.Add(e);
}

// Commands whose undo backups run short of memory: with every checked allocation failing
// in turn, a command either leaves the score as it was or takes its undo step, so that
// one Feedback gives the score of before back. None changes what it cannot undo.
TEST_F(CommandUndoTest, ACommandShortOfMemoryChangesNothingItCannotUndo) {
    struct Case {
        const char* name;
        std::function<void(CQNDoc&)> run;
    };
    // Ranges and places away from the ties and the slur, which widen a measure's
    // backup to its staff: each allocation in turn costs a reading of the score.
    const Case cases[] = {
        {"colour", [](CQNDoc& d) { d.SetColorOfSelElement(0, 0x0000FF); }},
        {"selection deleted", [](CQNDoc& d) { d.DeleteMsgOnSelRect(0); }},
        {"placed by time", [](CQNDoc& d) { d.NoteSpaceOrder(0); }},
        {"note deleted at the caret", [](CQNDoc& d) {
             d.JumpToMeas(10);
             d.m_nCaretX = 0;
             d.DeleteMsgOnCaret(1, 0, 0, 0);
         }},
        {"note re-placed in its column", [](CQNDoc& d) { d.SetPakPosByNote(1, LastNote(d, 1, 7), 150, 0); }},
        {"measures spread evenly", [](CQNDoc& d) { d.UniformMeasWidth(); }},
        {"lines aligned", [](CQNDoc& d) { d.ScoreOrder(0); }},
        {"lines re-spaced", [](CQNDoc& d) { d.ScoreOrder(1); }},
        {"measure widths on both pages", [](CQNDoc& d) { d.SetMeasWidth(100, 5, 6); }},
        {"staff dragged down", [](CQNDoc& d) {
             d.ResetBackup();
             d.SetStaffPosByDelta(1, POINT{0, 15}, d.GetPage(0)->GetBlock(0), 1);
         }},
        {"ending", [](CQNDoc& d) { d.SetEndingRepeat(9, 10, 1, "1.", 0); }},
        {"bar types", [](CQNDoc& d) { d.SetMeasBarTypeEx(9, 10, 4, 0, 0); }},
        {"tempo ramp", [](CQNDoc& d) { d.SetTempo(9, 10, 60, 90, 1); }},
        {"accidental at a note", [](CQNDoc& d) {
             d.JumpToPage(0);
             CQNBlock* line = d.GetPage(0)->GetBlock(0);
             CQNMsg* note = FirstNote(d, 0, 1);
             CQNMeas* m = d.MainSystem()->GetMeas(0, 1);
             const POINT pt{line->m_rcBlock.left + line->MeasX(1) + m->MeasXToAbsX(note->m_nX),
                            line->m_rcBlock.top + line->StaffY(0) + note->m_nY};
             d.SetSymbol(1, pt, 1, 2, 1);
         }},
        {"coda into a measure column", [](CQNDoc& d) {
             d.ResetBackup();
             CQNMsg coda;
             coda.m_byKind = QNMSG_CODA;
             static_cast<void>(d.AddMsg(d.MainSystem()->GetMeas(1, 9), &coda, 1, 0));
         }},
        {"page text added", [](CQNDoc& d) {
             CQNMsg text;
             text.m_byKind = QNMSG_RICHTEXT;
             static_cast<void>(d.AddMsg(d.GetPage(1), &text, 1, 1));
         }},
    };
    Build();
    if (HasFatalFailure()) return;
    Reopen();
    if (HasFatalFailure()) return;
    const auto score = ExpectSaved(*doc);
    const CQNFileInfo setup = doc->m_FileInfo;
    // A measure of the lower staff on page 0, and an area over the symbols of a page of
    // its own put after the others (an area over a page of lines would back up all of
    // its measures, each allocation of which costs a reading of the score).
    auto select = [this]() {
        SelectMeasure(1, 1);
        ASSERT_EQ(doc->InsertPage(1, 1, 3), 1);  // after page 1, empty
        CQNPage* page = Page(2);
        ASSERT_NE(host::PageText(*doc, *page, RECT{20, 10, 220, 40}, "Sans", {{"Coda", 14, 1}}), nullptr);
        auto* e = new tagSelRect;
        e->m_nKind = SELRECT_AREA;
        e->m_pPage = page;
        e->m_rect = RECT{0, 0, 300, 60};
        doc->m_arrSelRect.Add(e);
        doc->JumpToPage(0);
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int refused = 0;
        for (long k = 0;; ++k) {
            ASSERT_LT(k, 5000);
            doc = Loaded(score);
            ASSERT_TRUE(doc);
            doc->m_FileInfo = setup;
            host::DrawOnce(*doc);
            select();
            doc->ResetBackup();
            const auto before = Canonical();
            alloc_hook::FailOneChecked(k);
            c.run(*doc);
            alloc_hook::Disarm();
            if (alloc_hook::Refused() == 0) break;  // every allocation of the command was tried
            ++refused;
            if (Canonical() == before) continue;
            EXPECT_EQ(doc->Feedback(), 1);
            EXPECT_EQ(Parting(Canonical(), before), "") << "allocation " << k;
        }
        EXPECT_GT(refused, 0);
    }
}

TEST_F(CommandUndoTest, OneFeedbackGivesBackTheScoreOfBeforeAndTwoTheCommandsResult) {
    struct Case {
        const char* name;
        std::function<void(CQNDoc&)> run;
        // Also with every page selected: off for a row that makes its own selection,
        // and for a command that with every page selected changes nothing.
        bool everyPage = true;
    };
    static unsigned char both[2] = {1, 1};
    const SHORT arch = 10, inset = -4, rise = 14;
    const Case cases[] = {
        // Commands on the selected notes.
        {"note attributes", [](CQNDoc& d) { d.ChangeNoteAttr(0, 0x45, 30, 3, 2, 4, 1, 0); }},
        {"duration", [](CQNDoc& d) { d.ChangeDurationSelNote(0, 4, 1, 0, 80, 0); }},
        {"duration to quarters, out of their beams", [](CQNDoc& d) { d.ChangeDurationSelNote(0, 2, 1, 0, 80, 0); }},
        {"voice", [](CQNDoc& d) { d.ChangeVoice(0, 2); }},
        {"stem direction", [](CQNDoc& d) { d.ChangeNoteDirection(0, 2); }},
        {"automatic stems and heads", [](CQNDoc& d) { d.ChangeToRaw(0); }},
        {"pitch", [](CQNDoc& d) { d.ChangePitchSelNote(0, 1, 1, 2, 0); }, false},
        {"note to a place", [](CQNDoc& d) { d.ChangeSelNoteOfY(0, -20, 1); }},
        {"notes to rests", [](CQNDoc& d) { d.ChangeSelNoteToRest(0); }},
        {"note size", [](CQNDoc& d) { d.SetNoteSize(0, 12); }},
        {"colour", [](CQNDoc& d) { d.SetColorOfSelElement(0, 0x0000FF); }},
        {"line thickness", [](CQNDoc& d) { d.SetThickOfSelGraph(0, 3); }},
        {"note marks", [](CQNDoc& d) { d.AddNoteMarkOnSelNote(0, 0, 8, 3); }},
        {"velocity", [](CQNDoc& d) { d.SetVelocitySelNote(0, 40, 90, 2); }},
        {"velocity reset", [](CQNDoc& d) { d.ResetVelocity(0); }},
        {"shown on the staff below", [](CQNDoc& d) { d.ViewNoteByWhichStaff(0, 0); }},
        {"shown on the staff above", [](CQNDoc& d) { d.SetMsgUpStaffView(0); }},
        {"shown on the staff below, cross-staff command", [](CQNDoc& d) { d.SetMsgDownStaffView(0); }},
        {"selection deleted", [](CQNDoc& d) { d.DeleteMsgOnSelRect(0); }},
        {"selection moved", [](CQNDoc& d) {
             if (d.SelRectMouseDrag(0, 1) != 1) return;
             d.JumpToMeas(10);
             d.SelRectMouseDrop(0, 0, 0);
         }},

        // Structure commands on the selection.
        {"nudged right", [](CQNDoc& d) { d.DetailMsgMove(0, 2); }},
        {"nudged up", [](CQNDoc& d) { d.DetailMsgMove(0, 3); }},
        {"grace notes", [](CQNDoc& d) {
             d.ResetBackup();
             d.ChangeToGrace(0);
         }},
        {"chords", [](CQNDoc& d) {
             // Also measure 7 of staff 1, whose undo step is the measure itself.
             RECT all{0, 0, 2000, 2000};
             CQNMeas* m = d.MainSystem()->GetMeas(1, 7);
             d.AddSelRect(SELRECT_MEAS, &all, m, nullptr, d.GetBlockByMeas(m));
             d.ResetBackup();
             d.MakeChord(1);
         }},
        {"respelled", [](CQNDoc& d) { d.ChangeAccidental(0, 3); }},
        {"marks stripped", [](CQNDoc& d) { d.SelNoteDelNoteMark(0); }},
        {"tie and slur sides", [](CQNDoc& d) { d.SelNoteChangeTieSlurDir(0, 0); }},
        {"secondary beams", [](CQNDoc& d) {
             // An area over the middle two of the beamed sixteenths of measure 1.
             auto* e = new tagSelRect;
             e->m_nKind = SELRECT_AREA;
             e->m_pPage = d.GetPage(0);
             const CQNBlock* line = d.GetPage(0)->GetBlock(0);
             const CQNMeas* m = d.MainSystem()->GetMeas(0, 1);
             const LONG x0 = line->m_rcBlock.left + line->MeasX(1);
             const LONG y = line->m_rcBlock.top + line->StaffY(0);
             e->m_rect = RECT{x0 + m->MeasXToAbsX(140), y - 60, x0 + m->MeasXToAbsX(165), y + 20};
             d.m_arrSelRect.Add(e);
             d.MakeSubBeam(1);
         }},
        {"placed by time", [](CQNDoc& d) {
             d.ResetBackup();
             d.NoteSpaceOrder(0);
         }},

        // Commands at the caret and on the score.
        {"caret column placed by time", [](CQNDoc& d) {
             d.RemoveAllSelRect(1, 0);
             d.JumpToMeas(6);
             d.ResetBackup();
             d.NoteSpaceOrder(0);
         }},
        {"note deleted at the caret", [](CQNDoc& d) {
             d.JumpToMeas(6);
             d.m_nCaretX = 0;
             d.DeleteMsgOnCaret(1, 0, 0, 0);
         }},
        {"note re-placed in its column", [](CQNDoc& d) { d.SetPakPosByNote(1, LastNote(d, 1, 7), 150, 0); }},
        {"ties and slurs over beams", [=](CQNDoc& d) { d.AutoTieSlur(arch, inset, rise, 0); }},
        {"free slur from a note slur", [](CQNDoc& d) {
             CQNMsg* note = FirstNote(d, 0, 7);
             CQNMsg* slur = FindMsg(note, [](const CQNMsg* p) { return p->m_byKind == QNMSG_SLUR; });
             d.MakeGraphSlurFromNoteSlur(slur);
         }},
        {"measures spread evenly", [](CQNDoc& d) { d.UniformMeasWidth(); }},
        {"measures inserted", [](CQNDoc& d) { d.InsertMeasures(4, 2, 0, 2, both, 1); }},
        {"staff inserted", [](CQNDoc& d) { d.InsertStaves(0, 1, 0, 1, 1002, 0, 0); }},
        {"lines aligned", [](CQNDoc& d) { d.ScoreOrder(0); }},
        {"lines re-spaced", [](CQNDoc& d) { d.ScoreOrder(1); }},
        {"measures spread evenly in each line", [](CQNDoc& d) { d.ScoreOrder(3); }},
        {"measure widths on both pages", [](CQNDoc& d) { d.SetMeasWidth(100, 5, 6); }},
        {"staff dragged down", [](CQNDoc& d) {
             d.ResetBackup();
             d.SetStaffPosByDelta(1, POINT{0, 15}, d.GetPage(0)->GetBlock(1), 1);
         }},
        // Drags with backups join the step: the lines the widths changed keep their state
        // of before it.
        {"measure widths, then bar lines and a staff dragged", [](CQNDoc& d) {
             d.SetMeasWidth(100, 5, 6);
             EXPECT_EQ(d.SetMeasPosByDelta(POINT{-20, 0}, d.GetPage(0)->GetBlock(1), 1), 1);
             EXPECT_EQ(d.SetStaffPosByDelta(1, POINT{0, 15}, d.GetPage(0)->GetBlock(0), 1), 1);
         }},
        // With every page selected the ossia line is selected too, and these go to
        // its staff, which holds three measures.
        {"ending", [](CQNDoc& d) { d.SetEndingRepeat(1, 2, 1, "1.", 0); }},
        {"bar types", [](CQNDoc& d) { d.SetMeasBarTypeEx(2, 7, 4, 0, 0); }},
        {"bar types of a range", [](CQNDoc& d) {
             d.ResetBackup();
             d.SetMeasBarType(1, 2, 2, 3, 0);
         }},
        {"time signature in the ossia", [](CQNDoc& d) {
             // The ossia line's staff selected in its line: the signature goes there,
             // each measure backed up.
             SelectOssia(d);
             d.ResetBackup();
             EXPECT_EQ(d.SetPakToMeas(1, 3, 4, 1, 0, 1), 1);
         }},
        // The clef command, binding and removing a curve leave the undo step to their
        // caller: the host backs up what they change.
        {"clef entered", [](CQNDoc& d) {
             // A treble clef at the head of measure 7 of staff 1 (bass) governs it and
             // the measures after it.
             d.ResetBackup();
             EXPECT_EQ(d.GetStaff(1, 0)->ObjectBackup(), 1);
             EXPECT_EQ(d.UpdateClefType(d.MainSystem()->GetMeas(1, 7), kTrebleClef, 0), 1);
         }},
        {"slur bound across lines", [](CQNDoc& d) {
             d.ResetBackup();
             EXPECT_EQ(d.GetStaff(1, 0)->ObjectBackup(), 1);
             EXPECT_TRUE(host::Slur(d, LastNote(d, 1, 2), FirstNote(d, 1, 3)));
         }},
        {"tie removed", [](CQNDoc& d) {
             CQNMsg* note = LastNote(d, 0, 5);
             d.ResetBackup();
             EXPECT_EQ(d.MainSystem()->GetMeas(0, 5)->ObjectBackup(), 1);
             d.TieSlurMsgDelProc(note);
         }},
        {"tie bound with the tie tool", [](CQNDoc& d) {
             // Across the bar to the next measure's first note, its own undo step.
             const SHORT* v = d.m_CtrlTool.m_wTieSlur;
             EXPECT_EQ(d.BindByTieInTool(LastNote(d, 0, 10), v[2], v[1], v[0], 1, 0), 1);
         }},
        {"pasted at the caret", [](CQNDoc& d) {
             // Measure 1 of staff 0 copied, pasted at the head of measure 9.
             d.RemoveAllSelRect(1, 0);
             RECT all{0, 0, 2000, 2000};
             CQNMeas* m = d.MainSystem()->GetMeas(0, 1);
             d.AddSelRect(SELRECT_MEAS, &all, m, nullptr, d.GetBlockByMeas(m));
             BYTE* blob = nullptr;
             const DWORD size = d.CopyDataToMem(&blob, 0, 0);
             ASSERT_GT(size, 0u);
             d.RemoveAllSelRect(1, 0);
             d.JumpToMeas(9);
             d.m_nCaretX = 0;
             EXPECT_EQ(d.PastMemoryTo(blob, size, 0, 0, 0), 1);
             delete[] blob;
         }, false},
        {"pasted over the selection", [](CQNDoc& d) {
             // The area over page 0's symbols and first measures pasted over measure 9
             // of staff 0, selected: its content goes, the page symbols come on page 1.
             BYTE* blob = nullptr;
             const DWORD size = d.CopyDataToMem(&blob, 0, 0);
             ASSERT_GT(size, 0u);
             d.RemoveAllSelRect(1, 0);
             RECT all{0, 0, 2000, 2000};
             CQNMeas* m = d.MainSystem()->GetMeas(0, 9);
             d.AddSelRect(SELRECT_MEAS, &all, m, nullptr, d.GetBlockByMeas(m));
             d.JumpToMeas(9);
             EXPECT_EQ(d.PastMemoryTo(blob, size, 0, 0, 0), 1);
             delete[] blob;
         }, false},
        {"pasted at the caret over a selection elsewhere", [](CQNDoc& d) {
             // Measure 3 of staff 1 copied and left selected, pasted at the head of
             // measure 4: the selection goes, the caret's measure takes the paste and
             // pushes its own notes aside.
             d.RemoveAllSelRect(1, 0);
             RECT all{0, 0, 2000, 2000};
             CQNMeas* m = d.MainSystem()->GetMeas(1, 3);
             d.AddSelRect(SELRECT_MEAS, &all, m, nullptr, d.GetBlockByMeas(m));
             BYTE* blob = nullptr;
             const DWORD size = d.CopyDataToMem(&blob, 0, 0);
             ASSERT_GT(size, 0u);
             d.JumpToMeas(5);
             d.m_nCaretX = 0;
             EXPECT_EQ(d.PastMemoryTo(blob, size, 0, 0, 0), 1);
             delete[] blob;
         }, false},
        {"selection dropped as a copy", [](CQNDoc& d) {
             if (d.SelRectMouseDrag(0, 0) != 1) return;
             d.JumpToMeas(10);
             d.SelRectMouseDrop(0, 0, 0);
         }},
        {"sharp set on a tied note", [](CQNDoc& d) {
             // The accidental tool on the last note of measure 2, tied across the line:
             // the whole tie chain takes the sharp, forced.
             CQNMsg* note = LastNote(d, 0, 2);
             const CQNBlock* line = d.GetPage(0)->GetBlock(0);
             const POINT pt{line->m_rcBlock.left + line->MeasX(2) + d.MainSystem()->GetMeas(0, 2)->MeasXToAbsX(note->m_nX) + 3,
                            line->m_rcBlock.top + line->StaffY(0) + note->m_nY};
             EXPECT_EQ(d.SetSymbol(0, pt, 1, 2, 0), 1);
         }},
        {"note moved in its column by time", [](CQNDoc& d) {
             // In the caret's line.
             d.ChangeXByTime(LastNote(d, 1, 1), 200, 1);
         }},
        {"notes spaced", [](CQNDoc& d) { d.SetNoteSpace(0, 6, 8, 0, 0, 1); }},
        {"lines re-flowed and fitted", [](CQNDoc& d) { d.SetNoteSpace(1, 0, 11, 1, 1, 1); }},
        {"tempo ramp", [](CQNDoc& d) { d.SetTempo(0, 8, 60, 90, 1); }},
        {"staff pasted", [](CQNDoc& d) { EXPECT_EQ(d.GetStaff(0, 0)->Paste(d.GetStaff(1, 0), 0, 0, 5, 1, 1, 1), 1); }},
        {"clef symbol deleted", [](CQNDoc& d) {
             CQNMsg* clef = FindMsg(d.MainSystem()->GetMeas(0, 4), [](const CQNMsg* p) { return p->m_byKind == QNMSG_CLEF; });
             d.DeleteMsg(clef, 1);
         }},
        {"note entered", [](CQNDoc& d) {
             // At the head of measure 9 of staff 1, in voice 2, as a click places it.
             d.JumpToPage(1);
             CQNBlock* line = d.GetPage(1)->GetBlock(1);
             CQNMeas* m = d.MainSystem()->GetMeas(1, 9);
             const POINT pt{line->m_rcBlock.left + line->MeasX(0) + m->MeasXToAbsX(0),
                            line->m_rcBlock.top + line->StaffY(1) - 20};
             ASSERT_EQ(d.GetPointedMeas(pt, nullptr, 1, nullptr), m);
             d.InsertNewNoteMsg(pt, QNMSG_NOTE, 0, 3, 2, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0);
         }},
        {"symbol deleted", [](CQNDoc& d) {
             d.ResetBackup();
             EXPECT_EQ(d.MainSystem()->GetMeas(0, 9)->ObjectBackup(), 1);
             d.DeleteMsg(FirstNote(d, 0, 9), 1);
         }},
        {"coda into a measure column", [](CQNDoc& d) {
             d.ResetBackup();
             CQNMsg coda;
             coda.m_byKind = QNMSG_CODA;
             EXPECT_NE(d.AddMsg(d.MainSystem()->GetMeas(1, 6), &coda, 1, 0), nullptr);
         }},
        {"lyric dragged sideways", [](CQNDoc& d) {
             CQNMsg* lyric = FindMsg(FirstNote(d, 0, 6), [](const CQNMsg* p) { return p->m_byKind == QNMSG_LYRIC; });
             CTempLyricMsg t;
             t.CQNMsg::operator=(*lyric);
             PlayGesture(t, d, nullptr, {{100, 100}, {117, 100}}, lyric);
         }},
        {"page text added", [](CQNDoc& d) {
             CQNMsg text;
             text.m_byKind = QNMSG_RICHTEXT;
             EXPECT_NE(d.AddMsg(d.GetPage(1), &text, 1, 1), nullptr);
         }},
    };
    Keep();
    if (HasFatalFailure()) return;
    for (bool everyPage : {false, true}) {
        for (const Case& c : cases) {
            if (everyPage && !c.everyPage) continue;
            SCOPED_TRACE(std::string(c.name) + (everyPage ? ", every page selected" : ", a selection"));
            Fresh();
            if (HasFatalFailure()) return;
            if (everyPage)
                SelectEveryPage();
            else
                SelectOnBothPages();
            doc->ResetBackup();
            const auto before = Canonical();

            c.run(*doc);
            ExpectUndoThenRedo(*this, before);
        }
    }
}

// A command that takes an undo step of its own starts it afresh: undo after it gives
// back the score of just before it, not also the earlier command's change, whose step
// was still pending in measures the command may never have touched.
TEST_F(CommandUndoTest, ACommandWithAStepOfItsOwnDropsThePendingStep) {
    struct Case {
        const char* name;
        std::function<void(CQNDoc&)> run;
    };
    const SHORT arch = 10, inset = -4, rise = 14;
    const Case cases[] = {
        {"tempo ramp", [](CQNDoc& d) { d.SetTempo(9, 10, 60, 90, 1); }},
        {"ending", [](CQNDoc& d) { EXPECT_EQ(d.SetEndingRepeat(9, 10, 1, "1.", 0), 1); }},
        {"bar types", [](CQNDoc& d) { EXPECT_EQ(d.SetMeasBarTypeEx(9, 10, 4, 0, 0), 1); }},
        {"measure view", [](CQNDoc& d) { d.SetMeasViewAttr(1, 9, 10, 0x11); }},
        {"measure widths", [](CQNDoc& d) { d.SetMeasWidth(100, 9, 10); }},
        {"grace notes", [](CQNDoc& d) { d.ChangeToGrace(0); }},
        {"chords", [](CQNDoc& d) { d.MakeChord(1); }},
        {"shown on the staff below", [](CQNDoc& d) { d.ViewNoteByWhichStaff(0, 0); }},
        {"tied", [=](CQNDoc& d) { d.BindByTie(0, arch, inset, rise, 0); }},
        {"tied to the next notes", [=](CQNDoc& d) { d.BindByTie1(0, arch, inset, rise, 0); }},
        {"slurred", [=](CQNDoc& d) { EXPECT_EQ(d.BindBySlur(0, arch, inset, rise, 0), 1); }},
        {"note entered in the caret's measure", [](CQNDoc& d) {
             d.RemoveAllSelRect(1, 0);
             d.JumpToMeas(11);
             CQNMsg proto;
             proto.m_byKind = QNMSG_NOTE;
             proto.m_byVoice = 2;
             proto.m_wLengthCode = 3;
             proto.m_nX = 0;
             proto.m_nY = -20;
             EXPECT_NE(d.InsertNoteMsgInCurrentMeas(&proto, 0, 1, 1, 0, 0, nullptr), nullptr);
         }},
    };
    OnFreshScores(cases, [&](const Case& c) {
        // An earlier command's step, still pending over the selected measures.
        SelectOnBothPages();
        doc->ResetBackup();
        doc->SetVelocitySelNote(0, 40, 90, 2);
        const auto before = Canonical();

        c.run(*doc);
        ExpectUndoThenRedo(*this, before);
    });
}

// After edits that leave the score in a state a command's backup must reach past (a
// staff's first measure with a clef of its own, lines laid out without width), the
// command's undo step still gives back the score of before, and redo its result.
TEST_F(CommandUndoTest, AfterEarlierEditsUndoGivesBackTheScoreOfBefore) {
    struct Case {
        const char* name;
        std::function<void(CommandUndoTest&)> prepare;
        std::function<void(CQNDoc&)> run;
    };
    const Case cases[] = {
        {"placed by time: the first measure's clef goes to the staff's head",
         [](CommandUndoTest& t) {
             const short clef = t.doc->GetStaff(1, 0)->m_byClef == kTrebleClef ? kBassClef : kTrebleClef;
             ASSERT_EQ(t.doc->SetClefToMeas(1, 0, static_cast<unsigned char>(clef)), 1);
             t.SelectMeasure(1, 0);
         },
         [](CQNDoc& d) { d.NoteSpaceOrder(0); }},
        {"notes of the caret's staff spaced, a measure below given another clef",
         [](CommandUndoTest& t) {
             // Its notes keep their places and no longer sound their keys: spacing
             // staff 0 leaves them as they are.
             const short clef = t.doc->GetStaff(1, 0)->m_byClef == kTrebleClef ? kBassClef : kTrebleClef;
             ASSERT_EQ(t.doc->SetClefToMeas(1, 2, static_cast<unsigned char>(clef)), 1);
             t.doc->m_nCurStaff = 0;
             ASSERT_EQ(t.doc->JumpToMeas(1), 1);
             ASSERT_EQ(t.doc->m_pCurStaff, t.doc->GetStaff(0, 0));
         },
         [](CQNDoc& d) { d.SetNoteSpace(0, 0, 11, 0, 0, 0); }},
        {"note attributes on lines laid out without width",
         [](CommandUndoTest& t) {
             t.doc->m_FileInfo.m_lPrintWidth = 0;
             t.doc->UpdatePage(0);
             t.doc->JumpToPage(0);
             RECT everywhere{-30000, -30000, 30000, 30000};
             t.doc->AddSelRect(SELRECT_AREA, &everywhere, nullptr, nullptr, nullptr);
         },
         [](CQNDoc& d) { d.ChangeNoteAttr(0, 0x45, 30, 3, 2, 4, 1, 0); }},
        {"colour on a measure of no width, its notes right of its bar lines",
         [](CommandUndoTest& t) {
             t.doc->m_FileInfo.m_lPrintWidth = 20;
             t.doc->UpdatePage(0);
             t.doc->JumpToPage(0);
             // An area over the right of the first head of the line's last measure,
             // which is drawn past the measure's end.
             const CQNBlock* line = t.Line(0, 0);
             const short col = static_cast<short>(line->m_nMeasCount - 1);
             CQNMeas* m = t.Meas(0, line->m_nFirstMeas + col);
             CQNMsg* note = FirstNote(*t.doc, 0, static_cast<short>(line->m_nFirstMeas + col));
             ASSERT_NE(note, nullptr);
             ASSERT_GT(note->m_arrCtrlPoint.GetSize(), 0);
             const RECT& head = note->m_arrCtrlPoint.GetAt(0)->m_rect;
             const LONG x = line->m_rcBlock.left + line->MeasX(col) + m->GetRealPosX(note) + head.left;
             const LONG y = line->m_rcBlock.top + line->StaffY(0) + note->m_nY;
             ASSERT_GT(x, line->m_rcBlock.left + line->MeasX(col + 1) + 10) << "the head stands inside its measure";
             RECT area{x + 2, y - 20, x + 300, y + 20};
             t.doc->AddSelRect(SELRECT_AREA, &area, nullptr, nullptr, nullptr);
         },
         [](CQNDoc& d) { d.SetColorOfSelElement(0, 0x0000FF); }},
        {"tempo over a tie, a staff inserted above it",
         [](CommandUndoTest& t) {
             // The new staff leads every line; the lines keep its chord position last.
             ASSERT_EQ(t.doc->InsertStaves(0, 1, 0, 0, 1002, 0, 0), 1);
         },
         // The tie from measure 2 widens the backup to the tied staff.
         [](CQNDoc& d) { d.SetTempo(2, 3, 60, 90, 1); }},
        {"staff dragged down under notes shown on it from the staff above",
         [](CommandUndoTest& t) {
             t.SelectMeasure(0, 1);
             t.doc->ViewNoteByWhichStaff(0, 0);
             // Saved and opened again: the measures list the notes shown elsewhere.
             t.Reopen();
         },
         [](CQNDoc& d) { EXPECT_EQ(d.SetStaffPosByDelta(1, POINT{0, 15}, d.GetPage(0)->GetBlock(0), 1), 1); }},
        {"selection deleted: it is tested on the ossia line of the current page too",
         [](CommandUndoTest& t) {
             // An area of page 1 where page 0 shows its ossia line, page 0 current.
             t.doc->JumpToPage(1);
             const RECT& ossia = t.Page(0)->m_arrOssiaBlock.GetAt(0)->m_rcBlock;
             RECT area{0, ossia.top - 20, 600, ossia.bottom + 40};
             t.doc->AddSelRect(SELRECT_AREA, &area, nullptr, nullptr, nullptr);
             t.doc->JumpToPage(0);
         },
         [](CQNDoc& d) { EXPECT_EQ(d.DeleteMsgOnSelRect(0), 1); }},
        {"tempo where an ossia's tie ends",
         [](CommandUndoTest& t) {
             // An ossia of measures 4 and 5 (0-based): its last note's tie still ends
             // on measure 6 of the staff it was copied from.
             t.doc->JumpToPage(0);
             ASSERT_EQ(t.doc->InsertOssia(POINT{300, 900}, 0, 0, 5, 6, 0x0F, 0, 70), 1);
         },
         // The tie into measure 6 widens the backup to the staff.
         [](CQNDoc& d) { d.SetTempo(6, 6, 90, 90, 0); }},
    };
    OnFreshScores(cases, [&](const Case& c) {
        c.prepare(*this);
        if (HasFatalFailure()) return;
        doc->ResetBackup();
        const auto before = Canonical();
        c.run(*doc);
        ExpectUndoThenRedo(*this, before);
    });
}

namespace {

// Commands that delete measures, staves, lines or pages and take no undo step of
// their own.
struct Deletion {
    const char* name;
    std::function<void(CQNDoc&)> run;
};
std::vector<Deletion> DeletionsWithoutUndo() {
    return {
        {"measures deleted", [](CQNDoc& d) { EXPECT_EQ(d.DeleteMeasure(6, 8, 0), 3); }},
        {"measures of a staff deleted", [](CQNDoc& d) { EXPECT_EQ(d.DeleteMeasOnStaff(6, 8, 1, 0), 1); }},
        {"staff deleted", [](CQNDoc& d) { EXPECT_EQ(d.DeleteStaves(1, 1, 0), 1); }},
        {"page deleted", [](CQNDoc& d) { EXPECT_EQ(d.DeletePages(1, 1), 0); }},
        {"measures made one rest", [](CQNDoc& d) { d.CompressRest(6, 3, 50, LOGFONTA{}); }},
        // Layouts that delete lines and pages.
        {"score laid out again", [](CQNDoc& d) { d.UpdatePage(0); }},
        {"six measures a line", [](CQNDoc& d) { EXPECT_EQ(d.SetAllBlockMeasCount(6), 1); }},
        {"six measures in the first line", [](CQNDoc& d) { EXPECT_EQ(d.SetBlockMeasCount(0, 0, 6), 1); }},
        {"four lines a page", [](CQNDoc& d) { EXPECT_EQ(d.SetAllPageBlockCount(4), 1); }},
        {"page layout of another score", [](CQNDoc& d) {
             // The same score laid out six measures a line.
             CMemFile file;
             ASSERT_EQ(d.Save(&file), 1);
             auto other = Loaded(MemFileBytes(file));
             ASSERT_TRUE(other);
             other->m_FileInfo = d.m_FileInfo;
             ASSERT_EQ(other->SetAllBlockMeasCount(6), 1);
             EXPECT_EQ(d.CopyPageLayoutFrom(other.get()), 1);
         }},
    };
}

}  // namespace

// A command that takes no undo step of its own and deletes measures, staves, lines or
// pages leaves no earlier step behind that names them: Feedback after it changes
// nothing.
TEST_F(CommandUndoTest, ADeletionWithoutUndoLeavesNoEarlierStepBehind) {
    using Case = Deletion;
    const auto cases = DeletionsWithoutUndo();
    OnFreshScores(cases, [&](const Case& c) {
        // An earlier command's step, still pending: page 1, its first line and a
        // measure of staff 1 there, whose first note it deleted.
        doc->ResetBackup();
        ASSERT_EQ(Page(1)->Backup(), 1);
        ASSERT_EQ(Line(1, 0)->ObjectBackup(), 1);
        ASSERT_EQ(Meas(1, 7)->ObjectBackup(), 1);
        ASSERT_EQ(doc->DeleteMsg(FirstNote(*doc, 1, 7), 1), 1);

        c.run(*doc);
        const auto after = Canonical();
        EXPECT_EQ(doc->Feedback(), 1);
        EXPECT_EQ(Parting(Canonical(), after), "");
    });
}

namespace {

// The first beam of a measure of the score, null for none.
CQNMsg* FirstBeam(CQNMeas& m) {
    return FindMsg(&m, [](const CQNMsg* p) { return p->m_byKind == QNMSG_BEAM; });
}

// What the document's selection state names: the selection and its snapshot, the
// caret, the mouse cursor and the pointed beam and chord.
struct Named {
    std::vector<const void*> objects;
    std::vector<const CQNMsg*> symbols;
};
Named NamedBy(const CQNDoc& d) {
    Named n;
    for (const auto* pList : {&d.m_arrSelRect, &d.m_arrSelRectSnap})
        for (int i = 0; i < pList->GetSize(); ++i) {
            const tagSelRect* e = pList->GetAt(i);
            n.objects.insert(n.objects.end(), {e->m_pPage, e->m_pBlock, e->m_pStaff, e->m_pMeas});
        }
    n.objects.insert(n.objects.end(), {d.m_pCurPage, d.m_pCurBlock, d.m_pCurStaff, d.m_pCurMeas, d.m_CursorInfo.pBlock,
                                       d.m_CursorInfo.pMeas, d.m_CursorInfo.pStaff});
    n.symbols = {d.m_pPointedBeam, d.m_pPointedChord};
    return n;
}

// The pages, lines, staves and measures of the document, and the symbols of its measures.
Named Alive(CQNDoc& d) {
    Named n;
    for (short p = 0; p < d.GetPageNum(); ++p) {
        CQNPage* pPage = d.GetPage(p);
        n.objects.push_back(pPage);
        for (const auto* pLines : {&pPage->m_arrBlock, &pPage->m_arrOssiaBlock})
            for (int b = 0; b < pLines->GetSize(); ++b) n.objects.push_back(pLines->GetAt(b));
    }
    std::function<void(CQNObject*)> walk = [&](CQNObject* pOwner) {
        ForEachMsg(pOwner, [&](CQNMsg* pMsg) {
            n.symbols.push_back(pMsg);
            walk(pMsg);
        });
    };
    for (int i = 0; i < d.m_arrSystem.GetSize(); ++i) {
        CQNSystem* pSystem = d.m_arrSystem.GetAt(i);
        for (const auto* pStaves : {&pSystem->m_arrStaff, &pSystem->m_arrOssiaStaff})
            for (int s = 0; s < pStaves->GetSize(); ++s) {
                CQNStaff* pStaff = pStaves->GetAt(s);
                n.objects.push_back(pStaff);
                for (LONG m = 0; m < pStaff->GetMeasNum(); ++m) {
                    n.objects.push_back(pStaff->GetMeas(m));
                    walk(pStaff->GetMeas(m));
                }
            }
    }
    return n;
}

template <class T>
bool Holds(const std::vector<T>& list, T p) {
    return std::find(list.begin(), list.end(), p) != list.end();
}

}  // namespace

// Whatever deletes measures, staves, lines or pages (the commands without an undo step
// of their own, undo and redo that put copies in place, whose step a later command
// then drops) leaves nothing of the selection state naming what went: every page,
// line, staff and measure, and symbols of two levels, were named before.
TEST_F(CommandUndoTest, NoSelectionStateNamesWhatWasDeleted) {
    auto cases = DeletionsWithoutUndo();
    const auto stepped = [](std::function<void(CQNDoc&)> backup, int nFeedbacks) {
        return [backup, nFeedbacks](CQNDoc& d) {
            d.ResetBackup();
            backup(d);
            // Undo puts the step's copies in place whether or not the score changed.
            for (int i = 0; i < nFeedbacks; ++i) EXPECT_EQ(d.Feedback(), 1);
            // The copies the step held go with it.
            d.ResetBackup();
        };
    };
    const auto staffStep = [](CQNDoc& d) { ASSERT_EQ(d.MainSystem()->GetStaff(0)->ObjectBackup(), 1); };
    const auto lineStep = [](CQNDoc& d) {
        ASSERT_EQ(d.GetBlockByMeas(d.MainSystem()->GetMeas(0, 7))->ObjectBackup(), 1);
        ASSERT_EQ(d.MainSystem()->GetMeas(0, 7)->ObjectBackup(), 1);
    };
    const auto pageStep = [](CQNDoc& d) { ASSERT_EQ(d.GetPage(1)->Backup(), 1); };
    const auto wholeStep = [](CQNDoc& d) { ASSERT_EQ(d.Backup(1), 1); };
    cases.push_back({"undo of a staff step", stepped(staffStep, 1)});
    cases.push_back({"undo of a line and measure step", stepped(lineStep, 1)});
    cases.push_back({"redo of a line and measure step", stepped(lineStep, 2)});
    cases.push_back({"undo of a page step", stepped(pageStep, 1)});
    cases.push_back({"undo of a whole-document step", stepped(wholeStep, 1)});
    cases.push_back({"redo of a whole-document step", stepped(wholeStep, 2)});
    cases.push_back({"a score of more staves imported", [](CQNDoc& d) {
                         CQNDoc other;
                         other.m_FileInfo = d.m_FileInfo;
                         ASSERT_EQ(other.CreateDocument(3, 4, 1, 4, 4), 1);
                         // The page setup and the stream, as a score file holds them.
                         CMemFile file;
                         ASSERT_GT(other.m_FileInfo.Write(&file), 0);
                         ASSERT_EQ(other.Save(&file), 1);
                         auto bytes = MemFileBytes(file);
                         CMemFile in(bytes.data(), static_cast<UINT>(bytes.size()));
                         EXPECT_EQ(d.ImportQNC(&in, nullptr, 0), 1);
                     }});
    cases.push_back({"the ossia line deleted", [](CQNDoc& d) {
                         d.JumpToPage(0);
                         ASSERT_EQ(d.IsOssiaSelected(), 1);
                         d.DeleteOssia();
                     }});
    OnFreshScores(cases, [&](const Deletion& c) {
        // The caret and the mouse cursor on staff 1, measure 7 (a jump empties the
        // selection); a beam of measure 7 and a note in it pointed at.
        CQNMeas* pMeas = Meas(1, 7);
        doc->JumpToMeas(7);
        doc->m_nCurStaff = 1;
        doc->m_pCurStaff = Staff(1);
        doc->m_pCurMeas = pMeas;
        doc->m_CursorInfo.pBlock = doc->GetBlockByMeas(pMeas);
        doc->m_CursorInfo.pMeas = pMeas;
        doc->m_CursorInfo.pStaff = Staff(1);
        doc->m_pPointedBeam = FirstBeam(*Meas(0, 7));
        ASSERT_NE(doc->m_pPointedBeam, nullptr);
        doc->m_pPointedChord = doc->m_pPointedBeam->GetMsg(0);
        ASSERT_NE(doc->m_pPointedChord, nullptr);
        doc->RemoveAllSelRect(1, 0);
        for (short p = 0; p < doc->GetPageNum(); ++p) {
            CQNPage* pPage = Page(p);
            Select(SELRECT_AREA, pPage, nullptr, nullptr, nullptr);
            for (const auto* pLines : {&pPage->m_arrBlock, &pPage->m_arrOssiaBlock})
                for (int b = 0; b < pLines->GetSize(); ++b) {
                    CQNBlock* pLine = pLines->GetAt(b);
                    for (short s = 0; s < pLine->GetStaffNum(); ++s) {
                        CQNStaff* pStaff = pLine->GetStaff(s);
                        Select(SELRECT_BLOCK_STAFF, pPage, pLine, pStaff, nullptr);
                        for (LONG m = pLine->m_nFirstMeas; m < pLine->m_nFirstMeas + pLine->m_nMeasCount; ++m)
                            if (CQNMeas* pMeas = pStaff->GetMeas(m)) Select(SELRECT_MEAS, pPage, pLine, nullptr, pMeas);
                    }
                }
        }
        for (short s = 0; s < Score()->GetStaffNum(); ++s) Select(SELRECT_STAFF, nullptr, nullptr, Staff(s), nullptr);
        doc->IsSelChanged();
        doc->IsSelChanged();
        ASSERT_EQ(doc->m_arrSelRectSnap.GetSize(), doc->m_arrSelRect.GetSize());

        c.run(*doc);
        const Named named = NamedBy(*doc);
        const Named alive = Alive(*doc);
        for (const void* p : named.objects)
            EXPECT_TRUE(!p || Holds(alive.objects, p)) << "names an object the document no longer holds";
        for (const CQNMsg* p : named.symbols)
            EXPECT_TRUE(!p || Holds(alive.symbols, p)) << "points at a symbol the document no longer holds";
    });
}

// The copies an undo step holds are no objects of the document: their going (a later
// command drops the step) leaves the selection state as it was.
TEST_F(CommandUndoTest, AStepsCopiesGoingLeaveTheSelectionStateAlone) {
    Keep();
    ASSERT_FALSE(HasFatalFailure());
    Fresh();
    ASSERT_FALSE(HasFatalFailure());
    CQNMeas* pMeas = Meas(0, 7);
    CQNBlock* pLine = doc->GetBlockByMeas(pMeas);
    doc->JumpToMeas(7);
    doc->RemoveAllSelRect(1, 0);
    SelectMeasure(0, 7);
    Select(SELRECT_BLOCK_STAFF, pLine->m_pPage, pLine, Staff(1), nullptr);
    doc->IsSelChanged();
    doc->m_CursorInfo.pBlock = pLine;
    doc->m_pPointedBeam = FirstBeam(*pMeas);
    ASSERT_NE(doc->m_pPointedBeam, nullptr);
    doc->m_pPointedChord = doc->m_pPointedBeam->GetMsg(0);
    doc->ResetBackup();
    const Named before = NamedBy(*doc);

    ASSERT_EQ(pLine->m_pPage->Backup(), 1);
    ASSERT_EQ(pLine->ObjectBackup(), 1);
    ASSERT_EQ(pMeas->ObjectBackup(), 1);
    ASSERT_EQ(Staff(1)->ObjectBackup(), 1);
    ASSERT_EQ(doc->Backup(1), 1);

    EXPECT_EQ(doc->m_arrSelRect.GetSize(), 2);
    EXPECT_EQ(doc->IsSelChanged(), 0);
    const Named after = NamedBy(*doc);
    EXPECT_EQ(after.objects, before.objects);
    EXPECT_EQ(after.symbols, before.symbols);
}

// A staff of a line selected, and the page layout of another score copied in: the line
// went with the old layout, and the next whole-document backup read it.
TEST_F(CommandUndoTest, APageLayoutCopiedInLeavesNoSelectionOfTheLinesGone) {
    std::ifstream in(std::string(KESTRUNE_TEST_DATA_DIR) + "/voice-cello.stream", std::ios::binary);
    const streambytes::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    doc = Loaded(bytes);
    ASSERT_TRUE(doc);
    host::DrawOnce(*doc);
    doc->RemoveAllSelRect(1, 0);
    doc->JumpToPage(0);
    CQNBlock* line = doc->GetPage(0)->GetBlock(0);
    doc->AddSelRect(SELRECT_BLOCK_STAFF, &line->m_rcBlock, nullptr, line->GetStaff(0), line);
    auto src = Loaded(ExpectSaved(*doc));
    ASSERT_TRUE(src);
    src->m_FileInfo = doc->m_FileInfo;
    ASSERT_EQ(src->SetAllBlockMeasCount(2), 1);

    EXPECT_EQ(doc->CopyPageLayoutFrom(src.get()), 1);
    EXPECT_EQ(doc->m_arrSelRect.GetSize(), 0);
    EXPECT_EQ(doc->Backup(1), 1);
}

// A command that takes no undo step of its own but changes the score leaves no earlier
// step behind: undoing that step over the newer change would take back part of it
// inside the older step's measures only. Feedback after it changes nothing; a command
// that refuses leaves the earlier step to undo.
TEST_F(CommandUndoTest, AChangeWithoutUndoLeavesNoEarlierStepBehind) {
    struct Case {
        const char* name;
        std::function<void(CQNDoc&)> run;
        bool refused = false;
        std::function<void(CQNDoc&)> prepare = nullptr;  // before the earlier step
    };
    static char text[] = "3+2+2";
    static char none[] = "";
    static unsigned char firstOnly[2] = {1, 0};
    static unsigned char secondOnly[2] = {0, 1};
    static unsigned char both[2] = {1, 1};
    const Case cases[] = {
        {"key signature", [](CQNDoc& d) { d.ChangeKeySignature(0, 11, 0, 1, 2, 0x01 | 0x04, 0); }},
        {"user-made key signature", [](CQNDoc& d) {
             CQNMsg key;
             key.m_byKind = QNMSG_KEYSIGN;
             EXPECT_EQ(d.ChangeCustomKeySign(0, 3, 1, key, 0, 0), 1);
         }},
        {"tempo", [](CQNDoc& d) {
             d.JumpToMeas(1);
             d.ChangeTempo(72, 0);
         }},
        {"tuplets", [](CQNDoc& d) { d.SetTuplet(0, 0x0203, 0, 0); }},
        {"time signature", [](CQNDoc& d) { EXPECT_EQ(d.SetPakToMeas(1, 3, 4, 1, 0, 1), 1); }},
        {"time signature as text", [](CQNDoc& d) { EXPECT_EQ(d.SetPakToMeas(1, 3, 7, 8, text, nullptr, 1, 0, 1), 1); }},
        {"time signature as stored", [](CQNDoc& d) {
             EXPECT_EQ(d.SetPakToMeas(1, 100, 720, 0, 3, 4, nullptr, nullptr), 1);
         }},
        {"grace marks of a mixed beam", [](CQNDoc& d) { d.UpdateBeamOfGraceNote(); }, false, [](CQNDoc& d) {
             // The second of measure 1's beamed sixteenths made a grace note.
             CQNMeas* m = d.MainSystem()->GetMeas(0, 1);
             for (short i = 0; i < m->GetMsgNum(); ++i)
                 if (CQNMsg* beam = m->GetMsg(i); beam->m_byKind == QNMSG_BEAM && beam->GetMsgNum() == 4)
                     beam->GetMsg(1)->m_wFlags |= QNFLAG_GRACE;
         }},
        {"clef of a measure", [](CQNDoc& d) { EXPECT_EQ(d.SetClefToMeas(1, 1, kTrebleClef), 1); }},
        {"staves swapped", [](CQNDoc& d) { EXPECT_EQ(d.MoveStaff(0, 1, 0), 1); }},
        {"staff height", [](CQNDoc& d) { d.UpdatePosYA(48); }},
        {"beamed as one group", [](CQNDoc& d) { d.BindByBeamGroup(1, 0); }},
        {"beamed by beats", [](CQNDoc& d) { d.BindByBeamBeat(1, 0, 0); }},
        {"beams dissolved", [](CQNDoc& d) { d.DisAssembleBeam(1); }},
        {"page inserted", [](CQNDoc& d) { EXPECT_EQ(d.InsertPage(0, 1, 1), 1); }},
        {"empty page inserted", [](CQNDoc& d) { EXPECT_EQ(d.InsertPage(1, 1, 2), 1); }},
        {"caret's staff hidden in its line", [](CQNDoc& d) {
             d.RemoveAllSelRect(1, 0);
             d.StaffHide(0, 0, nullptr);
         }},
        {"flagged staff hidden", [](CQNDoc& d) { d.StaffHide(0, 1, firstOnly); }},
        {"hidden staff shown", [](CQNDoc& d) { d.StaffVisible(0, 0, nullptr); }, false,
         [](CQNDoc& d) { d.StaffHide(0, 1, secondOnly); }},
        {"whole rests", [](CQNDoc& d) { d.InsertRestToMeas(9, 11, 1); }},
        {"clef of the importers", [](CQNDoc& d) {
             CQNMeas* m = d.MainSystem()->GetMeas(1, 9);
             EXPECT_EQ(d.InsertNewClefMsg(m, kBassClef, m->m_nContentX + m->m_nWidth / 2), 1);
         }},
        {"two measures a line", [](CQNDoc& d) { EXPECT_EQ(d.SetAllBlockMeasCount(2), 1); }},
        {"two measures in the caret's line", [](CQNDoc& d) { EXPECT_EQ(d.SetSelBlockMeasCount(2), 1); }},
        {"two measures in a line", [](CQNDoc& d) { EXPECT_EQ(d.SetAnyBlockMeasCount(1, 0, 2), 1); }},
        {"one line a page", [](CQNDoc& d) { EXPECT_EQ(d.SetAllPageBlockCount(1), 1); }},
        {"one line on the current page", [](CQNDoc& d) { EXPECT_EQ(d.SetSelPageBlockCount(1), 1); }},
        {"indent", [](CQNDoc& d) { d.UpdateStaffLeftIndent(0, 30); }},
        {"staff and line gaps", [](CQNDoc& d) { d.UpdateScoreSpace(9, 11); }},
        {"line gap", [](CQNDoc& d) { d.UpdateBlockSpace(11); }},
        {"staff gap", [](CQNDoc& d) { d.UpdateStaffSpace(9); }},
        {"page setup", [](CQNDoc& d) {
             const POINT dpi{d.m_CtrlTool.m_lDpiX, d.m_CtrlTool.m_lDpiY};
             d.ChangePageInfo(POINT{2100, 2970}, RECT{200, 150, 200, 150}, 120, 60, dpi);
         }},
        {"staff height", [](CQNDoc& d) { d.UpdatePosYA(d.m_nStaffHeight + 8); }},
        {"staff-name points", [](CQNDoc& d) { d.MakeAllPageStaffName(); }, false,
         [](CQNDoc& d) { std::strcpy(d.MainSystem()->GetStaff(1)->m_szName, "Bass"); }},
        {"measures appended", [](CQNDoc& d) { EXPECT_EQ(d.AddMeas(2, 0), 1); }},
        {"staff appended", [](CQNDoc& d) { EXPECT_EQ(d.AddStaff(1, 0), 1); }},
        {"measures inserted without a backup", [](CQNDoc& d) { EXPECT_EQ(d.InsertMeasures(4, 2, 1, 2, both, 0), 1); }},
        {"staves inserted without a backup", [](CQNDoc& d) { EXPECT_EQ(d.InsertStaves(0, 2, 0, 1, 1002, 5, 100, 0), 1); }},
        {"score merged", [](CQNDoc& d) {
             // The score merged with a copy of itself.
             CMemFile file;
             ASSERT_GT(d.m_FileInfo.Write(&file), 0);
             ASSERT_EQ(d.Save(&file), 1);
             auto bytes = MemFileBytes(file);
             CMemFile in(bytes.data(), static_cast<UINT>(bytes.size()));
             EXPECT_EQ(d.ImportQNC(&in, nullptr, 0), 1);
         }},
        {"staff retyped", [](CQNDoc& d) { d.ChangeStaffType(1, 1003, 0, 0, 0); }},
        {"staff view", [](CQNDoc& d) { d.SetStaffViewAttr(1, 0x10, 0, 80); }},
        {"program of a voice", [](CQNDoc& d) { d.SetTimbre(1, 0, 40); }},
        {"drum kit", [](CQNDoc& d) { d.ChangeDrumTable(1, 3); }, false,
         [](CQNDoc& d) { d.ChangeStaffType(1, 1004, 0, 0, 0); }},
        {"drum connection", [](CQNDoc& d) { d.SetDrumNoteConnect(5); }},
        {"ossia made", [](CQNDoc& d) { EXPECT_EQ(d.InsertOssia(POINT{30, 1200}, 0, 1, 3, 4, 0x0F, 0, 70), 1); }},
        {"measure inserted in the ossia", [](CQNDoc& d) {
             SelectOssia(d);
             EXPECT_EQ(d.InsertMeasuresInOssia(0, 1, 1), 1);
         }},
        {"ossia view", [](CQNDoc& d) {
             SelectOssia(d);
             EXPECT_EQ(d.SetSelOssiaAttr(0x05000000), 1);
         }},
        {"multi-measure rest restyled", [](CQNDoc& d) { d.CompressRestMeas(9, 9, 30, LOGFONTA{}); }, false,
         [](CQNDoc& d) { d.CompressRest(9, 2, 50, LOGFONTA{}); }},
        {"final bar given back with nothing to expand", [](CQNDoc& d) { d.UnCompressRestMeas(2); }, false,
         [](CQNDoc& d) {
             for (short s = 0; s < 2; ++s) d.MainSystem()->GetMeas(s, 11)->m_byEndBar = 1;
         }},
        {"chord symbols hung on notes", [](CQNDoc& d) { d.BelongChordSymbolToNote(); }},
        {"chord symbols coloured", [](CQNDoc& d) { d.UpdateColorChordText(0x0000FF); }},
        {"voice colours", [](CQNDoc& d) {
             unsigned long colors[9] = {0, 0x00FF00, 0x00FF00};
             int enabled[8] = {1, 1, 1, 1, 1, 1, 1, 1};
             d.SetVoiceColor(colors, enabled);
         }},
        {"curves made ties or slurs", [](CQNDoc& d) { d.UpdateTieSlurType(1, 3, 1, 5, 1, 9, 0); }},
        {"note-mark distances", [](CQNDoc& d) { d.UpdateNoteMarkPos(3, 5); }},
        {"stem modes by voice", [](CQNDoc& d) {
             unsigned char modes[8] = {2, 2, 2, 2, 2, 2, 2, 2};
             d.UpdateNoteDirection(1, modes);
         }},
        {"curves of an older version", [](CQNDoc& d) { d.ChangeTieSlurInfo(); }},
        {"texts of an older version", [](CQNDoc& d) { d.ChangeMsgInfos(); }},
        {"key signature of a system that is not there", [](CQNDoc& d) {
             d.ChangeKeySignature(0, 11, 0, 1, 2, 0x01, 5);
         }, true},
        {"time signature without a text", [](CQNDoc& d) {
             EXPECT_EQ(d.SetPakToMeas(1, 3, 7, 8, none, nullptr, 1, 0, 1), -1);
         }, true},
        {"time signature past the last measure", [](CQNDoc& d) {
             d.SetPakToMeas(12, 3, 7, 8, text, nullptr, 1, 0, 1);
             d.SetPakToMeas(12, 100, 720, 0, 3, 4, nullptr, nullptr);
         }, true},
        {"no mixed beam", [](CQNDoc& d) { d.UpdateBeamOfGraceNote(); }, true},
        {"staff swapped with one that is not there", [](CQNDoc& d) { EXPECT_EQ(d.MoveStaff(0, 2, 0), 0); }, true},
        {"page inserted at a page that is not there", [](CQNDoc& d) { EXPECT_EQ(d.InsertPage(2, 1, 0), 0); }, true},
        {"nothing selected to hide", [](CQNDoc& d) {
             d.RemoveAllSelRect(1, 0);
             d.StaffHide();
         }, true},
        {"staff of a system that is not there hidden", [](CQNDoc& d) { d.StaffHide(1, 1, firstOnly); }, true},
        {"rests of no length", [](CQNDoc& d) { d.InsertRestToMeas(9, 11, 0); }, true},
        {"clef into a measure of no staff", [](CQNDoc& d) {
             CQNMeas loose;
             EXPECT_EQ(d.InsertNewClefMsg(&loose, kBassClef, 0), 0);
         }, true},
        {"no measures a line", [](CQNDoc& d) { EXPECT_EQ(d.SetAllBlockMeasCount(0), 0); }, true},
        {"no lines a page", [](CQNDoc& d) { EXPECT_EQ(d.SetAllPageBlockCount(0), 0); }, true},
        {"the staff height it has", [](CQNDoc& d) { d.UpdatePosYA(d.m_nStaffHeight); }, true},
        {"staff-name points as they are", [](CQNDoc& d) { d.MakeAllPageStaffName(); }, true},
        {"no measures appended", [](CQNDoc& d) { EXPECT_EQ(d.AddMeas(0, 0), 0); }, true},
        {"no measures inserted", [](CQNDoc& d) { EXPECT_EQ(d.InsertMeasures(4, 0, 1, 2, both, 0), 0); }, true},
        {"staff retyped that is not there", [](CQNDoc& d) { d.ChangeStaffType(2, 1003, 0, 0, 0); }, true},
        {"view of a staff that is not there", [](CQNDoc& d) { d.SetStaffViewAttr(2, 0x10, 0, 80); }, true},
        {"program of a staff that is not there", [](CQNDoc& d) { d.SetTimbre(2, 0, 40); }, true},
        {"ossia measures without a selected ossia", [](CQNDoc& d) {
             EXPECT_EQ(d.InsertMeasuresInOssia(0, 1, 1), 0);
         }, true},
        {"stem modes of no voice", [](CQNDoc& d) {
             unsigned char modes[8] = {2, 2, 2, 2, 2, 2, 2, 2};
             d.UpdateNoteDirection(0, modes);
         }, true},
        {"chord symbols in their colour", [](CQNDoc& d) { d.UpdateColorChordText(0); }, true},
    };
    OnFreshScores(cases, [&](const Case& c) {
        if (c.prepare) c.prepare(*doc);
        // An earlier note command's step, still pending over the selected measures.
        SelectOnBothPages();
        doc->ResetBackup();
        const auto original = Canonical();
        doc->SetVelocitySelNote(0, 40, 90, 2);
        const auto before = Canonical();
        ASSERT_NE(Parting(before, original), "");

        c.run(*doc);
        const auto after = Canonical();
        EXPECT_EQ(doc->Feedback(), 1);
        if (c.refused) {
            EXPECT_EQ(Parting(after, before), "") << "the command changed the score";
            EXPECT_EQ(Parting(Canonical(), original), "") << "the earlier step is gone";
        } else {
            EXPECT_NE(Parting(after, before), "") << "the command changed nothing";
            EXPECT_EQ(Parting(Canonical(), after), "");
        }
    });
}

}  // namespace
