#include "DocumentDemo.h"

#include <cstdio>
#include <memory>

#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"

void ReportDocument() {
    auto doc = std::make_unique<CQNDoc>();
    const CQNCtrlTool& settings = doc->m_CtrlTool;
    doc->SetScoreFontSize(7);
    doc->SetSymbolSize();
    // The page setup a host offers for a new score: the settings' paper and margins,
    // 20 mm above the first line, no indent, lines 10 and staves 8 line spacings apart.
    doc->m_FileInfo.SetLogicPageInfo(POINT{settings.m_sizePaper.cx, settings.m_sizePaper.cy}, settings.m_rcMargin,
                                     200, 0, 10, 8, POINT{settings.m_lDpiX, settings.m_lDpiY});
    if (!doc->CreateDocument(2, 16, 1, 4, 4)) {
        std::printf("document: could not be created\n");
        return;
    }
    const CQNFileInfo& fi = doc->m_FileInfo;
    std::printf("document: %d staves, %d measures, staff %d pt = %d px, line spacing %d, music font %d px\n",
                doc->GetStavesCount(0), doc->GetMeasCount(0, 0), doc->m_nStaffPoint, doc->m_nStaffHeight,
                doc->m_nLineSpace, doc->m_nFontSize);
    std::printf("  page setup: %d lines a page, %d measures a line, printable %d x %d px\n", fi.m_nBlockPerPage,
                fi.m_nMeasPerBlock, static_cast<int>(fi.m_lPrintWidth), static_cast<int>(fi.m_lPrintHeight));
    std::printf("  backup work file: %s\n", doc->m_hBackupFile ? doc->m_szBackupFile : "(none)");
    for (short p = 0; p < doc->GetPageNum(); ++p) {
        const CQNPage* page = doc->GetPage(p);
        const RECT& r = page->m_rcPage;
        std::printf("  page %d: printable (%d, %d)-(%d, %d), %d lines\n", p + 1, static_cast<int>(r.left),
                    static_cast<int>(r.top), static_cast<int>(r.right), static_cast<int>(r.bottom), page->GetBlockNum());
        for (short b = 0; b < page->GetBlockNum(); ++b) {
            const CQNBlock* line = page->GetBlock(b);
            std::printf("    line %d: measures %d-%d at (%d, %d), bar lines x", b + 1, line->m_nFirstMeas + 1,
                        line->m_nFirstMeas + line->m_nMeasCount, static_cast<int>(line->m_rcBlock.left),
                        static_cast<int>(line->m_rcBlock.top));
            for (int i = 0; i < line->m_arrMeasX.GetSize(); ++i)
                std::printf(" %d", static_cast<short>(line->m_arrMeasX[i]));
            std::printf("; staff offsets");
            for (int i = 0; i < line->m_arrStaffY.GetSize(); ++i)
                std::printf(" %d (clef %d)", static_cast<short>(line->m_arrStaffY[i]), line->GetStaff(static_cast<short>(i))->m_byClef);
            std::printf("\n");
        }
    }
}
