// The first conversion pass of an "Ancore" import: the skeleton of the score (settings,
// the one system, pages and lines with the file's geometry, staff and measure
// attributes, key signatures) built from the record tree a CEncDoc read.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "EncConvert.h"
#include "EncDocState.h"
#include "EncDoc.h"
#include "EncRecords.h"
#include "EncSymbol.h"
#include "../model/ByteOrder.h"
#include "../model/ErrorHandling.h"
#include "../model/QNBlock.h"
#include "../model/QNDoc.h"
#include "../model/QNMeas.h"
#include "../model/QNPage.h"
#include "../model/QNStaff.h"
#include "../model/QNSystem.h"
#include "../model/Switches.h"
#include "../notation/DrumKit.h"
#include "../platform/String.h"
#include "../platform/Window.h"

COLORREF RGB16ToCOLORREF(short red, short green, short blue) {
    const auto hi = [](short c) { return static_cast<DWORD>((static_cast<WORD>(c) >> 8) & 0xFF); };
    return hi(red) | (hi(green) << 8) | (hi(blue) << 16);
}

COLORREF EncPaletteColour(const CEncDoc* pEnc, WORD wColor) {
    const int i = (wColor & 0xFF) % EncColour::kPaletteCount;
    const BYTE* p = pEnc->m_byColour + EncColour::kPaletteAt + i * EncColour::kEntrySize;
    return RGB16ToCOLORREF(static_cast<short>(GetLE16(p)), static_cast<short>(GetLE16(p + 2)),
                           static_cast<short>(GetLE16(p + 4)));
}

COLORREF EncSymbolColour(const CEncDoc* pEnc, const CEncSymbol* pSymbol) {
    return EncPaletteColour(pEnc, GetLE16(pSymbol->m_byHead + EncSymbolHead::wColor));
}

void EncProgress(CDialog* pWnd, int nPercent, const char* pszText) {
    if (pWnd)
        SendMessageA(pWnd->GetSafeHwnd(), kEncProgressMessage, static_cast<WPARAM>(nPercent),
                     reinterpret_cast<LPARAM>(pszText));
}

WORD EncFontNumber(const CEncDoc* pEnc, WORD wEntry) {
    return pEnc && wEntry < pEnc->m_arrFontMap.GetSize() ? pEnc->m_arrFontMap.GetAt(wEntry) : 0;
}

LONG EncMeasWidth(const CEncDoc* pEnc, int m) {
    if (!pEnc || m < 0 || m >= pEnc->m_arrMeas.GetSize()) return 0;
    return GetLE16(pEnc->m_arrMeas.GetAt(m)->m_byRecord + EncMeas::wMeasDistance);
}

LONG EncSpan(const CEncDoc* pEnc, int m, LONG s, LONG e, WORD n, bool bSigned) {
    const LONG count = bSigned ? static_cast<short>(n) : n;
    if (count <= 0) return e - s;
    // A span reaching past the file's measures has no widths there to add: the walk
    // stops at the last MEAS record.
    int64_t width = int64_t{EncMeasWidth(pEnc, m)} - s + e;
    const LONG last = pEnc ? std::min<LONG>(m + count - 1, pEnc->m_arrMeas.GetSize() - 1) : m;
    if (last > m && m >= 0) {
        // The widths read with the records, in one step: a file of many long spans
        // would otherwise add its measures once per symbol.
        const std::vector<int64_t>& start = pEnc->m_arrMeasStart;
        if (start.size() == static_cast<size_t>(pEnc->m_arrMeas.GetSize()) + 1)
            width += start[static_cast<size_t>(last) + 1] - start[static_cast<size_t>(m) + 1];
        else
            for (LONG k = m + 1; k <= last; ++k) width += EncMeasWidth(pEnc, static_cast<int>(k));
    }
    return static_cast<LONG>(std::clamp<int64_t>(width, INT32_MIN, INT32_MAX));
}

