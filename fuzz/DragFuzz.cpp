// The drag blob reader (CQNDoc::SelRectMouseDrop): any bytes held as the drag blob of a
// small score and dropped at its caret. A blob pastes (1) or is refused (0) with the
// score exactly as it was; either way it is consumed, whatever was pasted saves, and the
// saved stream loads back.
#include <cstring>
#include <memory>

#include "RecordChecks.h"
#include "model/QNPage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzzcheck;
    if (size > (1u << 20)) return 0;
    return Run([&] {
        auto doc = std::make_unique<CQNDoc>();
        doc->SetScoreFontSize(10);
        if (doc->CreateDocument(2, 4, 1, 4, 4) != 1) return;
        doc->JumpToMeas(1);
        const Bytes before = SavedStream(*doc);
        doc->m_pDragBlob = new BYTE[size ? size : 1];
        if (size) std::memcpy(doc->m_pDragBlob, data, size);
        doc->m_dwDragBlobSize = static_cast<DWORD>(size);
        const int dropped = doc->SelRectMouseDrop(0, 0, 1);
        Expect(dropped == 1 || dropped == 0, "SelRectMouseDrop gave neither 1 nor 0");
        Expect(doc->m_pDragBlob == nullptr && doc->m_dwDragBlobSize == 0, "a drop did not consume the blob");
        const Bytes after = SavedStream(*doc);
        if (dropped == 0) Expect(after == before, "a refused blob changed the score");
        StreamLoadsBack(after);
    });
}
