// Turning a page point given by the host into what lies under it: a line, staff,
// measure, note, handle or ending, and making the find current. Points are in the frame
// of the current page's line rectangles; a measure-relative point has x from the
// measure's left edge in its line and y from its staff's bottom line.
//
// Out-parameters (indices, relative points, parts) are written only when something is
// found, unless an operation says otherwise.
#include <cstdlib>

#include "editing/NearestLine.h"
#include "model/QNBlock.h"
#include "model/QNCtrlPoint.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/SharedHelpers.h"
#include "notation/DrumKit.h"

namespace {

CQNDoc* OwnerDoc(const CQNObject& obj) {
    const CQNSystem* pSystem = obj.m_pSystem;
    return pSystem && CQNSystem::IsLive(pSystem) ? pSystem->m_pDoc : nullptr;
}

// Distance of a point's y from the nearer edge of a line, also when the point lies
// inside it. Taken in 64 bits: far points must not wrap round to a near distance.
int EdgeDistance(const CQNBlock& block, LONG y) {
    const long long top = std::llabs(static_cast<long long>(block.m_rcBlock.top) - y);
    const long long bottom = std::llabs(static_cast<long long>(block.m_rcBlock.bottom) - y);
    return static_cast<int>(ClampToLong(top < bottom ? top : bottom));
}

// A shown measure's point relative to its left edge and its staff's bottom line.
POINT MeasRelative(const tagSHOWNMEAS& m, POINT pt) {
    const CQNBlock* pBlock = m.pBlock;
    return RelativeTo(pt, static_cast<long long>(pBlock->m_rcBlock.left) + pBlock->MeasX(m.nCol),
                      static_cast<long long>(pBlock->m_rcBlock.top) + pBlock->StaffY(m.nStaff));
}

// Every hit test starts from the page at the current page index; null without one.
CQNPage* RefreshCurrentPage(CQNDoc& doc) {
    doc.m_pCurPage = doc.m_nCurPage >= 0 && doc.m_nCurPage < doc.m_arrPage.GetSize() ? doc.m_arrPage.GetAt(doc.m_nCurPage)
                                                                                      : nullptr;
    return doc.m_pCurPage;
}

// A measure of a line becomes current; the page index stays.
void MakeCurrent(CQNDoc& doc, CQNBlock* pBlock, short nBlock, short nStaff, CQNStaff* pStaff, short nCol,
                 CQNMeas* pMeas) {
    doc.m_pCurMeas = pMeas;
    doc.m_pCurBlock = pBlock;
    doc.m_nCurBlock = nBlock;
    doc.m_nCurStaff = nStaff;
    doc.m_pCurStaff = pStaff;
    doc.m_nCurMeas = nCol;
    doc.m_nCaretMeasNo = static_cast<short>(pBlock->m_nFirstMeas + nCol + 1);
}

void MakeCurrent(CQNDoc& doc, const tagSHOWNMEAS& m) {
    MakeCurrent(doc, m.pBlock, m.nBlock, m.nStaff, m.pStaff, m.nCol, m.pMeas);
}

}  // namespace

CQNSystem* CQNDoc::GetPointedSystem(tagPOINT pt) {
    CQNPage* pPage = RefreshCurrentPage(*this);
    if (!pPage) return nullptr;
    m_pCurBlock = pPage->GetBlockFromPoint(pt, nullptr);
    m_pCurSystem = m_pCurBlock ? m_pCurBlock->m_pSystem : nullptr;
    return m_pCurSystem;
}

CQNStaff* CQNDoc::GetPointedStaff(tagPOINT pt) {
    if (!GetPointedSystem(pt) || !m_pCurBlock) return nullptr;
    CQNMeas* pMeas = m_pCurBlock->GetMeasFromPoint(pt, nullptr, nullptr, nullptr);
    if (!pMeas) return nullptr;
    m_pCurMeas = pMeas;
    m_pCurStaff = pMeas->GetParentStaff();
    return m_pCurStaff;
}

CQNBlock* NearestLine(CQNPage& page, POINT pt, int bOssiaSpan, short* pIndex) {
    // The nearest ossia line (among those whose span holds x, with bOssiaSpan), and the
    // nearest line; the first of equally near ones wins.
    CQNBlock* pOssia = nullptr;
    int nOssia = 0, dOssia = 0;
    for (int i = 0; i < page.m_arrOssiaBlock.GetSize(); ++i) {
        CQNBlock* pBlock = page.m_arrOssiaBlock.GetAt(i);
        if (!pBlock) continue;
        if (bOssiaSpan && (pt.x < pBlock->m_rcBlock.left || pt.x > pBlock->m_rcBlock.right)) continue;
        const int d = EdgeDistance(*pBlock, pt.y);
        if (!pOssia || d < dOssia) {
            pOssia = pBlock;
            nOssia = i;
            dOssia = d;
        }
    }
    CQNBlock* pNormal = nullptr;
    int nNormal = 0, dNormal = 0;
    for (int i = 0; i < page.m_arrBlock.GetSize(); ++i) {
        CQNBlock* pBlock = page.m_arrBlock.GetAt(i);
        if (!pBlock) continue;
        const int d = EdgeDistance(*pBlock, pt.y);
        if (!pNormal || d < dNormal) {
            pNormal = pBlock;
            nNormal = i;
            dNormal = d;
        }
    }
    // An ossia line wins an equal distance.
    const bool bOssia = pOssia && (!pNormal || dOssia <= dNormal);
    if (pIndex) *pIndex = static_cast<short>(bOssia ? nOssia : nNormal);
    return bOssia ? pOssia : pNormal;
}

