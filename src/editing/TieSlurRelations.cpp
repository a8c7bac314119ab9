// Commands about ties, slurs and the symbols that hang on notes: the ends of every beam
// tied or slurred, a curve flipped, a note slur copied into a free slur, chord symbols
// hung under notes, the reach of an octave line, even measure widths, and the two
// conversions of stored geometry an old score needs once after loading.
#include <vector>

#include "editing/SelectionCommand.h"
#include "model/ErrorHandling.h"
#include "model/MappedChange.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "notation/PitchContext.h"

namespace {

constexpr LONG kCommandMemory = 1000000;

bool IsCurveKind(BYTE kind) { return kind == QNMSG_TIE || kind == QNMSG_SLUR; }

// The note a beam member stands for: a chord its first note.
CQNMsg* MemberNote(CQNMsg* pMember) {
    if (pMember && pMember->m_byKind == QNMSG_CHORD) return pMember->GetMsg(0);
    return pMember;
}

// Whether a line shows the staff (an ossia staff's measures share their indices with
// the score's, in lines that do not show them).
bool ShowsStaff(const CQNBlock& line, const CQNStaff* pStaff) {
    for (short i = 0; i < line.GetStaffNum(); ++i)
        if (line.GetStaff(i) == pStaff) return true;
    return false;
}

// A curve's value in sixteenths of a line spacing, in pixels.
int SpacePixels(int v, int s) { return MulDiv(v, s, 16); }

}  // namespace

void CQNDoc::AutoTieSlur(int nArch, int nInset, int nRise, int nSide) {
    CQNSystem* pSystem = MainSystem();
    if (!pSystem) return;
    m_pCurSystem = pSystem;
    m_nCurSystem = 0;
    ResetBackup();
    if (!IsEnoughMemory(kCommandMemory)) return;
    // The ends of a beam of two or more members, when both are notes or chords.
    auto ends = [](CQNMsg* pBeam, CQNMsg*& pFirst, CQNMsg*& pLast) {
        if (pBeam->m_byKind != QNMSG_BEAM || pBeam->GetMsgNum() < 2) return false;
        pFirst = pBeam->GetMsg(0);
        pLast = pBeam->GetMsg(static_cast<short>(pBeam->GetMsgNum() - 1));
        return pFirst && pLast && pFirst->m_byKind != QNMSG_REST && pLast->m_byKind != QNMSG_REST;
    };
    // Every measure that changes is backed up before the first change: one that cannot
    // be (memory) leaves the score as it is.
    for (int pass = 0; pass < 2; ++pass) {
        for (int s = 0; s < pSystem->m_arrStaff.GetSize(); ++s) {
            CQNStaff* pStaff = pSystem->m_arrStaff.GetAt(s);
            for (LONG m = 0; pStaff && m < pStaff->GetMeasNum(); ++m) {
                CQNMeas* pMeas = pStaff->GetMeas(m);
                if (!pMeas) break;
                if (pass == 0) {
                    CQNMsg *pFirst = nullptr, *pLast = nullptr;
                    if (FindMsg(pMeas, [&](CQNMsg* pBeam) { return ends(pBeam, pFirst, pLast); }) &&
                        !pMeas->ObjectBackup())
                        return;
                    continue;
                }
                ForEachMsg(pMeas, [&](CQNMsg* pBeam) {
                    CQNMsg *pFirst = nullptr, *pLast = nullptr;
                    if (!ends(pBeam, pFirst, pLast)) return;
                    CQNMsg* a = MemberNote(pFirst);
                    CQNMsg* b = MemberNote(pLast);
                    // A tie between them goes (so a second run takes the ties off again);
                    // notes that cannot be tied get a slur.
                    if (!BindNoteByTie(a, b, nArch, nInset, nRise, 1, 1, nSide))
                        BindNoteBySlur(a, b, nArch, nInset, nRise, nSide);
                });
            }
        }
    }
}

