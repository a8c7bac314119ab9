// Commands on the score as a whole: hiding the selected staves from every line and
// showing them again, filling a metronome mark, switching the drum kit of the drum
// staves, recolouring the chord symbols, showing selected notes on the staff above or
// below, and re-spacing a measure column around a note.
#include <algorithm>
#include <cstring>
#include <vector>

#include "editing/SelectionCommand.h"
#include "model/ErrorHandling.h"
#include "model/QNBlock.h"
#include "model/MappedChange.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/SelRect.h"
#include "model/StreamRecords.h"
#include "notation/DrumKit.h"
#include "notation/PitchContext.h"
#include "render/DrawAdapters.h"

namespace {

constexpr BYTE kDrumLines = 2;

// A metronome glyph code: 0 to 4 plain glyphs 1 to 5, 5 to 8 dotted glyphs 2 to 5.
// False for any other code.
bool TempoGlyph(int nCode, short& nGlyph, BYTE& byDot) {
    if (nCode >= 0 && nCode <= 4) {
        nGlyph = static_cast<short>(nCode + 1);
        byDot = 0;
        return true;
    }
    if (nCode >= 5 && nCode <= 8) {
        nGlyph = static_cast<short>(nCode - 3);
        byDot = 1;
        return true;
    }
    return false;
}

}  // namespace

void CQNDoc::StaffHide() {
    CQNSystem* pScore = MainSystem();
    if (!pScore) return;
    std::vector<CQNStaff*> hidden;
    for (short i = 0; i < pScore->GetStaffNum(); ++i)
        if (m_bSelectAllPages || GetStaffSelStatus(i, 0)) hidden.push_back(pScore->GetStaff(i));
    const LONG step = static_cast<LONG>(m_FileInfo.m_nStaffGap) * m_nLineSpace;
    for (CQNStaff* pStaff : hidden) {
        for (short p = 0; p < GetPageNum(); ++p) {
            CQNPage* pPage = GetPage(p);
            LONG shift = 0;
            for (short b = 0; b < pPage->GetBlockNum(); ++b) {
                CQNBlock* pLine = pPage->GetBlock(b);
                OffsetRect(&pLine->m_rcBlock, 0, shift);
                // A line keeps the last staff it shows.
                if (pLine->GetStaffNum() <= 1) continue;
                const short n = pLine->DeleteStaff(pStaff);
                // No undo step of its own: an earlier pending one would put back lines
                // in places they no longer hold.
                if (n != 0) DropObjectBackups();
                shift -= step * n;
            }
            pPage->UpdateMeasXY();
        }
    }
    RepairCaret();
    m_bModified = 1;
}

void CQNDoc::StaffVisible() {
    if (!MainSystem()) return;
    // The layout drops an earlier pending step of single objects.
    UpdatePage(0);
    m_bModified = 1;
}

int CQNDoc::IsEnableStaffHide() {
    CQNPage* pPage = GetCurrentPage();
    if (!pPage) return 0;
    for (short b = 0; b < pPage->GetBlockNum(); ++b) {
        CQNBlock* pLine = pPage->GetBlock(b);
        for (int e = 0; e < m_arrSelRect.GetSize(); ++e) {
            const tagSelRect* pSel = m_arrSelRect.GetAt(e);
            if (!pSel || (pSel->m_nKind != SELRECT_BLOCK_STAFF && pSel->m_nKind != SELRECT_STAFF)) continue;
            if (pLine->GetStaffIndex(pSel->m_pStaff) >= 0) return pLine->GetStaffNum() > 1 ? 1 : 0;
        }
    }
    return 0;
}

int CQNDoc::SetBaseTempo(CQNMsg* pMark, int nGlyph1, int nTempo, int nGlyph2, tagLYRICSUNIT unit,
                         unsigned long dwOptions) {
    if (!pMark) return 0;
    BYTE bytes[tagLYRICSUNIT::kSize];
    unit.ToBytes(bytes);
    if (pMark->SetHead(tagLYRICSUNIT::kSize, bytes) != tagLYRICSUNIT::kSize) return 0;
    pMark->m_dwColor = unit.dwColor;
    // Flags word 1 would have the mark drawn from a head block of the newer layout,
    // which this record is not.
    if (pMark->m_wFlags == 1) pMark->m_wFlags = 0;
    pMark->m_nSecondTime = 0;
    short glyph = 0;
    BYTE dot = 0;
    if (TempoGlyph(nGlyph1, glyph, dot)) {
        pMark->m_nHeadType = glyph;
        pMark->m_byAccidental = dot;
    }
    pMark->m_lValue = nTempo;
    if (dwOptions & 0x2) {
        if (TempoGlyph(nGlyph2, glyph, dot)) {
            pMark->m_wLengthCode = static_cast<WORD>(glyph);
            pMark->m_byDots = dot;
        }
    } else {
        pMark->m_wLengthCode = 0xFFFF;  // the tempo number instead
    }
    if (dwOptions & 0x1) pMark->m_lNoteHeight = 1;
    if (dwOptions & 0x4) pMark->m_byParen = 1;
    pMark->m_byVoice = 2;
    m_bModified = 1;
    return 1;
}

