// Editing as a user edits for an hour: many one-measure commands on a score whose staff
// copy is large (a tie over every bar line widens each step to its staff), note entry by
// click among them. The symbol map must not fill with the keys of the copies let go, and
// a command that cannot get keys must be refused whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "EnteredLargeScore.h"
#include "Host.h"
#include "RandomEditContext.h"
#include "StreamFixture.h"
#include "model/QNSystem.h"
#include "model/SelRect.h"

namespace {

using editfuzz::Ctx;
using editfuzz::Rng;
using editfuzz::Shown;

using editfuzz::MapUse;
using editfuzz::MapUseOf;

// The large score entered, laid out, saved and opened again, as a user's file is.
std::unique_ptr<CQNDoc> OpenedLargeScore(short staves, LONG measures) {
    auto entered = host::EnterLargeScore(staves, measures);
    if (!entered) return nullptr;
    host::LayOut(*entered);
    auto doc = Loaded(ExpectSaved(*entered));
    if (!doc) return nullptr;
    doc->m_FileInfo = entered->m_FileInfo;
    host::DrawOnce(*doc);
    return doc;
}

void SelectMeasure(CQNDoc& doc, CQNMeas* meas) {
    RECT all{0, 0, 2000, 2000};
    doc.RemoveAllSelRect(1, 0);
    doc.AddSelRect(SELRECT_MEAS, &all, meas, nullptr, doc.GetBlockByMeas(meas));
}

// Where two streams part: -1 when they are equal.
long Parting(const streambytes::Bytes& a, const streambytes::Bytes& b) {
    if (a == b) return -1;
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return static_cast<long>(ia - a.begin());
}

// One command of the mix on a measure the first page shows: a click that enters a note,
// or a one-measure command with its own step on the selected measure.
struct Planned {
    int kind = 0;
    size_t shown = 0;  // among the first page's ordinary measures
    short x = 0, y = 0;
    int value = 0;
};

std::vector<Shown> Ordinary(CQNDoc& doc, Rng& rng) {
    BYTE* clip = nullptr;
    DWORD clipSize = 0;
    Ctx ctx{doc, rng, clip, clipSize, std::nullopt, {}, {}, 0};
    std::vector<Shown> shown = ctx.ShownOn(0);
    std::erase_if(shown, [](const Shown& s) { return s.ossia; });
    return shown;
}

Planned Plan(CQNDoc& doc, Rng& rng, int kind) {
    Planned p;
    p.kind = kind;
    const size_t n = Ordinary(doc, rng).size();
    p.shown = n ? static_cast<size_t>(rng.Int(0, static_cast<int>(n) - 1)) : 0;
    p.x = static_cast<short>(rng.Int(0, 255));
    // Half the clicks fall on a note's time, where a note of another pitch joins it as a
    // chord: a measure full of notes still takes those.
    if (kind == 0 && n > 0 && rng.Chance(50)) {
        const std::vector<Shown> shown = Ordinary(doc, rng);
        const std::vector<CQNMsg*> notes = Ctx::Events(shown[p.shown].meas, true);
        if (!notes.empty()) p.x = notes[static_cast<size_t>(rng.Int(0, static_cast<int>(notes.size()) - 1))]->m_nX;
    }
    p.y = static_cast<short>(-rng.Int(0, 8) * doc.m_nLineSpace / 2);
    p.value = kind == 0 || kind == 2 ? rng.Int(3, 5) : kind == 1 ? rng.Int(20, 120) : rng.Int(1, 6);
    return p;
}

// Runs the planned command; true when the score changed. clickKept: a click's note.
bool Apply(CQNDoc& doc, const Planned& p, bool& clickKept) {
    Rng unused(0);
    const std::vector<Shown> shown = Ordinary(doc, unused);
    if (p.shown >= shown.size()) return false;
    const Shown& s = shown[p.shown];
    const auto before = ExpectSaved(doc);
    doc.RemoveAllSelRect(1, 0);
    if (p.kind == 0) {
        doc.JumpToPage(0);
        const POINT pt = Ctx::At(s, p.x, p.y);
        clickKept = doc.GetPointedNearMeas(pt, nullptr, 1, nullptr) &&
                    doc.InsertNewNoteMsg(pt, QNMSG_NOTE, 0, static_cast<WORD>(p.value), 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0);
    } else {
        SelectMeasure(doc, s.meas);
        switch (p.kind) {
            case 1: doc.SetVelocitySelNote(0, static_cast<short>(p.value), 0, 1); break;
            case 2: doc.ChangeDurationSelNote(1, p.value, 1, 0, -1, 0); break;
            case 3: doc.AddNoteMarkOnSelNote(0, 0, QNMSG_MARK, static_cast<WORD>(p.value)); break;
            default: doc.DeleteMsgOnSelRect(0); break;
        }
        doc.RemoveAllSelRect(1, 0);
    }
    return ExpectSaved(doc) != before;
}

bool RunCommand(CQNDoc& doc, Rng& rng, int kind, bool& clickKept) { return Apply(doc, Plan(doc, rng, kind), clickKept); }

struct LongRun {
    int slots = -1;  // the map's at the end
    int changed = 0, clicks = 0;
};

// Runs n commands on the opened large score, each followed by an undo and a redo that
// must give the scores before and after it exactly: clicks only, or clicks and the
// one-measure commands in turn. The map stays within a small multiple of what it holds
// after every command, and every click a fresh load of the score takes is kept (once
// the measures fill up, clicks are refused as on a fresh load).
LongRun RunLongEditing(short staves, LONG measures, int n, bool clicksOnly, uint64_t seed) {
    LongRun run;
    auto doc = OpenedLargeScore(staves, measures);
    EXPECT_NE(doc, nullptr);
    if (!doc) return run;
    Rng rng(seed);
    const MapUse start = MapUseOf(*doc);
    int changed = 0, clicks = 0;
    auto before = CanonicalBytes(*doc);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE("command " + std::to_string(i));
        const int kind = clicksOnly || i % 2 == 0 ? 0 : 1 + (i / 2) % 4;
        const Planned plan = Plan(*doc, rng, kind);
        bool clickKept = false;
        if (!Apply(*doc, plan, clickKept)) {
            // Refused: so must a fresh load of the same score refuse it.
            auto fresh = Loaded(before);
            EXPECT_NE(fresh, nullptr);
            if (!fresh) return run;
            fresh->m_FileInfo = doc->m_FileInfo;
            host::DrawOnce(*fresh);
            bool freshKept = false;
            EXPECT_FALSE(Apply(*fresh, plan, freshKept)) << "refused a command a fresh load of the score accepts";
            if (::testing::Test::HasFailure()) return run;
            continue;
        }
        ++changed;
        clicks += kind == 0 && clickKept;
        const auto after = CanonicalBytes(*doc);
        EXPECT_EQ(doc->Feedback(), 1);
        EXPECT_EQ(Parting(CanonicalBytes(*doc), before), -1) << "undo";
        EXPECT_EQ(doc->Feedback(), 1);
        EXPECT_EQ(Parting(CanonicalBytes(*doc), after), -1) << "redo";
        before = after;
        const MapUse use = MapUseOf(*doc);
        EXPECT_LE(use.slots, 4 * use.symbols + 8192) << use.symbols << " symbols";
        if (::testing::Test::HasFailure()) return run;
    }
    // However many commands ran, the map is no larger than a few copies of the score.
    const MapUse end = MapUseOf(*doc);
    EXPECT_LE(end.slots, 4 * std::max(start.symbols, end.symbols) + 8192);
    run.slots = static_cast<int>(end.slots);
    run.changed = changed;
    run.clicks = clicks;
    return run;
}

}  // namespace

