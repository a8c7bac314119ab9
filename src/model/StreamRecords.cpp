// The object and message records of the native score stream, and what the record
// writers and readers share.
#include "model/StreamRecords.h"

#include <algorithm>

#include <cstring>
#include <new>
#include <vector>

#include "File.h"
#include "chords/ChordSymbol.h"
#include "model/ByteOrder.h"
#include "model/ContentHash.h"
#include "model/CopyIdMap.h"
#include "model/ErrorHandling.h"
#include "model/QNDoc.h"
#include "model/QNStaff.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNSystem.h"
#include "model/ReadChecks.h"
#include "model/RecordLayout.h"
#include "model/RichTextNameForm.h"

// ---- write buffer ---------------------------------------------------------------------------

int GrowStreamBuffer(BYTE*& pBuffer, DWORD* pUsed, DWORD* pCapacity, DWORD n) {
    if (!pUsed || !pCapacity) return 0;
    const uint64_t need = static_cast<uint64_t>(*pUsed) + n + 1;
    if (pBuffer && *pCapacity >= need) return 1;
    if (need > 0xFFFFFFFFu || *pUsed > *pCapacity || (*pUsed > 0 && !pBuffer)) return 0;
    // Doubling, so that a record of a long score does not re-copy all that came before
    // it: every byte is copied a bounded number of times however many records follow.
    const uint64_t size = std::min<uint64_t>(std::max(need, uint64_t{2} * *pCapacity), 0xFFFFFFFFu);
    BYTE* pNew = new (std::nothrow) BYTE[static_cast<size_t>(size)];
    if (!pNew) {
        ShowErrorMessage(1);
        return 0;
    }
    if (*pUsed) std::memcpy(pNew, pBuffer, *pUsed);
    delete[] pBuffer;
    pBuffer = pNew;
    *pCapacity = static_cast<DWORD>(size);
    return 1;
}

void ClearStreamBuffer(BYTE* pBuffer, DWORD* pUsed, DWORD dwCapacity) {
    if (pBuffer && dwCapacity) std::memset(pBuffer, 0, dwCapacity);
    if (pUsed) *pUsed = 0;
}

int WriteStreamToFile(CFile* pFile, const BYTE* pBuffer, DWORD dwUsed, DWORD& dwTotal) {
    if (!pFile) return 0;
    if (dwUsed) pFile->Write(pBuffer, dwUsed);
    if (pFile->HasError()) return 0;
    dwTotal += dwUsed;
    return 1;
}

StreamBuffer::StreamBuffer(DWORD nCapacity) {
    if (nCapacity == 0) return;
    m_pData = new (std::nothrow) BYTE[nCapacity]();
    if (!m_pData) {
        ShowErrorMessage(1);
        m_bOk = false;
        return;
    }
    m_dwCapacity = nCapacity;
}

// ---- checks of a system record written ---------------------------------------------------------

thread_local WrittenRecordHashes* WrittenRecordHashes::s_pActive = nullptr;

WrittenRecordHashes::WrittenRecordHashes() : m_pOuter(s_pActive) { s_pActive = this; }

WrittenRecordHashes::~WrittenRecordHashes() { s_pActive = m_pOuter; }

void WrittenRecordHashes::Page(const BYTE* pRecord, DWORD dwLength) { pages.push_back(RecordBytesHash(pRecord, dwLength)); }

void WrittenRecordHashes::Measure(const CQNMeas& meas, const BYTE* pRecord, DWORD dwLength) {
    if (staves.empty()) staves.emplace_back();
    staves.back().push_back(MeasureRecordHash(meas, pRecord, dwLength));
}

uint64_t RecordBytesHash(const BYTE* pRecord, DWORD dwLength) {
    ContentHash hash;
    hash.Add(pRecord, dwLength);
    return hash.Value();
}

uint64_t MeasureRecordHash(const CQNMeas& meas, const BYTE* pRecord, DWORD dwLength) {
    ContentHash hash;
    hash.AddValue(RecordBytesHash(pRecord, dwLength));
    hash.AddValue(meas.m_nWidth);
    return hash.Value();
}

