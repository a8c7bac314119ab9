// The old page record with its lines (CQNPage::Load, which reads each line with
// CQNBlock::Load) against a score of three staves: -1 for a record it refuses (0 when
// memory runs out), else the record's size. A record that loads is written again, and
// that loads to the same size.
#include "RecordChecks.h"
#include "model/QNPage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzzcheck;
    return Run([&] {
        Bytes bytes(data, data + size);
        CQNDoc doc;
        CreateScore(doc, 3, 4);
        CQNPage page;
        page.m_pDoc = &doc;
        const int loaded = LoadFrom(page, bytes);
        Expect(loaded >= -1, "Load gave neither -1, 0 nor a size");
        CQNPage back;
        back.m_pDoc = &doc;
        if (loaded > 0) SavedLoadsBack(page, back);
    });
}
