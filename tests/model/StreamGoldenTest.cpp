// The hand-built golden stream: it loads into the score it describes and saves back
// byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "StreamFixture.h"
#include "StreamGolden.h"
#include "model/QNBlock.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"

using namespace streambytes;

namespace {

// The child of a symbol at an index, owned or not.
CQNMsg* Child(CQNObject* p, short i) { return p ? p->GetMsg(i) : nullptr; }

}  // namespace

class GoldenStreamTest : public StreamTest {};

TEST_F(GoldenStreamTest, LoadsAndSavesTheSameBytes) {
    const Bytes golden = GoldenStream();
    auto doc = Loaded(golden);
    ASSERT_TRUE(doc);
    const Bytes saved = SaveBytes(*doc);
    ASSERT_EQ(saved.size(), golden.size());
    for (size_t i = 0; i < golden.size(); ++i) ASSERT_EQ(saved[i], golden[i]) << "first difference at byte " << i;
    EXPECT_EQ(doc->m_bModified, 0);
}

TEST_F(GoldenStreamTest, BuildsTheScoreItDescribes) {
    auto doc = Loaded(GoldenStream());
    ASSERT_TRUE(doc);
    CQNSystem* score = doc->m_arrSystem.GetAt(0);
    EXPECT_EQ(score->TimeBase, 240);
    ASSERT_EQ(score->GetStaffNum(), 2);
    ASSERT_EQ(score->m_arrOssiaStaff.GetSize(), 1);
    EXPECT_EQ(score->m_arrOssiaStaff.GetAt(0)->m_byObjectType, QNOBJ_OSSIA);
    EXPECT_EQ(score->m_arrOssiaStaff.GetAt(0)->m_nValue, 75);
    EXPECT_STREQ(score->GetStaff(1)->m_szName, "Bass");
    EXPECT_EQ(score->GetStaff(1)->m_byClef, 2);
    EXPECT_EQ(score->GetMeasNum(), 2);
    EXPECT_EQ(score->GetStaff(0)->GetStaffNameMsg()->m_dwKey, 1u);

    CQNMeas* m0 = score->GetMeas(0, 0);
    CQNMeas* m1 = score->GetMeas(0, 1);
    EXPECT_EQ(m0->m_nContentX, 40);
    EXPECT_EQ(m0->WholeCount, 960);
    ASSERT_EQ(m0->GetMsgNum(), 6);
    const short starts[] = {0, 240, 480, 560, 640, 720};
    for (short i = 0; i < 6; ++i) {
        EXPECT_EQ(Child(m0, i)->m_nStartTime, starts[i]) << "note " << i;
        EXPECT_EQ(Child(m0, i)->m_pParent, m0);
    }

    // The slur, lyric, triplet and tie link the notes they belong to.
    CQNMsg* first = Child(m0, 0);
    CQNMsg* slur = Child(first, 0);
    ASSERT_TRUE(slur);
    EXPECT_EQ(slur->m_byKind, QNMSG_SLUR);
    EXPECT_EQ(slur->m_lValue, static_cast<LONG>(first->m_dwKey));
    EXPECT_EQ(slur->m_lNoteHeight, static_cast<LONG>(Child(m0, 1)->m_dwKey));
    EXPECT_EQ(Child(Child(m0, 1), 0), slur);
    EXPECT_EQ(Child(first, 1)->m_byKind, QNMSG_LYRIC);

    CQNMsg* tuplet = Child(Child(m0, 2), 0);
    ASSERT_TRUE(tuplet);
    EXPECT_EQ(tuplet->m_byKind, QNMSG_TUPLET);
    EXPECT_EQ(Child(Child(m0, 3), 0), tuplet);
    EXPECT_EQ(Child(Child(m0, 4), 0), tuplet);
    EXPECT_EQ(tuplet->m_lNoteHeight, static_cast<LONG>(Child(m0, 4)->m_dwKey));

    CQNMsg* tie = Child(Child(m0, 5), 0);
    ASSERT_TRUE(tie);
    EXPECT_EQ(tie->m_byKind, QNMSG_TIE);
    EXPECT_EQ(Child(Child(m1, 0), 0), tie);  // across the bar line
    EXPECT_EQ(tie->m_lValue, static_cast<LONG>(Child(m0, 5)->m_dwKey));
    EXPECT_EQ(tie->m_lNoteHeight, static_cast<LONG>(Child(m1, 0)->m_dwKey));
    EXPECT_EQ(Child(m1, 1)->m_nStartTime, 480);

    // Pages, lines and the page's rich text.
    ASSERT_EQ(doc->GetPageNum(), 2);
    CQNPage* page = doc->GetPage(0);
    ASSERT_EQ(page->GetBlockNum(), 1);
    ASSERT_EQ(page->m_arrOssiaBlock.GetSize(), 1);
    CQNBlock* ossiaLine = page->m_arrOssiaBlock.GetAt(0);
    EXPECT_EQ(ossiaLine->GetStaff(0), score->m_arrOssiaStaff.GetAt(0));
    CQNBlock* line = page->GetBlock(0);
    EXPECT_EQ(line->GetStaff(1), score->GetStaff(1));
    ASSERT_EQ(line->m_arrChordPos.GetSize(), 2);
    EXPECT_EQ(line->m_arrChordPos.GetAt(1)->nChordPos, 25);
    EXPECT_EQ(line->m_arrChordPos.GetAt(1)->pStaff, score->GetStaff(1));
    ASSERT_EQ(line->m_arrStaffNamePt.GetSize(), 2);
    ASSERT_TRUE(line->m_arrStaffNamePt.GetAt(0));
    EXPECT_EQ(line->m_arrStaffNamePt.GetAt(0)->x, 10);
    EXPECT_EQ(line->m_arrStaffNamePt.GetAt(1), nullptr);  // (0, 0) is an empty slot
    EXPECT_EQ(line->m_nPlanMeasCount, 1);
    EXPECT_EQ(doc->GetPage(1)->GetBlock(0)->m_nFirstMeas, 1);
    ASSERT_EQ(page->GetMsgNum(), 1);
    CQNMsg* text = page->GetMsg(0);
    EXPECT_EQ(text->m_byKind, QNMSG_RICHTEXT);
    EXPECT_EQ(text->m_pPage, page);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text->m_pHead) + 6, 5), "Hello");

    // The caret stands at the start.
    EXPECT_EQ(doc->m_pCurPage, page);
    EXPECT_EQ(doc->m_pCurBlock, line);
    EXPECT_EQ(doc->m_pCurStaff, score->GetStaff(0));
    EXPECT_EQ(doc->m_pCurMeas, m0);
    EXPECT_EQ(doc->m_nCaretMeasNo, 1);
    EXPECT_EQ(doc->m_bSpaceDone, 1);
    EXPECT_EQ(g_nLineSpacing, 10);
}

