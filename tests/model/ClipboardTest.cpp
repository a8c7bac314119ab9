// Clipboard blobs: copy, cut and paste, tie repair, the measure copy, and blobs that
// lie about their contents.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "EditHooks.h"
#include "LargeScore.h"
#include "NoteEntry.h"
#include "PitchNotes.h"
#include "chords/ChordSymbol.h"
#include "UndoFixture.h"
#include "model/ByteOrder.h"
#include "model/CopyIdMap.h"
#include "model/QNPage.h"
#include "platform.h"

namespace {

using Blob = std::vector<BYTE>;

class ClipboardTest : public UndoTest {
protected:
    void SetUp() override {
        UndoTest::SetUp();
        ASSERT_EQ(doc->CreateDocument(2, 6, 1, 4, 4), 1);
        doc->m_pCurPage = Page(0);
        doc->m_nCurPage = 0;
        // Widths as the drawing gives them, so that x in 1/256 maps to the page.
        for (int s = 0; s < 2; ++s)
            for (int j = 0; j < 6; ++j) {
                CQNMeas* m = Meas(s, j);
                m->m_nWidth = static_cast<short>(m->m_rcMeas.right - m->m_rcMeas.left - m->m_nContentX);
            }
    }
    void TearDown() override {
        delete[] blob;
        UndoTest::TearDown();
    }
    // A quarter note (or rest) at x with a key, its handles made.
    CQNMsg* Note(CQNMeas* m, short x, short y = -20, BYTE key = 64, BYTE kind = QNMSG_NOTE, WORD code = 3) {
        CQNMsg* n = AddSymbol(m, kind, x, y, code);
        if (kind == QNMSG_NOTE) GiveKey(n, key);
        n->m_lNoteHeight = -doc->m_nFontSize;  // a stem up, as entry gives it
        n->CalcPlayTime();
        n->MakeMsgCtrlPoint();
        return n;
    }
    void Retime(CQNMeas* m) { m->UpdateStartTime(0, 1, 0, 0); }
    // Two tied notes in the first measure, the measure selected.
    CQNMeas* TiedPairSelected(short x1, short x2) {
        CQNMeas* m = Meas(0, 0);
        Link(Note(m, x1), Note(m, x2));
        Retime(m);
        Select(SELRECT_MEAS, Page(0), Line(0, 0), Staff(0), m);
        return m;
    }
    // The selection copied and read back into a clipboard system of the document.
    bool CopiedInto(CQNSystem& clip) {
        const bool copied = Copy() > 8;
        ClearSelection();
        clip.m_pDoc = doc.get();
        clip.Initialize(&clip, QNOBJ_SYSTEM);
        DWORD pos = 0;
        return copied && clip.Construct(blob, pos, 0) == 1;
    }
    // A 10 x 10 rectangle at (30, 20) on the page, with its handles.
    CQNMsg* PageShape(CQNPage* page) {
        CQNMsg shape;
        shape.m_byKind = QNMSG_RECTANGLE;
        shape.m_nX = 30;
        shape.m_nY = 20;
        shape.m_nCx = shape.m_nCy = 10;
        return doc->AddMsg(page, &shape, 0, 0);
    }
    // A rich text of one font item and one text item on the page, longer than the small
    // blocks kept in pools; the blob carries its font by name, the paste gives it back
    // its number.
    CQNMsg* PageText(CQNPage* page) {
        CQNMsg text;
        text.m_byKind = QNMSG_RICHTEXT;
        text.m_nX = 40;
        text.m_nY = 30;
        text.m_nCx = text.m_nCy = 10;
        const short font = doc->m_FontDatas.GetFontNumber("Arial");
        const std::string words = "a text of more than two dozen letters";
        Blob head = {2, static_cast<BYTE>(font & 0xFF), static_cast<BYTE>(font >> 8), 6,
                     static_cast<BYTE>(words.size()), 0};
        head.insert(head.end(), words.begin(), words.end());
        EXPECT_EQ(text.SetHead(static_cast<short>(head.size()), head.data()), static_cast<short>(head.size()));
        return doc->AddMsg(page, &text, 0, 0);
    }
    DWORD Copy(BYTE voice = 0, int cut = 0) { return doc->CopyDataToMem(&blob, voice, cut); }
    Blob Bytes(DWORD n) const { return Blob(blob, blob + n); }
    // The caret on a measure of the first page's lines, nothing selected.
    void CaretAt(int line, int col, int staff = 0) {
        ClearSelection();
        doc->m_pCurBlock = Line(0, line);
        doc->m_nCurMeas = static_cast<short>(col);
        doc->m_nCurStaff = static_cast<short>(staff);
        doc->m_nCaretX = 0;
    }
    void ClearSelection() {
        for (int i = 0; i < doc->m_arrSelRect.GetSize(); ++i) delete doc->m_arrSelRect.GetAt(i);
        doc->m_arrSelRect.RemoveAll();
    }
    std::vector<CQNMsg*> Kids(CQNMeas* m, BYTE kind) {
        std::vector<CQNMsg*> v;
        ForEachMsg(m, [&](CQNMsg* p) {
            if (p->m_byKind == kind) v.push_back(p);
        });
        return v;
    }
    CQNMsg* LinkOf(CQNMsg* note, BYTE owned) {
        for (short i = 0; i < note->GetMsgNum(); ++i) {
            CQNMsg* c = note->GetMsg(i);
            if (c && (c->m_byKind == QNMSG_TIE || c->m_byKind == QNMSG_SLUR) && note->m_arrMsgEntry.GetAt(i)->byOwned == owned)
                return c;
        }
        return nullptr;
    }
    BYTE* blob = nullptr;
};

TEST_F(ClipboardTest, NothingSelectedOrNothingThere) {
    BYTE* before = blob = new BYTE[4]{9, 9, 9, 9};
    EXPECT_EQ(Copy(), 0u);
    EXPECT_EQ(blob, before);
    EXPECT_EQ(doc->CopyDataToMem(nullptr, 0, 0), 0u);  // no selection decides first
    Select(SELRECT_MEAS, Page(0), Line(0, 0), Staff(0), Meas(0, 1));
    EXPECT_EQ(doc->CopyDataToMem(nullptr, 0, 0), 0xFFFFFFFFu);

    // Only empty measures: the length alone; pasting it changes nothing.
    ASSERT_EQ(Copy(), 4u);
    EXPECT_EQ(Bytes(4), (Blob{4, 0, 0, 0}));
    const auto before2 = Canonical();
    CaretAt(0, 0);
    EXPECT_EQ(doc->PastMemoryTo(blob, 0, 0, 0), 1);
    EXPECT_EQ(Canonical(), before2);
}

TEST_F(ClipboardTest, ATiedPairTravelsWithItsTie) {
    TiedPairSelected(40, 100);
    const DWORD n = Copy();
    ASSERT_GT(n, 8u);
    EXPECT_EQ(GetLE32(blob), n);
    EXPECT_EQ(std::memcmp(blob + 4, "STAF", 4), 0);

    CaretAt(1, 0);  // measure 3
    ClearSelection();
    ASSERT_EQ(doc->PastMemoryTo(blob, 0, 0, 0), 1);
    auto notes = Kids(Meas(0, 3), QNMSG_NOTE);
    ASSERT_EQ(notes.size(), 2u);
    CQNMsg* tie = LinkOf(notes[0], 1);
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(tie->m_byKind, QNMSG_TIE);
    EXPECT_EQ(LinkOf(notes[1], 0), tie);
    EXPECT_EQ(tie->m_lValue, static_cast<LONG>(notes[0]->m_dwKey));
    EXPECT_EQ(tie->m_lNoteHeight, static_cast<LONG>(notes[1]->m_dwKey));
    EXPECT_TRUE(notes[0]->m_wFlags & QNFLAG_TIE_FIRST);
    EXPECT_TRUE(notes[1]->m_wFlags & QNFLAG_TIE_LAST);
    // The first note started at x 40: the copy starts the measure.
    EXPECT_EQ(notes[0]->m_nX, 0);

    // A caret on a staff the line does not have: nothing is pasted, and the call says so.
    CaretAt(1, 0, 50);
    EXPECT_EQ(doc->PastMemoryTo(blob, 0, 0, 0), -1);
}

TEST_F(ClipboardTest, ATieNamingANoteThatIsNotThereIsDropped) {
    TiedPairSelected(40, 100);
    Blob bytes = Bytes(Copy());
    // The tie's record: kind 9, voice 1, full size; its end key made one the blob lacks.
    size_t at = 0;
    for (size_t i = 8; i + 44 <= bytes.size() && !at; ++i)
        if (bytes[i] == QNMSG_TIE && bytes[i + 1] == 1 && bytes[i + 2] == 16) at = i;
    ASSERT_NE(at, 0u);
    PutLE32(bytes.data() + at + 32, 999);
    CaretAt(1, 0);
    ASSERT_EQ(doc->PastMemoryTo(bytes.data(), static_cast<DWORD>(bytes.size()), 0, 0, 0), 1);
    auto notes = Kids(Meas(0, 3), QNMSG_NOTE);
    ASSERT_EQ(notes.size(), 2u);
    for (CQNMsg* n : notes) EXPECT_EQ(n->GetMsgNum(), 0);
}

TEST_F(ClipboardTest, LinksWithoutBothEndsGoAndATieableSlurBecomesATie) {
    struct Case {
        BYTE kind;
        bool secondOnly;
        BYTE expectKind;  // 0: no link after the paste
    };
    const Case cases[] = {
        {QNMSG_TIE, true, 0},
        {QNMSG_SLUR, false, QNMSG_TIE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        CQNMeas* m = Meas(1, 0);
        m->RemoveAllMsg();
        CQNMsg* a = Note(m, 40);
        CQNMsg* b = Note(m, 100);
        Link(a, b, c.kind);
        Retime(m);
        ClearSelection();
        tagSelRect* e = Select(SELRECT_AREA, Page(0), nullptr, nullptr, nullptr);
        // An area around the notes of the second staff's first measure; only the
        // second note's hot point with secondOnly.
        CQNBlock* line = Line(0, 0);
        const LONG x0 = line->m_rcBlock.left + line->MeasX(0) + m->GetRealPosX(c.secondOnly ? b : a) - 2;
        const LONG y0 = line->m_rcBlock.top + line->StaffY(1);
        e->m_rect = RECT{x0, y0 - 60, line->m_rcBlock.left + line->MeasX(1) - 1, y0 + 20};
        ASSERT_GT(Copy(), 4u);
        CaretAt(1, 1, 1);
        Meas(1, 4)->RemoveAllMsg();
        ASSERT_EQ(doc->PastMemoryTo(blob, 0, 0, 0), 1);
        auto notes = Kids(Meas(1, 4), QNMSG_NOTE);
        ASSERT_EQ(notes.size(), c.secondOnly ? 1u : 2u);
        CQNMsg* link = LinkOf(notes[0], 1);
        if (!c.expectKind) {
            EXPECT_EQ(link, nullptr);
            EXPECT_EQ(notes[0]->GetMsgNum(), 0);
            continue;
        }
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->m_byKind, c.expectKind);
        EXPECT_EQ(notes[0]->m_wFlags & (QNFLAG_TIE_FIRST | QNFLAG_SLUR_FIRST), QNFLAG_TIE_FIRST);
        EXPECT_EQ(notes[1]->m_wFlags & (QNFLAG_TIE_LAST | QNFLAG_SLUR_LAST), QNFLAG_TIE_LAST);
    }
}

// A note ending a slur and a tie keeps both link bits through the paste (the undo
// backup reads them to see what links its measure to others).
TEST_F(ClipboardTest, ANoteEndingASlurAndATieKeepsBothBits) {
    CQNMeas* m = Meas(0, 0);
    CQNMsg* a = Note(m, 40, -20, 60);
    CQNMsg* b = Note(m, 100);
    CQNMsg* c = Note(m, 160);
    Link(a, c, QNMSG_SLUR);
    Link(b, c, QNMSG_TIE);
    Retime(m);
    Select(SELRECT_MEAS, Page(0), Line(0, 0), Staff(0), m);
    ASSERT_GT(Copy(), 8u);
    CaretAt(1, 0);  // measure 3
    ASSERT_EQ(doc->PastMemoryTo(blob, 0, 0, 0), 1);
    auto notes = Kids(Meas(0, 3), QNMSG_NOTE);
    ASSERT_EQ(notes.size(), 3u);
    const WORD bits = QNFLAG_TIE_FIRST | QNFLAG_SLUR_FIRST | QNFLAG_TIE_LAST | QNFLAG_SLUR_LAST;
    EXPECT_EQ(notes[0]->m_wFlags & bits, QNFLAG_SLUR_FIRST);
    EXPECT_EQ(notes[1]->m_wFlags & bits, QNFLAG_TIE_FIRST);
    EXPECT_EQ(notes[2]->m_wFlags & bits, QNFLAG_TIE_LAST | QNFLAG_SLUR_LAST);
}

TEST_F(ClipboardTest, AMeasureCopyStartsAtZeroAndTidiesTheSourceBeam) {
    CQNMeas* m = Meas(0, 0);
    CQNMsg* beam = AddSymbol(m, QNMSG_BEAM, 40);
    for (short x : {40, 70}) {
        CQNMsg* n = AddSymbol(beam, QNMSG_NOTE, x, -20, 4);
        GiveKey(n, 64);
        n->MakeMsgCtrlPoint();
    }
    CQNMsg* rest = AddSymbol(beam, QNMSG_REST, 100, 0, 4);
    rest->MakeMsgCtrlPoint();
    Note(m, 160);
    Retime(m);

    CQNSystem clip;
    clip.m_pDoc = doc.get();
    clip.Initialize(&clip, QNOBJ_SYSTEM);
    auto* staff = new CQNStaff;
    staff->Initialize(&clip, QNOBJ_STAFF);
    staff->m_pParent = &clip;
    clip.m_arrStaff.Add(staff);
    auto* target = new CQNMeas;
    target->Initialize(&clip, QNOBJ_MEAS);
    target->m_pParent = staff;
    staff->m_arrMeas.Add(target);
    ASSERT_EQ(m->CopyToSelRect(target, 0, CRect(0, 0, 0, 0), 0, 0), 1);
    std::vector<short> xs;
    ForEachMsg(target, [&](CQNMsg* p) { xs.push_back(p->m_nX); });
    EXPECT_EQ(xs, (std::vector<short>{0, 30, 60, 120}));
    EXPECT_EQ(target->m_lValue, 120);
    EXPECT_EQ(target->m_nMeasX, 40);
    // The rest has left the source beam for the measure.
    EXPECT_EQ(beam->GetMsgNum(), 2);
    EXPECT_EQ(Kids(m, QNMSG_REST).size(), 1u);
}

TEST_F(ClipboardTest, PageSymbolsOnlyArePastedAThirdOfThePageAway) {
    CQNPage* page = Page(0);
    CQNMsg* placed = PageShape(page);
    ASSERT_NE(placed, nullptr);
    ASSERT_GT(placed->m_arrCtrlPoint.GetSize(), 0);
    const CQNMsg* text = PageText(page);
    ASSERT_NE(text, nullptr);
    const Blob head(text->m_pHead, text->m_pHead + text->m_wHeadLen);
    tagSelRect* e = Select(SELRECT_AREA, page, nullptr, nullptr, nullptr);
    e->m_rect = RECT{0, 0, 60, 60};
    const DWORD n = Copy();
    ASSERT_GT(n, 8u);
    EXPECT_EQ(std::memcmp(blob + 4, "PAGE", 4), 0);
    ClearSelection();
    doc->m_pCurBlock = nullptr;
    ASSERT_EQ(doc->PastMemoryTo(blob, 0, 0, 0), 1);
    ASSERT_EQ(page->GetMsgNum(), 4);
    const CRect rc(page->m_rcPage);
    EXPECT_EQ(page->GetMsg(2)->m_nX, 30 + rc.Width() / 3);
    EXPECT_EQ(page->GetMsg(2)->m_nY, 20 + rc.Height() / 3);
    // The rich text stays at its place, its font by number again.
    CQNMsg* pasted = page->GetMsg(3);
    EXPECT_EQ(pasted->m_nX, 40);
    EXPECT_EQ(pasted->m_nY, 30);
    EXPECT_EQ(Blob(pasted->m_pHead, pasted->m_pHead + pasted->m_wHeadLen), head);
}

// A paste of page symbols that runs out of memory at any one allocation places all of
// them whole (a text with its text), or reports the paste as failed.
TEST_F(ClipboardTest, APageSymbolThePasteCouldNotPlaceFailsThePaste) {
    CQNPage* page = Page(0);
    ASSERT_NE(PageShape(page), nullptr);
    ASSERT_NE(PageText(page), nullptr);
    tagSelRect* e = Select(SELRECT_AREA, page, nullptr, nullptr, nullptr);
    e->m_rect = RECT{0, 0, 60, 60};
    ASSERT_GT(Copy(), 8u);
    ClearSelection();
    const short copied = page->GetMsgNum();
    int failures = 0;
    for (long k = 0;; ++k) {
        ASSERT_LT(k, 200);
        doc->m_pCurBlock = nullptr;
        while (page->GetMsgNum() > copied) page->RemoveMsg(static_cast<short>(page->GetMsgNum() - 1));
        alloc_hook::FailOneChecked(k);
        const short r = doc->PastMemoryTo(blob, 0, 0, 0);
        alloc_hook::Disarm();
        const bool tried = alloc_hook::Refused() > 0;
        if (r == 1) {
            ASSERT_EQ(page->GetMsgNum(), 2 * copied) << "allocation " << k;
            for (short i = 0; i < copied; ++i) {
                const CQNMsg* a = page->GetMsg(i);
                const CQNMsg* b = page->GetMsg(static_cast<short>(copied + i));
                EXPECT_EQ(Blob(b->m_pHead, b->m_pHead + b->m_wHeadLen), Blob(a->m_pHead, a->m_pHead + a->m_wHeadLen))
                    << "allocation " << k << ", symbol " << i;
            }
        } else {
            EXPECT_TRUE(r == -1 || r == 0) << "allocation " << k << ": " << r;
            ++failures;
        }
        if (!tried) break;
    }
    EXPECT_GT(failures, 0);
}

TEST_F(ClipboardTest, CopyPasteCopyGivesTheSameBytes) {
    CQNMeas* m = Meas(0, 0);
    CQNMsg* beam = AddSymbol(m, QNMSG_BEAM, 0);
    std::vector<CQNMsg*> eighths;
    for (short x : {0, 32}) {
        CQNMsg* n = AddSymbol(beam, QNMSG_NOTE, x, 0, 4);
        GiveKey(n, 64);
        n->m_lNoteHeight = -doc->m_nFontSize;
        n->MakeMsgCtrlPoint();
        eighths.push_back(n);
    }
    // A slur to another pitch, a tie to the same one.
    CQNMsg* c = Note(m, 64, -5, 65);
    CQNMsg* d = Note(m, 128, -5, 65);
    Link(eighths[1], c, QNMSG_SLUR);
    Link(c, d);
    ASSERT_EQ(c->CQNObject::AddMsg(large_score::NewLyric("la"), 1, 1), 1);
    auto* chord = new CChordSymbol;
    chord->m_byKind = QNMSG_CHORDSYMBOL;
    chord->m_nRoot = 3;
    chord->m_Surfix.SetRealName("m7");
    ASSERT_EQ(d->CQNObject::AddMsg(chord, 1, 1), 1);
    Retime(m);
    Select(SELRECT_MEAS, Page(0), Line(0, 0), Staff(0), m);
    const Blob first = Bytes(Copy());
    ClearSelection();
    CaretAt(1, 0);
    ASSERT_EQ(doc->PastMemoryTo(first.data(), static_cast<DWORD>(first.size()), 0, 0, 0), 1);
    doc->UpdateMsgCtrlRect();
    Select(SELRECT_MEAS, Page(0), Line(0, 1), Staff(0), Meas(0, 3));
    const Blob second = Bytes(Copy());
    EXPECT_EQ(second, first);
}

TEST_F(ClipboardTest, EnteredTripletsGiveTheSameBytesAgain) {
    // Three triplet eighths and a dotted half, entered as a user enters them.
    CQNMeas* m = Meas(0, 0);
    constexpr WORD kTriplet = (2 << 8) | 3;
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(EnterIntoMeas(Score(), m, QNMSG_NOTE, static_cast<short>(i * 256 / 12), 0, 4, 1, 1, kTriplet, 1),
                  nullptr);
    ASSERT_NE(EnterIntoMeas(Score(), m, QNMSG_NOTE, 64, 0, 2, 1, 1, 0, 1), nullptr);
    doc->UpdateMsgCtrlRect();
    Select(SELRECT_MEAS, Page(0), Line(0, 0), Staff(0), m);
    const Blob first = Bytes(Copy());
    CaretAt(1, 0);
    ASSERT_EQ(doc->PastMemoryTo(first.data(), static_cast<DWORD>(first.size()), 0, 0, 1), 1);
    doc->UpdateMsgCtrlRect();
    Select(SELRECT_MEAS, Page(0), Line(0, 1), Staff(0), Meas(0, 3));
    EXPECT_EQ(Bytes(Copy()), first);
}

TEST_F(ClipboardTest, BlobsThatLieAreRefusedWithoutOverreading) {
    TiedPairSelected(0, 64);
    const Blob good = Bytes(Copy());
    ClearSelection();
    CaretAt(1, 0);
    const auto before = Canonical();
    // Every truncation, with the stated length kept (beyond the data) and with it
    // shortened to match: nothing is pasted.
    for (size_t n = 0; n < good.size(); ++n) {
        SCOPED_TRACE(n);
        std::vector<BYTE> cut(good.begin(), good.begin() + static_cast<long>(n));
        EXPECT_EQ(doc->PastMemoryTo(cut.data(), static_cast<DWORD>(n), 0, 0, 0), -1);
        if (n < 4) continue;
        PutLE32(cut.data(), static_cast<DWORD>(n));
        const short r = doc->PastMemoryTo(cut.data(), static_cast<DWORD>(n), 0, 0, 0);
        if (n == 4 || n == 5 || n == 6 || n == 7) EXPECT_EQ(r, 1);  // no section at all
        else EXPECT_EQ(r, -1);
    }
    EXPECT_EQ(Canonical(), before);
    // A count blown up inside the system record.
    Blob bad = good;
    PutLE16(bad.data() + 8 + 12 + 0, 0x7FFF);
    EXPECT_NE(doc->PastMemoryTo(bad.data(), static_cast<DWORD>(bad.size()), 0, 0, 0), 1);
}

TEST_F(ClipboardTest, ACutTakesWhatItCopied) {
    CQNMeas* m = TiedPairSelected(20, 100);
    ASSERT_GT(Copy(0, 1), 8u);
    EXPECT_TRUE(Kids(m, QNMSG_NOTE).empty());
    doc->Feedback();  // the measure backed up comes back in its place
    EXPECT_EQ(Kids(Meas(0, 0), QNMSG_NOTE).size(), 2u);
}

// Short of memory, the operations that would change the score refuse before touching
// it: the selection delete (0), the cut of a measure copy (-1, nothing copied), the
// staff paste (-1) and the line's re-spacing (2047).
TEST_F(ClipboardTest, ShortOfMemoryNothingChanges) {
    CQNMeas* m = TiedPairSelected(20, 100);
    CQNSystem clip;
    ASSERT_TRUE(CopiedInto(clip));
    Select(SELRECT_MEAS, Page(0), Line(0, 0), Staff(0), m);
    const auto before = Canonical();
    platform::DefaultHost().availableMemory = 999'999;

    EXPECT_EQ(doc->DeleteMsgOnSelRect(0), 0);
    CQNMeas target;
    target.Initialize(Staff(0)->m_pSystem, QNOBJ_MEAS);
    target.m_pParent = Staff(0);
    EXPECT_EQ(m->CopyToSelRect(&target, 0, CRect(), 0, 1), -1);
    EXPECT_EQ(target.GetMsgNum(), 0);
    EXPECT_EQ(Staff(1)->Paste(clip.GetStaff(0), 0, 0, 2, 0, 0, 0), -1);
    EXPECT_EQ(Line(0, 0)->SetGoodMeasWidth(0, 1), 2047);

    platform::DefaultHost().availableMemory.reset();
    EXPECT_EQ(Canonical(), before);
}

// A note's copy that runs out of memory at any one allocation is refused with nothing
// left under the target, or holds the note and its tie joined by the second note's
// copy: never a note without its tie or a tie without its end.
TEST_F(ClipboardTest, ASymbolCopyShortOfMemoryIsRefusedOrWhole) {
    CQNMeas* m = TiedPairSelected(20, 100);
    const auto notes = Kids(m, QNMSG_NOTE);
    ASSERT_EQ(notes.size(), 2u);
    int failures = 0;
    for (long k = 0;; ++k) {
        ASSERT_LT(k, 100);
        CQNMeas target;
        target.Initialize(Staff(0)->m_pSystem, QNOBJ_MEAS);
        target.m_pParent = Staff(0);
        RemoveAllCopyIdMap();
        alloc_hook::FailOneChecked(k);
        CQNMsg* first = notes[0]->CopyToParent(&target, 1);
        CQNMsg* second = first ? notes[1]->CopyToParent(&target, 1) : nullptr;
        alloc_hook::Disarm();
        const bool tried = alloc_hook::Refused() > 0;
        if (!first || !second) {
            EXPECT_TRUE(tried) << k;
            ++failures;
            EXPECT_EQ(target.GetMsgNum(), first ? 1 : 0) << "allocation " << k;
        } else {
            CQNMsg* tie = LinkOf(first, 1);
            EXPECT_NE(tie, nullptr) << "allocation " << k;
            EXPECT_EQ(LinkOf(second, 0), tie) << "allocation " << k;
        }
        target.RemoveAllMsg();
        if (!tried) break;  // every allocation was tried
    }
    EXPECT_GT(failures, 0);
}

// A measure's head data that cannot be copied (memory ran out) fails the measure copy and
// the staff paste: neither reports success with a measure left without its head.
TEST_F(ClipboardTest, AMeasureHeadThatCannotBeCopiedFailsTheCopy) {
    CQNMeas* m = TiedPairSelected(20, 100);
    BYTE head[40];
    for (int i = 0; i < 40; ++i) head[i] = static_cast<BYTE>(i + 1);
    ASSERT_EQ(m->SetHead(40, head), 40);
    CQNSystem clip;
    ASSERT_TRUE(CopiedInto(clip));
    ASSERT_EQ(clip.GetStaff(0)->GetMeas(0)->m_wHeadLen, 40);
    // A staff of its own, whose measure's head comes from the checked allocations.
    CQNSystem to;
    to.m_pDoc = doc.get();
    to.Initialize(&to, QNOBJ_SYSTEM);
    ASSERT_EQ(to.Create(1, 1, 1, 4, 4), 1);
    CQNMeas* dest = to.GetMeas(0, 0);
    CQNMeas target;
    target.Initialize(Staff(0)->m_pSystem, QNOBJ_MEAS);
    target.m_pParent = Staff(0);
    struct Case {
        const char* name;
        std::function<short(CQNMeas*&)> copy;  // gives the measure that should get the head
    };
    const Case cases[] = {
        {"measure copy", [&](CQNMeas*& into) {
             target.RemoveAllMsg();
             target.ClearHead();
             into = &target;
             return m->CopyToSelRect(&target, 0, CRect(), 0, 0);
         }},
        {"staff paste", [&](CQNMeas*& into) {
             dest->RemoveAllMsg();
             dest->ClearHead();
             into = dest;
             return to.GetStaff(0)->Paste(clip.GetStaff(0), 0, 0, 0, 0, 0, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int failures = 0;
        for (long k = 0;; ++k) {
            ASSERT_LT(k, 200);
            CQNMeas* into = nullptr;
            alloc_hook::FailOneChecked(k);
            const short r = c.copy(into);
            alloc_hook::Disarm();
            const bool tried = alloc_hook::Refused() > 0;
            if (r < 0) {
                ++failures;
            } else {
                ASSERT_EQ(into->m_wHeadLen, 40) << "allocation " << k;
                EXPECT_EQ(std::memcmp(into->m_pHead, head, 40), 0) << "allocation " << k;
            }
            if (!tried) break;
        }
        EXPECT_GT(failures, 0);
    }
}

// A cut (the drag-move's) takes out exactly what it copied: a note whose head the
// rectangle only partly covers, left of it, is neither copied nor lost.
TEST_F(ClipboardTest, ACutMeasureCopyTakesOnlyWhatItCopied) {
    CQNMeas* m = Meas(0, 0);
    CQNMsg* a = Note(m, 40, 0);
    CQNMsg* b = Note(m, 100, 0);
    Retime(m);
    CRect ha(a->m_arrCtrlPoint.GetAt(0)->m_rect);
    ha.OffsetRect(m->GetRealPosX(a), a->m_nY);
    CRect hb(b->m_arrCtrlPoint.GetAt(0)->m_rect);
    hb.OffsetRect(m->GetRealPosX(b), b->m_nY);
    ASSERT_GT(ha.Width(), 2);
    const CRect rc(ha.left + 2, ha.top, hb.right, hb.bottom);  // a's left edge stays out
    CQNMeas target;
    target.Initialize(Staff(0)->m_pSystem, QNOBJ_MEAS);
    target.m_pParent = Staff(0);
    ASSERT_EQ(m->CopyToSelRect(&target, 1, rc, 0, 1), 1);
    EXPECT_EQ(Kids(&target, QNMSG_NOTE).size(), 1u);
    EXPECT_EQ(Kids(m, QNMSG_NOTE), std::vector<CQNMsg*>{a});
    target.RemoveAllMsg();
}

TEST_F(ClipboardTest, StaffPasteStopsAtTheEndAndMakesRoom) {
    CQNMeas* m = Meas(0, 0);
    Note(m, 0, 0, 64, QNMSG_NOTE, 2);  // a half
    Retime(m);
    Note(Meas(0, 1), 0, 0);
    Retime(Meas(0, 1));
    Select(SELRECT_BLOCK_STAFF, Page(0), Line(0, 0), Staff(0), nullptr);
    CQNSystem clip;
    ASSERT_TRUE(CopiedInto(clip));
    ASSERT_EQ(clip.GetStaffNum(), 1);
    CQNStaff* target = Staff(1);
    EXPECT_EQ(target->Paste(clip.GetStaff(0), 0, 0, 6, 0, 0, 0), -1);  // no measure 7
    // Two measures pasted at the last one: only the first goes in.
    ASSERT_EQ(target->Paste(clip.GetStaff(0), 0, 0, 5, 0, 0, 0), 1);
    EXPECT_EQ(Kids(Meas(1, 5), QNMSG_NOTE).size(), 1u);
    EXPECT_EQ(g_lLastPasteMeas, 5);
    EXPECT_EQ(g_nLastPasteX, 128);  // a half filled
    // Pasted before a half already there, the half moves right by the pasted half.
    CQNMeas* dest = Meas(1, 2);
    CQNMsg* old = Note(dest, 0, 0, 64, QNMSG_NOTE, 2);
    Retime(dest);
    ASSERT_EQ(target->Paste(clip.GetStaff(0), 0, 0, 2, 0, 0, 0), 1);
    EXPECT_EQ(g_lLastPasteMeas, 3);
    EXPECT_EQ(old->m_nX, 128);
    EXPECT_EQ(old->m_nStartTime, 480);
}

TEST_F(ClipboardTest, PastedSixteenthsSplitAHalfBeatGroupAndShiftingClearsABeam) {
    CQNMeas* m = Meas(0, 0);
    for (short i = 0; i < 4; ++i) Note(m, static_cast<short>(i * 16), 0, 64, QNMSG_NOTE, 5);
    Retime(m);
    Select(SELRECT_MEAS, Page(0), Line(0, 0), Staff(0), m);
    CQNSystem clip;
    ASSERT_TRUE(CopiedInto(clip));
    CQNMeas* dest = Meas(1, 1);
    dest->BeamGroupUnits.RemoveAll();
    dest->BeamGroupUnits.Add(480);
    dest->BeamGroupUnits.Add(480);
    dest->CopyMsg(0, 0, clip.GetStaff(0)->GetMeas(0), 0, 0);
    std::vector<int> groups;
    for (int i = 0; i < dest->BeamGroupUnits.GetSize(); ++i) groups.push_back(dest->BeamGroupUnits.GetAt(i));
    EXPECT_EQ(groups, (std::vector<int>{240, 240, 480}));

    // A shift from inside a beam moves the beam clear of the point, and what follows
    // by as much.
    CQNMeas* q = Meas(1, 2);
    CQNMsg* beam = AddSymbol(q, QNMSG_BEAM, 20);
    AddSymbol(beam, QNMSG_NOTE, 20, 0, 4);
    AddSymbol(beam, QNMSG_NOTE, 50, 0, 4);
    beam->m_nCx = 50;
    CQNMsg* after = AddSymbol(q, QNMSG_NOTE, 100, 0, 3);
    q->OffsetX(0, 30, 10);
    EXPECT_EQ(beam->m_nX, 20 + 10 + 30);
    EXPECT_EQ(after->m_nX, 100 + 10 + 30);
}

TEST_F(ClipboardTest, CopyToStaffTakesTheChildrenInRange) {
    CQNMeas* m = Meas(0, 0);
    for (short x : {10, 60, 200}) Note(m, x, 0);
    CQNStaff* staff = Staff(1);
    const short before = staff->GetMsgNum();
    EXPECT_EQ(m->CopyToStaff(staff, 0, 100), 1);
    EXPECT_EQ(staff->GetMsgNum(), before + 2);
}

// ---- deleting the selection -----------------------------------------------------------------

class SelectionDeleteTest : public ClipboardTest {
protected:
    // An area of the first page around measure j of staff s of the first line, from
    // device x0 to x1 of the measure.
    tagSelRect* Area(int s, int j, LONG x0, LONG x1) {
        CQNBlock* line = Line(0, 0);
        tagSelRect* e = Select(SELRECT_AREA, Page(0), nullptr, nullptr, nullptr);
        const LONG left = line->m_rcBlock.left + line->MeasX(j);
        const LONG y = line->m_rcBlock.top + line->StaffY(s);
        e->m_rect = RECT{left + x0, y - 60, left + x1, y + 20};
        return e;
    }
    // The page x of a note's hot point.
    LONG HotX(CQNMsg* n) {
        CQNBlock* line = Line(0, 0);
        return line->m_rcBlock.left + line->MeasX(0) + Meas(0, 0)->GetRealPosX(n) + n->m_arrCtrlPoint.GetAt(0)->m_rect.left;
    }
};

TEST_F(SelectionDeleteTest, AnAreaEndingOnAHotPointTakesTheNoteInAnOrdinaryLineOnly) {
    // The same measure also shown on an ossia line 500 lower.
    auto* ossia = new CQNBlock;
    ASSERT_EQ(ossia->CreateFrom(Line(0, 0)), 1);
    ossia->m_pPage = Page(0);
    ossia->m_byBlockKind = QNBLOCK_OSSIA;
    OffsetRect(&ossia->m_rcBlock, 0, 500);
    Page(0)->m_arrOssiaBlock.Add(ossia);
    for (const bool bOssia : {false, true}) {
        SCOPED_TRACE(bOssia);
        CQNMeas* m = Meas(0, 0);
        m->RemoveAllMsg();
        CQNMsg* a = Note(m, 40, 0);
        Note(m, 80, 0);  // inside the area: goes in either line
        CQNMsg* b = Note(m, 120, 0);
        Retime(m);
        ClearSelection();
        tagSelRect* e = Area(0, 0, 0, 0);
        e->m_rect.left = HotX(a) + 1;
        e->m_rect.right = HotX(b);  // the right edge runs through b's hot point
        if (bOssia) OffsetRect(&e->m_rect, 0, 500);
        EXPECT_EQ(doc->DeleteMsgOnSelRect(0), 1);
        std::vector<short> xs;
        for (CQNMsg* n : Kids(Meas(0, 0), QNMSG_NOTE)) xs.push_back(n->m_nX);
        EXPECT_EQ(xs, bOssia ? (std::vector<short>{40, 120}) : (std::vector<short>{40}));
    }
}

TEST_F(SelectionDeleteTest, BeamsAndChordsAreTidied) {
    CQNMeas* m = Meas(0, 0);
    CQNMsg* beam = AddSymbol(m, QNMSG_BEAM, 0);
    for (short x : {0, 30, 60, 90}) {
        CQNMsg* n = AddSymbol(beam, QNMSG_NOTE, x, 0, 4);
        GiveKey(n, 64);
        n->MakeMsgCtrlPoint();
    }
    CQNMsg* chord = AddSymbol(m, QNMSG_CHORD, 160);
    for (short y : {0, -10}) AddSymbol(chord, QNMSG_NOTE, 160, y)->MakeMsgCtrlPoint();
    Retime(m);
    // The middle two of the beam and the whole chord.
    const LONG from = HotX(beam->GetMsg(1)) - 1;
    const LONG to = HotX(beam->GetMsg(2)) + 1;
    CQNBlock* line = Line(0, 0);
    const LONG left = line->m_rcBlock.left + line->MeasX(0);
    Area(0, 0, from - left, to - left);
    tagSelRect* e2 = Area(0, 0, 0, 0);
    e2->m_rect.left = HotX(chord->GetMsg(0)) - 1;
    e2->m_rect.right = e2->m_rect.left + 3;
    EXPECT_EQ(doc->DeleteMsgOnSelRect(0), 1);
    auto beams = Kids(m, QNMSG_BEAM);
    ASSERT_EQ(beams.size(), 1u);
    EXPECT_EQ(beams[0]->GetMsgNum(), 2);
    EXPECT_TRUE(Kids(m, QNMSG_CHORD).empty());
    EXPECT_TRUE(Kids(m, QNMSG_NOTE).empty());
}

TEST_F(SelectionDeleteTest, AWholeStaffEmptiesWithoutRetimingAndUndoRestoresIt) {
    for (int j = 0; j < 6; ++j) {
        Note(Meas(1, j), 0, 0);
        Note(Meas(1, j), 128, 0);
        Retime(Meas(1, j));
    }
    Note(Meas(0, 2), 60, 0);
    ASSERT_NE(PageShape(Page(0)), nullptr);
    const auto before = Canonical();
    Select(SELRECT_STAFF, nullptr, nullptr, Staff(1), nullptr);
    tagSelRect* e = Select(SELRECT_AREA, Page(0), nullptr, nullptr, nullptr);
    e->m_rect = RECT{0, 0, 60, 60};
    EXPECT_EQ(doc->DeleteMsgOnSelRect(0), 1);
    for (int j = 0; j < 6; ++j) EXPECT_EQ(Meas(1, j)->GetMsgNum(), 0) << j;
    EXPECT_EQ(Meas(0, 2)->GetMsgNum(), 1);
    EXPECT_EQ(Page(0)->GetMsgNum(), 0);
    doc->Feedback();
    EXPECT_EQ(Canonical(), before);
}

TEST_F(SelectionDeleteTest, AMeasureEntryTakesEverythingButClefsAndMovesTheCaret) {
    CQNMeas* m = Meas(0, 1);
    Note(m, 20, 0);
    Note(m, 100, 0, 64, QNMSG_REST);
    CQNMsg* clef = AddSymbol(m, QNMSG_CLEF, 150);
    clef->MakeMsgCtrlPoint();
    CQNMsg* dyn = AddSymbol(m, QNMSG_DYNAMIC, 180, 10);
    dyn->MakeMsgCtrlPoint();
    Retime(m);
    doc->m_nCaretX = 77;
    Select(SELRECT_MEAS, Page(0), Line(0, 0), Staff(0), m);
    EXPECT_EQ(doc->DeleteMsgOnSelRect(0), 1);
    EXPECT_EQ(doc->m_nCaretX, 0);
    ASSERT_EQ(m->GetMsgNum(), 1);
    EXPECT_EQ(m->GetMsg(0), clef);
}

// Every link left in the score names live notes, and every entry of a note leads to a
// live symbol: nothing points at a deleted note or a deleted link.
void ExpectNoDanglingLinks(CQNSystem* score) {
    for (int k = 1; k < score->m_arrMsgMap.GetSize(); ++k) {
        CQNMsg* p = score->GetMsgFromMap(static_cast<DWORD>(k));
        if (!p) continue;
        SCOPED_TRACE(k);
        if (IsLinkKind(p->m_byKind)) {
            for (LONG end : {p->m_lValue, p->m_lNoteHeight}) {
                CQNMsg* n = score->GetMsgFromMap(static_cast<DWORD>(end));
                EXPECT_TRUE(n && (n->m_byKind == QNMSG_NOTE || n->m_byKind == QNMSG_REST)) << "link names key " << end;
            }
        }
        if (p->m_byKind != QNMSG_NOTE) continue;
        for (short i = 0; i < p->m_arrMsgEntry.GetSize(); ++i)
            EXPECT_NE(score->GetMsgFromMap(p->m_arrMsgEntry.GetAt(i)->dwKey), nullptr) << "entry " << i;
    }
}

// A tie, slur or tuplet bracket from a note kept to a note deleted (by an area, and by
// the cut of a measure copy that drag-moves use) comes off the note kept.
TEST_F(SelectionDeleteTest, DeletingOrCuttingANoteTakesItsLinksOff) {
    for (const BYTE kind : {QNMSG_TIE, QNMSG_SLUR, QNMSG_TUPLET}) {
        for (const bool bCut : {false, true}) {
            SCOPED_TRACE(testing::Message() << int(kind) << (bCut ? " cut" : " area"));
            CQNMeas* m = Meas(0, 0);
            m->RemoveAllMsg();
            CQNMsg* kept = Note(m, 40, 0);
            CQNMsg* gone = Note(m, 100, 0);
            Link(kept, gone, kind);
            if (kind == QNMSG_TUPLET) kept->m_wFlags &= static_cast<WORD>(~QNFLAG_SLUR_FIRST);
            Retime(m);
            ClearSelection();
            if (bCut) {
                CQNMeas target;
                target.Initialize(Staff(0)->m_pSystem, QNOBJ_MEAS);
                target.m_pParent = Staff(0);
                CRect rc(gone->m_arrCtrlPoint.GetAt(0)->m_rect);
                rc.OffsetRect(m->GetRealPosX(gone), gone->m_nY);
                ASSERT_EQ(m->CopyToSelRect(&target, 1, rc, 0, 1), 1);
                target.RemoveAllMsg();
                EXPECT_EQ(Kids(m, QNMSG_NOTE).size(), 1u);
            } else {
                tagSelRect* e = Area(0, 0, 0, 0);
                e->m_rect.left = HotX(gone) - 1;
                e->m_rect.right = HotX(gone) + 2;
                ASSERT_EQ(doc->DeleteMsgOnSelRect(0), 1);
                EXPECT_EQ(Kids(Meas(0, 0), QNMSG_NOTE).size(), 1u);
            }
            ExpectNoDanglingLinks(Score());
            EXPECT_EQ(kept->m_wFlags & (QNFLAG_TIE_FIRST | QNFLAG_SLUR_FIRST), 0);
        }
    }
}

// A whole staff's voice 2 goes: a slur and a tie joining its notes to a note of voice 1
// (a voice change can leave them so), one owned by either side, come off the note that
// stays, and undo brings them back.
TEST_F(SelectionDeleteTest, AVoiceOfAWholeStaffTakesItsLinksOffTheNotesThatStay) {
    CQNMsg* kept = Note(Meas(0, 0), 40, 0);
    CQNMsg* before = Note(Meas(0, 0), 10, 0);
    CQNMsg* after = Note(Meas(0, 1), 20, 0);
    before->m_byVoice = after->m_byVoice = 2;
    Link(before, kept, QNMSG_SLUR);
    Link(kept, after, QNMSG_TIE);
    for (int j : {0, 1}) Retime(Meas(0, j));
    const auto score = Canonical();
    Select(SELRECT_STAFF, nullptr, nullptr, Staff(0), nullptr);
    EXPECT_EQ(doc->DeleteMsgOnSelRect(2), 1);
    EXPECT_EQ(Kids(Meas(0, 0), QNMSG_NOTE), std::vector<CQNMsg*>{kept});
    EXPECT_TRUE(Kids(Meas(0, 1), QNMSG_NOTE).empty());
    ExpectNoDanglingLinks(Score());
    EXPECT_EQ(kept->GetMsgNum(), 0);
    EXPECT_EQ(kept->m_wFlags & (QNFLAG_TIE_FIRST | QNFLAG_SLUR_LAST), 0);
    EXPECT_EQ(doc->Feedback(), 1);
    EXPECT_EQ(Canonical(), score);
}

// Voice 2: other voices' notes and octave lines stay; dynamics go whatever their voice.
TEST_F(SelectionDeleteTest, AVoiceKeepsOtherVoicesNotesButNotTheirMarks) {
    CQNMeas* m = Meas(0, 0);
    CQNMsg* one = Note(m, 40, 0);
    Note(m, 80, 0)->m_byVoice = 2;
    AddSymbol(m, QNMSG_DYNAMIC, 120, 10)->MakeMsgCtrlPoint();
    CQNMsg* octave = AddSymbol(m, QNMSG_OCTAVE, 130, -30);
    octave->m_nCx = 20;
    octave->MakeMsgCtrlPoint();
    Retime(m);
    Area(0, 0, -10, 400);
    EXPECT_EQ(doc->DeleteMsgOnSelRect(2), 1);
    EXPECT_EQ(Kids(m, QNMSG_NOTE), std::vector<CQNMsg*>{one});
    EXPECT_TRUE(Kids(m, QNMSG_DYNAMIC).empty());
    EXPECT_EQ(Kids(m, QNMSG_OCTAVE), std::vector<CQNMsg*>{octave});
}

// A lyric is met on its verse's line from the measure's verse table, not at its own y.
TEST_F(SelectionDeleteTest, ALyricIsTestedOnItsVerseLine) {
    for (const bool bOnVerseLine : {true, false}) {
        SCOPED_TRACE(bOnVerseLine);
        CQNMeas* m = Meas(0, 0);
        m->RemoveAllMsg();
        BYTE table[16];
        for (int v = 0; v < 8; ++v) PutLE16(table + 2 * v, static_cast<WORD>(v == 2 ? 80 : 0x8000));
        EXPECT_GT(m->SetHead(16, table), 0);
        CQNMsg* note = Note(m, 40, 0);
        CQNMsg* lyric = AddSymbol(note, QNMSG_LYRIC, 30, 2);
        lyric->MakeMsgCtrlPoint();
        Retime(m);
        ClearSelection();
        CQNBlock* line = Line(0, 0);
        tagSelRect* e = Select(SELRECT_AREA, Page(0), nullptr, nullptr, nullptr);
        CRect rc(lyric->m_arrCtrlPoint.GetAt(0)->m_rect);
        rc.OffsetRect(line->m_rcBlock.left + line->MeasX(0) + m->GetRealPosX(note) + 30,
                      line->m_rcBlock.top + line->StaffY(0) + (bOnVerseLine ? 80 : 2));
        e->m_rect = rc;
        EXPECT_EQ(doc->DeleteMsgOnSelRect(0), 1);
        ASSERT_EQ(Kids(m, QNMSG_NOTE).size(), 1u);
        EXPECT_EQ(note->GetMsgNum(), bOnVerseLine ? 0 : 1);
    }
}

TEST_F(SelectionDeleteTest, NoEntriesStillStartsAnUndoStep) {
    doc->m_rcInvalid = RECT{1, 2, 3, 4};
    EXPECT_EQ(doc->DeleteMsgOnSelRect(0), 1);
    EXPECT_TRUE(IsRectEmpty(&doc->m_rcInvalid));
    EXPECT_TRUE(Types().empty());
}

}  // namespace
