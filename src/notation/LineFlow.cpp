// Measure widths on a line and measures per line: fitting a line's measures to the
// widths their notes want, and moving measures between lines and pages.
#include <algorithm>
#include <climits>
#include <vector>

#include "model/ErrorHandling.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/StreamRecords.h"
#include "notation/PitchContext.h"
#include "notation/Spacing.h"
#include "render/MeasurePass.h"

namespace {

// Applies f to the measure nIndex of every staff of the system, in staff order, up to
// the first staff without it.
template <class F>
void ForEachStaffMeas(CQNSystem& system, LONG nIndex, F f) {
    for (short s = 0; s < system.GetStaffNum(); ++s) {
        CQNMeas* m = system.GetMeas(s, static_cast<short>(nIndex));
        if (!m) break;
        f(*m, s);
    }
}

CQNSystem* ScoreSystem(CQNDoc& doc) { return doc.m_arrSystem.GetSize() > 0 ? doc.m_arrSystem.GetAt(0) : nullptr; }

// The document's current page, line, staff and measure pointers after pages or lines
// went away: the caret stays on what is left.
void KeepCaretOnLayout(CQNDoc& doc) {
    if (doc.m_nCurPage >= doc.GetPageNum()) doc.m_nCurPage = static_cast<short>(doc.GetPageNum() - 1);
    if (doc.m_nCurPage < 0) doc.m_nCurPage = 0;
    doc.m_pCurPage = doc.GetPage(doc.m_nCurPage);
    bool bLineKept = false;
    for (short p = 0; p < doc.GetPageNum() && !bLineKept; ++p)
        for (short b = 0; b < doc.GetPage(p)->GetBlockNum(); ++b)
            if (doc.GetPage(p)->GetBlock(b) == doc.m_pCurBlock) bLineKept = true;
    if (!bLineKept) {
        doc.m_pCurBlock = nullptr;
        doc.m_nCurBlock = 0;
    }
}

}  // namespace

short CQNBlock::SetGoodMeasWidth(int nMode, int bAll) {
    if (!IsEnoughMemory(1000000)) return 2047;
    const short n = m_nMeasCount;
    const LONG f = m_nFirstMeas;
    if (n <= 0 || !m_pSystem || m_arrMeasX.GetSize() < n + 1) return 0;
    // The head and note-area widths read below are those a drawing of the line as it
    // stands gives: a line not drawn yet, or re-flowed since, has them laid out first.
    LayOutBlockMeasures(*this);
    CQNSystem& system = *m_pSystem;
    const LONG B = m_rcBlock.right - m_rcBlock.left;
    CQNStaff* pFirstStaff = GetStaffNum() > 0 ? GetStaff(0) : nullptr;
    CQNMeas* pHead = pFirstStaff ? pFirstStaff->GetMeas(f) : nullptr;
    const LONG H = pHead ? pHead->m_nContentX : 0;
    auto wanted = [&](std::vector<LONG>& w) {
        w.assign(static_cast<size_t>(n), 0);
        const LONG share = (B - H) / n;
        for (short i = 0; i < n; ++i) {
            if (nMode != 0) w[i] = (i == 0 ? H : 0) + share;
            else w[i] = system.GetGoodMeasWidthInNatural(static_cast<int>(f + i), 1);
        }
    };
    std::vector<LONG> w;
    wanted(w);
    if (std::any_of(w.begin(), w.end(), [](LONG v) { return v != 0; })) {
        for (short i = 0; i < n; ++i) {
            CQNMeas* m = system.GetMeas(0, static_cast<short>(f + i));
            if (!m) break;
            const LONG rcWidth = m->m_rcMeas.right - m->m_rcMeas.left;
            if (w[i] == 0) w[i] = rcWidth;
            else if (nMode == 0) w[i] = rcWidth + w[i] - m->m_nWidth;  // header and fixed parts kept
        }
    } else {
        const LONG share = (B - H) / n;
        for (short i = 0; i < n; ++i) w[i] = (i == 0 ? H : 0) + share;
    }
    LONG total = 0;
    for (LONG v : w) total += std::max<LONG>(v, 0);
    const LONG avail = B - MeasX(0);
    std::vector<LONG> oldX(static_cast<size_t>(n) + 1);
    for (short i = 0; i <= n; ++i) oldX[i] = MeasX(i);
    if (total > 0) {
        for (short i = 1; i < n; ++i)
            m_arrMeasX[i] = static_cast<WORD>(MeasX(i - 1) + MulDiv(avail, std::max<LONG>(w[i - 1], 0), total));
    }
    UpdateMeasXY(1, 0, 1);
    // Each measure's note area grows or shrinks with its rectangle.
    for (short i = 0; i < n; ++i) {
        const LONG d = (MeasX(i + 1) - MeasX(i)) - (oldX[i + 1] - oldX[i]);
        if (d == 0) continue;
        ForEachStaffMeas(system, f + i, [d](CQNMeas& m, short) {
            m.m_nWidth = static_cast<short>(std::max<LONG>(m.m_nWidth + d, 0));
        });
    }
    CQNDoc* pDoc = GetDoc();
    for (short i = 0; i < n; ++i) {
        const LONG again =
            nMode != 0 ? (B - H) / n : system.GetGoodMeasWidthInNatural(static_cast<int>(f + i), 1);
        if (again == 0) continue;
        ForEachStaffMeas(system, f + i, [&](CQNMeas& m, short) {
            // SetNoteSpace runs this under its whole-document step, which covers them.
            if (bAll || (pDoc && m.GetParentStaff() == pDoc->m_pCurStaff)) static_cast<void>(m.ObjectBackup());
        });
        // Twice: the second pass also finds the slots the first one inserted.
        for (int pass = 0; pass < 2; ++pass)
            ForEachStaffMeas(system, f + i, [&](CQNMeas& m, short) {
                if (bAll || (pDoc && m.GetParentStaff() == pDoc->m_pCurStaff)) m.SetNotePosByStartTime();
            });
        // A symbol timed past the last slot keeps its x, and one placed anew may pass
        // it: the time order is the one a read of the save gives.
        ForEachStaffMeas(system, f + i, [&](CQNMeas& m, short) {
            if (bAll || (pDoc && m.GetParentStaff() == pDoc->m_pCurStaff)) SettleMeasAsRead(m);
        });
    }
    return static_cast<short>(std::clamp<LONG>(total - avail, SHRT_MIN, SHRT_MAX));
}

