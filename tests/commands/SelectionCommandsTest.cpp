// The selection as a key list, ties and slurs over it, and the note commands on it, on
// the editing host's score (line spacing 10, treble clef: E4 (64) on y 0, G4 (67) on
// -10, C4 (60) on 10).
#include <vector>

#include "EditFixture.h"
#include "PitchNotes.h"
#include "model/SelRect.h"
#include "model/StreamRecords.h"
#include "model/Switches.h"

namespace {

class SelectionCommandsTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        doc->m_bUndoEnabled = 0;
        g_nTieSlurDirection = 0;
    }
    void TearDown() override {
        const BYTE none[8] = {};
        SetNoteTailTieUpDown(none);
        doc->ResetBackup();
        EditTest::TearDown();
    }
    tagSelRect* Select(short kind, CQNStaff* staff = nullptr, RECT r = RECT{0, 0, 0, 0}) {
        auto* sel = new tagSelRect;
        sel->m_nKind = kind;
        sel->m_pStaff = staff;
        sel->m_rect = r;
        doc->m_arrSelRect.Add(sel);
        return sel;
    }
    void SelectStaff(int s) { Select(SELRECT_STAFF, Score()->GetStaff(static_cast<short>(s))); }
    std::vector<CQNMsg*> Keys() {
        std::vector<CQNMsg*> v;
        for (int i = 0; i < doc->m_arrSelKey.GetSize(); ++i) v.push_back(doc->GetSelNote(i, 0));
        return v;
    }
    static CQNMsg* Note(CQNObject* holder, short x, short y, BYTE key) {
        CQNMsg* n = Put(holder, QNMSG_NOTE, x, y);
        GiveKey(n, key);
        return n;
    }
    static CQNMsg* TieOf(CQNMsg* note) {
        for (short i = 0; i < note->GetMsgNum(); ++i) {
            CQNMsg* c = note->GetMsg(i);
            if (c && (c->m_byKind == QNMSG_TIE || c->m_byKind == QNMSG_SLUR) && static_cast<DWORD>(c->m_lValue) == note->m_dwKey)
                return c;
        }
        return nullptr;
    }
    int Tie() { return doc->BindByTie(0, 10, -4, 14, 0); }
};

// ---- the key list ------------------------------------------------------------------------------

TEST_F(SelectionCommandsTest, ABeamIsWrittenBeforeEachChordThatHasASelectedNote) {
    CQNBlock* line = Line(0, 0);
    CQNMeas* m = Meas(0, 0);
    CQNMsg* beam = Put(m, QNMSG_BEAM, 40);
    CQNMsg* c1 = Put(beam, QNMSG_CHORD, 40);
    CQNMsg* n1 = Put(c1, QNMSG_NOTE, 40, 0);
    Put(c1, QNMSG_NOTE, 40, -30);
    CQNMsg* c2 = Put(beam, QNMSG_CHORD, 160);
    CQNMsg* n2 = Put(c2, QNMSG_NOTE, 160, 0);
    Put(c2, QNMSG_NOTE, 160, -30);
    const POINT a = At(line, 0, 0, 0, 0);
    const POINT b = At(line, 0, 0, 255, 0);
    Select(SELRECT_AREA, nullptr, RECT{a.x - 20, a.y - 8, b.x, a.y + 8});
    ASSERT_EQ(doc->GetSelMsgCount(), 6);
    EXPECT_EQ(Keys(), (std::vector<CQNMsg*>{beam, c1, n1, beam, c2, n2}));
    EXPECT_EQ(doc->GetSelMsgCount(0), 6);
    EXPECT_TRUE(n1->m_wFlags & QNFLAG_CHORD_MEMBER);
    EXPECT_TRUE(n2->m_wFlags & QNFLAG_CHORD_MEMBER);
}

