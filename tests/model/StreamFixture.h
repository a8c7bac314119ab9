// Saving documents to and loading them from memory files.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "File.h"
#include "Host.h"
#include "StreamBytes.h"
#include "model/QNDoc.h"

class StreamTest : public ::testing::Test {
protected:
    void SetUp() override { platform::ResetPlatformState(); }
    void TearDown() override { platform::ResetPlatformState(); }

    using Bytes = streambytes::Bytes;

    // The stream Save writes, from where the file stands to its end.
    static Bytes SaveBytes(CQNDoc& doc, short* pResult = nullptr) {
        CMemFile file;
        const short r = doc.Save(&file);
        if (pResult) *pResult = r;
        Bytes bytes(file.GetLength());
        file.SeekToBegin();
        if (!bytes.empty()) file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
        return bytes;
    }
    static short LoadBytes(CQNDoc& doc, Bytes bytes) {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        return doc.Load(&file, 3);
    }
    // A fresh document loaded from the bytes (null when the load fails).
    static std::unique_ptr<CQNDoc> Loaded(const Bytes& bytes) {
        auto doc = std::make_unique<CQNDoc>();
        if (LoadBytes(*doc, bytes) != 1) return nullptr;
        return doc;
    }
};
