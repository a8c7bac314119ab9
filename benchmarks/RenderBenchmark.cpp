// Speed of drawing: every page of a large score (4 staves of 400 measures, about 51,000
// notes and rests) drawn by the view
//  - at 96 dpi into a raster surface (a screen pass),
//  - at 300 dpi into a PDF (a print pass, each after a one-note edit), and
//  - at 96 dpi into a measuring context (the "DISPLAY" driver), which lays text out
//    and takes every output call but neither draws nor keeps anything: the engine's
//    own work without the cost of putting glyphs and lines on a surface.
// The score is the stream benchmark's (LargeScore.h) entered as a host's editor enters
// it: every staff holds two voices of sixteenths, beamed by the engine as they come in,
// a rest in each group of the lower voice, the upper voice tied over every bar (so also
// from line to line) and a syllable under the first note of each of its groups. It is
// then laid out as a host would before showing it: page setup before it is created,
// horizontal spacing and the measures flowed over the lines (not timed). Each is run on
// the beamed score and on the same score entered without beams (every note and rest
// drawn on its own, with flags).
//
// Figures: milliseconds per page and nanoseconds per symbol of the score; the summary
// after the benchmarks gives, from the fastest repetition, the share of a raster pass
// spent in output (raster pass minus the pass without output), and, from one untimed
// pass into a recording context, how many of the output calls were text. (Recording
// copies the drawing state into every call it keeps: timed, it would cost more than
// the output it stands for.) A last case times the re-flow of
// the laid-out score from 4 to 3 measures a line and back.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Gdi.h"
#include "EnteredLargeScore.h"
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
#include "model/SelRect.h"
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

long CountKind(CQNObject* owner, BYTE kind) {
    long n = 0;
    ForEachMsg(owner, [&](CQNMsg* p) { n += (p->m_byKind == kind) + CountKind(p, kind); });
    return n;
}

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

std::unique_ptr<CQNDoc> EnterLargeScore(bool unbeamed) { return host::EnterLargeScore(kStaves, kMeasures, unbeamed); }