TEST_F(SelectionCommandsTest, TheRightEdgeCountsInLinesOnly) {
    CQNMsg* inLine = Put(Meas(0, 1), QNMSG_NOTE, 128, 0);
    CQNMsg* inOssia = Put(ossiaStaff->GetMeas(1), QNMSG_NOTE, 128, 0);
    const POINT p = At(Line(0, 0), 0, 1, 128, 0);
    const POINT q = At(ossiaLine, 0, 0, 128, 0);
    Select(SELRECT_AREA, nullptr, RECT{p.x - 20, p.y - 8, p.x, p.y + 8});
    EXPECT_EQ(doc->GetSelMsgCount(), 1);
    EXPECT_EQ(Keys(), std::vector<CQNMsg*>{inLine});
    EXPECT_EQ(doc->GetSelMsgCount(0), -1);
    // The same edge over the ossia note.
    doc->m_arrSelRect.GetAt(0)->m_rect = RECT{q.x - 20, q.y - 8, q.x, q.y + 8};
    EXPECT_EQ(doc->GetSelMsgCount(), -1);
    doc->m_arrSelRect.GetAt(0)->m_rect.right += 1;
    EXPECT_EQ(doc->GetSelMsgCount(0), 1);
    EXPECT_EQ(Keys(), std::vector<CQNMsg*>{inOssia});
}

TEST_F(SelectionCommandsTest, SelectAllAndTheCurrentPage) {
    CQNMsg* n = Put(Meas(0, 0), QNMSG_NOTE, 100, 0);
    Put(Meas(0, 1), QNMSG_REST, 100, 0);
    SelectStaff(0);
    ASSERT_EQ(doc->GetSelMsgCount(), 2);
    CQNMsg* found = nullptr;
    EXPECT_EQ(doc->IsNoteOnSel(0, 0, &found), 1);
    EXPECT_EQ(found, n);
    EXPECT_EQ(doc->IsNoteOnSel(0, 2, &found), 0);  // another voice
    EXPECT_EQ(doc->IsNoteOnSel(1, 0, &found), 0);  // no second system
    EXPECT_EQ(doc->IsRestOnSel(0, 1, &found), 1);
    EXPECT_EQ(doc->IsBeamOnSel(0, 0, &found), 0);

    doc->SelectAllPages();
    EXPECT_EQ(doc->IsSelectAllPages(), 1);
    EXPECT_EQ(doc->GetSelMsgCount(), Score()->m_arrMsgMap.GetSize());
    // The list holds the whole score, so that the commands reading it see no stale
    // selection.
    CQNMsg* other = Put(ossiaStaff->GetMeas(0), QNMSG_NOTE, 60, 0);
    EXPECT_EQ(doc->GetSelMsgCount(), Score()->m_arrMsgMap.GetSize());
    EXPECT_EQ(Keys(), (std::vector<CQNMsg*>{n, Meas(0, 1)->GetMsg(0), other}));

    doc->SelectCurrentPage();
    EXPECT_EQ(doc->IsSelectAllPages(), 0);
    ASSERT_EQ(doc->m_arrSelRect.GetSize(), 1);
    const tagSelRect* sel = doc->m_arrSelRect.GetAt(0);
    EXPECT_EQ(sel->m_nKind, SELRECT_AREA);
    const CQNFileInfo& fi = doc->m_FileInfo;
    const RECT& page = Page(0)->m_rcPage;
    EXPECT_EQ(R(sel->m_rect), (std::vector<LONG>{-page.left, -page.top,
                                                 fi.m_nLeftMargin + fi.m_lPrintWidth + fi.m_nRightMargin - page.left,
                                                 fi.m_nTopMargin + fi.m_lPrintHeight + fi.m_nBottomMargin - page.top}));
    EXPECT_EQ(doc->GetSelMsgCount(), 2);
}

// ---- ties and slurs ------------------------------------------------------------------------------

TEST_F(SelectionCommandsTest, TyingTwiceTakesTheTieOff) {
    CQNMsg* a = Note(Meas(0, 0), 40, -10, 67);
    CQNMsg* b = Note(Meas(0, 0), 160, -10, 67);
    SelectStaff(0);
    EXPECT_EQ(Tie(), 0);
    CQNMsg* tie = TieOf(a);
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(tie->m_byKind, QNMSG_TIE);
    EXPECT_EQ(static_cast<DWORD>(tie->m_lNoteHeight), b->m_dwKey);
    EXPECT_EQ(doc->m_bModified, 1);
    Tie();
    EXPECT_EQ(TieOf(a), nullptr);
    EXPECT_FALSE(b->m_wFlags & QNFLAG_TIE_LAST);
}

