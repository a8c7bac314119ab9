// The pages of one loaded document drawn on several threads at once, each thread with
// a view and a surface of its own, come out pixel for pixel as drawn one at a time, in
// screen passes and in print passes at another resolution, zoomed, and with staves of
// every kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "DataScore.h"
#include "File.h"
#include "Gdi.h"
#include "HostEntry.h"
#include "LeakCheck.h"
#include "PlatformFixture.h"
#include "model/QNBlock.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/SelRect.h"
#include "render/DrawAdapters.h"
#include "render/ScoreView.h"

namespace {

constexpr LONG kMeasures = 96;
constexpr int kThreads = 4;
constexpr int kRounds = 3;
constexpr int kDpi = 96;
constexpr int kPrintDpi = 120;

using Pixels = std::vector<COLORREF>;

class PageThreadsTest : public MusicFontTest {
protected:
    // Two staves on A4: a melody of quarters and beamed eighths with a chord and a lyric
    // in every measure, tied over every bar (so ties cross line and page
    // breaks) and slurred over every pair of measures, a tempo mark every eighth
    // measure; a bass of half notes and rests with a dynamic in every measure. Staff
    // names, a title and a text box on the first page; saved and read back.
    // `bigLyricPoints` (when not 0) adds a second verse of that size to every fourth
    // measure; `tempoEvery` sets how far apart the tempo marks are.
    static std::unique_ptr<CQNDoc> LoadedScore(LONG measures = kMeasures, WORD bigLyricPoints = 0,
                                               LONG tempoEvery = 8) {
        auto entered = std::make_unique<CQNDoc>();
        entered->SetScoreFontSize(6);
        CQNCtrlTool& settings = entered->m_CtrlTool;
        settings.m_sizePaper = SIZE{2100, 2970};
        entered->m_FileInfo.SetLogicPageInfo(POINT{settings.m_sizePaper.cx, settings.m_sizePaper.cy},
                                             settings.m_rcMargin, 200, 0, 10, 8,
                                             POINT{settings.m_lDpiX, settings.m_lDpiY});
        if (!entered->CreateDocument(2, measures, 1, 4, 4)) return nullptr;
        CQNDoc& d = *entered;
        const int q = host::kQuarter;
        static const char* const kWords[] = {"la", "lo", "li", "lu"};
        CQNMsg* tieFrom = nullptr;
        CQNMsg* slurFrom = nullptr;
        for (LONG m = 0; m < measures; ++m) {
            CQNMsg* first = host::Note(d, 0, m, 0, 3, static_cast<short>(2 + m % 3));
            if (tieFrom) host::Tie(d, tieFrom, first);
            if (m % 2 == 0) slurFrom = first;
            host::Lyric(d, first, 0, kWords[m % 4]);
            if (bigLyricPoints && m % 4 == 0) host::Lyric(d, first, 1, "LA", 0, 3, bigLyricPoints);
            host::Note(d, 0, m, q, 3, 4);
            host::Note(d, 0, m, q, 3, 6);
            CQNMsg* e = host::Note(d, 0, m, 2 * q, 4, 5);
            host::Note(d, 0, m, 2 * q + q / 2, 4, 3);
            tieFrom = host::Note(d, 0, m, 3 * q, 3, static_cast<short>(2 + (m + 1) % 3));
            if (m % 2 == 1) host::Slur(d, slurFrom, e);
            host::Dynamic(d, 1, m, 0, static_cast<WORD>(1 + m % 8));
            if (m % tempoEvery == 0) {
                CQNMsg tempo;
                tempo.m_byKind = QNMSG_METRONOME;
                tempo.m_byVoice = 1;
                tempo.m_nHeadType = 3;  // a quarter
                tempo.m_wLengthCode = 0xFF;
                tempo.m_lValue = 96 + m;
                tempo.m_nY = static_cast<short>(-6 * d.m_nLineSpace);
                d.InsertNewMsg(0, m, &tempo);
            }
            host::Note(d, 1, m, 0, 2, 4);
            host::Rest(d, 1, m, 2 * q, 2);
        }
        host::NameStaves(d, {"Voice", "Bass"});
        host::Title(d, "Serif", {{"Threads", 18, 1}});

        auto doc = ReadBack(d);
        if (!doc) return nullptr;
        host::LayOut(*doc);
        if (doc->GetPageNum() > 0)
            host::PageText(*doc, *doc->GetPage(0), RECT{0, 0, 200, 30}, "Sans", {{"Allegro", 14, 1}});
        return doc;
    }

    // A host's score file, the page setup record then the score stream, read into a
    // document of its own: null when it cannot be written or read.
    static std::unique_ptr<CQNDoc> ReadBack(CQNDoc& d) {
        CMemFile out(1 << 16);
        if (d.m_FileInfo.Write(&out) != CQNFileInfo::kRecordSize || d.Save(&out) != 1) return nullptr;
        const DWORD size = out.GetLength();
        BYTE* bytes = out.Detach();
        auto doc = std::make_unique<CQNDoc>();
        CMemFile in(bytes, size);
        const bool loaded = doc->m_FileInfo.Read(&in) == CQNFileInfo::kRecordSize && doc->Load(&in, 3) == 1;
        std::free(bytes);
        if (!loaded) return nullptr;
        doc->m_CtrlTool.m_sizePaper = d.m_CtrlTool.m_sizePaper;
        return doc;
    }

    static SIZE Paper(const CQNDoc& doc, int dpi) {
        const SIZE paper = doc.m_CtrlTool.m_sizePaper;
        return SIZE{MulDiv(paper.cx, dpi, 254), MulDiv(paper.cy, dpi, 254)};
    }

