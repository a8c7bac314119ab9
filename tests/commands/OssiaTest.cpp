// Ossia staves: copying a passage, the ossia line, its measures, deleting it, and
// picking a staff by its left edge; the caret and undo around a page's ossia lines.
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "DocFixture.h"
#include "EditHooks.h"
#include "SymbolBuilders.h"
#include "UndoFixture.h"
#include "File.h"
#include "model/SelRect.h"

class OssiaTest : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        ASSERT_EQ(doc->CreateDocument(2, 9, 1, 4, 4), 1);
        doc->m_nCurPage = 0;
    }
    CQNStaff* Ossia(int i = 0) { return Score()->m_arrOssiaStaff.GetAt(i); }
    CQNBlock* OssiaLine(int i = 0) { return Page(0)->m_arrOssiaBlock.GetAt(i); }
    static CQNMsg* Child(CQNObject* o, BYTE kind) {
        for (short i = 0; i < o->GetMsgNum(); ++i)
            if (CQNMsg* m = o->GetMsg(i); m && m->m_byKind == kind) return m;
        return nullptr;
    }
    LONG SourceWidth(int first, int last) {
        LONG w = 0;
        for (int m = first; m <= last; ++m) w += Meas(0, m)->m_rcMeas.right - Meas(0, m)->m_rcMeas.left;
        return w;
    }
    // The page that lists an ossia line (the first such), null for none.
    CQNPage* OssiaPage() {
        for (short p = 0; p < doc->GetPageNum(); ++p)
            if (Page(p)->m_arrOssiaBlock.GetSize() > 0) return Page(p);
        return nullptr;
    }
    // A host's selection of a line's staff.
    void SelectStaffOf(CQNPage* page, CQNBlock* line) {
        auto* e = new tagSelRect;
        e->m_nKind = SELRECT_BLOCK_STAFF;
        e->m_pPage = page;
        e->m_pBlock = line;
        e->m_pStaff = line->GetStaff(0);
        doc->m_arrSelRect.Add(e);
        doc->m_bHasSelection = 1;
    }
    // A page text put on a page with its undo step, as a host puts one.
    void PageTextWithUndo(CQNPage* page) {
        CQNMsg text;
        text.Initialize(nullptr, QNOBJ_MSG);
        text.m_byKind = QNMSG_RICHTEXT;
        text.m_nX = static_cast<short>(100 + 10 * page->GetMsgNum());
        text.m_nY = 100;
        EXPECT_NE(doc->AddMsg(page, &text, 1, 1), nullptr);
    }
    // Every ossia line is listed by one page only, once, and shows a staff of the
    // system's ossia list.
    void ExpectOssiaLinesSound(const std::string& when) {
        std::set<CQNBlock*> seen;
        for (short p = 0; p < doc->GetPageNum(); ++p) {
            for (int i = 0; i < Page(p)->m_arrOssiaBlock.GetSize(); ++i) {
                CQNBlock* line = Page(p)->m_arrOssiaBlock.GetAt(i);
                EXPECT_TRUE(seen.insert(line).second) << when << ": a line listed twice";
                ASSERT_EQ(line->GetStaffNum(), 1) << when;
                bool known = false;
                for (int s = 0; s < Score()->m_arrOssiaStaff.GetSize(); ++s)
                    known = known || Score()->m_arrOssiaStaff.GetAt(s) == line->GetStaff(0);
                EXPECT_TRUE(known) << when << ": a line shows a staff the score does not have";
            }
        }
    }
};

