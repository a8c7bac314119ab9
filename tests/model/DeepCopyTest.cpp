// Deep copies of measures, staves and lines with their links re-pointed, and the
// extraction of chosen staves into another document.
#include <cstring>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include "EditHooks.h"
#include "UndoFixture.h"
#include "chords/ChordSymbol.h"
#include "model/CopyIdMap.h"

namespace {

// The owned child of a kind, null when none.
CQNMsg* Child(CQNObject* o, BYTE kind) {
    return FindMsg(o, [kind](CQNMsg* m) { return m->m_byKind == kind; });
}

}  // namespace

class DeepCopyTest : public UndoTest {
protected:
    // A copy of the measure in the same system under fresh keys, as an undo shadow.
    std::unique_ptr<CQNMeas> FreshCopy(CQNMeas* from) {
        auto copy = std::make_unique<CQNMeas>();
        copy->Initialize(Score(), QNOBJ_MEAS);
        copy->m_byParentType = from->m_byParentType;
        copy->m_pParent = from->m_pParent;
        RemoveAllCopyIdMap();
        bKeepCopyId = 0;
        EXPECT_EQ(copy->CreateFrom(from), 1);
        bKeepCopyId = 1;
        return copy;
    }

    // The undo copy of the first staff, taken afresh; null when the backup fails.
    CQNStaff* StaffShadow() {
        doc->ResetBackup();
        return Staff(0)->ObjectBackup() == 1 ? Staff(0)->m_pShadow : nullptr;
    }

    // A backup of the first measure, then of the whole first staff, each before an edit:
    // undo gives back the score of before, and redo the edit.
    void ExpectShadowsGiveBackTheScore() {
        for (bool staff : {false, true}) {
            SCOPED_TRACE(staff ? "a staff backup" : "a measure backup");
            const auto before = Canonical();
            doc->ResetBackup();
            ASSERT_EQ(staff ? Staff(0)->ObjectBackup() : Meas(0, 0)->ObjectBackup(), 1);
            AddSymbol(Meas(0, 0), QNMSG_NOTE, 200);
            ExpectUndoAndRedo(before);
            EXPECT_EQ(doc->Feedback(), 1);
            EXPECT_EQ(Canonical(), before);
        }
    }
};

TEST_F(DeepCopyTest, AMeasureCopyUnderFreshKeysLinksItsOwnNotes) {
    ExampleLine();
    CQNMeas* m = Meas(0, 0);
    CQNMsg* a = AddSymbol(m, QNMSG_NOTE, 10);
    CQNMsg* b = AddSymbol(m, QNMSG_NOTE, 100);
    CQNMsg* c = AddSymbol(m, QNMSG_NOTE, 200);
    Link(a, b);
    Link(c, c, QNMSG_SLUR);  // starts and ends at the same note
    const auto before = ExpectSaved(*doc);

    auto copy = FreshCopy(m);
    ASSERT_EQ(copy->GetMsgNum(), 3);
    CQNMsg* a2 = copy->GetMsg(0);
    CQNMsg* b2 = copy->GetMsg(1);
    CQNMsg* c2 = copy->GetMsg(2);
    for (auto [src, dst] : {std::pair{a, a2}, std::pair{b, b2}, std::pair{c, c2}}) {
        EXPECT_NE(dst, src);
        EXPECT_NE(dst->m_dwKey, src->m_dwKey);
        EXPECT_EQ(dst->m_nX, src->m_nX);
        EXPECT_EQ(dst->m_pParent, copy.get());
    }
    CQNMsg* tie = Child(a2, QNMSG_TIE);
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(tie->m_lValue, static_cast<LONG>(a2->m_dwKey));
    EXPECT_EQ(tie->m_lNoteHeight, static_cast<LONG>(b2->m_dwKey));  // the end re-pointed
    EXPECT_EQ(Child(b2, QNMSG_TIE), tie);                           // and b2 refers to the copy
    CQNMsg* slur = Child(c2, QNMSG_SLUR);
    ASSERT_NE(slur, nullptr);
    EXPECT_EQ(slur->m_lValue, static_cast<LONG>(c2->m_dwKey));
    EXPECT_EQ(slur->m_lNoteHeight, static_cast<LONG>(c2->m_dwKey));
    // The source is as it was.
    EXPECT_EQ(Child(a, QNMSG_TIE)->m_lNoteHeight, static_cast<LONG>(b->m_dwKey));
    copy.reset();
    EXPECT_EQ(ExpectSaved(*doc), before);
}

