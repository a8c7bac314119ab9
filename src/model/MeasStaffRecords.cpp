// The measure and staff records of the native score stream.
#include <cstring>
#include <new>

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
#include "notation/TimeOrder.h"

namespace {

// The byte the measure record carries at offset 67, written and never read.
constexpr BYTE kMeasRecordMark = 0x40;
// The constants of the staff record, written and never read.
constexpr WORD kStaffConstant8 = 8;
constexpr WORD kStaffConstant4 = 4;
// Measure indices are 16-bit throughout the engine.
constexpr LONG kMaxStaffMeasures = 32767;
// Staff sizes in percent that a staff can be shown at.
constexpr short kMinStaffSize = 50;
constexpr short kMaxStaffSize = 200;
constexpr short kDefaultStaffSize = 100;

void FillMeasSettings(const CQNMeas& m, BYTE out[kMeasSettingsSize]) {
    std::memset(out, 0, kMeasSettingsSize);
    out[0] = m.m_byTimeSigKind;
    std::memcpy(out + 19, m.TimeSigText, 16);
    std::memcpy(out + 51, m.m_szEndingText, 16);
    out[67] = kMeasRecordMark;
    out[68] = m.m_byStartBar;
    out[69] = m.m_byEndBar;
    out[70] = m.m_byClef;
    out[72] = m.m_bySpare;
    out[73] = m.m_byViewAttr;
    out[74] = m.m_byEndingType;
    out[75] = m.m_byEndingPos;
    out[76] = m.m_byEndingStyle;
    out[77] = m.m_byEndingHeight;
    PutLE16(out + 78, static_cast<WORD>(m.m_nEndingTextX));
    PutLE16(out + 80, static_cast<WORD>(m.m_nEndingTextY));
    PutLE16(out + 82, static_cast<WORD>(m.m_nTempo));
    PutLE16(out + 86, static_cast<WORD>(m.m_nNumerator));
    PutLE16(out + 88, static_cast<WORD>(m.m_nDenominator));
    PutLE16(out + 90, m.m_byKeyKind);
    PutLE16(out + 92, m.m_byKeyCount);
    PutLE16(out + 94, static_cast<WORD>(m.m_nEndingOffset));
}

void TakeMeasSettings(CQNMeas& m, const BYTE in[kMeasSettingsSize]) {
    m.m_byTimeSigKind = in[0];
    // The texts stay terminated whatever the bytes say.
    std::memcpy(m.TimeSigText, in + 19, 16);
    m.TimeSigText[15] = 0;
    std::memcpy(m.m_szEndingText, in + 51, 16);
    m.m_szEndingText[15] = 0;
    m.m_byStartBar = in[68];
    m.m_byEndBar = in[69];
    m.m_byClef = in[70];
    m.m_bySpare = in[72];
    m.m_byViewAttr = in[73];
    m.m_byEndingType = in[74];
    m.m_byEndingPos = in[75];
    m.m_byEndingStyle = in[76];
    m.m_byEndingHeight = in[77];
    m.m_nEndingTextX = static_cast<short>(GetLE16(in + 78));
    m.m_nEndingTextY = static_cast<short>(GetLE16(in + 80));
    m.m_nTempo = static_cast<short>(GetLE16(in + 82));
    m.m_nNumerator = static_cast<short>(GetLE16(in + 86));
    m.m_nDenominator = static_cast<short>(GetLE16(in + 88));
    m.m_byKeyKind = in[90];
    m.m_byKeyCount = in[92];
    m.m_nEndingOffset = static_cast<short>(GetLE16(in + 94));
}

void FillStaffSettings(const CQNStaff& s, BYTE out[kStaffSettingsSize]) {
    std::memset(out, 0, kStaffSettingsSize);
    std::memcpy(out, s.m_szName, 32);
    out[32] = s.m_byClef;
    out[33] = s.m_byLineType;
    out[34] = s.m_byLines;
    std::memcpy(out + 35, s.m_byChannel, kStaffVoices);
    std::memcpy(out + 51, s.m_byVolume, kStaffVoices);
    std::memcpy(out + 59, s.m_byVoiceReserved, kStaffVoices);
    std::memcpy(out + 67, s.m_byInstrument, kStaffVoices);
    out[75] = s.m_byVisible;
    std::memcpy(out + 76, s.m_byBracket, 3);
    PutLE16(out + 80, kStaffConstant8);
    PutLE16(out + 82, kStaffConstant8);
    PutLE16(out + 84, static_cast<WORD>(s.m_nKey));
    PutLE16(out + 102, kStaffConstant4);
    PutLE16(out + 104, kStaffConstant4);
    PutLE32(out + 108, static_cast<DWORD>(s.GetMeasNum()));
}

void TakeStaffSettings(CQNStaff& s, const BYTE in[kStaffSettingsSize]) {
    std::memcpy(s.m_szName, in, 32);
    s.m_szName[31] = 0;
    s.m_byClef = in[32];
    s.m_byLineType = in[33];
    s.m_byLines = in[34];
    std::memcpy(s.m_byChannel, in + 35, kStaffVoices);
    std::memcpy(s.m_byVolume, in + 51, kStaffVoices);
    std::memcpy(s.m_byVoiceReserved, in + 59, kStaffVoices);
    std::memcpy(s.m_byInstrument, in + 67, kStaffVoices);
    s.m_byVisible = in[75];
    std::memcpy(s.m_byBracket, in + 76, 3);
    s.m_nKey = static_cast<short>(GetLE16(in + 84));
}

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
    const DWORD value = (static_cast<DWORD>(static_cast<WORD>(m_lValue & 0xFFFF)) << 16) |
                        static_cast<WORD>(m_nContentX);
    if (!WriteObjectRecord(*this, value, m_pHead, m_pHead ? m_wHeadLen : 0, pBuffer, pUsed, pCapacity)) return 0;
    BYTE settings[kMeasSettingsSize];
    FillMeasSettings(*this, settings);
    return AppendStreamBytes(pBuffer, pUsed, pCapacity, settings, sizeof settings);
}