    // One page in a pass of a view on a surface of its own, at a zoom: its pixels. The
    // resolution is the screen's, or the print's with bPrint, unless given.
    static Pixels DrawPage(CScoreView& view, CQNDoc& doc, short p, int bPrint = 0, short zoom = 100,
                           int resolution = 0) {
        const int dpi = resolution != 0 ? resolution : bPrint ? kPrintDpi : kDpi;
        const SIZE paper = Paper(doc, dpi);
        CDC dc;
        if (!dc.Attach(platform::CreateRasterDC(paper.cx, paper.cy, dpi))) return {};
        Pixels pixels;
        if (view.QNOpen(&dc, &doc, bPrint) == 1) {
            if (zoom != 100) view.QNSetExpandTimes(zoom, zoom);
            view.QNSetOrgXY(0, 0);
            view.QNDrawPage(*doc.GetPage(p), CRect(0, 0, paper.cx, paper.cy), p);
            view.QNClose();
            int w = 0, h = 0;
            platform::ReadPixels(dc.m_hDC, w, h, pixels);
        }
        ::DeleteDC(dc.Detach());
        return pixels;
    }

    // Every page, one at a time, by the document's own view.
    static std::vector<Pixels> DrawEachAlone(CQNDoc& doc, int bPrint = 0, short zoom = 100) {
        std::vector<Pixels> drawn(static_cast<size_t>(doc.GetPageNum()));
        for (short p = 0; p < doc.GetPageNum(); ++p)
            drawn[static_cast<size_t>(p)] = DrawPage(doc.m_View, doc, p, bPrint, zoom);
        return drawn;
    }

    // Every page, one at a time by the document's own view, in the order given.
    static std::vector<Pixels> DrawInTurn(CQNDoc& doc, const std::vector<short>& order) {
        std::vector<Pixels> drawn(static_cast<size_t>(doc.GetPageNum()));
        for (const short p : order) drawn[static_cast<size_t>(p)] = DrawPage(doc.m_View, doc, p);
        return drawn;
    }

    static void ExpectSamePages(const std::vector<Pixels>& drawn, const std::vector<Pixels>& want,
                                const std::string& when = "") {
        ASSERT_EQ(drawn.size(), want.size()) << when;
        for (size_t p = 0; p < want.size(); ++p) EXPECT_TRUE(drawn[p] == want[p]) << when << "page " << p + 1;
    }

    // Every page, the pages dealt out to the threads (each with a view of its own) by
    // the round, so that no page is drawn twice at once but the pages on both sides of
    // each break (and the ties across it) are.
    static std::vector<Pixels> DrawOnThreads(CQNDoc& doc, int round, int bPrint, short zoom = 100) {
        std::vector<Pixels> drawn(static_cast<size_t>(doc.GetPageNum()));
        ForPagesOnThreads(doc, round, [&](CScoreView& view, short p) {
            drawn[static_cast<size_t>(p)] = DrawPage(view, doc, p, bPrint, zoom);
        });
        return drawn;
    }
    // The dealing of DrawOnThreads: draw(view, page) for every page, on the thread of its
    // turn, with that thread's view.
    template <class F>
    static void ForPagesOnThreads(CQNDoc& doc, int round, F draw) {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                CScoreView view;
                for (short p = 0; p < doc.GetPageNum(); ++p)
                    if ((p + round) % kThreads == t) draw(view, p);
            });
        for (std::thread& t : threads) t.join();
    }

    // A screen pass that draws nothing: the positions a print pass changed come back.
    static void BackToScreen(CQNDoc& doc) {
        CDC dc;
        if (!dc.Attach(platform::CreateRasterDC(1, 1, kDpi))) return;
        if (doc.m_View.QNOpen(&dc, &doc, 0) == 1) doc.m_View.QNClose();
        ::DeleteDC(dc.Detach());
    }
};

TEST_F(PageThreadsTest, PagesDrawnOnSeveralThreadsAtOnceAreTheSameAsOneAtATime) {
    auto doc = LoadedScore();
    ASSERT_NE(doc, nullptr);
    const short pages = doc->GetPageNum();
    ASSERT_GE(pages, kThreads);

    const std::vector<Pixels> alone = DrawEachAlone(*doc);
    for (const Pixels& page : alone) ASSERT_FALSE(page.empty());

    for (int round = 0; round < kRounds; ++round)
        ExpectSamePages(DrawOnThreads(*doc, round, 0), alone, "round " + std::to_string(round) + ", ");

    // The document's own view draws the same pages after the threads as before them.
    ExpectSamePages(DrawEachAlone(*doc), alone);
}

// A score read and drawn at once on threads: its notes' handles (a score read from a
// file leaves them unmade until asked for) are made while the threads draw.
TEST_F(PageThreadsTest, AScoreJustReadDrawsOnThreadsAsOneAtATime) {
    auto doc = LoadedScore();
    ASSERT_NE(doc, nullptr);
    const short pages = doc->GetPageNum();
    ASSERT_GE(pages, kThreads);
    const std::vector<Pixels> alone = DrawEachAlone(*doc);

    // The laid-out score as a host saves it, read back into a second document; each
    // round reads it again, so that every round starts with no handle made (two threads
    // making them at once seldom meet in one round).
    for (int round = 0; round < kRounds; ++round) {
        auto fresh = ReadBack(*doc);
        ASSERT_NE(fresh, nullptr);
        ASSERT_EQ(fresh->GetPageNum(), pages);
        ExpectSamePages(DrawOnThreads(*fresh, round, 0), alone, "round " + std::to_string(round) + ", ");
    }
}

