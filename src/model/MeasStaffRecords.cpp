// The measure and staff records of the native score stream.
#include <algorithm>
#include <cstring>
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
#include "model/StreamRecords.h"
#include "notation/TimeOrder.h"

namespace {

// Measure indices are 16-bit throughout the engine.
constexpr LONG kMaxStaffMeasures = 32767;
// Staff sizes in percent that a staff can be shown at.
constexpr short kMinStaffSize = 50;
constexpr short kMaxStaffSize = 200;
constexpr short kDefaultStaffSize = 100;

// The settings byte that decides whether stored ending offsets are kept.
bool KeepsEndingOffset(const CQNMeas& m) {
    const CQNDoc* pDoc = DocOfSystem(m.m_pSystem);
    return pDoc && pDoc->m_CtrlTool.m_bySetting50 != 0;
}

bool IsContainer(BYTE kind) { return kind == QNMSG_BEAM || kind == QNMSG_CHORD; }

bool g_bRetimeEveryVoice = false;

}  // namespace

// ---- measure ------------------------------------------------------------------------------------

int CQNMeas::Write(BYTE*& pBuffer, DWORD* pUsed, DWORD* pCapacity) {
    // The reader refuses a measure without a time signature to time it by.
    if (m_nNumerator == 0 || m_nDenominator == 0) return 0;
    const DWORD value = (static_cast<DWORD>(static_cast<WORD>(m_lValue & 0xFFFF)) << 16) |
                        static_cast<WORD>(m_nContentX);
    if (!WriteObjectRecord(*this, value, m_pHead, m_pHead ? m_wHeadLen : 0, pBuffer, pUsed, pCapacity)) return 0;
    BYTE settings[kMeasSettingsSize];
    PutMeasSettings(settings, *this, RecordForm::Stream);
    return AppendStreamBytes(pBuffer, pUsed, pCapacity, settings, sizeof settings);
}

int ReadMeasRecord(CQNMeas& meas, const BYTE* pBuffer, DWORD* pPos, DWORD* pEnd) {
    meas.SetObjectType(QNOBJ_MEAS);
    if (!pBuffer || !CanReadStream(pPos, pEnd, kObjectHeaderSize)) return 0;
    const ObjectHeaderFields header = GetObjectHeader(pBuffer + *pPos);
    const WORD headLen = header.wHeadLen;
    if (headLen > kMaxHeadLen || !CanReadStream(pPos, pEnd, kObjectHeaderSize + headLen)) return 0;
    *pPos += kObjectHeaderSize;
    meas.m_nValue = header.nValue;
    const DWORD value = header.dwHeaderValue;
    meas.m_lValue = static_cast<short>(value >> 16);
    meas.m_nContentX = static_cast<short>(value & 0xFFFF);
    if (headLen > 0 && meas.SetHead(static_cast<short>(headLen), pBuffer + *pPos) != static_cast<short>(headLen))
        return 0;
    *pPos += headLen;
    if (!ReadChildEntries(meas, header.byCount, ChildListMode::Measure, pBuffer, pPos, pEnd)) return 0;

    if (!CanReadStream(pPos, pEnd, kMeasSettingsSize)) return 0;
    GetMeasSettings(pBuffer + *pPos, meas, RecordForm::Stream);
    *pPos += kMeasSettingsSize;
    if (!KeepsEndingOffset(meas)) meas.m_nEndingOffset = 0;
    if (meas.m_nNumerator == 0 || meas.m_nDenominator == 0) return 0;
    ReportLoadProgress(DocOfSystem(meas.m_pSystem), *pPos);
    return 1;
}

