// The pages of one loaded document drawn on several threads at once, each thread with
// a view and a surface of its own, come out pixel for pixel as drawn one at a time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "File.h"
#include "Gdi.h"
#include "HostEntry.h"
#include "PlatformFixture.h"
#include "model/QNPage.h"
#include "render/ScoreView.h"

namespace {

constexpr LONG kMeasures = 64;
constexpr int kThreads = 4;
constexpr int kRounds = 3;
constexpr int kDpi = 96;

using Pixels = std::vector<COLORREF>;

class PageThreadsTest : public PlatformTest {
protected:
    // The music font the build made, so that its glyphs are drawn.
    void SetUp() override {
        PlatformTest::SetUp();
#ifdef KESTRUNE_MUSIC_FONT_PATH
        platform::Settings().fontFolders = {std::filesystem::path(KESTRUNE_MUSIC_FONT_PATH).parent_path().string()};
#endif
    }

    // Two staves on A4: a melody of quarters and beamed eighths with a chord, a lyric and
    // a dynamic in every measure, tied over every bar (so ties cross line and page
    // breaks) and slurred over every pair of measures; a bass of half notes and rests.
    // Staff names, a title and a text box on the first page; saved and read back.
    static std::unique_ptr<CQNDoc> LoadedScore() {
        auto entered = std::make_unique<CQNDoc>();
        entered->SetScoreFontSize(6);
        CQNCtrlTool& settings = entered->m_CtrlTool;
        settings.m_sizePaper = SIZE{2100, 2970};
        entered->m_FileInfo.SetLogicPageInfo(POINT{settings.m_sizePaper.cx, settings.m_sizePaper.cy},
                                             settings.m_rcMargin, 200, 0, 10, 8,
                                             POINT{settings.m_lDpiX, settings.m_lDpiY});
        if (!entered->CreateDocument(2, kMeasures, 1, 4, 4)) return nullptr;
        CQNDoc& d = *entered;
        const int q = host::kQuarter;
        static const char* const kWords[] = {"la", "lo", "li", "lu"};
        CQNMsg* tieFrom = nullptr;
        CQNMsg* slurFrom = nullptr;
        for (LONG m = 0; m < kMeasures; ++m) {
            CQNMsg* first = host::Note(d, 0, m, 0, 3, static_cast<short>(2 + m % 3));
            if (tieFrom) host::Tie(d, tieFrom, first);
            if (m % 2 == 0) slurFrom = first;
            host::Lyric(d, first, 0, kWords[m % 4]);
            host::Note(d, 0, m, q, 3, 4);
            host::Note(d, 0, m, q, 3, 6);
            CQNMsg* e = host::Note(d, 0, m, 2 * q, 4, 5);
            host::Note(d, 0, m, 2 * q + q / 2, 4, 3);
            tieFrom = host::Note(d, 0, m, 3 * q, 3, static_cast<short>(2 + (m + 1) % 3));
            if (m % 2 == 1) host::Slur(d, slurFrom, e);
            host::Dynamic(d, 0, m, 0, static_cast<WORD>(1 + m % 8));
            host::Note(d, 1, m, 0, 2, 4);
            host::Rest(d, 1, m, 2 * q, 2);
        }
        host::NameStaves(d, {"Voice", "Bass"});
        host::Title(d, "Serif", {{"Threads", 24, 1}, {"for voice and bass", 12, 2}});

        CMemFile out(1 << 16);
        if (d.Save(&out) != 1) return nullptr;
        const DWORD size = out.GetLength();
        BYTE* bytes = out.Detach();
        auto doc = std::make_unique<CQNDoc>();
        CMemFile in(bytes, size);
        const bool loaded = doc->Load(&in, 3) == 1;
        std::free(bytes);
        if (!loaded) return nullptr;
        doc->m_CtrlTool.m_sizePaper = settings.m_sizePaper;
        host::LayOut(*doc);
        if (doc->GetPageNum() > 0)
            host::PageText(*doc, *doc->GetPage(0), RECT{20, 40, 300, 90}, "Sans", {{"Allegro", 14, 1}});
        return doc;
    }

    static SIZE Paper(const CQNDoc& doc) {
        const SIZE paper = doc.m_CtrlTool.m_sizePaper;
        return SIZE{MulDiv(paper.cx, kDpi, 254), MulDiv(paper.cy, kDpi, 254)};
    }

    // One page in a screen pass of a view on a surface of its own: its pixels.
    static Pixels DrawPage(CScoreView& view, CQNDoc& doc, short p) {
        const SIZE paper = Paper(doc);
        CDC dc;
        if (!dc.Attach(platform::CreateRasterDC(paper.cx, paper.cy, kDpi))) return {};
        Pixels pixels;
        if (view.QNOpen(&dc, &doc, 0) == 1) {
            view.QNSetOrgXY(0, 0);
            view.QNDrawPage(*doc.GetPage(p), CRect(0, 0, paper.cx, paper.cy), p);
            view.QNClose();
            int w = 0, h = 0;
            platform::ReadPixels(dc.m_hDC, w, h, pixels);
        }
        ::DeleteDC(dc.Detach());
        return pixels;
    }
};

TEST_F(PageThreadsTest, PagesDrawnOnSeveralThreadsAtOnceAreTheSameAsOneAtATime) {
    auto doc = LoadedScore();
    ASSERT_NE(doc, nullptr);
    const short pages = doc->GetPageNum();
    ASSERT_GE(pages, kThreads);

    std::vector<Pixels> alone(static_cast<size_t>(pages));
    for (short p = 0; p < pages; ++p) {
        alone[static_cast<size_t>(p)] = DrawPage(doc->m_View, *doc, p);
        ASSERT_FALSE(alone[static_cast<size_t>(p)].empty());
    }

    // The pages dealt out to the threads, every round to other threads, so that the
    // pages on both sides of each break (and the ties across it) are drawn at once.
    for (int round = 0; round < kRounds; ++round) {
        std::vector<Pixels> drawn(static_cast<size_t>(pages));
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                CScoreView view;
                for (short p = 0; p < pages; ++p)
                    if ((p + round) % kThreads == t) drawn[static_cast<size_t>(p)] = DrawPage(view, *doc, p);
            });
        for (std::thread& t : threads) t.join();
        for (short p = 0; p < pages; ++p)
            EXPECT_TRUE(drawn[static_cast<size_t>(p)] == alone[static_cast<size_t>(p)])
                << "round " << round << ", page " << p + 1;
    }

    // The document's own view draws the same pages after the threads as before them.
    for (short p = 0; p < pages; ++p)
        EXPECT_TRUE(DrawPage(doc->m_View, *doc, p) == alone[static_cast<size_t>(p)]) << "page " << p + 1;
}

}  // namespace