namespace {

constexpr LONG kMaxImportMeasures = 32000;
constexpr int kMaxImportTracks = 0x40;

// A signature with a zero part names no measure length, and a score holding one cannot
// be read back: the measure keeps the signature it has.
void SetTimeSignature(CQNMeas& meas, BYTE byNumerator, BYTE byDenominator) {
    if (byNumerator == 0 || byDenominator == 0) return;
    meas.m_nNumerator = byNumerator;
    meas.m_nDenominator = byDenominator;
}

WORD Word(const BYTE* rec, WORD at) { return GetLE16(rec + at); }

void Progress(CDialog* pWnd, int percent, const char* text) { EncProgress(pWnd, percent, text); }

// Sends a host string with a percentage; the text stays alive for the call.
void ProgressText(CDialog* pWnd, UINT id, int percent = 0) {
    if (!pWnd) return;
    char text[256] = {};
    AfxLoadString(id, text, sizeof text);
    Progress(pWnd, percent, text);
}

struct NavText {
    const char* text;
    LONG type;
    WORD second;
};
// The navigation texts a measure's byCodaSymbol names by its low four bits.
constexpr NavText kNavTexts[10] = {
    {"D.C. al Coda", 1, 512}, {"D.S. al Coda", 2, 512}, {"D.C.al Fine", 3, 512}, {"D.S. al Fine", 4, 512},
    {"D.S.", 7, 512},         {"To Coda", 9, 512},      {"Fine", 5, 512},        {"D.C.", 6, 512},
    {"", 10, 513},            {"Coda", 8, 769},
};

// What one measure of one staff takes in memory with its lists, at the least: the
// system of a file is refused when its staves times measures would not fit.
constexpr uint64_t kStaffMeasureBytes = 1024;

// Every line must pair one staff record with every staff of the system and name
// measures the MEAS list holds, after those of the line before it: a measure stands on
// one line only. The header's measure count must fit both the list and the score's
// measure limit, and the system of every staff and measure the available memory.
bool EncStructureIsSound(const CEncDoc& enc, int nStaves, LONG nMeasures) {
    if (nStaves <= 0 || nMeasures <= 0 || nMeasures > kMaxImportMeasures) return false;
    // A symbol names its track in six bits: a file of more tracks than that was made by
    // no writer of the format, and its thousands of staves would take the layout
    // minutes for tracks that can hold nothing.
    if (enc.m_arrTrack.GetSize() > kMaxImportTracks) return false;
    if (enc.m_arrMeas.GetSize() < nMeasures) return false;
    const uint64_t bytes = uint64_t{static_cast<uint32_t>(nStaves)} * static_cast<uint32_t>(nMeasures) *
                           kStaffMeasureBytes;
    if (bytes > 0x7FFFFFFF || !IsEnoughMemory(static_cast<LONG>(bytes))) return false;
    LONG next = 0;
    for (int i = 0; i < enc.m_arrPage.GetSize(); ++i) {
        const CEncPage* pPage = enc.m_arrPage.GetAt(i);
        for (int l = 0; l < pPage->m_arrSystem.GetSize(); ++l) {
            const CEncSystem* pLine = pPage->m_arrSystem.GetAt(l);
            if (pLine->m_arrStaff.GetSize() != nStaves) return false;
            const LONG first = Word(pLine->m_byRecord, EncLine::wStartMeasNo);
            const LONG count = Word(pLine->m_byRecord, EncLine::wMeasNumb);
            if (first < next || first + count > nMeasures) return false;
            next = first + count;
        }
    }
    return true;
}

}  // namespace

