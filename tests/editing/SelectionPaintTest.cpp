// Colour and line thickness given to what the selection covers, decided by where the
// symbols' handles lie.
#include <gtest/gtest.h>

#include <initializer_list>

#include "EditFixture.h"
#include "HostEntry.h"
#include "PitchNotes.h"
#include "model/SelRect.h"
#include "model/ByteOrder.h"

namespace {

constexpr DWORD kRed = 0x0000FF;

class SelectionPaintTest : public EditTest {
protected:
    void SelectMeasure(int staff, int meas) {
        CQNMeas* m = Meas(staff, meas);
        RECT r = m->m_rcMeas;
        doc->AddSelRect(SELRECT_MEAS, &r, m, nullptr, doc->GetBlockByMeas(m));
    }
    // An area of the page, on every page.
    void SelectArea(RECT r) {
        doc->AddSelRect(SELRECT_AREA, &r, nullptr, nullptr, nullptr);
        doc->m_arrSelRect.GetAt(doc->m_arrSelRect.GetSize() - 1)->m_pPage = nullptr;
    }
    // A symbol with handles, as drawing leaves it.
    static CQNMsg* Shown(CQNObject* holder, BYTE kind, short x = 0, short y = 0, BYTE voice = 1) {
        CQNMsg* m = Put(holder, kind, x, y, 3, voice);
        EXPECT_GT(m->m_arrCtrlPoint.GetSize(), 0) << int(kind);
        return m;
    }
    // A page-level symbol at (x, y) with one handle of ±3 around its point.
    static CQNMsg* OnPage(CQNPage* page, BYTE kind, short x, short y) {
        CQNMsg* m = NewSymbol(kind, x, y);
        auto* h = new CQNCtrlPoint;
        h->m_rect = RECT{-3, -3, 3, 3};
        m->m_arrCtrlPoint.Add(h);
        page->AddMsg(m);
        return m;
    }
    // The colour in a lyric's text record: the 32-bit value at byte 8 of its head block.
    static DWORD LyricColour(CQNMsg* lyric) { return GetLE32(lyric->m_pHead + 8); }
    int PageBackups() {
        int n = 0;
        for (int i = 0; i < doc->m_arrBackup.GetSize(); ++i) n += doc->m_arrBackup.GetAt(i)->nType == 7;
        return n;
    }
};

TEST_F(SelectionPaintTest, AnAreaMeetingOnlyASlursHandleColoursTheSlur) {
    CQNMsg* a = Put(Meas(0, 0), QNMSG_NOTE, 0, -10);
    CQNMsg* b = Put(Meas(0, 0), QNMSG_NOTE, 200, -20);
    GiveKey(a, 67);
    GiveKey(b, 71);
    ASSERT_EQ(doc->BindNoteBySlur(a, b, 10, -4, 14, 0), 1);
    CQNMsg* slur = a->GetMsg(0);
    // Drawing keeps a curve's handles in view coordinates: (300, 300) is page point
    // (250, 240), away from both heads.
    if (slur->m_arrCtrlPoint.GetSize() == 0) slur->m_arrCtrlPoint.Add(new CQNCtrlPoint);
    slur->m_arrCtrlPoint.GetAt(0)->m_rect = RECT{297, 297, 303, 303};
    SelectArea(RECT{245, 235, 255, 245});
    doc->m_bModified = 0;
    doc->SetColorOfSelElement(0, kRed);
    EXPECT_EQ(slur->m_dwColor, kRed);
    EXPECT_NE(a->m_dwColor, kRed);
    EXPECT_NE(b->m_dwColor, kRed);
    EXPECT_EQ(doc->m_bModified, 1);
}

TEST_F(SelectionPaintTest, AMeasureEntryColoursItsSymbolsByVoice) {
    CQNMsg* one = Shown(Meas(0, 1), QNMSG_NOTE, 0, -10, 1);
    CQNMsg* two = Shown(Meas(0, 1), QNMSG_NOTE, 100, 0, 2);
    CQNMsg* octave = Shown(Meas(0, 1), QNMSG_OCTAVE, 20, -60, 1);
    CQNMsg* text = Shown(Meas(0, 1), QNMSG_TITLE, 50, -80, 1);
    CQNMsg* outside = Shown(Meas(0, 0), QNMSG_NOTE, 0, 0, 2);
    SelectMeasure(0, 1);
    doc->SetColorOfSelElement(2, kRed);
    EXPECT_NE(one->m_dwColor, kRed);
    EXPECT_EQ(two->m_dwColor, kRed);
    EXPECT_NE(octave->m_dwColor, kRed);
    EXPECT_EQ(text->m_dwColor, kRed);  // not a voiced kind
    EXPECT_NE(outside->m_dwColor, kRed);
}

TEST_F(SelectionPaintTest, ABeamTakesTheColourWithTheMemberInTheArea) {
    // Measure 1: a beam of two notes; measure 2: a beam of a note and a chord.
    CQNMsg* beam = AddSymbol(Meas(0, 0), QNMSG_BEAM, 0, 0, 4);
    CQNMsg* in = Put(beam, QNMSG_NOTE, 0, -10, 4);
    CQNMsg* out = Put(beam, QNMSG_NOTE, 200, -10, 4);
    CQNMsg* beam2 = AddSymbol(Meas(0, 1), QNMSG_BEAM, 0, 0, 4);
    CQNMsg* lone = Put(beam2, QNMSG_NOTE, 0, -10, 4);
    CQNMsg* chord = AddSymbol(beam2, QNMSG_CHORD, 200, 0, 4);
    CQNMsg* low = Put(chord, QNMSG_NOTE, 200, 0, 4);
    CQNMsg* high = Put(chord, QNMSG_NOTE, 200, -30, 4);
    for (const POINT p : {At(Line(0, 0), 0, 0, 0, -10), At(Line(0, 0), 0, 1, 200, -30)})
        SelectArea(RECT{p.x - 8, p.y - 8, p.x + 12, p.y + 8});
    doc->SetColorOfSelElement(0, kRed);
    EXPECT_EQ(beam->m_dwColor, kRed);
    EXPECT_EQ(in->m_dwColor, kRed);
    EXPECT_NE(out->m_dwColor, kRed);
    EXPECT_EQ(beam2->m_dwColor, kRed);
    EXPECT_EQ(chord->m_dwColor, kRed);
    EXPECT_EQ(high->m_dwColor, kRed);
    EXPECT_NE(low->m_dwColor, kRed);
    EXPECT_NE(lone->m_dwColor, kRed);
}

TEST_F(SelectionPaintTest, ALyricTakesTheColourInItsTextRecord) {
    CQNMsg* note = Shown(Meas(0, 0), QNMSG_NOTE, 0, -10);
    CQNMsg* lyric = host::Lyric(*doc, note, 0, "la");
    ASSERT_NE(lyric, nullptr);
    lyric->MakeMsgCtrlPoint();
    ASSERT_GT(lyric->m_arrCtrlPoint.GetSize(), 0);
    const DWORD field = lyric->m_dwColor;
    // A lyric whose head block is too short for the record is left alone.
    CQNMsg* shortLyric = NewSymbol(QNMSG_LYRIC, 0, 1);
    const BYTE four[4] = {1, 2, 3, 4};
    EXPECT_GT(shortLyric->SetHead(4, four), 0);
    shortLyric->MakeMsgCtrlPoint();
    ASSERT_GE(note->AddMsg(shortLyric, 1, 1), 0);
    // Nor is one on a lyric line the measure has no baseline for.
    CQNMsg* unplaced = host::Lyric(*doc, note, kLyricVerses, "lu");
    ASSERT_NE(unplaced, nullptr);
    unplaced->MakeMsgCtrlPoint();
    SelectMeasure(0, 0);
    doc->SetColorOfSelElement(0, kRed);
    EXPECT_EQ(LyricColour(lyric), kRed);
    EXPECT_EQ(lyric->m_dwColor, field);
    EXPECT_EQ(shortLyric->m_wHeadLen, 4);
    EXPECT_EQ(shortLyric->m_pHead[3], 4);
    EXPECT_NE(LyricColour(unplaced), kRed);
}

TEST_F(SelectionPaintTest, EveryChangedPageIsBackedUpOnceAndComesBack) {
    CQNPage* second = AddEmptyPage();
    CQNMsg* first = OnPage(page0(), QNMSG_LINE, 100, 50);
    OnPage(page0(), QNMSG_LINE, 104, 50);
    CQNMsg* other = OnPage(second, QNMSG_LINE, 100, 50);
    CQNMsg* missed = OnPage(second, QNMSG_LINE, 300, 50);
    SelectArea(RECT{90, 40, 110, 60});
    doc->SetColorOfSelElement(0, kRed);
    EXPECT_EQ(first->m_dwColor, kRed);
    EXPECT_EQ(other->m_dwColor, kRed);
    EXPECT_NE(missed->m_dwColor, kRed);
    EXPECT_EQ(PageBackups(), 2);
    // Undo puts the page-level symbols of both pages back as they were.
    EXPECT_EQ(doc->Feedback(), 1);
    for (CQNPage* page : {page0(), second})
        for (short i = 0; i < page->GetMsgNum(); ++i) EXPECT_NE(page->GetMsg(i)->m_dwColor, kRed);
}

TEST_F(SelectionPaintTest, NothingChangesWithoutMemoryForTheBackup) {
    CQNMsg* note = Shown(Meas(0, 0), QNMSG_NOTE, 0, -10);
    CQNMsg* line = OnPage(page0(), QNMSG_LINE, 100, 50);
    SelectMeasure(0, 0);
    SelectArea(RECT{90, 40, 110, 60});
    doc->m_bModified = 0;
    {
        MemoryShortage shortage;
        doc->SetColorOfSelElement(0, kRed);
        doc->SetThickOfSelGraph(0, 3);
    }
    EXPECT_NE(note->m_dwColor, kRed);
    EXPECT_NE(line->m_dwColor, kRed);
    EXPECT_EQ(line->m_lNoteHeight, 0);
    EXPECT_EQ(doc->m_bModified, 0);
}

TEST_F(SelectionPaintTest, ThicknessGoesToGraphicKindsOnly) {
    struct Case {
        BYTE kind;
        bool graphic;
    } const cases[] = {{19, true},  {24, true},  {38, true},  {39, true},  {40, true}, {41, true},
                       {43, true},  {68, true},  {16, false}, {33, false}, {4, false}, {42, false}};
    for (const Case& c : cases) Shown(Meas(2, 2), c.kind, 10, -20);
    CQNMsg* slur = Shown(Meas(2, 2), QNMSG_FREESLUR, 10, -20);
    SelectMeasure(2, 2);
    doc->m_bModified = 0;
    doc->SetThickOfSelGraph(0, -2);
    short i = 0;
    ForEachMsg(Meas(2, 2), [&](CQNMsg* m) {
        if (m == slur) return;
        const bool graphic = m->m_byKind != 16 && m->m_byKind != 33 && m->m_byKind != 4 && m->m_byKind != 42;
        EXPECT_EQ(m->m_lNoteHeight, graphic ? -2 : 0) << int(m->m_byKind);
        ++i;
    });
    EXPECT_EQ(i, 12);
    EXPECT_EQ(slur->m_wLengthCode, static_cast<WORD>(-2));
    EXPECT_EQ(slur->m_lNoteHeight, 0);
    EXPECT_EQ(doc->m_bModified, 1);
}

TEST_F(SelectionPaintTest, AFreeSlurKeepsItsThicknessInItsLengthCodeInOssiaLinesToo) {
    CQNMeas* m = ossiaStaff->GetMeas(1);
    CQNMsg* slur = Shown(m, QNMSG_FREESLUR, 10, -20);
    CQNMsg* hairpin = Shown(m, QNMSG_HAIRPIN, 10, -20);
    doc->AddSelRect(SELRECT_STAFF, nullptr, nullptr, ossiaStaff, nullptr);
    doc->SetThickOfSelGraph(0, 4);
    EXPECT_EQ(slur->m_wLengthCode, 4);
    EXPECT_EQ(slur->m_lNoteHeight, 0);
    EXPECT_EQ(hairpin->m_lNoteHeight, 4);
}

TEST_F(SelectionPaintTest, PageLevelLinesTakeTheThickness) {
    CQNMsg* line = OnPage(page0(), QNMSG_LINE, 100, 50);
    CQNMsg* text = OnPage(page0(), QNMSG_TITLE, 100, 50);
    SelectArea(RECT{90, 40, 110, 60});
    doc->SetThickOfSelGraph(0, 5);
    EXPECT_EQ(line->m_lNoteHeight, 5);
    EXPECT_EQ(text->m_lNoteHeight, 0);
    EXPECT_EQ(PageBackups(), 1);
}

}  // namespace
