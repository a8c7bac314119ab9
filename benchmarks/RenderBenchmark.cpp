// Speed of drawing: every page of the stream benchmark's large score (4 staves of 400
// measures, about 51,000 notes and rests, LargeScore.h) drawn by the view
//  - at 96 dpi into a raster surface (a screen pass),
//  - at 300 dpi into a PDF (a print pass), and
//  - at 96 dpi into a recording context, which takes every output call but draws
//    nothing: the engine's own work without the cost of putting glyphs and lines on a
//    surface.
// The score is laid out first, as a host would before showing it: page setup before it is
// created, standard heads, the engine's beams, then horizontal spacing and the measures
// flowed over the lines (not timed). Each is run on the beamed score and on the same
// score without beams (every note and rest drawn on its own, with flags).
//
// Figures: milliseconds per page and nanoseconds per symbol of the score; the summary
// after the benchmarks gives, from the fastest repetition, the share of a raster pass
// spent in output (raster pass minus recording pass), nearly all of it text and glyph
// output, and how many of the output calls were text.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Gdi.h"
#include "LargeScore.h"
#include "RecordingDC.h"
#include "model/Library.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNObject.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "render/ScoreView.h"

namespace {

constexpr short kStaves = 4;
constexpr LONG kMeasures = 400;
constexpr int kScreenDpi = 96;
constexpr int kPrintDpi = 300;

struct Score {
    std::unique_ptr<CQNDoc> doc;
    long symbols = 0;  // every symbol of the score, members and attached ones included
    bool ok = false;
};

long CountSymbols(CQNObject* owner) {
    long n = 0;
    ForEachMsg(owner, [&](CQNMsg* p) { n += 1 + CountSymbols(p); });
    return n;
}

// A screen pass without output: the document takes the screen's resolution.
void ScreenResolution(CQNDoc& doc) {
    HDC probe = platform::CreateRasterDC(1, 1, kScreenDpi);
    CDC dc;
    dc.Attach(probe);
    doc.m_View.QNOpen(&dc, &doc, 0);
    doc.m_View.QNClose();
    dc.Detach();
    ::DeleteDC(probe);
}

// The page setup a host offers for a new score: the settings' paper and margins, 20 mm
// above the first line, no indent, lines 10 and staves 8 line spacings apart.
void HostPageSetup(CQNDoc& doc) {
    doc.SetSymbolSize();
    const CQNCtrlTool& settings = doc.m_CtrlTool;
    doc.m_FileInfo.SetLogicPageInfo(POINT{settings.m_sizePaper.cx, settings.m_sizePaper.cy}, settings.m_rcMargin,
                                    200, 0, 10, 8, POINT{settings.m_lDpiX, settings.m_lDpiY});
}

// The generated notes carry no head style and their beams no end heights; entered notes
// get the standard head and the engine's beaming places the beams.
void GiveHeads(CQNObject* owner) {
    constexpr short kStandardHead = 1;
    ForEachMsg(owner, [](CQNMsg* p) {
        if (p->m_byKind == QNMSG_NOTE && p->m_nHeadType == 0) p->m_nHeadType = kStandardHead;
        if (p->m_byKind == QNMSG_BEAM || p->m_byKind == QNMSG_CHORD) GiveHeads(p);
    });
}

// Lays the score out as a host does before showing it: heads, beams (or none), then
// the measures spread and flowed over the lines by what their notes need, and the lines
// over the pages.
void LayOut(CQNDoc& doc, bool unbeamed) {
    CQNSystem* score = doc.m_arrSystem.GetAt(0);
    for (short st = 0; st < kStaves; ++st)
        for (LONG m = 0; m < kMeasures; ++m)
            if (CQNMeas* meas = score->GetMeas(st, static_cast<short>(m))) {
                GiveHeads(meas);
                for (unsigned char v = 1; v <= 2; ++v) {
                    meas->DisAssembleBeam(v);
                    if (!unbeamed) meas->AutoBindByBeam(v, 1);
                }
            }
    doc.SetNoteSpace(0, 0, kMeasures - 1, 1, 1, 1);
    // As many lines to a page as its printable height holds, not the default count that
    // runs four-staff lines off the paper.
    const CQNPage* page = doc.GetPage(0);
    if (!page || page->GetBlockNum() < 2) return;
    const RECT first = page->GetBlock(0)->m_rcBlock;
    const LONG pitch = page->GetBlock(1)->m_rcBlock.top - first.top;
    const LONG room = doc.m_FileInfo.m_lPrintHeight - first.bottom;
    if (pitch > 0) doc.SetAllPageBlockCount(static_cast<short>(1 + std::max<LONG>(0, room) / pitch));
}

Score& Get(bool unbeamed) {
    static std::map<bool, Score> scores;
    auto it = scores.find(unbeamed);
    if (it != scores.end()) return it->second;
    Score& s = scores[unbeamed];
    LargeScoreCounts counts;
    s.doc = MakeLargeScore(kStaves, kMeasures, counts, HostPageSetup);
    if (!s.doc) return s;
    LayOut(*s.doc, unbeamed);
    ScreenResolution(*s.doc);
    CQNSystem* score = s.doc->m_arrSystem.GetAt(0);
    for (short st = 0; st < kStaves; ++st)
        for (LONG m = 0; m < kMeasures; ++m)
            if (CQNMeas* meas = score->GetMeas(st, static_cast<short>(m))) s.symbols += CountSymbols(meas);
    s.ok = s.doc->GetPageNum() > 0 && s.symbols > 0;
    return s;
}

SIZE Paper(const CQNDoc& doc) {
    const CQNCtrlTool& t = doc.m_CtrlTool;
    return SIZE{MulDiv(t.m_sizePaper.cx, t.m_lDpiX, 254), MulDiv(t.m_sizePaper.cy, t.m_lDpiY, 254)};
}

// Every page onto one context, in a screen or print pass.
void DrawAllPages(CQNDoc& doc, CDC& dc, int bPrint, bool pages) {
    for (short p = 0; p < doc.GetPageNum(); ++p) {
        CQNPage* page = doc.GetPage(p);
        if (!page) continue;
        if (pages) ::StartPage(dc.m_hDC);
        if (doc.m_View.QNOpen(&dc, &doc, bPrint) == 1) {
            doc.m_View.QNSetOrgXY(0, 0);
            const SIZE paper = Paper(doc);
            doc.m_View.QNDrawPage(*page, CRect(0, 0, paper.cx, paper.cy), p);
            doc.m_View.QNClose();
        }
        if (pages) ::EndPage(dc.m_hDC);
    }
}

// Fastest pass of each benchmark, in seconds, and the output calls of one pass.
std::map<std::string, double>& Fastest() {
    static std::map<std::string, double> f;
    return f;
}
std::map<bool, std::pair<size_t, size_t>>& OutputCalls() {  // text calls, all calls
    static std::map<bool, std::pair<size_t, size_t>> c;
    return c;
}

void Report(benchmark::State& state, const Score& s, const std::string& name, double fastest) {
    const double pages = s.doc->GetPageNum();
    state.counters["pages"] = pages;
    state.counters["symbols"] = static_cast<double>(s.symbols);
    state.counters["ms_per_page"] =
        benchmark::Counter(pages / 1000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["ns_per_symbol"] = benchmark::Counter(static_cast<double>(s.symbols) / 1e9,
                                                         benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
    double& best = Fastest()[name];
    if (best == 0 || fastest < best) best = fastest;
}

template <class F>
double Timed(F f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

std::string Name(const char* what, bool unbeamed) { return std::string(what) + (unbeamed ? "/unbeamed" : "/beamed"); }

void BM_Raster96(benchmark::State& state) {
    const bool unbeamed = state.range(0) != 0;
    Score& s = Get(unbeamed);
    if (!s.ok) {
        state.SkipWithError("the score could not be built");
        return;
    }
    const SIZE paper = Paper(*s.doc);
    HDC raster = platform::CreateRasterDC(paper.cx, paper.cy, kScreenDpi);
    CDC dc;
    dc.Attach(raster);
    double fastest = 1e30;
    for (auto _ : state) fastest = std::min(fastest, Timed([&] { DrawAllPages(*s.doc, dc, 0, false); }));
    dc.Detach();
    ::DeleteDC(raster);
    Report(state, s, Name("raster96", unbeamed), fastest);
}

void BM_Recording96(benchmark::State& state) {
    const bool unbeamed = state.range(0) != 0;
    Score& s = Get(unbeamed);
    if (!s.ok) {
        state.SkipWithError("the score could not be built");
        return;
    }
    double fastest = 1e30;
    for (auto _ : state) {
        state.PauseTiming();
        HDC hdc = platform::CreateRecordingDC(kScreenDpi);
        CDC dc;
        dc.Attach(hdc);
        state.ResumeTiming();
        fastest = std::min(fastest, Timed([&] { DrawAllPages(*s.doc, dc, 0, false); }));
        state.PauseTiming();
        const platform::Recording* rec = platform::RecordingOf(hdc);
        OutputCalls()[unbeamed] = {rec->Of(platform::RecordedOp::Text).size(), rec->calls.size()};
        dc.Detach();
        ::DeleteDC(hdc);
        state.ResumeTiming();
    }
    Report(state, s, Name("recording96", unbeamed), fastest);
}

void BM_Pdf300(benchmark::State& state) {
    const bool unbeamed = state.range(0) != 0;
    Score& s = Get(unbeamed);
    if (!s.ok) {
        state.SkipWithError("the score could not be built");
        return;
    }
    const CQNCtrlTool& t = s.doc->m_CtrlTool;
    const double w = t.m_sizePaper.cx * 72.0 / 254.0, h = t.m_sizePaper.cy * 72.0 / 254.0;
    const std::string path = "/tmp/kestrune-render-benchmark.pdf";
    double fastest = 1e30;
    for (auto _ : state) {
        fastest = std::min(fastest, Timed([&] {
                               HDC printer = platform::CreateVectorDC(path, platform::VectorFormat::Pdf, w, h, kPrintDpi);
                               CDC dc;
                               dc.Attach(printer);
                               DOCINFOA info{};
                               info.cbSize = sizeof info;
                               info.lpszDocName = "benchmark";
                               ::StartDocA(printer, &info);
                               DrawAllPages(*s.doc, dc, 1, true);
                               ::EndDoc(printer);
                               dc.Detach();
                               ::DeleteDC(printer);
                           }));
        // The next screen pass puts the positions the print pass changed back.
        state.PauseTiming();
        ScreenResolution(*s.doc);
        state.ResumeTiming();
    }
    std::remove(path.c_str());
    Report(state, s, Name("pdf300", unbeamed), fastest);
}

BENCHMARK(BM_Raster96)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Recording96)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Pdf300)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

void Summary() {
    std::printf("\nsummary (fastest pass of each):\n");
    for (bool unbeamed : {false, true}) {
        Score& s = Get(unbeamed);
        if (!s.ok) continue;
        const double pages = s.doc->GetPageNum();
        const double raster = Fastest()[Name("raster96", unbeamed)];
        const double recording = Fastest()[Name("recording96", unbeamed)];
        const double pdf = Fastest()[Name("pdf300", unbeamed)];
        const auto [text, calls] = OutputCalls()[unbeamed];
        std::printf("  %s score: %.0f pages, %ld symbols\n", unbeamed ? "unbeamed" : "beamed", pages, s.symbols);
        std::printf("    96 dpi raster: %7.2f ms/page %7.0f ns/symbol\n", raster * 1000 / pages, raster * 1e9 / s.symbols);
        std::printf("    300 dpi PDF:   %7.2f ms/page %7.0f ns/symbol\n", pdf * 1000 / pages, pdf * 1e9 / s.symbols);
        std::printf("    recording:     %7.2f ms/page %7.0f ns/symbol\n", recording * 1000 / pages,
                    recording * 1e9 / s.symbols);
        if (raster > 0)
            std::printf("    output share of the raster pass: %.0f %% (%zu of %zu output calls are text)\n",
                        100.0 * std::max(0.0, raster - recording) / raster, text, calls);
    }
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
