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
#include "model/StreamRecords.h"

namespace {

bool CountsFit(const CQNSystem& s) { return s.m_arrStaff.GetSize() <= 32767 && s.m_arrOssiaStaff.GetSize() <= 32767; }

// Marks the keys the object's owned entries hold.
void MarkOwned(const CQNObject& object, std::vector<bool>& owned) {
    for (int i = 0; i < object.m_arrMsgEntry.GetSize(); ++i) {
        const tagMSGENTRY* e = object.m_arrMsgEntry.GetAt(i);
        if (e->byOwned == 1 && e->dwKey < owned.size()) owned[e->dwKey] = true;
    }
}

}  // namespace

// Deletes the symbols of the map that no owned entry holds. pOwned, when given, already
// marks what the symbols of the map own (a caller that walked the map for its own work
// marked them on the way), so that only the system, staves and measures are walked here.
void DeleteUnownedSymbols(CQNSystem& system, std::vector<bool>* pOwned) {
    const int slots = system.m_arrMsgMap.GetSize();
    std::vector<bool> local;
    std::vector<bool>& owned = pOwned ? *pOwned : local;
    // Slots added after the caller's marks are empty: there is nothing to delete there.
    owned.resize(static_cast<size_t>(slots), false);
    MarkOwned(system, owned);
    for (const auto* pList : {&system.m_arrStaff, &system.m_arrOssiaStaff}) {
        for (int i = 0; i < pList->GetSize(); ++i) {
            const CQNStaff* pStaff = pList->GetAt(i);
            MarkOwned(*pStaff, owned);
            for (LONG m = 0; m < pStaff->GetMeasNum(); ++m) MarkOwned(*pStaff->GetMeas(m), owned);
        }
    }
    if (!pOwned)
        for (int i = 1; i < slots; ++i)
            if (const CQNMsg* pMsg = system.GetMsgFromMap(static_cast<DWORD>(i))) MarkOwned(*pMsg, owned);
    for (int i = 1; i < slots; ++i)
        if (!owned[static_cast<size_t>(i)]) system.RemoveMsgFromMap(static_cast<DWORD>(i));
}


int CQNSystem::Write(BYTE*& pBuffer, DWORD* pUsed, DWORD* pCapacity) {
    if (!CountsFit(*this) || !CQNObject::Write(pBuffer, pUsed, pCapacity)) return 0;
    BYTE counts[kSystemCountsSize];
    PutSystemCounts(counts, *this, RecordForm::Stream);
    if (!AppendStreamBytes(pBuffer, pUsed, pCapacity, counts, sizeof counts)) return 0;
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

    // Links of ties, slurs and tuplets name notes by stream key; a key the table does
    // not reach and no far key was read under (or a negative one) names nothing.
    const LONG top = m_arrKeyTable.GetUpperBound();
    auto linked = [&](LONG stream) -> LONG {
        if (stream < 0) return 0;
        if (stream < top) return static_cast<LONG>(GetKey(static_cast<DWORD>(stream)));
        const auto it = m_mapFarKeys.find(static_cast<DWORD>(stream));
        return it != m_mapFarKeys.end() ? static_cast<LONG>(it->second) : 0;
    };
    // One walk of the map links, drops stray references and marks what each symbol owns
    // (dropping touches only entries that do not own, so the marks are those a later walk
    // would make).
    const int slots = m_arrMsgMap.GetSize();
    std::vector<bool> owned(static_cast<size_t>(slots), false);
    for (int i = 1; i < slots; ++i) {
        CQNMsg* pMsg = GetMsgFromMap(static_cast<DWORD>(i));
        if (!pMsg) continue;
        MarkOwned(*pMsg, owned);
        if (IsLinkKind(pMsg->m_byKind)) {
            for (LONG* pLink : {&pMsg->m_lValue, &pMsg->m_lNoteHeight}) *pLink = linked(*pLink);
        }
        if (pMsg->m_byKind == QNMSG_MEASREPEAT && pMsg->m_wLengthCode == 3 && pMsg->m_pParent &&
            pMsg->m_pParent->m_byObjectType == QNOBJ_MEAS)
            static_cast<CQNMeas*>(pMsg->m_pParent)->m_bNoAutoRest = 1;
        DropStrayReferences(*pMsg, *this, false);
    }
    DropStrayReferences(*this, *this, false);
    for (const auto* pList : {&m_arrStaff, &m_arrOssiaStaff})
        for (int i = 0; i < pList->GetSize(); ++i) DropStrayReferences(*pList->GetAt(i), *this, false);

    DeleteUnownedSymbols(*this, &owned);
    ReleaseKey();
    // The map grew slot by slot while the symbols came; a loaded score keeps what it holds.
    m_arrMsgMap.FreeExtra();
    ReportLoadProgress(DocOfSystem(this), *pPos);
    return 1;
}

void CQNSystem::TestTieSlur() {
    for (int i = 0; i < m_arrMsgMap.GetSize(); ++i) (void)m_arrMsgMap.GetAt(i);
}
