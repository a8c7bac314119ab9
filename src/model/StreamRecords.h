// What the record writers and readers of the native score stream share: the write
// buffer, bounds checks of the read position, the nesting limit, progress, and the
// parts of the object record that the measure record uses in its own way.
//
// A writer appends to a buffer given as (pointer by reference, used length, capacity);
// the buffer grows to at least what is needed plus one byte, doubling its capacity. A reader takes the buffer,
// the read position (advanced) and the end, and never reads at or past the end.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "RecordLayout.h"
#include "../platform/wintypes.h"

class CFile;
class CQNDoc;
class CQNMeas;
class CQNObject;
class CQNStaff;
class CQNSystem;

// ---- write buffer ---------------------------------------------------------------------------
// The growing half of ReserveStreamBytes, for a buffer without the room.
int GrowStreamBuffer(BYTE*& pBuffer, DWORD* pUsed, DWORD* pCapacity, DWORD n);
// Room for n more bytes: when the capacity is below used + n + 1, a buffer of that
// size or of twice the old capacity, whichever is larger, replaces the old one (used
// bytes copied). 1, or 0 after the out-of-memory
// message, the buffer and both lengths unchanged. A buffer with the room answers here,
// without a call: writers reserve and append once per field.
inline int ReserveStreamBytes(BYTE*& pBuffer, DWORD* pUsed, DWORD* pCapacity, DWORD n) {
    if (pBuffer && pUsed && pCapacity && static_cast<uint64_t>(*pUsed) + n + 1 <= *pCapacity) return 1;
    return GrowStreamBuffer(pBuffer, pUsed, pCapacity, n);
}
// Reserves and appends n bytes: 1, or 0.
inline int AppendStreamBytes(BYTE*& pBuffer, DWORD* pUsed, DWORD* pCapacity, const void* pData, DWORD n) {
    if (!ReserveStreamBytes(pBuffer, pUsed, pCapacity, n)) return 0;
    if (n) std::memcpy(pBuffer + *pUsed, pData, n);
    *pUsed += n;
    return 1;
}
// Reserves n bytes and counts them as used: where the caller puts a record of n bytes
// in place (every byte of it), so that it is not first built aside and copied; null
// when memory runs out.
inline BYTE* TakeStreamBytes(BYTE*& pBuffer, DWORD* pUsed, DWORD* pCapacity, DWORD n) {
    if (!ReserveStreamBytes(pBuffer, pUsed, pCapacity, n)) return nullptr;
    BYTE* p = pBuffer + *pUsed;
    *pUsed += n;
    return p;
}
// All capacity bytes zero, used length 0: the buffer is ready for the next record.
void ClearStreamBuffer(BYTE* pBuffer, DWORD* pUsed, DWORD dwCapacity);

// Writes the used bytes of a buffer to the file and adds them to the total: 1, or 0
// when the file refuses them.
[[nodiscard]] int WriteStreamToFile(CFile* pFile, const BYTE* pBuffer, DWORD dwUsed, DWORD& dwTotal);

// ---- reading ----------------------------------------------------------------------------------
// Whether n bytes can be read at *pPos before *pEnd.
inline bool CanReadStream(const DWORD* pPos, const DWORD* pEnd, DWORD n) {
    return pPos && pEnd && *pPos <= *pEnd && n <= *pEnd - *pPos;
}
inline DWORD StreamBytesLeft(const DWORD* pPos, const DWORD* pEnd) {
    return pPos && pEnd && *pPos <= *pEnd ? *pEnd - *pPos : 0;
}

// Record sizes fixed by the stream (the layouts are in RecordLayout.h).
constexpr DWORD kObjectHeaderSize = ObjectHeaderLayout::kRecordSize;
constexpr DWORD kMsgHeaderSize = MsgHeaderLayout::kRecordSize;
constexpr DWORD kEntrySize = EntryLayout::kRecordSize;
constexpr DWORD kMeasSettingsSize = MeasSettingsLayout::kRecordSize;
constexpr DWORD kStaffSettingsSize = StaffSettingsLayout::kRecordSize;
constexpr DWORD kSystemCountsSize = SystemCountsLayout::kRecordSize;
constexpr DWORD kPageHeaderSize = PageHeaderLayout::kRecordSize;
constexpr DWORD kLineHeaderSize = LineHeaderLayout::kRecordSize;
constexpr DWORD kDocHeaderSize = 10;
// The document header (model/DocStream.cpp): 16-bit page count, then the line spacing,
// staff point size, staff pixel size and music-font size.
void PutDocHeader(const CQNDoc& doc, BYTE out[kDocHeaderSize]);
// Reads the four sizes into the document and returns the page count as stored.
int GetDocHeader(const BYTE in[kDocHeaderSize], CQNDoc& doc);
// The largest head block a symbol can hold (its length is set as a short).
constexpr DWORD kMaxHeadLen = 0x7FFF;

