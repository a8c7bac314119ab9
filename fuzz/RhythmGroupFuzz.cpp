// The rhythm-group reader (CRtmGrpInfo::ReadRtmInfos): the input is the whole group
// file. Reading answers 1 for any file that is not empty; the entries it gives are
// written again, and that file reads back to the same names and file names.
#include <filesystem>
#include <string>

#include "FuzzFolder.h"
#include "Host.h"
#include "chords/ChordSymbol.h"
#include "chords/RhythmGroup.h"

namespace {

bool SameEntries(const CRtmGrpInfo& a, const CRtmGrpInfo& b) {
    POSITION pa = a.GetFirstRtmInfoPos();
    POSITION pb = b.GetFirstRtmInfoPos();
    while (pa && pb) {
        const RHYTHM_INFO* x = a.GetNextRtmInfo(pa);
        const RHYTHM_INFO* y = b.GetNextRtmInfo(pb);
        if (x->strName != y->strName || x->strFileName != y->strFileName) return false;
    }
    return !pa && !pb;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzcheck::Run([&] {
        std::snprintf(szCurDirectory, MAX_PATH, "%s", fuzzcheck::Folder().c_str());
        platform::DefaultHost().strings[IDS_RTM_GROUP_EXT] = "rtg";
        const CString folder(fuzzcheck::Folder().c_str());
        fuzzcheck::PutFile(fuzzcheck::Folder() + "/in.rtg", data, size);
        CRtmGrpInfo group;
        group.m_strName = "in";
        const int read = group.ReadRtmInfos(folder);
        fuzzcheck::Expect(read == (size > 0 ? 1 : 0), "a group file was not read as its length says");
        group.m_strName = "out";
        fuzzcheck::Expect(group.WriteRtmInfos(folder) == 1, "a group that was read does not write");
        CRtmGrpInfo back;
        back.m_strName = "out";
        fuzzcheck::Expect(back.ReadRtmInfos(folder) == 1 || !group.GetFirstRtmInfoPos(),
                          "a written group file does not read");
        fuzzcheck::Expect(SameEntries(group, back), "a written group file reads back to other entries");
    });
}
