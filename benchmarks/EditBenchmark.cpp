// Speed of editing a long score: what a command costs as the score grows, on the render
// benchmark's score (EnteredLargeScore.h: two voices of sixteenths, automatic beams, a
// tie over every bar line, lyrics) at 2 staves of 100, 400 and 1,600 measures, laid out
// as a host lays it out before showing it (not timed).
//
//  - One measure edited: SetVelocitySelNote on a selected measure in the middle of the
//    first staff, and ChangeXByTime of a note of that measure. Its tie out of the
//    measure widens the undo step to the whole staff, so the command costs a copy of
//    the staff; compared with a Save of the same score.
//  - A whole staff selected: CopyDataToMem, SelRectMouseDrag, BindByTie (which ties or
//    undoes, untimed) and PastMemoryTo of the staff's blob at the caret.
//  - Whole-document undo (Backup(1), then Feedback) against a Load of the same score.
//  - The first drawing pass of the page that shows the edited measure after a
//    one-measure command, against the second pass of the same page.
//
// Each benchmark times its own passes and keeps the fastest; the summary after the
// benchmarks gives the ratios, all from this one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "EnteredLargeScore.h"
#include "File.h"
#include "Gdi.h"
#include "model/Library.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/SelRect.h"
#include "render/ScoreView.h"