TEST_F(OssiaTest, CopiesTheRangeAndRelinksTiesInsideIt) {
    // Source measures 2, 3 and 4 (0-based) are copied; measures 1 and 5 are not.
    CQNMsg* n1 = AddSymbol(Meas(0, 1), QNMSG_NOTE, 100);
    CQNMsg* n3 = AddSymbol(Meas(0, 3), QNMSG_NOTE, 100);
    CQNMsg* n4 = AddSymbol(Meas(0, 4), QNMSG_NOTE, 100);
    CQNMsg* n5 = AddSymbol(Meas(0, 5), QNMSG_NOTE, 100);
    CQNMsg* slur13 = Link(n1, n3, QNMSG_SLUR);  // entering the range
    Link(n3, n4);                              // inside it
    Link(n4, n5);                              // leaving it
    ASSERT_EQ(doc->InsertOssia(POINT{30, 900}, 0, 0, 3, 5, 0x0F, 0, 70), 1);
    ASSERT_EQ(Score()->m_arrOssiaStaff.GetSize(), 1);
    CQNStaff* ossia = Ossia();
    EXPECT_EQ(ossia->m_byObjectType, QNOBJ_OSSIA);
    EXPECT_EQ(ossia->GetIndexInSystem(), -1);
    EXPECT_EQ(ossia->m_nValue, 70);
    ASSERT_EQ(ossia->GetMeasNum(), 3);
    EXPECT_EQ(Child(ossia->GetMeas(0), QNMSG_NOTE), nullptr);
    CQNMsg* c3 = Child(ossia->GetMeas(1), QNMSG_NOTE);
    CQNMsg* c4 = Child(ossia->GetMeas(2), QNMSG_NOTE);
    ASSERT_TRUE(c3 && c4);
    EXPECT_NE(c3->m_dwKey, n3->m_dwKey);
    CQNMsg* tie34 = Child(c3, QNMSG_TIE);
    ASSERT_NE(tie34, nullptr);
    EXPECT_EQ(tie34->m_lValue, static_cast<LONG>(c3->m_dwKey));
    EXPECT_EQ(tie34->m_lNoteHeight, static_cast<LONG>(c4->m_dwKey));
    CQNMsg* tie45 = nullptr;
    for (short i = 0; i < c4->GetMsgNum(); ++i)
        if (CQNMsg* m = c4->GetMsg(i); m && m->m_byKind == QNMSG_TIE && m != tie34) tie45 = m;
    ASSERT_NE(tie45, nullptr);
    EXPECT_EQ(tie45->m_lNoteHeight, static_cast<LONG>(n5->m_dwKey));  // still the source's note
    EXPECT_EQ(tie45->m_lValue, static_cast<LONG>(c4->m_dwKey));
    // The copy of a link's end whose start was not copied lets go of it: the slur ends
    // on the source's note, and naming it from the copy outlives the slur (a reload drops it).
    EXPECT_EQ(c3->GetMsgNum(), 1);
    EXPECT_EQ(Child(c3, QNMSG_SLUR), nullptr);
    // The source keeps its own links.
    EXPECT_EQ(Child(n3, QNMSG_TIE)->m_lNoteHeight, static_cast<LONG>(n4->m_dwKey));
    EXPECT_EQ(Child(n3, QNMSG_SLUR), slur13);

    // The line: one staff one staff height below its top, {20, staff}, caret inside.
    CQNBlock* line = OssiaLine();
    EXPECT_EQ(line->m_byBlockKind, QNBLOCK_OSSIA);
    EXPECT_EQ(line->m_nMeasCount, 3);
    EXPECT_EQ(Ys(line), (std::vector<int>{2 * 10 * 4}));
    ASSERT_EQ(line->m_arrChordPos.GetSize(), 1);
    EXPECT_EQ(line->m_arrChordPos.GetAt(0)->nChordPos, 20);
    EXPECT_EQ(line->m_arrChordPos.GetAt(0)->pStaff, ossia);
    EXPECT_EQ(line->m_rcBlock.left, 30);
    EXPECT_EQ(line->m_rcBlock.right - line->m_rcBlock.left, SourceWidth(2, 4));
    EXPECT_EQ(doc->m_pCurBlock, line);
    EXPECT_EQ(doc->m_pCurStaff, ossia);
    EXPECT_EQ(doc->m_pCurMeas, ossia->GetMeas(0));
    EXPECT_EQ(doc->IsOssiaSelected(), 1);
}

TEST_F(OssiaTest, OnANarrowPageTheLineIsThePageWidth) {
    const LONG total = SourceWidth(0, 8);
    ASSERT_GT(total, 0);
    Page(0)->m_rcPage = RECT{0, 0, total / 2, 3000};
    ASSERT_EQ(doc->InsertOssia(POINT{0, 900}, 0, 1, 1, 9, 0x0F, 0, 100), 1);
    CQNBlock* line = OssiaLine();
    EXPECT_LE(line->m_rcBlock.right - line->m_rcBlock.left, total / 2);
    EXPECT_GE(line->m_rcBlock.right - line->m_rcBlock.left, total / 2 - 9);  // each width rounds
    EXPECT_EQ(line->MeasX(9), line->m_rcBlock.right - line->m_rcBlock.left);
}

