// Rescaling a document to another resolution: the staff metrics, the page setup, every
// symbol, measure, page and line. Horizontal device units follow the x resolution,
// vertical ones the y resolution; heights of notes on the staff move in whole half
// line spacings so that a note stays on its line or space.
#include <cstring>

#include "chords/ChordSymbol.h"
#include "editing/SelectionCommand.h"
#include "model/ByteOrder.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/StreamRecords.h"

short g_nPrevLineSpacing = 0;

namespace {

short Cut16(LONG v) { return static_cast<short>(v); }

// The factors of one rescale.
struct Rescaler {
    LONG newX, oldX, newY, oldY;  // resolutions
    LONG newH, oldH;              // staff heights
    LONG newHalf, oldHalf;        // half line spacings

    short X(short v) const { return Cut16(MulDiv(v, newX, oldX)); }
    short Y(short v) const { return Cut16(MulDiv(v, newY, oldY)); }
    LONG X32(LONG v) const { return MulDiv(v, newX, oldX); }
    LONG Y32(LONG v) const { return MulDiv(v, newY, oldY); }
    LONG H32(LONG v) const { return oldH > 0 ? MulDiv(v, newH, oldH) : v; }
    short H(short v) const { return Cut16(H32(v)); }
    // Whole half spacings: v / old half * new half, truncating.
    short Half(short v) const { return oldHalf > 0 ? Cut16(v / oldHalf * newHalf) : Y(v); }
};

bool IsLineLike(BYTE kind) {
    switch (kind) {
        case 4: case 6: case 13: case 16: case 17: case 24: case 33:
        case 38: case 39: case 40: case 41: case 68:
            return true;
        default:
            return false;
    }
}

void ScaleObjectValues(CQNMsg& m, const Rescaler& r) {
    m.m_nValue = r.X(m.m_nValue);
    m.m_lValue = r.Y32(m.m_lValue);
}

void ScaleCustomSymbol(CQNMsg& m, const Rescaler& r, bool bPageLevel) {
    if (bPageLevel) m.m_nX = r.X(m.m_nX);
    m.m_nCx = r.X(m.m_nCx);
    m.m_nY = r.Y(m.m_nY);
    m.m_nCy = r.Y(m.m_nCy);
    m.MakeMsgCtrlPoint();
    m.ModifyCustomSymbol(0);
}

// A MIDI event or timed symbol under a symbol of a measure: its x is its time in the
// measure, in 256ths of the measure's length, not a length on the device.
bool IsPlacedInTime(const CQNMsg& m) {
    return m.m_byParentType == QNOBJ_MSG && (m.m_byKind == QNMSG_MIDIEVENT || m.m_byKind == QNMSG_TIMED);
}

// A symbol of the score system's map.
void ScaleMapSymbol(CQNMsg& m, const Rescaler& r) {
    const bool bPageLevel = m.m_pPage != nullptr;
    const bool bInMeasure = m.m_byParentType == QNOBJ_MEAS;
    switch (m.m_byKind) {
        case 1:   // note
        case 3:   // rest
        case 20:  // beam
        case 37:  // chord
        {
            // Notes and rests stay on their line or space; beams and chords follow
            // the staff height.
            const bool bOnStaff = m.m_byKind == 1 || m.m_byKind == 3;
            m.m_nY = bOnStaff ? r.Half(m.m_nY) : r.H(m.m_nY);
            m.m_nCy = bOnStaff ? r.Half(m.m_nCy) : r.H(m.m_nCy);
            m.m_lNoteHeight = r.H32(m.m_lNoteHeight);
            m.m_nAcciGap = r.X(m.m_nAcciGap);
            m.m_nDotGap = r.X(m.m_nDotGap);
            return;
        }
        case 9:   // tie
        case 10:  // slur
            return;
        case 18:  // tuplet
            m.m_nX = r.X(m.m_nX);
            m.m_nCx = r.X(m.m_nCx);
            m.m_nY = r.Y(m.m_nY);
            m.m_nCy = r.Y(m.m_nCy);
            m.m_nAcciGap = r.X(m.m_nAcciGap);
            m.m_nStemDraw = r.Y(m.m_nStemDraw);
            m.m_nMarkGap = r.Y(m.m_nMarkGap);
            return;
        case 19:  // hairpin
            if (!bInMeasure) m.m_nX = r.X(m.m_nX);
            if (bInMeasure) {
                // The apex stays on its line or space; the two legs' offsets from it
                // (second y and the 32-bit value, of opposite signs) are sizes and take
                // the same factor, so that an even opening stays even.
                m.m_nCx = r.X(m.m_nCx);
                m.m_nY = r.Half(m.m_nY);
                m.m_nCy = r.Y(m.m_nCy);
            } else {
                m.m_nY = r.Y(m.m_nY);
                m.m_nCy = r.Y(m.m_nCy);
            }
            ScaleObjectValues(m, r);
            return;
        case 22:
        case 23:  // old chord forms
            m.m_nY = r.Y(m.m_nY);
            return;
        case 25:  // lyric
            m.m_nX = r.X(m.m_nX);
            return;
        case 43:  // ornament shape
            if (bPageLevel) {
                m.m_nX = r.X(m.m_nX);
                m.m_nCx = r.X(m.m_nCx);
                m.m_nCy = r.X(m.m_nCy);
                m.m_nY = r.Y(m.m_nY);
                m.m_nValue = r.Y(m.m_nValue);
            } else {
                m.m_nCx = r.X(m.m_nCx);
                m.m_nCy = r.X(m.m_nCy);
                m.m_nY = r.Y(m.m_nY);
            }
            return;
        case 44:  // multi-measure rest
            m.m_nY = r.Y(m.m_nY);
            m.m_nCy = r.Y(m.m_nCy);
            return;
        case 46:  // free slur
            if (!bInMeasure) m.m_nX = r.X(m.m_nX);
            m.m_nCx = r.X(m.m_nCx);
            m.m_nY = r.Y(m.m_nY);
            m.m_nCy = r.Y(m.m_nCy);
            ScaleObjectValues(m, r);
            return;
        case 69:  // chord symbol
            if (m.m_byParentType == QNOBJ_MSG) m.m_nX = r.X(m.m_nX);
            m.m_nY = r.Y(m.m_nY);
            if (auto* pChord = dynamic_cast<CChordSymbol*>(&m)) {
                pChord->m_FretBoard.m_nX = r.X(pChord->m_FretBoard.m_nX);
                pChord->m_FretBoard.m_nY = r.Y(pChord->m_FretBoard.m_nY);
                if (pChord->m_pRhythm) {
                    pChord->m_pRhythm->m_nX = r.X(pChord->m_pRhythm->m_nX);
                    pChord->m_pRhythm->m_nY = r.Y(pChord->m_pRhythm->m_nY);
                }
            }
            return;
        case 80:  // custom symbol
            ScaleCustomSymbol(m, r, bPageLevel);
            return;
        default:
            break;
    }
    if (IsLineLike(m.m_byKind)) {
        if (bPageLevel) m.m_nX = r.X(m.m_nX);
        m.m_nCx = r.X(m.m_nCx);
        m.m_nY = r.Y(m.m_nY);
        m.m_nCy = r.Y(m.m_nCy);
        return;
    }
    if (bInMeasure && !bPageLevel) {
        m.m_nCx = r.X(m.m_nCx);
        m.m_nY = r.Half(m.m_nY);
        m.m_nCy = r.Half(m.m_nCy);
    } else {
        if (!IsPlacedInTime(m)) m.m_nX = r.X(m.m_nX);
        m.m_nCx = r.X(m.m_nCx);
        m.m_nY = r.Y(m.m_nY);
        m.m_nCy = r.Y(m.m_nCy);
    }
}

// A symbol held by a page (or the document's title).
void ScalePageSymbol(CQNMsg& m, const Rescaler& r) {
    switch (m.m_byKind) {
        case 80:
            ScaleCustomSymbol(m, r, true);
            return;
        case 43:
            m.m_nX = r.X(m.m_nX);
            m.m_nCx = r.X(m.m_nCx);
            m.m_nY = r.Y(m.m_nY);
            m.m_nValue = r.Y(m.m_nValue);
            return;
        default:
            break;
    }
    m.m_nX = r.X(m.m_nX);
    m.m_nCx = r.X(m.m_nCx);
    m.m_nY = r.Y(m.m_nY);
    m.m_nCy = r.Y(m.m_nCy);
    if (m.m_byKind == 19 || m.m_byKind == 46) ScaleObjectValues(m, r);
}

// A line's lyric offset beyond any page: the lowest of no offsets (0x7FFF), as an import
// leaves it for a verse none of the line's measures sings, or such a value wrapped round
// by an earlier rescale. It is no place, and no resolution moves it: scaled up, it would
// wrap round to some place near the staff, and the rescale back would not undo that.
bool IsNoLyricPlace(short v) { return v >= 16384 || v <= -16384; }

// The lyric line offsets of a measure's head block; unset entries stay unset.
void ScaleLyricOffsets(CQNMeas& meas, const Rescaler& r) {
    if (!meas.m_pHead) return;
    const int n = meas.m_wHeadLen / 2;
    for (int i = 0; i < n; ++i) {
        BYTE* p = meas.m_pHead + 2 * i;
        const short v = static_cast<short>(GetLE16(p));
        if (v == kLyricYUnset || IsNoLyricPlace(v)) continue;
        PutLE16(p, static_cast<WORD>(r.Y(v)));
    }
}

void ScaleMeasure(CQNMeas& meas, const Rescaler& r, bool bOssia) {
    meas.m_nContentX = r.X(meas.m_nContentX);
    meas.m_nStaffY = r.Y(meas.m_nStaffY);
    if (!bOssia) {
        meas.m_nWidth = r.X(meas.m_nWidth);
        meas.m_nEndingTextX = r.X(meas.m_nEndingTextX);
        meas.m_nEndingTextY = r.Y(meas.m_nEndingTextY);
        meas.m_lValue = r.Y32(meas.m_lValue);
    }
    ScaleLyricOffsets(meas, r);
}

void ScalePageFrame(RECT& rc, int nNewX, int nNewY, int nOldX, int nOldY) {
    rc.top = MulDiv(rc.top, nNewY, nOldY);
    rc.bottom = MulDiv(rc.bottom, nNewY, nOldY);
    rc.left = MulDiv(rc.left, nNewX, nOldX);
    rc.right = MulDiv(rc.right, nNewX, nOldX);
}

// A line's own places at another resolution; its measures are laid out from them by
// the caller.
void ScaleLine(CQNBlock& line, int nNewX, int nNewY, int nOldX, int nOldY) {
    const auto sx = [&](LONG v) { return MulDiv(v, nNewX, nOldX); };
    const auto sy = [&](LONG v) { return MulDiv(v, nNewY, nOldY); };
    line.m_nIndent = Cut16(sx(line.m_nIndent));
    line.m_rcBlock.top = sy(line.m_rcBlock.top);
    line.m_rcBlock.bottom = sy(line.m_rcBlock.bottom);
    line.m_rcBlock.left = sx(line.m_rcBlock.left);
    line.m_rcBlock.right = sx(line.m_rcBlock.right);
    for (int i = 0; i < line.m_arrStaffY.GetSize(); ++i)
        line.m_arrStaffY[i] = static_cast<WORD>(sy(static_cast<short>(line.m_arrStaffY[i])));
    for (int i = 0; i < line.m_arrMeasX.GetSize(); ++i)
        line.m_arrMeasX[i] = static_cast<WORD>(sx(static_cast<short>(line.m_arrMeasX[i])));
    for (int i = 0; i < line.m_arrChordPos.GetSize(); ++i)
        if (tagCHORDPOS* pPos = line.m_arrChordPos.GetAt(i)) pPos->nChordPos = Cut16(sy(pPos->nChordPos));
    for (int i = 0; i < line.m_arrStaffNamePt.GetSize(); ++i) {
        if (POINT* pt = line.m_arrStaffNamePt.GetAt(i)) {
            pt->x = sx(pt->x);
            pt->y = sy(pt->y);
        }
    }
}

}  // namespace