// Symbols nest (a beam holds chords, a chord notes, a note its ties and lyrics) a few
// levels deep; a record nested deeper than this is refused, so that a damaged stream
// cannot exhaust the stack and a written tree can be read back.
constexpr int kMaxRecordNesting = 32;
// While a system record is written: the keys of the symbols written, so that the writer
// refuses what the reader would (CQNMsg::Read refuses a stream that names two symbols
// alike). A symbol owned twice, or two symbols under one key, fail the write: a save
// never reports success for bytes its own load refuses.
class SystemWriteChecks {
public:
    explicit SystemWriteChecks(const CQNSystem& system);
    ~SystemWriteChecks();
    SystemWriteChecks(const SystemWriteChecks&) = delete;
    SystemWriteChecks& operator=(const SystemWriteChecks&) = delete;
    // The checks of the system record being written from pSystem, null when none is.
    static SystemWriteChecks* Of(const CQNSystem* pSystem) {
        return s_pActive && pSystem && s_pActive->m_pSystem == pSystem ? s_pActive : nullptr;
    }
    // A symbol's record is written under its key: false when a record under that key was
    // written already.
    bool NoteKey(DWORD dwKey);

private:
    static thread_local SystemWriteChecks* s_pActive;  // the innermost on this thread
    SystemWriteChecks* m_pOuter;
    const CQNSystem* m_pSystem;
    std::vector<bool> m_bWritten;   // keys below the map's size
    std::vector<DWORD> m_arrFarKeys;  // keys above it (a damaged symbol's), sorted
};

// While it lives, a score written on this thread by the document's writer tells it of
// each page's record and, staff by staff as written (the staves, then the ossia
// staves), of each measure's, as hashes: the copy a pass draws from keeps these of the
// stream it is read from, so that one write serves both.
class WrittenRecordHashes {
public:
    WrittenRecordHashes();
    ~WrittenRecordHashes();
    WrittenRecordHashes(const WrittenRecordHashes&) = delete;
    WrittenRecordHashes& operator=(const WrittenRecordHashes&) = delete;
    // The innermost on this thread, null when none.
    static WrittenRecordHashes* Active() { return s_pActive; }
    void Page(const BYTE* pRecord, DWORD dwLength);
    void Staff() { staves.emplace_back(); }
    void Measure(const CQNMeas& meas, const BYTE* pRecord, DWORD dwLength);

    std::vector<uint64_t> pages;
    std::vector<std::vector<uint64_t>> staves;

private:
    static thread_local WrittenRecordHashes* s_pActive;
    WrittenRecordHashes* m_pOuter;
};
// The hash of a record's bytes, and of a measure's record with the content width a pass
// copy takes from the measure besides it.
uint64_t RecordBytesHash(const BYTE* pRecord, DWORD dwLength);
uint64_t MeasureRecordHash(const CQNMeas& meas, const BYTE* pRecord, DWORD dwLength);

// Counts the nesting of the record being written or read; Enter() is false when the
// limit is passed.
class RecordNesting {
public:
    RecordNesting();
    ~RecordNesting();
    RecordNesting(const RecordNesting&) = delete;
    RecordNesting& operator=(const RecordNesting&) = delete;
    bool Ok() const { return m_bOk; }

private:
    bool m_bOk;
};

// ---- shared record parts ----------------------------------------------------------------------
// Appends an object record with the given header value at offset 8 and head block
// (which need not be the object's own): drops the object's stale owned entries first,
// then writes the header, the head and every entry with the owned child's message
// record (and the chord record after a chord symbol). 1, or 0.
[[nodiscard]] int WriteObjectRecord(CQNObject& object, DWORD dwHeaderValue, const BYTE* pHead, WORD wHeadLen, BYTE*& pBuffer,
                      DWORD* pUsed, DWORD* pCapacity);

