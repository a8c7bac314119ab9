// The suffix-file reader (CChordSurfixProc::ReadSurfixInfos): the input is the whole
// file. Reading answers 1 whatever the text holds; the list it gives is written again,
// and that file reads back to the same names and intervals.
#include <string>

#include "FuzzFolder.h"
#include "chords/ChordSuffixList.h"

namespace {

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
        const CString folder(fuzzcheck::Folder().c_str());
        fuzzcheck::PutFile(fuzzcheck::Folder() + "/in.txt", data, size);
        CChordSurfixProc list;
        fuzzcheck::Expect(list.ReadSurfixInfos(folder, "in.txt") == 1, "a suffix file that exists was not read");
        fuzzcheck::Expect(list.WriteSurfixInfos(folder, "out.txt") == 1, "a list that was read does not write");
        CChordSurfixProc back;
        fuzzcheck::Expect(back.ReadSurfixInfos(folder, "out.txt") == 1, "a written suffix file does not read");
        fuzzcheck::Expect(SameEntries(list, back), "a written suffix file reads back to another list");
    });
}