Score& Get(bool unbeamed) {
    static std::map<bool, Score> scores;
    auto it = scores.find(unbeamed);
    if (it != scores.end()) return it->second;
    Score& s = scores[unbeamed];
    s.doc = EnterLargeScore(unbeamed);
    if (!s.doc) return s;
    host::LayOut(*s.doc);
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
struct Calls {
    size_t text = 0, all = 0;
    size_t syllables = 0;  // the lyric syllables among the texts
    size_t ties = 0;       // ties in the score
    size_t tieArcs = 0;    // the arcs they were drawn with
};
std::map<bool, Calls>& OutputCalls() {
    static std::map<bool, Calls> c;
    return c;
}

// What a recording pass drew of the lyrics and ties.
Calls Count(const platform::Recording& rec, CQNDoc& doc) {
    Calls c;
    const auto texts = rec.Of(platform::RecordedOp::Text);
    c.text = texts.size();
    c.all = rec.calls.size();
    for (const auto* t : texts) c.syllables += t->text.size() == 2 && t->text[0] == 'l';
    // Ties are the only curves of this score; each is a stack of quarter arcs.
    c.tieArcs = rec.Of(platform::RecordedOp::Arc).size();
    CQNSystem* score = doc.m_arrSystem.GetAt(0);
    for (short st = 0; st < kStaves; ++st)
        for (LONG m = 0; m < kMeasures; ++m) c.ties += CountKind(score->GetMeas(st, static_cast<short>(m)), QNMSG_TIE);
    c.ties /= 2;  // both of its notes list a tie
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

// The output calls of one pass, from an untimed pass into a recording context.
Calls CountOutputCalls(CQNDoc& doc) {
    HDC hdc = platform::CreateRecordingDC(kScreenDpi);
    CDC dc;
    dc.Attach(hdc);
    DrawAllPages(doc, dc, 0, false);
    const Calls c = Count(*platform::RecordingOf(hdc), doc);
    dc.Detach();
    ::DeleteDC(hdc);
    return c;
}

void BM_NoOutput96(benchmark::State& state) {
    const bool unbeamed = state.range(0) != 0;
    Score& s = Get(unbeamed);
    if (!s.ok) {
        state.SkipWithError("the score could not be built");
        return;
    }
    OutputCalls()[unbeamed] = CountOutputCalls(*s.doc);
    HDC measuring = ::CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    if (::GetDeviceCaps(measuring, LOGPIXELSX) != kScreenDpi || ::GetDeviceCaps(measuring, LOGPIXELSY) != kScreenDpi) {
        ::DeleteDC(measuring);
        state.SkipWithError("the display's resolution is not the raster pass's");
        return;
    }
    CDC dc;
    dc.Attach(measuring);
    double fastest = 1e30;
    for (auto _ : state) fastest = std::min(fastest, Timed([&] { DrawAllPages(*s.doc, dc, 0, false); }));
    dc.Detach();
    ::DeleteDC(measuring);
    Report(state, s, Name("nooutput96", unbeamed), fastest);
}

// The note a one-note command moves: the first of the middle measure of the first staff.
struct EditedNote {
    CQNMeas* meas = nullptr;
    CQNBlock* line = nullptr;
    CQNMsg* note = nullptr;
    short index = 0;  // the page the line is on
    POINT pt{0, 0};   // where the screen shows the note
    short y = 0;      // where the command moves it (SelectEditedNote)
};

EditedNote FindEditedNote(CQNDoc& doc) {
    EditedNote e;
    CQNSystem* score = doc.m_arrSystem.GetAt(0);
    const LONG nMeas = score->GetMeasNum() / 2;
    e.meas = score->GetMeas(0, static_cast<short>(nMeas));
    for (short i = 0; e.meas && i < e.meas->GetMsgNum() && !e.note; ++i) {
        CQNMsg* p = e.meas->GetMsg(i);
        if (p && p->m_byKind == QNMSG_NOTE) e.note = p;
        // A beamed note is a member of its beam.
        for (short k = 0; p && p->m_byKind == QNMSG_BEAM && k < p->GetMsgNum() && !e.note; ++k)
            if (p->GetMsg(k) && p->GetMsg(k)->m_byKind == QNMSG_NOTE) e.note = p->GetMsg(k);
    }
    e.line = e.note ? doc.GetBlockByMeas(e.meas) : nullptr;
    if (!e.line) return EditedNote{};
    while (e.index < doc.GetPageNum() && doc.GetPage(e.index) != e.line->m_pPage) ++e.index;
    e.pt = POINT{e.line->m_rcBlock.left + e.line->MeasX(nMeas - e.line->m_nFirstMeas) + e.meas->MeasXToAbsX(e.note->m_nX),
                 e.line->m_rcBlock.top + e.line->StaffY(0) + e.note->m_nY};
    return e;
}

// The note selected as a host's user selects it, and the place half a line spacing up
// (step 1) or down (step -1) that the one-note command then moves it to.
EditedNote SelectEditedNote(CQNDoc& doc, int step) {
    EditedNote e = FindEditedNote(doc);
    doc.RemoveAllSelRect(1, 0);
    doc.JumpToPage(e.index);
    RECT r{e.pt.x - 2, e.pt.y - 2, e.pt.x + 3, e.pt.y + 3};
    doc.AddSelRect(SELRECT_AREA, &r, nullptr, nullptr, nullptr);
    e.y = static_cast<short>(e.note->m_nY - step * doc.m_nLineSpace / 2);
    return e;
}

// The note moved up and back by two one-note commands: the score is as it was, but to
// the engine it is a score changed since it last drew it, as after any edit of a host's
// user.
void EditNoteUpAndBack(CQNDoc& doc) {
    for (int step : {1, -1}) doc.ChangeSelNoteOfY(0, SelectEditedNote(doc, step).y, 0);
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
        // Each print follows an edit, as a host's prints do: a print of a score drawn
        // unchanged before would time less than a print costs a user. The screen pass
        // before it puts back what the print before changed.
        state.PauseTiming();
        ScreenResolution(*s.doc);
        EditNoteUpAndBack(*s.doc);
        state.ResumeTiming();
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
    }
    std::remove(path.c_str());
    Report(state, s, Name("pdf300", unbeamed), fastest);
}

// Re-flow of the whole laid-out beamed score from 4 to 3 measures a line and back, the
// wait of a host whose user changes the measures per line. A score of its own, so that
// the drawing passes see the layout the host made.
void BM_Reflow4To3AndBack(benchmark::State& state) {
    static Score s;
    if (!s.doc) {
        s.doc = EnterLargeScore(false);
        if (s.doc) {
            host::LayOut(*s.doc);
            s.ok = s.doc->SetAllBlockMeasCount(4) == 1;
        }
    }
    if (!s.ok) {
        state.SkipWithError("the score could not be built");
        return;
    }
    double fastest = 1e30;
    for (auto _ : state) {
        fastest = std::min(fastest, Timed([&] {
                               s.doc->SetAllBlockMeasCount(3);
                               s.doc->SetAllBlockMeasCount(4);
                           }));
    }
    state.counters["pages_at_4"] = s.doc->GetPageNum();
    Fastest()["reflow"] = fastest;
}

void DrawPageAt(CQNDoc& doc, short index, int dpi) {
    const SIZE paper = Paper(doc);
    HDC hdc = platform::CreateRasterDC(MulDiv(paper.cx, dpi, kScreenDpi), MulDiv(paper.cy, dpi, kScreenDpi), dpi);
    CDC dc;
    dc.Attach(hdc);
    if (doc.m_View.QNOpen(&dc, &doc, 0) == 1) {
        doc.m_View.QNSetOrgXY(0, 0);
        doc.m_View.QNDrawPage(*doc.GetPage(index), CRect(0, 0, 32767, 32767), index);
        doc.m_View.QNClose();
    }
    dc.Detach();
    ::DeleteDC(hdc);
}

// What a host does when its user edits a note and then exports the page it is on as a
// picture: a one-note command (the first note of the middle measure of the first staff
// moved a step up, then back down), the page pictured at 300 dpi on a raster, and the
// screen pass of that page after it. Timed together, on the beamed score.
void BM_EditPicture300Screen(benchmark::State& state) {
    static Score s;
    if (!s.doc) {
        s.doc = EnterLargeScore(false);
        if (s.doc) {
            host::LayOut(*s.doc);
            ScreenResolution(*s.doc);
            s.ok = FindEditedNote(*s.doc).note != nullptr;
        }
    }
    if (!s.ok) {
        state.SkipWithError("the score could not be built");
        return;
    }
    CQNDoc& doc = *s.doc;
    double fastest = 1e30;
    int step = 1;
    for (auto _ : state) {
        state.PauseTiming();
        const EditedNote e = SelectEditedNote(doc, step);
        step = -step;
        state.ResumeTiming();
        fastest = std::min(fastest, Timed([&] {
                               doc.ChangeSelNoteOfY(0, e.y, 0);
                               DrawPageAt(doc, e.index, kPrintDpi);
                               DrawPageAt(doc, e.index, kScreenDpi);
                           }));
    }
    Fastest()["editpicture"] = fastest;
}

BENCHMARK(BM_Raster96)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NoOutput96)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Pdf300)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Reflow4To3AndBack)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_EditPicture300Screen)->Unit(benchmark::kMillisecond)->Iterations(9);