TEST_F(SelectionCommandsTest, AChordsLowerHalfOfTiesGoesBelow) {
    struct Case {
        int notes;
        int below;
    };
    for (const Case c : {Case{4, 2}, Case{3, 1}}) {
        SCOPED_TRACE(c.notes);
        CQNMeas* m = Meas(0, 0);
        m->RemoveAllMsg();
        CQNMsg* first = Put(m, QNMSG_CHORD, 40);
        CQNMsg* second = Put(m, QNMSG_CHORD, 160);
        const BYTE keys[] = {64, 67, 71, 74};
        for (int i = 0; i < c.notes; ++i) {
            Note(first, 40, static_cast<short>(-10 * i), keys[i]);
            Note(second, 160, static_cast<short>(-10 * i), keys[i]);
        }
        SelectStaff(0);
        Tie();
        doc->RemoveAllSelRect(1, 0);
        int below = 0;
        int above = 0;
        for (short i = 0; i < first->GetMsgNum(); ++i) {
            CQNMsg* tie = TieOf(first->GetMsg(i));
            ASSERT_NE(tie, nullptr);
            EXPECT_EQ(tie->m_nStemDraw, tie->m_nMarkGap);
            // The lowest note comes first in the chord.
            if (tie->m_nStemDraw > 0) {
                ++below;
                EXPECT_EQ(above, 0);
            } else {
                ++above;
            }
        }
        EXPECT_EQ(below, c.below);
        EXPECT_EQ(above, c.notes - c.below);
    }
}

TEST_F(SelectionCommandsTest, TheToolTiesToTheNextColumnOnly) {
    CQNStaff* staff = Score()->GetStaff(0);
    const LONG last = staff->GetMeasNum() - 1;
    CQNMsg* end = Note(staff->GetMeas(last), 200, -10, 67);
    EXPECT_EQ(doc->BindByTieInTool(end, 10, -4, 14, 1, 0), 0);  // the staff's last note

    CQNMsg* a = Note(Meas(0, 0), 200, -10, 67);
    Note(Meas(0, 1), 20, -20, 71);  // the next measure's first column
    CQNMsg* late = Note(Meas(0, 1), 100, -10, 67);
    EXPECT_EQ(doc->BindByTieInTool(a, 10, -4, 14, 1, 0), 0);
    EXPECT_EQ(TieOf(a), nullptr);

    CQNMsg* early = Note(Meas(0, 1), 20, -10, 67);  // beside the other first-column note
    EXPECT_EQ(doc->BindByTieInTool(a, 10, -4, 14, 1, 0), 1);
    ASSERT_NE(TieOf(a), nullptr);
    EXPECT_EQ(static_cast<DWORD>(TieOf(a)->m_lNoteHeight), early->m_dwKey);
    (void)late;
}

TEST_F(SelectionCommandsTest, TyingToTheNextNoteKeepsUndoAsItWas) {
    CQNMsg* a = Note(Meas(0, 0), 40, -10, 67);
    Note(Meas(0, 0), 160, -10, 67);
    SelectStaff(0);
    for (const LONG undo : {0, 1}) {
        doc->m_bUndoEnabled = undo;
        doc->BindByTie1(0, 10, -4, 14, 0);
        EXPECT_EQ(doc->m_bUndoEnabled, undo);
    }
    EXPECT_EQ(TieOf(a), nullptr);  // tied, then toggled off
    doc->m_bUndoEnabled = 0;
}

TEST_F(SelectionCommandsTest, ASlurJoinsTheTopNotesOfTheOuterColumns) {
    CQNMeas* m = Meas(0, 0);
    Note(m, 40, 0, 64);
    CQNMsg* top1 = Note(m, 40, -20, 71);
    Note(m, 100, -10, 67);
    Note(m, 200, 0, 64);
    CQNMsg* top2 = Note(m, 200, -20, 71);
    SelectStaff(0);
    EXPECT_EQ(doc->BindBySlur(0, 10, -4, 14, 0), 1);
    CQNMsg* slur = TieOf(top1);
    ASSERT_NE(slur, nullptr);
    EXPECT_EQ(slur->m_byKind, QNMSG_SLUR);
    EXPECT_EQ(static_cast<DWORD>(slur->m_lNoteHeight), top2->m_dwKey);
}

