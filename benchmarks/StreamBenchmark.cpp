// Speed of the native score stream and of the document model behind it: saving,
// loading and deleting a large score in memory, next to a plain memcpy of the same
// number of bytes in the same run, so that each figure reads as a multiple of what the
// memory itself allows. Also the cost of building an empty score of the same size, the
// memory a loaded score holds per symbol, and a scaling table (50 ... 1,600 measures)
// whose cost per symbol should stay flat.
//
// The score has 4 staves of 400 measures, two voices of sixteenths in beams on every
// staff (about 51,000 notes and rests), a tie over every bar of the upper voice and a
// lyric under the first note of each upper-voice beam (LargeScore.h).
//
// After the benchmarks a summary gives the ratios of the targets and the scaling table,
// from the minimum and the median CPU time of the repetitions (--benchmark_repetitions=5).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "File.h"
#include "LargeScore.h"
#include "model/BlockArena.h"
#include "model/Library.h"
#include "model/QNDoc.h"
#include "model/QNMsg.h"

// ---- counting allocator -------------------------------------------------------------------
// Every operator new of the process (the engine's too) is counted by the bytes the heap
// really hands out, so that the peak of one load can be read.
namespace {
std::atomic<size_t> g_heapNow{0};
std::atomic<size_t> g_heapPeak{0};

void* Counted(void* p) {
    if (!p) return p;
    const size_t now = g_heapNow.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
    size_t peak = g_heapPeak.load();
    while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now)) {
    }
    return p;
}
// Out of line, so that the compiler does not pair a delete it inlines with this free.
[[gnu::noinline]] void* Take(size_t n) { return Counted(std::malloc(n ? n : 1)); }
[[gnu::noinline]] void Give(void* p) {
    if (!p) return;
    g_heapNow.fetch_sub(malloc_usable_size(p));
    std::free(p);
}
}  // namespace