CQNMeas* CQNDoc::GetPointedNearMeas(tagPOINT pt, tagPOINT* pRelative, int bMakeCurrent, CQNBlock** ppBlock) {
    CQNPage* pPage = RefreshCurrentPage(*this);
    if (!pPage) return nullptr;
    short nIndex = 0;
    CQNBlock* pBlock = NearestLine(*pPage, pt, 1, &nIndex);
    if (!pBlock) return nullptr;
    POINT rel{0, 0};
    int nStaff = 0, nCol = 0;
    CQNMeas* pMeas = pBlock->GetNearMeasFromPoint(pt, &rel, &nStaff, &nCol);
    if (!pMeas) return nullptr;
    if (pRelative) *pRelative = rel;
    if (ppBlock) *ppBlock = pBlock;
    if (bMakeCurrent) {
        MakeCurrent(*this, pBlock, nIndex, static_cast<short>(nStaff),
                    pMeas->GetParentStaff(), static_cast<short>(nCol), pMeas);
        m_pCurSystem = pMeas->m_pSystem;
        m_nCurSystem = 0;  // lines and ossia lines both show the score system
    }
    return pMeas;
}

CQNMeas* CQNDoc::GetPointedMeas(tagPOINT pt, tagPOINT* pRelative, int bMakeCurrent, CQNBlock** ppBlock) {
    return GetPointedNearMeas(pt, pRelative, bMakeCurrent, ppBlock);
}

CQNMsg* CQNDoc::GetPointedNoteMsg(tagPOINT pt, unsigned char byVoice) {
    CQNPage* pPage = RefreshCurrentPage(*this);
    if (!pPage) return nullptr;
    CQNMsg* pHit = nullptr;
    ForEachShownMeas(*pPage, [&](const tagSHOWNMEAS& m) {
        pHit = m.pMeas->GetPointedNoteMsg(MeasRelative(m, pt), byVoice);
        if (!pHit) return false;
        // Members of chords and beams are found through them: the measure's test
        // recorded the enclosing ones in the document that owns the symbol.
        if (!m.bOssia) {
            const CQNDoc* pOwner = OwnerDoc(*m.pMeas);
            m_pPointedBeam = pOwner ? pOwner->m_pPointedBeam : nullptr;
            m_pPointedChord = pOwner ? pOwner->m_pPointedChord : nullptr;
        }
        MakeCurrent(*this, m);
        return true;
    });
    return pHit;
}

CQNMsg* CQNDoc::GetCtrlPointedMsg(tagPOINT pt, unsigned char byVoice, int bMakeCurrent, tagPOINT pt2) {
    CQNPage* pPage = RefreshCurrentPage(*this);
    if (!pPage) return nullptr;
    // Ties and slurs keep their handles in view coordinates.
    g_ptTieSlurHit = MovedPoint(pt, pPage->m_rcPage.left, pPage->m_rcPage.top);
    CQNMsg* pHit = nullptr;
    ForEachShownMeas(*pPage, [&](const tagSHOWNMEAS& m) {
        pHit = m.pMeas->GetCtrlPointedMsg(MeasRelative(m, pt), byVoice, 0, pt2);
        if (!pHit) return false;
        if (bMakeCurrent) {
            const CQNDoc* pOwner = OwnerDoc(*m.pMeas);
            m_pPointedBeam = pOwner ? pOwner->m_pPointedBeam : nullptr;
            m_pPointedChord = pOwner ? pOwner->m_pPointedChord : nullptr;
            MakeCurrent(*this, m);
        }
        return true;
    });
    if (pHit) return pHit;
    return pPage->GetCtrlPointedMsg(pt, byVoice, pt2);
}

CQNBlock* CQNDoc::GetCtrlPointedStaff(tagPOINT pt, short* pStaff, int bMakeCurrent) {
    CQNPage* pPage = RefreshCurrentPage(*this);
    if (!pPage) return nullptr;
    short nStaff = -1;
    CQNBlock* pBlock = pPage->GetCtrlPointedStaff(pt, &nStaff);
    if (pStaff) *pStaff = nStaff;
    if (nStaff < 0) return nullptr;
    if (bMakeCurrent) m_pCurBlock = pBlock;
    return pBlock;
}