void CQNDoc::UpdatePosLogicDot(POINT ptOldDpi, POINT ptNewDpi) {
    // A resolution read from a file may be 0 or negative: there is nothing to scale by.
    if (ptOldDpi.x <= 0 || ptOldDpi.y <= 0 || ptNewDpi.x <= 0 || ptNewDpi.y <= 0) return;
    Rescaler r{};
    r.newX = ptNewDpi.x;
    r.oldX = ptOldDpi.x;
    r.newY = ptNewDpi.y;
    r.oldY = ptOldDpi.y;
    r.oldH = m_nStaffHeight;
    r.oldHalf = m_nLineSpace / 2;

    m_nStaffHeight = StaffPixels(m_nStaffPoint, ptNewDpi.y);
    g_nPrevLineSpacing = m_nLineSpace;
    m_nLineSpace = static_cast<short>(m_nStaffHeight >> 2);
    m_nFontSize = static_cast<short>(MulDiv(28, m_nStaffHeight, 32));
    g_nLineSpacing = m_nLineSpace;
    r.newH = m_nStaffHeight;
    r.newHalf = m_nLineSpace / 2;
    m_FileInfo.UpdateLogicDoc(ptOldDpi, ptNewDpi);

    // Each slot of the map answers only the symbol placed in it, so every symbol is
    // met once.
    CQNSystem* pSystem = m_arrSystem.GetSize() > 0 ? m_arrSystem.GetAt(0) : nullptr;
    if (pSystem) {
        for (int k = 1; k < pSystem->m_arrMsgMap.GetSize(); ++k)
            if (CQNMsg* pMsg = pSystem->GetMsgFromMap(static_cast<DWORD>(k))) ScaleMapSymbol(*pMsg, r);
    }

    for (int p = 0; p < m_arrPage.GetSize(); ++p) {
        CQNPage* pPage = m_arrPage.GetAt(p);
        if (!pPage) continue;
        for (short i = 0; i < pPage->GetMsgNum(); ++i) {
            CQNMsg* pMsg = pPage->GetMsg(i);
            // A page-level symbol the map holds was rescaled with the map already.
            if (!pMsg || (pSystem && pMsg->m_dwKey && pSystem->GetMsgFromMap(pMsg->m_dwKey) == pMsg)) continue;
            ScalePageSymbol(*pMsg, r);
        }
    }
    m_TitleMsg.m_nX = r.X(m_TitleMsg.m_nX);
    m_TitleMsg.m_nCx = r.X(m_TitleMsg.m_nCx);
    m_TitleMsg.m_nY = r.Y(m_TitleMsg.m_nY);
    m_TitleMsg.m_nCy = r.Y(m_TitleMsg.m_nCy);

    if (pSystem) {
        auto staff = [&](CQNStaff* pStaff, bool bOssia) {
            if (!pStaff) return;
            for (LONG m = 0;; ++m) {
                CQNMeas* pMeas = pStaff->GetMeas(m);
                if (!pMeas) break;
                ScaleMeasure(*pMeas, r, bOssia);
            }
        };
        for (short i = 0; i < pSystem->GetStaffNum(); ++i) staff(pSystem->GetStaff(i), false);
        for (int i = 0; i < pSystem->m_arrOssiaStaff.GetSize(); ++i) staff(pSystem->m_arrOssiaStaff.GetAt(i), true);
    }

    for (int p = 0; p < m_arrPage.GetSize(); ++p)
        if (CQNPage* pPage = m_arrPage.GetAt(p))
            pPage->UpdateLogicDot(ptNewDpi.x, ptNewDpi.y, ptOldDpi.x, ptOldDpi.y);

    // What the undo step holds of the score follows it, so that an undo or redo after
    // passes at other resolutions puts back copies that fit the score they come back
    // into (the symbols of measure copies are the map's, rescaled above).
    StepCopyWalk walk;
    walk.meas = [&r](CQNMeas& meas, bool bOssia) {
        ScaleMeasure(meas, r, bOssia);
        // The score's own measures have their place and box laid out again from their
        // lines, above; a copy comes back into a line that may not be, and a copy taken
        // at another resolution would keep that resolution's box.
        meas.m_nMeasX = r.X(meas.m_nMeasX);
        meas.m_rcMeas = RECT{r.X32(meas.m_rcMeas.left), r.Y32(meas.m_rcMeas.top), r.X32(meas.m_rcMeas.right),
                             r.Y32(meas.m_rcMeas.bottom)};
    };
    // A line copy shares its staves with the line in the score: laying their measures out
    // from the copy's places would give the score's measures the places of another state.
    walk.line = [&](CQNBlock& line) { ScaleLine(line, ptNewDpi.x, ptNewDpi.y, ptOldDpi.x, ptOldDpi.y); };
    walk.pageFrame = [&](RECT& rc) { ScalePageFrame(rc, ptNewDpi.x, ptNewDpi.y, ptOldDpi.x, ptOldDpi.y); };
    walk.pageSymbol = [&](CQNMsg& msg) {
        if (!(pSystem && msg.m_dwKey && pSystem->GetMsgFromMap(msg.m_dwKey) == &msg)) ScalePageSymbol(msg, r);
    };
    walk.whole = [ptNewDpi](CQNDoc& doc) { doc.SetResolution(ptNewDpi); };
    WalkStepCopies(walk);
    m_FileInfoBackup.UpdateLogicDoc(ptOldDpi, ptNewDpi);
}

