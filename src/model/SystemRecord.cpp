// The system record of the native score stream: the whole logical score.
#include <new>
#include <vector>

#include "File.h"
#include "model/ByteOrder.h"
#include "model/CopyIdMap.h"
#include "model/ErrorHandling.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/ReadChecks.h"
#include "model/SharedHelpers.h"
#include "model/StreamRecords.h"

namespace {

bool CountsFit(const CQNSystem& s) { return s.m_arrStaff.GetSize() <= 32767 && s.m_arrOssiaStaff.GetSize() <= 32767; }

}  // namespace

// Deletes the symbols of the map that no owned entry reachable from the system, its
// staves and measures holds. Reachability, not just being owned, decides: symbols of a
// damaged record that own each other in a ring are owned but hang from nothing, and the
// teardown, which follows the owning entries, would never free them.
void DeleteUnownedSymbols(CQNSystem& system) {
    const int slots = system.m_arrMsgMap.GetSize();
    std::vector<bool> reached(static_cast<size_t>(slots), false);
    std::vector<DWORD> pending;
    auto walk = [&](const CQNObject& object) {
        for (int i = 0; i < object.m_arrMsgEntry.GetSize(); ++i) {
            const tagMSGENTRY* e = object.m_arrMsgEntry.GetAt(i);
            if (e->byOwned != 1 || e->dwKey >= reached.size() || reached[e->dwKey]) continue;
            reached[e->dwKey] = true;
            pending.push_back(e->dwKey);
        }
    };
    walk(system);
    for (const auto* pList : {&system.m_arrStaff, &system.m_arrOssiaStaff}) {
        for (int i = 0; i < pList->GetSize(); ++i) {
            const CQNStaff* pStaff = pList->GetAt(i);
            walk(*pStaff);
            for (LONG m = 0; m < pStaff->GetMeasNum(); ++m) walk(*pStaff->GetMeas(m));
        }
    }
    while (!pending.empty()) {
        const DWORD key = pending.back();
        pending.pop_back();
        if (const CQNMsg* pMsg = system.GetMsgFromMap(key)) walk(*pMsg);
    }
    for (int i = 1; i < slots; ++i)
        if (!reached[static_cast<size_t>(i)]) system.RemoveMsgFromMap(static_cast<DWORD>(i));
}


int WriteSystemHead(CQNSystem& system, BYTE*& pBuffer, DWORD* pUsed, DWORD* pCapacity) {
    if (!CountsFit(system) || !system.CQNObject::Write(pBuffer, pUsed, pCapacity)) return 0;
    BYTE counts[kSystemCountsSize];
    PutSystemCounts(counts, system, RecordForm::Stream);
    return AppendStreamBytes(pBuffer, pUsed, pCapacity, counts, sizeof counts);
}

int CQNSystem::Write(BYTE*& pBuffer, DWORD* pUsed, DWORD* pCapacity) {
    const SystemWriteChecks checks(*this);
    if (!WriteSystemHead(*this, pBuffer, pUsed, pCapacity)) return 0;
    for (const auto* pList : {&m_arrStaff, &m_arrOssiaStaff}) {
        for (int i = 0; i < pList->GetSize(); ++i) {
            CQNStaff* pStaff = pList->GetAt(i);
            if (!pStaff || !pStaff->Write(pBuffer, pUsed, pCapacity)) return 0;
        }
    }
    return 1;
}

int CQNSystem::Write(CFile* pFile, DWORD& dwTotal) {
    if (!pFile || !CountsFit(*this)) return 0;
    const SystemWriteChecks checks(*this);
    {
        StreamBuffer head(13);
        if (!head.Ok() || !CQNObject::Write(head.m_pData, &head.m_dwUsed, &head.m_dwCapacity)) return 0;
        if (!WriteStreamToFile(pFile, head.m_pData, head.m_dwUsed, dwTotal)) return 0;
    }
    BYTE counts[kSystemCountsSize];
    PutSystemCounts(counts, *this, RecordForm::Stream);
    if (!WriteStreamToFile(pFile, counts, sizeof counts, dwTotal)) return 0;
    for (const auto* pList : {&m_arrStaff, &m_arrOssiaStaff}) {
        for (int i = 0; i < pList->GetSize(); ++i) {
            CQNStaff* pStaff = pList->GetAt(i);
            if (!pStaff || !pStaff->Write(pFile, dwTotal)) return 0;
        }
    }
    return 1;
}

