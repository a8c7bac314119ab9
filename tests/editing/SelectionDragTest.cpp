#include <cstring>

#include "EditFixture.h"
#include "model/ByteOrder.h"
#include "model/SelRect.h"

namespace {

// Notes of a measure, of one voice (0: any), members of chords and beams counted by
// their own.
int NotesOf(CQNMeas* m, BYTE voice = 0) {
    int n = 0;
    m->ResetGetNextMsg(0, 1, 0);
    for (short cur = 0;;) {
        CQNMsg* p = m->GetNextMsg(cur);
        if (!p) break;
        if (p->m_byKind == QNMSG_NOTE && (voice == 0 || p->m_byVoice == voice)) ++n;
    }
    return n;
}

}  // namespace

class DragTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        ASSERT_EQ(doc->JumpToMeas(1), 1);
    }
    // Four quarters of a voice by index, as a host enters them.
    void FillVoice(short staff, LONG meas, BYTE voice, short y = 0) {
        for (short x : {0, 64, 128, 192}) {
            CQNMsg note(nullptr, POINT{x, y}, QNMSG_NOTE, 0, 3, voice, 0, 0, 0, 0);
            ASSERT_NE(doc->InsertNewNoteMsg(staff, meas, &note, 0, 1, 0, 0, nullptr, 0), nullptr);
        }
    }
    std::vector<BYTE> Blob() { return {doc->m_pDragBlob, doc->m_pDragBlob + doc->m_dwDragBlobSize}; }
    void HoldBlob(const std::vector<BYTE>& bytes) {
        doc->FreeDragBlob();
        doc->m_pDragBlob = new BYTE[bytes.size()];
        std::memcpy(doc->m_pDragBlob, bytes.data(), bytes.size());
        doc->m_dwDragBlobSize = static_cast<DWORD>(bytes.size());
    }
};

TEST_F(DragTest, MovingOneVoiceOfAMeasure) {
    FillVoice(0, 1, 1);
    FillVoice(0, 1, 2, -20);
    SelectMeasure(0, 1);
    EXPECT_EQ(doc->SelRectMouseDrag(2, 1), 1);
    const std::vector<BYTE> blob = Blob();
    ASSERT_GT(blob.size(), 8u);
    EXPECT_EQ(GetLE32(blob.data()), blob.size());
    EXPECT_EQ(std::memcmp(blob.data() + 4, "STAF", 4), 0);
    EXPECT_EQ(NotesOf(Meas(0, 1), 2), 0);  // moved: gone from the measure
    EXPECT_EQ(NotesOf(Meas(0, 1), 1), 4);

    // Dropped at the start of an empty measure it fills the voice: the caret goes on.
    doc->RemoveAllSelRect(1, 0);
    ASSERT_EQ(doc->JumpToMeas(3), 1);
    doc->m_bModified = 0;
    EXPECT_EQ(doc->SelRectMouseDrop(2, 0, 1), 1);
    EXPECT_EQ(NotesOf(Meas(0, 2), 2), 4);
    EXPECT_EQ(NotesOf(Meas(0, 2), 1), 0);
    EXPECT_EQ(doc->m_nCaretMeasNo, 4);
    EXPECT_EQ(doc->m_nCaretX, 0);
    EXPECT_EQ(doc->m_bModified, 1);
    EXPECT_EQ(doc->m_pDragBlob, nullptr);
    EXPECT_EQ(doc->SelRectMouseDrop(0, 0, 1), 0);  // consumed
}

TEST_F(DragTest, ACopyLeavesTheScoreAndAPartDropEndsTheCaretBehindIt) {
    CQNMsg half(nullptr, POINT{0, 0}, QNMSG_NOTE, 0, 2, 1, 0, 0, 0, 0);
    ASSERT_NE(doc->InsertNewNoteMsg(0, 0, &half, 0, 1, 0, 0, nullptr, 0), nullptr);
    SelectMeasure(0, 0);
    EXPECT_EQ(doc->SelRectMouseDrag(0, 0), 1);
    EXPECT_EQ(NotesOf(Meas(0, 0)), 1);
    ASSERT_EQ(doc->JumpToMeas(5), 1);
    EXPECT_EQ(doc->SelRectMouseDrop(0, 0, 1), 1);
    EXPECT_EQ(NotesOf(Meas(0, 4)), 1);
    EXPECT_EQ(doc->m_nCaretMeasNo, 5);
    EXPECT_EQ(doc->m_nCaretX, 128);
}