TEST_F(SelectionCommandsTest, ATieOverTwoSemitonesBecomesASlur) {
    CQNMsg* a = Note(Meas(0, 0), 40, -10, 67);
    CQNMsg* b = Note(Meas(0, 0), 160, -10, 67);
    ASSERT_EQ(doc->BindNoteByTie(a, b, 10, -4, 14, 1, 0, 0), 1);
    b->SetMidiKey(69);
    doc->UpdateTieSlurType(1, -4, 1, 7, 1, 12, 0);
    CQNMsg* curve = TieOf(a);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->m_byKind, QNMSG_SLUR);
    EXPECT_EQ(a->m_wFlags & (QNFLAG_TIE_FIRST | QNFLAG_SLUR_FIRST), QNFLAG_SLUR_FIRST);
    EXPECT_EQ(b->m_wFlags & (QNFLAG_TIE_LAST | QNFLAG_SLUR_LAST), QNFLAG_SLUR_LAST);
    EXPECT_EQ(curve->m_nX, 12);
    EXPECT_EQ(curve->m_nCx, 4);
    EXPECT_EQ(std::abs(curve->m_nY), 7);
    EXPECT_EQ(std::abs(curve->m_nStemDraw), 12);
}

// A note may end a slur and a tie at once: it keeps both end bits, which the undo
// backup reads to see what links its measure to others.
TEST_F(SelectionCommandsTest, NewCurveTypesKeepTheBitsOfEveryCurveOfANote) {
    CQNMsg* a = Note(Meas(0, 0), 20, 0, 64);
    CQNMsg* t = Note(Meas(0, 0), 100, -10, 67);
    CQNMsg* b = Note(Meas(0, 0), 200, -10, 67);
    ASSERT_EQ(doc->BindNoteBySlur(a, b, 10, -4, 14, 0), 1);
    ASSERT_EQ(doc->BindNoteByTie(t, b, 10, -4, 14, 1, 0, 0), 1);
    constexpr WORD kEnds = QNFLAG_TIE_LAST | QNFLAG_SLUR_LAST;
    ASSERT_EQ(b->m_wFlags & kEnds, kEnds);
    doc->UpdateTieSlurType(1, -4, 1, 7, 1, 12, 0);
    EXPECT_EQ(b->m_wFlags & kEnds, kEnds);
    EXPECT_EQ(a->m_wFlags & (QNFLAG_TIE_FIRST | QNFLAG_SLUR_FIRST), QNFLAG_SLUR_FIRST);
    EXPECT_EQ(t->m_wFlags & (QNFLAG_TIE_FIRST | QNFLAG_SLUR_FIRST), QNFLAG_TIE_FIRST);
}

TEST_F(SelectionCommandsTest, APitchIsCarriedAlongATieChain) {
    CQNMsg* a = Note(Meas(0, 0), 30, -10, 67);
    CQNMsg* b = Note(Meas(0, 0), 120, -10, 67);
    CQNMsg* c = Note(Meas(0, 0), 200, -10, 67);
    ASSERT_EQ(doc->BindNoteByTie(a, b, 10, -4, 14, 1, 0, 0), 1);
    ASSERT_EQ(doc->BindNoteByTie(b, c, 10, -4, 14, 1, 0, 0), 1);
    a->m_nY = -15;
    a->SetMidiKey(70);
    a->m_byAccidental = 2;
    a->TieMsgOrder(1, nullptr);
    for (CQNMsg* n : {b, c}) {
        EXPECT_EQ(n->m_nY, -15);
        EXPECT_EQ(n->GetMidiKey(), 70);
        EXPECT_EQ(n->m_byAccidental, 2);
    }
    // Without carrying, a tie whose notes differ goes.
    c->SetMidiKey(72);
    b->TieMsgOrder(0, nullptr);
    EXPECT_EQ(TieOf(b), nullptr);
    EXPECT_FALSE(c->m_wFlags & QNFLAG_TIE_LAST);
    EXPECT_NE(TieOf(a), nullptr);
    a->DeleteTieMsg();
    EXPECT_EQ(TieOf(a), nullptr);
    EXPECT_EQ(b->GetMsgNum(), 0);
}