// A tie is owned by its first note; when the stream meets the last note first (the
// note stands earlier in the staff), its reference still ends at the tie.
TEST_F(GoldenStreamTest, ReferenceMetBeforeItsTieResolves) {
    Staff staff;
    staff.name = "A";
    staff.entries = {Owned(StaffName(1, "A"))};
    staff.measures = {Measure(40, 1, {Owned(Note(2, 0, kWhole, 0, {Ref(3)}, 0x0002))}),
                      Measure(10, 1, {Owned(Note(4, 0, kWhole, 0, {Owned(Link(kTie, 3, 4, 2))}, 0x0001))})};
    Page page;
    Line line;
    line.staves = {{0, 40, -20}};
    line.rect[3] = 140;  // the top + the staff offset
    line.xs = {0, 300, 600};
    page.lines = {line};
    const Bytes bytes = Stream(SystemRecord({staff}, {}), {page});
    auto doc = Loaded(bytes);
    ASSERT_TRUE(doc);
    CQNSystem* score = doc->m_arrSystem.GetAt(0);
    CQNMsg* early = score->GetMeas(0, 0)->GetMsg(0);
    CQNMsg* owner = score->GetMeas(0, 1)->GetMsg(0);
    ASSERT_TRUE(early && owner);
    CQNMsg* tie = owner->GetMsg(0);
    ASSERT_TRUE(tie);
    EXPECT_EQ(early->GetMsg(0), tie);
    EXPECT_EQ(tie->m_lValue, static_cast<LONG>(owner->m_dwKey));
    EXPECT_EQ(tie->m_lNoteHeight, static_cast<LONG>(early->m_dwKey));
    EXPECT_EQ(SaveBytes(*doc), bytes);
}