// A copy leaves the handles of every note and rest, in a beam or chord too, unmade until
// they are asked for, and then makes them from the fields, also where the source's handles
// were made before those fields changed.
TEST_F(DeepCopyTest, ACopyMakesTheHandlesOfBeamedAndChordNotesAfresh) {
    ExampleLine();
    CQNMeas* m = Meas(0, 0);
    CQNMsg* beam = AddShownSymbol(m, QNMSG_BEAM, 10);
    CQNMsg* chord = AddShownSymbol(beam, QNMSG_CHORD, 40);
    AddShownSymbol(m, QNMSG_NOTE, 200);  // no accidental, no dots
    AddShownSymbol(m, QNMSG_REST, 250);
    for (CQNMsg* n : {AddShownSymbol(beam, QNMSG_NOTE, 10), AddShownSymbol(chord, QNMSG_NOTE, 40),
                      AddShownSymbol(chord, QNMSG_NOTE, 40, 8), AddShownSymbol(m, QNMSG_NOTE, 300)}) {
        // Changed after the handles were made.
        n->m_byAccidental = 1;
        n->m_nAcciGap = 3;
        n->m_byDots = 1;
        n->m_nDotGap = 5;
    }
    // The notes and rests of a measure, its beams and chords, depth first.
    auto notesOf = [](CQNObject* o) {
        std::vector<CQNMsg*> notes;
        std::function<void(CQNObject*)> walk = [&](CQNObject* p) {
            ForEachMsg(p, [&](CQNMsg* q) {
                if (q->m_byKind == QNMSG_NOTE || q->m_byKind == QNMSG_REST) notes.push_back(q);
                walk(q);
            });
        };
        walk(o);
        return notes;
    };
    auto copy = FreshCopy(m);
    const std::vector<CQNMsg*> sources = notesOf(m), copies = notesOf(copy.get());
    ASSERT_EQ(sources.size(), 6u);
    ASSERT_EQ(copies.size(), sources.size());
    for (size_t i = 0; i < sources.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(copies[i]->m_arrCtrlPoint.IsPending());
        EXPECT_EQ(copies[i]->m_byCtrlPointNum, 3);
        sources[i]->MakeMsgCtrlPoint();  // the handles the fields give
        ASSERT_EQ(copies[i]->m_arrCtrlPoint.GetSize(), 3);
        ASSERT_EQ(sources[i]->m_arrCtrlPoint.GetSize(), 3);
        for (int h = 0; h < 3; ++h) {
            const RECT& want = sources[i]->m_arrCtrlPoint.GetAt(h)->m_rect;
            const RECT& got = copies[i]->m_arrCtrlPoint.GetAt(h)->m_rect;
            EXPECT_EQ(copies[i]->m_arrCtrlPoint.GetAt(h)->m_nKind, sources[i]->m_arrCtrlPoint.GetAt(h)->m_nKind);
            EXPECT_EQ(std::tie(got.left, got.top, got.right, got.bottom),
                      std::tie(want.left, want.top, want.right, want.bottom));
        }
    }
}

// A read keeps the reserved bytes of a child entry as the stream has them (a damaged
// file, say): the undo shadow of a measure or of a staff keeps them as well, so that
// undo gives back the score as it was saved.
TEST_F(DeepCopyTest, UndoShadowsKeepTheReservedBytesOfChildEntries) {
    ExampleLine();
    CQNMsg* a = AddSymbol(Meas(0, 0), QNMSG_NOTE, 10);
    CQNMsg* b = AddSymbol(Meas(0, 0), QNMSG_NOTE, 100);
    Link(a, b);
    Meas(0, 0)->m_arrMsgEntry.GetAt(0)->byReserved[0] = 0x10;
    a->m_arrMsgEntry.GetAt(0)->byReserved[2] = 0x7F;
    ExpectShadowsGiveBackTheScore();
}

// A damaged score can leave a link whose start names no note (or not the note that
// owns it): the undo shadow keeps the key it names, rather than taking the owner's, so
// that undo gives back the score as it was.
TEST_F(DeepCopyTest, UndoShadowsKeepALinkStartThatNamesNoNote) {
    ExampleLine();
    CQNMsg* a = AddSymbol(Meas(0, 0), QNMSG_NOTE, 10);
    CQNMsg* b = AddSymbol(Meas(0, 1), QNMSG_NOTE, 100);
    CQNMsg* slur = Link(a, b, QNMSG_SLUR);
    slur->m_lValue = static_cast<LONG>(Score()->m_arrMsgMap.GetSize() + 40);  // a slot of no symbol
    ExpectShadowsGiveBackTheScore();
}