TEST_F(OssiaTest, RangesAndStavesThatAreNotThereMakeNothing) {
    EXPECT_EQ(doc->InsertOssia(POINT{0, 0}, 0, 0, 8, 12, 15, 0, 100), 0);
    EXPECT_EQ(doc->InsertOssia(POINT{0, 0}, 0, 5, 1, 2, 15, 0, 100), 0);
    EXPECT_EQ(doc->InsertOssia(POINT{0, 0}, 3, 0, 1, 2, 15, 0, 100), 0);
    EXPECT_EQ(doc->InsertOssia(POINT{0, 0}, 0, 0, 3, 2, 15, 0, 100), 0);
    EXPECT_EQ(Score()->m_arrOssiaStaff.GetSize(), 0);
    EXPECT_EQ(doc->SetSelOssiaAttr(0x0F000000), 0);
    EXPECT_EQ(doc->InsertMeasuresInOssia(0, 1, 0), 0);
    EXPECT_EQ(doc->DeleteMeasuresInOssia(0, 0), 0);
}

// Measures that cannot all be made are not half-made: the ossia keeps the count its line
// shows, and the insert reports the refusal.
TEST_F(OssiaTest, MeasuresTheOssiaCannotAllTakeLeaveItAsItWas) {
    ASSERT_EQ(doc->InsertOssia(POINT{0, 900}, 0, 0, 2, 4, 0x0F, 0, 100), 1);
    const int count = Ossia()->GetMeasNum();
    const BYTE lastBar = Ossia()->GetMeas(count - 1)->m_byEndBar;
    int refused = 0;
    for (long k = 0;; ++k) {
        ASSERT_LT(k, 1000);
        alloc_hook::FailOneChecked(k);
        const int r = doc->InsertMeasuresInOssia(count - 1, 3, 1);
        alloc_hook::Disarm();
        const bool tried = alloc_hook::Refused() > 0;
        if (r == 1) {
            ASSERT_EQ(doc->DeleteMeasuresInOssia(count, count + 2), 1) << k;
        } else {
            ++refused;
            EXPECT_EQ(Ossia()->GetMeas(count - 1)->m_byEndBar, lastBar) << "allocation " << k;
        }
        EXPECT_EQ(Ossia()->GetMeasNum(), count) << "allocation " << k;
        EXPECT_EQ(OssiaLine()->m_nMeasCount, count) << "allocation " << k;
        if (!tried) break;
    }
    EXPECT_GT(refused, 0);
}

TEST_F(OssiaTest, MeasuresOfTheOssiaAndItsViewBytes) {
    ASSERT_EQ(doc->InsertOssia(POINT{0, 900}, 0, 0, 2, 4, 0x0F, 0, 100), 1);
    CQNBlock* line = OssiaLine();
    EXPECT_EQ(doc->SetSelOssiaAttr(0x0F123456), 1);
    EXPECT_EQ(Ossia()->m_byVisible, 15);
    // A negative staff address reaches the ossia.
    doc->SetStaffViewAttr(-1, 0x80, 0, 60);
    int percent = 0;
    EXPECT_EQ(doc->GetStaffViewAttr(-1, percent), 0x07);
    EXPECT_EQ(percent, 60);
    doc->SetMeasViewAttr(-1, 0, 0, 0x40);
    EXPECT_EQ(doc->GetMeasViewAttr(-1, 0) & 0x44, 0x40);

    const std::vector<int> before = Xs(line);
    const int w = Ossia()->GetMeas(2)->m_rcMeas.right - Ossia()->GetMeas(2)->m_rcMeas.left;
    ASSERT_GT(w, 0);
    ASSERT_EQ(doc->InsertMeasuresInOssia(2, 1, 1), 1);  // after the last
    EXPECT_EQ(line->MeasX(4), before[3] + w);
    EXPECT_EQ(Ossia()->GetMeasNum(), 4);
    EXPECT_EQ(line->m_nMeasCount, 4);
    EXPECT_EQ(line->m_arrMeasX.GetSize(), 5);
    EXPECT_EQ(doc->InsertMeasuresInOssia(9, 1, 0), 0);  // the measure must exist

    ASSERT_EQ(doc->DeleteMeasuresInOssia(3, 3), 1);
    EXPECT_EQ(Ossia()->GetMeasNum(), 3);
    EXPECT_EQ(Xs(line), before);

    // Deleting every measure removes the line, keeps the staff and the caret off it.
    ASSERT_EQ(doc->DeleteMeasuresInOssia(2, 0), 1);
    EXPECT_EQ(Page(0)->m_arrOssiaBlock.GetSize(), 0);
    EXPECT_EQ(Score()->m_arrOssiaStaff.GetSize(), 1);
    EXPECT_EQ(doc->m_pCurBlock, nullptr);
    EXPECT_EQ(doc->m_pCurMeas, nullptr);  // it was the ossia's first measure
    EXPECT_EQ(doc->IsOssiaSelected(), 0);
}

