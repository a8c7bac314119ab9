// The fret-board record (CFretBoard::ReadFromMem: a message record, then the 16-byte
// fret pattern), read as a chord symbol reads it, without a system: 1, or 0; the
// position never passes the end. A board that was read is written again, and that
// record reads whole.
#include "RecordChecks.h"
#include "chords/FretBoard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzcheck::Run([&] { fuzzcheck::MemRecordReadsBack<CFretBoard>(data, size, false); });
}
