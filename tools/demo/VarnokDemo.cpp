#include "VarnokDemo.h"

#include <cstdio>
#include <memory>

#include "PagePicture.h"
#include "VarnokBuffer.h"
#include "Written.h"
#include "import/VarnokPage.h"
#include "model/QNDoc.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"

namespace {

// The tune of the test pages in G major and 4/4 over two staff lines, as a musician
// lays it out: a chord, beamed eighths, a rest and a verse whose syllables have room
// under their notes (positions: -8 E4, -6 G4, -4 B4, -2 D5). No slide and no dot: the
// importer puts a slide on the stem as stem strokes, which read as a tremolo, and a
// note's dots the settings' layout distance for new notes (two spaces) right of its head.
varnok::Page TunePage() {
    using namespace varnok;
    Page p;
    p.width = 600;
    p.height = 400;
    Line first;
    first.top = 30;
    first.symbols = {Clef('!'), Key('J', 1), Time(151),
                     Melody({-6}, 3, "Sing"), Melody({-5}, 3, "a"), Melody({-6, -4, -2}, 2, "song,"), Bar('l'),
                     Melody({-4}, 4, "sing", 1), Melody({-3}, 4, "it", 1), Melody({-2}, 4, "on", 1),
                     Melody({-4}, 4, "and", 1), Melody({-5}, 2, "on"), Bar('l'),
                     RestOf(3), Melody({-6}, 3, "all"), Melody({-5}, 4, "the", 2), Melody({-4}, 4, "day", 2, 0, 0, 1),
                     Melody({-3}, 3, "long,"), Bar('l')};
    PlaceAt(first, {24, 44, 62, 90, 120, 154, 190, 210, 238, 262, 296, 328, 368, 388, 414, 448, 486, 534, 596});
    Line second;
    second.top = 170;
    second.symbols = {Clef('!'), Key('J', 1), Melody({-2}, 2, "Sing"), Melody({-3}, 2, "a"), Bar('l'),
                      Melody({-4}, 4, "song", 1, 0, 0, 1), Melody({-5}, 4, "for", 1, 0, 0, 1),
                      Melody({-6}, 4, "the", 1, 0, 0, 1), Melody({-5}, 4, "sing-", 1, 0, 0, 1),
                      Melody({-6, -4, -2}, 2, "ing."), Bar('q')};
    PlaceAt(second, {24, 44, 90, 195, 300, 322, 362, 402, 442, 500, 596});
    p.lines = {first, second};
    return p;
}

}  // namespace

void WriteVarnokImportPicture(const std::string& outDir) {
    const std::string path = outDir + "/import-varnok.png";
    // The host starts from an empty document with its metrics and music font set, and
    // its own page object for the import.
    auto doc = std::make_unique<CQNDoc>();
    const CQNCtrlTool& settings = doc->m_CtrlTool;
    doc->SetScoreFontSize(9);
    doc->SetSymbolSize();
    doc->m_FileInfo.SetLogicPageInfo(POINT{settings.m_sizePaper.cx, settings.m_sizePaper.cy}, settings.m_rcMargin,
                                     200, 0, 10, 8, POINT{settings.m_lDpiX, settings.m_lDpiY});
    const varnok::Bytes buffer = varnok::Build(TunePage());
    auto page = std::make_unique<CUPage>();
    if (!doc->FirstConvertVarnokToQnc(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()), page.get())) {
        std::printf("  Varnok import: the page was refused\n");
        return;
    }
    doc->SecondConvertVarnokToQnc(nullptr, page.get());
    page.reset();
    const CQNStaff* staff = doc->m_arrSystem.GetAt(0)->GetStaff(0);
    std::printf("  Varnok import: %d bytes, 1 staff of %ld measures on %d lines\n", static_cast<int>(buffer.size()),
                static_cast<long>(staff->GetMeasNum()), doc->GetPage(0)->GetBlockNum());
    ReportDurationErrors(*doc, "Varnok import");
    if (WriteFirstPagePicture(*doc, path, 150, "Varnok import"))
        Wrote(path, "a Varnok page imported: two lines of a tune in G with a chord, beams, a rest and lyrics");
}