// Measures deleted from an ossia line take their notes' links along: the notes left no
// longer name a tie that went (a reload would drop the name, and the score would differ).
TEST_F(OssiaTest, DeletedMeasuresTakeTheirLinksAlong) {
    CQNMsg* n3 = AddSymbol(Meas(0, 3), QNMSG_NOTE, 100);
    CQNMsg* n4 = AddSymbol(Meas(0, 4), QNMSG_NOTE, 100);
    Link(n3, n4);
    ASSERT_EQ(doc->InsertOssia(POINT{30, 900}, 0, 0, 3, 5, 0x0F, 0, 70), 1);
    CQNMsg* c4 = Child(Ossia()->GetMeas(2), QNMSG_NOTE);
    ASSERT_NE(c4, nullptr);
    ASSERT_NE(Child(c4, QNMSG_TIE), nullptr);
    ASSERT_EQ(c4->GetMsgNum(), 1);
    ASSERT_EQ(doc->DeleteMeasuresInOssia(1, 1), 1);
    ASSERT_EQ(Ossia()->GetMeasNum(), 2);
    EXPECT_EQ(Child(Ossia()->GetMeas(1), QNMSG_NOTE), c4);
    EXPECT_EQ(c4->GetMsgNum(), 0);
}

TEST_F(OssiaTest, AddingAndRemovingPositionsOfTheLine) {
    CQNBlock line;
    line.m_arrMeasX.Add(0);
    line.m_arrMeasX.Add(100);
    line.m_arrMeasX.Add(250);
    line.m_nMeasCount = 2;
    line.m_rcBlock = RECT{10, 0, 260, 50};
    EXPECT_EQ(line.AddMeasInOssia(0, 0, 2, 40), 5);
    EXPECT_EQ(Xs(&line), (std::vector<int>{0, 40, 80, 180, 330}));
    EXPECT_EQ(line.m_rcBlock.right, 340);
    EXPECT_EQ(line.DeleteMeasInOssia(0, 2), 3);
    EXPECT_EQ(Xs(&line), (std::vector<int>{0, 100, 250}));
    EXPECT_EQ(line.m_rcBlock.right, 260);
    // Past the end: clamped to the measures there are, never a read past the list.
    EXPECT_EQ(line.DeleteMeasInOssia(1, 50), 2);
    EXPECT_EQ(Xs(&line), (std::vector<int>{0, 100}));
    EXPECT_EQ(line.m_nMeasCount, 1);
    EXPECT_EQ(line.DeleteMeasInOssia(5, 1), 2);
}

TEST_F(OssiaTest, DeleteOssiaRemovesLineAndStaff) {
    ASSERT_EQ(doc->InsertOssia(POINT{40, 900}, 0, 1, 2, 3, 0x0F, 0, 100), 1);
    doc->DeleteOssia();
    EXPECT_EQ(Page(0)->m_arrOssiaBlock.GetSize(), 0);
    EXPECT_EQ(Score()->m_arrOssiaStaff.GetSize(), 0);
    EXPECT_NE(doc->m_pCurBlock, nullptr);  // the caret went back to the page's lines
    EXPECT_EQ(doc->m_pCurBlock->m_byBlockKind, QNBLOCK_NORMAL);
    // The caret is on a staff of the score, never on the deleted ossia.
    if (doc->m_pCurMeas) {
        EXPECT_GE(doc->m_pCurMeas->GetParentStaff()->GetIndexInSystem(), 0);
    }
    EXPECT_TRUE(!doc->m_pCurStaff || doc->m_pCurStaff->GetIndexInSystem() >= 0);
    EXPECT_EQ(doc->m_arrSelRect.GetSize(), 0);
}