void CQNDoc::EncToQNC_Settings(CEncDoc* pEnc) {
    const BYTE* t = pEnc->m_byTitle;
    const BYTE* h = pEnc->m_byHeader;
    CQNCtrlTool& c = m_CtrlTool;
    c.m_wClefGap = static_cast<SHORT>(2 * Word(t, 2386));
    c.m_wKeyGap = static_cast<SHORT>(2 * Word(t, 2388));
    c.m_wKeyGap2 = 0;
    c.m_wSetting9 = static_cast<SHORT>(2 * Word(t, 2390));
    c.m_wSetting10 = static_cast<SHORT>(2 * Word(t, 2392));
    c.m_bySetting38 = 2;
    c.m_wSetting41 = 0;

    const BYTE dispType = h[EncHeader::byMeasNumDispType];
    const BYTE offset = h[EncHeader::byMeasNumDispOffset];
    c.m_bShowMeasNum = dispType > 0 ? 1 : 0;
    c.m_lMeasNumStep = dispType == 1 ? h[EncHeader::byMeasIncNumb] : -1;
    c.m_dwMeasNumPlace = ((offset & 0x80) ? 0x00020000u : 0x00010000u) | 1u;
    c.m_lMeasNumOffset = static_cast<LONG>(offset & 0x7F) * m_nLineSpace;
    DWORD style = (h[EncHeader::byFirstMeasNumType] & 0x01) ? 0 : 0x01;
    if (h[EncHeader::byIsMeasNumDispInBox] == 1) style |= 0x08;
    c.m_dwMeasNumStyle = style;

    std::memcpy(c.m_byLevel, t + 2406, 8);
    c.m_bySetting46 = t[2414];
    static constexpr BYTE kFlagBits[] = {0x01, 0x02, 0x08};
    for (BYTE bit : kFlagBits) {
        if (t[2415] & bit)
            c.m_bySetting47 = static_cast<BYTE>(c.m_bySetting47 & ~bit);
        else
            c.m_bySetting47 = static_cast<BYTE>(c.m_bySetting47 | bit);
    }
    std::memcpy(c.m_bySetting48, t + 2416, 5);
    c.m_wVoiceMask = static_cast<WORD>((c.m_wVoiceMask & 0xFF00) | static_cast<BYTE>(~h[EncHeader::byRestEditStatus]));
}

int CQNDoc::FirstConvertEncToQnc(CDialog* pProgress, CEncDoc* pEnc, long& maxRight, long& maxBottom) {
    // The file's score is built as the document's only one: beside a score the document
    // holds already it would be a second system, which no save writes and no command
    // addresses.
    if (!pEnc || m_arrSystem.GetSize() != 0 || m_arrPage.GetSize() != 0) return 0;
    const int nStaves = pEnc->GetStaffCount();
    const LONG nMeasures = Word(pEnc->m_byHeader, EncHeader::wMeasNumb);
    if (!EncStructureIsSound(*pEnc, nStaves, nMeasures)) return 0;

    // A refused import leaves the document as it was: no system, page or font kept.
    const CEncDocState state(*this);
    if (FirstConvertEncToQncSteps(pProgress, pEnc, nStaves, nMeasures, maxRight, maxBottom) == 1) return 1;
    state.Restore(*this);
    g_bImportPlacement = 0;
    maxRight = maxBottom = 0;
    return 0;
}