// ---- note commands --------------------------------------------------------------------------------

TEST_F(SelectionCommandsTest, UpAndDownMoveBySemitonesSpelledByDirection) {
    struct Case {
        BYTE key;
        short y;
        int direction;
        BYTE newKey;
        BYTE accidental;
    };
    for (const Case c : {Case{60, 10, 3, 61, 1}, Case{62, 5, 4, 61, 2}}) {
        Meas(0, 0)->RemoveAllMsg();
        CQNMsg* n = Note(Meas(0, 0), 100, c.y, c.key);
        SelectStaff(0);
        EXPECT_EQ(doc->DetailMsgMove(0, c.direction), 1);
        doc->RemoveAllSelRect(1, 0);
        EXPECT_EQ(n->GetMidiKey(), c.newKey);
        EXPECT_EQ(n->m_nY, c.y);
        EXPECT_EQ(n->m_byAccidental & 7, c.accidental);
    }
}

// The vertical nudge, which a host also drives alone: notes at one x go in time order
// by height (the lower first). A note still marked as shown on the staff above, though
// its staff is the top one now, is placed by its key on its own staff and drops below
// the other note: the measure is timed as a read times it.
TEST_F(SelectionCommandsTest, UpAndDownAloneTimeTheMeasureAsAReadTimesIt) {
    CQNMeas* m = Meas(0, 0);
    CQNMsg* high = Note(m, 100, -40, 60);
    high->m_wFlags |= QNFLAG_ON_STAFF_ABOVE;
    CQNMsg* other = Note(m, 100, -20, 72);
    SettleMeasAsRead(*m);
    ASSERT_LT(other->m_nStartTime, high->m_nStartTime);
    SelectStaff(0);
    EXPECT_EQ(doc->DetailMsgMoveUpDown(0, 3), 1);
    ASSERT_GT(high->m_nY, other->m_nY);
    EXPECT_LT(high->m_nStartTime, other->m_nStartTime);
    const short times[] = {high->m_nStartTime, other->m_nStartTime};
    SettleMeasAsRead(*m);
    EXPECT_EQ(high->m_nStartTime, times[0]);
    EXPECT_EQ(other->m_nStartTime, times[1]);
}

TEST_F(SelectionCommandsTest, LeftAndRightMoveByOneUnitButBeamsStay) {
    CQNMsg* n = Note(Meas(0, 0), 100, 0, 64);
    CQNMsg* rest = Put(Meas(0, 0), QNMSG_REST, 150, 0);
    SelectStaff(0);
    EXPECT_EQ(doc->DetailMsgMove(0, 1), 1);
    EXPECT_EQ(n->m_nX, 99);
    EXPECT_EQ(doc->DetailMsgMove(1, 2), 1);
    EXPECT_EQ(n->m_nX, 100);
    EXPECT_EQ(rest->m_nX, 150);
    MemoryShortage shortage;
    EXPECT_EQ(doc->DetailMsgMove(0, 2), 0);
    EXPECT_EQ(n->m_nX, 100);
}

TEST_F(SelectionCommandsTest, TablatureNotesChangeStringAndFret) {
    CQNStaff* tab = Score()->GetStaff(2);
    tab->m_byLineType = 5;
    tab->m_byLines = 6;
    struct Case {
        short y;
        short fret;
        int up;
        short newY;
        short newFret;
    };
    const Case cases[] = {
        {-30, 5, 1, -40, 1},   // G string to B string
        {0, 7, 1, -10, 2},     // the bottom string
        {-40, 1, 0, -30, 5},   // B string down to G
        {-10, 2, 0, 0, 7},
        {-15, 3, 1, -20, 3},   // a space: half a line spacing, the fret kept
        {-50, 3, 1, -50, 3},   // past the top line
        {0, 3, 0, 0, 3},       // past the bottom line
        {-20, 2, 1, -30, 0},   // no fret below 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        CQNMsg* n = Put(Meas(2, 0), QNMSG_NOTE, 100, c.y);
        n->m_nHeadType = static_cast<short>(100 + c.fret);
        doc->SetTabNoteParamsAfterMove(n, c.up);
        EXPECT_EQ(n->m_nY, c.newY);
        EXPECT_EQ(n->m_nHeadType, 100 + c.newFret);
    }
    // Through the command; a normal staff is left to the semitone rule.
    Meas(2, 0)->RemoveAllMsg();
    CQNMsg* n = Put(Meas(2, 0), QNMSG_NOTE, 100, -30);
    n->m_nHeadType = 105;
    SelectStaff(2);
    doc->DetailMsgMove(0, 3);
    EXPECT_EQ(n->m_nY, -40);
    EXPECT_EQ(n->m_nHeadType, 101);
    tab->m_byLineType = 1;
    doc->SetTabNoteParamsAfterMove(n, 1);
    EXPECT_EQ(n->m_nY, -40);
}