CQNBlock* CQNDoc::GetCtrlPointedMeas(tagPOINT pt, short* pBar, int bMakeCurrent, short* pStaff) {
    CQNPage* pPage = RefreshCurrentPage(*this);
    if (!pPage) return nullptr;
    short nBar = -1;
    CQNBlock* pBlock = pPage->GetCtrlPointedMeas(pt, &nBar, pStaff);
    if (pBar) *pBar = nBar;
    if (nBar < 0) return nullptr;
    if (bMakeCurrent) m_pCurBlock = pBlock;
    return pBlock;
}

CQNMeas* CQNDoc::GetCtrlPointedEnding(tagPOINT pt, short* pPart, int bFirstOnly) {
    CQNPage* pPage = RefreshCurrentPage(*this);
    if (!pPage) return nullptr;
    CQNMeas* pFound = nullptr;
    ForEachShownMeas(*pPage, [&](const tagSHOWNMEAS& m) {
        if (m.bOssia) return true;  // ossia lines come last and are not searched
        CQNMeas* pMeas = m.pMeas;
        // Ending handles are kept from the staff's top line: one staff height up.
        const int nRaise = MulDiv(4 * m_nLineSpace, m.pStaff->m_nValue, 100);
        const POINT rel = MeasRelative(m, pt);
        const int nHandles = bFirstOnly ? (pMeas->m_arrCtrlPoint.GetSize() > 0 ? 1 : 0) : pMeas->m_arrCtrlPoint.GetSize();
        for (int i = 0; i < nHandles; ++i) {
            const CQNCtrlPoint* pHandle = pMeas->m_arrCtrlPoint.GetAt(i);
            if (!pHandle) continue;
            RECT r = pHandle->m_rect;
            OffsetRect(&r, 0, -nRaise);
            if (!PtInRect(&r, rel)) continue;
            // The end of an ending is dragged as a whole, whichever handle was hit.
            if (pPart) *pPart = static_cast<short>(pMeas->m_byEndingPos == 2 ? 3 : i);
            pFound = pMeas;
            return true;
        }
        return false;
    });
    return pFound;
}

CQNMeas* CQNDoc::GetPointMyMeas(tagPOINT pt, tagPOINT* pRelative) {
    CQNPage* pPage = RefreshCurrentPage(*this);
    if (!pPage) return nullptr;
    for (int i = 0; i < pPage->m_arrBlock.GetSize(); ++i) {
        CQNBlock* pBlock = pPage->m_arrBlock.GetAt(i);
        if (!pBlock || !PtInRect(&pBlock->m_rcBlock, pt)) continue;
        if (CQNMeas* pMeas = pBlock->GetMeasFromPoint(pt, pRelative, nullptr, nullptr)) return pMeas;
    }
    return nullptr;
}

BYTE CQNDoc::GetMidiKey(tagPOINT pt) {
    POINT rel{0, 0};
    CQNMeas* pMeas = GetPointMyMeas(pt, &rel);
    if (!pMeas || m_arrSystem.GetSize() == 0) return 0;
    const short x = pMeas->AbsXToMeasX(static_cast<short>(rel.x));
    if (x < 0) return 0;  // the measure's head: clef and key signature
    CQNMsg note;
    note.m_pSystem = m_arrSystem.GetAt(0);
    note.m_pParent = pMeas;
    note.m_byParentType = QNOBJ_MEAS;
    note.m_nX = x;
    note.m_byKind = QNMSG_NOTE;
    // The point is in pixels of the staff as drawn; a note's y is kept at full size.
    note.m_nY = note.InvertYbyZoom(static_cast<short>(rel.y));
    note.CalcPlayTime();
    note.UpdatePos(0);
    const CQNStaff* pStaff = pMeas->GetParentStaff();
    if (pStaff && (pStaff->m_byLineType == 2 || pStaff->m_byLineType == 3) && m_nLineSpace > 0) {
        if (const DrumKitEntry* pKit = GetDrumTable(const_cast<CQNStaff*>(pStaff))) {
            const int nStep = 2 * note.m_nY / m_nLineSpace + 13;
            note.m_nHeadType = nStep >= 0 && nStep <= 17 ? pKit->byHeadByStep[nStep] : 1;
        }
    }
    return static_cast<BYTE>(note.GetDoReMiFromPosY(pMeas->m_byClef, 0, 1));
}

CQNBlock* CQNDoc::GetBlockByMeas(CQNMeas* pMeas) {
    if (!pMeas) return nullptr;
    const CQNStaff* pStaff = pMeas->GetParentStaff();
    if (!pStaff) return nullptr;
    const short nIndex = pStaff->GetMeasIndex(pMeas);
    if (nIndex < 0) return nullptr;
    for (int p = 0; p < m_arrPage.GetSize(); ++p) {
        const CQNPage* pPage = m_arrPage.GetAt(p);
        for (int b = 0; b < pPage->m_arrBlock.GetSize(); ++b) {
            CQNBlock* pBlock = pPage->m_arrBlock.GetAt(b);
            if (pBlock->m_nFirstMeas <= nIndex && nIndex < pBlock->m_nFirstMeas + pBlock->m_nMeasCount) return pBlock;
        }
    }
    return nullptr;
}