int CQNDoc::FirstConvertEncToQncSteps(CDialog* pProgress, CEncDoc* pEnc, int nStaves, LONG nMeasures,
                                      long& maxRight, long& maxBottom) {
    g_bImportPlacement = 1;
    const short ls = m_nLineSpace;

    // 1. Settings.
    EncToQNC_Settings(pEnc);

    // 2. The system.
    ProgressText(pProgress, 62193);
    auto* pSystem = new (std::nothrow) CQNSystem;
    if (!pSystem) {
        ShowErrorMessage(1);
        return 0;
    }
    pSystem->m_pDoc = this;
    if (!pSystem->Create(static_cast<short>(nStaves), nMeasures, 1, 4, 4)) {
        delete pSystem;
        return 0;
    }
    m_arrSystem.Add(pSystem);
    ProgressText(pProgress, 62109, 10);
    maxRight = maxBottom = 0;
    const int nPages = pEnc->m_arrPage.GetSize();
    if (nPages == 0) return 0;

    // 3. Pages and lines with the file's measure widths.
    for (int i = 0; i < nPages; ++i) {
        auto* pPage = new (std::nothrow) CQNPage;
        if (!pPage) {
            ShowErrorMessage(1);
            return 0;
        }
        pPage->m_pDoc = this;
        pPage->Create(&m_FileInfo);
        AddPage(pPage);
        Progress(pProgress, MulDiv(90, i, nPages) + 10, nullptr);
        const CEncPage* pEncPage = pEnc->m_arrPage.GetAt(i);
        for (int l = 0; l < pEncPage->m_arrSystem.GetSize(); ++l) {
            const CEncSystem* pLine = pEncPage->m_arrSystem.GetAt(l);
            const LONG first = Word(pLine->m_byRecord, EncLine::wStartMeasNo);
            const LONG count = Word(pLine->m_byRecord, EncLine::wMeasNumb);
            const BYTE* top = pLine->m_arrStaff.GetAt(0)->m_byRecord;
            POINT pt{static_cast<short>(Word(pLine->m_byRecord, EncLine::wX)),
                     static_cast<short>(Word(top, EncLineStaff::wY)) - m_FileInfo.m_nTopMargin};
            CQNBlock* pBlock = pPage->AddBlock(pSystem, first, count, pt, 0);
            if (!pBlock) continue;
            const WORD x0 = pBlock->m_arrMeasX.GetSize() > 0 ? pBlock->m_arrMeasX.GetAt(0) : 0;
            pBlock->m_arrMeasX.RemoveAll();
            pBlock->m_arrMeasX.Add(x0);
            LONG x = x0;
            for (LONG j = 0; j < count; ++j) {
                x += Word(pEnc->m_arrMeas.GetAt(first + j)->m_byRecord, EncMeas::wMeasDistance);
                pBlock->m_arrMeasX.Add(static_cast<WORD>(x));
            }
            pBlock->m_rcBlock.right = pBlock->m_rcBlock.left + static_cast<short>(pBlock->m_arrMeasX.GetAt(count));
        }
    }
    Progress(pProgress, 100, nullptr);
    ProgressText(pProgress, 62110);

    // 4. Staves and measures.
    if (!EncToQNC_Staves(pProgress, pEnc, pSystem)) return 0;
    Progress(pProgress, 100, nullptr);
    ProgressText(pProgress, 62112);

    // 5. Line geometry; staves the file hides leave their lines.
    for (int i = 0; i < nPages; ++i) {
        Progress(pProgress, MulDiv(90, i, nPages) + 10, nullptr);
        CQNPage* pPage = GetPage(static_cast<short>(i));
        const CEncPage* pEncPage = pEnc->m_arrPage.GetAt(i);
        short b = 0;
        for (int l = 0; l < pEncPage->m_arrSystem.GetSize() && b < pPage->GetBlockNum(); ++l) {
            const CEncSystem* pLine = pEncPage->m_arrSystem.GetAt(l);
            CQNBlock* pBlock = pPage->GetBlock(b++);
            EncToQNC_HideStaves(pLine, i, static_cast<short>(b - 1), pBlock);
            for (short o = 0; o < pBlock->GetStaffNum(); ++o) {
                const int idx = pBlock->GetStaff(o)->GetIndexInSystem();
                if (idx < 0 || idx >= pLine->m_arrStaff.GetSize()) continue;
                const LONG y = static_cast<short>(Word(pLine->m_arrStaff.GetAt(idx)->m_byRecord, EncLineStaff::wY));
                if (pBlock->m_arrStaffY.GetSize() <= o) pBlock->m_arrStaffY.SetSize(o + 1);
                if (o == 0) {
                    pBlock->m_rcBlock.top = y - m_FileInfo.m_nTopMargin;
                    pBlock->m_arrStaffY.SetAt(0, static_cast<WORD>(4 * ls));
                } else {
                    pBlock->m_arrStaffY.SetAt(
                        o, static_cast<WORD>(y + 4 * ls - m_FileInfo.m_nTopMargin - pBlock->m_rcBlock.top));
                }
            }
            pBlock->m_arrStaffY.SetSize(pBlock->GetStaffNum());
            pBlock->m_rcBlock.bottom = pBlock->m_rcBlock.top + pBlock->LastStaffY();
            pBlock->UpdateMeasXY(1, 1, 0);
            if (pBlock->m_rcBlock.right > maxRight) maxRight = pBlock->m_rcBlock.right;
            if (pBlock->m_rcBlock.bottom > maxBottom) maxBottom = pBlock->m_rcBlock.bottom;
        }
    }
    Progress(pProgress, 100, nullptr);
    ProgressText(pProgress, 62111);

    // 6. Key signatures.
    std::vector<BYTE> keys;
    try {
        keys.assign(static_cast<size_t>(nStaves), 0);
    } catch (const std::bad_alloc&) {
        ShowErrorMessage(1);
        return 0;
    }
    for (int i = 0; i < nPages; ++i) {
        Progress(pProgress, MulDiv(100, i, nPages), nullptr);
        const CEncPage* pEncPage = pEnc->m_arrPage.GetAt(i);
        for (int l = 0; l < pEncPage->m_arrSystem.GetSize(); ++l) {
            const CEncSystem* pLine = pEncPage->m_arrSystem.GetAt(l);
            const LONG first = Word(pLine->m_byRecord, EncLine::wStartMeasNo);
            const LONG count = Word(pLine->m_byRecord, EncLine::wMeasNumb);
            for (LONG j = 0; j < count; ++j) {
                const LONG m = first + j;
                if (j == 0)
                    for (int s = 0; s < nStaves; ++s) keys[s] = pLine->m_arrStaff.GetAt(s)->m_byRecord[EncLineStaff::byEnha];
                const CEncSymbolArray& list = pEnc->m_arrMeas.GetAt(m)->m_arrKey;
                for (int k = 0; k < list.GetSize(); ++k) {
                    const CEncSymbol* pKey = list.GetAt(k);
                    const int s = pKey->GetStaffIndex();
                    if (pKey->Kind() <= 19 && s >= 0 && s < nStaves) keys[s] = pKey->Kind();
                }
                for (short s = 0; s < nStaves; ++s) {
                    CQNMeas* pMeas = pSystem->GetMeas(s, static_cast<short>(m));
                    if (!pMeas) break;
                    if (keys[s] >= 1 && keys[s] <= 7) {
                        pMeas->m_byKeyKind = 2;
                        pMeas->m_byKeyCount = keys[s];
                    } else if (keys[s] >= 8) {
                        pMeas->m_byKeyKind = 1;
                        pMeas->m_byKeyCount = static_cast<BYTE>(keys[s] - 7);
                    } else {
                        pMeas->m_byKeyCount = 0;
                    }
                }
            }
        }
    }
    Progress(pProgress, 100, nullptr);

    // 7. The caret on the first line.
    m_nCurPage = m_nCurBlock = m_nCurStaff = m_nCurMeas = 0;
    m_nCurSystem = static_cast<short>(m_arrSystem.GetSize() - 1);
    m_pCurPage = GetPage(0);
    m_pCurBlock = m_pCurPage && m_pCurPage->GetBlockNum() > 0 ? m_pCurPage->GetBlock(0) : nullptr;
    m_pCurSystem = pSystem;
    m_pCurStaff = m_pCurBlock && m_pCurBlock->GetStaffNum() > 0 ? m_pCurBlock->GetStaff(0) : nullptr;
    m_pCurMeas = m_pCurStaff ? m_pCurStaff->GetMeas(m_pCurBlock->m_nFirstMeas) : nullptr;
    m_nCaretMeasNo = 1;
    m_bModified = 1;
    m_bSpaceDone = 1;
    return 1;
}

