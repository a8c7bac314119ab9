// The first conversion pass of a Varnok import: the page parses the host's buffer, and
// the skeleton of the score is built from its staff lines: one system of one staff,
// one page, one line per staff line with the measures its bar lines close, and per
// measure the key, end bar, time signature and lyric-line places. A Varnok page is read
// as a single-staff piece wrapped over several lines.
#include <algorithm>
#include <cstdio>
#include <new>

#include "EncDocState.h"
#include "VarnokPage.h"
#include "../model/ByteOrder.h"
#include "../model/ErrorHandling.h"
#include "../model/QNBlock.h"
#include "../model/QNDoc.h"
#include "../model/QNMeas.h"
#include "../model/QNPage.h"
#include "../model/QNStaff.h"
#include "../model/QNSystem.h"
#include "../render/ScoreView.h"

namespace {

// The score's measure limit.
constexpr LONG kMaxImportMeasures = 32000;
// A bar line this far right of a line's end still closes a measure; a last bar line
// further left than this leaves a closing measure to the printable width.
constexpr int kBarTolerance = 5;

struct EndBar {
    BYTE byEnd;
    bool bNextRepeat;  // the next measure opens with a repeat
};

// The native end bar of a bar glyph; 0 for a glyph outside 'l' to 'u'.
EndBar EndBarOf(BYTE glyph) {
    switch (glyph) {
        case 'l': case 'm': return {1, false};
        case 'n': case 'o': case 'p': return {4, false};
        case 'q': return {3, false};
        case 'r': return {1, true};
        case 's': return {2, false};
        case 't': return {2, true};
        case 'u': return {6, false};
        default: return {0, false};
    }
}

struct TimeSig {
    BYTE byKind;
    BYTE byNumerator;
    BYTE byDenominator;
};

// The signature a time symbol stands for. False for a form that names none, and for a
// numeric one whose numbers a measure cannot hold (a denominator of 0 would divide by
// zero when the measure is timed).
bool TimeOf(const CUTimeSig& t, TimeSig& out) {
    switch (t.m_byForm) {
        case 0:
            if (t.m_lNumerator < 1 || t.m_lNumerator > 255 || t.m_lDenominator < 1 || t.m_lDenominator > 255)
                return false;
            out = {0, static_cast<BYTE>(t.m_lNumerator), static_cast<BYTE>(t.m_lDenominator)};
            return true;
        case 147: out = {1, 4, 4}; return true;
        case 148: out = {2, 2, 2}; return true;
        case 149: out = {0, 2, 4}; return true;
        case 150: out = {0, 3, 4}; return true;
        case 151: out = {0, 4, 4}; return true;
        case 152: out = {0, 6, 8}; return true;
        default: return false;
    }
}

// The bar positions of a line: the bar lines, in list order, that end before the line's
// limit (with the tolerance), and the printable width when the last of them falls short.
void FindMeasures(CUStaff& line, short nWidth) {
    line.m_arrBarX.RemoveAll();
    const int limit = nWidth - line.m_nRightIndent;
    for (const CUJoin* p = line.m_pSymbols ? line.m_pSymbols->GetHead() : nullptr; p; p = p->m_pNext) {
        const auto* s = static_cast<const CUSymbol*>(p);
        if (s->IsBarLine() && s->m_nX < limit + kBarTolerance) line.m_arrBarX.Add(static_cast<WORD>(s->m_nX));
    }
    const int n = line.m_arrBarX.GetSize();
    if (n == 0 || static_cast<short>(line.m_arrBarX[n - 1]) + kBarTolerance < limit)
        line.m_arrBarX.Add(static_cast<WORD>(nWidth));
    line.m_nMeasCount = static_cast<short>(line.m_arrBarX.GetSize());
}

short RelX(const void* s, short nLeft) { return static_cast<short>(static_cast<const CUSymbol*>(s)->m_nX - nLeft); }

// The first symbol of an x-sorted array whose x relative to the line lies strictly
// between left and right; null when none.
CUSymbol* FirstBetween(CPtrArray& arr, short nLeft, int left, int right) {
    void** begin = arr.GetData();
    void** end = begin + arr.GetSize();
    void** at = std::partition_point(begin, end, [&](const void* s) { return RelX(s, nLeft) <= left; });
    return at != end && RelX(*at, nLeft) < right ? static_cast<CUSymbol*>(*at) : nullptr;
}

// The first symbol of an x-sorted array exactly at x; null when none.
CUSymbol* FirstAt(CPtrArray& arr, short nLeft, int x) {
    void** begin = arr.GetData();
    void** end = begin + arr.GetSize();
    void** at = std::partition_point(begin, end, [&](const void* s) { return RelX(s, nLeft) < x; });
    return at != end && RelX(*at, nLeft) == x ? static_cast<CUSymbol*>(*at) : nullptr;
}

// The key and time signature in force as the pass walks the measures in order. A
// signature holds from its measure to the end of the staff until a later one: each
// measure takes what is in force when the walk reaches it, which leaves every measure
// as writing each signature over the whole rest of the staff would, touching each once.
struct Carried {
    bool bKey = false;
    BYTE byKeyKind = 0;
    WORD wKeyCount = 0;
    bool bTime = false;
    TimeSig time{};

