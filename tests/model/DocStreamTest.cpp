// Saving, loading and importing whole documents.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "File.h"
#include "StreamFixture.h"
#include "StreamGolden.h"
#include "Window.h"
#include "model/ByteOrder.h"
#include "model/Library.h"
#include "model/QNBlock.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"

using namespace streambytes;

class DocStreamTest : public StreamTest {
protected:
    // A score of staves x measures with a note in every measure of the first staff.
    static std::unique_ptr<CQNDoc> Score(short staves, LONG measures) {
        auto doc = std::make_unique<CQNDoc>();
        doc->SetScoreFontSize(10);
        doc->m_FileInfo.m_lPrintWidth = 601;
        doc->m_FileInfo.m_lPrintHeight = 2000;
        doc->m_FileInfo.m_nMeasPerBlock = 3;
        doc->m_FileInfo.m_nBlockPerPage = 2;
        EXPECT_EQ(doc->CreateDocument(staves, measures, 1, 4, 4), 1);
        CQNSystem* score = doc->m_arrSystem.GetAt(0);
        for (LONG m = 0; m < measures; ++m) {
            auto* note = new CQNMsg;
            note->m_byKind = QNMSG_NOTE;
            note->m_wLengthCode = 1;
            EXPECT_GT(note->SetHead(12, nullptr), 0);
            EXPECT_EQ(score->GetMeas(0, static_cast<short>(m))->AddMsg(note, 1), 1);
        }
        return doc;
    }
    static CQNSystem* ScoreOf(CQNDoc& doc) { return doc.m_arrSystem.GetAt(0); }
    static void PutTitle(CQNDoc& doc, const char* text) {
        const auto n = static_cast<short>(std::strlen(text));
        EXPECT_EQ(doc.m_TitleMsg.SetHead(n, reinterpret_cast<const BYTE*>(text)), n);
    }
    // The page-setup record and the stream, as a score file holds them for an import.
    static Bytes ScoreFile(CQNDoc& doc) {
        CMemFile file;
        EXPECT_GT(doc.m_FileInfo.Write(&file), 0);
        EXPECT_EQ(doc.Save(&file), 1);
        return MemFileBytes(file);
    }
};

TEST_F(DocStreamTest, BothLengthFieldsCountTheBytesBetweenThem) {
    auto doc = Score(2, 7);
    doc->m_bModified = 1;
    short r = 0;
    const Bytes bytes = SaveBytes(*doc, &r);
    ASSERT_EQ(r, 1);
    ASSERT_GE(bytes.size(), 8u);
    const DWORD inner = static_cast<DWORD>(bytes.size() - 8);
    EXPECT_EQ(GetLE32(bytes.data()), inner);
    EXPECT_EQ(GetLE32(bytes.data() + bytes.size() - 4), inner);
    EXPECT_EQ(doc->m_bModified, 0);
}

TEST_F(DocStreamTest, SaveLoadSaveGivesTheSameBytes) {
    // A reader keeps the keys the symbols were saved with and gives a staff a
    // staff-name symbol only when the staff has a name. A document with named staves
    // saves identically at once ...
    auto doc = std::make_unique<CQNDoc>();
    doc->SetScoreFontSize(10);
    doc->m_FileInfo.m_lPrintWidth = 601;
    doc->m_FileInfo.m_lPrintHeight = 2000;
    ASSERT_EQ(doc->CreateDocument(2, 5, 1, 4, 4), 1);
    CQNSystem* score = ScoreOf(*doc);
    for (short s = 0; s < 2; ++s) {
        EXPECT_EQ(score->GetStaff(s)->SetStaffNameToMsg(s ? "Left" : "Right", "", "", "", 0, 0), 1);
        for (short m = 0; m < 5; ++m) {
            for (short i = 0; i < 2; ++i) {
                auto* note = new CQNMsg;
                note->m_byKind = QNMSG_NOTE;
                note->m_wLengthCode = 2;
                note->m_nX = static_cast<short>(128 * i);
                EXPECT_GT(note->SetHead(12, nullptr), 0);
                ASSERT_EQ(score->GetMeas(s, m)->AddMsg(note, 1), 1);
            }
            score->GetMeas(s, m)->UpdateStartTime(0, 0, 0, 0);
        }
    }
    const Bytes first = SaveBytes(*doc);
    auto loaded = Loaded(first);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(SaveBytes(*loaded), first);

    // ... and so does one with unnamed staves and keys numbered as editing left them,
    // after any number of loads.
    auto other = Score(3, 8);
    const Bytes second = SaveBytes(*Loaded(SaveBytes(*Loaded(SaveBytes(*other)))));
    auto again = Loaded(second);
    ASSERT_TRUE(again);
    EXPECT_EQ(SaveBytes(*again), second);
    EXPECT_EQ(ScoreOf(*again)->GetMeasNum(), 8);
    EXPECT_EQ(again->GetPageNum(), other->GetPageNum());
}

