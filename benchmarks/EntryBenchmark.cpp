// Speed of entering a note the way a keystroke does: insert it into measure 20 (with
// chord and beam joining and re-timing), re-space that measure column, and re-flow the
// line that holds it. The same entry runs in a 40-measure and a 400-measure score: the
// cost per note must not grow with the score's length.
//
// Each iteration fills measure 20 of two staves with sixteen sixteenths of the upper
// staff, one at a time; between iterations the measure is emptied again (untimed).
// After the benchmarks a summary gives microseconds per note for both lengths and
// their ratio, from the minimum CPU time of the repetitions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "HostEntry.h"
#include "model/Library.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNSystem.h"

namespace {

constexpr LONG kEntryMeasure = 19;  // the twentieth
constexpr int kNotesPerMeasure = 16;
constexpr WORD kSixteenth = 5;

std::unique_ptr<CQNDoc> NewScore(LONG nMeasures) {
    auto doc = std::make_unique<CQNDoc>();
    doc->SetScoreFontSize(7);
    // The page setup a host offers for a new score: the settings' paper and margins.
    const CQNCtrlTool& settings = doc->m_CtrlTool;
    doc->m_FileInfo.SetLogicPageInfo(POINT{settings.m_sizePaper.cx, settings.m_sizePaper.cy}, settings.m_rcMargin,
                                     200, 0, 10, 8, POINT{settings.m_lDpiX, settings.m_lDpiY});
    if (doc->CreateDocument(2, nMeasures, 1, 4, 4) != 1) return nullptr;
    // Shown once, as a host does: the drawing gives the measures the widths that
    // spacing shares out.
    host::DrawOnce(*doc);
    return doc;
}

// The page and line index of the line that shows the measure.
bool LineOf(CQNDoc& doc, LONG nMeas, int& nPage, int& nLine) {
    for (nPage = 0; nPage < doc.GetPageNum(); ++nPage) {
        CQNPage* page = doc.GetPage(static_cast<short>(nPage));
        for (nLine = 0; nLine < page->GetBlockNum(); ++nLine) {
            const CQNBlock* b = page->GetBlock(static_cast<short>(nLine));
            if (b->m_nFirstMeas <= nMeas && nMeas < b->m_nFirstMeas + b->m_nMeasCount) return true;
        }
    }
    return false;
}

// One keystroke: the note, the column re-spaced, the line re-flowed.
void EnterNote(CQNDoc& doc, int i) {
    CQNMsg proto;
    proto.m_byKind = QNMSG_NOTE;
    proto.m_byVoice = 1;
    proto.m_wLengthCode = kSixteenth;
    proto.m_nX = static_cast<short>(i * 256 / kNotesPerMeasure);
    proto.m_nY = static_cast<short>(-(i % 8) * doc.m_nLineSpace / 2);
    int caret = 0;
    doc.InsertNewNoteMsg(0, kEntryMeasure, &proto, 0, 1, 1, 0, &caret, 1);
    doc.SetNoteSpace(0, kEntryMeasure, kEntryMeasure, 0, 0, 1);
    int page = 0, line = 0;
    if (LineOf(doc, kEntryMeasure, page, line)) doc.ChangeCurrentBlockMeasNum(0, page, line);
}

void BM_EnterNotes(benchmark::State& state) {
    const LONG nMeasures = static_cast<LONG>(state.range(0));
    std::unique_ptr<CQNDoc> doc = NewScore(nMeasures);
    if (!doc) {
        state.SkipWithError("could not create the score");
        return;
    }
    CQNMeas* meas = doc->m_arrSystem.GetAt(0)->GetMeas(0, static_cast<short>(kEntryMeasure));
    for (auto _ : state) {
        for (int i = 0; i < kNotesPerMeasure; ++i) EnterNote(*doc, i);
        state.PauseTiming();
        meas->RemoveAllMsg();
        doc->ResetBackup();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kNotesPerMeasure);
    state.counters["us_per_note"] = benchmark::Counter(static_cast<double>(state.iterations() * kNotesPerMeasure),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                       benchmark::Counter::kIs1000);
}
BENCHMARK(BM_EnterNotes)->Arg(40)->Arg(400)->Unit(benchmark::kMicrosecond);

// Keeps the smallest CPU time per note of each score length.
class Summary : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
            const double us = r.GetAdjustedCPUTime() / kNotesPerMeasure;  // time unit: microseconds
            const auto arg = r.run_name.args;
            double& best = m_best[arg];
            if (best == 0 || us < best) best = us;
        }
    }
    void Print() const {
        std::printf("\nentry, re-spacing and re-flow, microseconds per note (minimum):\n");
        for (const auto& [arg, us] : m_best) std::printf("  %s measures: %8.1f us\n", arg.c_str(), us);
        if (m_best.size() == 2)
            std::printf("  ratio longest / shortest: %.2f (should stay near 1)\n",
                        m_best.rbegin()->second / m_best.begin()->second);
    }

private:
    std::map<std::string, double> m_best;
};

}  // namespace

int main(int argc, char** argv) {
    KestruneInitialize();
    benchmark::Initialize(&argc, argv);
    Summary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    summary.Print();
    benchmark::Shutdown();
    KestruneShutdown();
    return 0;
}
