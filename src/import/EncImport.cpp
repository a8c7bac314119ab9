#include "EncImport.h"

#include <algorithm>
#include <cstring>

#include "EncConvert.h"
#include "EncDoc.h"
#include "EncDocState.h"
#include "EncRecords.h"
#include "../model/ByteOrder.h"
#include "../model/QNBlock.h"
#include "../model/QNDoc.h"
#include "../model/QNMeas.h"
#include "../model/QNPage.h"
#include "../model/QNStaff.h"
#include "../model/QNSystem.h"
#include "../model/Switches.h"
#include "../render/ScoreView.h"

namespace {

constexpr LONG kImportDpi = 72;
constexpr short kImportStaffSize = 8;
constexpr LONG kPlainFontHeight = 14;

// The default font a title-block font setting gives: its face from the FONT entry it
// names (an empty entry, or one past the FONT chunk, keeps the face), its weight,
// italic and underline from its style bits, its height.
void SetDefaultFont(LOGFONTA& lf, const CEncDoc& enc, int setting) {
    const BYTE* p = enc.m_byTitle + EncTitle::kFontSettingsAt + EncTitle::kFontSettingSize * setting;
    const WORD face = GetLE16(p);
    if (face < enc.m_arrFontName.GetSize() && !enc.m_arrFontName.GetAt(face).IsEmpty()) {
        const CString& name = enc.m_arrFontName.GetAt(face);
        // A face name longer than the LOGFONT holds is cut.
        const size_t n = std::min<size_t>(name.GetLength(), sizeof lf.lfFaceName - 1);
        std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
        std::memcpy(lf.lfFaceName, static_cast<LPCSTR>(name), n);
    }
    const WORD style = GetLE16(p + 4);
    lf.lfWeight = (style & 0x01) ? 700 : 300;
    lf.lfItalic = (style & 0x02) ? 1 : 0;
    lf.lfUnderline = (style & 0x04) ? 1 : 0;
    lf.lfHeight = static_cast<short>(GetLE16(p + 2));
}

// The document fonts of the FONT chunk: every name in order under the numbers from 0,
// an empty entry mapped to font 0.
void MakeFontTable(CQNDoc& doc, CEncDoc& enc) {
    doc.m_FontDatas.Initalize();
    enc.m_arrFontMap.RemoveAll();
    short n = 0;
    for (int i = 0; i < enc.m_arrFontName.GetSize(); ++i) {
        const CString& name = enc.m_arrFontName.GetAt(i);
        if (name.IsEmpty()) {
            enc.m_arrFontMap.Add(0);
            continue;
        }
        doc.m_FontDatas.AddNewFont(n, name, static_cast<BYTE>(std::min(name.GetLength(), 255)));
        enc.m_arrFontMap.Add(static_cast<WORD>(n));
        ++n;
    }
}

// A layout pass measures on a context of the main window, whose resolution the
// document takes on; the file's symbols still count in the import's units, so the
// document goes back to them before the symbols are converted.
void KeepImportResolution(CQNDoc& doc) {
    CQNCtrlTool& c = doc.m_CtrlTool;
    if (c.m_lDpiX == kImportDpi && c.m_lDpiY == kImportDpi) return;
    const POINT old{c.m_lDpiX, c.m_lDpiY};
    c.m_lDpiX = c.m_lDpiY = kImportDpi;
    doc.UpdatePosLogicDot(old, POINT{kImportDpi, kImportDpi});
}

// Lays out every line once and gives the last measure of a line whose laid-out
// measures end short of the line's end the rest of the line. The document keeps the
// resolution the first line's layout gave it until every line is laid out: going back
// after each line would convert the whole document twice per line.
void LayOutLines(CQNDoc& doc, CScoreView& view) {
    CQNSystem* pSystem = doc.m_arrSystem.GetAt(0);
    for (int p = 0; p < doc.GetPageNum(); ++p) {
        CQNPage* pPage = doc.GetPage(static_cast<short>(p));
        pPage->Create(&doc.m_FileInfo);
        for (short b = 0; b < pPage->GetBlockNum(); ++b) {
            CQNBlock* pBlock = pPage->GetBlock(b);
            view.VirtualDrawBlock(*pBlock, &doc.m_FontDatas, kImportDpi);
            const short count = pBlock->m_nMeasCount;
            const LONG last = pBlock->m_nFirstMeas + count - 1;
            CQNMeas* pLast = pBlock->GetStaffNum() > 0 && count > 0 ? pBlock->GetStaff(0)->GetMeas(last) : nullptr;
            if (!pLast || pBlock->m_arrMeasX.GetSize() <= count) break;
            const LONG end = static_cast<short>(pBlock->m_arrMeasX.GetAt(count));
            const LONG d = end - pLast->m_rcMeas.right;
            if (d <= 0) continue;
            const int keep = g_bImportPlacement;
            g_bImportPlacement = 1;
            pBlock->SetMeasPos(count, POINT{end + d, 0}, 0);
            g_bImportPlacement = keep;
            for (short s = 0; s < pSystem->GetStaffNum(); ++s) {
                CQNMeas* pMeas = pSystem->GetMeas(s, last);
                if (pMeas) pMeas->m_nWidth = static_cast<short>(pMeas->m_nWidth - d);
            }
        }
    }
}

// Moves every line's staff names right of its brace.
void PlaceStaffNames(CQNDoc& doc, CScoreView& view, CDC* pDC) {
    for (int p = 0; p < doc.GetPageNum(); ++p) {
        CQNPage* pPage = doc.GetPage(static_cast<short>(p));
        pPage->Create(&doc.m_FileInfo);
        for (short b = 0; b < pPage->GetBlockNum(); ++b) {
            CQNBlock* pBlock = pPage->GetBlock(b);
            short w = 0;
            if (view.QNOpen(pDC, &doc, 0) == 1) {
                w = view.GetDispXByBrace(*pBlock);
                view.QNClose();
            }
            for (int k = 0; k < pBlock->m_arrStaffNamePt.GetSize(); ++k) {
                POINT* pt = pBlock->m_arrStaffNamePt.GetAt(k);
                if (pt) pt->x += w;
            }
        }
    }
}

int Convert(CFile& file, CEncDoc& enc, CQNDoc& doc, CDC* pDC, CScoreView& view, CDialog* pProgress) {
    // 1. Settings of the import.
    CQNCtrlTool& c = doc.m_CtrlTool;
    c.m_lDpiX = c.m_lDpiY = kImportDpi;
    doc.SetScoreFontSize(kImportStaffSize);
    c.m_wSetting34 = kImportStaffSize;  // the settings' staff size
    // 2. The file.
    if (!enc.Read(pProgress, file)) return 0;
    // 3. Default fonts from the title block's font settings 2 to 6.
    LOGFONTA* fromSetting[5] = {&c.m_lfFont4, &c.m_lfFont5, &c.m_lfFont6, &c.m_lfFont8, &c.m_lfFont9};
    for (int i = 0; i < 5; ++i) SetDefaultFont(*fromSetting[i], enc, i + 2);
    c.m_lfFont3.lfHeight = kPlainFontHeight;
    c.m_lfFont7.lfHeight = kPlainFontHeight;
    // 4. Symbol sizes; no undo while the score is built.
    doc.SetSymbolSize();
    doc.m_bUndoEnabled = 0;
    // 5. Page setup: first-line top, indent, line gap and staff gap of the settings.
    doc.m_FileInfo.SetLogicPageInfo(POINT{c.m_sizePaper.cx, c.m_sizePaper.cy}, c.m_rcMargin, c.m_wSetting33,
                                    c.m_wSetting32, static_cast<short>(2 * c.m_wSetting15),
                                    static_cast<short>(2 * c.m_wSetting17), POINT{kImportDpi, kImportDpi});
    // 6. The font table and the file's font-number map.
    MakeFontTable(doc, enc);
    // 7. The structure.
    long right = 0, bottom = 0;
    if (!doc.FirstConvertEncToQnc(pProgress, &enc, right, bottom)) return 0;
    // 8. Page rectangles from the page setup.
    const CQNFileInfo& fi = doc.m_FileInfo;
    for (int p = 0; p < doc.GetPageNum(); ++p) {
        RECT& rc = doc.GetPage(static_cast<short>(p))->m_rcPage;
        rc.left = fi.m_nLeftMargin;
        rc.top = fi.m_nTopMargin;
        rc.right = rc.left + fi.m_lPrintWidth;
        rc.bottom = rc.top + fi.m_lPrintHeight;
    }
    // 9.-10. Staff names and the layout of every line.
    doc.MakeAllPageStaffName();
    LayOutLines(doc, view);
    KeepImportResolution(doc);
    // 11. The symbols.
    if (!doc.SecondConvertEncToQnc(pProgress, &enc)) return 0;
    // 12.-13. Staff names right of the braces; the page texts.
    PlaceStaffNames(doc, view, pDC);
    return doc.EncToQNC_Title(pProgress, &enc) && doc.EncToQNC_Header(pProgress, &enc) &&
           doc.EncToQNC_Footer(pProgress, &enc) && doc.EncToQNC_Copyright(pProgress, &enc);
}

}  // namespace

int ImportAncoreFile(CFile& file, CEncDoc* pEnc, CQNDoc* pDoc, CDC* pDC, CScoreView* pView, CDialog* pProgress) {
    if (!pEnc || !pDoc) return 0;
    const CEncDocState state(*pDoc);
    if (!Convert(file, *pEnc, *pDoc, pDC, pView ? *pView : pDoc->m_View, pProgress)) {
        // Nothing of a refused file stays, and no later edit runs in the import's manner.
        state.Restore(*pDoc);
        g_bImportPlacement = 0;
        g_bTupletDelete = 1;
        return 0;
    }
    pDoc->m_CtrlTool.m_bySetting45 = 1;
    pDoc->m_bUndoEnabled = 1;
    pDoc->m_bModified = 0;
    return 1;
}
