#include "notation/DrumKit.h"

#include <cstring>

#include "model/ByteOrder.h"
#include "model/MappedChange.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNObject.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/StreamRecords.h"

namespace {

CPtrArray* g_pDrumTable = nullptr;
short g_nDrumIndex = 0;

// The host's name may lack its terminator: never read past its 64 bytes.
size_t NameLength(const char* pszName, size_t cap) { return strnlen(pszName, cap); }

}  // namespace

DrumKitEntry* DrumKitAt(int nIndex) {
    if (!g_pDrumTable || nIndex < 0 || nIndex >= g_pDrumTable->GetSize()) return nullptr;
    return static_cast<DrumKitEntry*>(g_pDrumTable->GetAt(nIndex));
}

void DrumKitHead::ToBytes(BYTE out[kSize]) const {
    PutLE16(out, static_cast<WORD>(nIndex));
    std::memset(out + 2, 0, sizeof szName);
    std::memcpy(out + 2, szName, NameLength(szName, sizeof szName - 1));
}

bool DrumKitHead::FromBytes(const BYTE* pIn, int nLen, DrumKitHead& head) {
    if (!pIn || nLen < kSize) return false;
    head.nIndex = static_cast<short>(GetLE16(pIn));
    const auto* pszName = reinterpret_cast<const char*>(pIn + 2);
    std::memset(head.szName, 0, sizeof head.szName);
    std::memcpy(head.szName, pszName, NameLength(pszName, sizeof head.szName - 1));
    return true;
}

CPtrArray* SetDrumTable(CPtrArray* pTable) {
    g_pDrumTable = pTable;
    return g_pDrumTable;
}

short SetDrumIndex(short nIndex) {
    g_nDrumIndex = nIndex;
    return g_nDrumIndex;
}

short GetDrumIndex() { return g_nDrumIndex; }

DrumKitHead CurrentDrumKitHead() {
    DrumKitHead head;
    head.nIndex = g_nDrumIndex;
    if (const DrumKitEntry* pKit = GetDrumTable(nullptr))
        std::memcpy(head.szName, pKit->szKitName, NameLength(pKit->szKitName, sizeof head.szName - 1));
    return head;
}

DrumKitEntry* GetDrumTable(CQNObject* pObject) {
    if (!pObject) return DrumKitAt(g_nDrumIndex);
    if (!pObject->m_pHead) return nullptr;
    DrumKitHead head;
    if (DrumKitHead::FromBytes(pObject->m_pHead, pObject->m_wHeadLen, head)) {
        DrumKitEntry* pKit = DrumKitAt(head.nIndex);
        // The head's name is terminated, so the comparison stops within the kit's 64 bytes.
        if (pKit && std::strncmp(head.szName, pKit->szKitName, sizeof pKit->szKitName) == 0) return pKit;
    }
    // The kit is gone or renamed (or the head is damaged): fall back to kit 0.
    DrumKitEntry* pFirst = DrumKitAt(0);
    if (!pFirst) return nullptr;
    DrumKitHead reset;
    std::memcpy(reset.szName, pFirst->szKitName, NameLength(pFirst->szKitName, sizeof reset.szName - 1));
    BYTE bytes[DrumKitHead::kSize];
    reset.ToBytes(bytes);
    // Without memory for the new head the staff keeps its own; kit 0 serves all the same.
    static_cast<void>(pObject->SetHead(DrumKitHead::kSize, bytes));
    return pFirst;
}

// ---- heads and places on a percussion staff --------------------------------------------

WORD CQNMeas::GetDrumHeadType(int y) {
    const DrumKitEntry* pKit = GetParentStaff() ? GetDrumTable(GetParentStaff()) : nullptr;
    const CQNDoc* pDoc = DocOfSystem(m_pSystem);
    const int h = pDoc ? pDoc->m_nLineSpace / 2 : 0;
    if (!pKit || h <= 0) return 2;
    const int column = y / h + 13;
    return column >= 0 && column <= 17 ? static_cast<WORD>(pKit->byHeadByStep[column] + 1) : 2;
}

WORD CQNMeas::GetDrumHeadAndPosByMidi(int bFlag, int nKey, int& y) {
    CQNStaff* pStaff = GetParentStaff();
    const DrumKitEntry* pKit = pStaff ? GetDrumTable(pStaff) : nullptr;
    if (!pKit || nKey < 0 || nKey > 127) return 2;
    const CQNDoc* pDoc = DocOfSystem(m_pSystem);
    const int h = pDoc ? pDoc->m_nLineSpace / 2 : 0;
    const WORD w = pKit->wKeyInfo[nKey];
    if (!bFlag || (w & 0x8000)) y = ((w & 63) - 13) * h;
    return static_cast<WORD>(((w >> 8) & 15) + 1);
}

// ---- percussion staves ------------------------------------------------------------------------

bool SetDrumHead(CQNObject* pStaff) {
    BYTE bytes[DrumKitHead::kSize];
    CurrentDrumKitHead().ToBytes(bytes);
    return pStaff->SetHead(DrumKitHead::kSize, bytes) == DrumKitHead::kSize;
}

void CQNStaff::SetClefType(unsigned char byClef) {
    m_byClef = byClef;
    // The measures re-place their notes while the staff still has its old line type.
    for (LONG i = 0; i < GetMeasNum(); ++i) {
        CQNMeas* pMeas = GetMeas(i);
        if (!pMeas) continue;
        pMeas->m_byClef = byClef;
        pMeas->SetParamFromMidiKey();
        pMeas->UpdatePos(0, 0, 0, 0);
    }
    if (byClef != 8) return;
    m_byLineType = 4;
    if (!SetDrumHead(this)) return;
    m_byClef = 8;
    m_byLineType = 2;
    for (BYTE& channel : m_byChannel) channel = 9;
}

void CQNDoc::SetDrumNoteConnect(unsigned short wValue) {
    CQNSystem* pSystem = m_pCurSystem;
    if (pSystem && CQNSystem::IsLive(pSystem)) {
        auto connected = [wValue](const CQNMsg& m) {
            return static_cast<LONG>((static_cast<DWORD>(m.m_lValue) & 0xFFFF0000u) | wValue);
        };
        // No undo step of its own: an earlier pending one would undo part of this.
        ChangeMapped(
            *this, pSystem, [&](const CQNMsg& m) { return m.m_byKind == QNMSG_NOTE && connected(m) != m.m_lValue; },
            [&](CQNMsg& m) { m.m_lValue = connected(m); });
    }
    m_bModified = 1;
}