TEST_F(DocStreamTest, ADocumentWithoutPagesHasNothingCurrent) {
    const Bytes bytes = Stream(SystemRecord(GoldenStaves(), {}), {});
    // The length covers the system record, the 10-byte header and three bare symbols.
    EXPECT_EQ(GetLE32(bytes.data()), SystemRecord(GoldenStaves(), {}).size() + 10 + 3 * 56);
    auto doc = std::make_unique<CQNDoc>();
    doc->m_nCaretMeasNo = 9;
    ASSERT_EQ(LoadBytes(*doc, bytes), 1);
    EXPECT_EQ(doc->GetPageNum(), 0);
    EXPECT_EQ(doc->m_pCurPage, nullptr);
    EXPECT_EQ(doc->m_pCurBlock, nullptr);
    EXPECT_EQ(doc->m_pCurStaff, nullptr);
    EXPECT_EQ(doc->m_pCurMeas, nullptr);
    EXPECT_EQ(doc->m_pCurSystem, ScoreOf(*doc));
    EXPECT_EQ(doc->m_nCaretMeasNo, 1);
}

TEST_F(DocStreamTest, ATitleTextMovesToTheFirstPage) {
    Msg title = DocSymbol(4);
    title.head = {'T', 'i', 't', 'l', 'e'};
    for (bool withPages : {true, false}) {
        const Bytes bytes = Stream(SystemRecord(GoldenStaves(), GoldenOssia()),
                                   withPages ? GoldenPages() : std::vector<Page>{}, {}, title);
        auto doc = Loaded(bytes);
        ASSERT_TRUE(doc);
        if (!withPages) {
            EXPECT_EQ(doc->m_TitleMsg.m_wHeadLen, 5);
            EXPECT_EQ(doc->m_TitleMsg.m_byKind, QNMSG_TITLE);
            continue;
        }
        EXPECT_EQ(doc->m_TitleMsg.m_pHead, nullptr);
        EXPECT_EQ(doc->m_TitleMsg.m_byKind, QNMSG_RICHTEXT);
        CQNPage* page = doc->GetPage(0);
        ASSERT_EQ(page->GetMsgNum(), 2);  // the page's own text and the title
        CQNMsg* moved = page->GetMsg(1);
        EXPECT_EQ(moved->m_byKind, QNMSG_RICHTEXT);
        EXPECT_EQ(moved->m_pPage, page);
        ASSERT_EQ(moved->m_wHeadLen, 5);
        EXPECT_EQ(moved->m_pHead[0], 'T');
        EXPECT_EQ(doc->m_bModified, 0);
    }
}

// Opening a score is no step to undo: an undo offered right after it keeps the title it
// moved onto the first page, and a save of the unmodified document keeps it too.
TEST_F(DocStreamTest, UndoRightAfterOpeningKeepsTheTitle) {
    auto score = Score(2, 3);
    PutTitle(*score, "Title");
    auto doc = Loaded(SaveBytes(*score));
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->GetPage(0)->GetMsgNum(), 1);
    EXPECT_EQ(doc->m_arrBackup.GetSize(), 0);
    EXPECT_EQ(doc->Feedback(), 1);
    EXPECT_EQ(doc->m_bModified, 0);
    auto again = Loaded(ExpectSaved(*doc));
    ASSERT_TRUE(again);
    ASSERT_EQ(again->GetPage(0)->GetMsgNum(), 1);
    const CQNMsg* title = again->GetPage(0)->GetMsg(0);
    ASSERT_EQ(title->m_wHeadLen, 5);
    EXPECT_EQ(std::memcmp(title->m_pHead, "Title", 5), 0);
}