void CQNDoc::ChangeDrumTable(short nKit, int nMode) {
    CQNSystem* pScore = MainSystem();
    for (short s = 0; pScore && s < pScore->GetStaffNum(); ++s) {
        CQNStaff* pStaff = pScore->GetStaff(s);
        DrumKitHead head;
        if (!pStaff || pStaff->m_byLineType != kDrumLines ||
            !DrumKitHead::FromBytes(pStaff->m_pHead, pStaff->m_wHeadLen, head))
            continue;
        head.nIndex = nMode == 4 ? 0 : nKit;
        // A kit outside the table changes the index only.
        if (nMode == 1 || nMode == 3 || nMode == 4) {
            if (const DrumKitEntry* pKit = DrumKitAt(head.nIndex)) {
                std::memset(head.szName, 0, sizeof head.szName);
                std::memcpy(head.szName, pKit->szKitName, strnlen(pKit->szKitName, sizeof head.szName - 1));
            }
        }
        BYTE bytes[DrumKitHead::kSize];
        head.ToBytes(bytes);
        if (pStaff->SetHead(DrumKitHead::kSize, bytes) != DrumKitHead::kSize) continue;
        // No undo step of its own: an earlier pending one would undo part of this.
        DropObjectBackups();
        if (nMode >= 2 && nMode <= 4)
            for (LONG m = 0; m < pStaff->GetMeasNum(); ++m)
                if (CQNMeas* pMeas = pStaff->GetMeas(m)) pMeas->SetParamFromDrumTable(0);
    }
    m_bModified = 1;
}

void CQNDoc::UpdateColorChordText(unsigned long dwColor) {
    CQNSystem* pScore = MainSystem();
    if (!pScore) return;
    auto recoloured = [dwColor](const CQNMsg& m) {
        return (m.m_byKind == QNMSG_OLDFRET || m.m_byKind == QNMSG_OLDCHORD || m.m_byKind == QNMSG_CHORDSYMBOL) &&
               m.m_dwColor != dwColor;
    };
    // No undo step of its own: an earlier pending one would undo part of this.
    ChangeMapped(*this, pScore, recoloured, [dwColor](CQNMsg& m) { m.m_dwColor = dwColor; });
}

void CQNDoc::ViewNoteByWhichStaff(short nVoice, int bUp) {
    int n = 0;
    if (!selcmd::Begin(*this, n)) return;
    const WORD toward = bUp ? QNFLAG_ON_STAFF_ABOVE : QNFLAG_ON_STAFF_BELOW;
    const WORD away = bUp ? QNFLAG_ON_STAFF_BELOW : QNFLAG_ON_STAFF_ABOVE;
    selcmd::ForEachSelected(*this, n, nVoice, [&](CQNMsg& p) {
        if (p.m_byKind != QNMSG_NOTE) return;
        // Shown on the other side: home first.
        if (p.m_wFlags & away)
            p.m_wFlags &= static_cast<WORD>(~(away | toward));
        else
            p.m_wFlags = static_cast<WORD>((p.m_wFlags & ~away) | toward);
    });
}

void CQNDoc::SetPakPosByNote(short nMode, CQNMsg* pMsg, short nNewX, int nSort) {
    if (!pMsg || (pMsg->m_byKind != QNMSG_NOTE && pMsg->m_byKind != QNMSG_REST && pMsg->m_byKind != QNMSG_CHORD))
        return;
    if (!IsEnoughMemory(1000000)) return;
    CQNMeas* pMeas = pitch::ParentMeas(*pMsg);
    CQNStaff* pStaff = pMeas ? pMeas->GetParentStaff() : nullptr;
    CQNSystem* pScore = MainSystem();
    if (!pStaff || !pScore) return;
    const short oldX = pMsg->m_nX;
    const short nIndex = pStaff->GetMeasIndex(pMeas);
    // x is in 1/256 of the measure.
    nNewX = std::clamp<short>(nNewX, 0, 256);
    ResetBackup();
    std::vector<CQNMeas*> column;
    bool bOssia = false;
    for (int i = 0; i < pScore->m_arrOssiaStaff.GetSize(); ++i) bOssia = bOssia || pScore->m_arrOssiaStaff.GetAt(i) == pStaff;
    if (bOssia) {
        column.push_back(pMeas);
    } else {
        for (short s = 0; s < pScore->GetStaffNum(); ++s)
            if (CQNMeas* m = pScore->GetStaff(s) ? pScore->GetStaff(s)->GetMeas(nIndex) : nullptr) column.push_back(m);
    }
    // Every measure of the column is backed up before any moves: one that cannot be
    // leaves the column as it was.
    for (CQNMeas* m : column)
        if (!m->ObjectBackup()) return;
    for (CQNMeas* m : column) {
        m->SetPakPosByNote(nMode, oldX, nNewX, nSort);
        // A symbol moved past another changes the time order.
        SettleMeasAsRead(*m);
    }
    m_bModified = 1;
}