thread_local SystemWriteChecks* SystemWriteChecks::s_pActive = nullptr;

SystemWriteChecks::SystemWriteChecks(const CQNSystem& system)
    : m_pOuter(s_pActive), m_pSystem(&system), m_bWritten(static_cast<size_t>(system.m_arrMsgMap.GetSize()), false) {
    s_pActive = this;
}

SystemWriteChecks::~SystemWriteChecks() { s_pActive = m_pOuter; }

bool SystemWriteChecks::NoteKey(DWORD dwKey) {
    if (dwKey < m_bWritten.size()) {
        if (m_bWritten[dwKey]) return false;
        m_bWritten[dwKey] = true;
        return true;
    }
    const auto at = std::lower_bound(m_arrFarKeys.begin(), m_arrFarKeys.end(), dwKey);
    if (at != m_arrFarKeys.end() && *at == dwKey) return false;
    m_arrFarKeys.insert(at, dwKey);
    return true;
}

// ---- nesting and progress ---------------------------------------------------------------------

namespace {
// Per thread: documents may be saved or read on several threads at once.
thread_local int g_nRecordDepth = 0;
}  // namespace

RecordNesting::RecordNesting() : m_bOk(++g_nRecordDepth <= kMaxRecordNesting) {}
RecordNesting::~RecordNesting() { --g_nRecordDepth; }

CQNDoc* DocOfSystem(CQNSystem* pSystem) {
    return pSystem && CQNSystem::IsLive(pSystem) ? pSystem->m_pDoc : nullptr;
}

void ReportLoadProgress(CQNDoc* pDoc, DWORD dwPos) {
    if (!pDoc) return;
    pDoc->m_lLoadPos = static_cast<LONG>(dwPos + 1);
    pDoc->SetLoadPosInfo(MulDiv(pDoc->m_lLoadPos, 100, pDoc->m_lLoadSize));
}

namespace {

CQNSystem* LiveSystem(const CQNObject& object) {
    return object.m_pSystem && CQNSystem::IsLive(object.m_pSystem) ? object.m_pSystem : nullptr;
}

// The kinds a message map takes (see CQNMsg::IsValidMsg).
constexpr BYTE kMinMapKind = 1;
constexpr BYTE kMaxMapKind = 100;

// The chord record after an owned chord symbol. A symbol that carries the chord kind
// without being a chord symbol writes the record of an empty chord, so that the
// stream stays readable.
int WriteChordRecord(CQNMsg* pChild, BYTE*& pBuffer, DWORD* pUsed, DWORD* pCapacity) {
    if (auto* pChord = dynamic_cast<CChordSymbol*>(pChild)) return pChord->WriteToMem(pBuffer, pUsed, pCapacity);
    CChordSymbol empty;
    return empty.WriteToMem(pBuffer, pUsed, pCapacity);
}

}  // namespace

// ---- object record ------------------------------------------------------------------------------