TEST_F(PageThreadsTest, PagesPrintedOnSeveralThreadsAtOnceAreTheSameAsOneAtATime) {
    auto doc = LoadedScore();
    ASSERT_NE(doc, nullptr);
    const short pages = doc->GetPageNum();
    ASSERT_GE(pages, kThreads);
    const std::vector<Pixels> screen = DrawEachAlone(*doc);
    const std::vector<Pixels> printed = DrawEachAlone(*doc, 1);
    BackToScreen(*doc);

    // Printing converts the document once, whichever thread opens first; the screen pass
    // after the threads puts every position back.
    ExpectSamePages(DrawOnThreads(*doc, 0, 1), printed);
    BackToScreen(*doc);
    ExpectSamePages(DrawEachAlone(*doc), screen);
}

}  // namespace

namespace {

// A text box on every page whose text names no font: it goes on in the font the text
// drawn before it on the page left.
void FontlessTextOnEveryPage(CQNDoc& doc) {
    const BYTE text[] = {1, 1, 0, 4, 12, 0, 6, 7, 0, 'A', 'n', 'd', 'a', 'n', 't', 'e', 10};
    for (short p = 0; p < doc.GetPageNum(); ++p) {
        CQNMsg proto;
        proto.m_byKind = QNMSG_RICHTEXT;
        proto.m_nX = 400;
        proto.m_nY = 0;
        proto.m_nCx = 200;
        proto.m_nCy = 30;
        proto.m_byParentType = QNOBJ_PAGE;
        ASSERT_EQ(proto.SetHead(static_cast<short>(sizeof text), text), static_cast<short>(sizeof text));
        ASSERT_NE(doc.AddMsg(doc.GetPage(p), &proto, 0, 0), nullptr);
    }
}

// Lines of staves of every kind, drawn on threads at two zooms: a piano pair split from
// the melody's staff (its notes shared out, rests in their places, a brace; the rests
// keep the notes' lyrics), drum staves of both kinds, a one-line staff, and a staff of
// its own line count and size leading its line with measure numbers over it, which are
// drawn at that staff's size. A page draws the same whatever its thread drew before.
TEST_F(PageThreadsTest, StavesOfEveryKindDrawOnThreadsAsOneAtATime) {
    const struct {
        const char* name;
        void (*make)(CQNDoc&);
    } cases[] = {
        {"piano pair split from a staff", [](CQNDoc& d) { d.SplitStaff(0, 0, 67, 2, 0, 1, 0, nullptr); }},
        {"voice split, old notes kept", [](CQNDoc& d) { d.SplitStaff(1, 1, 0, 2, 0x1, 0, 1, nullptr); }},
        {"drum staff", [](CQNDoc& d) { d.ChangeStaffType(1, 1004, 0, 0, 0); }},
        {"drum staff of the other kind", [](CQNDoc& d) { d.ChangeStaffType(1, 1005, 0, 0, 0); }},
        {"one-line staff", [](CQNDoc& d) { d.ChangeStaffType(1, 1003, 1, 0, 0); }},
        {"six lines at 80 % with measure numbers",
         [](CQNDoc& d) {
             d.ChangeStaffType(0, 1006, 0, 6, 80);
             d.m_CtrlTool.m_bShowMeasNum = 1;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = LoadedScore(40);
        ASSERT_NE(doc, nullptr);
        c.make(*doc);
        FontlessTextOnEveryPage(*doc);
        host::DrawOnce(*doc);
        ASSERT_GE(doc->GetPageNum(), 2);
        for (const short zoom : {100, 50})
            ExpectSamePages(DrawOnThreads(*doc, 0, 0, zoom), DrawEachAlone(*doc, 0, zoom),
                            "zoom " + std::to_string(zoom) + ", ");
    }
}

}  // namespace

namespace {

// Lyrics and a page text of the largest sizes a score can ask for, beside ordinary ones,
// drawn on threads at zooms that take the largest past what FreeType can size: the
// threads, once ended, leave nothing behind, however large what they drew.
TEST_F(PageThreadsTest, TextsOfAnySizeDrawnOnThreadsLeaveNothingBehind) {
    auto doc = LoadedScore(24, 0xFFFF);
    ASSERT_NE(doc, nullptr);
    ASSERT_GE(doc->GetPageNum(), 1);
    ASSERT_NE(host::PageText(*doc, *doc->GetPage(0), RECT{0, 40, 200, 70}, "Serif", {{"Grave", 32767, 0}}), nullptr);
    host::DrawOnce(*doc);
    for (const short zoom : {100, 400, 800, 25}) {
        SCOPED_TRACE("zoom " + std::to_string(zoom));
        for (const Pixels& page : DrawOnThreads(*doc, 0, 0, zoom)) EXPECT_FALSE(page.empty());
        EXPECT_EQ(LeaksNow(), 0);
    }
}

}  // namespace

namespace {

// A line of a later page that shows measures a line of an earlier page shows too (a
// layout a host's edits can leave): a line's drawing writes its measures' places and
// reads them back, so the two pages, drawn at once, still come out as drawn alone.
TEST_F(PageThreadsTest, PagesWhoseLinesShareMeasuresDrawOnThreadsAsOneAtATime) {
    auto doc = LoadedScore(40);
    ASSERT_NE(doc, nullptr);
    ASSERT_GE(doc->GetPageNum(), 2);
    CQNBlock* first = doc->GetPage(0)->GetBlock(0);
    CQNBlock* later = doc->GetPage(1)->GetBlock(0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(later, nullptr);
    later->m_nFirstMeas = first->m_nFirstMeas;
    for (const short zoom : {6, 100}) {
        SCOPED_TRACE("zoom " + std::to_string(zoom));
        Pixels alone[2] = {DrawPage(doc->m_View, *doc, 0, 0, zoom), DrawPage(doc->m_View, *doc, 1, 0, zoom)};
        for (int round = 0; round < 20; ++round) {
            Pixels drawn[2];
            std::thread other([&] {
                CScoreView view;
                drawn[1] = DrawPage(view, *doc, 1, 0, zoom);
            });
            CScoreView view;
            drawn[0] = DrawPage(view, *doc, 0, 0, zoom);
            other.join();
            ASSERT_TRUE(drawn[0] == alone[0]) << "round " << round << ", page 1";
            ASSERT_TRUE(drawn[1] == alone[1]) << "round " << round << ", page 2";
        }
    }
}

}  // namespace

namespace {

// Two neighbouring pages drawn at once, each on a thread of its own, come out as drawn
// alone, in a score just read (the first drawing of each symbol happens on the threads)
// and drawn again: the pages' drawings meet at a tie across the break, which both draw a
// piece of, at an ending across the break, whose first measure gives its geometry to the
// others, and at the first page's tempo mark, whose measure the second page counts for
// its measure numbers. Between the drawings to rasters the threads draw their pages time
// after time to contexts that measure and draw nothing: the drawing library's own locks
// order the threads' passes to rasters at nearly every glyph, so that the sanitizer
// would seldom see what one page's drawing writes that the other's reads.
TEST_F(PageThreadsTest, NeighbouringPagesThatShareSymbolsDrawAtOnceAsAlone) {
    constexpr LONG kShortScore = 40;
    auto doc = LoadedScore(kShortScore, 0, kShortScore);
    ASSERT_NE(doc, nullptr);
    doc->m_CtrlTool.m_bShowMeasNum = 1;
    ASSERT_GE(doc->GetPageNum(), 2);
    // The last measure of the first page, where the ending goes over.
    const auto lastOfFirstPage = [&doc] {
        const CQNPage& first = *doc->GetPage(0);
        const CQNBlock& line = *first.GetBlock(static_cast<short>(first.GetBlockNum() - 1));
        return line.m_nFirstMeas + line.m_nMeasCount - 1;
    };
    const int lastOfPage = lastOfFirstPage();
    doc->JumpToMeas(1);
    ASSERT_EQ(doc->SetEndingRepeat(lastOfPage - 1, lastOfPage + 2, 0, "1.", 0), 1);
    doc->ResetBackup();
    host::DrawOnce(*doc);
    ASSERT_EQ(lastOfFirstPage(), lastOfPage);
    auto read = ReadBack(*doc);
    ASSERT_NE(read, nullptr);
    const Pixels alone[2] = {DrawPage(read->m_View, *read, 0), DrawPage(read->m_View, *read, 1)};
    for (int round = 0; round < 3; ++round) {
        auto fresh = ReadBack(*doc);
        ASSERT_NE(fresh, nullptr);
        Pixels drawn[2];
        const auto drawOften = [&](short p) {
            CScoreView view;
            drawn[p] = DrawPage(view, *fresh, p);
            CDC nowhere;
            if (!nowhere.Attach(::CreateDCA("DISPLAY", nullptr, nullptr, nullptr))) return;
            const SIZE paper = Paper(*fresh, kDpi);
            for (int again = 0; again < 24; ++again) {
                ASSERT_EQ(view.QNOpen(&nowhere, fresh.get(), 0), 1);
                view.QNSetOrgXY(0, 0);
                view.QNDrawPage(*fresh->GetPage(p), CRect(0, 0, paper.cx, paper.cy), p);
                view.QNClose();
            }
            ::DeleteDC(nowhere.Detach());
            if (!(DrawPage(view, *fresh, p) == drawn[p])) drawn[p].clear();
        };
        std::thread other(drawOften, 1);
        drawOften(0);
        other.join();
        EXPECT_TRUE(drawn[0] == alone[0]) << "round " << round << ", page 1";
        EXPECT_TRUE(drawn[1] == alone[1]) << "round " << round << ", page 2";
    }
}

// The first pass after a command: each page comes out as when the pages are drawn in
// order, whichever is drawn first, alone, in reverse or on threads. An ending over the
// break between the first two pages is the case: its later measures draw from its start.
TEST_F(PageThreadsTest, TheFirstPassAfterACommandDrawsEveryPageAsInOrderWhicheverComesFirst) {
    constexpr LONG kShortScore = 40;
    auto base = LoadedScore(kShortScore, 0, kShortScore);
    ASSERT_NE(base, nullptr);
    ASSERT_GE(base->GetPageNum(), 2);
    const CQNPage& firstPage = *base->GetPage(0);
    const CQNBlock& lastLine = *firstPage.GetBlock(static_cast<short>(firstPage.GetBlockNum() - 1));
    const int lastOfPage = lastLine.m_nFirstMeas + lastLine.m_nMeasCount - 1;
    // The score as a host shows it, then the command.
    std::vector<Pixels> before;
    const auto commanded = [&] {
        auto doc = ReadBack(*base);
        if (!doc) return doc;
        host::LayOut(*doc);
        before = DrawEachAlone(*doc);
        doc->JumpToMeas(1);
        if (doc->SetEndingRepeat(lastOfPage - 1, lastOfPage + 2, 0, "1.", 0) != 1) doc.reset();
        return doc;
    };
    auto inOrder = commanded();
    ASSERT_NE(inOrder, nullptr);
    const std::vector<Pixels> want = DrawEachAlone(*inOrder);
    ASSERT_GE(want.size(), 2u);
    ASSERT_FALSE(want[1] == before[1]) << "the ending shows on the second page";
    ExpectSamePages(DrawEachAlone(*inOrder), want, "the second pass, ");

    const short n = static_cast<short>(want.size());
    std::vector<short> reverse, secondFirst{1, 0};
    for (short p = n; p-- > 0;) reverse.push_back(p);
    for (short p = 2; p < n; ++p) secondFirst.push_back(p);
    for (const auto& [name, order] : {std::pair{"in reverse, ", reverse}, std::pair{"page 2 first, ", secondFirst}}) {
        auto doc = commanded();
        ASSERT_NE(doc, nullptr);
        ExpectSamePages(DrawInTurn(*doc, order), want, name);
    }
    for (int round = 0; round < kRounds; ++round) {
        auto doc = commanded();
        ASSERT_NE(doc, nullptr);
        ExpectSamePages(DrawOnThreads(*doc, round, 0), want, "on threads, round " + std::to_string(round) + ", ");
    }
}

// A tuplet whose measure lists its last note before its first (a re-timing can leave it
// so), its layout pending and its first note's height not the one that note's drawing
// gives it (as a score saved from another size reads): the first pass, in order or from
// the last page, draws it from the height the pass's drawing of the first note gives,
// as the next pass does, not from what an earlier drawing left there.
TEST_F(PageThreadsTest, ATupletListedLastNoteFirstDrawsInTheFirstPassAsInTheNext) {
    constexpr LONG kShortScore = 40;
    auto base = LoadedScore(kShortScore, 0, kShortScore);
    ASSERT_NE(base, nullptr);
    ASSERT_GE(base->GetPageNum(), 2);
    // The bass's half note and half rest of the second measure, on the first page.
    CQNMeas* meas = base->GetMeasure(1, 1, 0);
    ASSERT_NE(meas, nullptr);
    RECT all{0, 0, 2000, 2000};
    base->AddSelRect(SELRECT_MEAS, &all, meas, nullptr, base->GetBlockByMeas(meas));
    base->SetTuplet(1, 0x0302, 0, 0);
    base->RemoveAllSelRect(1, 0);
    CQNMsg* tuplet = nullptr;
    ForEachMsg(meas, [&](CQNMsg* p) {
        ForEachMsg(p, [&](CQNMsg* c) {
            if (c->m_byKind == QNMSG_TUPLET) tuplet = c;
        });
    });
    ASSERT_NE(tuplet, nullptr);
    ASSERT_NE(tuplet->m_lValue, tuplet->m_lNoteHeight);
    std::swap(tuplet->m_lValue, tuplet->m_lNoteHeight);
    tuplet->m_byParen = 1;
    CQNMsg* first = meas->m_pSystem->GetMsgFromMap(static_cast<DWORD>(tuplet->m_lValue));
    ASSERT_NE(first, nullptr);
    first->m_nStemDraw = static_cast<short>(first->m_nStemDraw + 3 * base->m_nLineSpace);

    auto inOrder = ReadBack(*base);
    ASSERT_NE(inOrder, nullptr);
    const std::vector<Pixels> firstPass = DrawEachAlone(*inOrder);
    const std::vector<Pixels> want = DrawEachAlone(*inOrder);
    ExpectSamePages(firstPass, want, "the first pass in order, ");
    std::vector<short> reverse;
    for (short p = static_cast<short>(want.size()); p-- > 0;) reverse.push_back(p);
    auto backwards = ReadBack(*base);
    ASSERT_NE(backwards, nullptr);
    ExpectSamePages(DrawInTurn(*backwards, reverse), want, "the first pass from the last page, ");
}

// A host that puts back positions it set aside (FeedBackPosition) puts back what a pass
// settled for its pages too: the next pass settles it again.
TEST_F(PageThreadsTest, WhatAPassSettledIsSettledAgainAfterPositionsArePutBack) {
    auto doc = LoadedScore(16, 0, 16);
    ASSERT_NE(doc, nullptr);
    doc->JumpToMeas(1);
    ASSERT_EQ(doc->SetEndingRepeat(2, 5, 0, "1.", 0), 1);
    doc->BackupPoisition();
    const std::vector<Pixels> drawn = DrawEachAlone(*doc);
    doc->FeedBackPosition();
    ExpectSamePages(DrawEachAlone(*doc), drawn);
}

// Drawing a page changes no list it walks: a child entry that no longer names a symbol
// stays where it is (the pages beside it, on other threads, walk the same lists); the
// document's own routines drop it when they meet it.
TEST_F(PageThreadsTest, DrawingAPageLeavesTheListsItReadsAsTheyAre) {
    auto doc = LoadedScore(16, 0, 16);
    ASSERT_NE(doc, nullptr);
    CQNMeas* meas = doc->MainSystem()->GetMeas(0, 1);
    ASSERT_NE(meas, nullptr);
    auto* stale = new tagMSGENTRY;
    stale->dwKey = 0x7FFFFFF0;  // beyond every key of the map
    meas->m_arrMsgEntry.InsertAt(0, stale);
    const short listed = meas->GetMsgNum();
    const std::vector<Pixels> drawn = DrawEachAlone(*doc);
    EXPECT_EQ(meas->GetMsgNum(), listed);
    EXPECT_EQ(meas->m_arrMsgEntry.GetAt(0), stale);
    // The same pages as without the entry.
    EXPECT_EQ(meas->GetMsg(0), nullptr);
    EXPECT_EQ(meas->GetMsgNum(), listed - 1);
    ExpectSamePages(DrawEachAlone(*doc), drawn);
}

// What a host may read of the document while passes draw pages on other threads: the
// page size and every setting but the resolution the positions are at, and the page
// count. They stay as they were through screen passes and through a print of every
// page, a pass a page, round after round (the passes' count falls to none between
// rounds, and the print's state goes and comes back).
TEST_F(PageThreadsTest, AHostReadsThePageSizeSettingsAndPageCountWhilePagesDrawOnThreads) {
    struct Read {
        SIZE paper;
        RECT margins;
        LONG measureNumbers;
        LONG numberFont;
        COLORREF numberColour;
        short pages;
        bool operator==(const Read& o) const {
            return paper.cx == o.paper.cx && paper.cy == o.paper.cy && margins.left == o.margins.left &&
                   margins.top == o.margins.top && margins.right == o.margins.right &&
                   margins.bottom == o.margins.bottom && measureNumbers == o.measureNumbers &&
                   numberFont == o.numberFont && numberColour == o.numberColour && pages == o.pages;
        }
    };
    const auto read = [](const CQNDoc& d) {
        const CQNCtrlTool& s = d.m_CtrlTool;
        return Read{s.m_sizePaper, s.m_rcMargin, s.m_bShowMeasNum, s.m_lfFont5.lfHeight, s.m_crColor6, d.GetPageNum()};
    };
    for (const int bPrint : {0, 1}) {
        SCOPED_TRACE(bPrint ? "print" : "screen");
        auto doc = LoadedScore(48);
        ASSERT_NE(doc, nullptr);
        doc->m_CtrlTool.m_bShowMeasNum = 1;
        host::DrawOnce(*doc);
        const std::vector<Pixels> alone = DrawEachAlone(*doc, bPrint);
        BackToScreen(*doc);
        const Read before = read(*doc);

        std::atomic<bool> drawing{true};
        std::atomic<int> changed{0};
        std::thread host([&] {
            while (drawing.load())
                if (!(read(*doc) == before)) changed.fetch_add(1);
        });
        for (int round = 0; round < kRounds; ++round)
            ExpectSamePages(DrawOnThreads(*doc, round, bPrint), alone, "round " + std::to_string(round) + ", ");
        drawing.store(false);
        host.join();
        EXPECT_EQ(changed.load(), 0);
        BackToScreen(*doc);
        EXPECT_TRUE(read(*doc) == before);
    }
}

// Two documents saved on two threads at once save what each saves alone: the checks a
// save keeps of what it wrote are its own thread's.
TEST_F(PageThreadsTest, TwoDocumentsSavedOnTwoThreadsSaveAsAlone) {
    std::unique_ptr<CQNDoc> docs[2] = {LoadedScore(24), LoadedScore(32)};
    ASSERT_TRUE(docs[0] && docs[1]);
    const auto save = [](CQNDoc& d) {
        CMemFile out(1 << 16);
        if (d.Save(&out) != 1) return std::vector<BYTE>{};
        const DWORD size = out.GetLength();
        BYTE* bytes = out.Detach();
        std::vector<BYTE> saved(bytes, bytes + size);
        std::free(bytes);
        return saved;
    };
    const std::vector<BYTE> alone[2] = {save(*docs[0]), save(*docs[1])};
    ASSERT_FALSE(alone[0].empty() || alone[1].empty());
    std::atomic<int> unlike{0};
    std::vector<std::thread> savers;
    for (int t = 0; t < 2; ++t)
        savers.emplace_back([&, t] {
            for (int round = 0; round < 8; ++round)
                if (save(*docs[t]) != alone[t]) unlike.fetch_add(1);
        });
    for (std::thread& saver : savers) saver.join();
    EXPECT_EQ(unlike.load(), 0);
}

}  // namespace

namespace {

// Every page printed to PDF, the pages dealt out to the threads, each thread writing its
// pages into a PDF file of its own (a surface of its own), a pass a page; then a screen
// pass puts the screen's positions back, and the pages draw on the screen as before.
TEST_F(PageThreadsTest, PagesPrintedToPdfFilesOnThreadsLeaveTheScreenAsItWas) {
    auto doc = LoadedScore();
    ASSERT_NE(doc, nullptr);
    ASSERT_GE(doc->GetPageNum(), kThreads);
    const std::vector<Pixels> screen = DrawEachAlone(*doc);
    const SIZE paper = doc->m_CtrlTool.m_sizePaper;
    const std::string base = (std::filesystem::temp_directory_path() / "kestrune-page-threads-").string();
    for (int round = 0; round < 2; ++round) {
        int printed[kThreads] = {};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                const std::string path = base + std::to_string(t) + ".pdf";
                HDC printer = platform::CreateVectorDC(path, platform::VectorFormat::Pdf, paper.cx * 72.0 / 254.0,
                                                       paper.cy * 72.0 / 254.0, 300);
                if (!printer) return;
                CDC dc;
                dc.Attach(printer);
                DOCINFOA info{};
                info.cbSize = sizeof info;
                info.lpszDocName = "threads";
                CScoreView view;
                bool ok = ::StartDocA(printer, &info) > 0;
                for (short p = 0; ok && p < doc->GetPageNum(); ++p) {
                    if ((p + round) % kThreads != t) continue;
                    ok = ::StartPage(printer) > 0 && view.QNOpen(&dc, doc.get(), 1) == 1;
                    if (!ok) break;
                    view.QNSetOrgXY(0, 0);
                    view.QNDrawPage(*doc->GetPage(p), CRect(0, 0, 32767, 32767), p);
                    view.QNClose();
                    ok = ::EndPage(printer) > 0;
                    if (ok) ++printed[t];
                }
                ::EndDoc(printer);
                dc.Detach();
                ::DeleteDC(printer);
                if (!ok) printed[t] = -1;
                std::error_code gone;
                if (std::filesystem::file_size(path, gone) == 0 || gone) printed[t] = -1;
                std::filesystem::remove(path, gone);
            });
        for (std::thread& t : threads) t.join();
        int pages = 0;
        for (const int n : printed) {
            EXPECT_GE(n, 0) << "round " << round;
            pages += n;
        }
        EXPECT_EQ(pages, doc->GetPageNum()) << "round " << round;
        BackToScreen(*doc);
        ExpectSamePages(DrawEachAlone(*doc), screen, "round " + std::to_string(round) + ", ");
    }
}

}  // namespace

namespace {

// What a host may put in a staff's own list (CQNDoc::AddMsg on the staff), drawn by every
// line that shows the staff: on each staff a note with a lyric, a metronome mark (the
// older layout on the first staff, the newer one with a leading text on the others) and
// a dynamic; on the first staff a chord of one note too. Null when the engine refuses
// one of them.
CQNMsg* AddStaffSymbols(CQNDoc& doc) {
    CQNSystem* score = doc.MainSystem();
    if (!score) return nullptr;
    const short ls = doc.m_nLineSpace;
    CQNMsg* lone = nullptr;
    for (short s = 0; s < score->GetStaffNum(); ++s) {
        CQNStaff* staff = score->GetStaff(s);
        if (!staff) return nullptr;
        CQNMsg note;
        note.m_byKind = QNMSG_NOTE;
        note.m_byVoice = 1;
        note.m_wLengthCode = static_cast<WORD>(s == 0 ? 3 : 2);
        note.m_nX = static_cast<short>(6 * ls);
        note.m_nY = static_cast<short>(-5 * ls - ls / 2);
        note.m_lNoteHeight = -3 * ls - ls / 2;
        CQNMsg* added = doc.AddMsg(staff, &note, 1, 0);
        if (!added) return nullptr;
        const char text[] = "staff";
        const DWORD n = sizeof text - 1;
        BYTE head[tagLYRICSUNIT::kSize + sizeof text];
        tagLYRICSUNIT{0, 0, 0, 0, n}.ToBytes(head);
        std::copy(text, text + n, head + tagLYRICSUNIT::kSize);
        CQNMsg lyric;
        lyric.m_byKind = QNMSG_LYRIC;
        lyric.m_byVoice = 1;
        if (lyric.SetHead(static_cast<short>(tagLYRICSUNIT::kSize + n), head) <= 0) return nullptr;
        if (!doc.AddMsg(added, &lyric, 1, 0)) return nullptr;

        CQNMsg tempo;
        tempo.m_byKind = QNMSG_METRONOME;
        tempo.m_byVoice = 1;
        tempo.m_nHeadType = 3;  // a quarter
        tempo.m_wLengthCode = 0xFF;
        tempo.m_lValue = 72;
        tempo.m_nX = static_cast<short>(12 * ls);
        tempo.m_nY = static_cast<short>(-8 * ls);
        if (s > 0) {
            // Number font 0 at 12 points, text font 0 at 12 points, then the text.
            const BYTE markHead[] = {0, 0, 12, 0, 0, 0, 0, 12, 0, 0, 'L', 'e', 'n', 't', 'o'};
            tempo.m_wFlags = 1;
            if (tempo.SetHead(static_cast<short>(sizeof markHead), markHead) <= 0) return nullptr;
        }
        if (!doc.AddMsg(staff, &tempo, 1, 0)) return nullptr;

        CQNMsg dynamic;
        dynamic.m_byKind = QNMSG_DYNAMIC;
        dynamic.m_byVoice = 1;
        dynamic.m_wLengthCode = 6;
        dynamic.m_nX = static_cast<short>(20 * ls);
        dynamic.m_nY = static_cast<short>(-7 * ls);
        if (!doc.AddMsg(staff, &dynamic, 1, 0)) return nullptr;

        if (s == 0) {
            CQNMsg chord;
            chord.m_byKind = QNMSG_CHORD;
            chord.m_byVoice = 1;
            chord.m_wLengthCode = 3;
            chord.m_nX = static_cast<short>(28 * ls);
            CQNMsg* pChord = doc.AddMsg(staff, &chord, 1, 0);
            if (!pChord) return nullptr;
            CQNMsg member;
            member = note;
            member.m_nX = 0;
            lone = doc.AddMsg(pChord, &member, 1, 0);
            if (!lone) return nullptr;
        }
    }
    doc.m_bModified = 1;
    return lone;
}

// A page's pixels as one number: a print at 300 dpi has too many to keep every page's.
uint64_t Digest(const std::vector<COLORREF>& pixels) {
    uint64_t h = 1469598103934665603ull;
    for (const COLORREF c : pixels) h = (h ^ c) * 1099511628211ull;
    return pixels.empty() ? 0 : h;
}

constexpr int kFinePrintDpi = 300;

class StaffSymbolThreadsTest : public PageThreadsTest {
protected:
    // The page-thread score with the staff symbols, saved and read back.
    static std::unique_ptr<CQNDoc> ScoreWithStaffSymbols(LONG measures = kMeasures) {
        auto doc = LoadedScore(measures);
        if (!doc || !AddStaffSymbols(*doc)) return nullptr;
        return ReadBack(*doc);
    }

