#include "DocFixture.h"
#include "SymbolBuilders.h"
#include "model/SelRect.h"

class StructureCommandsTest : public DocTest {
protected:
    tagSelRect* Select(short kind, CQNMeas* meas = nullptr, RECT r = RECT{0, 0, 0, 0}) {
        auto* sel = new tagSelRect;
        sel->m_nKind = kind;
        sel->m_pMeas = meas;
        sel->m_rect = r;
        doc->m_arrSelRect.Add(sel);
        return sel;
    }
    std::vector<CQNMsg*> Selected(int n) {
        std::vector<CQNMsg*> v;
        for (int i = 0; i < n; ++i) v.push_back(doc->GetSelNote(i, 0));
        return v;
    }
};

TEST_F(StructureCommandsTest, TheSelectionAsKeys) {
    CQNBlock* b = ExampleLine(3);
    CQNMeas* m = Meas(0, 0);
    m->m_nWidth = 186;
    CQNMsg* chord = AddShownSymbol(m, QNMSG_CHORD, 128, 0);
    CQNMsg* low = AddShownSymbol(chord, QNMSG_NOTE, 128, 0);
    AddShownSymbol(chord, QNMSG_NOTE, 128, -30);
    CQNMsg* mid = AddShownSymbol(chord, QNMSG_NOTE, 128, -10);
    CQNMsg* other = AddShownSymbol(Meas(0, 1), QNMSG_NOTE, 0, 0);

    EXPECT_EQ(doc->GetSelMsgCount(), -1);  // nothing selected
    Select(SELRECT_MEAS, m);
    ASSERT_EQ(doc->GetSelMsgCount(), 4);
    EXPECT_EQ(doc->GetSelNote(0, 0), chord);
    EXPECT_EQ(doc->GetSelNote(1, 0), low);
    EXPECT_EQ(doc->GetSelNote(4, 0), nullptr);
    EXPECT_EQ(doc->GetSelNote(0, 1), nullptr);
    EXPECT_EQ(doc->GetSelNote(-1, 0), nullptr);

    // An area around the two lower notes: the chord, then those two; the per-entry form
    // marks them as chord members.
    delete doc->m_arrSelRect.GetAt(0);
    doc->m_arrSelRect.RemoveAll();
    const LONG x = b->m_rcBlock.left + m->MeasXToAbsX(128);
    const LONG y = b->m_rcBlock.top + static_cast<short>(b->m_arrStaffY[0]);
    Select(SELRECT_AREA, nullptr, RECT{x - 2, y - 15, x + 2, y + 5});
    EXPECT_EQ(doc->GetSelMsgCount(), 3);
    EXPECT_EQ(Selected(3), (std::vector<CQNMsg*>{chord, low, mid}));
    EXPECT_FALSE(low->m_wFlags & QNFLAG_CHORD_MEMBER);
    EXPECT_EQ(doc->GetSelMsgCount(0), 3);
    EXPECT_TRUE(low->m_wFlags & QNFLAG_CHORD_MEMBER);
    EXPECT_EQ(doc->GetSelMsgCount(1), 0);
    EXPECT_EQ(doc->m_arrSelKey.GetSize(), 0);

    // The right edge of an area counts only in the whole-selection form.
    doc->m_arrSelRect.GetAt(0)->m_rect = RECT{x - 10, y - 15, x, y + 5};
    EXPECT_EQ(doc->GetSelMsgCount(), 3);
    EXPECT_EQ(doc->GetSelMsgCount(0), -1);
    (void)other;

    // Select-all mode answers the map's size and lists every symbol of the score.
    doc->m_bSelectAllPages = 1;
    EXPECT_EQ(doc->GetSelMsgCount(), Score()->m_arrMsgMap.GetSize());
    EXPECT_EQ(doc->m_arrSelKey.GetSize(), 5);
}