void* operator new(size_t n) {
    if (void* p = Take(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return Take(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return Take(n); }
void operator delete(void* p) noexcept { Give(p); }
// Aligned blocks (the engine's block pools take their slabs so) are counted alike.
void* operator new(size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    void* p = nullptr;
    const size_t align = std::max(static_cast<size_t>(a), sizeof(void*));
    return posix_memalign(&p, align, n ? n : 1) == 0 ? Counted(p) : nullptr;
}
void* operator new(size_t n, std::align_val_t a) {
    if (void* p = operator new(n, a, std::nothrow)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p, std::align_val_t) noexcept { Give(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { Give(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Give(p); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { operator delete(p); }

namespace {

constexpr short kStaves = 4;
constexpr LONG kMeasures = 400;

// A score and its saved stream, made once for every benchmark of the run.
struct SavedScore {
    std::unique_ptr<CQNDoc> doc;
    LargeScoreCounts counts;
    std::vector<BYTE> stream;
    size_t symbols = 0;  // symbols a load of the stream makes
    bool ok = false;
};

std::unique_ptr<CQNDoc> LoadStream(const std::vector<BYTE>& stream) {
    auto doc = std::make_unique<CQNDoc>();
    CMemFile file(const_cast<BYTE*>(stream.data()), static_cast<UINT>(stream.size()));
    if (doc->Load(&file, 0) != 1) return nullptr;
    return doc;
}

std::map<LONG, SavedScore>& Scores() {
    static std::map<LONG, SavedScore> scores;
    return scores;
}

SavedScore& Score(LONG measures) {
    auto& scores = Scores();
    auto it = scores.find(measures);
    if (it != scores.end()) return it->second;
    SavedScore& r = scores[measures];
    r.doc = MakeLargeScore(kStaves, measures, r.counts);
    if (!r.doc) return r;
    CMemFile file(1 << 20);
    if (r.doc->Save(&file) != 1) return r;
    const DWORD n = file.GetLength();
    BYTE* bytes = file.Detach();
    r.stream.assign(bytes, bytes + n);
    std::free(bytes);
    const size_t before = CQNMsg::LiveCount();
    auto loaded = LoadStream(r.stream);
    if (!loaded) return r;
    r.symbols = CQNMsg::LiveCount() - before;
    r.ok = n > 0 && r.symbols > 0;
    return r;
}

SavedScore& Score() { return Score(kMeasures); }

void Describe(benchmark::State& state, const SavedScore& s) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(s.stream.size()));
    state.counters["stream_bytes"] = static_cast<double>(s.stream.size());
    state.counters["symbols"] = static_cast<double>(s.symbols);
    // Time per symbol, so that the scaling rows compare directly.
    state.counters["per_symbol"] = benchmark::Counter(static_cast<double>(s.symbols),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}

bool Ready(benchmark::State& state, const SavedScore& s) {
    if (s.ok) return true;
    state.SkipWithError("the score could not be built, saved or loaded");
    return false;
}

void BM_Memcpy(benchmark::State& state) {
    SavedScore& s = Score();
    if (!Ready(state, s)) return;
    std::vector<BYTE> to(s.stream.size());
    for (auto _ : state) {
        std::memcpy(to.data(), s.stream.data(), s.stream.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    Describe(state, s);
}

void BM_Save(benchmark::State& state) {
    SavedScore& s = Score(static_cast<LONG>(state.range(0)));
    if (!Ready(state, s)) return;
    // One buffer of the stream's size (and some room) serves every iteration, so the
    // file's own growth is not what is measured.
    std::vector<BYTE> room(s.stream.size() + 4096);
    for (auto _ : state) {
        CMemFile file;
        file.Attach(room.data(), static_cast<UINT>(room.size()), 1 << 20);
        if (s.doc->Save(&file) != 1 || file.GetLength() != s.stream.size()) {
            state.SkipWithError("save failed or changed size");
            break;
        }
        benchmark::DoNotOptimize(room.data());
    }
    Describe(state, s);
}

void BM_Load(benchmark::State& state) {
    SavedScore& s = Score(static_cast<LONG>(state.range(0)));
    if (!Ready(state, s)) return;
    std::vector<BYTE> bytes = s.stream;
    for (auto _ : state) {
        // A fresh document per load, made and destroyed outside the timing.
        state.PauseTiming();
        auto doc = std::make_unique<CQNDoc>();
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        state.ResumeTiming();
        const short result = doc->Load(&file, 0);
        state.PauseTiming();
        if (result != 1) {
            state.SkipWithError("load failed");
            break;
        }
        doc.reset();
        state.ResumeTiming();
    }
    Describe(state, s);
}

// Deleting a loaded document: the document is loaded outside the timing.
void BM_Delete(benchmark::State& state) {
    SavedScore& s = Score(static_cast<LONG>(state.range(0)));
    if (!Ready(state, s)) return;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = LoadStream(s.stream);
        if (!doc) {
            state.SkipWithError("load failed");
            break;
        }
        state.ResumeTiming();
        doc.reset();
    }
    Describe(state, s);
}

// A new empty score of the benchmark's size (staves, measures, lines and pages).
void BM_CreateDocument(benchmark::State& state) {
    SavedScore& s = Score();
    if (!Ready(state, s)) return;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CQNDoc>();
        doc->SetScoreFontSize(7);
        state.ResumeTiming();
        const int ok = doc->CreateDocument(kStaves, kMeasures, 1, 4, 4);
        state.PauseTiming();
        if (!ok) {
            state.SkipWithError("CreateDocument failed");
            break;
        }
        doc.reset();
        state.ResumeTiming();
    }
    Describe(state, s);
}

constexpr LONG kScaling[] = {50, 100, 200, 400, 800, 1600};

void ScalingArgs(benchmark::internal::Benchmark* b) {
    for (LONG m : kScaling) b->Arg(m);
}

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->Apply(ScalingArgs);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->Apply(ScalingArgs);
BENCHMARK(BM_Delete)->Unit(benchmark::kMillisecond)->Apply(ScalingArgs);
BENCHMARK(BM_CreateDocument)->Unit(benchmark::kMillisecond);

// ---- memory per symbol ----------------------------------------------------------------------

struct MemoryFigures {
    double heldPerSymbol = 0;  // what the loaded document holds (malloc's own count)
    double peakPerSymbol = 0;  // the highest operator-new total during the load
    double streamPerSymbol = 0;
    size_t symbols = 0;
};

MemoryFigures MeasureMemory() {
    MemoryFigures f;
    SavedScore& s = Score();
    if (!s.ok) return f;
    // What earlier documents left for reuse goes back first, the engine's kept slabs as
    // the heap's free memory: the load below then counts every byte it takes.
    BlockPool::ReleaseReserve();
    malloc_trim(0);
    const struct mallinfo2 before = mallinfo2();
    const size_t now = g_heapNow.load();
    g_heapPeak.store(now);
    auto doc = LoadStream(s.stream);
    if (!doc) return f;
    const struct mallinfo2 after = mallinfo2();
    const double symbols = static_cast<double>(s.symbols);
    const double held = static_cast<double>((after.uordblks + after.hblkhd) - (before.uordblks + before.hblkhd));
    f.heldPerSymbol = held / symbols;
    f.peakPerSymbol = static_cast<double>(g_heapPeak.load() - now) / symbols;
    f.streamPerSymbol = static_cast<double>(s.stream.size()) / symbols;
    f.symbols = s.symbols;
    return f;
}

// ---- summary ---------------------------------------------------------------------------------

// Keeps the CPU time of every repetition, by benchmark name, beside the console output.
// The machine is shared: CPU time leaves out the time the process waits for a core.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    SummaryReporter() : ConsoleReporter(OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
            m_seconds[r.benchmark_name()].push_back(r.GetAdjustedCPUTime() /
                                                    benchmark::GetTimeUnitMultiplier(r.time_unit));
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Minimum and median of a benchmark's repetitions; false when it did not run.
    bool Stats(const std::string& name, double& min, double& median) const {
        const auto it = m_seconds.find(name);
        if (it == m_seconds.end() || it->second.empty()) return false;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        min = v.front();
        median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
        return true;
    }

private:
    std::map<std::string, std::vector<double>> m_seconds;
};

// "BM_Load/400": the name google benchmark gives one argument's run.
std::string RunName(const char* name, LONG arg) {
    char text[64];
    std::snprintf(text, sizeof text, "%s/%ld", name, static_cast<long>(arg));
    return text;
}

void PrintRatio(const SummaryReporter& rep, const char* label, const std::string& a, const std::string& b,
                const char* target) {
    double amin = 0, amed = 0, bmin = 0, bmed = 0;
    if (!rep.Stats(a, amin, amed) || !rep.Stats(b, bmin, bmed)) return;
    std::printf("  %-28s %10.3f %10.3f   %s\n", label, amin / bmin, amed / bmed, target);
}

void PrintSummary(const SummaryReporter& rep, const MemoryFigures& mem) {
    std::printf("\nTargets (4 staves x %ld measures, %zu symbols)       min     median\n",
                static_cast<long>(kMeasures), mem.symbols);
    PrintRatio(rep, "Load / memcpy", RunName("BM_Load", kMeasures), "BM_Memcpy", "target <= 40");
    PrintRatio(rep, "Save / memcpy", RunName("BM_Save", kMeasures), "BM_Memcpy", "target <= 8");
    PrintRatio(rep, "Delete / Load", RunName("BM_Delete", kMeasures), RunName("BM_Load", kMeasures), "target <= 0.1");
    PrintRatio(rep, "CreateDocument / memcpy", "BM_CreateDocument", "BM_Memcpy", "");
    std::printf("  %-28s %10.1f   target <= 250\n", "bytes held per symbol", mem.heldPerSymbol);
    std::printf("  %-28s %10.1f\n", "peak bytes per symbol (load)", mem.peakPerSymbol);
    std::printf("  %-28s %10.1f\n", "stream bytes per symbol", mem.streamPerSymbol);
    // The saved bytes must not change with the speed of the code: compare across builds.
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (BYTE b : Score().stream) hash = (hash ^ b) * 0x100000001b3ULL;
    std::printf("  %-28s %016llx (%zu bytes)\n", "stream FNV-1a", static_cast<unsigned long long>(hash),
                Score().stream.size());

    std::printf("\nScaling: ns per symbol, min / median\n");
    std::printf("  %8s %9s %17s %17s %17s\n", "measures", "symbols", "Load", "Save", "Delete");
    for (LONG m : kScaling) {
        const SavedScore& s = Score(m);
        if (!s.ok) continue;
        std::printf("  %8ld %9zu", static_cast<long>(m), s.symbols);
        for (const char* name : {"BM_Load", "BM_Save", "BM_Delete"}) {
            double mn = 0, md = 0;
            if (rep.Stats(RunName(name, m), mn, md))
                std::printf("   %6.1f / %6.1f", mn * 1e9 / static_cast<double>(s.symbols),
                            md * 1e9 / static_cast<double>(s.symbols));
            else
                std::printf(" %17s", "-");
        }
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    // As a host does: the library is started before documents are made.
    if (!KestruneInitialize()) {
        std::fprintf(stderr, "the library could not be started\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const MemoryFigures mem = MeasureMemory();
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintSummary(reporter, mem);
    benchmark::Shutdown();
    Scores().clear();
    KestruneShutdown();
    return 0;
}
