// Staff hiding and the score-wide commands: metronome fill, drum kits, chord colours,
// cross-staff display and column re-spacing.
#include <cstring>
#include <memory>
#include <vector>

#include "EditFixture.h"
#include "UndoFixture.h"
#include "notation/DrumKit.h"
#include "render/DrawAdapters.h"

namespace {

// A page of three lines of three staves (three measures a line); staff gap 6, line
// spacing 10.
class StaffHideTest : public UndoTest {
protected:
    void SetUp() override {
        UndoTest::SetUp();
        ASSERT_EQ(doc->CreateDocument(3, 9, 1, 4, 4), 1);
        for (int s = 0; s < 3; ++s) std::strcpy(Staff(s)->m_szName, "Staff");
        doc->MakeAllPageStaffName();
        doc->Open();
        doc->m_bModified = 0;
    }
    std::vector<LONG> Tops() {
        std::vector<LONG> v;
        for (int b = 0; b < Page(0)->GetBlockNum(); ++b) v.push_back(Line(0, b)->m_rcBlock.top);
        return v;
    }
};

TEST_F(StaffHideTest, HidingAStaffClosesTheLinesUpAndShowingBringsItBack) {
    ASSERT_EQ(Page(0)->GetBlockNum(), 3);
    ASSERT_EQ(Line(0, 0)->m_arrStaffNamePt.GetSize(), 3);
    const std::vector<LONG> tops = Tops();
    Select(SELRECT_STAFF, nullptr, nullptr, Staff(1), nullptr);
    EXPECT_EQ(doc->IsEnableStaffHide(), 1);
    doc->StaffHide();
    EXPECT_EQ(Tops(), (std::vector<LONG>{tops[0], tops[1] - 60, tops[2] - 120}));
    for (int b = 0; b < 3; ++b) {
        EXPECT_EQ(Line(0, b)->GetStaffNum(), 2);
        EXPECT_EQ(Line(0, b)->GetStaffIndex(Staff(1)), -1);
    }
    EXPECT_EQ(Line(0, 0)->m_arrStaffNamePt.GetSize(), 2);
    EXPECT_EQ(Line(0, 0)->m_arrStaffNameCtrl.GetSize(), 2);
    EXPECT_EQ(doc->m_bModified, 1);

    doc->StaffVisible();
    for (int b = 0; b < 3; ++b) EXPECT_EQ(Line(0, b)->GetStaffNum(), 3);
    EXPECT_EQ(Tops(), tops);
}

TEST_F(StaffHideTest, EveryLineKeepsItsLastStaff) {
    doc->SelectAllPages();
    doc->StaffHide();
    for (int b = 0; b < 3; ++b) {
        ASSERT_EQ(Line(0, b)->GetStaffNum(), 1);
        EXPECT_EQ(Line(0, b)->GetStaff(0), Staff(2));
    }
    // The only staff of the lines cannot be hidden.
    doc->m_bSelectAllPages = 0;
    Select(SELRECT_STAFF, nullptr, nullptr, Staff(2), nullptr);
    EXPECT_EQ(doc->IsEnableStaffHide(), 0);
    doc->RemoveAllSelRect(1, 0);
    EXPECT_EQ(doc->IsEnableStaffHide(), 0);
}

// ---- on the editing host's score ----------------------------------------------------------------

class ScoreWideTest : public EditTest {};

TEST_F(ScoreWideTest, AMetronomeMarkFilledFromTheTempoDialog) {
    struct Case {
        int g1;
        int g2;
        unsigned long options;
        std::vector<int> expected;  // glyph, dot, second glyph, second dot, link, parentheses
    };
    const Case cases[] = {
        {6, 2, 0, {3, 1, 0xFFFF, 1, 0, 0}},  // the number instead; the dot byte as found
        {2, 5, 0x7, {3, 0, 2, 1, 1, 1}},
        {9, 9, 0x2, {4, 1, 4, 1, 0, 0}},  // codes outside the table leave the glyphs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.g1);
        CQNMsg mark;
        mark.m_byKind = QNMSG_METRONOME;
        mark.m_nHeadType = 4;
        mark.m_byAccidental = 1;
        mark.m_wLengthCode = 4;
        mark.m_byDots = 1;
        mark.m_nSecondTime = 77;
        mark.m_wFlags = 1;
        const tagLYRICSUNIT unit{3, 1, 12, 0x00336699, 0};
        doc->m_bModified = 0;
        EXPECT_EQ(doc->SetBaseTempo(&mark, c.g1, 96, c.g2, unit, c.options), 1);
        EXPECT_EQ(std::vector<int>({mark.m_nHeadType, mark.m_byAccidental, mark.m_wLengthCode, mark.m_byDots,
                                    static_cast<int>(mark.m_lNoteHeight), mark.m_byParen}),
                  c.expected);
        EXPECT_EQ(mark.m_lValue, 96);
        EXPECT_EQ(mark.m_byVoice, 2);
        EXPECT_EQ(mark.m_nSecondTime, 0);
        EXPECT_EQ(mark.m_dwColor, 0x00336699u);
        ASSERT_EQ(mark.m_wHeadLen, tagLYRICSUNIT::kSize);
        EXPECT_EQ(tagLYRICSUNIT::FromBytes(mark.m_pHead).wFont, 3);
        EXPECT_EQ(mark.m_wFlags, 0);  // not read as the newer layout
        EXPECT_EQ(doc->m_bModified, 1);
    }
    EXPECT_EQ(doc->SetBaseTempo(nullptr, 0, 96, 0, tagLYRICSUNIT{}, 0), 0);
}

TEST_F(ScoreWideTest, DrumKitsSwitchOnDrumStavesOnly) {
    std::vector<std::unique_ptr<DrumKitEntry>> kits;
    CPtrArray table;
    for (int i = 0; i < 4; ++i) {
        kits.push_back(std::make_unique<DrumKitEntry>());
        std::memset(kits.back().get(), 0, sizeof(DrumKitEntry));
        std::snprintf(kits.back()->szKitName, sizeof kits.back()->szKitName, "Kit %d", i);
        table.Add(kits.back().get());
    }
    SetDrumTable(&table);
    CQNStaff* drums = Score()->GetStaff(2);
    drums->m_byLineType = 2;
    ASSERT_TRUE(SetDrumHead(drums));
    ASSERT_TRUE(SetDrumHead(Score()->GetStaff(0)));  // a head, but not a drum staff
    CQNMsg* note = Put(Meas(2, 0), QNMSG_NOTE, 60, -10);
    auto head = [](CQNStaff* s) {
        DrumKitHead h;
        EXPECT_TRUE(DrumKitHead::FromBytes(s->m_pHead, s->m_wHeadLen, h));
        return std::make_pair(static_cast<int>(h.nIndex), std::string(h.szName));
    };
    doc->ChangeDrumTable(3, 1);
    EXPECT_EQ(head(drums), std::make_pair(3, std::string("Kit 3")));
    EXPECT_EQ(head(Score()->GetStaff(0)), std::make_pair(0, std::string("Kit 0")));
    EXPECT_EQ(note->m_nY, -10);
    doc->ChangeDrumTable(9, 3);  // no such kit: the index only
    EXPECT_EQ(head(drums).first, 9);
    EXPECT_EQ(head(drums).second.substr(0, 3), "Kit");
    doc->ChangeDrumTable(2, 4);
    EXPECT_EQ(head(drums), std::make_pair(0, std::string("Kit 0")));
    EXPECT_EQ(doc->m_bModified, 1);
    SetDrumTable(nullptr);
}

TEST_F(ScoreWideTest, ChordSymbolsTakeTheColourAndDeadSlotsAreCleared) {
    CQNMsg* chord = Put(Meas(0, 0), QNMSG_CHORDSYMBOL, 10);
    CQNMsg* old = Put(Meas(0, 0), QNMSG_OLDCHORD, 60);
    CQNMsg* fret = Put(Meas(0, 0), QNMSG_OLDFRET, 90);
    CQNMsg* note = Put(Meas(0, 0), QNMSG_NOTE, 120);
    note->m_dwColor = 5;
    // A slot whose symbol belongs to no system.
    CQNMsg stray;
    stray.m_byKind = QNMSG_CHORDSYMBOL;
    const int slot = Score()->m_arrMsgMap.GetSize();
    Score()->m_arrMsgMap.SetAtGrow(slot, &stray);
    doc->m_bModified = 0;
    doc->UpdateColorChordText(0x00FF0000);
    for (CQNMsg* p : {chord, old, fret}) EXPECT_EQ(p->m_dwColor, 0x00FF0000u);
    EXPECT_EQ(note->m_dwColor, 5u);
    EXPECT_EQ(stray.m_dwColor, 0u);
    EXPECT_EQ(Score()->m_arrMsgMap.GetAt(slot), nullptr);
    EXPECT_EQ(doc->m_bModified, 0);
}

TEST_F(ScoreWideTest, NotesMoveToTheStaffAboveAndBelowAndBack) {
    CQNMsg* note = Put(Meas(1, 0), QNMSG_NOTE, 60, -10);
    CQNMsg* other = Put(Meas(1, 0), QNMSG_NOTE, 120, -10, 3, 2);
    SelectMeasure(1, 0);
    const WORD above = QNFLAG_ON_STAFF_ABOVE, below = QNFLAG_ON_STAFF_BELOW;
    struct Step {
        int up;
        WORD flags;
    };
    for (const Step s : {Step{1, above}, Step{1, above}, Step{0, 0}, Step{0, below}, Step{1, 0}}) {
        doc->ViewNoteByWhichStaff(1, s.up);
        EXPECT_EQ(note->m_wFlags & (above | below), s.flags);
    }
    EXPECT_EQ(other->m_wFlags & (above | below), 0);
    // One step, the last command's: the note it found shown below made its measure's
    // column a cross-staff one, which the measure's backup takes whole.
    EXPECT_EQ(doc->m_arrBackup.GetSize(), Score()->GetStaffNum());
    doc->ResetBackup();
    {
        const MemoryShortage shortMemory;
        doc->ViewNoteByWhichStaff(0, 1);
    }
    EXPECT_EQ(note->m_wFlags & (above | below), 0);
}

TEST_F(ScoreWideTest, ReSpacingMovesTheWholeColumn) {
    CQNMsg* own = Put(Meas(1, 1), QNMSG_NOTE, 100, -10);
    CQNMsg* above = Put(Meas(0, 1), QNMSG_NOTE, 100, -10);
    CQNMsg* below = Put(Meas(2, 1), QNMSG_REST, 100, 0);
    CQNMsg* elsewhere = Put(Meas(0, 2), QNMSG_NOTE, 100, -10);
    CQNMsg* ossia = Put(ossiaStaff->GetMeas(1), QNMSG_NOTE, 100, -10);
    doc->SetPakPosByNote(1, own, 140, 0);
    for (CQNMsg* p : {own, above, below}) EXPECT_EQ(p->m_nX, 140);
    EXPECT_EQ(elsewhere->m_nX, 100);
    EXPECT_EQ(ossia->m_nX, 100);
    EXPECT_EQ(doc->m_arrBackup.GetSize(), 3);
    EXPECT_EQ(doc->m_bModified, 1);

    doc->SetPakPosByNote(1, ossia, 60, 0);  // an ossia staff alone
    EXPECT_EQ(ossia->m_nX, 60);
    EXPECT_EQ(own->m_nX, 140);
    doc->SetPakPosByNote(1, own, 900, 0);  // no further than the measure's end
    EXPECT_EQ(own->m_nX, 256);

    // A measure of the column that cannot be backed up: the column stays as it is.
    doc->m_bModified = 0;
    alloc_hook::FailCheckedAfter(0);
    doc->SetPakPosByNote(1, own, 30, 0);
    alloc_hook::Disarm();
    for (CQNMsg* p : {own, above}) EXPECT_EQ(p->m_nX, 256);
    EXPECT_EQ(doc->m_bModified, 0);
    doc->ResetBackup();
}

}  // namespace
