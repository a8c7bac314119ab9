// The end of a naming run: the first staff's chord symbols make way for the chords the
// namer chose, one symbol wherever the chord changes, on the note or rest that starts
// the measure or the half, spelled in the key, coloured by how sure the namer is, and
// carrying on the measure's accompaniment pattern.
#include <utility>
#include <vector>

#include "chordnaming/AutoCodeName.h"
#include "chordnaming/AutoStaff.h"
#include "chords/ChordSymbol.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"

namespace {

constexpr int kCodes = 16;  // chord codes 1 to 15; index 0 unused

// Semitones from the tonic to the chord's root, by code.
constexpr BYTE kMinorRootOffset[kCodes] = {0, 0, 2, 3, 5, 7, 8, 10, 2, 3, 8, 10, 7, 0, 7, 7};
constexpr BYTE kMajorRootOffset[kCodes] = {0, 0, 2, 4, 5, 7, 9, 11, 2, 4, 9, 11, 7, 0, 7, 7};

// Root numbers by pitch class: black keys as sharps, or in flat keys as flats.
constexpr short kSharpRoots[12] = {0, 1, 3, 4, 6, 7, 8, 10, 11, 13, 14, 16};
constexpr short kFlatRoots[12] = {0, 2, 3, 5, 6, 7, 9, 10, 12, 13, 15, 17};

// The suffix name a code takes in the mode; null keeps the constructed suffix.
const char* SuffixOf(bool bMinor, BYTE byCode) {
    if (bMinor) {
        switch (byCode) {
            case 1: case 4: return "m";
            case 11: case 12: return "7";
            case 13: return "m7";
            default: return nullptr;
        }
    }
    switch (byCode) {
        case 2: case 3: case 6: case 7: case 14: case 15: return "m";
        case 12: case 13: return "7";
        default: return nullptr;
    }
}

bool IsNoteOrRest(const CQNMsg& msg) { return msg.m_byKind == QNMSG_NOTE || msg.m_byKind == QNMSG_REST; }

// The chord symbols of a measure, in time order.
std::vector<CQNMsg*> ChordSymbolsOf(CQNMeas& meas) {
    std::vector<CQNMsg*> found;
    meas.ResetGetNextMsg(0, 1, 0);
    short nCursor = 0;
    while (CQNMsg* pMsg = meas.GetNextMsg(nCursor))
        if (pMsg->m_byKind == QNMSG_CHORDSYMBOL) found.push_back(pMsg);
    meas.NextMsgArray.RemoveAll();
    return found;
}

}  // namespace

// ---- deleting ---------------------------------------------------------------------------------

unsigned char CQNAutoCodeName::DeleteChordCode() {
    if (!m_pDoc) return 0;
    CQNStaff* pStaff = m_pDoc->GetStaff(0, 0);
    const int nMeasures = m_pDoc->GetMeasCount(-1, 0);
    std::vector<std::pair<int, CQNMsg*>> symbols;  // by measure index
    for (int i = 0; i < nMeasures; ++i) {
        CQNMeas* pMeas = pStaff ? pStaff->GetMeas(i) : nullptr;
        if (!pMeas) break;
        for (CQNMsg* pMsg : ChordSymbolsOf(*pMeas)) symbols.emplace_back(i, pMsg);
    }
    // No undo step of its own: an earlier pending one would undo part of this. It goes
    // before the first change.
    if (!symbols.empty()) m_pDoc->DropObjectBackups();
    for (const auto& [i, pMsg] : symbols) {
        // Called on its own the namer has no model: the patterns go with their symbols.
        CAutoMeas* pModel = m_pAutoStaff ? m_pAutoStaff->GetMeas(i) : nullptr;
        auto* pSymbol = dynamic_cast<CChordSymbol*>(pMsg);
        if (pModel && pSymbol && pSymbol->m_pRhythm && !pModel->m_pRhythm) {
            pModel->m_pRhythm = pSymbol->m_pRhythm;
            pSymbol->m_pRhythm = nullptr;
        }
        m_pDoc->DeleteMsg(pMsg, 0);
    }
    return 1;
}

// ---- one chord symbol ---------------------------------------------------------------------------

LONG CAutoStaff::CalcuRoot(unsigned char byCode) {
    // Undecided modes are spelled as major, as they are harmonised.
    const BYTE* pOffset = IsMinor() ? kMinorRootOffset : kMajorRootOffset;
    const int nPitch = m_byTonic + (byCode < kCodes ? pOffset[byCode] : 0);
    const BYTE byClass = GetRelativity(static_cast<BYTE>(nPitch), 60);
    const bool bFlats = m_byKeyKind == 2 || m_byKeyKind == 4;
    return (bFlats ? kFlatRoots : kSharpRoots)[byClass];
}

unsigned char CAutoStaff::SetCodeName(CChordSymbol* pSymbol, CString strName) {
    if (!pSymbol) return 0;
    POSITION pos = procCustomSurfix.FindSurfixRealName(strName);
    const CChordSurfix* pSurfix = pos ? procCustomSurfix.GetNextSurfix(pos) : nullptr;
    if (pSurfix)
        pSymbol->m_Surfix = *pSurfix;
    else
        pSymbol->m_Surfix.SetRealName(strName);
    // Written as a read gives it back, whichever list holds the suffix: a read takes the
    // chord symbols' catalogue's intervals.
    pSymbol->TakeCatalogueInfo();
    return 1;
}

