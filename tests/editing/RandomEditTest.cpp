// Long random sequences of edits, as a host drives the engine, each command on a random
// selection or the one the step before left: after every command the score keeps a page
// for its music and shows each measure once, equals its own
// reload, undoes and redoes exactly, is untouched by a refused command, and keeps no
// stale undo step; no symbol outlives the document. A bounded number of seeds runs
// here; scripts/edit-fuzz.sh runs as long as it is told (the disabled LongRun test).
// A finding prints its seed, step and command and a shrunk row for the table of
// ShrunkFindingsStayMended.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "AncoreFile.h"
#include "DocFixture.h"
#include "File.h"
#include "PrintTwins.h"
#include "RandomEditRunner.h"
#include "StreamRecordMap.h"
#include "UndoFixture.h"
#include "VarnokBuffer.h"
#include "import/EncDoc.h"
#include "import/EncImport.h"
#include "import/VarnokPage.h"
#include "model/QNBlock.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/ReadChecks.h"
#include "model/Switches.h"
#include "render/ScoreView.h"

namespace {

using editfuzz::Outcome;
using editfuzz::Score;
using editfuzz::Step;

constexpr int kTimeoutSeconds = 120;
// Scores the engine's demo saved (its piece, score and entry streams), kept as test data:
// start scores no code here builds.
constexpr const char* kDataScores[] = {"voice-cello.stream", "score.stream", "entry.stream"};
// Saved scores on which a host once found a crash or a lost change (kept as test data
// for their own regression tests): start scores that the others do not resemble, a
// drum staff among them and an imported song laid out anew.
constexpr const char* kCaseScores[] = {"clef-drum-staves.stream", "paste-cross-staff.stream",
                                       "join-after-draw.stream"};

// A setup as the fixtures give it: line spacing 10, lines 600 wide.
void Prepare(CQNDoc& doc, short linesPerPage) { editfuzz::PrepareSetup(doc, 3, linesPerPage); }

// The score as a host keeps it: saved, read back (twice, so that keys settle), shown.
Score Keep(const std::string& name, CQNDoc& doc) {
    Score s;
    s.name = name;
    s.setup = doc.m_FileInfo;
    s.bytes = ExpectSaved(doc);
    for (int round = 0; round < 2; ++round) {
        auto again = Loaded(s.bytes);
        if (!again) return s;
        again->m_FileInfo = s.setup;
        host::DrawOnce(*again);
        s.bytes = ExpectSaved(*again);
    }
    return s;
}

// Two pages of two lines of two staves, 12 measures of 4/4: quarters, beamed eighths and
// sixteenths above, halves below; a bass clef from the middle of measure 4; ties across
// a line and a page, a slur, lyrics, chord symbols, velocities, marks, a hairpin, an
// ossia line, and a text and a line on each page.
Score RichScore() {
    CQNDoc doc;
    Prepare(doc, 2);
    EXPECT_EQ(doc.CreateDocument(2, 12, 1, 4, 4), 1);
    host::DrawOnce(doc);
    std::vector<CQNMsg*> first, last;
    for (LONG m = 0; m < 12; ++m) {
        first.push_back(host::Note(doc, 0, m, 0, 3, 4));
        host::Note(doc, 0, m, 240, 4, 5);
        host::Note(doc, 0, m, 360, 4, 6);
        if (m == 1)
            for (int t : {480, 540, 600, 660}) host::Note(doc, 0, m, t, 5, 3);
        else
            host::Note(doc, 0, m, 480, 3, 3);
        last.push_back(host::Note(doc, 0, m, 720, 3, 4));
        host::Note(doc, 1, m, 0, 2, -2);
        host::Note(doc, 1, m, 480, 2, 0);
    }
    EXPECT_TRUE(host::Tie(doc, last[2], first[3]));
    EXPECT_TRUE(host::Tie(doc, last[5], first[6]));
    EXPECT_TRUE(host::Slur(doc, first[7], last[7]));
    for (int m : {0, 1, 6}) EXPECT_NE(host::Lyric(doc, first[static_cast<size_t>(m)], 0, "la"), nullptr);
    CQNMeas* clefMeas = doc.GetMeasure(4, 0, 0);
    EXPECT_EQ(doc.InsertNewClefMsg(clefMeas, 2, clefMeas->m_nContentX + clefMeas->m_nWidth / 2), 1);
    for (int m : {0, 7}) {
        CChordSymbol chord;
        chord.m_byVoice = 1;
        EXPECT_NE(doc.AddMsg(doc.GetMeasure(m, 0, 0), &chord, 1, 0), nullptr);
    }
    for (int m : {0, 1, 6, 7}) {
        RECT all{0, 0, 2000, 2000};
        CQNMeas* meas = doc.GetMeasure(m, 0, 0);
        doc.AddSelRect(SELRECT_MEAS, &all, meas, nullptr, doc.GetBlockByMeas(meas));
    }
    doc.SetVelocitySelNote(0, 70, 0, 1);
    doc.AddNoteMarkOnSelNote(0, 0, QNMSG_MARK, 3);
    doc.RemoveAllSelRect(1, 0);
    CQNMsg hairpin;
    hairpin.m_byKind = QNMSG_HAIRPIN;
    hairpin.m_byVoice = 1;
    hairpin.m_nX = 20;
    hairpin.m_nY = 50;
    hairpin.m_nCx = 120;
    EXPECT_NE(doc.InsertNewMsg(0, 0, &hairpin), nullptr);
    doc.JumpToPage(0);
    EXPECT_EQ(doc.InsertOssia(POINT{30, 900}, 0, 0, 2, 4, 0x0F, 0, 70), 1);
    for (short p = 0; p < 2; ++p) {
        EXPECT_NE(host::PageText(doc, *doc.GetPage(p), RECT{20, 10, 220, 40}, "Sans", {{"Allegro", 14, 1}}), nullptr);
        CQNMsg line;
        line.m_byKind = QNMSG_LINE;
        line.m_nX = 240;
        line.m_nY = 20;
        line.m_nCx = 60;
        EXPECT_NE(doc.AddMsg(doc.GetPage(p), &line, 0, 0), nullptr);
    }
    doc.MakeAllPageStaffName();
    doc.ResetBackup();
    return Keep("rich", doc);
}

// A song over a piano pair, 8 measures: G major turning to B flat major, 3/4 from
// measure 6; a melody with rests and a triplet, two voices in the right hand, halves
// and a whole note in the left; endings.
Score PianoScore() {
    CQNDoc doc;
    Prepare(doc, 3);
    EXPECT_EQ(doc.CreateDocument(3, 8, 1, 4, 4), 1);
    host::DrawOnce(doc);
    for (int s = 0; s < 3; ++s) {
        doc.ChangeKeySignature(0, 7, s, 1, 1, 0, 0);
        doc.ChangeKeySignature(4, 7, s, 2, 2, 0, 0);
    }
    EXPECT_EQ(doc.SetClefToMeas(2, 0, 2), 1);
    for (int i = 5; i < 8; ++i) doc.SetPakToMeas(i, 3, 4, i == 5 ? 1 : 0, 0, 1);
    for (LONG m = 0; m < 8; ++m) {
        const int len = m >= 5 ? 720 : 960;
        host::Note(doc, 0, m, 0, 3, static_cast<short>(4 + m % 3));
        host::Rest(doc, 0, m, 240, 3);
        host::Note(doc, 0, m, 480, 4, 6);
        host::Note(doc, 0, m, 600, 4, 5);
        if (len == 960) host::Note(doc, 0, m, 720, 3, 4);
        host::Note(doc, 1, m, 0, 2, 6, 1);
        host::Note(doc, 1, m, 0, 2, 2, 2);
        if (len == 960) host::Note(doc, 1, m, 480, 2, 3, 2);
        host::Note(doc, 2, m, 0, static_cast<WORD>(len == 960 ? 1 : 2), 2);
    }
    RECT all{0, 0, 2000, 2000};
    CQNMeas* m2 = doc.GetMeasure(2, 0, 0);
    doc.AddSelRect(SELRECT_MEAS, &all, m2, nullptr, doc.GetBlockByMeas(m2));
    doc.SetTuplet(1, 0x0302, 0, 0);
    doc.RemoveAllSelRect(1, 0);
    doc.SetMeasBarType(6, 6, -1, 2, 0);
    doc.JumpToMeas(1);
    doc.SetEndingRepeat(6, 6, 0, "1.", 0);
    doc.SetEndingRepeat(7, 7, 0, "2.", 0);
    host::NameStaves(doc, {"Voice", "Piano", ""});
    doc.ResetBackup();
    return Keep("piano", doc);
}

// A band of three staves, 6 measures of 4/4 over two pages: a melody with a triplet
// and beamed eighths, a bass, and a drum kit staff of bass drum, snare and hi-hat; an
// ossia line over the melody's last two measures on the second page.
Score DrumScore() {
    CQNDoc doc;
    Prepare(doc, 1);
    EXPECT_EQ(doc.CreateDocument(3, 6, 1, 4, 4), 1);
    doc.ChangeStaffType(2, 1004, 0, 0, 0);
    host::DrawOnce(doc);
    for (LONG m = 0; m < 6; ++m) {
        host::Note(doc, 0, m, 0, 3, static_cast<short>(4 + m % 3));
        host::Note(doc, 0, m, 240, 3, 6);
        host::Note(doc, 0, m, 480, 4, 5);
        host::Note(doc, 0, m, 600, 4, 4);
        host::Note(doc, 0, m, 720, 3, 3);
        host::Note(doc, 1, m, 0, 2, 2);
        host::Note(doc, 1, m, 480, 2, static_cast<short>(m % 2 ? 0 : 4));
        for (int t = 0; t < 960; t += 240) {
            host::Note(doc, 2, m, t, 3, static_cast<short>(t % 480 ? 5 : 1));
            host::Note(doc, 2, m, t, 3, 9);
        }
    }
    RECT all{0, 0, 2000, 2000};
    CQNMeas* m1 = doc.GetMeasure(1, 0, 0);
    doc.AddSelRect(SELRECT_MEAS, &all, m1, nullptr, doc.GetBlockByMeas(m1));
    doc.SetTuplet(1, 0x0302, 0, 0);
    doc.RemoveAllSelRect(1, 0);
    doc.JumpToPage(1);
    EXPECT_EQ(doc.InsertOssia(POINT{60, 520}, 0, 0, 4, 5, 0x0F, 0, 70), 1);
    host::NameStaves(doc, {"Melody", "Bass", "Drums"});
    doc.ResetBackup();
    return Keep("drums", doc);
}

// An "Ancore" file imported whole, as a host opens one: the song for voice and piano in
// one byte order, the small file of every record and chunk in the other.
Score AncoreScore(bool big) {
    CQNDoc doc;
    const ancore::Bytes bytes = ancore::Build(big ? ancore::SmallFile() : ancore::SongFile(), big);
    CMemFile file(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    CEncDoc enc;
    EXPECT_EQ(ImportAncoreFile(file, &enc, &doc, nullptr, &doc.m_View, nullptr), 1);
    g_bImportPlacement = 0;
    g_bTupletDelete = 1;
    doc.ResetBackup();
    return Keep(big ? "ancore-be" : "ancore", doc);
}

// A Varnok page taken in by both conversion passes: a tune in G over two staff lines.
Score VarnokScore() {
    CQNDoc doc;
    doc.SetScoreFontSize(9);
    doc.SetSymbolSize();
    const CQNCtrlTool& settings = doc.m_CtrlTool;
    doc.m_FileInfo.SetLogicPageInfo(POINT{settings.m_sizePaper.cx, settings.m_sizePaper.cy}, settings.m_rcMargin, 200,
                                    0, 10, 8, POINT{settings.m_lDpiX, settings.m_lDpiY});
    const varnok::Bytes buffer = varnok::Build(varnok::TunePage());
    CUPage page;
    EXPECT_EQ(doc.FirstConvertVarnokToQnc(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()), &page), 1);
    EXPECT_EQ(doc.SecondConvertVarnokToQnc(nullptr, &page), 1);
    doc.ResetBackup();
    return Keep("varnok", doc);
}

// A saved stream as a host opens it, with the engine's default page setup (the stream
// does not carry one); named by its path.
std::optional<Score> StreamScore(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    Score s;
    s.name = path;
    int ch;
    while ((ch = std::fgetc(f)) != EOF) s.bytes.push_back(static_cast<BYTE>(ch));
    std::fclose(f);
    CQNDoc defaults;
    s.setup = defaults.m_FileInfo;
    return s;
}

// The scores a run starts from: the fixtures', scores imported from the other formats,
// the demo's saved streams (test data), and the saved scores named in
// KESTRUNE_EDIT_SCORES (paths separated by colons). The seeds take turns over them by
// their remainder: CTest's seeds 1 to 6 start from the scores at 1 to 6, so the big-
// endian import (the same reader as the little-endian one) stands at 0; seed 43 starts
// from score.stream, at 7, and seed 10 from a saved case, at 10.
std::vector<Score> Scores() {
    std::vector<Score> scores{AncoreScore(true), PianoScore(), RichScore()};
    const auto data = [&](const char* name) {
        const std::string path = std::string(KESTRUNE_TEST_DATA_DIR) + "/" + name;
        if (auto s = StreamScore(path)) {
            s->name = name;
            scores.push_back(std::move(*s));
        } else {
            ADD_FAILURE() << "cannot read " << path;
        }
    };
    data(kDataScores[0]);
    scores.push_back(AncoreScore(false));
    scores.push_back(VarnokScore());
    scores.push_back(DrumScore());
    data(kDataScores[1]);
    data(kDataScores[2]);
    for (const char* name : kCaseScores) data(name);
    if (const char* env = std::getenv("KESTRUNE_EDIT_SCORES")) {
        std::string list = env;
        size_t from = 0;
        while (from <= list.size()) {
            const size_t to = std::min(list.find(':', from), list.size());
            const std::string path = list.substr(from, to - from);
            from = to + 1;
            if (path.empty()) continue;
            if (auto s = StreamScore(path))
                scores.push_back(std::move(*s));
            else
                ADD_FAILURE() << "cannot read " << path;
        }
    }
    return scores;
}

long EnvNumber(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

// The score a seed starts from: they take turns by the seed's remainder, unless
// KESTRUNE_EDIT_SCORE names one (to replay a long run's finding on its score).
const Score& Pick(const std::vector<Score>& scores, uint64_t seed) {
    if (const char* name = std::getenv("KESTRUNE_EDIT_SCORE"); name && *name)
        for (const Score& s : scores)
            if (s.name == name) return s;
    return scores[static_cast<size_t>(seed % scores.size())];
}

class RandomEditTest : public PlatformTest {
protected:
    // One seed's sequence on one of the scores; a finding is shrunk and reported. With
    // only, the checks it names alone (a long run's narrowing); the left-out checks that
    // fired go to dropped.
    bool RunSeed(const std::vector<Score>& scores, uint64_t seed, long& commands, editfuzz::KindTable* kinds,
                 const char* only = nullptr, std::string* dropped = nullptr) {
        const Score& score = Pick(scores, seed);
        // KESTRUNE_EDIT_FUZZ_STEPS gives every sequence that many commands, so that what
        // grows with the number of commands shows on one long sequence.
        const long nSteps = EnvNumber("KESTRUNE_EDIT_FUZZ_STEPS", 0);
        const std::vector<Step> steps = nSteps > 0 ? editfuzz::Sequence(seed, static_cast<int>(nSteps), static_cast<int>(nSteps))
                                                   : editfuzz::Sequence(seed);
        // A long sequence has a second for each command besides.
        const int timeout = kTimeoutSeconds + static_cast<int>(std::min(nSteps, 100000L));
        const Outcome o = editfuzz::RunIsolated(score, steps, timeout, false, only);
        commands += o.steps;
        if (kinds)
            for (const auto& [name, n] : o.kinds) {
                editfuzz::KindCounts& sum = (*kinds)[name];
                sum.ran += n.ran;
                sum.changed += n.changed;
                sum.stepped += n.stepped;
                sum.refused += n.refused;
                sum.undos += n.undos;
            }
        if (dropped) *dropped = o.dropped;
        if (!o.dropped.empty())
            std::printf("seed %llu on the %s score: left-out checks fired: %s\n", static_cast<unsigned long long>(seed),
                        score.name.c_str(), o.dropped.c_str());
        if (o.kind == Outcome::Clean) return true;
        if (EnvNumber("KESTRUNE_EDIT_NO_SHRINK", 0)) {
            ADD_FAILURE() << "seed " << seed << " on the " << score.name << " score: " << o.Describe();
            return false;
        }
        // Said at once: shrinking may take minutes, and a run stopped meanwhile keeps the finding.
        std::printf("found: seed %llu on the %s score: %s; shrinking\n", static_cast<unsigned long long>(seed),
                    score.name.c_str(), o.Describe().c_str());
        std::fflush(stdout);
        const std::vector<Step> shrunk = editfuzz::Shrink(score, steps, o, timeout, 300, only);
        const Outcome again = editfuzz::RunIsolated(score, shrunk, timeout, true, only);
        ADD_FAILURE() << "seed " << seed << " on the " << score.name << " score: " << o.Describe() << "\n  shrunk to "
                      << shrunk.size() << " steps: " << again.Describe() << "\n  " << editfuzz::Row(score.name, shrunk);
        return false;
    }
};

// The bounded run: one seed a test, so that the seeds run side by side; the seeds take
// turns on the start scores.
class RandomEditSeedTest : public RandomEditTest, public ::testing::WithParamInterface<int> {};

TEST_P(RandomEditSeedTest, SequenceKeepsTheScoreWhole) {
    long commands = 0;
    RunSeed(Scores(), static_cast<uint64_t>(GetParam()), commands, nullptr);
    std::printf("random edits: seed %d, %ld commands\n", GetParam(), commands);
}

// Seeds 1 to 6 start from the scores at 1 to 6; seed 10 from a saved case, and seed 43
// (a short sequence) from the demo's score.stream, which the seeds by their remainder
// do not reach.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomEditSeedTest, ::testing::Values(1, 2, 3, 4, 5, 6, 10, 43));

// Every command kind of the registry, on every start score, after each kind of pass at
// another resolution (a print at 300 dpi, a picture at 600 dpi, pictures of the pages at
// 600 dpi on two threads), against a twin without the pass: enumerated, not sampled. A
// gesture also runs under way across the pass. Each kind takes its selection and its own
// choices from its place in the registry, the same on both twins.
class TwinAfterPassTest : public RandomEditTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(TwinAfterPassTest, EveryCommandKindAfterEachPassDoesWhatItDoesWithout) {
    const std::vector<Score> scores = Scores();
    ASSERT_LT(GetParam(), scores.size());
    const Score& score = scores[GetParam()];
    auto doc = Loaded(score.bytes);
    ASSERT_NE(doc, nullptr) << score.name;
    doc->m_FileInfo = score.setup;
    host::DrawOnce(*doc);
    const std::vector<editfuzz::TwinPassAt> passes = {
        {editfuzz::TwinPass::Print, 300}, {editfuzz::TwinPass::Picture, 600}, {editfuzz::TwinPass::Threads, 600}};
    const std::vector<editfuzz::Command>& kinds = editfuzz::Commands();
    int judged = 0;
    for (size_t k = 0; k < kinds.size(); ++k) {
        if (!editfuzz::TakesTwin(kinds[k])) continue;
        const uint64_t seed = 0x9e3779b97f4a7c15ull * (k + 1) + GetParam();
        for (const int then : {0, 5}) {
            if (then == 5 && !editfuzz::GoesThroughADrag(kinds[k])) continue;
            editfuzz::Rng rng(seed);
            editfuzz::Ctx c{*doc, rng, nullptr, 0, std::nullopt, {}, {}, seed};
            const std::string problem =
                editfuzz::TwinAfterPass(c, kinds[k], then, static_cast<int>(k % 9), seed, passes);
            EXPECT_EQ(problem, "") << "on the " << score.name << " score";
            judged += static_cast<int>(passes.size());
        }
    }
    std::printf("twins on the %s score: %d calls judged\n", score.name.c_str(), judged);
}

// The start scores of Scores(), one a test.
INSTANTIATE_TEST_SUITE_P(StartScores, TwinAfterPassTest, ::testing::Range<size_t>(0, 12));

// A print shows the score as it stands, however it was changed: on every start score,
// every change a host may make besides the commands (each routine of the score's
// objects, its own settings and fields, the program-wide switches), in turn on two
// twins, one of which printed at 300 dpi before each; both print after it, before the
// screen's next pass and after it, alike. (The commands of the registry meet the same
// check in the twins above.)
class PrintTwinTest : public RandomEditTest, public ::testing::WithParamInterface<size_t> {};

void PrintTwins(size_t nScore, std::vector<printtwins::Change> changes) {
    const std::vector<Score> scores = Scores();
    ASSERT_LT(nScore, scores.size());
    const Score& score = scores[nScore];
    int judged = 0;
    std::vector<std::string> unsaved;
    for (const std::string& problem : printtwins::Run(score.bytes, score.setup, changes, &judged, &unsaved))
        ADD_FAILURE() << problem << " (on the " << score.name << " score)";
    std::string left;
    for (const std::string& name : unsaved) left += " " + name;
    std::printf("print twins on the %s score: %d changes judged; left unsaved by:%s\n", score.name.c_str(), judged,
                left.empty() ? " none" : left.c_str());
}

TEST_P(PrintTwinTest, EveryHostChangeAfterAPrintPrintsAsWithout) { PrintTwins(GetParam(), printtwins::HostChanges()); }

INSTANTIATE_TEST_SUITE_P(StartScores, PrintTwinTest, ::testing::Range<size_t>(0, 12));

// The routines of the score's objects, in turn on the same twins, at one target a score
// (the targets taking turns over the scores). A copy's first print is its later ones,
// so a kept copy prints as a fresh one.
class PrintTwinRoutinesTest : public PrintTwinTest {};

TEST_P(PrintTwinRoutinesTest, EveryObjectRoutineAfterAPrintPrintsAsWithout) {
    PrintTwins(GetParam(), printtwins::ObjectRoutineChanges(objroutines::kTargets[GetParam() % std::size(objroutines::kTargets)]));
}

INSTANTIATE_TEST_SUITE_P(StartScores, PrintTwinRoutinesTest, ::testing::Range<size_t>(0, 12));

// A finding the sanitizers report is known by the report's first line and the frame that
// tells it apart: a crash by its first frame of the engine or the test, a leak by the
// first engine frame of the allocation past the allocator (every leak report opens
// alike), a runtime error by its line alone. Shrinking keeps steps by this key.
TEST_F(RandomEditTest, AReportIsKnownByTheFrameThatTellsItApart) {
    struct Case {
        const char* report;
        const char* key;
    };
    const Case cases[] = {
        {"==7==ERROR: LeakSanitizer: detected memory leaks\n\n"
         "Direct leak of 64 byte(s) in 1 object(s) allocated from:\n"
         "    #0 0x7f1 in __interceptor_malloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:69\n"
         "    #1 0x551 in Allocate /k/tests/support/AllocationHook.cpp:16\n"
         "    #2 0x552 in operator new[](unsigned long) /k/tests/support/AllocationHook.cpp:53\n"
         "    #3 0x7f2 in CQNDoc::ChangeVoice(int, int) /k/src/editing/SelectedNoteCommands.cpp:215\n"
         "    #4 0x553 in editfuzz::Run /k/tests/support/RandomEdits.h:200\n",
         "ERROR: LeakSanitizer: detected memory leaks | CQNDoc::ChangeVoice(int, int) /k/src/editing/SelectedNoteCommands.cpp:215"},
        {"==9==ERROR: AddressSanitizer: heap-use-after-free on address 0x611 at pc 0x7f6\n"
         "READ of size 8 at 0x611 thread T0\n"
         "    #0 0x7f3 in CQNBlock::GetDoc() const /k/src/model/QNBlock.cpp:54\n"
         "    #1 0x7f4 in CQNBlock::~CQNBlock() /k/src/model/QNBlock.cpp:38\n",
         "ERROR: AddressSanitizer: heap-use-after-free on address 0x611 at pc 0x7f6 | CQNBlock::GetDoc() const "
         "/k/src/model/QNBlock.cpp:54"},
        {"/k/src/model/QNMeas.cpp:12:5: runtime error: load of null pointer\n    #0 0x7f5 in F /k/src/a.cpp:1\n",
         "/k/src/model/QNMeas.cpp:12:5: runtime error: load of null pointer"},
    };
    for (const Case& c : cases) EXPECT_EQ(editfuzz::FirstReportLine(c.report), c.key);
}

// The shrunk findings of earlier runs, each a sequence that once broke a check.
TEST_F(RandomEditTest, ShrunkFindingsStayMended) {
    struct Row {
        const char* score;
        std::vector<Step> steps;
        uint64_t digest;  // the score the steps end on, so that a row stays the sequence it was
    };
    const std::vector<Row> rows = {
        {"rich", {{"SetAllBlockMeasCount", 0xc488d10e5bd3e31full}, {"SetMeasPosByDelta", 0xae39c03508657433ull}, {"DeleteMeasure", 0xa290308460004f61ull}, {"SetAllPageBlockCount", 0x9e242fde30e4a3d6ull}, {"SetColorOfSelElement", 0xea9c910f5a097478ull}}, 0xc1ac37b6459cd7b9ull},
        // The document equal to its own reload: commands that left measures timed as no
        // read times them, or references to symbols gone with deleted measures.
        {"piano", {{"InsertRestToMeas", 0x7c9b41064f1dc258ull}}, 0xd8ba59f3bb6fae52ull},
        {"piano", {{"ChangeToGrace", 0x9b493bf8ad8bf76cull}}, 0xd74e377c093e5ea8ull},
        {"piano", {{"ChangeSelNoteToRest", 0x4fea512693965211ull}}, 0x25242d71cc53281eull},
        {"rich", {{"CompressRest", 0x73d1cd94aef19a4dull}}, 0x960f9945841dd945ull},
        {"rich", {{"DeleteMeasure", 0x87203df06f69f834ull}}, 0xc1fd3a5828eac90eull},
        {"piano", {{"MakeChord", 0xb834a0ad0247720cull}, {"ChangeSelNoteToRest", 0x659c2ceb206a045full}}, 0x82e3c2313d37807cull},
        // Walks over the symbol map that dropped the pending step inside the walk freed
        // the step's copies the map lists, and read them next.
        {"piano", {{"BindByTie", 0x6ee46cef1b2c6f94ull}, {"undo", 0x70e0127533dc7f09ull}, {"UpdateTieSlurType", 0x77b591d64d673dfdull}}, 0x25242d71cc53281eull},
        {"rich", {{"ChangeNoteAttr", 0x6695ade0402dcfabull}, {"undo", 0x79b0bc7c8b7d06d4ull}, {"UpdateNoteMarkPos", 0x7696c3d1cb55f875ull}}, 0x2e62c9d2705a8196ull},
        {"voice-cello.stream", {{"ChangeSelNoteToRest", 0x4aa266714e655607ull}, {"ChangeTieSlurInfo", 0xe4291f479cbf7864ull}}, 0x904e2452309351daull},
        // A note that a chord of its pitch drops takes its ties, slurs and tuplet bracket off
        // the notes at their other ends.
        {"rich", {{"MakeChord", 0x14ad078fe6753264ull}}, 0x3d53c9065d797a25ull},
        {"piano", {{"SelRectMouseDrag and drop", 0x804fb54510cb6862ull}, {"InsertRestToMeas", 0x575802e87e92f715ull}, {"MakeChord", 0x5d8436f575f494d3ull}}, 0xe84deccb3de4d8f6ull},
        // An ossia's copy of a note ending a link that starts before the range names no link.
        {"rich", {{"DeleteStaves", 0xdf1049c1dc097e3bull}, {"InsertPage", 0x758c025d0f5c3e5dull}, {"InsertMeasures", 0xec9c31f421bbcb76ull}, {"SplitStaff", 0xc3ce67e915d1ea6bull}, {"DeleteMeasure", 0x7513efa6291d9974ull}, {"InsertPage", 0xcde79bf236d111c8ull}, {"DeleteMeasOnStaff", 0x43099311abfb9373ull}, {"InsertOssia", 0xa37e653ec0a89ca7ull}, {"CopyDataToMem cut", 0x7ab1702f6ecd86a9ull}}, 0x8f390ae750bdc1d9ull},
        // A rest given a pitch in place keeps its tuplet and is timed as a read times it.
        {"piano", {{"InsertMeasures", 0xf7025feac47e0168ull}, {"DeletePages", 0xb5203cc910d5bd00ull}, {"DeleteMsg note", 0xde62c95e09353687ull}, {"InsertMeasures", 0xef6db1ce13cc3ac4ull}, {"SetPakPosByNote", 0x237726e5f94d6250ull}, {"ChangeSelNoteOfY", 0xd3668e9c19bc31ddull}}, 0xeb8c70c29e961881ull},
        // Notes transposed past each other are timed as a read times them.
        {"piano", {{"InsertMeasures", 0xf7025feac47e0168ull}, {"DeletePages", 0xb5203cc910d5bd00ull}, {"DeleteMsg note", 0xde62c95e09353687ull}, {"InsertMeasures", 0xef6db1ce13cc3ac4ull}, {"SetTuplet", 0xd85132668e7f759aull}, {"CompressRest", 0x927e0bf18afb4ab9ull}, {"SetPakPosByNote", 0x237726e5f94d6250ull}, {"CompressRestMeas", 0x51e4404e4e9aace2ull}, {"ChangeSelNoteOfY", 0xd3668e9c19bc31ddull}, {"ChangePitchSelNote", 0x7d72cbdd4d0e3ccbull}}, 0x63bade12f06f59a7ull},
        // A drop's pasted chords mark their notes as members, as undo's restore marks them.
        {"piano", {{"MakeChord", 0xda60f0e09b9c10c5ull}, {"SelRectMouseDrag and drop", 0x2c0ca4a1e48c77d0ull}, {"InsertStaves", 0xf821a8699c48ae03ull}, {"DeleteMsgOnSelRect", 0x12b9bb4972dead0bull}, {"SetAllBlockMeasCount", 0xbda214347251c52bull}, {"ChangeStaffType", 0xde53062e2d51a56cull}, {"SetAllPageBlockCount", 0x8c92e2ae57b09008ull}, {"SetAllBlockMeasCount", 0xa0f8dd2d5a7b8488ull}, {"SelRectMouseDrag and drop", 0x3e8b8fab2490dd60ull}}, 0xecc49936562aa9b0ull},
        // A chord given a pitch takes its notes' slurs off the notes at their other ends.
        {"piano", {{"InsertStaves", 0x9fe9c586a86f86f4ull}, {"InsertStaves", 0x9621597386232361ull}, {"StaffHide", 0x4296a9d0eebee702ull}, {"SetAllPageBlockCount", 0x12ad5fccf418cfb5ull}, {"BindBySlur", 0x6274702ddf790557ull}, {"MakeChord", 0x9ee008f5b6001dfcull}, {"MoveStaff", 0xe260b5a97ce26946ull}, {"ChangeSelNoteOfY", 0xa8ca6c809055e3baull}}, 0x7dc0974e269e65bcull},
        // A time signature written without retiming: a read times the measure anyway.
        {"rich", {{"DeleteMeasure", 0x157480e5001f38aull}, {"ChangeToGrace", 0x69ef4d25c1868fdbull}, {"SetPakToMeas", 0x1d5768c3f5c1cb62ull}}, 0x3fe74284d5ac3257ull},
        // Measures inserted into a score whose pages went with all its measures: laid out
        // on a new page.
        {"piano", {{"InsertPage", 0x71e6395af95cf91eull}, {"DeletePages", 0xf74188ba18a2f395ull}, {"SetAllPageBlockCount", 0x7642d6cb9417c597ull}, {"InsertMeasures", 0x19161f1fcf9ac684ull}}, 0xd2ef22db915e02e1ull},
        // A new staff height re-placed cross-staff notes with backups: a step of single
        // objects after a command that takes none.
        {"rich", {{"SetAllPageBlockCount", 0xe8d5e8a60accdae0ull}, {"ViewNoteByWhichStaff", 0xfa830a170af05e38ull}, {"gesture: new line", 0x2f191cda13fb8b78ull}, {"UpdatePosYA", 0x4f4ab0402fe6e15full}}, 0x840a3f86a0147910ull},
        {"piano", {{"SetMsgUpStaffView", 0x48b87e4bfa3a622full}, {"MakeSubBeam", 0x51175d4de9551537ull}, {"UpdatePosYA", 0xb3f56c355049a758ull}}, 0xbfcbbd977fb289d6ull},
        // A time signature for a selected ossia line backs its measures up into the
        // pending step, as its contract says: the table took it for one without a step.
        {"piano", {{"InsertOssia", 0xc6ac5c09fdebce64ull}, {"SetPakToMeas", 0x75ca8ff53e977948ull}}, 0xa76bb62908c2ce88ull},
        // Expanding a compressed rest with an ossia line selected wrote the signature into
        // the ossia's measures, with backups, instead of the score's new measures.
        {"rich", {{"DeleteStaves", 0x76d642ead8fec480ull}, {"InsertOssia", 0xce1a75bcb8c0479full}, {"ChangeSelNoteToRest", 0x872e1e04a389e5faull}, {"SetPakToMeas", 0xe9ed131c3505e5a2ull}, {"CompressRestMeas", 0x40ec8ea22e8df4a0ull}, {"UnCompressRestMeas", 0x5abdddb57d5364a9ull}}, 0x9ce89f962300fcd6ull},
        // A bar type joining a step whose measure record folds into its staff's record
        // joined it: the table took the changed list of records for a new step.
        {"rich", {{"DeleteMeasure", 0x38a87f3a2a7b38b7ull}, {"ChangeXByTime", 0xb695865af8817768ull}, {"SetMeasBarType", 0x9193302add9c8a5aull}}, 0x52e2eecb89d8c07ull},
        // A chord symbol dropped with the mouse where the nearest note is in the next
        // measure: the step backed up the measure under the point.
        {"piano", {{"CompressRest", 0x4d4776e6ee22093full}, {"InsertStaves", 0xc67d431356d1de09ull}, {"SplitStaff", 0x9a690af155ffb208ull}, {"AddMsg chord symbol", 0x18fe15c3bdd6f927ull}, {"InsertMeasures", 0x8e2c25c326a61289ull}, {"UpdateClefType", 0xc4fe5ed416b3a066ull}, {"UpdateScoreSpace", 0x439bae7eb6f8fb44ull}, {"CompressRest", 0x1f354fc7c4b3794full}, {"gesture: given up", 0xf72b4a5cf19b82aaull}, {"InsertNewMsg dynamic", 0x4eb57b379b7b605ull}, {"gesture: chord symbol", 0xb2bc3c43f3e6de93ull}}, 0x25bcf51c122fe58eull},
        // A note shown on the staff above or below: the step holds the neighbouring
        // measure, whose accidentals are worked out anew.
        {"rich", {{"CompressRest", 0x9be25b10efeb703eull}, {"InsertMeasures", 0xf376821130f18761ull}, {"UpdatePosYA", 0xa140b20ca9817ee3ull}, {"gesture: new line", 0x4f6ea402d970528aull}, {"ChangeKeySignature", 0xe28845bd38197237ull}, {"SetMsgUpStaffView", 0xedd8f380b8d98ca3ull}}, 0x669e4c9c02b2c10aull},
        // Measures deleted from a selected ossia line left a note of a measure that stayed
        // naming the tie of a note that went.
        {"rich", {{"InsertMeasuresInOssia", 0x1546baadd18427dbull}, {"DeleteMeasuresInOssia", 0x68b3d6e4d99041f9ull}}, 0xa9696f884cd99e60ull},
        // Measures deleted from an ossia line: its other notes kept naming links of notes gone.
        {"rich", {{"DeletePages", 0xefee0c692c506ad6ull}, {"DeleteMeasuresInOssia", 0x4b8a9efdf645eef5ull}}, 0xfb51d91c89eca1e1ull},
        // A print pass, then a screen pass: the score the screen pass before it left.
        {"rich", {{"InsertMeasures", 0x9f5849e6a0c1ae8aull}, {"MakeGraphSlurFromNoteSlur", 0x3979d66a8893a756ull}, {"SetAllBlockMeasCount", 0x54883ff94e9f0479ull}, {"print pass", 0xa7fa59755473882full}}, 0x8d0fd7de90eee6e3ull},
        {"piano", {{"BindBySlur", 0xe4fad7b7a5781839ull}, {"MakeGraphSlurFromNoteSlur", 0x3fded36c26c47949ull}, {"print pass", 0x80e55d5416492370ull}}, 0x282cb25aecb28fcull},
        // A MIDI program change added to a measure is timed as a read times it.
        {"rich", {{"AddMsg program change", 0xf360b881a08ecbd6ull}}, 0xc422693f117f3336ull},
        {"piano", {{"SetAllBlockMeasCount", 0xc79f14322f955f65ull}, {"AddMsg program change", 0xa2442ddebc54c35full}}, 0x96fd06b02ea20389ull},
        // A tuplet set over a voice is timed as a read times the measure (all voices at once).
        {"drums", {{"SetAllPageBlockCount", 0xea8ec4f9920df8adull}, {"InsertOssia", 0x53a22659ff6e19ffull}, {"PastMemoryTo from another document", 0x7c826fa037e128d4ull}, {"ChangeVoice", 0x4b44f98362b032d9ull}, {"PastMemoryTo", 0x4a40372a922e270cull}, {"SetTuplet", 0x7436b23b7d131bdaull}}, 0xae92123a7be98aa0ull},
        // A pass at another resolution scaled the x of a program change under a note, which
        // is its time in the measure: a read timed it by the scaled x.
        {"ancore", {{"AddMsg program change", 0x4cbd81c1ee80a31eull}, {"draw at 300 dpi", 0x3621ae3dc724e801ull}}, 0x1163f16a2d9d1031ull},
        {"piano", {{"AddMsg program change", 0xa11dec84f7f0091aull}, {"draw at 300 dpi", 0xb9d9854f52449a18ull}}, 0xc641a467be9b3402ull},
        // A print pass fitted a custom symbol's picture to its box at 300 dpi, and the way
        // back fitted it again: the screen pass after it showed another picture.
        {"voice-cello.stream", {{"gesture: custom symbol", 0x4eab81e51deb7262ull}, {"print pass", 0xabde373ad90cac03ull}}, 0xaad486ea540e928full},
        // A print pass scaled an imported score's far lyric lines past 16 bits, and the
        // way back did not undo it.
        {"ancore", {{"print pass", 0xf31f1af9ce7aafa6ull}}, 0xe6c32c558940bd69ull},
        // A line drag joining the step of measure widths backed the changed lines up
        // again: undo gave their state after the widths with the other lines' before.
        {"rich", {{"SetMeasWidth", 0xbbc0a7cd4b9ec899ull}, {"SetMeasPosByDelta", 0xbdeecb34300bfc99ull}}, 0x8f2cb608d501a632ull},
        {"ancore", {{"CopyPageLayoutFrom", 0x4faa0ebbbc600bb5ull}, {"SetMeasWidth", 0x6e3309ecaef77b7cull}, {"SetStaffPosByDelta", 0xd99377c090ad8f25ull}}, 0xe4c5dc5549b98812ull},
        // An undo backup (a deep copy) dropped the reserved bytes of child entries that
        // an imported stream carried.
        {"voice-cello.stream", {{"ImportQNC", 0x64280b6df3a0a3fbull}, {"DetailMsgMove", 0x3ae827dc472b0157ull}}, 0x1a5d27d2e49195a6ull},
        // A whole staff's voice deleted (a cut, a paste over the selection) left the notes
        // of other voices naming the slurs gone with its notes.
        {"drums", {{"DeleteMeasure", 0xbf83c285236050f3ull}, {"StaffVisible", 0x775edcb8d2e1d12full}, {"StaffHide", 0x9cf8ab53c1bbf33dull}, {"ImportQNC", 0x53214f71825c41f4ull}, {"ChangeVoice", 0xc13329afbbffbd02ull}, {"SplitStaff", 0xb74185b97e61c7b0ull}, {"ChangeVoice", 0x585b22f5f7a3d141ull}, {"MoveStaff", 0x3ebef53d11c3c5adull}, {"CopyDataToMem cut", 0xd04ad116b01e8a02ull}}, 0xba33fe95140e4eaull},
        {"entry.stream", {{"AddMeas", 0x6ecfdd227b94d35ull}, {"DeleteStaves", 0xd4ee9dd3452a12d5ull}, {"BindNoteBySlur", 0xd05d700ea04e3936ull}, {"SetMeasBarTypeEx", 0xdf9faf01e86ec7dfull}, {"UpdateStaffLeftIndent", 0x1a7d17f58a7fbf85ull}, {"ChangeVoice", 0xcc05a32ee741e020ull}, {"PastMemoryTo from another document", 0x44a88a3dd5257704ull}}, 0x919904b688091645ull},
        // A command that deleted nothing took a step of measures whose entries an imported
        // stream gave reserved bytes: the step's copies dropped them.
        {"score.stream", {{"ImportQNC", 0x1e41894c68688a42ull}, {"DeleteMsgOnSelRect", 0xff09b35eb41944d6ull}}, 0x43c3ff3a6280a0afull},
        // A beam that mixed grace and ordinary notes made ordinary as a whole: its measure
        // is timed as a read times it (the notes that were grace take time now).
        {"varnok", {{"ChangeToGrace", 0xb6335d30ca1ec1ddull}, {"UpdateBeamOfGraceNote", 0x208eeb0bd06c2e0bull}}, 0x653a8832bcb601a0ull},
        {"voice-cello.stream", {{"ChangeToGrace", 0x7fc816fcb1a54480ull}, {"UpdateBeamOfGraceNote", 0x4872d8ff7a23ebd7ull}}, 0x54f916b0242c5031ull},
        // A note deleted beside a whole rest of its voice, the voice re-spaced: the measure
        // is timed by the new places, as a read times it.
        {"entry.stream", {{"InsertRestToMeas", 0xc9fae48dfdb26d91ull}, {"DeleteMsg note", 0x35b85a7477f488a1ull}}, 0x6e1d74a5cec489b5ull},
        {"score.stream", {{"InsertRestToMeas", 0x4255cc88e7c8dba2ull}, {"DeleteMsg note", 0x7bb3aec9d3ffb466ull}}, 0x62597cda18a94a4eull},
        // An undo put back a staff copy without the reserved bytes a read keeps in a
        // child entry (here from a damaged import).
        {"score.stream", {{"SplitStaff", 0x356dcea9d61c2ff4ull}, {"ImportQNC", 0x783c4fca59924ad2ull}, {"ChangeToRaw", 0xa539f5caefb9f789ull}}, 0x8b8f6e52ad1f3d82ull},
        // A vertical nudge a host drives alone: notes at one x moved past each other are
        // timed as a read times them.
        {"piano", {{"SetMsgUpStaffView", 0x407e93d40c61e807ull}, {"ChangeVoice", 0x8b2d0dd035aaf764ull}, {"DeleteStaves", 0xb00a3f1a456c1683ull}, {"MoveStaff", 0x9f7b7fe32282809dull}, {"DetailMsgMoveUpDown", 0xa6ed96b9a25db8c5ull}}, 0x1066c5098d7db343ull},
        // A note of the staff below shown on the staff above (cross-staff): the document
        // stays equal to its own reload.
        {"entry.stream", {{"AddMeas", 0xd4de80c7f4508424ull}, {"UpdatePosYA", 0x5fcde5ea3d91587bull}, {"gesture: hairpin", 0xed16c5db91deeda6ull}, {"DeleteMsg note", 0xb89fec324981bcc3ull}, {"MoveStaff", 0xa1d9b0024dfc92f4ull}, {"ChangePitchSelNote", 0x830b5011abbc8119ull}, {"ChangeXByTime", 0xbef72340b25224bbull}, {"SetMsgUpStaffView", 0x963e0c6ef7ee3203ull}}, 0x7bc6a0015c3b81a3ull},
        // A chord of notes ahead of a multi-measure rest in their measure: the measure takes
        // it (refused, the notes came back piled on the chord's place and untimed).
        {"score.stream", {{"SplitStaff", 0xf6a05f07ffd64a6dull}, {"InsertOssia", 0xb8cf58e4888ff195ull}, {"SplitStaff", 0xfac97ef484314276ull}, {"InsertPage", 0x441ce6818ebd2743ull}, {"CompressRestMeas", 0xc78f1e88a0a3f185ull}, {"SelRectMouseDrag and drop", 0x859f101045dbfd74ull}, {"SplitStaff", 0xa8b8138628bdde1cull}, {"MakeChord", 0xc533c83defcbe954ull}}, 0x44013acd33ecb2afull},
        // A tuplet set over notes between the ends of an earlier bracket: the bracket goes,
        // and no note (the first of a chord at its end) keeps an entry naming it.
        {"varnok", {{"SelRectMouseDrag and drop", 0x7a7a6bc954864d11ull}, {"host step of several routines", 0x2d65243c1608d130ull}, {"ImportQNC", 0xe76fe51a48c35891ull}, {"SetTuplet", 0x6563e8a6e10b67afull}, {"gesture: released twice", 0x5eb39a7f994c496bull}, {"SetTuplet", 0x3b1dd19393610676ull}}, 0x1f7f4c9a3d0b394dull},
        // A staff split turned a note that starts a slur into a rest still holding the
        // slur: a later measure backup missed the link, and undo named a slur gone.
        {"score.stream", {{"InsertPage", 0xd10d0c26a1008facull}, {"SetMsgUpStaffView", 0xb6799750af5f36ebull}, {"SetAllPageBlockCount", 0xb54f9f96b0b3ec14ull}, {"SetBlockMeasCount", 0xd43b203e4abacaf8ull}, {"BindNoteBySlur", 0x3b7d0570352fa143ull}, {"DetailMsgMove", 0xb49800f029c702bbull}, {"SplitStaff", 0xdc74d3ce254ef68bull}, {"SelNoteDelNoteMark", 0x6119943f0d28b6a0ull}}, 0x7d2dbbff3af8df4full},
        // New curve types took the slur bit off a note that ends a slur and a tie: a later
        // measure backup missed the link, and undo named a slur gone.
        {"entry.stream", {{"CopyPageLayoutFrom", 0xd45f90a06290ee72ull}, {"BindNoteBySlur", 0x23165ed2fb5d8ccbull}, {"ChangePageInfo", 0x573837ab6bb177aull}, {"CopyPageLayoutFrom", 0x98f5e4b5e67b90b0ull}, {"BindByTie", 0x4c2568519437356bull}, {"ImportQNC", 0x4e52ec76a6cf57ecull}, {"ViewNoteByWhichStaff", 0xff8f29f30f911fe6ull}, {"DeleteStaves", 0x5753b5b3f3db6d53ull}, {"InsertStaves", 0xae9fdebeefcbec24ull}, {"ImportQNC", 0xce86d6dd59b80c5eull}, {"InsertStaves", 0xca1b546a6142fefdull}, {"UpdateTieSlurType", 0xabb667d88551853aull}, {"InsertMeasures", 0xc87976c6806180abull}, {"BindByTieInTool", 0x1c76c3d876069081ull}, {"InsertStaves", 0x86333774f7b39163ull}, {"ChangeSelNoteOfY", 0x99f3d7ce5820dceull}}, 0x490aacbcae12d050ull},
        // The same rest left holding a slur by a staff split, seen through a slur drawn
        // with the mouse and through a cut: their undo named a slur gone.
        {"piano", {{"BindByTie", 0x3aba254ce1e6d682ull}, {"ViewNoteByWhichStaff", 0xd76722ea81d69d6eull}, {"SplitStaff", 0x97bff2f3174f7c38ull}, {"gesture: free slur", 0x84d60d67f9a93618ull}}, 0x9ad15265d8823e89ull},
        {"piano", {{"DeleteStaves", 0xa5503371410ca724ull}, {"CopyPageLayoutFrom", 0x2f4c8cdf1c719cf1ull}, {"ViewNoteByWhichStaff", 0x3fc4a3d814ba591cull}, {"BindNoteBySlur", 0xea1fb36a8a4f31f9ull}, {"SplitStaff", 0xb7447234996b6cc6ull}, {"CopyDataToMem cut", 0xb5531000b1fa25e7ull}}, 0xb9a314ac360066fcull},
        // Secondary beam breaks with an area drawn on another page: the area was met on the
        // current page, in whose measures the step held nothing.
        {"piano", {{"ImportQNC", 0xc594114ff423db0cull}, {"DeleteMeasure", 0xb3f64c405ab24207ull}, {"InsertOssia", 0x713b123b7956bc61ull}, {"MakeSubBeam on a beam", 0x779eb405dea496e8ull}, {"MakeSubBeam", 0x473b0fa9978d10b8ull}}, 0x7a4781eaf8bee8bdull},
        // Re-spacing that re-flowed lines freed a line a selection entry still named, and
        // the next step's saved selection read it.
        {"ancore", {{"DeleteStaves", 0x48da4e593f7faaacull}, {"SetNoteSpace", 0xd141afbe65799b87ull}}, 0x17e7a872c038a82dull},
        // A staff made a drum staff takes home a note it showed on another staff: the
        // note stood at the x of another of its voice, and their order changed untimed.
        // (Its measures appended after an inserted empty page once began a line at
        // measure 0 there: the lines showed the first measure twice.)
        {"score.stream", {{"DeleteMeasure", 0x6c5132d1ddffc16eull}, {"ImportQNC", 0x70237a5a57ebd664ull}, {"DeleteMeasure", 0x9e60c888e59acf4cull}, {"ViewNoteByWhichStaff", 0x3173085c3fa2cdc1ull}, {"CopyPageLayoutFrom", 0xa817715ec9e27104ull}, {"InsertPage", 0xca2bf247e9344679ull}, {"AddMeas", 0x5192b3668b45ba6bull}, {"SplitStaff", 0xcebd0eef9852205ull}, {"InsertPage", 0x2e94de5f71c1679bull}, {"SetAllPageBlockCount", 0x84f515350990fdecull}, {"ImportQNC", 0x52cfa7e6a03c806bull}, {"SetBlockMeasCount", 0xf1a86be908c77321ull}, {"SplitStaff", 0x8bb4094de9bf8329ull}, {"InsertMeasures", 0x894bb51e0a2f1ec9ull}, {"UpdateBeamOfGraceNote", 0x4989e5568a16114dull}, {"ChangeStaffType", 0xc0a53d047b6e0d3eull}}, 0x6b01d100fa22e774ull},
        // The measures an undo step holds keep their ending's x offset: a copy leaves it behind.
        {"ancore-be", {{"DeletePages", 0x4f919f28de34de96ull}, {"ImportQNC", 0x9d0a4e114e6b2b0full}, {"SetAllPageBlockCount", 0x11cf8e85df82a6ebull}, {"MakeSubBeam", 0xcb9d26ac07055d41ull}}, 0x5d5c8197dffc06fbull},
        // The chord namer wrote a suffix that only the chord symbols' catalogue held without
        // the intervals a read gives it, and left an earlier step of single objects, whose
        // undo took back the chords of its measures only.
        {"rich", {{"InsertPage", 0xba77b159a4e5bef1ull}, {"ImportQNC", 0x66ed648af33d3e5bull}, {"chord namer", 0x98fc9855a453e15aull}}, 0x68fa1f0fa271ee9eull},
        {"voice-cello.stream", {{"chord namer", 0x1ull}}, 0xe537b4121d98b56aull},
        {"entry.stream", {{"SetEndingRepeat", 0xc330d4007d75cd55ull}, {"chord namer", 0x1ull}}, 0x695ccac1164624f7ull},
        {"score.stream", {{"SetMeasWidth", 0xa72aa7185ff5c669ull}, {"chord namer", 0x1ull}}, 0x8d87724844c9a15full},
        // A selection kept from the step before named lines a page layout copied in had
        // deleted; the next backup read them.
        {"piano", {{"CopyPageLayoutFrom", 0x4c43b8bef21d1294ull}, {"BindNoteBySlur", 0x7c1c1816358de29bull, true}}, 0xc5a12a8acfe98e87ull},
        {"rich", {{"CopyPageLayoutFrom", 0xf67d17474364424aull}, {"CopyPageLayoutFrom", 0xc3e470d30f8bb8ecull}, {"AddMsg into a staff", 0x94905e59bdb9c1ffull, true}}, 0x18ef96bd9585d7faull},
        // A head drawn absurdly far from its staff drew every ledger line between them,
        // millions, and the pass took minutes: the damaged import placed its page 2^24
        // pixels down, and is refused now.
        {"ancore-be", {{"UpdatePage", 0x5cedc7175d061c8aull}, {"ImportQNC", 0x2788961b13ba0669ull, true}, {"gesture: bracket", 0xb079c93feeb42789ull, true}}, 0xcb83ff0138813cd5ull},
        // A line drag's undo copy outlived the page a re-flow deleted: letting it go asked
        // that page for the document.
        {"join-after-draw.stream", {{"AddMeas", 0x6f9510b815b08540ull}, {"CompressRestMeas", 0xbb664d1806b05ab4ull}, {"CopyPageLayoutFrom", 0x88f4a1e273fec397ull}, {"AddMsg page text", 0x25a7562e28632503ull}, {"StaffVisible", 0xff924c44fab951cfull}, {"line drag of several moves", 0xf0b9814e81ad7cb1ull}, {"SetAllPageBlockCount", 0x6b85adc948eef951ull, true}}, 0x10fe40c55878582cull},
        // A page step, a drawing pass, then bar types joining the step: undo leaves what the
        // pass laid out, as it does without the bar types.
        {"ancore-be", {{"ScoreOrder", 0x9a2fc311ca3c084ull}, {"draw every page", 0x51d91984db595e25ull, true}, {"SetMeasBarType", 0xd734bbb8671ed85aull}}, 0xfd534a40fa4fe5c3ull},
        // A damaged import left a slur whose start names no note; a staff's undo copy gave
        // it its owner's key, and undo gave back another score.
        {"rich", {{"ImportQNC", 0x5e0109599fdd6d87ull, true}, {"AddMeas", 0xe14fffd943348fd7ull}, {"ChangeXByTime", 0xd38a5b83e458ae28ull}}, 0x2c573268dab31a6bull},
        // Undo and redo after drawing at another resolution: measure copies kept the box of
        // the resolution they were taken at, and line copies, rescaled, laid the score's
        // measures out from their own places. Measures came back collapsed or spread.
        {"ancore", {{"draw at 300 dpi", 0x3db12d5d9d2b6f7eull}, {"MakeSubBeam", 0x514be26ef9fe8502ull}, {"undo and redo after drawing at another resolution", 0x5d112f2c45ffcf90ull, true}}, 0xe6c32c558940bd69ull},
        {"entry.stream", {{"InsertMeasures without a backup", 0x5844f9fbd884b5fbull}, {"BindNoteBySlur", 0xbcbed07d71fa3853ull, true}, {"draw at 300 dpi", 0x32ce92286bb8f4f9ull}, {"BindByTieInTool", 0x463ecb72a4585d9aull}, {"undo and redo after drawing at another resolution", 0xf93ccb015bde56baull, true}}, 0x49957a7e56e45e32ull},
        {"drums", {{"AddMeas", 0xd755e71e8aeae376ull, true}, {"gesture: hairpin", 0x2f3cbd17731708f4ull}, {"SetMeasWidth", 0x72d568f21a005ddcull}, {"undo and redo after drawing at another resolution", 0x25be817253f779b5ull}}, 0x272d6a82c1b5c7c0ull},
        {"piano", {{"SetMeasPosByDelta", 0xf9a2621a3fd2b9ddull}, {"undo and redo after drawing at another resolution", 0x78c6c8d03b8d6960ull, true}}, 0xa4f16e3b4af6e8b8ull},
        {"paste-cross-staff.stream", {{"DeleteMeasure", 0xc4b9c663153bc5b4ull}, {"gesture: rounded rectangle", 0x9dc0e86d8424114dull, true}, {"SetMeasWidth", 0xbbc406c20e6d5106ull, true}, {"undo and redo after drawing at another resolution", 0x325057ad9c8fc3fdull}}, 0x481992849da2c692ull},
        {"ancore-be", {{"CopyPageLayoutFrom", 0xb37359700bfa214full, true}, {"SetMeasWidth", 0x25f5bd0ff9e707b1ull}, {"undo and redo after drawing at another resolution", 0x9b39bf11e0eca51bull, true}}, 0x35ab34f27273b02eull},
        {"ancore", {{"InsertMeasures", 0x785386c63940e73aull, true}, {"CompressRest", 0xae25a5c22a1d028full, true}, {"InsertMeasures without a backup", 0xa4b77fe52091c726ull, true}, {"gesture: ellipse", 0xae122bd89cec17e8ull}, {"undo", 0x163c5083288d4bbfull}, {"undo", 0x435ddf586e21088eull}, {"SetVelocitySelNote", 0x2021f8fba0f5f473ull}, {"undo and redo after drawing at another resolution", 0x3e5e90b16d3fc6a5ull}}, 0xfb9b1336ff2ff93eull},
        // A measure never laid out kept its symbols' places when it came to be laid out;
        // one squeezed to a pixel gave them other places: an undo past the squeeze did not
        // give them back.
        {"ancore-be", {{"SetMeasPosByDelta", 0x8f2ebbab9672d3e4ull}, {"CopyPageLayoutFrom", 0xb37359700bfa214full, true}, {"SetMeasWidth", 0x25f5bd0ff9e707b1ull}, {"undo and redo after drawing at another resolution", 0x9b39bf11e0eca51bull, true}}, 0xb05c58d769f1841cull},
        // A line put back before the measures of its step laid out measures that the
        // step then replaced by copies placed under the other line.
        {"ancore", {{"DeleteMeasure", 0x67f88bf49ba263c6ull}, {"InsertStaves without a backup", 0x7b3d73837414ddceull}, {"SetPakToMeas", 0x5279a87f21e96f24ull}, {"AddStaff", 0x4aafec136493933cull}, {"ScoreOrder", 0x6813dcbfa4338be6ull}, {"NoteSpaceOrder", 0x8dd419eca719bb89ull}, {"undo and redo after drawing at another resolution", 0xbe54910a7a92e5bcull, true}}, 0xa80e1d7553c0e436ull},
        // A damaged file's tie ends on a note of another staff: the note's undo gave it a
        // new key, and the tie went on naming the old one.
        {"piano", {{"ImportQNC", 0x382ab157795afc01ull}, {"undo and redo after drawing at another resolution", 0x80bda4e2c4339335ull}, {"DeleteMsgOnSelRect", 0x2a37c5b75ac5fcb2ull, true}}, 0x96053eed4881bdcaull},
        // A measure given the value of another in another signature kept its times; a read
        // times it by the signature.
        {"varnok", {{"ImportQNC", 0x21dc65157b3a96a3ull}, {"ChangeToGrace", 0xfdf9553f4d85c306ull}, {"AddMeas", 0xaa08942d42144da1ull}, {"CompressRestMeas", 0x6dafdd215771ae3dull}, {"AddMeas", 0xe12f5b18e3f4e795ull}, {"DeleteMeasure", 0x6a4f7dfd50467468ull}, {"SetAllPageBlockCount", 0x1583ac1bff0915a9ull}, {"SetPakToMeas", 0xca1255355bdc95ccull}, {"ImportQNC", 0x2c2f16e208155d2bull}, {"AddMeas", 0xe641bdbbaa6c4785ull, true}, {"SetMeasure", 0x8d82f5bc958575a8ull}}, 0xbc68fa8b4b4f7eb9ull},
        // A damaged import's slur listed by a note of another measure than the one its
        // ends name (an end naming nothing, or a slur under a symbol of the tie's kind): a
        // measure's backup did not widen to its staff, and undo left that note naming a
        // slur gone.
        {"score.stream", {{"ImportQNC", 0x2e8f221ba7da7b05ull, true}, {"CompressRest", 0xfdaa83cc2bfade53ull}, {"SetColorOfSelElement", 0x8344a24247d752e4ull, true}}, 0x905ce8a72ab45624ull},
        {"entry.stream", {{"ImportQNC", 0x667cd43729ce1f8bull, true}, {"SetColorOfSelElement", 0xc14f5889a0b91688ull}}, 0x5720cf881fd16d96ull},
        // New curve types took away such a slur whose end names nothing, and the note of
        // another measure that listed it went on naming it: a save the read did not give back.
        {"rich", {{"ImportQNC", 0xfb895cee64af2024ull}, {"UpdateTieSlurType", 0x72d203e4d780e992ull}}, 0x7f4e47c1f90a60caull},
        // Spacing re-applied a measure's clef, which placed anew the notes the staff below
        // shows on it; two at one x passed each other untimed.
        {"entry.stream", {{"DeleteMeasure", 0xfcfab1c828b624ecull}, {"PastMemoryTo damaged blob", 0xc9a7b0f86d1a7bd2ull, true}, {"SetMeasPosByDelta", 0x38ee0a41005a94d5ull, true}, {"UpdateStaffLeftIndent", 0x2b2bc52b39dfe3acull}, {"ChangePitchSelNote", 0xca219ab947dbe41aull, true}, {"ViewNoteByWhichStaff", 0x91c52aa9235f42aull}, {"UpdateBeamOfGraceNote", 0xf626c36a5d751409ull, true}, {"SetMeasBarType", 0x8366c00b1a66f27ull}, {"NoteSpaceOrder", 0x52c64c74e5f20813ull, true}}, 0x64b56407ef523334ull},
        // A dynamic inserted by index sorted its measure's list anew: a note and a rest at
        // one x swapped untimed.
        {"entry.stream", {{"InsertNewClefMsg", 0x241156d3ddba620eull, true}, {"DeleteMsgOnCaret", 0xe46604e839c01e47ull}, {"DeleteStaves", 0x8b2568756db3caeaull}, {"DeleteMeasOnStaff", 0x9765fdbc1f8ffb26ull}, {"InsertRestToMeas", 0x802ab456de3a1476ull}, {"ImportQNC", 0x7fd1ad75c0a6bc47ull}, {"UpdateDelClefType", 0x6ace749476ca1659ull}, {"InsertMeasures", 0xbe873aa5e2b051f9ull}, {"InsertNewMsg dynamic", 0xd2cc78a20a584ceeull}}, 0x5b981f3ebd6bd5aeull},
        // After a pass at another resolution: the lines' handles the pass made (their hit
        // tests, the play caret, and what the next screen pass laid out by them), a step
        // taken before the pass and redone after it, and gestures under way across it.
        {"paste-cross-staff.stream", {{"InsertMeasures", 0x49402f7ea5fe4785ull, true}, {"InsertStaves without a backup", 0xc90fdcd78a4dc35ull, true}, {"SplitStaff", 0xed28539bf824335dull}, {"a call after a pass at another resolution, against a twin without it", 0x540c3d2f4c59000ull, true}}, 0x2ccbc57aeacf7602ull},
        {"join-after-draw.stream", {{"a call after a pass at another resolution, against a twin without it", 0xa8787fcf89c7adeeull}}, 0x9d42a821627a60b8ull},
        {"ancore", {{"a call after a pass at another resolution, against a twin without it", 0x8de9c744dc3a99ecull}}, 0xe6c32c558940bd69ull},
        {"drums", {{"a call after a pass at another resolution, against a twin without it", 0x3e1d8b5d4c23a9ull}}, 0xfb6c291a77a73f83ull},
        {"join-after-draw.stream", {{"a call after a pass at another resolution, against a twin without it", 0xa2ddf19b6f3b53bdull, true}}, 0x9d42a821627a60b8ull},
        {"paste-cross-staff.stream", {{"a call after a pass at another resolution, against a twin without it", 0x1be7b85ad275ac5eull, true}}, 0x904ac87d4e78e484ull},
        // What pages share is settled as a real pass opens, not as a measuring one does:
        // a command that lays lines out by measuring passes wrote an ending's geometry
        // its undo step does not hold.
        {"voice-cello.stream", {{"SetEndingRepeat", 0x124e19ef35e478efull}, {"SetAllPageBlockCount", 0xdd51896e126c0d10ull, true}, {"ScoreOrderPage", 0x93cf8742a075aafeull}}, 0xa65e5b68c14cc904ull},
        // A chord copied into a staff's own list names a tuplet of its measure: undo of the
        // measure's backup gave the tuplet a new key and left the copy naming the old one.
        {"piano", {{"CompressRest", 0x6ce1353af46bb093ull}, {"DeleteStaves", 0x63b3ab3703d0ed41ull}, {"InsertStaves without a backup", 0x2460a35df1544cc6ull, true}, {"DeleteStaves", 0x3fa92268b43a716full}, {"SplitStaff", 0xdf05f4c671d2a968ull}, {"SetTuplet", 0xb42e5a111034e0a9ull, true}, {"SplitStaff", 0xf4817bb0fbe136e0ull, true}, {"InsertStaves", 0x1b1b54905a282f46ull}, {"InsertMeasures without a backup", 0xc78e8e902e78adbbull}, {"InsertMeasures without a backup", 0x829aac5f0478d76aull}, {"InsertMeasures without a backup", 0x67d64aea57c41893ull}, {"AddMeas", 0x41a0d1abc4a003dfull}, {"CopyToStaff", 0x9a8df4c8cdce2d3ull, true}, {"InsertMeasures without a backup", 0xc687294e8117624aull, true}, {"SetMeasViewAttr", 0x20c2eb7b3d9997c1ull, true}}, 0x48b3fa5c7fdbf1b4ull},
        // A tuplet listed last note first, its layout pending: drawn once both its notes
        // are, so the first pass from the last page draws it as the next pass in order.
        {"varnok", {{"ImportQNC", 0x3775050515116680ull, true}, {"MoveStaff", 0x4398bc0800f30e27ull}, {"MoveStaff", 0x9f472daa4f8899b4ull}, {"InsertMeasures", 0xf0a6a4feac295ae4ull}, {"DeleteMeasure", 0x37822ac5cc22f8c4ull}, {"ChangeXByTime", 0xefa3423ce6c8c02full}, {"ScoreOrder", 0x7623d6db7f4b5008ull}, {"SetTuplet", 0xcfa8f14d3fa5853cull, true}, {"draw every page", 0xd6e039978350225dull, true}}, 0x3ab29e7891225b12ull},
    };
    const auto scores = Scores();
    for (const Row& row : rows) {
        const Score* score = nullptr;
        for (const Score& s : scores)
            if (s.name == row.score) score = &s;
        ASSERT_NE(score, nullptr) << row.score;
        const Outcome o = editfuzz::RunIsolated(*score, row.steps, kTimeoutSeconds, false);
        EXPECT_EQ(o.kind, Outcome::Clean) << editfuzz::Row(row.score, row.steps, row.digest) << "\n  " << o.Describe();
        if (o.kind == Outcome::Clean) {
            EXPECT_EQ(o.digest, row.digest) << "the row ends on another score: "
                                            << editfuzz::Row(row.score, row.steps, o.digest);
        }
    }
}

// Drawing after a command may lay the score out again, but once: the second of two
// passes in a row changes nothing. Shrunk findings: a staff height that the first pass
// brings back to the staff size's (it measured the line heads in fonts of the height it
// left), and a slur whose end note became a grace note (the slur was drawn before the
// pass moved the end note's head).
TEST_F(RandomEditTest, TheSecondOfTwoDrawingsAfterACommandChangesNothing) {
    struct Row {
        const char* score;
        std::vector<Step> steps;
    };
    const std::vector<Row> rows = {
        {"rich", {{"UpdatePosYA", 0xff0f9a207e2d876ull}}},
        {"piano", {{"UpdatePosYA", 0x7795e60a6523398eull}}},
        {"rich", {{"SetAllPageBlockCount", 0x3207855665a9eaceull}, {"ChangeToGrace", 0x85f0e442fe858b65ull}}},
        {"rich", {{"InsertMeasures", 0xb5189d06926758d9ull}, {"ChangeToGrace", 0x5fd55fd94ffa879bull}}},
    };
    const auto scores = Scores();
    for (const Row& row : rows) {
        SCOPED_TRACE(editfuzz::Row(row.score, row.steps));
        const Score* score = nullptr;
        for (const Score& s : scores)
            if (s.name == row.score) score = &s;
        ASSERT_NE(score, nullptr);
        EXPECT_TRUE(editfuzz::Replay(*score, row.steps, [](CQNDoc& doc) {
            host::DrawOnce(doc);
            const streambytes::Bytes first = editfuzz::Canonical(doc);
            host::DrawOnce(doc);
            EXPECT_EQ(streammap::DifferingRecord(doc, editfuzz::Canonical(doc), first), "");
        }));
    }
}

// The first page, line, staff or note head that lies beyond the 16-bit places a view
// draws, hit-tests and prints in (the reach of a page), as its page's coordinates put
// it; empty when all lie within.
std::string OutOfReach(CQNDoc& doc) {
    constexpr LONG kReach = 0x7FFF;
    const auto beyond = [](LONG v) { return v < -kReach || v > kReach; };
    for (short p = 0; p < doc.GetPageNum(); ++p) {
        const CQNPage* page = doc.GetPage(p);
        const std::string where = "page " + std::to_string(p);
        if (beyond(page->m_rcPage.left) || beyond(page->m_rcPage.top))
            return where + " at (" + std::to_string(page->m_rcPage.left) + ", " + std::to_string(page->m_rcPage.top) + ")";
        for (const auto* lines : {&page->m_arrBlock, &page->m_arrOssiaBlock})
            for (int b = 0; b < lines->GetSize(); ++b) {
                CQNBlock* line = lines->GetAt(b);
                const RECT rc{page->m_rcPage.left + line->m_rcBlock.left, page->m_rcPage.top + line->m_rcBlock.top,
                              page->m_rcPage.left + line->m_rcBlock.right, page->m_rcPage.top + line->m_rcBlock.bottom};
                const std::string at = where + " line " + std::to_string(b);
                if (beyond(rc.left) || beyond(rc.top) || beyond(rc.right) || beyond(rc.bottom))
                    return at + " spans (" + std::to_string(rc.left) + ", " + std::to_string(rc.top) + ") to (" +
                           std::to_string(rc.right) + ", " + std::to_string(rc.bottom) + ")";
                for (short k = 0; k < line->GetStaffNum() && k < line->m_arrStaffY.GetSize(); ++k) {
                    // As the view places a staff: its offset in the line taken unsigned.
                    const LONG y = rc.top + static_cast<WORD>(line->StaffY(k));
                    if (beyond(y)) return at + " staff " + std::to_string(k) + " at y " + std::to_string(y);
                    CQNStaff* staff = line->GetStaff(k);
                    for (LONG m = line->m_nFirstMeas; lines == &page->m_arrBlock && staff &&
                                                      m < line->m_nFirstMeas + line->m_nMeasCount;
                         ++m) {
                        std::string head;
                        const std::function<void(CQNMsg*)> visit = [&](CQNMsg* msg) {
                            if (msg->m_byKind == QNMSG_NOTE && head.empty() && beyond(y + msg->m_nY))
                                head = at + " staff " + std::to_string(k) + " measure " + std::to_string(m) +
                                       ": a head at y " + std::to_string(y + msg->m_nY);
                            ForEachMsg(msg, visit);
                        };
                        if (CQNMeas* meas = staff->GetMeas(m)) ForEachMsg(meas, visit);
                        if (!head.empty()) return head;
                    }
                }
            }
    }
    return "";
}

// A damaged score file imported after a page was laid out again once placed the page it
// brought 2^24 pixels down: a cross-staff head, placed from a 16-bit staff, then lay so
// far from its own staff that drawing it drew millions of ledger lines, and a host that
// scrolled to the page, hit-tested or printed it met the same place. After the import,
// and after the bracket gesture on the selection it kept, every page, line, staff and
// head lies within a page's reach, and each page draws as a fresh load of its save does.
TEST_F(RandomEditTest, AnImportLeavesEveryPlaceWithinAPagesReach) {
    const std::vector<Step> row = {{"UpdatePage", 0x5cedc7175d061c8aull},
                                   {"ImportQNC", 0x2788961b13ba0669ull, true},
                                   {"gesture: bracket", 0xb079c93feeb42789ull, true}};
    const auto scores = Scores();
    const Score* score = nullptr;
    for (const Score& s : scores)
        if (s.name == "ancore-be") score = &s;
    ASSERT_NE(score, nullptr);
    for (size_t steps : {size_t{2}, row.size()}) {
        const std::vector<Step> done(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(steps));
        SCOPED_TRACE(editfuzz::Row(score->name, done));
        EXPECT_TRUE(editfuzz::Replay(*score, done, [](CQNDoc& doc) {
            EXPECT_EQ(OutOfReach(doc), "");
            auto again = Loaded(ExpectSaved(doc));
            ASSERT_TRUE(again);
            again->m_FileInfo = doc.m_FileInfo;
            host::DrawOnce(*again);
            host::DrawOnce(doc);
            ASSERT_EQ(again->GetPageNum(), doc.GetPageNum());
            for (short p = 0; p < doc.GetPageNum(); ++p) {
                CScoreView view, viewAgain;
                const editfuzz::drawing::Pixels drawn = editfuzz::drawing::DrawPage(view, doc, p);
                ASSERT_FALSE(drawn.empty()) << "page " << p;
                EXPECT_EQ(editfuzz::drawing::Differing(drawn, editfuzz::drawing::DrawPage(viewAgain, *again, p)), 0u)
                    << "page " << p << " drawn unlike the same page of a fresh load of its save";
            }
        }));
    }
}

// As long as KESTRUNE_EDIT_FUZZ_SECONDS says, seeds from KESTRUNE_EDIT_FUZZ_FIRST_SEED
// by KESTRUNE_EDIT_FUZZ_STRIDE (so that several processes share the seeds); the last
// line sums it up. Run by scripts/edit-fuzz.sh.
TEST_F(RandomEditTest, DISABLED_LongRun) {
    const auto scores = Scores();
    // KESTRUNE_EDIT_CHECKS narrows this run to the checks it names (letters a .. h), to
    // look past findings of one kind.
    const char* only = std::getenv("KESTRUNE_EDIT_CHECKS");
    if (only && !*only) only = nullptr;
    if (only) std::printf("edit-fuzz: only the checks %s\n", only);
    const long seconds = EnvNumber("KESTRUNE_EDIT_FUZZ_SECONDS", 60);
    const long first = EnvNumber("KESTRUNE_EDIT_FUZZ_FIRST_SEED", 1000);
    const long stride = std::max(1L, EnvNumber("KESTRUNE_EDIT_FUZZ_STRIDE", 1));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    long sequences = 0, commands = 0, findings = 0, narrowedAway = 0;
    std::string droppedChecks;
    editfuzz::KindTable kinds;
    for (long seed = first; std::chrono::steady_clock::now() < end; seed += stride) {
        ++sequences;
        std::string dropped;
        if (!RunSeed(scores, static_cast<uint64_t>(seed), commands, &kinds, only, &dropped)) ++findings;
        narrowedAway += !dropped.empty();
        for (char check : dropped)
            if (droppedChecks.find(check) == std::string::npos) droppedChecks += check;
    }
    // Each kind: how often it ran, changed the score, changed the pending step, was refused.
    size_t effective = 0;
    long gestures = 0, undos = 0;
    for (const editfuzz::Command& k : editfuzz::Commands()) {
        const editfuzz::KindCounts n = kinds.count(k.name) ? kinds[k.name] : editfuzz::KindCounts{};
        effective += n.changed > 0;
        if (std::string_view(k.name).starts_with("gesture: ")) gestures += n.ran;
        undos += n.undos;
        std::printf("kind\t%s\t%ld\t%ld\t%ld\t%ld\n", k.name, n.ran, n.changed, n.stepped, n.refused);
    }
    // A narrowed run says so, and how many sequences a left-out check would have failed:
    // such a run is not a clean one.
    std::string narrowed;
    if (only)
        narrowed = std::string("; narrowed to the checks ") + only + ": " + std::to_string(narrowedAway) +
                   " sequences where a left-out check fired" + (droppedChecks.empty() ? "" : " (" + droppedChecks + ")");
    std::printf("edit-fuzz: %ld sequences, %ld commands, %ld gestures, %ld undos, %ld findings, %zu of %zu command kinds%s\n",
                sequences, commands, gestures, undos, findings, effective, editfuzz::Commands().size(), narrowed.c_str());
    if (narrowedAway > 0) ADD_FAILURE() << "left-out checks fired in " << narrowedAway << " sequences: " << droppedChecks;
}

}  // namespace