int WriteObjectRecord(CQNObject& object, DWORD dwHeaderValue, const BYTE* pHead, WORD wHeadLen, BYTE*& pBuffer,
                      DWORD* pUsed, DWORD* pCapacity) {
    RecordNesting nesting;
    if (!nesting.Ok()) return 0;
    CQNSystem* pSystem = LiveSystem(object);
    auto& entries = object.m_arrMsgEntry;
    // Owned entries whose symbol is gone are dropped: there is no record to write. The
    // owned children found here are the ones written below (the count is one byte, so
    // a record with more entries is refused before any is looked up twice).
    CQNMsg* children[kMaxMsgEntries];
    int kept = 0;
    for (int i = 0; i < entries.GetSize(); ++i) {
        tagMSGENTRY* e = entries.GetAt(i);
        CQNMsg* pChild = nullptr;
        if (e && (!e->byOwned || (pSystem && (pChild = pSystem->GetMsgFromMap(e->dwKey))))) {
            if (kept < kMaxMsgEntries) children[kept] = pChild;
            ++kept;
            continue;
        }
        entries.RemoveAt(i);
        delete e;
        --i;
    }
    const DWORD count = static_cast<DWORD>(entries.GetSize());
    if (count > static_cast<DWORD>(kMaxMsgEntries)) return 0;  // the count is one byte
    if (!pHead) wHeadLen = 0;
    if (wHeadLen > kMaxHeadLen) return 0;  // the reader refuses a longer head
    // Each owned child's record carries its key: a key written twice (a symbol owned
    // twice, two symbols under one key) is a stream the reader refuses.
    if (SystemWriteChecks* pChecks = SystemWriteChecks::Of(pSystem))
        for (int i = 0; i < kept && i < kMaxMsgEntries; ++i)
            if (children[i] && !pChecks->NoteKey(children[i]->m_dwKey)) return 0;
    const uint64_t reserve = kObjectHeaderSize + wHeadLen + uint64_t{52} * count;
    if (!ReserveStreamBytes(pBuffer, pUsed, pCapacity, static_cast<DWORD>(reserve))) return 0;

    ObjectHeaderFields fields;
    fields.byCount = static_cast<BYTE>(count);
    fields.nValue = object.m_nValue;
    fields.wHeadLen = wHeadLen;
    fields.dwHeaderValue = dwHeaderValue;
    BYTE* header = TakeStreamBytes(pBuffer, pUsed, pCapacity, kObjectHeaderSize);
    if (!header) return 0;
    PutObjectHeader(header, fields);
    if (!AppendStreamBytes(pBuffer, pUsed, pCapacity, pHead, wHeadLen)) return 0;

    for (DWORD i = 0; i < count; ++i) {
        const tagMSGENTRY* e = entries.GetAt(static_cast<int>(i));
        BYTE* raw = TakeStreamBytes(pBuffer, pUsed, pCapacity, kEntrySize);
        if (!raw) return 0;
        PutEntry(raw, *e, RecordForm::Stream);
        if (!e->byOwned) continue;
        CQNMsg* pChild = children[i];
        if (!pChild || !pChild->Write(pBuffer, pUsed, pCapacity, 0)) return 0;
        if (pChild->m_byKind == QNMSG_CHORDSYMBOL && !WriteChordRecord(pChild, pBuffer, pUsed, pCapacity)) return 0;
    }
    return 1;
}

int CQNObject::Write(BYTE*& pBuffer, DWORD* pUsed, DWORD* pCapacity) {
    return WriteObjectRecord(*this, static_cast<DWORD>(m_lValue), m_pHead, m_pHead ? m_wHeadLen : 0, pBuffer, pUsed,
                             pCapacity);
}

