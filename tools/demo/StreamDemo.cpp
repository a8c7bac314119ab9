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
#include "Written.h"

namespace {

// A note (or rest) of a length code at x (1/256 of the measure's content width).
void Put(CQNMeas* pMeas, BYTE kind, WORD code, short x, short y) {
    auto* pMsg = new CQNMsg;
    pMsg->m_byKind = kind;
    pMsg->m_wLengthCode = code;
    pMsg->m_nX = x;
    pMsg->m_nY = y;
    if (kind == QNMSG_NOTE) {
        MidiNoteData midi;
        midi.byKey = 72;
        BYTE head[MidiNoteData::kSize];
        midi.ToBytes(head);
        pMsg->SetHead(MidiNoteData::kSize, head);
    }
    if (pMeas->AddMsg(pMsg, 1) != 1) delete pMsg;
}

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
    doc->m_FileInfo.SetLogicPageInfo(POINT{settings.m_sizePaper.cx, settings.m_sizePaper.cy}, settings.m_rcMargin,
                                     200, 0, 10, 8, POINT{settings.m_lDpiX, settings.m_lDpiY});
    if (!doc->CreateDocument(2, 4, 1, 4, 4)) {
        std::printf("stream: the score could not be created\n");
        return;
    }
    CQNSystem* pScore = doc->m_arrSystem.GetAt(0);
    pScore->GetStaff(0)->SetStaffNameToMsg("Melody", "", "", "", 0, 0);
    pScore->GetStaff(1)->SetStaffNameToMsg("Bass", "", "", "", 0, 0);
    const short ls = doc->m_nLineSpace;
    for (short m = 0; m < 4; ++m) {
        CQNMeas* pUpper = pScore->GetMeas(0, m);
        for (short q = 0; q < 4; ++q)
            Put(pUpper, QNMSG_NOTE, 3, static_cast<short>(64 * q), static_cast<short>(-ls * (q + m)));
        CQNMeas* pLower = pScore->GetMeas(1, m);
        Put(pLower, QNMSG_NOTE, 2, 0, static_cast<short>(-2 * ls));
        Put(pLower, QNMSG_REST, 2, 128, static_cast<short>(-2 * ls));
        for (CQNMeas* pMeas : {pUpper, pLower}) pMeas->UpdateStartTime(0, 0, 0, 0);
    }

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
