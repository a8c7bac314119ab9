#include "PianoDemo.h"
#include "Written.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "Afxgdi.h"
#include "Gdi.h"
#include "Host.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "render/ScoreView.h"

namespace {

constexpr int kDpi = 96;
constexpr int kMeasures = 8;

void SetTime(CQNDoc& doc, int from, short num, short den) {
    for (int s = 0; s < 2; ++s)
        for (int i = from; i < kMeasures; ++i) {
            CQNMeas* m = doc.GetStaff(s, 0)->GetMeas(i);
            m->m_nNumerator = num;
            m->m_nDenominator = den;
        }
}

void SetKey(CQNDoc& doc, int from, BYTE kind, BYTE count) {
    for (int s = 0; s < 2; ++s)
        for (int i = from; i < kMeasures; ++i) {
            CQNMeas* m = doc.GetStaff(s, 0)->GetMeas(i);
            m->m_byKeyKind = kind;
            m->m_byKeyCount = count;
            // The change shows with its cancelling naturals and a courtesy key.
            if (i == from && from > 0) m->m_byViewAttr = static_cast<BYTE>((m->m_byViewAttr | 0x02) & ~0x20);
        }
}

void SetEnding(CQNDoc& doc, int first, int last, const char* text) {
    CQNStaff* staff = doc.GetStaff(0, 0);
    for (int i = first; i <= last; ++i) {
        CQNMeas* m = staff->GetMeas(i);
        m->m_byEndingPos = first == last ? 4 : i == first ? 1 : i == last ? 2 : 3;
        m->m_byEndingStyle = 0;
    }
    std::strncpy(staff->GetMeas(first)->m_szEndingText, text, sizeof staff->GetMeas(first)->m_szEndingText - 1);
}

}  // namespace

void WritePiano(const std::string& outDir) {
    auto doc = std::make_unique<CQNDoc>();
    CQNCtrlTool& settings = doc->m_CtrlTool;
    doc->SetScoreFontSize(9);
    doc->SetSymbolSize();
    doc->m_FileInfo.SetLogicPageInfo(POINT{settings.m_sizePaper.cx, settings.m_sizePaper.cy}, settings.m_rcMargin,
                                     200, 0, 10, 8, POINT{settings.m_lDpiX, settings.m_lDpiY});
    doc->m_FileInfo.m_nMeasPerBlock = 4;
    if (!doc->CreateDocument(2, kMeasures, 1, 4, 4) || !doc->SetAllPageBlockCount(2) || doc->GetPageNum() < 1) {
        std::printf("piano: the score could not be created\n");
        return;
    }
    CQNStaff* upper = doc->GetStaff(0, 0);
    CQNStaff* lower = doc->GetStaff(1, 0);
    lower->m_byClef = 2;
    for (int i = 0; i < kMeasures; ++i) lower->GetMeas(i)->m_byClef = 2;
    upper->m_byBracket[0] |= kBraceBit;
    lower->m_byBracket[1] |= kBraceBit;
    // G major, then B flat major from the second line; 3/4 from measure 6.
    SetKey(*doc, 0, 1, 1);
    SetKey(*doc, 4, 2, 2);
    SetTime(*doc, 5, 3, 4);
    // A repeat closes the first ending; the second ending ends the piece.
    for (CQNStaff* s : {upper, lower}) {
        s->GetMeas(6)->m_byEndBar = 2;
        s->GetMeas(7)->m_byEndBar = 3;
    }
    SetEnding(*doc, 6, 6, "1.");
    SetEnding(*doc, 7, 7, "2.");
    settings.m_bShowMeasNum = 1;

    // A first pass takes the screen's resolution; the page is measured after it.
    CQNPage* page = doc->GetPage(0);
    HDC probe = platform::CreateRasterDC(1, 1, kDpi);
    CDC probeDC;
    probeDC.Attach(probe);
    doc->m_View.QNOpen(&probeDC, doc.get(), 0);
    doc->m_View.QNClose();
    probeDC.Detach();
    ::DeleteDC(probe);
    // The page down to a little below its second line.
    LONG bottom = 0, right = 0;
    for (short b = 0; b < page->GetBlockNum(); ++b) {
        bottom = std::max<LONG>(bottom, page->GetBlock(b)->m_rcBlock.bottom);
        right = std::max<LONG>(right, page->GetBlock(b)->m_rcBlock.right);
    }
    const LONG width = right + page->m_rcPage.left + 60, height = bottom + page->m_rcPage.top + 60;
    HDC raster = platform::CreateRasterDC(width, height, kDpi);
    if (!raster) {
        std::printf("piano: no %ld x %ld px surface\n", static_cast<long>(width), static_cast<long>(height));
        return;
    }
    CDC dc;
    dc.Attach(raster);
    if (doc->m_View.QNOpen(&dc, doc.get(), 0) == 1) {
        doc->m_View.QNSetOrgXY(0, 0);
        doc->m_View.QNDrawPage(*page, CRect(0, 0, width, height), 0);
        doc->m_View.QNClose();
    }
    const std::string path = outDir + "/piano.png";
    if (platform::WritePng(raster, path))
        Wrote(path, "a two-line piano score: brace, treble and bass clefs, G major changing to B flat major with "
                    "a courtesy key, 4/4 changing to 3/4, measure numbers, first and second endings");
    else
        std::printf("piano: cannot write %s\n", path.c_str());
    dc.Detach();
    ::DeleteDC(raster);
}
