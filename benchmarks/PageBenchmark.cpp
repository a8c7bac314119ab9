// Speed of full pages: the large benchmark score (4 staves of two voices of sixteenths,
// a rest in every group of the lower voice, the upper voice tied over every bar and a
// syllable under the first note of each of its groups) entered through the engine's
// note entry, ties and lyrics as a host's editor enters it, and laid out on A4 as full
// as a typical engraved page: about 760 notes and rests a page.
//
// Figures, per page, from one run (minimum and median of the repetitions):
//  - draw: clearing the page and drawing it at 96 dpi into a raster surface;
//  - png:  writing that surface as a PNG file;
//  - pdf:  the page drawn at 300 dpi into a PDF, the file written;
// first on one core, then with the pages of the one document shared among threads on
// all cores (each thread with its own view and surface, as a host draws pages in
// parallel). The PNG files of that run are compared byte for byte with the single-core
// ones.

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "File.h"
#include "Gdi.h"
#include "HostEntry.h"
#include "RecordingDC.h"
#include "model/Library.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNSystem.h"
#include "render/DrawAdapters.h"
#include "render/ScoreView.h"

namespace {

constexpr short kStaves = 4;
constexpr LONG kMeasures = 400;
constexpr SIZE kA4{2100, 2970};  // 0.1 mm
constexpr int kMeasuresPerLine = 2;
constexpr int kSlots = 16;      // sixteenths in a 4/4 measure
constexpr int kGroup = 4;       // sixteenths beamed together
constexpr WORD kSixteenth = 5;  // length code
constexpr int kScreenDpi = 96;
constexpr int kPrintDpi = 300;
constexpr int kRepetitions = 3;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// ---- the score, entered as a host enters it --------------------------------------------------

// A4 paper with the settings' margins, 20 mm above the first line, lines 10 and staves 8
// line spacings apart.
void A4PageSetup(CQNDoc& doc) {
    doc.SetSymbolSize();
    CQNCtrlTool& settings = doc.m_CtrlTool;
    settings.m_sizePaper = kA4;
    doc.m_FileInfo.SetLogicPageInfo(POINT{settings.m_sizePaper.cx, settings.m_sizePaper.cy}, settings.m_rcMargin, 200,
                                    0, 10, 8, POINT{settings.m_lDpiX, settings.m_lDpiY});
}

CQNMsg* Enter(CQNDoc& doc, BYTE kind, short staff, LONG meas, int slot, short step, BYTE voice) {
    CQNMsg proto;
    proto.m_byKind = kind;
    proto.m_byVoice = voice;
    proto.m_wLengthCode = kSixteenth;
    proto.m_nX = static_cast<short>(slot * 256 / kSlots);
    proto.m_nY = static_cast<short>(-step * (doc.m_nLineSpace / 2));
    return doc.InsertNewNoteMsg(staff, meas, &proto, 0, 1, 1, 0, nullptr, 0);
}

std::unique_ptr<CQNDoc> EnterScore() {
    static const char* const kSyllables[] = {"la", "lo", "li", "lu"};
    auto doc = std::make_unique<CQNDoc>();
    doc->SetScoreFontSize(6);
    A4PageSetup(*doc);
    if (!doc->CreateDocument(kStaves, kMeasures, 1, 4, 4)) return nullptr;
    doc->m_CtrlTool.m_byNoteDirection[0] = 1;  // stems up in the upper voice,
    doc->m_CtrlTool.m_byNoteDirection[1] = 2;  // down in the lower one
    const SHORT* curve = doc->m_CtrlTool.m_wTieSlur;
    CQNSystem* score = doc->m_arrSystem.GetAt(0);
    for (short st = 0; st < kStaves; ++st) {
        CQNMsg* tieFrom = nullptr;
        for (LONG m = 0; m < kMeasures; ++m) {
            CQNMeas* meas = score->GetMeas(st, static_cast<short>(m));
            if (!meas) return nullptr;
            for (BYTE voice = 1; voice <= 2; ++voice) {
                for (int slot = 0; slot < kSlots; ++slot) {
                    const int k = slot % kGroup;
                    if (voice == 2 && k == 2) {
                        if (!Enter(*doc, QNMSG_REST, st, m, slot, 4, voice)) return nullptr;
                        continue;
                    }
                    const int step = voice == 1 ? 4 + (slot + m) % 7 : -((slot + m) % 5);
                    CQNMsg* n = Enter(*doc, QNMSG_NOTE, st, m, slot, static_cast<short>(step), voice);
                    if (!n) return nullptr;
                    if (voice != 1) continue;
                    if (k == 0 && !host::Lyric(*doc, n, 0, kSyllables[(m + slot / kGroup) % 4])) return nullptr;
                    if (slot == 0 && tieFrom) doc->BindNoteByTie(tieFrom, n, curve[2], curve[1], curve[0], 1, 0, 0);
                    tieFrom = n;
                }
            }
        }
    }
    // The measures spread by what their notes need and flowed over the lines, and as
    // many lines to a page as its printable height holds.
    doc->SetNoteSpace(0, 0, kMeasures - 1, 1, 1, 1);
    const CQNPage* page = doc->GetPage(0);
    if (page && page->GetBlockNum() >= 2) {
        const RECT first = page->GetBlock(0)->m_rcBlock;
        const LONG pitch = page->GetBlock(1)->m_rcBlock.top - first.top;
        const LONG room = doc->m_FileInfo.m_lPrintHeight - first.bottom;
        if (pitch > 0) doc->SetAllPageBlockCount(static_cast<short>(1 + std::max<LONG>(0, room) / pitch));
    }
    // Two measures to a line, as an engraver sets sixteenths at this staff size, the
    // measures fitted to the line.
    for (short p = 0; p < doc->GetPageNum(); ++p)
        for (short b = 0; b < doc->GetPage(p)->GetBlockNum(); ++b) doc->SetBlockMeasCount(p, b, kMeasuresPerLine);
    doc->SetNoteSpace(0, 0, kMeasures - 1, 1, 0, 1);
    return doc;
}

std::vector<BYTE> SaveStream(CQNDoc& doc) {
    CMemFile file(1 << 20);
    if (doc.Save(&file) != 1) return {};
    const DWORD n = file.GetLength();
    BYTE* bytes = file.Detach();
    std::vector<BYTE> stream(bytes, bytes + n);
    std::free(bytes);
    return stream;
}

std::unique_ptr<CQNDoc> LoadStream(const std::vector<BYTE>& stream) {
    auto doc = std::make_unique<CQNDoc>();
    CMemFile file(const_cast<BYTE*>(stream.data()), static_cast<UINT>(stream.size()));
    if (doc->Load(&file, 0) != 1) return nullptr;
    doc->m_CtrlTool.m_sizePaper = kA4;  // the host's paper, which the stream does not hold
    return doc;
}

// Notes and rests the pages show, measure column by column.
long NotesAndRests(CQNObject* owner) {
    long n = 0;
    ForEachMsg(owner, [&](CQNMsg* p) {
        n += p->m_byKind == QNMSG_NOTE || p->m_byKind == QNMSG_REST;
        if (p->m_byKind == QNMSG_BEAM || p->m_byKind == QNMSG_CHORD) n += NotesAndRests(p);
    });
    return n;
}

// ---- drawing ---------------------------------------------------------------------------------

SIZE Paper(const CQNDoc& doc, int dpi) {
    const CQNCtrlTool& t = doc.m_CtrlTool;
    return SIZE{MulDiv(t.m_sizePaper.cx, dpi, 254), MulDiv(t.m_sizePaper.cy, dpi, 254)};
}

// One page onto a context through a view, cleared first on a raster surface.
void DrawPage(CScoreView& view, CQNDoc& doc, CDC& dc, short p, int bPrint, SIZE paper) {
    CQNPage* page = doc.GetPage(p);
    if (!page) return;
    if (!bPrint) ::PatBlt(dc.m_hDC, 0, 0, paper.cx, paper.cy, WHITENESS);
    if (view.QNOpen(&dc, &doc, bPrint) == 1) {
        view.QNSetOrgXY(0, 0);
        view.QNDrawPage(*page, CRect(0, 0, paper.cx, paper.cy), p);
        view.QNClose();
    }
}

struct PageTimes {
    std::vector<double> draw, png;  // seconds, one per page drawn
};

std::string PngPath(const std::string& dir, short p) { return dir + "/page-" + std::to_string(p + 1) + ".png"; }

// Draws (and writes) the pages p = first, first + step, ... through a view on a surface
// of its own.
PageTimes RasterPages(CScoreView& view, CQNDoc& doc, short first, short step, const std::string& dir) {
    PageTimes t;
    const SIZE paper = Paper(doc, kScreenDpi);
    HDC raster = platform::CreateRasterDC(paper.cx, paper.cy, kScreenDpi);
    CDC dc;
    dc.Attach(raster);
    for (short p = first; p < doc.GetPageNum(); p = static_cast<short>(p + step)) {
        const auto t0 = Clock::now();
        DrawPage(view, doc, dc, p, 0, paper);
        const auto t1 = Clock::now();
        if (!dir.empty()) platform::WritePng(raster, PngPath(dir, p));
        const auto t2 = Clock::now();
        t.draw.push_back(Seconds(t0, t1));
        t.png.push_back(Seconds(t1, t2));
    }
    dc.Detach();
    ::DeleteDC(raster);
    return t;
}

// The pages p = first, first + step, ... into one PDF file through a view.
double PdfPages(CScoreView& view, CQNDoc& doc, const std::string& path, short first = 0, short step = 1) {
    const CQNCtrlTool& t = doc.m_CtrlTool;
    const double w = t.m_sizePaper.cx * 72.0 / 254.0, h = t.m_sizePaper.cy * 72.0 / 254.0;
    const auto t0 = Clock::now();
    HDC printer = platform::CreateVectorDC(path, platform::VectorFormat::Pdf, w, h, kPrintDpi);
    CDC dc;
    dc.Attach(printer);
    DOCINFOA info{};
    info.cbSize = sizeof info;
    info.lpszDocName = "benchmark";
    ::StartDocA(printer, &info);
    for (short p = first; p < doc.GetPageNum(); p = static_cast<short>(p + step)) {
        ::StartPage(printer);
        DrawPage(view, doc, dc, p, 1, Paper(doc, kPrintDpi));
        ::EndPage(printer);
    }
    ::EndDoc(printer);
    dc.Detach();
    ::DeleteDC(printer);
    return Seconds(t0, Clock::now());
}

// A screen pass that draws nothing puts back the positions the print passes changed.
void BackToScreen(CQNDoc& doc) {
    HDC probe = platform::CreateRasterDC(1, 1, kScreenDpi);
    CDC screen;
    screen.Attach(probe);
    if (doc.m_View.QNOpen(&screen, &doc, 0) == 1) doc.m_View.QNClose();
    screen.Detach();
    ::DeleteDC(probe);
}

// The syllables a page draws (its two-letter texts), from a recording pass.
size_t SyllablesDrawn(CQNDoc& doc, short p) {
    HDC hdc = platform::CreateRecordingDC(kScreenDpi);
    CDC dc;
    dc.Attach(hdc);
    DrawPage(doc.m_View, doc, dc, p, 0, Paper(doc, kScreenDpi));
    size_t n = 0;
    for (const auto* t : platform::RecordingOf(hdc)->Of(platform::RecordedOp::Text)) n += t->text.size() == 2;
    dc.Detach();
    ::DeleteDC(hdc);
    return n;
}

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double LoadAverage() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : 0;
}

