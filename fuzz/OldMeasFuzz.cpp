// The old measure record (CQNMeas::Load): -1 for a record it refuses, else the
// record's size. A record that loads is written again, and that loads to the same size.
#include "RecordChecks.h"
#include "model/QNMeas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzcheck::Run([&] { fuzzcheck::OldRecordLoadsBack<CQNMeas>(data, size, -1); });
}
