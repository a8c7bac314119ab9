// Undo after short sequences a host ran on saved scores: the step gives back the score
// of before, also where a command changes a staff other than the one it works on, and
// where a drawing pass came between the commands of one step.
#include "DataScore.h"
#include "HostEntry.h"
#include "RandomEdits.h"
#include "StreamFixture.h"
#include "UndoFixture.h"
#include "model/SelRect.h"

namespace {

class SavedScoreUndoTest : public PlatformTest {
protected:
    // A saved score of the test data, loaded and shown once at 96 dpi.
    static std::unique_ptr<CQNDoc> Shown(const char* name) { return OpenedDataScore(name); }
    static CQNMeas* Meas(CQNDoc& doc, short nStaff, LONG nMeas) { return doc.MainSystem()->GetStaff(nStaff)->GetMeas(nMeas); }
};

// A note of staff 2 shown on staff 1, copied and pasted into staff 2's measure 1: the
// paste works out the accidentals of staff 1's measure anew, and its step holds it.
TEST_F(SavedScoreUndoTest, APasteOfANoteShownOnAnotherStaffIsUndoneThere) {
    auto doc = Shown("paste-cross-staff.stream");
    ASSERT_TRUE(doc);
    doc->RemoveAllSelRect(1, 0);
    doc->JumpToPage(0);
    RECT note{409, 20, 421, 32};
    doc->AddSelRect(SELRECT_AREA, &note, nullptr, nullptr, nullptr);
    doc->ResetBackup();
    BYTE* blob = nullptr;
    const DWORD n = doc->CopyDataToMem(&blob, 0, 0);
    ASSERT_EQ(n, 336u);
    doc->RemoveAllSelRect(1, 0);
    doc->JumpToMeas(2);
    doc->m_nCaretX = 78;
    const auto before = CanonicalBytes(*doc);
    CQNMeas* shownIn = Meas(*doc, 1, 1);
    EXPECT_EQ(doc->PastMemoryTo(blob, n, 0, 0, 1), 1);
    delete[] blob;
    bool bHeld = false;
    for (int i = 0; i < doc->m_arrBackup.GetSize(); ++i) bHeld = bHeld || doc->m_arrBackup.GetAt(i)->pObject == shownIn;
    EXPECT_TRUE(bHeld);
    ExpectUndoAndRedo(*doc, before);
}

// A host's step of a staff, then a clef change in it: the notes staff 2 shows on that
// staff (flagged, not yet listed) move with the clef, and the staff's backup holds them.
TEST_F(SavedScoreUndoTest, AClefChangeIsUndoneInTheNotesANeighbourShowsOnTheStaff) {
    auto doc = Shown("clef-drum-staves.stream");
    ASSERT_TRUE(doc);
    doc->RemoveAllSelRect(1, 0);
    doc->AddSelRect(SELRECT_STAFF, nullptr, nullptr, doc->MainSystem()->GetStaff(0), nullptr);
    doc->ResetBackup();
    ASSERT_EQ(doc->InsertStaves(0, 2, 0, 0, 1005, 0, 0), 1);
    doc->ResetBackup();
    doc->ViewNoteByWhichStaff(0, 0);
    doc->RemoveAllSelRect(1, 0);
    RECT all{0, 0, 2000, 2000};
    for (LONG m = 5; m <= 7; ++m) {
        CQNMeas* pMeas = Meas(*doc, 5, m);
        doc->AddSelRect(SELRECT_MEAS, &all, pMeas, nullptr, doc->GetBlockByMeas(pMeas));
    }
    doc->ResetBackup();
    const auto before = CanonicalBytes(*doc);
    ASSERT_EQ(doc->MainSystem()->GetStaff(3)->ObjectBackup(), 1);
    ASSERT_EQ(doc->UpdateClefType(Meas(*doc, 3, 1), 4, 122), 1);
    ExpectUndoAndRedo(*doc, before);
}

// A page step, a drawing pass that lays the page out again, and a line drag joining the
// step: the page's record holds the line as it was before the step, so the drag adds
// nothing, and undo gives the page back as the step found it.
TEST_F(SavedScoreUndoTest, ALineDragJoiningAPageStepAfterADrawingPassAddsNothing) {
    auto doc = Shown("join-after-draw.stream");
    ASSERT_TRUE(doc);
    const auto start = CanonicalBytes(*doc);
    auto run = [&doc](uint64_t seed, const char* name) {
        editfuzz::Rng rng(seed);
        editfuzz::Ctx ctx{*doc, rng, nullptr, 0, std::nullopt, {}, {}};
        ctx.RandomSelection();
        const int k = editfuzz::CommandIndex(name);
        ASSERT_GE(k, 0);
        editfuzz::Commands()[static_cast<size_t>(k)].run(ctx);
    };
    run(0xf8636b13fe6a1ca7ULL, "ScoreOrder");
    ASSERT_EQ(doc->m_arrBackup.GetSize(), 1);
    const UndoRecord page = *doc->m_arrBackup.GetAt(0);
    ASSERT_EQ(page.nType, 7);
    host::DrawOnce(*doc);
    run(0x0489b93d7cdba828ULL, "SetMeasPosByDelta");
    const auto dragged = CanonicalBytes(*doc);
    ASSERT_EQ(doc->m_arrBackup.GetSize(), 1);
    EXPECT_EQ(doc->m_arrBackup.GetAt(0)->pObject, page.pObject);
    doc->Feedback();
    // The drawing pass wrote the places it drew symbols at (lyrics, chord symbols) into
    // the score; the next one writes them for the page given back.
    auto undone = Loaded(ExpectSaved(*doc));
    ASSERT_TRUE(undone);
    host::DrawOnce(*undone);
    EXPECT_EQ(CanonicalBytes(*undone), start);
    doc->Feedback();
    EXPECT_EQ(CanonicalBytes(*doc), dragged);
}

}  // namespace