TEST_F(DragTest, BlobsThatDoNotFitAreDiscardedWithTheScoreUnchanged) {
    FillVoice(0, 0, 1);
    FillVoice(1, 0, 1);
    SelectMeasure(0, 0);
    ASSERT_EQ(doc->SelRectMouseDrag(0, 0), 1);
    const std::vector<BYTE> good = Blob();
    const int mapSize = Score()->m_arrMsgMap.GetSize();
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"tag STAX", good});
    cases.back().bytes[7] = 'X';
    cases.push_back({"a length beyond the bytes held", good});
    PutLE32(cases.back().bytes.data(), static_cast<DWORD>(good.size() + 1));
    cases.push_back({"cut short", std::vector<BYTE>(good.begin(), good.end() - 3)});
    PutLE32(cases.back().bytes.data(), static_cast<DWORD>(good.size() - 3));
    cases.push_back({"only the length", {8, 0, 0, 0}});
    cases.push_back({"nothing after the tag", {8, 0, 0, 0, 'S', 'T', 'A', 'F'}});
    ASSERT_EQ(doc->JumpToMeas(3), 1);
    for (const Case& c : cases) {
        HoldBlob(c.bytes);
        doc->m_bModified = 0;
        EXPECT_EQ(doc->SelRectMouseDrop(0, 0, 1), 0) << c.what;
        EXPECT_EQ(doc->m_pDragBlob, nullptr) << c.what;
        EXPECT_EQ(NotesOf(Meas(0, 2)), 0) << c.what;
        EXPECT_EQ(doc->m_bModified, 0) << c.what;
        EXPECT_EQ(Score()->m_arrMsgMap.GetSize(), mapSize) << c.what;
    }

    // A blob of two staves does not go into a score of one, nor one timed in other ticks.
    doc->RemoveAllSelRect(1, 0);
    doc->m_pCurPage = Page(0);
    const POINT a = At(Line(0, 0), 0, 0, 0, -60), b = At(Line(0, 0), 1, 0, 250, 10);
    RECT area{a.x, a.y, b.x, b.y};
    doc->AddSelRect(SELRECT_AREA, &area, nullptr, nullptr, nullptr);
    ASSERT_EQ(doc->SelRectMouseDrag(0, 0), 1);
    const std::vector<BYTE> twoStaves = Blob();
    CQNDoc small;
    small.SetScoreFontSize(10);
    ASSERT_EQ(small.CreateDocument(1, 4, 1, 4, 4), 1);
    small.JumpToMeas(1);
    small.m_pDragBlob = new BYTE[twoStaves.size()];
    std::memcpy(small.m_pDragBlob, twoStaves.data(), twoStaves.size());
    small.m_dwDragBlobSize = static_cast<DWORD>(twoStaves.size());
    EXPECT_EQ(small.SelRectMouseDrop(0, 0, 1), 0);
    EXPECT_EQ(NotesOf(small.m_arrSystem.GetAt(0)->GetMeas(0, 0)), 0);

    HoldBlob(good);
    Score()->TimeBase = 480;
    doc->m_bModified = 0;
    EXPECT_EQ(doc->SelRectMouseDrop(0, 0, 1), 0);
    EXPECT_EQ(doc->m_bModified, 0);
    EXPECT_EQ(NotesOf(Meas(0, 2)), 0);
}

TEST_F(DragTest, ADropWithNowhereToGoIsRefused) {
    FillVoice(0, 0, 1);
    SelectMeasure(0, 0);
    ASSERT_EQ(doc->SelRectMouseDrag(0, 0), 1);
    doc->m_pCurBlock = nullptr;
    doc->m_nCurBlock = 7;  // no line there either
    doc->m_bModified = 0;
    EXPECT_EQ(doc->SelRectMouseDrop(0, 0, 1), 0);
    EXPECT_EQ(doc->m_pDragBlob, nullptr);
    EXPECT_EQ(doc->m_bModified, 0);
}