TEST_F(DocStreamTest, ProgressRunsFromZeroTo100) {
    platform::CRecordingWnd progress;
    auto doc = std::make_unique<CQNDoc>();
    doc->m_hProgressWnd = progress.GetSafeHwnd();
    ASSERT_EQ(LoadBytes(*doc, GoldenStream()), 1);
    std::vector<WPARAM> sent;
    for (const auto& r : progress.Reports()) sent.push_back(r.percent);
    ASSERT_GE(sent.size(), 8u);  // start, 5 measures, 3 staves, the system, 2 pages, end
    EXPECT_EQ(sent.front(), 0u);
    EXPECT_EQ(sent.back(), 100u);
    for (size_t i = 1; i < sent.size(); ++i) EXPECT_LE(sent[i - 1], sent[i]);
}

TEST_F(DocStreamTest, StreamsThatCannotBeTakenFail) {
    const Bytes golden = GoldenStream();
    // Too little memory for one and a half times the stream.
    platform::DefaultHost().availableMemory = golden.size();
    EXPECT_EQ(LoadBytes(*std::make_unique<CQNDoc>(), golden), -1);
    platform::DefaultHost().availableMemory.reset();
    // A length far beyond the file (its half again would not fit 32 bits either).
    Bytes huge = golden;
    PutLE32(huge.data(), 0xFFFFFFF0u);
    EXPECT_EQ(LoadBytes(*std::make_unique<CQNDoc>(), huge), -1);
    // A document that holds a score already takes no second one.
    auto doc = Score(1, 1);
    EXPECT_EQ(LoadBytes(*doc, golden), -1);
    EXPECT_EQ(doc->m_arrSystem.GetSize(), 1);
}

TEST_F(DocStreamTest, APageThatCannotBeReadFailsTheLoad) {
    std::vector<Page> pages = GoldenPages();
    pages[1].lines[0].staves[1].index = 2;  // the score has two staves
    auto doc = std::make_unique<CQNDoc>();
    EXPECT_EQ(LoadBytes(*doc, Stream(SystemRecord(GoldenStaves(), GoldenOssia()), pages)), -1);
}

// A page or line whose top left corner lies beyond 16-bit places (a flipped high bit) is
// damage: it fails the load, where it once put every staff of the page millions of
// pixels away. The far corners only size the page and stay as stored.
TEST_F(DocStreamTest, APageOrLinePlacedBeyondSixteenBitsFailsTheLoad) {
    struct Case {
        const char* what;
        std::function<void(std::vector<Page>&)> change;
        short loaded;
    };
    const Case cases[] = {
        {"page top", [](std::vector<Page>& p) { p[1].rect[1] += 1 << 24; }, -1},
        {"page left", [](std::vector<Page>& p) { p[0].rect[0] = INT32_MIN + 50; }, -1},
        {"line top", [](std::vector<Page>& p) { p[1].lines[0].rect[1] = SHRT_MAX + 1; }, -1},
        {"ossia line left", [](std::vector<Page>& p) { p[0].ossiaLines[0].rect[0] = SHRT_MIN - 1; }, -1},
        {"16-bit extremes",
         [](std::vector<Page>& p) {
             p[1].rect[1] = SHRT_MIN;
             p[1].lines[0].rect[0] = SHRT_MAX;
         },
         1},
        {"page bottom", [](std::vector<Page>& p) { p[1].rect[3] += 1 << 24; }, 1},
    };
    for (const Case& c : cases) {
        std::vector<Page> pages = GoldenPages();
        c.change(pages);
        auto doc = std::make_unique<CQNDoc>();
        EXPECT_EQ(LoadBytes(*doc, Stream(SystemRecord(GoldenStaves(), GoldenOssia()), pages)), c.loaded) << c.what;
    }
}

TEST_F(DocStreamTest, AFileThatRefusesBytesFailsTheSave) {
    auto doc = Score(1, 2);
    doc->m_bModified = 1;
    BYTE room[64];
    CMemFile small(room, sizeof room);  // cannot grow
    EXPECT_EQ(doc->Save(&small), -1);
    EXPECT_EQ(doc->m_bModified, 1);
}