// How a child list is read: the object record's way, or the measure's (references
// skipped, no copy-ID map entries, MIDI events of length code 0 get 1).
enum class ChildListMode { Object, Measure };
// Reads `count` child entries into the object's list (after its 12-byte header and
// head block). 1, or 0.
[[nodiscard]] int ReadChildEntries(CQNObject& object, int nCount, ChildListMode mode, const BYTE* pBuffer, DWORD* pPos,
                     DWORD* pEnd);

// A staff's own record (its header with its own symbols, and its settings) and the
// score's (its header and counts), without the measures and staves that follow them.
[[nodiscard]] int WriteStaffHead(CQNStaff& staff, BYTE*& pBuffer, DWORD* pUsed, DWORD* pCapacity);
[[nodiscard]] int WriteSystemHead(CQNSystem& system, BYTE*& pBuffer, DWORD* pUsed, DWORD* pCapacity);
// The measure record in two halves: ReadMeasRecord takes the bytes and sets the
// fields; FinishMeasRead drops stale entries and empty beams and chords, re-parents
// the rhythmic symbols, lists the cross-staff ones, recomputes the times and frees
// the handles. A staff reads all its measure records before it finishes any of them,
// so that no walk over a measure drops a reference whose symbol is read later.
// bDropStrayReferences false leaves out the walk dropping the tree's stray references,
// for a reader that knows it would drop none (see ReadChecks.h).
[[nodiscard]] int ReadMeasRecord(CQNMeas& meas, const BYTE* pBuffer, DWORD* pPos, DWORD* pEnd);
void FinishMeasRead(CQNMeas& meas, bool bDropStrayReferences);
// The part of FinishMeasRead that an edit can leave undone: empty beams and chords
// dropped, the rhythmic symbols re-parented and listed, the length and every voice's
// times computed from the tree. A command that changes the symbols of a measure
// settles it so, and the score in memory is the one its save reads back.
void SettleMeasAsRead(CQNMeas& meas);
// SettleMeasAsRead on each measure of the list once (null entries skipped), for a
// command that collects the measures it changed as it goes.
void SettleMeasAsRead(const std::vector<CQNMeas*>& measures);
// FinishMeasRead times all voices of a measure in one pass (voice 0). It used to run the
// pass again for each voice 1-8, which changes nothing unless the first pass took
// symbols out of the tree; only then are the per-voice passes still run. With true,
// every measure gets them, so that a test can load both ways and compare.
void SetRetimeEveryVoice(bool bEvery);

// A reference entry (not owned) is kept only when it names a tie, slur or tuplet that
// holds nothing itself: references then never lead back into the tree (a beam that
// lists itself, two chords that list each other), whatever a damaged stream said, and
// every walk over children ends. With bKeepUnresolved an entry whose symbol is not
// read yet stays (a later staff may hold it); the end of the read drops what is left.
void DropStrayReferences(CQNObject& object, CQNSystem& system, bool bKeepUnresolved);
// DropStrayReferences over every symbol of the map, the system and its staves, as the
// end of a read does: for a command that deleted symbols other lists may name (whole
// measures: a tie or slur reaches into other measures, a slur over many).
void DropStrayReferencesInScore(CQNSystem& system);

// Symbols of the map that no owning entry reachable from the system holds are deleted.
// A damaged record can nest symbols where the time-order walk unlinks them (a note
// inside a note, a beam inside a beam) or make symbols own each other in a ring; the
// map does not own its symbols, so nothing else would free them.
void DeleteUnownedSymbols(CQNSystem& system);

// Progress of a read: the document's load position becomes pos + 1 and its percentage
// of the load size goes to the host.
void ReportLoadProgress(CQNDoc* pDoc, DWORD dwPos);
// The document of a system, null without one.
CQNDoc* DocOfSystem(CQNSystem* pSystem);

// A write buffer owned for the length of one writer call: new[] memory, as every
// record writer grows it.
class StreamBuffer {
public:
    // nCapacity bytes at first (0: none until the first append); Ok() is false when
    // they could not be had.
    explicit StreamBuffer(DWORD nCapacity);
    ~StreamBuffer() { delete[] m_pData; }
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;
    bool Ok() const { return m_bOk; }
    // Used length 0, ready for the next record. The old bytes stay: every writer sets
    // each byte it appends, so they are never written out again.
    void Clear() { m_dwUsed = 0; }

    BYTE* m_pData = nullptr;
    DWORD m_dwUsed = 0;
    DWORD m_dwCapacity = 0;

private:
    bool m_bOk = true;
};