int ReadMeasRecord(CQNMeas& meas, const BYTE* pBuffer, DWORD* pPos, DWORD* pEnd) {
    meas.SetObjectType(QNOBJ_MEAS);
    if (!pBuffer || !CanReadStream(pPos, pEnd, kObjectHeaderSize)) return 0;
    const BYTE* header = pBuffer + *pPos;
    const int count = header[0];
    const WORD headLen = GetLE16(header + 4);
    if (headLen > kMaxHeadLen || !CanReadStream(pPos, pEnd, kObjectHeaderSize + headLen)) return 0;
    *pPos += kObjectHeaderSize;
    meas.m_nValue = static_cast<short>(GetLE16(header + 2));
    const DWORD value = GetLE32(header + 8);
    meas.m_lValue = static_cast<short>(value >> 16);
    meas.m_nContentX = static_cast<short>(value & 0xFFFF);
    if (headLen > 0 && meas.SetHead(static_cast<short>(headLen), pBuffer + *pPos) != static_cast<short>(headLen))
        return 0;
    *pPos += headLen;
    if (!ReadChildEntries(meas, count, ChildListMode::Measure, pBuffer, pPos, pEnd)) return 0;

    if (!CanReadStream(pPos, pEnd, kMeasSettingsSize)) return 0;
    TakeMeasSettings(meas, pBuffer + *pPos);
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

void FinishMeasRead(CQNMeas& meas) {
    if (meas.m_pSystem && CQNSystem::IsLive(meas.m_pSystem)) DropStrayReferencesInTree(meas, *meas.m_pSystem);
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
    meas.DeleteAllCtrlPoints();
}

void SetRetimeEveryVoice(bool bEvery) { g_bRetimeEveryVoice = bEvery; }

int CQNMeas::Read(const BYTE* pBuffer, DWORD* pPos, DWORD* pEnd) {
    if (!ReadMeasRecord(*this, pBuffer, pPos, pEnd)) return 0;
    FinishMeasRead(*this);
    return 1;
}

// ---- staff ----------------------------------------------------------------------------------------

int CQNStaff::Write(BYTE*& pBuffer, DWORD* pUsed, DWORD* pCapacity) {
    if (!CQNObject::Write(pBuffer, pUsed, pCapacity)) return 0;
    BYTE settings[kStaffSettingsSize];
    FillStaffSettings(*this, settings);
    if (!AppendStreamBytes(pBuffer, pUsed, pCapacity, settings, sizeof settings)) return 0;
    for (LONG i = 0; i < GetMeasNum(); ++i) {
        CQNMeas* pMeas = GetMeas(i);
        if (!pMeas || !pMeas->Write(pBuffer, pUsed, pCapacity)) return 0;
    }
    return 1;
}

int CQNStaff::Write(CFile* pFile, DWORD& dwTotal) {
    if (!pFile) return 0;
    {
        StreamBuffer head(13);
        if (!head.Ok() || !CQNObject::Write(head.m_pData, &head.m_dwUsed, &head.m_dwCapacity)) return 0;
        if (!WriteStreamToFile(pFile, head.m_pData, head.m_dwUsed, dwTotal)) return 0;
    }
    BYTE settings[kStaffSettingsSize];
    FillStaffSettings(*this, settings);
    if (!WriteStreamToFile(pFile, settings, sizeof settings, dwTotal)) return 0;
    // One work buffer for all measures: it grows to the largest measure once.
    StreamBuffer work(1000);
    if (!work.Ok()) return 0;
    for (LONG i = 0; i < GetMeasNum(); ++i) {
        CQNMeas* pMeas = GetMeas(i);
        if (!pMeas || !pMeas->Write(work.m_pData, &work.m_dwUsed, &work.m_dwCapacity)) return 0;
        if (!WriteStreamToFile(pFile, work.m_pData, work.m_dwUsed, dwTotal)) return 0;
        work.Clear();
    }
    return 1;
}

int CQNStaff::Read(const BYTE* pBuffer, DWORD* pPos, DWORD* pEnd) {
    if (!CQNObject::Read(pBuffer, pPos, pEnd)) return 0;
    if (!CanReadStream(pPos, pEnd, kStaffSettingsSize)) return 0;
    const BYTE* settings = pBuffer + *pPos;
    TakeStaffSettings(*this, settings);
    *pPos += kStaffSettingsSize;

    RemoveAllPendingLinks();
    const auto count = static_cast<LONG>(GetLE32(settings + 108));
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
    for (LONG i = 0; i < count; ++i) FinishMeasRead(*GetMeas(i));
    ReportLoadProgress(DocOfSystem(m_pSystem), *pPos);

    if (m_nValue < kMinStaffSize || m_nValue > kMaxStaffSize) m_nValue = kDefaultStaffSize;
    if (!GetStaffNameMsg()) {
        char name[sizeof m_szName];
        std::memcpy(name, m_szName, sizeof name);
        SetStaffNameToMsg(name, "", "", "", 0, 0);
    }
    return 1;
}
