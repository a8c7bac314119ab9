// Head widths, the sizes and default places of note marks and slides, and the command
// that toggles them on the selected notes.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "DocFixture.h"
#include "EditFixture.h"
#include "HostEntry.h"
#include "SymbolBuilders.h"
#include "model/SelRect.h"

namespace {

using NoteMarksTest = DocTest;

TEST_F(NoteMarksTest, HeadWidthIsAShareOfTheStaffHeightByLength) {
    ASSERT_EQ(doc->m_nStaffHeight, 40);
    struct Case {
        int code;
        int width;
    } const cases[] = {{0, 25}, {1, 16}, {2, 12}, {3, 12}, {8, 12}, {-1, 12}};
    for (const Case& c : cases) {
        EXPECT_EQ(doc->GetHeadWidth(c.code), c.width) << c.code;
        CQNMsg note;
        note.m_byKind = QNMSG_NOTE;
        note.m_wLengthCode = static_cast<WORD>(c.code & 0xFF);
        if (c.code >= 0) {
            EXPECT_EQ(doc->GetHeadWidth(&note), c.width) << c.code;
        }
    }
    // Anything but a note is a line spacing wide.
    CQNMsg rest;
    rest.m_byKind = QNMSG_REST;
    rest.m_wLengthCode = 0;
    EXPECT_EQ(doc->GetHeadWidth(&rest), 10);
    EXPECT_EQ(doc->GetHeadWidth(static_cast<CQNMsg*>(nullptr)), 10);
}

// A lone note with its stem as last drawn (t < 0 up, t >= 0 down).
struct Quarter : CQNMsg {
    explicit Quarter(short t, WORD code = 3) {
        m_byKind = QNMSG_NOTE;
        m_wLengthCode = code;
        m_nStemDraw = t;
    }
};

struct Mark : CQNMsg {
    explicit Mark(short m) {
        m_byKind = QNMSG_MARK;
        m_nHeadType = m;
    }
};

TEST_F(NoteMarksTest, EveryMarkIndexTakesItsRowOfTheSizeTable) {
    // Glyphs 20 x 30: below a stem-down note x = -w / 2 and y = t + h + 2 give the size.
    struct Row {
        int first, last, w, h;
    } const rows[] = {
        {1, 4, 20, 32},   {5, 6, 20, 34},   {7, 10, 18, 28},  {11, 12, 20, 32}, {13, 13, 18, 25},
        {14, 14, 2, 2},   {15, 15, 20, 30}, {16, 16, 20, 2},  {17, 18, 18, 6},  {19, 20, 20, 4},
        {21, 24, 18, 4},  {25, 25, 20, 8},  {26, 28, 20, 12}, {29, 30, 18, 30}, {31, 32, 20, 2},
        {33, 35, 20, 6},  {36, 36, 20, 32}, {37, 39, 18, 3},  {40, 40, 22, 3},  {41, 46, 20, 3},
        {47, 47, 2, 2},   {48, 48, 18, 2},
    };
    for (SIZE& g : doc->m_sizeGlyph) g = SIZE{20, 30};
    const short t = 30;
    for (const Row& r : rows) {
        for (int m = r.first; m <= r.last; ++m) {
            Quarter note(t);
            Mark mark(static_cast<short>(m));
            ASSERT_EQ(doc->SetDefaultPosOfNoteMark(1, &note, &mark), 1) << m;
            EXPECT_EQ(-2 * mark.m_nX, r.w) << "mark " << m;
            EXPECT_EQ(mark.m_nY - t - 2, r.h) << "mark " << m;
        }
    }
    // An index the table has no row for reads no glyph size and places nothing.
    for (short m : {0, 49, -1}) {
        Quarter note(t);
        Mark mark(m);
        mark.m_nX = 77;
        EXPECT_EQ(doc->SetDefaultPosOfNoteMark(1, &note, &mark), 0) << m;
        EXPECT_EQ(mark.m_nX, 77);
    }
}

TEST_F(NoteMarksTest, MarksArePlacedByTheNoteLengthStemAndSide) {
    // Mark 36 is an "other" row: 9 x 7 becomes w 9, h 9. s = 10; head widths 25, 16.
    doc->m_sizeGlyph[35] = SIZE{9, 7};
    doc->m_sizeGlyph[40] = SIZE{9, 7};  // mark 41, a small digit: h 3
    struct Case {
        const char* what;
        WORD code;
        short t;
        unsigned below;
        short mark;
        short x, y;
    } const cases[] = {
        {"breve below", 0, 30, 1, 36, 8, 19},
        {"whole above", 1, -35, 0, 36, 3, -10},
        {"whole below", 1, 30, 1, 36, 3, 19},
        {"stem up below", 3, -35, 1, 36, 0, 19},
        {"stem up above: 2 over the stem end", 3, -35, 0, 36, 6, -37},
        {"stem up above, small digit: 4 more", 3, -35, 0, 41, 6, -41},
        {"stem down below: x truncates toward zero", 3, 30, 1, 36, -4, 41},
        {"stem down above", 3, 0, 0, 36, 0, -10},
        {"stem down above, small digit: half a space higher", 3, 30, 0, 41, 0, -15},
    };
    for (const Case& c : cases) {
        Quarter note(c.t, c.code);
        Mark mark(c.mark);
        ASSERT_EQ(doc->SetDefaultPosOfNoteMark(c.below, &note, &mark), 1) << c.what;
        EXPECT_EQ(mark.m_nX, c.x) << c.what;
        EXPECT_EQ(mark.m_nY, c.y) << c.what;
    }
}

TEST_F(NoteMarksTest, SlidesArePlacedByTheNoteLengthStemAndSide) {
    // Slide 56 reads glyph entry 72: 7 x 9. s = 10. An odd negative sum shows the
    // arithmetic shift (floor) against truncation toward zero.
    doc->m_sizeGlyph[72] = SIZE{7, 9};
    struct Case {
        const char* what;
        WORD code;
        short t;
        int side;
        short x, y;
    } const cases[] = {
        {"whole, flag clear: floor of -(s + sh) / 2", 1, 0, 0, 5, -10},
        {"whole, flag set", 1, 0, 1, 4, 19},
        {"stem up, clear: (t + sh) >> 1", 3, -30, 0, 5, -11},
        {"stem up, set", 3, -30, 1, 0, 19},
        {"stem down, clear", 3, 30, 0, -5, 19},
        {"stem down, set", 3, 30, 1, 0, -10},
    };
    for (const Case& c : cases) {
        Quarter note(c.t, c.code);
        CQNMsg slide;
        slide.m_byKind = 56;
        ASSERT_EQ(doc->SetDefaultPosOfSlide(c.side, &note, &slide), 1) << c.what;
        EXPECT_EQ(slide.m_nX, c.x) << c.what;
        EXPECT_EQ(slide.m_nY, c.y) << c.what;
    }
    // Kinds past the table's slide rows are refused.
    Quarter note(30);
    CQNMsg other;
    other.m_byKind = 200;
    EXPECT_EQ(doc->SetDefaultPosOfSlide(0, &note, &other), 0);
}

// Marks put on selected notes through the command, in a laid-out score.
class MarkCommandTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        for (SIZE& g : doc->m_sizeGlyph) g = SIZE{8, 8};
    }
    void SelectMeasure(int staff, int meas) {
        CQNMeas* m = Meas(staff, meas);
        RECT r = m->m_rcMeas;
        doc->AddSelRect(SELRECT_MEAS, &r, m, nullptr, doc->GetBlockByMeas(m));
    }
    // The kinds (and, for marks, the indices as 100 + index) a note carries.
    // Sorted: the note's list is ordered by place.
    static std::vector<int> Carried(CQNMsg* note) {
        std::vector<int> out;
        ForEachMsg(note, [&out](CQNMsg* c) {
            out.push_back(c->m_byKind == QNMSG_MARK ? 100 + c->m_nHeadType : c->m_byKind);
        });
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(MarkCommandTest, TheCommandTogglesMarksAndSlides) {
    CQNMsg* a = Put(Meas(0, 0), QNMSG_NOTE, 0, -10);
    CQNMsg* b = Put(Meas(0, 0), QNMSG_NOTE, 128, -20);
    SelectMeasure(0, 0);
    doc->AddNoteMarkOnSelNote(0, 0, QNMSG_MARK, 5);
    EXPECT_EQ(Carried(a), std::vector<int>{105});
    EXPECT_EQ(Carried(b), std::vector<int>{105});
    EXPECT_EQ(a->GetMsg(0)->m_byVoice, 1);
    EXPECT_GT(a->GetMsg(0)->m_arrCtrlPoint.GetSize(), 0);
    EXPECT_EQ(doc->m_bModified, 1);
    // The same again takes them off; a note with another mark keeps it and gains this one.
    doc->AddNoteMarkOnSelNote(0, 0, QNMSG_MARK, 5);
    EXPECT_TRUE(Carried(a).empty());
    doc->AddNoteMarkOnSelNote(0, 0, QNMSG_MARK, 7);
    doc->AddNoteMarkOnSelNote(0, 0, QNMSG_MARK, 5);
    EXPECT_EQ(Carried(a), (std::vector<int>{105, 107}));
    // A slide of any kind goes when another one is asked for, and none comes.
    doc->AddNoteMarkOnSelNote(0, 0, 58, 0);
    EXPECT_EQ(Carried(b), (std::vector<int>{58, 105, 107}));
    doc->AddNoteMarkOnSelNote(0, 0, 56, 0);
    EXPECT_EQ(Carried(b), (std::vector<int>{105, 107}));
    // Undo brings back the slide the last command took off.
    doc->Feedback();
    ASSERT_NE(Meas(0, 0)->GetMsg(1), nullptr);
    EXPECT_EQ(Carried(Meas(0, 0)->GetMsg(1)), (std::vector<int>{58, 105, 107}));
}

TEST_F(MarkCommandTest, OnlyTheVoiceAskedForIsMarked) {
    CQNMsg* one = Put(Meas(0, 0), QNMSG_NOTE, 0, -10, 3, 1);
    CQNMsg* two = Put(Meas(0, 0), QNMSG_NOTE, 128, 0, 3, 2);
    SelectMeasure(0, 0);
    doc->AddNoteMarkOnSelNote(2, 1, QNMSG_MARK, 1);
    EXPECT_TRUE(Carried(one).empty());
    EXPECT_EQ(Carried(two), std::vector<int>{101});
    EXPECT_EQ(two->GetMsg(0)->m_byVoice, 2);
}

TEST_F(MarkCommandTest, AChordGetsOneMarkClearOfAllItsNotes) {
    // A chord of y 0 and -20 (listed lowest first) and a lone note after it, stems down.
    CQNMsg* low = host::Note(*doc, 0, 0, 0, 3, 0);
    CQNMsg* high = host::Note(*doc, 0, 0, 0, 3, 4);
    CQNMsg* lone = host::Note(*doc, 0, 0, 480, 3, 2);
    ASSERT_TRUE(low && high && lone);
    CQNMsg* chord = Meas(0, 0)->GetMsg(0);
    ASSERT_EQ(chord->m_byKind, QNMSG_CHORD);
    ASSERT_EQ(chord->GetMsg(0), low);
    for (CQNMsg* n : {low, high, lone}) n->m_nStemDraw = 0;
    SelectMeasure(0, 0);
    doc->AddNoteMarkOnSelNote(0, 0, QNMSG_MARK, 36);
    ASSERT_EQ(Carried(low), std::vector<int>{136});
    EXPECT_TRUE(Carried(high).empty());
    // Above the chord's top note: -s - L from the low note.
    EXPECT_EQ(low->GetMsg(0)->m_nY, -30);
    // The lone note after it is marked on its own place.
    ASSERT_EQ(Carried(lone), std::vector<int>{136});
    EXPECT_EQ(lone->GetMsg(0)->m_nY, -10);
    EXPECT_EQ(doc->m_pPointedChord, nullptr);
    // Again: the chord loses the mark, whichever of its notes carries it.
    doc->AddNoteMarkOnSelNote(0, 0, QNMSG_MARK, 36);
    EXPECT_TRUE(Carried(low).empty());
    EXPECT_TRUE(Carried(lone).empty());
}

TEST_F(MarkCommandTest, MarksAndSlidesOnAChordClearItsFirstAndLastNotes) {
    // A chord listed low (y 0) then high (y -20): F and L are 0 and 20 from the low
    // note, 20 and 0 from the high one. s = 10, head widths 16 (whole); mark 36 is
    // 9 x 9, mark 41 9 x 3; slide 56 is 7 x 9.
    CQNMsg* low = host::Note(*doc, 0, 0, 0, 3, 0);
    CQNMsg* high = host::Note(*doc, 0, 0, 0, 3, 4);
    ASSERT_TRUE(low && high);
    CQNMsg* chord = Meas(0, 0)->GetMsg(0);
    ASSERT_EQ(chord->m_byKind, QNMSG_CHORD);
    ASSERT_EQ(chord->GetMsg(0), low);
    ASSERT_EQ(low->m_nY, 0);
    ASSERT_EQ(high->m_nY, -20);
    doc->m_sizeGlyph[35] = SIZE{9, 7};
    doc->m_sizeGlyph[40] = SIZE{9, 7};
    doc->m_sizeGlyph[72] = SIZE{7, 9};
    struct Case {
        const char* what;
        bool slide;  // else a mark
        short mark;
        bool onHigh;  // which note is marked
        WORD code;
        short tLow, tHigh;  // the notes' stems as last drawn
        int flag;
        short x, y;
    } const cases[] = {
        {"mark, whole, above: -s - L", false, 36, false, 1, 0, 0, 0, 3, -30},
        {"mark, whole, below: s + h + F", false, 36, true, 1, 0, 0, 1, 3, 39},
        {"mark, stem up, below: s + h + F", false, 36, true, 3, -35, -35, 1, 0, 39},
        {"mark, stem down, above: -s - L, small digit no higher", false, 41, false, 3, 0, 0, 0, 0, -30},
        {"mark, stem down, below: t + h + 2", false, 36, true, 3, 0, 5, 1, -4, 16},
        {"slide, whole, clear: -((s + sh) >> 1) - L", true, 0, false, 1, 0, 0, 0, 5, -29},
        {"slide, whole, set: s + sh + F", true, 0, true, 1, 0, 0, 1, 4, 39},
        {"slide, stem up, clear: floor((tL + sh) / 2) - L", true, 0, false, 3, -30, -32, 0, 5, -32},
        {"slide, stem up, set: s + sh + F", true, 0, true, 3, -30, -30, 1, 0, 39},
        {"slide, stem down, clear: ((tF + sh) >> 1) + F", true, 0, true, 3, -6, 30, 0, -5, 21},
        {"slide, stem down, set: -s - L", true, 0, false, 3, 30, 30, 1, 0, -30},
    };
    for (const Case& c : cases) {
        for (CQNMsg* n : {low, high}) n->m_wLengthCode = c.code;
        low->m_nStemDraw = c.tLow;
        high->m_nStemDraw = c.tHigh;
        doc->m_pPointedChord = chord;
        CQNMsg* note = c.onHigh ? high : low;
        CQNMsg symbol;
        symbol.m_byKind = c.slide ? 56 : QNMSG_MARK;
        symbol.m_nHeadType = c.mark;
        const int placed = c.slide ? doc->SetDefaultPosOfSlide(c.flag, note, &symbol)
                                   : doc->SetDefaultPosOfNoteMark(static_cast<unsigned>(c.flag), note, &symbol);
        ASSERT_EQ(placed, 1) << c.what;
        EXPECT_EQ(symbol.m_nX, c.x) << c.what;
        EXPECT_EQ(symbol.m_nY, c.y) << c.what;
    }
    // With the chord being marked, a slide on one note takes every slide off every
    // note of it and adds none; a mark on one note takes the equal mark off the other.
    doc->m_pPointedChord = chord;
    ASSERT_GE(low->AddMsg(NewSymbol(58), 1, 1), 0);
    ASSERT_GE(low->AddMsg(NewSymbol(55), 1, 1), 0);
    CQNMsg slide;
    slide.m_byKind = 56;
    EXPECT_EQ(doc->SetDefaultPosOfSlide(0, high, &slide), 0);
    EXPECT_TRUE(Carried(low).empty());
    CQNMsg* mark = NewSymbol(QNMSG_MARK);
    mark->m_nHeadType = 36;
    ASSERT_GE(high->AddMsg(mark, 1, 1), 0);
    Mark again(36);
    EXPECT_EQ(doc->SetDefaultPosOfNoteMark(0, low, &again), 0);
    EXPECT_TRUE(Carried(high).empty());
}

TEST_F(MarkCommandTest, EachSelectionEntryIsMarkedOnItsOwn) {
    CQNMsg* a = Put(Meas(0, 0), QNMSG_NOTE, 0, -10);
    CQNMsg* b = Put(Meas(0, 1), QNMSG_NOTE, 0, -10);
    SelectMeasure(0, 0);
    SelectMeasure(0, 1);
    doc->AddNoteMarkOnSelNote(0, 1, QNMSG_MARK, 2);
    EXPECT_EQ(Carried(a), std::vector<int>{102});
    EXPECT_EQ(Carried(b), std::vector<int>{102});
}

TEST_F(MarkCommandTest, WithEveryPageSelectedTheWholeScoreIsMarked) {
    CQNMsg* a = Put(Meas(0, 0), QNMSG_NOTE, 0, -10);
    CQNMsg* b = Put(Meas(2, 5), QNMSG_NOTE, 0, -10);
    doc->SelectAllPages();
    doc->AddNoteMarkOnSelNote(0, 1, QNMSG_MARK, 2);
    EXPECT_EQ(Carried(a), std::vector<int>{102});
    EXPECT_EQ(Carried(b), std::vector<int>{102});
}

// Short of memory at any one allocation, the command marks every selected note or says
// it failed.
TEST_F(MarkCommandTest, AMarkTheScoreCannotTakeFailsTheCommand) {
    CQNMsg* a = Put(Meas(0, 0), QNMSG_NOTE, 0, -10);
    CQNMsg* b = Put(Meas(0, 0), QNMSG_NOTE, 128, -20);
    SelectMeasure(0, 0);
    int failures = 0;
    for (long k = 0;; ++k) {
        ASSERT_LT(k, 500);
        for (CQNMsg* n : {a, b})
            while (n->GetMsgNum() > 0) n->RemoveMsgAt(0);
        alloc_hook::FailOneChecked(k);
        const int r = doc->AddNoteMarkOnSelNote(0, 0, QNMSG_MARK, 5);
        alloc_hook::Disarm();
        const bool tried = alloc_hook::Refused() > 0;
        if (r == 1) {
            EXPECT_EQ(Carried(a), std::vector<int>{105}) << "allocation " << k;
            EXPECT_EQ(Carried(b), std::vector<int>{105}) << "allocation " << k;
        } else {
            ++failures;
        }
        if (!tried) break;
    }
    EXPECT_GT(failures, 0);
}

TEST_F(MarkCommandTest, RefusalsChangeNothing) {
    CQNMsg* a = Put(Meas(0, 0), QNMSG_NOTE, 0, -10);
    SelectMeasure(0, 0);
    doc->m_bModified = 0;
    doc->AddNoteMarkOnSelNote(0, 0, QNMSG_MARK, 0);
    doc->AddNoteMarkOnSelNote(0, 0, QNMSG_MARK, 49);
    EXPECT_TRUE(Carried(a).empty());
    EXPECT_EQ(doc->m_bModified, 0);
    {
        MemoryShortage shortage;
        doc->AddNoteMarkOnSelNote(0, 0, QNMSG_MARK, 5);
    }
    EXPECT_TRUE(Carried(a).empty());
    EXPECT_EQ(doc->m_bModified, 0);
}

}  // namespace