struct Figure {
    double min = 0, median = 0;
};
Figure Of(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    return Figure{v.front(), v[v.size() / 2]};
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
    // --one-core: no threaded run; --keep: the files stay in the temporary folder;
    // --profile-draw, --profile-png, --profile-pdf: only that, many times over (for a
    // profiler).
    bool oneCoreOnly = false, keep = false;
    std::string profile;
    for (int i = 1; i < argc; ++i) {
        oneCoreOnly |= std::strcmp(argv[i], "--one-core") == 0;
        keep |= std::strcmp(argv[i], "--keep") == 0;
        if (std::strncmp(argv[i], "--profile-", 10) == 0) profile = argv[i] + 10;
    }
    KestruneInitialize();
    const auto e0 = Clock::now();
    std::unique_ptr<CQNDoc> doc = EnterScore();
    if (!doc || doc->GetPageNum() <= 0) {
        std::fprintf(stderr, "the score could not be entered\n");
        return 1;
    }
    const std::vector<BYTE> stream = SaveStream(*doc);
    doc = LoadStream(stream);  // every copy drawn is the same loaded document
    if (stream.empty() || !doc) {
        std::fprintf(stderr, "the score could not be saved and loaded\n");
        return 1;
    }
    const short pages = doc->GetPageNum();
    long notes = 0;
    CQNSystem* score = doc->m_arrSystem.GetAt(0);
    for (short st = 0; st < kStaves; ++st)
        for (LONG m = 0; m < kMeasures; ++m) notes += NotesAndRests(score->GetMeas(st, static_cast<short>(m)));
    const CQNPage* first = doc->GetPage(0);
    std::printf("score: %ld notes and rests on %d A4 pages, %.0f a page, %d lines of %d measures on the first "
                "(entered and laid out in %.1f s)\n",
                notes, pages, static_cast<double>(notes) / pages, first->GetBlockNum(),
                first->GetBlockNum() > 0 ? static_cast<int>(first->GetBlock(0)->m_nMeasCount) : 0,
                Seconds(e0, Clock::now()));
    std::printf("  the second page draws %zu syllables\n", SyllablesDrawn(*doc, 1));

    const std::string dir = (std::filesystem::temp_directory_path() / "kestrune-page-benchmark").string();
    std::filesystem::create_directories(dir + "/one");
    std::filesystem::create_directories(dir + "/all");

    if (!profile.empty()) {
        for (int r = 0; r < 10; ++r) {
            if (profile == "draw") RasterPages(doc->m_View, *doc, 0, 1, "");
            if (profile == "png") RasterPages(doc->m_View, *doc, 0, 1, dir + "/one");
            if (profile == "pdf") {
                PdfPages(doc->m_View, *doc, dir + "/score.pdf");
                BackToScreen(*doc);
            }
        }
        std::filesystem::remove_all(dir);
        KestruneShutdown();
        return 0;
    }

    // One core: every repetition draws and writes every page.
    std::vector<double> draw, png, pdf;
    for (int r = 0; r < kRepetitions; ++r) {
        PageTimes t = RasterPages(doc->m_View, *doc, 0, 1, dir + "/one");
        draw.insert(draw.end(), t.draw.begin(), t.draw.end());
        png.insert(png.end(), t.png.begin(), t.png.end());
    }
    for (int r = 0; r < 3; ++r) {
        pdf.push_back(PdfPages(doc->m_View, *doc, dir + "/score.pdf") / pages);
        BackToScreen(*doc);
    }
    const Figure fd = Of(draw), fp = Of(png), ff = Of(pdf);
    std::printf("one core, ms a page (min / median):\n");
    std::printf("  draw at 96 dpi:  %6.2f / %6.2f\n", fd.min * 1e3, fd.median * 1e3);
    std::printf("  write PNG:       %6.2f / %6.2f\n", fp.min * 1e3, fp.median * 1e3);
    std::printf("  PDF at 300 dpi:  %6.2f / %6.2f (whole file / pages)\n", ff.min * 1e3, ff.median * 1e3);

    if (oneCoreOnly) {
        if (!keep) std::filesystem::remove_all(dir);
        KestruneShutdown();
        return 0;
    }

    // All cores: the pages of the one document dealt out to a thread per core, each
    // drawing through its own view on its own surface (PDF: one file a thread). A pass
    // is timed from starting the threads to the last one's end; the processor time is
    // the whole process's over the pass.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    auto onEveryCore = [&](char job, std::vector<double>& wall, std::vector<double>& cpu) {
        const double cpu0 = CpuSeconds();
        const auto t0 = Clock::now();
        std::vector<std::thread> threads;
        for (unsigned c = 0; c < cores; ++c)
            threads.emplace_back([&, c] {
                CScoreView view;
                const auto first = static_cast<short>(c), step = static_cast<short>(cores);
                if (job == 'r') RasterPages(view, *doc, first, step, dir + "/all");
                if (job == 'p') PdfPages(view, *doc, dir + "/score-" + std::to_string(c) + ".pdf", first, step);
            });
        for (std::thread& t : threads) t.join();
        wall.push_back(Seconds(t0, Clock::now()) / pages);
        cpu.push_back((CpuSeconds() - cpu0) / pages);
        if (job == 'p') BackToScreen(*doc);
    };
    std::vector<double> wall, wallPdf, cpu, cpuPdf;
    for (int r = 0; r < kRepetitions; ++r) onEveryCore('r', wall, cpu);
    for (int r = 0; r < 3; ++r) onEveryCore('p', wallPdf, cpuPdf);
    int same = 0;
    for (short p = 0; p < pages; ++p) {
        const std::string one = ReadFile(PngPath(dir + "/one", p));
        same += !one.empty() && one == ReadFile(PngPath(dir + "/all", p));
    }
    const Figure fw = Of(wall), fwp = Of(wallPdf), fc = Of(cpu), fcp = Of(cpuPdf);
    std::printf("%u cores (a thread each, one document), ms a page (min / median), wall and processor time:\n", cores);
    std::printf("  draw and write PNG: %6.2f / %6.2f wall, %6.2f / %6.2f processor\n", fw.min * 1e3, fw.median * 1e3,
                fc.min * 1e3, fc.median * 1e3);
    std::printf("  PDF at 300 dpi:     %6.2f / %6.2f wall, %6.2f / %6.2f processor (one file a thread)\n",
                fwp.min * 1e3, fwp.median * 1e3, fcp.min * 1e3, fcp.median * 1e3);
    std::printf("  (the wall figures depend on what else the machine runs: load average %.1f)\n", LoadAverage());
    std::printf("  PNG files the same as on one core: %d of %d\n", same, pages);
    if (!keep) std::filesystem::remove_all(dir);
    KestruneShutdown();
    return same == pages ? 0 : 1;
}