void CQNDoc::EncToQNC_HideStaves(const CEncSystem* pLine, int nPage, short nBlock, CQNBlock* pBlock) {
    int h = 0;
    for (int m = 0; m < pLine->m_arrStaff.GetSize(); ++m) {
        if (pLine->m_arrStaff.GetAt(m)->m_byRecord[EncLineStaff::byState] & 0x01) continue;
        const short at = static_cast<short>(m - h);
        if (at >= pBlock->GetStaffNum() || pBlock->GetStaffNum() <= 1) continue;
        CQNStaff* pStaff = pBlock->GetStaff(at);
        CQNStaff* pNext = at + 1 < pBlock->GetStaffNum() ? pBlock->GetStaff(static_cast<short>(at + 1)) : nullptr;
        m_nCurPage = static_cast<short>(nPage);
        m_pCurPage = GetPage(static_cast<short>(nPage));
        m_nCurBlock = nBlock;
        m_pCurBlock = pBlock;
        m_pCurStaff = pStaff;
        if (m == h && pNext) {
            // The top staff carries the endings: the staff below takes them over.
            for (LONG j = 0; j < pBlock->m_nMeasCount; ++j) {
                CQNMeas* pFrom = pStaff->GetMeas(pBlock->m_nFirstMeas + j);
                CQNMeas* pTo = pNext->GetMeas(pBlock->m_nFirstMeas + j);
                if (!pFrom || !pTo) continue;
                pTo->m_byEndingPos = pFrom->m_byEndingPos;
                std::memcpy(pTo->m_szEndingText, pFrom->m_szEndingText, sizeof pTo->m_szEndingText);
                pTo->m_nValue = static_cast<short>(pTo->m_nValue | (pFrom->m_nValue & ~0x02));
                pTo->m_byEndingHeight = pFrom->m_byEndingHeight;
                pTo->m_lValue = pFrom->m_lValue;
                pTo->m_nEndingTextX = pFrom->m_nEndingTextX;
                pTo->m_nEndingTextY = pFrom->m_nEndingTextY;
            }
        }
        StaffHide(0, 0, nullptr);
        ++h;
    }
}