void CQNDoc::SetResolution(POINT ptDpi) {
    CQNCtrlTool& settings = m_CtrlTool;
    if (ptDpi.x <= 0 || ptDpi.y <= 0 || (settings.m_lDpiX == ptDpi.x && settings.m_lDpiY == ptDpi.y)) return;
    const POINT ptOld{settings.m_lDpiX, settings.m_lDpiY};
    settings.m_lDpiX = ptDpi.x;
    settings.m_lDpiY = ptDpi.y;
    UpdatePosLogicDot(ptOld, ptDpi);
}

void CQNPage::UpdateLogicDot(int nNewX, int nNewY, int nOldX, int nOldY) {
    if (nOldX <= 0 || nOldY <= 0) return;
    ScalePageFrame(m_rcPage, nNewX, nNewY, nOldX, nOldY);
    for (int i = 0; i < m_arrBlock.GetSize(); ++i)
        if (CQNBlock* pBlock = m_arrBlock.GetAt(i)) pBlock->UpdateLogicDot(nNewX, nNewY, nOldX, nOldY);
    for (int i = 0; i < m_arrOssiaBlock.GetSize(); ++i)
        if (CQNBlock* pBlock = m_arrOssiaBlock.GetAt(i)) pBlock->UpdateLogicDot(nNewX, nNewY, nOldX, nOldY);
}