TEST_F(DocStreamTest, ImportedMeasuresFollowTheScoresOwn) {
    auto doc = Score(2, 10);
    auto other = Score(2, 4);
    Bytes file = ScoreFile(*other);
    const short pagesBefore = doc->GetPageNum();
    CMemFile in(file.data(), static_cast<UINT>(file.size()));
    ASSERT_EQ(doc->ImportQNC(&in, nullptr, 0), 1);
    EXPECT_EQ(ScoreOf(*doc)->GetMeasNum(), 14);
    ASSERT_GT(doc->GetPageNum(), pagesBefore);
    const CQNBlock* line = doc->GetPage(pagesBefore)->GetBlock(0);
    EXPECT_EQ(line->m_nFirstMeas, 10);
    EXPECT_EQ(line->m_pSystem, ScoreOf(*doc));
    EXPECT_EQ(line->GetStaff(1), ScoreOf(*doc)->GetStaff(1));
    EXPECT_EQ(line->m_arrChordPos.GetAt(1)->pStaff, ScoreOf(*doc)->GetStaff(1));
    EXPECT_EQ(doc->GetPage(pagesBefore)->m_pDoc, doc.get());
    // The imported notes live in this score's map.
    CQNMeas* imported = ScoreOf(*doc)->GetMeas(0, 12);
    ASSERT_EQ(imported->GetMsgNum(), 1);
    EXPECT_EQ(imported->GetMsg(0)->m_pSystem, ScoreOf(*doc));
    // The whole document saves and loads again.
    EXPECT_TRUE(Loaded(SaveBytes(*doc)));
}

// A score file that cannot be read whole is refused, and the document stays as it was,
// its pending undo step with it; nothing of the other score stays behind.
TEST_F(DocStreamTest, AnUnreadableScoreFileIsNotMerged) {
    Bytes good;
    {
        auto other = Score(3, 4);
        good = ScoreFile(*other);
    }
    constexpr size_t kStreamAt = CQNFileInfo::kRecordSize;
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    };
    const Case cases[] = {
        {"cut in the page setup", [](Bytes& b) { b.resize(kStreamAt / 2); }},
        {"cut after the page setup", [](Bytes& b) { b.resize(kStreamAt); }},
        {"cut in half", [](Bytes& b) { b.resize(b.size() / 2); }},
        {"last page's last byte missing", [](Bytes& b) { b.resize(b.size() - 5); }},  // 4: the closing length
        {"length beyond the file", [](Bytes& b) { PutLE32(b.data() + kStreamAt, 0x7FFFFFF0u); }},
        {"length short of the pages", [](Bytes& b) { PutLE32(b.data() + kStreamAt, 40); }},
    };
    for (const Case& c : cases) {
        auto doc = Score(2, 3);
        CQNMeas* meas = ScoreOf(*doc)->GetMeas(0, 1);
        ASSERT_EQ(meas->ObjectBackup(), 1);
        ASSERT_EQ(doc->DeleteMsg(meas->GetMsg(0), 1), 1);
        const Bytes stepped = SaveBytes(*doc);
        Bytes file = good;
        c.damage(file);
        const size_t live = CQNMsg::LiveCount();
        CMemFile in(file.data(), static_cast<UINT>(file.size()));
        EXPECT_EQ(doc->ImportQNC(&in, nullptr, 0), -1) << c.what;
        EXPECT_EQ(CQNMsg::LiveCount(), live) << c.what;
        EXPECT_TRUE(SaveBytes(*doc) == stepped) << c.what;
        // The earlier step still gives back the deleted note.
        EXPECT_EQ(doc->Feedback(), 1);
        EXPECT_EQ(ScoreOf(*doc)->GetMeas(0, 1)->GetMsgNum(), 1) << c.what;
    }
}

