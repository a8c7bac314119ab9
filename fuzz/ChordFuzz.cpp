// The chord record of a chord symbol (CChordSymbol::ReadFromMem: suffix, fret board,
// rhythm flag and rhythm): 1, or 0; the position never passes the end. A chord that
// was read is written again, and that record reads whole.
#include "RecordChecks.h"
#include "chords/ChordSymbol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzcheck::Run([&] { fuzzcheck::MemRecordReadsBack<CChordSymbol>(data, size, false); });
}
