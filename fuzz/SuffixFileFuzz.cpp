// The suffix-file reader (CChordSurfixProc::ReadSurfixInfos): the input is the whole
// file. Reading answers 1 whatever the text holds; the list it gives is written again,
// and that file reads back to the same names and intervals.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "FuzzCheck.h"
#include "chords/ChordSuffixList.h"

namespace {

// One folder for the whole run, removed when the process ends (the name outlives the
// static destructors, which run before that).
const std::string& Folder() {
    static const std::string* const folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kestrune-suffix-XXXXXX").string();
        if (!mkdtemp(pattern.data())) fuzzcheck::Fail("no temporary folder");
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(Folder(), ignored);
        });
        return new std::string(pattern);
    }();
    return *folder;
}

void PutFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) fuzzcheck::Fail("the input file cannot be made");
    const bool ok = (size == 0 || std::fwrite(data, 1, size, f) == size);
    if (std::fclose(f) != 0 || !ok) fuzzcheck::Fail("the input file cannot be written");
}

bool SameEntries(const CChordSurfixProc& a, const CChordSurfixProc& b) {
    if (a.GetCount() != b.GetCount()) return false;
    POSITION pa = a.GetFirstSurfixPos();
    POSITION pb = b.GetFirstSurfixPos();
    while (pa && pb) {
        const CChordSurfix* x = a.GetNextSurfix(pa);
        const CChordSurfix* y = b.GetNextSurfix(pb);
        if (x->GetRealName() != y->GetRealName() || x->StringFromInfo() != y->StringFromInfo()) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzcheck::Run([&] {
        const CString folder(Folder().c_str());
        PutFile(Folder() + "/in.txt", data, size);
        CChordSurfixProc list;
        fuzzcheck::Expect(list.ReadSurfixInfos(folder, "in.txt") == 1, "a suffix file that exists was not read");
        fuzzcheck::Expect(list.WriteSurfixInfos(folder, "out.txt") == 1, "a list that was read does not write");
        CChordSurfixProc back;
        fuzzcheck::Expect(back.ReadSurfixInfos(folder, "out.txt") == 1, "a written suffix file does not read");
        fuzzcheck::Expect(SameEntries(list, back), "a written suffix file reads back to another list");
    });
}