// An import takes no undo step, whichever score has more staves: a pending step of
// single objects goes, a whole-document step a host took stays and gives back the
// score before the import. Staves added one by one once took a whole-document step
// each, and the last of them undid to a score with all but one of the new staves.
TEST_F(DocStreamTest, AnImportLeavesNoStepOfItsOwn) {
    struct Staves {
        short host, imported;
    };
    const Staves pairs[] = {{1, 3}, {2, 5}, {1, 2}, {3, 2}, {5, 1}, {2, 2}};
    enum class Pending { None, SingleObjects, WholeDocument };
    for (const Staves& s : pairs) {
        for (const Pending pending : {Pending::None, Pending::SingleObjects, Pending::WholeDocument}) {
            SCOPED_TRACE(::testing::Message() << s.host << " staves take " << s.imported << ", pending step "
                                              << static_cast<int>(pending));
            auto doc = Score(s.host, 4);
            Bytes file;
            {
                auto other = Score(s.imported, 5);
                file = ScoreFile(*other);
            }
            if (pending == Pending::SingleObjects) {
                CQNMeas* meas = ScoreOf(*doc)->GetMeas(0, 1);
                ASSERT_EQ(meas->ObjectBackup(), 1);
                ASSERT_EQ(doc->DeleteMsg(meas->GetMsg(0), 1), 1);
            } else if (pending == Pending::WholeDocument) {
                ASSERT_EQ(doc->Backup(1), 1);
            }
            const Bytes before = CanonicalBytes(*doc);
            CMemFile in(file.data(), static_cast<UINT>(file.size()));
            ASSERT_EQ(doc->ImportQNC(&in, nullptr, 0), 1);
            ASSERT_EQ(ScoreOf(*doc)->GetStaffNum(), std::max(s.host, s.imported));
            ASSERT_EQ(ScoreOf(*doc)->GetMeasNum(), 9);
            const Bytes after = CanonicalBytes(*doc);

            EXPECT_EQ(doc->Feedback(), 1);
            if (pending == Pending::WholeDocument) {
                EXPECT_TRUE(CanonicalBytes(*doc) == before) << "undo gave a score no command made";
                EXPECT_EQ(doc->Feedback(), 1);
            }
            EXPECT_TRUE(CanonicalBytes(*doc) == after) << "undo gave a score no command made";
        }
    }
}

TEST_F(DocStreamTest, AnImportNeedsNoWorkFile) {
    // The temporary folder goes after start-up: documents made then have no work file,
    // so they cannot take a whole-document undo step. An import takes none, and adds
    // the staff it needs all the same.
    namespace fs = std::filesystem;
    char savedTemp[MAX_PATH];
    std::memcpy(savedTemp, szTempDirPath, sizeof savedTemp);
    const fs::path folder = fs::path(::testing::TempDir()) / "kestrune-import-temp";
    fs::remove_all(folder);
    ASSERT_TRUE(fs::create_directory(folder));
    platform::Settings().tempPath = folder.string();
    ASSERT_TRUE(KestruneInitialize());
    Bytes file;
    {
        auto other = Score(2, 4);
        file = ScoreFile(*other);
    }
    fs::remove_all(folder);
    KestruneShutdown();

    auto doc = Score(1, 3);
    ASSERT_EQ(doc->m_hBackupFile, nullptr);
    CMemFile in(file.data(), static_cast<UINT>(file.size()));
    EXPECT_EQ(doc->ImportQNC(&in, nullptr, 0), 1);
    EXPECT_EQ(ScoreOf(*doc)->GetStaffNum(), 2);
    EXPECT_EQ(ScoreOf(*doc)->GetMeasNum(), 7);
    const Bytes after = SaveBytes(*doc);
    // The whole-document undo, which needs the work file, refuses plainly.
    EXPECT_EQ(doc->Backup(1), 0);
    EXPECT_EQ(doc->MyFeedBack(), 0);
    EXPECT_EQ(SaveBytes(*doc), after);
    doc.reset();
    std::memcpy(szTempDirPath, savedTemp, sizeof savedTemp);
}

TEST_F(DocStreamTest, TiesKeepTheirNotesWhateverTheStreamKeys) {
    // Keys as a fresh score numbers them, near the old array bound, and far above it.
    for (const DWORD base : {2u, 0x3FFFF0u, 0x7FFFFFF0u}) {
        const DWORD end = base, tie = base + 1, start = base + 2;
        Staff staff;
        staff.name = "A";
        staff.entries = {Owned(StaffName(1, "A"))};
        staff.measures = {
            Measure(40, 1, {Owned(Note(end, 0, kWhole, 0, {Ref(tie)}, 0x0002))}),
            Measure(10, 1, {Owned(Note(start, 0, kWhole, 0, {Owned(Link(kTie, tie, start, end))}, 0x0001))})};
        auto doc = Loaded(Stream(SystemRecord({staff}, {}), {}));
        ASSERT_TRUE(doc) << base;
        CQNMsg* endNote = ScoreOf(*doc)->GetMeas(0, 0)->GetMsg(0);
        CQNMsg* startNote = ScoreOf(*doc)->GetMeas(0, 1)->GetMsg(0);
        ASSERT_TRUE(endNote && startNote) << base;
        ASSERT_EQ(startNote->GetMsgNum(), 1) << base;
        const CQNMsg* link = startNote->GetMsg(0);
        EXPECT_EQ(link->m_lValue, static_cast<LONG>(startNote->m_dwKey)) << base;
        EXPECT_EQ(link->m_lNoteHeight, static_cast<LONG>(endNote->m_dwKey)) << base;
        EXPECT_LT(ScoreOf(*doc)->m_arrMsgMap.GetSize(), 10) << base;
    }
}

