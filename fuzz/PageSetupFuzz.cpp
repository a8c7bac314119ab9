// The page-setup record (CQNFileInfo::Read): 32, or 0 with the record unchanged. Every
// field is kept as read, so writing it again gives the 32 bytes that were read.
#include "RecordChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzzcheck;
    return Run([&] {
        Bytes bytes(data, data + size);
        constexpr int kSize = CQNFileInfo::kRecordSize;
        CQNFileInfo info;
        const Bytes before = WrittenBy(info, kSize);
        CMemFile in(DataOf(bytes), static_cast<UINT>(bytes.size()));
        const short read = info.Read(&in);
        Expect(read == kSize || read == 0, "Read gave neither 32 nor 0");
        const Bytes expected = read == 0 ? before : Bytes(bytes.begin(), bytes.begin() + kSize);
        Expect(WrittenBy(info, kSize) == expected, "the record does not write back what it read (or kept)");
    });
}