void CQNDoc::ChangeTieSlurDir(CQNMsg* pMsg) {
    if (!pMsg || !IsCurveKind(pMsg->m_byKind)) return;
    // The settings keep the curve values as rise, inset, arch.
    const SHORT* v = m_CtrlTool.m_wTieSlur;
    pMsg->SlurPosOrder(v[1], v[0], v[2], 0, 1, 1, 0, pMsg->m_nStemDraw < 0 ? 2 : 1);
}

CQNMsg* CQNDoc::MakeGraphSlurFromNoteSlur(CQNMsg* pSlur) {
    CQNSystem* pSystem = MainSystem();
    if (!pSlur || pSlur->m_byKind != QNMSG_SLUR || !pSystem) return nullptr;
    CQNMsg* pStart = pSlur->m_lValue > 0 ? pSystem->GetMsgFromMap(static_cast<DWORD>(pSlur->m_lValue)) : nullptr;
    CQNMsg* pEnd = pSlur->m_lNoteHeight > 0 ? pSystem->GetMsgFromMap(static_cast<DWORD>(pSlur->m_lNoteHeight)) : nullptr;
    CQNMeas* M = pStart ? pitch::ParentMeas(*pStart) : nullptr;
    if (!pStart || !pEnd || !M) return nullptr;
    const int s = m_nLineSpace;
    const int X0 = M->MeasXToAbsX(pStart->m_nX) + SpacePixels(pSlur->m_nX, s);
    const int Y0 = pStart->m_nY + SpacePixels(pSlur->m_nY, s);
    // The span the drawing last gave the curve.
    const int W = pSlur->m_nDotGap;
    const int Y1 = pEnd->m_nY + SpacePixels(pSlur->m_nCy, s);
    // An apex adjust of -1 is the automatic one, which the drawing takes as 0.
    const int nApexAdjust = pSlur->m_nValue == -1 ? 0 : pSlur->m_nValue;
    CQNMsg graph;
    graph.m_byKind = QNMSG_FREESLUR;
    graph.m_byVoice = pStart->m_byVoice;
    graph.m_wLengthCode = 1;  // a free slur's line thickness, in points
    graph.m_nValue = static_cast<short>(W / 2 + SpacePixels(nApexAdjust, s));
    graph.m_lValue = (Y1 - Y0) / 2 + SpacePixels(pSlur->m_nStemDraw, s);
    graph.m_nX = M->AbsXToMeasX(static_cast<short>(X0));
    graph.m_nY = static_cast<short>(Y0);
    graph.m_nCx = static_cast<short>(W);
    graph.m_nCy = static_cast<short>(Y1 - Y0);
    ResetBackup();
    if (!M->ObjectBackup()) return nullptr;
    return AddMsg(M, &graph, 1, 0);
}

void CQNDoc::BelongChordSymbolToNote() {
    bool bHung = false;
    selcmd::ForEachScoreMeasure(*this, [&bHung](CQNMeas& meas) { bHung = meas.BelongChordSymbolToNote() || bHung; });
    // No undo step of its own: an earlier pending one would undo part of this.
    if (bHung) DropObjectBackups();
}

short CQNDoc::GetMeasActedBy8va(CQNMsg* pMsg, short& nEndX) {
    if (!pMsg || (pMsg->m_byKind != QNMSG_OCTAVE && pMsg->m_byKind != QNMSG_TRILL)) return -1;
    CQNMeas* pMeas = pitch::ParentMeas(*pMsg);
    CQNBlock* pLine = pMeas ? GetBlockByMeas(pMeas) : nullptr;
    const CQNStaff* pStaff = pMeas ? pMeas->GetParentStaff() : nullptr;
    if (!pLine || !pStaff || !ShowsStaff(*pLine, pStaff)) return -1;
    const int nFirst = pStaff->GetMeasIndex(pMeas);
    const int nLast = pLine->m_nFirstMeas + pLine->m_nMeasCount - 1;
    const int start = pLine->MeasX(nFirst - pLine->m_nFirstMeas) + pMeas->MeasXToAbsX(pMsg->m_nX);
    const int end = start + pMsg->m_nCx;
    short nCount = 0;
    for (int j = nFirst; j <= nLast; ++j) {
        CQNMeas* p = pStaff->GetMeas(j);
        if (!p) break;
        const RECT& r = p->m_rcMeas;
        if (r.left > end || r.right < start) continue;
        ++nCount;
        if (r.left <= end && end <= r.right) {
            // The line's end lies in this measure: two and a half spaces past it.
            const int x = end - pLine->MeasX(j - pLine->m_nFirstMeas) + (m_nLineSpace * 10) / 4;
            nEndX = p->AbsXToMeasX(static_cast<short>(x));
            return nCount;
        }
    }
    if (nCount == 0) return -1;
    nEndX = 255;
    return nCount;
}