TEST_F(DeepCopyTest, ACopyKeepsTheEndOfALinkThatMoreNotesList) {
    ExampleLine();
    CQNMeas* m = Meas(0, 0);
    CQNMsg* a = AddSymbol(m, QNMSG_NOTE, 10);
    CQNMsg* b = AddSymbol(m, QNMSG_NOTE, 100);
    CQNMsg* c = AddSymbol(m, QNMSG_NOTE, 200);
    // A tuplet from a to b that c, listed after b, lists too.
    CQNMsg* tuplet = NewSymbol(QNMSG_TUPLET, a->m_nX, a->m_nY);
    ASSERT_EQ(a->CQNObject::AddMsg(tuplet, 1, 0), 1);
    tuplet->m_lValue = static_cast<LONG>(a->m_dwKey);
    tuplet->m_lNoteHeight = static_cast<LONG>(b->m_dwKey);
    ASSERT_GT(b->TemporaryMsg(tuplet), 0);
    ASSERT_GT(c->TemporaryMsg(tuplet), 0);

    auto copy = FreshCopy(m);
    ASSERT_EQ(copy->GetMsgNum(), 3);
    ASSERT_EQ(copy->GetMsg(1)->m_nX, b->m_nX);
    CQNMsg* tuplet2 = Child(copy->GetMsg(0), QNMSG_TUPLET);
    ASSERT_NE(tuplet2, nullptr);
    EXPECT_EQ(tuplet2->m_lValue, static_cast<LONG>(copy->GetMsg(0)->m_dwKey));
    EXPECT_EQ(tuplet2->m_lNoteHeight, static_cast<LONG>(copy->GetMsg(1)->m_dwKey));
    EXPECT_EQ(tuplet->m_lNoteHeight, static_cast<LONG>(b->m_dwKey));
}

TEST_F(DeepCopyTest, AReferenceMetBeforeItsSlurIsResolvedByTheStaffCopy) {
    ExampleLine();
    CQNMsg* a = AddSymbol(Meas(0, 0), QNMSG_NOTE, 100);
    CQNMsg* b = AddSymbol(Meas(0, 1), QNMSG_NOTE, 100);
    CQNMsg* slur = Link(b, a, QNMSG_SLUR);  // owned by the later note
    CQNStaff* shadow = StaffShadow();
    ASSERT_NE(shadow, nullptr);
    CQNMsg* a2 = shadow->GetMeas(0)->GetMsg(0);
    CQNMsg* b2 = shadow->GetMeas(1)->GetMsg(0);
    CQNMsg* slur2 = Child(b2, QNMSG_SLUR);
    ASSERT_NE(slur2, nullptr);
    EXPECT_NE(slur2, slur);
    EXPECT_EQ(Child(a2, QNMSG_SLUR), slur2);
    EXPECT_EQ(slur2->m_lValue, static_cast<LONG>(b2->m_dwKey));
    EXPECT_EQ(slur2->m_lNoteHeight, static_cast<LONG>(a2->m_dwKey));
}

