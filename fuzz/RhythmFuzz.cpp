// The rhythm record (CRhythm::ReadFromMem: a message record, three names and the
// pattern data of CRtmData), read as a chord symbol reads it, without a system: 1, or
// 0; the position never passes the end. A rhythm that was read is written again, and
// that record reads whole.
#include "RecordChecks.h"
#include "chords/Rhythm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzcheck::Run([&] { fuzzcheck::MemRecordReadsBack<CRhythm>(data, size, false); });
}