TEST_F(OssiaTest, PickingAStaffByItsLeftEdge) {
    CQNBlock* line = Line(0, 0);
    CQNBlock* picked = nullptr;
    const int x0 = line->m_rcBlock.left + line->MeasX(0);
    const int y1 = line->m_rcBlock.top + line->StaffY(1) - 5;
    EXPECT_EQ(doc->GetSelStaff(POINT{x0 - 21, y1}, picked), nullptr);
    EXPECT_EQ(picked, nullptr);
    EXPECT_EQ(doc->GetSelStaff(POINT{x0 - 20, y1}, picked), Score()->GetStaff(1));
    EXPECT_EQ(picked, line);
    EXPECT_EQ(doc->GetSelStaff(POINT{x0 + 1, y1}, picked), nullptr);
}

TEST_F(OssiaTest, AnOssiaIsStoredAndReadBack) {
    AddSymbol(Meas(0, 2), QNMSG_NOTE, 100);
    ASSERT_EQ(doc->InsertOssia(POINT{30, 900}, 0, 0, 3, 5, 0x0B, 0, 70), 1);
    CMemFile file;
    ASSERT_EQ(doc->Save(&file), 1);
    file.SeekToBegin();
    CQNDoc back;
    ASSERT_EQ(back.Load(&file, 0), 1);
    CQNSystem* system = back.m_arrSystem.GetAt(0);
    ASSERT_EQ(system->m_arrOssiaStaff.GetSize(), 1);
    CQNStaff* ossia = system->m_arrOssiaStaff.GetAt(0);
    EXPECT_EQ(ossia->GetMeasNum(), 3);
    EXPECT_EQ(ossia->m_byVisible, 0x0B);
    ASSERT_EQ(back.GetPage(0)->m_arrOssiaBlock.GetSize(), 1);
    CQNBlock* line = back.GetPage(0)->m_arrOssiaBlock.GetAt(0);
    EXPECT_EQ(line->m_byBlockKind, QNBLOCK_OSSIA);
    ASSERT_EQ(line->GetStaffNum(), 1);
    EXPECT_EQ(line->GetStaff(0), ossia);
    EXPECT_EQ(Xs(line), Xs(OssiaLine()));
}

// Empty pages put in front of the page of the caret's ossia line take the caret: the
// current page's ossia commands then have no line, and never delete the other page's
// (which that page would go on listing, and a save would read freed).
TEST_F(OssiaTest, TheCurrentPageLeavesTheOssiaLinesOfOtherPages) {
    ASSERT_EQ(doc->InsertOssia(POINT{40, 900}, 0, 1, 1, 1, 0x0F, 0, 100), 1);
    CQNPage* home = Page(0);
    CQNBlock* line = OssiaLine();
    ASSERT_EQ(doc->InsertPage(0, 2, 2), 1);
    ASSERT_EQ(Page(2), home);
    EXPECT_EQ(doc->m_nCurPage, 0);
    EXPECT_EQ(doc->m_pCurBlock, nullptr);  // the page has no line for the caret
    EXPECT_EQ(doc->IsOssiaSelected(), 0);
    EXPECT_EQ(doc->DeleteMeasuresInOssia(0, 0), 0);
    doc->SelectAllPages();
    doc->DeleteOssia();
    ASSERT_EQ(home->m_arrOssiaBlock.GetSize(), 1);
    EXPECT_EQ(home->m_arrOssiaBlock.GetAt(0), line);
    EXPECT_EQ(Score()->m_arrOssiaStaff.GetSize(), 1);
    EXPECT_TRUE(Loaded(ExpectSaved(*doc)));

    // On its own page the line goes, and no page lists it.
    doc->JumpToPage(2);
    SelectStaffOf(home, line);
    doc->DeleteOssia();
    for (short p = 0; p < doc->GetPageNum(); ++p) EXPECT_EQ(Page(p)->m_arrOssiaBlock.GetSize(), 0) << p;
    EXPECT_EQ(Score()->m_arrOssiaStaff.GetSize(), 0);
    EXPECT_TRUE(Loaded(ExpectSaved(*doc)));
}

