// libFuzzer entry: any bytes as a document's undo work file. The restore either
// rebuilds a document that saves again, or fails and leaves the document exactly as
// it was.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "File.h"
#include "FuzzCheck.h"
#include "Kernel.h"
#include "model/QNDoc.h"

namespace {

std::vector<BYTE> Saved(CQNDoc& doc) {
    CMemFile out;
    if (doc.Save(&out) != 1) std::abort();
    std::vector<BYTE> bytes(out.GetLength());
    out.SeekToBegin();
    if (!bytes.empty()) out.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

}  // namespace

namespace {

void RestoreFrom(const uint8_t* data, size_t size) {
    auto doc = std::make_unique<CQNDoc>();
    doc->SetScoreFontSize(10);
    if (!doc->m_hBackupFile || doc->CreateDocument(2, 4, 1, 4, 4) != 1) return;
    HANDLE h = doc->m_hBackupFile;
    SetFilePointer(h, 0, nullptr, FILE_BEGIN);
    SetEndOfFile(h);
    DWORD written = 0;
    if (size && (!WriteFile(h, data, static_cast<DWORD>(size), &written, nullptr) || written != size)) return;
    const std::vector<BYTE> before = Saved(*doc);
    const int pages = doc->GetPageNum();
    const int measures = doc->GetMeasCount(0, 0);
    const int staves = doc->GetStavesCount(0);
    const int restored = doc->MyFeedBack();
    if (restored != 0 && restored != 1) std::abort();
    if (restored == 0) {
        if (Saved(*doc) != before) std::abort();
        return;
    }
    // The document that was replaced comes back, or (should its backup be refused)
    // the restored one stays as it is.
    const std::vector<BYTE> restoredBytes = Saved(*doc);
    const int back = doc->MyFeedBack();
    if (back == 1) {
        // The first score again (its symbols numbered afresh by the read).
        Saved(*doc);
        if (doc->GetPageNum() != pages || doc->GetMeasCount(0, 0) != measures || doc->GetStavesCount(0) != staves)
            std::abort();
    } else if (back != 0 || Saved(*doc) != restoredBytes) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    return fuzzcheck::Run([&] { RestoreFrom(data, size); });
}