void CQNDoc::ChangeCurrentBlockMeasNum(int nMode, int nPage, int nBlock) {
    CQNPage* pPage = GetPage(static_cast<short>(nPage));
    CQNBlock* pBlock = pPage ? pPage->GetBlock(static_cast<short>(nBlock)) : nullptr;
    CQNSystem* pSystem = ScoreSystem(*this);
    if (!pBlock || !pSystem || pBlock->m_byBlockKind == QNBLOCK_OSSIA) return;
    const int ls = m_nLineSpace;
    int p = 0;
    // Each round moves one measure; a line can never take more than the score holds.
    for (int round = 0; round <= pSystem->GetMeasNum() + 1; ++round) {
        if (pBlock->m_nMeasCount <= 1) break;
        // The note-area widths compared below are those a drawing of the line as it
        // now stands gives (none before the first drawing).
        LayOutBlockMeasures(*pBlock);
        int r = 0;
        for (short i = 0; i < pBlock->m_nMeasCount && r == 0; ++i) {
            ResetSpacingState();
            const LONG idx = pBlock->m_nFirstMeas + i;
            const short good = nMode == 0 ? pSystem->GetGoodMeasWidthInNatural(static_cast<int>(idx), 1)
                                          : pSystem->GetGoodMeasWidthInMath(static_cast<int>(idx), 1);
            if (good == 0) continue;
            CQNMeas* m = pSystem->GetMeas(0, static_cast<short>(idx));
            if (!m) continue;
            const int excess = good - m->m_nWidth;
            if (excess > 2 * ls) r = -1;
            else if (excess < -2 * ls) r = 1;
        }
        if (p != 0 && r != p) break;
        p = r;
        if (r == 0) break;
        const short before = pBlock->m_nMeasCount;
        SetBlockMeasCount(nPage, nBlock, before + r);
        // The line may have gone when the score ran out of measures.
        pPage = GetPage(static_cast<short>(nPage));
        if (!pPage || pPage->GetBlock(static_cast<short>(nBlock)) != pBlock) break;
        if (pBlock->m_nMeasCount == before) break;
    }
    ResetSpacingState();
}

