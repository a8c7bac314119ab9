#include "PagesDemo.h"
#include "Written.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "Afxgdi.h"
#include "File.h"
#include "Gdi.h"
#include "Host.h"
#include "model/FileInfo.h"
#include "model/QNDoc.h"
#include "model/QNPage.h"
#include "render/ScoreView.h"

namespace {

constexpr int kScreenDpi = 96;
constexpr int kPrintDpi = 300;

}  // namespace

// The paper at the document's current resolution. A score stream carries no page
// setup (its file container does), so a read score falls back on the settings' paper,
// and the paper always holds the pages' printable areas.
SIZE PaperPixels(const CQNDoc& doc) {
    const CQNFileInfo& fi = doc.m_FileInfo;
    SIZE paper{fi.m_nLeftMargin + fi.m_lPrintWidth + fi.m_nRightMargin,
               fi.m_nTopMargin + fi.m_lPrintHeight + fi.m_nBottomMargin};
    const CQNCtrlTool& settings = doc.m_CtrlTool;
    if (paper.cx <= 0 || paper.cy <= 0)
        paper = SIZE{MulDiv(settings.m_sizePaper.cx, settings.m_lDpiX, 254),
                     MulDiv(settings.m_sizePaper.cy, settings.m_lDpiY, 254)};
    for (short p = 0; p < doc.GetPageNum(); ++p) {
        const RECT& r = doc.GetPage(p)->m_rcPage;
        paper.cx = std::max<LONG>(paper.cx, r.right + std::max<LONG>(r.left, 0));
        paper.cy = std::max<LONG>(paper.cy, r.bottom + std::max<LONG>(r.top, 0));
    }
    return paper;
}

namespace {

// Every page as a PNG of a 96 dpi screen pass; the number of pages written.
int WritePngPages(CQNDoc& doc, const std::string& outDir) {
    int written = 0;
    for (short p = 0; p < doc.GetPageNum(); ++p) {
        CQNPage* page = doc.GetPage(p);
        if (!page) continue;
        // The pass converts the document to the device's resolution first, so the paper
        // is measured after a first open.
        EmptyScreenPass(doc);

        const SIZE paper = PaperPixels(doc);
        HDC raster = platform::CreateRasterDC(paper.cx, paper.cy, kScreenDpi);
        if (!raster) {
            std::printf("pages: no %ld x %ld px surface for page %d\n", static_cast<long>(paper.cx),
                        static_cast<long>(paper.cy), p + 1);
            break;
        }
        CDC dc;
        dc.Attach(raster);
        if (doc.m_View.QNOpen(&dc, &doc, 0) == 1) {
            doc.m_View.QNSetOrgXY(0, 0);
            doc.m_View.QNDrawPage(*page, CRect(0, 0, paper.cx, paper.cy), p);
            doc.m_View.QNClose();
        }
        const std::string path = outDir + "/page-" + std::to_string(p + 1) + ".png";
        if (platform::WritePng(raster, path)) {
            Wrote(path, "page " + std::to_string(p + 1) + " drawn by the engine in a 96 dpi screen pass (" +
                            std::to_string(paper.cx) + " x " + std::to_string(paper.cy) +
                            " px): paper, staves, clefs, bar lines, time signatures, rests of empty measures");
            ++written;
        } else {
            std::printf("pages: cannot write %s\n", path.c_str());
        }
        dc.Detach();
        ::DeleteDC(raster);
    }
    return written;
}

// Every page into one PDF through a print pass.
void WritePdf(CQNDoc& doc, const std::string& outDir) {
    const std::string path = outDir + "/score.pdf";
    const CQNCtrlTool& settings = doc.m_CtrlTool;
    // Paper in points from the settings' tenths of a millimetre.
    const double widthPt = settings.m_sizePaper.cx * 72.0 / 254.0;
    const double heightPt = settings.m_sizePaper.cy * 72.0 / 254.0;
    HDC printer = platform::CreateVectorDC(path, platform::VectorFormat::Pdf, widthPt, heightPt, kPrintDpi);
    if (!printer) {
        std::printf("pages: cannot write %s\n", path.c_str());
        return;
    }
    CDC dc;
    dc.Attach(printer);
    DOCINFOA info{};
    info.cbSize = sizeof info;
    info.lpszDocName = "score";
    ::StartDocA(printer, &info);
    for (short p = 0; p < doc.GetPageNum(); ++p) {
        CQNPage* page = doc.GetPage(p);
        if (!page) continue;
        ::StartPage(printer);
        if (doc.m_View.QNOpen(&dc, &doc, 1) == 1) {
            doc.m_View.QNSetOrgXY(0, 0);
            const SIZE paper = PaperPixels(doc);
            doc.m_View.QNDrawPage(*page, CRect(0, 0, paper.cx, paper.cy), p);
            doc.m_View.QNClose();
        }
        ::EndPage(printer);
    }
    ::EndDoc(printer);
    dc.Detach();
    ::DeleteDC(printer);
    Wrote(path, "the same " + std::to_string(doc.GetPageNum()) + " page(s) drawn in a print pass at " +
                    std::to_string(kPrintDpi) + " dpi (no paper fill, border or handles)");
}

void DrawDocument(CQNDoc& doc, const std::string& outDir) {
    WritePngPages(doc, outDir);
    WritePdf(doc, outDir);
    // A screen pass after the print pass puts the document's positions back.
    EmptyScreenPass(doc);
}

}  // namespace

