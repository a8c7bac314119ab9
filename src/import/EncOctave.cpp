// Finishing steps of an "Ancore" import that need the laid-out lines: octave lines,
// which run from their start mark to their end mark and are split where a laid-out
// line ends, and the names of tracks of several staves, centred on their staves.
#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "EncConvert.h"
#include "EncDoc.h"
#include "EncRecords.h"
#include "EncSymbol.h"
#include "../model/ErrorHandling.h"
#include "../model/QNBlock.h"
#include "../model/QNDoc.h"
#include "../model/QNMeas.h"
#include "../model/QNMsg.h"
#include "../model/QNPage.h"
#include "../model/QNStaff.h"
#include "../model/QNSystem.h"

namespace {

// An octave line that has started and not yet been added to its measure.
struct OpenLine {
    bool bOpen = false;
    CQNMsg msg;
    CQNMeas* pMeas = nullptr;
    // The room from the line's start to the right end of its laid-out line.
    LONG R = 0;
};

// The line's x of measure m, from the line's left edge.
LONG BlockX(const CQNBlock* pBlock, LONG m) {
    const LONG i = m - pBlock->m_nFirstMeas;
    return i >= 0 && i < pBlock->m_arrMeasX.GetSize() ? static_cast<short>(pBlock->m_arrMeasX.GetAt(i)) : 0;
}

LONG BlockWidth(const CQNBlock* pBlock) { return pBlock->m_rcBlock.right - pBlock->m_rcBlock.left; }

}  // namespace

void CQNDoc::EncToQNC_8vab(CDialog* pProgress, CEncDoc* pEnc) {
    if (!pEnc || m_arrSystem.GetSize() == 0) return;
    EncProgress(pProgress, 0, "Converting 8va and 8vb ....");
    CQNSystem* pSystem = m_arrSystem.GetAt(0);
    const short S = m_nLineSpace, S2 = static_cast<short>(S >> 1);
    const short N = pSystem->GetStaffNum();
    // The marks of every staff in measure order, gathered once: a file of many staves
    // and marks would otherwise have every staff's walk read every mark of the file.
    using Mark = std::pair<LONG, const CEncSymbol*>;
    std::vector<std::vector<Mark>> marksOf(static_cast<size_t>(std::max<short>(N, 0)));
    for (int m = 0; m < pEnc->m_arrMeas.GetSize(); ++m) {
        const CEncSymbolArray& marks = pEnc->m_arrMeas.GetAt(m)->m_arrOctave;
        for (int k = 0; k < marks.GetSize(); ++k) {
            const int s = marks.GetAt(k)->GetStaffIndex();
            if (s >= 0 && s < N) marksOf[static_cast<size_t>(s)].emplace_back(m, marks.GetAt(k));
        }
    }
    OpenLine open;
    open.msg.m_byKind = QNMSG_OCTAVE;
    // The measure owns the line at its full width (the document's AddMsg would shorten
    // it by its glyph, which the file's width already leaves room for).
    auto finish = [&](LONG width) {
        open.bOpen = false;
        open.msg.m_nCx = static_cast<short>(width);
        auto* pLine = new (std::nothrow) CQNMsg;
        if (!pLine) {
            ShowErrorMessage(1);
            return;
        }
        *pLine = open.msg;
        pLine->Initialize(open.pMeas->m_pSystem, QNOBJ_MSG);
        if (open.pMeas->AddMsg(pLine, 1) != 1) {
            delete pLine;
            return;
        }
        pLine->MakeMsgCtrlPoint();
    };
    for (short i = 0; i < N; ++i) {
        if (pProgress) EncProgress(pProgress, MulDiv(90, i, N) + 10, nullptr);
        CQNStaff* pStaff = pSystem->GetStaff(i);
        open.bOpen = false;
        for (int p = 0; p < GetPageNum(); ++p) {
            CQNPage* pPage = GetPage(static_cast<short>(p));
            for (short b = 0; b < pPage->GetBlockNum(); ++b) {
                const CQNBlock* pBlock = pPage->GetBlock(b);
                const LONG first = pBlock->m_nFirstMeas;
                for (LONG m = first; m < first + pBlock->m_nMeasCount; ++m) {
                    CQNMeas* M = pStaff->GetMeas(m);
                    if (!M || m >= pEnc->m_arrMeas.GetSize()) break;
                    if (open.bOpen && m == first) {
                        // The open line ends 3 spacings before the end of the previous
                        // line and goes on from the start of this one.
                        // The continuation keeps the sort, height, hook and colour.
                        finish(open.R - 3 * S);
                        open.msg.m_nHeadType = 0;
                        open.msg.m_nX = 0;
                        open.msg.m_nCx = 0;
                        open.pMeas = M;
                        open.R = BlockWidth(pBlock) - BlockX(pBlock, m) - M->m_nContentX;
                        open.bOpen = true;
                    }
                    const std::vector<Mark>& mine = marksOf[static_cast<size_t>(i)];
                    auto it = std::lower_bound(mine.begin(), mine.end(), m,
                                               [](const Mark& a, LONG measure) { return a.first < measure; });
                    for (; it != mine.end() && it->first == m; ++it) {
                        const CEncSymbol* s = it->second;
                        const LONG x = s->DataWord(0);
                        const LONG h = static_cast<short>(s->DataWord(2));
                        if (s->Kind() == 16 || s->Kind() == 18) {
                            // A start while a line is open drops the open line.
                            open.msg.m_byKind = QNMSG_OCTAVE;
                            open.msg.m_wLengthCode = s->Kind() == 16 ? 1 : 2;
                            open.msg.m_nHeadType = 0;
                            open.msg.m_nX = M->AbsXToMeasX(static_cast<short>(x - S));
                            open.msg.m_nCx = S;
                            const LONG y = S - h * S2;
                            open.msg.m_nY = static_cast<short>(y);
                            open.msg.m_nCy = static_cast<short>(
                                y > 0 ? std::max<LONG>(std::min<LONG>(S2 - y, -S), -2 * S)
                                      : std::min<LONG>(std::max<LONG>(-y - 4 * S - S2, S), 2 * S));
                            open.msg.m_dwColor = EncSymbolColour(pEnc, s);
                            open.pMeas = M;
                            open.R = BlockWidth(pBlock) - BlockX(pBlock, m) - (x - S);
                            open.bOpen = true;
                        } else if ((s->Kind() == 17 || s->Kind() == 19) && open.bOpen) {
                            const LONG Q = BlockWidth(pBlock) - BlockX(pBlock, m) - x;
                            open.msg.m_dwColor = EncSymbolColour(pEnc, s);
                            finish(open.R - Q - 3 * S);
                        }
                    }
                }
            }
        }
        if (open.bOpen) finish(open.R - 3 * S);
    }
}