TEST_F(SelectionCommandsTest, GraceNotesOfABeamCloseUp) {
    CQNMeas* m = Meas(0, 0);
    for (short x : {20, 100, 180}) Note(m, x, -10, 67)->m_wLengthCode = 4;
    CQNMsg* beam = m->BindGroupByBeam(1, 0, 256, 0);
    ASSERT_NE(beam, nullptr);
    ASSERT_EQ(beam->GetMsgNum(), 3);
    SelectStaff(0);
    doc->ChangeToGrace(0);
    const short x0 = beam->GetMsg(0)->m_nX;
    const int gap = MulDiv(doc->m_nLineSpace, 256, m->m_nWidth);
    for (short i = 0; i < 3; ++i) {
        EXPECT_TRUE(beam->GetMsg(i)->IsGraceNote());
        EXPECT_EQ(beam->GetMsg(i)->m_nX, x0 + i * gap);
    }
    EXPECT_EQ(beam->m_nCx, x0 + 2 * gap);
    doc->ChangeToGrace(0);
    EXPECT_FALSE(beam->GetMsg(0)->IsGraceNote());
}

TEST_F(SelectionCommandsTest, NotesMergeIntoOneChordPerMeasure) {
    for (int col = 0; col < 2; ++col) {
        Note(Meas(0, col), 40, 0, 64);
        Note(Meas(0, col), 120, -10, 67);
    }
    SelectStaff(0);
    doc->MakeChord(0);
    EXPECT_EQ(Meas(0, 0)->GetMsgNum(), 2);  // voice 0 selects nothing
    doc->MakeChord(1);
    for (int col = 0; col < 2; ++col) {
        ASSERT_EQ(Meas(0, col)->GetMsgNum(), 1);
        EXPECT_EQ(Meas(0, col)->GetMsg(0)->m_byKind, QNMSG_CHORD);
        EXPECT_EQ(Meas(0, col)->GetMsg(0)->GetMsgNum(), 2);
    }
}

TEST_F(SelectionCommandsTest, MarksGoButTiesStay) {
    CQNMsg* a = Note(Meas(0, 0), 40, -10, 67);
    CQNMsg* b = Note(Meas(0, 0), 160, -10, 67);
    ASSERT_EQ(doc->BindNoteByTie(a, b, 10, -4, 14, 1, 0, 0), 1);
    Put(a, QNMSG_MARK, 40, 0);
    Put(a, QNMSG_LYRIC, 40, 0);
    SelectStaff(0);
    doc->SelNoteDelNoteMark(0);
    std::vector<BYTE> kinds;
    for (short i = 0; i < a->GetMsgNum(); ++i) kinds.push_back(a->GetMsg(i)->m_byKind);
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<BYTE>{QNMSG_TIE, QNMSG_LYRIC}));
}

TEST_F(SelectionCommandsTest, TiesAndSlursFlipSides) {
    CQNMsg* a = Note(Meas(0, 0), 40, -10, 67);
    CQNMsg* b = Note(Meas(0, 0), 160, -10, 67);
    ASSERT_EQ(doc->BindNoteByTie(a, b, 10, -4, 14, 1, 0, 0), 1);
    SelectStaff(0);
    const short rise = doc->m_CtrlTool.m_wTieSlur[0];
    for (const int above : {1, 0}) {
        doc->SelNoteChangeTieSlurDir(0, above);
        CQNMsg* tie = TieOf(a);
        EXPECT_EQ(tie->m_nY, above ? -rise : rise);
        EXPECT_EQ(tie->m_nCy, tie->m_nY);
        EXPECT_EQ(tie->m_nStemDraw > 0, above == 0);
    }
}