namespace {

constexpr short kStaves = 2;
constexpr int kScreenDpi = 96;

struct Score {
    std::unique_ptr<CQNDoc> doc;
    std::vector<BYTE> stream;  // the score saved, for the loads
    bool ok = false;
};

Score& Get(LONG measures) {
    static std::map<LONG, Score> scores;
    auto it = scores.find(measures);
    if (it != scores.end()) return it->second;
    Score& s = scores[measures];
    s.doc = host::EnterLargeScore(kStaves, measures);
    if (!s.doc) return s;
    host::LayOut(*s.doc);
    CMemFile file(1 << 20);
    if (s.doc->Save(&file) != 1) return s;
    const UINT n = static_cast<UINT>(file.GetLength());
    BYTE* bytes = file.Detach();
    s.stream.assign(bytes, bytes + n);
    free(bytes);
    s.doc->ResetBackup();
    s.ok = true;
    return s;
}

// Fastest pass of each benchmark and score length, in seconds.
std::map<std::string, std::map<LONG, double>>& Fastest() {
    static std::map<std::string, std::map<LONG, double>> f;
    return f;
}

template <class F>
double Timed(F f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Runs `pass` as the timed part of every iteration (`between` untimed before it; with
// `undo`, the pass's undo step taken back untimed after it, so that every pass starts
// from the same score) and keeps the fastest under the benchmark's name. A pass that
// returns a time has timed its own part, and that is its figure: the rest of it is not
// timed.
template <class Between, class Pass>
void Run(benchmark::State& state, const char* name, Between between, Pass pass, bool undo = false) {
    const LONG measures = static_cast<LONG>(state.range(0));
    Score& s = Get(measures);
    if (!s.ok) {
        state.SkipWithError("the score could not be built");
        return;
    }
    double fastest = 1e30;
    for (auto _ : state) {
        between(*s.doc);
        double t = 0;
        if constexpr (std::is_same_v<std::invoke_result_t<Pass&, Score&>, double>)
            t = pass(s);
        else
            t = Timed([&] { pass(s); });
        state.SetIterationTime(t);
        fastest = std::min(fastest, t);
        if (undo) {
            s.doc->Feedback();
            s.doc->ResetBackup();
        }
    }
    s.doc->ResetBackup();
    s.doc->RemoveAllSelRect(1, 0);
    double& best = Fastest()[name][measures];
    if (best == 0 || fastest < best) best = fastest;
}

void Nothing(CQNDoc&) {}

// The measure a one-measure command edits: the middle one of the first staff.
CQNMeas* EditedMeas(CQNDoc& doc) {
    CQNSystem* score = doc.m_arrSystem.GetAt(0);
    return score->GetMeas(0, static_cast<short>(score->GetMeasNum() / 2));
}

void SelectMeasure(CQNDoc& doc) {
    CQNMeas* m = EditedMeas(doc);
    doc.RemoveAllSelRect(1, 0);
    RECT all{0, 0, 2000, 2000};
    doc.AddSelRect(SELRECT_MEAS, &all, m, nullptr, doc.GetBlockByMeas(m));
}

void SelectStaff(CQNDoc& doc) {
    doc.RemoveAllSelRect(1, 0);
    doc.AddSelRect(SELRECT_STAFF, nullptr, nullptr, doc.m_arrSystem.GetAt(0)->GetStaff(0), nullptr);
}

// The first note of the edited measure's upper voice (the end of the tie that comes in).
CQNMsg* FirstNote(CQNMeas& meas) {
    CQNMsg* first = nullptr;
    meas.ResetGetNextMsg(0, 0, 0);
    short cursor = 0;
    while (CQNMsg* p = meas.GetNextMsg(cursor))
        if (p->m_byKind == QNMSG_NOTE && p->m_byVoice == 1) {
            first = p;
            break;
        }
    return first;
}

void BM_Save(benchmark::State& state) {
    Run(state, "Save", Nothing, [](Score& s) {
        CMemFile file(1 << 20);
        benchmark::DoNotOptimize(s.doc->Save(&file));
    });
}

void BM_Load(benchmark::State& state) {
    std::unique_ptr<CQNDoc> doc;
    Run(
        state, "Load",
        [&](CQNDoc&) {
            doc.reset();
            doc = std::make_unique<CQNDoc>();
        },
        [&](Score& s) {
            CMemFile file(s.stream.data(), static_cast<UINT>(s.stream.size()));
            benchmark::DoNotOptimize(doc->Load(&file, 0));
        });
}

void BM_WholeUndo(benchmark::State& state) {
    Run(state, "WholeUndo", Nothing, [](Score& s) {
        if (s.doc->Backup(1) == 1) s.doc->Feedback();
    });
}

void BM_SetVelocitySelNote(benchmark::State& state) {
    int v = 0;
    Run(state, "SetVelocitySelNote", SelectMeasure,
        [&](Score& s) {
            v ^= 1;
            s.doc->SetVelocitySelNote(1, static_cast<short>(60 + v), static_cast<short>(80 + v), 1);
        });
}

void BM_ChangeXByTime(benchmark::State& state) {
    int turn = 0;
    short x0 = -1;
    Run(
        state, "ChangeXByTime",
        [](CQNDoc& doc) {
            doc.RemoveAllSelRect(1, 0);
            doc.JumpToMeas(doc.m_arrSystem.GetAt(0)->GetMeasNum() / 2 + 1);
        },
        [&](Score& s) {
            // The note moves a little to the right, and a little further every other pass.
            CQNMsg* note = FirstNote(*EditedMeas(*s.doc));
            if (!note) return;
            if (x0 < 0) x0 = note->m_nX;
            turn ^= 1;
            s.doc->ChangeXByTime(note, static_cast<short>(x0 + 4 + 4 * turn), 0);
        });
}

void BM_CopyDataToMem(benchmark::State& state) {
    BYTE* blob = nullptr;
    Run(state, "CopyDataToMem", SelectStaff, [&](Score& s) { benchmark::DoNotOptimize(s.doc->CopyDataToMem(&blob, 0, 0)); });
    delete[] blob;
}

void BM_SelRectMouseDrag(benchmark::State& state) {
    Run(state, "SelRectMouseDrag", SelectStaff, [](Score& s) { benchmark::DoNotOptimize(s.doc->SelRectMouseDrag(0, 0)); });
}

void BM_BindByTie(benchmark::State& state) {
    Run(state, "BindByTie", SelectStaff, [](Score& s) {
        const SHORT* v = s.doc->m_CtrlTool.m_wTieSlur;
        s.doc->BindByTie(1, v[2], v[1], v[0], 0);
    }, true);
}

// The staff's blob pasted at the caret on the first measure of the staff, over itself.
void BM_PastMemoryTo(benchmark::State& state) {
    BYTE* blob = nullptr;
    DWORD size = 0;
    Run(
        state, "PastMemoryTo",
        [&](CQNDoc& doc) {
            if (!blob) {
                SelectStaff(doc);
                size = doc.CopyDataToMem(&blob, 0, 0);
            }
            doc.RemoveAllSelRect(1, 0);
            doc.JumpToMeas(1);
        },
        [&](Score& s) {
            if (blob && size != 0xFFFFFFFF) benchmark::DoNotOptimize(s.doc->PastMemoryTo(blob, size, 0, 0, 0));
        },
        true);
    delete[] blob;
}

// The page that shows the edited measure, drawn at the screen's resolution.
double DrawPage(CQNDoc& doc, CDC& dc) {
    CQNBlock* line = doc.GetBlockByMeas(EditedMeas(doc));
    short index = 0;
    while (index < doc.GetPageNum() && doc.GetPage(index) != line->m_pPage) ++index;
    return Timed([&] {
        if (doc.m_View.QNOpen(&dc, &doc, 0) != 1) return;
        doc.m_View.QNSetOrgXY(0, 0);
        doc.m_View.QNDrawPage(*doc.GetPage(index), CRect(0, 0, 32767, 32767), index);
        doc.m_View.QNClose();
    });
}

// After a one-measure command: the first pass of the page, and the second.
void BM_DrawAfterCommand(benchmark::State& state) {
    HDC raster = platform::CreateRasterDC(1, 1, kScreenDpi);
    CDC dc;
    dc.Attach(raster);
    double second = 1e30;
    int v = 0;
    Run(
        state, "FirstDraw",
        [&](CQNDoc& doc) {
            SelectMeasure(doc);
            v ^= 1;
            doc.SetVelocitySelNote(1, static_cast<short>(60 + v), static_cast<short>(80 + v), 1);
        },
        [&](Score& s) {
            const double first = DrawPage(*s.doc, dc);
            // The second pass is timed on its own, outside the first's figure.
            benchmark::DoNotOptimize(second = std::min(second, DrawPage(*s.doc, dc)));
            return first;
        });
    dc.Detach();
    ::DeleteDC(raster);
    double& best = Fastest()["SecondDraw"][static_cast<LONG>(state.range(0))];
    if (best == 0 || second < best) best = second;
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(100)->Arg(400)->Arg(1600)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
}
BENCHMARK(BM_Save)->Apply(Sizes);
BENCHMARK(BM_Load)->Apply(Sizes);
BENCHMARK(BM_WholeUndo)->Apply(Sizes);
BENCHMARK(BM_SetVelocitySelNote)->Apply(Sizes);
BENCHMARK(BM_ChangeXByTime)->Apply(Sizes);
BENCHMARK(BM_DrawAfterCommand)->Apply(Sizes);
BENCHMARK(BM_CopyDataToMem)->Apply(Sizes);
BENCHMARK(BM_SelRectMouseDrag)->Apply(Sizes);
BENCHMARK(BM_BindByTie)->Apply(Sizes);
BENCHMARK(BM_PastMemoryTo)->Apply(Sizes);

void Summary() {
    auto& f = Fastest();
    auto at = [&](const char* name, LONG n) {
        auto it = f.find(name);
        if (it == f.end()) return 0.0;
        auto jt = it->second.find(n);
        return jt == it->second.end() ? 0.0 : jt->second;
    };
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("\nsummary (fastest pass of each, ms; 2 staves):\n");
    std::printf("  %-20s %10s %10s %10s %14s\n", "", "100", "400", "1600", "1600 / 100");
    for (const auto& [name, by] : f) {
        std::printf("  %-20s", name.c_str());
        for (LONG n : {100L, 400L, 1600L}) std::printf(" %10.3f", at(name.c_str(), n) * 1000);
        std::printf(" %13.1fx\n", ratio(at(name.c_str(), 1600), at(name.c_str(), 100)));
    }
    const LONG big = 1600;
    std::printf("\nratios at %ld measures:\n", static_cast<long>(big));
    std::printf("  SetVelocitySelNote / Save:  %.2f (target <= 2)\n", ratio(at("SetVelocitySelNote", big), at("Save", big)));
    std::printf("  ChangeXByTime / Save:       %.2f (target <= 2)\n", ratio(at("ChangeXByTime", big), at("Save", big)));
    std::printf("  WholeUndo / Load:           %.2f (target <= 1.2)\n", ratio(at("WholeUndo", big), at("Load", big)));
    for (LONG n : {100L, 400L, 1600L})
        std::printf("  first / second drawing pass at %4ld: %.2f (target <= 2)\n", static_cast<long>(n),
                    ratio(at("FirstDraw", n), at("SecondDraw", n)));
    std::printf("growth 100 -> 1600 (targets: one-measure commands <= 20x, whole staff <= 25x): see the last column\n");
}

}  // namespace

int main(int argc, char** argv) {
    KestruneInitialize();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    Summary();
    benchmark::Shutdown();
    KestruneShutdown();
    return 0;
}