unsigned char CAutoMeas::SetCodeColor(CChordSymbol* pSymbol, unsigned char byArea) {
    if (!pSymbol) return 0;
    const CQNAutoCodeName* pNamer = m_pOwner ? m_pOwner->m_pOwner : nullptr;
    pSymbol->m_dwColor = pNamer && pNamer->m_pDoc ? pNamer->m_pDoc->m_CtrlTool.m_crTieSlur : 0;
    // Chords the namer decided are drawn plainly; guesses keep the settings colour.
    if (byArea < kAutoAreas && (m_CandCode[byArea].byFlags & (AUTOCODE_FIXED | AUTOCODE_RULE))) pSymbol->m_dwColor = 0;
    return 1;
}

unsigned char CAutoMeas::SetRhythm(CChordSymbol* pSymbol) {
    if (!pSymbol || !m_pRhythm) return 1;
    delete pSymbol->m_pRhythm;
    pSymbol->m_pRhythm = m_pRhythm;
    m_pRhythm = nullptr;
    return 1;
}

unsigned char CAutoMeas::SetCodeCordinate(CChordSymbol* pSymbol, CQNMsg* pAt) {
    if (!pSymbol || !pAt) return 0;
    pSymbol->m_nX = 0;
    // Above the staff, or above a note that stands high itself.
    const int nAbove = -pAt->m_nY;
    pSymbol->m_nY = static_cast<short>(nAbove > 30 ? -6 : -(33 - nAbove));
    return 1;
}

namespace {

// A chord symbol for an area of the measure on a note or rest, added through the
// document, which keeps its own copy; false when the score cannot take it (memory).
bool WriteChordSymbol(CQNDoc& doc, CAutoStaff& staff, CAutoMeas& meas, BYTE byArea, CQNMsg* pAt) {
    CChordSymbol symbol;
    symbol.m_dwKey = 0;
    const BYTE byCode = meas.GetCode(byArea);
    symbol.m_nBass = 0;
    symbol.m_nRoot = static_cast<short>(staff.CalcuRoot(byCode));
    if (const char* pszSuffix = SuffixOf(staff.IsMinor(), byCode)) staff.SetCodeName(&symbol, pszSuffix);
    meas.SetCodeCordinate(&symbol, pAt);
    meas.SetCodeColor(&symbol, byArea);
    meas.SetRhythm(&symbol);
    symbol.m_byVoice = pAt->m_byVoice;
    return doc.AddMsg(pAt, &symbol, 1, 0) != nullptr;
}

}  // namespace

// ---- inserting ----------------------------------------------------------------------------------

unsigned char CAutoStaff::InsertChordCode() {
    CQNDoc* pDoc = m_pOwner ? m_pOwner->m_pDoc : nullptr;
    if (!pDoc) return 1;
    CQNStaff* pStaff = pDoc->GetStaff(0, 0);
    const int nMeasures = pDoc->GetMeasCount(-1, 0);
    // Every chord to write first, each with the note or rest it goes on.
    struct Write {
        CAutoMeas* pModel;
        BYTE byArea;
        CQNMsg* pAt;
    };
    std::vector<Write> writes;
    BYTE byLast = 0;  // the chord written last, 0 after a measure without chords
    for (int i = 0; i < nMeasures; ++i) {
        CQNMeas* pMeas = pStaff ? pStaff->GetMeas(i) : nullptr;
        CAutoMeas* pModel = GetMeas(i);
        if (!pMeas || !pModel) break;
        CAutoMeas& m = *pModel;
        const bool bSplit = m.m_bySplit != 0;
        if (bSplit ? (m.m_CandCode[1].byCodeCount == 0 && m.m_CandCode[2].byCodeCount == 0)
                   : m.m_CandCode[0].byCodeCount == 0) {
            byLast = 0;
            continue;
        }
        std::vector<CQNMsg*> events;
        pMeas->ResetGetNextMsg(0, 1, 0);
        short nCursor = 0;
        while (CQNMsg* pMsg = pMeas->GetNextMsg(nCursor))
            if (IsNoteOrRest(*pMsg)) events.push_back(pMsg);
        pMeas->NextMsgArray.RemoveAll();

        // A code that differs from the last written one is written, unless the slot
        // has no chord, which only breaks the chain.
        auto write = [&](BYTE byArea, CQNMsg* pAt) {
            const BYTE byCode = m.GetCode(byArea);
            if (byCode == byLast) return;
            if (m.m_CandCode[byArea].byCodeCount == 0) {
                byLast = 0;
                return;
            }
            writes.push_back({pModel, byArea, pAt});
            byLast = byCode;
        };
        if (!bSplit) {
            if (!events.empty()) write(0, events.front());
            continue;
        }
        bool bAHandled = false;
        for (CQNMsg* pAt : events) {
            if (!bAHandled && pAt->m_nStartTime < m.m_lLength / 3) {
                write(1, pAt);
                bAHandled = true;
                continue;
            }
            if (pAt->m_nStartTime >= m.m_lLength / 2) {
                write(2, pAt);
                break;
            }
        }
    }
    // No undo step of its own: an earlier pending one would undo part of this. It goes
    // before the first change.
    if (!writes.empty()) pDoc->DropObjectBackups();
    // A chord symbol the score cannot take (memory) ends the writing: the run fails
    // rather than report a score with chords left out as named.
    for (const Write& w : writes)
        if (!WriteChordSymbol(*pDoc, *this, *w.pModel, w.byArea, w.pAt)) return 0;
    return 1;
}
