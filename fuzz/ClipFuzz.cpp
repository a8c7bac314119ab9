// The clipboard blob reader (CQNDoc::PastMemoryTo): any bytes as a blob pasted at the
// caret of a small score. A blob pastes (1), or stops at a page-level symbol it cannot
// read (0), or is refused (-1) with the score exactly as it was; whatever was pasted
// saves, and the saved stream loads back.
#include <memory>

#include "RecordChecks.h"
#include "model/QNPage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzzcheck;
    if (size > (1u << 20)) return 0;
    return Run([&] {
        Bytes bytes(data, data + size);
        auto doc = std::make_unique<CQNDoc>();
        doc->SetScoreFontSize(10);
        if (doc->CreateDocument(2, 4, 1, 4, 4) != 1) return;
        doc->m_pCurPage = doc->GetPage(0);
        doc->m_pCurBlock = doc->m_pCurPage ? doc->m_pCurPage->GetBlock(0) : nullptr;
        const Bytes before = SavedStream(*doc);
        const short pasted = doc->PastMemoryTo(DataOf(bytes), static_cast<DWORD>(bytes.size()), 0, 0, 1);
        Expect(pasted == 1 || pasted == 0 || pasted == -1, "PastMemoryTo gave neither 1, 0 nor -1");
        const Bytes after = SavedStream(*doc);
        if (pasted == -1) Expect(after == before, "a refused blob changed the score");
        StreamLoadsBack(after);
    });
}