TEST_F(StructureCommandsTest, LinesAreRedistributedOverThePages) {
    ASSERT_EQ(doc->CreateDocument(1, 16, 1, 4, 4), 1);  // 6 lines: 5 + 1
    const LONG top = Line(0, 0)->m_rcBlock.top;
    std::vector<CQNBlock*> lines;
    for (int p = 0; p < 2; ++p)
        for (int l = 0; l < Page(p)->GetBlockNum(); ++l) lines.push_back(Line(p, l));
    doc->m_nCurPage = 1;
    EXPECT_EQ(doc->SetAllPageBlockCount(0), 0);  // would never run out of pages
    EXPECT_EQ(doc->GetPageNum(), 2);

    ASSERT_EQ(doc->SetAllPageBlockCount(2), 1);
    EXPECT_EQ(doc->m_FileInfo.m_nBlockPerPage, 2);
    ASSERT_EQ(doc->GetPageNum(), 3);
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(Line(p, 0), lines[2 * p]);
        EXPECT_EQ(Line(p, 1), lines[2 * p + 1]);
        EXPECT_EQ(Line(p, 0)->m_pPage, Page(p));
    }
    EXPECT_EQ(Line(0, 0)->m_rcBlock.top, top);
    EXPECT_GT(Line(0, 1)->m_rcBlock.top, top);
    EXPECT_EQ(doc->m_pCurPage, Page(1));

    ASSERT_EQ(doc->SetAllPageBlockCount(6), 1);
    EXPECT_EQ(doc->GetPageNum(), 1);
    EXPECT_EQ(Page(0)->GetBlockNum(), 6);
    EXPECT_EQ(doc->m_nCurPage, 0);
}

TEST_F(StructureCommandsTest, InsertedStavesReachEveryLine) {
    ASSERT_EQ(doc->CreateDocument(2, 6, 1, 4, 4), 1);  // two lines of 3
    CQNBlock* first = Line(0, 0);
    CQNBlock* second = Line(0, 1);
    const LONG top = second->m_rcBlock.top;
    EXPECT_EQ(Ys(first), (std::vector<int>{40, 140}));
    CQNStaff* s0 = Score()->GetStaff(0);
    CQNStaff* s1 = Score()->GetStaff(1);

    EXPECT_EQ(doc->InsertStaves(2, 1, 0, 0, 1002, 5, 100), 0);  // no staff 2
    EXPECT_EQ(doc->InsertStaves(0, 1, 1, 0, 1002, 5, 100), 0);  // no system 1
    ASSERT_EQ(doc->InsertStaves(1, 1, 0, 1, 1002, 5, 100), 1);  // after the last
    ASSERT_EQ(Score()->GetStaffNum(), 3);
    EXPECT_EQ(Score()->GetStaff(1), s1);
    for (CQNBlock* b : {first, second}) {
        ASSERT_EQ(b->GetStaffNum(), 3);
        EXPECT_EQ(b->GetStaff(0), s0);
        EXPECT_EQ(b->GetStaff(1), s1);
        EXPECT_EQ(b->GetStaff(2), Score()->GetStaff(2));
        EXPECT_EQ(Ys(b), (std::vector<int>{40, 140, 240}));
    }
    EXPECT_EQ(second->m_rcBlock.top, top + 100);

    // A brace pair before the first staff: two more staves, first in every line.
    ASSERT_EQ(doc->InsertStaves(0, 1, -1, 0, 1001, 5, 100), 1);
    ASSERT_EQ(Score()->GetStaffNum(), 5);
    EXPECT_EQ(first->GetStaff(2), s0);
    EXPECT_EQ(s0->GetIndexInSystem(), 2);
    EXPECT_EQ(second->m_rcBlock.top, top + 300);
    EXPECT_EQ(doc->m_bModified, 1);
}

TEST_F(StructureCommandsTest, AnOssiaLineIsSelectedByTheCaretOrTheSelection) {
    ASSERT_EQ(doc->CreateDocument(1, 3, 1, 4, 4), 1);
    EXPECT_EQ(doc->IsOssiaSelected(), 0);
    EXPECT_EQ(Page(0)->IsOssiaSelected(), nullptr);

    auto* ossia = new CQNBlock;
    ossia->m_byBlockKind = QNBLOCK_OSSIA;
    ossia->m_pPage = Page(0);
    ossia->m_pSystem = Score();
    Page(0)->m_arrOssiaBlock.Add(ossia);
    auto* sel = new tagSelRect;
    sel->m_nKind = SELRECT_BLOCK_STAFF;
    sel->m_pBlock = ossia;
    doc->m_arrSelRect.Add(sel);
    EXPECT_EQ(Page(0)->IsOssiaSelected(), ossia);
    EXPECT_EQ(doc->IsOssiaSelected(), 1);

    sel->m_pBlock = Line(0, 0);
    EXPECT_EQ(Page(0)->IsOssiaSelected(), nullptr);
    doc->m_pCurBlock = ossia;
    EXPECT_EQ(Page(0)->IsOssiaSelected(), ossia);
    EXPECT_EQ(doc->IsOssiaSelected(), 1);
    doc->m_pCurBlock = nullptr;
}
