// The old system record (CQNSystem::Load): a symbol count, the symbols, the system's
// object record and staves. -1 for a record it refuses, else the record's size. A
// record that loads is written again (Save leaves the count to its caller) and that
// loads to the same size.
#include "RecordChecks.h"
#include "model/ByteOrder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzzcheck;
    return Run([&] {
        Bytes bytes(data, data + size);
        BareSystem system;
        const short loaded = LoadFrom(system, bytes);
        Expect(loaded == -1 || loaded > 0, "Load gave neither -1 nor a size");
        if (loaded < 0) return;
        DWORD symbols = 0;
        for (int i = 0; i < system.m_arrMsgMap.GetSize(); ++i)
            if (system.GetMsgFromMap(static_cast<DWORD>(i))) ++symbols;
        Bytes count(4);
        PutLE32(count.data(), symbols);
        BareSystem back;
        SavedLoadsBack<CQNSystem>(system, back, count);
    });
}