    // Every page printed at 300 dpi: by the document's view one at a time (round -1),
    // else dealt out to the threads by the round as DrawOnThreads deals them.
    static std::vector<uint64_t> PrintDigests(CQNDoc& doc, int round) {
        std::vector<uint64_t> drawn(static_cast<size_t>(doc.GetPageNum()));
        if (round < 0) {
            for (short p = 0; p < doc.GetPageNum(); ++p)
                drawn[static_cast<size_t>(p)] = Digest(DrawPage(doc.m_View, doc, p, 1, 100, kFinePrintDpi));
            return drawn;
        }
        ForPagesOnThreads(doc, round, [&](CScoreView& view, short p) {
            drawn[static_cast<size_t>(p)] = Digest(DrawPage(view, doc, p, 1, 100, kFinePrintDpi));
        });
        return drawn;
    }

    static streambytes::Bytes Saved(CQNDoc& doc) { return SaveBytes(doc); }
};

// The staves' own symbols are drawn by every line that shows the staff: pages drawn on
// threads, in screen passes and in print passes at 300 dpi, each round on a score just
// read (the first drawing of every symbol happens on the threads), come out as drawn one
// at a time, and the drawing of one line writes nothing another line's drawing reads.
TEST_F(StaffSymbolThreadsTest, AStaffsOwnSymbolsDrawOnThreadsAsOneAtATime) {
    auto base = ScoreWithStaffSymbols();
    ASSERT_NE(base, nullptr);
    ASSERT_GE(base->GetPageNum(), kThreads);
    auto first = ReadBack(*base);
    ASSERT_NE(first, nullptr);
    const std::vector<Pixels> screen = DrawEachAlone(*first);
    for (const Pixels& page : screen) ASSERT_FALSE(page.empty());
    const std::vector<uint64_t> printed = PrintDigests(*first, -1);
    for (const uint64_t page : printed) ASSERT_NE(page, 0u);

    for (int round = 0; round < 2; ++round) {
        const std::string when = "round " + std::to_string(round) + ", ";
        auto fresh = ReadBack(*base);
        ASSERT_NE(fresh, nullptr);
        if (round == 0) {
            ExpectSamePages(DrawOnThreads(*fresh, round, 0), screen, when);
            EXPECT_TRUE(PrintDigests(*fresh, round) == printed) << when << "printed";
        } else {
            // A print first, on threads, of a score no pass has drawn.
            EXPECT_TRUE(PrintDigests(*fresh, round) == printed) << when << "printed first";
        }
        BackToScreen(*fresh);
        ExpectSamePages(DrawOnThreads(*fresh, round + 1, 0), screen, when + "after the print, ");
    }
}

// What the staves' own symbols keep of their drawing does not depend on which line drew
// them last: a save after the pages are drawn in order is the save after they are drawn
// in reverse, and after they are drawn on threads; in the page-thread score and in a
// saved score of the test data.
TEST_F(StaffSymbolThreadsTest, ASaveAfterPagesDrawnInAnyOrderIsTheSame) {
    auto cello = OpenedDataScore("voice-cello.stream");
    ASSERT_NE(cello, nullptr);
    ASSERT_NE(AddStaffSymbols(*cello), nullptr);
    host::DrawOnce(*cello);
    const std::unique_ptr<CQNDoc> scores[] = {ScoreWithStaffSymbols(), ReadBack(*cello)};
    const char* const names[] = {"the page-thread score", "voice-cello.stream"};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(names[k]);
        CQNDoc& base = *scores[k];
        ASSERT_NE(scores[k], nullptr);
        ASSERT_GE(base.GetPageNum(), 2);

        auto forward = ReadBack(base);
        ASSERT_NE(forward, nullptr);
        DrawEachAlone(*forward);
        const streambytes::Bytes want = Saved(*forward);
        ASSERT_FALSE(want.empty());

        auto reverse = ReadBack(base);
        ASSERT_NE(reverse, nullptr);
        for (short p = reverse->GetPageNum(); p-- > 0;) DrawPage(reverse->m_View, *reverse, p);
        EXPECT_TRUE(Saved(*reverse) == want) << "in reverse";

        for (int round = 0; round < 2; ++round) {
            auto threaded = ReadBack(base);
            ASSERT_NE(threaded, nullptr);
            DrawOnThreads(*threaded, round, 0);
            EXPECT_TRUE(Saved(*threaded) == want) << "on threads, round " << round;
        }
        // Printed on threads, then brought back to the screen.
        auto printed = ReadBack(base);
        ASSERT_NE(printed, nullptr);
        DrawEachAlone(*printed);
        DrawOnThreads(*printed, 0, 1);
        BackToScreen(*printed);
        EXPECT_TRUE(Saved(*printed) == want) << "after a print on threads";
    }
}

// A chord of one note in a staff's own list: a pass gives the note the chord's parent,
// the staff, as it gives a lone member in a measure the measure, before any page is drawn.
TEST_F(StaffSymbolThreadsTest, ALoneChordMemberInAStaffsOwnListTakesTheChordsParent) {
    auto doc = LoadedScore(16, 0, 16);
    ASSERT_NE(doc, nullptr);
    CQNMsg* lone = AddStaffSymbols(*doc);
    ASSERT_NE(lone, nullptr);
    CQNMsg* chord = dynamic_cast<CQNMsg*>(lone->m_pParent);
    ASSERT_NE(chord, nullptr);
    ASSERT_EQ(chord->m_byKind, QNMSG_CHORD);
    CDC dc;
    ASSERT_TRUE(dc.Attach(platform::CreateRasterDC(1, 1, kDpi)));
    ASSERT_EQ(doc->m_View.QNOpen(&dc, doc.get(), 0), 1);
    EXPECT_EQ(lone->m_pParent, chord->m_pParent);
    EXPECT_EQ(lone->m_byParentType, QNOBJ_STAFF);
    doc->m_View.QNClose();
    ::DeleteDC(dc.Detach());
}

}  // namespace
