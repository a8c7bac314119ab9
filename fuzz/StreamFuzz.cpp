// The score stream reader (CQNDoc::Load): any bytes as a file. A stream loads (1) or
// fails (-1); one that loads saves again, and that stream loads into a document that
// saves the same bytes.
#include "RecordChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzzcheck;
    return Run([&] {
        Bytes bytes(data, data + size);
        CQNDoc doc;
        CMemFile in(DataOf(bytes), static_cast<UINT>(bytes.size()));
        const short loaded = doc.Load(&in, 3);
        Expect(loaded == 1 || loaded == -1, "Load gave neither 1 nor -1");
        if (loaded == 1) StreamSavesAlike(SavedStream(doc));
    });
}
