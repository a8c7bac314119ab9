// The chord-suffix record (CChordSurfix::ReadFromMem): 1, or 0 with the position where
// it was. A suffix that was read is written again, and that record reads whole.
#include "RecordChecks.h"
#include "chords/ChordSuffix.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzcheck::Run([&] { fuzzcheck::MemRecordReadsBack<CChordSurfix>(data, size, true); });
}