int CQNDoc::EncToQNC_Staves(CDialog* pProgress, CEncDoc* pEnc, CQNSystem* pSystem) {
    const short ls = m_nLineSpace;
    const short half = static_cast<short>(ls / 2);
    const int nTracks = pEnc->m_arrTrack.GetSize();
    short s = 0;
    for (int t = 0; t < nTracks; ++t) {
        Progress(pProgress, MulDiv(100, t, nTracks), nullptr);
        const BYTE* tr = pEnc->m_arrTrack.GetAt(t)->m_byRecord;
        for (int p = 0; p < tr[EncTrack::byStaffNum] && p < EncTrack::kMaxStaves; ++p, ++s) {
            CQNStaff* pStaff = pSystem->GetStaff(s);
            if (!pStaff) return 0;
            const BYTE clef = tr[EncTrack::byClef + p];
            const BYTE kind = tr[EncTrack::byReserved4];
            if (kind == 0 && clef == 7) {
                pStaff->m_byClef = 8;
                pStaff->m_byLineType = 2;
                if (!SetDrumHead(pStaff)) return 0;
            } else if (kind == 0) {
                pStaff->m_byLineType = 1;
            } else if (kind == 2) {
                pStaff->m_byLineType = 4;
            }
            pStaff->m_nKey = static_cast<signed char>(tr[EncTrack::byKey]);
            for (int v = 0; v < kStaffVoices && v < 8; ++v) {
                pStaff->m_byInstrument[v] = tr[EncTrack::byInstrument + v];
                pStaff->m_byChannel[v] = tr[EncTrack::byCharnel + v];
                const BYTE vol = tr[EncTrack::byVolume + v];
                pStaff->m_byVolume[v] = vol == 0 || vol == 0x80 ? 127 : vol;
            }
            if (p == 0 && tr[EncTrack::szName] != 0) {
                std::memcpy(pStaff->m_szName, tr + EncTrack::szName, sizeof pStaff->m_szName);
                char name[33] = {};
                std::memcpy(name, tr + EncTrack::szName, 32);
                if (!pStaff->SetStaffNameToMsg(name, "", "", "", 0, 0)) return 0;
            }
            const LONG nMeas = pStaff->GetMeasNum();
            for (LONG m = 0; m < nMeas; ++m) {
                CQNMeas* pMeas = pStaff->GetMeas(m);
                const BYTE* r = pEnc->m_arrMeas.GetAt(m)->m_byRecord;
                pMeas->m_byClef = static_cast<BYTE>(clef + 1);
                const BYTE chPak = r[EncMeas::byChPak];
                pMeas->m_byTimeSigKind = chPak == 0x63 || chPak == 0x43 ? 1 : 0;
                if (chPak == 0x43)
                    SetTimeSignature(*pMeas, 2, 2);
                else
                    SetTimeSignature(*pMeas, r[EncMeas::byPak1], r[EncMeas::byPak2]);
                pMeas->CalcWholeCount();
                const BYTE bolda = r[EncMeas::byBoldaSymbol];
                if (bolda & 0x02) pMeas->m_byViewAttr = static_cast<BYTE>((pMeas->m_byViewAttr & ~0x04) | 0x40);
                if (bolda & 0x04) {
                    pMeas->m_nValue = static_cast<short>(pMeas->m_nValue | 0x01);
                    if (m + 1 < nMeas) {
                        const BYTE* next = pEnc->m_arrMeas.GetAt(m + 1)->m_byRecord;
                        SetTimeSignature(*pMeas, next[EncMeas::byPak1], next[EncMeas::byPak2]);
                    }
                }
                const BYTE pakArea = r[EncMeas::byPakArea];
                pMeas->m_nContentX = pakArea;
                pMeas->m_nWidth = static_cast<short>(pMeas->m_rcMeas.right - pMeas->m_rcMeas.left - pakArea);
                if (s == 0 && !EncToQNC_MeasHeadMarks(r, pMeas, ls, half)) return 0;
                pMeas->m_nTempo = static_cast<short>(Word(r, EncMeas::wTempo));
                CQNMeas* pPrev = m > 0 ? pStaff->GetMeas(m - 1) : nullptr;
                const BYTE left = r[EncMeas::byLeftBar];
                if (left == 0 || left == 255) {
                    pMeas->m_byStartBar = 0;
                } else if (left == 2) {
                    pMeas->m_byStartBar = 2;
                } else if (left == 1 || left == 3) {
                    const BYTE repeat = left == 1 ? 3 : 4;
                    if (pPrev && pPrev->m_byEndBar != 0 && pPrev->m_byEndBar != 2) {
                        pPrev->m_byEndBar = repeat;
                        pMeas->m_byStartBar = 0;
                    } else if (pPrev) {
                        pMeas->m_byStartBar = repeat;
                    }
                }
                switch (r[EncMeas::byRightBar]) {
                    case 0: pMeas->m_byEndBar = 16; break;
                    case 4: pMeas->m_byEndBar = 2; break;
                    case 5: pMeas->m_byEndBar = 3; break;
                    case 6: pMeas->m_byEndBar = 4; break;
                    case 255: pMeas->m_byEndBar = 0; break;
                    default: break;
                }
            }
            if (nMeas > 0) {
                CQNMeas* pLast = pStaff->GetMeas(nMeas - 1);
                if (pLast->m_byEndBar != 2) pLast->m_byEndBar = 3;
            }
        }
    }
    return 1;
}