namespace {

// Drops the stray references of every symbol in a measure's tree before anything walks
// it: re-parenting follows members, and a member that leads back up the tree (or into
// another measure's tree) would be walked without end or re-parented wrongly.
// The walk follows owned entries only and resolves them without dropping anything, so
// that a reference to a symbol a later staff holds survives until the end of the read.
void DropStrayReferencesInTree(CQNObject& object, CQNSystem& system) {
    const ChildWalkDepth depth;
    if (ChildWalkDepth::TooDeep()) return;
    DropStrayReferences(object, system, true);
    for (int i = 0; i < object.m_arrMsgEntry.GetSize(); ++i) {
        const tagMSGENTRY* e = object.m_arrMsgEntry.GetAt(i);
        if (e->byOwned != 1) continue;
        if (CQNMsg* pChild = system.GetMsgFromMap(e->dwKey); pChild && pChild != &object)
            DropStrayReferencesInTree(*pChild, system);
    }
}

}  // namespace

void SettleMeasAsRead(CQNMeas& meas) {
    ForEachMsgAt(&meas, [&meas](CQNMsg* pMsg, short i) {
        const BYTE kind = pMsg->m_byKind;
        if (IsContainer(kind) && pMsg->GetMsgNum() == 0) {
            meas.RemoveMsgAt(i);
            return MsgWalk::Removed;
        }
        if (IsRhythmicKind(kind)) {
            pMsg->ChangeParent(&meas);
            meas.AddUpDownMsgArray(pMsg);
        }
        return MsgWalk::Next;
    });
    meas.CalcWholeCount();
    // Voice 0 times every voice. A voice's own pass repeats it with the same inputs,
    // unless the time-order walk just unlinked symbols (a beam inside a beam, a note
    // under a note): the next walk then sees another tree.
    const unsigned unlinked = TimeOrderUnlinkCount();
    meas.UpdatePlayTime(0);
    meas.UpdateStartTime(0, 0, 0, 0);
    if (g_bRetimeEveryVoice || TimeOrderUnlinkCount() != unlinked) {
        for (BYTE voice = 1; voice <= 8; ++voice) {
            meas.UpdatePlayTime(voice);
            meas.UpdateStartTime(voice, 0, 0, 0);
        }
    }
}

void SettleMeasAsRead(const std::vector<CQNMeas*>& measures) {
    // Measures settle independently of each other: any order will do.
    std::vector<CQNMeas*> once(measures);
    std::sort(once.begin(), once.end());
    once.erase(std::unique(once.begin(), once.end()), once.end());
    for (CQNMeas* pMeas : once)
        if (pMeas) SettleMeasAsRead(*pMeas);
}

void FinishMeasRead(CQNMeas& meas, bool bDropStrayReferences) {
    if (bDropStrayReferences && meas.m_pSystem && CQNSystem::IsLive(meas.m_pSystem))
        DropStrayReferencesInTree(meas, *meas.m_pSystem);
    SettleMeasAsRead(meas);
    meas.DeleteAllCtrlPoints();
}

void SetRetimeEveryVoice(bool bEvery) { g_bRetimeEveryVoice = bEvery; }

int CQNMeas::Read(const BYTE* pBuffer, DWORD* pPos, DWORD* pEnd) {
    if (!ReadMeasRecord(*this, pBuffer, pPos, pEnd)) return 0;
    FinishMeasRead(*this, true);
    return 1;
}

// ---- staff ----------------------------------------------------------------------------------------

int WriteStaffHead(CQNStaff& staff, BYTE*& pBuffer, DWORD* pUsed, DWORD* pCapacity) {
    // The reader takes no more measures than indices reach.
    if (staff.GetMeasNum() > kMaxStaffMeasures || !staff.CQNObject::Write(pBuffer, pUsed, pCapacity)) return 0;
    BYTE settings[kStaffSettingsSize];
    PutStaffSettings(settings, staff, RecordForm::Stream);
    return AppendStreamBytes(pBuffer, pUsed, pCapacity, settings, sizeof settings);
}

int CQNStaff::Write(BYTE*& pBuffer, DWORD* pUsed, DWORD* pCapacity) {
    if (!WriteStaffHead(*this, pBuffer, pUsed, pCapacity)) return 0;
    for (LONG i = 0; i < GetMeasNum(); ++i) {
        CQNMeas* pMeas = GetMeas(i);
        if (!pMeas || !pMeas->Write(pBuffer, pUsed, pCapacity)) return 0;
    }
    return 1;
}