void CQNBlock::UpdateLogicDot(int nNewX, int nNewY, int nOldX, int nOldY) {
    if (nOldX <= 0 || nOldY <= 0) return;
    ScaleLine(*this, nNewX, nNewY, nOldX, nOldY);
    UpdateMeasXY(0, 0, 0);
}

// ---- a new staff height -------------------------------------------------------------------

namespace {

// A symbol of the score system's map for a new staff height (only the H factors and
// half steps of the rescaler are set).
void ScaleMapSymbolToHeight(CQNMsg& m, const Rescaler& r) {
    switch (m.m_byKind) {
        case QNMSG_NOTE:
        case QNMSG_REST:
        case QNMSG_BEAM:
        case QNMSG_CHORD: {
            const bool bOnStaff = m.m_byKind == QNMSG_NOTE || m.m_byKind == QNMSG_REST;
            m.m_nY = bOnStaff ? r.Half(m.m_nY) : r.H(m.m_nY);
            m.m_nCy = bOnStaff ? r.Half(m.m_nCy) : r.H(m.m_nCy);
            m.m_nStemDraw = r.H(m.m_nStemDraw);
            m.m_nMarkGap = r.H(m.m_nMarkGap);
            m.m_nAcciGap = r.H(m.m_nAcciGap);
            m.m_nDotGap = r.H(m.m_nDotGap);
            m.m_lNoteHeight = r.H32(m.m_lNoteHeight);
            return;
        }
        case QNMSG_TUPLET:
            return;
        case QNMSG_OLDFRET:
        case QNMSG_OLDCHORD:
        case QNMSG_CHORDSYMBOL:
            m.m_nY = r.H(m.m_nY);
            return;
        default:
            if (m.m_byParentType == QNOBJ_MEAS) m.m_nY = r.H(m.m_nY);
            return;
    }
}

}  // namespace

