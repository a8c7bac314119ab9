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
    const varnok::Bytes buffer = varnok::Build(varnok::TunePage());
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
        Wrote(path, "a Varnok page imported: two lines of a tune in G with a chord, beams, a slide and lyrics");
}