TEST_F(DocStreamTest, ImportedPageTextsTakeTheHostsFontNumbers) {
    auto doc = Score(1, 1);
    doc->m_FontDatas.GetFontNumber("Serif");  // this document has F = 1 font
    // The other score's page text names font 0, then font 3 (three font items).
    auto other = std::make_unique<CQNDoc>();
    ASSERT_EQ(LoadBytes(*other, GoldenStream()), 1);
    CQNMsg* text = other->GetPage(0)->GetMsg(0);
    const BYTE head[] = {2, 0, 0, 6, 1, 0, 'a', 2, 3, 0, 6, 1, 0, 'b'};
    EXPECT_GT(text->SetHead(sizeof head, head), 0);
    Bytes file = ScoreFile(*other);
    // Two pairs: 0 -> 7 and 9 -> 8. With n = 2 and F = 1 each number drops by one:
    // font 0 becomes 0xFFFF (no pair: 0), font 3 becomes 2 (no pair: 0); font 1 would
    // have become 0 -> 7.
    const BYTE pairs[] = {0, 7, 9, 8};
    CMemFile in(file.data(), static_cast<UINT>(file.size()));
    ASSERT_EQ(doc->ImportQNC(&in, pairs, 2), 1);
    CQNMsg* moved = doc->GetPage(doc->GetPageNum() - 2)->GetMsg(0);
    ASSERT_EQ(moved->m_wHeadLen, sizeof head);
    EXPECT_EQ(GetLE16(moved->m_pHead + 1), 0);
    EXPECT_EQ(GetLE16(moved->m_pHead + 8), 0);

    // With the numbers landing on a pair, the pair's number is taken; only the pairs
    // the host gave are read (here one, however many fonts the document has).
    auto third = Score(1, 1);
    for (const char* face : {"A", "B", "C"}) third->m_FontDatas.GetFontNumber(face);  // F = 3
    const BYTE onePair[] = {2, 5, 3, 9};  // n = 1: only {2 -> 5} counts
    const BYTE head2[] = {2, 0, 0, 6, 1, 0, 'a', 2, 1, 0, 6, 1, 0, 'b'};
    EXPECT_GT(text->SetHead(sizeof head2, head2), 0);
    file = ScoreFile(*other);
    CMemFile in2(file.data(), static_cast<UINT>(file.size()));
    ASSERT_EQ(third->ImportQNC(&in2, onePair, 1), 1);
    moved = third->GetPage(third->GetPageNum() - 2)->GetMsg(0);
    EXPECT_EQ(GetLE16(moved->m_pHead + 1), 5);  // 0 + 3 - 1 = 2 -> 5
    EXPECT_EQ(GetLE16(moved->m_pHead + 8), 0);  // 1 + 2 = 3: its pair is not the host's
}