void CQNDoc::UpdatePosYA(int nHeight) {
    if (nHeight == m_nStaffHeight) return;
    // Heights are whole multiples of 8, so that half a line spacing is never 0.
    if (nHeight < 8 || nHeight % 8 != 0 || nHeight > 0x7FF8) return;
    // No undo step of its own: an earlier pending one would put back symbols at the
    // old height.
    DropObjectBackups();
    Rescaler r{};
    r.newX = r.oldX = r.newY = r.oldY = 1;
    r.oldH = m_nStaffHeight;
    r.newH = nHeight;
    const short nOldSpace = m_nLineSpace;
    r.oldHalf = nOldSpace / 2;
    m_nLineSpace = static_cast<short>(nHeight >> 2);
    r.newHalf = m_nLineSpace / 2;
    m_nFontSize = static_cast<short>(MulDiv(28, nHeight, 32));
    g_nLineSpacing = m_nLineSpace;

    if (CQNSystem* pSystem = m_arrSystem.GetSize() > 0 ? m_arrSystem.GetAt(0) : nullptr) {
        for (int k = 1; k < pSystem->m_arrMsgMap.GetSize(); ++k)
            if (CQNMsg* pMsg = pSystem->GetMsgFromMap(static_cast<DWORD>(k))) ScaleMapSymbolToHeight(*pMsg, r);
    }
    m_nStaffHeight = static_cast<short>(nHeight);
    for (int p = 0; p < m_arrPage.GetSize(); ++p)
        if (CQNPage* pPage = m_arrPage.GetAt(p)) pPage->UpdateFontSize(nOldSpace, m_nLineSpace);
    // Places move by whole half spacings, truncating: two notes at one x may come to one
    // height or change sides, and a read orders them by height. Every measure is timed
    // again as its save reads back.
    selcmd::ForEachScoreMeasure(*this, [](CQNMeas& meas) { SettleMeasAsRead(meas); });
    m_bModified = 1;
}

