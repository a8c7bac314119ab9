#include <functional>
#include <vector>

#include "EditFixture.h"
#include "StreamFixture.h"

namespace {

// The arguments of a click of the note cursor that vary; the rest as a host passes them.
struct Click {
    short kind = QNMSG_NOTE;
    WORD length = 3;  // a quarter
    BYTE voice = 1;
    int tempGap = 0;
    int rightPos = 0;
};

CQNMsg* Enter(CQNDoc& doc, POINT pt, const Click& c = Click{}) {
    return doc.InsertNewNoteMsg(pt, c.kind, 0, c.length, c.voice, 0, 0, 0, 0, c.tempGap, 0, 1, 1, 0, c.rightPos);
}

}  // namespace

class NoteClickTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        doc->m_nCurPage = 0;
    }
    // The host's hit test makes the measure under the point current; then the click.
    CQNMsg* ClickAt(POINT pt, const Click& c = Click{}) {
        doc->GetPointedMeas(pt, nullptr, 1, nullptr);
        return Enter(*doc, pt, c);
    }
};

TEST_F(NoteClickTest, SnappingTheCursorToHalfLineSpacings) {
    doc->m_nLineSpace = 8;
    doc->GetPointedMeas(At(Line(0, 0), 0, 1, 0, 0), nullptr, 1, nullptr);
    struct Case {
        short y, want;
    };
    for (const Case& c : {Case{5, 4}, Case{6, 8}, Case{-5, -4}, Case{-7, -4}, Case{2, 4}, Case{0, 0}}) {
        POINT out{};
        EXPECT_EQ(MousePosQuotize(doc.get(), At(Line(0, 0), 0, 1, 64, c.y), out), 1) << c.y;
        EXPECT_EQ(out.y, c.want) << c.y;
        EXPECT_EQ(out.x, Meas(0, 1)->MeasXToAbsX(64)) << c.y;
    }
    POINT out{};
    doc->m_pCurBlock = nullptr;
    EXPECT_EQ(MousePosQuotize(doc.get(), POINT{0, 0}, out), 0);
    EXPECT_EQ(MousePosQuotize(nullptr, POINT{0, 0}, out), 0);
}

TEST_F(NoteClickTest, TheHeightOfAClick) {
    struct Case {
        int line, staff;
        short y;  // from the bottom line at full size
        short want;
        const char* what;
    };
    const Case cases[] = {
        {0, 0, -130, -120, "13 line spacings above the bottom line: 12"},
        {1, 2, 90, 80, "9 below: 8"},
        {0, 0, 12, 10, "to the half line spacing"},
        {0, 1, 20, 20, "10 drawn pixels below a 50 % staff"},
    };
    for (const Case& c : cases) {
        doc->m_nCaretX = 0;
        CQNMsg* n = ClickAt(At(Line(0, c.line), c.staff, 0, 0, c.y), Click{});
        ASSERT_NE(n, nullptr) << c.what;
        EXPECT_EQ(n->m_nY, c.want) << c.what;
        doc->DeleteMsg(n, 1);
    }
}

TEST_F(NoteClickTest, TheNoteAsBuilt) {
    const short saved = g_nNoteMarkRightPos;
    doc->m_CtrlTool.m_byMarkNewNotes = 1;
    Click c;
    c.tempGap = 3;
    c.rightPos = 5;
    doc->m_bModified = 0;
    CQNMsg* n = ClickAt(At(Line(0, 0), 0, 1, 0, 0), c);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->m_pParent, Meas(0, 1));
    EXPECT_EQ(n->m_nX, 0);
    EXPECT_EQ(n->m_nAcciGap, 3 * (10 >> 2));
    EXPECT_EQ(n->m_nDotGap, 5 * (10 >> 2));
    EXPECT_NE(n->m_wFlags & QNFLAG_MARKED_NEW, 0);
    EXPECT_NE(n->m_lNoteHeight, 0);  // the measure's default stem
    EXPECT_EQ(n->m_wSize, 16);
    EXPECT_EQ(g_nNoteMarkRightPos, 5);
    EXPECT_EQ(doc->m_bModified, 1);
    EXPECT_EQ(doc->m_bInvalid, 1);
    EXPECT_EQ(doc->m_nCaretX, 64);  // a quarter of a 4/4 measure further
    EXPECT_EQ(doc->m_pCurMeas, Meas(0, 1));
    // The undo step holds the measure as it was.
    EXPECT_EQ(doc->Feedback(), 1);
    EXPECT_EQ(Meas(0, 1)->GetMsgNum(), 0);
    doc->m_CtrlTool.m_byMarkNewNotes = 0;
    CQNMsg* plain = ClickAt(At(Line(0, 0), 0, 2, 0, 0));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->m_wFlags & QNFLAG_MARKED_NEW, 0);
    SetNoteMarkRightPos(saved);
}