void CQNDoc::EncToQNC_StaffNamePos_Correction(CEncDoc* pEnc) {
    if (!pEnc || m_arrSystem.GetSize() == 0 || GetPageNum() == 0) return;
    CQNPage* pPage = GetPage(0);
    if (pPage->GetBlockNum() == 0) return;
    CQNBlock* pBlock = pPage->GetBlock(0);
    CQNSystem* pSystem = m_arrSystem.GetAt(0);
    auto position = [&](int staff) -> int {
        const CQNStaff* pStaff = pSystem->GetStaff(static_cast<short>(staff));
        for (short k = 0; pStaff && k < pBlock->GetStaffNum(); ++k)
            if (pBlock->GetStaff(k) == pStaff) return k;
        return -1;
    };
    int a = 0;
    for (int t = 0; t < pEnc->m_arrTrack.GetSize(); ++t) {
        const int n = pEnc->m_arrTrack.GetAt(t)->GetStaffNum();
        if (n > 1) {
            const int d = position(a), c = position(a + n - 1);
            if (d >= 0 && c >= 0 && d < pBlock->m_arrStaffNamePt.GetSize() && c < pBlock->m_arrStaffY.GetSize() &&
                d < pBlock->m_arrStaffY.GetSize()) {
                POINT* pt = pBlock->m_arrStaffNamePt.GetAt(d);
                if (pt)
                    pt->y += (static_cast<short>(pBlock->m_arrStaffY.GetAt(c)) -
                              static_cast<short>(pBlock->m_arrStaffY.GetAt(d))) / 2;
            }
        }
        a += n;
    }
}
