// The round trips the targets share: read the input, and where the reader took it,
// write it again with the engine's writer and read that back.
#pragma once

#include <vector>

#include "File.h"
#include "FuzzCheck.h"
#include "MemFileBytes.h"
#include "WriteBuffer.h"
#include "model/QNDoc.h"
#include "model/QNSystem.h"

namespace fuzzcheck {

using Bytes = std::vector<BYTE>;

// The bytes to hand a reader (null for none).
inline BYTE* DataOf(Bytes& bytes) { return bytes.empty() ? nullptr : bytes.data(); }

// A document's score stream; aborts unless Save says 1.
inline Bytes SavedStream(CQNDoc& doc) {
    CMemFile out;
    Expect(doc.Save(&out) == 1, "a document that was read does not save");
    return MemFileBytes(out);
}

// A saved stream must load into a fresh document.
inline void StreamLoadsBack(Bytes saved) {
    CQNDoc again;
    CMemFile back(DataOf(saved), static_cast<UINT>(saved.size()));
    Expect(again.Load(&back, 3) == 1, "a saved stream does not load back");
}

// A saved stream loads into a fresh document, which saves to the same bytes again: a
// score saved and read back is a fixed point of saving.
inline void StreamSavesAlike(Bytes saved) {
    CQNDoc again;
    CMemFile back(DataOf(saved), static_cast<UINT>(saved.size()));
    Expect(again.Load(&back, 3) == 1, "a saved stream does not load back");
    Expect(SavedStream(again) == saved, "a saved stream read back saves to other bytes");
}

// An old record (Load/Save on a file) read from bytes: the reader's result.
template <class Record>
auto LoadFrom(Record& record, Bytes& bytes) {
    CMemFile in(DataOf(bytes), static_cast<UINT>(bytes.size()));
    return record.Load(&in);
}

// A record that was loaded saves (a positive size), and that loads into `fresh` to the
// same size. `prefix` goes before the saved bytes.
template <class Record>
void SavedLoadsBack(Record& record, Record& fresh, const Bytes& prefix = {}) {
    CMemFile out;
    if (!prefix.empty()) out.Write(prefix.data(), static_cast<UINT>(prefix.size()));
    const auto saved = record.Save(&out);
    Expect(saved > 0, "a record that was read does not save");
    Bytes again = MemFileBytes(out);
    Expect(LoadFrom(fresh, again) == saved, "a saved record does not load back to its size");
}

// An old record read into a fresh object: the reader's failure value, or a positive
// size; a record that loads saves again, and that loads back to the same size.
template <class Record>
void OldRecordLoadsBack(const uint8_t* data, size_t size, int nFailure) {
    Bytes bytes(data, data + size);
    Record record;
    const auto loaded = LoadFrom(record, bytes);
    Expect(loaded == nFailure || loaded > 0, "Load gave neither its failure value nor a size");
    Record back;
    if (loaded > 0) SavedLoadsBack(record, back);
}

// The bytes a record's Write(CFile*) puts out; aborts unless it reports `expected`.
template <class Record>
Bytes WrittenBy(Record& record, int expected) {
    CMemFile out;
    Expect(record.Write(&out) == expected, "Write gave another result than the record's size");
    return MemFileBytes(out);
}

// A memory record (ReadFromMem/WriteToMem) read from the bytes: 1, or 0; the position
// never passes the end, and with bRefusedStaysPut a refused record leaves it where it
// was. A record that was read writes, and that reads back whole into a fresh one.
template <class Record>
void MemRecordReadsBack(const uint8_t* data, size_t size, bool bRefusedStaysPut) {
    Bytes bytes(data, data + size);
    Record record;
    DWORD pos = 0;
    DWORD end = static_cast<DWORD>(bytes.size());
    const int read = record.ReadFromMem(DataOf(bytes), &pos, &end);
    Expect(read == 1 || read == 0, "ReadFromMem gave neither 1 nor 0");
    Expect(pos <= end, "the read position passed the end");
    if (read == 0) {
        Expect(!bRefusedStaysPut || pos == 0, "a refused record moved the read position");
        return;
    }
    BufferOwner written;
    Expect(record.WriteToMem(written.p, &written.used, &written.cap) == 1, "a record that was read does not write");
    Record back;
    DWORD at = 0;
    DWORD stop = written.used;
    const int reread = back.ReadFromMem(written.p, &at, &stop);
    Expect(reread == 1 && at == written.used, "a written record does not read back whole");
}

// A score of `staves` staves and `measures` measures of 4/4, laid out.
inline void CreateScore(CQNDoc& doc, short staves, LONG measures) {
    doc.SetScoreFontSize(7);
    Expect(doc.CreateDocument(staves, measures, 1, 4, 4) == 1, "the score cannot be made");
}

// An empty system bound to itself, as a document's score is.
struct BareSystem : CQNSystem {
    BareSystem() { Initialize(this, QNOBJ_SYSTEM); }
};

}  // namespace fuzzcheck
