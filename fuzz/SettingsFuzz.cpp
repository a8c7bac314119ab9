// The settings record (CQNCtrlTool::Read: a 16-bit length and the record): 1144, or 0.
// A record that was read is written again; that reads, and writes the same bytes.
#include "RecordChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzzcheck;
    return Run([&] {
        Bytes bytes(data, data + size);
        CMemFile in(DataOf(bytes), static_cast<UINT>(bytes.size()));
        CQNCtrlTool tool;
        const int read = tool.Read(&in);
        Expect(read == CQNCtrlTool::kRecordSize || read == 0, "Read gave neither 1144 nor 0");
        if (read == 0) return;
        constexpr int kWritten = 2 + CQNCtrlTool::kRecordSize;
        Bytes once = WrittenBy(tool, kWritten);
        CMemFile reread(DataOf(once), static_cast<UINT>(once.size()));
        CQNCtrlTool back;
        Expect(back.Read(&reread) == CQNCtrlTool::kRecordSize, "a written record does not read back");
        Expect(WrittenBy(back, kWritten) == once, "a record read back writes other bytes");
    });
}