int CQNDoc::SetBlockMeasCount(int nPage, int nBlock, int n) {
    const CQNPage* pPage = GetPage(static_cast<short>(nPage));
    const CQNBlock* pTarget = pPage && nPage >= 0 ? pPage->GetBlock(static_cast<short>(nBlock)) : nullptr;
    if (pTarget) {
        // No undo step of its own (SetNoteSpace's whole-document step stays): an
        // earlier pending one may name lines and pages the re-flow deletes.
        DropObjectBackups();
        FlowMeasuresOverLines(static_cast<short>(nPage), pTarget, static_cast<short>(n));
    }
    KeepCaretOnLayout(*this);
    // The re-flow may have freed lines and pages that selection entries name.
    PruneSelection();
    // Pages before the given one kept their lines.
    for (short p = static_cast<short>(std::max(nPage, 0)); p < GetPageNum(); ++p) UpdateMeasXY(p);
    m_bModified = 1;
    return 1;
}

void CQNDoc::SetNoteSpace(int nMode, int nFirst, int nLast, int bFit, int bReflow, int bAll) {
    CQNSystem* pSystem = ScoreSystem(*this);
    ResetBackup();
    m_bModified = 1;
    if (!pSystem) return;
    auto chosen = [&](CQNMeas& m) { return bAll || m.GetParentStaff() == m_pCurStaff; };
    if (!bFit && !bReflow) {
        // Every backup first: a measure that cannot be backed up (memory) leaves the
        // range as it is.
        bool bBackedUp = true;
        for (int m = std::max(nFirst, 0); m <= nLast && m < pSystem->GetMeasNum() && bBackedUp; ++m)
            ForEachStaffMeas(*pSystem, m, [&](CQNMeas& meas, short) {
                if (bBackedUp && chosen(meas)) bBackedUp = meas.ObjectBackup() != 0;
            });
        if (!bBackedUp) return;
        for (int m = nFirst; m <= nLast; ++m) {
            if (m < 0 || m >= pSystem->GetMeasNum()) continue;
            if (nMode != 0) {
                ForEachStaffMeas(*pSystem, m, [&](CQNMeas& meas, short) {
                    if (chosen(meas)) meas.NoteSpaceOrder(0, 1, 0);
                });
            } else {
                pSystem->GetGoodMeasWidthInNatural(m, 1);
                ForEachStaffMeas(*pSystem, m, [&](CQNMeas& meas, short) {
                    if (chosen(meas)) meas.SetNotePosByStartTime();
                });
            }
            // Positions follow the measure's own clef again. The clef stays what it is,
            // so only this measure's symbols can move: giving the clef anew through
            // UpdateClefType would re-place every later measure of the staff too, on
            // every keystroke. Spacing moves symbols only: a measure whose notes all
            // sound their keys keeps every position and accidental.
            ForEachStaffMeas(*pSystem, m, [&](CQNMeas& meas, short) {
                const CQNStaff* pStaff = meas.GetParentStaff();
                const BYTE type = pStaff ? pStaff->m_byLineType : 1;
                // Only the measures re-spaced, which alone have their backups.
                if (chosen(meas) && type != 2 && type != 3 && type != 5 && !pitch::NotesSoundTheirKeys(meas))
                    meas.SetParamFromMidiKey();
                // Notes placed anew may pass each other: the time order is its save's.
                if (chosen(meas)) SettleMeasAsRead(meas);
            });
        }
        ResetSpacingState();
        return;
    }
    if (!TakeWholeBackup()) return;
    for (short p = 0; p < GetPageNum(); ++p) {
        for (short b = 0; p < GetPageNum() && b < GetPage(p)->GetBlockNum(); ++b) {
            CQNBlock* pBlock = GetPage(p)->GetBlock(b);
            if (pBlock->m_nFirstMeas < nFirst) continue;
            if (pBlock->m_nFirstMeas + pBlock->m_nMeasCount - 1 > nLast) {
                ResetSpacingState();
                return;
            }
            if (bReflow) ChangeCurrentBlockMeasNum(nMode, p, b);
            if (p >= GetPageNum() || b >= GetPage(p)->GetBlockNum()) break;
            pBlock = GetPage(p)->GetBlock(b);
            if (bFit) pBlock->SetGoodMeasWidth(nMode, 1);
        }
    }
    ResetSpacingState();
}
