// A loaded score's arena: what a closing document leaves to it, what is still deleted
// one by one, and symbols that move out of it. Leaks show in the symbol count and, in
// the sanitizer build, in the leak checker; blocks freed too early in the sanitizer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "File.h"
#include "HostEntry.h"
#include "StreamFixture.h"
#include "model/BlockArena.h"
#include "model/QNMeas.h"
#include "model/QNSystem.h"

namespace {

class BlockArenaTest : public StreamTest {
protected:
    // A score of 2 staves x 4 measures, a note with a MIDI block in every measure of
    // the first staff, the first note holding a mark; as made, and as saved.
    static std::unique_ptr<CQNDoc> MadeScore() {
        auto doc = std::make_unique<CQNDoc>();
        doc->SetScoreFontSize(10);
        EXPECT_EQ(doc->CreateDocument(2, 4, 1, 4, 4), 1);
        CQNSystem* score = ScoreOf(*doc);
        for (short m = 0; m < 4; ++m) {
            auto* note = new CQNMsg;
            note->m_byKind = QNMSG_NOTE;
            note->m_wLengthCode = 1;
            EXPECT_GT(note->SetHead(12, nullptr), 0);
            EXPECT_EQ(score->GetMeas(0, m)->AddMsg(note, 1), 1);
        }
        auto* mark = new CQNMsg;
        mark->m_byKind = QNMSG_MARK;
        EXPECT_EQ(FirstNote(*doc)->InsertMsg(0, mark, 1, 1), 0);
        return doc;
    }
    static Bytes SavedScore() { return ExpectSaved(*MadeScore()); }
    static CQNSystem* ScoreOf(CQNDoc& doc) { return doc.m_arrSystem.GetAt(0); }
    static CQNMsg* FirstNote(CQNDoc& doc) { return ScoreOf(doc)->GetMeas(0, 0)->GetMsg(0); }
    // The symbols the second measure of the first staff holds (an entry whose symbol
    // went elsewhere holds none).
    static int NotesInSecondMeasure(CQNDoc& doc) {
        int n = 0;
        ForEachMsg(ScoreOf(doc)->GetMeas(0, 1), [&n](CQNMsg*) { ++n; });
        return n;
    }
    // A note made outside any load.
    static CQNMsg* NewNote() {
        auto* note = new CQNMsg;
        note->m_byKind = QNMSG_NOTE;
        note->m_wLengthCode = 2;
        return note;
    }
};

TEST_F(BlockArenaTest, ALoadedScoreLivesInItsDocumentsArenaAndGoesWithIt) {
    const Bytes bytes = SavedScore();
    const size_t live = CQNMsg::LiveCount();
    auto doc = Loaded(bytes);
    ASSERT_TRUE(doc);
    BlockArena* arena = doc->m_Arena.Get();
    ASSERT_NE(arena, nullptr);
    CQNMsg* note = FirstNote(*doc);
    EXPECT_TRUE(arena->HoldsSymbol(note));
    EXPECT_EQ(BlockArena::Of(note->m_arrMsgEntry.GetAt(0)), arena);
    EXPECT_EQ(BlockArena::Of(note->m_pHead), arena);
    EXPECT_GT(CQNMsg::LiveCount(), live);
    doc.reset();
    EXPECT_EQ(CQNMsg::LiveCount(), live);
}

// Held by a host until the process ends, and shown: the document is deleted while the
// process runs its exit, after the engine's own statics made since. It must go, with
// its work file and fonts, not hang or touch what exit already took down (the alarm
// ends a hang).
std::unique_ptr<CQNDoc> g_pHeldUntilExit;

TEST_F(BlockArenaTest, ALoadedScoreHeldUntilTheProcessEndsGoesAtExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            alarm(60);
            g_pHeldUntilExit = Loaded(SavedScore());
            if (!g_pHeldUntilExit) std::exit(2);
            host::DrawOnce(*g_pHeldUntilExit);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Whatever a loaded symbol comes to hold from outside its arena after the load is
// still freed when the document closes.
TEST_F(BlockArenaTest, WhatALoadedSymbolTakesLaterIsFreedAtClose) {
    const Bytes bytes = SavedScore();
    struct Case {
        const char* what;
        void (*apply)(CQNDoc& doc);
    };
    const Case cases[] = {
        {"an owned child inserted",
         [](CQNDoc& doc) { EXPECT_EQ(FirstNote(doc)->InsertMsg(1, NewNote(), 1, 1), 1); }},
        {"an owned entry pointed at a symbol made later",
         [](CQNDoc& doc) {
             CQNMsg* later = NewNote();
             ASSERT_NE(ScoreOf(doc)->AddMsgToMap(later), 0u);
             FirstNote(doc)->m_arrMsgEntry.GetAt(0)->dwKey = later->m_dwKey;
         }},
        {"a handle added", [](CQNDoc& doc) { FirstNote(doc)->m_arrCtrlPoint.Add(new CQNCtrlPoint); }},
        {"a head longer than the arena's blocks",
         [](CQNDoc& doc) { EXPECT_EQ(FirstNote(doc)->SetHead(5000, nullptr), 5000); }},
    };
    for (const Case& c : cases) {
        const size_t live = CQNMsg::LiveCount();
        auto doc = Loaded(bytes);
        ASSERT_TRUE(doc) << c.what;
        c.apply(*doc);
        doc.reset();
        EXPECT_EQ(CQNMsg::LiveCount(), live) << c.what;
    }
}

TEST_F(BlockArenaTest, ALoadedSymbolMovedIntoAnotherDocumentOutlivesItsOwn) {
    const Bytes bytes = SavedScore();
    // Into a measure of the other score, and under one of its loaded notes.
    for (const bool underNote : {false, true}) {
        const size_t live = CQNMsg::LiveCount();
        auto from = Loaded(bytes);
        auto to = Loaded(bytes);
        ASSERT_TRUE(from && to);
        CQNMsg* note = ScoreOf(*from)->GetMeas(0, 1)->GetMsg(0);
        if (underNote)
            ASSERT_EQ(FirstNote(*to)->CQNObject::AddMsg(note, 1, 1), 1);
        else
            ASSERT_EQ(ScoreOf(*to)->GetMeas(1, 0)->AddMsg(note, 1), 1);
        EXPECT_TRUE(from->m_Arena.Get()->IsShared());
        from.reset();
        EXPECT_EQ(note->m_wLengthCode, 1);
        if (!underNote) {
            ASSERT_EQ(ScoreOf(*to)->GetMeas(1, 0)->GetMsg(0), note);
            auto again = Loaded(ExpectSaved(*to));
            ASSERT_TRUE(again);
            EXPECT_EQ(ScoreOf(*again)->GetMeas(1, 0)->GetMsgNum(), 1);
        }
        to.reset();
        EXPECT_EQ(CQNMsg::LiveCount(), live) << underNote;
    }
}

TEST_F(BlockArenaTest, AScoreImportedIntoALoadedOneStaysWhenTheFileIsDone) {
    const Bytes bytes = SavedScore();
    const size_t live = CQNMsg::LiveCount();
    auto doc = Loaded(bytes);
    ASSERT_TRUE(doc);
    CMemFile file;
    EXPECT_GT(doc->m_FileInfo.Write(&file), 0);
    ASSERT_EQ(doc->Save(&file), 1);
    const Bytes scoreFile = MemFileBytes(file);
    CMemFile in(const_cast<BYTE*>(scoreFile.data()), static_cast<UINT>(scoreFile.size()));
    ASSERT_EQ(doc->ImportQNC(&in, nullptr, 0), 1);
    ASSERT_EQ(ScoreOf(*doc)->GetMeasNum(), 8);
    CQNMsg* imported = ScoreOf(*doc)->GetMeas(0, 4)->GetMsg(0);
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(imported->GetMsg(0)->m_byKind, QNMSG_MARK);
    EXPECT_TRUE(Loaded(ExpectSaved(*doc)));
    doc.reset();
    EXPECT_EQ(CQNMsg::LiveCount(), live);
}

// Undo records hold copies and the loaded originals they replaced; both go with the
// document, undone or not.
TEST_F(BlockArenaTest, UndoBackupsOfALoadedScoreGoWithTheDocument) {
    const Bytes bytes = SavedScore();
    for (const bool undone : {false, true}) {
        const size_t live = CQNMsg::LiveCount();
        auto doc = Loaded(bytes);
        ASSERT_TRUE(doc);
        CQNMeas* m = ScoreOf(*doc)->GetMeas(0, 0);
        doc->ResetBackup();
        ASSERT_EQ(m->ObjectBackup(), 1);
        ASSERT_EQ(m->AddMsg(NewNote(), 1), 1);
        if (undone) {
            ASSERT_EQ(doc->Feedback(), 1);
            EXPECT_EQ(ScoreOf(*doc)->GetMeas(0, 0)->GetMsgNum(), 1);
        }
        doc.reset();
        EXPECT_EQ(CQNMsg::LiveCount(), live) << undone;
    }
}

// A whole-document undo reads the score it restores into an arena of its own, which the
// document then holds as after a load; the replaced score is held for redo with the
// arena it lived in, and redo gives both back. The score the step lets go goes with its
// arena, which gives back in one go what it can, as a closing document's does.
TEST_F(BlockArenaTest, AWholeDocumentUndoRestoresIntoTheDocumentsArena) {
    const Bytes bytes = SavedScore();
    struct Case {
        const char* what;
        bool bLoaded;
        void (*change)(CQNDoc& doc, CQNDoc& other);
        int nNotesAfter;  // in the second measure of the first staff
    };
    const Case cases[] = {
        {"a score made, not loaded", false,
         [](CQNDoc& doc, CQNDoc&) { EXPECT_EQ(ScoreOf(doc)->GetMeas(0, 1)->AddMsg(NewNote(), 1), 1); }, 2},
        {"a loaded note given a child made later", true,
         [](CQNDoc& doc, CQNDoc&) { EXPECT_EQ(FirstNote(doc)->InsertMsg(1, NewNote(), 1, 1), 1); }, 1},
        {"a loaded note moved into another document", true,
         [](CQNDoc& doc, CQNDoc& other) {
             EXPECT_EQ(ScoreOf(other)->GetMeas(1, 0)->AddMsg(ScoreOf(doc)->GetMeas(0, 1)->GetMsg(0), 1), 1);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t live = CQNMsg::LiveCount();
        auto other = Loaded(bytes);
        auto doc = c.bLoaded ? Loaded(bytes) : MadeScore();
        ASSERT_TRUE(other && doc);
        doc->ResetBackup();
        ASSERT_EQ(doc->Backup(1), 1);
        c.change(*doc, *other);
        const CQNMsg* changed = FirstNote(*doc);
        const BlockArena* changedArena = doc->m_Arena.Get();
        ASSERT_EQ(doc->Feedback(), 1);  // undo
        EXPECT_EQ(NotesInSecondMeasure(*doc), 1);
        const BlockArena* arena = doc->m_Arena.Get();
        ASSERT_NE(arena, nullptr);
        EXPECT_TRUE(arena->HoldsSymbol(FirstNote(*doc)));
        EXPECT_FALSE(arena->IsShared());
        ASSERT_EQ(doc->Feedback(), 1);  // redo
        EXPECT_EQ(NotesInSecondMeasure(*doc), c.nNotesAfter);
        EXPECT_EQ(FirstNote(*doc), changed);
        EXPECT_EQ(doc->m_Arena.Get(), changedArena);
        ASSERT_EQ(doc->Feedback(), 1);  // undo again: the restored score, still in its arena
        EXPECT_EQ(doc->m_Arena.Get(), arena);
        EXPECT_TRUE(arena->HoldsSymbol(FirstNote(*doc)));
        EXPECT_TRUE(Loaded(ExpectSaved(*other)));
        doc.reset();
        other.reset();
        EXPECT_EQ(CQNMsg::LiveCount(), live);
    }
}

}  // namespace