// A staff's undo copy logs the keys it gives and looks up only the notes its links
// name: a tie forward over a bar line and a slur backward over it, both ending at one
// note, name the copies, and the source's links stay as they were.
TEST_F(DeepCopyTest, AStaffCopyRepointsLinksBothWaysOverABarLine) {
    ExampleLine();
    CQNMsg* a = AddSymbol(Meas(0, 0), QNMSG_NOTE, 100);
    CQNMsg* b = AddSymbol(Meas(0, 1), QNMSG_NOTE, 100);
    CQNMsg* c = AddSymbol(Meas(0, 1), QNMSG_NOTE, 200);
    CQNMsg* tie = Link(a, b);
    CQNMsg* slur = Link(c, a, QNMSG_SLUR);  // owned by the later note
    CQNStaff* shadow = StaffShadow();
    ASSERT_NE(shadow, nullptr);
    CQNMsg* a2 = shadow->GetMeas(0)->GetMsg(0);
    CQNMsg* b2 = shadow->GetMeas(1)->GetMsg(0);
    CQNMsg* c2 = shadow->GetMeas(1)->GetMsg(1);
    ASSERT_TRUE(a2 && b2 && c2);
    CQNMsg* tie2 = Child(a2, QNMSG_TIE);
    CQNMsg* slur2 = Child(c2, QNMSG_SLUR);
    ASSERT_TRUE(tie2 && slur2);
    EXPECT_NE(tie2, tie);
    EXPECT_NE(slur2, slur);
    EXPECT_EQ(tie2->m_lValue, static_cast<LONG>(a2->m_dwKey));
    EXPECT_EQ(tie2->m_lNoteHeight, static_cast<LONG>(b2->m_dwKey));
    EXPECT_EQ(slur2->m_lValue, static_cast<LONG>(c2->m_dwKey));
    EXPECT_EQ(slur2->m_lNoteHeight, static_cast<LONG>(a2->m_dwKey));
    EXPECT_EQ(Child(b2, QNMSG_TIE), tie2);
    EXPECT_EQ(Child(a2, QNMSG_SLUR), slur2);
    EXPECT_EQ(tie->m_lValue, static_cast<LONG>(a->m_dwKey));
    EXPECT_EQ(tie->m_lNoteHeight, static_cast<LONG>(b->m_dwKey));
    EXPECT_EQ(slur->m_lValue, static_cast<LONG>(c->m_dwKey));
    EXPECT_EQ(slur->m_lNoteHeight, static_cast<LONG>(a->m_dwKey));
    EXPECT_TRUE(mapStaffCopyId.IsEmpty());
}

TEST_F(DeepCopyTest, AReferenceMetBeforeItsSlurIsResolvedByTheMeasureBackup) {
    ExampleLine();
    CQNMsg* a = AddSymbol(Meas(0, 0), QNMSG_NOTE, 10);
    CQNMsg* b = AddSymbol(Meas(0, 0), QNMSG_NOTE, 100);
    CQNMsg* slur = Link(b, a, QNMSG_SLUR);  // owned by the later note
    doc->ResetBackup();
    ASSERT_EQ(Meas(0, 0)->ObjectBackup(), 1);
    CQNMeas* shadow = Meas(0, 0)->m_pShadow;
    ASSERT_NE(shadow, nullptr);
    CQNMsg* a2 = shadow->GetMsg(0);
    CQNMsg* b2 = shadow->GetMsg(1);
    CQNMsg* slur2 = Child(b2, QNMSG_SLUR);
    ASSERT_NE(slur2, nullptr);
    EXPECT_NE(slur2, slur);
    EXPECT_EQ(Child(a2, QNMSG_SLUR), slur2);
    EXPECT_EQ(slur2->m_lValue, static_cast<LONG>(b2->m_dwKey));
    EXPECT_EQ(slur2->m_lNoteHeight, static_cast<LONG>(a2->m_dwKey));
}

TEST_F(DeepCopyTest, ACopyIntoAnEmptySystemKeepsEveryKeyAndLink) {
    ExampleLine();
    CQNMsg* a = AddSymbol(Meas(0, 0), QNMSG_NOTE, 100);
    CQNMsg* b = AddSymbol(Meas(0, 1), QNMSG_NOTE, 100);
    Link(a, b);
    CQNMsg* lyric = AddSymbol(b, QNMSG_LYRIC, 100);
    auto* chord = new CChordSymbol;
    chord->m_nRoot = 3;
    EXPECT_EQ(Meas(0, 1)->AddMsg(chord, 1), 1);

    CQNSystem other;
    other.Initialize(&other, QNOBJ_SYSTEM);
    auto* staff = new CQNStaff;
    staff->Initialize(&other, QNOBJ_STAFF);
    staff->m_pParent = &other;
    other.m_arrStaff.Add(staff);
    RemoveAllCopyIdMap();
    ASSERT_EQ(staff->CreateFrom(Staff(0)), 1);
    ASSERT_EQ(staff->GetMeasNum(), 3);
    for (CQNMsg* src : {a, b, lyric, static_cast<CQNMsg*>(chord), Child(a, QNMSG_TIE)}) {
        const CQNMsg* dst = other.GetMsgFromMap(src->m_dwKey);
        ASSERT_NE(dst, nullptr);
        EXPECT_EQ(dst->m_byKind, src->m_byKind);
        EXPECT_EQ(dst->m_lValue, src->m_lValue);
        EXPECT_EQ(dst->m_lNoteHeight, src->m_lNoteHeight);
    }
    auto* chord2 = dynamic_cast<CChordSymbol*>(other.GetMsgFromMap(chord->m_dwKey));
    ASSERT_NE(chord2, nullptr);
    EXPECT_EQ(chord2->m_nRoot, 3);
    EXPECT_EQ(other.GetMsgFromMap(lyric->m_dwKey)->m_pParent, other.GetMsgFromMap(b->m_dwKey));
}