int CQNStaff::Write(CFile* pFile, DWORD& dwTotal) {
    if (!pFile || GetMeasNum() > kMaxStaffMeasures) return 0;
    {
        StreamBuffer head(13);
        if (!head.Ok() || !CQNObject::Write(head.m_pData, &head.m_dwUsed, &head.m_dwCapacity)) return 0;
        if (!WriteStreamToFile(pFile, head.m_pData, head.m_dwUsed, dwTotal)) return 0;
    }
    BYTE settings[kStaffSettingsSize];
    PutStaffSettings(settings, *this, RecordForm::Stream);
    if (!WriteStreamToFile(pFile, settings, sizeof settings, dwTotal)) return 0;
    // One work buffer for all measures: it grows to the largest measure once.
    StreamBuffer work(1000);
    if (!work.Ok()) return 0;
    WrittenRecordHashes* pHashes = WrittenRecordHashes::Active();
    if (pHashes) pHashes->Staff();
    for (LONG i = 0; i < GetMeasNum(); ++i) {
        CQNMeas* pMeas = GetMeas(i);
        if (!pMeas || !pMeas->Write(work.m_pData, &work.m_dwUsed, &work.m_dwCapacity)) return 0;
        if (pHashes) pHashes->Measure(*pMeas, work.m_pData, work.m_dwUsed);
        if (!WriteStreamToFile(pFile, work.m_pData, work.m_dwUsed, dwTotal)) return 0;
        work.Clear();
    }
    return 1;
}

int CQNStaff::Read(const BYTE* pBuffer, DWORD* pPos, DWORD* pEnd) {
    if (!CQNObject::Read(pBuffer, pPos, pEnd)) return 0;
    if (!CanReadStream(pPos, pEnd, kStaffSettingsSize)) return 0;
    const BYTE* settings = pBuffer + *pPos;
    GetStaffSettings(settings, *this, RecordForm::Stream);
    *pPos += kStaffSettingsSize;

    RemoveAllPendingLinks();
    const auto count = static_cast<LONG>(GetLE32(settings + StaffSettingsLayout::kMeasCount));
    constexpr DWORD kSmallestMeasRecord = kObjectHeaderSize + kMeasSettingsSize;
    if (count < 0 || count > kMaxStaffMeasures ||
        static_cast<DWORD>(count) > StreamBytesLeft(pPos, pEnd) / kSmallestMeasRecord)
        return 0;
    for (LONG i = 0; i < count; ++i) {
        auto* pMeas = new (std::nothrow) CQNMeas;
        if (!pMeas) {
            ShowErrorMessage(1);
            RemoveAllPendingLinks();
            return 0;
        }
        pMeas->Initialize(m_pSystem, QNOBJ_MEAS);
        m_arrMeas.Add(pMeas);
        pMeas->m_pParent = this;
        pMeas->m_byParentType = m_byObjectType;
        if (!ReadMeasRecord(*pMeas, pBuffer, pPos, pEnd)) {
            RemoveAllPendingLinks();
            return 0;
        }
    }
    // References met before the symbols they name take their keys now, before any walk
    // over the measures could drop them as unresolved.
    ResolvePendingLinks();
    RemoveAllPendingLinks();
    SystemReadChecks* pChecks = SystemReadChecks::Of(m_pSystem);
    const bool bDropStray = !pChecks || !pChecks->StaffWalkCanBeSkipped();
    for (LONG i = 0; i < count; ++i) FinishMeasRead(*GetMeas(i), bDropStray);
    ReportLoadProgress(DocOfSystem(m_pSystem), *pPos);

    if (m_nValue < kMinStaffSize || m_nValue > kMaxStaffSize) m_nValue = kDefaultStaffSize;
    // A staff named only in its settings gets its name symbol. An unnamed staff needs
    // none: without one the names read as empty all the same, and making one would
    // change the score each time it is read, so that it never saved back to the bytes
    // it was read from.
    bool bMade = false;
    if (!GiveNameSymbol(&bMade)) return 0;
    if (pChecks && bMade) pChecks->NoteOwnedEntry();
    return 1;
}