void CQNDoc::UniformMeasWidth() {
    ResetBackup();
    // Without a work file the change is made all the same; it cannot be undone then.
    if (!TakeWholeBackup()) return;
    for (int p = 0; p < m_arrPage.GetSize(); ++p) {
        CQNPage* pPage = m_arrPage.GetAt(p);
        for (short b = 0; pPage && b < pPage->GetBlockNum(); ++b)
            if (CQNBlock* pLine = pPage->GetBlock(b)) pLine->InitMeasPos();
    }
    m_bModified = 1;
}

void CQNDoc::ChangeTieSlurInfo() {
    const int s = m_nLineSpace;
    if (s <= 0) return;
    // No undo step of its own: an earlier pending one would undo part of this.
    ChangeMapped(*this, MainSystem(), [](const CQNMsg& c) { return IsCurveKind(c.m_byKind); }, [s](CQNMsg& c) {
        for (short* v : {&c.m_nX, &c.m_nY, &c.m_nCx, &c.m_nCy, &c.m_nStemDraw, &c.m_nMarkGap})
            *v = static_cast<short>(MulDiv(*v, 16, s));
    });
}

void CQNDoc::ChangeMsgInfos() {
    constexpr short kOldBoxGrowth = 7;
    constexpr short kLoweredMark = 16;
    auto box = [](const CQNMsg& m) {
        const bool bText = m.m_byKind == QNMSG_TITLE || m.m_byKind == QNMSG_RICHTEXT;
        return bText && ((m.m_nHeadType >> 8) & 0xFF) != 1;
    };
    auto lowered = [](const CQNMsg& m) { return m.m_byKind == QNMSG_MARK && m.m_nHeadType == kLoweredMark; };
    auto old = [&](const CQNMsg& m) { return box(m) || lowered(m); };
    auto convert = [&](CQNMsg& m) {
        if (box(m)) {
            m.m_nX = static_cast<short>(m.m_nX - kOldBoxGrowth);
            m.m_nY = static_cast<short>(m.m_nY - kOldBoxGrowth);
            m.m_nCx = static_cast<short>(m.m_nCx + 2 * kOldBoxGrowth);
            m.m_nCy = static_cast<short>(m.m_nCy + 2 * kOldBoxGrowth);
        } else if (lowered(m)) {
            m.m_nY = static_cast<short>(m.m_nY - 3);
        }
    };
    // No undo step of its own: an earlier pending one would undo part of this. It goes
    // before the page symbols change too.
    ChangeMapped(*this, MainSystem(), old, convert);
    std::vector<CQNMsg*> onPages;
    for (int p = 0; p < m_arrPage.GetSize(); ++p) {
        CQNPage* pPage = m_arrPage.GetAt(p);
        for (short i = 0; pPage && i < pPage->GetMsgNum(); ++i)
            if (CQNMsg* pMsg = pPage->GetMsg(i); pMsg && old(*pMsg)) onPages.push_back(pMsg);
    }
    if (!onPages.empty()) DropObjectBackups();
    for (CQNMsg* pMsg : onPages) convert(*pMsg);
}