TEST_F(NoteClickTest, ShortNotesMoveTheCaretAtLeastTwoLineSpacings) {
    doc->m_nLineSpace = 12;
    Click c;
    c.length = 7;  // a sixty-fourth: 30 ticks, 8 units
    CQNMsg* n = ClickAt(At(Line(0, 0), 0, 1, 100, 0), c);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(doc->m_nCaretX, n->m_nX + 24);
}

TEST_F(NoteClickTest, RefusedClicks) {
    // A compressed multi-measure rest under the point: nothing, the flag as it was.
    AddSymbol(Meas(0, 1), QNMSG_LONGREST, 0)->m_nValue = 4;
    doc->m_bModified = 0;
    EXPECT_EQ(ClickAt(At(Line(0, 0), 0, 1, 0, 0)), nullptr);
    EXPECT_EQ(doc->m_bModified, 0);
    // Left of the measure (x below 0 from its edge) and with no current line.
    doc->GetPointedMeas(At(Line(0, 0), 0, 0, 0, 0), nullptr, 1, nullptr);
    POINT left = At(Line(0, 0), 0, 0, 0, 0);
    left.x = Line(0, 0)->m_rcBlock.left - 5;
    EXPECT_EQ(Enter(*doc, left), nullptr);
    doc->m_pCurBlock = nullptr;
    EXPECT_EQ(Enter(*doc, At(Line(0, 0), 0, 0, 0, 0)), nullptr);
    // Short of memory: nothing either.
    doc->GetPointedMeas(At(Line(0, 0), 0, 2, 0, 0), nullptr, 1, nullptr);
    {
        MemoryShortage shortage;
        EXPECT_EQ(Enter(*doc, At(Line(0, 0), 0, 2, 0, 0)), nullptr);
    }
    EXPECT_EQ(Meas(0, 2)->GetMsgNum(), 0);
}

TEST_F(PagedEditTest, FillingTheLastMeasureOfAPage) {
    const LONG saved = CQNCtrlTool::m_fAutoPageJump;
    CQNBlock* last = Line(0, 1);
    const POINT pt{last->m_rcBlock.left + last->MeasX(2) + Meas(0, 5)->MeasXToAbsX(0),
                   last->m_rcBlock.top + last->StaffY(0)};
    for (LONG jump : {0, 1}) {
        CQNCtrlTool::m_fAutoPageJump = jump;
        doc->JumpToPage(0);
        doc->GetPointedMeas(pt, nullptr, 1, nullptr);
        ASSERT_EQ(doc->m_pCurMeas, Meas(0, 5));
        CQNMsg* whole = doc->InsertNewNoteMsg(pt, QNMSG_NOTE, 0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0);
        ASSERT_NE(whole, nullptr) << jump;
        if (jump) {
            EXPECT_EQ(doc->m_nCurPage, 1);
            EXPECT_EQ(doc->m_nCaretMeasNo, 7);
            EXPECT_EQ(doc->m_nCaretX, 0);
        } else {
            EXPECT_EQ(doc->m_nCurPage, 0);
            EXPECT_EQ(doc->m_nCaretMeasNo, 6);
        }
        doc->Feedback();
    }
    CQNCtrlTool::m_fAutoPageJump = saved;
}

