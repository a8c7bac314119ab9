// The rhythm-pattern loader (CRtmData::ReadRtmData): the input is the whole pattern
// file, a score file container. Loading answers 1 or 0; a refused file leaves no parts
// or events, and the temporary document is gone either way. A loaded pattern writes
// its record, and that record reads back to as many events and parts.
#include <filesystem>
#include <string>

#include "FuzzFolder.h"
#include "Host.h"
#include "WriteBuffer.h"
#include "chords/ChordSymbol.h"
#include "chords/Rhythm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzcheck::Run([&] {
        static const bool ready = [] {
            std::filesystem::create_directory(fuzzcheck::Folder() + "/patterns");
            return true;
        }();
        (void)ready;
        std::snprintf(szCurDirectory, MAX_PATH, "%s", fuzzcheck::Folder().c_str());
        platform::DefaultHost().strings[IDS_RTM_PATTERN_FOLDER] = "patterns";
        fuzzcheck::PutFile(fuzzcheck::Folder() + "/patterns/in.qnc", data, size);
        RHYTHM_INFO info;
        info.strFileName = "in.qnc";
        CRtmData pattern;
        const int read = pattern.ReadRtmData("", info);
        fuzzcheck::Expect(read == 1 || read == 0, "ReadRtmData gave neither 1 nor 0");
        fuzzcheck::Expect(pattern.m_pDoc == nullptr, "the temporary document outlived the load");
        fuzzcheck::Expect(pattern.m_bLoaded == read, "the loaded flag does not say what the load did");
        if (read == 0) {
            fuzzcheck::Expect(pattern.m_arrEvent.GetSize() == 0 && pattern.m_arrPart.GetSize() == 0,
                              "a refused pattern kept events or parts");
            return;
        }
        fuzzcheck::Expect(pattern.m_nMeasCount <= kRtmMaxMeasures, "a pattern longer than its times can say");
        BufferOwner written;
        fuzzcheck::Expect(pattern.WriteToMem(written.p, &written.used, &written.cap) == 1,
                          "a loaded pattern does not write");
        CRtmData back;
        DWORD pos = 0, end = written.used;
        fuzzcheck::Expect(back.ReadFromMem(written.p, &pos, &end) == 1 && pos == end &&
                              back.m_arrEvent.GetSize() == pattern.m_arrEvent.GetSize() &&
                              back.m_arrPart.GetSize() == pattern.m_arrPart.GetSize(),
                          "a loaded pattern's record does not read back whole");
    });
}
