// The clipboard and spacing report: a tied pair copied through a clipboard blob and
// pasted at the end, a measure's notes deleted through the selection, and the lines
// re-spaced and re-flowed by what their notes need.
#include "ClipDemo.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/SelRect.h"

namespace {

constexpr LONG kMeasures = 9;

CQNMsg* Enter(CQNDoc& doc, LONG meas, WORD code, int tick, short step) {
    CQNMsg proto;
    proto.m_byKind = QNMSG_NOTE;
    proto.m_byVoice = 1;
    proto.m_wLengthCode = code;
    proto.m_nX = static_cast<short>(tick * 256 / 960);
    proto.m_nY = static_cast<short>(-step * doc.m_nLineSpace / 2);
    int caret = 0;
    return doc.InsertNewNoteMsg(0, meas, &proto, 0, 1, 1, 0, &caret, 1);
}

// Every measure's note area as wide as its place on the line (the drawing pass keeps
// them so; this report draws nothing).
void WidthsFromLines(CQNDoc& doc) {
    CQNSystem* score = doc.m_arrSystem.GetAt(0);
    for (short s = 0; s < score->GetStaffNum(); ++s)
        for (short m = 0; m < score->GetMeasNum(); ++m) {
            CQNMeas* meas = score->GetMeas(s, m);
            meas->m_nWidth =
                static_cast<short>(std::max<LONG>(meas->m_rcMeas.right - meas->m_rcMeas.left - meas->m_nContentX, 1));
        }
}

void PrintLines(CQNDoc& doc, const char* when) {
    std::printf("  measure widths per line %s:\n", when);
    for (short p = 0; p < doc.GetPageNum(); ++p) {
        CQNPage* page = doc.GetPage(p);
        for (short b = 0; b < page->GetBlockNum(); ++b) {
            CQNBlock* line = page->GetBlock(b);
            std::printf("    page %d line %d, measures %d-%d:", p + 1, b + 1, line->m_nFirstMeas + 1,
                        line->m_nFirstMeas + line->m_nMeasCount);
            for (short j = 0; j < line->m_nMeasCount; ++j) std::printf(" %d", line->MeasX(j + 1) - line->MeasX(j));
            std::printf("\n");
        }
    }
}

int CountNotes(CQNMeas* meas) {
    int n = 0;
    ForEachMsg(meas, [&n](CQNMsg* p) {
        if (p->m_byKind == QNMSG_NOTE) ++n;
        else if (p->m_byKind == QNMSG_BEAM || p->m_byKind == QNMSG_CHORD) n += p->GetMsgNum();
    });
    return n;
}

}  // namespace