// Each command copies a whole staff for its step and adds symbols after the copy; the
// next command lets the copy go. The keys of the copies must come back into use.
TEST(LongEditingTest, ManyStaffCopyingCommandsKeepTheMapBoundedAndEveryUndoExact) {
    const LongRun run = RunLongEditing(2, 12, 80, false, 97);
    EXPECT_GT(run.slots, 0);
    EXPECT_GT(run.changed, 40);
    EXPECT_GT(run.clicks, 20);
}

// The same at the length a user reaches (KESTRUNE_LONG_EDIT="staves measures commands
// clicks|mix", e.g. "2 1600 500 clicks"): prints the map's size at the end.
TEST(LongEditingTest, DISABLED_AsLongAsTold) {
    const char* how = std::getenv("KESTRUNE_LONG_EDIT");
    int staves = 4, measures = 60, n = 1000;
    char mode[16] = "clicks";
    if (how) std::sscanf(how, "%d %d %d %15s", &staves, &measures, &n, mode);
    const LongRun run = RunLongEditing(static_cast<short>(staves), measures, n, std::string(mode) != "mix", 1);
    std::printf("long editing: %d staves x %d measures, %d commands (%s): %d changed the score, %d clicks kept a note, "
                "%d map slots at the end\n",
                staves, measures, n, mode, run.changed, run.clicks, run.slots);
}

// A map so full that a command's staff copy finds no keys: the command is refused before
// it changes anything, the step of the command before it stays (undo still gives its
// score back) and the host hears of it; once keys are free again, commands work.
TEST(LongEditingTest, ACommandShortOfKeysIsRefusedWholeAndKeepsTheStepBefore) {
    auto doc = OpenedLargeScore(2, 12);
    ASSERT_NE(doc, nullptr);
    Rng rng(11);
    CQNSystem* score = doc->MainSystem();
    const auto original = CanonicalBytes(*doc);
    bool clickKept = false;
    ASSERT_TRUE(RunCommand(*doc, rng, 1, clickKept));
    const auto edited = CanonicalBytes(*doc);

    // The map's end brought so near that a copy of a staff no longer fits besides the
    // keys kept for a command's own symbols.
    score->m_dwKeyLimit -= score->KeyRoom() - (kCopyKeyReserve + 16);
    platform::ClearEventLog();
    for (int kind = 1; kind <= 3; ++kind) {
        SCOPED_TRACE(kind);
        const auto before = CanonicalBytes(*doc);
        EXPECT_FALSE(RunCommand(*doc, rng, kind, clickKept));
        EXPECT_EQ(Parting(CanonicalBytes(*doc), before), -1);
    }
    bool told = false;
    for (const platform::HostEvent& e : platform::EventLog()) told |= e.text.find("Out of Memory") != std::string::npos;
    EXPECT_TRUE(told);
    // The step before the refusals still undoes and redoes.
    ASSERT_EQ(doc->Feedback(), 1);
    EXPECT_EQ(Parting(CanonicalBytes(*doc), original), -1);
    ASSERT_EQ(doc->Feedback(), 1);
    EXPECT_EQ(Parting(CanonicalBytes(*doc), edited), -1);

    score->m_dwKeyLimit = kMaxMapKey;
    doc->ResetBackup();
    const auto before = CanonicalBytes(*doc);
    ASSERT_TRUE(RunCommand(*doc, rng, 1, clickKept));
    ASSERT_EQ(doc->Feedback(), 1);
    EXPECT_EQ(Parting(CanonicalBytes(*doc), before), -1);
}