TEST_F(SelectionCommandsTest, AVoiceChangeReachesEveryMemberOfABeam) {
    doc->m_CtrlTool.m_crVoice[2] = 0x0000FF;
    CQNMeas* m = Meas(0, 0);
    for (short x : {20, 100}) Note(m, x, -10, 67)->m_wLengthCode = 4;
    CQNMsg* beam = m->BindGroupByBeam(1, 0, 256, 0);
    ASSERT_NE(beam, nullptr);
    beam->ChangeVoice(2);
    EXPECT_EQ(beam->m_byVoice, 2);
    EXPECT_EQ(beam->m_dwColor, 0x0000FFu);
    for (short i = 0; i < beam->GetMsgNum(); ++i) {
        EXPECT_EQ(beam->GetMsg(i)->m_byVoice, 2);
        EXPECT_EQ(beam->GetMsg(i)->m_dwColor, 0x0000FFu);
    }
}

}  // namespace

namespace {

// In select-all mode the key list holds the whole score; the commands act on it all.
TEST_F(SelectionCommandsTest, SelectAllModeActsOnTheWholeScore) {
    CQNMsg* a = Note(Meas(0, 0), 100, 10, 60);
    CQNMsg* b = Note(Meas(1, 5), 100, 10, 60);
    CQNMsg* c = Note(ossiaStaff->GetMeas(1), 100, 10, 60);
    doc->SelectAllPages();
    EXPECT_EQ(doc->DetailMsgMove(0, 3), 1);
    for (CQNMsg* n : {a, b, c}) EXPECT_EQ(n->GetMidiKey(), 61);
    CQNMsg* found = nullptr;
    EXPECT_EQ(doc->IsNoteOnSel(0, 1, &found), 1);
    EXPECT_EQ(found, a);
    EXPECT_EQ(doc->m_arrSelKey.GetSize(), 3);
}

}  // namespace

namespace {

// On an ossia staff the notes are ordered later measure first, then compared by x
// alone: a note late in one measure and one early in the next make a pair.
TEST_F(SelectionCommandsTest, OssiaNotesAcrossABarLineAreTied) {
    ossiaLine->m_nMeasCount = 2;
    ossiaLine->m_arrMeasX.Add(400);
    ossiaLine->UpdateMeasXY(1, 0, 1);
    ossiaLine->m_rcBlock = RECT{201, 30, 601, 85};
    LayOutContent(ossiaLine);
    CQNMsg* a = Note(ossiaStaff->GetMeas(1), 200, -10, 67);
    CQNMsg* b = Note(ossiaStaff->GetMeas(2), 20, -10, 67);
    Select(SELRECT_STAFF, ossiaStaff);
    ASSERT_EQ(doc->GetSelMsgCount(0), 2);
    Tie();
    CQNMsg* tie = TieOf(a);
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(static_cast<DWORD>(tie->m_lNoteHeight), b->m_dwKey);
}

}  // namespace

namespace {

TEST_F(SelectionCommandsTest, RespellingTakesTheOtherName) {
    CQNMsg* n = Note(Meas(0, 0), 100, -5, 66);  // F#4
    n->m_byAccidental = 1;
    CQNMsg* other = Note(Meas(0, 0), 200, -5, 66);
    other->m_byAccidental = 1;
    other->m_byVoice = 2;
    SelectStaff(0);
    doc->ChangeAccidentalEnharmonic(1);
    EXPECT_EQ(n->m_nY, -10);  // Gb4
    EXPECT_EQ(n->m_byAccidental & 7, 2);
    EXPECT_EQ(n->GetMidiKey(), 66);
    EXPECT_EQ(other->m_nY, -5);  // another voice
    doc->ChangeAccidentalFlat(0);  // a flat becomes the sharp below
    EXPECT_EQ(n->m_nY, -5);
    EXPECT_EQ(n->m_byAccidental & 7, 1);
}

}  // namespace