void Summary() {
    std::printf("\nsummary (fastest pass of each):\n");
    for (bool unbeamed : {false, true}) {
        Score& s = Get(unbeamed);
        if (!s.ok) continue;
        const double pages = s.doc->GetPageNum();
        const double raster = Fastest()[Name("raster96", unbeamed)];
        const double nooutput = Fastest()[Name("nooutput96", unbeamed)];
        const double pdf = Fastest()[Name("pdf300", unbeamed)];
        const Calls& c = OutputCalls()[unbeamed];
        std::printf("  %s score: %.0f pages, %ld symbols\n", unbeamed ? "unbeamed" : "beamed", pages, s.symbols);
        std::printf("    96 dpi raster: %7.2f ms/page %7.0f ns/symbol\n", raster * 1000 / pages, raster * 1e9 / s.symbols);
        std::printf("    300 dpi PDF:   %7.2f ms/page %7.0f ns/symbol\n", pdf * 1000 / pages, pdf * 1e9 / s.symbols);
        std::printf("    no output:     %7.2f ms/page %7.0f ns/symbol\n", nooutput * 1000 / pages,
                    nooutput * 1e9 / s.symbols);
        if (raster > 0 && nooutput > 0)
            std::printf("    output share of the raster pass: %.0f %% (%zu of %zu output calls are text)\n",
                        100.0 * std::max(0.0, raster - nooutput) / raster, c.text, c.all);
        std::printf("    drawn: %zu lyric syllables; %zu ties in %zu arcs\n", c.syllables, c.ties, c.tieArcs);
    }
    if (Fastest()["editpicture"] > 0)
        std::printf("  a one-note edit, its page pictured at 300 dpi, the screen pass: %.2f ms\n",
                    Fastest()["editpicture"] * 1000);
    if (Fastest()["reflow"] > 0)
        std::printf("  re-flow 4 -> 3 -> 4 measures a line: %.2f ms\n", Fastest()["reflow"] * 1000);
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
