// What a page's drawing reads of other pages' measures and symbols, settled as a pass
// opens: the pages of the pass may then be drawn in any order, and at once on threads,
// and each comes out as it does when they are drawn in order.
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "model/PassCopy.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "render/ScoreView.h"
#include "render/detail/CrossingCurves.h"
#include "render/detail/CurveHandles.h"
#include "render/detail/PassObjects.h"
#include "render/detail/ViewInternals.h"

namespace {

// The measures of one staff a line shows, by index.
struct LineRange {
    LONG first = 0, last = -1;
};

// A symbol of a line and what it holds (a beam's notes and chords, a chord's members, a
// note's ties, slurs and marks).
void SettleSymbol(CQNMsg& msg, const LineRange& line) {
    if (msg.m_byKind == QNMSG_CHORD) {
        // A chord of one member draws it as a note of the chord's measure.
        CQNMsg* pOnly = nullptr;
        int n = 0;
        ForEachMsg(&msg, [&](CQNMsg* p) {
            pOnly = p;
            ++n;
        });
        if (n == 1) {
            Renew(pOnly->m_pParent, msg.m_pParent);
            Renew(pOnly->m_byParentType, msg.m_byParentType);
        }
    } else if ((msg.m_byKind == QNMSG_TIE || msg.m_byKind == QNMSG_SLUR) && CurveCrossesBarLine(msg)) {
        // A curve into another line is drawn a piece from each, each setting the handles
        // of its piece: the list holds all four, and the curve's count and piece type are
        // what the pieces' drawing gives them, before either is drawn. A note's measure is
        // placed in its own staff, as the drawing places it.
        for (const LONG key : {msg.m_lValue, msg.m_lNoteHeight}) {
            CQNMeas* pMeas = NoteMeas(LinkedNote(msg, key));
            const CQNStaff* pStaff = pMeas ? pMeas->GetParentStaff() : nullptr;
            const LONG index = pStaff ? pStaff->GetMeasIndex(pMeas) : -1;
            if (index >= 0 && (index < line.first || index > line.last)) {
                EnsureHandles(msg, 4);
                Renew(msg.m_byCtrlPointNum, 4);
                Renew(msg.m_nHeadType, 0);
                break;
            }
        }
        return;
    }
    ForEachMsg(&msg, [&](CQNMsg* p) { SettleSymbol(*p, line); });
}

void SettleLine(CQNBlock& block) {
    // Measure numbers as the line's drawing reads them: its first one unsigned.
    const LONG first = static_cast<WORD>(block.m_nFirstMeas);
    const LineRange line{first, first + block.m_nMeasCount - 1};
    for (short s = 0; s < block.GetStaffNum(); ++s) {
        CQNStaff* pStaff = block.GetStaff(s);
        if (!pStaff) continue;
        for (LONG i = line.first; i <= line.last; ++i)
            if (CQNMeas* pMeas = pStaff->GetMeas(i))
                ForEachMsg(pMeas, [&](CQNMsg* p) { SettleSymbol(*p, line); });
    }
}

}  // namespace