namespace {

// Moves the child entries of one symbol to its replacement: the entries (and with them
// any pending references among them), and the parent of the owned children.
void MoveChildren(CQNMsg& from, CQNMsg& to) {
    for (int i = 0; i < from.m_arrMsgEntry.GetSize(); ++i) to.m_arrMsgEntry.Add(from.m_arrMsgEntry.GetAt(i));
    from.m_arrMsgEntry.RemoveAll();
    for (int i = 0; i < arrPendingLink.GetSize(); ++i)
        if (arrPendingLink[i].pOwner == &from) arrPendingLink[i].pOwner = &to;
    CQNSystem* pSystem = LiveSystem(to);
    if (!pSystem) return;
    for (int i = 0; i < to.m_arrMsgEntry.GetSize(); ++i) {
        const tagMSGENTRY* e = to.m_arrMsgEntry.GetAt(i);
        if (e->byOwned != 1) continue;
        if (CQNMsg* pChild = pSystem->GetMsgFromMap(e->dwKey)) pChild->m_pParent = &to;
    }
}

// Takes a symbol that was read (and placed in the map) out again.
void DiscardReadSymbol(CQNMsg* pMsg) {
    CQNSystem* pSystem = LiveSystem(*pMsg);
    if (pSystem && pSystem->GetMsgFromMap(pMsg->m_dwKey) == pMsg)
        pSystem->RemoveMsgFromMap(pMsg->m_dwKey);
    else
        delete pMsg;
}

// A symbol read as a plain message becomes a chord symbol: kind 69 reads its chord
// record, the old kinds 22 and 23 are converted. Null (and the symbol gone) on failure.
CQNMsg* MakeChordSymbol(CQNMsg* pPlain, const BYTE* pBuffer, DWORD* pPos, DWORD* pEnd) {
    auto* pChord = new (std::nothrow) CChordSymbol;
    if (!pChord) {
        ShowErrorMessage(1);
        DiscardReadSymbol(pPlain);
        return nullptr;
    }
    pChord->CQNMsg::operator=(*pPlain);
    MoveChildren(*pPlain, *pChord);
    CQNSystem* pSystem = LiveSystem(*pPlain);
    if (pSystem && pSystem->GetMsgFromMap(pPlain->m_dwKey) == pPlain)
        // deletes the plain symbol; the key is one the map holds, so it cannot refuse it
        static_cast<void>(pSystem->AddMsgToMap(pPlain->m_dwKey, pChord, 0));
    else
        delete pPlain;

    if (pChord->m_byKind == QNMSG_CHORDSYMBOL) {
        // The readers never modify the buffer; the chord record's reader takes it as
        // the record readers of its family do.
        if (!pChord->ReadFromMem(const_cast<BYTE*>(pBuffer), pPos, pEnd)) {
            DiscardReadSymbol(pChord);
            return nullptr;
        }
        // A stored suffix takes the intervals the catalogue gives it now.
        pChord->TakeCatalogueInfo();
        pChord->MakeMsgCtrlPoint();
    } else {
        pChord->ConvertOldForm();
    }
    return pChord;
}

// Reads the message record of an owned child: the new symbol, or null.
CQNMsg* ReadOwnedChild(CQNObject& owner, ChildListMode mode, const BYTE* pBuffer, DWORD* pPos, DWORD* pEnd) {
    auto* pChild = new (std::nothrow) CQNMsg;
    if (!pChild) {
        ShowErrorMessage(1);
        return nullptr;
    }
    pChild->Initialize(LiveSystem(owner), QNOBJ_MSG);
    pChild->m_pParent = &owner;
    pChild->m_byParentType = owner.m_byObjectType;
    if (!pChild->Read(pBuffer, pPos, pEnd)) {
        DiscardReadSymbol(pChild);
        return nullptr;
    }
    // A MIDI event always lasts at least one unit.
    if (mode == ChildListMode::Measure && pChild->m_byKind == QNMSG_MIDIEVENT && pChild->m_wLengthCode == 0)
        pChild->m_wLengthCode = 1;
    switch (pChild->m_byKind) {
        case QNMSG_CHORDSYMBOL:
        case QNMSG_OLDFRET:
        case QNMSG_OLDCHORD:
            return MakeChordSymbol(pChild, pBuffer, pPos, pEnd);
        default:
            return pChild;
    }
}

}  // namespace

void DropStrayReferences(CQNObject& object, CQNSystem& system, bool bKeepUnresolved) {
    auto& entries = object.m_arrMsgEntry;
    for (int i = 0; i < entries.GetSize(); ++i) {
        tagMSGENTRY* e = entries.GetAt(i);
        if (e->byOwned == 1) continue;
        const CQNMsg* pTarget = system.GetMsgFromMap(e->dwKey);
        if (!pTarget && bKeepUnresolved) continue;
        if (pTarget && pTarget != &object && IsLinkKind(pTarget->m_byKind) && pTarget->m_arrMsgEntry.GetSize() == 0)
            continue;
        entries.RemoveAt(i);
        delete e;
        --i;
    }
}

void DropStrayReferencesInScore(CQNSystem& system) {
    for (int i = 1; i < system.m_arrMsgMap.GetSize(); ++i)
        if (CQNMsg* pMsg = system.GetMsgFromMap(static_cast<DWORD>(i))) DropStrayReferences(*pMsg, system, false);
    DropStrayReferences(system, system, false);
    for (const auto* pList : {&system.m_arrStaff, &system.m_arrOssiaStaff})
        for (int i = 0; i < pList->GetSize(); ++i) DropStrayReferences(*pList->GetAt(i), system, false);
}

