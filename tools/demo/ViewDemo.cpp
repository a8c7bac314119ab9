#include "ViewDemo.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNPage.h"
#include "platform.h"
#include "render/ScoreView.h"
#include "render/detail/ViewInternals.h"

namespace {

// What the open pass draws: the document, or for a pass at another resolution than the
// screen's the copy of it brought to that resolution.
void PrintPass(const char* name, const CQNDoc& host, const CScoreView& view) {
    const CQNDoc& doc = view.m_pDoc ? *view.m_pDoc : host;
    const RECT& line = doc.GetPage(0)->GetBlock(0)->m_rcBlock;
    std::printf("  %s: %d x %d dpi, staff %d pt = %d px, line spacing %d, music font %d px, face \"%s\"\n", name,
                view.m_nLogPixelsX, view.m_nLogPixelsY, doc.m_nStaffPoint, doc.m_nStaffHeight, doc.m_nLineSpace,
                doc.m_nFontSize, view.m_lfMusic.lfFaceName);
    std::printf("    font cache:");
    for (int i = 0; i < view.m_nFontCacheCount; ++i) {
        LOGFONTA lf{};
        GetObjectA(view.m_pFontCache[i].hFont, sizeof lf, &lf);
        std::printf(" %d%%=%dpx", view.m_pFontCache[i].nPercent, static_cast<int>(-lf.lfHeight));
    }
    std::printf("; first line (%d, %d)-(%d, %d)\n", static_cast<int>(line.left), static_cast<int>(line.top),
                static_cast<int>(line.right), static_cast<int>(line.bottom));
}

// The 108 glyph sizes as width x height, twelve to a row.
void PrintGlyphTable(const CQNDoc& doc) {
    std::printf("    glyph sizes (entry: width x height):\n");
    for (int i = 0; i < kGlyphEntries; ++i) {
        if (i % 12 == 0) std::printf("     %3d:", i);
        std::printf(" %3dx%-3d", static_cast<int>(doc.m_sizeGlyph[i].cx), static_cast<int>(doc.m_sizeGlyph[i].cy));
        if (i % 12 == 11 || i == kGlyphEntries - 1) std::printf("\n");
    }
}

}  // namespace

void ReportViewPasses() {
    auto doc = std::make_unique<CQNDoc>();
    const CQNCtrlTool& settings = doc->m_CtrlTool;
    doc->SetScoreFontSize(7);
    doc->m_FileInfo.SetLogicPageInfo(POINT{settings.m_sizePaper.cx, settings.m_sizePaper.cy}, settings.m_rcMargin,
                                     200, 0, 10, 8, POINT{settings.m_lDpiX, settings.m_lDpiY});
    if (!doc->CreateDocument(2, 16, 1, 4, 4)) {
        std::printf("view: no document\n");
        return;
    }
    CScoreView& view = doc->m_View;
    std::printf("view passes:\n");

    CDC screen;
    screen.Attach(platform::CreateRasterDC(64, 64, 96));
    if (view.QNOpen(&screen, doc.get(), 0) != 1) {
        std::printf("  screen pass refused\n");
        return;
    }
    PrintPass("screen", *doc, view);
    PrintGlyphTable(*doc);
    view.QNClose();
    const RECT before = doc->GetPage(0)->GetBlock(0)->m_rcBlock;

    CDC printer;
    printer.Attach(platform::CreateRasterDC(64, 64, 300));
    if (view.QNOpen(&printer, doc.get(), 1) == 1) {
        PrintPass("print", *doc, view);
        std::printf("    (a print pass keeps the screen's glyph sizes)\n");
        view.QNClose();
    }

    if (view.QNOpen(&screen, doc.get(), 0) == 1) {
        PrintPass("screen again", *doc, view);
        view.QNClose();
    }
    const RECT after = doc->GetPage(0)->GetBlock(0)->m_rcBlock;
    std::printf("  layout after printing: %s\n",
                std::memcmp(&before, &after, sizeof before) == 0 ? "the screen's, as before" : "CHANGED");
}
