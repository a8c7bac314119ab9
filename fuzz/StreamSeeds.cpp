// Writes the seed corpus of the stream fuzzer: the hand-built golden streams.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "StreamGolden.h"

namespace {

bool Put(const std::string& path, const streambytes::Bytes& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace streambytes;
    const std::string dir = argc > 1 ? argv[1] : "corpus";
    mkdir(dir.c_str(), 0755);
    Staff staff;
    staff.name = "A";
    staff.entries = {Owned(StaffName(1, "A"))};
    staff.measures = {Measure(40, 1, {Owned(Note(2, 0, kWhole, 0, {Ref(3)}, 0x0002))}),
                      Measure(10, 1, {Owned(Note(4, 0, kWhole, 0, {Owned(Link(kTie, 3, 4, 2))}, 0x0001))})};
    const bool ok = Put(dir + "/golden.bin", GoldenStream()) &&
                    Put(dir + "/no-pages.bin", Stream(SystemRecord(GoldenStaves(), GoldenOssia()), {})) &&
                    Put(dir + "/tie-read-late.bin", Stream(SystemRecord({staff}, {}), {}));
    if (!ok) std::fprintf(stderr, "could not write the corpus into %s\n", dir.c_str());
    return ok ? 0 : 1;
}