TEST_F(DeepCopyTest, AChildThatNoLongerExistsLeavesNoGap) {
    ExampleLine();
    CQNMeas* m = Meas(0, 0);
    AddSymbol(m, QNMSG_NOTE, 10);
    CQNMsg* gone = AddSymbol(m, QNMSG_NOTE, 100);
    AddSymbol(m, QNMSG_NOTE, 200);
    const DWORD key = gone->m_dwKey;
    Score()->RemoveMsgFromMap(key);  // the entry stays behind
    auto copy = FreshCopy(m);
    ASSERT_EQ(copy->GetMsgNum(), 2);
    EXPECT_EQ(copy->GetMsg(0)->m_nX, 10);
    EXPECT_EQ(copy->GetMsg(1)->m_nX, 200);
}

TEST_F(DeepCopyTest, APageBackupKeepsTheKindOfAnOssiaLine) {
    ExampleLine();
    auto* ossia = new CQNBlock;
    ossia->m_byBlockKind = QNBLOCK_OSSIA;
    ossia->m_pPage = Page(0);
    Page(0)->m_arrOssiaBlock.Add(ossia);
    doc->ResetBackup();
    EXPECT_EQ(Page(0)->Backup(), 1);
    ASSERT_EQ(Page(0)->m_arrOssiaBlockShadow.GetSize(), 1);
    EXPECT_EQ(Page(0)->m_arrOssiaBlockShadow.GetAt(0)->m_byBlockKind, QNBLOCK_OSSIA);
    ASSERT_EQ(Page(0)->m_arrBlockShadow.GetSize(), 1);
    const CQNBlock* copy = Page(0)->m_arrBlockShadow.GetAt(0);
    EXPECT_EQ(Xs(copy), Xs(Line(0, 0)));
    EXPECT_EQ(Ys(copy), Ys(Line(0, 0)));
    EXPECT_EQ(copy->m_pPage, Page(0));
}

TEST_F(DeepCopyTest, ExtractPartCopiesTheChosenStavesOntoEveryLine) {
    ASSERT_EQ(doc->CreateDocument(4, 9, 1, 4, 4), 1);
    for (int s = 0; s < 4; ++s) std::snprintf(Staff(s)->m_szName, sizeof Staff(s)->m_szName, "S%d", s);
    CQNMsg* note = AddSymbol(Meas(0, 0), QNMSG_NOTE, 100);
    AddSymbol(note, QNMSG_LYRIC, 100);
    AddSymbol(Meas(2, 1), QNMSG_RICHTEXT, 30);
    CQNMsg text;
    text.m_byKind = QNMSG_RICHTEXT;
    EXPECT_NE(doc->AddMsg(Page(0), &text, 1, 0), nullptr);
    const auto before = ExpectSaved(*doc);

    struct Case {
        DWORD flags;
        bool lyrics, richText, pageSymbols;
    };
    for (const Case c : {Case{0, false, false, false}, Case{0x0111, true, true, true}}) {
        SCOPED_TRACE(c.flags);
        CQNDoc part;
        ASSERT_EQ(doc->ExtractPart(&part, 1, 0x5, 0, 0, 0, c.flags), 1);
        ASSERT_EQ(part.m_arrSystem.GetSize(), 1);
        CQNSystem* sys = part.m_arrSystem.GetAt(0);
        ASSERT_EQ(sys->GetStaffNum(), 2);
        EXPECT_STREQ(sys->GetStaff(0)->m_szName, "S0");
        EXPECT_STREQ(sys->GetStaff(1)->m_szName, "S2");
        EXPECT_EQ(part.m_nLineSpace, doc->m_nLineSpace);
        ASSERT_EQ(part.GetPageNum(), doc->GetPageNum());
        for (short p = 0; p < part.GetPageNum(); ++p) {
            ASSERT_EQ(part.GetPage(p)->GetBlockNum(), Page(p)->GetBlockNum());
            for (short b = 0; b < part.GetPage(p)->GetBlockNum(); ++b) {
                const CQNBlock* line = part.GetPage(p)->GetBlock(b);
                ASSERT_EQ(line->GetStaffNum(), 2);
                EXPECT_EQ(line->GetStaff(0), sys->GetStaff(0));
                EXPECT_EQ(line->GetStaff(1), sys->GetStaff(1));
                EXPECT_EQ(line->m_nFirstMeas, Page(p)->GetBlock(b)->m_nFirstMeas);
            }
        }
        CQNMsg* note2 = sys->GetMeas(0, 0)->GetMsg(0);
        ASSERT_NE(note2, nullptr);
        EXPECT_EQ(Child(note2, QNMSG_LYRIC) != nullptr, c.lyrics);
        EXPECT_EQ(Child(sys->GetMeas(1, 1), QNMSG_RICHTEXT) != nullptr, c.richText);
        EXPECT_EQ(part.GetPage(0)->GetMsgNum() == 1, c.pageSymbols);
        EXPECT_EQ(part.m_pCurStaff, sys->GetStaff(0));
        EXPECT_EQ(part.m_pCurMeas, sys->GetMeas(0, 0));
        EXPECT_EQ(ExpectSaved(part).empty(), false);
    }
    EXPECT_EQ(ExpectSaved(*doc), before);
    EXPECT_EQ(Page(0)->GetMsg(0)->m_pPage, Page(0));
}