void ReportClipboard() {
    std::printf("\nclipboard, deleting and spacing:\n");
    auto doc = std::make_unique<CQNDoc>();
    doc->SetScoreFontSize(7);
    // The page setup a host offers for a new score: the settings' paper and margins.
    const CQNCtrlTool& settings = doc->m_CtrlTool;
    doc->m_FileInfo.SetLogicPageInfo(POINT{settings.m_sizePaper.cx, settings.m_sizePaper.cy}, settings.m_rcMargin,
                                     200, 0, 10, 8, POINT{settings.m_lDpiX, settings.m_lDpiY});
    if (doc->CreateDocument(2, kMeasures, 1, 4, 4) != 1) {
        std::printf("  the score could not be made\n");
        return;
    }
    CQNSystem* score = doc->m_arrSystem.GetAt(0);
    WidthsFromLines(*doc);
    // Measure 1: four quarters; measure 2: a half tied from the last quarter, then
    // eighths; measure 5: sixteenths to delete later.
    for (int i = 0; i < 4; ++i) Enter(*doc, 0, 3, i * 240, static_cast<short>(2 + i));
    CQNMsg* from = nullptr;
    ForEachMsg(score->GetMeas(0, 0), [&from](CQNMsg* p) {
        if (p->m_byKind == QNMSG_NOTE && p->m_nStartTime == 720) from = p;
    });
    CQNMsg* to = Enter(*doc, 1, 2, 0, 5);
    for (int i = 0; i < 4; ++i) Enter(*doc, 1, 4, 480 + i * 120, static_cast<short>(4 - i));
    for (int i = 0; i < 16; ++i) Enter(*doc, 4, 5, i * 60, static_cast<short>(i % 6));
    if (from && to) {
        auto* tie = new CQNMsg;
        tie->m_byKind = QNMSG_TIE;
        tie->m_byVoice = 1;
        if (from->CQNObject::AddMsg(tie, 1, 1) == 1) {
            tie->m_lValue = static_cast<LONG>(from->m_dwKey);
            tie->m_lNoteHeight = static_cast<LONG>(to->m_dwKey);
            if (to->TemporaryMsg(tie)) {
                from->m_wFlags |= QNFLAG_TIE_FIRST;
                to->m_wFlags |= QNFLAG_TIE_LAST;
            }
        } else {
            delete tie;
        }
    }
    doc->UpdateMsgCtrlRect();
    PrintLines(*doc, "before");

    // Copy measures 1 and 2 of the upper staff: an area over them on the first line.
    CQNPage* page = doc->GetPage(0);
    CQNBlock* first = page->GetBlock(0);
    auto* area = new tagSelRect;
    area->m_nKind = SELRECT_AREA;
    area->m_pPage = page;
    const LONG top = first->m_rcBlock.top + first->StaffY(0);
    area->m_rect = RECT{first->m_rcBlock.left, top - 8 * doc->m_nLineSpace, first->m_rcBlock.left + first->MeasX(2) - 1,
                        top + 2 * doc->m_nLineSpace};
    doc->m_arrSelRect.Add(area);
    BYTE* blob = nullptr;
    const DWORD length = doc->CopyDataToMem(&blob, 0, 0);
    std::printf("  copied measures 1-2 of the upper staff: a blob of %u bytes\n", static_cast<unsigned>(length));
    delete area;
    doc->m_arrSelRect.RemoveAll();

    // Paste at the end: the caret on measure 8 of the last line.
    const LONG target = kMeasures - 2;
    CQNPage* last = doc->GetPage(static_cast<short>(doc->GetPageNum() - 1));
    CQNBlock* line = last->GetBlock(static_cast<short>(last->GetBlockNum() - 1));
    doc->m_pCurPage = last;
    doc->m_pCurBlock = line;
    doc->m_nCurStaff = 0;
    doc->m_nCurMeas = static_cast<short>(target - line->m_nFirstMeas);
    doc->m_nCaretX = 0;
    const short pasted = length != 0xFFFFFFFF ? doc->PastMemoryTo(blob, length, 0, 0, 1) : -1;
    delete[] blob;
    CQNMeas* m8 = score->GetMeas(0, static_cast<short>(target));
    CQNMeas* m9 = score->GetMeas(0, static_cast<short>(target + 1));
    int ties = 0;
    ForEachMsg(m8, [&ties](CQNMsg* p) {
        if (p->m_byKind == QNMSG_NOTE)
            ForEachMsg(p, [&ties](CQNMsg* c) { ties += c->m_byKind == QNMSG_TIE; });
    });
    std::printf("  pasted at measure %ld (result %d): measures 8 and 9 hold %d and %d notes, %d tie over their bar\n",
                static_cast<long>(target + 1), pasted, CountNotes(m8), CountNotes(m9), ties);

    // Delete the sixteenths of measure 5 through a measure selection.
    CQNMeas* m5 = score->GetMeas(0, 4);
    CQNBlock* line5 = doc->GetBlockByMeas(m5);
    const int before = CountNotes(m5);
    auto* sel = new tagSelRect;
    sel->m_nKind = SELRECT_MEAS;
    sel->m_pPage = line5 ? line5->m_pPage : nullptr;
    sel->m_pBlock = line5;
    sel->m_pStaff = score->GetStaff(0);
    sel->m_pMeas = m5;
    doc->m_arrSelRect.Add(sel);
    doc->DeleteMsgOnSelRect(0);
    std::printf("  deleted the selection of measure 5: %d notes before, %d after\n", before, CountNotes(m5));
    delete sel;
    doc->m_arrSelRect.RemoveAll();

    // Re-space and re-flow the whole score by what the notes need.
    doc->SetNoteSpace(0, 0, kMeasures - 1, 1, 1, 1);
    PrintLines(*doc, "after re-spacing and re-flowing");
}
