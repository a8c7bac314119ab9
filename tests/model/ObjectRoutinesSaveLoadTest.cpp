// Every public routine of the score's classes that changes the score (ObjectRoutines.h),
// called as a host calls it on the start scores of the random-edit test at each target:
// the score still saves, the save loads, and the load saves the same bytes again; a
// screen pass after the routine reads nothing freed. A copy onto itself returns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DocFixture.h"
#include "HostEntry.h"
#include "ObjectRoutines.h"
#include "StreamFixture.h"
#include "StreamRecordMap.h"

namespace {

using Bytes = streambytes::Bytes;

// The saved scores the random-edit test starts from (tests/data), and the smallest score:
// one staff, one note.
constexpr const char* kStartScores[] = {"voice-cello.stream",      "score.stream",
                                        "entry.stream",            "clef-drum-staves.stream",
                                        "paste-cross-staff.stream", "join-after-draw.stream"};

Bytes ReadFile(const std::string& name) {
    Bytes bytes;
    const std::string path = std::string(KESTRUNE_TEST_DATA_DIR) + "/" + name;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        for (int ch; (ch = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<BYTE>(ch));
        std::fclose(f);
    }
    return bytes;
}

Bytes OneNoteScore() {
    CQNDoc doc;
    doc.SetScoreFontSize(10);
    EXPECT_EQ(doc.CreateDocument(1, 4, 1, 4, 4), 1);
    host::DrawOnce(doc);
    EXPECT_NE(host::Note(doc, 0, 0, 0, 3, 4), nullptr);
    return ExpectSaved(doc);
}

// Routines that leave what a load settles as it reads (start and play times, a note's
// MIDI block, a beam or chord left empty, a reference only the host holds, a symbol no
// entry owns): their save loads, but the load saves it settled. Every other routine's
// save is a fixed point of load and save.
bool LoadSettles(const std::string& name) {
    static const char* const kSettled[] = {
        "CQNObject::TemporaryMsg", "CQNObject::TakeMsgEntry", "CQNObject::ClearHead", "CQNObject::RemoveAllMsg",
        "CQNObject::RemoveMsgAt", "CQNMeas::RemoveAt", "CQNMeas::DeleteTimeRange", "CQNMeas::ProcInRect",
        "CQNMeas::InsertMsgByLeftShift", "CQNMeas::NoteBelongToUpDownStaffForCrossBeam",
        "CQNMeas::GetNotePosByStartTime then SetNotePosByStartTime", "CQNMeas::DeleteMsg symbol",
        // A copy of a neighbour's symbols is timed by the load; a system's ticks per
        // quarter are not stored (a read keeps 240).
        "CQNMeas::CreateFrom", "CQNSystem::Copy", "CQNMsg::CreateFrom", "CQNMsg::CopyToParent", "CQNMsg::CreateBeam",
        "CQNMsg::operator=", "CQNMsg::Load neighbour's record", "CQNSystem::RemoveMsgFromMap",
        // Times, voices, tuplets and grace notes of one symbol: the load re-times its measure.
        "CQNMsg::UpdateStartTime", "CQNMsg::SetStartTimeByXPos", "CQNMsg::MakeGraceNote", "CQNMsg::SetTuplet",
        "CQNMsg::ChangeVoice", "CQNMsg::CalcNoteRestKind",
        // An old chord form put in as it is: the load converts it to a chord symbol.
        "CQNMsg::TextToQNMsg", "CQNMsg::FretDataToMsg",
        // Measures gone from every staff while the lines still count them: the load lays
        // the lines out again.
        "CQNSystem::RemoveMeas", "CQNStaff::RemoveMeas", "CQNBlock::AddStaff not shown",
        // Chords and beams taken apart or joined by hand: the load re-times and re-sorts.
        "CQNMeas::DisAssembleChord range", "CQNMeas::DisAssembleChord voice", "CQNMeas::InsertNoteMsg", "CQNMsg::AddMsg",
        "CQNMsg::RemoveAt", "CQNMsg::SetNotePos", "CQNMsg::AddMsgToBeam", "CQNMsg::AddMsgToChord", "CQNMsg::DeleteTimeRange",
    };
    for (const char* s : kSettled)
        if (name == s) return true;
    return false;
}

const char* TargetName(objroutines::Target t) {
    switch (t) {
        case objroutines::Target::Notes: return "notes";
        case objroutines::Target::Empty: return "empty";
        case objroutines::Target::Last: return "last";
        case objroutines::Target::BeamOrChord: return "beam or chord";
        case objroutines::Target::TieOrOssia: return "tie or ossia";
    }
    return "?";
}

struct Start {
    std::string name;
    Bytes bytes;
};

std::vector<Start> StartScores() {
    std::vector<Start> v;
    v.push_back({"one-note", OneNoteScore()});
    for (const char* name : kStartScores) v.push_back({name, ReadFile(name)});
    return v;
}

// The record of the first byte past the length field where two saves differ.
std::string Parting(CQNDoc& doc, const Bytes& a, const Bytes& b) {
    size_t at = 4;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    return streammap::RecordAt(doc, at);
}

// What goes wrong when the routine has run at the target of a score loaded from the bytes;
// empty when nothing does, "skip" when the routine found nothing there.
std::string RunOne(const Bytes& bytes, const objroutines::Routine& r, objroutines::Target at) {
    auto doc = Loaded(bytes);
    if (!doc) return "the start score does not load";
    host::DrawOnce(*doc);
    if (!r.run(*doc, at)) return "skip";
    host::DrawOnce(*doc);
    short saved = 0;
    const Bytes first = SaveBytes(*doc, &saved);
    if (saved != 1) return "save gives " + std::to_string(saved);
    auto again = std::make_unique<CQNDoc>();
    const short loaded = LoadBytes(*again, first);
    if (loaded != 1) return "the save reported success, its load gives " + std::to_string(loaded);
    short resaved = 0;
    const Bytes second = SaveBytes(*again, &resaved);
    if (resaved != 1) return "the load does not save: " + std::to_string(resaved);
    if (second != first && !LoadSettles(r.name))
        return "the save is not what its load saves (" + std::to_string(first.size()) + " / " + std::to_string(second.size()) +
               " bytes; from " + Parting(*doc, first, second) + ")";
    return "";
}

// OBJROUTINES_ONLY (a part of a routine's name) runs the routines that match alone;
// OBJROUTINES_SKIP (parts separated by commas) leaves those that match out.
bool Chosen(const char* name) {
    const std::string n = name;
    if (const char* only = std::getenv("OBJROUTINES_ONLY"); only && n.find(only) == std::string::npos) return false;
    if (const char* skip = std::getenv("OBJROUTINES_SKIP")) {
        const std::string list = skip;
        for (size_t from = 0; from <= list.size();) {
            const size_t to = std::min(list.find(',', from), list.size());
            if (to > from && n.find(list.substr(from, to - from)) != std::string::npos) return false;
            from = to + 1;
        }
    }
    return true;
}

class ObjectRoutinesSaveLoadTest : public PlatformTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(ObjectRoutinesSaveLoadTest, EveryRoutineAtEveryTargetLeavesAScoreThatSavesAndLoads) {
    const std::vector<Start> scores = StartScores();
    ASSERT_LT(GetParam(), scores.size());
    const Start& start = scores[GetParam()];
    ASSERT_FALSE(start.bytes.empty()) << start.name;
    ASSERT_TRUE(Loaded(start.bytes)) << start.name;
    int ran = 0, skipped = 0;
    for (const objroutines::Routine& r : objroutines::Routines())
        for (objroutines::Target at : objroutines::kTargets) {
            if (!Chosen(r.name)) continue;
            if (std::getenv("OBJROUTINES_TRACE")) std::fprintf(stderr, "%s at %s\n", r.name, TargetName(at));
            const std::string what = RunOne(start.bytes, r, at);
            if (what == "skip") {
                ++skipped;
                continue;
            }
            ++ran;
            EXPECT_EQ(what, "") << r.name << " on " << start.name << " at " << TargetName(at);
        }
    std::printf("%s: %d runs, %d skipped\n", start.name.c_str(), ran, skipped);
}

// The same routines one after another on one score, as a host calls them, at each
// target in turn: whatever the routines before left (a pending undo step naming what a
// later one deletes, copies of copies), after each the screen draws (reading nothing
// freed), the score saves, and the save loads.
void RoutinesInTurn(const Start& start, objroutines::Target at) {
    auto doc = Loaded(start.bytes);
    ASSERT_TRUE(doc) << start.name;
    host::DrawOnce(*doc);
    int ran = 0;
    for (const objroutines::Routine& r : objroutines::Routines()) {
        if (!Chosen(r.name) || !r.run(*doc, at)) continue;
        ++ran;
        host::DrawOnce(*doc);
        short saved = 0;
        const Bytes bytes = SaveBytes(*doc, &saved);
        ASSERT_EQ(saved, 1) << r.name << " (after " << ran << " routines) on " << start.name << " at " << TargetName(at);
        auto again = std::make_unique<CQNDoc>();
        ASSERT_EQ(LoadBytes(*again, bytes), 1) << r.name << " on " << start.name << " at " << TargetName(at);
    }
    std::printf("%s at %s: %d routines in turn\n", start.name.c_str(), TargetName(at), ran);
}

class ObjectRoutinesInTurnTest : public PlatformTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(ObjectRoutinesInTurnTest, EveryRoutineInTurnLeavesAScoreThatSavesAndLoads) {
    const std::vector<Start> scores = StartScores();
    ASSERT_LT(GetParam(), scores.size());
    for (objroutines::Target at : objroutines::kTargets) {
        SCOPED_TRACE(TargetName(at));
        RoutinesInTurn(scores[GetParam()], at);
    }
}

INSTANTIATE_TEST_SUITE_P(StartScores, ObjectRoutinesSaveLoadTest, ::testing::Range<size_t>(0, 7));
INSTANTIATE_TEST_SUITE_P(StartScores, ObjectRoutinesInTurnTest, ::testing::Range<size_t>(0, 7));

// The same routine at the same target of two documents loaded from the same bytes does
// the same: the table is deterministic (the print-twin test relies on it).
TEST(ObjectRoutinesTableTest, TheSameCallOnTwoLoadsOfTheSameBytesSavesTheSame) {
    const Bytes bytes = ReadFile("entry.stream");
    ASSERT_FALSE(bytes.empty());
    for (const objroutines::Routine& r : objroutines::Routines()) {
        if (!Chosen(r.name)) continue;
        auto a = Loaded(bytes), b = Loaded(bytes);
        ASSERT_TRUE(a && b);
        const bool ra = r.run(*a, objroutines::Target::Notes);
        const bool rb = r.run(*b, objroutines::Target::Notes);
        EXPECT_EQ(ra, rb) << r.name;
        if (ra && rb) {
            EXPECT_TRUE(SaveBytes(*a) == SaveBytes(*b)) << r.name;
        }
    }
}

// Every routine of the table has a name of its own.
TEST(ObjectRoutinesTableTest, NamesAreUnique) {
    std::map<std::string, int> seen;
    for (const objroutines::Routine& r : objroutines::Routines()) EXPECT_EQ(seen[r.name]++, 0) << r.name;
    EXPECT_GT(seen.size(), 150u);
}

}  // namespace

