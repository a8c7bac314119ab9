// Speed of the native score stream: saving and loading a large score in memory, next
// to a plain memcpy of the same number of bytes in the same run, so that the two
// stream rates read as a multiple of what the memory itself allows.
//
// The score has 4 staves of 400 measures, two voices of sixteenths in beams on every
// staff (about 51,000 notes and rests), a tie over every bar of the upper voice and a
// lyric under the first note of each upper-voice beam (LargeScore.h).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "File.h"
#include "LargeScore.h"
#include "model/Library.h"
#include "model/QNDoc.h"

namespace {

constexpr short kStaves = 4;
constexpr LONG kMeasures = 400;

// The score and its saved stream, made once for every benchmark of the run.
struct SavedScore {
    std::unique_ptr<CQNDoc> doc;
    LargeScoreCounts counts;
    std::vector<BYTE> stream;
    bool ok = false;
};

SavedScore& Score() {
    static SavedScore s = [] {
        SavedScore r;
        r.doc = MakeLargeScore(kStaves, kMeasures, r.counts);
        if (!r.doc) return r;
        CMemFile file(1 << 20);
        if (r.doc->Save(&file) != 1) return r;
        const DWORD n = file.GetLength();
        BYTE* bytes = file.Detach();
        r.stream.assign(bytes, bytes + n);
        std::free(bytes);
        r.ok = n > 0;
        return r;
    }();
    return s;
}

void Describe(benchmark::State& state, const SavedScore& s) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(s.stream.size()));
    state.counters["stream_bytes"] = static_cast<double>(s.stream.size());
    state.counters["notes_and_rests"] = static_cast<double>(s.counts.notes + s.counts.rests);
}

void BM_Save(benchmark::State& state) {
    SavedScore& s = Score();
    if (!s.ok) {
        state.SkipWithError("the score could not be built or saved");
        return;
    }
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
    SavedScore& s = Score();
    if (!s.ok) {
        state.SkipWithError("the score could not be built or saved");
        return;
    }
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

void BM_Memcpy(benchmark::State& state) {
    SavedScore& s = Score();
    if (!s.ok) {
        state.SkipWithError("the score could not be built or saved");
        return;
    }
    std::vector<BYTE> to(s.stream.size());
    for (auto _ : state) {
        std::memcpy(to.data(), s.stream.data(), s.stream.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    Describe(state, s);
}

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // As a host does: the library is started before documents are made.
    if (!KestruneInitialize()) {
        std::fprintf(stderr, "the library could not be started\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Score().doc.reset();
    KestruneShutdown();
    return 0;
}
