#include "Window.h"
#include "DocFixture.h"

TEST_F(DocTest, LoadProgressIsClampedAndNeedsAWindow) {
    doc->SetLoadPosInfo(50);  // no window: nothing is sent, nothing breaks
    platform::CRecordingWnd progress;
    doc->m_hProgressWnd = progress.GetSafeHwnd();
    for (int v : {-1, 0, 37, 100, 101, 5000}) doc->SetLoadPosInfo(v);
    std::vector<WPARAM> sent;
    for (const auto& r : progress.Reports()) sent.push_back(r.percent);
    EXPECT_EQ(sent, (std::vector<WPARAM>{0, 0, 37, 100, 100, 100}));
}

TEST_F(DocTest, APageSymbolIsACopyAndTheOriginalIsLeftAlone) {
    ASSERT_EQ(doc->CreateDocument(1, 3, 1, 4, 4), 1);
    CQNDoc source;
    CQNMsg original;
    original.m_byKind = QNMSG_RICHTEXT;
    original.m_nX = 40;
    original.m_nY = 70;
    const BYTE text[] = {'a', 'b', 'c'};
    EXPECT_GT(original.SetHead(3, text), 0);
    doc->m_bModified = 0;
    CQNMsg* copy = doc->AddMsg(Page(0), &original, 0, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &original);
    EXPECT_EQ(copy->m_byParentType, QNOBJ_PAGE);
    EXPECT_EQ(copy->m_pPage, Page(0));
    EXPECT_EQ(copy->m_nX, 40);
    EXPECT_EQ(copy->m_wHeadLen, 3);
    EXPECT_NE(copy->m_pHead, original.m_pHead);
    EXPECT_GT(copy->m_arrCtrlPoint.GetSize(), 0);
    EXPECT_EQ(Page(0)->GetMsg(0), copy);
    EXPECT_EQ(doc->m_bModified, 1);
    // The caller's symbol keeps its own parent and page.
    EXPECT_EQ(original.m_byParentType, 0);
    EXPECT_EQ(original.m_pPage, nullptr);
    EXPECT_EQ(doc->AddMsg(static_cast<CQNPage*>(nullptr), &original, 0, 0), nullptr);

    EXPECT_EQ(doc->DeleteMsg(copy, 1), 1);
    EXPECT_EQ(Page(0)->GetMsgNum(), 0);
}

TEST_F(DocTest, TheLineOfAMeasure) {
    ASSERT_EQ(doc->CreateDocument(2, 16, 1, 4, 4), 1);
    EXPECT_EQ(doc->GetBlockByMeas(Meas(1, 0)), Line(0, 0));
    EXPECT_EQ(doc->GetBlockByMeas(Meas(0, 5)), Line(0, 1));
    EXPECT_EQ(doc->GetBlockByMeas(Meas(1, 15)), Line(1, 0));
    ASSERT_EQ(Score()->AddMeas(1), 1);  // not laid out yet
    EXPECT_EQ(doc->GetBlockByMeas(Meas(0, 16)), nullptr);
    EXPECT_EQ(doc->GetBlockByMeas(nullptr), nullptr);
    CQNMeas loose;
    EXPECT_EQ(doc->GetBlockByMeas(&loose), nullptr);
}

TEST_F(DocTest, AClefChangeRunsUntilTheNextClefSymbol) {
    ASSERT_EQ(doc->CreateDocument(1, 5, 1, 4, 4), 1);
    auto* clef = new CQNMsg;
    clef->m_byKind = QNMSG_CLEF;
    clef->m_nX = 128;
    clef->m_wLengthCode = 1;
    ASSERT_EQ(Meas(0, 2)->AddMsg(clef, 1), 1);
    EXPECT_EQ(doc->UpdateClefType(Meas(0, 0), 2, 0), 1);
    EXPECT_EQ(Score()->GetStaff(0)->m_byClef, 2);
    const BYTE expected[] = {2, 2, 2, 1, 1};
    for (int m = 0; m < 5; ++m) EXPECT_EQ(Meas(0, m)->m_byClef, expected[m]) << m;
    EXPECT_EQ(doc->UpdateClefType(nullptr, 2, 0), 0);
    CQNMeas loose;
    EXPECT_EQ(doc->UpdateClefType(&loose, 2, 0), 0);
}

