#include "StreamDemo.h"

#include <cstdio>
#include <memory>

#include "File.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "HostEntry.h"
#include "Written.h"

namespace {

// Symbols of a staff, counted through every measure.
int CountSymbols(CQNStaff* pStaff, BYTE kind) {
    int n = 0;
    for (LONG m = 0; m < pStaff->GetMeasNum(); ++m) {
        CQNMeas* pMeas = pStaff->GetMeas(m);
        for (short i = 0; i < pMeas->GetMsgNum(); ++i) {
            CQNMsg* pMsg = pMeas->GetMsg(i);
            if (pMsg && pMsg->m_byKind == kind) ++n;
        }
    }
    return n;
}

void Describe(const char* what, CQNDoc& doc) {
    CQNSystem* pScore = doc.m_arrSystem.GetAt(0);
    std::printf("  %s: %d staves, %d measures, %d pages\n", what, pScore->GetStaffNum(), pScore->GetMeasNum(),
                doc.GetPageNum());
    for (short s = 0; s < pScore->GetStaffNum(); ++s) {
        CQNStaff* pStaff = pScore->GetStaff(s);
        std::printf("    staff %d \"%s\" (clef %d): %d notes, %d rests\n", s + 1, pStaff->m_szName, pStaff->m_byClef,
                    CountSymbols(pStaff, QNMSG_NOTE), CountSymbols(pStaff, QNMSG_REST));
    }
    for (short p = 0; p < doc.GetPageNum(); ++p) {
        const CQNPage* pPage = doc.GetPage(p);
        for (short b = 0; b < pPage->GetBlockNum(); ++b) {
            const CQNBlock* pLine = pPage->GetBlock(b);
            std::printf("    page %d line %d: measures %d-%d\n", p + 1, b + 1, pLine->m_nFirstMeas + 1,
                        pLine->m_nFirstMeas + pLine->m_nMeasCount);
        }
    }
}

}  // namespace

void ReportStreamDemo(const std::string& outDir) {
    auto doc = std::make_unique<CQNDoc>();
    const CQNCtrlTool& settings = doc->m_CtrlTool;
    doc->SetScoreFontSize(7);
    // The first line indented 15 mm: room for the staff names inside the margins.
    doc->m_FileInfo.SetLogicPageInfo(POINT{settings.m_sizePaper.cx, settings.m_sizePaper.cy}, settings.m_rcMargin,
                                     200, 150, 10, 8, POINT{settings.m_lDpiX, settings.m_lDpiY});
    if (!doc->CreateDocument(2, 4, 1, 4, 4)) {
        std::printf("stream: the score could not be created\n");
        return;
    }
    // Entered as a host's editor enters them: a melody of quarters over a bass of half
    // notes and half rests.
    const short melody[4][4] = {{2, 3, 4, 2}, {4, 5, 6, 6}, {6, 5, 4, 3}, {2, 1, 0, 2}};
    const short bass[4] = {6, 4, 2, 6};
    for (LONG m = 0; m < 4; ++m) {
        for (int q = 0; q < 4; ++q) host::Note(*doc, 0, m, q * host::kQuarter, 3, melody[m][q]);
        host::Note(*doc, 1, m, 0, 2, bass[m]);
        host::Rest(*doc, 1, m, 2 * host::kQuarter, 2);
    }
    host::NameStaves(*doc, {"Melody", "Bass"});

    const std::string path = outDir + "/score.stream";
    {
        CFile file;
        if (!file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite)) {
            std::printf("stream: %s could not be created\n", path.c_str());
            return;
        }
        if (doc->Save(&file) != 1) {
            std::printf("stream: saving failed\n");
            return;
        }
        std::printf("stream: saved %u bytes to %s\n", static_cast<unsigned>(file.GetLength()), path.c_str());
    }
    Describe("written", *doc);

    auto read = std::make_unique<CQNDoc>();
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeRead) || read->Load(&file, 3) != 1) {
        std::printf("stream: %s could not be read back\n", path.c_str());
        return;
    }
    Describe("read back", *read);
    Wrote(path, "the demo score (2 staves, 4 measures, notes and rests) as a score stream, saved and read back");
}
