// Saving documents to and loading them from memory files.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "File.h"
#include "MemFileBytes.h"
#include "PlatformFixture.h"
#include "StreamBytes.h"
#include "model/QNDoc.h"
#include "model/ReadChecks.h"

// The stream Save writes, from where the file stands to its end.
inline streambytes::Bytes SaveBytes(CQNDoc& doc, short* pResult = nullptr) {
    CMemFile file;
    const short r = doc.Save(&file);
    if (pResult) *pResult = r;
    return MemFileBytes(file);
}
inline short LoadBytes(CQNDoc& doc, streambytes::Bytes bytes) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    return doc.Load(&file, 3);
}
// A fresh document loaded from the bytes (null when the load fails).
inline std::unique_ptr<CQNDoc> Loaded(const streambytes::Bytes& bytes) {
    auto doc = std::make_unique<CQNDoc>();
    if (LoadBytes(*doc, bytes) != 1) return nullptr;
    return doc;
}

// The same for a test that expects the save or the load to succeed: a failure is
// reported, and the test goes on with what there is.
inline streambytes::Bytes ExpectSaved(CQNDoc& doc) {
    short r = 0;
    streambytes::Bytes bytes = SaveBytes(doc, &r);
    EXPECT_EQ(r, 1);
    return bytes;
}
inline std::unique_ptr<CQNDoc> ExpectLoaded(const streambytes::Bytes& bytes) {
    auto doc = std::make_unique<CQNDoc>();
    EXPECT_EQ(LoadBytes(*doc, bytes), 1);
    return doc;
}

// The score as a stream read back and written again, twice, its symbols numbered
// afresh by each read in the order the stream shows them (a plain load keeps the keys
// a score was saved with): two documents holding the same score compare equal even
// when an undo put copies with other keys in place. (One round still carries traces
// of the first numbering; the second is a fixed point.)
inline streambytes::Bytes CanonicalBytes(CQNDoc& doc) {
    struct Afresh {
        Afresh() { SystemReadChecks::SetNumberAfresh(true); }
        ~Afresh() { SystemReadChecks::SetNumberAfresh(false); }
    } afresh;
    streambytes::Bytes saved = ExpectSaved(doc);
    for (int round = 0; round < 2; ++round) {
        auto again = Loaded(saved);
        EXPECT_TRUE(again);
        if (!again) break;
        saved = ExpectSaved(*again);
    }
    return saved;
}

class StreamTest : public PlatformTest {
protected:
    using Bytes = streambytes::Bytes;
};
