// The old object record (CQNObject::Load): 0 for a record it refuses, else the record's
// size. A record that loads is written again, and that loads to the same size.
#include "RecordChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzcheck::Run([&] { fuzzcheck::OldRecordLoadsBack<CQNObject>(data, size, 0); });
}