// The view registers the music font file when its document is made: let it find the
// one the build made.
void FindBuiltMusicFont() {
#ifdef KESTRUNE_MUSIC_FONT_PATH
    const std::string built = KESTRUNE_MUSIC_FONT_PATH;
    const std::string folder = built.substr(0, built.find_last_of('/'));
    std::vector<std::string>& folders = platform::Settings().fontFolders;
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
#endif
}

// A screen pass that draws nothing: the document takes the screen's resolution.
void EmptyScreenPass(CQNDoc& doc) {
    HDC probe = platform::CreateRasterDC(1, 1, kScreenDpi);
    CDC probeDC;
    probeDC.Attach(probe);
    doc.m_View.QNOpen(&probeDC, &doc, 0);
    doc.m_View.QNClose();
    probeDC.Detach();
    ::DeleteDC(probe);
}

void WritePages(const std::string& outDir) {
    FindBuiltMusicFont();
    auto doc = std::make_unique<CQNDoc>();
    const CQNCtrlTool& settings = doc->m_CtrlTool;
    // 9 mm staves: 32 px high at 96 dpi, lines 8 px apart.
    doc->SetScoreFontSize(9);
    doc->SetSymbolSize();
    doc->m_FileInfo.SetLogicPageInfo(POINT{settings.m_sizePaper.cx, settings.m_sizePaper.cy}, settings.m_rcMargin,
                                     200, 0, 10, 8, POINT{settings.m_lDpiX, settings.m_lDpiY});
    // Four lines of two staves a page fit the page on screen and in print.
    if (!doc->CreateDocument(2, 16, 1, 4, 4) || !doc->SetAllPageBlockCount(4) || doc->GetPageNum() < 1) {
        std::printf("pages: the score could not be created\n");
        return;
    }
    DrawDocument(*doc, outDir);
}

int RenderScoreFile(const std::string& path, const std::string& outDir) {
    FindBuiltMusicFont();
    auto doc = std::make_unique<CQNDoc>();
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeRead)) {
        std::fprintf(stderr, "render: %s cannot be opened\n", path.c_str());
        return 1;
    }
    if (doc->Load(&file, 3) != 1) {
        std::fprintf(stderr, "render: %s is not a readable score stream (damaged or truncated); nothing written\n",
                     path.c_str());
        return 1;
    }
    if (doc->GetPageNum() < 1) {
        std::fprintf(stderr, "render: %s holds no pages; nothing written\n", path.c_str());
        return 1;
    }
    mkdir(outDir.c_str(), 0755);
    std::printf("render: %s, %d pages\n", path.c_str(), doc->GetPageNum());
    DrawDocument(*doc, outDir);
    return 0;
}
