// The font table buffer (CFontDatas::LoadBuffer), taken twice into one table so that
// the second time numbers are shifted past the entries held. The table is written
// again (SaveBuffer writes the size GetBufferSize gives), and a fresh table that
// loads that buffer holds as many entries and writes the same bytes.
#include "RecordChecks.h"
#include "model/FontDatas.h"

namespace {

int Entries(const CFontDatas& fonts) {
    int n = 0;
    for (const tagFONTNODE* p = fonts.m_pFontHead; p; p = p->pNext) ++n;
    return n;
}

std::vector<char> Saved(CFontDatas& fonts) {
    const LONG size = fonts.GetBufferSize();
    fuzzcheck::Expect(size >= 0, "GetBufferSize gave a negative size");
    std::vector<char> buffer(static_cast<size_t>(size));
    const LONG written = size > 0 ? fonts.SaveBuffer(buffer.data(), size) : 0;
    fuzzcheck::Expect(written == size, "SaveBuffer wrote other than GetBufferSize bytes");
    return buffer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzzcheck;
    return Run([&] {
        std::vector<char> bytes(data, data + size);
        CFontDatas fonts;
        fonts.LoadBuffer(bytes.empty() ? nullptr : bytes.data(), static_cast<LONG>(bytes.size()));
        fonts.LoadBuffer(bytes.empty() ? nullptr : bytes.data(), static_cast<LONG>(bytes.size()));
        std::vector<char> saved = Saved(fonts);
        CFontDatas back;
        back.LoadBuffer(saved.empty() ? nullptr : saved.data(), static_cast<LONG>(saved.size()));
        Expect(Entries(back) == Entries(fonts), "a written table loads with another number of entries");
        Expect(Saved(back) == saved, "a written table does not write the same bytes again");
    });
}