void CQNPage::UpdateFontSize(int nOldSpacing, int nNewSpacing) {
    LONG nShift = 0;
    for (int i = 0; i < m_arrBlock.GetSize(); ++i) {
        CQNBlock* pBlock = m_arrBlock.GetAt(i);
        if (!pBlock) continue;
        OffsetRect(&pBlock->m_rcBlock, 0, nShift);
        const LONG nBottom = pBlock->m_rcBlock.bottom;
        pBlock->UpdateFontSize(nOldSpacing, nNewSpacing);
        nShift += pBlock->m_rcBlock.bottom - nBottom;
    }
    for (int i = 0; i < m_arrOssiaBlock.GetSize(); ++i)
        if (CQNBlock* pBlock = m_arrOssiaBlock.GetAt(i)) pBlock->UpdateFontSize(nOldSpacing, nNewSpacing);
}

void CQNBlock::UpdateFontSize(int nOldSpacing, int nNewSpacing) {
    const int a = nOldSpacing / 2;
    const int b = nNewSpacing / 2;
    if (a <= 0 || nOldSpacing <= 0) return;
    CWordArray old;
    old.Copy(m_arrStaffY);
    const int nLines = GetStaffNum() > 0 && GetStaff(0) ? GetStaff(0)->m_byLines : 5;
    for (int i = 0; i < m_arrStaffY.GetSize(); ++i) {
        const int y = i == 0 ? (nLines - 1) * nNewSpacing
                             : StaffY(i - 1) + (static_cast<short>(old[i]) - static_cast<short>(old[i - 1])) / a * b;
        m_arrStaffY[i] = static_cast<WORD>(y);
    }
    for (int i = 0; i < m_arrChordPos.GetSize(); ++i)
        if (tagCHORDPOS* p = m_arrChordPos.GetAt(i)) p->nChordPos = Cut16(MulDiv(p->nChordPos, nNewSpacing, nOldSpacing));
    // Cross-staff notes follow the new staff distance without backups: a new staff
    // height takes no undo step, and has dropped the pending one of single objects.
    UpdateMeasXY(1, 1, 0);
}