TEST_F(DocTest, DrumStavesRefuseClefsAwayFromTheirStart) {
    ASSERT_EQ(doc->CreateDocument(1, 3, 1, 4, 4), 1);
    CQNStaff* staff = Score()->GetStaff(0);
    staff->m_byLineType = 2;
    platform::ClearEventLog();
    EXPECT_EQ(doc->UpdateClefType(Meas(0, 1), 2, 0), 0);
    ASSERT_EQ(platform::EventLog().size(), 1u);
    EXPECT_EQ(platform::EventLog()[0].kind, platform::HostEvent::Beep);
    EXPECT_EQ(Meas(0, 1)->m_byClef, 1);
    // At the head of the staff the drum clef goes to the measures and channel 10.
    EXPECT_EQ(doc->UpdateClefType(Meas(0, 0), 8, 0), 1);
    EXPECT_EQ(staff->m_byClef, 1);
    for (int m = 0; m < 3; ++m) EXPECT_EQ(Meas(0, m)->m_byClef, 8) << m;
    for (BYTE c : staff->m_byChannel) EXPECT_EQ(c, 9);
    // A treble clef on a drum staff makes it an ordinary staff again.
    staff->m_byClef = 8;
    EXPECT_EQ(doc->UpdateClefType(Meas(0, 0), 1, 0), 1);
    EXPECT_EQ(staff->m_byLineType, 1);
    EXPECT_EQ(staff->m_byClef, 1);
    for (BYTE c : staff->m_byChannel) EXPECT_EQ(c, 0);
}

TEST_F(DocTest, DeletingPlainSymbolsNotesAndTupletBrackets) {
    ASSERT_EQ(doc->CreateDocument(1, 2, 1, 4, 4), 1);
    auto* note = new CQNMsg;
    note->m_byKind = QNMSG_NOTE;
    auto* mark = new CQNMsg;
    mark->m_byKind = QNMSG_DYNAMIC;
    mark->m_nX = 50;
    auto* tuplet = new CQNMsg;
    tuplet->m_byKind = QNMSG_TUPLET;
    tuplet->m_nX = 60;
    ASSERT_EQ(Meas(0, 0)->AddMsg(note, 1), 1);
    ASSERT_EQ(Meas(0, 0)->AddMsg(mark, 1), 1);
    ASSERT_EQ(Meas(0, 0)->AddMsg(tuplet, 1), 1);
    const DWORD tupletKey = tuplet->m_dwKey;
    EXPECT_EQ(doc->DeleteMsg(tuplet, 0), 1);
    EXPECT_EQ(Score()->GetMsgFromMap(tupletKey), nullptr);
    EXPECT_EQ(doc->DeleteMsg(mark, 0), 1);
    EXPECT_EQ(doc->DeleteMsg(note, 0), 1);
    // The bracket's entry was stale and is dropped when met.
    EXPECT_EQ(Meas(0, 0)->GetMsg(0), nullptr);
    EXPECT_EQ(Meas(0, 0)->GetMsgNum(), 0);
}

TEST_F(DocTest, StructureQueries) {
    ASSERT_EQ(doc->CreateDocument(2, 7, 1, 4, 4), 1);
    EXPECT_EQ(doc->GetStavesCount(99), 2);
    EXPECT_EQ(doc->GetStaff(1, 0), Score()->GetStaff(1));
    EXPECT_EQ(doc->GetStaff(2, 0), nullptr);
    EXPECT_EQ(doc->GetStaff(-1, 0), nullptr);
    EXPECT_EQ(doc->GetStaff(0, 1), nullptr);
    EXPECT_EQ(doc->GetMeasCount(-1, 0), 7);  // the current system
    EXPECT_EQ(doc->GetMeasCount(0, 1), 7);
    EXPECT_EQ(doc->GetMeasCount(3, 0), -1);
    // The chord-symbol line lies a staff height plus the line's distance above.
    EXPECT_EQ(doc->GetChordPos(Line(0, 0), Meas(1, 0)), -40 - 10);
    EXPECT_EQ(doc->GetChordPos(nullptr, Meas(1, 0)), -1);
    CQNMeas loose;
    EXPECT_EQ(doc->GetChordPos(Line(0, 0), &loose), -1);
}