int ReadChildEntries(CQNObject& object, int nCount, ChildListMode mode, const BYTE* pBuffer, DWORD* pPos,
                     DWORD* pEnd) {
    if (nCount <= 0) return 1;
    if (object.m_arrMsgEntry.GetSize() + nCount > kMaxMsgEntries) return 0;
    if (StreamBytesLeft(pPos, pEnd) / kEntrySize < static_cast<DWORD>(nCount)) return 0;
    CQNSystem* pSystem = LiveSystem(object);
    SystemReadChecks* pChecks = SystemReadChecks::Of(pSystem);
    // Room for the whole list at once instead of growing it entry by entry.
    object.m_arrMsgEntry.Reserve(object.m_arrMsgEntry.GetSize() + nCount);
    for (int i = 0; i < nCount; ++i) {
        if (!CanReadStream(pPos, pEnd, kEntrySize)) return 0;
        const BYTE* raw = pBuffer + *pPos;
        *pPos += kEntrySize;
        tagMSGENTRY entry;
        // Any non-zero flag owns (and a record follows); it is kept as 1.
        GetEntry(raw, entry, RecordForm::Stream);
        const DWORD streamKey = entry.dwKey;
        entry.dwKey = pSystem ? pSystem->GetKey(streamKey) : streamKey;
        bool bPending = false;
        if (entry.byOwned == 1) {
            // A symbol without a system has no map to hold a child in.
            if (!pSystem) return 0;
            CQNMsg* pChild = ReadOwnedChild(object, mode, pBuffer, pPos, pEnd);
            if (!pChild) return 0;
            entry.dwKey = pChild->m_dwKey;
            if (mode == ChildListMode::Object && IsLinkKind(pChild->m_byKind)) AddCopyIdMap(streamKey, pChild->m_dwKey);
        } else {
            if (mode == ChildListMode::Measure) continue;  // a measure keeps only what it owns
            // A reference to a symbol not read yet keeps the key the key table gives
            // its stream key: the slot that symbol will fill, never another symbol's.
            if (!GetIdFromCopyMap(streamKey, &entry) && pSystem) bPending = true;
        }
        auto* pEntry = new (std::nothrow) tagMSGENTRY(entry);
        if (!pEntry) {
            ShowErrorMessage(1);
            if (entry.byOwned == 1 && pSystem) pSystem->RemoveMsgFromMap(entry.dwKey);
            return 0;
        }
        object.m_arrMsgEntry.Add(pEntry);
        if (bPending) AddPendingLink(pEntry, &object, streamKey);
        if (!pChecks) continue;
        if (entry.byOwned == 1)
            pChecks->NoteOwnedEntry();
        else
            pChecks->NoteReference(object, entry.dwKey, streamKey, bPending);
    }
    return 1;
}

int CQNObject::Read(const BYTE* pBuffer, DWORD* pPos, DWORD* pEnd) {
    RecordNesting nesting;
    if (!nesting.Ok() || !pBuffer || !CanReadStream(pPos, pEnd, kObjectHeaderSize)) return 0;
    const ObjectHeaderFields header = GetObjectHeader(pBuffer + *pPos);
    const WORD headLen = header.wHeadLen;
    if (headLen > kMaxHeadLen || !CanReadStream(pPos, pEnd, kObjectHeaderSize + headLen)) return 0;
    *pPos += kObjectHeaderSize;
    m_lValue = static_cast<LONG>(header.dwHeaderValue);
    if (SetHead(static_cast<short>(headLen), pBuffer + *pPos) != static_cast<short>(headLen)) return 0;
    m_nValue = header.nValue;
    *pPos += headLen;
    return ReadChildEntries(*this, header.byCount, ChildListMode::Object, pBuffer, pPos, pEnd);
}

// ---- message record -------------------------------------------------------------------------------