int CQNDoc::EncToQNC_MeasHeadMarks(const BYTE* r, CQNMeas* pMeas, short ls, short half) {
    const BYTE bolda = r[EncMeas::byBoldaSymbol];
    const BYTE value = r[EncMeas::byBoldaValue];
    if (bolda & 0x80) {
        pMeas->m_byEndingPos = pMeas->m_byEndingPos == 2 ? 4 : 1;
        // Six numbers make 18 characters: the field keeps the first 15.
        char text[32] = {};
        for (int bit = 0; bit < 6; ++bit)
            if (value & (1 << bit)) {
                char one[4];
                std::snprintf(one, sizeof one, "%d. ", bit + 1);
                std::strcat(text, one);
            }
        const size_t n = std::min(std::strlen(text), sizeof pMeas->m_szEndingText - 1);
        std::memset(pMeas->m_szEndingText, 0, sizeof pMeas->m_szEndingText);
        std::memcpy(pMeas->m_szEndingText, text, n);
        pMeas->m_nValue = static_cast<short>(pMeas->m_nValue | 0x02);
        pMeas->m_byEndingHeight = static_cast<BYTE>(r[EncMeas::byReserved1] * 2);
        pMeas->m_lValue = MulDiv(r[EncMeas::byReserved2], ls, 2);
        const short tx = static_cast<short>(r[EncMeas::byReserved3] * half);
        pMeas->m_nEndingTextX = tx == 0 ? 3 : tx;
        pMeas->m_nEndingTextY =
            static_cast<short>(MulDiv(pMeas->m_byEndingHeight - r[EncMeas::byReserved3 + 2] * 2, ls, 4));
    }
    if (bolda & 0x40) pMeas->m_byEndingPos = pMeas->m_byEndingPos == 1 ? 4 : 2;
    if (bolda & 0x10) pMeas->m_byEndingPos = 3;
    pMeas->m_byEndingType = value;
    const BYTE fix = r[EncMeas::byRtFixDisp];
    if (fix == 0 || fix == 2)
        pMeas->m_byEndingStyle = 0;
    else if (fix == 1)
        pMeas->m_byEndingStyle = 1;

    const BYTE coda = r[EncMeas::byCodaSymbol];
    // An index past the table names no text: such a measure gets no message.
    if (coda == 0 || (coda & 0x0F) > 9) return 1;
    const NavText& nav = kNavTexts[coda & 0x0F];
    CQNMsg msg;
    msg.m_byKind = 12;
    msg.m_byVoice = 1;
    msg.m_lValue = nav.type;
    msg.m_nHeadType = 1;
    msg.m_wLengthCode = nav.second;
    msg.m_nValue = 0;
    const BYTE pakArea = r[EncMeas::byPakArea];
    const int span = Word(r, EncMeas::wMeasDistance) - pakArea;
    msg.m_nX = static_cast<short>(
        span != 0 ? MulDiv(static_cast<short>(Word(r, EncMeas::dwCodaPosX)) - pakArea, 256, span) : 0);
    msg.m_nY = static_cast<short>(ls - static_cast<signed char>(r[EncMeas::byCodaPosY]) * half);
    msg.m_nCx = ls;
    msg.m_nCy = 0;
    const LOGFONTA& lf = m_CtrlTool.m_lfFont6;
    const size_t len = std::strlen(nav.text);
    BYTE head[5 + 16] = {};
    PutLE16(head, static_cast<WORD>(m_FontDatas.GetFontNumber(lf.lfFaceName)));
    PutLE16(head + 2, static_cast<WORD>(lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight));
    head[4] = static_cast<BYTE>((lf.lfWeight == 700 ? 0x01 : 0) | (lf.lfItalic ? 0x02 : 0) | (lf.lfUnderline ? 0x04 : 0));
    std::memcpy(head + 5, nav.text, len);
    const auto nHead = static_cast<short>(5 + len);
    if (msg.SetHead(nHead, head) != nHead) return 0;  // no text symbol without its text
    return AddMsg(pMeas, &msg, 1, 0) ? 1 : 0;
}
