// The old staff record with its measures (CQNStaff::Load), into a staff of a system:
// -1 for a record it refuses (0 when memory runs out), else the record's size. A
// record that loads is written again, and that loads to the same size.
#include "RecordChecks.h"
#include "model/QNStaff.h"

namespace {

CQNStaff& NewStaffOf(CQNSystem& system) {
    auto* staff = new CQNStaff;
    staff->Initialize(&system, QNOBJ_STAFF);
    system.m_arrStaff.Add(staff);
    return *staff;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzzcheck;
    return Run([&] {
        Bytes bytes(data, data + size);
        BareSystem system;
        CQNStaff& staff = NewStaffOf(system);
        const short loaded = LoadFrom(staff, bytes);
        Expect(loaded >= -1, "Load gave neither -1, 0 nor a size");
        BareSystem other;
        if (loaded > 0) SavedLoadsBack(staff, NewStaffOf(other));
    });
}