int CQNMsg::Write(BYTE*& pBuffer, DWORD* pUsed, DWORD* pCapacity, int bNameFlag) {
    if (m_byKind == QNMSG_CHORDSYMBOL)
        if (auto* pChord = dynamic_cast<CChordSymbol*>(this)) pChord->PackValues();
    const BYTE* pHead = m_pHead;
    WORD wHeadLen = m_pHead ? m_wHeadLen : 0;
    // A page's rich text leaves in the name form; its own head block stays as it is.
    std::vector<BYTE> nameForm;
    if (!bNameFlag && (m_byKind == QNMSG_TITLE || m_byKind == QNMSG_RICHTEXT) && m_pPage &&
        m_pPage != DocumentSymbolPage() && m_pPage->m_pDoc) {
        if (!ConvertRichTextNameForm(pHead, wHeadLen, m_pPage->m_pDoc->m_FontDatas, nameForm)) return 0;
        pHead = nameForm.data();
        wHeadLen = static_cast<WORD>(nameForm.size());
    }
    BYTE* h = TakeStreamBytes(pBuffer, pUsed, pCapacity, kMsgHeaderSize);
    if (!h) return 0;
    PutMsgHeader(h, *this, RecordForm::Stream);
    return WriteObjectRecord(*this, static_cast<DWORD>(m_lValue), pHead, wHeadLen, pBuffer, pUsed, pCapacity);
}

int CQNMsg::Read(const BYTE* pBuffer, DWORD* pPos, DWORD* pEnd) {
    // The nesting is counted once a level, by the object record, as the writer counts it.
    if (!pBuffer || !CanReadStream(pPos, pEnd, kMsgHeaderSize)) return 0;
    const BYTE* h = pBuffer + *pPos;
    *pPos += kMsgHeaderSize;
    GetMsgHeader(h, *this, RecordForm::Stream);
    if (m_byKind == QNMSG_OLDMARK) m_byKind = QNMSG_MARK;

    CQNSystem* pSystem = LiveSystem(*this);
    if (pSystem) {
        // The map holds symbols of the kinds a score has; it would forget any other.
        if (m_byKind < kMinMapKind || m_byKind > kMaxMapKind) return 0;
        // Every symbol of a read has a key of its own: a stream that names two symbols
        // alike (or a key the table refuses) is damaged.
        const DWORD key = pSystem->GetKey(GetLE32(h + MsgHeaderLayout::kKey));
        if (key == 0) return 0;
        CQNMsg* pThere = pSystem->GetMsgFromMap(key);
        if (pThere && pThere != this) return 0;
        m_dwKey = key;
    }
    LabelCopy();
    SetObjectType(QNOBJ_MSG);
    if (!CQNObject::Read(pBuffer, pPos, pEnd)) return 0;
    // Every note carries the 12-byte MIDI block the note logic reads.
    if (m_byKind == QNMSG_NOTE && (m_pHead ? m_wHeadLen : 0) != MidiNoteData::kSize) {
        BYTE midi[MidiNoteData::kSize] = {};
        const WORD keep = m_pHead ? (m_wHeadLen < 8 ? m_wHeadLen : 8) : 0;
        if (keep) std::memcpy(midi, m_pHead, keep);
        if (SetHead(MidiNoteData::kSize, midi) != MidiNoteData::kSize) return 0;
    }
    if (pSystem) {
        CQNMsg* pThere = pSystem->GetMsgFromMap(m_dwKey);
        if (pThere && pThere != this) return 0;
        // A note's or rest's handles wait until they are asked for (see CCtrlPointArray);
        // without a document none would be made now either.
        const bool bLater = (m_byKind == QNMSG_NOTE || m_byKind == QNMSG_REST) && pSystem->m_pDoc &&
                            m_arrCtrlPoint.CountMade() == 0;
        if (pSystem->AddMsgToMap(m_dwKey, this, m_byKind != QNMSG_CHORDSYMBOL && !bLater) == 0) return 0;
        if (SystemReadChecks* pChecks = SystemReadChecks::Of(pSystem)) pChecks->NoteSymbol(*this);
        if (bLater) {
            m_byCtrlPointNum = 3;
            m_arrCtrlPoint.SetPending(this);
        }
    } else if (m_pPage) {
        MakeMsgCtrlPoint();
    }
    return 1;
}