TEST_F(DocStreamTest, ImportedOssiaLinesPointIntoThisScore) {
    auto doc = Score(2, 2);
    // A score of smaller staves than the other's.
    doc->SetScoreFontSize(7);
    Bytes file;
    {
        auto other = std::make_unique<CQNDoc>();
        ASSERT_EQ(LoadBytes(*other, GoldenStream()), 1);
        ASSERT_NE(other->m_nLineSpace, doc->m_nLineSpace);
        file = ScoreFile(*other);
    }
    CMemFile in(file.data(), static_cast<UINT>(file.size()));
    ASSERT_EQ(doc->ImportQNC(&in, nullptr, 0), 1);
    CQNSystem* score = ScoreOf(*doc);
    ASSERT_EQ(score->m_arrOssiaStaff.GetSize(), 1);
    bool found = false;
    for (short p = 0; p < doc->GetPageNum(); ++p) {
        for (int b = 0; b < doc->GetPage(p)->m_arrOssiaBlock.GetSize(); ++b) {
            const CQNBlock* line = doc->GetPage(p)->m_arrOssiaBlock.GetAt(b);
            EXPECT_EQ(line->m_pSystem, score);
            EXPECT_EQ(line->GetStaff(0), score->m_arrOssiaStaff.GetAt(0));
            // Laid out under this document's line spacing, not the other one's.
            EXPECT_EQ(line->m_rcBlock.bottom, line->m_rcBlock.top + line->LastStaffY() + 4 * doc->m_nLineSpace);
            found = true;
        }
    }
    EXPECT_TRUE(found);
    // The merged score saves to the bytes it reads back to.
    const Bytes saved = SaveBytes(*doc);
    auto back = Loaded(saved);
    ASSERT_TRUE(back);
    EXPECT_TRUE(SaveBytes(*back) == saved);
}

// Whatever the engine writes it must read back: a chain of symbols nested deep, an
// owning entry whose flag is another non-zero value, and the highest key a map hands
// out (a long-edited score), past which it hands out none.
TEST_F(DocStreamTest, WhatSaveWritesLoadReads) {
    for (int depth : {8, 16, 20, 28, 40}) {
        auto doc = Score(1, 1);
        CQNMsg* parent = ScoreOf(*doc)->GetMeas(0, 0)->GetMsg(0);
        for (int d = 0; d < depth; ++d) {
            auto* mark = new CQNMsg;
            mark->m_byKind = QNMSG_MARK;
            mark->m_byVoice = 1;
            ASSERT_EQ(parent->CQNObject::AddMsg(mark, 1, 1), 1);
            parent = mark;
        }
        short saved = 0;
        const Bytes bytes = SaveBytes(*doc, &saved);
        if (saved == 1) {
            EXPECT_TRUE(Loaded(bytes)) << depth;  // or Save refused the tree
        }
    }

    auto doc = Score(1, 2);
    CQNMsg* note = ScoreOf(*doc)->GetMeas(0, 1)->GetMsg(0);
    auto* mark = new CQNMsg;
    mark->m_byKind = QNMSG_MARK;
    mark->m_byVoice = 1;
    ASSERT_EQ(note->CQNObject::AddMsg(mark, 2, 1), 1);  // owned, flag 2
    // The highest key, at the end of the key table's array.
    ScoreOf(*doc)->m_arrMsgMap.SetSize(static_cast<int>(kMaxMapKey));
    auto newNote = [] {
        auto* p = new CQNMsg;
        p->m_byKind = QNMSG_NOTE;
        p->m_wLengthCode = 2;
        p->m_nX = 200;
        EXPECT_GT(p->SetHead(12, nullptr), 0);
        return p;
    };
    CQNMsg* late = newNote();
    ASSERT_EQ(ScoreOf(*doc)->GetMeas(0, 0)->AddMsg(late, 1), 1);
    ASSERT_EQ(late->m_dwKey, kMaxMapKey);
    // A key past it would be written but never read back: the map takes no more.
    std::unique_ptr<CQNMsg> refused(newNote());
    EXPECT_EQ(ScoreOf(*doc)->GetMeas(0, 0)->AddMsg(refused.get(), 1), 0);
    EXPECT_EQ(refused->m_dwKey, 0u);
    EXPECT_EQ(ScoreOf(*doc)->m_arrMsgMap.GetSize(), static_cast<int>(kMaxMapKey) + 1);
    short saved = 0;
    const Bytes bytes = SaveBytes(*doc, &saved);
    ASSERT_EQ(saved, 1);
    auto back = Loaded(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(ScoreOf(*back)->GetMeas(0, 0)->GetMsgNum(), 2);
    CQNMsg* backNote = ScoreOf(*back)->GetMeas(0, 1)->GetMsg(0);
    ASSERT_NE(backNote, nullptr);
    ASSERT_EQ(backNote->GetMsgNum(), 1);
    EXPECT_EQ(backNote->m_arrMsgEntry.GetAt(0)->byOwned, 1);
    EXPECT_EQ(backNote->GetMsg(0)->m_byKind, QNMSG_MARK);
}