// None of the commands around an ossia takes an undo step of its own: with a page step
// pending (a page text on the ossia's page), undo after each gives a score of before
// and redo the command's result, and no ossia line comes back twice or without its
// staff.
TEST_F(OssiaTest, UndoAfterTheCommandsAroundAnOssiaGivesAScoreOfBefore) {
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"one measure a line",
         [&] {
             SelectStaffOf(Page(0), Line(0, 0));
             EXPECT_EQ(doc->SetAllBlockMeasCount(1), 1);
         }},
        {"ossia",
         [&] {
             doc->SelectAllPages();
             EXPECT_EQ(doc->InsertOssia(POINT{40, 900}, 0, 1, 1, 1, 0x0F, 0, 100), 1);
         }},
        {"measures in the ossia",
         [&] {
             SelectStaffOf(OssiaPage(), OssiaPage()->m_arrOssiaBlock.GetAt(0));
             EXPECT_EQ(doc->InsertMeasuresInOssia(0, 1, 1), 1);
         }},
        {"empty pages in front", [&] { EXPECT_EQ(doc->InsertPage(0, 2, 2), 1); }},
        {"staves shown", [&] { doc->StaffVisible(); }},
        {"an empty page after", [&] { EXPECT_EQ(doc->InsertPage(2, 1, 3), 1); }},
        {"a page of measures", [&] { EXPECT_EQ(doc->InsertPage(doc->GetPageNum() - 1, 1, 1), 1); }},
        {"left indent", [&] { doc->UpdateStaffLeftIndent(0, 20); }},
        {"ossia deleted",
         [&] {
             CQNPage* page = OssiaPage();
             for (short p = 0; p < doc->GetPageNum(); ++p)
                 if (Page(p) == page) doc->JumpToPage(p);
             SelectStaffOf(page, page->m_arrOssiaBlock.GetAt(0));
             doc->DeleteOssia();
             EXPECT_EQ(OssiaPage(), nullptr);
         }},
    };
    std::vector<streambytes::Bytes> before{CanonicalBytes(*doc)};
    for (const auto& [name, step] : steps) {
        PageTextWithUndo(OssiaPage() ? OssiaPage() : Page(0));
        before.push_back(CanonicalBytes(*doc));
        step();
        const streambytes::Bytes after = CanonicalBytes(*doc);
        EXPECT_EQ(doc->Feedback(), 1);
        ExpectOssiaLinesSound(name + ", undone");
        const streambytes::Bytes undone = CanonicalBytes(*doc);
        EXPECT_TRUE(undone == after || std::find(before.begin(), before.end(), undone) != before.end()) << name;
        EXPECT_EQ(doc->Feedback(), 1);
        ExpectOssiaLinesSound(name + ", redone");
        EXPECT_EQ(CanonicalBytes(*doc), after) << name;
        before.push_back(after);
    }
}

// Undoing a page step of a page without lines puts copies of its ossia lines back: the
// caret lets go of the line it was in, which waits among the backups to be freed.
TEST_F(OssiaTest, UndoOnAPageWithoutLinesLetsGoOfTheCaretsOssiaLine) {
    ASSERT_EQ(doc->InsertPage(0, 1, 2), 1);
    ASSERT_EQ(doc->InsertOssia(POINT{40, 900}, 0, 1, 1, 2, 0x0F, 0, 100), 1);
    ASSERT_EQ(doc->m_pCurBlock, OssiaLine());
    PageTextWithUndo(Page(0));
    const streambytes::Bytes after = CanonicalBytes(*doc);
    EXPECT_EQ(doc->Feedback(), 1);
    EXPECT_EQ(doc->m_pCurBlock, nullptr);
    doc->ResetBackup();  // frees the backups: the caret's line among them
    EXPECT_EQ(doc->GetCurrentMeasNum(), -1);
    EXPECT_EQ(doc->InsertMeasuresInOssia(0, 1, 1), 0);
    EXPECT_EQ(Page(0)->m_arrOssiaBlock.GetSize(), 1);
    EXPECT_NE(CanonicalBytes(*doc), after);  // the text is gone, the line stays
}
