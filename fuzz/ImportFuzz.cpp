// Merging another score file into a document (CQNDoc::ImportQNC): the bytes are that
// file from its page-setup record on (page setup, then a score stream), merged into a
// small score of two staves with a font table and the host's font pairs. The merge
// gives 1, or -1 with the score and its pages as they were; a merged document saves,
// and its stream loads into a document that saves the same bytes.
#include "RecordChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzzcheck;
    return Run([&] {
        Bytes bytes(data, data + size);
        CQNDoc doc;
        CreateScore(doc, 2, 3);
        doc.m_FontDatas.GetFontNumber("DejaVu Sans");
        doc.m_FontDatas.GetFontNumber("Liberation Serif");
        static const BYTE kPairs[] = {0, 0, 1, 2, 2, 1};
        CQNSystem* score = doc.m_arrSystem.GetAt(0);
        const short measures = score->GetMeasNum();
        const short staves = score->GetStaffNum();
        const short pages = doc.GetPageNum();

        CMemFile in(DataOf(bytes), static_cast<UINT>(bytes.size()));
        const short merged = doc.ImportQNC(&in, kPairs, 3);
        Expect(merged == 1 || merged == -1, "ImportQNC gave neither 1 nor -1");
        if (merged == -1) {
            Expect(score->GetMeasNum() == measures && score->GetStaffNum() == staves && doc.GetPageNum() == pages,
                   "a refused import changed the score");
            return;
        }
        StreamSavesAlike(SavedStream(doc));
    });
}