void CScoreView::SettleWhatPagesShare() {
    if (!m_pDoc || !m_pDC) return;
    CQNDoc& doc = *m_pDoc;
    // An ending's start passes its height and hook on at every opening, as the drawing
    // of the start would: a host may set them without touching the stamp, and a page of
    // a later measure of the ending draws from them. (A walk of the measures, writing
    // only what differs, so that unchanged it writes nothing other threads' pages read.)
    for (int k = 0; k < doc.m_arrSystem.GetSize(); ++k) {
        CQNSystem* pSystem = doc.m_arrSystem.GetAt(k);
        if (!pSystem) continue;
        for (const auto* pList : {&pSystem->m_arrStaff, &pSystem->m_arrOssiaStaff})
            for (int s = 0; s < pList->GetSize(); ++s)
                if (CQNStaff* pStaff = pList->GetAt(s)) PassOnEndings(*pStaff);
    }
    // The rest once for a state of the score and its spacing: the passes after it, a
    // pass a page of a print among them, find it settled. (A pass's copy is made afresh
    // whenever what it draws from changed, and settles as its first pass opens.) Not at
    // every opening: the pages of other threads' passes are being drawn meanwhile.
    const uint64_t stamp = doc.m_bModified.Stamp();
    if (doc.m_nPagesSettledStamp == stamp && doc.m_nPagesSettledSpace == doc.m_nLineSpace) return;
    // The child lists are only read: a stale entry is left to the document's routines.
    const ReadOnlyLookups listsUnchanged;
    std::optional<TEXTMETRICA> metrics;
    for (int k = 0; k < doc.m_arrSystem.GetSize(); ++k) {
        CQNSystem* pSystem = doc.m_arrSystem.GetAt(k);
        for (short s = 0; pSystem && s < pSystem->GetStaffNum(); ++s)
            if (CQNStaff* pStaff = pSystem->GetStaff(s)) SettleEndings(*pStaff, metrics);
    }
    for (int p = 0; p < doc.m_arrPage.GetSize(); ++p) {
        CQNPage* pPage = doc.m_arrPage.GetAt(p);
        if (!pPage) continue;
        for (int i = 0; i < pPage->m_arrBlock.GetSize(); ++i)
            if (CQNBlock* pLine = pPage->m_arrBlock.GetAt(i)) SettleLine(*pLine);
        for (int i = 0; i < pPage->m_arrOssiaBlock.GetSize(); ++i) {
            CQNBlock* pOssia = pPage->m_arrOssiaBlock.GetAt(i);
            if (!pOssia) continue;
            for (short s = 0; s < pOssia->GetStaffNum(); ++s)
                if (CQNStaff* pStaff = pOssia->GetStaff(s)) SettleEndings(*pStaff, metrics);
            SettleLine(*pOssia);
        }
    }
    // The symbols of the staves themselves, which every line showing a staff draws.
    for (int k = 0; k < doc.m_arrSystem.GetSize(); ++k)
        if (CQNSystem* pSystem = doc.m_arrSystem.GetAt(k)) SettleStaffSymbols(*pSystem);
    doc.m_nPagesSettledStamp = stamp;
    doc.m_nPagesSettledSpace = doc.m_nLineSpace;
}

bool PassPageAsCopied(CQNDoc& doc, const PassCopy& copy, int nPage) {
    CQNPage* pPage = nPage >= 0 && nPage < doc.m_arrPage.GetSize() ? doc.m_arrPage.GetAt(nPage) : nullptr;
    if (!pPage) return nPage >= 0 && static_cast<size_t>(nPage) >= copy.pages.size();
    const auto page = static_cast<size_t>(nPage);
    if (page >= copy.pages.size() || copy.pages[page] != PassPageHash(*pPage)) return false;
    CQNSystem* pScore = doc.m_arrSystem.GetSize() > 0 ? doc.m_arrSystem.GetAt(0) : nullptr;
    if (!pScore) return true;
    // Every measure the page's drawing reads now, and every one it read when the copy
    // was made (a tie whose end note went reaches its measure no more, and the copy's
    // still draws it there).
    std::vector<PassPlace> places = PassPageReads(doc, *pPage);
    const std::vector<PassPlace>& then = PassCopyReads(copy, nPage);
    places.insert(places.end(), then.begin(), then.end());
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    for (const PassPlace& at : places) {
        const auto& list = at.list == 0 ? pScore->m_arrStaff : pScore->m_arrOssiaStaff;
        CQNStaff* pStaff = at.staff < list.GetSize() ? list.GetAt(at.staff) : nullptr;
        CQNMeas* pMeas = pStaff && at.meas >= 0 ? pStaff->GetMeas(at.meas) : nullptr;
        const auto& staves = copy.measures[at.list == 0 ? 0 : 1];
        const std::vector<uint64_t>* pHashes =
            static_cast<size_t>(at.staff) < staves.size() ? &staves[static_cast<size_t>(at.staff)] : nullptr;
        const bool bCopied = pHashes && at.meas >= 0 && static_cast<size_t>(at.meas) < pHashes->size();
        if (!pMeas && !bCopied) continue;  // read neither then nor now
        if (!pMeas || !bCopied || (*pHashes)[static_cast<size_t>(at.meas)] != PassMeasureHash(*pMeas)) return false;
    }
    return true;
}