TEST_F(PagedEditTest, EntryByIndexAndIntoTheCurrentMeasure) {
    // A whole note fills measure 2 of staff 1: the caret result is the move on.
    int result = -7;
    CQNMsg whole(nullptr, POINT{0, 0}, QNMSG_NOTE, 0, 1, 1, 0, 0, 0, 0);
    ASSERT_EQ(doc->JumpToMeas(2), 1);
    CQNMsg* n = doc->InsertNewNoteMsg(1, 1, &whole, 0, 1, 0, 0, &result, 0);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(doc->m_nCaretMeasNo, 3);
    // The voice filled is that of the measure entered into, not the caret's.
    ASSERT_EQ(doc->JumpToMeas(5), 1);
    result = -7;
    ASSERT_NE(doc->InsertNewNoteMsg(0, 1, &whole, 0, 1, 0, 0, &result, 0), nullptr);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(doc->m_nCaretMeasNo, 6);
    // Bad indices and a prototype that is not there.
    for (auto [staff, meas] : {std::pair<short, LONG>{-1, 0}, {2, 0}, {0, 12}, {0, -1}})
        EXPECT_EQ(doc->InsertNewNoteMsg(staff, meas, &whole, 0, 1, 0, 0, nullptr, 0), nullptr);
    EXPECT_EQ(doc->InsertNewNoteMsg(0, 0, nullptr, 0, 1, 0, 0, nullptr, 0), nullptr);

    // Into the current measure: the caret goes behind a half note; a second half fills
    // the voice and the caret moves on only when a result is asked for.
    ASSERT_EQ(doc->JumpToMeas(4), 1);
    CQNMsg half(nullptr, POINT{0, 0}, QNMSG_NOTE, 0, 2, 1, 0, 0, 0, 0);
    half.m_nDotGap = 3 * (10 >> 2);
    CQNMsg* a = doc->InsertNoteMsgInCurrentMeas(&half, 0, 1, 0, 0, 1, nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(g_nNoteMarkRightPos, 3);
    EXPECT_EQ(doc->m_nCaretX, 128);
    EXPECT_EQ(doc->m_bInvalid, 1);
    half.m_nX = 128;
    ASSERT_NE(doc->InsertNoteMsgInCurrentMeas(&half, 0, 1, 0, 0, 1, nullptr), nullptr);
    EXPECT_EQ(doc->m_nCaretMeasNo, 4);
    half.m_nX = 0;
    ASSERT_EQ(doc->JumpToMeas(5), 1);
    ASSERT_NE(doc->InsertNoteMsgInCurrentMeas(&half, 0, 1, 0, 0, 0, nullptr), nullptr);
    EXPECT_EQ(doc->m_nCaretX, 0);  // no advance asked
    half.m_nX = 128;
    result = -7;
    ASSERT_NE(doc->InsertNoteMsgInCurrentMeas(&half, 0, 1, 0, 0, 1, &result), nullptr);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(doc->m_nCaretMeasNo, 6);
    doc->m_pCurMeas = nullptr;
    EXPECT_EQ(doc->InsertNoteMsgInCurrentMeas(&half, 0, 1, 0, 0, 1, nullptr), nullptr);
}

TEST_F(PagedEditTest, WholeMeasureRests) {
    doc->InsertRestToMeas(0, 3, 0);  // no divisor: nothing
    EXPECT_EQ(Meas(0, 0)->GetMsgNum(), 0);
    doc->InsertRestToMeas(0, 3, 1);
    int rests = 0;
    for (int s = 0; s < 2; ++s)
        for (int m = 0; m < 4; ++m)
            ForEachMsg(Meas(s, m), [&](CQNMsg* p) {
                ASSERT_LT(m, 3);
                EXPECT_EQ(p->m_byKind, QNMSG_REST);
                EXPECT_EQ(p->m_nX, 128);
                EXPECT_EQ(p->m_nPlayTime, 960);
                EXPECT_EQ(p->m_nStartTime, 0);
                EXPECT_NE(p->m_dwKey, 0u);
                ++rests;
            });
    EXPECT_EQ(rests, 6);
    // Stops at the end of each staff. A whole rest lasts the whole note whatever the
    // divisor: the stream keeps no other length for it, and a read times it so.
    doc->InsertRestToMeas(11, 20, 2);
    ASSERT_EQ(Meas(0, 11)->GetMsgNum(), 1);
    EXPECT_EQ(Meas(0, 11)->GetMsg(0)->m_nPlayTime, 960);
    auto again = Loaded(ExpectSaved(*doc));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetMeasure(11, 0, 0)->GetMsg(0)->m_nPlayTime, 960);
}

TEST_F(PagedEditTest, TheProgramOfAVoice) {
    CQNStaff* staff = Score()->GetStaff(1);
    doc->SetTimbre(1, 7, 42);
    EXPECT_EQ(staff->m_byInstrument[7], 42);
    EXPECT_EQ(doc->m_bModified, 1);
    doc->m_bModified = 0;
    doc->SetTimbre(2, 0, 5);   // the staff count
    doc->SetTimbre(-1, 0, 5);
    doc->SetTimbre(1, 8, 5);   // no ninth voice
    EXPECT_EQ(doc->m_bModified, 0);
    EXPECT_EQ(staff->m_byInstrument[0], Score()->GetStaff(0)->m_byInstrument[0]);
}