    void Apply(CQNDoc& doc, CQNStaff* pStaff, LONG m) const {
        if (bKey && pStaff) pStaff->ChangeKeySignature(m, m, byKeyKind, wKeyCount, 0);
        if (bTime) {
            char num[8], den[8];
            std::snprintf(num, sizeof num, "%d", time.byNumerator);
            std::snprintf(den, sizeof den, "%d", time.byDenominator);
            doc.SetPakToMeas(m, time.byKind, time.byNumerator, time.byDenominator, num, den, 1, 0, 1);
        }
    }
};

// Puts the document back as it was when the pass gives up part-way: a refused page
// leaves no system, page, setting or caret behind.
class RollBack {
public:
    explicit RollBack(CQNDoc& doc) : m_doc(doc), m_state(doc) {}
    RollBack(const RollBack&) = delete;
    RollBack& operator=(const RollBack&) = delete;
    ~RollBack() {
        if (!m_bKept) m_state.Restore(m_doc);
    }
    void Keep() { m_bKept = true; }

private:
    CQNDoc& m_doc;
    CEncDocState m_state;
    bool m_bKept = false;
};

}  // namespace

int CQNDoc::FirstConvertVarnokToQnc(CDialog*, const BYTE* pBuffer, DWORD dwLength, CUPage* pPage) {
    using namespace VarnokOuter;
    if (!pBuffer || !pPage) return 0;
    // The passes address the score as system 0 and its page as page 0.
    if (m_arrSystem.GetSize() != 0 || m_arrPage.GetSize() != 0) return 0;

    // 1. The outer frame. Every offset and length comes from the buffer; the sums are
    // made in 64 bits, where no 32-bit wrap can bring an offset back inside it.
    if (dwLength < 2) return 0;
    const unsigned long long setup = GetBE16(pBuffer + kSetupOffset);
    if (!VarnokFits(dwLength, setup, 4)) return 0;
    const DWORD l1 = GetBE32(pBuffer + setup + kSetupLength);
    if (!VarnokFits(dwLength, setup, kSetupFields)) return 0;
    const unsigned long long second = setup + l1;
    if (!VarnokFits(dwLength, second, 4)) return 0;
    const DWORD l2 = GetBE32(pBuffer + second);
    const unsigned long long data = second + l2 + kPageDataAfterBlocks;
    if (data > dwLength) return 0;
    const short nWidth = static_cast<short>(GetBE16(pBuffer + setup + kPrintWidth));
    const short nHeight = static_cast<short>(GetBE16(pBuffer + setup + kPrintHeight));

    // 2. The page parses the page data.
    if (!pPage->SetNewInfos(pBuffer + data, static_cast<DWORD>(dwLength - data), VarnokRecord::kVersion)) return 0;
    if (!pPage->m_pStaves) return 0;

    // 4. The measures of every line; a page without lines, or with more measures than a
    // score holds, is refused before the document changes.
    LONG nTotal = 0;
    for (CUJoin* p = pPage->m_pStaves->GetHead(); p; p = p->m_pNext) {
        auto* line = static_cast<CUStaff*>(p);
        FindMeasures(*line, nWidth);
        nTotal += line->m_arrBarX.GetSize();
        if (nTotal > kMaxImportMeasures) return 0;
    }
    if (nTotal == 0) return 0;

    RollBack rollBack(*this);
    // 3. The page setup takes the printable size as it stands.
    m_FileInfo.m_lPrintWidth = nWidth;
    m_FileInfo.m_lPrintHeight = nHeight;

    // 5. The system: one staff of every measure.
    auto* pSystem = new (std::nothrow) CQNSystem;
    if (!pSystem) {
        ShowErrorMessage(1);
        return 0;
    }
    pSystem->m_pDoc = this;
    m_arrSystem.Add(pSystem);  // the roll-back deletes it with the rest
    if (pSystem->Create(1, nTotal, 1, 4, 4) != 1) return 0;
    CQNStaff* pStaff = pSystem->GetStaff(0);

    // 6. The page.
    auto* pQNPage = new (std::nothrow) CQNPage;
    if (!pQNPage) {
        ShowErrorMessage(1);
        return 0;
    }
    pQNPage->m_pDoc = this;
    pQNPage->Create(&m_FileInfo);
    AddPage(pQNPage);
    pQNPage->m_rcPage = RECT{m_FileInfo.m_nLeftMargin, m_FileInfo.m_nTopMargin, m_FileInfo.m_nLeftMargin + nWidth,
                             m_FileInfo.m_nTopMargin + nHeight};
    m_pCurPage = pQNPage;

    // 7. A line per staff line.
    LONG first = 0;
    Carried carried;
    for (CUJoin* p = pPage->m_pStaves->GetHead(); p; p = p->m_pNext) {
        CUStaff& line = *static_cast<CUStaff*>(p);
        const LONG count = line.m_arrBarX.GetSize();
        const short left0 = line.m_nLeft;
        CQNBlock* pBlock = pStaff ? pQNPage->AddBlock(pSystem, first, count,
                                                      POINT{left0, line.m_nTop + line.m_nSpaceAbove}, 0)
                                  : nullptr;
        if (!pBlock || pBlock->GetStaffNum() == 0) {
            // No line shows these measures; they still take the signatures in force.
            for (LONG k = 0; k < count; ++k) carried.Apply(*this, pStaff, first + k);
            first += count;
            continue;
        }
        if (pBlock->m_arrMeasX.GetSize() < count + 1) pBlock->m_arrMeasX.SetSize(count + 1);
        for (LONG k = 1; k <= count; ++k)
            pBlock->m_arrMeasX.SetAt(k, static_cast<WORD>(line.m_arrBarX[k - 1] - left0));
        auto* pPos = new (std::nothrow) tagCHORDPOS{m_nLineSpace, pBlock->GetStaff(0)};
        if (!pPos) {
            ShowErrorMessage(1);
            return 0;
        }
        pBlock->m_arrChordPos.Add(pPos);

        CPtrArray arrTime, arrKey, arrBar;
        line.GetSortedSymbols3(arrTime, arrKey, arrBar);
        CQNStaff* pLineStaff = pBlock->GetStaff(0);

        // The lyric lines below the staff: the middle of each of the first eight bands,
        // as stored, whatever the band count says.
        BYTE lyricLines[2 * kLyricVerses];
        int bands = 0;
        for (int n = 0; n < kLyricVerses; ++n) {
            PutLE16(lyricLines + 2 * n, static_cast<WORD>(line.m_nSpaceBelow + line.m_nBandHeight[n] / 2 + bands));
            bands += line.m_nBandHeight[n];
        }

        for (LONG k = 1; k <= count; ++k) {
            const int left = pBlock->MeasX(static_cast<int>(k - 1));
            const int right = pBlock->MeasX(static_cast<int>(k));
            const LONG m = first + k - 1;
            CQNMeas* pMeas = pLineStaff->GetMeas(m);
            if (!pMeas) break;
            CQNMeas* pNext = pLineStaff->GetMeas(m + 1);

            if (const auto* pKey = static_cast<CUKeySig*>(FirstBetween(arrKey, left0, left, right))) {
                if (pKey->m_byGlyph == 'J' || pKey->m_byGlyph == 'K') {
                    carried.bKey = true;
                    carried.byKeyKind = pKey->m_byGlyph == 'J' ? 1 : 2;
                    carried.wKeyCount = pKey->m_wCount;
                }
            }

            pMeas->m_byEndBar = 0;
            if (const auto* pBar = static_cast<CUBarLine*>(FirstAt(arrBar, left0, right))) {
                const EndBar bar = EndBarOf(pBar->m_byGlyph);
                pMeas->m_byEndBar = bar.byEnd;
                if (bar.bNextRepeat && pNext) pNext->m_byStartBar = 2;
            }

            if (const auto* pTime = static_cast<CUTimeSig*>(FirstBetween(arrTime, left0, left, right))) {
                TimeSig sig{};
                if (TimeOf(*pTime, sig)) {
                    carried.bTime = true;
                    carried.time = sig;
                }
            }
            carried.Apply(*this, pLineStaff, m);
            if (pMeas->SetHead(sizeof lyricLines, lyricLines) != static_cast<short>(sizeof lyricLines)) return 0;
        }
        pBlock->UpdateMeasXY(1, 0, 0);
        first += count;
    }

    // 8. A line that opens with a repeat after an empty first measure loses that lead-in.
    const CUJoin* pLine = pPage->m_pStaves->GetHead();
    for (short i = 0; i < pQNPage->GetBlockNum() && pLine; ++i, pLine = pLine->m_pNext) {
        CQNBlock* pBlock = pQNPage->GetBlock(i);
        if (pBlock->m_nMeasCount <= 1 || pBlock->GetStaffNum() == 0) continue;
        const auto* line = static_cast<const CUStaff*>(pLine);
        CPtrArray arrClef, arrNote;
        line->GetSortedSymbols2(arrClef, arrNote);
        const int x1 = line->m_nLeft + pBlock->MeasX(1);
        const bool bEmpty = arrNote.GetSize() == 0 || static_cast<const CUSymbol*>(arrNote[0])->m_nX > x1;
        CQNStaff* pLineStaff = pBlock->GetStaff(0);
        const LONG at = static_cast<WORD>(pBlock->m_nFirstMeas);
        const CQNMeas* pSecond = pLineStaff->GetMeas(at + 1);
        if (!bEmpty || !pSecond || pSecond->m_byStartBar != 2) continue;
        delete pLineStaff->GetMeas(at);
        pLineStaff->m_arrMeas.RemoveAt(at);
        pBlock->m_arrMeasX.RemoveAt(1);
        --pBlock->m_nMeasCount;
        for (short j = static_cast<short>(i + 1); j < pQNPage->GetBlockNum(); ++j) --pQNPage->GetBlock(j)->m_nFirstMeas;
        pBlock->UpdateMeasXY(1, 0, 0);
    }

    // The lines laid out once, as a drawing would, without output: each measure gets
    // its header (clef, key, time) and the content width the second pass converts its
    // symbols' x into; a clef at a line's start then falls in the header.
    for (short i = 0; i < pQNPage->GetBlockNum(); ++i) m_View.VirtualDrawBlock(*pQNPage->GetBlock(i), &m_FontDatas, 0);

    // 9. The caret on the first line.
    Open();
    m_pCurPage = GetPage(0);
    m_pCurBlock = m_pCurPage ? m_pCurPage->GetBlock(0) : nullptr;
    m_pCurSystem = pSystem;
    m_pCurStaff = m_pCurBlock && m_pCurBlock->GetStaffNum() > 0 ? m_pCurBlock->GetStaff(0) : nullptr;
    m_pCurMeas = m_pCurStaff ? m_pCurStaff->GetMeas(static_cast<WORD>(m_pCurBlock->m_nFirstMeas)) : nullptr;
    m_bModified = 1;
    m_bSpaceDone = 1;
    rollBack.Keep();
    return 1;
}