TEST_F(DragTest, ADragThatCopiesNothingLeavesNoStaleBlob) {
    FillVoice(0, 0, 1);
    SelectMeasure(0, 0);
    ASSERT_EQ(doc->SelRectMouseDrag(0, 0), 1);
    ASSERT_NE(doc->m_pDragBlob, nullptr);
    doc->RemoveAllSelRect(1, 0);
    SelectMeasure(0, 3);  // empty
    EXPECT_EQ(doc->SelRectMouseDrag(0, 0), 1);
    EXPECT_EQ(doc->m_pDragBlob, nullptr);
    EXPECT_EQ(doc->SelRectMouseDrop(0, 0, 1), 0);
    EXPECT_EQ(NotesOf(Meas(0, 0)), 4);
    doc->RemoveAllSelRect(1, 0);
    EXPECT_EQ(doc->SelRectMouseDrag(0, 0), 0);  // no selection
}

TEST_F(DragTest, AMoveCutsNothingUnlessTheBlobWasMade) {
    FillVoice(0, 1, 1);
    SelectMeasure(0, 1);
    // Checked allocations fail from the n-th on: every drag that does not make its blob
    // leaves the notes where they were.
    int failures = 0;
    for (long n = 0; n < 400; ++n) {
        alloc_hook::FailCheckedAfter(n);
        const int r = doc->SelRectMouseDrag(0, 1);
        alloc_hook::Disarm();
        if (r == 1 && doc->m_pDragBlob) break;
        // A copy that lost its notes to the failures makes no blob and cuts nothing.
        ++failures;
        EXPECT_EQ(NotesOf(Meas(0, 1)), 4) << n;
        EXPECT_EQ(doc->m_pDragBlob, nullptr) << n;
    }
    EXPECT_GT(failures, 0);
    EXPECT_NE(doc->m_pDragBlob, nullptr);
}

// A drop whose paste fails part-way (memory ran out at any one allocation) reports the
// failure, yet a measure it changed leaves the document marked as modified.
TEST_F(DragTest, ADropFailingPartWayKeepsTheDocumentModified) {
    FillVoice(0, 1, 1);
    SelectMeasure(0, 1);
    ASSERT_EQ(doc->SelRectMouseDrag(0, 0), 1);
    const std::vector<BYTE> blob = Blob();
    doc->RemoveAllSelRect(1, 0);
    int changedFailures = 0;
    for (long k = 0;; ++k) {
        ASSERT_LT(k, 400);
        HoldBlob(blob);
        ASSERT_EQ(doc->JumpToMeas(4), 1);
        doc->m_nCaretX = 0;
        const int before = NotesOf(Meas(0, 3));
        doc->m_bModified = 0;
        alloc_hook::FailOneChecked(k);
        const int r = doc->SelRectMouseDrop(0, 0, 1);
        alloc_hook::Disarm();
        const bool tried = alloc_hook::Refused() > 0;
        const bool changed = NotesOf(Meas(0, 3)) != before;
        if (changed) {
            EXPECT_EQ(doc->m_bModified, 1) << "allocation " << k;
        }
        if (r == 0 && changed) ++changedFailures;
        if (!tried) {
            EXPECT_EQ(r, 1);
            break;
        }
    }
    EXPECT_GT(changedFailures, 0);
}

TEST_F(DragTest, AMoveWhoseCutIsRefusedMakesNoBlob) {
    FillVoice(0, 1, 1);
    SelectMeasure(0, 1);
    doc->m_bModified = 0;
    {
        // Without free memory the cut cannot take its undo step: nothing may travel,
        // or a drop would paste a copy beside the original.
        const MemoryShortage shortMemory;
        EXPECT_EQ(doc->SelRectMouseDrag(0, 1), -1);
    }
    EXPECT_EQ(doc->m_pDragBlob, nullptr);
    EXPECT_EQ(NotesOf(Meas(0, 1)), 4);
    EXPECT_EQ(doc->m_bModified, 0);
    ASSERT_EQ(doc->JumpToMeas(3), 1);
    EXPECT_EQ(doc->SelRectMouseDrop(0, 0, 1), 0);
    EXPECT_EQ(NotesOf(Meas(0, 3)), 0);
}
