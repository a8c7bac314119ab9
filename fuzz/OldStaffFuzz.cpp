// The old staff record with its measures (CQNStaff::Load), into a staff of a system:
// -1 for a record it refuses (0 when memory runs out), else the record's size. A
// record that loads is written again. Read into a staff of another live score, that
// loads to the same size, unless it owns symbols (the staff's name, made as it loaded):
// the record names them by keys of the map it came from and carries none of them, so
// the live staff refuses it and stays as it was.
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
        if (loaded <= 0) return;
        BareSystem other;
        CQNStaff& fresh = NewStaffOf(other);
        bool bOwns = false;
        for (int i = 0; i < staff.m_arrMsgEntry.GetSize(); ++i) bOwns = bOwns || staff.m_arrMsgEntry.GetAt(i)->byOwned;
        if (!bOwns) {
            SavedLoadsBack(staff, fresh);
            return;
        }
        CMemFile out;
        Expect(staff.Save(&out) > 0, "a record that was read does not save");
        Bytes again = MemFileBytes(out);
        Expect(LoadFrom(fresh, again) == -1, "a live staff took a record owning symbols it does not carry");
        Expect(fresh.m_arrMsgEntry.GetSize() == 0 && fresh.GetMeasNum() == 0, "a refused record changed the staff");
    });
}
