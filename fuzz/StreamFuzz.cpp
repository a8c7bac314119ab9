// libFuzzer entry: any bytes, handed to the score stream reader as a file. A stream
// loads or fails with -1; one that loads saves again and that stream loads too.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "File.h"
#include "model/QNDoc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    std::vector<BYTE> bytes(data, data + size);
    auto doc = std::make_unique<CQNDoc>();
    CMemFile in(bytes.empty() ? nullptr : bytes.data(), static_cast<UINT>(bytes.size()));
    const short loaded = doc->Load(&in, 3);
    if (loaded != 1 && loaded != -1) std::abort();
    if (loaded != 1) return 0;
    CMemFile out;
    if (doc->Save(&out) != 1) std::abort();
    std::vector<BYTE> saved(out.GetLength());
    out.SeekToBegin();
    if (!saved.empty()) out.Read(saved.data(), static_cast<UINT>(saved.size()));
    auto again = std::make_unique<CQNDoc>();
    CMemFile back(saved.data(), static_cast<UINT>(saved.size()));
    if (again->Load(&back, 3) != 1) std::abort();
    return 0;
}