// Entries the measure refuses, by each of the three entry roads: the score, the
// modified flag and the undo step of the last command stay as they were, also where
// the entry would first have made room (rests that give way) or re-stemmed a chord.
TEST_F(PagedEditTest, ARefusedEntryChangesNothing) {
    // The page point of a place in measure m of staff 0 (page 0): x in 1/256 of the
    // content width, y from the bottom line.
    auto pointIn = [this](int m, short x, short y) {
        CQNBlock* line = Line(0, m / 3);
        return POINT{line->m_rcBlock.left + line->MeasX(m % 3) + Meas(0, m)->MeasXToAbsX(x),
                     line->m_rcBlock.top + line->StaffY(0) + y};
    };
    // A click of the note cursor, as a host makes it: respaced and beamed.
    auto click = [this, &pointIn](int m, short kind, WORD lengthAndDots, short x, short y) {
        const POINT pt = pointIn(m, x, y);
        doc->GetPointedMeas(pt, nullptr, 1, nullptr);
        return doc->InsertNewNoteMsg(pt, kind, 0, lengthAndDots, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0);
    };
    auto quarters = [&click](int m, std::vector<short> kinds) {
        short x = 0;
        for (short kind : kinds) {
            ASSERT_NE(click(m, kind, 3, x, -20), nullptr);
            x = static_cast<short>(x + 64);
        }
    };
    const short N = QNMSG_NOTE, R = QNMSG_REST;
    struct Case {
        const char* what;
        std::function<void()> fill;  // measure `meas` of staff 0
        int meas;
        short kind;
        WORD lengthAndDots;
        short x, y;
    };
    const Case cases[] = {
        {"a dotted whole note into four quarter rests", [&] { quarters(0, {R, R, R, R}); }, 0, N, 1 | 1 << 8, 0, -20},
        {"a quarter note onto a rest of a voice full of rests", [&] { quarters(1, {R, R, R, R}); }, 1, N, 3, 64, -20},
        {"a quarter note onto the rest of a full voice", [&] { quarters(2, {N, N, N, R}); }, 2, N, 3, 192, -30},
        {"a dotted whole note onto a lone whole rest", [&] { ASSERT_NE(click(3, R, 1, 0, 0), nullptr); }, 3, N,
         1 | 1 << 8, 0, -20},
        {"a half rest into three quarters", [&] { quarters(4, {N, N, N}); }, 4, R, 2, 192, 0},
        {"a note onto its pitch in a chord",
         [&] {
             ASSERT_NE(click(5, N, 2, 0, -20), nullptr);
             ASSERT_NE(click(5, N, 2, 0, -40), nullptr);
             // The chord's stem as the voice's direction gave it then, not as now.
             doc->m_CtrlTool.m_byNoteDirection[0] = 1;
         },
         5, N, 2, 0, -40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc->m_CtrlTool.m_byNoteDirection[0] = 0;
        c.fill();
        ASSERT_GT(doc->m_arrBackup.GetSize(), 0);  // the step of the last click
        const auto before = CanonicalBytes(*doc);
        std::vector<void*> step;
        for (int i = 0; i < doc->m_arrBackup.GetSize(); ++i) step.push_back(doc->m_arrBackup.GetAt(i)->pObject);
        auto expectUnchanged = [&](const char* road) {
            SCOPED_TRACE(road);
            EXPECT_EQ(doc->m_bModified, 0);
            EXPECT_EQ(CanonicalBytes(*doc), before);
            std::vector<void*> now;
            for (int i = 0; i < doc->m_arrBackup.GetSize(); ++i) now.push_back(doc->m_arrBackup.GetAt(i)->pObject);
            EXPECT_EQ(now, step);
            doc->m_bModified = 0;
        };
        doc->m_bModified = 0;
        EXPECT_EQ(click(c.meas, c.kind, c.lengthAndDots, c.x, c.y), nullptr);
        expectUnchanged("a click");

        CQNMsg proto(nullptr, POINT{c.x, c.y}, c.kind, 0, c.lengthAndDots, 1, 0, 0, 0, 0);
        doc->GetPointedMeas(pointIn(c.meas, c.x, c.y), nullptr, 1, nullptr);
        ASSERT_EQ(doc->m_pCurMeas, Meas(0, c.meas));
        EXPECT_EQ(doc->InsertNoteMsgInCurrentMeas(&proto, 0, 1, 1, 0, 1, nullptr), nullptr);
        expectUnchanged("into the current measure");

        CQNMsg byIndex(nullptr, POINT{c.x, c.y}, c.kind, 0, c.lengthAndDots, 1, 0, 0, 0, 0);
        EXPECT_EQ(doc->InsertNewNoteMsg(0, c.meas, &byIndex, 0, 1, 1, 0, nullptr, 0), nullptr);
        expectUnchanged("by index");
    }
}