namespace {

// The cases the table met first, each on the smallest score that shows it: one staff
// (two for the staff removal), one note.
class RoutineMendsTest : public PlatformTest {
protected:
    std::unique_ptr<CQNDoc> Score(short staves) {
        auto d = std::make_unique<CQNDoc>();
        d->SetScoreFontSize(10);
        EXPECT_EQ(d->CreateDocument(staves, 4, 1, 4, 4), 1);
        host::DrawOnce(*d);
        note = host::Note(*d, 0, 0, 0, 3, 4);
        EXPECT_NE(note, nullptr);
        return d;
    }
    static CQNSystem* System(CQNDoc& d) { return d.m_arrSystem.GetAt(0); }
    // Saved and loaded back: the load's result (the save's when that fails).
    static short SaveLoad(CQNDoc& d) {
        short saved = 0;
        const Bytes bytes = SaveBytes(d, &saved);
        if (saved != 1) return saved;
        CQNDoc again;
        return LoadBytes(again, bytes);
    }
    CQNMsg* note = nullptr;
};

TEST_F(RoutineMendsTest, ACopyToTheStaffTakesAKeyOfItsOwnAndTheScoreStillLoads) {
    auto d = Score(1);
    CQNStaff* staff = System(*d)->GetStaff(0);
    CQNMeas* meas = staff->GetMeas(0);
    const DWORD key = note->m_dwKey;
    EXPECT_EQ(meas->CopyToStaff(staff, 0, 255), 1);
    ASSERT_EQ(staff->GetMsgNum(), 1);
    EXPECT_NE(staff->m_arrMsgEntry.GetAt(0)->dwKey, key);
    EXPECT_EQ(System(*d)->GetMsgFromMap(key), note);  // the source stays under its key
    EXPECT_EQ(SaveLoad(*d), 1);
}

TEST_F(RoutineMendsTest, AMeasureMadeFromItsNeighbourCopiesUnderNewKeys) {
    auto d = Score(1);
    CQNMeas* first = System(*d)->GetMeas(0, 0);
    CQNMeas* second = System(*d)->GetMeas(0, 1);
    EXPECT_EQ(second->CreateFrom(first), 1);
    EXPECT_EQ(System(*d)->GetMsgFromMap(note->m_dwKey), note);
    EXPECT_EQ(first->GetMsg(0), note);
    EXPECT_EQ(SaveLoad(*d), 1);
}

// An old record names symbols by key and carries none: into a live score its owning
// entries would be second owners, so it is refused and the object stays as it was.
TEST_F(RoutineMendsTest, AnOldRecordWithOwningEntriesIsRefusedInALiveScore) {
    auto d = Score(1);
    CQNMeas* meas = System(*d)->GetMeas(0, 0);
    CQNStaff* staff = System(*d)->GetStaff(0);
    const short children = meas->GetMsgNum();
    for (int round = 0; round < 2; ++round) {
        CMemFile file;
        ASSERT_GE(round == 0 ? meas->Save(&file) : staff->Save(&file), 0);
        file.SeekToBegin();
        EXPECT_LT(round == 0 ? meas->Load(&file) : staff->Load(&file), 0);
    }
    EXPECT_EQ(meas->GetMsgNum(), children);
    EXPECT_EQ(staff->GetMeasNum(), 4);
    // A symbol's own record keeps the key its map holds it under.
    CQNMeas* empty = System(*d)->GetMeas(0, 1);
    CMemFile file;
    ASSERT_GE(empty->Save(&file), 0);
    file.SeekToBegin();
    EXPECT_GT(empty->Load(&file), 0);  // no entries: nothing to refuse
    CMemFile symbol;
    CQNMsg other;
    other.m_byKind = QNMSG_NOTE;
    other.m_dwKey = note->m_dwKey + 40;
    ASSERT_GE(other.Save(&symbol), 0);
    const DWORD key = note->m_dwKey;
    symbol.SeekToBegin();
    EXPECT_GT(note->Load(&symbol), 0);
    EXPECT_EQ(note->m_dwKey, key);
    EXPECT_EQ(SaveLoad(*d), 1);
}

// A line shows a staff once; AddStaff and InsertStaff of a shown staff answer where it
// is and change nothing.
TEST_F(RoutineMendsTest, AStaffTheLineShowsIsNotAddedAgain) {
    auto d = Score(1);
    CQNBlock* line = d->GetPage(0)->GetBlock(0);
    CQNStaff* staff = System(*d)->GetStaff(0);
    EXPECT_EQ(line->AddStaff(staff), 1);
    EXPECT_EQ(line->InsertStaff(0, staff), 0);
    EXPECT_EQ(line->GetStaffNum(), 1);
    EXPECT_EQ(line->m_arrStaffY.GetSize(), 1);
    EXPECT_EQ(SaveLoad(*d), 1);
}

// A staff goes from the system only once no line shows it.
TEST_F(RoutineMendsTest, AStaffALineShowsIsNotRemovedFromTheSystem) {
    auto d = Score(2);
    CQNSystem* sys = System(*d);
    EXPECT_EQ(sys->RemoveStaff(1, 1), -1);
    EXPECT_EQ(sys->GetStaffNum(), 2);
    host::DrawOnce(*d);
    EXPECT_EQ(SaveLoad(*d), 1);
    CQNStaff* last = sys->GetStaff(1);
    for (short p = 0; p < d->GetPageNum(); ++p)
        for (short b = 0; b < d->GetPage(p)->GetBlockNum(); ++b) EXPECT_EQ(d->GetPage(p)->GetBlock(b)->DeleteStaff(last), 1);
    EXPECT_EQ(sys->RemoveStaff(1, 1), 1);
    host::DrawOnce(*d);
    EXPECT_EQ(SaveLoad(*d), 1);
}

// Measures deleted with a tie hanging on them: no symbol left names a deleted measure or
// symbol as its parent. A tie whose end note went stays with its start note (one across
// staves, hung from its end note, takes its start note as its parent); one that a host's
// copy of a note's object part gave a deleted measure as its parent, and no start, comes
// off its end note, bit and all. The score then draws, saves and loads.
TEST_F(RoutineMendsTest, NoTieNamesWhatDeletedMeasuresTookAway) {
    struct Case {
        const char* name;
        short staves;
        // Sets the note that stays (the tie's start, when it is kept) and its end note.
        bool (*tie)(CQNDoc&, CQNMsg*& start, CQNMsg*& end);
        void (*remove)(CQNDoc&);
        bool kept;
    };
    // Two notes of one staff, tied from measure 2 to measure 3.
    auto onOneStaff = [](CQNDoc& d, CQNMsg*& start, CQNMsg*& end) {
        start = host::Note(d, 0, 1, 0, 3, 4);
        end = host::Note(d, 0, 2, 0, 3, 4);
        return host::Tie(d, start, end);
    };
    // A tie across staves, hung as the editor hangs a curve: owned by its start note
    // (staff 2), listed by its end note (staff 1), which it takes as its parent.
    auto acrossStaves = [](CQNDoc& d, CQNMsg*& start, CQNMsg*& end) {
        start = host::Note(d, 1, 1, 0, 3, 4);
        end = host::Note(d, 0, 1, 0, 3, 4);
        if (!start || !end) return false;
        auto* tie = new CQNMsg;
        tie->Initialize(System(d), QNOBJ_MSG);
        tie->m_byKind = QNMSG_TIE;
        tie->m_byVoice = 1;
        tie->m_lValue = static_cast<LONG>(start->m_dwKey);
        tie->m_lNoteHeight = static_cast<LONG>(end->m_dwKey);
        if (start->AddMsg(tie, 1, 1) < 0) {
            delete tie;
            return false;
        }
        start->m_wFlags |= QNFLAG_TIE_FIRST;
        end->m_wFlags |= QNFLAG_TIE_LAST;
        return end->AddMsg(tie, 0, 1) >= 0;
    };
    // The staff of the end note made a copy of the other staff, as a host writes back a
    // staff's values it edited.
    auto assignStaff = [](CQNDoc& d) {
        CQNStaff value;
        value = *System(d)->GetStaff(1);
        *System(d)->GetStaff(0) = value;
    };
    const Case cases[] = {
        {"the staff's RemoveMeas", 1, onOneStaff, [](CQNDoc& d) { EXPECT_EQ(System(d)->GetStaff(0)->RemoveMeas(2, 1), 1); },
         true},
        {"a staff assignment, the tie across staves", 2, acrossStaves, assignStaff, true},
        {"a staff assignment, the tie naming a measure of the staff", 2,
         [](CQNDoc& d, CQNMsg*& start, CQNMsg*& end) {
             if (!host::Tie(d, start = host::Note(d, 1, 1, 0, 3, 4), end = host::Note(d, 1, 2, 0, 3, 4))) return false;
             CQNMsg* tie = start->GetMsg(start->GetTieIndex(1));
             CQNMsg* other = host::Note(d, 0, 1, 0, 3, 4);
             if (!tie || !other) return false;
             tie->CQNObject::Copy(*other);  // its parent: measure 2 of staff 1
             start = end;  // the copy cleared its start: the end note is the one it names
             return true;
         },
         assignStaff, false},
        {"a staff assignment, the tie between notes that stay naming a measure of the staff", 2,
         [](CQNDoc& d, CQNMsg*& start, CQNMsg*& end) {
             if (!host::Tie(d, start = host::Note(d, 1, 1, 0, 3, 4), end = host::Note(d, 1, 2, 0, 3, 4))) return false;
             CQNMsg* tie = start->GetMsg(start->GetTieIndex(1));
             if (!tie) return false;
             tie->m_pParent = System(d)->GetMeas(0, 1);
             tie->m_byParentType = QNOBJ_MEAS;
             return true;
         },
         assignStaff, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = Score(c.staves);
        CQNMsg* start = nullptr;
        CQNMsg* end = nullptr;
        ASSERT_TRUE(c.tie(*d, start, end));
        host::DrawOnce(*d);
        c.remove(*d);
        // What is left: the staves, their measures and the symbols these hold (owned or
        // listed); every symbol's parent is one of them. Parents are compared, never
        // followed.
        CQNSystem* sys = System(*d);
        std::vector<const CQNObject*> live;
        std::vector<CQNMsg*> symbols;
        for (short s = 0; s < sys->GetStaffNum(); ++s)
            for (LONG m = 0; m < sys->GetStaff(s)->GetMeasNum(); ++m) live.push_back(sys->GetStaff(s)->GetMeas(m));
        for (size_t i = 0; i < live.size(); ++i)
            for (int e = 0; e < live[i]->m_arrMsgEntry.GetSize(); ++e)
                if (CQNMsg* p = sys->GetMsgFromMap(live[i]->m_arrMsgEntry.GetAt(e)->dwKey);
                    p && std::find(live.begin(), live.end(), p) == live.end()) {
                    live.push_back(p);
                    symbols.push_back(p);
                }
        int ties = 0;
        for (const CQNMsg* p : symbols) {
            EXPECT_NE(std::find(live.begin(), live.end(), p->m_pParent), live.end()) << "kind " << int(p->m_byKind);
            if (p->m_byKind != QNMSG_TIE) continue;
            ++ties;
            EXPECT_EQ(p->m_pParent, start);
            EXPECT_EQ(p->m_lValue, static_cast<LONG>(start->m_dwKey));
            // Its end: a note that stays, or nothing.
            const CQNMsg* pEnd = sys->GetMsgFromMap(static_cast<DWORD>(p->m_lNoteHeight));
            EXPECT_TRUE(!pEnd || std::find(symbols.begin(), symbols.end(), pEnd) != symbols.end());
        }
        EXPECT_EQ(ties, c.kept ? 1 : 0);
        ASSERT_NE(std::find(symbols.begin(), symbols.end(), start), symbols.end());
        EXPECT_EQ(start->m_wFlags & (QNFLAG_TIE_FIRST | QNFLAG_TIE_LAST), c.kept ? QNFLAG_TIE_FIRST : 0);
        host::DrawOnce(*d);
        EXPECT_EQ(SaveLoad(*d), 1);
    }
}

TEST_F(RoutineMendsTest, APageLayoutCopiedFromItselfChangesNothing) {
    auto d = Score(1);
    CQNPage* page = d->GetPage(0);
    const short lines = page->GetBlockNum();
    EXPECT_EQ(page->CopyBlockLayoutFrom(page), 1);
    EXPECT_EQ(page->GetBlockNum(), lines);
}

// What the reader refuses is caught as the score is written: a symbol owned twice, a
// staff shown twice on a line. The save reports the failure.
TEST_F(RoutineMendsTest, ASaveOfWhatTheLoadRefusesFails) {
    {
        auto d = Score(1);
        CQNMeas* other = System(*d)->GetMeas(0, 1);
        ASSERT_GE(other->InsertMsg(0, note, 1, 0), 0);  // a second owner
        short saved = 0;
        SaveBytes(*d, &saved);
        EXPECT_NE(saved, 1);
        other->m_arrMsgEntry.GetAt(0)->byOwned = 0;  // let the first owner free it alone
        other->RemoveMsgAt(0);
    }
    {
        auto d = Score(1);
        CQNBlock* line = d->GetPage(0)->GetBlock(0);
        line->m_arrStaff.Add(line->GetStaff(0));
        line->m_arrStaffY.Add(line->m_arrStaffY[0]);
        short saved = 0;
        SaveBytes(*d, &saved);
        EXPECT_NE(saved, 1);
        line->m_arrStaff.RemoveAt(1);
        line->m_arrStaffY.RemoveAt(1);
    }
}

}  // namespace