int CQNSystem::Read(const BYTE* pBuffer, DWORD* pPos, DWORD* pEnd, LONG) {
    ReleaseKey();
    RemoveAllCopyIdMap();
    RemoveAllPendingLinks();
    SetObjectType(QNOBJ_SYSTEM);
    SystemReadChecks checks(*this);
    BoundKeyTableByStream(StreamBytesLeft(pPos, pEnd));
    // A whole score read into an empty system keeps the keys it was saved with.
    if (m_arrMsgMap.GetSize() <= 1 && !SystemReadChecks::NumbersAfresh()) KeepStreamKeys();
    auto fail = [this]() {
        // What was read stays for the caller to discard, all of it owned.
        DeleteUnownedSymbols(*this);
        ReleaseKey();
        RemoveAllPendingLinks();
        return 0;
    };
    if (!CQNObject::Read(pBuffer, pPos, pEnd)) return fail();
    if (!CanReadStream(pPos, pEnd, kSystemCountsSize)) return fail();
    const BYTE* counts = pBuffer + *pPos;
    *pPos += kSystemCountsSize;  // the stored TimeBase is not taken: a read system keeps 240
    const int nStaves = static_cast<short>(GetLE16(counts + SystemCountsLayout::kStaves));
    const int nOssia = static_cast<short>(GetLE16(counts + SystemCountsLayout::kOssiaStaves));
    constexpr DWORD kSmallestStaffRecord = kObjectHeaderSize + kStaffSettingsSize;
    if (nStaves < 0 || nOssia < 0 ||
        static_cast<DWORD>(nStaves + nOssia) > StreamBytesLeft(pPos, pEnd) / kSmallestStaffRecord)
        return fail();

    for (int list = 0; list < 2; ++list) {
        const int n = list == 0 ? nStaves : nOssia;
        for (int i = 0; i < n; ++i) {
            auto* pStaff = new (std::nothrow) CQNStaff;
            if (!pStaff) {
                ShowErrorMessage(1);
                return fail();
            }
            pStaff->Initialize(this, list == 0 ? QNOBJ_STAFF : QNOBJ_OSSIA);
            pStaff->m_byParentType = m_byObjectType;
            pStaff->m_pParent = this;
            (list == 0 ? m_arrStaff : m_arrOssiaStaff).Add(pStaff);
            if (!pStaff->Read(pBuffer, pPos, pEnd)) return fail();
        }
    }
    if (m_pDoc) {
        m_pDoc->m_pPointedBeam = nullptr;
        m_pDoc->m_pPointedChord = nullptr;
    }

    // Links of ties, slurs and tuplets name notes by stream key.
    auto finish = [&](CQNMsg& msg) {
        if (IsLinkKind(msg.m_byKind)) {
            for (LONG* pLink : {&msg.m_lValue, &msg.m_lNoteHeight}) *pLink = static_cast<LONG>(LinkKey(*pLink));
            // An end on another staff lists the link of an ordinary staff, as every
            // writer puts it; one that does not comes from damage and names no note, as
            // an end naming nothing does: nothing would tell an undo there, which gives
            // the note a new key, that the link names it. (An ossia's links name notes
            // of the staff it was copied from, which do not list them.)
            const CQNStaff* pStaff = GetParentStaffOfMsg(&msg);
            const bool bOrdinary = pStaff && pStaff->m_byObjectType == QNOBJ_STAFF;
            if (bOrdinary) {
                for (LONG* pLink : {&msg.m_lValue, &msg.m_lNoteHeight}) {
                    bool bStale = false;
                    const CQNMsg* pEnd = *pLink > 0 ? PeekMsgInMap(static_cast<DWORD>(*pLink), bStale) : nullptr;
                    if (!pEnd || GetParentStaffOfMsg(const_cast<CQNMsg*>(pEnd)) == pStaff) continue;
                    bool bListed = false;
                    for (int i = 0; i < pEnd->m_arrMsgEntry.GetSize() && !bListed; ++i) {
                        const tagMSGENTRY* e = pEnd->m_arrMsgEntry.GetAt(i);
                        bListed = e && e->dwKey == msg.m_dwKey;
                    }
                    if (!bListed) *pLink = 0;
                }
            }
        }
        if (msg.m_byKind == QNMSG_MEASREPEAT && msg.m_wLengthCode == 3 && msg.m_pParent &&
            msg.m_pParent->m_byObjectType == QNOBJ_MEAS)
            static_cast<CQNMeas*>(msg.m_pParent)->m_bNoAutoRest = 1;
    };
    if (checks.WholeScoreWalksCanBeSkipped()) {
        // The records showed that no reference is stray and every symbol hangs from the
        // score: only the symbols that need it are visited, in the order of the map.
        for (DWORD key : checks.SymbolKeysForTheEnd())
            if (CQNMsg* pMsg = GetMsgFromMap(key)) finish(*pMsg);
    } else {
        // One walk of the map links and drops stray references.
        const int slots = m_arrMsgMap.GetSize();
        for (int i = 1; i < slots; ++i) {
            CQNMsg* pMsg = GetMsgFromMap(static_cast<DWORD>(i));
            if (!pMsg) continue;
            finish(*pMsg);
            DropStrayReferences(*pMsg, *this, false);
        }
        DropStrayReferences(*this, *this, false);
        for (const auto* pList : {&m_arrStaff, &m_arrOssiaStaff})
            for (int i = 0; i < pList->GetSize(); ++i) DropStrayReferences(*pList->GetAt(i), *this, false);
        DeleteUnownedSymbols(*this);
    }
    ReleaseKey();
    // The map grew slot by slot while the symbols came; a loaded score keeps what it holds.
    m_arrMsgMap.FreeExtra();
    ReportLoadProgress(DocOfSystem(this), *pPos);
    return 1;
}

void CQNSystem::TestTieSlur() {
    for (int i = 0; i < m_arrMsgMap.GetSize(); ++i) (void)m_arrMsgMap.GetAt(i);
}