// An extraction that runs out of memory at any one allocation gives every page, line
// and page symbol, or answers 0.
TEST_F(DeepCopyTest, ExtractPartShortOfMemoryIsNotReportedAsDone) {
    ASSERT_EQ(doc->CreateDocument(2, 9, 1, 4, 4), 1);
    CQNMsg text;
    text.m_byKind = QNMSG_RICHTEXT;
    ASSERT_NE(doc->AddMsg(Page(0), &text, 1, 0), nullptr);
    int failures = 0;
    for (long k = 0;; ++k) {
        ASSERT_LT(k, 2000);
        CQNDoc part;
        alloc_hook::FailOneChecked(k);
        const int r = doc->ExtractPart(&part, 1, 0x1, 0, 0, 0, 0x0001);
        alloc_hook::Disarm();
        const bool tried = alloc_hook::Refused() > 0;
        bool whole = part.GetPageNum() == doc->GetPageNum() && part.GetPageNum() > 0 &&
                     part.GetPage(0)->GetMsgNum() == 1;
        for (short p = 0; whole && p < part.GetPageNum(); ++p)
            whole = part.GetPage(p)->GetBlockNum() == Page(p)->GetBlockNum();
        if (r == 1) {
            EXPECT_TRUE(whole) << "allocation " << k;
        }
        failures += r == 0;
        if (!tried) break;
    }
    EXPECT_GT(failures, 0);
}

TEST_F(DeepCopyTest, ExtractPartRefusesWithoutCountStavesOrFreshTarget) {
    CQNDoc part;
    EXPECT_EQ(doc->ExtractPart(&part, 1, 1, 0, 0, 0, 0), 0);  // no score
    ASSERT_EQ(doc->CreateDocument(1, 3, 1, 4, 4), 1);
    EXPECT_EQ(doc->ExtractPart(&part, 0, 1, 0, 0, 0, 0), 0);
    EXPECT_EQ(part.m_arrSystem.GetSize(), 0);
    // A target that holds a score keeps it as it is: the part went beside it as a
    // second system, which no save writes, and the target's lines took the source's
    // measure ranges.
    CQNDoc own;
    ASSERT_EQ(own.CreateDocument(1, 2, 1, 4, 4), 1);
    const auto saved = ExpectSaved(own);
    EXPECT_EQ(doc->ExtractPart(&own, 1, 1, 0, 0, 0, 0), 0);
    EXPECT_EQ(own.m_arrSystem.GetSize(), 1);
    EXPECT_EQ(ExpectSaved(own), saved);
}

TEST_F(DeepCopyTest, OnePagePerLineWithTheFlag) {
    ASSERT_EQ(doc->CreateDocument(2, 9, 1, 4, 4), 1);
    CQNDoc part;
    ASSERT_EQ(doc->ExtractPart(&part, 1, 0x2, 0, 0, 0, 0x1000), 1);
    EXPECT_EQ(part.GetPageNum(), 3);
    for (short p = 0; p < part.GetPageNum(); ++p) EXPECT_EQ(part.GetPage(p)->GetBlockNum(), 1);
}
